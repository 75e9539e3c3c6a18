// A counter on a machine without a printer: the documents printed in several
// copies (the sale document three, the receipt two) end whole in the PDF file
// that stands for the printer, one page a copy, and one notice names the file.
#include "BalcaoJanelaFixture.h"
#include "common/WPassMov.h"
#include "counter/WBalcTipo.h"
#include "counter/WRecibos.h"
#include "support/SemImpressora.h"

using namespace Escriturario;

namespace {

class SemImpressoraTest : public WBalcaoTest {
public:
    void SetUp() override
    {
        if (const QString porque = SemImpressora::naoCorre(); !porque.isEmpty())
            GTEST_SKIP() << porque.toStdString();
        WBalcaoTest::SetUp();
        pdf = SemImpressora::ficheiro();
        QFile::remove(pdf);
        db().exec("insert into tipo_mov (codigo, descricao, Modulo, afecta_cli, afecta_stk, Imprime) values "
                  "('VD', 'Venda a Dinheiro', 'FC', 'S+', 'S+', 1), ('RB', 'Recibo', 'CL', 'C+', 'NA', 1)");
        db().exec("update configura set tipodefaultbalcao = 'VD'");
        db().exec("insert into utilizadores (Codigo, Login, PassMov) values ('AB', 'ANA', 'X1')");
        db().exec("insert into produto (Codigo, NOME, IVA_VEND_TAB, pvenda1, prec_medio, Contador) values "
                  "('000000000000077', 'Rolo', 'NO', 10.35, 4, 0)");
    }
    void TearDown() override
    {
        if (!pdf.isEmpty())
            QFile::remove(pdf);
        if (prog)
            WBalcaoTest::TearDown();
    }
    // The movement password typed and confirmed.
    static void passMov()
    {
        quando<WPassMov>([](WPassMov* p) {
            p->PassMov->setFocus();
            escreve("X1");
            clica(p->Command1);
        });
    }
    // A roll sold to the walk-in customer and processed with "VD".
    void venda(WBalcao* w)
    {
        vende(w, "77", "1");
        fecha(w, "20", "Ana", [](WBalcTipo* t) {
            Escriturario::clica(t->Continuar);
        });
    }
    // A receipt of 5 from the walk-in customer, from "Recibos" of the menu.
    void recebe(WBalcao* w)
    {
        quando<WBalcMenu>([](WBalcMenu* menu) {
            quando<WRecibos>([](WRecibos* r) {
                r->Tipo->setFocus();
                escreve("rb");
                tecla(Qt::Key_Return);
                substitui("5");
                passMov();
                clica(r->Continuar);
                QApplication::setActiveWindow(r);
                Esperas::assenta();
                tecla(Qt::Key_Escape);
                quando<WBalcMenu>([](WBalcMenu* outro) { clica(outro->Fechar); });
            });
            clica(menu->Command1);
        });
        clica(w->cmdMenu);
        voltaAoPrincipal();
    }
    QString pdf;
};

TEST_F(SemImpressoraTest, EveryCopyEndsInThePdfAndOneNoticeNamesIt)
{
    struct Caso {
        const char* documento;
        void (SemImpressoraTest::*faz)(WBalcao*);
        int copias;
    };
    const Caso casos[] = {{"sale document", &SemImpressoraTest::venda, 3},
                          {"receipt", &SemImpressoraTest::recebe, 2}};
    WBalcao* w = abreBalcao();
    ASSERT_TRUE(w);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.documento);
        QFile::remove(pdf);
        prog->rec.clear();
        (this->*c.faz)(w);
        EXPECT_EVENTUALLY(SemImpressora::paginas(pdf) == c.copias);
        EXPECT_EQ(SemImpressora::paginas(pdf), c.copias);
        EXPECT_EQ(prog->rec.textos(), QStringList{SemImpressora::aviso()});
    }
    EXPECT_EQ(db().scalar("select count(*) from movcli where Tipo in ('VD', 'RB')").toInt(), 2);
}

}
