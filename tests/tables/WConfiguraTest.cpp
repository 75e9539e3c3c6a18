// The general configuration window, used the way a clerk uses it: a child of
// a main window's work area, offscreen, with keys typed into its boxes.
#include "common/EDatas.h"
#include "common/Janelas.h"
#include "common/Valor.h"
#include "janelas/WPesqTabelas.h"
#include "platform/Sessao.h"
#include "platform/Settings.h"
#include "stock/Configura.h"
#include "support/Fixtures.h"
#include "tables/Configuracao.h"
#include "tables/Tabelas.h"
#include "tables/WConfigura.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <functional>
#include <memory>

namespace {

// The tests read and delete the location line under the same application name that the window
// saves it with.
const QString App = QString::fromLatin1(AppNomeDefinicoes);

// Fixture for the configuration window. SetUp() fills the lookup tables and the configura and
// Firma rows, abre() puts a new window into a work area, and the typing helpers act on whatever
// holds the focus. Results are read back from the database and the settings. A test that opens the
// window more than once must call fecha() in between, because area, w and sub describe one window
// at a time.
class WConfiguraTest : public DbTest {
protected:
    void SetUp() override
    {
        // The location line is kept in the program's settings and not in the database, so a fresh
        // database does not clear it. It is deleted before and after each test, and the session's
        // copy is emptied here.
        DeleteSetting(App, "Config", "LocMold");
        sessao().TextoLocMold.clear();
        // Two types for each of the modules FC, CL and FO, so a test can offer a row a type that
        // exists but belongs elsewhere, such as F1 in a customer row.
        for (const auto& t : {std::tuple{"FT", "Factura", "FC"}, std::tuple{"VD", "Venda a Dinheiro", "FC"},
                              std::tuple{"C1", "Extracto um", "CL"}, std::tuple{"C2", "Extracto dois", "CL"},
                              std::tuple{"F1", "Fornecedor um", "FO"}, std::tuple{"F2", "Fornecedor dois", "FO"}})
            db().exec("insert into tipo_mov (codigo, descricao, Modulo) values (?, ?, ?)",
                      {std::get<0>(t), std::get<1>(t), std::get<2>(t)});
        // Codes are three digits long; typing "7" has to be filled to "007" before it is found.
        for (const auto& a :
             {std::pair{"001", "Loja"}, std::pair{"002", "Armazem Central"}, std::pair{"007", "Oficina"}})
            db().exec("insert into armazem (CODIGO, DESCRICAO) values (?, ?)", {a.first, a.second});
        for (const auto& c : {std::pair{"00000001", "Clientes Diversos"}, std::pair{"00000015", "Cliente Quinze"}})
            db().exec("insert into clientes (CODIGO, NOME) values (?, ?)", {c.first, c.second});
        // A1 and 05 are sales rates (V) and 09 is a purchase rate (C), which the VAT box has to
        // refuse although the code exists.
        for (const auto& i : {std::tuple{"A1", "Normal", 23.0, "V"}, std::tuple{"05", "Reduzida", 6.0, "V"},
                              std::tuple{"09", "Compras", 23.0, "C"}})
            db().exec("insert into tabela_iva (CODIGO, DESCRICAO, taxa, Zona, tipo_compvend) values (?, ?, ?, 'C', ?)",
                      {std::get<0>(i), std::get<1>(i), std::get<2>(i), std::get<3>(i)});
        for (const auto& p : {std::pair{"000000000000001", "Envelope"}, std::pair{"000000000000002", "Moldura"}})
            db().exec("insert into produto (Codigo, NOME, Contador) values (?, ?, 0)", {p.first, p.second});
        // The customer types c_tipo0 to c_tipo6 are shown in PTipo[0] to PTipo[6]. The supplier
        // types run backwards, f_tipoN in PTipo[13 - N]: f_tipo0 in box 13, f_tipo2 in 11, f_tipo6
        // in 7. The window has no box for ultimaserie, which lets a test see that a save leaves it
        // alone.
        db().exec("update configura set CodCliDiv = '00000001', ObsVenda1 = 'Obrigado', ObsVenda2 = 'Volte sempre', "
                  "c_tipo0 = 'C1', c_tipo1 = 'C2', f_tipo0 = 'F1', f_tipo6 = 'F2', p_precoprom = 3, "
                  "p_descmin = 5, p_descmax = 20, p_agrava = 10, AgravaPMold = 15, AgravaPrazo = 25, "
                  "AgravaOrca = 30, EnvArma = '001', MoldArma = '002', PEnvelope = '000000000000001', "
                  "PMoldura = '000000000000002', NumDiasNaoAtende = 3, balcarma = '001', "
                  "tipodefaultbalcao = 'FT', balciva = 'A1', UltDatFact = '2002-02-04', DescontoCartao = 2.5, "
                  "passdc = 'caixa', ultimaserie = 'S0042'");
        // Box txtL[i] shows line i + 2, so L2 appears in txtL[0] and L7 in txtL[5].
        db().exec("update Firma set L2 = 'Rua Direita 1', L3 = '1000-001 Lisboa', L7 = 'NIF 500000000'");
    }
    void TearDown() override
    {
        // Closing copies the stored location line into the session, so it comes before the setting
        // is deleted.
        fecha();
        db().setFailureHook({});
        DeleteSetting(App, "Config", "LocMold");
    }

    // The window as the menu opens it: a child of the work area, made active.
    void abre()
    {
        area = std::make_unique<QMdiArea>();
        area->resize(1000, 700);
        area->show();
        w = new WConfigura;
        // Window and frame both delete themselves on closing, as they do for the clerk. The
        // pointers to them are QPointers for that reason and turn null.
        w->setAttribute(Qt::WA_DeleteOnClose);
        // The work area wraps the window in a frame and owns that frame, so no test deletes either
        // of them.
        sub = area->addSubWindow(w);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        w->show();
        sub->show();
        // The boxes are filled when the child window is activated, so the activation and the
        // pending events belong to opening it.
        area->setActiveSubWindow(sub);
        // Without an active top-level window no widget has the focus, and foco() would return
        // null.
        QApplication::setActiveWindow(area.get());
        QCoreApplication::processEvents();
    }
    void fecha()
    {
        // A test may have closed the window already, in which case the pointer is null and there
        // is nothing to close.
        if (w)
            sub->close();
        // Lets the closing finish while the work area still exists.
        QCoreApplication::processEvents();
        area.reset();
    }
    // Another child window takes the front, and then this one again.
    void outraJanelaEVolta()
    {
        // Any other child will do; what counts is that this window loses its place as the active
        // child and gets it back, which makes it reload.
        auto* outra = area->addSubWindow(new QLineEdit);
        outra->setAttribute(Qt::WA_DeleteOnClose);
        outra->show();
        area->setActiveSubWindow(outra);
        QCoreApplication::processEvents();
        area->setActiveSubWindow(sub);
        QCoreApplication::processEvents();
        // Closed after the configuration window is in front again, so that closing it does not
        // move the activation.
        outra->close();
        QCoreApplication::processEvents();
    }

    QWidget* foco() const { return QApplication::focusWidget(); }
    // Number and date boxes hold an inner edit that takes the focus, so a descendant counts as
    // well.
    bool focoEm(QWidget* x) const { return foco() && (foco() == x || x->isAncestorOf(foco())); }
    // The clerk brings the box's page forward and clicks into the box.
    void vaiPara(QWidget* x)
    {
        // A mouse click reaches a box only when its page is in front. For a box that lies on none
        // of the pages the current page stays.
        for (int i = 0; i < w->SSTab1->count(); ++i)
            if (w->SSTab1->widget(i)->isAncestorOf(x))
                w->SSTab1->setCurrentIndex(i);
        QCoreApplication::processEvents();
        // A composite box hands its focus to an inner widget, and the click has to land on that
        // one.
        QWidget* alvo = x->focusProxy() ? x->focusProxy() : x;
        QTest::mouseClick(alvo, Qt::LeftButton);
        QCoreApplication::processEvents();
        // Inside a helper a failed ASSERT returns from the helper alone; the test that called it
        // goes on.
        ASSERT_TRUE(focoEm(x)) << x->objectName().toStdString();
    }
    void tecla(int k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        ASSERT_NE(foco(), nullptr);
        // The key goes to the widget that has the focus and not to a named box, so the walk tests
        // see where the focus really went.
        QTest::keyClick(foco(), Qt::Key(k), m);
        QCoreApplication::processEvents();
    }
    // Types `texto` over the whole text of the box.
    void escreve(QWidget* x, const QString& texto)
    {
        vaiPara(x);
        // The edit is taken from the focus because x may be a composite box, with the real line
        // edit inside it.
        auto* le = qobject_cast<QLineEdit*>(foco());
        ASSERT_NE(le, nullptr);
        le->selectAll();
        // Deleting the selection first means that an empty `texto` leaves an empty box. The focus
        // stays here afterwards: the check of the code runs when the caller leaves the box with a
        // key or a click.
        QTest::keyClick(le, Qt::Key_Backspace);
        QTest::keyClicks(le, texto);
    }
    void clica(QPushButton* b)
    {
        QTest::mouseClick(b, Qt::LeftButton);
        QCoreApplication::processEvents();
    }

    // Reads the stored value from the database and not the one on screen, which may be unsaved.
    QVariant configura(const char* campo) { return Configura::campo(QLatin1String(campo)); }
    QSqlRecord registo() { return Configura::registo(); }

    // Runs `f` on the lookup window once it is up.
    void naPesquisa(std::function<void(WPesqTabelas*)> f)
    {
        // Call it before the click or key that opens the lookup, so that `f` is already waiting
        // when the window appears.
        quando<WPesqTabelas>(f);
    }

    std::unique_ptr<QMdiArea> area;
    // Null once the window has closed and deleted itself; fecha() relies on it, and so do the
    // tests of closing.
    QPointer<WConfigura> w;
    QPointer<QMdiSubWindow> sub;
};

}

TEST_F(WConfiguraTest, OpensFromTheMenuItemWithEveryBoxLoaded)
{
    registaJanelasTabelas();
    const Janelas::Entrada* e = Janelas::procura("u04");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->modo, Janelas::Modo::NaoModal);
    // The entry creates a window that belongs to the caller. It is destroyed before abre() builds
    // the one under test.
    std::unique_ptr<QWidget> criada(e->cria());
    EXPECT_EQ(criada->objectName(), "WConfigura");
    EXPECT_EQ(criada->windowTitle(), "Configurações Gerais do Programa");
    criada.reset();

    abre();
    EXPECT_EQ(sub->pos(), QPoint(0, 0));
    EXPECT_TRUE(sub->windowFlags() & Qt::WindowCloseButtonHint);
    // The frame offers a close button, but neither minimise nor maximise.
    EXPECT_FALSE(sub->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(w->SSTab1->currentIndex(), 0);
    QStringList paginas;
    for (int i = 0; i < w->SSTab1->count(); ++i)
        paginas << w->SSTab1->tabText(i);
    EXPECT_EQ(paginas, (QStringList{"Página 1", "Página 2", "Página 3", "Página 4", "Dados da Firma"}));
    EXPECT_EQ(w->PTipo[0]->text(), "C1");
    EXPECT_EQ(w->DTipo[0]->text(), "Extracto um");
    EXPECT_EQ(w->PTipo[13]->text(), "F1");  // f_tipo0
    EXPECT_EQ(w->PTipo[7]->text(), "F2");   // f_tipo6
    EXPECT_EQ(w->DTipo[7]->text(), "Fornecedor dois");
    EXPECT_EQ(w->DCliente->text(), "Clientes Diversos");
    // The stored number selects the entry of the list: 3 is "Venda 3", and 4 is the one after it,
    // "Tabela".
    EXPECT_EQ(w->PrecoProm->currentText(), "Venda 3");
    EXPECT_EQ(w->PDescMax->Texto(), "20%");
    EXPECT_EQ(w->AgravaOrca->Texto(), "30%");
    EXPECT_EQ(w->ArmazemD->text(), "Loja");
    EXPECT_EQ(w->DArmazemM->text(), "Armazem Central");
    EXPECT_EQ(w->DPEnvelope->text(), "Envelope");
    EXPECT_EQ(w->DPMoldura->text(), "Moldura");
    EXPECT_EQ(w->TipoD->text(), "Factura");
    EXPECT_EQ(w->IvaD->text(), "Normal");
    // The rate is not a setting: it comes from tabela_iva through the VAT code A1.
    EXPECT_EQ(w->Ivat->Texto(), "23");
    EXPECT_EQ(w->evalNumDias->Texto(), "3");
    // Stored as 2.5 and shown with two places and a decimal comma.
    EXPECT_EQ(w->DescontoCartao->Texto(), "2,50");
    EXPECT_EQ(w->txtL[0]->text(), "Rua Direita 1");
    // SetUp() deleted the stored line, so the box shows the default one.
    EXPECT_EQ(w->txtLocalMold->text(), LocMoldOmissao());
    // the supplier frame and the maintenance buttons are never shown
    EXPECT_TRUE(w->FrameFornecedores->isHidden());
    for (QPushButton* b : {w->Command5, w->Command6, w->Command7, w->Command9})
        EXPECT_TRUE(b->isHidden()) << b->text().toStdString();
    EXPECT_TRUE(w->txtPassDC->isHidden());
    EXPECT_TRUE(focoEm(w->PTipo[0]));
    // The codes prepared by SetUp() all pass their checks, so opening reports nothing.
    EXPECT_TRUE(rec.msgs.isEmpty()) << rec.textos().join(" / ").toStdString();
}

// Each code box typed into and left, as the clerk does.
TEST_F(WConfiguraTest, ChecksOfTheCodeBoxes)
{
    // Boxes and labels are given as functions and not as pointers, because each case opens a new
    // window and the widgets of the last one are gone.
    struct Caso {
        const char* nome;
        std::function<QLineEdit*(WConfigura*)> caixa;
        const char* digitado;
        int sai;                // Tab or Enter
        const char* fica;       // the box afterwards
        const char* mensagem;   // empty: none
        bool focoFica;          // the focus stays in the box
        std::function<QLabel*(WConfigura*)> etiqueta;
        const char* descricao;  // the label afterwards
    };
    // Short codes are filled before they are looked up: "9" becomes "09" and is then refused as a
    // purchase rate. A refused code empties its box and, apart from the customer, leaves the old
    // label. Two cases differ in the rest: an unknown product is reported but kept, and an unknown
    // type in a customer row does not hold the focus, while in the counter box it does.
    const QList<Caso> casos = {
        {"VAT upper-cased", [](WConfigura* x) { return x->Ivac; }, "a1", Qt::Key_Tab, "A1", "", false,
         [](WConfigura* x) { return x->IvaD; }, "Normal"},
        {"VAT filled to two", [](WConfigura* x) { return x->Ivac; }, "5", Qt::Key_Tab, "05", "", false,
         [](WConfigura* x) { return x->IvaD; }, "Reduzida"},
        {"VAT of purchases", [](WConfigura* x) { return x->Ivac; }, "9", Qt::Key_Tab, "",
         "Este Tipo de Iva não é de Vendas. Impossivel Lançar com este Código", true,
         [](WConfigura* x) { return x->IvaD; }, "Normal"},
        {"VAT unknown", [](WConfigura* x) { return x->Ivac; }, "zz", Qt::Key_Tab, "", "Codigo de Iva Inexistente!",
         true, [](WConfigura* x) { return x->IvaD; }, "Normal"},
        {"supplier type in a customer row", [](WConfigura* x) { return x->PTipo[2]; }, "f1", Qt::Key_Tab, "",
         "Este Tipo de Movimento Não Pertence a este Módulo", true, [](WConfigura* x) { return x->DTipo[2]; }, ""},
        {"unknown type in a customer row", [](WConfigura* x) { return x->PTipo[3]; }, "zz", Qt::Key_Tab, "",
         "Tipo de Movimento Inexistente!", false, [](WConfigura* x) { return x->DTipo[3]; }, ""},
        {"customer type upper-cased", [](WConfigura* x) { return x->PTipo[1]; }, "c1", Qt::Key_Return, "C1", "",
         false, [](WConfigura* x) { return x->DTipo[1]; }, "Extracto um"},
        {"blank type row clears its label", [](WConfigura* x) { return x->PTipo[0]; }, "", Qt::Key_Return, "", "",
         false, [](WConfigura* x) { return x->DTipo[0]; }, ""},
        {"counter type of another module", [](WConfigura* x) { return x->Tipo; }, "c1", Qt::Key_Tab, "",
         "Este Tipo de Movimento Não Pertence a este Módulo", true, [](WConfigura* x) { return x->TipoD; },
         "Factura"},
        {"unknown counter type keeps the focus", [](WConfigura* x) { return x->Tipo; }, "zz", Qt::Key_Tab, "",
         "Tipo de Movimento Inexistente!", true, [](WConfigura* x) { return x->TipoD; }, "Factura"},
        {"counter type", [](WConfigura* x) { return x->Tipo; }, "vd", Qt::Key_Tab, "VD", "", false,
         [](WConfigura* x) { return x->TipoD; }, "Venda a Dinheiro"},
        {"product unknown is kept", [](WConfigura* x) { return x->PEnvelope; }, "99", Qt::Key_Tab,
         "000000000000099", "Produto Inexistente !", false, [](WConfigura* x) { return x->DPEnvelope; }, "Envelope"},
        {"product", [](WConfigura* x) { return x->PMoldura; }, "1", Qt::Key_Tab, "000000000000001", "", false,
         [](WConfigura* x) { return x->DPMoldura; }, "Envelope"},
        {"warehouse filled to three on Enter", [](WConfigura* x) { return x->ArmazemC; }, "7", Qt::Key_Return, "007",
         "", false, [](WConfigura* x) { return x->ArmazemD; }, "Oficina"},
        {"warehouse unknown keeps the focus and the old label", [](WConfigura* x) { return x->ArmazemB; }, "9",
         Qt::Key_Return, "", "Armazem Inexistente !", true, [](WConfigura* x) { return x->DArmazemB; }, "Loja"},
        {"warehouse left by Tab", [](WConfigura* x) { return x->ArmazemM; }, "1", Qt::Key_Tab, "001", "", false,
         [](WConfigura* x) { return x->DArmazemM; }, "Loja"},
        {"customer filled to eight", [](WConfigura* x) { return x->CodCliDiv; }, "15", Qt::Key_Tab, "00000015", "",
         false, [](WConfigura* x) { return x->DCliente; }, "Cliente Quinze"},
        {"customer unknown clears the name", [](WConfigura* x) { return x->CodCliDiv; }, "16", Qt::Key_Tab, "",
         "Cliente Inexistente !", true, [](WConfigura* x) { return x->DCliente; }, ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Nothing is saved in this test, so each new window starts from the values of SetUp().
        abre();
        // Cleared after the opening, so that just the messages of this box are compared.
        rec.clear();
        QLineEdit* caixa = c.caixa(w);
        escreve(caixa, QString::fromUtf8(c.digitado));
        // The check runs when the box is left, whether by Tab or by Enter.
        tecla(c.sai);
        EXPECT_EQ(caixa->text(), QString::fromUtf8(c.fica));
        // An empty expected text stands for an empty list, so an unexpected message fails the case
        // too.
        EXPECT_EQ(rec.textos(), *c.mensagem ? QStringList{QString::fromUtf8(c.mensagem)} : QStringList{});
        EXPECT_EQ(focoEm(caixa), c.focoFica);
        EXPECT_EQ(c.etiqueta(w)->text(), QString::fromUtf8(c.descricao));
        fecha();
    }
}

TEST_F(WConfiguraTest, AnUnknownProductIsSavedAsTyped)
{
    abre();
    // The box is not left by a key: the click on the save button takes the focus away, and that
    // runs the check which fills 99 to fifteen digits and reports it. The save still goes through.
    escreve(w->PEnvelope, "99");
    clica(w->Actualizar);
    EXPECT_EQ(rec.textos(), QStringList{"Produto Inexistente !"});
    EXPECT_EQ(configura("PEnvelope").toString(), "000000000000099");
}

TEST_F(WConfiguraTest, SaveWritesEveryFieldAndLeavesTheOthersAlone)
{
    // f_tipo3 belongs to the supplier frame, which is hidden. The save must write the type back as
    // loaded and not blank it.
    db().exec("update configura set f_tipo3 = 'F1'");
    abre();
    // every box changed the way the clerk changes it
    escreve(w->PTipo[0], "c2");
    escreve(w->PTipo[6], "c1");
    escreve(w->CodCliDiv, "15");
    escreve(w->txtDesc1, "Linha um");
    escreve(w->txtDesc2, "Linha dois");
    vaiPara(w->PDescMin);
    // Return leads from the minimum discount to the price list, which is a combo box and so is
    // changed with Down rather than typed into.
    tecla(Qt::Key_Return);
    ASSERT_TRUE(focoEm(w->PrecoProm));
    tecla(Qt::Key_Down);  // "Tabela"
    EXPECT_EQ(w->PrecoProm->currentText(), "Tabela");
    escreve(w->PDescMin, "7");
    escreve(w->PDescMax, "35");
    escreve(w->PAgrava, "12");
    escreve(w->AgravaPMold, "16");
    escreve(w->AgravaPrazo, "26");
    escreve(w->AgravaOrca, "31");
    escreve(w->ArmazemC, "2");
    escreve(w->PEnvelope, "2");
    escreve(w->ArmazemM, "7");
    escreve(w->PMoldura, "1");
    escreve(w->txtLocalMold, "1100-100 Lisboa Tel 210000000");
    escreve(w->evalNumDias, "4");
    escreve(w->ArmazemB, "7");
    escreve(w->Tipo, "vd");
    escreve(w->Ivac, "5");
    // The date is typed as day, month and year without separators; it is stored as 2003-12-31.
    escreve(w->UltDatFact, "31122003");
    // A point is accepted as the decimal mark here, although the box shows a comma.
    escreve(w->DescontoCartao, "1.25");
    // The password box is hidden at first, and escreve() could not click into it before this key
    // shows it.
    tecla(Qt::Key_Underscore, Qt::ControlModifier);
    escreve(w->txtPassDC, "novapc");
    // Six boxes for the lines L2 to L7; each text carries the number of its line, so swapped lines
    // would be noticed.
    for (int i = 0; i < 6; ++i)
        escreve(w->txtL[i], QStringLiteral("Linha %1").arg(i + 2));
    clica(w->Actualizar);
    EXPECT_TRUE(rec.msgs.isEmpty()) << rec.textos().join(" / ").toStdString();

    const QSqlRecord r = registo();
    // Codes are expected as filled on leaving their boxes ("2" as "002"). c_tipo1, f_tipo0,
    // f_tipo6 and ultimaserie were not touched and must keep their values, and type rows without a
    // code are stored empty.
    const QList<std::pair<const char*, QVariant>> esperado = {
        {"CodCliDiv", "00000015"}, {"ObsVenda1", "Linha um"}, {"ObsVenda2", "Linha dois"},
        {"c_tipo0", "C2"}, {"c_tipo1", "C2"}, {"c_tipo2", ""}, {"c_tipo6", "C1"},
        {"f_tipo0", "F1"}, {"f_tipo3", "F1"}, {"f_tipo6", "F2"}, {"f_tipo1", ""},
        {"p_precoprom", 4}, {"p_descmin", 7.0}, {"p_descmax", 35.0}, {"p_agrava", 12.0},
        {"AgravaPMold", 16.0}, {"AgravaPrazo", 26.0}, {"AgravaOrca", 31.0},
        {"EnvArma", "002"}, {"MoldArma", "007"}, {"PEnvelope", "000000000000002"},
        {"PMoldura", "000000000000001"}, {"NumDiasNaoAtende", 4.0}, {"balcarma", "007"},
        {"tipodefaultbalcao", "VD"}, {"balciva", "05"}, {"UltDatFact", "2003-12-31"},
        {"DescontoCartao", 1.25}, {"passdc", "novapc"}, {"ultimaserie", "S0042"},
    };
    for (const auto& [campo, valor] : esperado) {
        const QVariant v = r.value(QLatin1String(campo));
        // The type of the expected value chooses the comparison: codes as text, so that leading
        // zeros count, and amounts as numbers, so that 4 and 4.0 are equal.
        if (valor.typeId() == QMetaType::QString)
            EXPECT_EQ(v.toString(), valor.toString()) << campo;
        else
            EXPECT_DOUBLE_EQ(v.toDouble(), valor.toDouble()) << campo;
    }
    for (int n = 2; n <= 7; ++n)
        EXPECT_EQ(Firma::linha(n), QStringLiteral("Linha %1").arg(n));
    EXPECT_EQ(Firma::linha(1), "Nome da Firma");
    EXPECT_EQ(GetSetting(App, "Config", "LocMold"), "1100-100 Lisboa Tel 210000000");
    EXPECT_EQ(Configura::ultDatFact(), QDate(2003, 12, 31));
    // the window stays open with what it shows
    EXPECT_EQ(w->ArmazemC->text(), "002");
}

// The clerk saves with the button's access key while still in a box: the box
// is left for the button all the same, so its check runs before the save.
TEST_F(WConfiguraTest, SavingWithAltAChecksTheBoxBeingEdited)
{
    abre();
    escreve(w->ArmazemB, "7");
    // The key is pressed with the focus still in ArmazemB, whose "7" has not been checked or
    // filled yet.
    tecla(Qt::Key_A, Qt::AltModifier);
    EXPECT_TRUE(rec.msgs.isEmpty()) << rec.textos().join(" / ").toStdString();
    EXPECT_EQ(w->ArmazemB->text(), "007");
    EXPECT_EQ(w->DArmazemB->text(), "Oficina");
    EXPECT_EQ(configura("balcarma").toString(), "007");

    escreve(w->Tipo, "zz");
    // The check empties the unknown code and the save goes on with the empty box, which is why the
    // stored default type FT is replaced by an empty one below.
    tecla(Qt::Key_A, Qt::AltModifier);
    EXPECT_EQ(rec.textos(), QStringList{"Tipo de Movimento Inexistente!"});
    EXPECT_TRUE(focoEm(w->Tipo));
    EXPECT_EQ(configura("tipodefaultbalcao").toString(), "");

    // a lookup button's access key leaves the box too
    rec.clear();
    escreve(w->ArmazemB, "2");
    // The lookup is cancelled at once: what matters is that reaching it through Alt+T made the box
    // being left run its check.
    naPesquisa([](WPesqTabelas* p) { p->Cancelar->click(); });
    tecla(Qt::Key_T, Qt::AltModifier);
    // The lookup took the activation with it; without this the focus checks below would find
    // nothing.
    QApplication::setActiveWindow(area.get());
    QCoreApplication::processEvents();
    EXPECT_EQ(w->ArmazemB->text(), "002");
    EXPECT_EQ(w->DArmazemB->text(), "Armazem Central");
    EXPECT_EQ(w->Tipo->text(), "");
    // The lookup belongs to the counter type, so the focus comes back to that box and not to the
    // warehouse box where the key was pressed.
    EXPECT_TRUE(focoEm(w->Tipo));
    EXPECT_TRUE(rec.msgs.isEmpty()) << rec.textos().join(" / ").toStdString();
}

TEST_F(WConfiguraTest, SavingUnchangedRewritesTheSameValues)
{
    abre();
    // The whole record is compared, so columns that the window does not show are covered as well.
    const QSqlRecord antes = registo();
    clica(w->Actualizar);
    const QSqlRecord depois = registo();
    // The loop pairs the columns by position, which makes sense only if both records have the same
    // number.
    ASSERT_EQ(antes.count(), depois.count());
    for (int i = 0; i < antes.count(); ++i)
        EXPECT_EQ(antes.value(i).toString(), depois.value(i).toString()) << antes.fieldName(i).toStdString();
    EXPECT_EQ(w->PrecoProm->currentText(), "Venda 3");
    EXPECT_EQ(configura("p_precoprom").toInt(), 3);
}

TEST_F(WConfiguraTest, LastCounterDateIsReadInBothFormsAndStoredYearFirst)
{
    // The two texts are the same day, year first and day first. Both are shown as 04-02-2002, and
    // the save turns either into 2002-02-04.
    for (const char* guardada : {"2002-02-04", "04-02-2002"}) {
        SCOPED_TRACE(guardada);
        db().exec("update configura set UltDatFact = ?", {QString::fromLatin1(guardada)});
        EXPECT_EQ(Configura::ultDatFact(), QDate(2002, 2, 4));
        abre();
        EXPECT_EQ(w->UltDatFact->Conteudo(), "04-02-2002");
        clica(w->Actualizar);
        EXPECT_EQ(configura("UltDatFact").toString(), "2002-02-04");
        fecha();
    }
    // an emptied date is stored empty
    abre();
    escreve(w->UltDatFact, "");
    clica(w->Actualizar);
    EXPECT_EQ(configura("UltDatFact").toString(), "");
}

TEST_F(WConfiguraTest, AFailedSaveWritesNothingAndKeepsTheBoxes)
{
    abre();
    escreve(w->txtDesc1, "Nova linha");
    escreve(w->txtL[0], "Rua Nova");
    escreve(w->txtLocalMold, "Nao guardado");
    // The failure hits the letterhead, while the edits also touch configura and the settings. None
    // of the three may keep a part of the save.
    db().setFailureHook([](const QString& sql) { return sql.contains("update Firma", Qt::CaseInsensitive); });
    clica(w->Actualizar);
    // Removed before the checks, which read the database themselves, and before the second
    // attempt.
    db().setFailureHook({});
    EXPECT_EQ(rec.textos(), QStringList{"Ficheiro bloqueado por outro utilizador"});
    EXPECT_EQ(configura("ObsVenda1").toString(), "Obrigado");
    EXPECT_EQ(Firma::linha(2), "Rua Direita 1");
    // The default "nada" comes back just when no line is stored, so it proves that the setting was
    // not written.
    EXPECT_EQ(GetSetting(App, "Config", "LocMold", "nada"), "nada");
    EXPECT_EQ(w->txtDesc1->text(), "Nova linha");
    EXPECT_EQ(w->txtL[0]->text(), "Rua Nova");
    // the same save, tried again, goes through
    rec.clear();
    // Nothing is typed again: the boxes kept the edits, and they are what this save writes.
    clica(w->Actualizar);
    EXPECT_TRUE(rec.msgs.isEmpty());
    EXPECT_EQ(configura("ObsVenda1").toString(), "Nova linha");
    EXPECT_EQ(Firma::linha(2), "Rua Nova");
}

// A minus typed into a percentage, the day count or the card discount: the
// save is refused with a notice, nothing is written and the clerk is taken to
// the box; once put right, the same save goes through.
// The settings read at the activation failing, at the first read or a later
// one: told once, the reading ends there, and "&Actualizar" is not offered
// (it would write boxes never filled over the shop's settings) until an
// activation reads them whole.
TEST_F(WConfiguraTest, ASettingsReadThatFailsIsToldOnceAndTheSaveWaitsForAWholeReading)
{
    const struct {
        const char* nome;
        const char* leitura;
        // Which reading of that table is made to fail: the first of Firma, or the third of
        // configura after two good ones.
        int vez;
    } casos[] = {{"the opening's letterhead", "select * from Firma", 1},
                 {"the activation's suppliers' types", "select * from configura", 3}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        rec.clear();
        int vistas = 0, depois = 0;
        // `vistas` counts the readings of the chosen table, because the && skips the increment for
        // other statements. When it reaches `vez`, that reading fails; the test above it then adds
        // any later "select * from" to `depois`. With vez 3 the readings give 1, 2, 3 and the
        // third fails. The failing one is not counted itself, since the increment comes after the
        // test.
        db().setFailureHook([&](const QString& sql) {
            if (vistas == c.vez && sql.startsWith("select * from"))
                ++depois;
            return sql.startsWith(QLatin1String(c.leitura)) && ++vistas == c.vez;
        });
        abre();
        // The hook refers to variables of this pass of the loop, so it must not outlive them; the
        // next activation also needs its readings to succeed.
        db().setFailureHook({});
        EXPECT_EQ(rec.textos(), QStringList{"Ficheiro bloqueado por outro utilizador"});
        // No further table was read after the failure, so the loading really ended there.
        EXPECT_EQ(depois, 0);
        EXPECT_FALSE(w->Actualizar->isEnabled());
        // read whole at the next activation: the save offered again
        outraJanelaEVolta();
        EXPECT_TRUE(w->Actualizar->isEnabled());
        EXPECT_EQ(w->txtL[0]->text(), "Rua Direita 1");
        // The good reading adds no message to the one from the opening.
        EXPECT_EQ(rec.textos().size(), 1);
        fecha();
    }
}

TEST_F(WConfiguraTest, ANegativeNumberIsNotSaved)
{
    // `antes` repeats the value that SetUp() stores, which must still be there after the refused
    // save.
    struct Caso {
        const char* nome;
        std::function<Valor*(WConfigura*)> caixa;
        const char* campo;
        QVariant antes;
    };
    const QList<Caso> casos = {
        {"maximum discount", [](WConfigura* x) { return x->PDescMax; }, "p_descmax", 20.0},
        {"minimum discount", [](WConfigura* x) { return x->PDescMin; }, "p_descmin", 5.0},
        {"stock surcharge", [](WConfigura* x) { return x->PAgrava; }, "p_agrava", 10.0},
        {"budget surcharge", [](WConfigura* x) { return x->AgravaOrca; }, "AgravaOrca", 30.0},
        {"days", [](WConfigura* x) { return x->evalNumDias; }, "NumDiasNaoAtende", 3.0},
        {"card discount", [](WConfigura* x) { return x->DescontoCartao; }, "DescontoCartao", 2.5},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        abre();
        rec.clear();
        // Two valid edits accompany the negative number, one for the database and one for the
        // settings, to show that the refusal holds back the whole save.
        escreve(w->txtDesc1, "Nova linha");
        escreve(w->txtLocalMold, "Nao guardado");
        escreve(c.caixa(w), "-5");
        clica(w->Actualizar);
        EXPECT_EQ(rec.textos(), QStringList{"Valor Inválido ! Não pode ser negativo."});
        EXPECT_DOUBLE_EQ(configura(c.campo).toDouble(), c.antes.toDouble());
        EXPECT_EQ(configura("ObsVenda1").toString(), "Obrigado");
        EXPECT_EQ(GetSetting(App, "Config", "LocMold", "nada"), "nada");
        EXPECT_TRUE(focoEm(c.caixa(w)));
        EXPECT_EQ(w->txtDesc1->text(), "Nova linha");

        rec.clear();
        // For the minimum discount 5 is also the value already stored; in that case it is
        // ObsVenda1 that shows the save went through.
        escreve(c.caixa(w), "5");
        clica(w->Actualizar);
        EXPECT_TRUE(rec.msgs.isEmpty()) << rec.textos().join(" / ").toStdString();
        EXPECT_DOUBLE_EQ(configura(c.campo).toDouble(), 5.0);
        EXPECT_EQ(configura("ObsVenda1").toString(), "Nova linha");
        fecha();
        // The second save wrote the location line and ObsVenda1. Both are put back, because the
        // next case expects to find them as SetUp() left them.
        DeleteSetting(App, "Config", "LocMold");
        db().exec("update configura set ObsVenda1 = 'Obrigado'");
    }
}

// A number typed with more decimals than its box shows is stored as the box
// shows it, and shows the same after the window reads it back.
TEST_F(WConfiguraTest, NumbersAreStoredAsTheirBoxesShowThem)
{
    // `mostrado` is the text after leaving the box, and `guardado` the number that must be stored
    // and read back.
    struct Caso {
        std::function<Valor*(WConfigura*)> caixa;
        const char* campo;
        const char* tecleado;
        const char* mostrado;
        double guardado;
    };
    // The card discount keeps two places: 1.2550 is shown as 1,26 and stored as 1.26, and 0.0049
    // becomes 0,00 and is stored as 0, not as the small amount that was typed.
    const QList<Caso> casos = {
        // boxes of whole numbers (a fraction is refused there, never rounded)
        {[](WConfigura* x) { return x->PDescMax; }, "p_descmax", "6", "6%", 6.0},
        {[](WConfigura* x) { return x->PDescMin; }, "p_descmin", "2", "2%", 2.0},
        {[](WConfigura* x) { return x->PAgrava; }, "p_agrava", "12", "12%", 12.0},
        {[](WConfigura* x) { return x->AgravaPMold; }, "AgravaPMold", "1", "1%", 1.0},
        {[](WConfigura* x) { return x->AgravaPrazo; }, "AgravaPrazo", "9", "9%", 9.0},
        // shown as 0%: not a negative number to the clerk, nor to the save
        {[](WConfigura* x) { return x->AgravaOrca; }, "AgravaOrca", "-0", "0%", 0.0},
        {[](WConfigura* x) { return x->evalNumDias; }, "NumDiasNaoAtende", "3", "3", 3.0},
        // (three places after the point would be a thousand's separator in a box of two)
        {[](WConfigura* x) { return x->DescontoCartao; }, "DescontoCartao", "1.2550", "1,26", 1.26},
        {[](WConfigura* x) { return x->DescontoCartao; }, "DescontoCartao", "0.0049", "0,00", 0.0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.campo + std::string(" ") + c.tecleado);
        abre();
        rec.clear();
        escreve(c.caixa(w), QString::fromLatin1(c.tecleado));
        // The box brings its text into the shown form when it is left, so the focus has to move on
        // before the text is compared.
        vaiPara(w->txtDesc1);
        EXPECT_EQ(c.caixa(w)->Texto(), QString::fromLatin1(c.mostrado));
        clica(w->Actualizar);
        EXPECT_TRUE(rec.msgs.isEmpty()) << rec.textos().join(" / ").toStdString();
        EXPECT_DOUBLE_EQ(configura(c.campo).toDouble(), c.guardado);
        fecha();
        // A new window shows what the database returns and not what the old box still held.
        abre();
        EXPECT_EQ(c.caixa(w)->Texto(), QString::fromLatin1(c.mostrado));
        // The value is compared as well as the text, because the text would hide decimals beyond
        // those shown.
        EXPECT_EQ(c.caixa(w)->valor(), Currency::fromDouble(c.guardado));
        fecha();
    }
}

TEST_F(WConfiguraTest, CtrlUnderscoreShowsAndHidesThePassword)
{
    abre();
    EXPECT_TRUE(w->txtPassDC->isHidden());
    // The focus is in the first type box, so the shortcut has to work from any ordinary box
    // without changing its code.
    tecla(Qt::Key_Underscore, Qt::ControlModifier);
    EXPECT_FALSE(w->txtPassDC->isHidden());
    EXPECT_EQ(w->txtPassDC->text(), "caixa");
    EXPECT_EQ(w->PTipo[0]->text(), "C1");  // the key typed nothing
    escreve(w->txtPassDC, "outra");
    tecla(Qt::Key_Underscore, Qt::ControlModifier);
    EXPECT_TRUE(w->txtPassDC->isHidden());
    EXPECT_FALSE(w->lblPassDC->isHidden());
    // The box is hidden again at this point, yet its new text is saved.
    clica(w->Actualizar);
    EXPECT_EQ(configura("passdc").toString(), "outra");
}

TEST_F(WConfiguraTest, APastedLineFeedOrTabIsStoredAsTheBlankTheBoxShows)
{
    // Each control character becomes one blank. The "\r\n" of the second case therefore leaves
    // two, while the tab before it leaves one.
    const struct {
        QString colado, mostrado;
    } casos[] = {
        {"1100-100 Lisboa\nTel 210000000", "1100-100 Lisboa Tel 210000000"},
        {"Porto\tTel\r\n22", "Porto Tel  22"},
    };
    for (const auto& c : casos) {
        abre();
        w->txtLocalMold->setFocus();
        w->txtLocalMold->selectAll();
        QGuiApplication::clipboard()->setText(c.colado);
        w->txtLocalMold->paste();
        EXPECT_EQ(w->txtLocalMold->text(), c.mostrado);
        EXPECT_EQ(w->txtLocalMold->displayText(), c.mostrado);
        w->txtDesc1->setFocus();
        w->txtDesc1->selectAll();
        w->txtDesc1->paste();
        // This box holds at most 50 characters. Both texts are shorter (the first has 29), so here
        // they arrive whole.
        EXPECT_EQ(w->txtDesc1->text(), c.mostrado.left(50));
        clica(w->Actualizar);
        EXPECT_EQ(GetSetting(App, "Config", "LocMold"), c.mostrado);
        fecha();
        // The session takes the line when the window closes, so this can be compared only after
        // fecha().
        EXPECT_EQ(sessao().TextoLocMold, c.mostrado);
    }
    EXPECT_TRUE(rec.msgs.isEmpty()) << rec.textos().join('|').toStdString();
}

TEST_F(WConfiguraTest, ClosingTakesTheSavedLocationLine)
{
    abre();
    w->Command1->click();
    QCoreApplication::processEvents();
    EXPECT_TRUE(w.isNull());
    // Nothing has been saved yet, so the session receives the default line.
    EXPECT_EQ(sessao().TextoLocMold, LocMoldOmissao());

    abre();
    escreve(w->txtLocalMold, "X");
    clica(w->Actualizar);
    // Typed after the save and never stored. The session must receive "X", which shows that
    // closing reads the setting and not the box.
    escreve(w->txtLocalMold, "Y sem guardar");
    sub->close();  // the close box
    QCoreApplication::processEvents();
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(sessao().TextoLocMold, "X");
    EXPECT_EQ(GetSetting(App, "Config", "LocMold"), "X");
}

TEST_F(WConfiguraTest, ALookupFillsTheBoxWithoutReloadingTheWindow)
{
    abre();
    // An unsaved text that serves as a marker: a reload would put "Obrigado" back in its place.
    escreve(w->txtDesc1, "por guardar");
    vaiPara(w->ArmazemC);
    // The lookup opens in order of description, so it is searched by a word of the name. The first
    // Return runs the search, and the one in the list takes the row found, warehouse 002.
    naPesquisa([](WPesqTabelas* p) {
        EXPECT_EQ(p->windowTitle(), "Pesquisa da Tabela de Armazens");
        EXPECT_EQ(p->C_TipoOrd->text().section(' ', 0, 0), "Descrição");
        QTest::keyClicks(p->Chave, "Central");
        QTest::keyClick(p->Chave, Qt::Key_Return);
        QTest::keyClick(p->ListView1, Qt::Key_Return);
    });
    clica(w->P_A);
    // Returning from the lookup makes the work area active again. This must not count as coming
    // back from another child window, or the marker would be lost.
    QApplication::setActiveWindow(area.get());  // back from the lookup
    QCoreApplication::processEvents();
    EXPECT_EQ(w->ArmazemC->text(), "002");
    EXPECT_EQ(w->ArmazemD->text(), "Armazem Central");
    EXPECT_TRUE(focoEm(w->ArmazemC));
    EXPECT_EQ(w->txtDesc1->text(), "por guardar");

    // a cancelled lookup leaves the box and its label as they were, and nothing is reported
    const QString ivac = w->Ivac->text(), ivad = w->IvaD->text();
    naPesquisa([](WPesqTabelas* p) { p->Cancelar->click(); });
    clica(w->P_I);
    QApplication::setActiveWindow(area.get());
    QCoreApplication::processEvents();
    EXPECT_EQ(w->Ivac->text(), ivac);
    EXPECT_EQ(w->IvaD->text(), ivad);
    // Leaving the VAT box runs its check once more, and the untouched code A1 passes without a
    // message.
    tecla(Qt::Key_Tab);
    EXPECT_TRUE(rec.msgs.isEmpty()) << rec.textos().join(" / ").toStdString();
    EXPECT_EQ(w->txtDesc1->text(), "por guardar");

    // coming back from another child window reloads every box
    outraJanelaEVolta();
    EXPECT_EQ(w->txtDesc1->text(), "Obrigado");
    // The 002 taken from the lookup was never saved, so the reload brings back 001.
    EXPECT_EQ(w->ArmazemC->text(), "001");
    EXPECT_EQ(w->Ivac->text(), "A1");
    EXPECT_TRUE(focoEm(w->PTipo[0]));
}

// Only coming back from another child window reloads: the program losing
// the focus to another program and getting it back does not.
TEST_F(WConfiguraTest, SwitchingToAnotherProgramAndBackKeepsTheEdits)
{
    abre();
    escreve(w->txtDesc1, "por guardar");
    // Sends the application the event it gets when another program comes to the front, as there is
    // no other program in an offscreen run.
    QEvent saida(QEvent::ApplicationDeactivate);
    QCoreApplication::sendEvent(qApp, &saida);
    QCoreApplication::processEvents();
    // Makes sure the imitation had its effect: the work area has no active child now, so the next
    // call really activates the window anew.
    ASSERT_EQ(area->activeSubWindow(), nullptr);
    // The same call as in outraJanelaEVolta(), but no other child was active in between, and so
    // the boxes are not loaded again.
    area->setActiveSubWindow(sub);
    QCoreApplication::processEvents();
    EXPECT_EQ(w->txtDesc1->text(), "por guardar");
}

TEST_F(WConfiguraTest, StoredCodesThatNoLongerPassAreReportedAndSavedBackEmpty)
{
    // XX does not exist, FT exists but belongs to FC and not to the customers, and warehouse 099
    // and product 77 are unknown. Of the messages below, the one that appears twice is for FT in
    // its customer row; the supplier row with XX is reported once.
    db().exec("update configura set f_tipo2 = 'XX', c_tipo5 = 'FT', EnvArma = '099', PMoldura = '000000000000077'");
    abre();
    // the load checks the customer rows once more than the activation does
    EXPECT_EQ(rec.textos(), (QStringList{"Este Tipo de Movimento Não Pertence a este Módulo",
                                         "Este Tipo de Movimento Não Pertence a este Módulo",
                                         "Tipo de Movimento Inexistente!", "Armazem Inexistente !",
                                         "Produto Inexistente !"}));
    EXPECT_EQ(w->PTipo[11]->text(), "");  // f_tipo2
    EXPECT_EQ(w->PTipo[5]->text(), "");
    EXPECT_EQ(w->ArmazemC->text(), "");
    // The product is the exception: its unknown code is reported but stays in the box, and the
    // save writes it back unchanged.
    EXPECT_EQ(w->PMoldura->text(), "000000000000077");
    clica(w->Actualizar);
    EXPECT_EQ(configura("f_tipo2").toString(), "");
    EXPECT_EQ(configura("c_tipo5").toString(), "");
    EXPECT_EQ(configura("EnvArma").toString(), "");
    EXPECT_EQ(configura("PMoldura").toString(), "000000000000077");
    // A neighbouring supplier type that is still valid is not affected by the emptied ones.
    EXPECT_EQ(configura("f_tipo0").toString(), "F1");
}

TEST_F(WConfiguraTest, EnterAndEscWalkTheFieldsAcrossThePages)
{
    abre();
    ASSERT_TRUE(focoEm(w->PTipo[0]));
    // Six steps through the customer rows 1 to 6. The next step goes past the hidden supplier
    // rows, straight to the second page.
    for (int i = 1; i < 7; ++i) {
        tecla(Qt::Key_Return);
        EXPECT_TRUE(focoEm(w->PTipo[i])) << i;
    }
    // The second number is the index of the page that must be in front: Enter crosses from one
    // page to the next by itself, and from the last field it returns to the first.
    const QList<std::pair<QWidget*, int>> seguintes = {{w->PAgrava, 1},  {w->PDescMax, 1}, {w->PDescMin, 1},
                                                       {w->PrecoProm, 1}, {w->ArmazemC, 2}, {w->ArmazemM, 2},
                                                       {w->Tipo, 3},      {w->ArmazemB, 3}, {w->Ivac, 3},
                                                       {w->PTipo[0], 0}};
    for (const auto& [campo, pagina] : seguintes) {
        tecla(Qt::Key_Return);
        EXPECT_TRUE(focoEm(campo)) << campo->objectName().toStdString();
        EXPECT_EQ(w->SSTab1->currentIndex(), pagina) << campo->objectName().toStdString();
    }
    // Esc takes the same way backwards, also across the jump from the first field to the last.
    tecla(Qt::Key_Escape);
    EXPECT_TRUE(focoEm(w->Ivac));
    tecla(Qt::Key_Escape);
    EXPECT_TRUE(focoEm(w->ArmazemB));
    EXPECT_TRUE(rec.msgs.isEmpty()) << rec.textos().join(" / ").toStdString();

    // a refused code on the last field: the walk to the first page comes back
    escreve(w->Ivac, "zz");
    // Enter on the last field leads to page 0, but the check of the code left behind refuses it.
    // Both the focus and the page have to return, or the clerk would not see the emptied box.
    tecla(Qt::Key_Return);
    EXPECT_EQ(rec.textos(), QStringList{"Codigo de Iva Inexistente!"});
    EXPECT_TRUE(focoEm(w->Ivac));
    EXPECT_EQ(w->SSTab1->currentIndex(), 3);
    EXPECT_EQ(w->Ivac->text(), "");
    rec.clear();

    // choosing a page puts the focus on its first code box
    w->SSTab1->setCurrentIndex(2);
    EXPECT_TRUE(focoEm(w->ArmazemC));
    w->SSTab1->setCurrentIndex(1);
    // Leaving the third page must not leave the focus in its warehouse box, which is no longer
    // visible.
    EXPECT_TRUE(focoEm(w->ArmazemC) == false);
    w->SSTab1->setCurrentIndex(0);
    EXPECT_TRUE(focoEm(w->PTipo[0]));
}

TEST_F(WConfiguraTest, ALocationLineThatCannotBeStoredIsReported)
{
    abre();
    escreve(w->txtLocalMold, "X");
    escreve(w->txtDesc1, "Obrigada");
    {
        // Settings cannot be written while this object lives. The block ends it before the checks
        // below and before TearDown() deletes the setting.
        DefinicoesSemEscrita semEscrita;
        clica(w->Actualizar);
        EXPECT_EQ(rec.textos(), QStringList{"Permissão não concedida. "});
    }
    // The location line is the part that failed; what the same save wrote to the database stays
    // written. When the database fails, as in AFailedSaveWritesNothingAndKeepsTheBoxes, the
    // setting is not written either.
    EXPECT_EQ(configura("ObsVenda1").toString(), "Obrigada");
    EXPECT_EQ(GetSetting(App, "Config", "LocMold", "nada"), "nada");
}
