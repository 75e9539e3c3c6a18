#pragma once
// The audit trail: one row in History per creation, change, deletion, posting
// or repair. Recording never stops or undoes the action being recorded.
#include <QString>

// The word stored for an action letter ("C" → "Criação"); other texts as they come.
QString palavraAccao(const QString& accao);

// Writes through the program's connection, inside the caller's transaction when
// one is open. Every failure is ignored.
void RegistaHistorico(const QString& texto, const QString& accao);
// The same row as part of a posting that stores it with its own rows, all or
// nothing: a failure is thrown (Erro) for the posting to roll back.
void GravaHistorico(const QString& texto, const QString& accao);
