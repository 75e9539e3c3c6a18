#pragma once
// The lab work-queue planner: the slots of each working day and their
// counters, the closed days, the search for the slot of a moment, the loading
// of the planned quantities and the placing of a job with its ready time.
// Dates are "yyyy-mm-dd" and times "hh:mm"; an empty time counts as midnight.
#include "planner/ConfiguraContadores.h"
#include "planner/ContadorHorario.h"

#include <QDate>
#include <QHash>
#include <QSet>
#include <QString>
#include <QVariantList>
#include <memory>

class Db;

// The question of the ready moment (the planner's confirmation dialog): the
// ready date and time and whether the time was carried to a later slot go
// in; the clerk's answer and the text shown come back.
class ConfirmaContador {
public:
    virtual ~ConfirmaContador() = default;
    virtual bool ShowForm(const QString& Data, const QString& Hora, bool blnHoraIniGrelha, QString& strInfo) = 0;
};

// What a placement gives back.
struct Enquadramento {
    enum class Desfecho {
        Gravado,      // the rows were stored
        Cancelado,    // the clerk answered no: nothing stored
        DataFechada,  // a closed starting date refused (the message was shown)
        SemHorario,   // no slot within a year: nothing stored, nothing asked
    };
    Desfecho desfecho = Desfecho::SemHorario;
    // True only when the clerk confirmed and the rows were stored.
    bool resultado = false;
    QString dataPronta, horaPronta;
    // The ready time was carried to a later slot (shown as it is; otherwise
    // it is shown one minute later).
    bool blnHoraIniGrelha = false;
    QString strInfo;
};

class Planeador {
public:
    // `confirma` answers the placements made with confirmation; without one
    // they store nothing.
    explicit Planeador(ConfirmaContador* confirma = nullptr);
    explicit Planeador(Db& db, ConfirmaContador* confirma = nullptr);
    ~Planeador();

    // The slot list of the kind (films and reprints share one), created empty
    // on first use; NovaLista puts a new empty one in its place.
    cContadorHorarioCOL& Lista(TipoContador t);
    void NovaLista(TipoContador t);
    // A new list loaded with what is planned from today (the program's clock) on.
    bool Recarrega(TipoContador t);

    // Builds the date's slots into the kind's list; gives the start of the
    // morning shift when it has slots, else "". Throws Erro.
    QString CriaHorariosDia(const QString& data, TipoContador t);
    // No shift of the kind on the date's weekday, or a holiday. Throws Erro.
    bool DiaFechado(const QString& data, TipoContador t);
    // The time lies within either shift of the date's weekday, both ends included.
    static bool HoraNoTurno(const ConfiguraContadores& cfg, const QString& data, const QString& hora, TipoContador t);
    // Position of the slot holding the moment, or of the first one reached by
    // stepping `Tempo` minutes forward over closed days; `data` and `hora`
    // come back as the moment reached. -1 when Tempo is not above 0 or no slot
    // turns up within 366 days. Throws Erro.
    int ProximoHorario(int Tempo, QString& data, QString& hora, TipoContador t);
    // Adds to the kind's counters what MovContador holds from `data` on. A
    // failure is shown ("LoadMovimentos " and the error) and gives false; the
    // counters loaded so far stay.
    bool LoadMovimentos(const QString& data, TipoContador t);

    // Free and used units of the slot in units of the kind (NS in NF's place
    // for slides). NF or NR of 0 for films or reprints raises Erro 11, a
    // result beyond 16 bits Erro 6.
    static int CapacidadeLivre(TipoContador t, int NF, int NR, const cContadorHorario& h);
    static int CapacidadeOcupada(TipoContador t, int NF, int NR, const cContadorHorario& h);
    // Tolerance left after the end of the shift holding `hora`; the whole
    // tolerance, with `cabe` set, when it ends within that shift.
    static int ToleranciaRestante(int Tol, const QString& data, const QString& hora, const ConfiguraContadores& cfg,
                                  TipoContador t, bool& cabe);

    // Places `quantidade` units of the kind from the moment on, works out the
    // ready moment and stores one MovContador row a slot filled: at once when
    // `semConfirmacao`, otherwise after the clerk confirms. The rows are
    // written in one transaction (a savepoint inside the caller's). A failure
    // stores nothing and is thrown as Erro; the counters raised in memory
    // stay until the list is reloaded.
    Enquadramento EnquadraQuantidade(const QString& data, const QString& hora, int quantidade, TipoContador t,
                                     bool semConfirmacao);

private:
    struct Leitura;
    QString cria(Leitura& l, const QString& data, TipoContador t);
    bool fechado(Leitura& l, const QString& data, TipoContador t);
    int proximo(Leitura& l, int tempo, QString& data, QString& hora, TipoContador t, const QDate& limite);
    // Stores the rows, one list of values a column.
    void grava(const QList<QVariantList>& linhas);

    Db& m_db;
    ConfirmaContador* m_confirma;
    std::unique_ptr<cContadorHorarioCOL> m_filmes, m_slides;
};
