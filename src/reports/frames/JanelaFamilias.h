#pragma once
// The windows of the frame listings that work on the products of up to six
// families: six rows of a family code with its description and lookup at
// their top ("Familia 1 :" .. "Familia 6 :", codes `Fam1`..`Fam6` checked
// against the product families when left, descriptions `DFam1`..`DFam6`,
// lookup buttons `P3`, `Command2`..`Command6`), the codes chosen there, their
// criterion and the refusal of an action without any.
#include "reports/partners/JanelaRelatorio.h"

#include <QStringList>

class EDatas;
class QCheckBox;
class QHBoxLayout;
class QLineEdit;
class QPushButton;

namespace RelMolduras {

class JanelaFamilias : public RelParceiros::JanelaRelatorio {
    Q_OBJECT
public:
    explicit JanelaFamilias(QWidget* parent = nullptr);

    QLineEdit* Fam[6];
    QLineEdit* DFam[6];
    QPushButton* BotaoFam[6];

    // The chosen codes: the rows not blank, trimmed, in row order.
    QStringList familias() const;
    // The six descriptions as they stand, in row order.
    QStringList descricoes() const;
    // With no family chosen: "Tem que selecionar pelo menos uma família!"
    // and the focus to the first row; true then.
    bool recusaSemFamilias();

protected:
    // The six rows, built into a widget for the window's layout; their code
    // fields become the first six stops of the tab order.
    QWidget* blocoFamilias();
    // The row below them: `Data` in the frame "Até à Data" (today at
    // opening) and the box `StockZero` "Stock > 0" (unticked), both stops of
    // the walk.
    QHBoxLayout* linhaData(EDatas*& data, QCheckBox*& stockZero);
    bool eventFilter(QObject* o, QEvent* e) override;
};

}
