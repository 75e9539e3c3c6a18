// The README and the guides beside it, held to the program: the two commands
// and what they install, the first login, the server guide's list of the
// reasons a start on the server advises on, and the shop guide's first day
// (the VAT kinds it makes, the envelope series' form, the statement types of
// the configuration), its date boxes and the program's texts it quotes.
#include "ProgramaInteiro.h"
#include "common/Codigos.h"
#include "common/EDatas.h"
#include "counter/BalcaoFixture.h"
#include "common/SelOpta.h"
#include "envelopes/Series.h"
#include "movements/MovConta.h"
#include "movements/MovStock.h"
#include "platform/Servidor.h"
#include "products/Kits.h"
#include "products/PrecoVenda.h"
#include "support/Fixtures.h"
#include "support/Programa.h"
#include "tables/Configuracao.h"
#include "tables/MembrosTabelas.h"
#include "tables/TiposMovimento.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QSqlQuery>
#include <algorithm>
#include <functional>
#include <memory>

namespace {

QString leFonte(const QString& caminho)
{
    QFile f(QStringLiteral(LUMORA_FONTE "/") + caminho);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The section of a Markdown text under the heading `titulo`, up to the next
// heading of its level or above.
QString seccao(const QString& texto, const QString& titulo)
{
    const qsizetype inicio = texto.indexOf(QLatin1Char('\n') + titulo + QLatin1Char('\n'));
    if (inicio < 0)
        return {};
    const qsizetype fim = texto.indexOf(QStringLiteral("\n## "), inicio + titulo.size() + 1);
    return texto.mid(inicio, fim < 0 ? -1 : fim - inicio);
}

// Every text in backquotes.
QStringList entreAspas(const QString& texto)
{
    QStringList r;
    for (auto m = QRegularExpression(QStringLiteral("`([^`]+)`")).globalMatch(texto); m.hasNext();)
        r << m.next().captured(1);
    return r;
}

// A text's lines joined as one, as it reads.
QString corrido(const QString& texto)
{
    return QString(texto).replace(QRegularExpression(QStringLiteral("\\s*\n\\s*")), QStringLiteral(" "));
}

// Every text in double quotes, its lines joined.
QStringList citados(const QString& texto)
{
    QStringList r;
    for (auto m = QRegularExpression(QStringLiteral("\"([^\"]+)\"")).globalMatch(corrido(texto)); m.hasNext();)
        r << m.next().captured(1);
    return r;
}

// The item `n` of the shop guide's first day, its lines joined.
QString passoDoPrimeiroDia(int n)
{
    const QString dia = seccao(leFonte(QStringLiteral("docs/loja.md")), QStringLiteral("## The first day"));
    const auto m = QRegularExpression(QStringLiteral("\n%1\\. (.*?)(?=\n\\d+\\. |\n\n)").arg(n),
                                      QRegularExpression::DotMatchesEverythingOption)
                       .match(dia);
    return m.hasMatch() ? corrido(m.captured(1)) : QString();
}

// The key of the option shown as `texto` in a list of options ("key:text;").
QString chaveDaOpcao(const QString& lista, const QString& texto)
{
    for (const QString& opcao : lista.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (opcao.section(QLatin1Char(':'), 1) == texto)
            return opcao.section(QLatin1Char(':'), 0, 0);
    return {};
}

}

// The README names the two commands as they are used, and every package the
// commands install (and no other).
TEST(Guias, TheReadmeGivesTheCommandsAndWhatTheyInstall)
{
    const QString readme = leFonte(QStringLiteral("README.md"));
    ASSERT_FALSE(readme.isEmpty());
    EXPECT_TRUE(readme.contains(QStringLiteral("\n    ./run.sh [folder] [station]\n")));
    EXPECT_TRUE(readme.contains(QStringLiteral("\n    ./test.sh\n")));
    EXPECT_TRUE(leFonte(QStringLiteral("run.sh")).contains(QStringLiteral("Usage: ./run.sh [folder] [station kind]")));
    for (const char* comando : {"run.sh", "test.sh", ".ci/run", "scripts/deps.sh"})
        EXPECT_TRUE(QFileInfo(QStringLiteral(LUMORA_FONTE "/") + QString::fromUtf8(comando)).isExecutable()) << comando;
    for (const char* comando : {"run.sh", "test.sh"})
        EXPECT_TRUE(leFonte(QString::fromUtf8(comando)).contains(QStringLiteral("scripts/deps.sh"))) << comando;

    const QString deps = leFonte(QStringLiteral("scripts/deps.sh"));
    const auto m = QRegularExpression(QStringLiteral("\\npkgs=\\(([^)]*)\\)")).match(deps);
    ASSERT_TRUE(m.hasMatch());
    const QStringList pacotes = m.captured(1).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    ASSERT_GE(pacotes.size(), 10);
    const QString corre = seccao(readme, QStringLiteral("## What the two commands install"));
    const auto inicio = corre.indexOf(QStringLiteral("What is missing is installed"));
    ASSERT_GE(inicio, 0);
    const QString instala = corre.mid(inicio, corre.indexOf(QStringLiteral("\n\n"), inicio) - inicio);
    const QStringList nomeados = entreAspas(instala);
    for (const QString& p : pacotes)
        EXPECT_TRUE(nomeados.contains(p)) << p.toStdString() << " is installed but not named";
    for (const QString& n : nomeados)
        if (n != QStringLiteral("apt-get") && n != QStringLiteral("sudo") && n != QStringLiteral("scripts/deps.sh")) {
            EXPECT_TRUE(pacotes.contains(n)) << n.toStdString() << " is named but not installed";
        }
}

// Each start word the guides give with the desktop's command reaches the
// program as the guides write it: before the drive, the folder and the
// station.
TEST(Guias, TheStartWordsTheGuidesGiveTheDesktopsCommandReachTheProgram)
{
    const QString guias = (leFonte(QStringLiteral("docs/loja.md")) + leFonte(QStringLiteral("docs/servidor.md")))
                              .simplified();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // a program that writes the words it was given, one a line
    const QString programa = dir.filePath(QStringLiteral("programa"));
    {
        QFile f(programa);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\nprintf '%s\\n' \"$@\"\n");
        f.close();
        ASSERT_TRUE(f.setPermissions(f.permissions() | QFileDevice::ExeOwner));
    }
    for (const QString& palavra : {QStringLiteral("--loja-nova"), QStringLiteral("--repoe-copia")}) {
        SCOPED_TRACE(palavra.toStdString());
        EXPECT_TRUE(guias.contains(QStringLiteral("`lumora-loja ") + palavra + QStringLiteral(" loja SE`")));
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LUMORA_PROGRAMA"), programa);
        env.insert(QStringLiteral("LUMORA_DRIVE_C"), dir.filePath(QStringLiteral("c")));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(LUMORA_FONTE "/scripts/lumora-loja"), {palavra, QStringLiteral("loja"), QStringLiteral("SE")});
        ASSERT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts),
                  (QStringList{palavra, QStringLiteral("c"), QStringLiteral("loja"), QStringLiteral("SE")}));
    }
    // a word it does not read where it stands, or does not know, is refused
    // with its usage line, the program never started
    for (const QStringList& palavras : {QStringList{"loja", "SE", "--repoe-copia"}, QStringList{"loja", "--loja-nova"},
                                        QStringList{"--repoe", "loja", "SE"}, QStringList{"loja", "SE", "P2"}}) {
        SCOPED_TRACE(palavras.join(' ').toStdString());
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LUMORA_PROGRAMA"), programa);
        env.insert(QStringLiteral("LUMORA_DRIVE_C"), dir.filePath(QStringLiteral("c")));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(LUMORA_FONTE "/scripts/lumora-loja"), palavras);
        ASSERT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.exitCode(), 2);
        EXPECT_EQ(p.readAllStandardOutput(), QByteArray());
        EXPECT_TRUE(QString::fromUtf8(p.readAllStandardError())
                        .endsWith(QStringLiteral("\nUso: lumora-loja [--loja-nova | --repoe-copia] [pasta] [posto]\n")));
    }
}

// The first login the README gives opens the main window of a new shop.
TEST(Guias, TheReadmesFirstLoginOpensANewShop)
{
    const QString login = seccao(leFonte(QStringLiteral("README.md")), QStringLiteral("## The first login"));
    const auto m = QRegularExpression(QStringLiteral("leave \\*\\*Código\\*\\* empty \\(or type\\s+`([^`]+)`\\).*?"
                                                     "the password `([^`]+)`"),
                                      QRegularExpression::DotMatchesEverythingOption)
                       .match(login);
    ASSERT_TRUE(m.hasMatch()) << login.toStdString();
    for (const QString& codigo : {QString(), m.captured(1)}) {
        Programa p;
        ASSERT_TRUE(p.app->mostraLogin());
        EXPECT_TRUE(p.login(codigo, m.captured(2))) << codigo.toStdString();
    }
}

// The program's advice and the server guide's list of reasons agree: every
// reason the program advises on is in the list, and every reason the list
// names gets the program's advice.
TEST(Guias, TheAdviceAndTheServerGuidesListNameTheSameReasons)
{
    const QString lista = seccao(leFonte(QStringLiteral("docs/servidor.md")),
                                 QStringLiteral("## When the server cannot be reached"));
    ASSERT_FALSE(lista.isEmpty());
    // the reasons at the head of each item of the list, each in backquotes
    QStringList razoes;
    const QRegularExpression item(QStringLiteral("^- ((?:`[^`]+`(?:, | or )?)+):"), QRegularExpression::MultilineOption);
    for (auto m = item.globalMatch(lista); m.hasNext();)
        for (QString r : entreAspas(m.next().captured(1)))
            razoes << r.replace(QStringLiteral("\"loja\""), QStringLiteral("\"x\""));
    ASSERT_GE(razoes.size(), 10) << razoes.join(" | ").toStdString();
    for (const QString& r : razoes)
        EXPECT_FALSE(Servidor().conselho(r).isEmpty()) << r.toStdString();
    for (const char* r : {"connection refused", "could not translate host name", "timeout expired",
                          "no pg_hba.conf entry for host", "password authentication failed", "no password supplied",
                          "database \"x\" does not exist", "role \"x\" does not exist"})
        EXPECT_TRUE(razoes.contains(QString::fromUtf8(r), Qt::CaseInsensitive)) << r;
}

// Every text the shop guide quotes for the first day and an ordinary day (a
// caption, a menu item, a message; one ending in "…" is the beginning of
// its text) is the program's own, as its sources write it.
TEST(Guias, TheShopGuideQuotesTheProgramsOwnTexts)
{
    QString fontes;
    for (QDirIterator i(QStringLiteral(LUMORA_FONTE "/src"), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                        QDirIterator::Subdirectories);
         i.hasNext();) {
        QFile f(i.next());
        if (f.open(QIODevice::ReadOnly))
            fontes += QString::fromUtf8(f.readAll());
    }
    ASSERT_GT(fontes.size(), 1000000);
    const QString guia = leFonte(QStringLiteral("docs/loja.md"));
    int vistos = 0;
    for (const QString& titulo : {QStringLiteral("## The first day"), QStringLiteral("## An ordinary day")}) {
        for (QString c : citados(seccao(guia, titulo))) {
            ++vistos;
            if (c.endsWith(QChar(0x2026)))
                c.chop(1);
            EXPECT_TRUE(fontes.contains(c)) << "\"" << c.toStdString() << "\" is not the program's";
        }
    }
    EXPECT_GT(vistos, 100);
}

// The first day makes a VAT rate of each kind the postings ask for: the
// kinds its step names, as the VAT table's "Tipo" offers them, take a line
// of "Directamente em Stocks" and of "Directamente em Fornecedores"
// (purchases) and of "Directamente em Clientes" (sales).
TEST(Guias, TheFirstDaysVatRatesAreOfEveryKindThePostingsAsk)
{
    const QString passo = passoDoPrimeiroDia(3);
    ASSERT_TRUE(passo.startsWith(QStringLiteral("\"Tabela de I.V.A.\""))) << passo.toStdString();
    const Tabelas::DescricaoTabela d = Tabelas::descricaoTabelaIva();
    const auto tipo = std::find_if(d.extras.cbegin(), d.extras.cend(),
                                   [](const Tabelas::EntradaExtra& e) { return e.campo == QLatin1String("tipo_compvend"); });
    ASSERT_NE(tipo, d.extras.cend());
    std::unique_ptr<QWidget> escolha(tipo->cria(nullptr));
    auto* opcoes = qobject_cast<SelOpta*>(escolha.get());
    ASSERT_TRUE(opcoes);
    QStringList tipos;  // the kinds the guide makes
    for (auto m = QRegularExpression(QStringLiteral("\\(type \"([^\"]+)\"\\)")).globalMatch(passo); m.hasNext();) {
        const QString texto = m.next().captured(1);
        const int i = opcoes->Combo1->findText(texto);
        ASSERT_GE(i, 0) << texto.toStdString() << " is no kind of the VAT table";
        opcoes->Combo1->setCurrentIndex(i);
        tipos << opcoes->Chave();
    }
    ASSERT_FALSE(tipos.isEmpty()) << passo.toStdString();
    const auto aceite = [&tipos](const std::function<QString(const std::optional<Movimentos::CodigoIva>&)>& recusa) {
        return std::any_of(tipos.cbegin(), tipos.cend(), [&recusa](const QString& t) {
            return recusa(Movimentos::CodigoIva{QStringLiteral("01"), QStringLiteral("IVA"), t, Currency::fromInt(23)})
                .isEmpty();
        });
    };
    EXPECT_TRUE(aceite(Movimentos::RecusaIvaCompra)) << "Directamente em Stocks";
    EXPECT_TRUE(aceite([](const auto& i) { return Movimentos::RecusaIva(Movimentos::contaFornecedores(), i); }))
        << "Directamente em Fornecedores";
    EXPECT_TRUE(aceite([](const auto& i) { return Movimentos::RecusaIva(Movimentos::contaClientes(), i); }))
        << "Directamente em Clientes";
}

// The first day's steps that ask the shop's database.
class GuiasPrimeiroDia : public DbTest {};

// The first envelope series as the guide gives it: the digits it allows are
// those the program takes, its refusals are the program's, and its example
// opens the numbers it says.
TEST_F(GuiasPrimeiroDia, TheFirstDaysEnvelopeSeriesIsOfTheProgramsForm)
{
    const QString passo = passoDoPrimeiroDia(13);
    const auto m = QRegularExpression(QStringLiteral("as (\\d+) to (\\d+) digits")).match(passo);
    ASSERT_TRUE(m.hasMatch()) << passo.toStdString();
    const int minimo = m.captured(1).toInt(), maximo = m.captured(2).toInt();
    for (int n = 1; n <= maximo + 1; ++n)
        EXPECT_EQ(Envelopes::VerificaSerie(QString(n, QLatin1Char('1'))).valida, n >= minimo && n <= maximo) << n;
    const QStringList citacoes = citados(passo);
    for (const QString& recusado : {QString(minimo - 1, QLatin1Char('1')), QStringLiteral("1000A1")})
        EXPECT_TRUE(citacoes.contains(Envelopes::VerificaSerie(recusado).mensagem)) << recusado.toStdString();

    // `first` holds the envelopes `first` to `last` and `next`
    const QStringList numeros = entreAspas(passo);
    ASSERT_EQ(numeros.size(), 4) << passo.toStdString();
    ASSERT_EQ(numeros[0], numeros[1]);
    ASSERT_TRUE(Envelopes::AbreSerie(numeros[0]));
    QSet<qint64> abertos;
    QSqlQuery q = db().exec(QStringLiteral("select Numero from seried"));
    while (q.next())
        abertos << q.value(0).toLongLong();
    QSet<qint64> ditos{numeros[3].toLongLong()};
    for (qint64 n = numeros[1].toLongLong(); n <= numeros[2].toLongLong(); ++n)
        ditos << n;
    EXPECT_EQ(abertos, ditos);
}

// The configuration's statement-type boxes take the module the guide names
// and clear a sale type with the message it quotes.
TEST_F(GuiasPrimeiroDia, TheConfigurationsStatementTypesTakeTheModuleTheGuideNames)
{
    const QString passo = passoDoPrimeiroDia(11);
    const auto m = QRegularExpression(QStringLiteral("only a movement type of module \"([^\"]+)\"")).match(passo);
    ASSERT_TRUE(m.hasMatch()) << passo.toStdString();
    const QString modulo = chaveDaOpcao(Tabelas::ListaModulos, m.captured(1));
    ASSERT_FALSE(modulo.isEmpty()) << m.captured(1).toStdString();
    db().exec("insert into tipo_mov (codigo, descricao, Modulo) values ('RB', 'RECIBO', ?), ('FR', 'VENDA', 'FC')",
              {modulo});
    EXPECT_TRUE(Configuracao::verifica(Configuracao::Caixa::TipoCliente, QStringLiteral("RB")).aceite);
    const Configuracao::Verificacao venda = Configuracao::verifica(Configuracao::Caixa::TipoCliente, QStringLiteral("FR"));
    EXPECT_FALSE(venda.aceite);
    EXPECT_TRUE(venda.texto.isEmpty());
    EXPECT_TRUE(citados(passo).contains(venda.mensagem)) << venda.mensagem.toStdString();
}

// A date box as the README and the shop guide show it: the date with the
// month's short name until the box has the focus, the date as typed there.
TEST(Guias, TheGuidesShowTheDateBoxesForms)
{
    for (const QString& guia : {QStringLiteral("README.md"), QStringLiteral("docs/loja.md")}) {
        const auto m = QRegularExpression(QStringLiteral("`(\\d\\d-[a-z]{3}-\\d{4})`[^`]*`(\\d\\d-\\d\\d-\\d{4})`"))
                           .match(corrido(leFonte(guia)));
        ASSERT_TRUE(m.hasMatch()) << guia.toStdString();
        const QDate d = LeData(m.captured(2));
        ASSERT_TRUE(d.isValid()) << guia.toStdString();
        EXPECT_EQ(MostraData(d), m.captured(1)) << guia.toStdString();
        EXPECT_EQ(FormataData(d), m.captured(2)) << guia.toStdString();
    }
}

namespace {
// The step of the shop guide's first day that names the menu item `item`
// (its first), or -1.
int passoQueNomeia(const QString& item)
{
    for (int n = 0; n <= 20; ++n)
        if (citados(passoDoPrimeiroDia(n)).contains(item))
            return n;
    return -1;
}
}

// The first day's steps come in an order the program takes: each table is
// filled after the tables whose codes it asks for, and the tables whose lines
// are products (kits, frame groups and configurations) after the products,
// the list they pick from being empty until then.
TEST_F(GuiasPrimeiroDia, TheFirstDaysStepsComeAfterWhatTheyNeed)
{
    const struct {
        const char* item;
        QList<const char*> depois;
    } precisa[] = {
        {"Ficheiro de Produtos",
         {"Tabela de Situações", "Tabela de I.V.A.", "Tabela de Familia de Produtos", "Ficheiro de Fornecedores"}},
        {"Ficheiro de Clientes", {"Tabela de Situações"}},
        {"Tabela de Kits", {"Ficheiro de Produtos"}},
        {"Tabela de Grupos de Molduras", {"Ficheiro de Produtos"}},
        {"Tabela de Configuração de Molduras", {"Ficheiro de Produtos"}},
        {"Configurações Gerais",
         {"Ficheiro de Produtos", "Ficheiro de Clientes", "Tabela de Armazens", "Tabela de Tipos  Movimento"}},
        {"Introdução de Séries de Envelopes", {"Configurações Gerais"}},
    };
    for (const auto& p : precisa) {
        const int passo = passoQueNomeia(QString::fromUtf8(p.item));
        ASSERT_GE(passo, 0) << p.item;
        for (const char* antes : p.depois) {
            const int outro = passoQueNomeia(QString::fromUtf8(antes));
            ASSERT_GE(outro, 0) << antes;
            EXPECT_LT(outro, passo) << p.item << " comes before " << antes;
        }
    }
    // the products a kit, a frame group or a configuration picks from
    const Produtos::ConsultaProdutos c = Produtos::consultaProdutosKit(Produtos::FiltroKit::Todos);
    const auto produtos = [&c] {
        QSqlQuery q = db().exec(c.sql, c.binds);
        int n = 0;
        while (q.next())
            ++n;
        return n;
    };
    EXPECT_EQ(produtos(), 0);
    db().exec("insert into produto (Codigo, NOME, FAMILIA, SITUACAO, Contador) values "
              "('000000000000001', 'ROLO', '001', 'A', 0)");
    EXPECT_EQ(produtos(), 1);
}

// The movement types' table names the module and each effect as the boxes
// of "Tabela de Tipos  Movimento" show them, with the code each stores.
TEST(Guias, TheMovementTypesTableNamesTheEffectsAsTheBoxesShowThem)
{
    const QString dia = seccao(leFonte(QStringLiteral("docs/loja.md")), QStringLiteral("## The first day"));
    const QStringList linhas = dia.split(QLatin1Char('\n')).filter(QRegularExpression(QStringLiteral("^\\| [^c-]")));
    ASSERT_GE(linhas.size(), 10);
    int efeitos = 0;
    for (const QString& l : linhas) {
        const QStringList celulas = l.split(QStringLiteral(" | "));
        ASSERT_GE(celulas.size(), 4) << l.toStdString();
        const QStringList modulo = citados(celulas[1]);
        ASSERT_EQ(modulo.size(), 1) << l.toStdString();
        EXPECT_FALSE(chaveDaOpcao(Tabelas::ListaModulos, modulo.first()).isEmpty()) << modulo.first().toStdString();
        const QRegularExpression efeito(QStringLiteral("(customer|supplier|stock) \"([^\"]+)\" \\(([A-Z][+-])\\)"
                                                       "(?: / \"([^\"]+)\" \\(([A-Z][+-])\\))?"));
        for (auto m = efeito.globalMatch(celulas[2]); m.hasNext();) {
            const auto e = m.next();
            const QString& lista = e.captured(1) == QLatin1String("customer")   ? Tabelas::ListaContaClientes
                                   : e.captured(1) == QLatin1String("supplier") ? Tabelas::ListaContaFornecedores
                                                                                : Tabelas::ListaStocks;
            for (int i : {2, 4}) {
                if (e.captured(i).isEmpty())
                    continue;
                ++efeitos;
                EXPECT_EQ(chaveDaOpcao(lista, e.captured(i)), e.captured(i + 1)) << l.toStdString();
            }
        }
        // no effect written by its code alone
        EXPECT_FALSE(QRegularExpression(QStringLiteral("(customer|supplier|stock) \"[A-Z][+-]\"")).match(celulas[2]).hasMatch())
            << l.toStdString();
    }
    EXPECT_GE(efeitos, 20);
    const auto na = QRegularExpression(QStringLiteral("\"([^\"]+)\"\\s+\\(NA\\)")).match(corrido(dia));
    ASSERT_TRUE(na.hasMatch());
    for (const QString* lista : {&Tabelas::ListaContaClientes, &Tabelas::ListaContaFornecedores, &Tabelas::ListaStocks})
        EXPECT_EQ(chaveDaOpcao(*lista, na.captured(1)), QStringLiteral("NA"));
}

// A sale's closing with "ENTREGOU" below the total, on credit too, is
// refused with the message the guide gives, and stores nothing.
TEST_F(GuiasPrimeiroDia, TheClosingRefusesAnAmountTenderedBelowTheTotalAsTheGuideSays)
{
    const auto m = QRegularExpression(QStringLiteral("\"ENTREGOU\"[^|]*refused with \"([^\"]+)…\""))
                       .match(corrido(seccao(leFonte(QStringLiteral("docs/loja.md")), QStringLiteral("## The first day"))));
    ASSERT_TRUE(m.hasMatch());
    SatelitesFalsos sat;
    Balcao b{sat};
    b.v.Cliente = QStringLiteral("00000002");
    b.v.Produto = QStringLiteral("000000000000001");
    b.v.Quantidade = 1;
    b.v.PVenda = Currency::fromInt(5);
    adicionaLinha(b.v, QStringLiteral("P"));
    CalculaTotais(b.v);
    b.v.Entregou = Currency();
    b.fecho();
    ASSERT_EQ(rec.msgs.size(), 1);
    EXPECT_TRUE(rec.textos().first().startsWith(m.captured(1))) << rec.textos().first().toStdString();
    EXPECT_EQ(db().scalar("select count(*) from movcli").toInt(), 0);
    EXPECT_FALSE(sat.pedidos.contains(QStringLiteral("password")));
}

// A purchase as the guide tells it: "Actualizar PVP1 e coef" ticked when
// "Directamente em Stocks" opens, and with the product's coefficients at 0
// the purchase's table price becomes the product's sale price.
TEST(Guias, APurchaseWithThePriceBoxTickedSetsTheSalePriceAsTheGuideSays)
{
    const QString dia = corrido(seccao(leFonte(QStringLiteral("docs/loja.md")), QStringLiteral("## An ordinary day")));
    const auto m = QRegularExpression(QStringLiteral("buying (\\d+) at (\\d+,\\d\\d) makes (\\d+,\\d\\d) the product's "
                                                     "sale price"))
                       .match(dia);
    ASSERT_TRUE(m.hasMatch());
    EXPECT_TRUE(dia.contains(QStringLiteral("\"Actualizar PVP1 e coef\" is ticked when the window opens")));
    const auto valor = [](QString t) { return Currency::fromDouble(t.replace(QLatin1Char(','), QLatin1Char('.')).toDouble()); };

    Programa p;
    AWMain* principal = entra(p, registaJanelasTodas);
    ASSERT_TRUE(principal);
    QMdiSubWindow* s = abreItem(principal, "M03");
    auto* janela = s ? s->widget()->findChild<QCheckBox*>(QStringLiteral("chkActPrecos")) : nullptr;
    ASSERT_TRUE(janela);
    EXPECT_TRUE(janela->isChecked());
    EXPECT_TRUE(fechaFilha(s));

    db().exec("insert into tipo_mov (codigo, descricao, Modulo, afecta_stk) values ('CO', 'COMPRA', 'ST', 'E+')");
    db().exec("insert into produto (Codigo, NOME, FAMILIA, SITUACAO, pvenda1, PTab, Contador) values "
              "('000000000000001', 'ROLO', '001', 'A', 30.60, 30.60, 0)");
    Movimentos::LinhaStock l{.produto = "000000000000001", .nomep = "ROLO", .tipo = "CO", .fornecedor = "00000001",
                             .data = QDate(2026, 12, 15), .armazem = "001", .quant = valor(m.captured(1)),
                             .ptabela = valor(m.captured(2)), .pmc = valor(m.captured(2)), .ivac = "02",
                             .afecta = "E+"};
    l.pv1Novo = Produtos::CalculaPV1(l.ptabela, l.coef[0], l.coef[1], l.coef[2], l.coef[3]);
    EXPECT_TRUE(l.actPrecos);
    Movimentos::LancaMovStock(l);
    EXPECT_EQ(Currency::fromDb(db().scalar("select pvenda1 from produto")), valor(m.captured(3)));
}
