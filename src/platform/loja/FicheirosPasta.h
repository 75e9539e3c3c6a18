#pragma once
// What each file of a working folder is, told by its name as the program
// names the files it makes there, so that every offer, check and notice that
// lists or picks the folder's files reads them alike:
// - the shop's database files: the main file wkora7.db, its side files
//   (wcontadores.db, Whistpmc.db, wcartao.db) and the error log DBErros.db,
//   each with the engine's journal beside it (wkora7.db-journal), and the
//   super-journal of a posting over several of them (wkora7.db-mj1a2b3c);
// - the good backups, each a copy of a sound file: the one the repair from
//   the menu keeps of a sound file it compacts (wkoar7.bak for the main
//   file, the side file's name with .bak for the others), and a dated one it
//   keeps of a sound file when the compaction dropped rows
//   (wkoar7-copia-2026-12-14-1030.bak); only these are ever the way back;
// - a damaged original: a file as a repair or "Repor Cópia" found it,
//   damaged or not the shop's, kept for what may still be read of it
//   (wkora7-danificado-2026-12-14-1030.db; earlier versions named it
//   wkoar7-2026-12-14-1030.bak, and it is still known as what it is);
// - a main file a backup was put in place of, sound but set aside
//   (wkora7-substituido-2026-12-14-1030.db; earlier versions wrote
//   wkora7-2026-12-14-1030.db);
// - an old shop set aside by --loja-nova: the folder loja-antiga-2026-12-14-1030;
// - the marks of a move: servidor.ini, which puts the folder on a server,
//   and servidor.ini.mudado, the one of the server the shop came back from
//   (the mark in the main file itself is Mudanca's);
// - the entries waiting for the error log (ErrorLog-pendente.txt), the
//   stations' write turn (wkora7.lck), and the scratch files of a repair, a
//   restore or the way back (temp.rec, temp.mmm, *.novo, .lumora-volta-*).
#include "platform/DbFiles.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class FicheirosPasta {
public:
    enum class Tipo {
        Base,            // a database file of the shop (or its journal)
        SuperDiario,     // the super-journal of a posting over several files
        Copia,           // a good backup, made of a sound file
        Danificado,      // a damaged original kept by a repair or "Repor Cópia"
        Substituido,     // a sound main file a backup was put in place of
        LojaAntiga,      // a folder of an old shop set aside
        Servidor,        // servidor.ini
        ServidorMudado,  // servidor.ini.mudado
        RegistoPendente, // ErrorLog-pendente.txt
        Vez,             // wkora7.lck
        Rascunho,        // a scratch file of a repair, a restore or the way back
        Outro,           // nothing of the program's
    };

    struct Ficheiro {
        QString nome;
        Tipo tipo = Tipo::Outro;
        // The database file it is, or is a copy, an original or a journal of.
        DbFile de = DbFile::Principal;
        // The engine's journal of that file (its name and "-journal").
        bool diario = false;
        bool pasta = false;
        qint64 bytes = 0;
        // When it was last written: for a backup, when it was made.
        QDateTime data;

        // Its name, with what it is when that is not a file of the shop in
        // use: "wkoar7.bak (cópia de segurança)".
        QString descricao() const;
    };

    // Reads the folder's names (every file and folder in it, hidden ones too).
    explicit FicheirosPasta(const QString& pasta);

    const QString& pasta() const { return m_pasta; }
    const QList<Ficheiro>& ficheiros() const { return m_ficheiros; }
    std::optional<Ficheiro> ficheiro(const QString& nome) const;
    QList<Ficheiro> doTipo(Tipo t) const;

    // The good backups of the file `f` with something in them, the newest
    // first: by their names, made of a sound file; which of them still is,
    // only the check of the file tells (LojaPerdida::copiaBoa).
    QList<Ficheiro> copias(DbFile f) const;

    // The files of the shop besides the main file that hold something: its
    // side files and error log, the journals, the entries waiting for the
    // log, the backups and the originals kept; the side files first, then the
    // journals, the backups and the originals, each by name.
    QList<Ficheiro> historia() const;
    // Whether a file of the history holds something of a shop that a new one
    // would mix with: the error log (and the entries waiting for it) is only
    // a log, and a journal of a file that was empty when its transaction
    // began (the first start of a new folder cut short) holds no page.
    bool guardaLoja(const Ficheiro& f) const;
    // Whether the folder holds any of a shop: a main file with something in
    // it, or a file of the history that guardaLoja().
    bool temLoja() const;
    // Every file of a shop in the folder, whatever it holds: what a shop
    // brought back into the folder would be mixed with, and what a new shop
    // begun there sets aside first.
    QList<Ficheiro> daLoja() const;

    // Files named in a notice: up to a few, then how many more ("wcontadores.db,
    // Whistpmc.db e mais 62 ficheiros"), so that what follows the list, the
    // step to take, stays in view however many files the folder holds.
    static QString enumera(const QStringList& nomes);
    static constexpr int Enumerados = 8;

    // What the name `nome` is, by the name alone.
    static Ficheiro classifica(const QString& nome);
    // The pages a journal says its file had when its transaction began;
    // 0 for a journal too short to say, which holds no page either.
    static quint32 paginasAntes(const QString& diario);

    // The names the program gives what it makes in the folder `pasta`; a
    // dated name takes the program's clock, then its seconds and a number
    // when taken.
    static QString nomeDiario(const QString& nome) { return nome + QStringLiteral("-journal"); }
    // The one backup of a sound file (wkoar7.bak).
    static QString nomeCopia(DbFile f);
    // A dated backup of a sound file (wkoar7-copia-2026-12-14-1030.bak).
    static QString nomeCopiaDatada(const QString& pasta, DbFile f);
    // A damaged original kept (wkora7-danificado-2026-12-14-1030.db).
    static QString nomeDanificado(const QString& pasta, DbFile f);
    // A sound main file a backup was put in place of (wkora7-substituido-2026-12-14-1030.db).
    static QString nomeSubstituido(const QString& pasta);
    // The folder an old shop is set aside in (loja-antiga-2026-12-14-1030).
    static QString nomeLojaAntiga(const QString& pasta);
    // The servidor.ini of the database a shop came back from (servidor.ini.mudado).
    static QString nomeServidorMudado();
    // The scratch files: a file being made to take the place of `nome`
    // (wkora7.db.novo); a repair's rows salvaged (temp.rec) and compacted
    // (temp.mmm); the folder the way back makes its new files in (the
    // pattern of a temporary folder's name, .lumora-volta-XXXXXX).
    static QString nomeNovo(const QString& nome) { return nome + QStringLiteral(".novo"); }
    static QString nomeSalvamento() { return QStringLiteral("temp.rec"); }
    static QString nomeCompactacao() { return QStringLiteral("temp.mmm"); }
    static QString modeloVolta() { return QStringLiteral(".lumora-volta-XXXXXX"); }

private:
    QString m_pasta;
    QList<Ficheiro> m_ficheiros;
};
