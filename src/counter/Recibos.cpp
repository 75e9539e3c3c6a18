/*
 * Reads and writes a customer's account rows in `movcli` and adds new rows to `clientes`. The
 * reading side turns each stored amount and its two-letter effect into debit, credit and running
 * balance. The writing side opens a transaction, takes the next number or code inside it, inserts
 * one row and commits. What a window shows beforehand (verificaTipoRecibo's number,
 * ProximoCodigoCliente's code) reserves nothing, so callers must keep the value the save returns.
 */
#include "counter/Recibos.h"

#include "common/Codigos.h"
#include "platform/Db.h"
#include "platform/Relogio.h"
#include "platform/Sql.h"

#include <QSqlQuery>

namespace {

// The moment of writing, as stored rows keep it.
QString agora() { return Relogio::agora().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")); }

// An empty text becomes a null QVariant, which is bound as SQL NULL, so a customer without a
// family or situation carries no code at all instead of an empty one.
QVariant ouNulo(const QString& texto) { return texto.isEmpty() ? QVariant() : QVariant(texto); }

// The leading digits of a code as a number (0 when it has none).
qint64 valorCodigo(const QString& codigo)
{
    // "00000123" gives 123 and "12A4" gives 12; with no leading digit the text handed to
    // toLongLong is empty, which converts to 0.
    const QString t = codigo.trimmed();
    int i = 0;
    while (i < t.size() && t.at(i).isDigit())
        ++i;
    return t.left(i).toLongLong();
}

QString codigoSeguinte()
{
    // max() answers a row even on an empty table, so emptiness shows as a null value and numbering
    // starts at 1. A highest code of "00000041" gives 42, tried first as "00000042".
    const QVariant maior = db().scalar(QStringLiteral("select max(CODIGO) from clientes"));
    qint64 n = maior.isNull() ? 1 : valorCodigo(maior.toString()) + 1;
    // a code that does not read as a number leaves the highest one behind: the first free after it
    for (;; ++n) {
        const QString codigo = PreencheZeros(QString::number(n), 8, QStringLiteral("0"));
        // Here no row at all means the code is free, hence isValid and not isNull; a taken code
        // moves on to the next number.
        if (!db().scalar(QStringLiteral("select 1 from clientes where CODIGO = ?"), {codigo}).isValid())
            return codigo;
    }
}

}

QList<LinhaDocCliente> MostraDocsCliente(const QString& cliente)
{
    QList<LinhaDocCliente> out;
    // The balance depends on the row order, so rows of one date need the second sort key to give
    // the same running figures at each reading.
    QSqlQuery q = db().exec(QStringLiteral("select data, tipo, numero, afecta, totaldoc from movcli where cliente = ? "
                                           "order by data, %1")
                                .arg(Sql::idLinha()),
                            {cliente});
    Currency saldo;
    while (db().next(q)) {
        const QString afecta = q.value(3).toString();
        const QString tipo = afecta.left(1).toUpper();
        const Currency valor = Currency::fromDb(q.value(4));
        // The sign goes into the amount itself: "D+" with 10 raises the balance by 10, while "D-"
        // with 10 is a debit of -10 and lowers it by 10. A missing second letter counts as minus.
        const Currency comSinal = afecta.mid(1, 1) == QLatin1String("+") ? valor : -valor;
        LinhaDocCliente l;
        l.data = FormataData(q.value(0).toString());
        l.tipo = q.value(1).toString();
        l.numero = q.value(2).toString();
        if (tipo == QLatin1String("D") || tipo == QLatin1String("S"))
            l.debito = comSinal;
        if (tipo == QLatin1String("C") || tipo == QLatin1String("S"))
            l.credito = comSinal;
        // A side left unset counts as zero. "S" sets both sides to the same amount, so they
        // cancel: a balance of 50 stays 50.
        saldo += l.debito.value_or(Currency()) - l.credito.value_or(Currency());
        l.saldo = saldo;
        out.append(l);
    }
    return out;
}

// Fills the result only as far as the type qualifies: an unknown code returns the defaults, a type
// that is no receipt brings back just its `afecta`, and a good one also gets description and
// number.
TipoRecibo verificaTipoRecibo(const QString& tipo)
{
    TipoRecibo t;
    QSqlQuery q = db().exec(QStringLiteral("select descricao, afecta_cli from tipo_mov where codigo = ?"), {tipo});
    if (!db().next(q))
        return t;
    t.afecta = q.value(1).toString();
    // The match is exact, case included; MostraDocsCliente would later read such a row as a
    // positive credit, which lowers the balance.
    if (t.afecta != QLatin1String("C+")) {
        t.estado = TipoRecibo::Estado::NaoRecibo;
        return t;
    }
    t.estado = TipoRecibo::Estado::Bom;
    t.descricao = q.value(0).toString();
    t.numero = PreencheZeros(ProximoNumero(tipo, QStringLiteral("movcli")), 10, QStringLiteral("0"));
    return t;
}

// `nome` must point to a string; it is written only when the customer exists and keeps its old
// content otherwise.
bool nomeCliente(const QString& codigo, QString* nome)
{
    QSqlQuery q = db().exec(QStringLiteral("select NOME from clientes where CODIGO = ?"), {codigo});
    if (!db().next(q))
        return false;
    *nome = q.value(0).toString();
    return true;
}

QString GravaRecibo(const Recibo& r, const QString& utilizador)
{
    Transaction t;
    const QString numero = NumeroDocumento(r.tipo, QStringLiteral("movcli"));
    // Valor and TotalDoc both receive the payment; TotalDoc is the one the customer's list reads
    // back. `afecta` is stored as the caller gives it, without looking the type up again.
    db().exec(QStringLiteral("insert into movcli (Cliente, Data, Tipo, Numero, Obs, Valor, TotalDoc, Afecta, "
                             "utilizador, datahora) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
              {r.cliente, FormataDataBD(r.data), r.tipo, numero, r.obs, r.valor.toDb(), r.valor.toDb(), r.afecta,
               utilizador, agora()});
    t.commit();
    return numero;
}

QString ProximoCodigoCliente() { return codigoSeguinte(); }

QString GravaFichaRapida(const FichaRapida& f, const QString& utilizador)
{
    Transaction t;
    // The code is taken after the transaction opens, by the same search that feeds the preview, so
    // another customer saved meanwhile makes this code differ from the one shown.
    const QString codigo = codigoSeguinte();
    const QString obs = (QStringLiteral("Cliente Criado Pelo Front Office (U:") + utilizador + QStringLiteral(" ) ") +
                         Relogio::agora().toString(QStringLiteral("dd-MM-yyyy hh:mm:ss")))
                            .left(60);
    db().exec(QStringLiteral("insert into clientes (DEFERENCIA, CODIGO, NOME, MORADA, LOCAL, TELEFONE_1, CODPOST, FAX, "
                             "CONTRIBUINTE, FAMILIA, SITUACAO, Desconto, TipoCli, Cond_Pagam, OBS1, Arredondamento) "
                             "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, 0, ?, '0')"),
              {f.deferencia, codigo, f.nome, f.morada, f.local, f.telefone, f.codpost, f.fax, f.contribuinte,
               ouNulo(f.familia), ouNulo(f.situacao), f.tipocli, obs});
    t.commit();
    return codigo;
}
