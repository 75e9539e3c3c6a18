// The components of a day's invoiced kits and their move from the store room
// to the shop, without windows, on a temporary database.
#include "envelopes/SaidaKits.h"
#include "platform/Db.h"
#include "platform/Erro.h"
#include "platform/Relogio.h"
#include "platform/Sessao.h"
#include "support/FalhaPasso.h"
#include "support/Fixtures.h"

#include <QSqlQuery>

using namespace Envelopes;

namespace {

// Runs the gathering of a day's kit components into the work table transaenv, then their transfer,
// which stores a TK+ and a TK- row in movpro for a product moved and updates proacu and produto.
// The small helpers build lines, components and stock; preparaKits combines them into the scene
// shared by the transfer tests and the failure test. A transfer writes the clock's time and the
// session's movement user into its rows, so both are set before it runs. The failure test repeats
// the transfer with one statement failing at a time and compares the tables.
const QString Dia = "2025-11-14";

// An envelope line; a kit's components follow it in envlinkit.
qint64 linha(const QString& numero, const QString& produto, bool kit, int facturado, const QString& datafact)
{
    // The kit flag is stored as -1 for true and 0 for false. The record id returned here is what
    // ties components to this line through envlinkit.envreco.
    return db().execInsert("insert into envelopes (numero, data, produto, descpro, quant, kit, facturado, datafact) "
                           "values (?, '2025-11-01', ?, 'LINHA', 1, ?, ?, ?)",
                           {numero, produto, kit ? -1 : 0, facturado, datafact});
}

void componente(const QString& numero, qint64 record, const QString& produto, const QString& desc, double quant)
{
    db().exec("insert into envlinkit (envelope, produto, DescPro, Quant, envreco) values (?, ?, ?, ?, ?)",
              {numero, produto, desc, quant, record});
}

// A kit invoiced on `datafact` with its components.
void kit(const QString& numero, const QString& datafact, const QList<std::tuple<QString, QString, double>>& comps,
         int facturado = -1, const QString& produto = "K1")
{
    // The line is stored first because its components need its record id. An empty list gives a
    // kit line without components.
    const qint64 r = linha(numero, produto, true, facturado, datafact);
    for (const auto& [p, d, q] : comps)
        componente(numero, r, p, d, q);
}

// Reads the work table through the program's own query, one "code description quantity" text per
// row. The connection matters: another station's Db sees its own table.
QStringList transaenv(Db& d = db())
{
    QStringList out;
    QSqlQuery q = d.exec(consultaComponentes());
    while (d.next(q))
        out << q.value(0).toString() + " " + q.value(1).toString() + " " + QString::number(q.value(2).toDouble());
    return out;
}

// A warehouse holds qea less qsa: 5 in and 1 out leave 4. The value columns start at 0, so a test
// can see that a transfer leaves them alone.
void stock(const QString& produto, const QString& armazem, double qea, double qsa)
{
    db().exec("insert into proacu (produto, armazem, qea, qsa, vea, vsa, vetab) values (?, ?, ?, ?, 0, 0, 0)",
              {produto, armazem, qea, qsa});
}

// C1 needs 6 with 4 in the store room; C2 has none there, C3 less than none;
// C4 is not on file.
void preparaKits()
{
    db().exec("insert into produto (Codigo, NOME, prec_medio, Contador) values "
              "('C1', 'ROLO', 0.85, 10), ('C2', 'PILHA', 1, 0), ('C3', 'ALBUM', 1, 0)");
    // Both kits use C1, so the day needs 2 + 4 = 6 of it. They share the kit code K1, and the
    // movement rows later carry the text of the kit stored first, ROLO 36.
    kit("10", Dia, {{"C1", "ROLO 36", 2}, {"C2", "PILHA AA", 1}, {"C3", "ALBUM", 1}, {"C4", "BRINDE", 2}});
    kit("11", Dia, {{"C1", "ROLO 24", 4}});
    stock("C1", "002", 5, 1);
    stock("C1", "001", 2, 0);
    stock("C2", "002", 1, 1);
    stock("C3", "002", 0, 1);
    stock("C4", "002", 9, 0);
}

class SaidaKitsTest : public DbTest {};

TEST_F(SaidaKitsTest, GatheringOfTheDaysInvoicedKits)
{
    struct Caso {
        const char* nome;
        std::function<void()> prepara;
        Recolha esperada;
        QStringList linhas;
    };
    const Caso casos[] = {
        {"two kit lines sharing a component",
         [] {
             // The kit stored second has the lower code K1, and its text OUTRA is the one
             // expected: the description follows the order of the kit codes, not that of storing.
             // The quantities add up to 2 + 4 = 6.
             kit("10", Dia, {{"C1", "PRIMEIRA", 2}, {"C2", "PILHA", 1}}, -1, "K2");
             kit("11", Dia, {{"C1", "OUTRA", 4}}, -1, "K1");
         },
         Recolha::ComComponentes, {"C1 OUTRA 6", "C2 PILHA 1"}},
        {"another day, a cancelled sale, a product line",
         [] {
             // Three lines, each failing one condition: the invoice date, the facturado flag, the
             // kit flag. C9 hangs on a product line, so having rows in envlinkit is not enough to
             // be gathered.
             kit("10", "2025-11-13", {{"C1", "ONTEM", 2}});
             kit("11", Dia, {{"C1", "ANULADA", 2}}, 0);
             const qint64 r = linha("12", "P1", false, -1, Dia);
             componente("12", r, "C9", "NAO E KIT", 1);
         },
         Recolha::SemLinhas, {}},
        {"kit lines whose components were deleted", [] { kit("10", Dia, {}); }, Recolha::SemComponentes, {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        db().exec("delete from envelopes");
        db().exec("delete from envlinkit");
        // A row left from an earlier run; the expected lists show that the gathering clears it
        // even when it finds nothing.
        db().exec("insert into transaenv (produto, descricao, quant) values ('VELHO', 'DA ULTIMA VEZ', 1)");
        c.prepara();
        EXPECT_EQ(ComponentesKitsFacturados(Dia), c.esperada);
        EXPECT_EQ(transaenv(), c.linhas);
    }

    // each station has its own work table
    kit("20", Dia, {{"C5", "ROLO", 1}});
    ASSERT_EQ(ComponentesKitsFacturados(Dia), Recolha::ComComponentes);
    auto outra = tmp.outraEstacao();
    EXPECT_TRUE(transaenv(*outra).isEmpty());
    EXPECT_FALSE(transaenv().isEmpty());
}

class TransfereKitsTest : public DbTest {
protected:
    void SetUp() override
    {
        // One day after the invoice date, so the rows can show that movpro.data takes the kits'
        // date while datahora takes the clock.
        Relogio::define(QDateTime(QDate(2025, 11, 15), QTime(9, 30, 5)));
        sessao().UtilizadorMov = "RITA";
        preparaKits();
    }
    void TearDown() override
    {
        // Session and clock outlive the fixture, so they are put back for the tests that follow.
        sessao().UtilizadorMov.clear();
        Relogio::define({});
    }
    // One text per movement in the order of storing, so the comparison also fixes that the shop's
    // entry precedes the store room's output.
    static QStringList movpro()
    {
        QStringList out;
        QSqlQuery q = db().exec("select produto, nomep, data, tipo, numero, quant, armazem, afecta, pcusto, "
                                "totalcusto, utilizador, datahora from movpro order by record");
        while (db().next(q)) {
            QStringList l;
            for (int i = 0; i < 12; ++i)
                l << q.value(i).toString();
            out << l.join('|');
        }
        return out;
    }
    static double valor(const QString& sql) { return db().scalar(sql).toDouble(); }
};

TEST_F(TransfereKitsTest, MovesWhatTheStoreRoomHoldsOnceForTheDate)
{
    const ResultadoKits r = TransfereKits(Dia, "002", "001");
    EXPECT_EQ(r.estado, ResultadoKits::Estado::Efectuada);
    EXPECT_EQ(r.numero, "0000000001");
    // C1 moves the 4 on hand out of 6 wanted and C4 its full 2. C2 holds 1 - 1 = 0 and C3 0 - 1 =
    // -1, so neither moves.
    EXPECT_EQ(r.produtos, 2);
    const QString dh = "2025-11-15 09:30:05";
    EXPECT_EQ(movpro(), (QStringList{
                            "C1|ROLO 36|2025-11-14|TK+|0000000001|4|001|E+|0.85|3.4|RITA|" + dh,
                            "C1|ROLO 36|2025-11-14|TK-|0000000001|4|002|S+|0.85|3.4|RITA|" + dh,
                            "C4|BRINDE|2025-11-14|TK+|0000000001|2|001|E+|0|0|RITA|" + dh,
                            "C4|BRINDE|2025-11-14|TK-|0000000001|2|002|S+|0|0|RITA|" + dh,
                        }));
    // no other field is set
    EXPECT_EQ(valor("select count(*) from movpro where cliente is not null or punit is not null"), 0);
    EXPECT_EQ(valor("select qea from proacu where produto = 'C1' and armazem = '001'"), 6);
    // The 4 units are added to the 1 already out, which leaves 5 - 5 = 0 in the store room.
    EXPECT_EQ(valor("select qsa from proacu where produto = 'C1' and armazem = '002'"), 5);
    EXPECT_EQ(valor("select vea + vsa + vetab from proacu where produto = 'C1'"), 0);
    // Both movements count: 10 + 4 + 4 = 18.
    EXPECT_EQ(valor("select Contador from produto where Codigo = 'C1'"), 18);
    EXPECT_EQ(valor("select Contador from produto where Codigo = 'C2'"), 0);

    // the date is closed, also when the transfer was another station's
    EXPECT_EQ(TransfereKits(Dia, "002", "001").estado, ResultadoKits::Estado::JaTransferida);
    kit("30", "2025-11-20", {{"C1", "ROLO", 1}});
    auto outra = tmp.outraEstacao();
    // A TK+ row with the date is enough to close it, whoever stored it.
    outra->exec("insert into movpro (produto, data, tipo, numero, quant, armazem, afecta) "
                "values ('C1', '2025-11-20', 'TK+', '0000000002', 1, '001', 'E+')");
    EXPECT_EQ(TransfereKits("2025-11-20", "002", "001").estado, ResultadoKits::Estado::JaTransferida);
    EXPECT_EQ(valor("select count(*) from movpro"), 5);

    // the next date takes the next number
    kit("40", "2025-11-21", {{"C1", "ROLO", 1}, {"C4", "BRINDE", 1}});  // C1 has nothing left there
    const ResultadoKits s = TransfereKits("2025-11-21", "002", "001");
    EXPECT_EQ(s.estado, ResultadoKits::Estado::Efectuada);
    // The number follows the highest one stored, the other station's 0000000002, not this
    // station's own last one.
    EXPECT_EQ(s.numero, "0000000003");
    EXPECT_EQ(s.produtos, 1);
}

TEST_F(TransfereKitsTest, NothingMovableStoresNothingAndLeavesTheDateOpen)
{
    // With these rows gone C2 and C3 remain, at 0 and -1. A product with no stock row counts as
    // having nothing to move.
    db().exec("delete from proacu where armazem = '002' and produto in ('C1', 'C4')");
    const QStringList antes = fotografia({"movpro", "proacu", "produto"});
    const ResultadoKits r = TransfereKits(Dia, "002", "001");
    EXPECT_EQ(r.estado, ResultadoKits::Estado::SemStock);
    EXPECT_EQ(r.produtos, 0);
    EXPECT_EQ(fotografia({"movpro", "proacu", "produto"}), antes);
    // One unit of the 2 wanted is enough for a transfer. It gets the first number, so the attempt
    // without stock used none up.
    stock("C4", "002", 1, 0);
    const ResultadoKits s = TransfereKits(Dia, "002", "001");
    EXPECT_EQ(s.estado, ResultadoKits::Estado::Efectuada);
    EXPECT_EQ(s.numero, "0000000001");

    // All the lines were taken in on this date but none was invoiced on it: the search goes by
    // datafact, not data.
    EXPECT_EQ(TransfereKits("2025-11-01", "002", "001").estado, ResultadoKits::Estado::SemLinhas);
    kit("50", "2025-11-02", {});
    EXPECT_EQ(TransfereKits("2025-11-02", "002", "001").estado, ResultadoKits::Estado::SemComponentes);
}

struct CenaKits {
    CenaKits()
    {
        Relogio::define(QDateTime(QDate(2025, 11, 15), QTime(9, 30)));
        sessao().UtilizadorMov = "RITA";
        preparaKits();
    }
    // The work table is left out of the comparison, since a new gathering replaces its contents.
    static QStringList dados() { return fotografia({"movpro", "proacu", "produto"}); }
    bool falhou = false;
};

TEST(TransfereKitsFalha, AFailureAtEachStatementLeavesNothing)
{
    EmCadaPasso<CenaKits>(
        [] { return std::make_unique<CenaKits>(); },
        [](CenaKits& c) {
            // A failed transfer throws Erro. The flag carries that to the checks, which run after
            // this callback has returned.
            try {
                TransfereKits(Dia, "002", "001");
            } catch (const Erro&) {
                c.falhou = true;
            }
        },
        [](CenaKits& c, MsgRecorder&) { ASSERT_FALSE(c.falhou); },
        [](CenaKits& c, const Passo& p) {
            EXPECT_TRUE(c.falhou);
            EXPECT_EQ(p.depois, p.antes);
        },
        60);
    // The scene sets the clock and the user but does not restore them, so this is done once after
    // the last run.
    sessao().UtilizadorMov.clear();
    Relogio::define({});
}

}
