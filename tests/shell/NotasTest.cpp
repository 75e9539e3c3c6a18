/*
 * Checks the clerk's notes from the keyboard down to the bytes on disk. The editor Wnotas1 saves
 * through Notas into the program's settings, the list window Wnotas shows what is stored, and on
 * closing it writes the rows it shows to a file of fixed-width records. The settings are shared by
 * the tests here, so the fixture empties them around each one. Notices to the user are collected
 * in rec, which a test clears before it expects a new one. Editors and windows may go away only
 * after events have run, hence the waits before the store, list or file is read.
 */
#include "common/Janelas.h"
#include "common/Navegacao.h"
#include "platform/Sessao.h"
#include "platform/Settings.h"
#include "shell/AWMain.h"
#include "shell/Notas.h"
#include "shell/Utilitarios.h"
#include "shell/VistaLista.h"
#include "shell/Wnotas.h"
#include "shell/frmLogin.h"
#include "support/Fixtures.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTimer>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTextCursor>

namespace {
// Empties the notes both before and after each test: before, so that counts and lists start from
// nothing, and after, so that no note is left in the settings for whatever runs next.
class NotasTest : public DbTest {
protected:
    void SetUp() override { limpa(); }
    void TearDown() override { limpa(); }
    static void limpa()
    {
        // The loop runs over a list of keys taken beforehand, so deleting the entries does not
        // disturb it.
        for (const QString& k : GetAllSettings(Notas::App, Notas::Seccao).keys())
            DeleteSetting(Notas::App, Notas::Seccao, k);
    }
    static QStringList titulos(const QList<Nota>& ns)
    {
        QStringList out;
        for (const Nota& n : ns)
            out << n.titulo;
        return out;
    }
    // Column 0 of the list holds the title and column 1 the content. The rows come in the order
    // shown, so comparing the result also checks the sorting.
    static QStringList titulos(const VistaLista* v)
    {
        QStringList out;
        for (int i = 0; i < v->linhas(); ++i)
            out << v->texto(i, 0);
        return out;
    }
    // A file that cannot be opened gives an empty array, the same as an empty file. The tests
    // therefore compare sizes or beginnings that an empty array cannot meet.
    static QByteArray ficheiro()
    {
        QFile f(Notas::caminhoFicheiro());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};
}

TEST_F(NotasTest, StoreRoundTripSearchAndCase)
{
    Notas::grava("Banana", "amarela\ncom duas linhas, e vírgulas");
    Notas::grava("ANA", "telefone 291");
    Notas::grava("Compras", "ana e pão"); // content is not searched
    EXPECT_EQ(Notas::conteudo("Banana"), "amarela\ncom duas linhas, e vírgulas");
    // The spaces around the word are dropped and case is ignored. "ana" is found inside "Banana"
    // too, while "Compras" has it only in its content and stays out.
    EXPECT_EQ(titulos(Notas::procura(" ana ")), (QStringList{"ANA", "Banana"}));
    EXPECT_EQ(titulos(Notas::procura("")).size(), 3);
    // Titles that differ only in letter case name the same note.
    Notas::grava("ana", "novo");
    EXPECT_EQ(Notas::todas().size(), 3);
    EXPECT_EQ(Notas::conteudo("ANA"), "novo");
    Notas::elimina("BANANA");
    // The note saved again as "ana" is still listed as "ANA": the first spelling of the title
    // stays and only the content is replaced.
    EXPECT_EQ(titulos(Notas::todas()), (QStringList{"ANA", "Compras"}));
}

TEST_F(NotasTest, TitlesThatCannotBeKept)
{
    EXPECT_EQ(Notas::validaTitulo(""), "O Titulo da Nota não pode ser em Branco");
    EXPECT_EQ(Notas::validaTitulo("   "), "O Titulo da Nota não pode ser em Branco");
    EXPECT_EQ(Notas::validaTitulo("IVA 23/12"), "O Titulo da Nota não pode conter o carácter / !");
    // Of the characters tried here only the slash is refused. Backslash, equals sign, hash,
    // semicolon and brackets are accepted, and the store has to give them back unchanged.
    EXPECT_EQ(Notas::validaTitulo("Fornecedor \\ Kodak = #1; [a]"), "");
    Notas::grava("Fornecedor \\ Kodak = #1; [a]", "x");
    EXPECT_EQ(titulos(Notas::todas()), QStringList{"Fornecedor \\ Kodak = #1; [a]"});
}

TEST_F(NotasTest, RecordLayout)
{
    const QByteArray r = Notas::registo({"Doze letras", "Conteúdo €"});
    // A record is 40 bytes of title and 256 of content, 296 in all, padded with spaces and with no
    // separator or line end.
    ASSERT_EQ(r.size(), 296);
    EXPECT_EQ(r.left(40), QByteArray("Doze letras") + QByteArray(29, ' '));
    // One byte per character, as in Windows-1252: ú is FA and € is 80, so the ten characters fill
    // bytes 40 to 49 and 246 spaces follow. The literal is split because the d after \xfa would
    // otherwise be read as another hexadecimal digit.
    EXPECT_EQ(r.mid(40, 10), QByteArray("Conte\xfa" "do \x80"));
    EXPECT_EQ(r.mid(50), QByteArray(246, ' '));
    // What exceeds a field is cut, so it cannot push the next field out of place: 50 letters
    // become 40 and 300 become 256.
    const QByteArray longo = Notas::registo({QString(50, 'T'), QString(300, 'c')});
    EXPECT_EQ(longo, QByteArray(40, 'T') + QByteArray(256, 'c'));
}

TEST_F(NotasTest, FileHoldsExactlyTheNotesWritten)
{
    QList<Nota> dez;
    for (int i = 0; i < 10; ++i)
        dez.append({QString("Nota %1").arg(i), "texto"});
    Notas::escreveFicheiro(dez);
    EXPECT_EQ(ficheiro().size(), 10 * 296);
    // The shorter list has to replace the longer file entirely. Were the old bytes kept, the size
    // would remain 2960 instead of 888 and seven old notes would follow the new ones.
    Notas::escreveFicheiro(dez.mid(0, 3));
    const QByteArray f = ficheiro();
    ASSERT_EQ(f.size(), 3 * 296);
    // The third record starts at byte 592. The space after the 2 shows that the title ends there
    // and padding begins.
    EXPECT_TRUE(f.mid(2 * 296).startsWith("Nota 2 "));
}

TEST_F(NotasTest, NewNoteWithTheKeyboard)
{
    Wnotas w;
    w.show();
    EXPECT_EQ(w.ListView1->vista(), VistaLista::Vista::Icones);
    EXPECT_EQ(w.botao(1)->toolTip(), "Eliminar a Nota Selecionada");
    EXPECT_EQ(w.botao(7)->toolTip(), "Pesquisar Notas");
    w.botao(2)->trigger();
    Wnotas1* ed = w.editor();
    ASSERT_TRUE(ed);
    // Key presses go to the widget that has the focus, so the editor is made active and the test
    // waits until the title box has it.
    QApplication::setActiveWindow(ed);
    ASSERT_EVENTUALLY((QApplication::focusWidget()) == (ed->Text1));

    // An empty title is refused and nothing is stored.
    ed->Command1->click();
    EXPECT_EQ(rec.textos(), QStringList{"O Titulo da Nota não pode ser em Branco"});
    EXPECT_TRUE(Notas::todas().isEmpty());
    ASSERT_TRUE(w.editor());

    QTest::keyClicks(ed->Text1, "Laboratorio");
    QTest::keyClick(ed->Text1, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), ed->Text2);
    // Of the 300 letters typed, the content box takes 256, the width of the content in the file's
    // record, so a note saved here is not cut when written there.
    QTest::keyClicks(ed->Text2, QString(300, 'x'));
    EXPECT_EQ(ed->Text2->toPlainText().size(), 256);
    ed->Command1->click();
    ASSERT_EVENTUALLY(w.editor() == nullptr);
    EXPECT_EQ(Notas::conteudo("Laboratorio"), QString(256, 'x'));
    ASSERT_EQ(w.ListView1->linhas(), 1);
    EXPECT_EQ(w.ListView1->texto(0, 0), "Laboratorio");
}

TEST_F(NotasTest, ContentBeyondItsWidthIsRefusedWholeAndWhatWasWrittenStays)
{
    // At 253 characters there is room for exactly three more, which lets the cases fall on both
    // sides of the limit: 253 + 4 = 257 is refused, 253 + 3 = 256 goes in. A line break counts as
    // one character.
    const QString quase = QString(250, 'a') + "FIM";  // 253 characters
    const QString aviso = "A Nota não pode ter mais de 256 caracteres !";
    const struct {
        int posicao;
        QString colado, resultado;
        bool recusado;
    } casos[] = {
        {0, "0123456789", quase, true},           // a paste at the start kept the end
        {100, "xyzw", quase, true},
        {0, "123", "123" + quase, false},         // up to the width it goes in
        {253, "\n\n\n", quase + "\n\n\n", false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.colado.toStdString());
        rec.clear();
        // False opens the editor on an existing note with its title and content filled in, where
        // true starts a new one.
        Wnotas1 ed(false, "Recado", quase);
        ed.show();
        QTextCursor cursor = ed.Text2->textCursor();
        cursor.setPosition(c.posicao);
        ed.Text2->setTextCursor(cursor);
        QGuiApplication::clipboard()->setText(c.colado);
        ed.Text2->paste();
        EXPECT_EQ(ed.Text2->toPlainText(), c.resultado);
        EXPECT_EQ(rec.textos(), c.recusado ? QStringList{aviso} : QStringList{});
        if (c.recusado) {
            // A refused paste also leaves the cursor where it was, so the clerk can go on from the
            // same place.
            EXPECT_EQ(ed.Text2->textCursor().position(), c.posicao);
        }
        // a key typed at the width is refused the same way
        rec.clear();
        // Types one letter more than fits. From 253 characters that is four keys: three go in and
        // the fourth brings the notice. From 256 it is a single key, refused at once. Either way
        // exactly one notice is expected.
        QTest::keyClicks(ed.Text2, QString(256 - ed.Text2->toPlainText().size() + 1, 'k'));
        EXPECT_EQ(ed.Text2->toPlainText().size(), 256);
        EXPECT_EQ(rec.textos(), QStringList{aviso});
        ed.Command1->click();
        EXPECT_EQ(Notas::conteudo("Recado"), ed.Text2->toPlainText());
    }
}

TEST_F(NotasTest, GravarAndCancelarArePressedWithTabAndEnter)
{
    // The editor's buttons have no access key: the clerk walks to them with
    // Tab and presses Enter.
    RecusaLetrasComAlt();  // as the main window has it
    // One Tab from the content reaches Command1, which saves, and a second reaches Command2, which
    // discards.
    struct Caso {
        int tabs;  // from the content
        bool gravada;
    };
    for (const Caso c : {Caso{1, true}, Caso{2, false}}) {
        SCOPED_TRACE(c.tabs);
        Wnotas w;
        w.show();
        w.botao(2)->trigger();
        // The QPointer turns null when the editor is destroyed, which is what the wait after Enter
        // looks for. A plain pointer would be left dangling.
        QPointer<Wnotas1> ed = w.editor();
        ASSERT_TRUE(ed);
        QApplication::setActiveWindow(ed);
        ASSERT_EVENTUALLY((QApplication::focusWidget()) == (ed->Text1));
        QTest::keyClicks(ed->Text1, "Moldura");
        QTest::keyClick(ed->Text1, Qt::Key_Return);
        QTest::keyClicks(ed->Text2, "pronta");
        for (int i = 0; i < c.tabs; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), c.gravada ? ed->Command1 : ed->Command2);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        ASSERT_EVENTUALLY(!ed);
        EXPECT_EQ(Notas::conteudo("Moldura"), c.gravada ? "pronta" : "");
        EXPECT_EQ(w.ListView1->linhas(), c.gravada ? 1 : 0);
        // The first case stores "Moldura". Left there, it would make the second case find content
        // and a row where it expects none.
        limpa();
    }
}

TEST_F(NotasTest, EscInTheEditorKeepsWhatWasTyped)
{
    // The editor has no close box: only "Gravar" and "Cancelar" end it. Esc,
    // which steps back a field elsewhere in the program, loses nothing.
    Notas::grava("Fornecedor", "telefone");
    // Covers a new note with Esc pressed in the title, a new note with Esc in the content, and an
    // existing note with Esc in the content. An existing note's title is locked, so there is no
    // fourth case.
    struct Caso {
        bool nova;
        bool noTitulo;  // Esc pressed in the title, else in the content
    };
    for (const Caso c : {Caso{true, true}, Caso{true, false}, Caso{false, false}}) {
        SCOPED_TRACE(QString("nova %1, no titulo %2").arg(c.nova).arg(c.noTitulo).toStdString());
        Wnotas w;
        w.show();
        if (c.nova) {
            w.botao(2)->trigger();
        } else {
            w.ListView1->selecciona(0);
            w.editaSeleccionada();
        }
        QPointer<Wnotas1> ed = w.editor();
        ASSERT_TRUE(ed);
        QApplication::setActiveWindow(ed);
        if (c.nova) {
            ASSERT_EVENTUALLY((QApplication::focusWidget()) == (ed->Text1));
            // The new note takes the title of the one already stored, so saving it replaces that
            // note's content instead of adding a second note.
            QTest::keyClicks(ed->Text1, "Fornecedor");
            if (c.noTitulo) {
                QTest::keyClick(ed->Text1, Qt::Key_Escape);
                // A close caused by Esc might come only with later events, so these are let
                // through before the editor is checked.
                Esperas::assenta();
                ASSERT_TRUE(ed);
            }
            QTest::keyClick(ed->Text1, Qt::Key_Return);
        }
        ASSERT_EVENTUALLY((QApplication::focusWidget()) == (ed->Text2));
        // For the existing note this makes the typing replace "telefone" instead of adding to it.
        // In a new note there is nothing to select.
        ed->Text2->selectAll();
        QTest::keyClicks(ed->Text2, "rua do Carmo");
        if (!c.noTitulo) {
            QTest::keyClick(ed->Text2, Qt::Key_Escape);
            Esperas::assenta();
            ASSERT_TRUE(ed);
        }
        ASSERT_EQ(w.editor(), ed.data());
        ASSERT_TRUE(ed->isVisible());
        EXPECT_EQ(ed->Text1->text(), "Fornecedor");
        EXPECT_EQ(ed->Text2->toPlainText(), "rua do Carmo");
        ed->Command1->click();
        ASSERT_EVENTUALLY(w.editor() == nullptr);
        EXPECT_EQ(Notas::conteudo("Fornecedor"), "rua do Carmo");
        // Puts the old content back, so that the next case again starts with something other than
        // what it types and its save can be seen.
        Notas::grava("Fornecedor", "telefone");
    }
}

TEST_F(NotasTest, EditDeleteSearchSortAndTheFileAtClosing)
{
    for (const char* t : {"Banana", "ANA", "Compras", "Zebra"})
        Notas::grava(t, QString("de %1").arg(t));
    // Made with new because closing the window deletes it. After close() the pointer must not be
    // used until it is given a new window, as happens further down.
    auto* w = new Wnotas;
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->show();
    ASSERT_EQ(w->ListView1->linhas(), 4);

    // an existing note: the title is locked, the content column follows the save
    const int compras = int(titulos(w->ListView1).indexOf("Compras"));
    w->ListView1->selecciona(compras);
    Q_EMIT w->ListView1->duploClique(compras);
    Wnotas1* ed = w->editor();
    ASSERT_TRUE(ed);
    EXPECT_FALSE(ed->Text1->isEnabled());
    EXPECT_EQ(ed->Text2->toPlainText(), "de Compras");
    ed->Text2->setPlainText("pão, leite");
    ed->Command1->click();
    ASSERT_EVENTUALLY(w->editor() == nullptr);
    EXPECT_EQ(Notas::conteudo("Compras"), "pão, leite");
    // The row is updated in place, with no need to open the window again.
    EXPECT_EQ(w->ListView1->texto(compras, 1), "pão, leite");

    // delete: gone from the store and the list, without a question
    w->ListView1->selecciona(int(titulos(w->ListView1).indexOf("Zebra")));
    w->botao(1)->trigger();
    EXPECT_FALSE(Notas::todas().isEmpty());
    EXPECT_FALSE(titulos(Notas::todas()).contains("Zebra"));
    EXPECT_FALSE(titulos(w->ListView1).contains("Zebra"));

    w->botao(4)->trigger();
    EXPECT_EQ(w->ListView1->vista(), VistaLista::Vista::IconesPequenos);
    w->botao(5)->trigger();
    EXPECT_EQ(w->ListView1->vista(), VistaLista::Vista::Relatorio);

    // the first header click sorts descending, the next ascending
    Q_EMIT w->ListView1->cabecalhoClicado(0);
    EXPECT_EQ(titulos(w->ListView1), (QStringList{"Compras", "Banana", "ANA"}));
    Q_EMIT w->ListView1->cabecalhoClicado(0);
    EXPECT_EQ(titulos(w->ListView1), (QStringList{"ANA", "Banana", "Compras"}));

    // the file first holds all three, then only what a search shows
    w->close();
    // Closing the window writes the file: "Zebra" was deleted, so three records of 296 bytes
    // remain.
    EXPECT_EQ(ficheiro().size(), 3 * 296);
    w = new Wnotas;
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->show();
    w->Text1->setText("ana");
    w->botao(7)->trigger();
    EXPECT_EQ(w->ListView1->linhas(), 2);
    // Button 6 shows all the notes again but leaves the word in the search box, so the next press
    // of button 7 finds the same two notes.
    w->botao(6)->trigger();
    EXPECT_EQ(w->ListView1->linhas(), 3);
    w->botao(7)->trigger();
    w->close();
    const QByteArray f = ficheiro();
    // Only the two rows on show at closing are written, 592 bytes. "Compras" is left out of the
    // file though nothing here deleted it from the store.
    ASSERT_EQ(f.size(), 2 * 296);
    EXPECT_TRUE(f.startsWith("ANA "));
    EXPECT_TRUE(f.mid(296).startsWith("Banana "));
}

TEST_F(NotasTest, FromThePopUpMenuAndWrittenWhenTheMainWindowCloses)
{
    // Registers the windows under their codes. It has to come before Janelas::abre, which opens
    // them by code.
    registaJanelasUtilitarios();
    for (const char* code : {"t09", "u01", "u02", "bd2"})
        EXPECT_TRUE(Janelas::procura(code)) << code;
    Notas::grava("Recado", "ligar ao fornecedor");
    sessao().defineUtilizador("00", "NORTIK");
    QPointer<AWMain> m = new AWMain;
    m->show();
    ASSERT_TRUE(Janelas::abre("bd2"));
    ASSERT_EQ(m->mdi()->subWindowList().size(), 1);
    auto* w = qobject_cast<Wnotas*>(m->mdi()->subWindowList().first()->widget());
    ASSERT_TRUE(w);
    EXPECT_EQ(w->ListView1->linhas(), 1);
    // Only the main window is closed here. The notes window inside it must still write its file,
    // which is read once the main window is gone.
    m->close();
    ASSERT_EVENTUALLY(m.isNull());
    EXPECT_TRUE(ficheiro().startsWith("Recado "));
    EXPECT_EQ(ficheiro().size(), 296);
}

// The editor, modal over the main window, still offers the main window's
// pop-up menu, and its items work with the mouse.
TEST_F(NotasTest, PopUpMenuWorksOverTheModalEditor)
{
    registaJanelasUtilitarios();
    // The test presses Esc in the password form further down, so the form's termination hook is
    // replaced by one that does nothing. The default is put back before the test ends.
    frmLogin::setTerminaPrograma([] {});
    sessao().defineUtilizador("00", "NORTIK");
    QPointer<AWMain> m = new AWMain;
    m->show();
    ASSERT_TRUE(Janelas::abre("bd2"));
    auto* w = qobject_cast<Wnotas*>(m->mdi()->subWindowList().first()->widget());
    ASSERT_TRUE(w);
    w->novaNota();
    Wnotas1* ed = w->findChild<Wnotas1*>();
    ASSERT_TRUE(ed);
    ASSERT_EVENTUALLY(ed->isVisible());
    // The right click is sent to the editor itself, with its position both in the editor and on
    // the screen, yet the menu expected is the main window's.
    QContextMenuEvent direito(QContextMenuEvent::Mouse, QPoint(5, 5), ed->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(ed, &direito);
    QMenu* menu = m->BDireito();
    ASSERT_EVENTUALLY(menu->isVisible());
    QString aberto;
    // Set up before the click, since the form opens only as a result of it. The handler notes the
    // title and sends Esc to the form.
    quando<frmLogin>([&](frmLogin* f) {
        aberto = f->windowTitle();
        QTest::keyClick(f->txtPassword, Qt::Key_Escape);
    });
    // A real click at the item's place, not trigger(): the action would run even if the modal
    // editor kept the mouse from reaching the menu.
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(m->item("bd1")).center());
    ASSERT_EVENTUALLY(aberto == "PassWord de Bloqueio");
    EXPECT_TRUE(ed->isVisible());
    // The modal editor is ended before the main window is closed.
    ed->Command2->click();
    frmLogin::setTerminaPrograma({});
    m->close();
    ASSERT_EVENTUALLY(m.isNull());
}

TEST_F(NotasTest, AStoreThatCannotBeWrittenIsReportedAndNothingIsLost)
{
    Notas::grava("Compras", "pão");
    Wnotas w;
    w.show();
    ASSERT_EQ(w.ListView1->linhas(), 1);
    {
        // Writing to the settings fails for as long as this object lives. The block ends it, so
        // the store is read afterwards in its normal state.
        DefinicoesSemEscrita semEscrita;
        // a new note: the editor stays open with what was typed
        w.botao(2)->trigger();
        Wnotas1* ed = w.editor();
        ASSERT_TRUE(ed);
        QTest::keyClicks(ed->Text1, "Laboratorio");
        QTest::keyClick(ed->Text1, Qt::Key_Return);
        QTest::keyClicks(ed->Text2, "revelar");
        ed->Command1->click();
        EXPECT_EQ(rec.textos(), QStringList{"Permissão não concedida. "});
        // It must be the very same editor, not one opened again, with both fields as typed, so
        // that the clerk can try to save once more.
        ASSERT_EQ(w.editor(), ed);
        EXPECT_EQ(ed->Text1->text(), "Laboratorio");
        EXPECT_EQ(ed->Text2->toPlainText(), "revelar");
        EXPECT_EQ(titulos(w.ListView1), QStringList{"Compras"});
        ed->Command2->click();
        ASSERT_EVENTUALLY(w.editor() == nullptr);

        // a deletion that cannot be kept leaves the note in the list
        rec.clear();
        w.ListView1->selecciona(0);
        w.botao(1)->trigger();
        EXPECT_EQ(rec.textos(), QStringList{"Permissão não concedida. "});
        // The row may go only once the store has accepted the deletion, otherwise the list would
        // hide a note that still exists.
        EXPECT_EQ(titulos(w.ListView1), QStringList{"Compras"});
    }
    EXPECT_EQ(titulos(Notas::todas()), QStringList{"Compras"});
    EXPECT_EQ(Notas::conteudo("Laboratorio"), "");
}

// Half a surrogate pair in a title or a note: the store would keep another
// character, so the editor refuses the note, says which field, and keeps it open.
TEST_F(NotasTest, ATextThatIsNotValidUnicodeIsRefusedNotStored)
{
    // D800 is the first half of a surrogate pair, and the letter S after it cannot be the second,
    // so the text is not valid UTF-16.
    const QString partido = QStringLiteral("Meio") + QChar(0xD800) + QStringLiteral("Surrog");
    // Each case spoils one field and leaves the other valid, so the notice has to name the right
    // one.
    const struct {
        QString titulo, conteudo, aviso;
    } casos[] = {
        {partido, "nota", "O campo Titulo tem um carácter inválido."},
        {"Recado", partido, "O campo Nota tem um carácter inválido."},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.aviso.toStdString());
        rec.clear();
        Wnotas1 ed(true, "", "");
        ed.show();
        ed.Text1->insert(c.titulo);
        ed.Text2->setPlainText(c.conteudo);
        ed.Command1->click();
        EXPECT_EQ(rec.textos(), QStringList{c.aviso});
        EXPECT_TRUE(ed.isVisible());
        EXPECT_TRUE(Notas::todas().isEmpty());
    }
    // The store refuses such a text by itself too, with an exception, so the rule does not depend
    // on the editor's check.
    EXPECT_THROW(Notas::grava("Recado", partido), Erro);
    EXPECT_TRUE(Notas::todas().isEmpty());
}
