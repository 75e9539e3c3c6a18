#pragma once
// "Produtos para Molduras": the general product of an envelope line, any
// product that is not composite, typed or looked up. "&Selecionar" writes
// only the code into the caller's code field (the envelope window fills the
// name when it checks the code); Cancelar writes nothing.
#include "envelopes/JanelaCodigo.h"

class WEnvProdGer : public Envelopes::JanelaCodigo {
    Q_OBJECT
public:
    explicit WEnvProdGer(QLineEdit* destino, QWidget* parent = nullptr);

    QLineEdit* Produto;
    QPushButton* Command1;
    QLabel* DProduto;
    QPushButton* Selecionar;
    QPushButton* Fechar;

public Q_SLOTS:
    void selecionar();

private:
    QPointer<QLineEdit> m_destino;
};
