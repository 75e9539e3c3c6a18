/*
 * Prepares the data of the partner statements and trial balances: queries, partner details, and
 * the debit or credit each movement brings. A descriptor for each kind of partner supplies the
 * tables and fields, so the same code serves customers and suppliers. For statements,
 * leiturasExtractos splits the asked codes into lists that consultaExtractos can read with one
 * statement each, and fichasExtracto fetches the partners' details. For balances,
 * consultaBalancete brings one row per movement, and CalcSaldos::soma adds it to the running and
 * period sums. Effects and types can be read from QString or straight from UTF-8 bytes, with the
 * same rules for both.
 */
#include "reports/partners/ContasParceiros.h"

#include "common/Codigos.h"
#include "platform/Db.h"
#include "platform/Sql.h"

#include <algorithm>
#include <optional>

namespace RelParceiros {

using Movimentos::DebitoCredito;
using Movimentos::EfeitoConta;

namespace {
// A short code of a listing's rows in UTF-8 as the characters it is, in
// `unidades`, when it is all ASCII (as every stored code is); none else.
std::optional<QStringView> ascii(QByteArrayView utf8, char16_t (&unidades)[16])
{
    // The buffer belongs to the caller and holds 16 characters; a longer code is refused here, so
    // the loop cannot write past its end.
    if (utf8.size() > 16)
        return std::nullopt;
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        // A byte from 0x80 up is part of a multi-byte UTF-8 character and cannot be widened by
        // itself.
        if (uchar(utf8[i]) >= 0x80)
            return std::nullopt;
        unidades[i] = char16_t(uchar(utf8[i]));
    }
    return QStringView(unidades, utf8.size());
}

// `f` of a code of the rows in UTF-8: of its characters in place when it is
// all ASCII, of its text made otherwise.
template <class F>
auto deCodigo(QByteArrayView utf8, const F& f)
{
    // The view given to f points into this array, which is gone on return, so f must not hand back
    // or keep the view. Both calls of f must also give the same type, since the return type is
    // deduced from them.
    char16_t u[16] = {};
    if (const std::optional<QStringView> a = ascii(utf8, u))
        return f(*a);
    return f(QString::fromUtf8(utf8));
}

DebitoCredito efeitoExtracto(QStringView afecta, Currency totalDoc)
{
    if (afecta.isEmpty())
        return {};
    // Only the first two characters count, and anything but a plus in second place is taken as a
    // minus: "D+" stays "D+", while "D" and "Dx" both become "D-". An empty effect has already
    // returned an empty result.
    const bool mais = afecta.size() > 1 && afecta.at(1) == QLatin1Char('+');
    const char16_t efeito[2] = {afecta.at(0).unicode(), mais ? u'+' : u'-'};
    return EfeitoConta(QStringView(efeito, 2), totalDoc);
}

// Blanks around the type and letter case are ignored, so " vb " matches too.
bool tipoVB(QStringView tipo) { return tipo.trimmed().compare(QLatin1String("VB"), Qt::CaseInsensitive) == 0; }
}

DebitoCredito efeitoExtracto(const QString& afecta, Currency totalDoc)
{
    // The explicit view picks the overload above; passing the QString itself would call this same
    // function again without end.
    return efeitoExtracto(QStringView(afecta), totalDoc);
}

DebitoCredito efeitoExtractoUtf8(QByteArrayView afecta, Currency totalDoc)
{
    return deCodigo(afecta, [&](QStringView a) { return efeitoExtracto(a, totalDoc); });
}

// Here the stored effect goes on unchanged, without the completion that efeitoExtracto does: a
// lone "D" reaches EfeitoConta as "D", not as "D-".
DebitoCredito efeitoBalancete(const QString& afecta, Currency totalDoc) { return EfeitoConta(afecta, totalDoc); }

DebitoCredito efeitoBalanceteUtf8(QByteArrayView afecta, Currency totalDoc)
{
    return deCodigo(afecta, [&](QStringView a) { return EfeitoConta(a, totalDoc); });
}

const DescricaoExtracto& descricaoExtracto(Parceiro p)
{
    // The values are matched by position, so both initialisers must change together with the field
    // order of DescricaoExtracto. Being static, they outlive every caller that keeps the
    // reference.
    static const DescricaoExtracto cliente{QStringLiteral("WExtCli"),
                                           QStringLiteral("Extractos de Clientes"),
                                           QStringLiteral("movcli"),
                                           QStringLiteral("cliente"),
                                           QStringLiteral("clientes"),
                                           TipoCodigo::Cliente,
                                           QStringLiteral("PCliente"),
                                           QStringLiteral("DCliente"),
                                           QStringLiteral("P_C"),
                                           QStringLiteral("&C"),
                                           QStringLiteral("Cliente a tirar o Extracto :"),
                                           QStringLiteral(">> &Adicionar o Cliente à lista >>"),
                                           QStringLiteral("<< Retirar o Cliente da Lista <<"),
                                           QStringLiteral("Codigo do Cliente..:"),
                                           true,
                                           false,
                                           true};
    static const DescricaoExtracto fornecedor{QStringLiteral("WExtFor"),
                                              QStringLiteral("Extrato de Fornecedores"),
                                              QStringLiteral("movfor"),
                                              QStringLiteral("fornecedor"),
                                              QStringLiteral("fornecedor"),
                                              TipoCodigo::Fornecedor,
                                              QStringLiteral("PFornecedor"),
                                              QStringLiteral("DFornecedor"),
                                              QStringLiteral("P_F"),
                                              QStringLiteral("&F"),
                                              QStringLiteral("Fornecedor a tirar o Extracto :"),
                                              QStringLiteral(">> &Adicionar o Fornecedor à lista >>"),
                                              QStringLiteral("<< Retirar Fornecedor da Lista <<"),
                                              QStringLiteral("Codigo do Fornecedor..:"),
                                              false,
                                              true,
                                              false};
    return p == Parceiro::Cliente ? cliente : fornecedor;
}

// The type is looked at only for a kind of partner whose descriptor sets semVB; for the other the
// answer is false whatever the type.
bool passaVB(Parceiro p, const QString& tipo) { return descricaoExtracto(p).semVB && tipoVB(tipo); }

bool passaVBUtf8(Parceiro p, QByteArrayView tipo) { return descricaoExtracto(p).semVB && tipoVB(tipo); }

bool tipoVB(QByteArrayView tipo)
{
    return deCodigo(tipo, [](QStringView t) { return tipoVB(t); });
}

namespace {
// The most codes leiturasExtractos puts in one list, which also bounds the values
// consultaExtractos binds in one statement.
constexpr qsizetype CodigosPorLeitura = 400;

// Codes of digits alone, each above the one before: the engine's order of
// them (whatever its collation, letter case aside) is the order of their bytes,
// and a movement's code equal to one of them is that code's very bytes.
bool digitosEmOrdem(const QStringList& codigos)
{
    for (qsizetype i = 0; i < codigos.size(); ++i) {
        const QString& c = codigos[i];
        // An empty code fails at once, since it has no digits to order.
        if (c.isEmpty() || std::any_of(c.begin(), c.end(), [](QChar ch) { return ch < u'0' || ch > u'9'; }))
            return false;
        // The comparison is of text, not of numbers: "00000012" before "00000100" passes, but "9"
        // before "10" fails. Equal neighbours fail too, as an "in" list would bring the movements
        // of a repeated code just once.
        if (i > 0 && !(codigos[i - 1] < c))
            return false;
    }
    return true;
}
}

// Builds one of three statements, chosen by the number of codes and the engine. They share the
// columns from data onwards, but the one-code form has no column in front, while the others start
// with parceiro or entrada. Code that reads the columns by position must allow for that shift.
Consulta consultaExtractos(Parceiro p, const QStringList& codigos)
{
    const DescricaoExtracto& d = descricaoExtracto(p);
    auto m = [](const char* campo) { return QStringLiteral("m.") + Sql::nome(QLatin1String(campo)); };
    const QString codigo = Sql::nome(QStringLiteral("codigo"));
    const QString tabela = Sql::nome(d.tabela) + QStringLiteral(" m");
    const QString parceiro = QStringLiteral("m.") + Sql::nome(d.campoParceiro);
    Consulta c;
    // One code: its rows stepped in the order of the index on the partner and
    // the date, with no sort. Codes in order, on an engine that reads keys
    // apart: the same index stepped through the list's codes in their order.
    // Else each code with its place in the list, the place a number of the
    // program's own; the movement's field on the left of the join compares as
    // it compares with one code (its own collation).
    QString pedidos, chave, de = tabela, onde, ordem;
    if (codigos.size() == 1) {
        onde = parceiro + QStringLiteral(" = ? and ");
        c.binds << codigos.front();
    } else if (!Sql::chavesNumaLeitura() && digitosEmOrdem(codigos)) {
        // One question mark and one bound value are added in the same step, so their numbers
        // cannot differ.
        QStringList marcas;
        for (const QString& cod : codigos) {
            marcas << QStringLiteral("?");
            c.binds << cod;
        }
        chave = parceiro + QStringLiteral(" as parceiro, ");
        onde = QStringLiteral("%1 in (%2) and ").arg(parceiro, marcas.join(QLatin1Char(',')));
        ordem = parceiro + QStringLiteral(", ");
    } else {
        QStringList valores;
        for (qsizetype i = 0; i < codigos.size(); ++i) {
            // Codes "B7" and "A2" give "(0, ?),(1, ?)", with the codes bound in that order.
            // Sorting on the number keeps the asked order, and a code listed twice gets its
            // movements under each place.
            valores << QStringLiteral("(%1, ?)").arg(i);
            c.binds << codigos[i];
        }
        const QString entrada = QStringLiteral("p.") + Sql::nome(QStringLiteral("entrada"));
        chave = entrada + QStringLiteral(" as entrada, ");
        pedidos = QStringLiteral("with pedidos(%1, %2) as (values %3) ")
                      .arg(Sql::nome(QStringLiteral("entrada")), codigo, valores.join(QLatin1Char(',')));
        // The codes taken in the list's order, each one's movements found
        // through the partner's index: the rows come a partner at a time in
        // the order asked, and the engine sorts each partner's by date alone
        // as it goes (on the server an incremental sort), rather than all of
        // them together before the first row.
        de = QStringLiteral("(select * from pedidos order by %1) p %2")
                 .arg(Sql::nome(QStringLiteral("entrada")),
                      Sql::juntaPeloIndice(Sql::nome(d.tabela), QStringLiteral("m"),
                                           QStringLiteral("%1 = p.%2").arg(parceiro, codigo)));
        ordem = entrada + QStringLiteral(", ");
    }
    // The first arg call fills %1 to %9 and the second %10 to %14. The second scans the text
    // already put in, so no piece may hold a percent sign with a number; the codes stay out of it
    // as bound values. The left join keeps a movement whose type is unknown, with comTipo 0.
    // Movements with a null or empty date are left out, and record settles the order within one
    // date.
    c.sql = pedidos +
            QStringLiteral("select %1%2 as data, %3 as tipo, %4 as numero, %5 as afecta, "
                           "%6 as totaldoc, %7 as obs, t.%8 as descricao, "
                           "case when t.%9 is null then 0 else 1 end as comTipo "
                           "from %10 left join %11 t on t.%9 = %3 where %12%2 is not null and %2 <> '' "
                           "order by %13%2, m.%14")
                .arg(chave, m("Data"), m("Tipo"), m("Numero"), m("Afecta"), m("TotalDoc"), m("Obs"),
                     Sql::nome(QStringLiteral("descricao")), codigo)
                .arg(de, Sql::nome(QStringLiteral("tipo_mov")), onde, ordem, Sql::nome(QStringLiteral("record")));
    return c;
}

// Cuts the list into consecutive pieces without reordering it, so reading the pieces in turn gives
// the partners as asked. No piece is ever empty. When the engine takes keys in one reading, 801
// codes give pieces of 400, 400 and 1.
QList<QStringList> leiturasExtractos(const QStringList& codigos)
{
    QList<QStringList> leituras;
    const bool juntas = Sql::chavesNumaLeitura();
    for (const QString& c : codigos) {
        if (!leituras.isEmpty() && leituras.last().size() < CodigosPorLeitura) {
            QStringList& ultima = leituras.last();
            // Comparing with the last code is enough, because each earlier pair passed the same
            // test. On an engine that reads keys apart, "001", "003", "002" give two pieces, "001"
            // with "003" and then "002". A code with a letter stands alone there and takes the
            // one-code form.
            if (juntas || digitosEmOrdem({ultima.last(), c})) {
                ultima << c;
                continue;
            }
        }
        leituras.append({c});
    }
    return leituras;
}

// A code without a row in the partner file gets no entry in the result, so callers must allow for
// its absence.
QHash<QString, FichaExtracto> fichasExtracto(Parceiro p, const QStringList& codigos)
{
    const DescricaoExtracto& d = descricaoExtracto(p);
    // the supplier file keeps no form of address
    const QString deferencia = p == Parceiro::Cliente ? QStringLiteral("c.") + Sql::nome(QStringLiteral("deferencia"))
                                                      : QStringLiteral("''");
    const QString codigo = Sql::nome(QStringLiteral("codigo"));
    QHash<QString, FichaExtracto> fichas;
    // a few hundred codes a statement, well within any engine's count of bound values; each row
    // comes back under the code asked for, as it was given
    constexpr qsizetype Lote = 400;
    for (qsizetype i = 0; i < codigos.size(); i += Lote) {
        // mid stops at the end of the list, so the last batch may be shorter; the markers and
        // binds below are sized by the batch, not by Lote.
        const QStringList lote = codigos.mid(i, Lote);
        QStringList valores;
        // Three codes give "(?),(?),(?)" once joined, one row of pedidos for each.
        valores.fill(QStringLiteral("(?)"), lote.size());
        QVariantList binds;
        for (const QString& c : lote)
            binds << c;
        // The inner select brings the postal code's description and gives null when there is none,
        // so the partner's row is still returned. Its bare codigo is the field of the postal
        // table, the innermost one in scope, while c. reaches out to the partner.
        QSqlQuery q = db().exec(
            QStringLiteral("with pedidos(%9) as (values %11) "
                           "select pedidos.%9, %1, c.%2, c.%3, c.%4, c.%5, c.%6, "
                           "(select %7 from %8 where %9 = c.%5) from pedidos join %10 c on c.%9 = pedidos.%9")
                .arg(deferencia, Sql::nome(QStringLiteral("nome")), Sql::nome(QStringLiteral("morada")),
                     Sql::nome(QStringLiteral("local")), Sql::nome(QStringLiteral("codpost")),
                     Sql::nome(QStringLiteral("contribuinte")), Sql::nome(QStringLiteral("descricao")),
                     Sql::nome(QStringLiteral("postais")), codigo)
                .arg(Sql::nome(d.tabelaParceiro), valores.join(QLatin1Char(','))),
            binds);
        while (db().next(q)) {
            const QString pedido = q.value(0).toString();
            // The first row of a code wins; a code asked twice or matched by several rows does not
            // overwrite it.
            if (fichas.contains(pedido))
                continue;
            // The index operator creates the entry, and the reference is filled before anything
            // else is inserted, which could move it.
            FichaExtracto& f = fichas[pedido];
            f.deferencia = q.value(1).toString();
            f.nome = q.value(2).toString();
            f.morada = q.value(3).toString();
            f.local = q.value(4).toString();
            f.codpost = q.value(5).toString();
            f.contribuinte = q.value(6).toString();
            f.localidade = q.value(7).toString();
        }
    }
    return fichas;
}

// A code not found gives a default FichaExtracto, with nothing to tell it from a partner whose
// fields are all empty.
FichaExtracto fichaExtracto(Parceiro p, const QString& codigo) { return fichasExtracto(p, {codigo}).value(codigo); }

const DescricaoBalancete& descricaoBalancete(Parceiro p)
{
    // Matched by position as in descricaoExtracto: a field added to DescricaoBalancete needs its
    // value at the same place in both initialisers.
    static const DescricaoBalancete cliente{QStringLiteral("WBalCli"),
                                            QStringLiteral("Balancete de Clientes"),
                                            QStringLiteral("Todos_Cli"),
                                            QStringLiteral("Todos Clientes"),
                                            QStringLiteral("ClienteIni"),
                                            QStringLiteral("DClienteIni"),
                                            QStringLiteral("Cliente ...:"),
                                            QStringLiteral("Situação Clientes .:"),
                                            QStringLiteral("Cancela&r"),
                                            TipoCodigo::Cliente,
                                            QStringLiteral("Cliente Inexistente !"),
                                            QStringLiteral("Balancete de  Clientes"),
                                            QStringLiteral("Balancete de Movimentos de Clientes"),
                                            QStringLiteral("Codigo e Nome do Cliente"),
                                            false};
    static const DescricaoBalancete fornecedor{QStringLiteral("WBalFor"),
                                               QStringLiteral("Balancete de Fornecedores"),
                                               QStringLiteral("Todos_For"),
                                               QStringLiteral("Todos os Fornecedores"),
                                               QStringLiteral("FornecedorIni"),
                                               QStringLiteral("DFornecedorIni"),
                                               QStringLiteral("Fornecedor Inicial :"),
                                               QStringLiteral("Situação Fornecedor:"),
                                               QStringLiteral("&Cancelar"),
                                               TipoCodigo::Fornecedor,
                                               QStringLiteral("Fornecedor  Inexistente !"),
                                               QStringLiteral("Balancete de Fornecedores"),
                                               QStringLiteral("Balancete de Movimentos de Fornecedores"),
                                               QStringLiteral("Codigo e Nome do Fornecedor"),
                                               true};
    return p == Parceiro::Cliente ? cliente : fornecedor;
}

// Starts from the partner file and joins the movements to it, so a selected partner without
// movements still brings one row, with movimento 0 and no date.
Consulta consultaBalancete(Parceiro p, const SelecaoBalancete& s)
{
    const bool cliente = p == Parceiro::Cliente;
    const DescricaoExtracto& d = descricaoExtracto(p);
    const QString codigo = QStringLiteral("p.") + Sql::nome(QStringLiteral("codigo"));
    const QString nome = QStringLiteral("p.") + Sql::nome(QStringLiteral("nome"));
    auto m = [](const char* campo) { return QStringLiteral("m.") + Sql::nome(QLatin1String(campo)); };
    Consulta c;
    QString junta = QStringLiteral("%1 = %2").arg(QStringLiteral("m.") + Sql::nome(d.campoParceiro), codigo);
    // This condition belongs to the join and not to the where: a customer whose movements are all
    // "VB" keeps a row, where a filter after the join would drop it.
    if (cliente)
        junta += QStringLiteral(" and upper(trim(coalesce(%1, ''))) <> 'VB'").arg(m("Tipo"));
    QString onde = cliente ? QStringLiteral("%1 <> '00000000'").arg(codigo)
                           : QStringLiteral("p.%1 > 0").arg(Sql::nome(QStringLiteral("record")));
    // The code is bound before the situation, the order in which their question marks enter the
    // text; the two tests must not be swapped on one side alone.
    if (!s.todos) {
        onde += QStringLiteral(" and %1 = ?").arg(codigo);
        c.binds << s.codigo;
    }
    if (!s.todasSituacoes) {
        onde += QStringLiteral(" and p.%1 = ?").arg(Sql::nome(QStringLiteral("situacao")));
        c.binds << s.situacao;
    }
    // The code follows the name so that the rows of two partners with the same name do not mix.
    // Rows of one partner come in no set order, which the sums do not need.
    const QString ordem = s.porNome ? QStringLiteral("%1, %2").arg(Sql::ordemAlfabetica(nome), codigo) : codigo;
    // movimento is taken from the movement's record field, which is null just when the left join
    // found nothing.
    c.sql = QStringLiteral("select %1 as codigo, %2 as nome, %3 as data, %4 as afecta, %5 as totaldoc, "
                           "case when %6 is null then 0 else 1 end as movimento "
                           "from %7 p left join %8 m on %9 where %10 order by %11")
                .arg(codigo, nome, m("Data"), m("Afecta"), m("TotalDoc"), m("record"), Sql::nome(d.tabelaParceiro),
                     Sql::nome(d.tabela), junta)
                .arg(onde, ordem);
    return c;
}

void CalcSaldos::soma(const QString& data, const QString& afecta, Currency totalDoc)
{
    // The date is converted first and the effect taken as stored, then the other overload decides
    // whether they count.
    soma(DataGuardada(data), efeitoBalancete(afecta, totalDoc));
}

void CalcSaldos::soma(const QDate& dia, const DebitoCredito& e)
{
    // An invalid day is skipped, which also covers the empty row of a partner without movements.
    // The end day itself still counts.
    if (!dia.isValid() || dia > m_fim)
        return;
    // The running sum takes everything up to the end, the period sum only what falls from the
    // start on. For a period of 1 to 31 March, a movement of 10 February enters acumulado alone,
    // one of 5 March enters both, and one of 2 April neither.
    m_somas.acumulado += e;
    if (dia >= m_inicio)
        m_somas.periodo += e;
}

}
