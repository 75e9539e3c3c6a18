// The telephone follow-up: the next call date, the registration of a call in
// one transaction, the lists of orders to call, and the call reasons.
#include "frames/Telefonemas.h"
#include "platform/Db.h"
#include "platform/Relogio.h"
#include "support/FalhaPasso.h"
#include "support/Fixtures.h"

using namespace Molduras;

namespace {

TEST(ProximaInsistencia, DaysOrTheDaysOfACustomerWhoDoesNotAnswer)
{
    EXPECT_EQ(ProximaInsistencia(QDate(2025, 12, 30), 5, 0, 10), QDate(2026, 1, 4));
    EXPECT_EQ(ProximaInsistencia(QDate(2024, 2, 27), 3, 0, 10), QDate(2024, 3, 1));
    EXPECT_EQ(ProximaInsistencia(QDate(2026, 3, 10), 1, 1, 10), QDate(2026, 3, 11));
    EXPECT_EQ(ProximaInsistencia(QDate(2026, 3, 10), 1, 2, 10), QDate(2026, 3, 20));
}

class TelefonemasTest : public DbTest {
protected:
    void SetUp() override
    {
        Relogio::define(QDateTime(QDate(2026, 3, 10), QTime(9, 15)));
        db().exec("update configura set NumDiasNaoAtende = 7");
    }
    void TearDown() override { Relogio::define({}); }
    void ordem(qint64 n, const char* sit, const QVariant& insistencia, int facturado = 0, const char* data = "2026-03-01")
    {
        db().exec("insert into molduras (numero, data, cliente, situacao, facturado, Insistencia) values (?, ?, '1', ?, ?, ?)",
                  {n, QString::fromLatin1(data), QString::fromLatin1(sit), facturado, insistencia});
    }
    QString insistencia(qint64 n)
    {
        return db().scalar("select Insistencia from molduras where numero = ?", {n}).toString();
    }
};

TEST_F(TelefonemasTest, TheDailyListShowsTheUncalledAndTheDueFirstTheUndated)
{
    ordem(1, "P", "2026-03-11");
    ordem(2, "P", "2026-03-10");
    ordem(3, "P", "2026-03-09");
    ordem(4, "P", QString(""), 0, "2026-03-02");
    ordem(5, "P", QVariant());
    ordem(6, "P", QVariant(), -1);
    ordem(7, "N", QVariant());
    ordem(8, "A", QVariant());
    ordem(9, "F", QVariant());
    QList<qint64> dia, todas;
    for (const PorTelefonar& p : ListaTelefonemas(false, QDate(2026, 3, 10)))
        dia << p.numero;
    for (const PorTelefonar& p : ListaTelefonemas(true, QDate(2026, 3, 10)))
        todas << p.numero;
    EXPECT_EQ(dia, (QList<qint64>{5, 4, 3, 2}));
    EXPECT_EQ(todas, (QList<qint64>{5, 4, 3, 2, 1}));
}

TEST_F(TelefonemasTest, ACallIsRegisteredFromTodayOnwardAndTheThirdOnOneDateMoves)
{
    ordem(1, "P", QVariant());
    QString recusa;
    EXPECT_FALSE(RegistaTelefonema(1, "X", 1, QDate(), &recusa).isValid());
    EXPECT_EQ(recusa, "Tem que Seleccionar a Data !");
    EXPECT_FALSE(RegistaTelefonema(1, "X", 1, QDate(2026, 3, 9), &recusa).isValid());
    EXPECT_EQ(recusa, "Data Inválida!");
    EXPECT_EQ(db().scalar("select count(*) from HistTelefMold").toInt(), 0);

    EXPECT_EQ(RegistaTelefonema(1, "NAO ATENDE", 1, QDate(2026, 3, 10), &recusa), QDate(2026, 3, 11));
    EXPECT_EQ(insistencia(1), "2026-03-11");
    EXPECT_EQ(RegistaTelefonema(1, "NAO ATENDE", 1, QDate(2026, 3, 10), &recusa), QDate(2026, 3, 11));
    EXPECT_EQ(RegistaTelefonema(1, "NAO ATENDE", 1, QDate(2026, 3, 10), &recusa), QDate(2026, 3, 17));
    EXPECT_EQ(insistencia(1), "2026-03-17");
    const QList<Nota> notas = notasMoldura(1);
    ASSERT_EQ(notas.size(), 3);
    EXPECT_EQ(notas[0].data, "2026-03-10");
    EXPECT_EQ(notas[0].hora, "09:15");
    eliminaNota(notas[0].id);
    EXPECT_EQ(notasMoldura(1).size(), 2);
    EXPECT_EQ(insistencia(1), "2026-03-17");
}

TEST_F(TelefonemasTest, ReasonsKeepTheirDaysAndTheDefaultRowIsListedFirst)
{
    EXPECT_FALSE(DiasPorDefeito());
    const qint64 a = adicionaMotivo("NAO ATENDE", 7);
    adicionaMotivo("", 4);
    adicionaMotivo("VOLTA A LIGAR", 250);
    adicionaMotivo("OCUPADO", 0);
    EXPECT_EQ(DiasPorDefeito(), 4);
    QStringList todos;
    for (const Motivo& m : motivos(true))
        todos << m.descricao + ":" + m.dias;
    EXPECT_EQ(todos, (QStringList{":04", "NAO ATENDE:07", "OCUPADO:00", "VOLTA A LIGAR:250"}));
    EXPECT_EQ(motivos().size(), 3);
    alteraMotivo(a, "", 9);
    EXPECT_EQ(motivos().size(), 2);
    EXPECT_EQ(DiasPorDefeito(), 9);
}

class CenaTelefonemas {
public:
    CenaTelefonemas()
    {
        Relogio::define(QDateTime(QDate(2026, 3, 10), QTime(9, 15)));
        db().exec("insert into molduras (numero, data, cliente, situacao) values (1, '2026-03-01', '1', 'P')");
    }
    ~CenaTelefonemas() { Relogio::define({}); }
    static QStringList dados() { return fotografia({"molduras", "HistTelefMold"}); }
    void faz()
    {
        QString recusa;
        try {
            RegistaTelefonema(1, "X", 2, QDate(2026, 3, 10), &recusa);
        } catch (const Erro&) {
        }
    }
};

TEST(FalhaPassoTelefonemas, TheNoteAndTheOrdersDateAreWrittenTogetherOrNeither)
{
    EmCadaPasso<CenaTelefonemas>(
        [] { return std::make_unique<CenaTelefonemas>(); }, [](CenaTelefonemas& c) { c.faz(); }, [](CenaTelefonemas&, MsgRecorder&) {},
        [](CenaTelefonemas&, const Passo& p) { EXPECT_EQ(p.depois, p.antes); }, 20);
}

}
