#include "maintenance/Reducao.h"

#include "common/Codigos.h"
#include "common/TrataErro.h"
#include "platform/Db.h"
#include "platform/Escrita.h"
#include "platform/Percurso.h"
#include "movements/Consultas.h"
#include "platform/Sql.h"
#include "stock/TransaBal.h"

#include <QHash>
#include <QPair>
#include <QSet>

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

    // the documents are read to the end before the first balance row is written
    struct Parceiro {
        QString codigo;
        SomaConta soma;
    };
    QList<Parceiro> parceiros;
    {
        Percurso q(db(), sql, binds);
        while (q.next()) {
            const QString codigo = q.texto(0);
            if (parceiros.isEmpty() || parceiros.last().codigo != codigo)
                parceiros.append({codigo, {}});
            const QVariant afecta = q.valor(1);
            if (!afecta.isNull())
                SomaSaldosConta(parceiros.last().soma, afecta.toString(), q.valor(2));
        }
    }
    for (const Parceiro& pa : parceiros) {
        progresso(c.calculando + pa.codigo + QLatin1Char(')'));
        const Saldos s = SaldosAEscrever(p.modo, pa.soma);
        if (!s.debito.isZero())
            escreveSaldo(c, pa.codigo, deb, nDeb, s.debito, lancamento);
        if (!s.credito.isZero())
            escreveSaldo(c, pa.codigo, cred, nCred, s.credito, lancamento);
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
// A product and warehouse, matched without regard to letter case as the code
// columns compare.
QPair<QString, QString> par(const QString& produto, const QString& armazem)
{
    return {produto.toUpper(), armazem.toUpper()};
}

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
using Somas = QHash<QPair<QString, QString>, SomaStock>;

// The quantities of the entry and exit lines a pair's sums give.
SomaStock quantidadesDasLinhas(Modo modo, const SomaStock& s)
{
    if (modo == Modo::Acumulado)
        return s;
    const Currency saldo = s.entradas - s.saidas;
    return saldo > Currency() ? SomaStock{saldo, {}} : SomaStock{{}, -saldo};
}

// A balance line of a composite product is a movement line like any other:
// every later rebuild books its components from it. What the composite's lines
// will book is taken out of its components' sums, so that no component is
// counted twice. A composite's own sums are final before it is taken out of its
// components (composites first, each before the products it is made of).
void descontaComponentes(Somas& somas, const QStringList& armazens, Modo modo)
{
    struct Componente {
        QString produto;
        double quantref;
    };
    QHash<QString, QList<Componente>> composicao;
    {
        QSqlQuery q = db().exec(QStringLiteral("select produtobase, produtoref, quantref from composicao"));
        while (db().next(q))
            composicao[q.value(0).toString().toUpper()].append({q.value(1).toString(), q.value(2).toDouble()});
    }
    if (composicao.isEmpty())
        return;
    QSet<QString> emFicha;
    {
        QSqlQuery q = db().exec(QStringLiteral("select codigo from produto"));
        while (db().next(q))
            emFicha.insert(q.value(0).toString().toUpper());
    }
    // composites in an order that puts each before its components
    QStringList ordem;
    QSet<QString> vistos;
    std::function<void(const QString&)> visita = [&](const QString& produto) {
        if (vistos.contains(produto))
            return;
        vistos.insert(produto);
        for (const Componente& c : composicao.value(produto))
            if (composicao.contains(c.produto.toUpper()))
                visita(c.produto.toUpper());
        ordem.prepend(produto);
    };
    for (auto i = composicao.cbegin(); i != composicao.cend(); ++i)
        visita(i.key());
    for (const QString& produto : ordem) {
        if (!emFicha.contains(produto))
            continue;  // no balance lines: its components keep what it booked
        for (const QString& armazem : armazens) {
            auto i = somas.constFind(par(produto, armazem));
            if (i == somas.cend())
                continue;
            const SomaStock linhas = quantidadesDasLinhas(modo, *i);
            for (const Componente& c : composicao.value(produto)) {
                SomaStock& s = somas[par(c.produto, armazem)];
                s.entradas -= Currency::fromDouble(linhas.entradas.toDouble() * c.quantref);
                s.saidas -= Currency::fromDouble(linhas.saidas.toDouble() * c.quantref);
            }
        }
    }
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

    // one walk of the lines up to the cut-off date and one of the work table,
    // summed by product and warehouse
    Somas somas;
    const QString ateCorte = Sql::dataValida(QStringLiteral("data")) + QStringLiteral(" and data <= ?");
    {
        Percurso q(db(), QStringLiteral("select produto, armazem, afecta, quant from movpro where ") + ateCorte, {corte});
        while (q.next())
            SomaSaldosStock(somas[par(q.texto(0), q.texto(1))], q.texto(2), q.valor(3));
    }
    {
        Percurso q(db(), QStringLiteral("select produto, armazem, AQuantE, AQuantS from %1")
                             .arg(Sql::nome(QStringLiteral("transabal"))));
        while (q.next()) {
            SomaStock& s = somas[par(q.texto(0), q.texto(1))];
            s.entradas += Currency::fromDouble(q.valor(2).toDouble());
            s.saidas += Currency::fromDouble(q.valor(3).toDouble());
        }
    }
    QStringList armazens;
    {
        QSqlQuery q = db().exec(QStringLiteral("select codigo from armazem order by ") + Sql::idLinha());
        while (db().next(q))
            armazens << q.value(0).toString();
    }
    descontaComponentes(somas, armazens, p.modo);

    LinhasBalanco linhas(FormataDataBD(p.lancamento));
    Percurso q(db(), QStringLiteral("select codigo, nome, prec_medio, ptab from produto order by codigo"));
    while (q.next()) {
        const QString produto = q.texto(0);
        progresso(QStringLiteral("Calculando Saldos de Produtos (") + produto + QLatin1Char(')'));
        const QString nome = q.texto(1);
        const Currency pcusto = Currency::fromDb(q.valor(2));
        const Currency ptab = Currency::fromDb(q.valor(3));
        for (const QString& armazem : armazens) {
            auto i = somas.constFind(par(produto, armazem));
            if (i == somas.cend())
                continue;
            // accumulated: the quantity and totals in double precision, as summed;
            // single: one balance, its totals as money
            const SomaStock q = quantidadesDasLinhas(p.modo, *i);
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
    }
    linhas.grava();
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
