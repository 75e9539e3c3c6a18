// How a movement counts in the account statements and in the trial balances,
// the trial balance's selection and its partner sums, on a temporary database,
// without windows.
#include "platform/Db.h"
#include "reports/partners/ContasParceiros.h"
#include "support/Fixtures.h"

#include <QSqlQuery>
#include <QSqlRecord>

using namespace RelParceiros;

namespace {

Currency c(double v) { return Currency::fromDouble(v); }

TEST(EfeitoContasTest, EachEffectCodeInTheStatementAndInTheTrialBalance)
{
    struct Caso {
        const char* afecta;
        double debitoExtracto, creditoExtracto, debitoBalancete, creditoBalancete;
    };
    const Caso casos[] = {
        {"D+", 10, 0, 10, 0},   {"D-", -10, 0, -10, 0}, {"C+", 0, 10, 0, 10}, {"C-", 0, -10, 0, -10},
        {"S+", 10, 10, 10, 10}, {"S-", -10, -10, -10, -10}, {"NA", 0, 0, 0, 0},
        // a sign that is neither: the statement reads it as "-", the trial balance counts nothing
        {"D?", -10, 0, 0, 0},   {"D", -10, 0, 0, 0},    {"", 0, 0, 0, 0},
    };
    for (const Caso& k : casos) {
        const auto e = efeitoExtracto(k.afecta, c(10));
        EXPECT_EQ(e.debito, c(k.debitoExtracto)) << k.afecta;
        EXPECT_EQ(e.credito, c(k.creditoExtracto)) << k.afecta;
        const auto b = efeitoBalancete(k.afecta, c(10));
        EXPECT_EQ(b.debito, c(k.debitoBalancete)) << k.afecta;
        EXPECT_EQ(b.credito, c(k.creditoBalancete)) << k.afecta;
    }
}

// A listing reads the effect and the type from the rows' UTF-8 bytes: they
// count as their texts count, whatever the bytes hold.
TEST(EfeitoContasTest, TheBytesOfACodeCountAsItsText)
{
    for (const char* t : {"D+", "d+", "C-", "S+", "S", "", "D+ ", "NA", "VB", "vb", " Vb ", "\tVB\n", "V B", "VBX",
                          "\xc3\x89+", "D\xc2\xa0", "\xc2\xa0VB\xc2\xa0", "VB\xe2\x80\x83", "a long code of many letters +"}) {
        const QByteArray bytes(t);
        const QString texto = QString::fromUtf8(bytes);
        const auto e = efeitoExtractoUtf8(bytes, c(10)), et = efeitoExtracto(texto, c(10));
        EXPECT_EQ(e.debito, et.debito) << t;
        EXPECT_EQ(e.credito, et.credito) << t;
        const auto b = efeitoBalanceteUtf8(bytes, c(10)), bt = efeitoBalancete(texto, c(10));
        EXPECT_EQ(b.debito, bt.debito) << t;
        EXPECT_EQ(b.credito, bt.credito) << t;
        EXPECT_EQ(passaVBUtf8(Parceiro::Cliente, bytes), passaVB(Parceiro::Cliente, texto)) << t;
        EXPECT_EQ(passaVBUtf8(Parceiro::Fornecedor, bytes), passaVB(Parceiro::Fornecedor, texto)) << t;
    }
}

TEST(CalcSaldosTest, PeriodAndAccumulatedSumsUpToTheEndDate)
{
    struct Mov {
        const char* data;
        const char* afecta;
        double total;
    };
    struct Caso {
        const char* nome;
        QDate inicio, fim;
        QList<Mov> movs;
        double pDeb, pCred, aDeb, aCred;
    };
    const QDate ini(2009, 6, 1), fim(2009, 6, 30);
    const Caso casos[] = {
        {"after the end counts nowhere", ini, fim, {{"2009-07-01", "D+", 5}}, 0, 0, 0, 0},
        {"both ends in the period", ini, fim, {{"2009-06-01", "D+", 5}, {"2009-06-30", "C+", 2}}, 5, 2, 5, 2},
        {"before the start only accumulated", ini, fim, {{"2009-05-31", "D+", 5}}, 0, 0, 5, 0},
        {"start after the end", QDate(2009, 7, 1), fim, {{"2009-06-10", "D+", 5}}, 0, 0, 5, 0},
        {"S+ both sides, C- lowers credits", ini, fim, {{"2009-06-02", "S+", 100}, {"2009-06-03", "C-", 30}}, 100, 70,
         100, 70},
        {"no date, no code, NA", ini, fim, {{"", "D+", 5}, {"2009-06-02", "", 5}, {"2009-06-02", "NA", 5}}, 0, 0, 0, 0},
    };
    for (const Caso& k : casos) {
        CalcSaldos s(k.inicio, k.fim);
        for (const Mov& m : k.movs)
            s.soma(m.data, m.afecta, c(m.total));
        EXPECT_EQ(s.somas().periodo.debito, c(k.pDeb)) << k.nome;
        EXPECT_EQ(s.somas().periodo.credito, c(k.pCred)) << k.nome;
        EXPECT_EQ(s.somas().acumulado.debito, c(k.aDeb)) << k.nome;
        EXPECT_EQ(s.somas().acumulado.credito, c(k.aCred)) << k.nome;
    }
}

class ConsultaBalanceteTest : public DbTest {
protected:
    void SetUp() override
    {
        db().exec("insert into clientes (codigo, nome, situacao) values ('00000000', 'NINGUEM', 'A'), "
                  "('00000001', 'ZE', 'A'), ('00000002', 'ANA', 'B'), ('00000003', 'RUI', 'A')");
        db().exec("insert into fornecedor (codigo, nome, situacao) values ('00000001', 'FOTO', 'A')");
        for (const char* t : {"movcli", "movfor"}) {
            const QString campo = QString(t) == "movcli" ? "cliente" : "fornecedor";
            db().exec(QStringLiteral("insert into %1 (%2, data, tipo, numero, afecta, totaldoc) values "
                                     "('00000000', '2009-06-01', 'FT', '1', 'D+', 1), "
                                     "('00000001', '2009-06-01', 'VB', '2', 'D+', 4), "
                                     "('00000002', '2009-06-01', 'FT', '3', 'D+', 8), "
                                     "('00000002', '2009-06-02', 'vb ', '4', 'D+', 16)")
                          .arg(t, campo));
        }
    }
    // "codigo:number of movements" a partner, in the query's order.
    QStringList linhas(Parceiro p, const SelecaoBalancete& s)
    {
        const Consulta q = consultaBalancete(p, s);
        QSqlQuery r = db().exec(q.sql, q.binds);
        QStringList out;
        while (db().next(r)) {
            const QString cod = r.value("codigo").toString();
            if (out.isEmpty() || !out.last().startsWith(cod))
                out << cod + ":0";
            if (r.value("movimento").toInt())
                out.last() = cod + ":" + QString::number(out.last().section(':', 1).toInt() + 1);
        }
        return out;
    }
};

TEST_F(ConsultaBalanceteTest, SelectsPartnersWithTheirMovementsCustomersWithoutVB)
{
    SelecaoBalancete s;
    EXPECT_EQ(linhas(Parceiro::Cliente, s), (QStringList{"00000001:0", "00000002:1", "00000003:0"}));
    s.porNome = true;
    EXPECT_EQ(linhas(Parceiro::Cliente, s), (QStringList{"00000002:1", "00000003:0", "00000001:0"}));
    // the supplier's "VB" documents count
    EXPECT_EQ(linhas(Parceiro::Fornecedor, s), (QStringList{"00000001:1"}));

    s.todasSituacoes = false;
    s.situacao = "A";
    EXPECT_EQ(linhas(Parceiro::Cliente, s), (QStringList{"00000003:0", "00000001:0"}));
    s.todos = false;
    s.codigo = "00000003";
    EXPECT_EQ(linhas(Parceiro::Cliente, s), QStringList{"00000003:0"});
    // a blank code, or one with a quote, selects nobody
    for (const char* codigo : {"", "' or ''='"}) {
        s.codigo = codigo;
        EXPECT_TRUE(linhas(Parceiro::Cliente, s).isEmpty()) << codigo;
    }
}


// The statements' lines of several partners read in one statement: each entry
// of the list in its order (a code listed twice, twice; one without dated
// movements, nothing), each one's lines in date order, the same lines as the
// statement of that one code alone.
class ConsultaExtractosTest : public DbTest {};

TEST_F(ConsultaExtractosTest, SeveralCodesGiveEachOnesLinesInTheListsOrder)
{
    db().exec("insert into movcli (cliente, data, tipo, numero, afecta, totaldoc) values "
              "('00000002', '2009-06-03', 'FT', '1', 'D+', 1), ('00000001', '2009-06-02', 'FT', '2', 'D+', 2), "
              "('00000002', '2009-06-01', 'RB', '3', 'C+', 4), ('00000001', '2009-06-02', 'NC', '4', 'C+', 8), "
              "('00000003', '', 'FT', '5', 'D+', 16), ('00000003', null, 'FT', '6', 'D+', 32), "
              "('00000002', '2009-06-02', 'VB', '7', 'D+', 64), ('A0000009', '2009-06-05', 'FT', '8', 'D+', 128)");
    // "entry:number" a line, in the read's order: the entry by its place, or
    // by the partner's code where the read gives that
    auto le = [](const QStringList& codigos) {
        const Consulta q = consultaExtractos(Parceiro::Cliente, codigos);
        QSqlQuery r = db().exec(q.sql, q.binds);
        QStringList out;
        while (db().next(r)) {
            const QSqlRecord rec = r.record();
            const qsizetype entrada = rec.contains("entrada")    ? r.value("entrada").toInt()
                                      : rec.contains("parceiro") ? codigos.indexOf(r.value("parceiro").toString())
                                                                 : 0;
            out << QString::number(entrada) + ":" + r.value("numero").toString();
        }
        return out;
    };
    EXPECT_EQ(le({"00000002", "00000003", "00000001", "00000002"}),
              (QStringList{"0:3", "0:7", "0:1", "2:2", "2:4", "3:3", "3:7", "3:1"}));
    EXPECT_EQ(le({"00000001"}), (QStringList{"0:2", "0:4"}));
    // codes in order, one without dated movements among them
    EXPECT_EQ(le({"00000001", "00000002", "00000003"}), (QStringList{"0:2", "0:4", "1:3", "1:7", "1:1"}));
    EXPECT_EQ(le({"00000003", "00000004", "00000010", "00000020", "00000100"}), QStringList{});
    EXPECT_EQ(le({"00000003"}), QStringList{});
    // a code with a quote is a value like any other
    EXPECT_EQ(le({"' or ''='", "00000001"}), (QStringList{"1:2", "1:4"}));
    // a code finds its lines whatever the letters' case, as one code alone does
    EXPECT_EQ(le({"a0000009"}), QStringList{"0:8"});
    EXPECT_EQ(le({"a0000009", "00000001", "A0000009"}), (QStringList{"0:8", "1:2", "1:4", "2:8"}));
}

}
