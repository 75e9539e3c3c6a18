#pragma once
// The report engine: page primitives, preview, paper kinds, amounts, and the
// frame that every listing prints through.
#include "report/FormataValor.h"
#include "report/Impressao.h"
#include "report/ListingFrame.h"
#include "report/Papel.h"

// Registers what the engine's menu items open ("u03": the print options).
void registaJanelasReport();
