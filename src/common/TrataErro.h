#pragma once
// The one report of a trapped failure: the Portuguese text of the error table,
// a row in ErrorLog of DBErros.db, then the notice.
#include "platform/Erro.h"

#include <QString>
#include <functional>

// The text shown for an error number; `descricao` for numbers outside the table.
QString textoErro(int numero, const QString& descricao);
// The text shown for `e`: its own notice when it carries one (Erro::aviso),
// else that of its number.
QString textoErro(const Erro& e);

void TrataErro(int numero, const QString& descricao);
// Only the row in ErrorLog, for an event the clerk is told of otherwise.
void RegistaErro(int numero, const QString& descricao);
// The same, with the notice the clerk is told (`aviso`, its lines as one)
// after the description. TrataErro keeps an Erro's own notice so too.
void RegistaErro(int numero, const QString& descricao, const QString& aviso);
// A text of several lines as one line of the log, each line a sentence.
QString numaLinha(const QString& texto);
// Two texts of the log as one: `depois` after the end of `antes`'s sentence
// (". " before a new sentence, ": " before what says more of it, a blank
// after a stop already there).
QString juntaNoRegisto(const QString& antes, const QString& depois);
void TrataErro(const Erro& e);
// The same for a folder refused for the shop's files it holds (Mudanca::
// ErroPastaComLoja): its row in the log of those files, DBErros.db, whatever
// server the folder's servidor.ini names.
void TrataErroDosFicheiros(const Erro& e);
// The same, with `pormenor` (what was not found) on a line of its own below
// the text, and after the description in the log.
void TrataErro(int numero, const QString& descricao, const QString& pormenor);

// The clerk is being told that the action under way failed (TrataErro,
// MostraErro): counted, and the connection's failure that interrupted the
// action, if any, is not told again by its later statements.
void falhaAvisada();
// How many failures were told since the program started: a control that
// runs another's step first (a box left for a button) knows by it whether
// that step failed.
quint64 falhasAvisadas();

// Runs one step of an action; an Erro it throws is reported through TrataErro
// and goes no further. Answers whether the step ran to its end; `numero`, when
// given, receives the number of the failure reported (0 when none was).
bool tenta(const std::function<void()>& passo, int* numero = nullptr);
