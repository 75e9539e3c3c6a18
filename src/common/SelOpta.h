#pragma once
// The choice of one coded option from a short fixed list given as one text
// "key:text;key:text;" (for example "A:Açores;M:Madeira;"). The list shows the
// texts; the window reads and sets the key of the chosen option.
#include <QFont>
#include <QList>
#include <QString>
#include <QWidget>

class QComboBox;

struct OpcaoLista {
    QString chave;
    QString texto;
};

// The options of a list text: one per ";" (text after the last ";" is
// ignored), each cut at its first ":" into key and text, both as they stand.
// A piece without ":" is both key and text.
QList<OpcaoLista> PartesLista(const QString& lista);
// Index of the first option whose key equals `chave` without regard to case, or -1.
int ProcuraChave(const QList<OpcaoLista>& opcoes, const QString& chave);

class SelOpta : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString Lista READ Lista WRITE setLista)
    Q_PROPERTY(QString Chave READ Chave WRITE setChave)
    Q_PROPERTY(QFont Fonte READ Fonte WRITE setFonte)
    Q_PROPERTY(bool Found READ Found)
public:
    explicit SelOpta(QWidget* parent = nullptr);

    QComboBox* Combo1;

    // The list text as last written. Writing an empty text keeps the options
    // loaded before; any other text loads its options and selects the first.
    QString Lista() const { return m_lista; }
    void setLista(const QString& lista);
    // The key of the selected option (empty with none). Writing it selects the
    // first option with that key (letter case ignored), or the first option.
    QString Chave() const;
    void setChave(const QString& chave);
    // Whether the last writing of Chave found its key.
    bool Found() const { return m_found; }
    QFont Fonte() const;
    void setFonte(const QFont& f);
    int numeroOpcoes() const { return int(m_opcoes.size()); }

Q_SIGNALS:
    // Every key typed in the list, before the list sees it; a handler may
    // change it or set it to 0 to discard it.
    void keyPress(int& keyAscii);
    // The selected option changed (by the clerk or by Lista/Chave).
    void selClick();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QString m_lista;
    QList<OpcaoLista> m_opcoes;
    bool m_found = false;
};
