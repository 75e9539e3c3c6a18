/*
 * Takes a date and two warehouses and offers two jobs on them: printing the day's sales and
 * transferring stock to match. Printing goes straight to imprimeVendasDia(), which may refuse the
 * date. A transfer must pass a confirmation, camposValidos() and a password, in that order, before
 * TransfereVendas() runs. A refused date brings the focus back to its field through focoNaData()
 * in both jobs.
 */
#include "reports/stock/WLisVendProd.h"

#include "common/Alert.h"
#include "common/Codigos.h"
#include "common/Controlos.h"
#include "common/EDatas.h"
#include "common/Janelas.h"
#include "common/Mensagens.h"
#include "common/Navegacao.h"
#include "common/TrataErro.h"
#include "common/WPassMov.h"
#include "reports/stock/ImprimeVendas.h"
#include "reports/stock/VendasDia.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace RelStock {

using RelParceiros::TipoCodigo;

WLisVendProd::WLisVendProd(QWidget* parent) : JanelaRelatorio(parent)
{
    setObjectName(QStringLiteral("WLisVendProd"));
    setWindowTitle(QStringLiteral("Listagem de Vendas produtos( Quantidades )"));
    setMoldura(Moldura::Fixa);
    auto* v = new QVBoxLayout(this);

    auto* caixaData = new QWidget(this);
    auto* hd = new QHBoxLayout(caixaData);
    Data = new EDatas(caixaData);
    Data->setObjectName(QStringLiteral("Data"));
    Data->setDataSys(true);
    setTag(Data, QStringLiteral("1"));
    hd->addWidget(Data);
    hd->addStretch();
    v->addWidget(moldura(QStringLiteral("Data"), caixaData, this));

    // Builds one warehouse frame and sets three members through the reference parameters. The code
    // in proposto is put in as ordinary text that the user can replace: 002 for the origin and 001
    // for the destination. ArmazemD is the destination's code field, while ArmazemDO and ArmazemDD
    // are the two description labels.
    auto armazem = [this, v](const QString& titulo, const QString& nome, const QString& desc, const QString& pesquisa,
                             const QString& tecla, const QString& proposto, QLineEdit*& campo, QLabel*& rotulo,
                             QPushButton*& botaoPesquisa) {
        auto* caixa = new QWidget(this);
        auto* h = new QHBoxLayout(caixa);
        campo = campoCodigo(caixa, nome, 3);
        campo->setText(proposto);
        rotulo = rotuloDescricao(caixa, desc, 30);
        botaoPesquisa = botao(pesquisa, tecla, caixa);
        h->addWidget(campo);
        h->addWidget(botaoPesquisa);
        h->addWidget(rotulo, 1);
        v->addWidget(moldura(titulo, caixa, this));
    };
    armazem(QStringLiteral("Armazem Origem"), QStringLiteral("ArmazemO"), QStringLiteral("ArmazemDO"),
            QStringLiteral("P_A"), QStringLiteral("&O"), QStringLiteral("002"), ArmazemO, ArmazemDO, P_A);
    armazem(QStringLiteral("Armazem Destino"), QStringLiteral("ArmazemD"), QStringLiteral("ArmazemDD"),
            QStringLiteral("Command1"), QStringLiteral("&D"), QStringLiteral("001"), ArmazemD, ArmazemDD, Command1);

    auto* botoes = new QHBoxLayout;
    Imprimir = botao(QStringLiteral("Imprimir"), QStringLiteral("&Imprimir"), this);
    setTag(Imprimir, QStringLiteral("1"));
    Transferir = botao(QStringLiteral("Transferir"), QStringLiteral("&Transferir"), this);
    Cancelar = botao(QStringLiteral("Cancelar"), QStringLiteral("&Cancelar"), this);
    botoes->addWidget(Imprimir);
    botoes->addWidget(Transferir);
    botoes->addStretch();
    botoes->addWidget(Cancelar);
    v->addLayout(botoes);

    setTabOrder(Data, ArmazemO);
    setTabOrder(ArmazemO, ArmazemD);
    setTabOrder(ArmazemD, Imprimir);
    setTabOrder(Imprimir, Transferir);
    setTabOrder(Transferir, Cancelar);

    // verificaCodigo() is given only the field, so the kind of code to look for has to come from
    // this link, which must therefore be made before the first activation.
    ligaCodigo(ArmazemO, ArmazemDO, P_A, TipoCodigo::Armazem, OpcoesCampo{});
    ligaCodigo(ArmazemD, ArmazemDD, Command1, TipoCodigo::Armazem, OpcoesCampo{});
    navega();
    // at every activation: the corner, then both warehouses checked on their text
    aCadaActivacao([this] {
        Janelas::colocaNoCanto(this);
        verificaCodigo(ArmazemO);
        verificaCodigo(ArmazemD);
    });

    ligaBotao(Imprimir, [this] { imprime(); });
    ligaBotao(Transferir, [this] { transfere(); });
    connect(Cancelar, &QPushButton::clicked, this, &SubJanela::fecha);
    setFixedSize(sizeHint());
}

void WLisVendProd::mostrada() { Data->setFocus(Qt::OtherFocusReason); }

void WLisVendProd::focoNaData() { Data->setFocus(Qt::OtherFocusReason); }

// Runs without camposValidos(): the date goes as the field gives it, and a refusal comes back as
// FimListagem::DataRecusada. After any other outcome this method leaves the focus alone.
void WLisVendProd::imprime()
{
    ListagemVendasDia l;
    l.data = Data->Conteudo();
    l.armazemO = ArmazemO->text();
    l.armazemD = ArmazemD->text();
    l.descricaoO = ArmazemDO->text();
    l.descricaoD = ArmazemDD->text();
    if (imprimeVendasDia(l) == FimListagem::DataRecusada)
        focoNaData();
}

// Stops at the first fault, testing the origin, the destination, their difference and last the
// date. The blank test comes before verificaCodigo(), so an empty or all-spaces field gets its
// notice here and no lookup.
bool WLisVendProd::camposValidos()
{
    for (QLineEdit* c : {ArmazemO, ArmazemD}) {
        if (c->text().trimmed().isEmpty()) {
            MsgBox(QStringLiteral("Armazem Inexistente !"));
            c->setFocus(Qt::OtherFocusReason);
            return false;
        }
        // an unknown code has its notice there, and the focus back
        if (!verificaCodigo(c))
            return false;
    }
    // Compared as typed, after both codes have been found: 002 with 002 is refused, 002 with 001
    // goes on to the date.
    if (ArmazemO->text() == ArmazemD->text()) {
        MsgBox(QStringLiteral("O Armazem de Origem e Destino não podem ser iguais !"));
        ArmazemD->setFocus(Qt::OtherFocusReason);
        return false;
    }
    if (FormataDataBD(Data->Conteudo()).isEmpty()) {
        MsgBox(QStringLiteral("Data Inválida !"));
        focoNaData();
        return false;
    }
    return true;
}

void WLisVendProd::transfere()
{
    // Any answer other than 1 ends here, with nothing checked or moved.
    if (Pergunta(QStringLiteral("Transferir"), QStringLiteral("Confirma a Transferência dos Produtos ?"),
                 QStringLiteral("Confirma"))
        != 1)
        return;
    if (!camposValidos())
        return;
    // a failed check is said as such, not as a missing password
    bool aceite = false;
    if (!tenta([&] { aceite = PedePassMov(); }))
        return;
    if (!aceite) {
        MsgBox(QStringLiteral("Processamento cancelado por falta de password"));
        focoNaData();
        return;
    }
    // Declared outside the lambda so that the result outlives tenta(). If the transfer fails,
    // tenta() returns false and textoReposicao() is not called on an unfilled r.
    Reposicao r;
    // the notice comes after the transaction has ended, whichever way
    if (tenta([&] { r = TransfereVendas(FormataDataBD(Data->Conteudo()), ArmazemO->text(), ArmazemD->text()); }))
        MsgBox(textoReposicao(r));
    // The focus returns to the date after a failed transfer as well as after a completed one.
    focoNaData();
}

}
