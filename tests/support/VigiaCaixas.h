#pragma once
// The tests' check that nothing waits for a clerk while a posting holds the
// writers' turn (Db::seguraVez): a question asked then, or a modal window
// shown then, fails the running test, naming it. The test programs' mains
// install it; a test of the check itself meets the failure with GoogleTest's
// EXPECT_NONFATAL_FAILURE (gtest/gtest-spi.h).
#include <QString>

// The text of the failure, before the name of the question or window.
inline const char* const TextoVigiaCaixas = "espera pelo escriturário com a vez de escrever tomada";

// The questions of the program's helpers (common/Mensagens.h, common/Alert.h).
void instalaVigiaCaixas();
// Also every modal window that shows, for the test programs of windows.
void vigiaJanelasModais();
