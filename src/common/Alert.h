#pragma once
// The application's question box: a title, a message, up to two option buttons
// and "&Cancelar". DoAlert answers 1, 2, or 0 for cancel. The box itself is
// WAlert (common/WAlert.h); the code that asks needs only this.
#include <QList>
#include <QString>

class Alert {
public:
    QString Titulo;
    QString Opcao1;
    QString Opcao2;
    QString Messa;

    int DoAlert();

    // For tests: answers given in turn instead of showing the box, and the
    // boxes that were asked for.
    struct Pedido {
        QString Titulo, Opcao1, Opcao2, Messa;
    };
    static void respostasDeTeste(const QList<int>& respostas);
    static QList<Pedido>& pedidos();
    static void limpaTeste();
};

// The one instance of the program.
Alert& alerta();
