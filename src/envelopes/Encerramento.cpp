/*
 * Closes an envelope in two stages: the clerk's question, password and customer come first,
 * outside any transaction, then one transaction recolours the number, stamps the lines and posts
 * the stock. The other ending, deixaAberto, only recolours the number, in a transaction of its
 * own. Both go through marcaSerie and touch the window's grid only after the commit, so the screen
 * does not show a colour the database refused. Product codes met while posting are collected in a
 * list and proposed for transfer once the closing is committed.
 */
#include "envelopes/Encerramento.h"

#include "common/Alert.h"
#include "common/Historico.h"
#include "common/Mensagens.h"
#include "common/TrataErro.h"
#include "envelopes/Linhas.h"
#include "envelopes/Series.h"
#include "platform/Db.h"
#include "platform/Relogio.h"
#include "platform/Sessao.h"
#include "platform/Sql.h"
#include "stock/Configura.h"
#include "stock/Stock.h"

#include <QList>
#include <QSqlQuery>

namespace Envelopes {

namespace {

// The text that means the customer choice was abandoned; an empty text is not this value and goes
// on as a customer code.
const QString Nulo = QStringLiteral("Null");

// A copy of the row taken before the closing writes to it, so processado still tells whether the
// stock was already posted after the update has set the column to 'S'.
struct Linha {
    qint64 record = 0;
    QString processado, produto, origem;
    double quant = 0;
    bool kit = false;
};

// quantref is the amount of the component in one unit of the base product.
struct Componente {
    QString produto;
    double quantref = 0;
};

// The number's row in the series of `grelha` marked; false for a letter of
// no series; a number without its row throws.
bool marcaSerie(const QString& grelha, const QString& numero, int cor)
{
    // The last argument is true only for the closing colour; turning the number green passes
    // false. An empty result means the letter has no series, zero means the series has no such
    // number.
    const std::optional<int> mudadas = MarcaNumero(grelha, numero, cor, cor == CorEncerrado);
    if (!mudadas)
        return false;
    // Thrown inside the caller's transaction, so its commit is not reached and the caller answers
    // Falhou.
    if (*mudadas == 0)
        throw Erro(ErrNo::SemRegistoActual, QStringLiteral("Nenhum registo actual: ") + numero.trimmed());
    return true;
}

// The rows are all read before the caller starts updating the same table.
QList<Linha> linhas(const QString& numero)
{
    QList<Linha> out;
    QSqlQuery q = db().exec(QStringLiteral("select record, processado, produto, quant, origem, kit from envelopes "
                                           "where trim(numero) = ? order by record"),
                            {TextoNumeroEnvelope(numero)});
    // The values follow the field order of Linha, where origem stands before quant, hence column 4
    // ahead of column 3. Reordering the struct means reordering this list.
    while (db().next(q))
        out.append({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(), q.value(4).toString(),
                    q.value(3).toDouble(), q.value(5).toInt() != 0});
    return out;
}

// An empty list means the product has no composition, which the closing uses to decide whether the
// product itself enters stock.
QList<Componente> componentes(const QString& produto)
{
    QList<Componente> out;
    QSqlQuery q = db().exec(
        QStringLiteral("select produtoref, quantref from composicao where produtobase = ? order by %1").arg(Sql::idLinha()),
        {produto});
    while (db().next(q))
        out.append({q.value(0).toString(), q.value(1).toDouble()});
    return out;
}

Currency descontoCliente(const QString& cliente)
{
    return Currency::fromDb(db().scalar(QStringLiteral("select Desconto from clientes where CODIGO = ?"), {cliente}));
}

// The number green in its series and its cell, the envelope left open.
FimEncerramento deixaAberto(const QString& numero, const QString& grelha, ClerkEncerramento& c)
{
    // Stays false when the letter belongs to no series; the result is then still Aberto, with no
    // cell painted.
    bool pintado = false;
    const bool bom = tenta([&] {
        Transaction t;
        pintado = marcaSerie(grelha, numero, CorEmCurso);
        t.commit();
    });
    if (!bom)
        return FimEncerramento::Falhou;
    if (pintado)
        c.pintaCelula(grelha, CorEmCurso);
    return FimEncerramento::Aberto;
}

}

FimEncerramento EncerraEnvelope(const QString& numero, bool temLinhas, const QString& grelha, ClerkEncerramento& c)
{
    if (!temLinhas) {
        MsgBox(QStringLiteral("Não encerrar o Envelope sem items Lançados"));
        return FimEncerramento::Parado;
    }
    // The answer is kept and looked at only after the password and the History row, so declining
    // to close also needs the password and is also recorded.
    const int resposta = Pergunta(QStringLiteral("Encerrar"), QStringLiteral("Pretende Encerrar o Envelope ?"),
                                  QStringLiteral("Imprimir"));
    // a failed check is said as such, not as a missing password
    bool aceite = false;
    if (!tenta([&] { aceite = c.passMov(); }))
        return FimEncerramento::Parado;
    if (!aceite) {
        MsgBox(QStringLiteral("O Processamento foi Cancelado por Falta de Password !"));
        return FimEncerramento::Parado;
    }
    // the attempt stays on record whatever follows
    RegistaHistorico(QStringLiteral("Env.") + numero, QStringLiteral("Encerr"));
    // Any answer but 1 counts as a refusal and turns the number green.
    if (resposta != 1)
        return deixaAberto(numero, grelha, c);
    // Asked before the transaction opens, so no transaction stays open while the clerk chooses.
    const QString cliente = c.cliente();
    if (cliente == Nulo)
        return deixaAberto(numero, grelha, c);

    QStringList propostas;
    bool pintado = false;
    const bool bom = tenta([&] {
        Transaction t;
        // Done first, so a number missing from its series stops the closing before any line or
        // stock is touched.
        pintado = marcaSerie(grelha, numero, CorEncerrado);
        const QString armazem = Configura::texto(QStringLiteral("envarma"));
        const Currency desconto = descontoCliente(cliente);
        // Taken once, so the lines of one closing share the same moment.
        const QString agora = Relogio::agora().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        for (const Linha& l : linhas(numero)) {
            // Applies to each line, also to kits and to lines already processed, which get the new
            // customer, discount, moment and clerk.
            db().exec(QStringLiteral("update envelopes set processado = 'S', cliente = ?, desconto = ?, datahora = ?, "
                                     "utilizador = ? where record = ?"),
                      {cliente, desconto.toDb(), agora, sessao().UtilizadorMov, l.record});
            // A kit line is stamped but moves no stock and proposes no transfer.
            if (l.kit)
                continue;
            const bool porLancar = l.processado == QLatin1String("N");
            const QList<Componente> cs = componentes(l.produto);
            for (const Componente& x : cs) {
                // Proposed even when the line's stock was posted earlier; a component used by two
                // lines is proposed twice.
                propostas.append(x.produto);
                if (porLancar)
                    ActualizaStock(l.quant * x.quantref, Currency(), Currency(), armazem, x.produto,
                                   QStringLiteral("S+"), QString(), QString());
            }
            // The product enters when it has components or its origin is "E". A line of 3 with
            // components at 2 and 1 per unit takes out 6 and 3, then brings in 3 of the product.
            // Without components and with another origin, nothing moves.
            if (porLancar && (!cs.isEmpty() || l.origem == QLatin1String("E")))
                ActualizaStock(l.quant, Currency(), Currency(), armazem, l.produto, QStringLiteral("E+"), QString(),
                               QString());
        }
        t.commit();
    });
    if (!bom)
        return FimEncerramento::Falhou;
    if (pintado)
        c.pintaCelula(grelha, CorEncerrado);
    for (const QString& p : propostas)
        c.propoeTransferencia(p);
    return FimEncerramento::Encerrado;
}

}
