// The recomputation of envelope and frame order costs and the composite
// check: the figures, what is left alone, the notices once after the job,
// and each job stored whole or not at all.
#include "common/TrataErro.h"
#include "maintenance/AcertosCustos.h"
#include "platform/Db.h"
#include "support/FalhaPasso.h"
#include "support/Fixtures.h"

using namespace AcertosCustos;

namespace {
void produto(const QString& codigo, double pmc, bool composto = false)
{
    db().exec("insert into produto (codigo, nome, prec_medio, composto) values (?, ?, ?, ?)",
              {codigo, "Nome " + codigo, pmc, composto ? -1 : 0});
}
void componente(const QString& base, const QString& ref, double quant)
{
    db().exec("insert into composicao (produtobase, produtoref, quantref) values (?, ?, ?)", {base, ref, quant});
}
// P 2.40, Q 0.35, R = 3 x P + 0.2 x Q (7.27); kit K = 3 x 1.10 + 2 x 0.45 (4.20).
void base()
{
    produto("P", 2.40);
    produto("Q", 0.35);
    produto("R", 5, true);
    componente("R", "P", 3);
    componente("R", "Q", 0.2);
    db().exec("insert into kitlin (kit, produto, quant, pmc) values ('K', 'P', 3, 1.10), ('K', 'Q', 2, 0.45)");
}
qint64 linha(const QString& numero, const QString& produto, double pmc, bool kit = false)
{
    return db().execInsert("insert into envelopes (numero, produto, quant, pmc, kit) values (?, ?, 1, ?, ?)",
                           {numero, produto, pmc, kit ? -1 : 0});
}
void componenteKit(const QString& numero, qint64 record, const QString& produto, double pmc)
{
    db().exec("insert into envlinkit (envelope, envreco, produto, quant, pmc) values (?, ?, ?, 1, ?)",
              {numero, record, produto, pmc});
}
QStringList pmcs(const QString& sql)
{
    QStringList out;
    QSqlQuery q = db().exec(sql);
    while (q.next())
        out << q.value(0).toString() + "=" + TextoValor(Currency::fromDb(q.value(1)));
    return out;
}
QStringList envelopes() { return pmcs("select numero || ':' || produto, pmc from envelopes order by record"); }
QStringList componentesKit() { return pmcs("select envelope || ':' || produto, pmc from envlinkit order by rowid"); }

// Envelope 100: R at 1, a missing product at 3, P already right; 101: kit K
// at 2 with components P and a missing one; 102: kit K already right with a
// stale component; 103: a kit without rows, and its component.
void envelopesFixture()
{
    base();
    linha("100", "R", 1);
    linha("100", "ZZ", 3);
    linha("100", "P", 2.40);
    const qint64 k1 = linha("101", "K", 2, true);
    componenteKit("101", k1, "P", 9);
    componenteKit("101", k1, "ZZ", 5);
    const qint64 k2 = linha("102", "K", 4.20, true);
    componenteKit("102", k2, "P", 9);
    const qint64 k3 = linha("103", "KV", 1.5, true);
    componenteKit("103", k3, "Q", 0);
}

void moldura(int numero, const char* situacao, bool facturado, double totalcusto)
{
    db().exec("insert into molduras (numero, situacao, facturado, totalcusto) values (?, ?, ?, ?)",
              {numero, situacao, facturado ? -1 : 0, totalcusto});
}
void linhaMoldura(int numero, const QString& produto, double quant, double pcusto, bool tipodiv = false)
{
    db().exec("insert into moldlin (numero, produto, quant, pcusto, tipodiv) values (?, ?, ?, ?, ?)",
              {numero, produto, quant, pcusto, tipodiv ? -1 : 0});
}
// Order 1: P (1.5 at 2) and configuration D01 (2; components 1 x 3.00 and 4 x
// 0.25); 2: a line already right and a total that differs; 3 invoiced, 4 in
// situation "A"; 5 ready without lines.
void moldurasFixture()
{
    base();
    db().exec("insert into tabdivlinmold (tabdiv, produto, quant, pcusto) values ('D01', 'X1', 1, 3), ('D01', 'X2', 4, 0.25)");
    moldura(1, "P", false, 0);
    linhaMoldura(1, "P", 1.5, 2);
    linhaMoldura(1, "D01", 2, 0, true);
    moldura(2, "P", false, 99);
    linhaMoldura(2, "P", 1, 2.40);
    moldura(3, "P", true, 0);
    linhaMoldura(3, "P", 1, 0);
    moldura(4, "A", false, 0);
    linhaMoldura(4, "P", 1, 0);
    moldura(5, "P", false, 0);
}
QStringList molduras()
{
    QStringList out = pmcs("select 'M' || numero, totalcusto from molduras order by numero");
    out += pmcs("select numero || ':' || produto, pcusto from moldlin order by record");
    return out;
}
}

TEST_F(DbTest, EnvelopeLinesTakeTheirCostsAndOnlyWhatDiffersIsWritten)
{
    envelopesFixture();
    EXPECT_EQ(RecalculaEnvelopes({}), 6);
    EXPECT_EQ(envelopes(), (QStringList{"100:R=7.27", "100:ZZ=0", "100:P=2.4", "101:K=4.2", "102:K=4.2", "103:KV=0"}));
    // a missing product keeps its row; a kit line already right keeps its stale component
    EXPECT_EQ(componentesKit(), (QStringList{"101:P=2.4", "101:ZZ=5", "102:P=9", "103:Q=0.35"}));
    EXPECT_TRUE(rec.msgs.isEmpty());
    // a second run finds nothing left to change
    EXPECT_EQ(RecalculaEnvelopes({}), 0);
    // one envelope asked for by number
    QStringList avisos;
    EXPECT_EQ(RecalculaPmcEnvelope("4711", [&](const QString& t) { avisos << t; }), 0);
    EXPECT_EQ(avisos, QStringList{"Não encontro o Envelope Nº4711"});
}

TEST_F(DbTest, FrameOrdersReadyAndNotInvoicedAreRecosted)
{
    moldurasFixture();
    const QList<qint64> prontas = MoldurasProntas();
    EXPECT_EQ(prontas, (QList<qint64>{1, 2, 5}));
    // made ready after the list was taken: not walked
    db().exec("update molduras set situacao = 'P' where numero = 4");
    QStringList avisos;
    EXPECT_EQ(RecalculaMolduras(prontas, [&](const QString& t) { avisos << t; }), 3);
    EXPECT_EQ(molduras(), (QStringList{"M1=11.6", "M2=99", "M3=0", "M4=0", "M5=0", "1:P=2.4", "1:D01=4", "2:P=2.4",
                                       "3:P=0", "4:P=0"}));
    EXPECT_EQ(avisos, QStringList{"Não encontro a Moldura Nº5"});
    EXPECT_EQ(RecalculaMolduras(prontas, {}), 0);
    // a product line of a missing product costs 0; the total follows the change
    linhaMoldura(2, "ZZ", 3, 1);
    EXPECT_EQ(RecalculaMolduras({2}, {}), 2);
    EXPECT_EQ(pmcs("select numero, totalcusto from molduras where numero = 2"), QStringList{"2=2.4"});
}

TEST_F(DbTest, ANoticeMetManyTimesIsShownOnceAfterTheJob)
{
    base();
    produto("S", 1, true);
    componente("S", "P", 1);
    componente("S", "FALTA", 2);
    for (int i = 0; i < 30; ++i)
        linha(QString::number(200 + i), "S", 0);
    EXPECT_TRUE(CorreTrabalho([](const AvisoCusto& aviso) { RecalculaEnvelopes(aviso); }));
    EXPECT_EQ(rec.textos(), QStringList{"Produto (FALTA) referênciado na composição do Produto Mãe (S) não existe em Ficheiro"});
    EXPECT_EQ(db().scalar("select count(*) from envelopes where pmc = 2.4").toInt(), 30);
    // nothing to walk: nothing written, nothing shown
    db().exec("delete from envelopes");
    rec.clear();
    EXPECT_TRUE(CorreTrabalho([](const AvisoCusto& aviso) { EXPECT_EQ(RecalculaEnvelopes(aviso), 0); }));
    EXPECT_TRUE(CorreTrabalho([](const AvisoCusto& aviso) { EXPECT_EQ(RecalculaMolduras(MoldurasProntas(), aviso), 0); }));
    EXPECT_TRUE(rec.msgs.isEmpty());
}

TEST_F(DbTest, TheCompositeCheckSumsOneLevelAndMarksExactDifferences)
{
    base();
    produto("T", 7.2701, true);  // R's composition, PMC one ten-thousandth apart
    componente("T", "P", 3);
    componente("T", "Q", 0.2);
    produto("U", 0, true);  // no composition
    produto("V", 1, true);  // no composition, a PMC
    produto("W", 0);        // composition rows but not marked composite
    componente("W", "P", 1);
    produto("X", 4.80, true);  // a missing component
    componente("X", "P", 2);
    componente("X", "FALTA", 1);
    db().exec("update produto set prec_medio = 7.27 where codigo = 'R'");
    QStringList avisos;
    QStringList linhas;
    for (const LinhaComposto& l : VerificaCompostos([&](const QString& t) { avisos << t; }))
        linhas << QStringList{l.codigo, TextoValor(l.pmc), TextoValor(l.soma), l.difere() ? "!" : "=",
                              l.semComposicao ? "sem" : ""}
                      .join(' ');
    EXPECT_EQ(linhas, (QStringList{"R 7.27 7.27 = ", "T 7.2701 7.27 ! ", "U 0 0 = sem", "V 1 0 ! sem", "X 4.8 4.8 = "}));
    EXPECT_EQ(avisos, QStringList{"Não encontro o produto de composicaoFALTA"});
    db().exec("update produto set composto = 0");
    EXPECT_TRUE(VerificaCompostos({}).isEmpty());
}

TEST(TextoValor, PlainTextUpToFourPlaces)
{
    const QList<std::pair<double, const char*>> casos = {
        {7.27, "7.27"}, {0, "0"}, {-1.5, "-1.5"}, {1234.5678, "1234.5678"}, {0.0001, "0.0001"}, {10, "10"}};
    for (const auto& [v, t] : casos)
        EXPECT_EQ(TextoValor(Currency::fromDouble(v)), t) << v;
}

namespace {
template <void (*Fixture)(), int (*Trabalho)(const AvisoCusto&)>
struct CenaTrabalho {
    bool ok = false;
    QStringList tabelas;
    explicit CenaTrabalho(QStringList t) : tabelas(std::move(t)) { Fixture(); }
    void faz() { ok = CorreTrabalho([](const AvisoCusto& a) { Trabalho(a); }); }
    QStringList dados() const { return fotografia(tabelas); }
};
int envelopesTodos(const AvisoCusto& a) { return RecalculaEnvelopes(a); }
// the orders with lines (order 5 would add its notice)
int moldurasProntas(const AvisoCusto& a) { return RecalculaMolduras({1, 2}, a); }
template <class Cena>
void varre(const QStringList& tabelas)
{
    EmCadaPasso<Cena>(
        [&] { return std::make_unique<Cena>(tabelas); }, [](Cena& c) { c.faz(); },
        [](Cena& c, MsgRecorder& rec) {
            EXPECT_TRUE(c.ok);
            EXPECT_TRUE(rec.msgs.isEmpty()) << rec.textos().join('|').toStdString();
        },
        [](Cena& c, const Passo& p) {
            EXPECT_EQ(p.depois, p.antes);
            EXPECT_FALSE(c.ok);
            EXPECT_EQ(p.rec.msgs.size(), 1) << p.rec.textos().join('|').toStdString();
        },
        200);
}
}

TEST(AcertosCustosFalhas, EachJobFailingAtAnyStatementLeavesEverythingAsItWas)
{
    varre<CenaTrabalho<envelopesFixture, envelopesTodos>>({"envelopes", "envlinkit"});
    varre<CenaTrabalho<moldurasFixture, moldurasProntas>>({"moldlin", "molduras"});
}
