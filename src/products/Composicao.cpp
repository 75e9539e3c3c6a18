/*
 * Keeps the component list of composite products in the composicao table. A typed quantity goes
 * through InsereComponente, which checks it before writing the pair, and LeComposicao reads the
 * list back with each line's cost and their sum. ActualizaPrecoMedio stores a cost on the product
 * row; no insert or delete here calls it, so that step is the caller's. The Candidatos functions
 * only build queries for choosing a product and run nothing.
 */
#include "products/Composicao.h"
#include "common/Formatos.h"

#include "common/Numeros.h"
#include "common/Mensagens.h"
#include "common/PadraoLike.h"
#include "platform/Db.h"
#include "platform/Sql.h"

#include <QLocale>
#include <QSqlQuery>

namespace Produtos {

namespace {
// Shared by the four candidate queries, so their columns come in the same order whichever one
// fills the list.
const QString ColunasCandidatos = QStringLiteral("Codigo, NOME, COMPOSTO, prec_medio");
// (the connection's engine's text: made when asked, never before a connection is open)
QString ordemNome() { return QStringLiteral("order by %1, Codigo").arg(Sql::ordemAlfabetica(QStringLiteral("NOME"))); }
}

// The left join keeps a component whose product row is gone: it is listed with an empty name and
// cost 0.
Composicao LeComposicao(const QString& codigo)
{
    Composicao c;
    QSqlQuery q = db().exec(QStringLiteral("select c.produtoref, p.NOME, c.quantref, p.prec_medio from composicao c "
                                           "left join produto p on p.Codigo = c.produtoref "
                                           "where c.produtobase = ? order by c.produtoref"),
                            {codigo.trimmed()});
    while (db().next(q)) {
        Componente l;
        l.codigo = q.value(0).toString();
        l.nome = q.value(1).toString();
        l.quantref = q.value(2).toDouble();
        // A quantref of 0.25 with prec_medio 8 costs 2; each line is converted to Currency before
        // it joins the sum.
        l.custo = q.value(3).toDouble() * l.quantref;
        c.PMC_Comp = c.PMC_Comp + Currency::fromDouble(l.custo);
        c.linhas.append(l);
    }
    return c;
}

bool TemComposicao(const QString& codigo)
{
    return db()
        .scalar(QStringLiteral("select produtobase from composicao where produtobase = ?"), {codigo.trimmed()})
        .isValid();
}

// Reads the number a text begins with, after dropping its spaces: "1 2.5kg" gives 12.5 and "1.2.3"
// gives 1.2. A comma ends the number, so "0,5" gives 0, as does a text with no leading digits.
double ValQuantidade(const QString& texto)
{
    QString s = texto;
    s.remove(QLatin1Char(' '));
    int i = 0;
    if (i < s.size() && (s[i] == QLatin1Char('-') || s[i] == QLatin1Char('+')))
        ++i;
    bool ponto = false;
    bool digitos = false;
    for (; i < s.size(); ++i) {
        if (s[i].isDigit() && s[i].unicode() < 128)
            digitos = true;
        else if (s[i] == QLatin1Char('.') && !ponto)
            ponto = true;
        else
            break;
    }
    if (!digitos)
        return 0;
    return s.left(i).toDouble();
}

// Text that can't be read as a number comes back unchanged, so what was typed stays visible.
QString TextoQuantidade(const QString& texto)
{
    const NumeroLido v = LeNumeroEscrito(texto);
    return v.lido() ? FormataQuant(v.numero) : texto;
}

QString FormataQuant(double q) { return FiguraGrelha(q, 6, false); }

QString FormataCustoLinha(double custo) { return FiguraGrelha(custo, 6, false); }

QString FormataPrecoMedio(double valor) { return FiguraGrelha(valor, 2); }

Insercao InsereComponente(const QString& base, const QString& componente, const QString& quantidade)
{
    // a text that is not wholly a number stores nothing, never its leading
    // digits; no part of a product goes into another below zero
    const NumeroLido lida = LeNumeroEscrito(quantidade, {.naoNegativo = true});
    if (!lida.lido()) {
        MsgBox(avisoNumero(QStringLiteral("Quantidade Inválida!"), lida.leitura), QStringLiteral("ERRO"), Icone::Erro);
        return Insercao::Invalida;
    }
    const double q = lida.numero;
    // The quantity is a fraction of one unit: 0.25 passes, 25 is refused.
    if (q > 1) {
        MsgBox(QStringLiteral("A Quantidade tem que ser Percentual.") + QChar(10) + QStringLiteral("Tem que ser Inferior a 1"),
               QStringLiteral("ERRO"), Icone::Erro);
        return Insercao::NaoPercentual;
    }
    const QString b = base.trimmed();
    const QString r = componente.trimmed();
    // Blank codes are the one refusal without a message; the caller learns of it from the result
    // alone.
    if (b.isEmpty() || r.isEmpty())
        return Insercao::SemProduto;
    Transaction tx;
    if (db().scalar(QStringLiteral("select produtoref from composicao where produtobase = ? and produtoref = ?"), {b, r})
            .isValid()) {
        // The transaction ends before the message opens, so it isn't held while the user reads.
        tx.rollback();
        MsgBox(QStringLiteral("Este Produto Já existe na Composição !"));
        return Insercao::Repetida;
    }
    db().exec(QStringLiteral("insert into composicao (produtobase, produtoref, quantref) values (?, ?, ?)"), {b, r, q});
    tx.commit();
    return Insercao::Inserida;
}

// Trims both codes as the insert does, so the same pair is found; removing an absent pair changes
// nothing.
void RetiraComponente(const QString& base, const QString& componente)
{
    Transaction tx;
    db().exec(QStringLiteral("delete from composicao where produtobase = ? and produtoref = ?"),
              {base.trimmed(), componente.trimmed()});
    tx.commit();
}

void ActualizaPrecoMedio(const QString& codigo, Currency pmc)
{
    if (codigo.trimmed().isEmpty())
        return;
    Transaction tx;
    // No row updated means the product no longer exists, and the exception leaves before the
    // commit.
    if (db().execCount(QStringLiteral("update produto set prec_medio = ? where Codigo = ?"), {pmc.toDb(), codigo}) == 0)
        throw registoEliminado();
    tx.commit();
}

bool PodeDesligarComposto(const QString& codigo)
{
    if (!TemComposicao(codigo))
        return true;
    MsgBox(QStringLiteral("Este Produto Já tem composição!") + QChar(10) +
           QStringLiteral("Para desligar esta opção tem que primeiro eliminar toda a composição!"));
    return false;
}

ConsultaGrelha CandidatosIniciais()
{
    // a flag never written counts as not set
    return {QStringLiteral("select %1 from produto where coalesce(COMPOSTO, 0) = 0").arg(ColunasCandidatos), {}, ordemNome()};
}

// Typed wildcards are escaped and match literally; "mol" becomes "mol%". Composite products are
// included, unlike in CandidatosIniciais.
ConsultaGrelha CandidatosComecados(const QString& texto)
{
    return {QStringLiteral("select %1 from produto where ").arg(ColunasCandidatos) + Sql::semelhante(QStringLiteral("NOME")),
            {EscapaLike(texto) + QLatin1Char('%')},
            {}};
}

// Same query with the pattern open at both ends: "mol" becomes "%mol%".
ConsultaGrelha CandidatosContendo(const QString& texto)
{
    return {QStringLiteral("select %1 from produto where ").arg(ColunasCandidatos) + Sql::semelhante(QStringLiteral("NOME")),
            {QLatin1Char('%') + EscapaLike(texto) + QLatin1Char('%')},
            {}};
}

ConsultaGrelha CandidatosTodos()
{
    return {QStringLiteral("select %1 from produto").arg(ColunasCandidatos), {}, ordemNome()};
}

}
