/*
 * Checks how the one-row tables configura and Firma are created, read and guarded against bad
 * field names. The tests write a row with plain SQL through db() and read it back through the
 * static functions of Configura and Firma, so a value kept from an earlier read would show up as a
 * stale result. Missing values are expected to come back as plain defaults, while unknown names
 * and line numbers throw Erro.
 */
#include "stock/Configura.h"
#include "StockFixture.h"

namespace {

TEST_F(DbTest, AFreshDatabaseHasOneConfigurationRowAndOneLetterhead)
{
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from configura")).toInt(), 1);
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from Firma")).toInt(), 1);
    EXPECT_EQ(Configura::numero(QStringLiteral("p_precoprom")), 1);
    EXPECT_EQ(Configura::moeda(QStringLiteral("p_descmax")), Currency());
    EXPECT_EQ(Configura::texto(QStringLiteral("balcarma")), "");
    EXPECT_FALSE(Configura::campo(QStringLiteral("EnvArma")).isNull());
    EXPECT_FALSE(Configura::ultDatFact().isValid());
    EXPECT_FALSE(Firma::linha(1).isEmpty());
    // Valid letterhead lines run from 1 to 7; on a new database the first has text and the other
    // six are empty.
    for (int i = 2; i <= 7; ++i)
        EXPECT_EQ(Firma::linha(i), "") << i;
    // Opening the database again adds no second row.
    Db::openMain(tmp.dir());
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from configura")).toInt(), 1);
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from Firma")).toInt(), 1);
}

// The day comes first in the dashed form: 04-02-2002 is 4 February. Both parts are below 13, so a
// swapped reading would give 2 April and fail here.
TEST_F(DbTest, UltDatFactReadsBothStoredForms)
{
    for (const char* texto : {"04-02-2002", "2002-02-04"}) {
        db().exec(QStringLiteral("update configura set UltDatFact = ?"), {QString::fromLatin1(texto)});
        EXPECT_EQ(Configura::ultDatFact(), QDate(2002, 2, 4)) << texto;
    }
}

TEST_F(DbTest, ConfigurationIsReadAfreshOnEveryCall)
{
    db().exec(QStringLiteral("update configura set balcarma = '001', p_descmax = 20"));
    EXPECT_EQ(Configura::texto(QStringLiteral("BALCARMA")), "001"); // names without regard to case
    // The next changes go through a second database handle, so a value cached by the read of '001'
    // above could not pass as the new '003'.
    auto outra = tmp.outraEstacao();
    outra->exec(QStringLiteral("update configura set balcarma = '003', p_descmax = 35.5"));
    outra->exec(QStringLiteral("update Firma set L2 = 'Rua Nova, 1'"));
    EXPECT_EQ(Configura::texto(QStringLiteral("balcarma")), "003");
    EXPECT_EQ(Configura::moeda(QStringLiteral("p_descmax")), cur("35.5"));
    EXPECT_EQ(Firma::linha(2), "Rua Nova, 1");
    EXPECT_EQ(Configura::registo().value(QStringLiteral("balcarma")).toString(), "003");
    EXPECT_EQ(Firma::registo().value(QStringLiteral("L2")).toString(), "Rua Nova, 1");
}

TEST_F(DbTest, OnlyDeclaredFieldsAreRead)
{
    // The name must match a declared field, so text carrying SQL and the empty name fail with the
    // same error number as a plain unknown one.
    for (const char* nome : {"nao_existe", "balcarma from configura; --", ""}) {
        try {
            Configura::campo(QString::fromLatin1(nome));
            FAIL() << nome;
        } catch (const Erro& e) {
            EXPECT_EQ(e.numero(), 3265) << nome;
        }
    }
    EXPECT_THROW(Firma::linha(8), Erro);
    EXPECT_THROW(Firma::linha(0), Erro);
    // NULL in a declared field is no error: it reads as 0 or as empty text.
    db().exec(QStringLiteral("update configura set p_descmax = NULL, balcarma = NULL"));
    EXPECT_EQ(Configura::numero(QStringLiteral("p_descmax")), 0.0);
    EXPECT_EQ(Configura::texto(QStringLiteral("balcarma")), "");
}

}
