#pragma once
// Pieces shared by the entry controls (Valor, Inteiro, EDatas, EHora): the
// Enter key seen by a control before the window's Enter/Esc walk, the up-down
// spinner, and what counts as leaving a box.
#include <QFocusEvent>
#include <QWidget>
#include <functional>

class QKeyEvent;
class QLineEdit;
class QToolButton;

// Calls `aoEnter` when Enter is pressed in `editor`, before the window's
// Enter/Esc walk (NavegaCampos) sees the key, so that a control formats its
// text and raises its own Enter event and the walk then moves on. `aoEnter`
// returns true to keep the key from the walk (the focus stays in the box).
// The editor itself must still swallow the key: see enterJaTratado().
// The editor is also left before the buttons, as saiAntesDosBotoes() says.
void vigiaEnter(QWidget* editor, std::function<bool()> aoEnter);
// A button of the same window pressed by its access key while `caixa` has
// the focus takes the focus first, so the box is left (completed, checked)
// before the button's work; a box that keeps the focus stops the button.
void saiAntesDosBotoes(QWidget* caixa);
// For the editor's own key handling: true (once) when the Enter being
// delivered to `editor` was already handled by vigiaEnter.
bool enterJaTratado(QWidget* editor);

// A focus change that leaves a box for another control of the window (not a
// message box or another window taking the focus for a while).
bool saidaDoCampo(const QFocusEvent* e);
// A box that refuses to be left by a click keeps the focus, and the click
// goes no further: called while the press that took the focus away is being
// delivered, the control under it is neither pressed nor clicked.
void retemClique();

// A key typed in a list control (SelOpta, ComboMes, ComboSem): `evento`
// sees the character first and may change it or set it to 0. Returns true when
// the key was consumed here (discarded, or replaced by the changed one).
bool teclaDaLista(QWidget* lista, QObject* filtro, QKeyEvent* k, const std::function<void(int&)>& evento);

// Makes `campo` a password field that shows each typed character as `eco`
// ("*" or "@", whatever the platform's own password character is).
void ecoaPassword(QLineEdit* campo, QChar eco);

// A one-line box shows a line feed, a tab or another control character as a
// blank (a text pasted from several lines, a copied cell): each becomes a blank
// in `texto`, so the text stored is the one the clerk saw. Returns true when
// something changed.
bool trocaControlos(QString& texto);
// Makes every control character that reaches `caixa` (typed, pasted or written
// by the program) a blank in its text, as trocaControlos() does. For a box
// without a validator of its own; a validator of its own calls trocaControlos.
void soUmaLinha(QLineEdit* caixa);

// The up-down spinner beside a number or date box. It never takes the focus.
class UpDown : public QWidget {
    Q_OBJECT
public:
    explicit UpDown(QWidget* parent = nullptr);
    QToolButton* Cima;
    QToolButton* Baixo;
Q_SIGNALS:
    void sobe();
    void desce();
};

// The least height of an entry control (315 twips).
constexpr int AlturaMinimaControlo = 21;
