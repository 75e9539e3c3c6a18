#pragma once
// The base of the main window's child windows: what each does with the frame
// the main window puts around it (a sub-window of its work area) or, outside
// it, with its own window. A child says once, in its constructor, where it
// stands (the top left corner at its own size, or maximised), whether its
// frame has a close box, how the right button offers the main window's pop-up
// menu (BDireito), and whether it wants its activation hook; the base does the
// rest. The main window itself gives a child the control it had when the
// clerk comes back to it; the activation hook runs after that.
#include <QWidget>
#include <functional>

class SubJanela : public QWidget {
    Q_OBJECT
public:
    enum class Lugar {
        Canto,       // the top left corner of the work area, at the window's own fixed size (first showing)
        CantoLivre,  // the top left corner at every showing, the size left to the frame
        Maximizada,  // the top left corner, then maximised at every activation
        Livre,       // where the work area puts it
    };
    enum class Moldura {
        Fixa,           // fixed border with a title, no minimise, maximise or close box
        FixaComFechar,  // the same with a close box
        DaArea,         // the work area's own frame, with all its boxes
    };
    enum class BotaoDireito {
        Nenhum,
        Superficie,  // a right click on the window's own surface, not on one of its controls
        Menu,        // the context menu of the window or of any control that does not take it itself
    };
    enum class Activacao {
        Nenhuma,
        ACada,       // activada() at every activation of the window (after it has settled)
        ACadaEAgora, // the same, and once when the window is first shown
    };

    // Closes the window together with its frame.
    void fecha();

protected:
    explicit SubJanela(QWidget* parent = nullptr);

    // The set-up, given in the child's constructor.
    void setLugar(Lugar l) { m_lugar = l; }
    // The frame (Fixa by default: the window closes only through its own button).
    void setMoldura(Moldura m);
    void setBotaoDireito(BotaoDireito b) { m_botaoDireito = b; }
    void setActivacao(Activacao a) { m_activacao = a; }
    // A further surface (a tab page, a child of the window) where a right click
    // counts as on the window's own.
    void aceitaBotaoDireitoEm(QWidget* superficie);

    // The child's activation steps (the focus, lists read again...).
    virtual void activada() {}
    // The child's steps once it is first shown and placed.
    virtual void mostrada() {}

    bool event(QEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    void activa();
    void ajustaMoldura();

    Lugar m_lugar = Lugar::Canto;
    Moldura m_moldura = Moldura::Fixa;
    BotaoDireito m_botaoDireito = BotaoDireito::Nenhum;
    Activacao m_activacao = Activacao::Nenhuma;
    QList<QObject*> m_superficies;
    bool m_colocada = false;
    bool m_aActivar = false;
    bool m_deixadaPorAviso = false;
    bool m_aAjustar = false;
};

// The same steps as free routines, for the windows not yet built on the base.
namespace Janelas {

// Fixed border with a title and no minimise, maximise or close box: the
// window closes only through its own button (`extra` adds to these, the
// close box for one). Called when the window is placed in its frame.
void ajustaSubJanela(QWidget* janela, Qt::WindowFlags extra = {});
// The top left corner of the main window's work area (of the screen outside it).
void colocaNoCanto(QWidget* janela);
// Runs `accao` each time the window's frame becomes the active sub-window
// (after the activation has settled).
void aCadaActivacao(QWidget* janela, std::function<void()> accao);
// The same, and once now.
void aoActivar(QWidget* janela, std::function<void()> accao);
// Closes the window together with its frame.
void fechaJanela(QWidget* janela);
// Whether the window is the one the clerk works in: its frame the active one
// of the work area, or, outside it, the active window.
bool activa(const QWidget* janela);
// The program's notice box (MsgBox) is marked so; whether one has just come
// in front of the windows. A window left for a notice and active again once
// it is read has not been left by the clerk: its activation steps do not run
// (they would take the focus from the box the notice is about, which, left,
// would check its text again and tell it a second time).
inline constexpr const char* PropAviso = "lumora_aviso";
bool avisoNaFrente();

}
