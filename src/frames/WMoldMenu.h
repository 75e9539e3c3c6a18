#pragma once
// "Selector de Molduras": the entry to the frame workshop, a fixed modal
// dialog. A new or an existing order opens the order window in that mode,
// the situations open their window, "Produtos em Falta" the missing-products
// window over the menu. The counter's entry hides that button.
#include <QDialog>

class QLabel;
class QPushButton;

namespace Molduras {

class WMoldMenu : public QDialog {
    Q_OBJECT
public:
    // `balcao`: opened by the counter, without "Produtos em Falta".
    explicit WMoldMenu(bool balcao = false, QWidget* parent = nullptr);

    QLabel* Label1;
    QPushButton* Command1;
    QPushButton* Command2;
    QPushButton* Command3;
    QPushButton* Command5;
    QPushButton* Command4;

private:
    // Closes the menu, then opens `abrir` once it is gone.
    void passa(std::function<void()> abrir);
};

}
