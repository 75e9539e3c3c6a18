#include "products/Produto.h"

#include "common/Codigos.h"
#include "platform/Db.h"
#include "platform/Sql.h"

#include <QSqlRecord>

namespace Produtos {

namespace {
// The fields the product window keeps, in the order they are written, with
// how each is read from the struct.
struct CampoFicha {
    const char* nome;
    QVariant (*valor)(const Produto&);
};

QVariant texto(const QString& s) { return s; }
QVariant marca(bool b) { return marcaDb(b); }

const CampoFicha Ficha[] = {
    {"NOME", [](const Produto& p) { return texto(p.NOME); }},
    {"FAMILIA", [](const Produto& p) { return texto(p.FAMILIA); }},
    {"SITUACAO", [](const Produto& p) { return texto(p.SITUACAO); }},
    {"SERVICO", [](const Produto& p) { return marca(p.SERVICO); }},
    {"FORNEC_EXT", [](const Produto& p) { return texto(p.FORNEC_EXT); }},
    {"IVA_VEND_TAB", [](const Produto& p) { return texto(p.IVA_VEND_TAB); }},
    {"pvenda1", [](const Produto& p) { return p.pvenda1.toDb(); }},
    {"pvenda2", [](const Produto& p) { return p.pvenda2.toDb(); }},
    {"pvenda3", [](const Produto& p) { return p.pvenda3.toDb(); }},
    {"PTab", [](const Produto& p) { return p.PTab.toDb(); }},
    {"ultprectab", [](const Produto& p) { return p.ultprectab.toDb(); }},
    {"prec_medio", [](const Produto& p) { return p.prec_medio.toDb(); }},
    {"COEFCompras1", [](const Produto& p) { return p.COEFCompras1.toDb(); }},
    {"COEFCompras2", [](const Produto& p) { return p.COEFCompras2.toDb(); }},
    {"COEFCompras3", [](const Produto& p) { return p.COEFCompras3.toDb(); }},
    {"COEFCompras4", [](const Produto& p) { return p.COEFCompras4.toDb(); }},
    {"stkminimo", [](const Produto& p) { return QVariant(p.stkminimo); }},
    {"stkmaximo", [](const Produto& p) { return QVariant(p.stkmaximo); }},
    {"enc_minima", [](const Produto& p) { return QVariant(p.enc_minima); }},
    {"COMPOSTO", [](const Produto& p) { return marca(p.COMPOSTO); }},
    {"ENVELOPE", [](const Produto& p) { return marca(p.ENVELOPE); }},
    {"filmes", [](const Produto& p) { return marca(p.filmes); }},
    {"repeticoes", [](const Produto& p) { return marca(p.repeticoes); }},
    {"MOLDURAS", [](const Produto& p) { return marca(p.MOLDURAS); }},
    {"CALCAREA", [](const Produto& p) { return marca(p.CALCAREA); }},
    {"CALCCOMP", [](const Produto& p) { return marca(p.CALCCOMP); }},
    {"CALCUNI", [](const Produto& p) { return marca(p.CALCUNI); }},
    {"promocao", [](const Produto& p) { return marca(p.promocao); }},
    {"Alerta", [](const Produto& p) { return marca(p.Alerta); }},
    {"UltTransf", [](const Produto& p) { return p.UltTransf ? QVariant(*p.UltTransf) : QVariant(); }},
};

QString txt(const QSqlRecord& r, const char* campo) { return r.value(QLatin1String(campo)).toString(); }
Currency moeda(const QSqlRecord& r, const char* campo) { return Currency::fromDb(r.value(QLatin1String(campo))); }
double numero(const QSqlRecord& r, const char* campo) { return r.value(QLatin1String(campo)).toDouble(); }
bool sim(const QSqlRecord& r, const char* campo) { return leMarca(r.value(QLatin1String(campo))); }

Produto leProduto(const QSqlRecord& r)
{
    Produto p;
    p.Codigo = txt(r, "Codigo");
    p.NOME = txt(r, "NOME");
    p.FAMILIA = txt(r, "FAMILIA");
    p.SITUACAO = txt(r, "SITUACAO");
    p.SERVICO = sim(r, "SERVICO");
    p.record = r.value(QStringLiteral("record")).toLongLong();
    p.FORNEC_EXT = txt(r, "FORNEC_EXT");
    p.RefFornecedor = txt(r, "RefFornecedor");
    p.IVA_VEND_TAB = txt(r, "IVA_VEND_TAB");
    p.pvenda1 = moeda(r, "pvenda1");
    p.pvenda2 = moeda(r, "pvenda2");
    p.pvenda3 = moeda(r, "pvenda3");
    p.PTab = moeda(r, "PTab");
    p.ultprectab = moeda(r, "ultprectab");
    p.prec_medio = moeda(r, "prec_medio");
    p.COEFCompras1 = moeda(r, "COEFCompras1");
    p.COEFCompras2 = moeda(r, "COEFCompras2");
    p.COEFCompras3 = moeda(r, "COEFCompras3");
    p.COEFCompras4 = moeda(r, "COEFCompras4");
    p.stkminimo = numero(r, "stkminimo");
    p.stkmaximo = numero(r, "stkmaximo");
    p.enc_minima = numero(r, "enc_minima");
    p.encomendar = sim(r, "encomendar");
    p.ENCActivo = r.value(QStringLiteral("ENCActivo")).toInt();
    p.EncStockMinimo = moeda(r, "EncStockMinimo");
    p.EncQuantidade = numero(r, "EncQuantidade");
    p.EncEncAnterior = numero(r, "EncEncAnterior");
    p.EncExistencia = numero(r, "EncExistencia");
    p.EncEncomendaMinima = moeda(r, "EncEncomendaMinima");
    p.EncEncomenda = numero(r, "EncEncomenda");
    p.COMPOSTO = sim(r, "COMPOSTO");
    p.ENVELOPE = sim(r, "ENVELOPE");
    p.filmes = sim(r, "filmes");
    p.repeticoes = sim(r, "repeticoes");
    p.MOLDURAS = sim(r, "MOLDURAS");
    p.CALCAREA = sim(r, "CALCAREA");
    p.CALCCOMP = sim(r, "CALCCOMP");
    p.CALCUNI = sim(r, "CALCUNI");
    p.promocao = sim(r, "promocao");
    p.Alerta = sim(r, "Alerta");
    p.Contador = numero(r, "Contador");
    const QVariant limiar = r.value(QStringLiteral("UltTransf"));
    if (!limiar.isNull())
        p.UltTransf = limiar.toDouble();
    p.precosLidos = Produto::Precos{p.PTab, p.ultprectab, p.prec_medio};
    return p;
}
}

QString codigoProduto(const QString& codigo) { return PreencheZeros(codigo, LarguraCodigo); }

bool leMarca(const QVariant& v) { return !v.isNull() && v.toDouble() != 0; }

int marcaDb(bool marca) { return marca ? -1 : 0; }

void AcertaMarcas(Produto& p)
{
    p.filmes = !p.repeticoes;
    escolheCalculo(p, calculo(p));
}

Calculo calculo(const Produto& p)
{
    if (p.CALCAREA)
        return Calculo::Area;
    if (p.CALCCOMP)
        return Calculo::Comprimento;
    if (p.CALCUNI)
        return Calculo::Unidade;
    return Calculo::Nenhum;
}

void escolheCalculo(Produto& p, Calculo c)
{
    p.CALCAREA = c == Calculo::Area;
    p.CALCCOMP = c == Calculo::Comprimento;
    p.CALCUNI = c == Calculo::Unidade;
}

bool AtingiuLimiar(const Produto& p) { return p.Contador >= p.UltTransf.value_or(0.0); }

std::optional<Produto> procuraProduto(const QString& codigo)
{
    QSqlQuery q = db().exec(QStringLiteral("select * from produto where Codigo = ?"), {codigoProduto(codigo)});
    if (!q.next())
        return std::nullopt;
    return leProduto(q.record());
}

bool existeProduto(const QString& codigo)
{
    return db().scalar(QStringLiteral("select 1 from produto where Codigo = ?"), {codigoProduto(codigo)}).isValid();
}

void insereProduto(Produto p)
{
    p.Codigo = codigoProduto(p.Codigo);
    AcertaMarcas(p);
    QStringList nomes{Sql::nome(QStringLiteral("Codigo"))};
    QStringList marcas{QStringLiteral("?")};
    QVariantList valores{p.Codigo};
    for (const CampoFicha& c : Ficha) {
        nomes << Sql::nome(QLatin1String(c.nome));
        marcas << QStringLiteral("?");
        valores << c.valor(p);
    }
    Transaction tx;
    db().exec(QStringLiteral("insert into produto (%1) values (%2)")
                  .arg(nomes.join(QLatin1String(", ")), marcas.join(QLatin1String(", "))),
              valores);
    tx.commit();
}

void alteraProduto(Produto p)
{
    p.Codigo = codigoProduto(p.Codigo);
    AcertaMarcas(p);
    QStringList sets;
    QVariantList valores;
    // A purchase price the clerk left as read is not written: the purchase
    // may have stored a newer one since.
    const auto comoLido = [&p](const char* nome) {
        if (!p.precosLidos)
            return false;
        const Produto::Precos& l = *p.precosLidos;
        const QLatin1String n(nome);
        return (n == QLatin1String("PTab") && p.PTab == l.PTab)
               || (n == QLatin1String("ultprectab") && p.ultprectab == l.ultprectab)
               || (n == QLatin1String("prec_medio") && p.prec_medio == l.prec_medio);
    };
    for (const CampoFicha& c : Ficha) {
        if (comoLido(c.nome))
            continue;
        sets << Sql::nome(QLatin1String(c.nome)) + QStringLiteral(" = ?");
        valores << c.valor(p);
    }
    valores << p.Codigo;
    Transaction tx;
    const int n = db().execCount(
        QStringLiteral("update produto set %1 where Codigo = ?").arg(sets.join(QLatin1String(", "))), valores);
    if (n == 0)
        throw Erro(3021, QStringLiteral("Não existe o produto %1.").arg(p.Codigo));
    tx.commit();
}

}
