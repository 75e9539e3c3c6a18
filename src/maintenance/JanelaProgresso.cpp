/*
 * Shows a job's progress in a small window and runs jobs under it. The job calls the callback from
 * progresso(), which leads to mostra(), where the pacing decides whether the label is repainted.
 */
#include "maintenance/JanelaProgresso.h"

#include "common/Ampulheta.h"
#include "common/Navegacao.h"
#include "platform/Db.h"

#include <QLabel>
#include <QVBoxLayout>

// The window has no parent; `sobre` serves only to centre it.
JanelaProgresso::JanelaProgresso(const QString& titulo, QWidget* sobre)
    : QWidget(nullptr, Qt::Tool | Qt::WindowTitleHint | Qt::CustomizeWindowHint)
{
    setObjectName(QStringLiteral("JanelaProgresso"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowTitle(titulo);
    m_texto = new QLabel(this);
    m_texto->setObjectName(QStringLiteral("lblProgresso"));
    m_texto->setAlignment(Qt::AlignCenter);
    // Room for seven digits on each side, so the window need not grow as the count rises.
    m_texto->setMinimumWidth(m_texto->fontMetrics().horizontalAdvance(QStringLiteral("0000000 / 0000000")) + 40);
    auto* v = new QVBoxLayout(this);
    v->addWidget(m_texto);
    CentraForm(this, sobre);
    show();
    // Painted at once, since the job that follows does not return to the event loop.
    repaint();
}

AcertosCustos::Progresso JanelaProgresso::progresso()
{
    // The callback holds a bare pointer to this window, so it must not be called after the window
    // is destroyed.
    return [this](qint64 feito, qint64 total) { mostra(feito, total); };
}

QString JanelaProgresso::texto() const { return m_texto->text(); }

void JanelaProgresso::mostra(qint64 feito, qint64 total)
{
    // the first step, the last, and between them every 100 ms
    if (feito == 0 || feito >= total)
        m_ritmo.reinicia();
    // The restart above comes first so that the opening and closing figures get their turn even
    // within the interval.
    if (!m_ritmo.vez())
        return;
    m_texto->setText(QStringLiteral("%1 / %2").arg(feito).arg(total));
    m_texto->repaint();
}

bool CorreComProgresso(const QString& titulo,
                       const std::function<void(const AvisoCusto& aviso, const AcertosCustos::Progresso& progresso)>& job,
                       QWidget* sobre)
{
    return AcertosCustos::CorreTrabalho([&](const AvisoCusto& aviso) {
        // a job over the whole shop may run one statement longer than any
        // other: no limit to its answer, under the hourglass
        const LimiteInstrucao semLimite(db(), 0);
        Ampulheta ampulheta;
        // Declared last, so destroyed first: the window goes, then the hourglass, then the lifted
        // time limit.
        JanelaProgresso janela(titulo, sobre);
        job(aviso, janela.progresso());
    });
}
