#pragma once
// The main window's menu, as one table: every menu and item in bar order with
// its code, caption and shortcut. The window builds its menu bar from it once;
// what an item opens comes from the registry (common/Janelas.h) under the
// item's code, or under the code of the item it repeats (the short profile's
// items open the same windows as items of the full menu).
#include <QList>
#include <QString>

namespace MenuPrincipal {

struct Item {
    int nivel;                   // 0 in the bar, 1 in a menu, 2 in a submenu
    const char* codigo;          // the QAction's object name
    const char* legenda;         // caption, UTF-8, exactly as shown
    const char* atalho = nullptr;     // key sequence ("Ctrl+H")
    const char* mesmoQue = nullptr;   // the item whose window it opens when it has no registration of its own
    bool ignoraErros = false;         // a failure while its window opens is not reported
};

// The whole table, in bar order. A line followed by deeper lines is a menu.
const QList<Item>& itens();

// The menus of the bar hidden in each profile.
QStringList menusSoSupervisor();  // hidden in the short profile
QStringList menusSoCurto();       // hidden in the supervisor profile

// Codes with a fixed behaviour of the main window itself.
inline constexpr const char* Saida = "saida";
inline constexpr const char* PopUp = "BDireito";
inline constexpr const char* Oculto = "recs";
inline constexpr const char* SempreDesactivado = "mnuConvEuros";
inline constexpr const char* Acerca = "info";
// What a double click on the background opens.
inline constexpr const char* DuploClique = "mnuImpdescot";

}
