#pragma once
// The main window: holds the other windows as children, carries the whole
// menu (two profiles), the clock and the user in the status bar, watches for
// the stock-adjustment flag file, and offers the pop-up menu BDireito.
#include "common/Janelas.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QSet>

class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QTimer;
class VigiaRato;

class AWMain : public QMainWindow {
    Q_OBJECT
public:
    explicit AWMain(QWidget* parent = nullptr);
    ~AWMain() override;

    QMdiArea* mdi() const { return m_mdi; }
    // The menu item (or menu) of a code: "t01", "T00", "saida".
    QAction* item(const QString& codigo) const { return m_itens.value(codigo); }
    // The pop-up menu of the lock screen and the notepad.
    QMenu* BDireito() const { return m_bdireito; }
    // Status bar panels 1 to 4.
    QLabel* painel(int n) const;

    // Clock (15 s) and flag file (2 s); tests shorten their intervals.
    QTimer* Timer1 = nullptr;
    QTimer* Timer2 = nullptr;

    // The code under which the stock-adjustment wait window is registered.
    static constexpr const char* CodigoEspera = "WCheck";

Q_SIGNALS:
    // The window closed: `logout` when by "Sair ( &5 )", which brings the
    // login back; otherwise by its own close button.
    void terminouSessao(bool logout);

protected:
    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    bool event(QEvent* e) override;

private:
    void leDefinicoes();
    void constroiMenu();
    void aplicaPerfil();
    void actualizaItens();
    void escreveRelogio();
    void escreveUtilizador();
    void verificaBandeira();
    void sair();
    void activa(const QString& codigo);
    // How the registry opens a window while this window is up.
    void abre(const Janelas::Entrada& e, bool ignoraErros);
    void abreFilha(const Janelas::Entrada& e);
    void abreModal(const Janelas::Entrada& e);
    // The child window whose frame holds `w` (nothing when `w` is in no child).
    QMdiSubWindow* filhaDe(QWidget* w) const;
    void focoMudou(QWidget* antes, QWidget* agora);
    // BDireito for Shift+F10 or the Menu key pressed on `alvo`.
    void mostraBDireitoTeclado(QWidget* alvo);
    void filhaActivada(QMdiSubWindow* sub);

    QMdiArea* m_mdi = nullptr;
    QMenu* m_bdireito = nullptr;
    QList<QLabel*> m_paineis;
    QHash<QString, QAction*> m_itens;
    QHash<QString, QString> m_mesmoQue;      // item → the item whose window it opens
    QSet<QString> m_ignoraErros;
    QHash<QString, QPointer<QMdiSubWindow>> m_filhas;  // registration code → its open child
    QSet<QString> m_modaisAbertas;
    QList<std::pair<QPointer<QMdiSubWindow>, QPointer<QWidget>>> m_focoDeixado;  // the control each child had when it was left
    VigiaRato* m_rato = nullptr;
    bool m_aEsperar = false;   // the wait window is showing
    bool m_logout = false;
};
