#pragma once
// What the users, history, notepad and repair windows register with the main
// window: "t09" the users list, "u01" the history viewer, "u02" the database
// repair, "bd2" the notepad of the pop-up menu.
void registaJanelasUtilitarios();
