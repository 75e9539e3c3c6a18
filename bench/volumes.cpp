// A whole shop's volumes: 200,000 postal codes, 50,000 customers, 5,000
// suppliers, 500,000 history rows, and the times a clerk meets opening and
// working the windows over them: the postal-code table (opening, moving in its
// grid, a save), the customer and supplier files (opening, activation, which
// reads the lookups again, moving to the next record), the history viewer
// (opening, Todos, the filters, printing a filtered set), the settings window
// and the postal-code listing to the screen. On the SQLite files and, given a
// server (LUMORA_BENCH_SERVIDOR, see BaseServidor.h), on a database there,
// each time's median side by side at the end.
#include "GeraLoja.h"
#include "Medida.h"
#include "common/Alert.h"
#include "common/Mensagens.h"
#include "partners/WClientes.h"
#include "partners/WFornecedor.h"
#include "platform/Db.h"
#include "platform/Sessao.h"
#include "report/GravadorImpressao.h"
#include "report/ListaTabelas.h"
#include "report/WEcran.h"
#include "shell/ConsultaHistorico.h"
#include "shell/WHistory.h"
#include "tables/MembrosTabelas.h"
#include "tables/WConfigura.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QKeyEvent>
#include <QToolButton>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {
// codigoPostal has room for 900,000 codes (first part 1000 to 9999, a hundred codes under each),
// so this can grow well past 200,000 before a code needs more than seven characters.
constexpr int Postais = 200000;
constexpr int Clientes = 50000;
constexpr int Fornecedores = 5000;
constexpr int Historico = 500000;
// Kept odd so that the middle element of the sorted timings is a true median; it must be at least
// 1, since mede reads the first and last of them.
constexpr int Rondas = 5;

// enche picks from this list with % 16 and from Textos with % 8, both written as plain numbers, so
// a change in either list's length must be made there too.
const char* const Terras[] = {"LISBOA", "PORTO", "BRAGA", "COIMBRA", "FARO", "EVORA", "AVEIRO", "VISEU",
                              "LEIRIA", "SETUBAL", "BEJA", "GUARDA", "FUNCHAL", "SINTRA", "AMADORA", "OEIRAS"};
const char* const Textos[] = {"Cri.Ficheiro Clientes", "Alt.Ficheiro Clientes", "Ficheiro Clientes ELI",
                              "Lançamento FC  ", "Alt.Tab.Situações", "Env. ", "Mold. ", "Cri.Tab.Situações"};

// The zero padding keeps every code at seven digits, so the codes are distinct and sort as text in
// the order of i: 12345 gives 1000 + 123 and 45, that is "1123045".
QString codigoPostal(int i)
{
    // dddd-ddd, the country's form: 1000-001 onwards, 7 characters kept
    return QStringLiteral("%1%2").arg(1000 + i / 100, 4, 10, QLatin1Char('0')).arg(i % 100, 3, 10, QLatin1Char('0'));
}

void enche()
{
    // One transaction covers all the tables, so the inserts are not committed one by one;
    // estatisticas is called only after the commit, with every row in place.
    Transaction tx;
    GeraLoja::Lote postais(QStringLiteral("insert into postais (CODIGO, DESCRICAO)"), QStringLiteral("(?, ?)"));
    // Place and number together never repeat: row 35 is Terras[3] with 35 / 16, "COIMBRA 2".
    for (int i = 0; i < Postais; ++i)
        postais.junta({codigoPostal(i), QStringLiteral("%1 %2").arg(QLatin1String(Terras[i % 16])).arg(i / 16)});
    postais.acaba();
    // The constants shared by all customers stand in the row's pattern; its three question marks
    // must match, in order, the three values given to junta.
    GeraLoja::Lote clientes(QStringLiteral("insert into clientes (CODIGO, NOME, FAMILIA, SITUACAO, CODPOST, TipoCli, "
                                           "Arredondamento, Desconto, Cond_Pagam)"),
                            QStringLiteral("(?, ?, '001', '0', ?, 'A', '2', 0, 30)"));
    // 37 shares no factor with 200,000, so no two customers get the same postal code and they
    // spread over the table: customer 6000 takes index 222000 % 200000 = 22000, "1220000".
    for (int i = 1; i <= Clientes; ++i)
        clientes.junta({QString::number(i).rightJustified(8, QLatin1Char('0')), QStringLiteral("CLIENTE %1").arg(i),
                        codigoPostal((i * 37) % Postais)});
    clientes.acaba();
    GeraLoja::Lote fornecedores(QStringLiteral("insert into fornecedor (CODIGO, NOME, FAMILIA, SITUACAO, CODPOST, "
                                               "tipofor, arredondamento, cond_pagam)"),
                                QStringLiteral("(?, ?, '001', '0', ?, 'C', '2', 30)"));
    for (int i = 1; i <= Fornecedores; ++i)
        fornecedores.junta({QString::number(i).rightJustified(8, QLatin1Char('0')),
                            QStringLiteral("FORNECEDOR %1").arg(i), codigoPostal((i * 53) % Postais)});
    fornecedores.acaba();
    const QDateTime inicio(QDate(2015, 1, 1), QTime(9, 0));
    GeraLoja::Lote historico(QStringLiteral("insert into History (utilizador, Nome, datahora, observa, Accao)"),
                             QStringLiteral("(?, ?, ?, ?, ?)"));
    // A row every ten minutes makes 144 a day, from January 2015 into July 2024. The cycles of 12
    // users, 8 texts and 9973 numbers decide how many rows the history filters in corre find.
    for (int i = 0; i < Historico; ++i)
        historico.junta({QString::number(i % 12 + 1).rightJustified(2, QLatin1Char('0')), QStringLiteral("CAIXA%1").arg(i % 5),
                   inicio.addSecs(qint64(i) * 600).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")),
                   QStringLiteral("%1%2").arg(QString::fromUtf8(Textos[i % 8])).arg(i % 9973),
                   QStringLiteral("Criação")});
    historico.acaba();
    for (int i = 1; i <= 12; ++i)
        db().exec(QStringLiteral("insert into fam_cliente (COD_FAM, DES_FAM) values (?, ?)"),
                  {QString::number(i).rightJustified(3, QLatin1Char('0')), QStringLiteral("FAMILIA %1").arg(i)});
    tx.commit();
    GeraLoja::estatisticas();
}

// The window measured now, for the figures side by side.
QString g_janela;

// The median, least and most of `Rondas` timings of `f`, each after `preparar`.
void mede(const char* nome, const std::function<void()>& preparar, const std::function<void()>& f)
{
    std::vector<double> v;
    QElapsedTimer relogio;
    for (int i = 0; i < Rondas; ++i) {
        // Runs before the clock starts, so closing the last round's window or resetting a filter
        // is left out of the figure.
        preparar();
        relogio.start();
        f();
        v.push_back(relogio.nsecsElapsed() / 1e6);
    }
    std::sort(v.begin(), v.end());
    // With five rounds this is the third smallest: 12, 10, 40, 11 and 13 ms give 12, and the one
    // slow run shows only in the max.
    std::printf("  %-52s %9.1f ms  (min %.1f, max %.1f)\n", nome, v[v.size() / 2], v.front(), v.back());
    std::fflush(stdout);
    // The window's name goes in front because the two partner files use the same measure names;
    // g_janela must therefore be set before the first mede of each section.
    BaseServidor::anota(g_janela + QStringLiteral(": ") + QString::fromUtf8(nome) + QStringLiteral(", ms"),
                        v[v.size() / 2]);
}

void eventos() { QCoreApplication::processEvents(); }

// The peak of resident memory over the section just measured, counted again
// for the next one.
void memoria()
{
    std::printf("  peak memory:                      %9.1f MB\n", Medida::picoMemoria());
    Medida::esquecePico();
}

// A key pressed and let go on `w`, as the clerk types it.
void tecla(QWidget* w, int k, Qt::KeyboardModifiers m = Qt::NoModifier)
{
    // Qt's codes for the letter keys are those of the capital letters, so Key_S carries the text
    // "S"; other keys, such as the arrows, go with no text.
    const QString texto = k >= Qt::Key_A && k <= Qt::Key_Z ? QString(QChar(k)) : QString();
    QKeyEvent baixo(QEvent::KeyPress, k, m, texto);
    QApplication::sendEvent(w, &baixo);
    QKeyEvent cima(QEvent::KeyRelease, k, m, texto);
    QApplication::sendEvent(w, &cima);
}
void nada() {}

// Opening a window of kind T, shown and painted; `w` is left open.
template <class T> void mede(const char* nome, T*& w)
{
    // Deletes the window of the round before, so w must be null or a live window on entry. The
    // last round's window stays open for the measures that follow, and the caller deletes it.
    mede(nome, [&] { delete w; w = nullptr; }, [&] {
        w = new T;
        w->show();
        eventos();
    });
}

void corre()
{
    sessao().TipoPapel = 3;  // A4
    int avisos = 0;  // notices are counted, not shown
    // The sink holds a reference to the local avisos, so it has to be replaced before corre
    // returns, as its last line does.
    setMsgSink([&avisos](const QString&, const QString&, Icone) { ++avisos; });

    QElapsedTimer enchimento;
    enchimento.start();
    enche();
    std::printf("filled in %lld ms: %d postal codes, %d customers, %d suppliers, %d history rows\n",
                enchimento.elapsed(), Postais, Clientes, Fornecedores, Historico);
    // Also starts the peak afresh, so the memory used in filling the tables is not counted against
    // the first window.
    memoria();
    std::printf("median of %d runs each\n\n", Rondas);

    // ---- the postal-code table (t03)
    std::printf("WPostais\n");
    g_janela = QStringLiteral("WPostais");
    WPostais* p = nullptr;
    mede("open (read, shown)", p);
    // A widget gets the keyboard focus only in the active window, so the window is made active and
    // its events run before the grid asks for it.
    QApplication::setActiveWindow(p);
    eventos();
    p->grelha->setFocus();
    mede("Down in the grid", nada, [&] { tecla(p->grelha, Qt::Key_Down); eventos(); });
    mede("PageDown in the grid", nada, [&] { tecla(p->grelha, Qt::Key_PageDown); eventos(); });
    // Going back to the top is part of the preparation; without it only the first round would
    // cross the whole table.
    mede("Ctrl+End in the grid (to the last code)", [&] { tecla(p->grelha, Qt::Key_Home, Qt::ControlModifier); eventos(); },
         [&] { tecla(p->grelha, Qt::Key_End, Qt::ControlModifier); eventos(); });
    mede("Alterar + Aceitar (saved, list read again)", nada, [&] {
        p->Alterar->click();
        p->Descricao->setText(QStringLiteral("LISBOA ALTERADA"));
        p->Gravar->click();
        eventos();
    });
    mede("Novo + Cancelar", nada, [&] {
        p->Novo->click();
        p->Cancelar->click();
        eventos();
    });
    delete p;
    memoria();

    // ---- the listing of postal codes to the screen
    std::printf("\nListaPostais to the screen\n");
    g_janela = QStringLiteral("ListaPostais");
    mede("alphabetical, to the preview (page 1 shown)", [] {
        if (WEcran* e = WEcran::aberta())
            e->close();
        // processEvents leaves deleteLater requests waiting when no event loop is running, so they
        // are delivered here by hand, before the next preview is timed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Alert::respostasDeTeste({2, 1});
    }, [] { Tabelas::ListaPostais(); eventos(); });
    // Preparation runs only before a round, so the last round's preview is still open and is
    // closed here.
    if (WEcran* e = WEcran::aberta())
        e->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Alert::limpaTeste();
    memoria();

    // ---- the customer and supplier files
    auto ficha = [&](const char* titulo, const std::function<Fichas::JanelaFicha*()>& cria) {
        std::printf("\n%s\n", titulo);
        g_janela = QString::fromLatin1(titulo);
        Fichas::JanelaFicha* w = nullptr;
        // The template mede creates a T itself; here cria makes the window and only its base type
        // is known, so the same steps are spelled out.
        mede("open (first record, lookups, shown)", [&] { delete w; w = nullptr; }, [&] {
            w = cria();
            w->show();
            eventos();
        });
        // Looked up only now, because each opening round deletes the window before it, and its
        // controls with it.
        auto* cp = w->controlo<QComboBox>(QStringLiteral("CodPost"));
        mede("activation (lookups read again)", nada, [&] { w->activada(); eventos(); });
        mede("next record (>)", nada, [&] { w->navegador->Seguinte->click(); eventos(); });
        // The two postal list measures run with the record being altered; Cancelar gives the
        // change up before the window is deleted.
        w->Alterar->click();
        eventos();
        mede("postal list: drop down and close", nada, [&] {
            cp->showPopup();
            eventos();
            cp->hidePopup();
            eventos();
        });
        mede("postal list: letter typed (\"S\")", nada, [&] { tecla(cp, Qt::Key_S); eventos(); });
        std::printf("  postal list holds %d rows, shows \"%s\"\n", cp->count(), qPrintable(cp->currentText()));
        w->Cancelar->click();
        delete w;
        memoria();
    };
    ficha("WClientes", [] { return new WClientes; });
    ficha("WFornecedor", [] { return new WFornecedor; });

    // ---- the history viewer (u01)
    std::printf("\nWHistory\n");
    g_janela = QStringLiteral("WHistory");
    WHistory* h = nullptr;
    mede("open (every row, by text)", h);
    mede("Todos (every row, by date)", nada, [&] { h->Command2->click(); eventos(); });
    mede("PageDown in the grid", [&] { h->DBGrid1->setFocus(); }, [&] { tecla(h->DBGrid1, Qt::Key_PageDown); eventos(); });
    // fetchMore adds to the rows already loaded, so each round first reads the list again. It is
    // called on the model directly and no events run after it, so repainting is not in the time.
    mede("scroll 5 pages of rows (1000 rows) down", [&] { h->Command2->click(); eventos(); }, [&] {
        for (int i = 0; i < 5; ++i)
            h->modelo()->fetchMore({});
    });
    // All three fields are set for every filter, so nothing from the one before narrows it. User
    // "03" is on every twelfth row, 41,667 in all.
    mede("Filtrar by user \"03\"", [&] { h->l_util->setText(QStringLiteral("03")); h->l_combo->clear(); h->L_data->clear(); },
         [&] { h->Command3->click(); eventos(); });
    // Two of the eight texts contain this word, a quarter of the rows: 125,000.
    mede("Filtrar by text \"Situações\"", [&] { h->l_util->clear(); h->l_combo->setText(QStringLiteral("Situações")); h->L_data->clear(); },
         [&] { h->Command3->click(); eventos(); });
    mede("Filtrar by a day", [&] { h->l_util->clear(); h->l_combo->clear(); h->L_data->setText(QStringLiteral("15-03-2020")); },
         [&] { h->Command3->click(); eventos(); });
    // Filtering is left to the preparation and only printing is timed. The set is small: text and
    // number meet every 8 x 9973 = 79,784 rows, from row 1234 on, which gives 7 rows.
    mede("Filtrar by text \"Clientes ELI1234\" + Imprimir", [&] {
        h->l_util->clear(); h->L_data->clear(); h->l_combo->setText(QStringLiteral("Clientes ELI1234"));
        h->Command3->click(); eventos();
    }, [&] {
        GravadorImpressao g;
        h->Imprimir->click();
    });
    delete h;
    memoria();

    // ---- the settings window (u04)
    std::printf("\nWConfigura\n");
    g_janela = QStringLiteral("WConfigura");
    WConfigura* c = nullptr;
    mede("open and activation", [&] { delete c; c = nullptr; }, [&] {
        c = new WConfigura;
        c->show();
        eventos();
        eventos();
    });
    delete c;
    memoria();

    std::printf("\n%d notices\n", avisos);
    setMsgSink({});
}
}

int main(int argc, char** argv)
{
    // Qt reads this variable when the QApplication is built, so it is set first; a value already
    // in the environment is kept, which lets the run be watched on a real screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Lumora"));
    BaseServidor::emCadaMotor(corre);
    return 0;
}
