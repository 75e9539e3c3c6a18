#include "stock/TransaBal.h"

#include "platform/Currency.h"
#include "platform/Db.h"
#include "platform/Erro.h"
#include "platform/Percurso.h"
#include "platform/Sql.h"
#include "stock/Configura.h"

#include <QElapsedTimer>
#include <QList>
#include <cstring>
#include <optional>

namespace {
// A code as the work table's index compares it: the letters a to z as
// capitals, every other byte as it is.
void juntaCodigo(std::string& chave, QByteArrayView codigo)
{
    for (const char ch : codigo)
        chave.push_back(ch >= 'a' && ch <= 'z' ? char(ch - ('a' - 'A')) : ch);
}

void chaveDe(std::string& chave, QByteArrayView produto, QByteArrayView armazem)
{
    chave.clear();
    juntaCodigo(chave, produto);
    chave.push_back('\0');
    juntaCodigo(chave, armazem);
}

// Byte by byte, as texts compare.
bool antes(QByteArrayView a, QByteArrayView b)
{
    const int c = std::memcmp(a.data(), b.data(), size_t(std::min(a.size(), b.size())));
    return c < 0 || (c == 0 && a.size() < b.size());
}
}

MapaTransaBal::MapaTransaBal(std::size_t maximo, ArquivoTransaBal arquivo)
    : m_maximo(maximo), m_arquivo(std::move(arquivo))
{
    m_linhas.reserve(maximo);
    m_indice.reserve(maximo);
}

LinhaTransaBal& MapaTransaBal::linha(QByteArrayView produto, QByteArrayView armazem)
{
    chaveDe(m_chave, produto, armazem);
    if (const auto i = m_indice.find(m_chave); i != m_indice.end())
        return m_linhas[i->second];
    if (m_maximo > 0 && m_linhas.size() >= m_maximo) {
        m_arquivo.guarda(m_linhas);
        m_linhas.clear();
        m_indice.clear();
        m_arquivou = true;
    }
    m_indice.emplace(m_chave, m_linhas.size());
    LinhaTransaBal& l = m_linhas.emplace_back();
    l.produto = QString::fromUtf8(produto);
    l.armazem = QString::fromUtf8(armazem);
    if (m_arquivou)
        m_arquivo.le(l);
    return l;
}

const LinhaTransaBal* MapaTransaBal::procura(const QString& produto, const QString& armazem) const
{
    std::string chave;
    chaveDe(chave, produto.toUtf8(), armazem.toUtf8());
    const auto i = m_indice.find(chave);
    return i == m_indice.end() ? nullptr : &m_linhas[i->second];
}

void AcumulaTransaBal(MapaTransaBal& transabal, QByteArrayView data, const PeriodoTransaBal& periodo, double quant,
                      QByteArrayView armazem, QByteArrayView produto, EfeitoStock efeito)
{
    if (antes(periodo.fim, data))
        return;
    LinhaTransaBal& l = transabal.linha(produto, armazem);
    if (efeito.lado == EfeitoStock::Lado::Nenhum)
        return;
    const double q = efeito.sinal * quant;
    const bool periodoDentro = !antes(data, periodo.ini);
    if (efeito.lado == EfeitoStock::Lado::Entradas) {
        l.AQuantE += q;
        if (periodoDentro)
            l.PQuantE += q;
    } else {
        l.AQuantS += q;
        if (periodoDentro)
            l.PQuantS += q;
    }
}

void AcumulaTransaBal(MapaTransaBal& transabal, const QString& data, const QString& dataIni, const QString& dataFim,
                      double quant, const QString& armazem, const QString& produto, const QString& afecta)
{
    AcumulaTransaBal(transabal, data.toUtf8(), {dataIni.toUtf8(), dataFim.toUtf8()}, quant, armazem.toUtf8(),
                     produto.toUtf8(), EfeitoStockDe(afecta));
}

QString CondicaoLiquidados()
{
    return QStringLiteral("facturado <> 0 and (datafact is null or datafact <= ?)");
}

namespace {

const EfeitoStock Entrada = EfeitoStockDe(QStringLiteral("E+"));
const EfeitoStock Saida = EfeitoStockDe(QStringLiteral("S+"));

// A value a booking needs: missing or no number, the rebuild fails naming
// it rather than count it as nothing.
[[noreturn]] void falha(int numero, const char* campo)
{
    throw Erro(numero, descricaoErro(numero) + QStringLiteral(" (%1)").arg(QLatin1String(campo)));
}

double quantidadeDe(const QVariant& v, const char* campo)
{
    if (v.isNull())
        falha(ErrNo::CampoNulo, campo);
    bool ok = false;
    const double q = v.toDouble(&ok);
    if (!ok)
        falha(ErrNo::TipoIncompativel, campo);
    return q;
}

double quantidade(const Percurso& q, int c, const char* campo)
{
    const std::optional<double> n = q.numero(c);
    return n ? *n : quantidadeDe(q.valor(c), campo);
}

QByteArrayView exigido(QByteArrayView texto, const char* campo)
{
    if (texto.isNull())
        falha(ErrNo::CampoNulo, campo);
    return texto;
}

QByteArrayView texto(const Percurso& q, int c, const char* campo) { return exigido(q.utf8OuNulo(c), campo); }

// A flag: set when not missing and not 0.
bool marcado(const Percurso& q, int c) { return q.inteiro(c) != 0; }

// A text of the row kept past the row: missing or its bytes.
struct TextoGuardado {
    bool nulo = true;
    std::string bytes;
    void guarda(QByteArrayView v)
    {
        nulo = v.isNull();
        bytes.assign(v.data(), size_t(v.size()));
    }
    QByteArrayView exigido(const char* campo) const
    {
        if (nulo)
            falha(ErrNo::CampoNulo, campo);
        return QByteArrayView(bytes.data(), qsizetype(bytes.size()));
    }
};

// A quantity of the row kept past the row, as it was read.
struct QuantidadeGuardada {
    std::optional<double> numero;
    QVariant outro;
    void guarda(const Percurso& q, int c)
    {
        numero = q.numero(c);
        if (!numero)
            outro = q.valor(c);
    }
    double exigida(const char* campo) const { return numero ? *numero : quantidadeDe(outro, campo); }
};

// The progress text: a pass's first row, then at most every 100 ms; its last
// row when it ends. The text is made only when it is shown.
class Aviso {
public:
    explicit Aviso(const std::function<void(const QString&)>& f) : m_f(f) { m_t.start(); }
    void passo(const char* prefixo)
    {
        m_prefixo = QLatin1String(prefixo);
        m_novoPasso = true;
        m_pendente = false;
    }
    bool ligado() const { return bool(m_f); }
    void operator()(QByteArrayView item)
    {
        if (m_novoPasso || m_t.elapsed() >= 100) {
            mostra(item);
            m_novoPasso = false;
        } else {
            m_ultimo.assign(item.data(), size_t(item.size()));
            m_pendente = true;
        }
    }
    void fimPasso()
    {
        if (m_pendente)
            mostra(QByteArrayView(m_ultimo.data(), qsizetype(m_ultimo.size())));
    }

private:
    void mostra(QByteArrayView item)
    {
        m_f(m_prefixo + QString::fromUtf8(item));
        m_pendente = false;
        m_t.restart();
    }
    const std::function<void(const QString&)>& m_f;
    QElapsedTimer m_t;
    QString m_prefixo;
    std::string m_ultimo;
    bool m_pendente = false;
    bool m_novoPasso = true;
};

class Ocupado {
public:
    explicit Ocupado(const std::function<void(bool)>& f) : m_f(f)
    {
        if (m_f)
            m_f(true);
    }
    ~Ocupado()
    {
        if (m_f)
            m_f(false);
    }
    Ocupado(const Ocupado&) = delete;
    Ocupado& operator=(const Ocupado&) = delete;

private:
    const std::function<void(bool)>& m_f;
};

QString tabelaTransaBal() { return Sql::nome(QStringLiteral("transabal")); }

// Rows into the work table, each replacing the one of its codes stored
// before: their quantities went on from that one's. A thousand at a time:
// the values bound for all of them would take more memory than the rows.
void guardaLinhas(const std::vector<LinhaTransaBal>& linhas)
{
    constexpr std::size_t Lote = 1000;
    const QString sql = QStringLiteral("insert into %1 (produto, armazem, AQuantE, AQuantS, PQuantE, PQuantS) "
                                       "values (?, ?, ?, ?, ?, ?) on conflict (produto, armazem) do update set "
                                       "AQuantE = excluded.AQuantE, AQuantS = excluded.AQuantS, "
                                       "PQuantE = excluded.PQuantE, PQuantS = excluded.PQuantS")
                            .arg(tabelaTransaBal());
    for (std::size_t de = 0; de < linhas.size(); de += Lote) {
        const std::size_t ate = std::min(linhas.size(), de + Lote);
        QList<QVariantList> cols(6);
        for (QVariantList& c : cols)
            c.reserve(qsizetype(ate - de));
        for (std::size_t i = de; i < ate; ++i) {
            const LinhaTransaBal& l = linhas[i];
            cols[0] << l.produto;
            cols[1] << l.armazem;
            cols[2] << l.AQuantE;
            cols[3] << l.AQuantS;
            cols[4] << l.PQuantE;
            cols[5] << l.PQuantS;
        }
        db().execLote(sql, cols);
    }
}

// The quantities the work table holds of a row's codes, when it holds them.
void leLinha(LinhaTransaBal& l)
{
    QVector<QVariant> v;
    if (db().leLinhas(QStringLiteral("select AQuantE, AQuantS, PQuantE, PQuantS from %1 where produto = ? and armazem = ?")
                          .arg(tabelaTransaBal()),
                      {l.produto, l.armazem}, v)
        == 0)
        return;
    l.AQuantE = v[0].toDouble();
    l.AQuantS = v[1].toDouble();
    l.PQuantE = v[2].toDouble();
    l.PQuantS = v[3].toDouble();
}

// The rows of the result held in memory at most, about 4 MB: beyond them
// those held go to the work table and a row met again is read back from it.
// A rebuild of a few thousand products and warehouses never goes there.
constexpr std::size_t LinhasEmMemoria = 16384;
std::size_t limiteLinhas = LinhasEmMemoria;

// A reduction's cut-off date (null outside one: everything counts) and what
// it leaves of the envelope lines and orders: only those it removes.
struct Corte {
    explicit Corte(const FiltroReducao* reducao)
    {
        if (reducao)
            data = reducao->corte;
    }
    // CondicaoLiquidados() on the fields of `tabela` (an alias; none: the
    // table's own), after `juncao`; nothing outside a reduction.
    QString liquidados(const QString& tabela, const QString& juncao) const
    {
        if (data.isNull())
            return QString();
        QString c = CondicaoLiquidados();
        if (!tabela.isEmpty()) {
            c.replace(QStringLiteral("facturado"), tabela + QStringLiteral(".facturado"));
            c.replace(QStringLiteral("datafact"), tabela + QStringLiteral(".datafact"));
        }
        return juncao + c;
    }
    // The movement lines it removes, those dated `campo` up to it (a line
    // with no valid date is neither counted nor removed): a WHERE; nothing
    // outside a reduction.
    QString movimentos(const QString& campo) const
    {
        if (data.isNull())
            return QString();
        return QStringLiteral(" where ") + Sql::dataValida(campo) + QStringLiteral(" and %1 <= ?").arg(campo);
    }
    // Its bound value, for either condition.
    QVariantList binds() const { return data.isNull() ? QVariantList() : QVariantList{data}; }

    QString data;
};

// The rebuild, a booking at a time: each pass reads the rows it books from
// (a line with the parts it is made of, one row a part, in the order of the
// lines and then of the parts) as the engine hands them over, and adds each
// booking to its row at once: nothing but rows of the result is held, and no
// more of them than LinhasEmMemoria.
class Reconstrucao {
public:
    Reconstrucao(const QString& dataIni, const QString& dataFim, const ProgressoTransaBal& p,
                 const FiltroReducao* reducao)
        : m_periodo{dataIni.toUtf8(), dataFim.toUtf8()}, m_corte(reducao), m_aviso(p.texto),
          m_mapa(limiteLinhas, ArquivoTransaBal{guardaLinhas, leLinha})
    {
    }

    void le(TemposTransaBal& t)
    {
        QElapsedTimer r;
        r.start();
        const Currency agrava = Configura::moeda(QStringLiteral("agravapmold"));
        m_factor = (Currency::fromInt(1) + Currency::fromDouble(agrava.toDouble() / 100)).toDouble();
        m_moldarma = Configura::texto(QStringLiteral("moldarma")).toUtf8();
        m_envarma = Configura::texto(QStringLiteral("envarma")).toUtf8();
        leComposicao();
        passo1();
        t.passo[0] = r.restart();
        passo2();
        t.passo[1] = r.restart();
        passo3();
        t.passo[2] = r.restart();
        passo4();
        t.passo[3] = r.restart();
    }

    const MapaTransaBal& linhas() const { return m_mapa; }

private:
    void book(QByteArrayView data, double quant, QByteArrayView armazem, QByteArrayView produto, EfeitoStock e)
    {
        AcumulaTransaBal(m_mapa, data, m_periodo, quant, armazem, produto, e);
    }

    // The components of the composite products, read once (a table of the
    // product file): by the product's code as the tables' indexes compare it.
    struct Parte {
        TextoGuardado produto;
        QuantidadeGuardada quant;
    };
    void leComposicao()
    {
        Percurso q(db(), QStringLiteral("select produtobase, produtoref, quantref from %1 order by %2")
                             .arg(Sql::nome(QStringLiteral("composicao")), Sql::idLinha()));
        while (q.next()) {
            const QByteArrayView base = q.utf8OuNulo(0);
            if (base.isNull())
                continue;
            chaveDe(m_chave, base);
            Parte p;
            p.produto.guarda(q.utf8OuNulo(1));
            p.quant.guarda(q, 2);
            m_composicao[m_chave].push_back(std::move(p));
        }
    }
    const std::vector<Parte>* composicao(QByteArrayView produto)
    {
        chaveDe(m_chave, produto);
        const auto i = m_composicao.find(m_chave);
        return i == m_composicao.end() ? nullptr : &i->second;
    }
    static void chaveDe(std::string& chave, QByteArrayView codigo)
    {
        chave.clear();
        juntaCodigo(chave, codigo);
    }

    // Each component of a composite product as `efeito` of `quant` x its own quantity.
    // The date is the column `data` of `linha`.
    void componentes(const std::vector<Parte>& partes, double quant, const Percurso& linha, int data,
                     QByteArrayView armazem, EfeitoStock efeito)
    {
        for (const Parte& c : partes) {
            const double q = quant * c.quant.exigida("composicao.quantref");
            const QByteArrayView produto = c.produto.exigido("composicao.produtoref");
            book(texto(linha, data, "data"), q, armazem, produto, efeito);
        }
    }

    // pass 1: the components of composite products on movement lines. Only
    // the lines of a product that has components are read: where they are
    // few the engine finds them through the product's index instead of
    // passing every line of the shop (it still reads them all where they
    // are many), and they come in the lines' order as before.
    void passo1()
    {
        m_aviso.passo("Passo 1 : ");
        const QString corte = m_corte.movimentos(QStringLiteral("data"));
        Percurso q(db(),
                   QStringLiteral("select produto, armazem, data, afecta, quant from %1%2 produto in "
                                  "(select produtobase from %3 where produtobase is not null) order by %4")
                       .arg(Sql::nome(QStringLiteral("movpro")),
                            corte.isEmpty() ? QStringLiteral(" where ") : corte + QStringLiteral(" and "),
                            Sql::nome(QStringLiteral("composicao")), Sql::idLinha()),
                   m_corte.binds());
        while (q.next()) {
            const QByteArrayView produto = q.utf8OuNulo(0);
            if (m_aviso.ligado())
                m_aviso(produto);
            const std::vector<Parte>* partes = produto.isNull() ? nullptr : composicao(produto);
            if (!partes)
                continue;
            const QByteArrayView armazem = texto(q, 1, "movpro.armazem");
            const double quant = quantidade(q, 4, "movpro.quant");
            componentes(*partes, quant, q, 2, armazem, EfeitoStockDe(QString::fromUtf8(q.utf8(3))));
        }
        m_aviso.fimPasso();
    }

    // pass 2: the envelope lines, in the envelope warehouse: an invoiced kit
    // line books its parts; any other line the components of its product,
    // then its own product
    void passo2()
    {
        m_aviso.passo("Passo 2 : ");
        const QString liquidados = m_corte.liquidados(QStringLiteral("e"), QStringLiteral(" and "));
        // the parts of the invoiced kit lines, in the order of the lines, read
        // alongside them
        Percurso kits(db(),
                      QStringLiteral("select e.%1, k.produto, k.quant from %2 e join %3 k on k.envelope = e.numero "
                                     "and k.envreco = e.record where e.kit <> 0 and e.facturado <> 0%4 "
                                     "order by e.%1, k.%1")
                          .arg(Sql::idLinha(), Sql::nome(QStringLiteral("envelopes")),
                               Sql::nome(QStringLiteral("envlinkit")), liquidados),
                      m_corte.binds());
        bool haKit = kits.next();
        Percurso q(db(),
                   QStringLiteral("select %1, numero, produto, quant, data, origem, facturado, kit from %2%3 order by %1")
                       .arg(Sql::idLinha(), Sql::nome(QStringLiteral("envelopes")),
                            m_corte.liquidados(QString(), QStringLiteral(" where "))),
                   m_corte.binds());
        while (q.next()) {
            if (m_aviso.ligado())
                m_aviso(q.utf8(1));
            const qint64 linha = q.inteiro(0);
            const bool facturado = marcado(q, 6);
            if (marcado(q, 7)) {
                if (!facturado)
                    continue;
                while (haKit && kits.inteiro(0) < linha)
                    haKit = kits.next();
                for (; haKit && kits.inteiro(0) == linha; haKit = kits.next()) {
                    const double quant = quantidade(q, 3, "envelopes.quant");
                    const double parte = quantidade(kits, 2, "envlinkit.quant");
                    const QByteArrayView produto = texto(kits, 1, "envlinkit.produto");
                    book(texto(q, 4, "data"), quant * parte, m_envarma, produto, Saida);
                }
                continue;
            }
            const QByteArrayView produto = q.utf8OuNulo(2);
            if (const std::vector<Parte>* partes = produto.isNull() ? nullptr : composicao(produto))
                componentes(*partes, quantidade(q, 3, "envelopes.quant"), q, 4, m_envarma, Saida);
            const QByteArrayView origem = q.utf8(5);
            const bool origemE = origem.isEmpty() || origem == "E";
            if (!origemE && (origem != "G" || facturado))
                continue;
            exigido(produto, "envelopes.produto");
            const double quant = quantidade(q, 3, "envelopes.quant");
            const QByteArrayView data = texto(q, 4, "data");
            if (origemE)
                book(data, quant, m_envarma, produto, Entrada);
            if (!origemE || facturado)
                book(data, quant, m_envarma, produto, Saida);
        }
        m_aviso.fimPasso();
    }

    // pass 3: the frame lines of the orders, in the frames' warehouse
    void passo3()
    {
        m_aviso.passo("Passo 3 : ");
        // a line whose order is gone has no date to be counted by; a line
        // of a configuration books its components with their own quantities
        Percurso q(db(),
                   QStringLiteral("select l.produto, l.tipocalc, l.quant, l.tipodiv, o.data, t.%1, t.produto, t.quant, "
                                  "l.%1 from %2 l join %3 o on o.numero = l.numero%4 "
                                  "left join %5 t on l.tipodiv <> 0 and t.tabdiv = l.produto order by l.%1, t.%1")
                       .arg(Sql::idLinha(), Sql::nome(QStringLiteral("moldlin")), Sql::nome(QStringLiteral("molduras")),
                            m_corte.liquidados(QStringLiteral("o"), QStringLiteral(" and ")),
                            Sql::nome(QStringLiteral("tabdivlinmold"))),
                   m_corte.binds());
        std::optional<qint64> linha;
        while (q.next()) {
            if (m_aviso.ligado()) {
                if (const qint64 l = q.inteiro(8); l != linha) {
                    linha = l;
                    m_aviso(q.utf8(0));
                }
            }
            if (marcado(q, 3)) {
                if (!q.numero(5))
                    continue;
                const double quant = quantidade(q, 7, "tabdivlinmold.quant");
                const QByteArrayView produto = texto(q, 6, "tabdivlinmold.produto");
                book(texto(q, 4, "data"), quant, m_moldarma, produto, Saida);
                continue;
            }
            // by its calculation kind: area, length surcharged, unit
            const QByteArrayView tipocalc = q.utf8(1);
            if (tipocalc.size() != 1 || (tipocalc[0] != 'A' && tipocalc[0] != 'C' && tipocalc[0] != 'U'))
                continue;
            const char tipo = tipocalc[0];
            const QByteArrayView produto = texto(q, 0, "moldlin.produto");
            const double quant = tipo == 'U' ? 1 : quantidade(q, 2, "moldlin.quant") * (tipo == 'C' ? m_factor : 1);
            book(texto(q, 4, "data"), quant, m_moldarma, produto, Saida);
        }
        m_aviso.fimPasso();
    }

    // pass 4: the frames made for stock
    void passo4()
    {
        Percurso q(db(),
                   QStringLiteral("select prodfabric, data from %1 where %2 = 'F'%3 order by %4")
                       .arg(Sql::nome(QStringLiteral("molduras")), Sql::comCaixa(QStringLiteral("situacao")),
                            m_corte.liquidados(QString(), QStringLiteral(" and ")), Sql::idLinha()),
                   m_corte.binds());
        while (q.next()) {
            const QByteArrayView produto = texto(q, 0, "molduras.prodfabric");
            book(texto(q, 1, "data"), 1, m_moldarma, produto, Entrada);
        }
    }

    const PeriodoTransaBal m_periodo;
    const Corte m_corte;
    Aviso m_aviso;
    double m_factor = 1;
    QByteArray m_moldarma, m_envarma;
    MapaTransaBal m_mapa;
    std::unordered_map<std::string, std::vector<Parte>> m_composicao;
    std::string m_chave;
};

// The rebuild a booking at a time, read and written in one transaction.
void reconstroi(const QString& dataIni, const QString& dataFim, const ProgressoTransaBal& progresso,
                TemposTransaBal& t, const FiltroReducao* reducao)
{
    QElapsedTimer relogio;
    relogio.start();
    // the configuration and every source read in one snapshot (a posting that
    // another station commits meanwhile is wholly in or wholly out), and the
    // work table replaced in the same transaction
    Transaction tx(db(), Transaction::Alcance::Temporarias);
    db().exec(Sql::esvazia(tabelaTransaBal()));
    Reconstrucao r(dataIni, dataFim, progresso, reducao);
    r.le(t);
    t.leitura = relogio.restart();
    guardaLinhas(r.linhas().linhas());
    tx.commit();
    t.escrita = relogio.elapsed();
}

// A statement text and its bound values, in the order of their places.
struct Instrucao {
    QString sql;
    QVariantList binds;
};

// Every derived movement as a row: its place in the order of the passes
// (`passo`, then the row it comes from, `linha`, then `parte`: the part of
// that row, the row's own bookings after its parts), the codes, date, effect
// and the two factors of its quantity, and `falta`: a value the booking needs
// is missing or no number.
class Movimentos {
public:
    Movimentos(const QString& envarma, const QString& moldarma, const Currency& factor, const FiltroReducao* reducao)
        : m_envarma(envarma), m_moldarma(moldarma), m_factor(factor), m_corte(reducao)
    {
    }

    Instrucao select() const
    {
        Instrucao p;
        const QString n = QStringLiteral("cast(? as text)");
        const QString um = QStringLiteral("cast(1 as double precision)");
        const QString proprioE = QStringLiteral("9223372036854775806"), proprioS = QStringLiteral("9223372036854775807");
        const QString linhaE = QStringLiteral("e.") + Sql::idLinha(), linhaL = QStringLiteral("l.") + Sql::idLinha();
        const QString naoKit = QStringLiteral("coalesce(e.kit, 0) = 0");
        const QString origemE = QStringLiteral("coalesce(e.origem, '') in ('', 'E')");
        QStringList ramos;
        // pass 1: the components of composite products on movement lines
        ramos << QStringLiteral("select 1 as passo, m.%1 as linha, c.%1 as parte, c.produtoref as produto, "
                                "m.armazem as armazem, m.data as data, m.afecta as afecta, m.quant as q1, "
                                "c.quantref as q2, (%2 or %3 or m.armazem is null or m.data is null "
                                "or c.produtoref is null) as falta "
                                "from %4 c %5")
                     .arg(Sql::idLinha(), Sql::naoNumero(QStringLiteral("m.quant")),
                          Sql::naoNumero(QStringLiteral("c.quantref")), Sql::nome(QStringLiteral("composicao")),
                          Sql::juntaPeloIndice(Sql::nome(QStringLiteral("movpro")), QStringLiteral("m"),
                                               QStringLiteral("m.produto = c.produtobase")))
                     + m_corte.movimentos(QStringLiteral("m.data"));
        p.binds << m_corte.binds();
        // pass 2: an invoiced kit line's parts
        ramos << QStringLiteral("select 2, %1, k.%2, k.produto, %3, e.data, 'S+', e.quant, k.quant, "
                                "(%4 or %5 or e.data is null or k.produto is null) "
                                "from %6 e join %7 k on k.envelope = e.numero and k.envreco = e.record "
                                "where e.kit <> 0 and e.facturado <> 0")
                     .arg(linhaE, Sql::idLinha(), n, Sql::naoNumero(QStringLiteral("e.quant")),
                          Sql::naoNumero(QStringLiteral("k.quant")), Sql::nome(QStringLiteral("envelopes")),
                          Sql::nome(QStringLiteral("envlinkit")))
                     + liquidados();
        p.binds << m_envarma << m_corte.binds();
        // the components of a composite product on any other line
        ramos << QStringLiteral("select 2, %1, c.%2, c.produtoref, %3, e.data, 'S+', e.quant, c.quantref, "
                                "(%4 or %5 or e.data is null or c.produtoref is null) "
                                "from %6 e join %7 c on c.produtobase = e.produto where %8")
                     .arg(linhaE, Sql::idLinha(), n, Sql::naoNumero(QStringLiteral("e.quant")),
                          Sql::naoNumero(QStringLiteral("c.quantref")), Sql::nome(QStringLiteral("envelopes")),
                          Sql::nome(QStringLiteral("composicao")), naoKit)
                     + liquidados();
        p.binds << m_envarma << m_corte.binds();
        // the line's own product: in (origin E) and out (E invoiced, G not yet)
        const QString proprio = QStringLiteral("select 2, %1, %2, e.produto, %3, e.data, '%4', e.quant, %5, "
                                               "(e.produto is null or %6 or e.data is null) from %7 e where %8 and (%9)");
        ramos << proprio.arg(linhaE, proprioE, n, QStringLiteral("E+"), um, Sql::naoNumero(QStringLiteral("e.quant")),
                             Sql::nome(QStringLiteral("envelopes")), naoKit, origemE)
                     + liquidados();
        p.binds << m_envarma << m_corte.binds();
        ramos << proprio.arg(linhaE, proprioS, n, QStringLiteral("S+"), um, Sql::naoNumero(QStringLiteral("e.quant")),
                             Sql::nome(QStringLiteral("envelopes")), naoKit,
                             QStringLiteral("(e.facturado <> 0 and %1) or (coalesce(e.facturado, 0) = 0 and e.origem = 'G')")
                                 .arg(origemE))
                     + liquidados();
        p.binds << m_envarma << m_corte.binds();
        // pass 3: a frame line of a configuration, its components' own quantities
        const QString ordem = QStringLiteral("%1 l join %2 o on o.numero = l.numero")
                                  .arg(Sql::nome(QStringLiteral("moldlin")), Sql::nome(QStringLiteral("molduras")));
        ramos << QStringLiteral("select 3, %1, t.%2, t.produto, %3, o.data, 'S+', t.quant, %4, "
                                "(%5 or o.data is null or t.produto is null) "
                                "from %6 join %7 t on t.tabdiv = l.produto where l.tipodiv <> 0")
                     .arg(linhaL, Sql::idLinha(), n, um, Sql::naoNumero(QStringLiteral("t.quant")), ordem,
                          Sql::nome(QStringLiteral("tabdivlinmold")))
                     + liquidados(QStringLiteral("o"));
        p.binds << m_moldarma << m_corte.binds();
        // any other line by its calculation kind: area, length surcharged, unit
        ramos << QStringLiteral("select 3, %1, 0, l.produto, %2, o.data, 'S+', "
                                "case when l.tipocalc = 'U' then %3 else l.quant end, "
                                "case when l.tipocalc = 'C' then cast(? as double precision) / %4 else %3 end, "
                                "(l.produto is null or o.data is null or (l.tipocalc <> 'U' and %5)) "
                                "from %6 where coalesce(l.tipodiv, 0) = 0 and l.tipocalc in ('A', 'C', 'U')")
                     .arg(linhaL, n, um, QString::number(Currency::Scale), Sql::naoNumero(QStringLiteral("l.quant")),
                          ordem)
                     + liquidados(QStringLiteral("o"));
        p.binds << m_moldarma << qlonglong(m_factor.raw()) << m_corte.binds();
        // pass 4: the frames made for stock
        ramos << QStringLiteral("select 4, o.%1, 0, o.prodfabric, %2, o.data, 'E+', %3, %3, "
                                "(o.prodfabric is null or o.data is null) from %4 o where %5 = 'F'")
                     .arg(Sql::idLinha(), n, um, Sql::nome(QStringLiteral("molduras")),
                          Sql::comCaixa(QStringLiteral("o.situacao")))
                     + liquidados(QStringLiteral("o"));
        p.binds << m_moldarma << m_corte.binds();
        p.sql = ramos.join(QStringLiteral(" union all "));
        return p;
    }

private:
    // In a reduction's rebuild, only the envelope lines and orders it removes.
    QString liquidados(const QString& tabela = QStringLiteral("e")) const
    {
        return m_corte.liquidados(tabela, QStringLiteral(" and "));
    }

    QString m_envarma, m_moldarma;
    Currency m_factor;
    const Corte m_corte;
};

// The side ("E" or "S") of a booking's quantity: the effect's sign, nothing
// for an effect of the other side or none, missing where a value is.
QString quantidadeDoLado(QChar lado)
{
    return QStringLiteral("case when falta then null when afecta = '%1+' then q1 * q2 "
                          "when afecta = '%1-' then -(q1 * q2) else 0.0 end")
        .arg(lado);
}

// The first and the last row of a pass as its progress shows them (the last
// only when it is another row), read before and after the rebuild's one
// statement: no row of a pass is met while the engine computes. `onde`: the
// pass's WHERE, if any.
QStringList extremos(const QString& passo, const QString& campo, const QString& tabela, const QString& onde,
                     const QVariantList& binds)
{
    QStringList e;
    const QString sql = QStringLiteral("select %1, %2 from %3%4 order by %1 %5 limit 1")
                            .arg(Sql::idLinha(), campo, Sql::nome(tabela), onde);
    QSqlQuery primeiro = db().exec(sql.arg(QStringLiteral("asc")), binds);
    if (!db().next(primeiro))
        return e;
    e << passo + primeiro.value(1).toString();
    const qint64 linha = primeiro.value(0).toLongLong();
    QSqlQuery ultimo = db().exec(sql.arg(QStringLiteral("desc")), binds);
    if (db().next(ultimo) && ultimo.value(0).toLongLong() != linha)
        e << passo + ultimo.value(1).toString();
    return e;
}

}

InstrucaoTransaBal InstrucaoUnicaTransaBal(const QString& dataIni, const QString& dataFim, const FiltroReducao* reducao)
{
    const Currency agrava = Configura::moeda(QStringLiteral("agravapmold"));
    const Currency factor = Currency::fromInt(1) + Currency::fromDouble(agrava.toDouble() / 100);
    const Movimentos movimentos(Configura::texto(QStringLiteral("envarma")), Configura::texto(QStringLiteral("moldarma")),
                                factor, reducao);
    const Instrucao m = movimentos.select();
    Instrucao linhas;
    linhas.sql = QStringLiteral("select produto, armazem, passo, linha, parte, %1 as AQuantE, %2 as AQuantS, "
                                "case when data < ? then 0.0 else %1 end as PQuantE, "
                                "case when data < ? then 0.0 else %2 end as PQuantS "
                                "from (%3) movimentos where falta or data <= ?")
                     .arg(quantidadeDoLado(QLatin1Char('E')), quantidadeDoLado(QLatin1Char('S')), m.sql);
    linhas.binds << dataIni << dataIni << m.binds << dataFim;
    const QString sql = Sql::somasEmOrdem(
        tabelaTransaBal(), {QStringLiteral("produto"), QStringLiteral("armazem")},
        {QStringLiteral("AQuantE"), QStringLiteral("AQuantS"), QStringLiteral("PQuantE"), QStringLiteral("PQuantS")},
        {QStringLiteral("passo"), QStringLiteral("linha"), QStringLiteral("parte")}, linhas.sql);
    return {sql, linhas.binds};
}

namespace {

// The rebuild in one statement of the engine. False when a value that a
// booking needs is missing or no number: nothing is then kept.
bool numaInstrucao(const QString& dataIni, const QString& dataFim, const ProgressoTransaBal& progresso,
                   TemposTransaBal& t, const FiltroReducao* reducao)
{
    QElapsedTimer relogio;
    relogio.start();
    // the configuration and every source read in one snapshot: a posting that
    // another station commits meanwhile is wholly in or wholly out
    Transaction tx(db(), Transaction::Alcance::Temporarias);
    const InstrucaoTransaBal instrucao = InstrucaoUnicaTransaBal(dataIni, dataFim, reducao);
    const QString tabela = tabelaTransaBal();

    // the progress: what each pass shows first and last
    QList<QStringList> passos;
    if (progresso.texto) {
        const Corte corte(reducao);
        passos << extremos(QStringLiteral("Passo 1 : "), QStringLiteral("produto"), QStringLiteral("movpro"),
                           corte.movimentos(QStringLiteral("data")), corte.binds())
               << extremos(QStringLiteral("Passo 2 : "), QStringLiteral("numero"), QStringLiteral("envelopes"),
                           corte.liquidados(QString(), QStringLiteral(" where ")), corte.binds())
               << extremos(QStringLiteral("Passo 3 : "), QStringLiteral("produto"), QStringLiteral("moldlin"),
                           QString(), {});
        if (!passos.first().isEmpty())
            progresso.texto(passos.first().takeFirst());
    }
    t.passo[0] = relogio.restart();
    db().exec(Sql::esvazia(tabela));
    db().exec(instrucao.sql, instrucao.binds);
    t.leitura = relogio.restart();
    const bool completo =
        db().scalar(QStringLiteral("select count(*) from %1 where AQuantE is null or AQuantS is null "
                                   "or PQuantE is null or PQuantS is null")
                        .arg(tabela))
            .toLongLong()
        == 0;
    if (!completo)
        return false;
    tx.commit();
    t.escrita = relogio.elapsed();
    for (const QStringList& textos : passos)
        for (const QString& texto : textos)
            progresso.texto(texto);
    return true;
}

}

void LimitaLinhasTransaBal(std::size_t maximo) { limiteLinhas = maximo > 0 ? maximo : LinhasEmMemoria; }

void CalculaTransaBal(const QString& dataIni, const QString& dataFim, const ProgressoTransaBal& progresso,
                      TemposTransaBal* tempos, const FiltroReducao* reducao)
{
    Ocupado ocupado(progresso.ocupado);
    TemposTransaBal t;
    // The server computes beside the rows in one statement of its own: the
    // rows would otherwise travel to the station. The files' engine runs in
    // the program, where the rows are read as cheaply as by any statement.
    // Where the statement meets a value missing, the rebuild a booking at a
    // time is run to name it.
    if (!db().servidor() || !numaInstrucao(dataIni, dataFim, progresso, t, reducao))
        reconstroi(dataIni, dataFim, progresso, t, reducao);
    if (tempos)
        *tempos = t;
}
