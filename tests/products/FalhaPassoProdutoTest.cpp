// The product window's save with the database failing at each of its
// statements in turn: the failure is reported once, the product is stored
// whole or not at all, a refused entry stays for another try, and the try
// stores it.
#include "common/Alert.h"
#include "common/Janelas.h"
#include "common/Valor.h"
#include "janelas/CaixaConsulta.h"
#include "janelas/Navegador.h"
#include "products/WProduto.h"
#include "support/FalhaPasso.h"
#include "support/Fixtures.h"
#include "support/Escriturario.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTest>
#include <memory>

using namespace Escriturario;

using Produtos::WProduto;

namespace {

using Estado = WProduto::Estado;

// The entry typed and waiting for Actualizar: a new product or a change.
class CenaProduto {
public:
    explicit CenaProduto(bool novo) : m_novo(novo)
    {
        db().exec("insert into fam_produto (COD_FAM, DES_FAM, TipoEncomenda) values ('001', 'ROLOS', 'P')");
        db().exec("insert into situacao (CODIGO, DESCRICAO) values ('1', 'NORMAL')");
        db().exec("insert into tabela_iva (CODIGO, DESCRICAO, taxa, tipo_compvend) values ('V1', 'NORMAL', 23, 'V')");
        db().exec("insert into fornecedor (CODIGO, NOME) values ('00000007', 'FOTO LDA')");
        db().exec("insert into produto (Codigo, NOME, FAMILIA, SITUACAO, FORNEC_EXT, IVA_VEND_TAB, pvenda1, Contador) "
                  "values ('000000000000001', 'ROLO', '001', '1', '00000007', 'V1', 5, 2)");
        w = std::make_unique<WProduto>();
        w->show();
        QApplication::setActiveWindow(w.get());
        QCoreApplication::processEvents();
        if (m_novo) {
            clica(w->Novo);
            w->DBFamilia->setCodigo(QStringLiteral("001"));
            w->DBSituacao->setCodigo(QStringLiteral("1"));
            w->FornExt->setText(QStringLiteral("00000007"));
            w->DBIvaVend->setCodigo(QStringLiteral("V1"));
        } else {
            clica(w->Alterar);
        }
        w->Nome->setText(QStringLiteral("NOVO NOME"));
        w->PV1->setValor(Currency::fromRaw(171032));
        w->Nome->setFocus(Qt::OtherFocusReason);
        QCoreApplication::processEvents();
    }
    ~CenaProduto()
    {
        w.reset();
        Alert::limpaTeste();
    }
    static QStringList dados() { return fotografia({QStringLiteral("produto")}); }
    void grava() { clica(w->Actualizar); }
    bool novo() const { return m_novo; }
    std::unique_ptr<WProduto> w;

private:
    bool m_novo;
};

}

// A new product and a change, two tests side by side.
class FalhaPassoProduto : public ::testing::TestWithParam<bool> {};

TEST_P(FalhaPassoProduto, TheSaveFailingAtEachStatementIsReportedOnceAndStoresAllOrNothing)
{
    const bool novo = GetParam();
    EmCadaPasso<CenaProduto>(
        [novo] { return std::make_unique<CenaProduto>(novo); }, [](CenaProduto& c) { c.grava(); },
        [](CenaProduto& c, MsgRecorder& rec) {
            ASSERT_TRUE(rec.msgs.isEmpty()) << rec.textos().join('|').toStdString();
            ASSERT_EQ(c.w->estado(), Estado::Consulta);
        },
        [](CenaProduto& c, const Passo& p) {
            MsgRecorder& rec = p.rec;
            EXPECT_EQ(rec.msgs.size(), 1) << rec.textos().join('|').toStdString();
            ASSERT_FALSE(rec.msgs.isEmpty());
            EXPECT_EQ(rec.textos().at(0), textoBloqueado());
            const bool edicao = c.w->estado() != Estado::Consulta;
            EXPECT_EQ(c.w->Actualizar->isEnabled(), edicao);
            EXPECT_EQ(c.w->Novo->isEnabled(), !edicao);
            if (edicao) {
                // refused: nothing stored, the entry kept for another try
                EXPECT_EQ(p.depois, p.antes);
                EXPECT_EQ(c.w->Nome->text(), "NOVO NOME");
                EXPECT_EQ(c.w->PV1->valor(), Currency::fromRaw(171032));
                rec.clear();
                c.grava();
                EXPECT_TRUE(rec.msgs.isEmpty()) << rec.textos().join('|').toStdString();
                EXPECT_EQ(c.w->estado(), Estado::Consulta);
            } else {
                // stored whole; a read after it failed
                EXPECT_EQ(p.depois, p.esperado);
            }
            EXPECT_EQ(c.dados(), p.esperado);
        },
        30);
}

INSTANTIATE_TEST_SUITE_P(Casos, FalhaPassoProduto, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "Novo" : "Alteracao"; });

// Reads that fail while the window opens, comes back to the front or shows
// a product are reported, once each time, and the window stays usable.
TEST(FalhaLeituraProduto, AFailedReadIsReportedOnce)
{
    const struct {
        const char* tabela;  // every statement naming it fails
        int aoAbrir;         // notices when the window opens
    } casos[] = {
        {"from \"produto\"", 1},
        {"situacao", 1},
        {"tabela_iva", 1},
        {"fornecedor", 1},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.tabela);
        TempDb t;
        MsgRecorder rec;
        db().exec("insert into situacao (CODIGO, DESCRICAO) values ('1', 'NORMAL')");
        db().exec("insert into tabela_iva (CODIGO, DESCRICAO, taxa, tipo_compvend) values ('V1', 'NORMAL', 23, 'V')");
        db().exec("insert into fornecedor (CODIGO, NOME) values ('00000007', 'FOTO LDA')");
        db().exec("insert into produto (Codigo, NOME, SITUACAO, FORNEC_EXT, IVA_VEND_TAB, Contador) "
                  "values ('000000000000001', 'ROLO', '1', '00000007', 'V1', 0)");
        const QString alvo = QString::fromLatin1(c.tabela);
        db().setFailureHook([alvo](const QString& sql) { return sql.contains(alvo, Qt::CaseInsensitive); });
        auto w = std::make_unique<WProduto>();
        w->show();
        QApplication::setActiveWindow(w.get());
        QCoreApplication::processEvents();
        EXPECT_EQ(rec.msgs.size(), c.aoAbrir) << rec.textos().join('|').toStdString();
        for (const MsgRecorder::Msg& m : rec.msgs)
            EXPECT_EQ(m.texto, textoBloqueado());
        db().setFailureHook({});
        rec.clear();
        // usable once the database answers again
        QTest::mouseClick(w->DProdutos->Primeiro, Qt::LeftButton);
        QCoreApplication::processEvents();
        EXPECT_EQ(w->Codigo->text(), "000000000000001");
        EXPECT_EQ(w->NomeFor->text(), "FOTO LDA");
        EXPECT_TRUE(rec.msgs.isEmpty()) << rec.textos().join('|').toStdString();
        w.reset();
    }
}
