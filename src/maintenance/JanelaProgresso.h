#pragma once
// A small window that shows how far a maintenance job has gone ("n / total"),
// painted directly as the job reports, at most every 100 ms: the job runs
// inside its transaction without the event loop, so nothing else of the
// program runs meanwhile. Shown while the object lives.
#include "common/Controlos.h"
#include "maintenance/AcertosCustos.h"

#include <QWidget>

class QLabel;

class JanelaProgresso : public QWidget {
    Q_OBJECT
public:
    explicit JanelaProgresso(const QString& titulo, QWidget* sobre = nullptr);

    // The callback to hand to the job.
    AcertosCustos::Progresso progresso();
    // The text shown ("n / total").
    QString texto() const;

private:
    void mostra(qint64 feito, qint64 total);

    QLabel* m_texto;
    Espacamento m_ritmo;
};

// Runs a maintenance job (CorreTrabalho) with the hourglass and a progress
// window captioned `titulo`, both gone before its notices show. True when the
// job ran to its end.
bool CorreComProgresso(const QString& titulo,
                       const std::function<void(const AvisoCusto& aviso, const AcertosCustos::Progresso& progresso)>& job,
                       QWidget* sobre = nullptr);
