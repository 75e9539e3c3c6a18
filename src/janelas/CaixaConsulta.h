#pragma once
// A drop-down over a reference table: shows one column and stores another.
// A stored value that is not among the rows is kept as it was. The value is
// shown by one keyed read of its row; the list is read only when dropped, a
// page at a time by key around that row.
#include "janelas/DescricaoFicha.h"
#include "janelas/ModeloConsulta.h"

#include <QComboBox>
#include <QVariant>

namespace Fichas {

class CaixaConsulta : public QComboBox {
    Q_OBJECT
public:
    CaixaConsulta(const Consulta& consulta, QWidget* parent);
    // Reads the rows again; the value shown stays. Throws Erro (the list
    // then keeps what it held).
    void rele();
    // Shows the row that keeps `codigo` (none for a value that no row
    // keeps); the value is kept either way. Throws Erro (nothing shown).
    void setCodigo(const QVariant& codigo);
    QVariant codigo() const;
    ModeloConsulta* modelo() const { return m_modelo; }
    void showPopup() override;

protected:
    // The arrows, page keys, Home and End on the closed box move through the
    // list read by key around the value shown.
    void keyPressEvent(QKeyEvent* e) override;
Q_SIGNALS:
    // The clerk chose a row.
    void escolhido(const QString& codigo);

private:
    ModeloConsulta* m_modelo;
    QVariant m_guardado;
};

}
