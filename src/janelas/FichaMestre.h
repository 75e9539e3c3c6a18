#pragma once
// The data side of a master-file window: the codes (filling, refusal, the
// proposal), the record source that walks the table in code order one row at
// a time (no statement stays open while the clerk works), the writes, each in
// one transaction, and the search and list-all queries with
// their filters bound and matched literally. Every database failure arrives
// as an Erro for the window to report.
#include "common/FonteRegistos.h"
#include "janelas/DescricaoFicha.h"

#include <QString>
#include <QVariantList>
#include <QVariantMap>

namespace Fichas {

// ---------------------------------------------------------------- codes

// A code typed in the code field, judged before it is looked up or created.
struct CodigoTeclado {
    enum Estado {
        Valido,       // digits only, not all zero
        NaoNumerico,  // anything but digits (blanks around it aside)
        Zero,         // empty or all zeros: "00000000" stands for no record
    };
    Estado estado = Zero;
    QString preenchido;  // the text filled on the left with "0" to the code's width
    qint64 numero = 0;
};
CodigoTeclado avaliaCodigo(const QString& texto, int largura);

// The notice for a code that cannot be looked up or created (empty for a valid one).
QString avisoCodigo(CodigoTeclado::Estado estado);

// ---------------------------------------------------------------- records

// One row of the table as read: its row id and its fields by lower-case name.
using ::Registo;

// The window's record source over the member's table in code order. Only the
// current row is held; each move reads the row it needs. Codes are digits
// filled with zeros to `largura`.
class FonteFicha : public FonteRegistos {
public:
    FonteFicha(QString tabela, QString campoCodigo, int largura = 8);

    // Moves; each answers whether a record is current afterwards (a move past
    // either end stays where it was). Throw Erro.
    bool primeiro() override;
    bool ultimo() override;
    bool seguinte() override;
    bool anterior() override;
    // The row with exactly this code becomes current; when there is none the
    // current row stays and the answer is false.
    bool procuraCodigo(const QString& codigo) override;
    bool vaiPara(qint64 rowid);
    // The current row read again, as another station may have changed it;
    // Erro 3167 when it has been deleted, 3021 with no current row.
    const Registo& releActual();
    qint64 editaActual() override { return releActual().rowid; }

    bool temActual() const { return m_actual.rowid >= 0; }
    const Registo& actual() const { return m_actual; }
    const Registo* registoActual() const override { return temActual() ? &m_actual : nullptr; }
    void largaActual() { m_actual = {}; }

    bool vazia() const;
    // The code Novo proposes: the highest numeric code plus 1 (1 on an empty
    // table); `largura` is the width codes are filled to.
    qint64 proposta(int largura) const;
    // The proposal filled to the codes' width, read on the last record, which
    // becomes current; propostaGuardada() reads it without moving.
    QString propoeCodigo() override;
    QString propostaGuardada() override;
    QString normaliza(const QString& codigo) const override;

    // Writes, each in its own transaction. Throw Erro (3022 for a code already
    // there, 3163 for a text too long, 3167 for a row deleted meanwhile).
    qint64 insere(const QVariantMap& campos);
    qint64 insere(const QString& codigo, const QVariantMap& campos) override;
    void altera(qint64 rowid, const QVariantMap& campos) override;
    void elimina(qint64 rowid);
    void eliminaActual() override;

private:
    bool le(const QString& condicao, const QVariantList& binds, const QString& ordem);
    // The current row read again when it is still there (kept as it was when not).
    bool releSeExiste();

    QString m_tabela;
    QString m_codigo;
    int m_largura;
    Registo m_actual;
};

// ---------------------------------------------------------------- search

// A LIKE pattern (escape character "\") that finds `texto` as it stands:
// "%" and "_" are letters here, not wildcards.
QString padraoContem(const QString& texto);
QString padraoComeca(const QString& texto);

// A query for the result list: the SELECT of the list's columns with its
// bound values, and its order apart (the list pages through it).
struct ConsultaLista {
    QString sql;
    QVariantList binds;
    QString ordem;
};

// Pesquisar: the rows with record above 0 whose fields contain every filter
// text that is not blank (trimmed; `textos` in the order of the filters), by name.
ConsultaLista consultaPesquisa(const DescricaoFicha& d, const QStringList& textos);
// Ver Todos: every row by name; with a name key, the names that begin with it
// (`todaChave` false) or contain it (true).
ConsultaLista consultaVerTodos(const DescricaoFicha& d, const QString& chave, bool todaChave);
// The order of a header click on column `coluna` (0-based), compared as text
// without regard to case.
QString ordemColuna(const DescricaoFicha& d, int coluna, bool descendente);

}
