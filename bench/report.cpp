// The report engine on a long listing: 1,000 pages of 50 lines written to
// the preview file and to a PDF (pages per second each), and the time the
// preview window takes to show page 1 of it (it reads only that page). Then
// the reference-table listing over 200,000 postal codes to the preview file,
// in turn with its floor (the query that feeds it run through the engine's
// own calls beside its records written in buffered writes, EmTurno.h), and
// the listing's read of its rows alone against the query (stepped through
// Qt's driver beside it), as ratios: on the SQLite files and, given a server
// (LUMORA_BENCH_SERVIDOR, see BaseServidor.h), on a database there.
#include "BaseServidor.h"
#include "GeraLoja.h"
#include "ListagemEnsaio.h"
#include "EmTurno.h"
#include "Medida.h"
#include "PisoMotor.h"
#include "common/Alert.h"
#include "common/Mensagens.h"
#include "platform/Db.h"
#include "platform/Sessao.h"
#include "platform/Settings.h"
#include "platform/Sql.h"
#include "report/FicheiroImp.h"
#include "report/ListaTabelas.h"
#include "report/Report.h"
#include "report/WEcran.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <cstdio>
#include <vector>

namespace {
using Longa = ListagemEnsaio;
constexpr int Paginas = ListagemEnsaio::Paginas;
constexpr int LinhasPorPagina = ListagemEnsaio::LinhasPorPagina;


double mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

constexpr int Postais = 200000;
constexpr int Rondas = 5;
// a listing and its floor measured in turn
constexpr int RondasAlternadas = 7;

// The median of `Rondas` runs of `f`, in ms.
double mede(const std::function<void()>& f)
{
    std::vector<double> v;
    for (int i = 0; i < Rondas; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        v.push_back(t.nsecsElapsed() / 1e6);
    }
    return mediana(v);
}

void fechaPreview()
{
    if (WEcran* e = WEcran::aberta())
        e->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The postal-code listing in both orders against the bare query that feeds it:
// the same statement, every row stepped and its fields read.
int listagemTabela()
{
    {
        Transaction tx;
        GeraLoja::Lote lote(QStringLiteral("insert into postais (CODIGO, DESCRICAO)"), QStringLiteral("(?, ?)"));
        for (int i = 0; i < Postais; ++i)
            lote.junta({QStringLiteral("%1").arg(1000000 + i * 7 % Postais * 40 + i % 40, 7, 10, QLatin1Char('0')),
                       QStringLiteral("LOCALIDADE %1").arg((i * 7919) % Postais)});
        lote.acaba();
        tx.commit();
        GeraLoja::estatisticas();
    }
    int avisos = 0;
    setMsgSink([&avisos](const QString&, const QString&, Icone) { ++avisos; });
    const QString ordens[2] = {Sql::ordemAlfabetica(Sql::nome(QStringLiteral("CODIGO"))),
                               Sql::ordemAlfabetica(Sql::nome(QStringLiteral("DESCRICAO")))};
    std::printf("\nListaPostais over %d postal codes to the preview file (median of %d)\n", Postais, Rondas);
    for (int ordem = 1; ordem <= 2; ++ordem) {
        const QString sql = QStringLiteral("select * from postais order by %1, %2").arg(ordens[ordem - 1], Sql::idLinha());
        qint64 soma = 0;
        const double pisoConsulta = mede([&] { soma += PisoMotor::corre(db().handle(), sql).linhas; });
        const double bare = mede([&] {
            QSqlQuery q = db().exec(sql);
            while (db().next(q))
                soma += q.value(0).toString().size() + q.value(1).toString().size();
        });
        const double copia = mede([&] {
            ListingRows r(sql);
            while (r.next())
                soma += r.text(0).size() + r.text(1).size();
        });
        // the read of the shop's file: another station's commit waits at most this long
        const double leitura = mede([&] { ListingRows r(sql); });
        const char* nome = ordem == 1 ? "numeric" : "alphabetical";
        std::printf("  %s order: the query through the engine's own calls %.1f ms; stepped through Qt %.1f ms (x%.2f)\n",
                    nome, pisoConsulta, bare, bare / pisoConsulta);
        std::printf("    rows read and kept (the only read)    %8.1f ms  x%.2f of the query\n", leitura,
                    leitura / pisoConsulta);
        std::printf("    rows read, kept and given back        %8.1f ms  x%.2f of the query\n", copia,
                    copia / pisoConsulta);
        // the listing and its floor (its query beside its records written)
        // in turn, so that neither alone meets a passing load
        const auto lista = [&] {
            Alert::respostasDeTeste({ordem, 1});
            Tabelas::ListaPostais();
            QCoreApplication::processEvents();
        };
        Medida::imprimeEmTurno(qPrintable(QStringLiteral("postal codes, %1 order").arg(QLatin1String(nome))),
                               RondasAlternadas, [&] { soma += Medida::nua(sql); }, lista);
        fechaPreview();
        std::fflush(stdout);
        if (soma == 0)
            return 1;
    }
    Alert::limpaTeste();
    setMsgSink({});
    return avisos == 0 ? 0 : 1;
}
}

int main(int argc, char** argv)
{
    QTemporaryDir home;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("LUMORA_SETTINGS_DIR", QDir(home.path()).filePath("settings").toLocal8Bit());
    qputenv("LUMORA_DRIVE_C", QDir(home.path()).filePath("c").toLocal8Bit());
    QDir().mkpath(QDir(home.path()).filePath("c"));
    QApplication app(argc, argv);
    sessao().TipoPapel = 3;
    const QString pdf = QDir(home.path()).filePath("c/ensaio.pdf");
    SaveSetting(AppNomeDefinicoes, "CONFIG", ChavePdf, pdf);

    // Screen: the listing into the preview file.
    Longa ecran(Destino::Ecran);
    ecran.imprime();
    if (!WEcran::aberta() || estadoImpressao().TotalPaginas != Paginas) {
        std::fprintf(stderr, "preview not opened as expected (%d pages)\n", estadoImpressao().TotalPaginas);
        return 1;
    }
    const qint32 registos = estadoImpressao().TotalRegistos;
    const qint64 bytes = QFile(caminhoFicheiroImp()).size();

    // The preview window on it: from MostraEcran to page 1 drawn.
    std::vector<double> abrir, ultima;
    for (int i = 0; i < 7; ++i) {
        QElapsedTimer t;
        t.start();
        MostraEcran();
        // laid out and painted on the (offscreen) screen
        QApplication::processEvents();
        abrir.push_back(t.nsecsElapsed() / 1e6);
        WEcran* w = WEcran::aberta();
        t.restart();
        w->botao(8);
        ultima.push_back(t.nsecsElapsed() / 1e6);

    }
    WEcran::aberta()->close();
    QApplication::processEvents();

    // Printer: the same listing into the PDF that stands for the printer.
    Longa papel(Destino::Impressora);
    QElapsedTimer tp;
    tp.start();
    papel.imprime();
    const double msPdf = tp.nsecsElapsed() / 1e6;
    const qint64 bytesPdf = QFile(pdf).size();

    std::printf("listing of %d pages, %d lines a page (%d records in the preview file)\n", Paginas, LinhasPorPagina,
                registos);
    std::printf("  preview file: %8.1f ms  %8.0f pages/s  (%.1f MB)\n", ecran.msEscrita,
                Paginas / (ecran.msEscrita / 1000), bytes / 1e6);
    std::printf("  PDF:          %8.1f ms  %8.0f pages/s  (%.1f MB)\n", msPdf, Paginas / (msPdf / 1000),
                bytesPdf / 1e6);
    std::printf("  preview window, open to page 1 shown: %6.1f ms (median of %zu)\n", mediana(abrir), abrir.size());
    std::printf("  preview window, jump to page 1000:    %6.1f ms (median of %zu)\n", mediana(ultima), ultima.size());
    std::fflush(stdout);

    int falhas = 0;
    BaseServidor::emCadaMotor([&] { falhas += listagemTabela(); });
    return falhas == 0 ? 0 : 1;
}
