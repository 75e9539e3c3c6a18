// The start's notices, each with its longest text, laid out on the smallest
// screen the program supports and on a larger one (this program runs on a
// screen of 1024x768 and again on one of 1280x1024): every line of the text
// inside the box, the box on the screen, the buttons below the text. Read
// from the boxes' geometry, as the clerk would see them. The longest inputs:
// a working folder whose name is 200 letters with no place to break a line
// at, holding the 70 dated backups of a long-lived shop.
#include "common/Alert.h"
#include "common/Mensagens.h"
#include "common/TrataErro.h"
#include "common/WAlert.h"
#include "platform/loja/LojaPerdida.h"
#include "platform/loja/Manutencao.h"
#include "platform/loja/Mudanca.h"
#include "platform/Relogio.h"
#include "platform/loja/Schema.h"
#include "platform/Servidor.h"
#include "shell/Aplicacao.h"
#include "shell/Arranque.h"
#include "shell/Reparacao.h"
#include "support/Escriturario.h"
#include "support/Programa.h"

#include <QClipboard>
#include <QDialogButtonBox>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTextLayout>
#include <QTimer>
#include <climits>

namespace {

struct Disposicao {
    bool rola = false;  // the text scrolls in its frame
    QString texto;      // the text shown, as it was written
};

// Every line of `rotulo`'s text laid out at its width within its height; the
// label wholly in view in the box (or, when the text is taller than the
// screen, whole in a frame that scrolls, the box as tall as the screen
// lets it be); the box on the screen; `botoes` below the text, in the box.
Disposicao confereCaixa(QWidget* caixa, QLabel* rotulo, const QList<QWidget*>& botoes)
{
    Disposicao d;
    const QSize ecra = caixa->screen()->geometry().size();
    EXPECT_TRUE(ecra == QSize(1024, 768) || ecra == QSize(1280, 1024)) << ecra.width() << "x" << ecra.height();
    EXPECT_TRUE(caixa->screen()->availableGeometry().contains(caixa->frameGeometry()))
        << "the box " << caixa->frameGeometry().width() << "x" << caixa->frameGeometry().height() << " at "
        << caixa->frameGeometry().x() << "," << caixa->frameGeometry().y();
    if (!rotulo) {
        ADD_FAILURE() << "no text in the box";
        return d;
    }
    d.texto = semQuebras(rotulo->text());
    const QRect dentro = rotulo->contentsRect();
    const QRect precisa = rotulo->fontMetrics().boundingRect(QRect(0, 0, dentro.width(), 100000),
                                                             int(rotulo->alignment()) | Qt::TextWordWrap, rotulo->text());
    EXPECT_LE(precisa.width(), dentro.width()) << "a line wider than the label:\n" << d.texto.toStdString();
    EXPECT_LE(precisa.height(), dentro.height()) << "the text's lines below the label's end";
    const QRect noRotulo(rotulo->mapTo(caixa, dentro.topLeft()), dentro.size());
    // what of the box shows the text: the frame's viewport, or the box itself
    QRect visivel = caixa->rect();
    int fundoDoTexto = noRotulo.bottom();
    for (QWidget* w = rotulo->parentWidget(); w && w != caixa; w = w->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(w)) {
            const QWidget* v = area->viewport();
            visivel = QRect(v->mapTo(caixa, QPoint(0, 0)), v->size());
            fundoDoTexto = visivel.bottom();
            d.rola = !visivel.contains(noRotulo);
            // scrolled or not, the text as wide as what shows it
            EXPECT_LE(noRotulo.right(), visivel.right()) << "the text's right edge out of view";
        }
    EXPECT_TRUE(caixa->rect().contains(visivel))
        << "the text shown " << visivel.width() << "x" << visivel.height() << " in a box of " << caixa->width() << "x"
        << caixa->height();
    if (d.rola) {
        // scrolling only past the screen: the box as tall as the screen allows
        EXPECT_GT(caixa->frameGeometry().height(), caixa->screen()->availableGeometry().height() * 3 / 4);
    }
    for (QWidget* b : botoes) {
        if (!b->isVisible())
            continue;
        const QRect r(b->mapTo(caixa, QPoint(0, 0)), b->size());
        EXPECT_TRUE(caixa->rect().contains(r)) << b->objectName().toStdString();
        EXPECT_GT(r.top(), fundoDoTexto) << b->objectName().toStdString() << " over the text";
    }
    return d;
}

// The question box up: its layout read, then the button `botao` (Cancelar by default).
void confereAlert(Disposicao* d, int botao = 0)
{
    quando<WAlert>([d, botao](WAlert* a) {
        *d = confereCaixa(a, a->Label1, {a->Command1, a->Command2, a->Command4});
        Escriturario::clica(botao == 1 ? a->Command1 : botao == 2 ? a->Command2 : a->Command4);
    });
}

// The notice box up: its layout read, then OK.
void confereMsgBox(Disposicao* d)
{
    quando<QMessageBox>([d](QMessageBox* m) {
        QLabel* rotulo = m->findChild<QLabel*>(QStringLiteral("TextoRolado"));
        if (!rotulo)
            rotulo = m->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        QList<QWidget*> botoes;
        for (QAbstractButton* b : m->buttons())
            botoes << b;
        *d = confereCaixa(m, rotulo, botoes);
        m->accept();
    });
}

// A start refused asks the program to end, and with no loop of the
// application running the request stays, ending the next start's boxes as
// soon as they open: a turn of the loop clears it, as between two tests.
void largaPedidoDeSaida()
{
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
}

struct AvisosTest : ::testing::Test {
    QTemporaryDir drive;
    // the working folder's name: 200 letters with no separator in them
    QString nome;
    QString pasta;
    QString antes;
    void SetUp() override
    {
        nome = QString("LojaDaAvenidaDaRepublicaNumeroMilNovecentosENoventaENoveSegundoAndarEsquerdo").repeated(3).left(200);
        pasta = QDir(drive.path()).filePath(nome);
        ASSERT_TRUE(QDir().mkpath(pasta));
        qputenv("LUMORA_DRIVE_J", drive.path().toLocal8Bit());
        antes = QDir::currentPath();
        QDir::setCurrent(pasta);
        Relogio::define(QDateTime(QDate(2026, 12, 16), QTime(9, 53, 20)));
        Alert::limpaTeste();
    }
    void TearDown() override
    {
        Db::closeMain();
        Manutencao::terminaSessoes();
        QDir::setCurrent(antes);
        Relogio::define({});
    }
    // The longest history a notice names: more than it lists, each name the
    // longest of its kind.
    static QStringList historiaLonga()
    {
        QStringList h{"wcontadores.db", "Whistpmc.db", "wcartao.db", "DBErros.db", "Whistpmc.db-journal",
                      "ErrorLog-pendente.txt", "wkoar7-copia-2026-12-16-095320-2.bak (cópia de segurança)"};
        for (int i = 10; i < 22; ++i)
            h << QString("wkora7-substituido-2026-12-%1-095320-2.db (original substituído por uma cópia)").arg(i);
        return h;
    }
    void escreve(const QString& nomeFicheiro, const QByteArray& b, const QDateTime& data = {}) const
    {
        QFile f(QDir(pasta).filePath(nomeFicheiro));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(b);
        if (data.isValid())
            ASSERT_TRUE(f.setFileTime(data, QFileDevice::FileModificationTime));
    }
    // A long-lived shop's files: the main file and its side files, and 70
    // dated backups of the main file, the oldest sound (a copy of the main
    // file) unless `semBoa`, the 69 after it damaged at their head.
    void lojaComCopias(bool semBoa = false) const
    {
        Db::openMain(pasta);
        Db::closeMain();
        Manutencao::terminaSessoes();
        QFile principal(QDir(pasta).filePath("wkora7.db"));
        ASSERT_TRUE(principal.open(QIODevice::ReadOnly));
        QByteArray boa = principal.readAll();
        QByteArray danificada = boa;
        danificada.replace(0, 100, QByteArray(100, '\0'));
        const QDateTime primeira(QDate(2026, 9, 1), QTime(18, 30));
        for (int i = 0; i < 70; ++i) {
            const QDateTime data = primeira.addDays(i);
            ASSERT_NO_FATAL_FAILURE(escreve("wkoar7-copia-" + data.toString("yyyy-MM-dd-HHmmss") + "-2.bak",
                                            i == 0 && !semBoa ? boa : danificada, data));
        }
    }
};
}

// The start over a lost main file beside that history: the question naming
// a few of the files, the damaged backups and the sound one, and the choices.
TEST_F(AvisosTest, TheLostMainFilesQuestionWithItsChoicesShowsWhole)
{
    ASSERT_NO_FATAL_FAILURE(lojaComCopias());
    ASSERT_NO_FATAL_FAILURE(escreve("wkora7.db", QByteArray(8192, 'z')));
    Disposicao d;
    confereAlert(&d);
    Aplicacao app({"j", nome, "SE"});
    EXPECT_FALSE(app.mostraLogin());
    EXPECT_FALSE(d.rola);
    EXPECT_TRUE(d.texto.contains(" ficheiros): não se começa uma loja nova")) << d.texto.toStdString();
    EXPECT_TRUE(d.texto.contains(" e mais 61 ficheiros não estão em bom estado")) << d.texto.toStdString();
    EXPECT_TRUE(d.texto.contains("- a cópia de segurança mais recente em bom estado, "
                                 "wkoar7-copia-2026-09-01-183000-2.bak de 01-09-2026 18:30"))
        << d.texto.toStdString();
}

// The same with the history alone, no way back but the repair of nothing:
// a notice.
TEST_F(AvisosTest, TheLostMainFilesNoticeWithoutAWayBackShowsWhole)
{
    ASSERT_NO_FATAL_FAILURE(lojaComCopias(true));
    ASSERT_NO_FATAL_FAILURE(escreve("wkora7.db", {}));
    Disposicao d;
    confereMsgBox(&d);
    Aplicacao app({"j", nome, "SE"});
    EXPECT_FALSE(app.mostraLogin());
    EXPECT_FALSE(d.rola);
    EXPECT_TRUE(d.texto.contains("Não há na pasta nenhuma cópia de segurança de wkora7.db em bom estado"))
        << d.texto.toStdString();
}

// The longest history the notice is given, whatever the folder holds.
TEST_F(AvisosTest, TheLostMainFilesNoticeWithTheLongestNamesShowsWhole)
{
    LojaPerdida::Exame e;
    e.estado = LojaPerdida::Estado::NaoBaseDados;
    e.historia = historiaLonga();
    e.daLoja = true;
    e.copia = "wkoar7-copia-2026-12-16-095320-2.bak";
    e.dataCopia = QDateTime(QDate(2026, 12, 16), QTime(9, 53));
    for (int i = 10; i < 30; ++i)
        e.copiasDanificadas << LojaPerdida::CopiaDanificada{QString("wkoar7-copia-2026-12-%1-095320-2.bak").arg(i),
                                                           QDateTime(QDate(2026, 12, i), QTime(9, 53)),
                                                           "não tem as tabelas da loja"};
    for (const bool opcoes : {true, false}) {
        SCOPED_TRACE(opcoes);
        if (!opcoes)
            e.copia.clear();
        Disposicao d;
        confereAlert(&d);
        EXPECT_FALSE(RecuperaNoArranque(LojaPerdida::ErroPerdida(pasta, e, opcoes)));
        EXPECT_FALSE(d.rola);
    }
}

// A damaged main file beside the backups: the sound one offered, the newer
// ones named as damaged; with no backup, the repair alone.
TEST_F(AvisosTest, TheDamagedFilesQuestionShowsWholeWithTheBackupAndWithout)
{
    const ErroDanificado e(pasta, {DbFile::Principal, DbFile::Contadores, DbFile::HistPmc, DbFile::Cartao},
                           "wkora7.db: *** in database main ***\nPage 1234: btreeInitPage() returns error code 11");
    for (const bool comCopia : {true, false}) {
        SCOPED_TRACE(comCopia);
        if (comCopia) {
            ASSERT_NO_FATAL_FAILURE(lojaComCopias());
        } else {
            for (const QString& n : QDir(pasta).entryList({"wkoar7*"}, QDir::Files))
                QFile::remove(QDir(pasta).filePath(n));
        }
        Disposicao d;
        confereAlert(&d);
        EXPECT_FALSE(ReparaNoArranque(e));
        EXPECT_FALSE(d.rola);
        EXPECT_EQ(d.texto.contains("wkoar7-copia-2026-09-01-183000-2.bak de 01-09-2026 18:30 (Repor Cópia"), comCopia)
            << d.texto.toStdString();
    }
}

// "Repor Cópia" chosen: the notice of what was put back and where the
// damaged file went, the folder's long name and the damaged backups in it.
TEST_F(AvisosTest, TheNoticeOfTheBackupPutBackShowsWhole)
{
    ASSERT_NO_FATAL_FAILURE(lojaComCopias());
    ASSERT_NO_FATAL_FAILURE(escreve("wkora7.db", QByteArray(8192, 'z')));
    Disposicao pergunta, feito;
    confereAlert(&pergunta, 1);
    confereMsgBox(&feito);
    Aplicacao app({"j", nome, "SE"});
    EXPECT_TRUE(app.mostraLogin());
    EXPECT_FALSE(feito.rola);
    EXPECT_TRUE(feito.texto.startsWith("Cópia de segurança wkoar7-copia-2026-09-01-183000-2.bak de 01-09-2026 18:30 "
                                       "reposta no lugar de wkora7.db. O ficheiro que lá estava ficou guardado como "
                                       "wkora7-danificado-2026-12-16-0953.db (original danificado)."))
        << feito.texto.toStdString();
    delete app.login();
}

// The start's words: --repoe-copia's notice of what it put back, its
// refusal without a sound backup, --loja-nova's notice of where the old
// files went, and a word the program does not read where it stands.
TEST_F(AvisosTest, TheNoticesOfTheStartsWordsShowWhole)
{
    ASSERT_NO_FATAL_FAILURE(lojaComCopias());
    const struct {
        const char* nome;
        QStringList palavras;
        bool entra;
        const char* comeca;
    } casos[] = {
        {"--repoe-copia", {"--repoe-copia", "j", nome, "SE"}, true, "Cópia de segurança "},
        {"--repoe-copia without a sound backup", {"--repoe-copia", "j", nome, "SE"}, false, "Não há na pasta "},
        {"a word out of its place", {"j", nome, "SE", "--repoe-copia"}, false, "A opção --repoe-copia só se lê"},
        {"--loja-nova", {"--loja-nova", "j", nome, "SE"}, true, "Loja nova começada."},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        if (QString(c.nome) == "--repoe-copia without a sound backup")
            QFile::remove(QDir(pasta).filePath("wkoar7-copia-2026-09-01-183000-2.bak"));
        if (QString(c.nome) == "--loja-nova")
            QFile::remove(QDir(pasta).filePath("wkora7.db"));
        Disposicao d;
        confereMsgBox(&d);
        Aplicacao app(c.palavras);
        EXPECT_EQ(app.mostraLogin(), c.entra);
        EXPECT_FALSE(d.rola);
        EXPECT_TRUE(d.texto.startsWith(c.comeca)) << d.texto.toStdString();
        delete app.login();
        Db::closeMain();
        Manutencao::terminaSessoes();
        largaPedidoDeSaida();
    }
}

// The notice at the end of a repair: every table of every file losing rows,
// the tables left empty, the documents incomplete and the good backup named.
// Too tall for the screen it scrolls, the box on the screen; a repair that
// lost a dozen tables' rows shows whole.
TEST_F(AvisosTest, TheRepairsNoticeShowsWholeAndScrollsOnlyPastTheScreen)
{
    for (const int tabelas : {12, 1000}) {
        SCOPED_TRACE(tabelas);
        Reparacao r;
        for (DbFile f : {DbFile::Principal, DbFile::Contadores, DbFile::HistPmc, DbFile::Cartao}) {
            Salvamento::Resultado s;
            s.esquemaLido = true;
            s.copia = "wkora7-danificado-2026-12-16-095320-2.db";
            int n = 0;
            for (const Schema::Tabela& t : Schema::tabelas())
                if (t.ficheiro == f && !t.temporaria && n++ < tabelas)
                    s.tabelas << Salvamento::Contagem{t.nome, 123456789, n % 3 == 0 ? 0 : 12345678, false, true};
            s.semTabela = 12345;
            r.ficheiros << Reparacao::Ficheiro{f, s, true};
            if (tabelas < 100)
                break;
        }
        r.incompletos << DocumentoIncompleto{};
        r.copiaBoa = "wkoar7-copia-2026-12-16-095320-2.bak";
        r.dataCopiaBoa = QDateTime(QDate(2026, 12, 16), QTime(9, 52));
        Disposicao d;
        confereMsgBox(&d);
        MsgBox(r.mensagem());
        EXPECT_EQ(d.rola, tabelas > 100);
    }
}

// The notice of a document kept in a file where no printer is: the long path
// of the file breaks between its folders, never inside a folder's name.
TEST_F(AvisosTest, ANoticesPathBreaksAtItsSeparators)
{
    // (folders of ordinary names: the fixture's own folder has a name longer
    // than a line, which has to break inside it)
    const QString caminho = QDir(drive.path()).filePath(
        "documentos-da-loja/impressoes-do-balcao/segunda-via-das-facturas-do-mes/impressao.pdf");
    QStringList linhas;
    quando<QMessageBox>([&linhas](QMessageBox* m) {
        const QLabel* rotulo = m->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        if (rotulo) {
            // the lines as the label lays its text out at its width
            QTextLayout l(rotulo->text(), rotulo->font());
            QTextOption o;
            o.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
            l.setTextOption(o);
            l.beginLayout();
            for (QTextLine t = l.createLine(); t.isValid(); t = l.createLine()) {
                t.setLineWidth(rotulo->contentsRect().width());
                linhas << semQuebras(rotulo->text().mid(t.textStart(), t.textLength()));
            }
            l.endLayout();
        }
        m->accept();
    });
    MsgBox(QStringLiteral("Não existe impressora instalada. O documento foi gravado no ficheiro %1 !")
               .arg(QDir::toNativeSeparators(caminho)));
    ASSERT_GT(linhas.size(), 2) << linhas.join('|').toStdString();
    // each line ends at a blank or a folder's end, and the path reads whole
    for (qsizetype i = 0; i + 1 < linhas.size(); ++i)
        EXPECT_TRUE(linhas[i].endsWith(' ') || linhas[i].endsWith('/')) << linhas[i].toStdString();
    EXPECT_TRUE(linhas.join(QString()).contains(caminho));
}

// The refusals of a folder on the server: the shop's files not moved, a main
// file damaged beside the rest of a shop (70 backups in the folder), the
// shop's files moved to a folder of a long name elsewhere; and a server not
// reached, with the advice naming what the start used.
TEST_F(AvisosTest, TheServerFoldersRefusalsShowWhole)
{
    Servidor s;
    s.host = "servidor-da-loja-da-avenida-da-republica.rede-interna.exemplo";
    s.porta = 54321;
    s.base = "loja_da_avenida_da_republica_numero_mil";
    s.utilizador = "balcao_da_avenida_da_republica";
    ASSERT_NO_FATAL_FAILURE(escreve("wkora7.db", QByteArray(8192, 'z')));
    for (const char* n : {"wcontadores.db", "Whistpmc.db", "wcartao.db", "wkoar7-2026-12-16-0953.bak",
                          "wkora7-danificado-2026-12-16-095320-2.db"})
        ASSERT_NO_FATAL_FAILURE(escreve(n, "x"));
    for (int i = 0; i < 70; ++i)
        ASSERT_NO_FATAL_FAILURE(escreve(QString("wkoar7-copia-2026-10-%1-095320-2.bak").arg(i, 2, 10, QChar('0')), "x"));
    for (const bool comLoja : {false, true}) {
        SCOPED_TRACE(comLoja);
        try {
            Mudanca::conferePastaServidor(pasta, s, comLoja);
            ADD_FAILURE() << "not refused";
        } catch (const Erro& e) {
            Disposicao d;
            confereMsgBox(&d);
            TrataErro(e);
            EXPECT_FALSE(d.rola);
            EXPECT_TRUE(d.texto.contains(" e mais ")) << d.texto.toStdString();
        }
    }
    {
        Disposicao d;
        confereMsgBox(&d);
        TrataErro(Mudanca::recusa({Mudanca::descricaoPasta(pasta + "/" + nome), "16-12-2026 09:53"}, false));
        EXPECT_FALSE(d.rola);
    }
    const QTemporaryDir senhas(QDir(drive.path()).filePath(nome + "-XXXXXX"));
    qputenv("PGPASSFILE", QDir(senhas.path()).filePath("pgpass").toLocal8Bit());
    const ErroLigacao e(s, "connection to server at \"" + s.host + "\" (192.168.100.200), port 54321 failed: FATAL:  "
                                                                   "password authentication failed for user \""
                               + s.utilizador + "\"");
    qunsetenv("PGPASSFILE");
    Disposicao d;
    confereMsgBox(&d);
    MsgBox(textoErro(e.numero(), e.descricao()) + '\n' + e.pormenor());
    EXPECT_FALSE(d.rola);
}

// What is copied of a notice's text, selected in the box, is the text as
// it was written: a path copied from it reads as the path, without the
// places a line may break at.
TEST_F(AvisosTest, ANoticeCopiedGivesItsTextAsWritten)
{
    const QString texto = "A pasta " + pasta + " não tem a base de dados loja_da_avenida_da_republica_numero_mil.";
    QString mostrado;
    quando<QMessageBox>([&](QMessageBox* m) {
        auto* rotulo = m->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        mostrado = rotulo->text();
        rotulo->setSelection(0, int(mostrado.size()));
        QTest::keySequence(rotulo, QKeySequence::Copy);
        m->accept();
    });
    MsgBox(texto);
    EXPECT_NE(mostrado, texto);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), texto);
}
