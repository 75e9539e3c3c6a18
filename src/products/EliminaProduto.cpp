/*
 * Deletes a product in two passes over the same checks. The first pass runs without a transaction
 * and talks to the clerk: lines that name the product, an empty product table, use as a component,
 * then the confirmations. The second pass repeats the line, component and composition checks
 * inside one transaction and deletes there, so none of these questions is open while it holds the
 * lock. A refusal found in the second pass is kept in local variables and shown once the
 * transaction has ended.
 */
#include "products/EliminaProduto.h"

#include "common/Alert.h"
#include "common/Mensagens.h"
#include "common/TrataErro.h"
#include "platform/Db.h"
#include "products/Composicao.h"
#include "products/PesquisaProdutos.h"

namespace Produtos {

namespace {
// A table whose produto column may name the product, with the notice shown when it does. The table
// name is put into the SQL text, since a name cannot be bound, so it must stay a constant of the
// list below.
struct Referencia {
    const char* tabela;
    const char* mensagem;
};
const Referencia Referencias[] = {
    {"movpro", "Impossivel Eliminar !! Produto com Movimentos !"},
    {"envelopes", "Impossivel Eliminar !! Produto com Movimentos (Envelopes) !"},
    {"envlinkit", "Impossivel Eliminar !! Produto com Movimentos (Kits Envelopes)!"},
    {"moldlin", "Impossivel Eliminar !! Produto com Movimentos (Molduras)!"},
};

QString textoComponente()
{
    return QStringLiteral("Este Produto Faz parte Da Composição de Outros Produtos. ") + QChar(10) +
           QStringLiteral("Impossivel Eliminar !");
}

QString textoComposicao()
{
    return QStringLiteral("Este Produto Tem Composição !. Ao Eliminar elimina tambem a composição do mesmo ");
}

bool eComponente(const QString& c)
{
    return db().scalar(QStringLiteral("select produtoref from composicao where produtoref = ?"), {c}).isValid();
}

// The refusal of a line or a composition that names the product, shown; false
// when nothing names it. A check that cannot be made refuses, after its report.
bool referido(const QString& c)
{
    for (const Referencia& r : Referencias) {
        bool achou = true;
        tenta([&] {
            achou = db().scalar(QStringLiteral("select produto from %1 where produto = ?").arg(QLatin1String(r.tabela)),
                                {c})
                        .isValid();
        });
        if (achou) {
            MsgBox(QString::fromUtf8(r.mensagem), QStringLiteral("ERRO"), Icone::Erro);
            return true;
        }
    }
    return false;
}

bool componente(const QString& c)
{
    // Starts as true so that a query failing inside tenta still ends in a refusal.
    bool achou = true;
    tenta([&] { achou = eComponente(c); });
    if (achou)
        MsgBox(textoComponente());
    return achou;
}
}

Eliminacao EliminaProduto(const QString& codigo)
{
    const QString c = codigo.trimmed();
    if (referido(c))
        return Eliminacao::Recusado;
    bool vazio = false;
    if (!tenta([&] { vazio = SemProdutos(); }))
        return Eliminacao::Recusado;
    if (vazio) {
        MsgBox(QStringLiteral("Não existem Produtos para Eliminar!"), QStringLiteral("Aviso"));
        return Eliminacao::SemProdutos;
    }
    if (componente(c))
        return Eliminacao::Recusado;
    // Any answer other than 1 counts as declining, and nothing has been written yet.
    if (Pergunta(QStringLiteral("Eliminação"), QStringLiteral("Confirma a eliminação de Registo ?"),
                 QStringLiteral("Confi&rma")) != 1)
        return Eliminacao::Desistiu;
    bool composto = false;
    if (!tenta([&] { composto = TemComposicao(c); }))
        return Eliminacao::Recusado;
    if (composto && Pergunta(QStringLiteral("Eliminar"), textoComposicao(), QStringLiteral("Continuar")) != 1)
        return Eliminacao::DesistiuComposicao;

    // The answers given, the checks again with the deletions under the write
    // lock: what another station stored while the clerk answered is seen.
    Eliminacao r = Eliminacao::Recusado;
    // Set inside the transaction and read after it; still empty after a deletion or after a
    // failure that tenta caught.
    QString recusa;
    Icone icone = Icone::Nenhum;
    QString titulo;
    tenta([&] {
        Transaction tx;
        for (const Referencia& ref : Referencias) {
            if (db().scalar(QStringLiteral("select produto from %1 where produto = ?").arg(QLatin1String(ref.tabela)),
                            {c})
                    .isValid()) {
                recusa = QString::fromUtf8(ref.mensagem);
                titulo = QStringLiteral("ERRO");
                icone = Icone::Erro;
                return;
            }
        }
        if (eComponente(c)) {
            recusa = textoComponente();
            return;
        }
        // components added meanwhile, without the clerk's consent: nothing is
        // deleted, and the clerk is told why (Eliminar again asks for them)
        if (!composto && TemComposicao(c)) {
            recusa = textoComposicao();
            titulo = QStringLiteral("Eliminar");
            return;
        }
        // The component rows go in the same transaction as the product. When the product row turns
        // out to be gone already, the count is 0 and the throw skips the commit.
        db().exec(QStringLiteral("delete from composicao where produtobase = ?"), {c});
        if (db().execCount(QStringLiteral("delete from produto where Codigo = ?"), {c}) == 0)
            throw registoEliminado();
        tx.commit();
        // Set only after the commit, so a return or a throw before it leaves Recusado.
        r = Eliminacao::Eliminado;
    });
    if (!recusa.isEmpty())
        MsgBox(recusa, titulo, icone);
    return r;
}

}
