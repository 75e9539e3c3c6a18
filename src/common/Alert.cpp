/*
 * Asks the clerk a question and answers 1, 2 or 0. Pergunta fills the one shared Alert, and
 * DoAlert chooses where the answer comes from: the queued answers while a test is active, else the
 * window given to setJanela, else standard error and 0. Confirma is a Pergunta with a single
 * option.
 */
#include "common/Alert.h"

#include "common/Mensagens.h"

#include <cstdio>

namespace {
struct Teste {
    bool activo = false;
    QList<int> respostas;
    QList<Alert::Pedido> pedidos;
};
Teste& teste()
{
    static Teste t;
    return t;
}

Alert::Janela& janela()
{
    static Alert::Janela j;
    return j;
}
}

Alert& alerta()
{
    static Alert a;
    return a;
}

int Pergunta(const QString& titulo, const QString& messa, const QString& opcao1, const QString& opcao2)
{
    // All four texts are set on the shared instance before asking, so nothing of the former
    // question stays in the box.
    Alert& a = alerta();
    a.Titulo = titulo;
    a.Messa = messa;
    a.Opcao1 = opcao1;
    a.Opcao2 = opcao2;
    return a.DoAlert();
}

bool Confirma(const Confirmacao& c) { return Pergunta(c.Titulo, c.Messa, c.Opcao1) == 1; }

void Alert::respostasDeTeste(const QList<int>& respostas)
{
    teste().activo = true;
    teste().respostas = respostas;
}

QList<Alert::Pedido>& Alert::pedidos() { return teste().pedidos; }

void Alert::limpaTeste() { teste() = Teste(); }

void Alert::setJanela(Janela j) { janela() = std::move(j); }

int Alert::DoAlert()
{
    if (teste().activo) {
        vigiaCaixa(Titulo + QLatin1Char('|') + Messa);
        teste().pedidos.append({Titulo, Opcao1, Opcao2, Messa});
        // Once the queued answers run out, a question counts as cancelled.
        return teste().respostas.isEmpty() ? 0 : teste().respostas.takeFirst();
    }
    if (janela())
        return janela()(*this);
    // No window to ask in (a program without windows): the question is
    // written out and counts as cancelled.
    vigiaCaixa(Titulo + QLatin1Char('|') + Messa);
    std::fprintf(stderr, "%s: %s\n", Titulo.toLocal8Bit().constData(), Messa.toLocal8Bit().constData());
    return 0;
}
