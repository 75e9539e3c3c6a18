// The customer and supplier files with the database failing at each step of
// an action in turn: the failure is reported once, nothing of the action stays
// half-stored, the window is left in a mode that fits its buttons, and doing
// it again succeeds.
#include "common/Alert.h"
#include "common/Janelas.h"
#include "partners/WClientes.h"
#include "partners/WFornecedor.h"
#include "support/FalhaPasso.h"
#include "support/Fixtures.h"
#include "JanelaFichaTeste.h"
#include "support/Escriturario.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <memory>

using namespace Escriturario;

namespace {

struct Membro {
    const char* nome;
    std::function<Fichas::JanelaFicha*()> cria;
    QString tabela;
    bool paraNaFalha;  // a refused save keeps the mode and the entries
};

void PrintTo(const Membro& m, std::ostream* os) { *os << m.nome; }

const QList<Membro>& membros()
{
    static const QList<Membro> m = {
        {"WClientes", [] { return new WClientes; }, "clientes", true},
        {"WFornecedor", [] { return new WFornecedor; }, "fornecedor", false},
    };
    return m;
}

enum class Accao { Novo, Alterar, Eliminar };

class Cena {
public:
    explicit Cena(const Membro& m) : m_m(m)
    {
        FichasTeste::insereRegisto(m.tabela, QStringLiteral("00000001"), QStringLiteral("PRIMEIRO"));
        FichasTeste::insereRegisto(m.tabela, QStringLiteral("00000002"), QStringLiteral("SEGUNDO"));
        w.reset(m.cria());
        w->show();
        QApplication::setActiveWindow(w.get());
        QCoreApplication::processEvents();
    }
    ~Cena()
    {
        w.reset();
        Alert::limpaTeste();
        Janelas::setBDireito({});
    }
    QStringList dados() const { return fotografia({m_m.tabela}); }
    QString modo() const { return w->Modo->text(); }
    QLineEdit* nome() const { return w->controlo<QLineEdit>(QStringLiteral("Nome")); }

    void faz(Accao a)
    {
        switch (a) {
        case Accao::Novo:
            clica(w->Novo);
            nome()->setFocus(Qt::OtherFocusReason);
            nome()->selectAll();
            QTest::keyClicks(nome(), QStringLiteral("NOVO"));
            clica(w->Gravar);
            break;
        case Accao::Alterar:
            clica(w->Alterar);
            nome()->setFocus(Qt::OtherFocusReason);
            nome()->selectAll();
            QTest::keyClicks(nome(), QStringLiteral("MUDADO"));
            clica(w->Gravar);
            break;
        case Accao::Eliminar:
            Alert::respostasDeTeste({1});
            clica(w->Eliminar);
            break;
        }
    }

    std::unique_ptr<Fichas::JanelaFicha> w;

private:
    Membro m_m;
};

class FalhaEmCadaPasso : public ::testing::TestWithParam<Membro> {};

}

TEST_P(FalhaEmCadaPasso, EachActionFailingAtEachStatementIsReportedOnceAndLeavesNoHalf)
{
    const Membro& m = GetParam();
    for (Accao a : {Accao::Novo, Accao::Alterar, Accao::Eliminar}) {
        SCOPED_TRACE(QStringLiteral("accao %1").arg(int(a)).toStdString());
        EmCadaPasso<Cena>(
            [&] { return std::make_unique<Cena>(m); }, [a](Cena& c) { c.faz(a); },
            [](Cena& c, MsgRecorder& rec) {
                ASSERT_TRUE(rec.msgs.isEmpty()) << rec.textos().join('|').toStdString();
                ASSERT_EQ(c.modo(), "0");
            },
            [&](Cena& c, const Passo& p) {
                const FalhaPasso& f = p.falha;
                MsgRecorder& rec = p.rec;
                // a change that could not be read for the edit and is saved all
                // the same is refused once more for want of the pending edit
                const bool semEdicao = a == Accao::Alterar && f.sql().startsWith(QLatin1String("select"));
                // and a new record whose code could not be proposed takes the
                // first code, which the save finds taken
                const bool semProposta = a == Accao::Novo && f.sql().contains(QLatin1String("desc"));
                if (semEdicao && rec.msgs.size() == 2)
                    EXPECT_EQ(rec.textos().at(1), "Actualização sem edição pendente.");
                else if (semProposta && rec.msgs.size() == 2)
                    EXPECT_EQ(rec.textos().at(1), "Chave duplicada no indexado.");
                else
                    EXPECT_LE(rec.msgs.size(), 1) << rec.textos().join('|').toStdString();
                if (!f.sql().contains(QLatin1String("History"))) {
                    ASSERT_FALSE(rec.msgs.isEmpty());
                    EXPECT_EQ(rec.textos().at(0), textoBloqueado());
                }
                // the mode field and the buttons agree
                const bool edicao = c.modo() != "0";
                EXPECT_EQ(c.w->Gravar->isEnabled(), edicao);
                EXPECT_EQ(c.w->Novo->isEnabled(), !edicao);
                EXPECT_EQ(c.w->Fechar->isEnabled(), !edicao);
                if (edicao) {
                    EXPECT_EQ(p.depois, p.antes);
                    EXPECT_EQ(c.nome()->text(), a == Accao::Novo ? "NOVO" : "MUDADO");
                    EXPECT_TRUE(m.paraNaFalha || semEdicao);
                }
                // again without the failure
                rec.clear();
                if (p.depois != p.esperado) {
                    if (edicao) {
                        clica(c.w->Gravar);
                        if (semEdicao && c.modo() != "0") {
                            clica(c.w->Cancelar);
                            rec.clear();
                            c.faz(a);
                        }
                    } else {
                        c.faz(a);
                    }
                }
                EXPECT_EQ(c.dados(), p.esperado);
                EXPECT_EQ(c.modo(), "0");
                EXPECT_TRUE(rec.msgs.isEmpty()) << rec.textos().join('|').toStdString();
            },
            59);
        if (HasFatalFailure())
            return;
    }
}

INSTANTIATE_TEST_SUITE_P(Membros, FalhaEmCadaPasso, ::testing::ValuesIn(membros()),
                         [](const auto& info) { return std::string(info.param.nome); });
