/*
 * Test support for the sale logic: it fills the tables the counter reads and hands a scripted
 * SatelitesFalsos to a Balcao, so that the menu loop runs without a window. Each satellite call is
 * logged in `pedidos`, then runs the step a test installed or falls back to a default, which for
 * most windows clears the field that tells a cancelled window from a finished one. Steps write
 * straight into the EstadoVenda they are given; the test then reads `b.v` and `sat.pedidos`.
 * Scripted answers are taken from the front of their lists, so they must be queued before the call
 * that uses them.
 */
#pragma once
// A counter on a fresh database: the configuration of the counter (warehouse
// "B01", VAT "NO" 23 % and "RE" 6 %, walk-in customer 00000001), a few
// customers, and satellites that answer as the test tells them.
#include "counter/Balcao.h"
#include "common/Alert.h"
#include "platform/Db.h"
#include "platform/Sessao.h"
#include "support/Fixtures.h"

#include <functional>

// Amounts are written as text, so a value such as 4.255 is never a binary double on its way into a
// test.
inline Currency cur(const char* t)
{
    Currency c;
    Currency::parse(QString::fromLatin1(t), &c);
    return c;
}

// Satellites of a test: the menu answers in turn (0 once they run out), each
// line window runs the test's step; what was asked is recorded.
struct SatelitesFalsos : SatelitesBalcao {
    QList<int> opcoes;
    std::function<void(EstadoVenda&)> naProduto, noEnvelope, naMoldura, nosRecibos;
    QStringList pedidos;
    int menu() override
    {
        pedidos << QStringLiteral("menu");
        // 0 ends the menu loop, so a test whose list runs out stops instead of asking for ever.
        return opcoes.isEmpty() ? 0 : opcoes.takeFirst();
    }
    void produto(EstadoVenda& v) override
    {
        // An empty Produto is how the loop learns that the window was cancelled; a step that wants
        // a line must fill it.
        pedidos << QStringLiteral("produto");
        if (naProduto)
            naProduto(v);
        else
            v.Produto.clear();
    }
    void envelope(EstadoVenda& v) override
    {
        pedidos << QStringLiteral("envelope");
        if (noEnvelope)
            noEnvelope(v);
        else
            v.NEnvelope.clear();
    }
    void moldura(EstadoVenda& v) override
    {
        pedidos << QStringLiteral("moldura");
        if (naMoldura)
            naMoldura(v);
        else
            v.NumMold.clear();
    }
    void recibos(EstadoVenda& v) override
    {
        // No default here: the receipts window hands no field back to the loop.
        pedidos << QStringLiteral("recibos");
        if (nosRecibos)
            nosRecibos(v);
    }
    void processar() override { pedidos << QStringLiteral("processar"); }
    void focoCliente() override { pedidos << QStringLiteral("focoCliente"); }

    // the closing: the password answers with `passwords` in turn ("" refuses)
    QStringList passwords;
    std::function<void(EstadoVenda&, const QString&)> noTipo;
    std::function<void(EstadoVenda&)> nosDados;
    QList<ProdutoATransferir> propostas;
    QStringList impressos;
    bool pedePassMov() override
    {
        pedidos << QStringLiteral("password");
        const QString u = passwords.isEmpty() ? QString() : passwords.takeFirst();
        // Set before the answer is known, so a refusal, or a list that has run out, also empties
        // the session's UtilizadorMov.
        sessao().UtilizadorMov = u;
        return !u.isEmpty();
    }
    void tipo(EstadoVenda& v, const QString& preset) override
    {
        // The preset is part of the record: a preset "VD" is logged as "tipo VD", an empty one as
        // "tipo " with its trailing space.
        pedidos << QStringLiteral("tipo ") + preset;
        if (noTipo)
            noTipo(v, preset);
        else
            v.TipoMov.clear();
    }
    void dadosCliente(EstadoVenda& v) override
    {
        // Unlike the other defaults this one sets a field; a step in `nosDados` replaces it whole
        // and must see to CancCli0 itself.
        pedidos << QStringLiteral("dados");
        if (nosDados)
            nosDados(v);
        else
            v.CancCli0 = QStringLiteral("1");
    }
    void propoeTransferencia(const ProdutoATransferir& p) override
    {
        pedidos << QStringLiteral("transferencia");
        propostas << p;
    }
    void imprime(const QString& tipo, const QString& numero) override
    {
        pedidos << QStringLiteral("imprime");
        impressos << tipo + QLatin1Char(' ') + numero;
    }
    void cartao() override { pedidos << QStringLiteral("cartao"); }
    void falhaConfiguracao() override { pedidos << QStringLiteral("falhaConfiguracao"); }
};

class BalcaoTest : public DbTest {
protected:
    void SetUp() override
    {
        // An update, so the fresh database must already hold the row. CodCliDiv is '1' while the
        // customer is '00000001': the code is padded to eight digits when used.
        db().exec("update configura set balcarma = 'B01', balciva = 'NO', CodCliDiv = '1', "
                  "PEnvelope = 'ENV', PMoldura = 'MOLD'");
        db().exec("insert into tabela_iva (CODIGO, DESCRICAO, taxa) values ('NO', 'Normal', 23), "
                  "('RE', 'Reduzida', 6)");
        db().exec("insert into situacao (CODIGO, DESCRICAO, BLOQ_CLI, BLOQ_PRO) values "
                  "('A', 'Activo', 0, 0), ('B', 'Bloqueado', 1, 1)");
        cliente("00000001", "Clientes Diversos", "A");
        db().exec("insert into produto (Codigo, NOME, Contador) values ('ENV', 'Envelope', 0), "
                  "('MOLD', 'Moldura', 0)");
    }
    // The scripted answers outlive the test object; left over, they would answer the next test's
    // questions.
    void TearDown() override { Alert::limpaTeste(); }
    // `situacao` and `perc` are variants so that `{}` can store a null.
    void cliente(const char* codigo, const char* nome, const QVariant& situacao, const QVariant& perc = {},
                 double desconto = 0, int condPag = 0)
    {
        db().exec("insert into clientes (CODIGO, NOME, SITUACAO, perccartao, Desconto, Cond_Pagam) "
                  "values (?, ?, ?, ?, ?, ?)",
                  {QString::fromLatin1(codigo), QString::fromUtf8(nome), situacao, perc, desconto, condPag});
    }
    // Declared before `b`, which is built on it: members are constructed in this order and
    // destroyed in the reverse one.
    SatelitesFalsos sat;
    Balcao b{sat};
};
