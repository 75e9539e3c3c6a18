#pragma once
// The application's question box: a title, a message, up to two option buttons
// and "&Cancelar". DoAlert answers 1, 2, or 0 for cancel. The box itself is
// WAlert (common/WAlert.h); the code that asks needs only this.
#include <QList>
#include <QString>
#include <functional>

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

    // The window that shows the box, set by the windowed program at start-up
    // (instalaCaixas, common/Caixas.h). Without one a question is written to
    // standard error and answers 0.
    using Janela = std::function<int(const Alert&)>;
    static void setJanela(Janela j);
};

// The one instance of the program.
Alert& alerta();

// Asks the program's question box with these texts (the second option hidden
// when `opcao2` is empty) and gives its answer: 1, 2, or 0 for cancel.
int Pergunta(const QString& titulo, const QString& messa, const QString& opcao1, const QString& opcao2 = QString());

// The question that confirms a delete (the second button is hidden).
struct Confirmacao {
    QString Titulo;
    QString Messa;
    QString Opcao1;
};
// True when the clerk answered it with its option.
bool Confirma(const Confirmacao& c);
