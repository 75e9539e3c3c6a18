// The start's notices, each with its longest text, laid out on the smallest
// screen the program supports (this program's offscreen screen is 1024x768):
// every line of the text inside the box, the box on the screen, the buttons
// below the text. Read from the boxes' geometry, as the clerk would see them.
#include "common/Alert.h"
#include "common/Mensagens.h"
#include "common/TrataErro.h"
#include "common/WAlert.h"
#include "platform/loja/LojaPerdida.h"
#include "platform/loja/Mudanca.h"
#include "platform/Relogio.h"
#include "platform/loja/Schema.h"
#include "platform/Servidor.h"
#include "shell/Arranque.h"
#include "shell/Reparacao.h"
#include "support/Escriturario.h"
#include "support/Programa.h"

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
#include <climits>

namespace {

struct Disposicao {
    bool rola = false;  // the text scrolls in its frame
};

// Every line of `rotulo`'s text laid out at its width within its height; the
// label wholly in view in the box (or, when the text is taller than the
// screen, whole in a frame that scrolls, the box as tall as the screen
// lets it be); the box on the screen; `botoes` below the text, in the box.
Disposicao confereCaixa(QWidget* caixa, QLabel* rotulo, const QList<QWidget*>& botoes)
{
    Disposicao d;
    const QRect ecra = caixa->screen()->geometry();
    EXPECT_EQ(ecra.size(), QSize(1024, 768));
    EXPECT_TRUE(caixa->screen()->availableGeometry().contains(caixa->frameGeometry()))
        << "the box " << caixa->frameGeometry().width() << "x" << caixa->frameGeometry().height() << " at "
        << caixa->frameGeometry().x() << "," << caixa->frameGeometry().y();
    if (!rotulo) {
        ADD_FAILURE() << "no text in the box";
        return d;
    }
    const QRect dentro = rotulo->contentsRect();
    const QRect precisa = rotulo->fontMetrics().boundingRect(QRect(0, 0, dentro.width(), 100000),
                                                             int(rotulo->alignment()) | Qt::TextWordWrap, rotulo->text());
    EXPECT_LE(precisa.width(), dentro.width());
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
        }
    EXPECT_TRUE(caixa->rect().contains(visivel));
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

// The question box up: its layout read, then Cancelar.
void confereAlert(Disposicao* d)
{
    quando<WAlert>([d](WAlert* a) {
        *d = confereCaixa(a, a->Label1, {a->Command1, a->Command2, a->Command4});
        Escriturario::clica(a->Command4);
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

struct AvisosTest : ::testing::Test {
    QTemporaryDir drive;
    QString pasta;
    QString antes;
    void SetUp() override
    {
        // a working folder at the end of a long path, as long as a drive's map may make it
        const QString longo = "loja-da-avenida-da-republica-numero-mil-novecentos-e-noventa-e-nove-segundo-andar";
        pasta = QDir(drive.path()).filePath(longo + "/" + longo);
        ASSERT_TRUE(QDir().mkpath(pasta));
        antes = QDir::currentPath();
        QDir::setCurrent(pasta);
        Relogio::define(QDateTime(QDate(2026, 12, 16), QTime(9, 53, 20)));
        Alert::limpaTeste();
    }
    void TearDown() override
    {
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
    void escreve(const QString& nome, const QByteArray& b) const
    {
        QFile f(QDir(pasta).filePath(nome));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(b);
    }
};
}

TEST_F(AvisosTest, TheLostMainFilesNoticeWithItsChoicesShowsWhole)
{
    LojaPerdida::Exame e;
    e.estado = LojaPerdida::Estado::NaoBaseDados;
    e.historia = historiaLonga();
    e.daLoja = true;
    e.copia = "wkoar7-copia-2026-12-16-095320-2.bak";
    e.dataCopia = QDateTime(QDate(2026, 12, 16), QTime(9, 53));
    Disposicao d;
    confereAlert(&d);
    EXPECT_FALSE(RecuperaNoArranque(LojaPerdida::ErroPerdida(pasta, e, true)));
    EXPECT_FALSE(d.rola);
}

TEST_F(AvisosTest, TheLostMainFilesNoticeWithoutAWayBackShowsWhole)
{
    LojaPerdida::Exame e;
    e.estado = LojaPerdida::Estado::Vazio;
    e.historia = historiaLonga();
    e.daLoja = true;
    Disposicao d;
    confereMsgBox(&d);
    EXPECT_FALSE(RecuperaNoArranque(LojaPerdida::ErroPerdida(pasta, e, false)));
    EXPECT_FALSE(d.rola);
}

TEST_F(AvisosTest, TheDamagedFilesQuestionShowsWholeWithTheBackupAndWithout)
{
    const ErroDanificado e(pasta, {DbFile::Principal, DbFile::Contadores, DbFile::HistPmc, DbFile::Cartao},
                           "wkora7.db: *** in database main ***\nPage 1234: btreeInitPage() returns error code 11");
    for (const bool comCopia : {true, false}) {
        SCOPED_TRACE(comCopia);
        if (comCopia)
            escreve("wkoar7-copia-2026-12-16-095320-2.bak", "x");
        Disposicao d;
        confereAlert(&d);
        EXPECT_FALSE(ReparaNoArranque(e));
        EXPECT_FALSE(d.rola);
        QFile::remove(QDir(pasta).filePath("wkoar7-copia-2026-12-16-095320-2.bak"));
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
    const QString caminho = QDir(pasta).filePath("impressao.pdf");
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
                linhas << rotulo->text().mid(t.textStart(), t.textLength()).remove(QChar(0x200B)).remove(QChar(0x2060));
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

// The refusals of a folder on the server: the shop's files not moved, and
// a main file damaged beside the rest of a shop; and a server not reached.
TEST_F(AvisosTest, TheServerFoldersRefusalsShowWhole)
{
    Servidor s;
    s.host = "servidor-da-loja-da-avenida-da-republica.rede-interna.exemplo";
    s.porta = 54321;
    s.base = "loja_da_avenida_da_republica_numero_mil";
    s.utilizador = "balcao";
    escreve("wkora7.db", QByteArray(8192, 'z'));
    for (const char* n : {"wcontadores.db", "Whistpmc.db", "wcartao.db", "wkoar7-copia-2026-12-16-095320-2.bak",
                          "wkoar7-2026-12-16-0953.bak", "wkora7-danificado-2026-12-16-095320-2.db"})
        escreve(n, "x");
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
        }
    }
    const ErroLigacao e(s, "connection to server at \"" + s.host + "\" (192.168.100.200), port 54321 failed: FATAL:  "
                                                                   "no pg_hba.conf entry for host \"192.168.100.201\", "
                                                                   "user \"balcao\", database \"" + s.base
                               + "\", no encryption");
    Disposicao d;
    confereMsgBox(&d);
    MsgBox(textoErro(e.numero(), e.descricao()) + '\n' + e.pormenor());
    EXPECT_FALSE(d.rola);
}
