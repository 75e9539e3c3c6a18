#pragma once
// The period stock balance: the work table `transabal` rebuilt with, per
// product and warehouse, the quantities that entered and went out within a
// period and up to its end, as far as they follow from records other than the
// stock movement lines themselves (components of composite products on
// movement lines, envelope lines and their kit parts, frame order lines, frames
// made for stock). The stock trial balance and the movement reduction add its
// columns to their own sums over `movpro`.
//
// `transabal` is a work table of the connection: each station rebuilds and
// reads its own, so one station's rebuild never changes what another reads,
// and the rebuild takes no write lock on the shop's files.
#include "stock/Stock.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

// The four quantities of one product and warehouse.
struct LinhaTransaBal {
    QString produto;  // the codes as first met
    QString armazem;
    double AQuantE = 0;  // entries dated up to the end date
    double AQuantS = 0;  // exits dated up to the end date
    double PQuantE = 0;  // entries dated within the period, both ends included
    double PQuantS = 0;  // exits dated within the period
};

// Where a rebuild's rows go when more are met than memory should hold:
// `guarda` stores the rows it is given (each added, or replacing the one of
// its codes stored before), `le` puts the stored quantities of a row's codes
// into it (leaving it as it is when none are stored).
struct ArquivoTransaBal {
    std::function<void(const std::vector<LinhaTransaBal>&)> guarda;
    std::function<void(LinhaTransaBal&)> le;
};

// The rows of a rebuild as they are gathered, one per product and warehouse,
// in the order they were first met. Codes are matched as the files' index
// matches them: without regard to the case of their letters a to z.
class MapaTransaBal {
public:
    MapaTransaBal() = default;
    // At most `maximo` rows held: a row met beyond them first sends those
    // held to `arquivo` and forgets them; a row met again after that goes on
    // from the quantities `arquivo` kept of it.
    MapaTransaBal(std::size_t maximo, ArquivoTransaBal arquivo);

    // The row of the codes (UTF-8), made with four zeros when missing.
    LinhaTransaBal& linha(QByteArrayView produto, QByteArrayView armazem);
    // Of the rows held.
    const LinhaTransaBal* procura(const QString& produto, const QString& armazem) const;
    const std::vector<LinhaTransaBal>& linhas() const { return m_linhas; }
    int size() const { return int(m_linhas.size()); }

private:
    std::string m_chave;  // the key of the last row asked for, its memory kept
    std::unordered_map<std::string, std::size_t> m_indice;
    std::vector<LinhaTransaBal> m_linhas;
    std::size_t m_maximo = 0;  // 0: no bound
    ArquivoTransaBal m_arquivo;
    bool m_arquivou = false;  // some rows were sent to the store
};

// The period of a rebuild: its first and last day, "yyyy-mm-dd" in UTF-8.
struct PeriodoTransaBal {
    QByteArray ini, fim;
};

// Books one derived movement of `quant` with the effect `efeito` dated
// `data` (UTF-8 texts compared byte by byte, as dates in "yyyy-mm-dd").
void AcumulaTransaBal(MapaTransaBal& transabal, QByteArrayView data, const PeriodoTransaBal& periodo, double quant,
                      QByteArrayView armazem, QByteArrayView produto, EfeitoStock efeito);

// Books one derived movement. A date after `dataFim` books nothing and adds no
// row; otherwise the row of (`produto`, `armazem`) is created with four zeros
// when missing, even when no quantity changes. "E+" adds `quant` to the
// accumulated entries, and to the period entries when the date is not before
// `dataIni`; "S+" the same on the exit side; "E-" and "S-" subtract from their
// side as the stock posting does; any other code changes nothing. Dates are
// "yyyy-mm-dd" texts and compare as texts.
void AcumulaTransaBal(MapaTransaBal& transabal, const QString& data, const QString& dataIni, const QString& dataFim,
                      double quant, const QString& armazem, const QString& produto, const QString& afecta);

// What the rebuild tells its caller as it goes: the progress text ("Passo 1 : "
// and the product, ...), at most about every 100 ms, and the busy pointer
// (true at the start, false on every way out).
struct ProgressoTransaBal {
    std::function<void(const QString&)> texto;
    std::function<void(bool)> ocupado;
};

// How long each part of a rebuild took, for its measurement. A booking at a
// time: each pass (the first with the configuration's reads), then the write
// of the work table and the commit. In one statement of the engine, which
// reads the shop's files and writes the work table at once: `passo[0]` is
// what comes before it (the configuration, the progress's first texts),
// `leitura` the statement and `escrita` its check and commit.
struct TemposTransaBal {
    qint64 passo[4] = {0, 0, 0, 0};  // ms of each pass
    qint64 leitura = 0;              // ms the shop's files stayed read
    qint64 escrita = 0;              // ms of the write of the work table
};

// The envelope lines and the frame orders that a movement reduction up to a
// cut-off date removes: invoiced, on that date or before it or with no invoice
// date. A condition on the table's `facturado` and `datafact` with one bound
// value, the cut-off date ("yyyy-mm-dd").
QString CondicaoLiquidados();

// The rebuild of a movement reduction up to `corte` ("yyyy-mm-dd"): only what
// the reduction removes is counted: the components of the movement lines dated
// on that date or before it (a line with no valid date is neither counted nor
// removed), and the envelope lines and frame orders of CondicaoLiquidados(),
// whatever their own date.
struct FiltroReducao {
    QString corte;
};

// Rebuilds `transabal` for the period `dataIni`..`dataFim` ("yyyy-mm-dd", both
// included) from the stock movement lines, the envelope lines and the frame
// orders, read in one consistent snapshot, replacing the table's rows in one
// transaction: each row's quantities added in the order of the passes and of
// the tables' rows, one booking at a time, as AcumulaTransaBal adds them. On
// the files the program walks the rows and books them itself; on the server
// one statement of the engine adds them in that order. Inside a caller's
// transaction it joins it. A failure (a database error, a quantity, date or
// code that a booking needs and is missing or no number, named in the
// message) is thrown as Erro and leaves the previous contents. The progress
// shows the item of each pass under way (on the server, each pass's first
// and last: the statement meets no row one by one).
void CalculaTransaBal(const QString& dataIni, const QString& dataFim, const ProgressoTransaBal& progresso = {},
                      TemposTransaBal* tempos = nullptr, const FiltroReducao* reducao = nullptr);

// The statement that fills the emptied work table in one go, as the rebuild
// runs it on the server (the configuration read now: inside the rebuild's
// transaction, in its snapshot).
struct InstrucaoTransaBal {
    QString sql;
    QVariantList binds;
};
InstrucaoTransaBal InstrucaoUnicaTransaBal(const QString& dataIni, const QString& dataFim,
                                           const FiltroReducao* reducao = nullptr);

// For tests: the rows of the result that the rebuild a booking at a time
// holds in memory at most, beyond which it keeps them in the work table
// (0: the program's own bound).
void LimitaLinhasTransaBal(std::size_t maximo);
