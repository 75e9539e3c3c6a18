#pragma once
// The stations on one database of the server: the advisory locks every
// station agrees on, the name each station gives its session (which the
// server shows every other station), and who holds what another station was
// refused, told with that station's name and since when.
#include "platform/Erro.h"

#include <QLatin1String>
#include <QString>
#include <functional>

class QSqlDatabase;
class QSqlQuery;

namespace PostoServidor {

// The advisory locks every station agrees on: postings share the first and
// take the second one at a time; the exclusive hold takes the first alone.
constexpr qint64 ChaveHold = 7261001;
constexpr qint64 ChaveEscrita = 7261002;
constexpr qint64 ChavePreparacao = 7261003;

// The name this station gives its session: "machine/station|user".
QString nomeDoPosto();

// A part of a name as the station wrote it.
QString descodificado(const QString& parte);

// The session's name as the station gave it, without the moment of a hold.
extern const QLatin1String NomeSemDesde;

// A statement on the session through the query given, as QSqlQuery::exec
// runs it (under the station's watch: SessaoServidor::execVigiado).
using Corre = std::function<bool(QSqlQuery&, const QString&)>;

// `e`, a refusal for want of the writers' turn or of the shop's data alone,
// told with the station that holds them, since when, and what to do.
Erro recusaComOcupante(const QSqlDatabase& h, const Corre& corre, const Erro& e, bool tambemPartilhada);

}
