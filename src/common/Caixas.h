#pragma once
// The windowed program's notice and question boxes: MsgBox and Alert show
// them once this has run (the program's start and the window tests do it);
// code without windows writes its notices to standard error instead.

void instalaCaixas();
