#pragma once
// The program-wide values, one instance for the process, named as the rest of
// the program knows them.
#include <QString>
#include <QStringList>

struct Sessao {
    // start-up
    QString NomePosto;            // station kind or name; "SE" is exempt from the adjustment wait
    QString SepMilhar = QStringLiteral(".");   // thousands character of printed money
    QString SepDecimal = QStringLiteral(",");  // decimal character of printed money
    // login
    QString CodUtilizador;        // two characters
    QString NomeUtilizador;       // twenty characters, left-aligned
    QString TextoLocMold;         // location line of frame order slips
    // movement-password prompt
    QString UtilizadorMov;        // clerk of the last accepted movement password
    QString UtilizadorMov2;       // second user of the last two-password discount authorisation
    // time separator of time entry
    QString SepHora = QStringLiteral(":");
    // main window
    int AnoAberto = 0;
    // printing
    int TipoPapel = 1;
    bool NaoMostraDlgImp = false;
    bool FlagWinNT = false;
    int LimitePagina = 0;
    QString NomeLetra;
    double TamanhoLetra = 0;
    bool LetraNegrito = false;
    bool LetraSublinhado = false;
    bool LetraItalico = false;
    // lookup window: the chosen row, positions 1..n (position 0 unused); all empty on cancel
    QStringList RetPesquisa;

    // Supervisor rights: the trimmed user name is exactly "SUPERVISOR" or "NORTIK".
    bool eSupervisor() const;
    // Fixed-width assignment of the login values.
    void defineUtilizador(const QString& codigo, const QString& nome);
};

Sessao& sessao();
