/*
 * Builds the queries of the situation grid, deletes orders and recalculates situations from totals
 * and stock. The Sit functions only compose text and binds through one helper and run nothing
 * themselves. EliminaMoldura reverses stock movements before it removes the rows they came from.
 * VerificaStockMolduras collects the order numbers first and then passes them one by one to
 * verificaTalao, whose separate transactions let finished orders survive a later failure.
 */
#include "frames/MoldSit.h"

#include "common/Alert.h"
#include "common/Mensagens.h"
#include "common/PadraoLike.h"
#include "common/TrataErro.h"
#include "frames/Molduras.h"
#include "platform/Db.h"
#include "platform/Sql.h"
#include "stock/Configura.h"
#include "stock/Stock.h"

#include <QSqlQuery>

namespace Molduras {

namespace {
// The order travels apart from the select, so `onde` must be a complete condition, with one bind
// for each of its placeholders in the same sequence.
ConsultaSit consulta(const QString& onde, const QVariantList& binds, const QString& ordem)
{
    return {QStringLiteral("select ") + CamposSit() + QStringLiteral(" from molduras where ") + onde, binds,
            QStringLiteral("order by ") + ordem};
}

// Without coalesce a null situation would compare as null, and the order would drop out of the
// grid.
const QString NaoF = QStringLiteral("coalesce(situacao, '') <> 'F'");
const QString NaoFacturada = QStringLiteral(" and coalesce(facturado, 0) = 0");
}

QString CamposSit()
{
    return QStringLiteral("numero, situacao, data, nomecli, telefonecli, tipotrabalho, total, dataentrega, orcacomp, "
                          "orcalarg, enccomp, enclarg, facttipo, factnum, prodfabric, facturado");
}

ConsultaSit SitIniciais() { return consulta(NaoF, {}, QStringLiteral("numero")); }

// The number settles the order among those of the same date, which keeps the rows in a stable
// sequence.
ConsultaSit SitPorData() { return consulta(NaoF, {}, QStringLiteral("data, numero")); }

ConsultaSit SitPorNome(const QString& nome, bool qualquerParte, bool soNaoFacturadas)
{
    // Only the typed name is escaped; the % signs are added outside so they still act as
    // wildcards. "Silva" searches for Silva%, or for %Silva% with `qualquerParte`.
    const QString padrao = (qualquerParte ? QStringLiteral("%") : QString()) + EscapaLike(nome.trimmed()) + QLatin1Char('%');
    return consulta(Sql::semelhante(QStringLiteral("nomecli")) + QStringLiteral(" and ") + NaoF
                        + (soNaoFacturadas ? NaoFacturada : QString()),
                    {padrao}, Sql::ordemAlfabetica(QStringLiteral("nomecli")) + QStringLiteral(", numero"));
}

ConsultaSit SitExcluindo(const QString& nome, const QString& excluida)
{
    QString onde = Sql::semelhante(QStringLiteral("nomecli")) + QStringLiteral(" and ") + NaoF;
    QVariantList binds{EscapaLike(nome.trimmed()) + QLatin1Char('%')};
    if (!excluida.isEmpty()) {
        // The placeholder is added together with its bind, after the name's, so the two lists stay
        // in step.
        onde += QStringLiteral(" and coalesce(situacao, '') <> ?");
        binds << excluida;
    }
    return consulta(onde, binds, QStringLiteral("numero"));
}

ConsultaSit SitFabricadas() { return consulta(QStringLiteral("situacao = 'F'"), {}, QStringLiteral("numero")); }

QString MsgMolduraFacturada()
{
    return QStringLiteral("Esta Moldura já foi Facturada pelo Front Office. Impossivel Eliminar o Talão sem primeiro "
                          "eliminar a Venda!");
}

bool EliminaMoldura(qint64 numero)
{
    Transaction tx;
    QSqlQuery q = db().exec(
        QStringLiteral("select situacao, coalesce(facturado, 0), dataenc, prodfabric from molduras where numero = ?"),
        {numero});
    // An order that is gone and an invoiced one give the same answer. The test is inside the
    // transaction of the deletion and comes before any stock movement.
    if (!db().next(q) || q.value(1).toInt() != 0)
        return false;
    const QString situacao = q.value(0).toString();
    const bool fechada = !q.value(2).toString().trimmed().isEmpty();
    const QString prodfabric = q.value(3).toString().trimmed();
    // The values needed are already copied out, so the select is closed before the writes begin.
    q.finish();
    // only a closing or a manufacture took anything out, and it stored the date
    if (fechada) {
        // One unit is enough even for a batch, since each copy made by ReplMold is an order of its
        // own with its own entry.
        if (situacao == QLatin1String("F") && !prodfabric.isEmpty())
            ActualizaStock(1, Currency(), Currency(), Configura::texto(QStringLiteral("moldarma")), prodfabric,
                           QStringLiteral("E+"), QStringLiteral("S"));
        // This has to precede the deletes: it receives only the order's number, so the lines must
        // still be stored.
        LancaSaidasMoldura(numero, true);
    }
    db().exec(QStringLiteral("delete from moldlin where numero = ?"), {numero});
    db().exec(QStringLiteral("delete from molduras where numero = ?"), {numero});
    tx.commit();
    return true;
}

namespace {
// One order of the verification, in its own transaction.
void verificaTalao(qint64 numero, const ProgressoVerificacao& progresso)
{
    // The total decides the path. An order with a total other than zero becomes "F" if it has a
    // `prodfabric`, otherwise "P", and none of its lines waits. Without a total, its lines' stock
    // decides between "A" and "N".
    Transaction tx;
    QSqlQuery q = db().exec(QStringLiteral("select coalesce(total, 0), coalesce(prodfabric, '') from molduras where numero = ?"),
                            {numero});
    // The numbers were read before the run, so an order deleted since then is simply passed over.
    if (!db().next(q))
        return;
    const bool comTotal = !Currency::fromDb(q.value(0)).isZero();
    const QString prodfabric = q.value(1).toString().trimmed();
    q.finish();
    QString situacao;
    if (comTotal) {
        situacao = prodfabric.isEmpty() ? QStringLiteral("P") : QStringLiteral("F");
        db().exec(QStringLiteral("update moldlin set aguarda = 0 where numero = ?"), {numero});
    } else {
        struct L {
            qint64 record;
            bool tipodiv;
            QString produto, descricao;
        };
        // The lines are read into memory and the query closed first, because the loop below
        // updates the same table.
        QList<L> linhas;
        QSqlQuery ql = db().exec(QStringLiteral("select record, coalesce(tipodiv, 0), coalesce(produto, ''), "
                                                "coalesce(pdescricao, '') from moldlin where numero = ? order by record"),
                                 {numero});
        while (db().next(ql))
            linhas.append({ql.value(0).toLongLong(), ql.value(1).toInt() != 0, ql.value(2).toString(), ql.value(3).toString()});
        ql.finish();
        bool aguarda = false;
        for (const L& l : linhas) {
            if (progresso.linha)
                progresso.linha(l.produto, l.descricao);
            // A configuration line is never short, and its code is not looked up in stock. For the
            // others a stock of 0 already counts as short: lines with stocks of 3 and 0 mark only
            // the second, but the whole order becomes "A".
            const bool falta = !l.tipodiv && StockProduto(l.produto) <= 0;
            aguarda = aguarda || falta;
            db().exec(QStringLiteral("update moldlin set aguarda = ? where record = ?"), {falta ? -1 : 0, l.record});
        }
        situacao = aguarda ? QStringLiteral("A") : QStringLiteral("N");
    }
    db().exec(QStringLiteral("update molduras set situacao = ? where numero = ?"), {situacao, numero});
    tx.commit();
}
}

bool VerificaStockMolduras(bool aguarda, bool naoEfectuadas, const ProgressoVerificacao& progresso)
{
    // Pergunta answers with the number of the button, so anything but 1, "Sim", ends the run
    // before the options are looked at.
    if (Pergunta(QStringLiteral("Verificação de Stock"), QStringLiteral("Confirma o Processamento ?"), QStringLiteral("Sim"),
                 QStringLiteral("Não"))
        != 1)
        return false;
    if (!aguarda && !naoEfectuadas) {
        MsgBox(QStringLiteral("Tem que selecionar uma opção"), {}, Icone::Erro);
        return false;
    }
    QStringList sits;
    if (aguarda)
        sits << QStringLiteral("situacao = 'A'");
    if (naoEfectuadas)
        sits << QStringLiteral("situacao = 'N'");
    QList<qint64> numeros;
    const bool leu = tenta([&] {
        // The brackets keep `numero > 0` applying to both situations, since "and" binds tighter
        // than "or" in SQL.
        QSqlQuery q = db().exec(QStringLiteral("select numero from molduras where numero > 0 and (") + sits.join(QStringLiteral(" or "))
                                + QStringLiteral(") order by numero"));
        while (db().next(q))
            numeros << q.value(0).toLongLong();
    });
    if (!leu)
        return false;
    if (numeros.isEmpty()) {
        MsgBox(QStringLiteral("Não Existem Registos"));
        return false;
    }
    for (qint64 n : numeros) {
        if (progresso.talao)
            progresso.talao(n);
        // tenta turns a thrown error into false, which stops the loop at this order.
        if (!tenta([&] { verificaTalao(n, progresso); }))
            return false;
    }
    // Reached only when the whole list went through; a failure returns above, without calling
    // `fim` or showing the closing message.
    if (progresso.fim)
        progresso.fim();
    MsgBox(QStringLiteral("Operação terminada!"), {}, Icone::Aviso);
    return true;
}

}
