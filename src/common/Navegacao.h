#pragma once
// Keyboard work of the entry windows: Enter moves to the next stop of the tab
// order and Esc to the previous one, where a stop is an enabled, visible
// control tagged "1"; a control tagged "0" ends the walk. The walk starts again
// at the first control only when Enter is pressed on the last control of the
// tab order. Entering a text field selects its text, and a field marked with a
// width is filled with zeros when it is left. The keys of a window opened over
// a navigated one (a message box, a lookup) stay that window's own.
#include <QString>
#include <functional>

class QAbstractItemView;
class QLineEdit;
class QWidget;

// The tag of a control ("1" a stop, "0" ends the walk, anything else passed over).
void setTag(QWidget* w, const QString& tag);
QString tag(const QWidget* w);

// Installs the walk on a window once. `antes` sees each Enter/Esc first (the
// focused control and the key); returning true means the window handled it.
using NavegaAntes = std::function<bool(QWidget* focado, int tecla)>;
void NavegaCampos(QWidget* janela, NavegaAntes antes = {});

// An access key (Alt with a letter) that no enabled button or label takes is
// dropped in every window of the program: it never types its letter into the
// field that has the focus. The same program-wide filter makes Enter on a push
// button that has the focus press it, in windows without the Enter/Esc walk
// too. Installed with the first navigated window too.
void RecusaLetrasComAlt();

// One step of the walk from `focado` (Qt::Key_Return or Qt::Key_Escape).
// Returns the control that got the focus, or nullptr when the focus stays.
QWidget* navega(QWidget* janela, QWidget* focado, int tecla);

// A code field: when it is left, its text is filled on the left with "0" to `largura`.
void setPreencheZeros(QLineEdit* campo, int largura);
// A field of a navigated window whose text is not selected when it is entered.
void setSemSeleccao(QLineEdit* campo);

// Selects the whole text of the focused control (nothing when it is blank).
void SeleccionaTexto();
void SeleccionaCaixa(QLineEdit* caixa);

// Centres `janela` on the screen, or over `pai`.
void CentraForm(QWidget* janela, QWidget* pai = nullptr);

// Enables or disables the controls inside `contentor` (tag "0" untouched; the
// buttons named cmdFechar/cmdCancelar stay as they are). Nested group boxes,
// tab widgets and frames are entered only when `recursivo`.
void ActivaContentor(QWidget* contentor, bool activo, bool recursivo);

// Replaces or refuses a few characters: an apostrophe becomes a back-quote;
// tilde, acute, back-quote, circumflex and diaeresis are refused (0).
int FiltraTecla(int keyAscii);
// The same, and Enter (13) or Esc (27) on a control whose tag reads as a number
// becomes a Tab or Shift+Tab press (the platform's own tab order, skipping
// disabled and hidden controls); the key is then consumed (0).
int FiltraTecla(int keyAscii, const QString& tag);

// Installs FiltraTecla on a window once, in place of NavegaCampos: every key
// the window's controls receive goes through it, with the focused control's tag.
void FiltraTeclas(QWidget* janela, NavegaAntes antes = {});

// A Tab, or Shift+Tab, press for the control that has the focus.
void EnviaTab();
void EnviaShiftTab();

// A list selects whole rows.
void LinhaInteira(QAbstractItemView* lista);
