/*
 * Carries a counter sale from its reset to its posting, keeping the whole state in `v` and
 * reaching the windows through `m_s`. IniciaBalcao empties the registers and loads the
 * configuration, cicloMenu then adds lines and recalculates the totals, and fecho checks the sale,
 * stores it and resets for the next customer. A closing that is given up runs cicloMenu again from
 * inside fecho, so fecho returns only when that loop has ended. Database reads go through tenta,
 * and its false result is kept apart from a record that was read and not found.
 */
#include "counter/Balcao.h"

#include "common/Alert.h"
#include "common/Codigos.h"
#include "common/Mensagens.h"
#include "common/TrataErro.h"
#include "platform/Db.h"
#include "platform/Sessao.h"
#include "stock/Configura.h"

#include <QSqlQuery>

// A blank setting comes back empty instead of being filled to 8, so that callers can tell with
// isEmpty() that no walk-in customer is configured.
QString clienteDiversos()
{
    const QString c = Configura::texto(QStringLiteral("codclidiv")).trimmed();
    return c.isEmpty() ? c : PreencheZeros(c, 8, QStringLiteral("0"));
}

bool Balcao::IniciaBalcao()
{
    v.ComCartao = false;
    v.TotIliq = v.Descontos = v.TotalDoc = v.TotalDocE = v.Entregou = v.Troco = Currency();
    v.ListView1.clear();
    v.PVenda = v.PCusto = v.Desconto = v.DescCli = Currency();
    v.Quantidade = 0;
    v.NumMold.clear();
    v.Produto.clear();
    v.ProdutoD.clear();
    v.TipoMov.clear();
    v.NumeroDoc.clear();
    v.CancCli0.clear();
    v.NomeCli0.clear();
    v.MoradaCli0.clear();
    v.TelefoneCli0.clear();
    v.ContribCli0.clear();

    // A return inside the lambda leaves only the lambda, so `bom` turns true at its last step
    // alone: a missing setting, an unknown VAT code and a failed read all end in false.
    bool bom = false;
    tenta([&] {
        const QString armazem = Configura::texto(QStringLiteral("balcarma"));
        if (armazem.trimmed().isEmpty()) {
            MsgBox(QStringLiteral("Erro de Configuração. Não tem o Codigo de Armazem do Balcão definido nas "
                                  "Configurações"));
            return;
        }
        v.ArmazemBalcao = armazem;
        const QString iva = Configura::texto(QStringLiteral("balciva"));
        if (iva.trimmed().isEmpty()) {
            MsgBox(QStringLiteral("Erro de Configuração. Não tem o Codigo de Iva do Balcão definido nas "
                                  "Configurações"));
            return;
        }
        v.IvaBalcao = iva;
        const QVariant taxa =
            db().scalar(QStringLiteral("select taxa from tabela_iva where CODIGO = ?"), {iva});
        if (!taxa.isValid()) {
            MsgBox(QStringLiteral("Erro de Configuração. O Cod. de Iva definido na Configuração , não existe na "
                                  "tabela de IVA"));
            return;
        }
        // The rate becomes a multiplier: a rate of 23 gives 0.23 as a percentage of 1, and adding
        // 1 makes the factor 1.23.
        v.FactorIva = percentagem(Currency::fromDb(taxa), Currency::fromInt(1)) + Currency::fromInt(1);
        bom = true;
    });
    if (!bom)
        return false;

    // The walk-in customer unread (told): the sale starts without one, the
    // clerk types the customer, and the closing reads the setting again and
    // stops where it cannot.
    QString diversos;
    if (!tenta([&] { diversos = clienteDiversos(); }))
        return true;
    if (!diversos.isEmpty()) {
        v.Cliente = diversos;
        // The result is not looked at: a refused walk-in customer has already been reported and
        // emptied by entradaCliente, and the counter's own configuration is good, so the sale can
        // still start.
        entradaCliente();
    }
    return true;
}

bool Balcao::entradaCliente()
{
    if (v.Cliente.trimmed().isEmpty())
        return true;
    v.Cliente = PreencheZeros(v.Cliente, 8, QStringLiteral("0"));
    bool existe = true;
    // `lido` and `existe` separate two outcomes: a read that failed clears the name too and shows
    // no further message here, while a code without a record gets the "Cliente Inexistente !"
    // message.
    const bool lido = tenta([&] {
        QSqlQuery q = db().exec(QStringLiteral("select NOME, Desconto, SITUACAO, Cond_Pagam, perccartao "
                                               "from clientes where CODIGO = ?"),
                                {v.Cliente});
        if (!db().next(q)) {
            existe = false;
            return;
        }
        v.lblPercCartao = Currency::fromDb(q.value(4));
        v.ClienteD = q.value(0).toString();
        v.DescCli = Currency::fromDb(q.value(1));
        const QString situacao = q.value(2).toString().trimmed();
        v.CondPagamCli = Currency::fromDb(q.value(3));
        const QVariant bloq =
            situacao.isEmpty()
                ? QVariant()
                : db().scalar(QStringLiteral("select BLOQ_CLI from situacao where CODIGO = ?"), {situacao});
        // A customer counts as blocked unless a standing says otherwise: a blank SITUACAO, or one
        // with no row in situacao, leaves `bloq` invalid and gives true. fecho uses this to refuse
        // documents of a debit type.
        v.ClienteBloqueado = !bloq.isValid() || bloq.toBool();
    });
    // A customer whose record could not be read is not taken (told): the
    // sale would go on in his name with the last customer's discount and
    // standing.
    if (!lido) {
        v.Cliente.clear();
        v.ClienteD.clear();
        m_s.focoCliente();
        return false;
    }
    if (!existe) {
        MsgBox(QStringLiteral("Cliente Inexistente !"));
        v.Cliente.clear();
        m_s.focoCliente();
        return false;
    }
    return true;
}

void Balcao::cartaoValido(const QString& cliente)
{
    v.Cliente = cliente;
    if (!entradaCliente())
        return;
    // Set only after the customer entry has accepted the holder; a refused one returns above and
    // leaves the flag as it was. IniciaBalcao clears it, so a card has to be taken after the
    // reset.
    v.ComCartao = true;
}

// Puts the configured product's code and name in `v.Produto` and `v.ProdutoD`, so it has to run
// before adicionaLinha adds the envelope or frame line. Both a missing code and a failed read give
// false.
bool Balcao::produtoConfigurado(const QString& campo, const QString& nomeFalta, const QString& nomeInexistente)
{
    bool bom = false;
    tenta([&] {
        v.Produto = Configura::texto(campo);
        if (v.Produto.trimmed().isEmpty()) {
            MsgBox(QStringLiteral("O Produto de Lançamento de %1 não está definido na Configuração !\n"
                                  "Impossivel Continuar !")
                       .arg(nomeFalta));
            return;
        }
        const QVariant nome =
            db().scalar(QStringLiteral("select NOME from produto where Codigo = ?"), {v.Produto.trimmed()});
        if (!nome.isValid()) {
            MsgBox(QStringLiteral("O Código de Produto %1 na Configuração não existe no Ficheiro de Produtos.\n"
                                  "Impossivel Continuar")
                       .arg(nomeInexistente));
            return;
        }
        v.ProdutoD = nome.toString();
        bom = true;
    });
    return bom;
}

// Inside the switch, `break` leads back to the menu and `return` ends the loop. The customer is
// checked again before each showing, since the receipts option may leave it blank.
void Balcao::cicloMenu()
{
    for (;;) {
        if (v.Cliente.trimmed().isEmpty()) {
            // the cause, then what to do
            MsgBox(QStringLiteral("O Cliente Não é Válido !\nEscreva o código do Cliente ou procure-o com \"C\" "
                                  "(Alt+C)."));
            m_s.focoCliente();
            return;
        }
        v.OpMenu = m_s.menu();
        switch (OpcaoMenu(v.OpMenu)) {
        case OpcaoMenu::Produtos:
            m_s.produto(v);
            if (v.Produto.trimmed().isEmpty())
                return;
            adicionaLinha(v, QStringLiteral("P"));
            CalculaTotais(v);
            break;
        case OpcaoMenu::Envelopes:
            m_s.envelope(v);
            // A cancelled envelope goes back to the menu, whereas a cancelled product or frame
            // ends the loop.
            if (v.NEnvelope.trimmed().isEmpty())
                break;
            if (!produtoConfigurado(QStringLiteral("penvelope"), QStringLiteral("Envelopes"),
                                    QStringLiteral("Envelopes")))
                return;
            adicionaLinha(v, QStringLiteral("E"));
            // The envelope's own lines follow its "E" line, and the totals are calculated once
            // both steps are done.
            adicionaLinhasEnvelope(v);
            CalculaTotais(v);
            break;
        case OpcaoMenu::Molduras:
            m_s.moldura(v);
            if (v.NumMold.trimmed().isEmpty())
                return;
            if (!produtoConfigurado(QStringLiteral("pmoldura"), QStringLiteral("Molduras"),
                                    QStringLiteral("Molduras")))
                return;
            adicionaLinha(v, QStringLiteral("M"));
            CalculaTotais(v);
            break;
        case OpcaoMenu::Processar:
            m_s.processar();
            return;
        case OpcaoMenu::Recibos: {
            m_s.recibos(v);
            // back to the walk-in customer; a read that failed (told) ends
            // the cycle there
            const quint64 avisadas = falhasAvisadas();
            if (tenta([&] { v.Cliente = clienteDiversos(); }))
                entradaCliente();
            // entradaCliente answers false both for an unknown customer and for a failed read, so
            // the count of reported failures tells them apart. After an unknown customer the loop
            // goes round once more and stops at the blank code.
            if (falhasAvisadas() != avisadas)
                return;
            break;
        }
        // The menu's cancel, 0, ends here, as does a number that matches no option.
        default:
            return;
        }
    }
}

void Balcao::eliminaLinha(int linha)
{
    if (v.ListView1.isEmpty()) {
        MsgBox(QStringLiteral("Não existem linha para Eliminar"));
        return;
    }
    if (!Confirma({QStringLiteral("Eliminar"), QStringLiteral("Confirma a Eliminação da Linha do Documento?"),
                   QStringLiteral("Confirma")}))
        return;
    // With no line selected `linha` is -1, and removeAt needs an index within the list.
    if (linha < 0 || linha >= v.ListView1.size())
        return;
    v.ListView1.removeAt(linha);
    CalculaTotais(v);
}

// 20.00 tendered for a total of 13.50 gives 6.50, and an exact amount gives 0. A smaller amount
// leaves `Troco` as it was.
void Balcao::CalculaTroco()
{
    if (v.Entregou >= v.TotalDoc)
        v.Troco = v.Entregou - v.TotalDoc;
}

// The refusals come before GravaDocumento, so a closing that is given up has stored no document
// and keeps its lines. The order matters: the password sets the user the document is stored under,
// and the type decides which customers are allowed and whether details for printing are asked.
void Balcao::fecho()
{
    auto desiste = [this](const QString& aviso = {}) {
        if (!aviso.isEmpty())
            MsgBox(aviso);
        cicloMenu();
    };
    if (v.Entregou < v.TotalDoc)
        return desiste(QStringLiteral("O Valor entrege Não é suficiente para o Total do Documento"));
    CalculaTroco();
    if (!Confirma({QStringLiteral("Processar"), QStringLiteral("Confirma o Processamento do Documento ?"),
                   QStringLiteral("Processar")}))
        return desiste();
    // A check that could not read the users is said once as what it is,
    // never as a wrong password.
    bool aceite = false;
    if (!tenta([&] { aceite = m_s.pedePassMov(); }))
        return desiste();
    if (!aceite)
        return desiste(QStringLiteral("Password Inválida. O Processamento não será efectuado"));

    // settings that cannot be read stop the closing: read as empty, the
    // walk-in customer would pass for one who buys on credit
    QString preset, diversos;
    if (!tenta([&] {
            preset = Configura::texto(QStringLiteral("tipodefaultbalcao")).trimmed();
            diversos = clienteDiversos();
        }))
        return desiste();
    m_s.tipo(v, preset);
    if (v.TipoMov.trimmed().isEmpty())
        return desiste();
    // The type's fields are read into locals first, so that a failed read or an unknown type
    // leaves `AfectaCli`, `AfectaStk` and `ImprimeDoc` in `v` unchanged.
    bool existe = false, imprime = false;
    QString afectaCli, afectaStk;
    if (!tenta([&] {
            QSqlQuery q = db().exec(
                QStringLiteral("select afecta_cli, afecta_stk, Imprime from tipo_mov where codigo = ?"), {v.TipoMov});
            if (db().next(q)) {
                existe = true;
                afectaCli = q.value(0).toString();
                afectaStk = q.value(1).toString();
                imprime = q.value(2).toInt() != 0;
            }
        }))
        return desiste();
    if (!existe)
        return desiste(QStringLiteral("O Tipo de Movimento tem Problemas . Impossivel Continuar !"));
    v.AfectaCli = afectaCli;
    if (v.AfectaCli.startsWith(QLatin1Char('D')) && v.ClienteBloqueado)
        return desiste(QStringLiteral("Não Pode Fazer Documentos a Débito neste Cliente, porque a situação do mesmo "
                                      "não o permite!"));
    // Both codes are compared filled to 8 characters, so a short code still matches. With no
    // walk-in customer configured nobody counts as one; otherwise that customer is held to types
    // whose afecta_cli starts with "S".
    const bool clienteDiverso = !diversos.isEmpty() && PreencheZeros(v.Cliente, 8, QStringLiteral("0")) == diversos;
    if (clienteDiverso && !v.AfectaCli.startsWith(QLatin1Char('S')))
        return desiste(QStringLiteral("Não pode Fazer Este Tipo de Documentos em Clientes Diversos !"));
    v.AfectaStk = afectaStk;
    v.ImprimeDoc = imprime;

    if (clienteDiverso && v.ImprimeDoc) {
        m_s.dadosCliente(v);
        if (v.CancCli0.trimmed() == QLatin1String("1"))
            return desiste();
    } else if (v.ComCartao && v.ImprimeDoc) {
        // Answer 1 keeps the card holder's name on the document, 2 asks for other details, and
        // anything else gives the closing up.
        switch (Pergunta(QStringLiteral("Imprimir"), QStringLiteral("Imprimir Documento em Nome da Conta Cartão?"),
                         QStringLiteral("Sim"), QStringLiteral("Nao"))) {
        case 1:
            break;
        case 2:
            m_s.dadosCliente(v);
            if (v.CancCli0.trimmed() == QLatin1String("1"))
                return desiste();
            break;
        default:
            return desiste();
        }
    }

    // From a stored document on, nothing goes back through `desiste`: the lines are still in `v`,
    // and the menu would let the same sale be posted twice.
    const std::optional<DocumentoGravado> doc = GravaDocumento(v, sessao().UtilizadorMov);
    if (!doc)
        return desiste();
    v.NumeroDoc = doc->numero;
    for (const ProdutoATransferir& p : doc->propostas)
        m_s.propoeTransferencia(p);
    // Printing has to come before IniciaBalcao, which clears both `TipoMov` and `NumeroDoc`.
    if (v.ImprimeDoc)
        m_s.imprime(v.TipoMov, v.NumeroDoc);
    if (!IniciaBalcao()) {
        m_s.falhaConfiguracao();
        return;
    }
    m_s.cartao();
}
