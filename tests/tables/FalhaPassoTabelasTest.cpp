// The reference-table windows with the database failing at each step of an
// action in turn: the failure is reported once, nothing of the action stays
// half-stored, the window is left usable and doing it again succeeds.
#include "common/Alert.h"
#include "common/Janelas.h"
#include "support/FalhaPasso.h"
#include "support/Fixtures.h"
#include "tables/MembrosTabelas.h"
#include "support/Escriturario.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <functional>
#include <memory>

using namespace Escriturario;

using Tabelas::JanelaTabela;
using Estado = JanelaTabela::Estado;

namespace {

struct MembroFalha {
    const char* nome;
    std::function<JanelaTabela*()> cria;
    QString tabela, campoCodigo, campoDescricao;
    QString codigoNovo;  // typed on Novo, stored as it is
    bool paraNaFalha;    // a refused save keeps the typing in new or alter
};

void PrintTo(const MembroFalha& m, std::ostream* os) { *os << m.nome; }

const QList<MembroFalha>& membrosFalha()
{
    static const QList<MembroFalha> m = {
        {"WArmazem", [] { return new WArmazem; }, "armazem", "CODIGO", "DESCRICAO", "005", true},
        {"WPostais", [] { return new WPostais; }, "postais", "CODIGO", "DESCRICAO", "4000", true},
        {"WFam_Cliente", [] { return new WFam_Cliente; }, "fam_cliente", "COD_FAM", "DES_FAM", "005", false},
        {"WFam_Fornece", [] { return new WFam_Fornece; }, "fam_fornece", "COD_FAM", "DES_FAM", "005", true},
        {"WTabela_IVA", [] { return new WTabela_IVA; }, "tabela_iva", "CODIGO", "DESCRICAO", "05", true},
        {"WSituacao", [] { return new WSituacao; }, "situacao", "CODIGO", "DESCRICAO", "5", false},
        {"WTipo_Mov", [] { return new WTipo_Mov; }, "tipo_mov", "codigo", "descricao", "ZZ", true},
    };
    return m;
}

enum class Accao { Novo, Alterar, Eliminar };

// One run of an action on a fresh database, failing its n-th statement (0: none).
class Cena {
public:
    Cena(const MembroFalha& m) : m_m(m)
    {
        // two rows, with codes as wide as the member's
        const int largura = qMin(3, int(m.codigoNovo.size()));
        for (const char* c : {"001", "002"})
            db().exec(QStringLiteral("insert into %1 (%2, %3) values (?, ?)").arg(m.tabela, m.campoCodigo, m.campoDescricao),
                      {QString::fromLatin1(c).right(largura), QStringLiteral("D") + QString::fromLatin1(c)});
        w.reset(m.cria());
        w->show();
        QApplication::setActiveWindow(w.get());
        QCoreApplication::processEvents();
    }
    ~Cena()
    {
        w.reset();
        Alert::limpaTeste();
    }
    QStringList dados() const { return fotografia({m_m.tabela}); }

    void escolheLinha(int linha)
    {
        const QRect r = w->grelha->visualRect(w->grelha->model()->index(linha, 0));
        QTest::mouseClick(w->grelha->viewport(), Qt::LeftButton, {}, r.center());
        QCoreApplication::processEvents();
    }
    void faz(Accao a)
    {
        switch (a) {
        case Accao::Novo:
            clica(w->Novo);
            substitui(w->Codigo, m_m.codigoNovo);
            substitui(w->Descricao, QStringLiteral("NOVA"));
            clica(w->Gravar);
            break;
        case Accao::Alterar:
            escolheLinha(1);
            clica(w->Alterar);
            if (w->estado() != Estado::Alterar)
                return;
            substitui(w->Descricao, QStringLiteral("MUDADA"));
            clica(w->Gravar);
            break;
        case Accao::Eliminar:
            escolheLinha(1);
            Alert::respostasDeTeste({1});
            clica(w->Eliminar);
            break;
        }
    }

    std::unique_ptr<JanelaTabela> w;

private:
    MembroFalha m_m;
};

class FalhaEmCadaPasso : public ::testing::TestWithParam<MembroFalha> {
protected:
    void TearDown() override { Janelas::setBDireito({}); }
};

}

TEST_P(FalhaEmCadaPasso, EachActionFailingAtEachStatementIsReportedOnceAndLeavesNoHalf)
{
    const MembroFalha& m = GetParam();
    for (Accao a : {Accao::Novo, Accao::Alterar, Accao::Eliminar}) {
        SCOPED_TRACE(QStringLiteral("accao %1").arg(int(a)).toStdString());
        EmCadaPasso<Cena>(
            [&] { return std::make_unique<Cena>(m); }, [a](Cena& c) { c.faz(a); },
            [](Cena& c, MsgRecorder& rec) {
                ASSERT_TRUE(rec.msgs.isEmpty()) << rec.textos().join('|').toStdString();
                ASSERT_EQ(c.w->estado(), Estado::Consulta);
            },
            [&](Cena& c, const Passo& p) {
                const FalhaPasso& f = p.falha;
                MsgRecorder& rec = p.rec;
                // reported at most once (the history record is written without a word), in Portuguese;
                // a change that could not be put into edit and is saved all the same is refused once more
                const bool semEdicao =
                    f.sql().contains(QLatin1String("where rowid")) && f.sql().startsWith(QLatin1String("select"));
                if (semEdicao && rec.msgs.size() == 2)
                    EXPECT_EQ(rec.textos().at(1), "Actualização sem edição pendente.");
                else
                    EXPECT_LE(rec.msgs.size(), 1);
                if (p.depois == p.antes && !f.sql().contains(QLatin1String("History"))) {
                    ASSERT_FALSE(rec.msgs.isEmpty());
                    EXPECT_EQ(rec.textos().at(0), textoBloqueado());
                }
                // the window: browse with its buttons, or still in the change with what was typed
                const Estado e = c.w->estado();
                if (e == Estado::Consulta) {
                    EXPECT_TRUE(c.w->Novo->isEnabled());
                    EXPECT_FALSE(c.w->Gravar->isEnabled());
                    // the fields show a row that is there, or nothing
                    // (unless the table could not be read again after the change)
                    const QString cod = c.w->Codigo->text();
                    const bool releitura = f.sql().contains(QLatin1String("order by"));
                    if (!cod.isEmpty() && !releitura) {
                        EXPECT_TRUE(p.depois.join('\n').contains(QStringLiteral("=") + cod + QStringLiteral("|")))
                            << cod.toStdString();
                    }
                } else {
                    EXPECT_TRUE(c.w->Gravar->isEnabled());
                    EXPECT_FALSE(c.w->Novo->isEnabled());
                    EXPECT_TRUE(m.paraNaFalha || semEdicao);
                    EXPECT_EQ(p.depois, p.antes);
                    if (a == Accao::Novo) {
                        EXPECT_EQ(c.w->Codigo->text(), m.codigoNovo);
                    }
                    EXPECT_EQ(c.w->Descricao->text(), a == Accao::Novo ? "NOVA" : "MUDADA");
                }
                // again without the failure
                rec.clear();
                if (p.depois != p.esperado) {
                    if (e == Estado::Consulta) {
                        if (a == Accao::Novo && c.w->Codigo->isEnabled())
                            ADD_FAILURE() << "inconsistent";
                        c.faz(a);
                    } else {
                        clica(c.w->Gravar);
                        if (semEdicao && c.w->estado() != Estado::Consulta) {
                            clica(c.w->Cancelar);
                            rec.clear();
                            c.faz(a);
                        }
                    }
                }
                EXPECT_EQ(c.dados(), p.esperado);
                EXPECT_EQ(c.w->estado(), Estado::Consulta);
                EXPECT_TRUE(rec.msgs.isEmpty()) << rec.textos().join('|').toStdString();
            },
            40);
        if (HasFatalFailure())
            return;
    }
}

TEST_P(FalhaEmCadaPasso, ATableThatCannotBeReadDoesNotOpenAndReadsWhenOpenedAgain)
{
    const MembroFalha& m = GetParam();
    TempDb t;
    MsgRecorder rec;
    db().exec(QStringLiteral("insert into %1 (%2, %3) values ('1', 'A')").arg(m.tabela, m.campoCodigo, m.campoDescricao));
    {
        // no window over an empty list: the failure goes to whoever opens
        // it (the menu reports it, once)
        FalhaPasso f(1);
        EXPECT_EQ(numeroDoErro([&] { std::unique_ptr<JanelaTabela> w(m.cria()); }), ErrNo::RegistoBloqueado);
        f.desliga();
        EXPECT_TRUE(rec.msgs.isEmpty()) << rec.textos().join('|').toStdString();
    }
    std::unique_ptr<JanelaTabela> w(m.cria());
    EXPECT_EQ(w->grelha->model()->rowCount(), 1);
    EXPECT_EQ(w->Codigo->text(), "1");
}

TEST(FalhaPassoProposta, ASaveOfTheProposalFailingAtEachStatementStoresNothingAndKeepsTheEntry)
{
    // the proposal is taken again inside the save: its read and the insert are one posting
    const MembroFalha m = membrosFalha().at(0);  // WArmazem: proposes, keeps the entry
    ASSERT_STREQ(m.nome, "WArmazem");
    EmCadaPasso<Cena>(
        [&] { return std::make_unique<Cena>(m); },
        [](Cena& c) {
            clica(c.w->Novo);
            substitui(c.w->Descricao, QStringLiteral("NOVA"));
            clica(c.w->Gravar);
        },
        [](Cena& c, MsgRecorder& rec) {
            ASSERT_TRUE(rec.msgs.isEmpty()) << rec.textos().join('|').toStdString();
            ASSERT_EQ(c.w->estado(), Estado::Consulta);
            EXPECT_TRUE(c.dados().join('\n').contains(QLatin1String("CODIGO=003|")));
        },
        [](Cena& c, const Passo& p) {
            if (p.depois == p.antes && !p.falha.sql().contains(QLatin1String("History"))) {
                EXPECT_EQ(p.rec.textos(), QStringList{textoBloqueado()});
                EXPECT_EQ(c.w->estado(), Estado::Novo);
                EXPECT_EQ(c.w->Codigo->text(), "003");
                EXPECT_EQ(c.w->Descricao->text(), "NOVA");
                p.rec.clear();
                clica(c.w->Gravar);
                EXPECT_TRUE(p.rec.msgs.isEmpty()) << p.rec.textos().join('|').toStdString();
            } else {
                // stored; only reading the table again afterwards may have failed
                EXPECT_LE(p.rec.msgs.size(), 1);
            }
            EXPECT_EQ(c.dados(), p.esperado);
            EXPECT_EQ(c.w->estado(), Estado::Consulta);
        },
        40);
}

INSTANTIATE_TEST_SUITE_P(Membros, FalhaEmCadaPasso, ::testing::ValuesIn(membrosFalha()),
                         [](const auto& info) { return std::string(info.param.nome); });
