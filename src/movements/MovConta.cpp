/*
 * Describes the customer and supplier accounts as data and holds the rules for entering a document
 * on either. The description passed in chooses the table, the module, the VAT kind and the effect
 * code, so both accounts share the same functions. GravaDocumentoConta() works out the totals
 * itself but does not call RecusaTipo() or RecusaIva(), so the caller must run those checks first
 * and fill in the effect code.
 */
#include "movements/MovConta.h"

#include "common/Codigos.h"
#include "common/Historico.h"
#include "platform/Db.h"
#include "platform/Escrita.h"
#include "platform/Sessao.h"

namespace Movimentos {

namespace {
// The effect code that counts as no effect; anything else in the other account or in stock makes a
// type multiple.
const QString NA = QStringLiteral("NA");
const QString Multipla = QStringLiteral("Atenção! Este Tipo é de Afectação Multipla. Impossivel Lançar.");
}

// The values are positional and must follow the field order of DescricaoConta; the closing three
// are fornecedor, seleccionaParceiro and seleccionaProposta. The object is built on the first call
// and the reference stays valid afterwards.
const DescricaoConta& contaClientes()
{
    static const DescricaoConta d{
        QStringLiteral("WMovcli"),
        QStringLiteral("Movimentos em Clientes"),
        QStringLiteral("movcli"),
        QStringLiteral("Cliente"),
        QStringLiteral("Cliente...........:"),
        QStringLiteral("clientes"),
        QStringLiteral("Cliente Inexistente !"),
        QStringLiteral("Tem que preencher o Cliente"),
        QStringLiteral("Pesquisa de Clientes"),
        QStringLiteral("Nome do Cliente"),
        QStringLiteral("CL"),
        QStringLiteral("Só pode lançar Tipos de Movimento com afectação em Clientes"),
        QStringLiteral("V"),
        QStringLiteral("Este Tipo de Iva não é de Vendas. Impossivel Lançar com este Código"),
        false,
        true,
        true};
    return d;
}

const DescricaoConta& contaFornecedores()
{
    static const DescricaoConta d{
        QStringLiteral("WMovFor"),
        QStringLiteral("Entrada De Movimentos de Fornecedores"),
        QStringLiteral("movfor"),
        QStringLiteral("Fornecedor"),
        QStringLiteral("Fornecedor........:"),
        QStringLiteral("fornecedor"),
        QStringLiteral("Fornecedor Inexistente !"),
        QStringLiteral("Tem que preencher o Fornecedor"),
        QStringLiteral("Pesquisa de Fornecedores"),
        QStringLiteral("Nome do Fornecedor"),
        QStringLiteral("FO"),
        QStringLiteral("Só pode lançar Tipos de Movimento com afectação em Fornecedores"),
        QStringLiteral("C"),
        QStringLiteral("Este Tipo de Iva não é de Compras. Impossivel Lançar com este Código"),
        true,
        false,
        false};
    return d;
}

// For a value of 200, a discount of 10 and a rate of 23, the discount is 20, the VAT is 23% of
// 180, or 41.40, and the total is 221.40.
TotaisDoc CalculaTotalDoc(Currency valor, Currency descT, Currency ivat)
{
    TotaisDoc t;
    t.descV = Currency::fromDouble(valor.toDouble() * (descT.toDouble() / 100.0));
    // Uses the discount already converted to Currency, so the VAT base agrees with the stored
    // discount.
    t.ivav = Currency::fromDouble((ivat.toDouble() / 100.0) * (valor - t.descV).toDouble());
    t.total = valor - t.descV + t.ivav;
    return t;
}

// The missing type is tested first because the later checks read its fields.
QString RecusaTipo(const DescricaoConta& d, const std::optional<TipoMovimento>& tipo)
{
    if (!tipo)
        return QStringLiteral("Tipo de Movimento Inexistente!");
    if (tipo->modulo != d.modulo)
        return QStringLiteral("Este Tipo de Movimento Não Pertence a este Módulo");
    // The effect on the other party's account is the one examined: a customer document is refused
    // if its type also touches suppliers or stock.
    const QString outra = d.fornecedor ? tipo->afectaCli : tipo->afectaFor;
    if (outra != NA || tipo->afectaStk != NA)
        return Multipla + QLatin1Char('\n') + d.segundaLinhaEfeito;
    return {};
}

QString RecusaIva(const DescricaoConta& d, const std::optional<CodigoIva>& iva)
{
    if (!iva)
        return QStringLiteral("Codigo de Iva Inexistente!");
    if (iva->tipo.toString() != d.tipoIva)
        return d.ivaErrado;
    return {};
}

QString EfeitoDoTipo(const DescricaoConta& d, const TipoMovimento& tipo)
{
    return d.fornecedor ? tipo.afectaFor : tipo.afectaCli;
}

QString GravaDocumentoConta(const DescricaoConta& d, const DocumentoConta& doc, const QString& proposta)
{
    const TotaisDoc t = CalculaTotalDoc(doc.valor, doc.descT, doc.ivat);
    // Opened before the number is taken, so the number, the row and the History entry stand or
    // fall together.
    Transaction tr;
    // If the proposal was "0000000042" and the document still carries it, a fresh number is drawn,
    // which may differ; "0000000050" typed over it is kept. An empty proposal also keeps the
    // document's number. Callers must show the returned number.
    const QString numero =
        (!proposta.isEmpty() && doc.numero == proposta) ? NumeroDocumento(doc.tipo, d.tabela) : doc.numero;
    // The balance starts equal to the total. descontot holds the percentage and descontov the
    // amount it comes to.
    QVariantMap c{{d.campoParceiro, doc.parceiro},
                  {QStringLiteral("Data"), FormataDataBD(doc.data)},
                  {QStringLiteral("Tipo"), doc.tipo},
                  {QStringLiteral("Numero"), numero},
                  {QStringLiteral("Obs"), doc.obs},
                  {QStringLiteral("Valor"), doc.valor.toDb()},
                  {QStringLiteral("descontov"), t.descV.toDb()},
                  {QStringLiteral("descontot"), doc.descT.toDouble()},
                  {QStringLiteral("TotalDoc"), t.total.toDb()},
                  {QStringLiteral("Saldo"), t.total.toDb()},
                  {QStringLiteral("Afecta"), doc.afecta},
                  {QStringLiteral("utilizador"), sessao().CodUtilizador},
                  {QStringLiteral("DataVenc"), doc.dataVenc.isValid() ? FormataDataBD(doc.dataVenc) : QString()},
                  {QStringLiteral("totaliva"), t.ivav.toDb()},
                  {QStringLiteral("CondPag"), doc.condPag}};
    // Supplier rows also fill VAT slot 1: code, rate, base after discount and VAT amount, which in
    // the example of 200 are 180 and 41.40.
    if (d.fornecedor) {
        c.insert(QStringLiteral("ivatab1"), doc.ivac);
        c.insert(QStringLiteral("ivatax1"), doc.ivat.toDouble());
        c.insert(QStringLiteral("IvaInc1"), (doc.valor - t.descV).toDb());
        c.insert(QStringLiteral("IvaVal1"), t.ivav.toDb());
    }
    Escrita::insereLinha(db(), d.tabela, c);
    GravaHistorico(QStringLiteral("Lançamento ") + doc.tipo + QStringLiteral("  ") + numero, QStringLiteral("C"));
    tr.commit();
    return numero;
}

}
