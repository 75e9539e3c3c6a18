/*
 * Checks that the database the program creates, or opens again after parts of it were removed, has
 * the tables, columns, widths, defaults and indexes expected of it. A hand-kept list states the
 * expected shape; small readers turn SQLite's own catalogue into maps keyed by lower-case name,
 * and the first test holds the list against those maps, while the second holds the program's
 * declarations against the list. The later tests drop or age parts of a temporary database and
 * call Db::openMain again to see them return with the stored rows kept. Tests on the row id run
 * with the server alone. A test that uses db() makes its TempDb first.
 */
#include "platform/Db.h"
#include "platform/Motor.h"
#include "platform/loja/Schema.h"
#include "platform/Sql.h"
#include "support/Fixtures.h"

#include <QMap>
#include <QSet>
#include <QSqlQuery>

// Every table of the program as a fresh working folder holds it: the file it
// lives in, its columns with their storage kind (T text, I whole number, R
// number or money) and its named indexes. Other programs and older stations
// reach these tables by these names, so a change here is a change of the data.
namespace {

// An index as the list states it. It is compared with an IndiceReal on its table, its columns and
// its uniqueness, after it has been found by name.
struct IndiceEsperado {
    const char* nome;
    // The order counts, since the text is split at the blanks and compared as a list: "produto
    // armazem" does not match an index on armazem, produto.
    const char* campos; // blank-separated
    bool unico;
};

// One table of the list. The names may be in any mix of capitals, because both sides are put in
// lower case before they are compared.
struct TabelaEsperada {
    // For a temporary table this does not choose where to look: esquema() answers "temp" whatever
    // the file. It still names the file in the message when the table is missing.
    DbFile ficheiro;
    const char* nome;
    // Each piece is a column name, a colon and the letter sqlKind() gives for its declared type.
    // Exactly one blank or more may part the pieces, as empty ones are skipped.
    const char* campos; // "nome:T nome:I ..."
    // Left empty when no index is expected. The comparison goes from this list to the file, so an
    // index that is in the file and not listed here is not reported.
    QList<IndiceEsperado> indices;
    // Last and with a default, so that the ordinary entries can leave it out and only the
    // temporary ones end in true.
    bool temporaria = false; // a table of each connection, in its temporary schema
};

// Returns a reference to a list built on the first call and kept until the program ends, so both
// tests can loop over it directly without a copy.
const QList<TabelaEsperada>& esperadas()
{
    // Each entry reads: file, table, columns, indexes and, where it applies, the temporary mark.
    // In proacu, for example, proacu_P lets a product appear on many rows, while proacu_P_A is
    // unique over product and armazem together, so a pair can be there once.
    static const QList<TabelaEsperada> t = {
        // common routines, shell
        {DbFile::Principal, "History", "record:I utilizador:T Nome:T datahora:T observa:T Accao:T", {}},
        {DbFile::Principal, "utilizadores", "Codigo:T Login:T Password:T PassMov:T Acessos:I",
         {{"utilizadores_c", "Codigo", true}, {"utilizadores_m", "PassMov", false}}},
        // reference tables
        {DbFile::Principal, "armazem", "CODIGO:T DESCRICAO:T",
         {{"armazem_c", "CODIGO", true}, {"ARMAZEM_N", "DESCRICAO", false}}},
        {DbFile::Principal, "postais", "CODIGO:T DESCRICAO:T",
         {{"postal_c", "CODIGO", true}, {"POSTAL_N", "DESCRICAO", false}}},
        {DbFile::Principal, "tabela_iva", "CODIGO:T DESCRICAO:T taxa:R Zona:T tipo_compvend:T",
         {{"tabiva_c", "CODIGO", true}, {"TABIVA_N", "tipo_compvend CODIGO", false}}},
        {DbFile::Principal, "situacao", "CODIGO:T DESCRICAO:T BLOQ_CLI:I BLOQ_FOR:I BLOQ_PRO:I",
         {{"situacao_c", "CODIGO", true}, {"SITUACAO_N", "DESCRICAO", false}}},
        {DbFile::Principal, "tipo_mov",
         "codigo:T descricao:T Modulo:T afecta_iva:T e_devolucao:T afecta_cli:T afecta_for:T afecta_stk:T "
         "Imprime:I OBSERVACOES:T",
         {{"tipmov_c", "codigo", true}, {"TIPMOV_M", "Modulo", false}}},
        {DbFile::Principal, "observacoes", "Obs:T", {}},
        {DbFile::Principal, "obsmold", "Obs:T", {}},
        {DbFile::Principal, "Firma", "L1:T L2:T L3:T L4:T L5:T L6:T L7:T", {}},
        {DbFile::Principal, "configura",
         "CodCliDiv:T ObsVenda1:T ObsVenda2:T c_tipo0:T c_tipo6:T f_tipo0:T f_tipo6:T p_precoprom:I "
         "p_descmin:R p_descmax:R p_agrava:R AgravaPMold:R AgravaPrazo:R AgravaOrca:R EnvArma:T MoldArma:T "
         "PEnvelope:T PMoldura:T NumDiasNaoAtende:R balcarma:T tipodefaultbalcao:T balciva:T UltDatFact:T "
         "DescontoCartao:R passdc:T ultimaserie:T",
         {}},
        // stock and cost history
        {DbFile::Principal, "proacu", "produto:T armazem:T qea:R qsa:R vea:R vsa:R vetab:R",
         {{"proacu_P", "produto", false}, {"proacu_P_A", "produto armazem", true}}},
        {DbFile::HistPmc, "histpmc",
         "produto:T fornecedor:T quant:R tipoproduto:T data:T pmc:R tipofact:T numfact:T destnum:I",
         {{"histpmc_data", "data", false}}},
        {DbFile::Principal, "transabal", "produto:T armazem:T AQuantE:R AQuantS:R PQuantE:R PQuantS:R",
         {{"transabal_P_A", "produto armazem", true}},
         true},
        // customers and suppliers
        {DbFile::Principal, "fam_cliente", "COD_FAM:T DES_FAM:T",
         {{"famcli_c", "COD_FAM", true}, {"FAMCLI_N", "DES_FAM", false}}},
        {DbFile::Principal, "fam_fornece", "COD_FAM:T DES_FAM:T",
         {{"FAMFOR_C", "COD_FAM", true}, {"FAMFOR_N", "DES_FAM", false}}},
        {DbFile::Principal, "clientes",
         "CODIGO:T NOME:T FAMILIA:T SITUACAO:T CONTRIBUINTE:T MORADA:T LOCAL:T CODPOST:T TELEFONE_1:T "
         "TELEFONE_2:T TELEMOVEL:T FAX:T DEFERENCIA:T OBS1:T OBS2:T Cartao:T Validade:T perccartao:R "
         "Desconto:R DESCOFAM:R Cond_Pagam:I TipoCli:T Arredondamento:T record:I",
         {{"cli_c", "CODIGO", true}, {"cli_n", "NOME", false}, {"cli_cartao", "Cartao", false}}},
        {DbFile::Principal, "fornecedor",
         "CODIGO:T NOME:T FAMILIA:T SITUACAO:T CONTRIBUINTE:T MORADA:T LOCAL:T CODPOST:T TELEFONE_1:T "
         "TELEFONE_2:T TELEMOVEL:T FAX:T OBS1:T OBS2:T cond_pagam:I tipofor:T arredondamento:T record:I",
         {{"for_c", "CODIGO", true}, {"for_n", "NOME", false}}},
        // products
        {DbFile::Principal, "produto",
         "Codigo:T NOME:T FAMILIA:T SITUACAO:T SERVICO:I record:I FORNEC_EXT:T RefFornecedor:T "
         "IVA_VEND_TAB:T pvenda1:R pvenda2:R pvenda3:R PTab:R ultprectab:R prec_medio:R COEFCompras1:R "
         "COEFCompras2:R COEFCompras3:R COEFCompras4:R stkminimo:R stkmaximo:R enc_minima:R encomendar:I "
         "ENCActivo:I EncStockMinimo:R EncQuantidade:R EncEncAnterior:R EncExistencia:R "
         "EncEncomendaMinima:R EncEncomenda:R COMPOSTO:I ENVELOPE:I filmes:I repeticoes:I MOLDURAS:I "
         "CALCAREA:I CALCCOMP:I CALCUNI:I promocao:I Alerta:I Contador:R UltTransf:R",
         {{"pro_c", "Codigo", true}, {"pro_n", "NOME", false}, {"pro_nc", "NOME Codigo", false}}},
        {DbFile::Principal, "composicao", "produtobase:T produtoref:T quantref:R",
         {{"composicao_pb", "produtobase", false},
          {"composicao_pr", "produtoref", false},
          {"composicao_PB_PR", "produtobase produtoref", true}}},
        {DbFile::Principal, "fam_produto", "COD_FAM:T DES_FAM:T perc:R NumMetros:R EncMin:R MaxStkMin:R TipoEncomenda:T",
         {{"fampro_c", "COD_FAM", true}, {"FAMPRO_N", "DES_FAM", false}}},
        {DbFile::Principal, "promocoes", "produto:T dataini:T datafim:T preco:R desconto:R", {}},
        {DbFile::Principal, "kit", "Codigo:T Descricao:T Preco:R", {{"kit_C", "Codigo", true}}},
        {DbFile::Principal, "kitlin", "kit:T produto:T pdescricao:T quant:R preco:R pmc:R",
         {{"kitlin_K", "kit", false}, {"kitlin_K_P", "kit produto", true}}},
        // movements
        {DbFile::Principal, "movcli",
         "record:I Cliente:T Data:T Tipo:T Numero:T Obs:T Valor:R descontov:R descontot:R totaliva:R "
         "TotalDoc:R TotalDocPmc:R Saldo:R Afecta:T DataVenc:T CondPag:I utilizador:T datahora:T nomecli:T "
         "moradacli:T Telefonecli:T contribcli:T",
         {{"movcli_t_n", "Tipo Numero", true}, {"movcli_T", "Tipo", false}, {"movcli_C_d", "Cliente Data", false},
          {"movcli_D_t_n", "Data Tipo Numero", false}}},
        {DbFile::Principal, "movfor",
         "record:I Fornecedor:T Data:T Tipo:T Numero:T Obs:T Valor:R descontov:R descontot:R totaliva:R "
         "TotalDoc:R Saldo:R Afecta:T DataVenc:T CondPag:I utilizador:T ivatab1:T ivatax1:R IvaInc1:R "
         "IvaVal1:R IvaInc2:R IvaVal2:R IvaInc3:R IvaVal3:R IvaInc4:R IvaVal4:R",
         {{"MovFor_f_d", "Fornecedor Data", false}, {"movfor_t_n", "Tipo Numero", false},
          {"movfor_D_t_n", "Data Tipo Numero", false}}},
        {DbFile::Principal, "movpro",
         "record:I produto:T nomep:T armazem:T data:T tipo:T numero:T afecta:T cliente:T fornecedor:T "
         "numforn:T obs:T quant:R ptabela:R pcusto:R punit:R desct:R descv:R ivac:T ivat:R ivai:R ivav:R "
         "totalcusto:R totalnormal:R tipoproduto:T destnumero:I utilizador:T utilizador2:T datahora:T troca:I",
         {{"movpro_t_n", "tipo numero", false},
          {"movpro_D_T", "data tipo", false},
          {"MovPro_D_P", "data produto", false},
          {"movpro_P", "produto", false},
          {"MovPro_D_t_n", "data tipo numero", false}}},
        // photo envelopes
        {DbFile::Principal, "envelopes",
         "numero:T data:T produto:T descpro:T quant:R punit:R pmc:R kit:I kitnum:T obs:T processado:T "
         "origem:T record:I cliente:T desconto:R datahora:T utilizador:T facturado:I facttipo:T factnum:T "
         "datafact:T",
         {{"envelopes_N", "numero", false}, {"envelopes_R", "record", true}, {"envelopes_n_F", "numero facturado", false}}},
        {DbFile::Principal, "envlinkit", "envelope:T produto:T DescPro:T Quant:R Preco:R PMC:R envreco:I",
         {{"envlinkit_E_R", "envelope envreco", false}}},
        {DbFile::Principal, "seried", "Numero:I sit:I cor:I", {{"SerieD_N", "Numero", true}}},
        {DbFile::Principal, "seriea", "Numero:I sit:I cor:I", {{"Seriea_N", "Numero", true}}},
        {DbFile::Principal, "transaenv", "produto:T descricao:T quant:R", {{"transaenv_P", "produto", true}}, true},
        // frame workshop
        {DbFile::Principal, "molduras",
         "numero:I data:T cliente:T nomecli:T moradacli:T telefonecli:T tipotrabalho:T dataentrega:T "
         "orcamento:I valorca:R orcacomp:R orcalarg:R situacao:T total:R totalcusto:R enccomp:R enclarg:R "
         "dataenc:T prodfabric:T facturado:I facttipo:T factnum:T datafact:T utilizador:T datahora:T "
         "Insistencia:T",
         {{"molduras_N", "numero", true}}},
        {DbFile::Principal, "moldlin",
         "record:I numero:I produto:T pdescricao:T quant:R pcusto:R pvenda:R tipocalc:T tipodiv:I obs:T aguarda:I",
         {{"moldlin_N", "numero", false}, {"moldlin_R", "record", true}}},
        {DbFile::Principal, "tabdivmolduras", "Codigo:T Descricao:T", {}},
        {DbFile::Principal, "tabdivlinmold", "tabdiv:T produto:T descricao:T quant:R pcusto:R pvenda:R",
         {{"tabdivlinmold_T", "tabdiv", false}, {"tabdivlinmold_T_P", "tabdiv produto", true}}},
        {DbFile::Principal, "TabProMold", "Codigo:T Descricao:T", {}},
        {DbFile::Principal, "tabprolinmold", "tabpro:T produto:T descricao:T",
         {{"tabprolinmold_T", "tabpro", false}, {"tabprolinmold_T_P", "tabpro produto", true}}},
        {DbFile::Principal, "HistTelefMold", "Numero:I Data:T Hora:T Descricao:T Insistencia:T", {}},
        {DbFile::Principal, "ConfiguraTelefMold", "Descricao:T Dias:T", {}},
        // supplier settlement
        {DbFile::Principal, "transaf", "fornecedor:T nomef:T vcusto:R vvenda:R", {{"transaf_F", "fornecedor", true}},
         true},
        {DbFile::Principal, "transap", "fornecedor:T produto:T quant:R vcusto:R vvenda:R",
         {{"transap_F_P", "fornecedor produto", true}}, true},
        // lab work-queue planner
        {DbFile::Contadores, "ConfiguraContadores",
         "FilmesInicio11:T FilmesFim11:T FilmesInicio21:T FilmesFim21:T FilmesInicio17:T SlidesInicio11:T "
         "SlidesFim27:T SlidesInicio27:T FilmesNumUnidades:I RepeticoesNumUnidades:I SlidesNumUnidades:I "
         "FilmesTempo:I SlidesTempo:I RepeticoesTempo:I FilmesTolerancia:I SlidesTolerancia:I "
         "RepeticoesTolerancia:I",
         {}},
        {DbFile::Contadores, "configuracontadoresferiados", "NumRegisto:I Dia:T Mes:T Ano:T Descricao:T", {}},
        {DbFile::Contadores, "MovContador", "DataEnquadrada:T HoraEnquadrada:T Tipo:T Quantidade:I",
         {{"MovContador_D_H", "DataEnquadrada HoraEnquadrada", false}}},
        // loyalty card
        {DbFile::Cartao, "movcartao",
         "cartao:T cliente:T nome:T vtransa:R valor:R vmeta:R saldo:R datai:T dataf:T", {}},
        {DbFile::Cartao, "config", "valor:R", {}},
        // the documents a repair left incomplete, for their printed list
        {DbFile::Principal, "docincompletos", "tipo:T numero:T data:T falta:T", {}, true},
    };
    return t;
}

// Reduces a declared type to the list's one-letter kind by how it begins, so that whatever follows
// the word, such as a width, makes no difference: "TEXT(8)" and "TEXT" both give "T". The
// comparison minds capitals.
QString sqlKind(const QString& declared)
{
    if (declared.startsWith(QLatin1String("TEXT")))
        return QStringLiteral("T");
    if (declared.startsWith(QLatin1String("INTEGER")))
        return QStringLiteral("I");
    if (declared.startsWith(QLatin1String("REAL")))
        return QStringLiteral("R");
    // Any other type comes back as it was declared. It then equals none of the three letters, and
    // the failed comparison prints the type that was found.
    return declared;
}

// column name (lower case) -> storage kind
// The schema the table is in on the connection.
QString esquema(const TabelaEsperada& e)
{
    // A temporary table is in the connection's own temp schema, not in that of an attached file,
    // so looking under its file's name would not find it.
    return e.temporaria ? QStringLiteral("temp") : DbFiles::schemaName(e.ficheiro);
}

QMap<QString, QString> colunas(const QString& esquema, const QString& tabela)
{
    QMap<QString, QString> out;
    QSqlQuery q = db().exec(QStringLiteral("PRAGMA %1.table_info(\"%2\")").arg(esquema, tabela));
    // In a table_info row, field 1 is the column's name and field 2 its declared type; field 0 is
    // just its position.
    while (q.next())
        out.insert(q.value(1).toString().toLower(), sqlKind(q.value(2).toString()));
    return out;
}

// An index as the database holds it, put together from three questions to SQLite, since no single
// one gives the table, the columns and the uniqueness.
struct IndiceReal {
    QString tabela;
    QStringList campos;
    bool unico = false;
};

// index name (lower case) -> table, columns (lower case) and uniqueness
QMap<QString, IndiceReal> indices(const QString& s)
{
    QMap<QString, IndiceReal> out;
    QStringList nomes;
    {
        // Indexes that SQLite makes by itself for a key or a unique constraint have no sql text;
        // the condition leaves them out, so only those made by a create index statement are
        // gathered. The block closes this query before the next ones start.
        QSqlQuery q = db().exec(
            QStringLiteral("select name, tbl_name from %1.sqlite_master where type = 'index' and sql is not null").arg(s));
        while (q.next()) {
            nomes << q.value(0).toString();
            out[q.value(0).toString().toLower()].tabela = q.value(1).toString().toLower();
        }
    }
    for (const QString& n : nomes) {
        // The entry was made by the loop above with its table filled in. Nothing is inserted into
        // the map in this loop, so the reference stays good while the rest is filled.
        IndiceReal& i = out[n.toLower()];
        // index_info gives one row for each column, in the order they have in the index, with the
        // name in field 2; appending them keeps that order for the comparison.
        QSqlQuery q = db().exec(QStringLiteral("PRAGMA %1.index_info(\"%2\")").arg(s, n));
        while (q.next())
            i.campos << q.value(2).toString().toLower();
        // Uniqueness is told only in the list of a table's indexes, not by index_info. So the
        // whole list of the index's table is read and this index picked out by name: field 1 is
        // the name, field 2 the unique mark.
        QSqlQuery u = db().exec(QStringLiteral("PRAGMA %1.index_list(\"%2\")").arg(s, i.tabela));
        while (u.next())
            if (u.value(1).toString().compare(n, Qt::CaseInsensitive) == 0)
                i.unico = u.value(2).toInt() != 0;
    }
    return out;
}
}

// Walks the list and, for each table, reads its columns and then the indexes of its schema. A
// missing table is noted and the walk goes on; a missing column or index ends the test at that
// point, so later tables are then not looked at.
TEST(Schema, FreshFilesHoldEveryTableWithItsColumnsAndIndexes)
{
    LUMORA_SO_SQLITE();
    TempDb t(TempDb::Origem::Criada);
    for (const TabelaEsperada& e : esperadas()) {
        SCOPED_TRACE(e.nome);
        const QMap<QString, QString> cols = colunas(esquema(e), QLatin1String(e.nome));
        if (cols.isEmpty()) {
            ADD_FAILURE() << "missing from " << DbFiles::fileName(e.ficheiro).toStdString();
            continue;
        }
        // The piece "CODIGO:T" gives the name "codigo" and the kind "T". Columns are looked up
        // from the list, so one that the table has beyond the list is not reported here.
        for (const QString& c : QString::fromLatin1(e.campos).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const QString nome = c.section(QLatin1Char(':'), 0, 0).toLower();
            // Checked before the kind, because value() on a missing name would answer an empty
            // text and hide that the column itself is absent.
            ASSERT_TRUE(cols.contains(nome)) << nome.toStdString();
            EXPECT_EQ(cols.value(nome), c.section(QLatin1Char(':'), 1)) << nome.toStdString();
        }
        // This holds the indexes of the whole schema, not of this table alone. Index names are
        // unique within a schema, so the name is enough as a key.
        const QMap<QString, IndiceReal> idx = indices(esquema(e));
        for (const IndiceEsperado& i : e.indices) {
            SCOPED_TRACE(i.nome);
            const QString n = QString::fromLatin1(i.nome).toLower();
            ASSERT_TRUE(idx.contains(n));
            // As the map covers the whole schema, an index of the right name could be on another
            // table; this is what ties it to the one expected.
            EXPECT_EQ(idx[n].tabela, QString::fromLatin1(e.nome).toLower());
            EXPECT_EQ(idx[n].campos, QString::fromLatin1(i.campos).toLower().split(QLatin1Char(' ')));
            EXPECT_EQ(idx[n].unico, i.unico);
        }
    }
}

// Looks the other way from the test above: that one finds what is listed but not created, this one
// what is declared but not listed. It needs no database, as it compares names only.
TEST(Schema, EveryDeclaredTableIsExpectedHere)
{
    // A table added to the declarations is added to the list above too.
    QSet<QString> conhecidas;
    for (const TabelaEsperada& e : esperadas())
        conhecidas.insert(QString::fromLatin1(e.nome).toLower());
    for (const Schema::Tabela& t : Schema::tabelas()) {
        // The list above has no table of the Erros file, so the tables declared for that file are
        // passed over.
        if (t.ficheiro != DbFile::Erros) {
            EXPECT_TRUE(conhecidas.contains(t.nome.toLower())) << t.nome.toStdString();
        }
    }
}

// Tries widths at their exact limit, then reads what a row holds in fields its insert did not
// name. The rows accepted in the first part stay in the tables for the second.
TEST(Schema, FieldsTakeTheirWidthsAndDefaults)
{
    TempDb t;
    struct Caso {
        const char* tabela;
        const char* campo;
        int largura;
    };
    // A text one character over its width is refused; at its width it is kept.
    for (const Caso& c : {Caso{"envelopes", "processado", 1}, Caso{"envelopes", "cliente", 8},
                          Caso{"envelopes", "obs", 50}, Caso{"molduras", "cliente", 8},
                          Caso{"molduras", "tipotrabalho", 100}, Caso{"molduras", "prodfabric", 15},
                          Caso{"moldlin", "produto", 15}, Caso{"moldlin", "tipocalc", 1},
                          Caso{"tabdivmolduras", "Codigo", 3}, Caso{"tabdivmolduras", "Descricao", 50},
                          Caso{"tabprolinmold", "produto", 15}, Caso{"ConfiguraTelefMold", "Descricao", 50},
                          Caso{"wcontadores.MovContador", "DataEnquadrada", 10},
                          Caso{"wcontadores.MovContador", "HoraEnquadrada", 5},
                          Caso{"wcontadores.configuracontadoresferiados", "Descricao", 50},
                          Caso{"wcartao.movcartao", "cliente", 8}}) {
        SCOPED_TRACE(std::string(c.tabela) + "." + c.campo);
        // Names one field and leaves the others to their defaults, so a refusal can be put down to
        // the width of that field.
        const QString ins = QStringLiteral("insert into %1 (%2) values (?)").arg(c.tabela, c.campo);
        // For envelopes.processado, of width 1, "9" must go in and the next line's "99" must
        // throw. The text is all nines even for dates and hours: length is what is being tried.
        EXPECT_NO_THROW(db().exec(ins, {QString(c.largura, QLatin1Char('9'))}));
        EXPECT_ANY_THROW(db().exec(ins, {QString(c.largura + 1, QLatin1Char('9'))}));
    }

    // What a new row holds without being told.
    db().exec("insert into envelopes (numero) values ('100001')");
    // The width cases left rows of their own in envelopes, so the row is picked by its numero.
    EXPECT_EQ(db().scalar("select facturado from envelopes where numero = '100001'").toInt(), 0);
    EXPECT_EQ(db().scalar("select desconto from envelopes where numero = '100001'").toDouble(), 0.0);
    db().exec("insert into transabal (produto, armazem) values ('1', '001')");
    EXPECT_EQ(db().scalar("select AQuantE + AQuantS + PQuantE + PQuantS from transabal").toDouble(), 0.0);
    db().exec("insert into seried (Numero, cor) values (1001, 16777215)");
    EXPECT_EQ(db().scalar("select sit from seried").toInt(), 0);
    db().exec("insert into molduras (numero) values (1)");
    // No row is picked here, though molduras still has the rows of the width cases. None of them
    // set facturado or total, so the answers hold whichever row is read first.
    EXPECT_EQ(db().scalar("select facturado from molduras").toInt(), 0);
    // Unlike facturado, total has no starting value: a row that was given none holds null, which
    // is not the same as a total of 0.
    EXPECT_TRUE(db().scalar("select total from molduras").isNull());

    // The one-row tables start with their row.
    for (const char* um : {"configura", "Firma", "wcartao.config"})
        EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from %1").arg(um)).toInt(), 1) << um;
}

// Takes away two tables, an index and a column from a folder already in use, opens it again and
// looks for each of them, and for the row stored before.
TEST(Schema, ReopeningAnOlderFileAddsTheTablesAndIndexesItLacks)
{
    LUMORA_SO_SQLITE();
    TempDb t;
    // Stored before anything is dropped, so that the end of the test can tell a table that gained
    // a column from one that was made anew.
    db().exec("insert into molduras (numero, nomecli) values (7, 'ANA')");
    // A file made before these were declared.
    db().exec("drop table envelopes");
    db().exec("drop index moldlin_N");
    db().exec("drop table wcartao.movcartao");
    db().exec("alter table molduras drop column Insistencia");
    // Opens the same folder again; this is the call that has to notice what is missing and add it.
    // The reads below go through db() to what it opened.
    Db::openMain(t.dir());
    EXPECT_EQ(db().scalar("select count(*) from envelopes").toInt(), 0);
    EXPECT_EQ(db().scalar("select count(*) from wcartao.movcartao").toInt(), 0);
    // SQLite compares texts with their capitals here, so the index must come back spelled just so.
    EXPECT_EQ(db().scalar("select count(*) from sqlite_master where name = 'moldlin_N'").toInt(), 1);
    // The row already stored is kept and gets the new column empty.
    EXPECT_EQ(db().scalar("select nomecli from molduras where numero = 7").toString(), "ANA");
    EXPECT_TRUE(db().scalar("select Insistencia from molduras where numero = 7").isNull());
}

namespace {
// The shared tables with the index the server keeps on each one's row id.
QList<std::pair<QString, QString>> tabelasComIndiceLinha()
{
    // Pairs each table's full name, such as main.clientes, with the name the engine gives the
    // index on its row id. The callers use the first to query and the second to know which index
    // to expect or drop.
    QList<std::pair<QString, QString>> out;
    for (const Schema::Tabela& t : Schema::tabelas())
        if (!t.temporaria)
            out.append({DbFiles::schemaName(t.ficheiro) + QLatin1Char('.') + Sql::nome(t.nome),
                        db().motor().indiceLinha(t.nome)});
    return out;
}

// The indexes a look-up of one row by its row id reads in `tabela`.
QStringList indicesDaProcura(const QString& tabela)
{
    // The 1 only fills the parameter; a row with that id need not exist, because the answer is the
    // names of the indexes and not the rows.
    return Sql::indicesDoPlano(db(), QStringLiteral("select * from %1 where %2 = ?").arg(tabela, Sql::idLinha()), {1});
}
}

// The server keeps the row id as a field of its own: a record window's save
// or move finds its row through an index, not by reading the whole table.
TEST(Schema, EveryServerTableFindsARowByItsRowIdThroughAnIndex)
{
    if (!BaseTeste::servidor())
        GTEST_SKIP() << "the files' row id is the table's own key";
    TempDb t;
    // The whole list is compared, so the plan must use this index and no other one besides it.
    for (const auto& [tabela, indice] : tabelasComIndiceLinha())
        EXPECT_EQ(indicesDaProcura(tabela), QStringList{indice}) << tabela.toStdString();
}

// Drops the row id indexes, then starts twice: once while another connection is in the middle of a
// posting, when they must stay missing, and once with the way free, when all must be back and the
// rows unchanged.
TEST(Schema, AServerDatabaseMadeWithoutTheRowIdIndexesGainsThemAtTheNextStart)
{
    if (!BaseTeste::servidor())
        GTEST_SKIP() << "the files' row id is the table's own key";
    TempDb t;
    encheLoja(30, 30, 30);
    const std::unique_ptr<Db> outra = t.outraEstacao();
    // Each line is a row's fields joined by blanks, the row id first. It is taken before the
    // indexes go, to be compared with the same question at the end.
    const QStringList clientes = linhasTexto("select rowid, codigo, nome from clientes order by rowid");
    // The part before the point in "main.clientes" is the schema, which the drop needs in front of
    // the index's name.
    for (const auto& [tabela, indice] : tabelasComIndiceLinha())
        db().exec(QStringLiteral("drop index %1.%2").arg(tabela.section(QLatin1Char('.'), 0, 0), indice));
    // (the index of names, which ends in the row id, may still be read whole)
    const QString indiceLinha = db().motor().indiceLinha(QStringLiteral("clientes"));
    // The rest proves nothing unless the index is really gone, so the test stops here if it is
    // not. Other indexes may show in the plan, which is why one name is looked for rather than an
    // empty list.
    ASSERT_FALSE(indicesDaProcura("main.clientes").contains(indiceLinha));

    // A start while another station holds the writers' turn does not wait
    // for it: the indexes wait for a later start.
    {
        const EsperaCurta espera(300);
        // Open and with a row written before the start below, so that the start meets a writer at
        // work. It is not committed, and goes out of scope with the block, before the next start.
        Transaction posting(*outra);
        outra->exec("insert into History (utilizador, Accao) values ('01', 'longa')");
        Db::openMain(t.dir());
        EXPECT_FALSE(indicesDaProcura("main.clientes").contains(indiceLinha));
    }

    // The same call as inside the block, now with no posting open: the only difference is the
    // writer, so this is the start that has to make the indexes.
    Db::openMain(t.dir());
    for (const auto& [tabela, indice] : tabelasComIndiceLinha())
        EXPECT_EQ(indicesDaProcura(tabela), QStringList{indice}) << tabela.toStdString();
    EXPECT_EQ(linhasTexto("select rowid, codigo, nome from clientes order by rowid"), clientes);
    // Finds one row through its row id and compares its code. From a line "5 12 ANA", the 5 would
    // be the id asked for and "12" the code expected. It needs at least five customers, which the
    // filling above provides.
    EXPECT_EQ(linhasTexto("select codigo from clientes where rowid = ?", " ", {clientes.at(4).section(' ', 0, 0)}),
              QStringList{clientes.at(4).section(' ', 1, 1)});
}

// An index of names made before the row id followed the names in it is made
// again at the next start: the lists page through it by name and row id.
TEST(Schema, AServerIndexOfNamesWithoutTheRowIdGainsItAtTheNextStart)
{
    if (!BaseTeste::servidor())
        GTEST_SKIP() << "the files keep the row id in every index";
    TempDb t;
    // Asks PostgreSQL's catalogue for the index's definition afresh at each call, so the same
    // question serves before the change, after it and after the start.
    const auto definicao = [] {
        return db().scalar("select indexdef from pg_indexes where schemaname = 'main' and indexname = 'cli_n'").toString();
    };
    EXPECT_TRUE(definicao().endsWith(", rowid)")) << definicao().toStdString();
    db().exec("drop index main.cli_n");
    // Makes the older shape: same name, same table and same ordering of NOME, but without the row
    // id at the end. As an index called cli_n is there, finding the name is not enough for the
    // start; its definition has to count.
    db().exec(QStringLiteral("create index cli_n on main.clientes (%1)").arg(Sql::ordemAlfabetica(Sql::nome("NOME"))));
    // Makes sure the older shape is in place, or the check after the start would pass without
    // anything having been made again.
    ASSERT_FALSE(definicao().contains("rowid"));
    Db::openMain(t.dir());
    EXPECT_TRUE(definicao().endsWith(", rowid)")) << definicao().toStdString();
}
