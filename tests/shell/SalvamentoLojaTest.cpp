// The repair of a shop's files damaged the way a power cut, a full disk or a
// write gone astray leaves them: the repair always ends with what reads (at
// least what the sqlite3 tool's own recovery reads from the same file) and
// the shop opens on it; the notice and the error log say what was kept of
// what, the tables left empty first; the damaged file stays beside the new
// one, under a name no later repair takes; and the documents left incomplete
// are listed and printed.
#include "common/Alert.h"
#include "platform/Ligacao.h"
#include "platform/loja/Manutencao.h"
#include "report/GravadorImpressao.h"
#include "shell/Arranque.h"
#include "shell/Reparacao.h"
#include "support/Fixtures.h"

#include "platform/Relogio.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QSqlRecord>
#include <QStandardPaths>
#include <functional>
#include <optional>

namespace {

using Linhas = QMap<qint64, QString>;

// The tables of the documents, and the file each lives in.
const QStringList Principais{"movcli", "movpro", "envelopes", "envlinkit", "molduras", "moldlin"};

Linhas linhas(const QString& ficheiro, const QString& tabela) { return linhasPorId(ficheiro, tabela); }

void escreve(const QString& path, const QByteArray& b)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(b);
}

// The rows the sqlite3 tool reads of each table of `ficheiro`, by its
// recovery or by its dump (which skips the pages it cannot read).
QMap<QString, Linhas> leituraSqlite3(const QString& ficheiro, const QString& pasta, const QStringList& tabelas)
{
    QMap<QString, Linhas> out;
    const QString sqlite3 = QStandardPaths::findExecutable("sqlite3");
    if (sqlite3.isEmpty()) {
        ADD_FAILURE() << "the sqlite3 tool is missing (scripts/deps.sh installs it)";
        return out;
    }
    const QString saida = QDir(pasta).filePath("sqlite3.db");
    for (const QString comando : {".recover", ".dump"}) {
        QProcess le;
        le.start(sqlite3, {ficheiro, comando});
        le.waitForFinished(60000);
        QByteArray texto = le.readAllStandardOutput();
        // A dump that met unreadable pages ends by undoing what it read.
        texto.replace("ROLLBACK; -- due to errors", "COMMIT;");
        QFile::remove(saida);
        QProcess grava;
        grava.start(sqlite3, {saida});
        grava.write(texto);
        grava.closeWriteChannel();
        grava.waitForFinished(60000);
        for (const QString& t : tabelas)
            out[t].insert(linhas(saida, t));
    }
    QFile::remove(saida);
    return out;
}

struct Dano {
    const char* nome;
    const char* ficheiro;  // the file damaged
    std::function<void(const QString& ficheiro)> faz;
    QStringList perdem = {};  // tables that lose rows
    QStringList vazias = {};  // tables that keep none of them
};

// The tables that number their rows: their counters tell how many they had.
const QStringList Numeradas{"movcli", "movpro", "envelopes", "moldlin"};

// Which of `quantas` pages of the table's rows in the middle of them.
QString paginasDoMeio(const QString& tabela, int quantas)
{
    return QString("name = '%1' and pagetype = 'leaf' and pageno in (select pageno from dbstat where name = '%1' "
                   "and pagetype = 'leaf' order by pageno limit %2 offset (select count(*) / 2 from dbstat "
                   "where name = '%1' and pagetype = 'leaf'))")
        .arg(tabela)
        .arg(quantas);
}

void trunca(const QString& ficheiro, double fracao)
{
    QFile f(ficheiro);
    ASSERT_TRUE(f.resize(qint64(f.size() * fracao)));
}

class SalvamentoLojaTest : public DbTest {
protected:
    // The start makes the working folder current: the error log is written there.
    void SetUp() override
    {
        Alert::limpaTeste();
        m_antes = QDir::currentPath();
        QDir::setCurrent(tmp.dir());
        Relogio::define(QDateTime(QDate(2026, 12, 14), QTime(10, 30, 0)));
    }
    void TearDown() override
    {
        Relogio::define({});
        Alert::limpaTeste();
        QDir::setCurrent(m_antes);
    }
    QString m_antes;
    QString file(const QString& n) const { return QDir(tmp.dir()).filePath(n); }

    // A shop of a few months, posted as it works: first the envelopes with
    // their kits and the frame orders with their lines, then the counter
    // sales (a header and its lines, the cost history of each line in the
    // side file) and stock entries without a header, which thus lie in the
    // last part of the file; one VAT rate.
    static void loja()
    {
        db().exec("delete from tipo_mov where codigo in ('VD', 'FT', 'EN')");
        db().exec("insert into tipo_mov (codigo, descricao, Modulo, afecta_cli, afecta_stk) values "
                  "('VD', 'Venda a Dinheiro', 'FC', 'C+', 'S+'), ('FT', 'Factura', 'FC', 'D+', 'S+'), "
                  "('EN', 'Entrada', 'ST', '', 'E+')");
        db().exec("insert into tabela_iva (CODIGO, DESCRICAO, taxa, Zona, tipo_compvend) values "
                  "('23', 'Taxa normal', 23, 'C', 'V')");
        std::optional<Transaction> tx;
        const auto passo = [&](int i) {
            if (i % 40 == 0) {
                tx->commit();
                tx.reset();
            }
        };
        for (int i = 1; i <= 400; ++i) {
            if (!tx)
                tx.emplace();
            const QString data = QDate(2026, 1, 1).addDays(i / 4).toString("yyyy-MM-dd");
            for (int l = 0; l < 1 + i % 4; ++l) {
                const bool kit = l == 0;
                db().exec("insert into envelopes (numero, data, produto, descpro, quant, punit, kit, origem, "
                          "processado) values (?, ?, ?, ?, ?, ?, ?, 'E', 'N')",
                          {QString::number(1000 + i), data, kit ? "KIT1" : "FOTO10",
                           (kit ? "Kit férias " : "Foto 10x15 ") + QString(150, QChar('k' + l)),
                           1 + l, 0.35, kit ? -1 : 0});
                if (kit) {
                    const qint64 linha = db().scalar("select max(record) from envelopes").toLongLong();
                    for (const char* p : {"ALBUM", "MOLDE", "CAPA"})
                        db().exec("insert into envlinkit (envelope, produto, DescPro, Quant, envreco) "
                                  "values (?, ?, ?, 1, ?)",
                                  {QString::number(1000 + i), p, QString(p).toLower(), linha});
                }
            }
            if (i % 2 == 0) {
                db().exec("insert into molduras (numero, data, cliente, nomecli, tipotrabalho, orcamento, situacao, "
                          "facturado) values (?, ?, '00000001', ?, 'Moldura de madeira', 0, 'A', 0)",
                          {i / 2, data, QString("Cliente da moldura %1").arg(i / 2)});
                for (int l = 0; l < 1 + i % 3; ++l)
                    db().exec("insert into moldlin (numero, produto, pdescricao, quant, pvenda) values (?, ?, ?, ?, ?)",
                              {i / 2, QString("VARA%1").arg(l), QString("Vara de madeira %1 ").arg(l) + QString(120, 'v'),
                               1.5 + l, 4.0});
            }
            passo(i);
        }
        for (int i = 1; i <= 110; ++i) {
            if (!tx)
                tx.emplace();
            const QString data = QDate(2026, 4, 1).addDays(i / 4).toString("yyyy-MM-dd");
            const QString tipo = i % 3 ? "VD" : "FT";
            const QString numero = QString("%1").arg(i, 10, 10, QChar('0'));
            const int nLinhas = 1 + i % 6;
            for (int l = 0; l < nLinhas; ++l) {
                const QString produto = QString("P%1").arg((i * 7 + l) % 400, 5, 10, QChar('0'));
                db().exec("insert into movpro (produto, nomep, armazem, data, tipo, numero, quant, punit, obs, "
                          "datahora) values (?, ?, 'B01', ?, ?, ?, ?, ?, ?, ?)",
                          {produto, "Produto " + produto + QString(200, QChar('a' + l)), data, tipo, numero, 1 + l,
                           2.5 * (l + 1),
                           QString("linha %1 da venda %2").arg(l).arg(i), data + " 10:00:00"});
                db().exec("insert into whistpmc.histpmc (produto, fornecedor, quant, data, pmc, tipofact, numfact) "
                          "values (?, '00000001', ?, ?, ?, ?, ?)",
                          {produto, 1 + l, data, 1.25 * (l + 1), tipo, numero});
            }
            db().exec("insert into movcli (Cliente, Data, Tipo, Numero, Valor, TotalDoc, Afecta, utilizador, "
                      "datahora) values ('00000001', ?, ?, ?, ?, ?, 'C+', '01', ?)",
                      {data, tipo, numero, 10.0 * nLinhas, 12.3 * nLinhas, data + " 10:00:00"});
            db().exec("update movcli set nomecli = ? where rowid = last_insert_rowid()",
                      {QString("Cliente da venda %1 ").arg(i) + QString(150, 'c')});
            // the envelope sold with it
            db().exec("update envelopes set facturado = -1, facttipo = ?, factnum = ?, datafact = ? where numero = ?",
                      {tipo, numero, data, QString::number(1000 + i)});
            if (i % 10 == 0)
                db().exec("insert into movpro (produto, nomep, armazem, data, tipo, numero, quant) values "
                          "('P00001', 'Entrada', 'B01', ?, 'EN', ?, 5)",
                          {data, QString("E%1").arg(i)});
            passo(i);
        }
    }

    QStringList registoErros() const { return linhasRegistoErros(tmp.dir()); }

    // The documents of the shop as they stand in the main file `f`:
    // type and number → whether the header is there, and its lines' row ids.
    struct Doc {
        bool cabecalho = false;
        QSet<qint64> linhas;
        QString data;           // the header's
        QStringList envelopes;  // those marked as sold with it
    };
    static QMap<std::pair<QString, QString>, Doc> documentos(const QString& f)
    {
        QMap<std::pair<QString, QString>, Doc> out;
        const Ligacao l(f, QString());
        QSqlQuery q = l.consulta();
        if (q.exec("select Tipo, Numero, Data from movcli"))
            while (q.next()) {
                Doc& d = out[{q.value(0).toString(), q.value(1).toString()}];
                d.cabecalho = true;
                d.data = q.value(2).toString();
            }
        if (q.exec("select distinct facttipo, factnum, numero from envelopes where factnum <> '' order by numero"))
            while (q.next())
                out[{q.value(0).toString(), q.value(1).toString()}].envelopes << q.value(2).toString();
        if (q.exec("select tipo, numero, rowid from movpro where tipo <> 'EN'"))
            while (q.next())
                out[{q.value(0).toString(), q.value(1).toString()}].linhas.insert(q.value(2).toLongLong());
        if (q.exec("select numero from molduras"))
            while (q.next())
                out[{"Moldura", q.value(0).toString()}].cabecalho = true;
        if (q.exec("select numero, rowid from moldlin"))
            while (q.next())
                out[{"Moldura", q.value(0).toString()}].linhas.insert(q.value(1).toLongLong());
        if (q.exec("select numero, rowid from envelopes"))
            while (q.next()) {
                Doc& d = out[{"Envelope", q.value(0).toString()}];
                d.cabecalho = true;
                d.linhas.insert(q.value(1).toLongLong());
            }
        return out;
    }

    // The documents the repair of `original` into `principal` left
    // incomplete: each one listed in `log` is incomplete indeed, and every
    // one that kept its header and lost all its lines, or kept lines and
    // lost its header, is listed, counted in the notice `aviso` and printed.
    void documentosListados(const QString& original, const QString& principal, const QStringList& log,
                            const QString& aviso, const GravadorImpressao& impresso)
    {
        const auto antes = documentos(original);
        const auto depois = documentos(principal);
        QSet<std::pair<QString, QString>> listados;
        const QString prefixo = "3428 Documento incompleto: ";
        for (const QString& l : log.filter(prefixo)) {
            const QString resto = l.mid(prefixo.size());
            const QStringList partes = resto.section(':', 0, 0).split(' ');
            ASSERT_GE(partes.size(), 2) << l.toStdString();
            const std::pair<QString, QString> k{partes[0], partes[1]};
            listados.insert(k);
            const Doc a = antes.value(k), d = depois.value(k);
            const bool faltaCabecalho = a.cabecalho && !d.cabecalho;
            const bool faltamLinhas = !(a.linhas - d.linhas).isEmpty();
            EXPECT_TRUE(faltaCabecalho || faltamLinhas) << l.toStdString();
            if (resto.contains("falta Cabeçalho")) {
                EXPECT_TRUE(faltaCabecalho) << l.toStdString();
            }
        }
        QStringList restas;
        // A sale lost whole, header and every line, is named by its cost
        // history, which the side file keeps (one row a line), and by the
        // envelope sold with it while that is kept.
        for (auto it = antes.cbegin(); it != antes.cend(); ++it) {
            const Doc d = depois.value(it.key());
            if (!it->cabecalho || it->linhas.isEmpty() || d.cabecalho || !d.linhas.isEmpty()
                || it.key().first == "Envelope" || it.key().first == "Moldura")
                continue;
            const qsizetype n = it->linhas.size();
            QString resta = (n == 1 ? QString("1 registo") : QString("%1 registos").arg(n)) + " do histórico de custos";
            if (!d.envelopes.isEmpty())
                resta += " e o envelope " + d.envelopes.join(", ");
            const QString esperado = prefixo + QString("%1 %2 de %3: falta Cabeçalho e Linhas; resta %4")
                                                   .arg(it.key().first, it.key().second,
                                                        QDate::fromString(it->data, "yyyy-MM-dd").toString("dd-MM-yyyy"), resta);
            restas << "resta " + resta;
            EXPECT_TRUE(log.contains(esperado))
                << esperado.toStdString() << "\n" << log.filter(" " + it.key().second + " ").join('\n').toStdString();
        }
        for (auto it = antes.cbegin(); it != antes.cend(); ++it) {
            const Doc d = depois.value(it.key());
            const bool venda = it.key().first != "Envelope" && it.key().first != "Moldura";
            const bool cabecalhoSemLinhas = venda && d.cabecalho && d.linhas.isEmpty() && !it->linhas.isEmpty();
            const bool linhasSemCabecalho = it.key().first != "Envelope" && !d.linhas.isEmpty() && !d.cabecalho;
            if (cabecalhoSemLinhas || linhasSemCabecalho) {
                EXPECT_TRUE(listados.contains(it.key())) << it.key().first.toStdString() << " "
                                                         << it.key().second.toStdString();
            }
        }
        if (listados.isEmpty()) {
            EXPECT_EQ(Alert::pedidos().size(), 1);
            return;
        }
        EXPECT_TRUE(aviso.contains(QString("Documentos incompletos: %1").arg(listados.size()))) << aviso.toStdString();
        // The list printed on the screen names each of them.
        ASSERT_EQ(Alert::pedidos().size(), 2);
        EXPECT_EQ(Alert::pedidos()[1].Titulo, "Documentos Incompletos");
        QStringList textos;
        for (int p = 1; p <= impresso.paginas; ++p)
            textos << impresso.textos(p);
        for (const auto& k : listados)
            EXPECT_TRUE(textos.join('\n').contains(k.second)) << k.second.toStdString();
        // and, below each sale lost whole, what still names it
        for (const QString& r : std::as_const(restas))
            EXPECT_TRUE(textos.contains(r)) << r.toStdString();
    }
};

// The damages, each a test of its own: each repairs a whole shop's files
// and reads them with the engine's own tool, some seconds of work apiece.
const QList<Dano>& danos()
{
    static const QList<Dano> danos{
        {"junk over the VAT table's only page", "wkora7.db",
         [](const QString& f) { ASSERT_EQ(sujaPaginas(f, "name = 'tabela_iva'"), 1); }, {"tabela_iva"},
         {"tabela_iva"}},
        // The day's sales lie in the last quarter.
        {"truncated to 75%", "wkora7.db", [](const QString& f) { trunca(f, 0.75); }, {"movcli", "movpro"},
         {"movcli", "movpro"}},
        {"truncated to 25%", "wkora7.db", [](const QString& f) { trunca(f, 0.25); }, {"movcli", "movpro"},
         {"movcli", "movpro"}},
        {"first page junk", "wkora7.db",
         [](const QString& f) {
             QFile x(f);
             ASSERT_TRUE(x.open(QIODevice::ReadWrite));
             QRandomGenerator gerador(7);
             QByteArray lixo(4096, '\0');
             for (char& c : lixo)
                 c = char(gerador.bounded(256));
             x.write(lixo);
         }},
        {"junk in the middle", "wkora7.db",
         [](const QString& f) {
             ASSERT_EQ(sujaPaginas(f, paginasDoMeio("movpro", 3) + " or " + paginasDoMeio("movcli", 1) + " or "
                                          + paginasDoMeio("envelopes", 2)),
                       6);
         },
         {"movpro", "movcli", "envelopes"}},
        {"zeroed pages in the middle", "wkora7.db",
         [](const QString& f) {
             zeraPaginasDoMeio(f, "movpro", 3);
             zeraPaginasDoMeio(f, "movcli", 1);
             zeraPaginasDoMeio(f, "envelopes", 2);
         },
         {"movpro", "movcli", "envelopes"}},
        {"side file truncated", "Whistpmc.db", [](const QString& f) { trunca(f, 0.6); }},
        // Their indexes still tell the lines were there.
        {"every page of the frame lines lost", "wkora7.db",
         [](const QString& f) { ASSERT_GT(zeraPaginas(f, "name = 'moldlin'"), 0); }, {"moldlin"}, {"moldlin"}},
        // Their counter still tells how many there were.
        {"every page of the frame lines and of their indexes lost", "wkora7.db",
         [](const QString& f) {
             ASSERT_GT(zeraPaginas(f, "name = 'moldlin' or name in (select name from sqlite_master where "
                                      "tbl_name = 'moldlin')"),
                       0);
         },
         {"moldlin"}, {"moldlin"}},
    };
    return danos;
}

class DanoLoja : public SalvamentoLojaTest, public ::testing::WithParamInterface<qsizetype> {};
}

TEST_P(DanoLoja, EachDamageKeepsWhatReadsSaysWhatWasLostAndListsTheIncompleteDocuments)
{
    LUMORA_SO_SQLITE();
    loja();
    Db::closeMain();
    QMap<QString, QByteArray> intacta;
    for (const QString& n : QDir(tmp.dir()).entryList(QDir::Files))
        intacta.insert(n, bytes(file(n)));
    const QString principal = file("wkora7.db");

    const Dano& dano = danos().at(GetParam());
    {
        SCOPED_TRACE(dano.nome);
        if (Db::hasMain())
            Db::closeMain();
        rec.clear();
        Alert::limpaTeste();
        for (const QString& n : QDir(tmp.dir()).entryList(QDir::Files))
            QFile::remove(file(n));
        for (auto it = intacta.cbegin(); it != intacta.cend(); ++it)
            escreve(file(it.key()), it.value());
        const QString danificado = file(dano.ficheiro);
        const bool lateral = QString(dano.ficheiro) != "wkora7.db";
        const QStringList tabelas = lateral ? QStringList{"histpmc"} : Principais + QStringList{"tabela_iva"};
        dano.faz(danificado);
        const QByteArray estragado = bytes(danificado);
        const QString base = lateral ? "Whistpmc" : "wkora7";
        const QString copiaBase = lateral ? "Whistpmc" : "wkoar7";
        const QMap<QString, Linhas> ferramenta = leituraSqlite3(danificado, tmp.dir(), tabelas);
        const QString original = QDir(tmp.dir()).filePath("original.db");
        escreve(original, intacta.value(dano.ficheiro));

        // The start that found the damage repairs it; the shop opens on what
        // was kept, a sound file. The list is asked for on the screen.
        const DbFile qual = lateral ? DbFile::HistPmc : DbFile::Principal;
        Alert::respostasDeTeste({1, 1});
        GravadorImpressao impresso;
        ASSERT_TRUE(ReparaNoArranque(ErroDanificado(tmp.dir(), {qual}, "dano"))) << rec.textos().join('\n').toStdString();
        ASSERT_TRUE(Db::hasMain());
        EXPECT_EQ(linhasTexto("pragma " + DbFiles::schemaName(qual) + ".integrity_check"), QStringList{"ok"});
        const QStringList log = registoErros();

        // Every row kept is the row as it was, and every row the tool reads whole is kept.
        const QString novo = lateral ? file("Whistpmc.db") : principal;
        QMap<QString, qint64> mantidas;
        bool perdas = false;
        for (const QString& t : tabelas) {
            const Linhas antes = linhas(original, t);
            const Linhas depois = linhas(novo, t);
            for (auto it = depois.cbegin(); it != depois.cend(); ++it)
                EXPECT_EQ(antes.value(it.key()), it.value()) << t.toStdString() << " row " << it.key();
            for (auto it = ferramenta.value(t).cbegin(); it != ferramenta.value(t).cend(); ++it) {
                if (antes.value(it.key()) != it.value())
                    continue;  // a row the tool made of a page cut short
                EXPECT_TRUE(depois.contains(it.key())) << t.toStdString() << " row " << it.key();
            }
            mantidas.insert(t, depois.size());
            perdas = perdas || depois.size() < antes.size();
        }
        // A damaged file is kept under a name of its own, with the date and
        // time, whether it lost rows or not: never in a backup's place, nor
        // named as one.
        const QString copia = file(base + "-danificado-2026-12-14-1030.db");
        for (const QString& t : dano.perdem)
            EXPECT_LT(mantidas[t], linhas(original, t).size()) << t.toStdString();
        for (const QString& t : dano.vazias)
            EXPECT_EQ(mantidas[t], 0) << t.toStdString();

        // The notice and the log say what was kept of what: a table that
        // numbers its rows by how many it numbered, another at least by what
        // its pages and indexes show; the tables left empty first.
        ASSERT_FALSE(rec.msgs.isEmpty());
        const QString aviso = rec.msgs[0].texto;
        if (perdas) {
            EXPECT_TRUE(aviso.startsWith("Reparação Terminada com Perdas .\n")) << aviso.toStdString();
            EXPECT_TRUE(aviso.contains(QString("(o original ficou em %1)").arg(QFileInfo(copia).fileName())))
                << aviso.toStdString();
        } else {
            EXPECT_EQ(aviso, "Reparação Terminada com Sucesso .");
        }
        const QStringList linhaLog = log.filter("3428 Reparação de " + QString(dano.ficheiro) + ": ");
        ASSERT_EQ(linhaLog.size(), 1) << log.join('\n').toStdString();
        const QStringList alertaLog = log.filter("3428 Reparação de " + QString(dano.ficheiro)
                                                 + ", ATENÇÃO, tabelas sem nenhum registo recuperado: ");
        const qsizetype alerta = aviso.indexOf("\nATENÇÃO, tabelas sem nenhum registo recuperado:\n");
        const qsizetype outras = aviso.indexOf("\nOutras perdas:\n");
        for (const QString& t : tabelas) {
            const qint64 antes = linhas(original, t).size();
            EXPECT_TRUE(linhaLog[0].contains(QString("%1 %2 de ").arg(t).arg(mantidas[t]))) << t.toStdString();
            if (mantidas[t] == antes)
                continue;
            SCOPED_TRACE(t.toStdString() + "\n" + aviso.toStdString());
            const QRegularExpressionMatch m =
                QRegularExpression(QString("\n%1: (\\d+) de (pelo menos )?(\\d+|\\?) registos(\n|$)").arg(t)).match(aviso);
            if (!m.hasMatch()) {
                // Nothing tells it had rows: among the tables of which nothing read.
                const QRegularExpressionMatch nada = QRegularExpression("\n0 de \\? registos em: ([^\n]*)").match(aviso);
                ASSERT_TRUE(nada.hasMatch());
                EXPECT_TRUE(nada.captured(1).split(", ").contains(t));
                EXPECT_EQ(mantidas[t], 0);
                EXPECT_FALSE(Numeradas.contains(t));
                continue;
            }
            EXPECT_EQ(m.captured(1).toLongLong(), mantidas[t]);
            if (m.captured(3) == "?") {
                // nothing tells how many it had: neither its pages, nor its indexes, nor a counter
                EXPECT_EQ(mantidas[t], 0);
                EXPECT_FALSE(Numeradas.contains(t));
            } else if (m.captured(2).isEmpty()) {
                EXPECT_EQ(m.captured(3).toLongLong(), antes);
            } else {
                EXPECT_FALSE(Numeradas.contains(t));
                EXPECT_LE(m.captured(3).toLongLong(), antes);
            }
            if (mantidas[t] > 0) {
                if (alerta >= 0) {
                    EXPECT_GT(outras, alerta);
                    EXPECT_GT(m.capturedStart(), outras);
                }
                continue;
            }
            // Kept none: the loudest, before any other loss, in the notice and in the log.
            EXPECT_GE(alerta, 0);
            EXPECT_GT(m.capturedStart(), alerta);
            EXPECT_TRUE(outras < 0 || m.capturedStart() < outras);
            ASSERT_EQ(alertaLog.size(), 1) << log.join('\n').toStdString();
            EXPECT_TRUE(alertaLog[0].contains(m.captured(0).trimmed())) << alertaLog[0].toStdString();
            EXPECT_LT(log.indexOf(alertaLog[0]), log.indexOf(linhaLog[0]));
        }
        if (QString(dano.nome).contains("VAT")) {
            EXPECT_TRUE(aviso.contains("\ntabela_iva: 0 de 1 registos\n")) << aviso.toStdString();
        }

        if (!lateral)
            documentosListados(original, principal, log, aviso, impresso);

        // The damaged file is kept; after a loss under a name of its own,
        // which a second repair of the same damage does not take.
        EXPECT_EQ(bytes(copia), estragado);
        EXPECT_FALSE(QFile::exists(file(copiaBase + ".bak")));
        if (!perdas)
            return;
        Db::closeMain();
        escreve(danificado, estragado);
        const Reparacao outra = reparaFicheiros(tmp.dir(), {qual});
        const QString segunda = base + "-danificado-2026-12-14-103000.db";
        EXPECT_TRUE(outra.mensagem().contains(QString("(o original ficou em %1)").arg(segunda)))
            << outra.mensagem().toStdString();
        EXPECT_EQ(bytes(file(segunda)), estragado);
        EXPECT_EQ(bytes(copia), estragado);
        // A repair that loses nothing keeps the one backup of its own.
        executaReparacao();
        EXPECT_EQ(bytes(copia), estragado);
        EXPECT_EQ(bytes(file(segunda)), estragado);
        EXPECT_TRUE(QFile::exists(file("wkoar7.bak")));
    }
    QFile::remove(QDir(tmp.dir()).filePath("original.db"));
}

INSTANTIATE_TEST_SUITE_P(SalvamentoLojaTest, DanoLoja, ::testing::Range(qsizetype(0), danos().size()));
