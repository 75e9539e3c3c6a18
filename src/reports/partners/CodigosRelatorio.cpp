/*
 * Holds one description for each kind of code the report windows accept, and the operations built
 * on it. normalizaCodigo brings typed text to the stored form, and procuraCodigo then seeks that
 * form in the kind's table, so the first must run before the second. The descriptions are built
 * once, at the first call, and shared by reference from then on. The page depth functions stand
 * apart and depend only on their arguments and PrimeiraLinha.
 */
#include "reports/partners/CodigosRelatorio.h"

#include "common/Codigos.h"
#include "platform/Db.h"
#include "platform/Sql.h"

namespace RelParceiros {

namespace {
DescricaoCodigo descricao(const QString& tabela, const QString& codigo, const QString& desc, int largura,
                          const QString& mensagem, const QString& titulo, const QString& campoNome,
                          const QString& tituloNome)
{
    DescricaoCodigo d;
    d.tabela = tabela;
    d.campoCodigo = codigo;
    d.campoDescricao = desc;
    d.largura = largura;
    d.mensagem = mensagem;
    d.tituloPesquisa = titulo;
    // The lookup takes the code field in lower case, while campoCodigo keeps it as given.
    d.camposPesquisa = {codigo.toLower(), campoNome};
    d.titulosPesquisa = {QStringLiteral("Codigo"), tituloNome};
    d.largurasPesquisa = {8, 50};
    return d;
}

DescricaoCodigo comLargurasPesquisa(DescricaoCodigo d, int largura)
{
    // Works on its own copy and replaces just the code column's width; the list must already hold
    // an entry, as descricao leaves it.
    d.largurasPesquisa[0] = largura;
    return d;
}

DescricaoCodigo emMaiusculas(DescricaoCodigo d)
{
    d.maiusculas = true;
    return d;
}
}

const DescricaoCodigo& descricaoCodigo(TipoCodigo tipo)
{
    static const QString desc = QStringLiteral("Descrição");
    // The entries must stand in the order of the TipoCodigo values, since the enum value is the
    // index into this list. A kind added in the middle of one needs its entry at the same place in
    // the other.
    static const QList<DescricaoCodigo> tipos = {
        descricao(QStringLiteral("clientes"), QStringLiteral("codigo"), QStringLiteral("Nome"), 8,
                  QStringLiteral("Cliente Inexistente !"), QStringLiteral("Pesquisa de Clientes"),
                  QStringLiteral("nome"), QStringLiteral("Nome do Cliente")),
        descricao(QStringLiteral("fornecedor"), QStringLiteral("codigo"), QStringLiteral("Nome"), 8,
                  QStringLiteral("Fornecedor Inexistente !"), QStringLiteral("Pesquisa de Fornecedores"),
                  QStringLiteral("nome"), QStringLiteral("Nome do Fornecedor")),
        descricao(QStringLiteral("fam_cliente"), QStringLiteral("cod_fam"), QStringLiteral("des_fam"), 3,
                  QStringLiteral("Familia Inexistente"), QStringLiteral("Pesquisa da Tabela de Familias"),
                  QStringLiteral("des_fam"), desc),
        descricao(QStringLiteral("fam_fornece"), QStringLiteral("cod_fam"), QStringLiteral("des_fam"), 3,
                  QStringLiteral("Familia Inexistente"), QStringLiteral("Pesquisa da Tabela de Familias"),
                  QStringLiteral("des_fam"), desc),
        descricao(QStringLiteral("postais"), QStringLiteral("codigo"), QStringLiteral("Descricao"), 0,
                  QStringLiteral("Codigo Postal Inexistente"),
                  QStringLiteral("Pesquisa da Tabela de Codigos Postais"), QStringLiteral("descricao"), desc),
        descricao(QStringLiteral("situacao"), QStringLiteral("codigo"), QStringLiteral("Descricao"), 0,
                  QStringLiteral("Situacao Inexistente"), QStringLiteral("Pesquisa da Tabela de Situações"),
                  QStringLiteral("descricao"), desc),
        comLargurasPesquisa(descricao(QStringLiteral("produto"), QStringLiteral("codigo"), QStringLiteral("Nome"), 15,
                                      QStringLiteral("Produto Inexistente !"), QStringLiteral("Pesquisa de Produtos"),
                                      QStringLiteral("nome"), QStringLiteral("Descrição do Produto")),
                            15),
        descricao(QStringLiteral("fam_produto"), QStringLiteral("cod_fam"), QStringLiteral("des_fam"), 3,
                  QStringLiteral("Familia Inexistente"),
                  QStringLiteral("Pesquisa da Tabela de Familias de Produtos"), QStringLiteral("des_fam"), desc),
        comLargurasPesquisa(descricao(QStringLiteral("armazem"), QStringLiteral("codigo"), QStringLiteral("Descricao"), 3,
                                      QStringLiteral("Armazem Inexistente !"),
                                      QStringLiteral("Pesquisa da Tabela de Armazens"), QStringLiteral("descricao"), desc),
                            3),
        emMaiusculas(descricao(QStringLiteral("tipo_mov"), QStringLiteral("codigo"), QStringLiteral("Descricao"), 0,
                               QStringLiteral("Tipo de Movimento Inexistente"),
                               QStringLiteral("Pesquisa da Tabela de Tipos de Movimento"), QStringLiteral("descricao"),
                               desc)),
    };
    return tipos[int(tipo)];
}

QString normalizaCodigo(TipoCodigo tipo, const QString& texto)
{
    const DescricaoCodigo& d = descricaoCodigo(tipo);
    // Capitals are tested first, so a kind marked for them is never filled with zeros. With width
    // 8 a customer's "12" becomes "00000012"; with width 0 the text is returned untouched.
    if (d.maiusculas)
        return texto.toUpper();
    return d.largura > 0 ? PreencheZeros(texto, d.largura) : texto;
}

Encontrado procuraCodigo(TipoCodigo tipo, const QString& codigo)
{
    const DescricaoCodigo& d = descricaoCodigo(tipo);
    // Table and field names cannot be bound values, so they are put into the text through
    // Sql::nome; the code itself is bound.
    QSqlQuery q = db().exec(QStringLiteral("select %1 from %2 where %3 = ?")
                                .arg(Sql::nome(d.campoDescricao), Sql::nome(d.tabela), Sql::nome(d.campoCodigo)),
                            {codigo});
    Encontrado r;
    // Only the first row is read. A null description still counts as found, with an empty text, so
    // callers must test existe and not the description.
    if (db().next(q)) {
        r.existe = true;
        r.descricao = q.value(0).isNull() ? QString() : q.value(0).toString();
    }
    return r;
}

int profundidadePagina(int limitePagina) { return profundidadePagina(limitePagina, 264); }

int profundidadePagina(int limitePagina, int ultimaLinha)
{
    // The result is the first y that breaks the page, one past the last y allowed. With
    // ultimaLinha 264, a depth of 200 gives 201 and a depth of 297 gives 265. A depth of 50 or
    // less leaves no room under the first line and is ignored, which also covers zero.
    if (limitePagina > PrimeiraLinha && limitePagina < 260 && limitePagina < ultimaLinha)
        return limitePagina + 1;
    return ultimaLinha + 1;
}

}
