#include "maintenance/Reducao.h"

#include "common/Codigos.h"
#include "common/TrataErro.h"
#include "platform/Db.h"
#include "platform/Escrita.h"
#include "movements/Consultas.h"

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
        for (const Fase& f : m_fases)
            f(m_p, mostra);
        tx.commit();
    });
    if (ok)
        mostra(QStringLiteral("Fim"));
    return ok;
}

}
