#pragma once
// A list of items with four ways of showing them, as the users list and the
// notepad use it: large icons, a list, small icons, or a report with columns.
// One model and one selection behind all four.
#include <QIcon>
#include <QStandardItemModel>
#include <QStringList>
#include <QWidget>

class QListView;
class QStackedWidget;
class QTreeView;

class VistaLista : public QWidget {
    Q_OBJECT
public:
    enum class Vista { Icones, Lista, IconesPequenos, Relatorio };

    explicit VistaLista(QWidget* parent = nullptr);

    // Report columns: headers and widths in twips (1440 to the inch).
    void defineColunas(const QStringList& cabecalhos, const QList<int>& largurasTwips);
    void setVista(Vista v);
    Vista vista() const { return m_vista; }

    void limpa();
    // Adds an item: the texts of its columns (the first is the item's text).
    int adiciona(const QStringList& textos, const QIcon& icone = {});
    void removeLinha(int linha);
    int linhas() const;
    QString texto(int linha, int coluna = 0) const;
    void setTexto(int linha, int coluna, const QString& texto);

    // The selected item, or -1.
    int seleccionada() const;
    void selecciona(int linha);

    // Sorts by a column (the order of the items, as the report shows them).
    void ordena(int coluna, Qt::SortOrder ordem);

    QStandardItemModel* modelo() const { return m_modelo; }
    QListView* vistaIcones() const { return m_icones; }
    QTreeView* vistaRelatorio() const { return m_relatorio; }
    // The view showing now.
    QWidget* vistaActual() const;

Q_SIGNALS:
    void duploClique(int linha);
    void cabecalhoClicado(int coluna);

private:
    QStandardItemModel* m_modelo;
    QStackedWidget* m_pilha;
    QListView* m_icones;
    QTreeView* m_relatorio;
    Vista m_vista = Vista::Icones;
};
