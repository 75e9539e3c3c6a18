#pragma once
// The pickers of ready-made texts, shown modally by an entry window: `WEnvObs`
// offers the envelope remarks, `WMoldObs` the frame work types. The whole
// result is the caller's text field: the chosen text, or empty after Cancelar.
//
//     WEnvObs picker(Obs, this);
//     picker.exec();
#include "common/EscolheLista.h"

#include <QPointer>

class QLineEdit;

namespace Tabelas {

class JanelaEscolheObs : public EscolheLista {
    Q_OBJECT
public:
    JanelaEscolheObs(QLineEdit* destino, const QString& nome, const QString& titulo, const QString& tabela,
                     QWidget* parent);

public Q_SLOTS:
    // Empties the caller's field and closes (Esc too).
    void reject() override;

protected:
    void escreve(const QTreeWidgetItem& linha) override;

private:
    QPointer<QLineEdit> m_destino;
};

}

class WEnvObs : public Tabelas::JanelaEscolheObs {
    Q_OBJECT
public:
    explicit WEnvObs(QLineEdit* destino, QWidget* parent = nullptr);
};

class WMoldObs : public Tabelas::JanelaEscolheObs {
    Q_OBJECT
public:
    explicit WMoldObs(QLineEdit* destino, QWidget* parent = nullptr);
};
