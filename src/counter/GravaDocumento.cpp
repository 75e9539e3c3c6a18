#include "counter/GravaDocumento.h"

#include "common/Arredondamento.h"
#include "common/Codigos.h"
#include "common/Mensagens.h"
#include "common/TrataErro.h"
#include "counter/Componentes.h"
#include "counter/Destinos.h"
#include "platform/Db.h"
#include "platform/Relogio.h"
#include "platform/TextoMotor.h"
#include "stock/Configura.h"
#include "stock/Custos.h"
#include "stock/HistPmc.h"
#include "stock/Stock.h"

#include <QHash>
#include <optional>
#include <utility>

namespace {

const Currency Um = Currency::fromInt(1);
const Currency Cem = Currency::fromInt(100);

// The moment of writing, as the stored rows keep it ("yyyy-MM-dd
// hh:mm:ss"): its digits put in place, as the date's are, where the
// locale's format would be read afresh for each line.
QString agora()
{
    const QDateTime a = Relogio::agora();
    const QDate d = a.date();
    if (!a.isValid() || d.year() < 1 || d.year() > 9999)
        return a.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    const QTime h = a.time();
    QString t = FormataDataBD(d);
    t.resize(19);
    QChar* c = t.data() + 10;
    c[0] = QLatin1Char(' ');
    c[3] = c[6] = QLatin1Char(':');
    const auto poe = [](QChar* onde, int valor) {
        onde[0] = QLatin1Char(char('0' + valor / 10));
        onde[1] = QLatin1Char(char('0' + valor % 10));
    };
    poe(c + 1, h.hour());
    poe(c + 4, h.minute());
    poe(c + 7, h.second());
    return t;
}

// What a sale needs of its products and VAT codes, each read once a sale: a
// product on several lines, or a component of several composite products,
// costs one read. Nothing the sale writes changes what is kept here.
class Leituras {
public:
    struct Produto {
        bool existe = false;
        QString fornecedor, iva;
        Currency precMedio;
        bool alerta = false;
    };
    // The products of `codigos` not read yet, in one statement (each is a
    // round trip on the server). A code found under another spelling
    // (letter case) is left to produto(), read on its own.
    void carrega(const QStringList& codigos)
    {
        QVariantList binds;
        for (const QString& c : codigos)
            if (!m_produtos.contains(c) && !binds.contains(c))
                binds << c;
        if (binds.isEmpty())
            return;
        Leitor l(db(), QStringLiteral("select %1 from produto p where p.Codigo in (%2)")
                           .arg(CamposComCodigo.join(QStringLiteral(", ")),
                                QStringList(binds.size(), QStringLiteral("?")).join(QStringLiteral(", "))),
                 binds);
        while (l.next())
            guarda(l, 0);
    }
    // The sale's products with their components and the components'
    // products, all in one read before its first write (on the server a
    // read waits for the writes sent ahead of it).
    void carregaComComponentes(const QStringList& codigos)
    {
        m_componentes = ComponentesEProdutos(codigos, CamposComCodigo, QString(),
                                             [this](const Leitor& l, int i) { guarda(l, i); });
    }
    // The rates of the VAT codes as the table spells them (`linhas`, each
    // a code and its rate), and the rate of `codigo` (`linha`, empty when
    // the code is not in the table), read with the posting's start: a code
    // spelled otherwise by a product is read on its own (taxaIva()).
    void defineTaxas(const QList<QVariantList>& linhas, const QString& codigo, const QVariantList& linha)
    {
        for (const QVariantList& l : linhas)
            m_taxas.insert(l.at(0).toString(), Currency::fromDb(l.at(1)));
        m_taxas.insert(codigo, linha.isEmpty() ? std::nullopt : std::optional<Currency>(Currency::fromDb(linha.at(0))));
    }
    const Produto& produto(const QString& codigo)
    {
        auto i = m_produtos.constFind(codigo);
        if (i != m_produtos.cend())
            return *i;
        Produto p;
        Leitor l(db(), QStringLiteral("select ") + Campos + QStringLiteral(" from produto p where p.Codigo = ?"), {codigo});
        if (l.next()) {
            p = le(l, 0);
            // read to its end, so that the statement is kept
            while (l.next()) {
            }
        }
        return *m_produtos.insert(codigo, p);
    }
    QList<Componente> componentes(const QString& codigo)
    {
        if (auto i = m_componentes.constFind(codigo.trimmed()); i != m_componentes.cend())
            return *i;
        return ComponentesVenda(codigo);
    }
    // The rate of a VAT code; nothing when the code is not in the table.
    std::optional<Currency> taxaIva(const QString& codigo)
    {
        auto i = m_taxas.constFind(codigo);
        if (i != m_taxas.cend())
            return *i;
        const QVariant t = db().scalar(QStringLiteral("select taxa from tabela_iva where CODIGO = ?"), {codigo});
        return *m_taxas.insert(codigo, t.isValid() ? std::optional<Currency>(Currency::fromDb(t)) : std::nullopt);
    }

private:
    static inline const QString Campos = QStringLiteral("p.FORNEC_EXT, p.IVA_VEND_TAB, p.prec_medio, p.Alerta");
    // A product's code and its fields (guarda()).
    static inline const QStringList CamposComCodigo = {QStringLiteral("p.Codigo"), QStringLiteral("p.FORNEC_EXT"),
                                                       QStringLiteral("p.IVA_VEND_TAB"), QStringLiteral("p.prec_medio"),
                                                       QStringLiteral("p.Alerta")};
    // The product of the row `l` stands on (CamposComCodigo from column
    // `i`), unless read already.
    void guarda(const Leitor& l, int i)
    {
        const QString codigo = l.texto(i);
        if (!m_produtos.contains(codigo))
            m_produtos.insert(codigo, le(l, i + 1));
    }
    // The product of the row `l` stands on, its fields from column `i`.
    static Produto le(const Leitor& l, int i)
    {
        Produto p;
        p.existe = true;
        p.fornecedor = l.texto(i);
        p.iva = l.texto(i + 1);
        p.precMedio = Currency::fromDb(l.valor(i + 2));
        p.alerta = l.valor(i + 3).toBool();
        return p;
    }
    QHash<QString, Produto> m_produtos;
    QHash<QString, std::optional<Currency>> m_taxas;
    QHash<QString, QList<Componente>> m_componentes;
};

// The stock a sale's lines take out, moved once the rows of the lines
// before an envelope's or frame order's posting, or of all the sale, are
// written: then kept back together, each counter and accumulator row is
// written once for all its lines, where a line's row written before the
// next line's statements was written on its own. Nothing the lines'
// other statements read is moved by them.
class SaidasStock {
public:
    explicit SaidasStock(const QString& armazem) : m_armazem(armazem) {}
    void junta(double quant, Currency valor, const QString& produto, const QString& afecta)
    {
        m_saidas.append({quant, valor, produto, afecta});
    }
    void move()
    {
        for (const Saida& s : std::exchange(m_saidas, {}))
            ActualizaStock(s.quant, s.valor, Currency(), m_armazem, s.produto, s.afecta, QString(), QString());
    }

private:
    struct Saida {
        double quant;
        Currency valor;
        QString produto, afecta;
    };
    const QString& m_armazem;
    QList<Saida> m_saidas;
};

void gravaLinha(const EstadoVenda& v, const LinhaVenda& l, const QString& utilizador, const QString& armazem,
                const DocumentoDestino& doc, const QString& ivaOmissao, Currency taxaOmissao,
                Currency& custoDocumento, QList<ProdutoATransferir>& propostas, Leituras& leituras,
                SaidasStock& stock)
{
    const QString& numero = doc.numero;
    const QString& data = doc.data;
    // the line's own product and VAT code, or the counter's
    QString fornecedor, iva = ivaOmissao;
    if (const Leituras::Produto& p = leituras.produto(l.Codigo); p.existe) {
        fornecedor = p.fornecedor;
        iva = p.iva;
    }
    std::optional<Currency> taxa = leituras.taxaIva(iva);
    if (!taxa) {
        iva = ivaOmissao;
        taxa = taxaOmissao;
    }
    const ContasLinha c = ContasDaLinha(l, *taxa);
    const Currency liquido = c.liquido;
    custoDocumento += c.custoIva * l.Quantidade;
    const qint64 destino = l.Num.trimmed().toLongLong();
    const QVariant destnumero = l.OR == QLatin1String("P") ? QVariant() : QVariant(destino);
    const QString u1 = l.U1.trimmed().isEmpty() ? utilizador : l.U1;

    // sent on without waiting for its answer (a failure is the sale's, met by a later step)
    db().enviaVarias({{QStringLiteral("insert into movpro (produto, nomep, armazem, data, tipo, numero, afecta, cliente, "
                             "fornecedor, pcusto, punit, quant, ivac, ivat, totalcusto, totalnormal, desct, descv, "
                             "tipoproduto, destnumero, utilizador, utilizador2, datahora) "
                             "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
              {l.Codigo, l.Descricao, armazem, data, v.TipoMov, numero, v.AfectaStk, v.Cliente, fornecedor,
               c.pcusto.toDb(), l.PVenda.toDb(), l.Quantidade, iva, c.ivat.toDb(), c.totalcusto.toDb(),
               c.totalnormal.toDb(), l.Desconto.toDb(), c.descv.toDb(), l.OR,
               destnumero, u1, l.U2, agora()}}});

    const bool geral = l.OR == QLatin1String("G");
    if (!geral)
        stock.junta(l.Quantidade, liquido, l.Codigo, v.AfectaStk);

    const QList<Componente> componentes = leituras.componentes(l.Codigo);
    if (componentes.size() > 1) {
        QStringList codigos;
        for (const Componente& c : componentes)
            codigos << c.codigo;
        leituras.carrega(codigos);
    }
    for (const Componente& c : componentes) {
        const double quant = c.quantref * l.Quantidade;
        const Leituras::Produto& p = leituras.produto(c.codigo);
        const bool alerta = p.alerta;
        const Currency custo = p.precMedio;
        if (c.codigo.trimmed() != l.Codigo.trimmed()) {
            RegistaHistPmc(c.codigo, p.fornecedor, quant, l.OR, custo, v.TipoMov, numero, data, destino);
            stock.junta(quant, Currency(), c.codigo, QStringLiteral("S+"));
        }
        if (alerta)
            propostas.append({c.codigo, quant});
    }
    if (componentes.isEmpty() && (geral || l.OR == QLatin1String("P")))
        RegistaHistPmc(l.Codigo, fornecedor, l.Quantidade, l.OR, l.PCusto, v.TipoMov, numero, data, destino);
    if (l.OR == QLatin1String("E")) {
        stock.move();
        LancaEnvelope(destino, doc);
    } else if (l.OR == QLatin1String("M")) {
        stock.move();
        LancaMoldura(destino, doc);
    }
}

// The counter's settings a sale's posting begins with.
const QStringList NomesInicio = {QStringLiteral("balcarma"), QStringLiteral("balciva"), QStringLiteral("envarma"),
                                 QStringLiteral("moldarma")};

}

ContasLinha ContasDaLinha(const LinhaVenda& l, Currency taxa)
{
    ContasLinha c;
    c.factorIva = percentagem(taxa, Um) + Um;
    c.descv = Arredonda(percentagem(l.Iliquido, l.Desconto), 2);
    c.liquido = l.PVenda * l.Quantidade - c.descv;
    c.custoIva = vezes(l.PCusto, c.factorIva);
    c.pcusto = ArredondaMeio(c.custoIva);
    c.ivat = vezes(c.factorIva - Um, Cem);
    c.totalcusto = c.pcusto * l.Quantidade;
    c.totalnormal = Arredonda(c.liquido, 2);
    return c;
}

std::optional<DocumentoGravado> GravaDocumento(const EstadoVenda& v, const QString& utilizador)
{
    DocumentoGravado doc;
    QStringList avisos;
    bool jaLancado = false;
    const bool bom = tenta([&] {
        // The counter's settings, its VAT code's rate, the VAT codes' rates
        // (a handful: read whole, each product's found among them, where a
        // join of the table to the products would have the server read the
        // table whole with every sale's products and plan that statement at
        // every sale) and the type's highest number, read as the posting
        // begins (on the server in its BEGIN's message).
        // (their texts made once an engine)
        Transaction t({{TextoDoMotor([] { return Configura::leituraTextos(NomesInicio); }), {}},
                       {TextoDoMotor([] {
                            return QStringLiteral("select taxa from tabela_iva where CODIGO = (%1 limit 1)")
                                .arg(Configura::leituraTextos({NomesInicio.at(1)}));
                        }),
                        {}},
                       {TextoDoMotor([] { return LeituraNumero(QStringLiteral("movcli")); }), {v.TipoMov}},
                       {QStringLiteral("select CODIGO, taxa from tabela_iva"), {}}});
        const QStringList config = Configura::textosLidos(t.lido(0), NomesInicio.size());
        const QString& armazem = config.at(0);
        const QString& ivaBalcao = config.at(1);
        Leituras leituras;
        leituras.defineTaxas(t.lidas(3), ivaBalcao, t.lido(1));
        const QString data = FormataDataBD(v.DataBalcao);
        DocumentoDestino destino{v.TipoMov, QString(), data, config.at(2), config.at(3), &avisos};
        doc.numero = NumeroDocumentoLido(v.TipoMov, t.lido(2).value(0));
        destino.numero = doc.numero;
        Currency custoDocumento;
        QStringList codigos;
        for (const LinhaVenda& l : v.ListView1)
            codigos << l.Codigo;
        const Currency taxaBalcao = leituras.taxaIva(ivaBalcao).value_or(Currency());
        leituras.carregaComComponentes(codigos);
        SaidasStock stock(armazem);
        try {
            for (const LinhaVenda& l : v.ListView1)
                gravaLinha(v, l, utilizador, armazem, destino, ivaBalcao, taxaBalcao, custoDocumento, doc.propostas,
                           leituras, stock);
            stock.move();
        } catch (const ServicoJaLancado&) {
            // sold meanwhile: nothing of this sale is kept
            jaLancado = true;
            return;
        }

        const bool debito = v.AfectaCli == QLatin1String("D+");
        const QString vencimento = FormataDataBD(v.DataBalcao.addDays(v.CondPagamCli.wholePart()));
        db().enviaVarias({{QStringLiteral("insert into movcli (Cliente, nomecli, moradacli, Telefonecli, contribcli, Data, "
                                 "Tipo, Numero, Obs, Valor, descontov, TotalDoc, TotalDocPmc, Afecta, Saldo, "
                                 "CondPag, DataVenc, utilizador, datahora) "
                                 "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                  {v.Cliente, v.NomeCli0, v.MoradaCli0, v.TelefoneCli0, v.ContribCli0, data, v.TipoMov, doc.numero,
                   QStringLiteral(" "), Arredonda(v.TotIliq, 2).toDb(), Arredonda(v.Descontos, 2).toDb(),
                   Arredonda(v.TotalDoc, 2).toDb(), custoDocumento.toDb(), v.AfectaCli,
                   debito ? Arredonda(v.TotalDoc, 2).toDb() : QVariant(), qlonglong(v.CondPagamCli.wholePart()), vencimento,
                   utilizador, agora()}}});
        t.commit();
    });
    // the notices of the envelopes and frame orders, once no transaction is open
    for (const QString& a : avisos)
        MsgBox(a);
    if (jaLancado)
        MsgBox(TextoServicoJaLancado);
    if (!bom || jaLancado)
        return std::nullopt;
    return doc;
}
