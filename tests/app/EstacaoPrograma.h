#pragma once
// The program itself (LUMORA_EXECUTAVEL) started as a station in a process of
// its own.
#include "support/Estacoes.h"

#include <QElapsedTimer>
#include <QList>
#include <QProcess>
#include <QString>
#include <utility>

// The program started on the folder `pasta` of drive j:, offscreen, ending
// as soon as its login window is up (it then says "login"). With
// LUMORA_ESTACAO_ABRE_A_PEDIDO in `ambiente` it is only loaded, and begins its
// start on the folder when vai() tells it to: its clock starts again then.
class Estacao {
public:
    // `ambiente`: variables set besides the test's own.
    Estacao(const QString& drive, const QString& pasta, const QList<std::pair<QString, QString>>& ambiente = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("LUMORA_PROGRAMA"));
        env.insert(QStringLiteral("LUMORA_DRIVE_J"), drive);
        env.insert(QStringLiteral("HOME"), drive + QStringLiteral("/casa"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), drive + QStringLiteral("/casa/dados"));
        env.insert(QStringLiteral("LUMORA_SETTINGS_DIR"), drive + QStringLiteral("/definicoes"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("LUMORA_EXIT_WHEN_SHOWN"), QStringLiteral("1"));
        for (const auto& [nome, valor] : ambiente)
            env.insert(nome, valor);
        m_p.setProcessEnvironment(env);
        m_p.start(QStringLiteral(LUMORA_EXECUTAVEL), {QStringLiteral("j"), pasta, QStringLiteral("SE")});
        m_p.waitForStarted(10000);
        m_relogio.start();
    }
    ~Estacao()
    {
        if (m_p.state() != QProcess::NotRunning) {
            m_p.kill();
            m_p.waitForFinished(10000);
        }
    }
    void vai()
    {
        Estacoes::abre(m_p);
        m_relogio.start();
    }
    // Waits up to `ms` for the login window; the time since the start (or
    // vai()), or -1.
    qint64 login(int ms)
    {
        QElapsedTimer espera;
        espera.start();
        while (!m_saida.contains("login\n") && espera.elapsed() < ms) {
            if (m_p.state() == QProcess::NotRunning)
                break;
            m_p.waitForReadyRead(20);
            m_saida += m_p.readAllStandardOutput();
        }
        m_saida += m_p.readAllStandardOutput();
        return m_saida.contains("login\n") ? m_relogio.elapsed() : -1;
    }
    // Ends on its own (after the login window, its end's check); its exit status, or -1.
    int fim()
    {
        if (!m_p.waitForFinished(60000))
            return -1;
        return m_p.exitStatus() == QProcess::NormalExit ? m_p.exitCode() : -1;
    }
    void mata()
    {
        m_p.kill();
        m_p.waitForFinished(10000);
    }
    QString erros() { return QString::fromLocal8Bit(m_p.readAllStandardError()); }
    // Waits up to `ms` for `texto` on its standard error; all it wrote there.
    QString erros(const QString& texto, int ms)
    {
        QElapsedTimer espera;
        espera.start();
        QString lidos;
        while (!lidos.contains(texto) && espera.elapsed() < ms && m_p.state() != QProcess::NotRunning) {
            m_p.waitForReadyRead(20);
            lidos += erros();
        }
        return lidos + erros();
    }

private:
    QProcess m_p;
    QElapsedTimer m_relogio;
    QByteArray m_saida;
};
