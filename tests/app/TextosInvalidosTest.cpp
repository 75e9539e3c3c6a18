// A text that is not valid Unicode (half of a surrogate pair, as a paste from
// a broken source gives it) typed into a window's text field: every window
// refuses it with the record windows' message, naming the field, and stores
// nothing; the entry stays for a correction where the window keeps a refused one. The whole program, each window
// opened from its menu item, on the engine the fixture picks.
#include "app/Registo.h"
#include "common/EDatas.h"
#include "common/Valor.h"
#include "frames/WTelefonemas.h"
#include "platform/Db.h"
#include "platform/Settings.h"
#include "shell/AWMain.h"
#include "support/Fixtures.h"
#include "support/Programa.h"
#include "tables/WConfigura.h"
#include "tables/WObs.h"

#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSqlRecord>
#include <QTabWidget>

namespace {

const QString Partido = QStringLiteral("Meio") + QChar(0xD800) + QStringLiteral("Surrog");

QString aviso(const char* campo) { return QStringLiteral("O campo %1 tem um carácter inválido.").arg(QLatin1String(campo)); }

// Every row of `tabela`, each as its values joined: what a refusal must leave as it was.
QStringList linhas(const QString& tabela)
{
    QStringList out;
    QSqlQuery q = db().exec(QStringLiteral("select * from %1").arg(tabela));
    while (q.next()) {
        QStringList v;
        for (int i = 0; i < q.record().count(); ++i)
            v << (q.value(i).isNull() ? QStringLiteral("<null>") : q.value(i).toString());
        out << v.join(QLatin1Char('|'));
    }
    out.sort();
    return out;
}

QPushButton* botaoInvalido(QWidget* janela, const QString& nome)
{
    for (QPushButton* b : janela->findChildren<QPushButton*>(nome))
        if (b->isVisibleTo(janela) && b->isEnabled())
            return b;
    return nullptr;
}

// The clerk pastes `texto` over the whole text of the box.
void cola(QLineEdit* caixa, const QString& texto)
{
    caixa->setFocus(Qt::MouseFocusReason);
    QCoreApplication::processEvents();  // the box left runs its check first
    caixa->selectAll();
    caixa->insert(texto);
    QCoreApplication::processEvents();
}

class TextosInvalidos : public ComPrograma {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(arranca(registaJanelasTodas));
        prog->rec.clear();
    }
    void TearDown() override { prog.reset(); }

    QWidget* abre(const char* item)
    {
        QMdiSubWindow* s = abreDoMenu(m, QString::fromLatin1(item));
        EXPECT_TRUE(janelaAssente(m));
        return s ? s->widget() : nullptr;
    }
    void clica(QWidget* janela, const char* nome)
    {
        QPushButton* b = botaoInvalido(janela, QString::fromLatin1(nome));
        ASSERT_NE(b, nullptr) << nome;
        QTest::mouseClick(b, Qt::LeftButton);
        QCoreApplication::processEvents();
    }
};

}

// The ready-made texts: a new text and a changed one.
TEST_F(TextosInvalidos, TheReadyMadeTextEditorsRefuseItNewOrChanged)
{
    for (const char* item : {"t11", "t13"}) {
        SCOPED_TRACE(item);
        const QString tabela = QString::fromLatin1(qstrcmp(item, "t11") == 0 ? "observacoes" : "obsmold");
        db().exec(QStringLiteral("insert into %1 (Obs) values ('Entregar de manhã')").arg(tabela));
        auto* w = qobject_cast<Tabelas::JanelaObs*>(abre(item));
        ASSERT_NE(w, nullptr);
        for (const char* accao : {"Novo", "Alterar"}) {
            SCOPED_TRACE(accao);
            const QStringList antes = linhas(tabela);
            prog->rec.clear();
            clica(w, accao);
            cola(w->Text1, Partido);
            EXPECT_EQ(w->Text1->text(), Partido);
            clica(w, "Aceitar");
            EXPECT_EQ(prog->rec.textos(), QStringList{aviso("Obs")});
            EXPECT_EQ(linhas(tabela), antes);
            // the entry stays as typed, for a correction
            EXPECT_TRUE(w->emEdicao());
            EXPECT_EQ(w->Text1->text(), Partido);
            cola(w->Text1, QStringLiteral("Meio Surrog"));
            clica(w, "Aceitar");
            EXPECT_FALSE(w->emEdicao());
            EXPECT_TRUE(linhas(tabela).join(QLatin1Char(',')).contains(QStringLiteral("Meio Surrog")));
        }
        ASSERT_TRUE(fechaFilha(m->mdi()->activeSubWindow()));
    }
}

// Every text box of the configuration window, the location line of the frame
// slips (a setting, not a row) among them.
TEST_F(TextosInvalidos, TheConfigurationRefusesItInEveryTextBox)
{
    db().exec("update configura set ObsVenda1 = 'Obrigado', passdc = 'caixa'");
    db().exec("update Firma set L2 = 'Rua Direita 1'");
    GravaLocMold(QStringLiteral("Loja da Rua"));
    const QStringList configura = linhas("configura"), firma = linhas("Firma");
    auto* w = qobject_cast<WConfigura*>(abre("u04"));
    ASSERT_NE(w, nullptr);
    struct Caso {
        QLineEdit* caixa;
        QString campo;
    };
    QList<Caso> casos{
        {w->txtDesc1, "ObsVenda1"},  {w->txtDesc2, "ObsVenda2"}, {w->txtPassDC, "passdc"},
        {w->txtLocalMold, "LocMold"}, {w->CodCliDiv, "CodCliDiv"}, {w->ArmazemC, "EnvArma"},
        {w->ArmazemM, "MoldArma"},    {w->ArmazemB, "balcarma"},   {w->Tipo, "tipodefaultbalcao"},
        {w->Ivac, "balciva"},         {w->PEnvelope, "PEnvelope"}, {w->PMoldura, "PMoldura"},
    };
    for (int i = 0; i < 6; ++i)
        casos.append({w->txtL[i], QStringLiteral("L%1").arg(i + 2)});
    // the supplier rows count up from the bottom: PTipo(13 - K) is f_tipoK
    for (int i = 0; i < 14; ++i)
        casos.append({w->PTipo[i], i < 7 ? QStringLiteral("c_tipo%1").arg(i) : QStringLiteral("f_tipo%1").arg(13 - i)});
    // every text box of the window is tried (not the boxes inside its number and date controls)
    QStringList caixas, tentadas;
    for (QLineEdit* e : w->findChildren<QLineEdit*>())
        if (e->parentWidget()->inherits("QLineEdit") == false && !qobject_cast<Valor*>(e->parentWidget())
            && !qobject_cast<EDatas*>(e->parentWidget()) && !e->isReadOnly())
            caixas << e->objectName();
    for (const Caso& c : casos)
        tentadas << c.caixa->objectName();
    caixas.sort();
    tentadas.sort();
    EXPECT_EQ(tentadas, caixas);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.campo.toStdString());
        prog->rec.clear();
        const QString antes = c.caixa->text();
        for (int i = 0; i < w->SSTab1->count(); ++i)
            if (w->SSTab1->widget(i)->isAncestorOf(c.caixa))
                w->SSTab1->setCurrentIndex(i);
        c.caixa->setText(Partido);  // the password box is shown only on request
        clica(w, "Actualizar");
        EXPECT_EQ(prog->rec.textos(), QStringList{QStringLiteral("O campo %1 tem um carácter inválido.").arg(c.campo)});
        EXPECT_EQ(linhas("configura"), configura);
        EXPECT_EQ(linhas("Firma"), firma);
        EXPECT_EQ(LeLocMold(), "Loja da Rua");
        EXPECT_EQ(c.caixa->text(), Partido);
        c.caixa->setText(antes);
    }
}

// The other windows' text fields, each reached as the clerk reaches it: the
// window from its menu item, Novo, the text pasted into the field, the save.
TEST_F(TextosInvalidos, EveryOtherWindowRefusesItBeforeStoringAnything)
{
    const struct {
        const char* item;
        const char* tabela;
        const char* caixa;   // the text box
        const char* gravar;  // the button that saves
        const char* campo;   // the field the message names
    } casos[] = {
        {"t02", "armazem", "Descricao", "Actualizar", "DESCRICAO"},
        {"t05", "situacao", "Descricao", "Actualizar", "DESCRICAO"},
        {"t03", "postais", "Descricao", "Aceitar", "DESCRICAO"},
        {"t04", "tipo_mov", "Descricao", "Aceitar", "descricao"},
        {"t06", "fam_cliente", "Descricao", "Actualizar", "DES_FAM"},
        {"t07", "fam_fornece", "Descricao", "Actualizar", "DES_FAM"},
        {"t08", "fam_produto", "Descricao", "Aceitar", "DES_FAM"},
        {"f01", "clientes", "Nome", "Aceitar", "NOME"},
        {"f02", "fornecedor", "Nome", "Actualizar", "NOME"},
        {"t10", "kit", "Descricao", "Aceitar", "Descricao"},
        {"t12", "tabdivmolduras", "Descricao", "Aceitar", "Descricao"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.item);
        const QString tabela = QString::fromLatin1(c.tabela);
        const QStringList antes = linhas(tabela);
        QWidget* w = abre(c.item);
        ASSERT_NE(w, nullptr);
        prog->rec.clear();
        clica(w, "Novo");
        QLineEdit* caixa = nullptr;
        for (QLineEdit* e : w->findChildren<QLineEdit*>(QString::fromLatin1(c.caixa)))
            if (e->isVisibleTo(w) && e->isEnabled())
                caixa = e;
        ASSERT_NE(caixa, nullptr);
        // short enough for the narrowest of the fields
        const QString partido = QStringLiteral("A") + QChar(0xD800) + QStringLiteral("B");
        cola(caixa, partido);
        ASSERT_EQ(caixa->text(), partido);
        clica(w, c.gravar);
        EXPECT_EQ(prog->rec.textos(), QStringList{aviso(c.campo)});
        EXPECT_EQ(linhas(tabela), antes);
        // the entry stays, or is dropped where the window drops any refused save
        if (QPushButton* cancelar = botaoInvalido(w, "Cancelar")) {
            EXPECT_EQ(caixa->text(), partido);
            QTest::mouseClick(cancelar, Qt::LeftButton);
        }
        ASSERT_TRUE(fechaFilha(m->mdi()->activeSubWindow()));
    }
}

// A window that writes its rows through its own statements, outside the edit
// cycle and the write layer: the platform refuses the text on its way to the
// engine, the posting is rolled back and the clerk is told.
TEST_F(TextosInvalidos, AWindowWithItsOwnStatementsIsStoppedByThePlatform)
{
    auto* w = qobject_cast<Molduras::frmConfiguraTelefMold*>(abre("mnuTelefMold"));
    ASSERT_NE(w, nullptr);
    const QStringList antes = linhas("ConfiguraTelefMold");
    w->pedeMotivo = [](int& dias, QString& descricao) {
        dias = 3;
        descricao = Partido;
        return true;
    };
    clica(w, "cmdAdicionar");
    EXPECT_EQ(prog->rec.textos(), QStringList{"O texto tem um carácter inválido."});
    EXPECT_EQ(linhas("ConfiguraTelefMold"), antes);
}
