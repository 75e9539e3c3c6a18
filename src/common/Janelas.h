#pragma once
// The registry of what each menu item opens. A subsystem registers its windows
// and routines under the menu item codes ("t01", "L01", "u03"); the main window
// builds its menu once and enables an item when something is registered for it.
#include <QPoint>
#include <QString>
#include <functional>

class QWidget;

namespace Janelas {

enum class Modo {
    NaoModal,  // a child of the main window, one at a time (brought to the front when open)
    Modal,     // shown modally, waits until closed
    Rotina,    // a routine that runs directly (a listing asks its own questions)
};

struct Entrada {
    QString codigo;                  // the menu item's code
    Modo modo = Modo::NaoModal;
    std::function<QWidget*()> cria;  // builds the window (NaoModal, Modal)
    std::function<void()> rotina;    // runs the routine (Rotina)
};

void regista(const QString& codigo, Modo modo, std::function<QWidget*()> cria);
void registaRotina(const QString& codigo, std::function<void()> rotina);
const Entrada* procura(const QString& codigo);
// Every registered code.
QStringList codigos();

// Opens what the item `codigo` stands for, through the main window when one
// is up. Returns false when nothing is registered for it.
bool abre(const QString& codigo);

// The main window installs how it opens windows (as MDI children, modally...).
void setAnfitriao(std::function<void(const Entrada&)> anfitriao);

// The main window's pop-up menu (lock screen, notepad), offered by other
// windows on the right mouse button. Does nothing until the main window sets it.
void MostraBDireito(const QPoint& posicaoGlobal);
void setBDireito(std::function<void(const QPoint&)> mostra);

}
