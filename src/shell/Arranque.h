#pragma once
// Start-up from the command line: <drive> <directory> <station kind>
// [<thousands character> <decimal character>].
#include "platform/DbFiles.h"
#include "platform/Erro.h"

#include <QList>

#include <QString>
#include <QStringList>

// Runs the start-up steps on the words of the command line (argv without the
// program's name): makes the directory current, sets the station and the
// separators, checks the database files and opens the main database (created
// when missing, unless the folder still holds the rest of a shop). Throws
// Erro; ErroArranque when the drive or the folder is not there;
// LojaPerdida::ErroPerdida when the main file is missing or not the shop's
// while the folder holds the shop's other files; ErroDanificado when the
// check finds a file damaged; ErroLigacao when the folder's server does not
// answer; Mudanca::ErroMudada when the database opened is the copy a move of
// the shop left behind, or when the folder's files hold a shop not moved to
// the server database its servidor.ini names (Mudanca::conferePastaServidor).
// A first word --loja-nova (LojaPerdida::OpcaoLojaNova) starts a new shop
// over a lost main file: the old files are moved aside first (LojaPerdida::
// afasta); refused (Erro) in a folder whose main file is the shop's, or that
// works on the server. A first word --repoe-copia (LojaPerdida::
// OpcaoRepoeCopia) puts the newest good backup of the main file in its place
// first, the file that was there kept as it was; refused in a folder without
// one, or that works on the server. Either done, `aviso` gets what the clerk
// is told of it. Any other word beginning with "--", or either of these in
// another place, is refused before anything is looked at (ErroUso).
void arranque(const QStringList& argumentos, QString* aviso = nullptr);

// The program's usage line, as a refused word is told it.
QString usoPrograma();

// A command line with a word the start does not read where it stands: an
// option the program does not know, or one of its options after the first
// word. The notice says which and gives the usage line.
class ErroUso : public Erro {
public:
    explicit ErroUso(const QString& aviso)
        : Erro(ErrNo::IndiceForaDoIntervalo, descricaoErro(ErrNo::IndiceForaDoIntervalo), aviso) {}
};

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

// A start that found database files damaged (3428): the folder and the
// files, the main one first, so that the start can offer their repair.
class ErroDanificado : public Erro {
public:
    ErroDanificado(const QString& pasta, const QList<DbFile>& ficheiros, const QString& descricao)
        : Erro(ErrNo::ProblemaBaseDados, descricao), m_pasta(pasta), m_ficheiros(ficheiros) {}
    const QString& pasta() const { return m_pasta; }
    const QList<DbFile>& ficheiros() const { return m_ficheiros; }

private:
    QString m_pasta;
    QList<DbFile> m_ficheiros;
};
