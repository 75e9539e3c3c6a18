// The audit trail as a clerk leaves it: every window that the menu opens is
// used the way a clerk uses it (Novo and leaving the entry, Alterar and
// leaving it, Eliminar answered "&Cancelar" and then confirmed, with the real
// question box), and the History rows are read back whole. Only the windows
// that keep an audit trail write rows, each with the station's user, the
// clerk of the movement password and the moment, and a deletion's row comes
// after the question, whatever the answer.
#include "app/Registo.h"
#include "common/Alert.h"
#include "common/WAlert.h"
#include "common/Janelas.h"
#include "platform/Db.h"
#include "platform/Sessao.h"
#include "platform/Sql.h"
#include "shell/AWMain.h"
#include "support/Fixtures.h"
#include "support/Programa.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QTimer>

namespace {

struct Janela {
    const char* codigo;      // menu item
    const char* seed;        // one row for Alterar and Eliminar to act on
    const char* fimEdicao;   // the button that leaves a new or changed entry
    QStringList esperado;    // observa/Accao in the order written
    bool apaga = true;       // Eliminar asks before deleting the row
    bool apagaRecusada = true;  // the deletion's row is written whatever the answer
    QStringList avisos;         // the notices the two clicks of Eliminar give
};

const QString Cancelar = QStringLiteral("Cancelar");

QList<Janela> janelas()
{
    return {
        {"t01", "insert into tabela_iva (CODIGO, DESCRICAO, taxa, Zona, tipo_compvend) values ('01', 'NORMAL', 23, 'C', 'V')",
         "Cancelar", {}},
        {"t02", "insert into armazem (CODIGO, DESCRICAO) values ('001', 'LOJA')", "Cancelar", {}},
        {"t03", "insert into postais (CODIGO, DESCRICAO) values ('1000001', 'LISBOA')", "Cancelar", {}},
        {"t04", "insert into tipo_mov (codigo, descricao, Modulo) values ('FA', 'FACTURA', 'C')", "Cancelar", {}},
        {"t05", "insert into situacao (CODIGO, DESCRICAO) values ('1', 'NORMAL')", "Cancelar",
         {"Cri.Tab.Situações/Criação", "Alt.Tab.Situações/Alteração", "Eli.Reg.Situações/Eliminação",
          "Eli.Reg.Situações/Eliminação"}},
        {"t06", "insert into fam_cliente (COD_FAM, DES_FAM) values ('001', 'PARTICULARES')", "Cancelar", {}},
        {"t07", "insert into fam_fornece (COD_FAM, DES_FAM) values ('001', 'GROSSISTAS')", "Cancelar", {}},
        {"t08", "insert into fam_produto (COD_FAM, DES_FAM, TipoEncomenda) values ('001', 'ROLOS', 'P')", "Cancelar", {}},
        {"t09", "", "", {}, false},
        {"t11", "insert into observacoes (Obs) values ('Entregar de manhã')", "Aceitar", {}, false},
        {"t13", "insert into obsmold (Obs) values ('Vidro anti-reflexo')", "Aceitar", {}, false},
        {"u01", "", "", {}, false},
        {"u04", "", "Actualizar", {}, false},
        {"f01", "insert into clientes (codigo, nome) values ('00000001', 'ANA')", "Cancelar",
         {"Cri.Ficheiro Clientes/Criação", "Alt.Ficheiro Clientes/Alteração", "Ficheiro Clientes ELI/Eliminação",
          "Ficheiro Clientes ELI/Eliminação"}},
        {"f02", "insert into fornecedor (codigo, nome) values ('00000001', 'FOTO LDA')", "Cancelar", {}},
        {"f03", "insert into produto (Codigo, NOME, Contador) values ('000000000000001', 'ROLO', 0)", "Cancelar", {}},
        {"t10", "insert into kit (Codigo, Descricao, Preco) values ('001', 'FERIAS', 5)", "Aceitar",
         {"Criação.Tab. KIT/Criação", "Criação.Tab. KIT/Criação", "Eli.Tab. KIT/Eliminação"}, true, false},
        {"t12", "insert into tabdivmolduras (Codigo, Descricao) values ('001', 'QUADRO')", "Aceitar",
         {"Criação.Tab. Diversos Molduras/Criação", "Criação.Tab. Diversos Molduras/Criação",
          "Eli.Tab. Div Molduras/Eliminação", "Eli.Tab. Div Molduras/Eliminação"}},
        {"t14", "insert into TabProMold (Codigo, Descricao) values ('001', 'MADEIRAS')", "Aceitar",
         {"Criação.Tab. Diversos Molduras/Criação", "Criação.Tab. Diversos Molduras/Criação",
          "Eli.Tab. Div Molduras/Eliminação", "Eli.Tab. Div Molduras/Eliminação"}},
        {"mnuTelef", "", "", {}, false},
        {"mnuTelefMold", "", "", {}, false},
        {"mnuverstkmold", "", "", {}, false},
        {"bd2", "", "", {}, false},
        {"info", "", "", {}, false},
        {"d0105", "", "", {}, false},
        {"d0201", "", "", {}, false},
        {"d0301", "", "", {}, false},
        {"d0302", "", "", {}, false},
        {"d0303", "", "", {}, false},
        {"d0305", "", "", {}, false},
        {"d0306", "", "", {}, false},
        {"d0307", "", "", {}, false},
        {"d08", "", "", {}, false},
        {"mnuImpdescot", "", "", {}, false},
        {"d04", "", "", {}, false},
        {"d0308", "insert into armazem (CODIGO, DESCRICAO) values ('001', 'LOJA'), ('002', 'ARMAZEM')", "", {}, false},
        {"d05", "", "", {}, false},
        {"d0304", "", "", {}, false},
        {"d0102", "", "", {}, false},
        {"d0204", "", "", {}, false},
        {"d0205", "", "", {}, false},
        {"d0101", "", "", {}, false},
        {"d0202", "", "", {}, false},
        {"d0103", "", "", {}, false},
        {"d0203", "", "", {}, false},
        {"d0104", "", "", {}, false},
        {"d0701", "", "", {}, false},
        {"mnuConfHorarios", "", "", {}, false},
        {"M01", "", "", {}, false},
        {"M02", "", "", {}, false},
        {"movcarthist", "", "", {}, false},
        {"d0106", "", "", {}, false},
        {"mnuAltIva", "", "", {}, false},
        {"mnuUtilReduz",
         "insert into tipo_mov (codigo, descricao, afecta_cli, afecta_for, afecta_stk) values "
         "('DI', 'D', 'D+', 'NA', 'NA'), ('CI', 'C', 'C+', 'NA', 'NA'), ('DF', 'D', 'NA', 'D+', 'NA'), "
         "('CF', 'C', 'NA', 'C+', 'NA'), ('R+', 'E', 'NA', 'NA', 'E+'), ('R-', 'S', 'NA', 'NA', 'S+')",
         "", {}, false},
        {"u05", "", "", {}, false},
        {"mnuImpMovEnvelopes", "", "", {}, false},
        {"M03", "", "", {}, false},
        {"mnuImpEncMold", "", "", {}, false},
        // no document given: refused before anything is asked
        {"m10", "update configura set balcarma = 'B01', envarma = 'E01', moldarma = 'M01'", "", {}, false, true,
         {"Tipo ou Numero Inválido !", "Tipo ou Numero Inválido !"}},
        {"d0401", "", "", {}, false},
        {"d0402", "", "", {}, false},
        {"d0403", "", "", {}, false},
        {"u07", "", "", {}, false},
        {"u08", "", "", {}, false},
    };
}

struct LinhaHist {
    QString utilizador, nome, datahora, observaAccao;
};

QList<LinhaHist> historico()
{
    QList<LinhaHist> out;
    QSqlQuery q = db().exec("select utilizador, Nome, datahora, observa || '/' || Accao from History order by record");
    while (q.next())
        out.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()});
    return out;
}

QPushButton* botao(QWidget* janela, const QString& nome)
{
    if (nome.isEmpty())
        return nullptr;
    for (QPushButton* b : janela->findChildren<QPushButton*>(nome))
        if (b->isVisibleTo(janela))
            return b;
    return nullptr;
}

}

// The whole program, the maintenance account logged in at the station and
// MARIA the clerk of the last accepted movement password.
class HistoricoJanelas : public ComPrograma {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(arranca(registaJanelasTodas));
        ASSERT_EQ(sessao().CodUtilizador, "00");
        sessao().UtilizadorMov = "MARIA";
        Alert::limpaTeste();
    }
    void TearDown() override
    {
        sessao().UtilizadorMov.clear();
        prog.reset();
    }
};

TEST_F(HistoricoJanelas, OnlyTheAuditedWindowsWriteTheirRowsWholeAndAtTheirMoment)
{
    Programa& p = *prog;

    // The question box shown for real: the History rows are counted while it
    // is up, then it is answered as given; any other box is closed.
    QList<int> respostas;
    QList<int> linhasNaPergunta;
    const SempreQue<WAlert> pergunta([&](WAlert* a) {
        linhasNaPergunta << int(historico().size());
        const int r = respostas.isEmpty() ? 0 : respostas.takeFirst();
        (r == 1 ? a->Command1 : a->Command4)->click();
    });
    const SempreQue<QWidget> outra([](QWidget* w) { Modais::fecha(w); });

    QStringList listados;
    for (const Janela& j : janelas())
        listados << QString::fromLatin1(j.codigo);
    for (const QString& codigo : Janelas::codigos()) {
        const Janelas::Entrada* e = Janelas::procura(codigo);
        // an item the menu keeps disabled is opened by its own tests
        if (m->item(codigo) && m->item(codigo)->isEnabled() && e && e->modo == Janelas::Modo::NaoModal) {
            EXPECT_TRUE(listados.contains(codigo)) << codigo.toStdString() << " is not tried here";
        }
    }

    for (const Janela& j : janelas()) {
        SCOPED_TRACE(j.codigo);
        db().exec("delete from History");
        if (*j.seed)
            db().exec(QString::fromUtf8(j.seed));
        QAction* a = m->item(QString::fromLatin1(j.codigo));
        ASSERT_TRUE(a && a->isEnabled());
        a->trigger();
        QCoreApplication::processEvents();
        QMdiSubWindow* s = m->mdi()->activeSubWindow();
        ASSERT_TRUE(s && s->widget());
        QWidget* w = s->widget();
        const QDateTime antes = QDateTime::currentDateTime().addSecs(-1);

        auto clica = [&](const QString& nome) {
            if (QPushButton* b = botao(w, nome); b && b->isEnabled()) {
                QTest::mouseClick(b, Qt::LeftButton);
                QCoreApplication::processEvents();
            }
        };
        clica("Novo");
        clica(QString::fromLatin1(j.fimEdicao));
        clica("Alterar");
        clica(QString::fromLatin1(j.fimEdicao));
        const int antesDaPergunta = int(historico().size());
        linhasNaPergunta.clear();
        respostas = {0, 1};
        clica("Eliminar");
        clica("Eliminar");
        QCoreApplication::processEvents();
        // the deletion was asked twice where the window deletes a row
        EXPECT_EQ(linhasNaPergunta.size(), j.apaga ? 2 : 0);
        EXPECT_EQ(p.rec.textos(), j.avisos);
        p.rec.clear();

        const QList<LinhaHist> linhas = historico();
        QStringList escritas;
        for (const LinhaHist& l : linhas)
            escritas << l.observaAccao;
        EXPECT_EQ(escritas, j.esperado) << escritas.join('|').toStdString();
        const QRegularExpression formato("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$");
        for (const LinhaHist& l : linhas) {
            EXPECT_EQ(l.utilizador, "00");
            EXPECT_EQ(l.nome, "MARIA");
            EXPECT_TRUE(formato.match(l.datahora).hasMatch()) << l.datahora.toStdString();
            const QDateTime quando = QDateTime::fromString(l.datahora, "yyyy-MM-dd hh:mm:ss");
            EXPECT_TRUE(quando >= antes && quando <= QDateTime::currentDateTime()) << l.datahora.toStdString();
        }
        if (!j.esperado.isEmpty()) {
            // the deletion's row follows the question: none of the two is there while it is asked
            EXPECT_EQ(linhasNaPergunta,
                      (QList<int>{antesDaPergunta, antesDaPergunta + (j.apagaRecusada ? 1 : 0)}));
        }
        QPointer<QMdiSubWindow> fecha = s;
        s->close();
        ASSERT_EVENTUALLY(!fecha);
    }
}

namespace {
struct LinhaErro {
    int numero;
    QString descricao, datahora, utilizador;
};

QList<LinhaErro> registoErros(const QString& pasta)
{
    QList<LinhaErro> out;
    const auto le = [&](QSqlQuery& q) {
        while (q.next())
            out.append({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()});
    };
    const QString sql = "select ErrNum, ErrDesc, datahora, utilizador from ErrorLog order by " + Sql::idLinha();
    // the log is the server's table, or a file of its own in the folder
    if (BaseTeste::servidor()) {
        QSqlQuery q = db().exec(sql);
        le(q);
        return out;
    }
    {
        QSqlDatabase c = QSqlDatabase::addDatabase("QSQLITE", "le_errorlog");
        c.setDatabaseName(pasta + "/DBErros.db");
        EXPECT_TRUE(c.open());
        QSqlQuery q(sql, c);
        le(q);
    }
    QSqlDatabase::removeDatabase("le_errorlog");
    return out;
}

// A save that another station's entry makes a duplicate: the code the clerk
// typed was stored there between the start of the entry and the save. A
// proposal kept as shown is taken again inside the save and is never refused.
struct SaveDuplicado {
    const char* codigo;        // menu item
    const char* digitado;      // the code typed over the proposal after Novo
    const char* outraEstacao;  // the row stored meanwhile under that code
    const char* gravar;        // the save button
    QStringList historico;     // what the window wrote (at Novo), and nothing for the refused save
    // The code typed in browse and its creation confirmed instead of Novo
    // (the master files, whose code field is closed in new).
    bool peloCodigo = false;
};
}

TEST_F(HistoricoJanelas, ARefusedSaveIsLoggedWithTheClerkAndWritesNoAuditRow)
{
    const SaveDuplicado casos[] = {
        {"t05", "5", "insert into situacao (CODIGO, DESCRICAO) values ('5', 'OUTRA')", "Actualizar",
         {"Cri.Tab.Situações/Criação"}},
        {"f01", "7", "insert into clientes (codigo, nome) values ('00000007', 'OUTRO')", "Aceitar", {}, true},
        {"f02", "7", "insert into fornecedor (codigo, nome) values ('00000007', 'OUTRO')", "Actualizar", {}, true},
        {"t02", "005", "insert into armazem (CODIGO, DESCRICAO) values ('005', 'OUTRO')", "Actualizar", {}},
    };
    Programa& p = *prog;
    const QString pasta = Db::main().dir();
    const QRegularExpression formato("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$");

    for (const SaveDuplicado& c : casos) {
        SCOPED_TRACE(c.codigo);
        db().exec("delete from History");
        const int antes = int(registoErros(pasta).size());
        p.rec.clear();
        QAction* a = m->item(QString::fromLatin1(c.codigo));
        ASSERT_TRUE(a);
        a->trigger();
        QCoreApplication::processEvents();
        QMdiSubWindow* s = m->mdi()->activeSubWindow();
        ASSERT_TRUE(s && s->widget());
        QWidget* w = s->widget();
        auto* codigo = w->findChild<QLineEdit*>("Codigo");
        ASSERT_TRUE(codigo);
        if (c.peloCodigo) {
            codigo->setFocus();
            codigo->selectAll();
            QTest::keyClicks(codigo, QString::fromLatin1(c.digitado));
            Alert::respostasDeTeste({1});
            QTest::keyClick(codigo, Qt::Key_Return);
            Alert::limpaTeste();
        } else {
            QPushButton* novo = botao(w, "Novo");
            ASSERT_TRUE(novo);
            QTest::mouseClick(novo, Qt::LeftButton);
            ASSERT_TRUE(codigo->hasFocus());
            codigo->selectAll();
            QTest::keyClicks(codigo, QString::fromLatin1(c.digitado));
        }
        auto* descricao = w->findChild<QLineEdit*>(QString::fromLatin1(*c.codigo == 'f' ? "Nome" : "Descricao"));
        ASSERT_TRUE(descricao);
        QTest::keyClicks(descricao, "NOVA");
        {
            Db outra(pasta, "outra_estacao_historico");
            outra.exec(QString::fromUtf8(c.outraEstacao));
        }
        QPushButton* gravar = botao(w, QString::fromLatin1(c.gravar));
        ASSERT_TRUE(gravar && gravar->isEnabled());
        QTest::mouseClick(gravar, Qt::LeftButton);
        QCoreApplication::processEvents();

        EXPECT_EQ(p.rec.textos(), QStringList{"Chave duplicada no indexado."});
        const QList<LinhaErro> log = registoErros(pasta);
        ASSERT_EQ(log.size(), antes + 1);
        const LinhaErro& e = log.last();
        EXPECT_EQ(e.numero, 3022);
        // the engine's own text, trimmed, not the Portuguese text shown
        EXPECT_TRUE(e.descricao.contains("UNIQUE", Qt::CaseInsensitive)) << e.descricao.toStdString();
        EXPECT_EQ(e.descricao, e.descricao.trimmed());
        EXPECT_TRUE(formato.match(e.datahora).hasMatch()) << e.datahora.toStdString();
        EXPECT_EQ(e.utilizador, "MARIA");
        QStringList escritas;
        for (const LinhaHist& l : historico())
            escritas << l.observaAccao;
        EXPECT_EQ(escritas, c.historico);

        if (QPushButton* cancelar = botao(w, "Cancelar"); cancelar && cancelar->isEnabled())
            QTest::mouseClick(cancelar, Qt::LeftButton);
        QPointer<QMdiSubWindow> fecha = s;
        s->close();
        ASSERT_EVENTUALLY(!fecha);
    }
}
