// A station refused the writers' turn or the shop's data alone: on the
// server it is told which station holds them (machine, station kind, user),
// since when and what to do; on the files the refusal keeps the error
// table's text. Both keep the number every handler knows (3260).
#include "platform/Db.h"
#include "platform/Sessao.h"
#include "support/Fixtures.h"

#include <QSysInfo>
#include <optional>

namespace {
std::optional<Erro> recusa(const std::function<void()>& f)
{
    try {
        f();
    } catch (const Erro& e) {
        return e;
    }
    return std::nullopt;
}

// A second connection named as another station of the shop: kind "P2",
// user 07 ANA logged in.
std::unique_ptr<Db> postoP2(TempDb& t)
{
    const Sessao antes = sessao();
    sessao().NomePosto = QStringLiteral("P2");
    sessao().defineUtilizador(QStringLiteral("07"), QStringLiteral("ANA"));
    auto outra = t.outraEstacao();
    sessao() = antes;
    return outra;
}

QString agora(Db& d) { return d.scalar(QStringLiteral("select to_char(now(), 'HH24:MI')")).toString(); }

QString aviso(const QString& desde)
{
    return QStringLiteral("Os dados da loja estão ocupados pelo posto %1/P2 (utilizador 07 ANA) desde as %2. "
                          "Aguarde ou peça a esse posto que termine.")
        .arg(QSysInfo::machineHostName(), desde);
}
}

TEST(RecusaVez, ARefusalNamesTheStationHoldingTheTurnOrTheShopAndSinceWhen)
{
    TempDb t;
    auto outra = postoP2(t);
    EsperaCurta curta(300);
    const bool servidor = t.db().servidor();

    // the other station's posting holds the turn
    {
        Transaction posting(*outra);
        outra->exec(QStringLiteral("insert into History (utilizador, observa, Accao) values ('07', 'x', 'y')"));
        const QString inicio = servidor ? outra->scalar(QStringLiteral(
                                                            "select to_char(xact_start, 'HH24:MI') from pg_stat_activity "
                                                            "where pid = pg_backend_pid()"))
                                              .toString()
                                        : QString();
        for (const auto& [caso, pedido] : std::initializer_list<std::pair<const char*, std::function<void()>>>{
                 {"a posting", [] { Transaction tx; }},
                 {"the shop's data alone", [] { PosseExclusiva posse; }}}) {
            SCOPED_TRACE(caso);
            const std::optional<Erro> e = recusa(pedido);
            ASSERT_TRUE(e);
            EXPECT_EQ(e->numero(), ErrNo::RegistoBloqueado);
            EXPECT_EQ(e->aviso(), servidor ? aviso(inicio) : QString());
            EXPECT_EQ(t.db().transactionDepth(), 0);
            EXPECT_FALSE(t.db().exclusivo());
        }
        posting.commit();
    }

    // the other station holds the shop's data alone: named with the moment it took them
    {
        const QString antes = servidor ? agora(*outra) : QString();
        PosseExclusiva posse(*outra);
        const QString depois = servidor ? agora(*outra) : QString();
        const std::optional<Erro> e = recusa([] { Transaction tx; });
        ASSERT_TRUE(e);
        EXPECT_EQ(e->numero(), ErrNo::RegistoBloqueado);
        if (servidor) {
            EXPECT_TRUE(e->aviso() == aviso(antes) || e->aviso() == aviso(depois)) << e->aviso().toStdString();
        } else {
            EXPECT_TRUE(e->aviso().isEmpty());
        }
    }
    // let go, the station's name no longer says since when, and the turn is free
    if (servidor) {
        EXPECT_EQ(outra->scalar(QStringLiteral("select current_setting('application_name')")).toString(),
                  QSysInfo::machineHostName() + QStringLiteral("/P2|07 ANA"));
    }
    Transaction tx;
    tx.commit();
}

// The server keeps 63 bytes of a session's name, of printable ASCII: a
// long name is cut by this station, at a whole character, so that the
// moment of a hold always fits; an accented letter travels escaped and
// reads back as it was.
TEST(RecusaVez, ALongAccentedStationNameIsCutAndReadsBackAndStillSaysSinceWhen)
{
    TempDb t;
    if (!t.db().servidor())
        GTEST_SKIP() << "a session's name only on the server";
    const Sessao antes = sessao();
    sessao().NomePosto = QString(40, QChar(0xE9));
    sessao().defineUtilizador(QStringLiteral("07"), QStringLiteral("JOSÉ"));
    auto outra = t.outraEstacao();
    sessao() = antes;
    EsperaCurta curta(300);
    const QString hora = agora(*outra);
    PosseExclusiva posse(*outra);
    const QString nome = outra->scalar(QStringLiteral("select application_name from pg_stat_activity "
                                                      "where pid = pg_backend_pid()"))
                             .toString();
    EXPECT_LE(nome.toUtf8().size(), 63);
    EXPECT_FALSE(nome.contains(QLatin1Char('?'))) << nome.toStdString();
    EXPECT_TRUE(nome.contains(QStringLiteral("|07 JOS%C3%89|"))) << nome.toStdString();
    const std::optional<Erro> e = recusa([] { Transaction tx; });
    ASSERT_TRUE(e);
    EXPECT_TRUE(e->aviso().contains(QStringLiteral("pelo posto ") + QSysInfo::machineHostName() + QStringLiteral("/\u00e9")))
        << e->aviso().toStdString();
    EXPECT_TRUE(e->aviso().contains(QStringLiteral("\u00e9 (utilizador 07 JOSÉ) desde as ") + hora))
        << e->aviso().toStdString();
    EXPECT_TRUE(e->aviso().endsWith(QStringLiteral(". Aguarde ou peça a esse posto que termine.")));
}
