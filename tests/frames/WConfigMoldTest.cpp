// The configuration and group windows the way a clerk uses them: opened from
// their menu items inside the main window, offscreen, with typed codes and
// quantities, Enter and the buttons, checking what was stored and listed.
#include "common/Alert.h"
#include "common/Valor.h"
#include "frames/Frames.h"
#include "frames/WConfigMold.h"
#include "platform/Sessao.h"
#include "support/Escriturario.h"
#include "support/FalhaPasso.h"
#include "support/Fixtures.h"
#include "support/Programa.h"

#include <QApplication>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>

using namespace Escriturario;
using Molduras::JanelaCabecalhos;

namespace {

using Estado = JanelaCabecalhos::Estado;

void cabecalho(const char* tabela, const QString& codigo, const QString& descricao)
{
    db().exec(QStringLiteral("insert into %1 (Codigo, Descricao) values (?, ?)").arg(QString::fromLatin1(tabela)),
              {codigo, descricao});
}

void produto(const QString& codigo, const QString& nome, const QVariant& pvenda1 = {}, const QVariant& pmc = {},
             int composto = 0)
{
    db().exec(QStringLiteral("insert into produto (Codigo, NOME, pvenda1, prec_medio, COMPOSTO, Contador) "
                             "values (?, ?, ?, ?, ?, 0)"),
              {codigo, nome, pvenda1, pmc, composto});
}

// The rows of `sql`, fields joined by ":"; without the server's row id, a
// column of every table there that "select *" lists too.
QStringList linhas(const QString& sql)
{
    QStringList out;
    QSqlQuery q = db().exec(sql);
    while (q.next()) {
        QStringList c;
        for (int i = 0; i < q.record().count(); ++i)
            if (q.record().fieldName(i) != Sql::idLinha())
                c << q.value(i).toString();
        out << c.join(':');
    }
    return out;
}

QStringList configuracoes() { return linhas("select Codigo, Descricao from tabdivmolduras order by rowid"); }
QStringList composicao() { return linhas("select tabdiv, produto, descricao, quant, pcusto, pvenda from tabdivlinmold order by rowid"); }

class WConfigMoldTest : public ComPrograma {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(arranca(registaJanelasMolduras));
        Alert::limpaTeste();
        db().exec(QStringLiteral("delete from History"));
    }
    void TearDown() override
    {
        fecha();
        Alert::limpaTeste();
        if (Db::hasMain())
            db().setFailureHook({});
        prog.reset();
    }
    void abre(const char* item = "t12")
    {
        fecha();
        prog->rec.clear();
        sub = abreDoMenu(m, QString::fromLatin1(item));
        ASSERT_TRUE(sub);
        w = qobject_cast<JanelaCabecalhos*>(sub->widget());
        ASSERT_TRUE(w);
        EXPECT_EVENTUALLY(sub->isMaximized());
        // its activation done: the header grid has the focus
        ASSERT_EVENTUALLY(w->DBGrid2->hasFocus());
    }
    void fecha()
    {
        EXPECT_TRUE(fechaFilha(sub));
        sub = nullptr;
        w = nullptr;
    }
    void paginaComposicao()
    {
        w->SSTab1->setCurrentIndex(1);
        QCoreApplication::processEvents();
    }
    QStringList lista()
    {
        QStringList out;
        for (int i = 0; i < w->ListView2->topLevelItemCount(); ++i) {
            QStringList c;
            for (int k = 0; k < w->ListView2->columnCount(); ++k)
                c << w->ListView2->topLevelItem(i)->text(k);
            out << c.join('|');
        }
        return out;
    }
    QStringList nomesGrelha()
    {
        QStringList out;
        for (int r = 0; r < w->DBGrid1->model()->rowCount(); ++r)
            out << w->DBGrid1->model()->index(r, 1).data().toString();
        return out;
    }
    // A product chosen with its prices and the quantity typed, then Enter to "Inserir".
    void insere(int linha, const QString& quant)
    {
        clicaLinha(w->DBGrid1, linha);
        EXPECT_TRUE(temFoco(w->MPVenda));
        tecla(Qt::Key_Return);
        EXPECT_TRUE(temFoco(w->MPMC));
        tecla(Qt::Key_Return);
        EXPECT_TRUE(temFoco(w->QuantRef));
        substitui(quant);
        tecla(Qt::Key_Return);
        EXPECT_TRUE(temFoco(w->Inserir));
        tecla(Qt::Key_Return);
    }

    QPointer<QMdiSubWindow> sub;
    QPointer<JanelaCabecalhos> w;
};

TEST_F(WConfigMoldTest, ANewConfigurationIsStoredPaddedAndTheFirstIsShownAgain)
{
    cabecalho("tabdivmolduras", "001", "PRIMEIRA");
    abre();
    EXPECT_EQ(w->windowTitle(), "Tabela de Configurações de Molduras");
    const struct {
        const char* digitado;
        const char* guardado;
    } casos[] = {{"7", "007"}, {"", "000"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.digitado);
        clica(w->Novo);
        ASSERT_EQ(w->estado(), Estado::Novo);
        EXPECT_FALSE(w->Novo->isEnabled());
        EXPECT_FALSE(w->DBGrid1->isEnabled());
        ASSERT_TRUE(temFoco(w->Numero));
        escreve(QString::fromLatin1(c.digitado));
        tecla(Qt::Key_Return);
        EXPECT_EQ(w->Numero->text(), c.guardado);
        ASSERT_TRUE(temFoco(w->Descricao));
        escreve("QUADRO");
        tecla(Qt::Key_Return);
        ASSERT_TRUE(temFoco(w->Aceitar));
        tecla(Qt::Key_Return);
        EXPECT_EQ(w->estado(), Estado::Consulta);
        EXPECT_EQ(w->Numero->text(), "001");  // the first header, not the one saved
    }
    EXPECT_EQ(configuracoes(), (QStringList{"001:PRIMEIRA", "007:QUADRO", "000:QUADRO"}));
    EXPECT_EQ(historicoEscrito(), (QStringList{"Criação.Tab. Diversos Molduras/Criação",
                                               "Criação.Tab. Diversos Molduras/Criação"}));

    // a code already there is reported and the entry stays
    clica(w->Novo);
    escreve("7");
    digita(w->Descricao, "OUTRA");
    clica(w->Aceitar);
    EXPECT_EQ(prog->rec.textos(), QStringList{"Chave duplicada no indexado."});
    EXPECT_EQ(w->estado(), Estado::Novo);
    EXPECT_EQ(w->Numero->text(), "007");
    EXPECT_EQ(w->Descricao->text(), "OUTRA");
    clica(w->Cancelar);
    EXPECT_EQ(w->estado(), Estado::Consulta);
    EXPECT_EQ(configuracoes().size(), 3);
}

TEST_F(WConfigMoldTest, AlterarKeepsTheCodeAndEliminarLeavesTheProductsForALaterHeader)
{
    abre();
    clica(w->Alterar);
    clica(w->Eliminar);
    EXPECT_EQ(prog->rec.textos(),
              (QStringList{" Não existem registo para alterar! ", "Não Existem registos para Eliminar !"}));
    EXPECT_EQ(w->estado(), Estado::Consulta);

    cabecalho("tabdivmolduras", "007", "ANTIGA");
    db().exec("insert into tabdivlinmold (tabdiv, produto, descricao, quant, pcusto, pvenda) "
              "values ('007', '000000000000001', 'VIDRO', 2, 1, 3)");
    abre();
    clica(w->Alterar);
    EXPECT_EQ(w->estado(), Estado::Alterar);
    EXPECT_FALSE(w->Numero->isEnabled());
    ASSERT_TRUE(temFoco(w->Descricao));
    substitui("MUDADA");
    clica(w->Aceitar);
    EXPECT_EQ(configuracoes(), QStringList{"007:MUDADA"});

    db().exec("delete from History");
    Alert::respostasDeTeste({0});
    clica(w->Eliminar);
    EXPECT_EQ(configuracoes().size(), 1);
    Alert::respostasDeTeste({1});
    clica(w->Eliminar);
    EXPECT_TRUE(configuracoes().isEmpty());
    EXPECT_EQ(Alert::pedidos().last().Messa, "Confirma a Eliminação do Registo ?");
    // a declined deletion is recorded too
    EXPECT_EQ(historicoEscrito(), (QStringList{"Eli.Tab. Div Molduras/Eliminação", "Eli.Tab. Div Molduras/Eliminação"}));
    EXPECT_EQ(w->Numero->text(), "");
    EXPECT_EQ(composicao().size(), 1);

    // a new "007" takes the products over
    clica(w->Novo);
    escreve("7");
    clica(w->Aceitar);
    paginaComposicao();
    ASSERT_EQ(lista().size(), 1);
    EXPECT_TRUE(lista().at(0).startsWith("000000000000001|VIDRO|2,000000|"));
}

TEST_F(WConfigMoldTest, InserirStoresTheQuantityAndThePricesAndRefusesWhatCannotBeStored)
{
    cabecalho("tabdivmolduras", "001", "QUADRO");
    produto("000000000000001", "D'OURO", 3.5, 1.25);
    produto("000000000000002", "VIDRO", 2, 0.5);
    produto("000000000000003", "COMPOSTO", 9, 9, -1);
    abre();
    paginaComposicao();
    EXPECT_EQ(nomesGrelha(), (QStringList{"D'OURO", "VIDRO"}));
    // a product's row gives its prices
    clicaLinha(w->DBGrid1, 1);
    EXPECT_EQ(w->MPVenda->valor(), Currency::fromInt(2));
    EXPECT_EQ(w->MPMC->valor(), Currency::fromDouble(0.5));

    const struct {
        const char* quant;
        const char* guardado;  // empty: refused with the notice
        const char* aviso;
    } casos[] = {
        {"abc", "", "Quantidade Inválida!\nO número não pode ter letras."},
        {"", "", "Quantidade Inválida!\nA caixa não pode ficar vazia."},
        {"0", "0", nullptr},
        // a configuration takes none of a product below zero
        {"-1", "", "Quantidade Inválida!\nO número não pode ser negativo."},
        {"0,4x", "", "Quantidade Inválida!\nO número não pode ter letras."},
        {"1e3", "", "Quantidade Inválida!\nO número não pode ter expoente: escreva 1000 e não 1e3."},
        {"1.234,5", "",
         "Quantidade Inválida!\nEscreva o número sem separador de milhares, com \",\" ou \".\" só antes das casas "
         "decimais."},
        {"0,4", "0.4", nullptr},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.quant);
        db().exec("delete from tabdivlinmold");
        prog->rec.clear();
        insere(1, QString::fromLatin1(c.quant));
        if (!*c.guardado) {
            EXPECT_EQ(prog->rec.textos(), QStringList{QString::fromUtf8(c.aviso)});
            EXPECT_TRUE(temFoco(w->QuantRef));
            EXPECT_TRUE(composicao().isEmpty());
        } else {
            EXPECT_TRUE(prog->rec.msgs.isEmpty()) << prog->rec.textos().join('|').toStdString();
            EXPECT_EQ(composicao(), QStringList{QStringLiteral("001:000000000000002:VIDRO:%1:0.5:2").arg(c.guardado)});
            EXPECT_TRUE(temFoco(w->DBGrid1));
        }
    }
    // the same product again, whatever its quantity
    prog->rec.clear();
    insere(1, "5");
    EXPECT_EQ(prog->rec.textos(), QStringList{"Já existe este Produto na Composição da Configuração"});
    EXPECT_EQ(composicao().size(), 1);

    // an apostrophe is searched as typed
    digita(w->Text1, "D'O");
    clica(w->PInicio);
    EXPECT_EQ(nomesGrelha(), QStringList{"D'OURO"});
    clica(w->Todos);
    EXPECT_EQ(nomesGrelha().size(), 3);
    prog->rec.clear();
    clicaLinha(w->DBGrid1, 1);  // D'OURO, by name after COMPOSTO
    digita(w->MPVenda, "4");
    substitui(w->QuantRef, "1.5");
    clica(w->Inserir);
    EXPECT_TRUE(prog->rec.msgs.isEmpty()) << prog->rec.textos().join('|').toStdString();
    // each figure in its column's form
    EXPECT_EQ(lista(), (QStringList{"000000000000002|VIDRO|0,400000|0,50|2,00",
                                    "000000000000001|D'OURO|1,500000|1,25|4,00"}));

    // Retirar takes the selected product away
    clicaLinha(w->ListView2, 0);
    clica(w->Retirar);
    EXPECT_EQ(composicao().size(), 1);
    EXPECT_EQ(lista().size(), 1);
}

TEST_F(WConfigMoldTest, InserirWithoutASavedHeaderOrAProductStoresNothing)
{
    produto("000000000000002", "VIDRO", 2, 0.5);
    abre();
    paginaComposicao();
    clicaLinha(w->DBGrid1, 0);
    clica(w->Inserir);
    EXPECT_EQ(prog->rec.textos(), QStringList{"Não existe Configuração Selecionada !"});

    cabecalho("tabdivmolduras", "001", "QUADRO");
    abre();
    clica(w->Novo);
    escreve("5");
    paginaComposicao();
    prog->rec.clear();
    clica(w->Inserir);
    EXPECT_EQ(prog->rec.textos(), QStringList{"Não existe Configuração Selecionada !"});
    w->SSTab1->setCurrentIndex(0);
    clica(w->Cancelar);

    paginaComposicao();
    digita(w->Text1, "NADA");
    clica(w->PQParte);
    prog->rec.clear();
    clica(w->Inserir);
    EXPECT_EQ(prog->rec.textos(), QStringList{"Não existe Produto Selecionado !"});
    EXPECT_TRUE(composicao().isEmpty());
}

TEST_F(WConfigMoldTest, AGroupStoresItsProductsWithoutQuantityOrPrice)
{
    cabecalho("TabProMold", "001", "MADEIRAS");
    produto("000000000000001", "PINHO", 3.5, 1.25);
    abre("t14");
    EXPECT_EQ(w->windowTitle(), "Tabela de Grupos de Molduras");
    EXPECT_EQ(w->Command1->text(), "Fechar ");
    EXPECT_FALSE(w->QuantRef);
    paginaComposicao();
    EXPECT_EQ(w->ListView2->columnCount(), 2);
    clicaLinha(w->DBGrid1, 0);
    clica(w->Inserir);
    EXPECT_EQ(linhas("select * from tabprolinmold"), QStringList{"001:000000000000001:PINHO"});
    EXPECT_EQ(lista(), QStringList{"000000000000001|PINHO"});
    clica(w->Inserir);
    EXPECT_EQ(prog->rec.textos(), QStringList{"Já existe este Produto na Composição da Configuração"});
    EXPECT_TRUE(temFoco(w->DBGrid1));
    EXPECT_EQ(linhas("select count(*) from tabprolinmold"), QStringList{"1"});
}

// ---------------------------------------------------------------------------
// The database failing at each statement of Aceitar, Eliminar, Inserir and Retirar.

enum class Accao { Novo, Altera, Eliminar, Inserir, Retirar };

class Cena {
public:
    Cena()
    {
        db().exec("insert into tabdivmolduras (Codigo, Descricao) values ('001', 'UM'), ('002', 'DOIS')");
        db().exec("insert into tabdivlinmold (tabdiv, produto, descricao, quant, pcusto, pvenda) "
                  "values ('001', '000000000000008', 'VIDRO', 1, 1, 1)");
        produto("000000000000007", "ROLO R", 3.75, 0.8);
        w = std::make_unique<Molduras::WConfigMold>();
        w->show();
        QApplication::setActiveWindow(w.get());
        QCoreApplication::processEvents();
    }
    ~Cena()
    {
        w.reset();
        Alert::limpaTeste();
    }
    static QStringList dados() { return fotografia({"tabdivmolduras", "tabdivlinmold"}); }
    void faz(Accao a)
    {
        switch (a) {
        case Accao::Novo:
            clica(w->Novo);
            substitui(w->Numero, "005");
            substitui(w->Descricao, "NOVA");
            clica(w->Aceitar);
            break;
        case Accao::Altera:
            clica(w->Alterar);
            if (w->estado() != Estado::Alterar)
                return;
            substitui(w->Descricao, "MUDADA");
            clica(w->Aceitar);
            break;
        case Accao::Eliminar:
            Alert::respostasDeTeste({1});
            clica(w->Eliminar);
            break;
        case Accao::Inserir:
            w->SSTab1->setCurrentIndex(1);
            clicaLinha(w->DBGrid1, 0);
            substitui(w->QuantRef, "2");
            clica(w->Inserir);
            break;
        case Accao::Retirar:
            w->SSTab1->setCurrentIndex(1);
            clicaLinha(w->ListView2, 0);
            clica(w->Retirar);
            break;
        }
    }
    std::unique_ptr<Molduras::WConfigMold> w;
};

TEST(FalhaPassoConfigMold, EachActionFailingAtEachStatementLeavesAllOrNothing)
{
    for (Accao a : {Accao::Novo, Accao::Altera, Accao::Eliminar, Accao::Inserir, Accao::Retirar}) {
        SCOPED_TRACE(int(a));
        EmCadaPasso<Cena>(
            [] { return std::make_unique<Cena>(); }, [a](Cena& c) { c.faz(a); },
            [](Cena& c, MsgRecorder& rec) {
                ASSERT_TRUE(rec.msgs.isEmpty()) << rec.textos().join('|').toStdString();
                ASSERT_EQ(c.w->estado(), Estado::Consulta);
            },
            [a](Cena& c, const Passo& p) {
                if (p.falha.sql().startsWith(QLatin1String("insert into History"))) {
                    EXPECT_EQ(p.depois, p.esperado);
                    return;
                }
                if (p.depois == p.antes && p.depois != p.esperado) {
                    // the failure is reported
                    ASSERT_FALSE(p.rec.msgs.isEmpty());
                    EXPECT_EQ(p.rec.textos().at(0), textoBloqueado());
                }
                if (a == Accao::Altera && c.w->estado() == Estado::Consulta && p.depois == p.antes) {
                    // Alterar refused: done again, it is stored
                    p.rec.clear();
                    c.faz(a);
                    EXPECT_EQ(c.dados(), p.esperado);
                } else if ((a == Accao::Novo || a == Accao::Altera) && c.w->estado() != Estado::Consulta) {
                    // the entry stays for another try
                    p.rec.clear();
                    clica(c.w->Aceitar);
                    EXPECT_EQ(c.dados(), p.esperado);
                    EXPECT_EQ(c.w->estado(), Estado::Consulta);
                }
            },
            30);
        if (::testing::Test::HasFatalFailure())
            return;
    }
}

}
