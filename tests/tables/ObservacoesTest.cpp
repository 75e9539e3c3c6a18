// The editors and pickers of the ready-made texts.
#include "common/Alert.h"
#include "common/Navegacao.h"
#include "common/TrataErro.h"
#include "support/Fixtures.h"
#include "tables/WEnvObs.h"
#include "tables/WObs.h"
#include "support/Escriturario.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>
#include <functional>
#include <initializer_list>

using namespace Escriturario;

namespace {
// Reads the Obs column straight from the table in rowid order, so a test compares what was stored
// and not what the window shows. A null comes back as "<null>", which keeps it apart from an empty
// text.
QStringList guardado(const QString& tabela)
{
    QStringList out;
    QSqlQuery q = db().exec(QStringLiteral("select Obs from %1 order by rowid").arg(tabela));
    while (q.next())
        out << (q.value(0).isNull() ? QStringLiteral("<null>") : q.value(0).toString());
    return out;
}

// The text is bound as a value, but a table name cannot be bound, so it is put into the statement
// with arg(). Taking a QVariant lets a test pass an empty QVariant() beside ordinary texts.
void insere(const QString& tabela, const QVariant& obs)
{
    db().exec(QStringLiteral("insert into %1 (Obs) values (?)").arg(tabela), {obs});
}

// Keeps the items in list order, so comparing the result checks the sorting as well as the
// content.
QStringList linhas(const QTreeWidget* l)
{
    QStringList out;
    for (int i = 0; i < l->topLevelItemCount(); ++i)
        out << l->topLevelItem(i)->text(0);
    return out;
}

// Runs each editor test once per table. The parameter lands in tabela, which chooses both the
// window that abre() builds and the table that insere() and guardado() touch; holding either
// window as a JanelaObs lets the test bodies be shared.
class EditorTest : public DbTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override { tabela = QString::fromLatin1(GetParam()); }
    // The window is destroyed first; then the scripted Alert answers and the database failure hook
    // are cleared, so that neither reaches the next test.
    void TearDown() override
    {
        w.reset();
        Alert::limpaTeste();
        db().setFailureHook({});
    }
    // The window is made active and pending events are run because the tests read
    // QApplication::focusWidget() and send keys to it. Assigning to w builds the new window before
    // the old one is destroyed, so a test that reopens the editor calls w.reset() first.
    void abre()
    {
        if (tabela == QLatin1String("observacoes"))
            w = std::make_unique<WObs>();
        else
            w = std::make_unique<WObsMold>();
        w->show();
        QApplication::setActiveWindow(w.get());
        QCoreApplication::processEvents();
    }
    QString tabela;
    std::unique_ptr<Tabelas::JanelaObs> w;
};
}

// Two presses of Enter are needed: the first only moves the focus from the text to Aceitar, the
// second presses that button. The table is read between them to show that the first one writes
// nothing.
TEST_P(EditorTest, NovoTypedTextIsStoredByAceitarNotByEnter)
{
    insere(tabela, "ZEBRA");
    abre();
    EXPECT_EQ(w->Text1->text(), "ZEBRA");
    EXPECT_FALSE(w->Text1->isEnabled());
    QTest::mouseClick(w->Novo, Qt::LeftButton);
    EXPECT_TRUE(w->emEdicao());
    EXPECT_FALSE(w->Fechar->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), w->Text1);
    QTest::keyClicks(w->Text1, "AMPLIAR 10x15");
    tecla(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), w->Aceitar);
    EXPECT_EQ(guardado(tabela), QStringList{"ZEBRA"});
    tecla(Qt::Key_Return);
    // stored order, not text order; the first row is current again
    EXPECT_EQ(guardado(tabela), (QStringList{"ZEBRA", "AMPLIAR 10x15"}));
    EXPECT_FALSE(w->emEdicao());
    EXPECT_EQ(w->Text1->text(), "ZEBRA");
    EXPECT_EQ(w->DBGrid1->model()->index(1, 0).data().toString(), "AMPLIAR 10x15");
    EXPECT_EQ(QApplication::focusWidget(), w->DBGrid1);
    EXPECT_TRUE(rec.msgs.isEmpty());
}

// Alt+A starts an edit through Alterar. Alt+N then belongs to a button that is disabled during the
// edit, and the letter must not fall through into the text, so MATE stays MATE until Alt+C presses
// Aceitar.
TEST_P(EditorTest, AnAccessKeyOfADisabledButtonAddsNothingToTheText)
{
    RecusaLetrasComAlt();  // as the main window has it
    insere(tabela, "MATE");
    abre();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::AltModifier);
    // Qt answers a button's access key with an animated click that finishes on a timer, so the
    // state is waited for and not read at once.
    EXPECT_EVENTUALLY(w->emEdicao());
    ASSERT_EQ(QApplication::focusWidget(), w->Text1);
    QTest::keyClick(w->Text1, Qt::Key_N, Qt::AltModifier);  // Novo waits for Aceitar
    EXPECT_EQ(w->Text1->text(), "MATE");
    QTest::keyClick(w->Text1, Qt::Key_C, Qt::AltModifier);
    EXPECT_EVENTUALLY(!w->emEdicao());
    EXPECT_EQ(guardado(tabela), QStringList{"MATE"});
}

// The limit of 50 stops typing only. setText() puts all 51 characters in, so the save itself has
// to refuse them with CampoPequeno. The edit stays open with the text intact, and cutting it to 50
// lets the same edit be saved.
TEST_P(EditorTest, ARefusedAceitarIsReportedAndKeepsTheText)
{
    abre();
    QTest::mouseClick(w->Novo, Qt::LeftButton);
    const QString longo(51, QLatin1Char('x'));
    QTest::keyClicks(w->Text1, longo);
    EXPECT_EQ(w->Text1->text().size(), 50);  // typing stops at 50
    w->Text1->setText(longo);               // a pasted-in text reaches the width check
    QTest::mouseClick(w->Aceitar, Qt::LeftButton);
    EXPECT_EQ(rec.textos(), QStringList{textoErro(ErrNo::CampoPequeno, descricaoErro(ErrNo::CampoPequeno))});
    EXPECT_TRUE(w->emEdicao());
    EXPECT_EQ(w->Text1->text(), longo);
    EXPECT_TRUE(guardado(tabela).isEmpty());
    w->Text1->setText(longo.left(50));
    QTest::mouseClick(w->Aceitar, Qt::LeftButton);
    EXPECT_EQ(guardado(tabela), QStringList{longo.left(50)});
    EXPECT_FALSE(w->emEdicao());
}

// With no rows, both buttons do nothing and give no message. Then the middle row of three is
// changed and the last one deleted, so that a write to the wrong row would show in the stored
// list.
TEST_P(EditorTest, AlterarAndEliminarWithoutQuestion)
{
    abre();
    QTest::mouseClick(w->Eliminar, Qt::LeftButton);  // empty table: nothing
    QTest::mouseClick(w->Alterar, Qt::LeftButton);
    EXPECT_FALSE(w->emEdicao());
    EXPECT_TRUE(rec.msgs.isEmpty());

    insere(tabela, "UM");
    insere(tabela, "DOIS");
    insere(tabela, "TRES");
    // The rows were inserted behind the open window, so it is closed and a new one loads them.
    w.reset();
    abre();
    w->DBGrid1->setCurrentIndex(w->DBGrid1->model()->index(1, 0));
    EXPECT_EQ(w->Text1->text(), "DOIS");
    QTest::mouseClick(w->Alterar, Qt::LeftButton);
    w->Text1->selectAll();
    QTest::keyClicks(w->Text1, "DUAS");
    QTest::mouseClick(w->Aceitar, Qt::LeftButton);
    EXPECT_EQ(guardado(tabela), (QStringList{"UM", "DUAS", "TRES"}));

    // No answer is queued, and pedidos() is still empty after the click, which shows that the
    // delete asked nothing.
    Alert::respostasDeTeste({});
    w->DBGrid1->setCurrentIndex(w->DBGrid1->model()->index(2, 0));
    // The focus is set beforehand to check that the delete leaves it on the button, while the
    // current row goes back to the first, UM.
    w->Eliminar->setFocus();
    QTest::mouseClick(w->Eliminar, Qt::LeftButton);
    EXPECT_TRUE(Alert::pedidos().isEmpty());
    EXPECT_EQ(guardado(tabela), (QStringList{"UM", "DUAS"}));
    EXPECT_EQ(w->Text1->text(), "UM");
    EXPECT_EQ(QApplication::focusWidget(), w->Eliminar);
}

// Saving to a row that is gone gives one message and ends the edit. This differs from a text that
// is too wide, where the edit stays open: here no correction of the text could make the save
// succeed.
TEST_P(EditorTest, ARowDeletedElsewhereDoesNotTrapTheEditor)
{
    insere(tabela, "UM");
    abre();
    QTest::mouseClick(w->Alterar, Qt::LeftButton);
    db().exec(QStringLiteral("delete from %1").arg(tabela));
    QTest::keyClicks(w->Text1, "X");
    QTest::mouseClick(w->Aceitar, Qt::LeftButton);
    EXPECT_EQ(rec.msgs.size(), 1);
    EXPECT_FALSE(w->emEdicao());
    EXPECT_TRUE(w->Fechar->isEnabled());
}

// The rowid alone cannot tell that a row is stale. DOIS has id 2; once it is deleted, TRES is
// stored under id 2 as well, so a delete or update by id only would hit the wrong text. Both
// writes must leave the table alone and give one message each.
TEST_P(EditorTest, AStaleRowWhoseIdAnotherRowTookIsNeitherChangedNorDeleted)
{
    insere(tabela, "UM");
    insere(tabela, "DOIS");
    abre();
    w->DBGrid1->setCurrentIndex(w->DBGrid1->model()->index(1, 0));
    ASSERT_EQ(w->Text1->text(), "DOIS");
    // another station deletes DOIS and stores TRES, which takes its id
    auto outra = tmp.outraEstacao();
    // The delete has to come before the insert: it frees the highest id, which the new row then
    // takes, while UM keeps its own.
    auto trocaOUltimo = [&](const QString& texto) {
        outra->exec(QStringLiteral("delete from %1 where rowid = (select max(rowid) from %1)").arg(tabela));
        outra->exec(QStringLiteral("insert into %1 (Obs) values (?)").arg(tabela), {texto});
    };
    trocaOUltimo("TRES");
    QTest::mouseClick(w->Eliminar, Qt::LeftButton);
    EXPECT_EQ(guardado(tabela), (QStringList{"UM", "TRES"}));
    EXPECT_EQ(rec.msgs.size(), 1);

    // The window was not reopened, yet the grid now holds TRES, so the refused delete also
    // reloaded the list.
    w->DBGrid1->setCurrentIndex(w->DBGrid1->model()->index(1, 0));
    ASSERT_EQ(w->Text1->text(), "TRES");
    QTest::mouseClick(w->Alterar, Qt::LeftButton);
    // The swap comes after Alterar, so the edit begins on a current row and only goes stale before
    // Aceitar.
    trocaOUltimo("QUATRO");
    w->Text1->selectAll();
    QTest::keyClicks(w->Text1, "TRES MUDADO");
    QTest::mouseClick(w->Aceitar, Qt::LeftButton);
    EXPECT_EQ(guardado(tabela), (QStringList{"UM", "QUATRO"}));
    EXPECT_EQ(rec.msgs.size(), 2);
}

TEST_P(EditorTest, MakeUpAndPlace)
{
    abre();
    const bool envelopes = tabela == QLatin1String("observacoes");
    EXPECT_EQ(w->objectName(), envelopes ? "WObs" : "WObsMold");
    EXPECT_EQ(w->windowTitle(),
              envelopes ? "Tabela de Observações do Laboratório" : "Tabela de Observações de Molduras");
    EXPECT_EQ(w->pos(), QPoint(0, 0));
    EXPECT_EQ(w->DBGrid1->model()->headerData(0, Qt::Horizontal).toString(), "Observações");
    EXPECT_EQ(w->DBGrid1->model()->columnCount(), 1);
    // The ampersands are part of the check, since they set the access keys that another test
    // presses with Alt: A, N and C. The button held in Fechar has the caption Cancelar.
    const struct {
        QPushButton* b;
        const char* texto;
    } botoes[] = {{w->Novo, "&Novo"},
                  {w->Alterar, "&Alterar"},
                  {w->Aceitar, "A&ceitar"},
                  {w->Eliminar, "&Eliminar"},
                  {w->Fechar, "Cancela&r"}};
    for (const auto& b : botoes)
        EXPECT_EQ(b.b->text(), b.texto);
    EXPECT_FALSE(w->Aceitar->isEnabled());
    EXPECT_FALSE(w->Text1->isEnabled());
    // no walk between the fields: Esc in the text moves nothing
    QTest::mouseClick(w->Novo, Qt::LeftButton);
    tecla(Qt::Key_Escape);
    EXPECT_EQ(QApplication::focusWidget(), w->Text1);
    EXPECT_TRUE(w->emEdicao());
}

// The list's own writes refuse a text that is not valid Unicode, whoever calls
// them, naming the field, and leave the row as it was.
TEST_P(EditorTest, TheListRefusesATextThatIsNotValidUnicode)
{
    insere(tabela, "UM");
    // Works on the list without a window. carrega() has to come first, because altera() below
    // takes its rowid from linhaActual().
    Tabelas::TextosFeitos t(tabela);
    t.carrega();
    // U+D800 is a high surrogate and must be followed by a low one. Here an "S" follows, so the
    // string is not valid UTF-16.
    const QString partido = QStringLiteral("Meio") + QChar(0xD800) + QStringLiteral("Surrog");
    // The insert and the update go through the same checks. ADD_FAILURE() is reached only when a
    // write returns without throwing.
    for (const std::function<void()>& grava : std::initializer_list<std::function<void()>>{
             [&] { t.insere(partido); }, [&] { t.altera(t.linhaActual()->rowid, partido); }}) {
        try {
            grava();
            ADD_FAILURE() << "stored";
        } catch (const Erro& e) {
            EXPECT_EQ(e.numero(), ErrNo::TipoIncompativel);
            EXPECT_EQ(e.descricao(), "O campo Obs tem um carácter inválido.");
        }
        EXPECT_EQ(guardado(tabela), QStringList{"UM"});
    }
}

// The values are table names. abre() compares with "observacoes" and opens WObsMold for anything
// else, so a further table needs a branch there too.
INSTANTIATE_TEST_SUITE_P(Editores, EditorTest, ::testing::Values("observacoes", "obsmold"));

// ---------------------------------------------------------------------------

namespace {
// destino plays the caller's field. The picker gets a pointer to it and writes the result there,
// so it is a member and outlives the windows that the tests hold locally. Its starting text shows
// whether a picker touched it.
class PickerTest : public DbTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override
    {
        tabela = QString::fromLatin1(GetParam());
        destino.setText(QStringLiteral("texto anterior"));
    }
    // Ownership goes to the test, which can therefore open a second picker while the first,
    // already hidden, still exists.
    std::unique_ptr<Tabelas::JanelaEscolheObs> abre()
    {
        std::unique_ptr<Tabelas::JanelaEscolheObs> p;
        if (tabela == QLatin1String("observacoes"))
            p = std::make_unique<WEnvObs>(&destino);
        else
            p = std::make_unique<WMoldObs>(&destino);
        p->show();
        QApplication::setActiveWindow(p.get());
        QCoreApplication::processEvents();
        return p;
    }
    QString tabela;
    QLineEdit destino;
};
}

// Six rows go in and three lines come out: the empty, null and blank texts are left out, and the
// rest are sorted by text although "revelar" was stored first.
TEST_P(PickerTest, LinesInTextOrderAndEnterWritesTheFirst)
{
    for (const QVariant& v : {QVariant("revelar"), QVariant("Ampliar"), QVariant(""), QVariant(), QVariant("  "),
                              QVariant("Copiar")})
        insere(tabela, v);
    auto p = abre();
    EXPECT_EQ(linhas(p->ListView1), (QStringList{"Ampliar", "Copiar", "revelar"}));
    EXPECT_EQ(QApplication::focusWidget(), p->ListView1);
    EXPECT_EQ(p->ListView1->currentItem()->text(0), "Ampliar");
    QTest::keyClick(p->ListView1, Qt::Key_Return);
    EXPECT_FALSE(p->isVisible());
    EXPECT_EQ(p->result(), QDialog::Accepted);
    EXPECT_EQ(destino.text(), "Ampliar");
}

TEST_P(PickerTest, DoubleClickAndSelecionarWriteTheChosenLine)
{
    const QString cinquenta(50, QLatin1Char('m'));
    insere(tabela, "b");
    insere(tabela, cinquenta);
    auto p = abre();
    // The second line is used because the first is already current on opening, so choosing it
    // would prove nothing.
    QTreeWidgetItem* i = p->ListView1->topLevelItem(1);
    const QRect r = p->ListView1->visualItemRect(i);
    // An item view receives its mouse events on the viewport, and visualItemRect() gives viewport
    // coordinates.
    QTest::mouseClick(p->ListView1->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(p->ListView1->viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_EQ(destino.text(), cinquenta);
    EXPECT_FALSE(p->isVisible());

    auto q = abre();
    q->ListView1->setCurrentItem(q->ListView1->topLevelItem(0));
    QTest::mouseClick(q->Selecionar, Qt::LeftButton);
    EXPECT_EQ(destino.text(), "b");
    EXPECT_FALSE(q->isVisible());
}

// With nothing to choose, Selecionar and Enter leave both the window and the field as they were.
// Cancelling does not keep the earlier text: it empties the field, by button or by Esc.
TEST_P(PickerTest, EmptyListKeepsTheWindowOpenAndCancelarErasesTheCallersText)
{
    auto p = abre();
    EXPECT_EQ(p->ListView1->topLevelItemCount(), 0);
    QTest::mouseClick(p->Selecionar, Qt::LeftButton);
    QTest::keyClick(p->ListView1, Qt::Key_Return);
    EXPECT_TRUE(p->isVisible());
    EXPECT_EQ(destino.text(), "texto anterior");
    EXPECT_EQ(p->Fechar->text(), "Cancelar ( &5 )");
    QTest::mouseClick(p->Fechar, Qt::LeftButton);
    EXPECT_FALSE(p->isVisible());
    EXPECT_EQ(destino.text(), "");

    // This time the list has a line, which shows that the erasing on cancel does not depend on an
    // empty list.
    insere(tabela, "x");
    destino.setText(QStringLiteral("outro"));
    auto q = abre();
    QTest::keyClick(q->ListView1, Qt::Key_Escape);
    EXPECT_FALSE(q->isVisible());
    EXPECT_EQ(q->result(), QDialog::Rejected);
    EXPECT_EQ(destino.text(), "");
    EXPECT_TRUE(rec.msgs.isEmpty());
}

TEST_P(PickerTest, MakeUp)
{
    auto p = abre();
    const bool envelopes = tabela == QLatin1String("observacoes");
    EXPECT_EQ(p->objectName(), envelopes ? "WEnvObs" : "WMoldObs");
    EXPECT_EQ(p->windowTitle(), envelopes ? "Observações de Envelopes" : "Tipos de Trabalho de Molduras");
    EXPECT_EQ(p->ListView1->headerItem()->text(0), "Observações");
    EXPECT_EQ(p->ListView1->columnCount(), 1);
    EXPECT_EQ(p->Selecionar->text(), "&Selecionar");
    EXPECT_EQ(p->Fechar->text(), "Cancelar ( &5 )");
    // The masked flags must be zero, so a single one of these title bar buttons is enough to fail.
    EXPECT_FALSE(p->windowFlags() & (Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint));
    p->reject();
}

INSTANTIATE_TEST_SUITE_P(Pickers, PickerTest, ::testing::Values("observacoes", "obsmold"));

// The clerk walks to a button with Tab and presses Enter on it: the button
// does its work, as Enter in the list does for Selecionar.
TEST_P(PickerTest, EnterOnAButtonPressesIt)
{
    insere(tabela, "Ampliar");
    insere(tabela, "Copiar");
    // The Tab counts fix the order list, Selecionar, Fechar. In the second case two Tabs reach
    // Fechar, and Enter there rejects the dialog and leaves the field empty.
    const struct {
        const char* nome;
        int tabs;          // Tab presses from the list
        const char* botao;
        int resultado;
        const char* fica;  // the caller's field afterwards
    } casos[] = {
        {"Selecionar", 1, "Selecionar", QDialog::Accepted, "Ampliar"},
        {"Cancelar", 2, "Fechar", QDialog::Rejected, ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // Set again for each case, as the previous one has changed the field.
        destino.setText(QStringLiteral("texto anterior"));
        auto p = abre();
        for (int i = 0; i < c.tabs; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        // Checked before Enter is sent, so a changed Tab order fails here and not as a puzzling
        // result further down.
        ASSERT_EQ(QApplication::focusWidget()->objectName(), c.botao);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_FALSE(p->isVisible());
        EXPECT_EQ(p->result(), c.resultado);
        EXPECT_EQ(destino.text(), QString::fromLatin1(c.fica));
    }
}
