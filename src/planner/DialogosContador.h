#pragma once
// The planner window's two dialogs: the question of the ready moment, and the
// choice of what to clear.
#include "planner/Planeador.h"

#include <QDialog>

class EDatas;
class EHora;
class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;
struct EscolhaLimpeza;

// "Confirma?": the ready date and time, "&1 - Confirma" or "&5 - Cancelar".
class frmContadorConfirma : public QDialog {
    Q_OBJECT
public:
    explicit frmContadorConfirma(QWidget* parent = nullptr);

    QLabel* lblInfo;
    QPushButton* cmdConfirma;
    QPushButton* cmdCancelar;

    // True for "&1 - Confirma"; `strInfo` gets the text shown.
    bool ShowForm(const QString& Data, const QString& Hora, bool blnHoraIniGrelha, QString& strInfo);

public Q_SLOTS:
    // closing the window answers "&5 - Cancelar"
    void reject() override { done(Rejected); }
};

// The engine's confirmer: a new dialog over `pai` for each question.
class ConfirmaJanela : public ConfirmaContador {
public:
    explicit ConfirmaJanela(QWidget* pai) : m_pai(pai) {}
    bool ShowForm(const QString& Data, const QString& Hora, bool blnHoraIniGrelha, QString& strInfo) override;

private:
    QWidget* m_pai;
};

// "Limpar Contadores": which kinds, everything or up to a date and hour.
class frmContadorLimpar : public QDialog {
    Q_OBJECT
public:
    explicit frmContadorLimpar(QWidget* parent = nullptr);

    QCheckBox* chkFilmes;
    QCheckBox* chkSlides;
    QRadioButton* optLimpatudo;
    QRadioButton* optLimpaAte;
    EDatas* edatData;
    QLabel* Label1;
    EHora* txtHora;
    QPushButton* cmdConfirma;
    QPushButton* cmdCancelar;

    // True when confirmed; the choice is given back either way.
    bool ShowForm(EscolhaLimpeza& escolha);

public Q_SLOTS:
    // no control box: only the two buttons end it
    void reject() override {}

private:
    void confirma();
};
