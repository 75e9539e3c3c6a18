#pragma once
// Start-up from the command line: <drive> <directory> <station kind>
// [<thousands character> <decimal character>].
#include "platform/Erro.h"

#include <QString>
#include <QStringList>

// Runs the start-up steps on the words of the command line (argv without the
// program's name): makes the directory current, sets the station and the
// separators, opens the main database (created when missing). Throws Erro;
// ErroArranque when the drive or the folder is not there.
void arranque(const QStringList& argumentos);

// A start that did not find its drive or working folder: `caminho` names the
// folder it looked for ("k: (/srv/drives/k)" for a drive; the word typed when
// it names no drive at all).
class ErroArranque : public Erro {
public:
    ErroArranque(int numero, const QString& caminho)
        : Erro(numero, descricaoErro(numero)), m_caminho(caminho) {}
    const QString& caminho() const { return m_caminho; }

private:
    QString m_caminho;
};
