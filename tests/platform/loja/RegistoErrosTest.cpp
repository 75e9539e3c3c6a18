/*
 * Checks that an error entry survives when the error log will not take it. RegistoErros::grava
 * then puts the entry in a pending file of the working folder, and the next Db::openMain copies
 * that file into the log and removes it. The copy is all or nothing: one row refused leaves the
 * log as it was and the file whole. The tests bring about the refusal through
 * RegistoErros::defineFalha, whose state is shared by the process and must be cleared, or by
 * putting the log itself out of reach. They run on SQLite files and on a server, so the log is
 * read and disabled in two ways.
 */
#include "platform/Db.h"
#include "platform/loja/RegistoErros.h"
#include "platform/Relogio.h"
#include "support/Fixtures.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>

namespace {
// Every row of the folder's error log, its fields joined by "|", oldest first.
QStringList registo(const QString& dir)
{
    const QString campos = QStringLiteral("ErrNum, ErrDesc, datahora, utilizador");
    // On a server the log is a table of the dberros schema and is read through the connection
    // already open, not from a file of the folder.
    if (BaseTeste::servidor())
        return linhasTexto(QStringLiteral("select %1 from dberros.ErrorLog order by rowid").arg(campos), "|");
    QStringList out;
    {
        // A connection of its own reads the file without the program's. The inner block ends the
        // query and the handle before removeDatabase, which must not be called while either is
        // alive.
        QSqlDatabase c = QSqlDatabase::addDatabase("QSQLITE", "registo_teste");
        c.setDatabaseName(QDir(dir).filePath("DBErros.db"));
        c.open();
        QSqlQuery q(QStringLiteral("select %1 from ErrorLog order by rowid").arg(campos), c);
        while (q.next())
            out << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()}
                       .join('|');
    }
    QSqlDatabase::removeDatabase("registo_teste");
    return out;
}

// A file that cannot be opened reads as empty, so a test that needs it to exist has to ask that
// separately.
QByteArray conteudo(const QString& ficheiro)
{
    QFile f(ficheiro);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The entries of the cases below, as the log keeps them: texts with line
// breaks, tabs and backslashes, an empty user.
struct Entrada {
    int numero;
    const char* descricao;
    const char* utilizador;
};
const Entrada Entradas[] = {
    {3026, "Disco Cheio \nTente Limpar alguns ficheiros !: could not extend file", "MARIA"},
    {3022, "dup\tchave \\N 'aspas'", ""},
    {3043, "Ligação ao servidor perdida: \r\nterminating connection", "JOAO"},
};

// Builds the rows in the same form and order as registo, all with the one time the clock is set
// to.
QStringList esperadas(const QString& datahora)
{
    QStringList out;
    for (const Entrada& e : Entradas)
        out << QStringList{QString::number(e.numero), QString::fromUtf8(e.descricao), datahora,
                           QString::fromUtf8(e.utilizador)}
                   .join('|');
    return out;
}

class RegistoErrosTest : public ::testing::Test {
protected:
    RegistoErrosTest() { Relogio::define(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9))); }
    // Clears the refusal and the clock even when a test stops at a failed ASSERT; otherwise the
    // next test would start with a log that refuses rows.
    ~RegistoErrosTest() override
    {
        RegistoErros::defineFalha({});
        Relogio::define({});
    }
    // Writes the entries while the log refuses every row: each lands in the pending file.
    void gravaRecusadas()
    {
        // Whatever the description, the row is refused. Even so grava must return true, because
        // the entry is kept in the pending file.
        RegistoErros::defineFalha([](const QString&) { return true; });
        for (const Entrada& e : Entradas) {
            QString falha;
            EXPECT_TRUE(RegistoErros::grava(t.dir(), e.numero, QString::fromUtf8(e.descricao),
                                            QString::fromUtf8(e.utilizador), &falha))
                << falha.toStdString();
        }
        RegistoErros::defineFalha({});
    }
    // Must stay above pendente: members are made in the order they are declared, and that path is
    // built from this folder.
    TempDb t;
    const QString pendente = RegistoErros::ficheiroPendente(t.dir());
    const QString agora = QStringLiteral("2024-03-05 14:07:09");
};
}

TEST_F(RegistoErrosTest, WhatTheLogRefusesWaitsInTheFolderAndTheNextStartCopiesIt)
{
    gravaRecusadas();
    EXPECT_TRUE(registo(t.dir()).isEmpty());
    ASSERT_TRUE(QFile::exists(pendente));
    // Two of the three texts hold line breaks of their own. Were they written raw the count would
    // be higher, and the reading could not tell where an entry ends.
    EXPECT_EQ(conteudo(pendente).count('\n'), 3) << "one line an entry";

    Db::openMain(t.dir());
    EXPECT_EQ(registo(t.dir()), esperadas(agora));
    EXPECT_FALSE(QFile::exists(pendente));

    // a later start finds nothing more to copy
    Db::openMain(t.dir());
    EXPECT_EQ(registo(t.dir()).size(), 3);
}

TEST_F(RegistoErrosTest, ACopyRefusedHalfWayCopiesNothingAndKeepsTheFileWhole)
{
    QString falha;
    // An entry that the log took before the trouble: undoing the refused copy must not take it
    // away.
    ASSERT_TRUE(RegistoErros::grava(t.dir(), 61, "antes", "ANA", &falha)) << falha.toStdString();
    gravaRecusadas();
    const QByteArray guardado = conteudo(pendente);

    // the second entry's row refused while the start copies them
    RegistoErros::defineFalha([](const QString& d) { return d.startsWith("dup"); });
    // The first pending entry is accepted and the second refused, so the first has to be taken
    // back as well; left in, it would be copied again at the next start.
    Db::openMain(t.dir());
    EXPECT_EQ(registo(t.dir()), QStringList{"61|antes|" + agora + "|ANA"});
    EXPECT_EQ(conteudo(pendente), guardado);

    RegistoErros::defineFalha({});
    Db::openMain(t.dir());
    // The entries follow the earlier one in the order they were written, none missing and none
    // twice.
    EXPECT_EQ(registo(t.dir()), QStringList{"61|antes|" + agora + "|ANA"} + esperadas(agora));
    EXPECT_FALSE(QFile::exists(pendente));
}

TEST_F(RegistoErrosTest, ALogThatCannotBeWrittenKeepsTheEntryInTheFolder)
{
    // the log made unwritable as the engine meets it: on the files a folder
    // in the log file's place, on the server a log table gone
    const QString ficheiroRegisto = QDir(t.dir()).filePath("DBErros.db");
    // The real log is set aside and not deleted, since the second half of the test needs it back.
    const QString guardado = ficheiroRegisto + ".guardado";
    if (BaseTeste::servidor())
        db().exec("alter table dberros.ErrorLog rename to errorlog_guardado");
    else
        ASSERT_TRUE(QFile::rename(ficheiroRegisto, guardado) && QDir(t.dir()).mkdir("DBErros.db"));

    QString falha;
    EXPECT_TRUE(RegistoErros::grava(t.dir(), 3026, "Disco Cheio", "RUI", &falha)) << falha.toStdString();
    EXPECT_TRUE(QFile::exists(pendente));

    if (BaseTeste::servidor())
        db().exec("alter table dberros.errorlog_guardado rename to errorlog");
    else
        ASSERT_TRUE(QDir(t.dir()).rmdir("DBErros.db") && QFile::rename(guardado, ficheiroRegisto));
    // With the log in its place again, an ordinary start is enough to bring the entry in.
    Db::openMain(t.dir());
    EXPECT_EQ(registo(t.dir()), QStringList{"3026|Disco Cheio|" + agora + "|RUI"});
    EXPECT_FALSE(QFile::exists(pendente));
}

TEST_F(RegistoErrosTest, NoPendingFileOutsideAWorkingFolder)
{
    // A bare folder with no database in it, so it does not count as a working folder.
    QTemporaryDir outra;
    QString falha;
    // The opposite of the cases above: with nowhere to keep the entry, grava must report the
    // failure.
    EXPECT_FALSE(RegistoErros::grava(outra.path(), 3026, "x", "", &falha));
    EXPECT_TRUE(QDir(outra.path()).entryList(QDir::Files).isEmpty());
}
