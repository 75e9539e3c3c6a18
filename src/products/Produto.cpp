/*
 * Moves products between the `produto` table and the struct. Reading goes through leCom, one
 * reader that works on a query row or on a map of named values; writing goes through the Ficha
 * table, which drives the insert, the update and the field map alike. Both writers take their own
 * copy of the product, pad its code and settle its kind flags before they build the SQL, then run
 * it in a transaction. The price snapshot made on reading lets a later update leave out prices
 * that were not changed.
 */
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

// A field added here enters the insert, the update and camposProduto together, but leCom keeps a
// list of its own and must be given it too. Fields read there and absent here, such as Contador,
// RefFornecedor and encomendar, are not sent by either writer.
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

// A product from a reader of its fields by name.
template <class Le>
Produto leCom(const Le& le)
{
    const auto txt = [&](const char* campo) { return le(campo).toString(); };
    const auto moeda = [&](const char* campo) { return Currency::fromDb(le(campo)); };
    const auto numero = [&](const char* campo) { return le(campo).toDouble(); };
    const auto sim = [&](const char* campo) { return leMarca(le(campo)); };
    Produto p;
    p.Codigo = txt("Codigo");
    p.NOME = txt("NOME");
    p.FAMILIA = txt("FAMILIA");
    p.SITUACAO = txt("SITUACAO");
    p.SERVICO = sim("SERVICO");
    p.record = le("record").toLongLong();
    p.FORNEC_EXT = txt("FORNEC_EXT");
    p.RefFornecedor = txt("RefFornecedor");
    p.IVA_VEND_TAB = txt("IVA_VEND_TAB");
    p.pvenda1 = moeda("pvenda1");
    p.pvenda2 = moeda("pvenda2");
    p.pvenda3 = moeda("pvenda3");
    p.PTab = moeda("PTab");
    p.ultprectab = moeda("ultprectab");
    p.prec_medio = moeda("prec_medio");
    p.COEFCompras1 = moeda("COEFCompras1");
    p.COEFCompras2 = moeda("COEFCompras2");
    p.COEFCompras3 = moeda("COEFCompras3");
    p.COEFCompras4 = moeda("COEFCompras4");
    p.stkminimo = numero("stkminimo");
    p.stkmaximo = numero("stkmaximo");
    p.enc_minima = numero("enc_minima");
    p.encomendar = sim("encomendar");
    p.ENCActivo = le("ENCActivo").toInt();
    p.EncStockMinimo = moeda("EncStockMinimo");
    p.EncQuantidade = numero("EncQuantidade");
    p.EncEncAnterior = numero("EncEncAnterior");
    p.EncExistencia = numero("EncExistencia");
    p.EncEncomendaMinima = moeda("EncEncomendaMinima");
    p.EncEncomenda = numero("EncEncomenda");
    p.COMPOSTO = sim("COMPOSTO");
    p.ENVELOPE = sim("ENVELOPE");
    p.filmes = sim("filmes");
    p.repeticoes = sim("repeticoes");
    p.MOLDURAS = sim("MOLDURAS");
    p.CALCAREA = sim("CALCAREA");
    p.CALCCOMP = sim("CALCCOMP");
    p.CALCUNI = sim("CALCUNI");
    p.promocao = sim("promocao");
    p.Alerta = sim("Alerta");
    p.Contador = numero("Contador");
    // Null and blank text both leave the threshold empty, while a stored 0 becomes a value of 0.
    // AtingiuLimiar treats the two alike, but Ficha keeps them apart when writing, as null and 0.
    const QVariant limiar = le("UltTransf");
    if (!limiar.isNull() && !(limiar.typeId() == QMetaType::QString && limiar.toString().trimmed().isEmpty()))
        p.UltTransf = limiar.toDouble();
    // The values follow the member order of Precos, because aggregate initialisation goes by
    // position. pvenda2 and pvenda3 have no place in the snapshot, so an update writes them
    // whether or not they changed.
    p.precosLidos = Produto::Precos{p.PTab,         p.ultprectab,   p.prec_medio,   p.pvenda1,
                                    p.COEFCompras1, p.COEFCompras2, p.COEFCompras3, p.COEFCompras4};
    return p;
}

Produto leProduto(const QSqlRecord& r)
{
    return leCom([&r](const char* campo) { return r.value(QLatin1String(campo)); });
}
}

QString codigoProduto(const QString& codigo) { return PreencheZeros(codigo, LarguraCodigo); }

// Going through a double accepts -1, 1 and numeric text such as "-1"; text that is not a number
// converts to 0 and so reads as not set.
bool leMarca(const QVariant& v) { return !v.isNull() && v.toDouble() != 0; }

int marcaDb(bool marca) { return marca ? -1 : 0; }

void AcertaMarcas(Produto& p)
{
    // `repeticoes` decides and `filmes` follows, whatever `filmes` held on entry.
    p.filmes = !p.repeticoes;
    // Reading the kind and writing it back leaves at most one flag: with CALCCOMP and CALCUNI both
    // set, calculo answers Comprimento and CALCUNI is cleared.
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

Produto produtoDeCampos(const QVariantMap& campos)
{
    // Keys and requested names are both lower-cased, so "PTab" finds "ptab". Two keys that differ
    // in case alone become one entry, and the later in map order wins.
    QVariantMap porNome;
    for (auto it = campos.cbegin(); it != campos.cend(); ++it)
        porNome.insert(it.key().toLower(), it.value());
    return leCom([&porNome](const char* campo) { return porNome.value(QString::fromLatin1(campo).toLower()); });
}

QVariantMap camposProduto(const Produto& p)
{
    QVariantMap m;
    for (const CampoFicha& c : Ficha)
        m.insert(QString::fromLatin1(c.nome).toLower(), c.valor(p));
    return m;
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
    // Selecting a constant makes the answer depend on the row being there, not on what its fields
    // hold.
    return db().scalar(QStringLiteral("select 1 from produto where Codigo = ?"), {codigoProduto(codigo)}).isValid();
}

qint64 insereProduto(Produto p)
{
    p.Codigo = codigoProduto(p.Codigo);
    AcertaMarcas(p);
    // Names, marks and values grow in step, since the nth mark binds the nth value; a column added
    // outside the loop needs an entry in all three lists.
    QStringList nomes{Sql::nome(QStringLiteral("Codigo"))};
    QStringList marcas{QStringLiteral("?")};
    QVariantList valores{p.Codigo};
    for (const CampoFicha& c : Ficha) {
        nomes << Sql::nome(QLatin1String(c.nome));
        marcas << QStringLiteral("?");
        valores << c.valor(p);
    }
    Transaction tx;
    const qint64 rowid = db().execInsert(QStringLiteral("insert into produto (%1) values (%2)")
                                             .arg(nomes.join(QLatin1String(", ")), marcas.join(QLatin1String(", "))),
                                         valores);
    tx.commit();
    return rowid;
}

void alteraProduto(Produto p)
{
    p.Codigo = codigoProduto(p.Codigo);
    AcertaMarcas(p);
    QStringList sets;
    QVariantList valores;
    // A price or coefficient the clerk left as read is not written: a
    // purchase may have stored a newer one since.
    const auto comoLido = [&p](const char* nome) {
        // A product built by hand has no snapshot, so nothing is skipped and its prices are all
        // written.
        if (!p.precosLidos)
            return false;
        const Produto::Precos& l = *p.precosLidos;
        const QLatin1String n(nome);
        // Names are compared with regard to case and must be spelled as in Ficha. A name missing
        // from this chain is written even when its value is unchanged.
        return (n == QLatin1String("PTab") && p.PTab == l.PTab)
               || (n == QLatin1String("ultprectab") && p.ultprectab == l.ultprectab)
               || (n == QLatin1String("prec_medio") && p.prec_medio == l.prec_medio)
               || (n == QLatin1String("pvenda1") && p.pvenda1 == l.pvenda1)
               || (n == QLatin1String("COEFCompras1") && p.COEFCompras1 == l.COEFCompras1)
               || (n == QLatin1String("COEFCompras2") && p.COEFCompras2 == l.COEFCompras2)
               || (n == QLatin1String("COEFCompras3") && p.COEFCompras3 == l.COEFCompras3)
               || (n == QLatin1String("COEFCompras4") && p.COEFCompras4 == l.COEFCompras4);
    };
    for (const CampoFicha& c : Ficha) {
        // If PTab was read as 10 and is still 10 here while a purchase has stored 12, it stays out
        // of the set list and the 12 survives; had the clerk typed 11, the 11 would replace the
        // 12.
        if (comoLido(c.nome))
            continue;
        sets << Sql::nome(QLatin1String(c.nome)) + QStringLiteral(" = ?");
        valores << c.valor(p);
    }
    // Bound last because the mark of the where clause follows those of the set list. That list
    // cannot be empty, as fields such as NOME are not subject to the snapshot test.
    valores << p.Codigo;
    Transaction tx;
    const int n = db().execCount(
        QStringLiteral("update produto set %1 where Codigo = ?").arg(sets.join(QLatin1String(", "))), valores);
    // No row carried that code. The throw leaves the method before the commit.
    if (n == 0)
        throw Erro(3021, QStringLiteral("Não existe o produto %1.").arg(p.Codigo));
    tx.commit();
}

}
