#include "reports/partners/LiquidacaoFornecedores.h"

#include "common/Codigos.h"
#include "common/Mensagens.h"
#include "platform/Db.h"
#include "platform/Erro.h"
#include "platform/Sql.h"

#include <QDate>
#include <QList>
#include <QSqlQuery>
#include <QStringList>
#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace RelParceiros {

Caminho CaminhoPagFor(const QString& dataIni)
{
    const QDate d = QDate::fromString(dataIni.trimmed(), QStringLiteral("dd-MM-yyyy"));
    return d.isValid() && d.month() == 1 ? Caminho::Vendas : Caminho::HistoricoCustos;
}

bool AcumuladorLiquidacao::seleccionado(const QString& fornecedor, const QString& produto) const
{
    if (!m_selecao.todosFornecedores && m_selecao.fornecedor.trimmed() != fornecedor.trimmed())
        return false;
    if (!m_selecao.todosProdutos && m_selecao.produto.trimmed() != produto.trimmed())
        return false;
    return true;
}

void AcumuladorLiquidacao::contribui(const QString& fornecedor, const QString& produto, double custo, double venda,
                                     double quant)
{
    const Currency vcusto = Currency::fromDouble(custo);
    const Currency vvenda = Currency::fromDouble(venda);
    AcumTransaF(fornecedor, produto, vcusto, vvenda);
    AcumTransaP(fornecedor, produto, vcusto, vvenda, quant);
}

AcumuladorLiquidacao::Fornecedor& AcumuladorLiquidacao::fornecedor(const QString& codigo)
{
    // a pointer into the hash holds until a supplier is added, which resets it
    if (!m_ultimo || m_codigoUltimo != codigo) {
        m_ultimo = &m_fornecedores[codigo];
        m_codigoUltimo = codigo;
        m_linha = nullptr;
    }
    return *m_ultimo;
}

AcumuladorLiquidacao::LinhaP& AcumuladorLiquidacao::linha(const QString& fornecedor, const QString& produto)
{
    // an insertion into the supplier's products goes through here, and one
    // of a supplier through fornecedor(), each letting go of m_linha
    Fornecedor& f = this->fornecedor(fornecedor);
    if (!m_linha || m_produtoUltimo != produto) {
        m_linha = &f.produtos[produto];
        m_produtoUltimo = produto;
    }
    return *m_linha;
}

void AcumuladorLiquidacao::AcumTransaF(const QString& fornecedor, const QString& produto, Currency vcusto,
                                       Currency vvenda)
{
    if (!seleccionado(fornecedor, produto))
        return;
    Fornecedor& f = this->fornecedor(fornecedor);
    if (!f.temF) {
        // the supplier's name when its first contribution comes
        const QVariant nome = db().scalar(QStringLiteral("select %1 from %2 where %3 = ?")
                                              .arg(Sql::nome(QStringLiteral("nome")), Sql::nome(QStringLiteral("fornecedor")),
                                                   Sql::nome(QStringLiteral("codigo"))),
                                          {fornecedor});
        f.f.nomef = nome.isValid() && !nome.isNull() ? nome.toString() : QString();
        f.temF = true;
    }
    f.f.vcusto += vcusto;
    f.f.vvenda += vvenda;
}

void AcumuladorLiquidacao::AcumTransaP(const QString& fornecedor, const QString& produto, Currency vcusto,
                                       Currency vvenda, double quant)
{
    if (!seleccionado(fornecedor, produto))
        return;
    LinhaP& l = linha(fornecedor, produto);
    l.quant += quant;
    l.vcusto += vcusto;
    l.vvenda += vvenda;
}

namespace {
void apaga()
{
    db().exec(QStringLiteral("delete from %1").arg(Sql::nome(QStringLiteral("transaf"))));
    db().exec(QStringLiteral("delete from %1").arg(Sql::nome(QStringLiteral("transap"))));
}
}

namespace {
// The keys of `h` in ascending order: the rows go to the tables in the
// order of their codes.
template <class H>
auto chavesOrdenadas(const H& h)
{
    auto chaves = h.keys();
    std::sort(chaves.begin(), chaves.end());
    return chaves;
}
}

void AcumuladorLiquidacao::substitui() const
{
    Transaction tx(db(), Transaction::Alcance::Temporarias);
    apaga();
    const QString f = QStringLiteral("insert into %1 (fornecedor, nomef, vcusto, vvenda) values (?, ?, ?, ?)")
                          .arg(Sql::nome(QStringLiteral("transaf")));
    // Each table in batches: one statement prepared once, run for a batch of rows.
    constexpr qsizetype Lote = 5000;
    QList<QVariantList> colunas(4);
    const auto despeja = [&](const QString& sql, bool fim) {
        if (colunas[0].isEmpty() || (!fim && colunas[0].size() < Lote))
            return;
        db().execLote(sql, colunas);
        for (QVariantList& c : colunas)
            c.clear();
    };
    const QList<QString> fornecedores = chavesOrdenadas(m_fornecedores);
    for (const QString& k : fornecedores) {
        const Fornecedor& l = *m_fornecedores.constFind(k);
        if (!l.temF)
            continue;
        colunas[0] << k;
        colunas[1] << l.f.nomef;
        colunas[2] << l.f.vcusto.toDb();
        colunas[3] << l.f.vvenda.toDb();
        despeja(f, false);
    }
    despeja(f, true);
    const QString p = QStringLiteral("insert into %1 (fornecedor, produto, quant, vcusto, vvenda) values (?, ?, ?, ?, ?)")
                          .arg(Sql::nome(QStringLiteral("transap")));
    colunas = QList<QVariantList>(5);
    for (const QString& k : fornecedores) {
        const QHash<QString, LinhaP>& produtos = m_fornecedores.constFind(k)->produtos;
        for (const QString& produto : chavesOrdenadas(produtos)) {
            const LinhaP& l = *produtos.constFind(produto);
            colunas[0] << k;
            colunas[1] << produto;
            colunas[2] << l.quant;
            colunas[3] << l.vcusto.toDb();
            colunas[4] << l.vvenda.toDb();
            despeja(p, false);
        }
    }
    despeja(p, true);
    tx.commit();
}

void esvaziaLiquidacao()
{
    Transaction tx(db(), Transaction::Alcance::Temporarias);
    apaga();
    tx.commit();
}

namespace {

double dinheiro(const QVariant& v) { return Currency::fromDb(v).toDouble(); }

// What the settlement needs of a product, read once a run.
struct Produto {
    bool existe = false;
    QString fornecedor;   // fornec_ext
    double factor = 1;    // 1 + the sale VAT rate / 100, as money
    double precMedio = 0;
    double pvenda1 = 0;
};

// The VAT factor of a rate read from tabela_iva: 1 + the rate / 100, as
// money; 1 without a rate (no such code, or none given).
double factorIva(const QVariant& taxa)
{
    if (!taxa.isValid() || taxa.isNull())
        return 1;
    return Currency::fromDouble(1 + Currency::fromDb(taxa).toDouble() / 100).toDouble();
}

struct Componente {
    QString produto;
    double quantref = 0;
};

// The product, VAT and composition rows of a run, each read once: the
// products and the compositions whole, in one read each, by carrega(). A
// code that matches no stored code exactly (another letter case, or none at
// all) is asked of the files on its own, as the fields compare without
// regard to letter case.
class Fontes {
public:
    // The products, and the compositions when asked: each read
    // whole, its read done with before any row is looked at.
    void carrega(bool comComposicoes = true)
    {
        QVector<QVariant> v;
        db().leLinhas(QStringLiteral("select %2, fornec_ext, iva_vend_tab, prec_medio, pvenda1 from %1 where %2 is not null")
                          .arg(Sql::nome(QStringLiteral("produto")), Sql::nome(QStringLiteral("Codigo"))),
                      {}, v);
        m_produtos.reserve(v.size() / 5);
        for (qsizetype i = 0; i + 5 <= v.size(); i += 5) {
            Produto p;
            p.existe = true;
            p.fornecedor = v.at(i + 1).toString();
            p.precMedio = dinheiro(v.at(i + 3));
            p.pvenda1 = dinheiro(v.at(i + 4));
            if (!v.at(i + 2).isNull())
                p.factor = factor(v.at(i + 2).toString());
            m_produtos.insert(v.at(i).toString(), p);
        }
        if (!comComposicoes)
            return;
        m_ultimaComposicao = nullptr;
        v.clear();
        db().leLinhas(QStringLiteral("select produtobase, produtoref, quantref from %1 where produtobase is not null "
                                     "order by %2")
                          .arg(Sql::nome(QStringLiteral("composicao")), Sql::idLinha()),
                      {}, v);
        for (qsizetype i = 0; i + 3 <= v.size(); i += 3)
            m_composicoes[v.at(i).toString()].append({v.at(i + 1).toString(), v.at(i + 2).toDouble()});
        for (auto i = m_composicoes.cbegin(); i != m_composicoes.cend(); ++i)
            m_variantes[i.key().toCaseFolded()] += 1;
        m_carregadas = true;
    }

    const Produto& produto(const QString& codigo)
    {
        auto i = m_produtos.constFind(codigo);
        if (i != m_produtos.cend())
            return *i;
        Produto p;
        QSqlQuery q = db().exec(QStringLiteral("select fornec_ext, iva_vend_tab, prec_medio, pvenda1 from %1 where %2 = ?")
                                    .arg(Sql::nome(QStringLiteral("produto")), Sql::nome(QStringLiteral("Codigo"))),
                                {codigo});
        if (db().next(q)) {
            p.existe = true;
            p.fornecedor = q.value(0).toString();
            p.precMedio = dinheiro(q.value(2));
            p.pvenda1 = dinheiro(q.value(3));
            const QVariant iva = q.value(1);
            q.finish();
            if (!iva.isNull())
                p.factor = factor(iva.toString());
        }
        return *m_produtos.insert(codigo, p);
    }
    // The lines come in order of product: the last code's answer is kept at
    // hand (every insertion into m_composicoes goes through here, and sets it).
    const QList<Componente>& composicao(const QString& codigo)
    {
        if (!m_ultimaComposicao || m_codigoComposicao != codigo) {
            m_ultimaComposicao = &procuraComposicao(codigo);
            m_codigoComposicao = codigo;
        }
        return *m_ultimaComposicao;
    }

private:
    const QList<Componente>& procuraComposicao(const QString& codigo)
    {
        auto i = m_composicoes.constFind(codigo);
        // Loaded whole, a code is settled from what was read unless another
        // stored base differs from it only in letter case.
        if (i != m_composicoes.cend() && (!m_carregadas || !ambigua(codigo, 1)))
            return *i;
        if (i == m_composicoes.cend() && m_carregadas && !ambigua(codigo, 0))
            return m_semComposicao;
        QList<Componente> l;
        QSqlQuery q = db().exec(QStringLiteral("select produtoref, quantref from %1 where produtobase = ? order by %2")
                                    .arg(Sql::nome(QStringLiteral("composicao")), Sql::idLinha()),
                                {codigo});
        while (db().next(q))
            l.append({q.value(0).toString(), q.value(1).toDouble()});
        return *m_composicoes.insert(codigo, l);
    }

    double factor(const QString& iva)
    {
        auto i = m_factores.constFind(iva);
        if (i != m_factores.cend())
            return *i;
        const QVariant taxa = db().scalar(QStringLiteral("select taxa from %1 where %2 = ?")
                                              .arg(Sql::nome(QStringLiteral("tabela_iva")), Sql::nome(QStringLiteral("CODIGO"))),
                                          {iva});
        return *m_factores.insert(iva, factorIva(taxa));
    }

    // Whether more stored bases than `proprias` (1 when `codigo` is one of
    // them, else 0) compare equal to `codigo` without regard to letter case.
    bool ambigua(const QString& codigo, int proprias) const
    {
        return m_variantes.value(codigo.toCaseFolded()) > proprias;
    }

    QHash<QString, Produto> m_produtos;
    QHash<QString, QList<Componente>> m_composicoes;
    QHash<QString, double> m_factores;
    // How many stored bases of compositions fold to each letter-case-blind key.
    QHash<QString, int> m_variantes;
    const QList<Componente> m_semComposicao;
    bool m_carregadas = false;
    const QList<Componente>* m_ultimaComposicao = nullptr;
    QString m_codigoComposicao;
};

// A text column whose rows mostly repeat the row above's (a column the read
// is ordered by): a text whose bytes are the row above's is that same text,
// not read and allocated again.
class TextoRepetido {
public:
    const QString& de(const Leitor& r, int c)
    {
        const QByteArrayView v = r.utf8(c);
        // an empty or missing text is read each time: the two read differently
        if (!m_lido || v.isEmpty() || QByteArrayView(m_bytes) != v) {
            m_bytes = v.toByteArray();
            m_texto = r.texto(c);
            m_lido = true;
        }
        return m_texto;
    }

private:
    bool m_lido = false;
    QByteArray m_bytes;
    QString m_texto;
};

// The product codes a read has met, by their bytes: each code's text and
// VAT factor found once, however often it comes again.
class CodigosVistos {
public:
    struct Produto {
        QString codigo;
        double factor = 1;
    };
    explicit CodigosVistos(Fontes& f) : m_fontes(f) {}

    const Produto& de(const Leitor& r, int c)
    {
        const QByteArrayView v = r.utf8(c);
        const std::string_view chave(v.data(), size_t(v.size()));
        // an empty or missing code is read each time: the two read differently
        if (!chave.empty()) {
            const auto i = m_vistos.find(chave);
            if (i != m_vistos.end())
                return i->second;
        }
        Produto p;
        p.codigo = r.texto(c);
        p.factor = m_fontes.produto(p.codigo).factor;
        if (chave.empty()) {
            m_vazio = p;
            return m_vazio;
        }
        return m_vistos.emplace(std::string(chave), std::move(p)).first->second;
    }

private:
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    Fontes& m_fontes;
    std::unordered_map<std::string, Produto, Hash, std::equal_to<>> m_vistos;
    Produto m_vazio;
};

// The files read under one lock while a run settles, let go whenever a
// notice waits for the clerk.
class Leitura {
public:
    void abre() { m_tx.emplace(db(), Transaction::Alcance::Temporarias); }
    void fecha()
    {
        if (m_tx)
            m_tx->commit();
        m_tx.reset();
    }
    // The notices in turn, with no read held while any waits.
    void avisa(const QStringList& textos)
    {
        fecha();
        for (const QString& t : textos)
            MsgBox(t);
        abre();
    }

private:
    std::optional<Transaction> m_tx;
};

// The sale lines of the period, copied in order of product code (the
// copy's row numbers), each then read with the rows it settles beside it: the
// rows of its envelope (a kit row with each of its components), the lines of
// its frame order (a configuration line with each of its components), a
// line's rows together in their own order. Each row of the read is one thing
// to settle: which rows were found, and the product, quantity, cost and price
// of the row settled (a kit's component, a configuration's component, a frame
// order's line, an envelope's row or, none found, the sale line itself), in
// one set of fields, each row carrying no more fields than it settles; which
// rows were found in one field of marks (Achada).
enum Coluna { MTipo, MFornecedor, MDestino, MLinha, Achadas, EKit, LTipodiv, VProduto, VQuant, VCusto, VPreco };
enum Achada { EAchada = 1, KAchada = 2, LAchada = 4, TAchada = 8 };

const QString CopiaVendas = QStringLiteral("liquidacao_vendas");

// The row the joined sale read stands at, each value taken from the reader
// as the settling asks for it, as the type it is used as, with the values
// the driver's would convert to. The lines come in order of product code, so
// a text is mostly the row above's again: one equal to it in its column is
// that same text, not read and allocated anew.
class LinhaVenda {
public:
    explicit LinhaVenda(Leitor& l) : m_l(l) {}
    LinhaVenda(const LinhaVenda&) = delete;
    LinhaVenda& operator=(const LinhaVenda&) = delete;

    // whether the field holds the one letter `t`
    bool letra(int c, char t) const { return m_l.utf8(c) == QByteArrayView(&t, 1); }
    qint64 inteiro(int c) const { return m_l.inteiro(c); }
    double real(int c) const { return m_l.real(c); }
    // a money field, as Currency reads it from the files
    double dinheiro(int c) const { return Currency::fromDbDouble(m_l.real(c)).toDouble(); }
    // whether the joined read found the row marked `a`
    bool achada(Achada a) const { return (int(m_l.inteiro(Achadas)) & a) != 0; }

    const QString& texto(int c) { return m_textos[c].de(m_l, c); }

private:
    Leitor& m_l;
    TextoRepetido m_textos[VPreco + 1];
};

// The sale lines: a customer and the period's bounds (two values). The
// period's rows are found by the date index, and read in the order they are
// stored: each page of the journal read once, in file order, rather than a
// page for each row as the dates and codes scatter them.
QString linhasDeVenda()
{
    const QString movpro = Sql::nome(QStringLiteral("movpro"));
    return QStringLiteral("select produto, tipoproduto, fornecedor, coalesce(destnumero, 0) as destnumero, pcusto, "
                          "punit, quant from %1 where %4 and cliente is not null and trim(cliente) <> '' order by %2, %3")
        .arg(movpro, Sql::nulosPrimeiro(QStringLiteral("produto")), Sql::idLinha(),
             Sql::intervaloPorLinha(movpro, QStringLiteral("data")));
}

// The joined read of the copy, from the line after the one numbered by its
// one value. A line that is not of an envelope or a frame order seeks no key
// in their tables: the key it would seek is null.
QString leituraVendas()
{
    const QString id = Sql::idLinha();
    // a field of the row settled, named as k, t, l, e and m name it
    const auto assentada = [&id](const char* k, const char* t, const char* l, const char* e, const char* m) {
        return QStringLiteral("case when k.%1 is not null then k.%2 when t.%1 is not null then t.%3 "
                              "when l.%1 is not null then l.%4 when e.record is not null then e.%5 else m.%6 end")
            .arg(id, QLatin1String(k), QLatin1String(t), QLatin1String(l), QLatin1String(e), QLatin1String(m));
    };
    return (QStringLiteral("select m.tipoproduto, m.fornecedor, m.destnumero, m.%2, "
                          "(case when e.record is not null then 1 else 0 end) + (case when k.%1 is not null then 2 else 0 end) "
                          "+ (case when l.%1 is not null then 4 else 0 end) + (case when t.%1 is not null then 8 else 0 end), "
                          "e.kit, l.tipodiv, ") +
           QStringList{assentada("produto", "produto", "produto", "produto", "produto"),
                       assentada("quant", "quant", "quant", "quant", "quant"),
                       assentada("pmc", "pcusto", "pcusto", "pmc", "pcusto"),
                       assentada("preco", "pvenda", "pvenda", "punit", "punit")}
               .join(QStringLiteral(", ")) +
           QStringLiteral(" from %3 m "
                          "left join %4 e on e.numero = case when m.tipoproduto = 'E' then cast(m.destnumero as text) end "
                          "left join %5 k on e.kit <> 0 and k.envelope = e.numero and k.envreco = e.record "
                          "left join %6 l on l.numero = case when m.tipoproduto = 'M' then m.destnumero end "
                          "left join %7 t on t.tabdiv = case when l.tipodiv <> 0 then trim(coalesce(l.produto, '')) end "
                          "where m.%2 > ? order by m.%2, e.record, k.%1, l.%1, t.%1"))
        .arg(id, Sql::idCopia(), Sql::tabelaTemporaria(CopiaVendas), Sql::nome(QStringLiteral("envelopes")),
             Sql::nome(QStringLiteral("envlinkit")), Sql::nome(QStringLiteral("moldlin")),
             Sql::nome(QStringLiteral("tabdivlinmold")));
}

class Liquidacao {
public:
    explicit Liquidacao(const SelecaoLiquidacao& s) : acum(s) {}

    Leitura leitura;
    AcumuladorLiquidacao acum;

    void carrega() { fontes.carrega(); }

    // One row of the joined read; `primeira` when it is the first of its sale
    // line. A notice the row gives joins `avisos`.
    void linha(LinhaVenda& q, bool primeira, QStringList& avisos)
    {
        if (q.letra(MTipo, 'P')) {
            // the line's own product, quantity, cost and price: nothing joined
            const QString& codigo = q.texto(VProduto);
            const double quant = q.real(VQuant);
            produto(codigo, quant, [&] {
                acum.contribui(q.texto(MFornecedor), codigo, q.dinheiro(VCusto) * quant, q.dinheiro(VPreco) * quant,
                               quant);
            });
        } else if (q.letra(MTipo, 'E')) {
            envelope(q, primeira, avisos);
        } else if (q.letra(MTipo, 'M')) {
            moldura(q, avisos);
        }
    }

private:
    // A product sold `quant` times: its components when it has any, else `simples`.
    template <class F>
    void produto(const QString& codigo, double quant, F simples)
    {
        const QList<Componente>& comps = fontes.composicao(codigo);
        if (comps.isEmpty()) {
            simples();
            return;
        }
        for (const Componente& c : comps) {
            const Produto& p = fontes.produto(c.produto);
            const double q = quant * c.quantref;
            if (!p.existe) {
                acum.contribui(QString(), c.produto, 0, 0, q);
                continue;
            }
            const double custo = Currency::fromDouble(p.precMedio * p.factor).toDouble();
            acum.contribui(p.fornecedor, c.produto, custo * c.quantref * quant, p.pvenda1 * c.quantref * quant, q);
        }
    }

    void envelope(LinhaVenda& q, bool primeira, QStringList& avisos)
    {
        if (!q.achada(EAchada)) {
            if (primeira)
                avisos << QStringLiteral("Envelope não encontrado ") + QString::number(q.inteiro(MDestino));
            return;
        }
        if (int(q.inteiro(EKit)) != 0) {
            // a kit row without components settles nothing
            if (!q.achada(KAchada))
                return;
            contribuiLinha(q);
            return;
        }
        const QString& codigo = q.texto(VProduto);
        const double quant = q.real(VQuant);
        produto(codigo, quant, [&] { contribuiLinha(q); });
    }

    // The row's settled line (its product, quantity, cost and price fields)
    // at its stored cost and price, to the product's supplier, the cost with
    // the product's VAT factor.
    void contribuiLinha(LinhaVenda& q)
    {
        const QString& codigo = q.texto(VProduto);
        const double quant = q.real(VQuant);
        const Produto& p = fontes.produto(codigo);
        acum.contribui(p.fornecedor, codigo, p.factor * q.dinheiro(VCusto) * quant, q.dinheiro(VPreco) * quant, quant);
    }

    void moldura(LinhaVenda& q, QStringList& avisos)
    {
        // an order without lines settles nothing, and says nothing
        if (!q.achada(LAchada))
            return;
        if (int(q.inteiro(LTipodiv)) == 0) {
            contribuiLinha(q);
            return;
        }
        // the configuration line's own quantity and prices are not used
        if (!q.achada(TAchada)) {
            avisos << QStringLiteral("Não encontro tabdivlinmold");
            return;
        }
        const QString& codigo = q.texto(VProduto);
        const double quant = q.real(VQuant);
        const Produto& p = fontes.produto(codigo);
        const double custo = Currency::fromDouble(q.dinheiro(VCusto) * quant).toDouble();
        acum.contribui(p.fornecedor, codigo, Currency::fromDouble(custo * p.factor).toDouble(),
                       q.dinheiro(VPreco) * quant, quant);
    }

    Fontes fontes;
};

}

FimLiquidacao liquidaVendas(const SelecaoLiquidacao& s, const std::function<void(int, int)>& progresso)
{
    try {
        Liquidacao l(s);
        l.leitura.abre();
        // the lines as the run begins, whatever a station posts while a
        // notice waits
        db().exec(Sql::apagaTemporaria(CopiaVendas));
        db().exec(Sql::copiaTemporaria(CopiaVendas, linhasDeVenda()), {FormataDataBD(s.dataIni), FormataDataBD(s.dataFim)});
        const QString indice = Sql::indiceCopia(CopiaVendas);
        if (!indice.isEmpty())
            db().exec(indice);
        // the copy numbers its rows from 1: the last number is the count, found
        // through the key without a pass over the rows
        const int n = db().scalar(QStringLiteral("select coalesce(max(%1), 0) from %2")
                                      .arg(Sql::idCopia(), Sql::tabelaTemporaria(CopiaVendas)))
                          .toInt();
        if (n == 0) {
            db().exec(Sql::apagaTemporaria(CopiaVendas));
            l.leitura.fecha();
            esvaziaLiquidacao();
            MsgBox(QStringLiteral("Não existem movimentos nestas datas !"));
            return FimLiquidacao::SemMovimentos;
        }
        l.carrega();
        // The lines in one read; a notice waits until its line is settled,
        // then the read is let go, the notices shown, and the read taken up
        // again from the next line.
        qint64 depois = 0;
        int feitas = 0;
        QStringList avisos;
        for (;;) {
            bool interrompida = false;
            std::optional<qint64> actual;
            {
                // let go before any notice is shown
                Leitor r(db(), leituraVendas(), {depois}, Leitor::Entrega::EmBlocos);
                LinhaVenda q(r);
                while (r.next()) {
                    const qint64 id = q.inteiro(MLinha);
                    const bool primeira = !actual || *actual != id;
                    if (primeira && actual) {
                        if (progresso)
                            progresso(++feitas, n);
                        depois = *actual;
                        if (!avisos.isEmpty()) {
                            interrompida = true;
                            break;
                        }
                    }
                    if (primeira)
                        actual = id;
                    l.linha(q, primeira, avisos);
                }
            }
            if (!interrompida && actual && progresso)
                progresso(++feitas, n);
            if (!avisos.isEmpty()) {
                l.leitura.avisa(avisos);
                avisos.clear();
            }
            if (!interrompida)
                break;
        }
        db().exec(Sql::apagaTemporaria(CopiaVendas));
        l.leitura.fecha();
        l.acum.substitui();
        return FimLiquidacao::Calculada;
    } catch (const Erro& e) {
        MostraErro(e);
        return FimLiquidacao::Falhou;
    }
}

FimLiquidacao liquidaHistorico(const SelecaoLiquidacao& s, const std::function<void(int, int)>& progresso)
{
    try {
        const QString fim = FormataDataBD(s.dataFim);
        QString filtro = QStringLiteral("h.data <= ?");
        QVariantList binds{fim};
        const QString inicio = FormataDataBD(s.dataIni);
        if (!inicio.isEmpty()) {
            filtro += QStringLiteral(" and h.data >= ?");
            binds << inicio;
        }
        if (fim.isEmpty())
            filtro += QStringLiteral(" and 0 = 1");  // a blank end selects nothing
        if (!s.todosFornecedores) {
            filtro += QStringLiteral(" and h.fornecedor = ?");
            binds << s.fornecedor;
        }
        Leitura leitura;
        leitura.abre();
        int n = 0;
        {
            QSqlQuery q = db().exec(QStringLiteral("select count(*) from %1 h where %2")
                                        .arg(Sql::nome(QStringLiteral("histpmc")), filtro),
                                    binds);
            if (db().next(q))
                n = q.value(0).toInt();
        }
        if (n == 0) {
            leitura.fecha();
            esvaziaLiquidacao();
            MsgBox(QStringLiteral("Não existem Registos nestas Condições !"));
            return FimLiquidacao::SemMovimentos;
        }
        // the products read once, each event's VAT factor then found in memory
        Fontes fontes;
        fontes.carrega(false);
        AcumuladorLiquidacao acum(s);
        {
            Leitor r(db(), QStringLiteral("select h.fornecedor, h.produto, h.quant, h.pmc from %1 h where %2 order by h.fornecedor")
                               .arg(Sql::nome(QStringLiteral("histpmc")), filtro),
                     binds, Leitor::Entrega::EmBlocos);
            TextoRepetido fornecedor;
            CodigosVistos produtos(fontes);
            int i = 0;
            while (r.next()) {
                const CodigosVistos::Produto& p = produtos.de(r, 1);
                const double quant = r.real(2);
                acum.contribui(fornecedor.de(r, 0), p.codigo,
                               quant * Currency::fromDbDouble(r.real(3)).toDouble() * p.factor, 0, quant);
                if (progresso)
                    progresso(++i, n);
            }
        }
        leitura.fecha();
        acum.substitui();
        return FimLiquidacao::Calculada;
    } catch (const Erro& e) {
        MostraErro(e);
        return FimLiquidacao::Falhou;
    }
}

QString consultaPagForDis()
{
    const QString campos = QStringLiteral("t.%1, f.%2, t.%3, p.%2, t.%4, t.%5")
                               .arg(Sql::nome(QStringLiteral("fornecedor")), Sql::nome(QStringLiteral("nome")),
                                    Sql::nome(QStringLiteral("produto")), Sql::nome(QStringLiteral("quant")),
                                    Sql::nome(QStringLiteral("vcusto")));
    return QStringLiteral("select t.%1 as fornecedor, f.%2 as nomef, t.%3 as produto, p.%2 as nomep, "
                           "t.%4 as quant, t.%5 as vcusto from %6 t "
                           "inner join %7 f on f.%8 = t.%1 inner join %9 p on p.%8 = t.%3 group by %10")
                .arg(Sql::nome(QStringLiteral("fornecedor")), Sql::nome(QStringLiteral("nome")),
                     Sql::nome(QStringLiteral("produto")), Sql::nome(QStringLiteral("quant")),
                     Sql::nome(QStringLiteral("vcusto")), Sql::nome(QStringLiteral("transap")),
                     Sql::nome(QStringLiteral("fornecedor")), Sql::nome(QStringLiteral("codigo")),
                     Sql::nome(QStringLiteral("produto")))
        .arg(campos);
}

QString ordemPagForDis() { return QStringLiteral("order by fornecedor, produto"); }

}
