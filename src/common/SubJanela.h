#pragma once
// What the entry windows do with the frame the main window puts around them
// (a sub-window of its work area) or, outside it, with their own window.
#include <QtCore/qnamespace.h>
#include <functional>

class QWidget;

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

}
