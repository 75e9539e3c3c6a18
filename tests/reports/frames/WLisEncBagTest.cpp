// The order proposal window the way a clerk uses it: opened from its menu
// item, families and the type typed and looked up, the kept inputs, the
// refusals and a run started by its access key.
#include "common/EDatas.h"
#include "common/Valor.h"
#include "janelas/WPesqTabelas.h"
#include "reports/frames/WLisEncBag.h"
#include "support/FalhaPasso.h"
#include "EncomendasFixture.h"
#include "JanelasMoldurasTeste.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

using namespace Escriturario;
using namespace EncomendasFixture;
using RelMolduras::WLisEncBag;

namespace {

QString definicao(const char* chave)
{
    return GetSetting(QLatin1String(AppNomeDefinicoes), "WLisEncBag", QLatin1String(chave), "<ausente>");
}

// The lookup that opens next is cancelled; its title.
QString cancelaPesquisa(QAbstractButton* botao, AWMain* m)
{
    QString titulo;
    QTimer::singleShot(0, [&titulo] {
        if (auto* p = qobject_cast<WPesqTabelas*>(QApplication::activeModalWidget())) {
            titulo = p->windowTitle();
            p->Cancelar->click();
        }
    });
    clica(botao);
    QApplication::setActiveWindow(m);
    QCoreApplication::processEvents();
    return titulo;
}

class WLisEncBagTest : public JanelaMoldurasTest<WLisEncBag> {
protected:
    void loja()
    {
        familia("001", "BAGUETES", "F", 20, 2, 6, 25);
        familia("002", "VIDROS", "P");
        familia("004", "MADEIRAS", "P");
        familia("005", "PASSE-PARTOUT", "P");
        db().exec("insert into tipo_mov (codigo, descricao, Modulo) values ('CO', 'COMPRAS', 'ST')");
        produto(1, "001");
        produto(2, "002", 5, 12);
        compra(1, "CO", "2026-03-10", 150);
        stock(1, "001", 7.5);
        for (int n = 1; n <= 3; ++n) {
            moldura(n, "2026-04-01", "N");
            linha(n, 1);
        }
    }
    void escolhe(int linha, const QString& codigo)
    {
        substitui(w->Fam[linha], codigo);
        tecla(Qt::Key_Return);
    }
};

}

TEST_F(WLisEncBagTest, FamilyRowsPadCheckAndLookUp)
{
    loja();
    abre("mnuImpEncMold");
    EXPECT_EQ(w->windowTitle(), "Listagem de Encomendas");
    EXPECT_EQ(sub->pos(), QPoint(0, 0));
    EXPECT_EQ(w->Data->Conteudo(), "10-05-2026");
    EXPECT_FALSE(w->StockZero->isChecked());
    EXPECT_FALSE(w->evalPercCompras->isEnabled());
    EXPECT_FALSE(w->evalMetros->isEnabled());

    escolhe(2, "4");
    EXPECT_EQ(w->Fam[2]->text(), "004");
    EXPECT_EQ(w->DFam[2]->text(), "MADEIRAS");
    EXPECT_EQ(foco(), w->Fam[3]);

    escreve("55");
    tecla(Qt::Key_Return);
    EXPECT_EQ(prog->rec.textos(), QStringList{"Familia Inexistente"});
    EXPECT_EQ(w->Fam[3]->text(), "");
    EXPECT_EQ(foco(), w->Fam[3]);

    // the lookup of families, cancelled: the row emptied
    EXPECT_EQ(cancelaPesquisa(w->BotaoFam[2], m), "Pesquisa da Tabela de Familias de Produtos");
    EXPECT_EQ(w->Fam[2]->text(), "");
    EXPECT_EQ(w->DFam[2]->text(), "");
    EXPECT_EQ(foco(), w->Fam[2]);

    // rows 2 and 5 only; a row left blank keeps its description, one left empty loses it
    escolhe(1, "2");
    escolhe(4, "5");
    EXPECT_EQ(w->familias(), (QStringList{"002", "005"}));
    escolhe(1, " ");
    EXPECT_EQ(w->DFam[1]->text(), "VIDROS");
    w->Fam[4]->setFocus();
    w->Fam[4]->clear();
    tecla(Qt::Key_Return);
    EXPECT_EQ(w->DFam[4]->text(), "");
    EXPECT_TRUE(w->familias().isEmpty());
}

TEST_F(WLisEncBagTest, PurchaseInputsAreKeptAndAKeptTypeDeletedSinceIsRefused)
{
    loja();
    abre("mnuImpEncMold");
    w->Tipo->setFocus();
    escreve("co");
    tecla(Qt::Key_Return);
    EXPECT_EQ(w->Tipo->text(), "CO");
    EXPECT_EQ(w->DTipo->text(), "COMPRAS");
    digita(w->edatDataCompraIni, "01-03-2026");
    tecla(Qt::Key_Return);
    digita(w->edatDataCompraFim, "31-03-2026");
    tecla(Qt::Key_Return);
    // a refused run keeps the inputs all the same
    imprime(1, Qt::Key_P);
    ASSERT_EQ(prog->rec.msgs.size(), 1);
    EXPECT_EQ(prog->rec.msgs[0].texto, "Tem que selecionar pelo menos uma família!");
    EXPECT_EQ(prog->rec.msgs[0].icone, Icone::Erro);
    EXPECT_EQ(foco(), w->Fam[0]);
    EXPECT_EQ(definicao("Tipo"), "CO");
    EXPECT_EQ(definicao("edatDataCompraIni"), "01-03-2026");
    EXPECT_EQ(definicao("edatDataCompraFim"), "31-03-2026");
    EXPECT_EQ(definicao("evalPercCompras"), "0");
    EXPECT_EQ(definicao("evalMetros"), "0");

    SaveSetting(QLatin1String(AppNomeDefinicoes), "WLisEncBag", "evalPercCompras", "12.5");
    abre("mnuImpEncMold");
    EXPECT_TRUE(prog->rec.msgs.isEmpty());
    EXPECT_EQ(w->Tipo->text(), "CO");
    EXPECT_EQ(w->DTipo->text(), "COMPRAS");
    EXPECT_EQ(w->edatDataCompraIni->Conteudo(), "01-03-2026");
    EXPECT_EQ(w->edatDataCompraFim->Conteudo(), "31-03-2026");
    EXPECT_EQ(w->evalPercCompras->valor(), Currency::fromDouble(12.5));

    db().exec("delete from tipo_mov");
    abre("mnuImpEncMold");
    EXPECT_EQ(prog->rec.textos(), QStringList{"Tipo de Movimento Inexistente"});
    EXPECT_EQ(w->Tipo->text(), "");
}

TEST_F(WLisEncBagTest, RefusedRunsChangeNoProduct)
{
    loja();
    const QStringList antes = fotografia({"produto"});
    struct Caso {
        const char* familia;
        const char* tipo;
        bool semData;
        const char* mensagem;
    };
    const Caso casos[] = {
        {"", "CO", false, "Tem que selecionar pelo menos uma família!"},
        {"1", "", false, "Tem que selecionar o Tipo de Movimento para as compras"},
        {"1", "CO", true, "Data Inválida !"},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.mensagem);
        abre("mnuImpEncMold");
        if (*k.familia)
            escolhe(0, k.familia);
        substitui(w->Tipo, k.tipo);
        if (!*k.tipo)
            tecla(Qt::Key_Backspace);
        tecla(Qt::Key_Return);
        if (k.semData)
            digita(w->Data, "");
        w->cmdProcessar->setFocus();
        prog->rec.clear();
        imprime(1, Qt::Key_P);
        EXPECT_EQ(prog->rec.textos(), QStringList{QString::fromUtf8(k.mensagem)});
        EXPECT_EQ(fotografia({"produto"}), antes);
        EXPECT_EQ(definicao("Tipo"), QString::fromUtf8(k.tipo));
    }
    EXPECT_TRUE(temFoco(w->Data));
}

TEST_F(WLisEncBagTest, ProcessarStoresTheProposalAndAFailureIsReportedOnce)
{
    loja();
    abre("mnuImpEncMold");
    escolhe(0, "1");
    escolhe(1, "2");
    substitui(w->Tipo, "CO");
    tecla(Qt::Key_Return);
    digita(w->edatDataCompraIni, "01-03-2026");
    digita(w->edatDataCompraFim, "31-03-2026");

    db().setFailureHook([](const QString& sql) { return sql.startsWith("update produto set ENCActivo = 0"); });
    imprime(1, Qt::Key_P);
    db().setFailureHook({});
    EXPECT_EQ(prog->rec.msgs.size(), 1);
    EXPECT_EQ(campo(1, "ENCActivo").toInt(), 0);

    prog->rec.clear();
    imprime(1, Qt::Key_P);
    EXPECT_TRUE(prog->rec.msgs.isEmpty());
    EXPECT_EQ(campo(1, "ENCActivo").toInt(), 1);
    EXPECT_EQ(campo(1, "EncEncomenda").toDouble(), 24);
    EXPECT_EQ(campo(2, "EncEncomenda").toDouble(), 12);
}
