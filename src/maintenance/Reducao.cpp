#include "maintenance/Reducao.h"

#include "common/Codigos.h"
#include "common/TrataErro.h"
#include "platform/Db.h"
#include "platform/Escrita.h"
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
        QSqlQuery q = db().exec(sql, binds);
        while (db().next(q)) {
            const QString codigo = q.value(0).toString();
            if (parceiros.isEmpty() || parceiros.last().codigo != codigo)
                parceiros.append({codigo, {}});
            if (!q.value(1).isNull())
                SomaSaldosConta(parceiros.last().soma, q.value(1).toString(), q.value(2));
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

// The columns of the balance lines, written in one batch.
class LinhasBalanco {
public:
    explicit LinhasBalanco(const QString& data) : m_data(data), m_cols(11) {}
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
    }
    void grava()
    {
        if (m_cols[0].isEmpty())
            return;
        const int n = int(m_cols[0].size());
        QList<QVariantList> cols = m_cols;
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
        QSqlQuery q = db().exec(QStringLiteral("select produto, armazem, afecta, quant from movpro where ") + ateCorte,
                                {corte});
        while (db().next(q))
            SomaSaldosStock(somas[par(q.value(0).toString(), q.value(1).toString())], q.value(2).toString(),
                            q.value(3));
    }
    {
        QSqlQuery q = db().exec(QStringLiteral("select produto, armazem, AQuantE, AQuantS from %1")
                                    .arg(Sql::nome(QStringLiteral("transabal"))));
        while (db().next(q)) {
            SomaStock& s = somas[par(q.value(0).toString(), q.value(1).toString())];
            s.entradas += Currency::fromDouble(q.value(2).toDouble());
            s.saidas += Currency::fromDouble(q.value(3).toDouble());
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
    QSqlQuery q = db().exec(QStringLiteral("select codigo, nome, prec_medio, ptab from produto order by codigo"));
    while (db().next(q)) {
        const QString produto = q.value(0).toString();
        progresso(QStringLiteral("Calculando Saldos de Produtos (") + produto + QLatin1Char(')'));
        const QString nome = q.value(1).toString();
        const Currency pcusto = Currency::fromDb(q.value(2));
        const Currency ptab = Currency::fromDb(q.value(3));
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
    progresso(QStringLiteral("Limpando Movimentos de Envelopes"));
    {
        QVariantList numeros, records;
        QSqlQuery q = db().exec(QStringLiteral("select numero, record from envelopes where ") + CondicaoLiquidados()
                                    + QStringLiteral(" order by numero, record"),
                                {corte});
        while (db().next(q)) {
            numeros << q.value(0);
            records << q.value(1);
        }
        for (const QVariant& n : numeros)
            progresso(QStringLiteral("Limpando Movimentos do Envelope (") + n.toString() + QLatin1Char(')'));
        if (!numeros.isEmpty()) {
            // a purged kit line's components, the line, then what is left of
            // the envelopes that lost their last line
            db().execLote(QStringLiteral("delete from envlinkit where envelope = ? and envreco = ?"),
                          {numeros, records});
            db().execLote(QStringLiteral("delete from envelopes where record = ?"), {records});
            db().execLote(QStringLiteral("delete from envlinkit where envelope = ? and not exists "
                                         "(select 1 from envelopes e where e.numero = envlinkit.envelope)"),
                          {numeros});
        }
    }
    {
        QVariantList numeros;
        QSqlQuery q = db().exec(
            QStringLiteral("select numero from molduras where ") + CondicaoLiquidados() + QStringLiteral(" order by numero"),
            {corte});
        while (db().next(q))
            numeros << q.value(0);
        for (const QVariant& n : numeros)
            progresso(QStringLiteral("Limpando Movimentos da Moldura (") + n.toString() + QLatin1Char(')'));
        if (!numeros.isEmpty()) {
            db().execLote(QStringLiteral("delete from moldlin where numero = ?"), {numeros});
            db().execLote(QStringLiteral("delete from molduras where numero = ?"), {numeros});
        }
    }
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
