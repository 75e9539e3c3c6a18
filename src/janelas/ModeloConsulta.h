#pragma once
// The rows of a lookup drop-down of the master files: a reference table in
// the order of one of its columns, showing one column and keeping another.
// The rows are counted when the list is read and fetched a block at a time as
// they are shown, never whole: the postal codes of a whole country run to some
// hundreds of thousands, and the list is read again at every activation of
// the window. Each block is one statement read whole and closed at once.
#include "janelas/DescricaoFicha.h"

#include <QAbstractListModel>
#include <QHash>
#include <QVector>

namespace Fichas {

class ModeloConsulta : public QAbstractListModel {
    Q_OBJECT
public:
    ModeloConsulta(Consulta c, QObject* parent = nullptr);

    // Counts the rows again and forgets every row read. Throws Erro (the
    // list then keeps what it held).
    void rele();
    // The row whose stored column holds `codigo` (without regard to letter
    // case), or -1 for none. Throws Erro.
    int linhaDe(const QString& codigo) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    // DisplayRole: the column shown; UserRole: the column stored. A row that
    // cannot be read shows nothing.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // The search of typed letters (a text the row's shown column begins with,
    // without regard to case) is asked of the table, not of every row in turn.
    QModelIndexList match(const QModelIndex& start, int role, const QVariant& value, int hits = 1,
                          Qt::MatchFlags flags = Qt::MatchFlags(Qt::MatchStartsWith | Qt::MatchWrap)) const override;

    // Rows a block reads (200 unless set).
    void setBloco(int n) { m_bloco = n > 0 ? n : 1; }
    // Rows held in memory now.
    int lidas() const;
    // Blocks kept at most; past that the reads are forgotten and made again as needed.
    static constexpr int BlocosGuardados = 64;

private:
    struct Fila {
        QVariant guarda, mostra, ordem;
        qint64 rowid = 0;
    };
    const Fila* fila(int linha) const;
    QVector<Fila> leBloco(int bloco) const;
    // The rows before the row with `ordem` and `rowid` in the list's order.
    int posicao(const QVariant& ordem, qint64 rowid) const;
    // The rows from (`ordem`, `rowid`) on (or before it, `antes`) whose shown
    // column begins with `texto`, at most `quantas`, in the list's order.
    QList<int> comecados(const QString& texto, const Fila* desde, bool antes, int quantas) const;

    Consulta m_c;
    int m_total = 0;
    int m_bloco = 200;
    mutable QHash<int, QVector<Fila>> m_blocos;
};

}
