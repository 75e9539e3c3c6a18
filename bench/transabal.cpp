// The period stock balance over a shop's volumes: 200,000 stock lines (a
// tenth of them composite products of two components), 50,000 envelope lines
// (5 % kit lines of three parts), 20,000 frame lines of 2,000 orders; on the
// SQLite files, and on the server LUMORA_BENCH_SERVIDOR names (see
// BaseServidor.h) with the same rows. The rebuild against its floor: the
// least of several ways that store the same rows, each in one transaction
// through the engine's own calls (PisoMotor.h), without the rebuild's checks
// for missing values or its configuration reads: the rows each pass books
// from read bare in the order of the bookings, the sums added here in
// plain C++ with the program's arithmetic and the rows stored through a
// prepared insert (with the parts of composites, kits and configurations
// joined by the engine, or looked up here); and the one statement that adds
// each row's quantities in the program's order (the former floor). Then the
// client's peak of memory over a rebuild at twice the volumes (and four times
// on the files, whose engine computes in the client).
#include "BaseServidor.h"
#include "GeraLoja.h"
#include "Medida.h"
#include "PisoMotor.h"
#include "platform/Currency.h"
#include "platform/Db.h"
#include "platform/Sql.h"
#include "stock/TransaBal.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <array>
#include <charconv>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>
#include <cstdio>
#include <optional>

namespace {

const QString Ini = QStringLiteral("2025-01-01"), Fim = QStringLiteral("2025-06-30");

// A day of 2024 or 2025 for row i, "yyyy-mm-dd", in the statement text of
// either engine.
QString dia()
{
    const QString d = QStringLiteral("(i % 730 % 365)");
    return QStringLiteral("(2024 + i % 730 / 365) || '-' || %1 || '-' || %2")
        .arg(Sql::preencheZeros(QStringLiteral("1 + %1 / 31").arg(d), 2),
             Sql::preencheZeros(QStringLiteral("1 + %1 % 31 % 28").arg(d), 2));
}

void gera(int escala)
{
    using GeraLoja::enche;
    // a code of `n` digits, filled with zeros
    const auto z = [](const char* expr, int n) { return Sql::preencheZeros(QString::fromLatin1(expr), n); };
    const QString produto = z("1 + i % 5000", 5), composto = "'C' || " + z("1 + i % 500", 4);
    Transaction tx;
    db().exec(QStringLiteral("update configura set EnvArma = '004', MoldArma = '005', AgravaPMold = 15"));
    enche("produto", 5000, "codigo, nome", z("i", 5) + ", 'Produto ' || i");
    // 500 composites C0001.. of two components each
    enche("composicao", 1000, "produtobase, produtoref, quantref",
          "'C' || " + z("1 + (i - 1) / 2", 4) + ", " + z("i * 7 % 5000 + 1", 5) + ", 0.5 + i % 3");
    enche("movpro", 200000 * escala, "produto, armazem, tipo, numero, afecta, quant, data",
          "case when i % 10 = 0 then " + composto + " else " + produto + " end, "
          "case i % 3 when 0 then '001' when 1 then '002' else '003' end, 'FR', i, "
          "case i % 4 when 0 then 'E+' else 'S+' end, 1 + i % 5, " + dia());
    enche("envelopes", 50000 * escala, "record, numero, data, produto, quant, origem, facturado, kit",
          "i, " + z("1 + i / 5", 6) + ", " + dia() + ", case when i % 13 = 0 then " + composto + " else " + produto
              + " end, 1 + i % 4, case i % 3 when 0 then 'E' when 1 then 'G' else '' end, "
                "case when i % 2 = 0 then -1 else 0 end, case when i % 20 = 0 then -1 else 0 end");
    enche("envlinkit", 7500 * escala, "envelope, envreco, produto, Quant",
          z("1 + ((i - 1) / 3 + 1) * 20 / 5", 6) + ", ((i - 1) / 3 + 1) * 20, " + z("i % 5000 + 1", 5) + ", 1 + i % 2");
    enche("molduras", 2000 * escala, "numero, data, situacao, prodfabric",
          "i, " + dia() + ", case when i % 10 = 0 then 'F' else 'E' end, " + z("i % 5000 + 1", 5));
    enche("tabdivlinmold", 150, "tabdiv, produto, quant", "'D' || " + z("(i - 1) / 3", 2) + ", " + z("i", 5) + ", 1 + i % 3");
    enche("moldlin", 20000 * escala, "numero, produto, tipocalc, quant, tipodiv",
          QStringLiteral("1 + i % %1, case when i % 10 = 0 then 'D' || %2 else %3 end, "
                         "case i % 3 when 0 then 'A' when 1 then 'C' else 'U' end, 0.5 + i % 7, "
                         "case when i % 10 = 0 then -1 else 0 end")
              .arg(QString::number(2000 * escala), z("i % 50", 2), produto));
    tx.commit();
    // the server's statistics of the tables, as its upkeep keeps them
    if (db().servidor())
        db().exec(QStringLiteral("analyze"));
}

// The floor's statement: the derived movements of the shop's tables as plain
// SQL would write them for well-formed rows (every value present, every flag
// 0 or -1), added up by the engine's form of sums in order.
std::pair<QString, QVariantList> piso()
{
    const QString id = Sql::idLinha();
    const QString e = QStringLiteral("e.") + id, l = QStringLiteral("l.") + id;
    const QString um = QStringLiteral("cast(1 as double precision)");
    const QString ramos = QStringList{
        QStringLiteral("select 1 as passo, m.%1 as linha, c.%1 as parte, c.produtoref as produto, m.armazem as armazem, "
                       "m.data as data, m.afecta as afecta, m.quant * c.quantref as q from movpro m "
                       "join composicao c on c.produtobase = m.produto").arg(id),
        QStringLiteral("select 2, %1, k.%2, k.produto, cast(? as text), e.data, 'S+', e.quant * k.quant from envelopes e "
                       "join envlinkit k on k.envelope = e.numero and k.envreco = e.record where e.kit <> 0 and e.facturado <> 0")
            .arg(e, id),
        QStringLiteral("select 2, %1, c.%2, c.produtoref, cast(? as text), e.data, 'S+', e.quant * c.quantref from envelopes e "
                       "join composicao c on c.produtobase = e.produto where e.kit = 0").arg(e, id),
        QStringLiteral("select 2, %1, 9223372036854775806, e.produto, cast(? as text), e.data, 'E+', e.quant * %2 "
                       "from envelopes e where e.kit = 0 and e.origem in ('', 'E')").arg(e, um),
        QStringLiteral("select 2, %1, 9223372036854775807, e.produto, cast(? as text), e.data, 'S+', e.quant * %2 "
                       "from envelopes e where e.kit = 0 and ((e.facturado <> 0 and e.origem in ('', 'E')) "
                       "or (e.facturado = 0 and e.origem = 'G'))").arg(e, um),
        QStringLiteral("select 3, %1, t.%2, t.produto, cast(? as text), o.data, 'S+', t.quant * %3 from moldlin l "
                       "join molduras o on o.numero = l.numero join tabdivlinmold t on t.tabdiv = l.produto "
                       "where l.tipodiv <> 0").arg(l, id, um),
        QStringLiteral("select 3, %1, 0, l.produto, cast(? as text), o.data, 'S+', case l.tipocalc when 'A' then l.quant * %2 "
                       "when 'C' then l.quant * (cast(? as double precision) / 10000) else %2 * %2 end from moldlin l "
                       "join molduras o on o.numero = l.numero where l.tipodiv = 0 and l.tipocalc in ('A', 'C', 'U')").arg(l, um),
        QStringLiteral("select 4, o.%1, 0, o.prodfabric, cast(? as text), o.data, 'E+', %2 from molduras o "
                       "where %3 = 'F'").arg(id, um, Sql::comCaixa(QStringLiteral("o.situacao")))}
                               .join(QStringLiteral(" union all "));
    const QString lado = QStringLiteral("case afecta when '%1+' then q when '%1-' then -q else 0.0 end");
    const QString select = QStringLiteral("select produto, armazem, passo, linha, parte, %1 as AQuantE, %2 as AQuantS, "
                                          "case when data < ? then 0.0 else %1 end as PQuantE, "
                                          "case when data < ? then 0.0 else %2 end as PQuantS from (%3) d where data <= ?")
                               .arg(lado.arg(QLatin1Char('E')), lado.arg(QLatin1Char('S')), ramos);
    const Currency factor = Currency::fromInt(1) + Currency::fromDouble(0.15);
    const QVariantList binds = {Ini, Ini, QStringLiteral("004"), QStringLiteral("004"), QStringLiteral("004"),
                                QStringLiteral("004"), QStringLiteral("005"), QStringLiteral("005"),
                                qlonglong(factor.raw()), QStringLiteral("005"), Fim};
    return {Sql::somasEmOrdem(Sql::nome(QStringLiteral("transabal")), {QStringLiteral("produto"), QStringLiteral("armazem")},
                              {QStringLiteral("AQuantE"), QStringLiteral("AQuantS"), QStringLiteral("PQuantE"),
                               QStringLiteral("PQuantS")},
                              {QStringLiteral("passo"), QStringLiteral("linha"), QStringLiteral("parte")}, select),
            binds};
}

// The rows of the work table exactly, to tell the floor stored the same.
std::vector<QByteArray> linhas()
{
    return PisoMotor::guardadas(db().handle(), QStringLiteral("select produto, armazem, AQuantE, AQuantS, PQuantE, "
                                                              "PQuantS from transabal"));
}

// The reads of the rebuild a row at a time (every row of the seven tables,
// the columns it reads), stepped bare through the engine's own calls.
double leituras(const QSqlDatabase& c)
{
    double ms = 0;
    for (const char* sql : {"select produtobase, produtoref, quantref from composicao",
                            "select produto, quant, afecta, armazem, data from movpro",
                            "select envelope, envreco, produto, quant from envlinkit",
                            "select produto, quant, record, numero, facturado, data, origem, kit from envelopes",
                            "select tabdiv, produto, quant from tabdivlinmold",
                            "select numero, data, situacao, prodfabric from molduras",
                            "select numero, produto, tipocalc, quant, tipodiv from moldlin"})
        ms += PisoMotor::mede(c, QString::fromLatin1(sql));
    return ms;
}

// One row as the engine hands it over: the statement's row on the files,
// a row of the server's answer, its values read in place.
struct LinhaMotor {
    sqlite3_stmt* st = nullptr;
    PGresult* res = nullptr;
    int l = 0;
    bool nulo(int c) const { return st ? sqlite3_column_type(st, c) == SQLITE_NULL : PQgetisnull(res, l, c) != 0; }
    std::string_view texto(int c) const
    {
        if (st)
            return {reinterpret_cast<const char*>(sqlite3_column_text(st, c)), size_t(sqlite3_column_bytes(st, c))};
        return {PQgetvalue(res, l, c), size_t(PQgetlength(res, l, c))};
    }
    double real(int c) const
    {
        if (st)
            return sqlite3_column_double(st, c);
        double v = 0;
        const std::string_view t = texto(c);
        std::from_chars(t.data(), t.data() + t.size(), v);
        return v;
    }
    long long inteiro(int c) const
    {
        if (st)
            return sqlite3_column_int64(st, c);
        long long v = 0;
        const std::string_view t = texto(c);
        std::from_chars(t.data(), t.data() + t.size(), v);
        return v;
    }
};

// The rows of `sql` handed to `f` one at a time, through the engine's own
// calls (on the server the whole answer at once, as it comes cheapest).
template <class F>
void percorre(const QSqlDatabase& c, const QString& sql, F&& f)
{
    LinhaMotor linha;
    if (sqlite3* bd = PisoMotor::ficheiros(c)) {
        const QByteArray texto = sql.toUtf8();
        if (sqlite3_prepare_v2(bd, texto.constData(), int(texto.size()), &linha.st, nullptr) != SQLITE_OK) {
            PisoMotor::falha(texto.constData(), sqlite3_errmsg(bd));
            return;
        }
        while (sqlite3_step(linha.st) == SQLITE_ROW)
            f(linha);
        sqlite3_finalize(linha.st);
    } else if (PGconn* pg = PisoMotor::servidor(c)) {
        linha.res = PQexec(pg, sql.toUtf8().constData());
        if (PQresultStatus(linha.res) != PGRES_TUPLES_OK)
            PisoMotor::falha(qPrintable(sql), PQerrorMessage(pg));
        for (const int n = PQntuples(linha.res); linha.l < n; ++linha.l)
            f(linha);
        PQclear(linha.res);
    }
}

// The sums a product and warehouse, as the program adds them: a row made by
// its first booking, each booking added to it in turn.
struct Soma {
    std::string produto, armazem;
    double ae = 0, as = 0, pe = 0, ps = 0;
};
class Somas {
public:
    Somas(std::string_view ini, std::string_view fim) : m_ini(ini), m_fim(fim) {}
    // `lado` 'E' or 'S', `sinal` +1 or -1 (0 for no effect: the row alone)
    void lanca(std::string_view data, double q, std::string_view armazem, std::string_view produto, char lado,
               double sinal)
    {
        if (data > m_fim)
            return;
        m_chave.clear();
        for (const std::string_view codigo : {produto, armazem}) {
            for (const char ch : codigo)
                m_chave.push_back(ch >= 'a' && ch <= 'z' ? char(ch - 32) : ch);
            m_chave.push_back('\0');
        }
        auto i = m_indice.find(m_chave);
        if (i == m_indice.end()) {
            i = m_indice.emplace(m_chave, m_linhas.size()).first;
            m_linhas.push_back({std::string(produto), std::string(armazem)});
        }
        Soma& s = m_linhas[i->second];
        if (sinal == 0)
            return;
        const double v = sinal * q;
        const bool periodo = !(data < m_ini);
        if (lado == 'E') {
            s.ae += v;
            if (periodo)
                s.pe += v;
        } else {
            s.as += v;
            if (periodo)
                s.ps += v;
        }
    }
    const std::vector<Soma>& linhas() const { return m_linhas; }

private:
    std::string_view m_ini, m_fim;
    std::string m_chave;
    std::unordered_map<std::string, size_t> m_indice;
    std::vector<Soma> m_linhas;
};

// The rows stored through a prepared insert: on the files one row a run; on
// the server, where each run is a round trip, `Bloco` rows a run and the
// rest one at a time. Numbers go as the shortest text that reads back the
// same double.
void insere(const QSqlDatabase& c, const std::vector<Soma>& linhas)
{
    const QString tabela = Sql::nome(QStringLiteral("transabal"));
    const auto texto = [&](int n) {
        QStringList v;
        for (int i = 0; i < n; ++i)
            v << QStringLiteral("(?, ?, ?, ?, ?, ?)");
        return QStringLiteral("insert into %1 (produto, armazem, AQuantE, AQuantS, PQuantE, PQuantS) values %2")
            .arg(tabela, v.join(QStringLiteral(", ")));
    };
    if (sqlite3* bd = PisoMotor::ficheiros(c)) {
        const QByteArray sql = texto(1).toUtf8();
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(bd, sql.constData(), int(sql.size()), &st, nullptr);
        for (const Soma& s : linhas) {
            sqlite3_bind_text(st, 1, s.produto.data(), int(s.produto.size()), SQLITE_STATIC);
            sqlite3_bind_text(st, 2, s.armazem.data(), int(s.armazem.size()), SQLITE_STATIC);
            int p = 3;
            for (const double v : {s.ae, s.as, s.pe, s.ps})
                sqlite3_bind_double(st, p++, v);
            if (sqlite3_step(st) != SQLITE_DONE)
                PisoMotor::falha("insert", sqlite3_errmsg(bd));
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        return;
    }
    PGconn* pg = PisoMotor::servidor(c);
    constexpr int Bloco = 100;
    const QByteArray bloco = PisoMotor::numerada(texto(Bloco)), uma = PisoMotor::numerada(texto(1));
    for (const auto& [nome, sql] : {std::pair{"piso_bloco", bloco}, std::pair{"piso_uma", uma}})
        PQclear(PQprepare(pg, nome, sql.constData(), 0, nullptr));
    std::vector<std::array<char, 32>> numeros(Bloco * 4);
    std::vector<const char*> valores(Bloco * 6);
    size_t i = 0;
    while (i < linhas.size()) {
        const size_t n = linhas.size() - i >= Bloco ? Bloco : 1;
        for (size_t r = 0; r < n; ++r) {
            const Soma& s = linhas[i + r];
            valores[r * 6] = s.produto.c_str();
            valores[r * 6 + 1] = s.armazem.c_str();
            int k = 0;
            for (const double v : {s.ae, s.as, s.pe, s.ps}) {
                std::array<char, 32>& b = numeros[r * 4 + k];
                *std::to_chars(b.data(), b.data() + b.size() - 1, v).ptr = 0;
                valores[r * 6 + 2 + k++] = b.data();
            }
        }
        PGresult* res = PQexecPrepared(pg, n == 1 ? "piso_uma" : "piso_bloco", int(n * 6), valores.data(), nullptr,
                                       nullptr, 0);
        if (PQresultStatus(res) != PGRES_COMMAND_OK)
            PisoMotor::falha("insert", PQerrorMessage(pg));
        PQclear(res);
        i += n;
    }
    for (const char* nome : {"piso_bloco", "piso_uma"})
        PQclear(PQexec(pg, (QByteArray("deallocate ") + nome).constData()));
}

// The side and sign of an effect code as the stock posting reads it.
std::pair<char, double> efeito(std::string_view afecta)
{
    if (afecta.size() != 2 || (afecta[0] != 'E' && afecta[0] != 'S') || (afecta[1] != '+' && afecta[1] != '-'))
        return {'E', 0};
    return {afecta[0], afecta[1] == '+' ? 1.0 : -1.0};
}

// The floor computed in this program: the rows each pass books from read
// bare in the order of their bookings (a line with the parts it is made of,
// a row a part), each booking added to its row as it comes, the rows
// stored through a prepared insert; all in one transaction. `juntaAqui` 1:
// the composites of the movement lines found here, over every movement line
// and the compositions read once, rather than by the engine's join; 2: those
// of the envelope lines too, and the parts of the kit lines read beside the
// envelope lines, in their order.
// How long its reads took, alone, in `leituras`.
void programa(const QSqlDatabase& c, int juntaAqui, double* leituras = nullptr)
{
    QElapsedTimer relogio;
    double lido = 0;
    const auto le = [&](const QString& sql, auto&& f) {
        relogio.start();
        percorre(c, sql, f);
        lido += relogio.nsecsElapsed() / 1e6;

    };
    const std::string ini = Ini.toStdString(), fim = Fim.toStdString();
    Somas somas(ini, fim);
    const std::string_view envarma = "004", moldarma = "005";
    const double factor = (Currency::fromInt(1) + Currency::fromDouble(0.15)).toDouble();
    const QString id = Sql::idLinha();
    PisoMotor::corre(c, QStringLiteral("begin"));
    PisoMotor::corre(c, Sql::esvazia(Sql::nome(QStringLiteral("transabal"))));
    std::unordered_map<std::string, std::vector<std::pair<std::string, double>>> composicao;
    std::string chave;
    const auto dobra = [&](std::string_view codigo) -> const std::string& {
        chave.clear();
        for (const char ch : codigo)
            chave.push_back(ch >= 'a' && ch <= 'z' ? char(ch - 32) : ch);
        return chave;
    };
    if (juntaAqui > 0) {
        le(QStringLiteral("select produtobase, produtoref, quantref from composicao order by %1").arg(id),
           [&](const LinhaMotor& l) { composicao[dobra(l.texto(0))].push_back({std::string(l.texto(1)), l.real(2)}); });
        // only the lines of a composite, as the program reads them: the
        // engine finds them through the product's index where they are few
        le(QStringLiteral("select produto, armazem, data, afecta, quant from movpro where produto in "
                          "(select produtobase from composicao where produtobase is not null) order by %1")
               .arg(id),
           [&](const LinhaMotor& l) {
               const auto i = composicao.find(dobra(l.texto(0)));
               if (i == composicao.end())
                   return;
               const auto [lado, sinal] = efeito(l.texto(3));
               const double q = l.real(4);
               for (const auto& [ref, quant] : i->second)
                   somas.lanca(l.texto(2), q * quant, l.texto(1), ref, lado, sinal);
           });
    } else {
        le(QStringLiteral("select c.produtoref, m.armazem, m.data, m.afecta, m.quant, c.quantref from movpro m "
                          "join composicao c on c.produtobase = m.produto order by m.%1, c.%1")
               .arg(id),
           [&](const LinhaMotor& l) {
               const auto [lado, sinal] = efeito(l.texto(3));
               somas.lanca(l.texto(2), l.real(4) * l.real(5), l.texto(1), l.texto(0), lado, sinal);
           });
    }
    // an envelope line's own product after its parts
    struct Proprio {
        bool ha = false, entra = false, sai = false;
        std::string produto, data;
        double quant = 0;
    } proprio;
    const auto fecha = [&] {
        if (proprio.entra)
            somas.lanca(proprio.data, proprio.quant, envarma, proprio.produto, 'E', 1);
        if (proprio.sai)
            somas.lanca(proprio.data, proprio.quant, envarma, proprio.produto, 'S', 1);
        proprio = {};
    };
    if (juntaAqui == 2) {
        // the kit parts a statement of their own, stepped alongside
        sqlite3* bd = PisoMotor::ficheiros(c);
        PGconn* pg = PisoMotor::servidor(c);
        const QByteArray sqlKits = QStringLiteral("select e.%1, k.produto, k.quant from envelopes e join envlinkit k "
                                                  "on k.envelope = e.numero and k.envreco = e.record where e.kit <> 0 "
                                                  "and e.facturado <> 0 order by e.%1, k.%1")
                                       .arg(id)
                                       .toUtf8();
        relogio.start();
        LinhaMotor kit;
        int nKits = 0;
        if (bd)
            sqlite3_prepare_v2(bd, sqlKits.constData(), int(sqlKits.size()), &kit.st, nullptr);
        else
            kit.res = PQexec(pg, sqlKits.constData()), nKits = PQntuples(kit.res);
        const auto proximo = [&] { return bd ? sqlite3_step(kit.st) == SQLITE_ROW : ++kit.l < nKits; };
        bool haKit = bd ? proximo() : nKits > 0;
        lido += relogio.nsecsElapsed() / 1e6;
        le(QStringLiteral("select %1, produto, quant, data, origem, facturado, kit from envelopes order by %1").arg(id),
           [&](const LinhaMotor& l) {
               const long long linha = l.inteiro(0);
               const bool facturado = l.inteiro(5) != 0;
               if (l.inteiro(6) != 0) {
                   for (; haKit && kit.inteiro(0) == linha; haKit = proximo())
                       somas.lanca(l.texto(3), l.real(2) * kit.real(2), envarma, kit.texto(1), 'S', 1);
                   return;
               }
               const auto i = composicao.find(dobra(l.texto(1)));
               if (i != composicao.end())
                   for (const auto& [ref, quant] : i->second)
                       somas.lanca(l.texto(3), l.real(2) * quant, envarma, ref, 'S', 1);
               const std::string_view origem = l.texto(4);
               const bool e = origem.empty() || origem == "E";
               if (e)
                   somas.lanca(l.texto(3), l.real(2), envarma, l.texto(1), 'E', 1);
               if ((e && facturado) || (origem == "G" && !facturado))
                   somas.lanca(l.texto(3), l.real(2), envarma, l.texto(1), 'S', 1);
           });
        if (bd)
            sqlite3_finalize(kit.st);
        else
            PQclear(kit.res);
    } else {
        long long anterior = -1;
        le(QStringLiteral("select e.%1, e.produto, e.quant, e.data, e.origem, e.facturado, e.kit, k.%1, k.produto, k.quant, "
                          "c.%1, c.produtoref, c.quantref from envelopes e left join envlinkit k on e.kit <> 0 "
                          "and e.facturado <> 0 and k.envelope = e.numero and k.envreco = e.record "
                          "left join composicao c on e.kit = 0 and c.produtobase = e.produto order by e.%1, k.%1, c.%1")
               .arg(id),
           [&](const LinhaMotor& l) {
               if (l.inteiro(0) != anterior) {
                   fecha();
                   anterior = l.inteiro(0);
                   if (l.inteiro(6) == 0) {
                       const std::string_view origem = l.texto(4);
                       const bool e = origem.empty() || origem == "E", facturado = l.inteiro(5) != 0;
                       proprio = {true, e, (e && facturado) || (origem == "G" && !facturado), std::string(l.texto(1)),
                                  std::string(l.texto(3)), l.real(2)};
                   }
               }
               if (!l.nulo(7))
                   somas.lanca(l.texto(3), l.real(2) * l.real(9), envarma, l.texto(8), 'S', 1);
               else if (!l.nulo(10))
                   somas.lanca(l.texto(3), l.real(2) * l.real(12), envarma, l.texto(11), 'S', 1);
           });
        fecha();
    }
    le(QStringLiteral("select l.produto, l.tipocalc, l.quant, l.tipodiv, o.data, t.%1, t.produto, t.quant from moldlin l "
                      "join molduras o on o.numero = l.numero left join tabdivlinmold t on l.tipodiv <> 0 "
                      "and t.tabdiv = l.produto order by l.%1, t.%1")
           .arg(id),
       [&](const LinhaMotor& l) {
           if (l.inteiro(3) != 0) {
               if (!l.nulo(5))
                   somas.lanca(l.texto(4), l.real(7), moldarma, l.texto(6), 'S', 1);
               return;
           }
           const std::string_view tipo = l.texto(1);
           if (tipo == "A")
               somas.lanca(l.texto(4), l.real(2), moldarma, l.texto(0), 'S', 1);
           else if (tipo == "C")
               somas.lanca(l.texto(4), l.real(2) * factor, moldarma, l.texto(0), 'S', 1);
           else if (tipo == "U")
               somas.lanca(l.texto(4), 1, moldarma, l.texto(0), 'S', 1);
       });
    le(QStringLiteral("select prodfabric, data from molduras where %1 = 'F' order by %2")
           .arg(Sql::comCaixa(QStringLiteral("situacao")), id),
       [&](const LinhaMotor& l) { somas.lanca(l.texto(1), 1, moldarma, l.texto(0), 'E', 1); });
    insere(c, somas.linhas());
    PisoMotor::corre(c, QStringLiteral("commit"));
    if (leituras)
        *leituras = lido;
}

// A way to the same rows, measured against the rebuild.
struct Candidato {
    const char* nome;
    std::function<void()> corre;
    double ms = 0;
    bool iguais = false;
};

struct Figuras {
    double rebuild = 0, leituras = 0, leiturasPrograma = 0;
    QByteArray rondas;
    int linhas = 0;
    std::vector<Candidato> candidatos;
    TemposTransaBal partes;
    double memoria[3] = {0, 0, 0};  // MB at the volumes, twice and four times them
    // The least of the ways storing the rebuild's rows; none storing them
    // fails the benchmark.
    double floor() const
    {
        double m = 0;
        for (const Candidato& c : candidatos)
            if (c.iguais && (m == 0 || c.ms < m))
                m = c.ms;
        if (m == 0)
            PisoMotor::falha("the floor", "no way stored the rebuild's rows");
        return m;
    }
};

// The client's peak of memory over one rebuild, above what it held before.
double memoria()
{
    Medida::esquecePico();
    const double antes = Medida::picoMemoria();
    CalculaTransaBal(Ini, Fim);
    return Medida::picoMemoria() - antes;
}

Figuras corre()
{
    Figuras f;
    gera(1);
    const auto [sql, binds] = piso();
    const QSqlDatabase c = db().handle();
    f.candidatos = {
        {"computed here, the engine's joins", [c] { programa(c, 0); }},
        {"computed here, the movements joined here", [c] { programa(c, 1); }},
        {"computed here, the envelopes joined here too", [c] { programa(c, 2); }},
        {"one statement: the rows' sums in their order",
         [&, sql = sql, binds = binds] {
             PisoMotor::corre(c, QStringLiteral("begin"));
             PisoMotor::corre(c, Sql::esvazia(Sql::nome(QStringLiteral("transabal"))));
             PisoMotor::corre(c, sql, binds);
             PisoMotor::corre(c, QStringLiteral("commit"));
         }},
    };
    // the same rows every way, and the caches warmed alike
    CalculaTransaBal(Ini, Fim);
    const std::vector<QByteArray> doRebuild = linhas();
    f.linhas = int(doRebuild.size());
    for (Candidato& k : f.candidatos) {
        k.corre();
        k.iguais = linhas() == doRebuild;
    }
    // every way in turn, round after round: a passing load weighs on all alike
    constexpr int Rondas = 7;
    std::vector<std::vector<double>> ms(f.candidatos.size() + 1);
    std::vector<TemposTransaBal> tempos;
    for (int r = 0; r < Rondas; ++r)
        for (size_t i = 0; i < ms.size(); ++i) {
            QElapsedTimer t;
            t.start();
            if (i == 0) {
                TemposTransaBal p;
                CalculaTransaBal(Ini, Fim, {}, &p);
                tempos.push_back(p);
            } else {
                f.candidatos[i - 1].corre();
            }
            ms[i].push_back(t.nsecsElapsed() / 1e6);
        }
    for (auto& v : ms)
        std::sort(v.begin(), v.end());
    f.rebuild = ms[0][Rondas / 2];
    for (size_t i = 1; i < ms.size(); ++i)
        f.candidatos[i - 1].ms = ms[i][Rondas / 2];
    for (double v : ms[0])
        f.rondas += QByteArray::number(v, 'f', 0) + ' ';
    std::sort(tempos.begin(), tempos.end(), [](const auto& a, const auto& b) { return a.leitura < b.leitura; });
    f.partes = tempos[tempos.size() / 2];
    f.leituras = Medida::mediana(Rondas, [&] { leituras(c); });
    std::vector<double> lidas(Rondas);
    for (double& l : lidas)
        programa(c, 2, &l);
    std::sort(lidas.begin(), lidas.end());
    f.leiturasPrograma = lidas[Rondas / 2];
    f.memoria[0] = memoria();
    return f;
}

void imprime(const char* onde, const Figuras& f)
{
    const double floor = f.floor();
    std::printf("%s: %d rows\n", onde, f.linhas);
    std::printf("  rebuild                %8.1f ms  (%.2f x the floor; median of 7, sorted: %s)\n", f.rebuild,
                f.rebuild / floor, f.rondas.trimmed().constData());
    std::printf("  its parts              %8lld ms reading (%lld, %lld, %lld, %lld), %lld ms writing and the commit\n",
                static_cast<long long>(f.partes.leitura), static_cast<long long>(f.partes.passo[0]),
                static_cast<long long>(f.partes.passo[1]), static_cast<long long>(f.partes.passo[2]),
                static_cast<long long>(f.partes.passo[3]), static_cast<long long>(f.partes.escrita));
    std::printf("  the floor: the least of the ways below that store the same rows, each in one transaction through "
                "the engine's own calls\n");
    for (const Candidato& c : f.candidatos)
        std::printf("    %-44s %8.1f ms  (rebuild %.2f x it)%s%s\n", c.nome, c.ms, f.rebuild / c.ms,
                    c.iguais ? "" : "  ROWS DIFFER, not a floor", c.ms == floor && c.iguais ? "  <- the floor" : "");
    std::printf("    (the last is the former floor: the rebuild's former statement without its checks of missing "
                "values)\n");
    std::printf("  the third's reads alone %7.1f ms  (its rows stepped bare, nothing added or stored)\n",
                f.leiturasPrograma);
    std::printf("  the tables read bare   %8.1f ms  (every row of the seven tables, the columns the former rebuild a "
                "row at a time read)\n",
                f.leituras);
    std::printf("  client's peak memory   %8.1f MB, %.1f MB at twice the volumes", f.memoria[0], f.memoria[1]);
    if (f.memoria[2] > 0)
        std::printf(", %.1f MB at four times", f.memoria[2]);
    std::printf("\n");
}

}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::printf("transabal rebuild: 200000 movpro, 50000 envelope lines, 20000 frame lines, 2000 orders\n");
    Figuras ficheiros;
    {
        QTemporaryDir dir;
        Db::openMain(dir.path());
        ficheiros = corre();
        Db::closeMain();
    }
    for (int escala : {2, 4}) {
        QTemporaryDir dir;
        Db::openMain(dir.path());
        gera(escala);
        ficheiros.memoria[escala / 2] = memoria();
        Db::closeMain();
    }
    imprime("SQLite files", ficheiros);
    const std::optional<Servidor> s = BaseServidor::pedido();
    if (!s)
        return 0;
    Figuras servidor;
    QString descricao;
    {
        BaseServidor::Base base(*s);
        descricao = base.descricao();
        Db::openMain(base.pasta());
        servidor = corre();
        Db::closeMain();
    }
    {
        BaseServidor::Base base(*s);
        Db::openMain(base.pasta());
        gera(2);
        servidor.memoria[1] = memoria();
        Db::closeMain();
    }
    imprime(qPrintable(QStringLiteral("server (%1)").arg(descricao)), servidor);
    std::printf("server against SQLite: rebuild %.2fx, floor %.2fx\n", servidor.rebuild / ficheiros.rebuild,
                servidor.floor() / ficheiros.floor());
    return 0;
}
