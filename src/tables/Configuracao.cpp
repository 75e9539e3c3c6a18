/*
 * Reads the shop's settings from `configura` and `Firma` into one Valores, writes them back
 * together, and checks the codes typed into the settings boxes. The reading is split into three
 * parts that fill separate fields, and le() joins them. grava() takes a whole Valores and runs
 * four updates in one transaction, so a Valores filled by only one of the parts would overwrite
 * the other settings with its defaults. verifica() writes nothing: it looks a code up and returns
 * a Verificacao telling the caller which text, description, message and focus to apply.
 */
#include "tables/Configuracao.h"

#include "common/Codigos.h"
#include "platform/Db.h"
#include "platform/Escrita.h"
#include "platform/Settings.h"
#include "stock/Configura.h"

#include <QSqlRecord>
#include <utility>

namespace Configuracao {

namespace {
constexpr int SemRegistoCorrente = 3021;

// Null, and a column the record does not have, both read as an empty text. It is deliberately an
// empty QString and not a null one, which Qt's SQL drivers bind as NULL when it is saved again.
QString textoDe(const QSqlRecord& r, const char* campo)
{
    const QVariant v = r.value(QLatin1String(campo));
    return v.isNull() ? QString(QLatin1String("")) : v.toString();
}

Currency moeda(const QSqlRecord& r, const char* campo) { return Currency::fromDb(r.value(QLatin1String(campo))); }

// The one row of a table must be there to take the save.
void actualiza(const QString& sql, const QVariantList& binds)
{
    // The updates carry no `where`, so a count of 0 is taken to mean that there is no row to hold
    // the settings. The throw leaves grava() before its commit.
    if (db().execCount(sql, binds) == 0)
        throw Erro(SemRegistoCorrente, QStringLiteral("Não existe registo corrente."));
}

// The first row of a search, read into memory at once (empty when none).
QSqlRecord procura(const QString& sql, const QString& codigo)
{
    // Callers tell "not found" by isEmpty(): a default QSqlRecord has no fields, while a row that
    // was found has its columns even when their values are null.
    QSqlQuery q = db().exec(sql, {codigo});
    return q.next() ? q.record() : QSqlRecord();
}
}

void leGerais(Valores& v)
{
    const QSqlRecord f = Firma::registo();
    // The columns start at L2, so linhas[0] is L2 and linhas[5] is L7; grava() uses the same
    // shift. The pointer from constData() stays valid because the temporary byte array lives until
    // the whole statement ends.
    for (int i = 0; i < 6; ++i)
        v.linhas[i] = textoDe(f, QStringLiteral("L%1").arg(i + 2).toLatin1().constData());
    const QSqlRecord c = Configura::registo();
    v.numDiasNaoAtende = moeda(c, "NumDiasNaoAtende");
    v.obsVenda1 = textoDe(c, "ObsVenda1");
    v.obsVenda2 = textoDe(c, "ObsVenda2");
    v.passdc = textoDe(c, "passdc");
    for (int i = 0; i < 7; ++i)
        v.cTipo[i] = textoDe(c, QStringLiteral("c_tipo%1").arg(i).toLatin1().constData());
    v.codCliDiv = textoDe(c, "CodCliDiv");
    // stored "yyyy-mm-dd" by the counter's opening, "dd-mm-yyyy" by older saves
    v.ultDatFact = FormataData(textoDe(c, "UltDatFact"));
    v.descontoCartao = moeda(c, "DescontoCartao");
}

void leFornecedores(Valores& v)
{
    const QSqlRecord c = Configura::registo();
    for (int k = 0; k < 7; ++k)
        v.fTipo[k] = textoDe(c, QStringLiteral("f_tipo%1").arg(k).toLatin1().constData());
}

void lePrecos(Valores& v)
{
    const QSqlRecord c = Configura::registo();
    const QVariant p = c.value(QStringLiteral("p_precoprom"));
    v.precoProm = p.isNull() ? 0 : p.toInt();
    v.descMin = moeda(c, "p_descmin");
    v.descMax = moeda(c, "p_descmax");
    v.agrava = moeda(c, "p_agrava");
    v.envArma = textoDe(c, "EnvArma");
    v.moldArma = textoDe(c, "MoldArma");
    v.balcArma = textoDe(c, "balcarma");
    v.balcIva = textoDe(c, "balciva");
    v.pMoldura = textoDe(c, "PMoldura");
    v.pEnvelope = textoDe(c, "PEnvelope");
    v.tipoBalcao = textoDe(c, "tipodefaultbalcao");
    v.agravaPMold = moeda(c, "AgravaPMold");
    v.agravaPrazo = moeda(c, "AgravaPrazo");
    v.agravaOrca = moeda(c, "AgravaOrca");
}

// The three parts fill different fields, so their order does not matter.
Valores le()
{
    Valores v;
    leGerais(v);
    leFornecedores(v);
    lePrecos(v);
    return v;
}

// Saves all the settings or none. Neither campoNegativo() nor verifica() is called from here, so
// their answers have to be dealt with before this call.
void grava(const Valores& v)
{
    // every text is whole before any of the three rows is written
    QVariantMap textos{{QStringLiteral("ObsVenda1"), v.obsVenda1}, {QStringLiteral("ObsVenda2"), v.obsVenda2},
                       {QStringLiteral("passdc"), v.passdc},       {QStringLiteral("CodCliDiv"), v.codCliDiv},
                       {QStringLiteral("UltDatFact"), v.ultDatFact}, {QStringLiteral("EnvArma"), v.envArma},
                       {QStringLiteral("MoldArma"), v.moldArma},   {QStringLiteral("balcarma"), v.balcArma},
                       {QStringLiteral("balciva"), v.balcIva},     {QStringLiteral("PEnvelope"), v.pEnvelope},
                       {QStringLiteral("PMoldura"), v.pMoldura},   {QStringLiteral("tipodefaultbalcao"), v.tipoBalcao}};
    for (int i = 0; i < 6; ++i)
        textos.insert(QStringLiteral("L%1").arg(i + 2), v.linhas[i]);
    // Customer and supplier types are numbered 0 to 6 alike, so one loop gathers both; the updates
    // below write them in separate statements.
    for (int i = 0; i < 7; ++i) {
        textos.insert(QStringLiteral("c_tipo%1").arg(i), v.cTipo[i]);
        textos.insert(QStringLiteral("f_tipo%1").arg(i), v.fTipo[i]);
    }
    Escrita::confereTextos(textos);

    // Opened only once the texts have passed. The four updates share it, so a throw in the last
    // one leaves the earlier ones uncommitted too.
    Transaction tx;
    // Values are bound by position: these five, then the seven of cTipo, then the card discount
    // and passdc make the 14 marks of the statement. A column added to the statement needs its
    // value at the same place here.
    QVariantList b{v.numDiasNaoAtende.toDb(), v.obsVenda1, v.obsVenda2, v.codCliDiv, FormataDataBD(v.ultDatFact)};
    for (const QString& t : v.cTipo)
        b << t;
    b << v.descontoCartao.toDb() << v.passdc;
    actualiza(QStringLiteral("update configura set NumDiasNaoAtende = ?, ObsVenda1 = ?, ObsVenda2 = ?, "
                             "CodCliDiv = ?, UltDatFact = ?, c_tipo0 = ?, c_tipo1 = ?, c_tipo2 = ?, "
                             "c_tipo3 = ?, c_tipo4 = ?, c_tipo5 = ?, c_tipo6 = ?, DescontoCartao = ?, passdc = ?"),
              b);

    // The list is reused, so it must be emptied first, or the 14 values above would come before
    // the six lines of Firma.
    b.clear();
    for (const QString& l : v.linhas)
        b << l;
    actualiza(QStringLiteral("update Firma set L2 = ?, L3 = ?, L4 = ?, L5 = ?, L6 = ?, L7 = ?"), b);

    b.clear();
    for (const QString& t : v.fTipo)
        b << t;
    actualiza(QStringLiteral("update configura set f_tipo0 = ?, f_tipo1 = ?, f_tipo2 = ?, f_tipo3 = ?, "
                             "f_tipo4 = ?, f_tipo5 = ?, f_tipo6 = ?"),
              b);

    // The order here is not that of lePrecos(): p_precoprom comes fourth and PEnvelope before
    // PMoldura. The value list follows the statement, so both must be changed together.
    actualiza(QStringLiteral("update configura set p_descmin = ?, p_descmax = ?, p_agrava = ?, p_precoprom = ?, "
                             "EnvArma = ?, MoldArma = ?, balcarma = ?, balciva = ?, PEnvelope = ?, PMoldura = ?, "
                             "AgravaPMold = ?, AgravaPrazo = ?, AgravaOrca = ?, tipodefaultbalcao = ?"),
              {v.descMin.toDb(), v.descMax.toDb(), v.agrava.toDb(), v.precoProm, v.envArma, v.moldArma,
               v.balcArma, v.balcIva, v.pEnvelope, v.pMoldura, v.agravaPMold.toDb(), v.agravaPrazo.toDb(),
               v.agravaOrca.toDb(), v.tipoBalcao});
    tx.commit();
}

// Gives the column name of the first amount below zero, in the order of the list, or an empty text
// when there is none. Zero passes. With descMax at -1 and agrava at -2 the answer is "p_descmax";
// agrava is reported only once descMax is corrected.
QString campoNegativo(const Valores& v)
{
    const std::pair<const char*, Currency> campos[] = {
        {"p_descmin", v.descMin},           {"p_descmax", v.descMax},       {"p_agrava", v.agrava},
        {"AgravaPMold", v.agravaPMold},     {"AgravaPrazo", v.agravaPrazo}, {"AgravaOrca", v.agravaOrca},
        {"NumDiasNaoAtende", v.numDiasNaoAtende}, {"DescontoCartao", v.descontoCartao},
    };
    for (const auto& [campo, valor] : campos)
        if (valor < Currency())
            return QLatin1String(campo);
    return QString();
}


QList<QString> entradasPrecoProm()
{
    return {QStringLiteral("Venda 1"), QStringLiteral("Venda 2"), QStringLiteral("Venda 3"), QStringLiteral("Tabela")};
}

// ---------------------------------------------------------------- checks

namespace {
// Looks up a movement type in capitals and accepts it only when it belongs to `modulo`. A refused
// code comes back cleared with a message, and the description is marked for change only on
// acceptance. A type whose Modulo is null reads as "" and is refused as one of another module.
Verificacao tipoMovimento(const QString& texto, const QString& modulo, bool focoVoltaSeInexistente)
{
    Verificacao r;
    r.texto = texto.toUpper();
    r.procurado = true;
    const QSqlRecord t =
        procura(QStringLiteral("select descricao, Modulo from tipo_mov where codigo = ?"), r.texto);
    if (t.isEmpty()) {
        r.texto.clear();
        r.mensagem = QStringLiteral("Tipo de Movimento Inexistente!");
        // An unknown code returns the focus only where the caller asks for it, as the counter's
        // type does; a code of the wrong module does so for each of the three boxes.
        r.focoVolta = focoVoltaSeInexistente;
    } else if (textoDe(t, "Modulo") != modulo) {
        r.texto.clear();
        r.mensagem = QStringLiteral("Este Tipo de Movimento Não Pertence a este Módulo");
        r.focoVolta = true;
    } else {
        r.aceite = true;
        r.mudaDescricao = true;
        r.descricao = textoDe(t, "descricao");
    }
    return r;
}

// A code filled with zeros and sought in its table; a code that is not there
// is cleared with `mensagem` and keeps the focus.
Verificacao codigoPreenchido(const QString& texto, int largura, const QString& sql, const char* campoDescricao,
                             const QString& mensagem)
{
    // The filled code is both what is searched for and what goes back to the box. `sql` must take
    // that code as its single bound value and select `campoDescricao`, since a column missing from
    // the record would read as an empty description without any error.
    Verificacao r;
    r.texto = PreencheZeros(texto, largura, QStringLiteral("0"));
    r.procurado = true;
    const QSqlRecord t = procura(sql, r.texto);
    if (t.isEmpty()) {
        r.texto.clear();
        r.mensagem = mensagem;
        r.focoVolta = true;
    } else {
        r.aceite = true;
        r.mudaDescricao = true;
        r.descricao = textoDe(t, campoDescricao);
    }
    return r;
}
}

// Checks the text of one box. A blank text is returned as typed, without a search and without
// being marked accepted, so a caller must tell it apart from a refused code by `procurado` or the
// message, not by `aceite`.
Verificacao verifica(Caixa caixa, const QString& texto)
{
    if (texto.trimmed().isEmpty()) {
        Verificacao r;
        r.texto = texto;
        // a blank statement-type row has no description
        if (caixa == Caixa::TipoCliente || caixa == Caixa::TipoFornecedor) {
            r.mudaDescricao = true;
            r.descricao = QString(QLatin1String(""));
        }
        return r;
    }
    // The three type boxes differ only in the module they require and in whether an unknown code
    // returns the focus.
    switch (caixa) {
    case Caixa::TipoCliente: return tipoMovimento(texto, QStringLiteral("CL"), false);
    case Caixa::TipoFornecedor: return tipoMovimento(texto, QStringLiteral("FO"), false);
    case Caixa::TipoBalcao: return tipoMovimento(texto, QStringLiteral("FC"), true);
    case Caixa::Armazem:
        return codigoPreenchido(texto, 3, QStringLiteral("select DESCRICAO from armazem where CODIGO = ?"),
                                "DESCRICAO", QStringLiteral("Armazem Inexistente !"));
    case Caixa::Cliente: {
        Verificacao r = codigoPreenchido(texto, 8, QStringLiteral("select NOME from clientes where CODIGO = ?"),
                                         "NOME", QStringLiteral("Cliente Inexistente !"));
        // codigoPreenchido() does not touch the description when it refuses a code, so clearing it
        // is added here for the customer alone; a warehouse not found leaves its description
        // unmarked.
        if (!r.aceite) {
            // the name of a customer that is not there is not left on the label
            r.mudaDescricao = true;
            r.descricao = QString(QLatin1String(""));
        }
        return r;
    }
    case Caixa::Iva: {
        Verificacao r;
        // Capitals are applied before the filling, so "a" and "A" lead to the same two-character
        // code.
        r.texto = PreencheZeros(texto.toUpper(), 2, QStringLiteral("0"));
        r.procurado = true;
        const QSqlRecord t = procura(
            QStringLiteral("select DESCRICAO, taxa, tipo_compvend from tabela_iva where CODIGO = ?"), r.texto);
        if (t.isEmpty()) {
            r.texto.clear();
            r.mensagem = QStringLiteral("Codigo de Iva Inexistente!");
            r.focoVolta = true;
        } else if (textoDe(t, "tipo_compvend") != QLatin1String("V")) {
            // The code exists but its type is not "V", a null type included. It is cleared and
            // keeps the focus just like an unknown one; only the message differs.
            r.texto.clear();
            r.mensagem =
                QStringLiteral("Este Tipo de Iva não é de Vendas. Impossivel Lançar com este Código");
            r.focoVolta = true;
        } else {
            r.aceite = true;
            r.mudaDescricao = true;
            r.descricao = textoDe(t, "DESCRICAO");
            // The rate is filled in only on acceptance, so `taxa` means something only when
            // `aceite` is true.
            r.taxa = Currency::fromDb(t.value(QStringLiteral("taxa")));
        }
        return r;
    }
    case Caixa::Produto: {
        Verificacao r;
        // Unlike the VAT code and the movement types, the product code is not put in capitals
        // before the search.
        r.texto = PreencheZeros(texto, 15, QStringLiteral("0"));
        r.procurado = true;
        const QSqlRecord t = procura(QStringLiteral("select NOME from produto where Codigo = ?"), r.texto);
        if (t.isEmpty()) {
            // a product that is not there yet may still be named here: the code stays
            r.mensagem = QStringLiteral("Produto Inexistente !");
        } else {
            // Acceptance is what separates the two outcomes here: an unknown product also returns
            // its filled code, with a message but without asking for the focus back.
            r.aceite = true;
            r.mudaDescricao = true;
            r.descricao = textoDe(t, "NOME");
        }
        return r;
    }
    }
    // Each case above returns, so this is reached only by a value that matches none of them.
    return {};
}

}
