#pragma once
// The rows of a lookup drop-down of the master files: a reference table in
// the order of one of its columns, showing one column and keeping another.
// Until the list is dropped it holds the one row of the value shown, found by
// its code with one keyed read; dropped, it reads the pages around that row
// by key (Paginador) and more as it is scrolled, never the whole table and
// never a count of it: the postal codes of a whole country run to some
// hundreds of thousands, and the value is shown again at every activation of
// the window. Each read is one statement read whole and closed at once.
#include "common/Paginador.h"
#include "janelas/DescricaoFicha.h"

#include <QAbstractListModel>
#include <QVector>

namespace Fichas {

class ModeloConsulta : public QAbstractListModel, public ListaPaginada {
    Q_OBJECT
public:
    ModeloConsulta(Consulta c, QObject* parent = nullptr);

    // Forgets every row read (the list is read again as it is next shown).
    void rele();
    // Holds the row whose stored column holds `codigo` (without regard to
    // letter case) and, once the list was dropped, the pages around it; its
    // row, or -1 for none (the list then holds nothing until dropped).
    // Throws Erro.
    int linhaDe(const QString& codigo);
    // Reads the pages around the row `linha` held (the list's first page for
    // none, -1) as the list drops; that row then, or -1. Throws Erro.
    int abre(int linha);
    bool aberta() const { return m_aberta; }

    int rowCount(const QModelIndex& parent = {}) const override;
    // DisplayRole: the column shown; UserRole: the column stored.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& parent = {}) const override;
    void fetchMore(const QModelIndex& parent = {}) override;
    // The search of typed letters (a text the row's shown column begins with,
    // without regard to case) is asked of the table, from the row given on:
    // the list is then read around the row found.
    QModelIndexList match(const QModelIndex& start, int role, const QVariant& value, int hits = 1,
                          Qt::MatchFlags flags = Qt::MatchFlags(Qt::MatchStartsWith | Qt::MatchWrap)) const override;

    void inicio() override;
    void fim() override;
    int leAntes() override;
    bool noInicio() const override { return m_noInicio; }
    bool noFim() const override { return m_noFim; }
    int linhaAberta() const override { return m_linhaAberta; }

    // Rows a page reads (200 unless set).
    void setBloco(int n) { m_bloco = n > 0 ? n : 1; }
    // Rows held in memory now.
    int lidas() const { return int(m_linhas.size()); }

private:
    // The rows around `linha` (its keys and columns; none: from the start or,
    // `doFim`, the end), in one reset of the model.
    void leEm(const Paginador::Linha* linha, bool doFim);
    // A block after the last row held, or (`paraTras`) before the first,
    // added to the rows; the rows read.
    int leMais(bool paraTras);
    // The first row from `desde` on (or from the start) whose shown column
    // begins with `texto`.
    std::optional<Paginador::Linha> comecada(const QString& texto, const Paginador::Linha* desde) const;
    QString ordem() const;

    Consulta m_c;
    Paginador m_pag;
    int m_bloco = 200;
    QVector<Paginador::Linha> m_linhas;
    bool m_aberta = false;
    bool m_noInicio = true;
    bool m_noFim = true;
    int m_linhaAberta = -1;
};

}
