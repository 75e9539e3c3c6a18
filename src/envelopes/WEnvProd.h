#pragma once
// The list pickers of an envelope line, shown modally by the envelope window:
// `WEnvProd` offers the products for envelopes of the envelope's type,
// `WEnvKit` every kit. The chosen line's code goes into the caller's code
// field and its name into the caller's name label; Cancelar writes nothing.
//
//     WEnvProd picker(Filmes->isChecked(), Repeticoes->isChecked(), PProduto, DProduto, this);
//     picker.exec();
#include "common/EscolheLista.h"
#include "envelopes/Escolhas.h"

#include <QPointer>
#include <functional>

class QLabel;
class QLineEdit;

namespace Envelopes {

class JanelaEscolheLinha : public EscolheLista {
    Q_OBJECT
public:
    JanelaEscolheLinha(const QString& nome, const QString& titulo, const QString& tituloDescricao,
                       const std::function<QList<LinhaEscolha>()>& fonte, QLineEdit* codigo, QLabel* descricao,
                       QWidget* parent);

protected:
    void escreve(const QTreeWidgetItem& linha) override;

private:
    QPointer<QLineEdit> m_codigo;
    QPointer<QLabel> m_descricao;
};

}

class WEnvProd : public Envelopes::JanelaEscolheLinha {
    Q_OBJECT
public:
    WEnvProd(bool filmes, bool repeticoes, QLineEdit* codigo, QLabel* descricao, QWidget* parent = nullptr);
};

class WEnvKit : public Envelopes::JanelaEscolheLinha {
    Q_OBJECT
public:
    WEnvKit(QLineEdit* codigo, QLabel* descricao, QWidget* parent = nullptr);
};
