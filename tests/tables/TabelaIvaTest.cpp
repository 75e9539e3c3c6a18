// The VAT table window, used the way a clerk uses it.
#include "common/SelOpta.h"
#include "common/TrataErro.h"
#include "common/Valor.h"
#include "tables/MembrosTabelas.h"
#include "UsoJanela.h"

namespace {

class WTabelaIvaTest : public UsoJanela {
protected:
    void insere(const QString& codigo, const QString& descricao, const QVariant& taxa, const QVariant& zona,
                const QVariant& tipo)
    {
        db().exec("insert into tabela_iva (CODIGO, DESCRICAO, taxa, Zona, tipo_compvend) values (?, ?, ?, ?, ?)",
                  {codigo, descricao, taxa, zona, tipo});
    }
    // The stored rows as "code|description|rate|zone|type", in code order.
    QStringList guardado()
    {
        QStringList out;
        QSqlQuery q = db().exec("select CODIGO, DESCRICAO, taxa, Zona, tipo_compvend from tabela_iva order by CODIGO");
        while (q.next())
            out << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                               q.value(3).toString(), q.value(4).toString()}
                       .join('|');
        return out;
    }
    void abreIva() { abre(new WTabela_IVA); }
    Valor* taxa() const { return qobject_cast<Valor*>(w->extra("VTaxa")); }
    SelOpta* zona() const { return qobject_cast<SelOpta*>(w->extra("SOZona")); }
    SelOpta* tipo() const { return qobject_cast<SelOpta*>(w->extra("SOTipo")); }
};

}

TEST_F(WTabelaIvaTest, MakeUp)
{
    abreIva();
    EXPECT_EQ(w->objectName(), "WTabela_IVA");
    EXPECT_EQ(w->windowTitle(), "TABELA DE IVA");
    EXPECT_EQ(w->grelha->objectName(), "DBGrid1");
    QStringList cabecalhos;
    for (int i = 0; i < w->grelha->model()->columnCount(); ++i)
        cabecalhos << w->grelha->model()->headerData(i, Qt::Horizontal).toString();
    EXPECT_EQ(cabecalhos, (QStringList{"Código", "Descrição", "Taxa", "Zona", "Tipo"}));
    EXPECT_EQ(w->Gravar->objectName(), "Aceitar");
    EXPECT_EQ(w->Gravar->text(), "Acei&tar");
    EXPECT_EQ(w->Fechar->text(), "&Fechar");
    ASSERT_NE(w->Imprimir, nullptr);
    ASSERT_TRUE(taxa() && zona() && tipo());
    EXPECT_EQ(taxa()->Decimais(), 3);
    EXPECT_EQ(taxa()->Comprimento(), 10);
    EXPECT_EQ(zona()->Lista(), "A:Açores;M:Madeira;C:Continente;E:Comunidade Europeia;T:Paises Terceiros;");
    EXPECT_EQ(tipo()->Lista(), "V:Vendas;C:Compras;");
    // zone and rate share a line, the type is below them
    EXPECT_EQ(zona()->mapTo(w.get(), QPoint()).y(), taxa()->mapTo(w.get(), QPoint()).y());
    EXPECT_GT(tipo()->mapTo(w.get(), QPoint()).y(), zona()->mapTo(w.get(), QPoint()).y());
    for (QWidget* x : {static_cast<QWidget*>(taxa()), static_cast<QWidget*>(zona()), static_cast<QWidget*>(tipo())})
        EXPECT_FALSE(x->isEnabled());
}

// The cases of the issue, one scenario each, on a fresh table.
TEST_F(WTabelaIvaTest, CasesOfTheTable)
{
    struct Caso {
        const char* nome;
        std::function<void()> corre;
    };
    const QList<Caso> casos = {
        {"a typed code is filled to two and upper-cased",
         [&] {
             abreIva();
             const struct {
                 const char* digitado;
                 const char* fica;
             } codigos[] = {{"a", "0A"}, {"4", "04"}, {"b7", "B7"}, {"", "00"}};
             for (const auto& c : codigos) {
                 clica(w->Novo);
                 substitui(QString::fromLatin1(c.digitado));
                 tecla(Qt::Key_Return);
                 EXPECT_EQ(w->Codigo->text(), QString::fromLatin1(c.fica)) << c.digitado;
                 EXPECT_EQ(nomeFoco(), "Descricao");
                 clica(w->Cancelar);
             }
             clica(w->Novo);
             substitui("a");
             tecla(Qt::Key_Return);
             escreve("ISENTO");
             clica(w->Gravar);
             EXPECT_EQ(guardado(), QStringList{"0A|ISENTO|0|A|V"});
         }},
        {"a rate typed 6 is stored 6 and shown 6.000",
         [&] {
             abreIva();
             clica(w->Novo);
             EXPECT_EQ(w->Codigo->text(), "1");
             tecla(Qt::Key_Return);
             escreve("REDUZIDA");
             tecla(Qt::Key_Return);
             EXPECT_EQ(nomeFoco(), "SOZona");
             tecla(Qt::Key_Down);  // Madeira
             tecla(Qt::Key_Return);
             EXPECT_EQ(nomeFoco(), "SOTipo");
             tecla(Qt::Key_Down);  // Compras
             tecla(Qt::Key_Return);
             EXPECT_EQ(nomeFoco(), "VTaxa");
             escreve("6");
             tecla(Qt::Key_Return);
             EXPECT_EQ(taxa()->Texto(), "6,000");
             EXPECT_EQ(nomeFoco(), "Aceitar");
             tecla(Qt::Key_Return);
             EXPECT_EQ(w->estado(), Estado::Consulta);
             QSqlQuery q = db().exec("select taxa from tabela_iva");
             ASSERT_TRUE(q.next());
             EXPECT_EQ(q.value(0).toDouble(), 6.0);
             EXPECT_EQ(guardado(), QStringList{"01|REDUZIDA|6|M|C"});
             EXPECT_EQ(taxa()->Texto(), "6,000");
             EXPECT_EQ(w->grelha->model()->index(0, 2).data().toString(), "6,000");
             EXPECT_EQ(w->grelha->model()->index(0, 3).data().toString(), "M");
             EXPECT_EQ(w->grelha->model()->index(0, 4).data().toString(), "C");
         }},
        {"a stored zone Q shows Açores and is saved back as A",
         [&] {
             insere("01", "NORMAL", 23, "Q", "C");
             abreIva();
             EXPECT_EQ(mostra("SOZona"), "Açores");
             EXPECT_EQ(mostra("SOTipo"), "Compras");
             EXPECT_EQ(taxa()->Texto(), "23,000");
             clica(w->Alterar);
             EXPECT_EQ(nomeFoco(), "Descricao");
             substitui("NORMAL CONT.");
             clica(w->Gravar);
             EXPECT_EQ(guardado(), QStringList{"01|NORMAL CONT.|23|A|C"});
         }},
        {"on an empty table Novo shows Açores, Vendas and 0.000",
         [&] {
             abreIva();
             clica(w->Novo);
             EXPECT_EQ(mostra("SOZona"), "Açores");
             EXPECT_EQ(mostra("SOTipo"), "Vendas");
             EXPECT_EQ(taxa()->Texto(), "0,000");
             EXPECT_TRUE(taxa()->isEnabled());
         }},
        {"deleting the only row shows 0.000 and keeps the choosers",
         [&] {
             insere("05", "INTERMEDIA", 13, "M", "C");
             abreIva();
             EXPECT_EQ(mostra("SOZona"), "Madeira");
             Alert::respostasDeTeste({1});
             clica(w->Eliminar);
             ASSERT_EQ(Alert::pedidos().size(), 1);
             EXPECT_EQ(Alert::pedidos()[0].Titulo, "Eliminação");
             EXPECT_EQ(Alert::pedidos()[0].Messa, "Confirma a Eliminação do Registo ?");
             EXPECT_EQ(Alert::pedidos()[0].Opcao1, "&Confirma");
             EXPECT_TRUE(guardado().isEmpty());
             EXPECT_EQ(w->Codigo->text(), "");
             EXPECT_EQ(w->Descricao->text(), "");
             EXPECT_EQ(taxa()->Texto(), "0,000");
             EXPECT_EQ(mostra("SOZona"), "Madeira");
             EXPECT_EQ(mostra("SOTipo"), "Compras");
             EXPECT_EQ(foco(), w->grelha);
         }},
        {"Novo keeps the zone, type and rate of the last row",
         [&] {
             insere("01", "A", 6, "M", "C");
             insere("09", "B", 23, "E", "V");
             abreIva();
             EXPECT_EQ(mostra("SOZona"), "Madeira");
             clica(w->Novo);
             EXPECT_EQ(w->Codigo->text(), "10");
             EXPECT_EQ(w->Descricao->text(), "");
             EXPECT_EQ(mostra("SOZona"), "Comunidade Europeia");
             EXPECT_EQ(mostra("SOTipo"), "Vendas");
             EXPECT_EQ(taxa()->Texto(), "23,000");
         }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        db().exec("delete from tabela_iva");
        rec.clear();
        Alert::limpaTeste();
        c.corre();
        EXPECT_TRUE(rec.msgs.isEmpty()) << rec.textos().join('|').toStdString();
        w.reset();
    }
}

TEST_F(WTabelaIvaTest, RefusedSavesAreReportedAndKeepTheEntry)
{
    const struct {
        QStringList existentes;
        const char* digitado;  // empty: the proposal
        const char* codigo;
        const char* descricao;
        QString mensagem;
    } casos[] = {
        // the proposal after 99 does not fit the code
        {{"01", "99"}, "", "100", "NOVA", textoErro(ErrNo::CampoPequeno, descricaoErro(ErrNo::CampoPequeno))},
        // codes are unique without regard to case
        {{"0A"}, "a", "0A", "OUTRA", QStringLiteral("Chave duplicada no indexado.")},
        {{}, "3", "03", "", QStringLiteral("Falta preencher a Descrição!!!")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.codigo);
        db().exec("delete from tabela_iva");
        for (const QString& e : c.existentes)
            insere(e, "X", 0, "A", "V");
        const QStringList antes = guardado();
        abreIva();
        rec.clear();
        clica(w->Novo);
        if (*c.digitado)
            substitui(QString::fromLatin1(c.digitado));
        tecla(Qt::Key_Return);
        EXPECT_EQ(w->Codigo->text(), c.codigo);
        escreve(QString::fromUtf8(c.descricao));
        clica(w->Gravar);
        EXPECT_EQ(rec.textos(), QStringList{c.mensagem});
        EXPECT_EQ(guardado(), antes);
        EXPECT_EQ(w->estado(), Estado::Novo);
        EXPECT_EQ(w->Codigo->text(), c.codigo);
        EXPECT_EQ(w->Descricao->text(), QString::fromUtf8(c.descricao));
        EXPECT_EQ(nomeFoco(), *c.descricao ? "Codigo" : "Descricao");
        clica(w->Cancelar);
        EXPECT_EQ(guardado(), antes);
    }
}

TEST_F(WTabelaIvaTest, AlterarWritesBackWhatTheChoosersShowAndCancelarDoesNotMove)
{
    insere("01", "A", 6, "M", "C");
    insere("02", "B", 13, "C", "V");
    insere("03", "C", 23, "T", "V");
    abreIva();
    escolheLinha(1);
    EXPECT_EQ(mostra("SOZona"), "Continente");
    clica(w->Alterar);
    EXPECT_FALSE(w->Codigo->isEnabled());
    EXPECT_TRUE(taxa()->isEnabled());
    tecla(Qt::Key_Return);
    tecla(Qt::Key_Return);
    tecla(Qt::Key_Return);
    EXPECT_EQ(nomeFoco(), "VTaxa");
    substitui("12.5");
    clica(w->Cancelar);
    EXPECT_EQ(w->Codigo->text(), "02");
    EXPECT_EQ(w->grelha->currentIndex().row(), 1);
    EXPECT_EQ(taxa()->Texto(), "13,000");
    EXPECT_FALSE(taxa()->isEnabled());

    clica(w->Alterar);
    tecla(Qt::Key_Return);
    tecla(Qt::Key_Up);  // Madeira
    tecla(Qt::Key_Return);
    tecla(Qt::Key_Return);
    substitui("12.5");
    clica(w->Gravar);
    EXPECT_EQ(guardado(), (QStringList{"01|A|6|M|C", "02|B|12.5|M|V", "03|C|23|T|V"}));
    EXPECT_EQ(w->Codigo->text(), "01");  // the first row after a save
    EXPECT_EQ(taxa()->Texto(), "6,000");
    EXPECT_TRUE(rec.msgs.isEmpty());
}

TEST_F(WTabelaIvaTest, ANullFieldLeavesItsInputAsItWas)
{
    insere("01", "A", 6, "M", "C");
    insere("02", "B", QVariant(), QVariant(), QVariant());
    abreIva();
    escolheLinha(1);
    EXPECT_EQ(w->Codigo->text(), "02");
    EXPECT_EQ(mostra("SOZona"), "Madeira");
    EXPECT_EQ(mostra("SOTipo"), "Compras");
    EXPECT_EQ(taxa()->Texto(), "6,000");
}

// A minus typed before the rate: a negative VAT rate would take tax off every
// sale and purchase of the code. The save is refused with a notice and the
// clerk is taken to the rate with everything kept, in new and in alter; a
// rate of 0 is an exempt code and is stored.
TEST_F(WTabelaIvaTest, ANegativeRateIsRefusedAndTheEntryKept)
{
    insere("01", "NORMAL", 23, "C", "V");
    const struct {
        const char* nome;
        bool novo;
        const char* taxa;
        bool recusada;
        QStringList depois;
    } casos[] = {
        {"new, negative", true, "-6", true, {"01|NORMAL|23|C|V"}},
        {"alter, negative", false, "-23", true, {"01|NORMAL|23|C|V"}},
        {"new, zero", true, "0", false, {"01|NORMAL|23|C|V", "02|ISENTO|0|C|V"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        abreIva();
        rec.clear();
        clica(c.novo ? w->Novo : w->Alterar);
        if (c.novo) {
            tecla(Qt::Key_Return);
            escreve("ISENTO");
        }
        tecla(Qt::Key_Return);
        tecla(Qt::Key_Return);
        tecla(Qt::Key_Return);
        ASSERT_EQ(nomeFoco(), "VTaxa");
        substitui(QString::fromLatin1(c.taxa));
        clica(w->Gravar);
        if (c.recusada) {
            EXPECT_EQ(rec.textos(), QStringList{"Valor Inválido ! Não pode ser negativo."});
            EXPECT_EQ(w->estado(), c.novo ? Estado::Novo : Estado::Alterar);
            EXPECT_EQ(nomeFoco(), "VTaxa");
            EXPECT_EQ(taxa()->valor(), Currency::fromDb(QString::fromLatin1(c.taxa).toDouble()));
            EXPECT_EQ(w->Descricao->text(), c.novo ? "ISENTO" : "NORMAL");
            EXPECT_EQ(guardado(), c.depois);
            clica(w->Cancelar);
        } else {
            EXPECT_TRUE(rec.msgs.isEmpty()) << rec.textos().join(" / ").toStdString();
            EXPECT_EQ(w->estado(), Estado::Consulta);
        }
        EXPECT_EQ(guardado(), c.depois);
        w.reset();
    }
}
