#include "reports/partners/LiquidacaoFornecedores.h"

#include "common/Codigos.h"
#include "common/Mensagens.h"
#include "platform/Db.h"
#include "platform/Erro.h"
#include "platform/Sql.h"

#include <QDate>
#include <QList>
#include <optional>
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

void AcumuladorLiquidacao::AcumTransaF(const QString& fornecedor, const QString& produto, Currency vcusto,
                                       Currency vvenda)
{
    if (!seleccionado(fornecedor, produto))
        return;
    auto i = m_f.find(fornecedor);
    if (i == m_f.end()) {
        // the supplier's name when its first contribution comes
        const QVariant nome = db().scalar(QStringLiteral("select %1 from %2 where %3 = ?")
                                              .arg(Sql::nome(QStringLiteral("nome")), Sql::nome(QStringLiteral("fornecedor")),
                                                   Sql::nome(QStringLiteral("codigo"))),
                                          {fornecedor});
        i = m_f.insert(fornecedor, {nome.isValid() && !nome.isNull() ? nome.toString() : QString(), {}, {}});
    }
    i->vcusto += vcusto;
    i->vvenda += vvenda;
}

void AcumuladorLiquidacao::AcumTransaP(const QString& fornecedor, const QString& produto, Currency vcusto,
                                       Currency vvenda, double quant)
{
    if (!seleccionado(fornecedor, produto))
        return;
    LinhaP& l = m_p[{fornecedor, produto}];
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
    for (auto i = m_f.cbegin(); i != m_f.cend(); ++i) {
        colunas[0] << i.key();
        colunas[1] << i->nomef;
        colunas[2] << i->vcusto.toDb();
        colunas[3] << i->vvenda.toDb();
        despeja(f, false);
    }
    despeja(f, true);
    const QString p = QStringLiteral("insert into %1 (fornecedor, produto, quant, vcusto, vvenda) values (?, ?, ?, ?, ?)")
                          .arg(Sql::nome(QStringLiteral("transap")));
    colunas = QList<QVariantList>(5);
    for (auto i = m_p.cbegin(); i != m_p.cend(); ++i) {
        colunas[0] << i.key().first;
        colunas[1] << i.key().second;
        colunas[2] << i->quant;
        colunas[3] << i->vcusto.toDb();
        colunas[4] << i->vvenda.toDb();
        despeja(p, false);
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

struct Componente {
    QString produto;
    double quantref = 0;
};

// Every row of `sql`, read whole and closed before any is settled: a notice
// shown while settling holds no read open.
template <class F>
void leTudo(const QString& sql, const QVariantList& binds, F linha)
{
    QSqlQuery q = db().exec(sql, binds);
    while (db().next(q))
        linha(q);
}

// The product, VAT and composition rows of a run, each read once: the
// products and the compositions whole, in one read each, by carrega(). A
// code that matches no stored code exactly (another letter case, or none at
// all) is asked of the files on its own, as the fields compare without
// regard to letter case.
class Fontes {
public:
    void carrega()
    {
        struct Lido {
            QString codigo, fornecedor;
            QVariant iva;
            double precMedio, pvenda1;
        };
        std::vector<Lido> lidos;
        leTudo(QStringLiteral("select %2, fornec_ext, iva_vend_tab, prec_medio, pvenda1 from %1 where %2 is not null")
                   .arg(Sql::nome(QStringLiteral("produto")), Sql::nome(QStringLiteral("Codigo"))),
               {}, [&](const QSqlQuery& q) {
                   lidos.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2), dinheiro(q.value(3)),
                                    dinheiro(q.value(4))});
               });
        m_produtos.reserve(qsizetype(lidos.size()));
        for (const Lido& l : lidos) {
            Produto p;
            p.existe = true;
            p.fornecedor = l.fornecedor;
            p.precMedio = l.precMedio;
            p.pvenda1 = l.pvenda1;
            if (!l.iva.isNull())
                p.factor = factor(l.iva.toString());
            m_produtos.insert(l.codigo, p);
        }
        leTudo(QStringLiteral("select produtobase, produtoref, quantref from %1 where produtobase is not null "
                              "order by %2")
                   .arg(Sql::nome(QStringLiteral("composicao")), Sql::idLinha()),
               {}, [&](const QSqlQuery& q) {
                   const QString base = q.value(0).toString();
                   m_composicoes[base].append({q.value(1).toString(), q.value(2).toDouble()});
               });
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
    const QList<Componente>& composicao(const QString& codigo)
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

private:
    double factor(const QString& iva)
    {
        auto i = m_factores.constFind(iva);
        if (i != m_factores.cend())
            return *i;
        double f = 1;
        const QVariant taxa = db().scalar(QStringLiteral("select taxa from %1 where %2 = ?")
                                              .arg(Sql::nome(QStringLiteral("tabela_iva")), Sql::nome(QStringLiteral("CODIGO"))),
                                          {iva});
        if (taxa.isValid() && !taxa.isNull())
            f = Currency::fromDouble(1 + Currency::fromDb(taxa).toDouble() / 100).toDouble();
        return *m_factores.insert(iva, f);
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
};

struct LinhaVenda {
    QString produto, tipoproduto, fornecedor;
    qint64 destnumero = 0;
    double pcusto = 0, punit = 0, quant = 0;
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
    void avisa(const QString& texto)
    {
        fecha();
        MsgBox(texto);
        abre();
    }

private:
    std::optional<Transaction> m_tx;
};

class Liquidacao {
public:
    explicit Liquidacao(const SelecaoLiquidacao& s) : acum(s) {}

    Leitura leitura;

    void linha(const LinhaVenda& l)
    {
        if (l.tipoproduto == QLatin1String("P"))
            produto(l.produto, l.quant, [&] { acum.contribui(l.fornecedor, l.produto, l.pcusto * l.quant, l.punit * l.quant, l.quant); });
        else if (l.tipoproduto == QLatin1String("E"))
            envelope(l.destnumero);
        else if (l.tipoproduto == QLatin1String("M"))
            moldura(l.destnumero);
    }

    AcumuladorLiquidacao acum;

    void carrega() { fontes.carrega(); }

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

    void envelope(qint64 numero)
    {
        struct Linha {
            qint64 record;
            QString produto;
            double quant, pmc, punit;
            bool kit;
        };
        std::vector<Linha> linhas;
        leTudo(QStringLiteral("select record, produto, quant, pmc, punit, kit from %1 where numero = ? order by record")
                   .arg(Sql::nome(QStringLiteral("envelopes"))),
               {QString::number(numero)}, [&](const QSqlQuery& q) {
                   linhas.push_back({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toDouble(),
                                     dinheiro(q.value(3)), dinheiro(q.value(4)), q.value(5).toInt() != 0});
               });
        if (linhas.empty()) {
            leitura.avisa(QStringLiteral("Envelope não encontrado ") + QString::number(numero));
            return;
        }
        for (const Linha& l : linhas) {
            if (l.kit) {
                struct Comp {
                    QString produto;
                    double quant, preco, pmc;
                };
                std::vector<Comp> comps;
                leTudo(QStringLiteral("select produto, quant, preco, pmc from %1 where envelope = ? and envreco = ? "
                                      "order by %2")
                           .arg(Sql::nome(QStringLiteral("envlinkit")), Sql::idLinha()),
                       {QString::number(numero), l.record}, [&](const QSqlQuery& q) {
                           comps.push_back({q.value(0).toString(), q.value(1).toDouble(), dinheiro(q.value(2)),
                                            dinheiro(q.value(3))});
                       });
                for (const Comp& c : comps) {
                    const Produto& p = fontes.produto(c.produto);
                    acum.contribui(p.fornecedor, c.produto, p.factor * c.pmc * c.quant, c.preco * c.quant, c.quant);
                }
                continue;
            }
            produto(l.produto, l.quant, [&] {
                const Produto& p = fontes.produto(l.produto);
                acum.contribui(p.fornecedor, l.produto, p.factor * l.pmc * l.quant, l.punit * l.quant, l.quant);
            });
        }
    }

    void moldura(qint64 numero)
    {
        struct Linha {
            QString produto;
            double quant, pcusto, pvenda;
            bool configuracao;
        };
        std::vector<Linha> linhas;
        leTudo(QStringLiteral("select produto, quant, pcusto, pvenda, tipodiv from %1 where numero = ? order by %2")
                   .arg(Sql::nome(QStringLiteral("moldlin")), Sql::idLinha()),
               {numero}, [&](const QSqlQuery& q) {
                   linhas.push_back({q.value(0).toString(), q.value(1).toDouble(), dinheiro(q.value(2)),
                                     dinheiro(q.value(3)), q.value(4).toInt() != 0});
               });
        for (const Linha& l : linhas) {
            if (!l.configuracao) {
                const Produto& p = fontes.produto(l.produto);
                acum.contribui(p.fornecedor, l.produto, p.factor * l.pcusto * l.quant, l.pvenda * l.quant, l.quant);
                continue;
            }
            // the configuration line's own quantity and prices are not used
            struct Comp {
                QString produto;
                double quant, pcusto, pvenda;
            };
            std::vector<Comp> comps;
            leTudo(QStringLiteral("select produto, quant, pcusto, pvenda from %1 where tabdiv = ? order by %2")
                       .arg(Sql::nome(QStringLiteral("tabdivlinmold")), Sql::idLinha()),
                   {l.produto.trimmed()}, [&](const QSqlQuery& q) {
                       comps.push_back({q.value(0).toString(), q.value(1).toDouble(), dinheiro(q.value(2)),
                                        dinheiro(q.value(3))});
                   });
            if (comps.empty()) {
                leitura.avisa(QStringLiteral("Não encontro tabdivlinmold"));
                continue;
            }
            for (const Comp& c : comps) {
                const Produto& p = fontes.produto(c.produto);
                const double custo = Currency::fromDouble(c.pcusto * c.quant).toDouble();
                acum.contribui(p.fornecedor, c.produto, Currency::fromDouble(custo * p.factor).toDouble(),
                               c.pvenda * c.quant, c.quant);
            }
        }
    }

    Fontes fontes;
};

}

FimLiquidacao liquidaVendas(const SelecaoLiquidacao& s, const std::function<void(int, int)>& progresso)
{
    try {
        std::vector<LinhaVenda> linhas;
        leTudo(QStringLiteral("select produto, tipoproduto, fornecedor, destnumero, pcusto, punit, quant from %1 "
                              "where cliente is not null and trim(cliente) <> '' and data >= ? and data <= ? "
                              "order by produto")
                   .arg(Sql::nome(QStringLiteral("movpro"))),
               {FormataDataBD(s.dataIni), FormataDataBD(s.dataFim)}, [&](const QSqlQuery& q) {
                   linhas.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                     q.value(3).toLongLong(), dinheiro(q.value(4)), dinheiro(q.value(5)),
                                     q.value(6).toDouble()});
               });
        if (linhas.empty()) {
            esvaziaLiquidacao();
            MsgBox(QStringLiteral("Não existem movimentos nestas datas !"));
            return FimLiquidacao::SemMovimentos;
        }
        Liquidacao l(s);
        const int n = int(linhas.size());
        l.leitura.abre();
        l.carrega();
        for (int i = 0; i < n; ++i) {
            l.linha(linhas[size_t(i)]);
            if (progresso)
                progresso(i + 1, n);
        }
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
    struct Evento {
        QString fornecedor, produto;
        double quant, pmc;
    };
    try {
        const QString fim = FormataDataBD(s.dataFim);
        QString sql = QStringLiteral("select fornecedor, produto, quant, pmc from %1 where data <= ?")
                          .arg(Sql::nome(QStringLiteral("histpmc")));
        QVariantList binds{fim};
        const QString inicio = FormataDataBD(s.dataIni);
        if (!inicio.isEmpty()) {
            sql += QStringLiteral(" and data >= ?");
            binds << inicio;
        }
        if (fim.isEmpty())
            sql += QStringLiteral(" and 0 = 1");  // a blank end selects nothing
        if (!s.todosFornecedores) {
            sql += QStringLiteral(" and fornecedor = ?");
            binds << s.fornecedor;
        }
        sql += QStringLiteral(" order by fornecedor");
        std::vector<Evento> eventos;
        leTudo(sql, binds, [&](const QSqlQuery& q) {
            eventos.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toDouble(), dinheiro(q.value(3))});
        });
        if (eventos.empty()) {
            esvaziaLiquidacao();
            MsgBox(QStringLiteral("Não existem Registos nestas Condições !"));
            return FimLiquidacao::SemMovimentos;
        }
        Fontes fontes;
        AcumuladorLiquidacao acum(s);
        const int n = int(eventos.size());
        Leitura leitura;
        leitura.abre();
        fontes.carrega();
        for (int i = 0; i < n; ++i) {
            const Evento& e = eventos[size_t(i)];
            acum.contribui(e.fornecedor, e.produto, e.quant * e.pmc * fontes.produto(e.produto).factor, 0, e.quant);
            if (progresso)
                progresso(i + 1, n);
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
