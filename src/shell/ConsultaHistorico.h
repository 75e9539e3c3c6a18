#pragma once
// Reading the action history for its viewer: the row sets of "Todos" and of
// the filters (typed texts bound as values), read page by page into a table
// model, and read whole for printing.
#include <QAbstractTableModel>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantList>

struct LinhaHistorico {
    QString utilizador;
    QString nome;
    QString observa;
    QString accao;
    QDateTime datahora;
};

// The viewer's three filter fields, as typed.
struct FiltroHistorico {
    QString utilizador;  // user code; "*" and "?" are wildcards
    QString texto;       // a piece of the text; "TODOS" means any
    QString data;        // a day, "dd-mm-yyyy"
};

// The date and time as the system writes them ("dd-mm-yyyy hh:mm:ss").
QString textoDataHora(const QDateTime& d);
// The user field on leaving it: a number is written with two digits ("5" →
// "05"); anything else stays as it is.
QString formataCodigoUtilizador(const QString& texto);

class ConsultaHistorico {
public:
    enum class Ordem { Observa, DataHora };

    // Every row.
    static ConsultaHistorico todos(Ordem ordem);
    // The notice for filters that cannot be applied ("Não preencheu qualquer
    // filtro !", "Data Inválida !"), or empty.
    static QString validaFiltro(const FiltroHistorico& f);
    // The rows that pass every filled filter, ordered by text. The filter
    // must have passed validaFiltro.
    static ConsultaHistorico filtrada(const FiltroHistorico& f);

    // `quantas` rows from row `inicio`. Throws Erro.
    QList<LinhaHistorico> pagina(int inicio, int quantas) const;
    // Every row, read whole and the statement closed before they are used.
    // Throws Erro.
    QList<LinhaHistorico> linhas() const;

    const QString& sql() const { return m_sql; }
    const QVariantList& binds() const { return m_binds; }

private:
    QString m_sql;
    QVariantList m_binds;
};

// The viewer's grid: read-only, fetching its rows a page at a time as they
// are scrolled to, never keeping a statement open between pages.
class ModeloHistorico : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ModeloHistorico(QObject* parent = nullptr);

    // Shows the rows of `c` from the first. Throws Erro (the grid is then empty).
    void define(const ConsultaHistorico& c);
    void limpa();
    const ConsultaHistorico& consulta() const { return m_consulta; }
    const LinhaHistorico& linha(int r) const { return m_linhas.at(r); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    static constexpr int Pagina = 200;

private:
    ConsultaHistorico m_consulta;
    QList<LinhaHistorico> m_linhas;
    bool m_fim = true;
};
