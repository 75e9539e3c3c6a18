#pragma once
// The main window: holds the other windows as children.
#include <QMainWindow>

class QMdiArea;

class AWMain : public QMainWindow {
    Q_OBJECT
public:
    explicit AWMain(QWidget* parent = nullptr);
    QMdiArea* mdi() const { return m_mdi; }

Q_SIGNALS:
    // The user left the main window: the login comes back.
    void terminouSessao();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    QMdiArea* m_mdi;
};
