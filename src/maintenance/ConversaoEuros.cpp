/*
 * Turns the stored money fields from escudos into euros and, as a separate job, moves products
 * from one sale VAT code to another. A fixed list of steps names each table with its fields. The
 * conversion walks that list twice inside one transaction, first to gather the table names, then
 * to rewrite each table through an SQL function built on the rounding of a single amount. A
 * setting written after the commit makes later runs warn first. Both jobs ask for confirmation
 * before they touch any data.
 */
#include "maintenance/ConversaoEuros.h"

#include "common/Arredondamento.h"
#include "common/Mensagens.h"
#include "common/TrataErro.h"
#include "platform/Db.h"
#include "platform/Escrita.h"
#include "platform/FuncaoSql.h"
#include "platform/loja/Schema.h"
#include "platform/Settings.h"
#include "platform/Sql.h"
#include "products/FonteProdutos.h"

namespace Conversoes {

namespace {
const QString TituloPergunta = QStringLiteral("WLumora!");
const QString TituloPrograma = QStringLiteral("WinLumora Ver 1.0");
const QString Seccao = QStringLiteral("Config");
const QString Chave = QStringLiteral("Converteu");

PassoEuros passo(const char* nome, const QString& tabela, QStringList campos)
{
    return {QStringLiteral("Convertendo Tabela (%1)").arg(QLatin1String(nome)), tabela, std::move(campos)};
}

QString noFicheiro(DbFile f, const char* tabela)
{
    // The schema name in front lets a step reach a table kept in one of the side files over the
    // same connection.
    return DbFiles::schemaName(f) + QLatin1Char('.') + QLatin1String(tabela);
}

// Every listed field the table holds, converted in place, the whole table at once.
void converte(const PassoEuros& p, const FuncaoNumero& euros)
{
    // The two lists run in parallel: the expression at an index is the new value of the field at
    // that index, so both grow together. A field the schema does not know is skipped instead of
    // failing the statement.
    QStringList campos, expressoes;
    for (const QString& c : p.campos)
        if (Schema::campo(p.tabela, c)) {
            campos << c;
            expressoes << euros.chamada(Sql::nome(c));
        }
    Escrita::reescreveTabela(db(), p.tabela, campos, expressoes);
}
}

Currency valorEmEuros(double escudos)
{
    // The two roundings must stay in this order. One escudo gives 0.004988, which is 0.0050 as
    // money and then 0.01; rounding the quotient straight to two places would give 0.00.
    return Arredonda(Currency::fromDouble(escudos / TaxaEuro), 2, 0);
}

const QList<PassoEuros>& passosEuros()
{
    // Built on the first call and kept, so the references handed out stay valid. A field listed
    // twice for a table would be a risk of dividing it twice, so each money field belongs in one
    // step only.
    static const QList<PassoEuros> passos = {
        passo("Envelopes", "envelopes", {"punit", "pmc"}),
        passo("EnvLinKit", "envlinkit", {"preco", "pmc"}),
        passo("Kit", "kit", {"preco"}),
        passo("KitLin", "kitlin", {"preco", "pmc"}),
        passo("MoldLin", "moldlin", {"pcusto", "pvenda"}),
        passo("Molduras", "molduras", {"valorca", "Total", "TotalCusto"}),
        passo("MovCli", "movcli", {"Valor", "descontov", "TotalDoc", "TotalDocPmc", "Saldo", "TotalIva"}),
        passo("MovFor", "movfor",
              {"Valor", "descontov", "TotalDoc", "Saldo", "IvaInc1", "IvaVal1", "IvaInc2", "IvaVal2", "IvaInc3",
               "IvaVal3", "IvaInc4", "IvaVal4", "TotalIva"}),
        passo("MovPro", "movpro", {"PTabela", "PCusto", "PUnit", "IvaI", "IvaV", "TotalCusto", "TotalNormal", "DescV"}),
        passo("ProAcu", "proacu", {"vea", "vsa", "vetab"}),
        passo("Produto", "Produto", {"Prec_Medio", "PTab", "UltPrecTab", "PVenda1", "PVenda2", "PVenda3"}),
        passo("Promocoes", "promocoes", {"Preco"}),
        passo("TabDivLinMold", "TabDivLinMold", {"PVenda", "PCusto"}),
        passo("TransaF", "TransaF", {"VCusto", "VVenda"}),
        passo("TransaP", "TransaP", {"VCusto", "VVenda"}),
        passo("MovCartao", noFicheiro(DbFile::Cartao, "MovCartao"), {"VTransa", "Valor", "VMeta", "Saldo"}),
        passo("HistPmc", noFicheiro(DbFile::HistPmc, "HistPmc"), {"PMC"}),
    };
    return passos;
}

FimConversao converteEuros(const std::function<void(const QString&)>& mostra)
{
    // These warnings do not stop a second run; only the answer to the question below does.
    if (GetSetting(QLatin1String(AppNomeDefinicoes), Seccao, Chave, QStringLiteral("0")) == QLatin1String("1")) {
        MsgBox(QStringLiteral("Atenção que já converteu os valores uma vez"), {}, Icone::Aviso);
        MsgBox(QStringLiteral("Se converter duas vezes os valores vai ter valores completamente ERRADOS!"), {},
               Icone::Aviso);
    }
    if (!PerguntaSimNao(QStringLiteral("  Confirma a Conversão dos Valores?"), TituloPergunta))
        return FimConversao::Recusada;
    // Every step or none: a run stopped half-way leaves every amount in
    // escudos, so the next run never converts some of them twice.
    const bool ok = tenta([&] {
        Transaction tx;
        // Registered before the first step because the expressions made by converte call it by
        // this name. Its C++ body is valorEmEuros, so a table row and a single amount round alike.
        FuncaoNumero euros(db(), QStringLiteral("euros"), [](double v) { return valorEmEuros(v).toDouble(); },
                           DivisaoArredondada{TaxaEuro, 2});
        // every row of every table converted
        QStringList tabelas;
        for (const PassoEuros& p : passosEuros())
            tabelas << p.tabela;
        // Takes the full list of tables before the first of them is rewritten.
        Escrita::IndicesAparte indices(db(), tabelas);
        for (const PassoEuros& p : passosEuros()) {
            mostra(p.texto);
            converte(p, euros);
        }
        // Comes after the last rewrite but before the commit, so a failure here undoes the
        // converted amounts as well.
        indices.refaz();
        tx.commit();
    });
    if (!ok)
        return FimConversao::Falhou;
    QString falha;
    // Reached only after a commit. If the setting cannot be stored, the user sees why, but the
    // result is still Feita because the amounts are already in euros.
    if (!SaveSetting(QLatin1String(AppNomeDefinicoes), Seccao, Chave, QStringLiteral("1"), &falha))
        MsgBox(falha, {}, Icone::Erro);
    return FimConversao::Feita;
}

QList<TaxaIva> taxasVenda()
{
    QList<TaxaIva> out;
    for (const Produtos::IvaVenda& i : Produtos::ivasVenda())
        out.append({i.codigo, i.descricao});
    return out;
}

bool alteraIvaProdutos(const TaxaIva& antigo, const TaxaIva& novo, const std::function<void(bool)>& ocupado)
{
    // The check is on the descriptions, not the codes: a blank text counts as no choice made.
    if (antigo.descricao.trimmed().isEmpty() || novo.descricao.trimmed().isEmpty()) {
        MsgBox(QStringLiteral("Tem que Selecionar as Taxas de Iva."), TituloPrograma, Icone::Erro);
        return false;
    }
    if (!PerguntaSimNao(QStringLiteral("  Confirma a Alteração do %1 para %2?").arg(antigo.descricao, novo.descricao),
                        TituloPergunta))
        return false;
    // every product of the old code, or none
    if (ocupado)
        ocupado(true);
    const bool ok = tenta([&] {
        Transaction tx;
        // The new code is bound first, for the set, and the old one second, for the where;
        // swapped, the change would run backwards.
        db().exec(QStringLiteral("update produto set iva_vend_tab = ? where iva_vend_tab = ?"),
                  {novo.codigo, antigo.codigo});
        tx.commit();
    });
    // Runs after success and failure alike, so the caller's busy state ends before the closing
    // message.
    if (ocupado)
        ocupado(false);
    if (!ok)
        return false;
    MsgBox(QStringLiteral("Alteração concluída!"), TituloPrograma, Icone::Aviso);
    return true;
}

}
