#include "maintenance/Reducao.h"

#include "common/Codigos.h"
#include "common/TrataErro.h"
#include "platform/Db.h"
#include "platform/DinheiroSql.h"
#include "platform/Escrita.h"
#include "platform/Percurso.h"
#include "movements/Consultas.h"
#include "platform/Sql.h"
#include "stock/TransaBal.h"

#include <algorithm>

namespace Reducao {

namespace {
const QString ObsReducao = QStringLiteral("Redução de Movimentos");
const QString SemParceiro = QStringLiteral("00000000");

// What tells the customer phase from the supplier phase.
struct Conta {
    QString tabelaParceiros;
    QString tabela;
    QString campoParceiro;
    QString excluido;  // a type left out of the sums (but deleted)
    QString calculando;
    QString limpando;
};

const Conta& contaClientes()
{
    static const Conta c{QStringLiteral("clientes"), QStringLiteral("movcli"), QStringLiteral("Cliente"),
                         QStringLiteral("VB"), QStringLiteral("Calculando Saldos de Clientes ("),
                         QStringLiteral("Limpando Movimentos de Clientes")};
    return c;
}

const Conta& contaFornecedores()
{
    static const Conta c{QStringLiteral("fornecedor"), QStringLiteral("movfor"), QStringLiteral("Fornecedor"),
                         QString(), QStringLiteral("Calculando Saldos de fornecedores ("),
                         QStringLiteral("Limpando Movimentos de Fornecedores")};
    return c;
}

// The running number of one kind: taken inside the run's transaction, then
// counted up by one per row.
class Numeracao {
public:
    Numeracao(const QString& tipo, const QString& tabela) : m_n(NumeroDocumento(tipo, tabela).toLongLong()) {}
    QString proximo() { return PreencheZeros(QString::number(m_n++), 10); }

private:
    qlonglong m_n;
};

void escreveSaldo(const Conta& c, const QString& parceiro, const TipoBalanco& t, Numeracao& n, Currency valor,
                  const QString& data)
{
    Escrita::insereLinha(db(), c.tabela,
                         {{c.campoParceiro, parceiro},
                          {QStringLiteral("Tipo"), t.tipo},
                          {QStringLiteral("Numero"), n.proximo()},
                          {QStringLiteral("Afecta"), t.afecta},
                          {QStringLiteral("Data"), data},
                          {QStringLiteral("Valor"), valor.toDb()},
                          {QStringLiteral("TotalDoc"), valor.toDb()},
                          {QStringLiteral("DataVenc"), data},
                          {QStringLiteral("Obs"), ObsReducao}});
}

// One phase: one query walks the partners in code order with their documents
// up to the cut-off date beside them; the balance rows are written as each
// partner ends; then every document up to the cut-off date is deleted, by the
// same criterion as the sums took.
void faseConta(const Conta& c, const ParametrosReducao& p, const TipoBalanco& deb, const TipoBalanco& cred,
               const Progresso& progresso)
{
    const QString corte = FormataDataBD(p.corte);
    const QString lancamento = FormataDataBD(p.lancamento);
    Numeracao nDeb(deb.tipo, c.tabela);
    Numeracao nCred(cred.tipo, c.tabela);
    QString sql = QStringLiteral("select p.codigo, m.Afecta, m.TotalDoc from %1 p left join %2 m on m.%3 = p.codigo"
                                 " and m.Data is not null and m.Data <= ?")
                      .arg(c.tabelaParceiros, c.tabela, c.campoParceiro);
    QVariantList binds{corte};
    if (!c.excluido.isEmpty()) {
        sql += QStringLiteral(" and m.Tipo <> ?");
        binds << c.excluido;
    }
    sql += QStringLiteral(" where p.codigo <> ? order by p.codigo");
    binds << SemParceiro;

    // The balance rows of a partner are written as soon as its documents are
    // summed: the rows written are dated after the cut-off date, so the walk
    // never counts them, and nothing is held of the partners before.
    QString parceiro;
    SomaConta soma;
    const auto escreve = [&] {
        progresso(c.calculando + parceiro + QLatin1Char(')'));
        const Saldos s = SaldosAEscrever(p.modo, soma);
        if (!s.debito.isZero())
            escreveSaldo(c, parceiro, deb, nDeb, s.debito, lancamento);
        if (!s.credito.isZero())
            escreveSaldo(c, parceiro, cred, nCred, s.credito, lancamento);
    };
    {
        Percurso q(db(), sql, binds);
        bool primeiro = true;
        while (q.next()) {
            const QString codigo = q.texto(0);
            if (primeiro || codigo != parceiro) {
                if (!primeiro)
                    escreve();
                primeiro = false;
                parceiro = codigo;
                soma = {};
            }
            const QVariant afecta = q.valor(1);
            if (!afecta.isNull())
                SomaSaldosConta(soma, afecta.toString(), q.valor(2));
        }
        if (!primeiro)
            escreve();
    }
    progresso(c.limpando);
    db().exec(QStringLiteral("delete from %1 where Data is not null and Data <= ?").arg(c.tabela), {corte});
}
}

namespace {
struct DescricaoLinha {
    const char* inicial;
    const char* afecta;  // the only effect code the row accepts
    const char* critica;
    const char* tabela;
};
const DescricaoLinha& descricao(Linha l)
{
    static const DescricaoLinha linhas[NumLinhas] = {
        {"DI", "D+", "Este Tipo de Movimento não afecta o Débito de Clientes", "movcli"},
        {"CI", "C+", "Este Tipo de Movimento não afecta o Crédito de Clientes", "movcli"},
        {"DF", "D+", "Este Tipo de Movimento não afecta o Débito de Fornecedores", "movfor"},
        {"CF", "C+", "Este Tipo de Movimento não afecta o Crédito de Fornecedores", "movfor"},
        {"R+", "E+", "Este Tipo de Movimento não afecta Entradas de Stock", "movpro"},
        {"R-", "S+", "Este Tipo de Movimento não afecta Saidas de Stock", "movpro"},
    };
    return linhas[static_cast<int>(l)];
}
}

QString TipoInicial(Linha l) { return QLatin1String(descricao(l).inicial); }
QString TabelaDaLinha(Linha l) { return QLatin1String(descricao(l).tabela); }

ValidacaoTipo ValidaTipo(Linha l, const QString& codigo)
{
    const DescricaoLinha& d = descricao(l);
    const std::optional<Movimentos::TipoMovimento> t = Movimentos::ProcuraTipo(codigo);
    if (!t)
        return {std::nullopt, QStringLiteral("Tipo de Movimento Inexistente!"), false};
    const QString afecta = l == Linha::Entrada || l == Linha::Saida
                               ? t->afectaStk
                               : (l == Linha::DebFor || l == Linha::CredFor ? t->afectaFor : t->afectaCli);
    if (afecta.trimmed().toUpper() != QLatin1String(d.afecta))
        return {std::nullopt, QString::fromUtf8(d.critica), true};
    return {TipoAceite{t->codigo, t->descricao,
                       PreencheZeros(ProximoNumero(t->codigo, QLatin1String(d.tabela)), 10), afecta},
            {}, false};
}

void SomaSaldosConta(SomaConta& s, const QString& afecta, const QVariant& totaldoc)
{
    if (totaldoc.isNull() || afecta.size() < 2)
        return;
    const Currency v = Currency::fromDb(totaldoc);
    Currency assinado;
    if (afecta[1] == QLatin1Char('+'))
        assinado = v;
    else if (afecta[1] == QLatin1Char('-'))
        assinado = -v;
    else
        return;
    const QChar k = afecta[0].toUpper();
    if (k == QLatin1Char('D') || k == QLatin1Char('S'))
        s.debito += assinado;
    if (k == QLatin1Char('C') || k == QLatin1Char('S'))
        s.credito += assinado;
}

Saldos SaldosAEscrever(Modo modo, const SomaConta& s)
{
    if (modo == Modo::Acumulado)
        return {s.debito, s.credito};
    const Currency saldo = s.debito - s.credito;
    if (saldo > Currency())
        return {saldo, {}};
    return {{}, -saldo};
}

QString RecusaDatas(const QDate& corte, const QDate& lancamento)
{
    if (!corte.isValid() || !lancamento.isValid())
        return QStringLiteral("Data Inválida !");
    if (lancamento <= corte)
        return QStringLiteral("A Data de Lançamento nunca pode ser inferior à data limite de redução!");
    return {};
}

void SomaSaldosStock(SomaStock& s, const QString& afecta, const QVariant& quant)
{
    if (quant.isNull() || afecta.size() < 2)
        return;
    int sinal = 0;
    if (afecta[1] == QLatin1Char('+'))
        sinal = 1;
    else if (afecta[1] == QLatin1Char('-'))
        sinal = -1;
    Currency* soma = afecta[0] == QLatin1Char('E') ? &s.entradas : afecta[0] == QLatin1Char('S') ? &s.saidas : nullptr;
    if (!soma || sinal == 0)
        return;
    const Currency q = Currency::fromDouble(quant.toDouble());
    *soma += sinal > 0 ? q : -q;
}

namespace {
// The columns of the balance lines, written a batch at a time as they are
// made: the memory the phase takes does not grow with the lines.
class LinhasBalanco {
public:
    explicit LinhasBalanco(const QString& data) : m_data(data), m_cols(11) {}
    static constexpr qsizetype Lote = 1000;
    void acrescenta(const QString& produto, const QString& nome, const QString& armazem, const TipoBalanco& t,
                    const QString& numero, const QVariant& quant, Currency ptab, Currency pcusto,
                    const QVariant& totalcusto, const QVariant& totalnormal)
    {
        m_cols[0] << produto;
        m_cols[1] << nome;
        m_cols[2] << armazem;
        m_cols[3] << t.tipo;
        m_cols[4] << numero;
        m_cols[5] << t.afecta;
        m_cols[6] << ptab.toDb();
        m_cols[7] << pcusto.toDb();
        m_cols[8] << quant;
        m_cols[9] << totalcusto;
        m_cols[10] << totalnormal;
        if (m_cols[0].size() >= Lote)
            grava();
    }
    void grava()
    {
        if (m_cols[0].isEmpty())
            return;
        const int n = int(m_cols[0].size());
        QList<QVariantList> cols = std::exchange(m_cols, QList<QVariantList>(11));
        cols << QVariantList(n, m_data) << QVariantList(n, SemParceiro) << QVariantList(n, ObsReducao);
        db().execLote(QStringLiteral("insert into movpro (produto, nomep, armazem, tipo, numero, afecta, ptabela, "
                                     "pcusto, quant, totalcusto, totalnormal, data, cliente, obs) "
                                     "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                      cols);
    }

private:
    QString m_data;
    QList<QVariantList> m_cols;
};
}

namespace {
// The quantities of the entry and exit lines a pair's sums give.
SomaStock quantidadesDasLinhas(Modo modo, const SomaStock& s)
{
    if (modo == Modo::Acumulado)
        return s;
    const Currency saldo = s.entradas - s.saidas;
    return saldo > Currency() ? SomaStock{saldo, {}} : SomaStock{{}, -saldo};
}

// The phase's work tables: the sums by product and warehouse, the
// composites on file with the round each is taken out of its components in,
// and which of them is made of which.
const QString TabelaSomas = QStringLiteral("somasreducao");
const QString TabelaCompostos = QStringLiteral("compostosreducao");
const QString TabelaArestas = QStringLiteral("composicaoreducao");

// A product or warehouse code as the sums are keyed: in capitals, then
// compared exactly, so that codes differing only in letter case meet.
QString chave(const QString& expr) { return Sql::comCaixa(QStringLiteral("upper(%1)").arg(expr)); }

// The work table of the sums, one row per product and warehouse (their
// codes as chave() makes them) with the entries and exits as ten-thousandths:
// the movement lines up to the cut-off date by their effect codes, each
// quantity to 4 decimals as SomaSaldosStock takes it, and the rebuild's
// quantities. The engine sums them exactly, whatever their number.
void somaPares(const DinheiroSql& dinheiro, const QString& ateCorte, const QString& corte)
{
    const QString q = dinheiro.deNumero(QStringLiteral("quant"));
    const QString assinada =
        QStringLiteral("case substr(afecta, 2, 1) when '+' then %1 when '-' then -%1 else 0 end").arg(q);
    const QString doTipo = QStringLiteral("case when substr(afecta, 1, 1) = '%1' then %2 else 0 end");
    const QString linhas = QStringLiteral("select produto, armazem, %1 as e, %2 as s from movpro where ")
                               .arg(doTipo.arg(QStringLiteral("E"), assinada), doTipo.arg(QStringLiteral("S"), assinada))
                           + ateCorte;
    const QString reconstrucao = QStringLiteral("select produto, armazem, %1, %2 from %3")
                                     .arg(dinheiro.deNumero(QStringLiteral("AQuantE")),
                                          dinheiro.deNumero(QStringLiteral("AQuantS")),
                                          Sql::nome(QStringLiteral("transabal")));
    db().exec(Sql::apagaTemporaria(TabelaSomas));
    db().exec(Sql::copiaTemporaria(
                  TabelaSomas,
                  QStringLiteral("select %1 as produto, %2 as armazem, cast(sum(e) as bigint) as entradas, "
                                 "cast(sum(s) as bigint) as saidas from (%3 union all %4) m group by %1, %2")
                      .arg(chave(QStringLiteral("produto")), chave(QStringLiteral("armazem")), linhas,
                           reconstrucao)),
              {corte});
    // the table is made in the connection's own schema, and so its index
    db().exec(QStringLiteral("create index %1_p on %2 (produto)").arg(TabelaSomas, Sql::nome(TabelaSomas)));
}

// A balance line of a composite product is a movement line like any other:
// every later rebuild books its components from it. What the composite's lines
// will book is taken out of its components' sums, so that no component is
// counted twice. A composite's own sums are final before it is taken out of its
// components (composites first, each before the products it is made of).
//
// The composites are taken in rounds, each round by one statement that adds
// what its composites' lines book to the work table of the sums as rows of
// their own: a composite's round comes after the rounds of every composite
// made of it, so it has taken all they book from it. Where composites are
// made of each other in a circle, the first of them by code goes on alone.
// The composites and the composition between them are work tables too:
// nothing of them is held here.
void descontaComponentes(const DinheiroSql& dinheiro, Modo modo)
{
    const QString compostos = Sql::tabelaTemporaria(TabelaCompostos);
    const QString arestas = Sql::tabelaTemporaria(TabelaArestas);
    // the composites on file, of no round yet (-1): one not on file has no
    // balance lines, and its components keep what it booked
    db().exec(Sql::apagaTemporaria(TabelaCompostos));
    db().exec(Sql::copiaTemporaria(TabelaCompostos,
                                   QStringLiteral("select %1 as produto, -1 as ronda from composicao where %1 in "
                                                  "(select %2 from produto) group by %1")
                                       .arg(chave(QStringLiteral("produtobase")), chave(QStringLiteral("codigo")))));
    const QString porFazer = QStringLiteral("select count(*) from %1 where ronda = -1").arg(compostos);
    qint64 restam = db().scalar(porFazer).toLongLong();
    if (restam > 0) {
        db().exec(QStringLiteral("create index %1_p on %2 (produto)").arg(TabelaCompostos, Sql::nome(TabelaCompostos)));
        // which of them is made of which
        db().exec(Sql::apagaTemporaria(TabelaArestas));
        db().exec(Sql::copiaTemporaria(TabelaArestas,
                                       QStringLiteral("select k.produto as pai, f.produto as filho from composicao c "
                                                      "join %1 k on k.produto = %2 join %1 f on f.produto = %3")
                                           .arg(compostos, chave(QStringLiteral("c.produtobase")),
                                                chave(QStringLiteral("c.produtoref")))));
    }
    const QString ronda = QStringLiteral("update %1 set ronda = ? where ronda = -1 and produto not in (select "
                                         "a.filho from %2 a join %1 k on k.produto = a.pai where k.ronda in (-1, ?))")
                              .arg(compostos, arestas);
    const QString primeiroDoCirculo =
        QStringLiteral("update %1 set ronda = ? where produto = (select min(produto) from %1 where ronda = -1)")
            .arg(compostos);
    // the quantities of the composite's lines, as quantidadesDasLinhas gives them
    const QString e = modo == Modo::Acumulado ? QStringLiteral("x.e")
                                              : QStringLiteral("case when x.e - x.s > 0 then x.e - x.s else 0 end");
    const QString s = modo == Modo::Acumulado ? QStringLiteral("x.s")
                                              : QStringLiteral("case when x.e - x.s > 0 then 0 else x.s - x.e end");
    const QString vezes = QStringLiteral("-%1").arg(
        dinheiro.deNumero(QStringLiteral("%1 * %2").arg(DinheiroSql::valor(QStringLiteral("%1")),
                                                      dinheiro.numero(QStringLiteral("c.quantref")))));
    const QString somas = Sql::tabelaTemporaria(TabelaSomas);
    const QString desconto =
        QStringLiteral("insert into %1 (produto, armazem, entradas, saidas) select %2, x.armazem, %3, %4 from "
                       "(select t.produto, t.armazem, sum(t.entradas) as e, sum(t.saidas) as s from %1 t join %5 k "
                       "on k.produto = t.produto where k.ronda = ? group by t.produto, t.armazem) x "
                       "join composicao c on %6 = x.produto")
            .arg(somas, chave(QStringLiteral("c.produtoref")), vezes.arg(e), vezes.arg(s), compostos,
                 chave(QStringLiteral("c.produtobase")));
    for (int r = 0; restam > 0; ++r) {
        db().exec(ronda, {r, r});
        qint64 agora = db().scalar(porFazer).toLongLong();
        if (agora == restam) {
            db().exec(primeiroDoCirculo, {r});
            --agora;
        }
        restam = agora;
        db().exec(desconto, {r});
    }
    db().exec(Sql::apagaTemporaria(TabelaArestas));
    db().exec(Sql::apagaTemporaria(TabelaCompostos));
}
}

void FaseStock(const ParametrosReducao& p, const Progresso& progresso)
{
    const QString corte = FormataDataBD(p.corte);
    const FiltroReducao filtro{corte};
    // every derived movement of what the run removes, whatever its date
    CalculaTransaBal(QStringLiteral("1900-01-01"), QStringLiteral("9999-12-31"), {}, nullptr, &filtro);
    Numeracao nEnt(p.entrada.tipo, QStringLiteral("movpro"));
    Numeracao nSai(p.saida.tipo, QStringLiteral("movpro"));

    const QString ateCorte = Sql::dataValida(QStringLiteral("data")) + QStringLiteral(" and data <= ?");
    {
        const DinheiroSql dinheiro(db());
        somaPares(dinheiro, ateCorte, corte);
        descontaComponentes(dinheiro, p.modo);
    }
    // the warehouses in their stored order, with their keys
    QList<std::pair<QString, QString>> armazens;
    {
        QSqlQuery q = db().exec(QStringLiteral("select codigo, %1 from armazem order by %2")
                                    .arg(chave(QStringLiteral("codigo")), Sql::idLinha()));
        while (db().next(q))
            armazens.append({q.value(0).toString(), q.value(1).toString()});
    }

    // Each product in code order with its rows of sums beside it, added up by
    // warehouse as they come; its balance lines when the next product starts.
    LinhasBalanco linhas(FormataDataBD(p.lancamento));
    QList<std::pair<QString, SomaStock>> doProduto;  // by warehouse key
    QString produto, nome;
    Currency pcusto, ptab;
    const auto escreveProduto = [&] {
        for (const auto& [armazem, chaveArmazem] : armazens) {
            const auto i = std::find_if(doProduto.cbegin(), doProduto.cend(),
                                        [&](const auto& a) { return a.first == chaveArmazem; });
            if (i == doProduto.cend())
                continue;
            // accumulated: the quantity and totals in double precision, as summed;
            // single: one balance, its totals as money
            const SomaStock q = quantidadesDasLinhas(p.modo, i->second);
            auto escreve = [&](Currency qt, const TipoBalanco& t, Numeracao& n) {
                if (qt.isZero())
                    return;
                if (p.modo == Modo::Acumulado)
                    linhas.acrescenta(produto, nome, armazem, t, n.proximo(), qt.toDouble(), ptab, pcusto,
                                      pcusto.toDouble() * qt.toDouble(), ptab.toDouble() * qt.toDouble());
                else
                    linhas.acrescenta(produto, nome, armazem, t, n.proximo(), qt.toDb(), ptab, pcusto,
                                      (pcusto * qt.toDouble()).toDb(), (ptab * qt.toDouble()).toDb());
            };
            escreve(q.entradas, p.entrada, nEnt);
            escreve(q.saidas, p.saida, nSai);
        }
        doProduto.clear();
    };
    {
        Percurso q(db(), QStringLiteral("select p.codigo, p.nome, p.prec_medio, p.ptab, s.armazem, s.entradas, "
                                        "s.saidas from produto p left join %1 s on s.produto = %2 order by p.codigo")
                             .arg(Sql::tabelaTemporaria(TabelaSomas), chave(QStringLiteral("p.codigo"))));
        bool primeiro = true;
        while (q.next()) {
            const QString codigo = q.texto(0);
            if (primeiro || codigo != produto) {
                if (!primeiro)
                    escreveProduto();
                primeiro = false;
                produto = codigo;
                progresso(QStringLiteral("Calculando Saldos de Produtos (") + produto + QLatin1Char(')'));
                nome = q.texto(1);
                pcusto = Currency::fromDb(q.valor(2));
                ptab = Currency::fromDb(q.valor(3));
            }
            const QVariant armazem = q.valor(4);
            if (armazem.isNull())
                continue;
            const QString k = armazem.toString();
            auto i = std::find_if(doProduto.begin(), doProduto.end(), [&](const auto& a) { return a.first == k; });
            if (i == doProduto.end())
                i = doProduto.insert(doProduto.end(), {k, {}});
            i->second.entradas += Currency::fromRaw(q.inteiro(5));
            i->second.saidas += Currency::fromRaw(q.inteiro(6));
        }
        if (!primeiro)
            escreveProduto();
    }
    linhas.grava();
    db().exec(Sql::apagaTemporaria(TabelaSomas));
    progresso(QStringLiteral("Limpando Movimentos em Stocks"));
    db().exec(QStringLiteral("delete from movpro where ") + ateCorte, {corte});
}

void FasePurga(const ParametrosReducao& p, const Progresso& progresso)
{
    const QString corte = FormataDataBD(p.corte);
    // The rows purged are told one by one as they are read, then deleted by
    // the same condition: no list of them is held.
    progresso(QStringLiteral("Limpando Movimentos de Envelopes"));
    {
        Percurso q(db(), QStringLiteral("select numero from envelopes where ") + CondicaoLiquidados()
                             + QStringLiteral(" order by numero, record"),
                   {corte});
        while (q.next())
            progresso(QStringLiteral("Limpando Movimentos do Envelope (") + q.texto(0) + QLatin1Char(')'));
    }
    // a purged kit line's components; what is left of the envelopes that
    // lose their last line (none of their lines stays); then the lines
    const QString purgada = QStringLiteral("select 1 from envelopes e where envlinkit.envelope = e.numero and ");
    // (the kit rows have no fields of those names: the condition's are the envelope line's)
    const QString liquidada = CondicaoLiquidados();
    db().exec(QStringLiteral("delete from envlinkit where exists (") + purgada
                  + QStringLiteral("envlinkit.envreco = e.record and ") + liquidada + QLatin1Char(')'),
              {corte});
    db().exec(QStringLiteral("delete from envlinkit where exists (") + purgada + liquidada
                  + QStringLiteral(") and not exists (") + purgada + QStringLiteral("case when ") + liquidada
                  + QStringLiteral(" then 1 else 0 end = 0)"),
              {corte, corte});
    db().exec(QStringLiteral("delete from envelopes where ") + CondicaoLiquidados(), {corte});
    {
        Percurso q(db(),
                   QStringLiteral("select numero from molduras where ") + CondicaoLiquidados() + QStringLiteral(" order by numero"),
                   {corte});
        while (q.next())
            progresso(QStringLiteral("Limpando Movimentos da Moldura (") + q.texto(0) + QLatin1Char(')'));
    }
    db().exec(QStringLiteral("delete from moldlin where numero in (select numero from molduras where ")
                  + CondicaoLiquidados() + QLatin1Char(')'),
              {corte});
    db().exec(QStringLiteral("delete from molduras where ") + CondicaoLiquidados(), {corte});
    progresso(QStringLiteral("Limpando Historico"));
    db().exec(QStringLiteral("delete from History where datahora >= ? and datahora < ?"),
              {corte, FormataDataBD(p.corte.addDays(1))});
    progresso(QStringLiteral("Limpando Historico de movimentos em Fornecedores"));
    db().exec(QStringLiteral("delete from histpmc where data <= ?"), {corte});
}

void FaseClientes(const ParametrosReducao& p, const Progresso& progresso)
{
    faseConta(contaClientes(), p, p.debCli, p.credCli, progresso);
}

void FaseFornecedores(const ParametrosReducao& p, const Progresso& progresso)
{
    faseConta(contaFornecedores(), p, p.debFor, p.credFor, progresso);
}

ReductionRun::ReductionRun(ParametrosReducao p, Progresso progresso)
    : m_p(std::move(p)), m_progresso(std::move(progresso))
{
}

void ReductionRun::acrescentaFase(Fase f) { m_fases.append(std::move(f)); }

bool ReductionRun::corre()
{
    const Progresso mostra = m_progresso ? m_progresso : Progresso([](const QString&) {});
    const bool ok = tenta([&] {
        Transaction tx;
        FaseClientes(m_p, mostra);
        FaseFornecedores(m_p, mostra);
        FaseStock(m_p, mostra);
        FasePurga(m_p, mostra);
        for (const Fase& f : m_fases)
            f(m_p, mostra);
        tx.commit();
    });
    if (ok)
        mostra(QStringLiteral("Fim"));
    return ok;
}

}
