#pragma once
// The move of a shop from its working folder's files onto a server database,
// and back: every declared table of the main file and of its side files (the
// error log included) copied row for row, each value as stored (text, whole
// number, floating point or none), the row ids and counters kept, and the
// automatic numbering set past the numbers the source had given, so new rows
// go on from there. The source keeps its rows, with a mark saying where they
// went: a start on it is refused, so that no one works on the copy of the day
// of the move while the shop goes on elsewhere.
#include "platform/Servidor.h"

#include "platform/Erro.h"

#include <QString>
#include <functional>
#include <optional>

class Db;

namespace Mudanca {

// A table done: its name, the rows copied (those the server holds, for a table
// the folder's files lack), and how far the move is. Or, with `terminada`
// false, a large table under way: the rows copied so far of its `naTabela`.
struct Passo {
    QString tabela;
    qint64 linhas = 0;
    bool naPasta = true;  // false: not in the source (the folder's files, or the server's on the way back), created new
    int feitas = 0;
    int total = 0;
    bool terminada = true;
    qint64 naTabela = 0;
};

constexpr qint64 LinhasPorAviso = 100000;

struct Resultado {
    int tabelas = 0;
    qint64 linhas = 0;
};

// The number of the refusal of a shop's data that were moved elsewhere.
constexpr int ErroMudada = 3000;

// Copies the files of `pasta` into the database `destino` names, which must
// hold none of a shop's tables, all in one transaction of the server: on any
// failure the database is left as it was. Before anything is written it
// refuses a database that already holds a shop's tables (3010), a folder
// without the main file (53), a folder already moved (ErroMudada), a
// damaged file (3428, the file named, to repair first) and a folder another
// station has open (3260, the stations named); a value the server cannot
// hold as its field's kind, or a table whose rows on the server do not
// number those read, stops the move. The files are held alone while it
// runs, so no station starts on them; the main file is marked as moved to `destino` just before the
// server's commit, and the mark taken off again when that commit fails.
// `progresso` hears of each table once it is copied and checked, and of a
// large table every LinhasPorAviso rows while it is copied. Throws Erro.
Resultado paraServidor(const QString& pasta, const Servidor& destino,
                       const std::function<void(const Passo&)>& progresso = {});

// The way back: copies the shop in the database `origem` names into new
// files of the folder `pasta`, all or nothing: on any failure the folder is
// left as it was and the database unmarked. Refuses a folder that is not
// there (76) or holds any of a shop's files (3010, the files named), a
// database without a shop's tables (3024), whose shop was moved away
// (ErroMudada), or on which another session is open (3260, the stations
// named). The shop is held alone on the server for the whole move, and a
// station starting meanwhile is told of it. Each table's rows are counted on both sides; the database is
// marked as moved to the folder in the transaction that read it. Throws Erro.
Resultado paraPasta(const Servidor& origem, const QString& pasta,
                    const std::function<void(const Passo&)>& progresso = {});

// The mark a move left on the database open on `db` (the folder's files or
// the server's): where the shop's data went and when.
struct Marca {
    QString destino;  // "servidor x, porta 5432, base de dados loja" or "pasta /x da máquina y"
    QString data;     // "dd-mm-yyyy hh:mm"
};
std::optional<Marca> marca(Db& db);
// The start's check: refuses (ErroMudada) a database whose shop was moved
// away, saying where it went and how to go on; on the server, a database a
// move is leaving meanwhile too.
void confereNaoMudada(Db& db);
// The start of the folder `pasta` on the database of `servidor` (`comLoja`:
// whether it holds a shop's tables), before anything is made there: refused
// (ErroMudada) while the folder holds any of a shop (FicheirosPasta::temLoja:
// the main file sound or damaged, its side files, a backup) that is not
// marked as moved to that very database, whatever the database holds, so
// that no station makes a second, empty shop beside it on the server, nor
// works on one another station made. Files not marked as moved are the shop
// itself, still to be moved (the notice says so and the one step to take:
// the move, or servidor.ini taken away); a main file gone or damaged beside
// the rest of a shop is brought back on the files first; files marked as
// moved say where the shop went, or, moved to this database now empty, that
// it is to be restored. A folder with no shop's files passes, and an empty
// database becomes a new shop. Throws Erro.
void conferePastaServidor(const QString& pasta, const Servidor& servidor, bool comLoja);
// The refusal conferePastaServidor throws: of the folder for the shop's files
// it holds. It goes into those files' own log (RegistoErros::Destino::
// Ficheiros), never into the log of the database on the server, which is no
// shop of theirs.
class ErroPastaComLoja : public Erro {
public:
    explicit ErroPastaComLoja(const Erro& e) : Erro(e) {}
    ErroPastaComLoja(const QString& descricao, const QString& aviso) : Erro(ErroMudada, descricao, aviso) {}
};
// The refusal of a shop's data moved elsewhere (ErroMudada), at the start
// as in the middle of the day: where the shop is now and the one step that
// leads there.
Erro recusa(const Marca& m, bool servidor);

// The statements of the connection's own check, at the writers' turn and
// at a read's start (Db), which runs them outside the test hook: whether the
// database holds a mark (one keyed read), and the mark.
QString existeMarcaSql(bool servidor);
QString leMarcaSql();
// The server's channel on which a move tells the stations open on the
// database it leaves (they listen from their start).
extern const char* const AvisoMudanca;

// Marks the database open on `d` as moved to `destino` (as Marca::destino
// says it), inside the caller's transaction; on the server the stations
// listening are told when it commits.
void marcaMudada(Db& d, const QString& destino);
// After the way back: the old files of the folder `pasta`, when marked as
// moved to the server `servidor`, say from then on that the shop went to
// `destino`, as the server does: no message sends the way back to the
// server. Nothing when the folder has no files so marked. Throws Erro.
void encaminha(const QString& pasta, const Servidor& servidor, const QString& destino);
// The way a folder of a machine is named as where a shop went.
QString descricaoPasta(const QString& pasta);

// For tests: asked before each statement on the server (the failure hook of
// its connection); returning true makes it fail as a locked record would.
void defineFalha(std::function<bool(const QString& sql)> falha);

}
