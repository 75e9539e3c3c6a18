#pragma once
// The pickers of ready-made texts, shown modally by an entry window: `WEnvObs`
// offers the envelope remarks, `WMoldObs` the frame work types. The whole
// result is the caller's text field: the chosen text, or empty after Cancelar.
//
//     WEnvObs picker(Obs, this);
//     picker.exec();
#include <QDialog>
#include <QPointer>

class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace Tabelas {

class JanelaEscolheObs : public QDialog {
    Q_OBJECT
public:
    JanelaEscolheObs(QLineEdit* destino, const QString& nome, const QString& titulo, const QString& tabela,
                     QWidget* parent);

    QTreeWidget* ListView1;
    QPushButton* Selecionar;
    QPushButton* Fechar;

public Q_SLOTS:
    // Writes the selected line into the caller's field and closes; nothing with an empty list.
    void selecionar();
    // Empties the caller's field and closes (Esc too).
    void reject() override;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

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
