#pragma once
// The about box: a picture and the supplier's contact lines, shown as a child
// of the main window at the top left corner of its client area.
#include "common/SubJanela.h"

class QPushButton;

class WAcerca : public SubJanela {
    Q_OBJECT
public:
    explicit WAcerca(QWidget* parent = nullptr);
    QPushButton* cmdFechar = nullptr;
};
