#pragma once
// The edit cycle of every window that keeps records: browse, "Novo",
// "Alterar", the save, "Cancelar" and "Eliminar". It holds the state and
// allows only its transitions, keeps what a refused save keeps, writes the
// audit rows where the member keeps them, and does every read and write
// through a FonteRegistos. Each failure is reported (TrataErro) where it
// happens. It knows no control: a window wires its buttons to it and mirrors
// the state into its controls through espelha().
#include "common/FonteRegistos.h"

#include <QString>
#include <QVariantMap>
#include <functional>

// What a save does after the database has refused it (the refusal is always reported).
enum class FalhaGravacao {
    Para,                // stays in new or alter with what was typed, for a correction or Cancelar
    Continua,            // drops the entry and returns to browse, as after a save
    ParaSalvoEliminado,  // as Para, unless the record being changed is gone (3167): then as Continua
};

// Audit texts written to History (empty: none): "C" when Novo starts, "A"
// when Alterar starts, "E" after the delete question whatever the answer.
struct Auditoria {
    QString novo;
    QString alterar;
    QString eliminar;
};

class CicloEdicao {
public:
    enum class Estado { Consulta, Novo, Alterar };
    // The buttons of the cycle (Mover: the moves of browse).
    enum class Accao { Mover, Novo, Alterar, Gravar, Cancelar, Eliminar };
    // How a save ended.
    enum class Gravacao {
        Gravada,   // stored; back in browse
        Recusada,  // refused; still in new or alter with the entry kept
        Largada,   // refused; the entry dropped and back in browse
        Impedida,  // not in new or alter: nothing done
    };

    struct Regras {
        FalhaGravacao falhaGravacao = FalhaGravacao::Para;
        // Novo proposes a code; a save of the proposal as shown takes it again
        // inside its transaction (a code typed by the clerk is stored as typed).
        bool propoeCodigo = false;
        // A record that cannot be read again for Alterar keeps browse (else
        // the cycle goes on into alter with no record to change, and the save
        // refuses it).
        bool alterarParaNaFalha = false;
        Auditoria auditoria;
        // A further refusal of Alterar, asked after its audit row, given the
        // current record (null when none); it shows its own notice.
        std::function<bool(const Registo* actual)> podeAlterar;
    };

    CicloEdicao(FonteRegistos& fonte, Regras regras);

    Estado estado() const { return m_estado; }
    bool emEdicao() const { return m_estado != Estado::Consulta; }
    // Whether the button is allowed in the present state.
    bool permite(Accao a) const;
    // The mode as the hidden mode field shows it: 0 browse, 1 new, 2 alter.
    static int numeroModo(Estado e);
    // The window's mirror of the state, called now and at every change.
    void espelha(std::function<void(Estado)> mirror);

    FonteRegistos& fonte() const { return m_fonte; }
    const Regras& regras() const { return m_regras; }

    // The moves of browse; each answers whether a record is current after it
    // (false on a failure, reported, or outside browse, where nothing moves).
    bool primeiro();
    bool ultimo();
    bool seguinte();
    bool anterior();
    // False too when no record has the code (the current one stays).
    bool procuraCodigo(const QString& codigo);

    // Browse → new: the audit row, then the proposal when the member makes one
    // (a failure is reported and leaves none). Answers the proposal (empty: none).
    QString novo();
    // Browse → new for a code the clerk typed (a creation offered by the code
    // field): no audit row and no proposal, so the code is stored as typed.
    bool criaComCodigo();
    // Browse → alter: the audit row, the member's refusal, then the current
    // record read again. Answers whether the cycle is now in alter.
    bool alterar();
    // The save of the entry: in new a record with `codigo`, in alter the
    // fields of the record put into edit.
    Gravacao gravar(const QString& codigo, const QVariantMap& campos);
    // Whether a save ended the entry (stored, or dropped by the member's policy).
    static bool terminou(Gravacao g) { return g == Gravacao::Gravada || g == Gravacao::Largada; }
    // New or alter → browse, the entry dropped. False outside new and alter.
    bool cancelar();
    // Eliminar in browse: the window's question when it asks one (true: go
    // on; Confirma with the member's texts), the delete of the current record
    // when it is answered so (a failure reported), then the audit row whatever
    // the answer. Answers whether the delete was tried (false as well outside browse).
    bool eliminar(const std::function<bool()>& pergunta);

    // The proposal of the present new record (empty: none).
    const QString& proposta() const { return m_proposta; }
    // The record put into edit by Alterar (-1: none).
    qint64 pendente() const { return m_pendente; }
    // What the last refused save offered, kept while new or alter lasts.
    const QString& codigoEntrada() const { return m_codigoEntrada; }
    const QVariantMap& entrada() const { return m_entrada; }
    // The last record stored by a save: its row id and, for a new one, its code.
    qint64 gravado() const { return m_gravado; }
    const QString& codigoGravado() const { return m_codigoGravado; }
    // The number of the failure reported by the last step (0: none).
    int ultimaFalha() const { return m_falha; }

private:
    void passa(Estado e);
    bool passo(const std::function<void()>& f);
    bool move(bool (FonteRegistos::*movimento)());
    bool ehProposta(const QString& codigo) const;

    FonteRegistos& m_fonte;
    Regras m_regras;
    Estado m_estado = Estado::Consulta;
    std::function<void(Estado)> m_espelho;
    QString m_proposta;
    qint64 m_pendente = -1;
    QString m_codigoEntrada;
    QVariantMap m_entrada;
    qint64 m_gravado = -1;
    QString m_codigoGravado;
    int m_falha = 0;
};
