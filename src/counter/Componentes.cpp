#include "counter/Componentes.h"

#include "platform/Db.h"
#include "platform/Sql.h"

#include <algorithm>
#include <tuple>

namespace {
// Codes one statement looks up at most. Its list of codes is made up to the
// next power of two with codes that find nothing: a sale's codes come in a
// handful of statement texts, each kept compiled (on the server prepared,
// with its plan), where a text for each number of codes would make and
// judge one for every size of sale.
constexpr qsizetype PorLeitura = 32;

qsizetype lugares(qsizetype n)
{
    qsizetype p = 1;
    while (p < n)
        p *= 2;
    return p;
}

// The list of `n` codes, each with its place, the limit of its range and
// (`dado`) the code as the caller gave it: the common table `pedidos`.
QString pedidos(qsizetype n, bool comDado)
{
    QStringList linhas;
    for (qsizetype i = 0; i < n; ++i)
        linhas << (comDado ? QStringLiteral("(%1, ?, ?, ?)") : QStringLiteral("(%1, ?, ?)")).arg(i);
    return QStringLiteral("pedidos(entrada, codigo, limite%1) as (values %2)")
        .arg(comDado ? QStringLiteral(", dado") : QString(), linhas.join(QStringLiteral(", ")));
}

// `pedidos` (alias p) joined to `composicao` (alias c) through the index on
// `produtobase`, so that each code reads its own few rows (no statement of
// codes joined by "or", which the engines read the whole table for).
QString juntaComposicao()
{
    return Sql::juntaPeloIndice(Sql::nome(QStringLiteral("composicao")), QStringLiteral("c"),
                                Sql::trimmedIgual(QStringLiteral("c.produtobase"), QStringLiteral("p.codigo"),
                                                  QStringLiteral("p.limite")));
}

// The statement of `n` codes.
QString leitura(qsizetype n)
{
    return QStringLiteral("with %1 select p.entrada, c.produtoref, c.quantref from pedidos p %2 order by p.entrada, c.%3")
        .arg(pedidos(n, false), juntaComposicao(), Sql::idLinha());
}

// The places a statement of `codigos` (trimmed, distinct, PorLeitura at
// most) has, made up to a power of two, and their values; `dados`, when
// given, each code as the caller gave it as well.
qsizetype valoresDe(const QStringList& codigos, const QStringList* dados, QVariantList& valores)
{
    const qsizetype n = lugares(codigos.size());
    valores.reserve((dados ? 3 : 2) * n);
    for (qsizetype i = 0; i < n; ++i) {
        if (i < codigos.size())
            valores << codigos.at(i) << Sql::limiteTrimmed(codigos.at(i));
        else
            valores << QVariant() << QVariant();  // a missing code finds nothing
        if (dados)
            valores << (i < dados->size() ? QVariant(dados->at(i)) : QVariant());
    }
    return n;
}

// A component's row (its code's place, the component, its quantity: the
// first three columns) added to its code's list in `out`.
void acrescenta(const Leitor& l, const QStringList& codigos, QHash<QString, QList<Componente>>& out)
{
    out[codigos.at(qsizetype(l.inteiro(0)))].append({l.texto(1), l.real(2)});
}

// A statement's text for `n` codes as the connection's engine writes it,
// made once an engine, kind and size: a sale reads its components at every
// posting.
class Textos {
public:
    template <typename F>
    const QString& de(qsizetype n, F faz)
    {
        QString& t = m_textos[db().servidor() ? 1 : 0][n];
        if (t.isEmpty())
            t = faz();
        return t;
    }

private:
    QHash<qsizetype, QString> m_textos[2];
};

// The rows of `codigos` (trimmed, distinct, PorLeitura at most) into `out`.
void le(const QStringList& codigos, QHash<QString, QList<Componente>>& out)
{
    static Textos textos;
    QVariantList valores;
    const qsizetype n = valoresDe(codigos, nullptr, valores);
    Leitor l(db(), textos.de(n, [n] { return leitura(n); }), valores);
    while (l.next())
        acrescenta(l, codigos, out);
}

// `produtos` trimmed, each once, into `out` with no rows yet, and handed to
// `le` PorLeitura at a time (trimmed, and as given).
void emLeituras(const QStringList& produtos, QHash<QString, QList<Componente>>& out,
                const std::function<void(const QStringList& codigos, const QStringList& dados)>& le)
{
    QStringList codigos, dados;
    for (const QString& p : produtos) {
        const QString codigo = p.trimmed();
        if (out.contains(codigo))
            continue;
        out.insert(codigo, {});
        codigos << codigo;
        dados << p;
        if (codigos.size() == PorLeitura) {
            le(codigos, dados);
            codigos.clear();
            dados.clear();
        }
    }
    if (!codigos.isEmpty())
        le(codigos, dados);
}

// The statement of `n` codes with their products and their components'
// (see ComponentesEProdutos): the components' rows first, in order, then
// the products' (their first four columns empty).
QString leituraComProdutos(qsizetype n, const QStringList& campos, const QString& juntos)
{
    return QStringLiteral("with %1, componentes(entrada, produtoref, quantref, ordem) as "
                          "(select p.entrada, c.produtoref, c.quantref, c.%2 from pedidos p %3), "
                          "codigos(codigo) as (select dado from pedidos union all select produtoref from componentes) "
                          "select entrada, produtoref, quantref, ordem%4 from componentes union all "
                          "select null, null, null, null, %5 from codigos k %6 %7 order by 1, 4")
        .arg(pedidos(n, true), Sql::idLinha(), juntaComposicao(),
             QStringLiteral(", null").repeated(campos.size()), campos.join(QStringLiteral(", ")),
             Sql::juntaPeloIndice(Sql::nome(QStringLiteral("produto")), QStringLiteral("p"),
                                  QStringLiteral("p.Codigo = k.codigo")),
             juntos);
}
}

QList<Componente> ComponentesVenda(const QString& produto)
{
    const QString codigo = produto.trimmed();
    return ComponentesVendas({codigo}).value(codigo);
}

QHash<QString, QList<Componente>> ComponentesVendas(const QStringList& produtos)
{
    QHash<QString, QList<Componente>> out;
    emLeituras(produtos, out, [&](const QStringList& codigos, const QStringList&) { le(codigos, out); });
    return out;
}

QHash<QString, QList<Componente>> ComponentesEProdutos(const QStringList& produtos, const QStringList& campos,
                                                      const QString& juntos,
                                                      const std::function<void(const Leitor&, int)>& produto)
{
    // the texts of each set of fields and join asked for
    static QList<std::tuple<QStringList, QString, Textos>> textos;
    auto t = std::find_if(textos.begin(), textos.end(), [&](const auto& e) {
        return std::get<0>(e) == campos && std::get<1>(e) == juntos;
    });
    if (t == textos.end())
        t = textos.insert(textos.end(), {campos, juntos, Textos()});
    Textos& deles = std::get<2>(*t);
    QHash<QString, QList<Componente>> out;
    emLeituras(produtos, out, [&](const QStringList& codigos, const QStringList& dados) {
        QVariantList valores;
        const qsizetype n = valoresDe(codigos, &dados, valores);
        Leitor l(db(), deles.de(n, [&] { return leituraComProdutos(n, campos, juntos); }), valores);
        while (l.next()) {
            if (l.valor(0).isNull())
                produto(l, 4);
            else
                acrescenta(l, codigos, out);
        }
    });
    return out;
}
