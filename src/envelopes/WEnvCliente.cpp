/*
 * Fills the shared code dialog with the customer's texts, lookup and search table, then adds what
 * happens on opening, accepting and leaving. The first showing proposes a configured code and
 * checks it at once; accepting checks the field again before the code goes to the caller's label.
 * That label is held by a guarded pointer, so one destroyed meanwhile is simply skipped.
 */
#include "envelopes/WEnvCliente.h"

#include "common/Mensagens.h"
#include "common/TrataErro.h"
#include "envelopes/Escolhas.h"
#include "stock/Configura.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {
const QString Inexistente = QStringLiteral("Cliente Inexistente !");

// A free function, because its result is an argument of the base constructor and is needed before
// this window's own members exist.
Envelopes::DescricaoCodigo descricao()
{
    Envelopes::DescricaoCodigo d;
    d.nome = QStringLiteral("WEnvCliente");
    d.titulo = QStringLiteral("Cliente do Envelope");
    d.moldura = QStringLiteral("Codigo e Nome do Cliente");
    d.campo = QStringLiteral("PCliente");
    d.botaoPesquisa = QStringLiteral("P_C");
    d.textoPesquisa = QStringLiteral("&C");
    d.rotulo = QStringLiteral("DCliente");
    d.botaoAceitar = QStringLiteral("Continuar");
    d.textoAceitar = QStringLiteral("Continu&ar");
    d.botaoCancelar = QStringLiteral("Cancelar");
    d.largura = 8;
    d.naoEncontrado = Inexistente;
    d.procura = [](const QString& c) { return Envelopes::NomeCliente(c); };
    d.tituloPesquisa = QStringLiteral("Pesquisa de Clientes");
    d.titulosPesquisa = {QStringLiteral("Codigo"), QStringLiteral("Nome do Cliente")};
    d.largurasPesquisa = {8, 50};
    d.tabela = QStringLiteral("clientes");
    return d;
}
}

WEnvCliente::WEnvCliente(QLabel* destino, QWidget* parent) : JanelaCodigo(descricao(), parent), m_destino(destino)
{
    PCliente = codigo();
    DCliente = nome();
    P_C = m_pesquisa;
    Continuar = m_aceitar;
    Cancelar = m_cancelar;
    connect(Continuar, &QPushButton::clicked, this, &WEnvCliente::continuar);
}

void WEnvCliente::showEvent(QShowEvent* e)
{
    JanelaCodigo::showEvent(e);
    if (m_activada)
        return;
    // Later showings stop above, so they do not replace a code the clerk has already typed.
    m_activada = true;
    // the walk-in customer unread (told): nothing proposed, nothing checked;
    // the clerk types the customer, whom "Continuar" checks
    QString proposto;
    if (tenta([&] { proposto = Configura::texto(QStringLiteral("CodCliDiv")); })) {
        PCliente->setText(proposto);
        verifica();
    }
    // Left to the event loop so that the focus is set after the showing is over; with the field as
    // context, the call is dropped if the field dies first.
    QTimer::singleShot(0, PCliente, [c = PCliente] { c->setFocus(Qt::ActiveWindowFocusReason); });
}

void WEnvCliente::continuar()
{
    // an envelope is never closed for an empty or unknown customer
    const bool branco = PCliente->text().trimmed().isEmpty();
    // A blank code never reaches verifica, which is why its message is given here.
    if (branco || !verifica()) {
        if (branco)
            MsgBox(Inexistente);
        PCliente->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (m_destino)
        m_destino->setText(PCliente->text());
    done(QDialog::Accepted);
}

void WEnvCliente::reject()
{
    if (m_destino)
        m_destino->setText(QStringLiteral("Null"));
    JanelaCodigo::reject();
}
