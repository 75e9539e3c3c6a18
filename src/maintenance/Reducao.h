#pragma once
// The movement reduction: the documents dated up to a cut-off date replaced
// by carried-forward balance rows dated a later posting date, then deleted.
// Logic without windows: frmReducaoMov only gathers the parameters and paints
// the progress. The whole run is one transaction; the stock phase and the
// purge plug in as further phases of the same run.
#include "platform/Currency.h"

#include <QDate>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace Reducao {

// Accumulated: a debit and a credit row per partner; single: one row of the
// balance.
enum class Modo { Acumulado, Saldo };

// One kind of balance row: its movement type and the effect code written with it.
struct TipoBalanco {
    QString tipo;
    QString afecta;
};

struct ParametrosReducao {
    Modo modo = Modo::Acumulado;
    QDate corte;       // documents dated on or before it are summed and deleted
    QDate lancamento;  // the date of every balance row
    TipoBalanco debCli, credCli, debFor, credFor, entrada, saida;
};

// The debit and credit sums of one partner's documents.
struct SomaConta {
    Currency debito;
    Currency credito;
};
// Adds one document to the sums by its effect code: the sign from the second
// character ("+", "-", anything else nothing), the sums from the first ("D",
// "C", "S" both, anything else none); a missing total adds nothing.
void SomaSaldosConta(SomaConta& s, const QString& afecta, const QVariant& totaldoc);

// The amounts of the balance rows of one partner: an amount not 0 is a row
// of that kind, the debit row first; 0, no row.
struct Saldos {
    Currency debito;
    Currency credito;
};
// Accumulated: each sum not 0 gives its row, a negative sum a row with a
// negative amount. Single: debit − credit, as a debit row when above 0, as a
// credit row of its absolute value when below.
Saldos SaldosAEscrever(Modo modo, const SomaConta& s);

// The entries and exits of one product in one warehouse, to 4 decimals.
struct SomaStock {
    Currency entradas;
    Currency saidas;
};
// Adds one movement line: the kind from the first character of `afecta` ("E"
// entries, "S" exits, anything else nothing), the sign from the second ("+",
// "-", anything else nothing), compared exactly; a missing quantity adds
// nothing.
void SomaSaldosStock(SomaStock& s, const QString& afecta, const QVariant& quant);

// The text shown as the run goes.
using Progresso = std::function<void(const QString&)>;
// A phase of the run, inside its transaction.
using Fase = std::function<void(const ParametrosReducao&, const Progresso&)>;

// The refusal of the parameters (empty when they may run): two valid dates, the
// posting date later than the cut-off date.
QString RecusaDatas(const QDate& corte, const QDate& lancamento);

class ReductionRun {
public:
    ReductionRun(ParametrosReducao p, Progresso progresso);
    // A phase run after the account phases, in the order added.
    void acrescentaFase(Fase f);
    // The customer, supplier and stock phases, the purge and the added phases in one
    // transaction, its write lock taken before anything is read; "Fim" shown
    // after the commit. A failure rolls everything back and is reported once
    // (TrataErro): false.
    bool corre();

private:
    ParametrosReducao m_p;
    Progresso m_progresso;
    QList<Fase> m_fases;
};

// The six type rows of the window, in their order: customer debit and
// credit, supplier debit and credit, stock entry and exit.
enum class Linha { DebCli, CredCli, DebFor, CredFor, Entrada, Saida };
inline constexpr int NumLinhas = 6;
// The start type of a row ("DI", "CI", "DF", "CF", "R+", "R-").
QString TipoInicial(Linha l);
// The table a row's balance rows go to, and its next-number preview is read from.
QString TabelaDaLinha(Linha l);

// A type accepted for a row: what its three labels show.
struct TipoAceite {
    QString codigo;
    QString descricao;
    QString numero;  // the preview of the next number, 10 characters
    QString afecta;
};
// The check of a type typed in a row's box (already in upper case): the
// accepted type, or the text that refuses it and whether the refusal is the
// row's critical one (a type that does not fit) or "Tipo de Movimento
// Inexistente!". Only adding types fit: "D+" and "C+" for the accounts, "E+"
// and "S+" for stock, so no balance row subtracts.
struct ValidacaoTipo {
    std::optional<TipoAceite> tipo;
    QString recusa;
    bool critica = false;
};
ValidacaoTipo ValidaTipo(Linha l, const QString& codigo);

// The two account phases, for a run of its own or a test.
void FaseClientes(const ParametrosReducao& p, const Progresso& progresso);
void FaseFornecedores(const ParametrosReducao& p, const Progresso& progresso);

// The stock phase: the period stock balance rebuilt with only what the run
// removes, then per product (code order) and warehouse (stored order) the
// balance lines of the movement lines dated up to the cut-off date and of the
// rebuild's quantities, then those lines deleted.
void FaseStock(const ParametrosReducao& p, const Progresso& progresso);
// The purge: the envelope lines and frame orders invoiced up to the cut-off
// date (or with no invoice date) with their kit components and frame lines,
// the action history of the cut-off day and the cost history up to it.
void FasePurga(const ParametrosReducao& p, const Progresso& progresso);

}
