// What the data layer lets a write store: texts as a box would give them,
// and only what a save changes.
#include "platform/Escrita.h"
#include "support/Fixtures.h"

TEST(Escrita, TextsAreHeldToWhatABoxCanGive)
{
    const QString nul = QStringLiteral("ANA") + QChar(0) + QStringLiteral("SILVA");
    const struct {
        const char* tabela;
        const char* campo;
        QString texto;
        QString guardado;  // empty: refused
    } casos[] = {
        // a one-line field shows every control character as a blank
        {"clientes", "NOME", nul, QStringLiteral("ANA SILVA")},
        {"clientes", "NOME", QStringLiteral("A\tB\nC\rD"), QStringLiteral("A B C D")},
        {"clientes", "NOME", QStringLiteral("A\x7f") + QChar(0x85) + QChar(0x2028), QStringLiteral("A   ")},
        {"clientes", "nome", QStringLiteral("JOÃO ÇÃ €"), QStringLiteral("JOÃO ÇÃ €")},
        {"nao_declarada", "x", QStringLiteral("a\x1b"), QStringLiteral("a ")},
        // a memo keeps its lines and tabs; any other control character is refused
        {"ErrorLog", "ErrDesc", QStringLiteral("linha 1\r\nlinha 2\tfim"), QStringLiteral("linha 1\r\nlinha 2\tfim")},
        {"ErrorLog", "ErrDesc", QStringLiteral("a") + QChar(0) + QStringLiteral("b"), {}},
        {"ErrorLog", "ErrDesc", QStringLiteral("a\x1b[0m"), {}},
        // a broken character is refused in any field
        {"clientes", "NOME", QStringLiteral("A") + QChar(0xD800) + QStringLiteral("B"), {}},
        {"ErrorLog", "ErrDesc", QString(QChar(0xDC00)), {}},
    };
    for (const auto& c : casos) {
        const QVariantMap campos{{QString::fromLatin1(c.campo), c.texto}, {QStringLiteral("Desconto"), 2.5}};
        try {
            const QVariantMap r = Escrita::textos(QString::fromLatin1(c.tabela), campos);
            EXPECT_FALSE(c.guardado.isEmpty()) << "accepted " << c.texto.toStdString();
            EXPECT_EQ(r.value(QString::fromLatin1(c.campo)).toString(), c.guardado);
            EXPECT_EQ(r.value(QStringLiteral("Desconto")), 2.5);
        } catch (const Erro& e) {
            EXPECT_TRUE(c.guardado.isEmpty()) << "refused " << c.texto.toStdString();
            EXPECT_EQ(e.numero(), ErrNo::TipoIncompativel);
            EXPECT_TRUE(e.descricao().contains(QString::fromLatin1(c.campo))) << e.descricao().toStdString();
        }
    }
}

TEST(Escrita, ASaveLeavesOutTheTextsTheRowHoldsAlready)
{
    LUMORA_SO_SQLITE();
    TempDb t;
    db().exec("insert into clientes (CODIGO, NOME, MORADA, Desconto) values ('1', 'ANA', 'RUA', 1)");
    // a text stored by another program, not valid UTF-8: it reads with a replacement character
    db().exec("update clientes set LOCAL = cast(x'4c49d853424f41' as text)");
    const qint64 rowid = db().scalar("select rowid from clientes").toLongLong();
    const QString local = db().scalar("select LOCAL from clientes").toString();
    EXPECT_TRUE(local.contains(QChar(QChar::ReplacementCharacter)));
    const QVariantMap campos{{"NOME", "ANA"}, {"MORADA", "AVENIDA"}, {"LOCAL", local}, {"Desconto", 1}};
    EXPECT_EQ(Escrita::mudados(db(), "clientes", rowid, campos),
              (QVariantMap{{"MORADA", "AVENIDA"}, {"Desconto", 1}}));
    db().exec("delete from clientes");
    EXPECT_THROW(Escrita::mudados(db(), "clientes", rowid, campos), Erro);
}
