#pragma once
// A test of the report engine: a fresh database (for the error log), the
// print values of a program just logged in, no stored print settings, and
// no preview window left open afterwards.
#include "platform/Sessao.h"
#include "platform/Settings.h"
#include "report/FicheiroImp.h"
#include "report/Impressao.h"
#include "report/Papel.h"
#include "report/WEcran.h"
#include "report/WImpDlg.h"
#include "support/Fixtures.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

class ReportTest : public DbTest {
protected:
    QTemporaryDir pasta;

    void SetUp() override
    {
        for (const char* k : {"TAMANHOPAPEL", "MOSTRA", "WINNT", ChavePdf})
            DeleteSetting(QString::fromLatin1(AppNomeDefinicoes), QStringLiteral("CONFIG"), QString::fromLatin1(k));
        WImpDlg::esquece();
        Sessao& s = sessao();
        s.TipoPapel = 3;
        s.FlagWinNT = false;
        s.NaoMostraDlgImp = true;
        s.LimitePagina = 0;
        s.SepMilhar = QStringLiteral(".");
        s.SepDecimal = QStringLiteral(",");
        WEcran::setDialogoImpressao({});
    }
    void TearDown() override
    {
        if (WEcran* w = WEcran::aberta())
            w->close();
        QApplication::processEvents();
        WEcran::setDialogoImpressao({});
        FimImpressao(Destino::Fecha);
        QFile::remove(caminhoFicheiroImp());
        DeleteSetting(QString::fromLatin1(AppNomeDefinicoes), QStringLiteral("CONFIG"), QString::fromLatin1(ChavePdf));
    }

    // Printing goes to this PDF file.
    QString usaPdf(const QString& nome = QStringLiteral("saida.pdf"))
    {
        const QString caminho = pasta.filePath(nome);
        SaveSetting(QString::fromLatin1(AppNomeDefinicoes), QStringLiteral("CONFIG"), QString::fromLatin1(ChavePdf),
                    caminho);
        return caminho;
    }

    // The whole preview file as bytes.
    static QByteArray bytesFicheiroImp()
    {
        QFile f(caminhoFicheiroImp());
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return f.readAll();
    }
};

// The pages of a PDF as text (pdftotext separates pages with a form feed);
// empty when pdftotext is not installed.
inline QStringList paginasPdf(const QString& pdf)
{
    const QString exe = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (exe.isEmpty())
        return {};
    QProcess p;
    p.start(exe, {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    p.waitForFinished(60000);
    QStringList paginas = QString::fromUtf8(p.readAllStandardOutput()).split(QChar(u'\f'));
    if (!paginas.isEmpty() && paginas.last().trimmed().isEmpty())
        paginas.removeLast();
    return paginas;
}

// A drawn page shows something dark somewhere.
inline bool temTinta(const QImage& img)
{
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qGray(img.pixel(x, y)) < 128)
                return true;
    return false;
}

inline bool temPdftotext() { return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty(); }
