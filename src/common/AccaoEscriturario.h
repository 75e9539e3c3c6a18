#pragma once
// The clerk's action, and where one ends. A failure that interrupted it
// (the connection lost or given up, the shop moved away: noted by the
// connection, platform/Accao.h) refuses what the action still runs until
// whichever comes first:
// - the clerk's next key or click, or a window closed by its frame's close
//   box, once the notice that told the failure was dismissed, in whatever
//   window or loop it lands, one the failed action opened included: from
//   there on what runs is the clerk's doing. What the clerk presses in a
//   notice to dismiss it starts nothing, nor does the same key handed on to
//   a parent of the control that left it (segueTeclas);
// - the event loop that ran the code that failed, or told the failure (the
//   code a window's failed step hands its failure back to), about to wait
//   for the next event: nothing of the action is left to run.
// Until then the rest of a handler after its notice, the windows it opens
// before the clerk presses anything, the timers and other events it takes in
// passing (processEvents, which never waits) run as the failed action's.
// Watched on the program's own thread; installed before main in every
// program that links lumora_common.

namespace AccaoEscriturario {

// A notice shown to the clerk, and dismissed (MsgBox): counted for the whole
// program, as its notices are.
void avisoMostrado() noexcept;
void avisoFechado() noexcept;

// From now on, the clerk's keys followed from the control each first goes to
// (the windowed program, at its start): a key a control leaves is handed on
// to its parent, the same key, which is then no new one.
void segueTeclas();

}
