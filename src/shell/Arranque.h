#pragma once
// Start-up from the command line: <drive> <directory> <station kind>
// [<thousands character> <decimal character>].
#include <QString>
#include <QStringList>

// Runs the start-up steps on the words of the command line (argv without the
// program's name): makes the directory current, sets the station and the
// separators, opens the main database (created when missing). Throws Erro.
void arranque(const QStringList& argumentos);
