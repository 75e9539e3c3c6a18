#pragma once
// What the three files of the move share: Mudanca.cpp (the way onto the
// server), MudancaVolta.cpp (the way back to a folder's files) and
// MarcaMudanca.cpp (the mark a move leaves and the start's checks of it):
// the files moved, the mark's statements, the test hook, the refusal of a
// shop open elsewhere and a table's step told.
#include "platform/loja/Mudanca.h"
#include "platform/loja/Schema.h"
#include "platform/DbFiles.h"

#include <QString>
#include <QStringList>
#include <functional>

class Db;

namespace Mudanca::detalhe {

inline constexpr DbFile Ficheiros[] = {DbFile::Principal, DbFile::Contadores, DbFile::HistPmc, DbFile::Cartao,
                                       DbFile::Erros};

QString nativo(const QString& caminho);

// A name in a statement on the folder's files (their engine matches it
// without regard to case).
QString nomeFicheiro(const QString& n);

// The mark a move leaves where the shop's data were: a table of the main
// file (or of the server's main schema), which goes wherever the file is
// copied. No station's schema declares it.
inline const QString TabelaMarca = QStringLiteral("LojaMudada");
inline const QString CriaMarca = QStringLiteral("create table main.LojaMudada (Destino text, Data text)");
inline const QString InsereMarca = QStringLiteral("insert into main.LojaMudada (Destino, Data) values (?, ?)");
inline const QString LeMarca = QStringLiteral("select Destino, Data from main.LojaMudada");
inline const QString ExisteMarcaFicheiros =
    QStringLiteral("select count(*) from main.sqlite_master where type = 'table' and lower(name) = 'lojamudada'");
// by the catalogue's cache of names (nothing to plan: every posting's start
// on the server asks it)
inline const QString ExisteMarcaServidor =
    QStringLiteral("select case when to_regclass('main.lojamudada') is null then 0 else 1 end");

// The lock a move from the server holds for its whole run, by which a
// station starting meanwhile knows it (the shop held alone keeps postings
// out, not starts).
inline constexpr qint64 ChaveMudanca = 7261004;

// The tests' failure hook for the server's connection of a move (defineFalha).
const std::function<bool(const QString&)>& falha();

// Refuses a move while other stations have the shop open, naming them.
void confereSemPostos(const QStringList& postos);

QString agoraMarca();

// One table of a move done by `copia` (the rows the destination holds), a
// failure named by the table, the result counted and the progress told.
void passo(Resultado& r, const Schema::Tabela& t, bool naOrigem, int total,
           const std::function<void(const Passo&)>& progresso, const std::function<qint64()>& copia);

// A move is one transaction of the server that reads or writes the folder's
// files between two of its statements, for as long as a large table takes:
// the limits that end a station's session stuck inside a posting, and a
// statement left unanswered, would end the move half way.
void semLimites(Db& d);

}
