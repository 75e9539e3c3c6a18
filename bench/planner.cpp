// The planner on the clerk's path. One placement of 1,000 films at one film a
// slot, without confirmation, over weeks with three closed weekdays and 50
// holidays, against writing its rows by bare statements; and the loading of
// 20,000 stored rows over 90 days against the bare query that reads them.
// The floors go through the engine's own calls, a statement run many times
// prepared once: the placement's rows 500 a statement, as the placement
// writes them (the same through the program's connection, execLote, printed
// beside), each round the program and its floors in turn, which goes first
// moving round by round; the placement's floor stores the very rows the
// placement stored, compared row by row every round (other rows fail the
// benchmark). On the SQLite files and, given a
// server (LUMORA_BENCH_SERVIDOR, see BaseServidor.h), on a database there.
#include "BaseServidor.h"
#include "PisoMotor.h"
#include "planner/Planeador.h"
#include "platform/Db.h"
#include "platform/Relogio.h"
#include "platform/Sql.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {
constexpr int Repeticoes = 15;
const QDate Hoje(2009, 6, 9);

QString hora(const char* grupo, const char* limite, int turno, int dia)
{
    return Sql::nome(QStringLiteral("%1%2%3%4").arg(QLatin1String(grupo), QLatin1String(limite)).arg(turno).arg(dia));
}

// Films Monday, Tuesday, Friday (two shifts) and Saturday morning; closed
// on Wednesday, Thursday and Sunday. One film a slot.
void configura()
{
    QStringList campos{QStringLiteral("FilmesNumUnidades"), QStringLiteral("RepeticoesNumUnidades"),
                       QStringLiteral("FilmesTempo"), QStringLiteral("RepeticoesTempo"),
                       QStringLiteral("FilmesTolerancia"), QStringLiteral("RepeticoesTolerancia")};
    QVariantList valores{1, 12, 20, 20, 25, 25};
    auto turno = [&](int t, int dia, const char* i, const char* f) {
        campos << hora("Filmes", "Inicio", t, dia) << hora("Filmes", "Fim", t, dia);
        valores << QString::fromLatin1(i) << QString::fromLatin1(f);
    };
    for (int dia : {1, 2, 5}) {
        turno(1, dia, "08:30", "12:10");
        turno(2, dia, "13:30", "18:10");
    }
    turno(1, 6, "09:00", "12:20");
    QStringList marcas;
    for (int i = 0; i < campos.size(); ++i)
        marcas << QStringLiteral("?");
    db().exec(QStringLiteral("insert into ConfiguraContadores (%1) values (%2)").arg(campos.join(','), marcas.join(',')),
              valores);
    // 50 holidays on the open weekdays after today
    Transaction tx;
    int n = 0;
    for (QDate d = Hoje.addDays(1); n < 50; d = d.addDays(1)) {
        const int w = d.dayOfWeek();
        if (w == 3 || w == 4 || w == 7)
            continue;
        db().exec(QStringLiteral("insert into configuracontadoresferiados (Dia, Mes, Ano, Descricao) values (?, ?, ?, ?)"),
                  {d.toString(QStringLiteral("dd")), d.toString(QStringLiteral("MM")), d.toString(QStringLiteral("yyyy")),
                   QStringLiteral("Feriado")});
        ++n;
    }
    tx.commit();
}

double ms(const std::function<void()>& f)
{
    QElapsedTimer t;
    t.start();
    f();
    return t.nsecsElapsed() / 1e6;
}

double mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

struct Linha {
    QString data, hora, tipo;
    int quantidade;
};

std::vector<Linha> linhasGuardadas()
{
    std::vector<Linha> out;
    QSqlQuery q = db().exec(QStringLiteral("select DataEnquadrada, HoraEnquadrada, Tipo, Quantidade from MovContador"));
    while (q.next())
        out.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toInt()});
    return out;
}

const QString InsereLinha = QStringLiteral(
    "insert into MovContador (DataEnquadrada, HoraEnquadrada, Tipo, Quantidade) values (?, ?, ?, ?)");

// The insert of `n` rows in one statement.
QString insercao(size_t n)
{
    static QHash<size_t, QString> feitas;
    QString& t = feitas[n];
    if (t.isEmpty())
        t = QStringLiteral("insert into MovContador (DataEnquadrada, HoraEnquadrada, Tipo, Quantidade) values %1")
                .arg(QStringList(qsizetype(n), QStringLiteral("(?, ?, ?, ?)")).join(QStringLiteral(", ")));
    return t;
}

// The least work storing the placement's rows: 500 rows a statement, each
// statement prepared once for every round, in one transaction (on the server
// one round trip, the statements in libpq's pipeline).
void escreveLinhas(PisoMotor::Preparadas& f, const std::vector<Linha>& linhas)
{
    constexpr size_t PorInsercao = 500;
    f.corre(QStringLiteral("begin"));
    QVariantList valores;
    for (size_t i = 0; i < linhas.size(); i += PorInsercao) {
        const size_t n = std::min(linhas.size() - i, PorInsercao);
        valores.clear();
        for (size_t l = i; l < i + n; ++l)
            valores << linhas[l].data << linhas[l].hora << linhas[l].tipo << linhas[l].quantidade;
        f.corre(insercao(n), valores);
    }
    f.corre(QStringLiteral("commit"));
}
const QString LeLinhas = QStringLiteral("select Quantidade, DataEnquadrada, HoraEnquadrada, Tipo from MovContador "
                                        "where (Tipo = ? or Tipo = ?) and DataEnquadrada >= ? "
                                        "order by DataEnquadrada, HoraEnquadrada");

void corre()
{
    Relogio::define(QDateTime(Hoje, QTime(10, 0)));
    configura();

    // One placement of 1,000 films, each on a fresh list (as after a reload),
    // its floor and its rows through the program's connection in turn, which
    // goes first moving round by round: the first round places first, the
    // others write the rows the round before placed (a placement from the
    // same day on an empty list places the same rows, which each round's
    // check holds it to).
    std::vector<double> tempos, bare, piso;
    QString pronta;
    PisoMotor::Preparadas chao(db().handle());
    const QString todas = QStringLiteral("select * from MovContador");
    std::vector<Linha> guardadas;
    std::vector<QByteArray> doPrograma, doPiso;
    const std::function<void()> lados[3] = {
        [&] {
            Planeador p;
            Enquadramento r;
            tempos.push_back(ms([&] {
                r = p.EnquadraQuantidade(Hoje.toString(QStringLiteral("yyyy-MM-dd")), QStringLiteral("10:00"), 1000,
                                         TipoContador::Filmes, true);
            }));
            pronta = r.dataPronta + ' ' + r.horaPronta;
            guardadas = linhasGuardadas();
            doPrograma = PisoMotor::guardadas(db().handle(), todas);
            db().exec(QStringLiteral("delete from MovContador"));
        },
        [&] {
            piso.push_back(ms([&] { escreveLinhas(chao, guardadas); }));
            doPiso = PisoMotor::guardadas(db().handle(), todas);
            db().exec(QStringLiteral("delete from MovContador"));
        },
        [&] {
            QList<QVariantList> colunas(4);
            for (const Linha& l : guardadas) {
                colunas[0] << l.data;
                colunas[1] << l.hora;
                colunas[2] << l.tipo;
                colunas[3] << l.quantidade;
            }
            bare.push_back(ms([&] {
                Transaction tx;
                db().execLote(InsereLinha, colunas);
                tx.commit();
            }));
            db().exec(QStringLiteral("delete from MovContador"));
        }};
    for (int i = 0; i < Repeticoes; ++i) {
        for (int j = 0; j < 3; ++j)
            lados[(j + i) % 3]();
        PisoMotor::confere(QStringLiteral("round %1, the placement's rows").arg(i + 1), doPrograma, doPiso);
        if (i == 0)
            std::printf("placement: %zu rows, ready %s\n", guardadas.size(), pronta.toLocal8Bit().constData());
    }
    std::printf("placement of 1000 films: %.2f ms a call; floor, its rows written through the engine's own calls: "
                "%.2f ms, ratio %.2f; through the program's connection %.2f ms, ratio %.2f\n",
                mediana(tempos), mediana(piso), mediana(tempos) / mediana(piso), mediana(bare),
                mediana(tempos) / mediana(bare));
    BaseServidor::anota(QStringLiteral("placement / floor"), mediana(tempos) / mediana(piso));

    // 20,000 rows over 90 days from today, films and reprints.
    {
        Transaction tx;
        for (int i = 0; i < 20000; ++i) {
            const QDate d = Hoje.addDays(i % 90);
            const int m = 8 * 60 + 30 + (i * 37) % (9 * 60 + 40);
            db().exec(InsereLinha,
                      {d.toString(QStringLiteral("yyyy-MM-dd")),
                       QStringLiteral("%1:%2").arg(m / 60, 2, 10, QLatin1Char('0')).arg(m % 60, 2, 10, QLatin1Char('0')),
                       i % 3 ? QStringLiteral("1") : QStringLiteral("2"), 1});
        }
        tx.commit();
    }
    std::vector<double> carga, consulta, pisoCarga;
    const QVariantList valores{QStringLiteral("1"), QStringLiteral("2"), Hoje.toString(QStringLiteral("yyyy-MM-dd"))};
    // the load, its floor and the query stepped through Qt in turn, which
    // goes first moving round by round
    const std::function<void()> leituras[3] = {
        [&] {
            Planeador p;
            carga.push_back(ms([&] { p.Recarrega(TipoContador::Filmes); }));
        },
        [&] { pisoCarga.push_back(ms([&] { PisoMotor::corre(db().handle(), LeLinhas, valores); })); },
        [&] {
            consulta.push_back(ms([&] {
                QSqlQuery q = db().exec(LeLinhas, valores);
                long long soma = 0;
                while (db().next(q))
                    soma += q.value(0).toInt() + q.value(1).toString().size() + q.value(2).toString().size()
                            + q.value(3).toString().size();
                if (soma < 0)
                    std::printf("?");
            }));
        }};
    for (int i = 0; i < Repeticoes; ++i)
        for (int j = 0; j < 3; ++j)
            leituras[(j + i) % 3]();
    std::printf("LoadMovimentos of 20000 rows on 90 days: %.2f ms a call; floor, the query through the engine's own "
                "calls: %.2f ms, ratio %.2f; stepped through Qt: %.2f ms, ratio %.2f\n",
                mediana(carga), mediana(pisoCarga), mediana(carga) / mediana(pisoCarga), mediana(consulta),
                mediana(carga) / mediana(consulta));
    BaseServidor::anota(QStringLiteral("loading 20,000 rows / floor"), mediana(carga) / mediana(pisoCarga));
}
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    BaseServidor::emCadaMotor(corre);
    return 0;
}
