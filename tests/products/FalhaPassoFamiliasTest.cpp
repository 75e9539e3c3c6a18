// The product families window with the database failing at each step of an
// action in turn: the failure is reported once, nothing of the action stays
// half-stored, the window is left usable and doing it again succeeds.
#include "common/Alert.h"
#include "common/Janelas.h"
#include "products/WFam_Produto.h"
#include "support/FalhaPasso.h"
#include "support/Fixtures.h"
#include "support/Escriturario.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <memory>

using namespace Escriturario;

namespace {

using Estado = WFam_Produto::Estado;

// Puts the families window through a new entry, a change and a deletion while the database fails
// at one statement after another. CenaFamilias builds the tables and the window, and faz() plays
// the clerk's clicks. EmCadaPasso gets the scene builder, the action, a check for the run that
// succeeds and a check for a run with a failed statement. That last check compares table snapshots
// from before, after and the expected end, then finishes the action by the shortest way the window
// still offers.
enum class AccaoFamilias { Novo, Alterar, Eliminar };

class CenaFamilias {
public:
    CenaFamilias()
    {
        // The families "001" (D001) and "002" (D002) are stored before the window is built, so
        // that it has records to show from the start.
        for (const char* c : {"001", "002"})
            db().exec(QStringLiteral("insert into fam_produto (COD_FAM, DES_FAM, TipoEncomenda) values (?, ?, 'P')"),
                      {QString::fromLatin1(c), QStringLiteral("D") + QString::fromLatin1(c)});
        w = std::make_unique<WFam_Produto>();
        w->show();
        QApplication::setActiveWindow(w.get());
        QCoreApplication::processEvents();
    }
    ~CenaFamilias()
    {
        // The window goes first, while the alert and Janelas state it may use still stand; that
        // state is then reset for the next scene.
        w.reset();
        Alert::limpaTeste();
        Janelas::setBDireito({});
    }
    static QStringList dados() { return fotografia({QStringLiteral("fam_produto")}); }
    // Expects the window in Consulta, since Novo is disabled during an edit. It does not stop when
    // a click fails: the remaining clicks and typing still take place, which is why one failure
    // can lead to a second notice.
    void faz(AccaoFamilias a)
    {
        switch (a) {
        case AccaoFamilias::Novo:
            clica(w->Novo);
            substitui(w->Codigo, QStringLiteral("005"));
            substitui(w->Descricao, QStringLiteral("NOVA"));
            clica(w->Aceitar);
            break;
        case AccaoFamilias::Alterar:
            clica(w->Alterar);
            substitui(w->Descricao, QStringLiteral("MUDADA"));
            clica(w->Aceitar);
            break;
        case AccaoFamilias::Eliminar:
            // The answer must be queued before the click, because the question is asked while the
            // click is being handled.
            Alert::respostasDeTeste({1});
            clica(w->Eliminar);
            break;
        }
    }
    std::unique_ptr<WFam_Produto> w;
};

}

TEST(FalhaPassoFamilias, EachActionFailingAtEachStatementIsReportedOnceAndLeavesNoHalf)
{
    for (AccaoFamilias a : {AccaoFamilias::Novo, AccaoFamilias::Alterar, AccaoFamilias::Eliminar}) {
        SCOPED_TRACE(QStringLiteral("accao %1").arg(int(a)).toStdString());
        EmCadaPasso<CenaFamilias>(
            [] { return std::make_unique<CenaFamilias>(); }, [a](CenaFamilias& c) { c.faz(a); },
            [](CenaFamilias& c, MsgRecorder& rec) {
                // A failed ASSERT leaves just this lambda, so the loop below looks for fatal
                // failures itself.
                ASSERT_TRUE(rec.msgs.isEmpty()) << rec.textos().join('|').toStdString();
                ASSERT_EQ(c.w->estado(), Estado::Consulta);
            },
            [a](CenaFamilias& c, const Passo& p) {
                const FalhaPasso& f = p.falha;
                MsgRecorder& rec = p.rec;
                // The failed statement is the read of the row by rowid when Alterar begins. faz()
                // still goes on to Aceitar, which may then complain that no edit is pending, so a
                // second notice is allowed in this case.
                const bool semEdicao = a == AccaoFamilias::Alterar && f.sql().contains(QLatin1String("where rowid"))
                                       && f.sql().startsWith(QLatin1String("select"));
                if (semEdicao && rec.msgs.size() == 2)
                    EXPECT_EQ(rec.textos().at(1), "Actualização sem edição pendente.");
                else
                    EXPECT_EQ(rec.msgs.size(), 1) << rec.textos().join('|').toStdString();
                ASSERT_FALSE(rec.msgs.isEmpty());
                EXPECT_EQ(rec.textos().at(0), textoBloqueado());
                // Two endings are accepted: the window still holds the entry, or it is back in
                // Consulta. The buttons must agree with whichever it is.
                const bool edicao = c.w->estado() != Estado::Consulta;
                EXPECT_EQ(c.w->Aceitar->isEnabled(), edicao);
                EXPECT_EQ(c.w->Novo->isEnabled(), !edicao);
                if (edicao) {
                    // While the entry is open nothing may have reached the table, and the typed
                    // text must still be there.
                    EXPECT_EQ(p.depois, p.antes);
                    EXPECT_EQ(c.w->Descricao->text(), a == AccaoFamilias::Novo ? "NOVA" : "MUDADA");
                }
                rec.clear();
                // When the table already matches, the failure came after the storing, and
                // repeating the action would apply it twice.
                if (p.depois != p.esperado) {
                    if (edicao) {
                        clica(c.w->Aceitar);
                        // With no row read for the edit, another Aceitar cannot store it. The
                        // entry is cancelled, the notice dropped and the change begun afresh.
                        if (semEdicao && c.w->estado() != Estado::Consulta) {
                            clica(c.w->Cancelar);
                            rec.clear();
                            c.faz(a);
                        }
                    } else {
                        c.faz(a);
                    }
                }
                EXPECT_EQ(c.dados(), p.esperado);
                EXPECT_EQ(c.w->estado(), Estado::Consulta);
                EXPECT_TRUE(rec.msgs.isEmpty()) << rec.textos().join('|').toStdString();
            },
            39);
        if (::testing::Test::HasFatalFailure())
            return;
    }
}
