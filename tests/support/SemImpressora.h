#pragma once
// A machine without a printer: where the printer's documents go, the notice
// that names that file, and the pages a PDF holds.
#include "platform/DriveMap.h"
#include "report/Papel.h"

#include <QDir>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace SemImpressora {

// Why a test of it cannot run here, or empty.
inline QString naoCorre()
{
    if (!QPrinterInfo::defaultPrinterName().isEmpty())
        return QStringLiteral("this machine has a printer");
    if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
        return QStringLiteral("pdfinfo is not installed");
    return {};
}

// The PDF file that stands for the printer, on this machine.
inline QString ficheiro() { return DriveMap::localPath(QString::fromLatin1(PdfOmissao)); }

inline QString aviso()
{
    return QStringLiteral("Não existe impressora instalada. O documento foi gravado no ficheiro %1 !")
        .arg(QDir::toNativeSeparators(ficheiro()));
}

// The pages of a PDF as pdfinfo counts them; -1 when it cannot tell.
inline int paginas(const QString& pdf)
{
    const QString exe = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
    if (exe.isEmpty() || !QFile::exists(pdf))
        return -1;
    QProcess p;
    p.start(exe, {pdf});
    p.waitForFinished(30000);
    const auto m =
        QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(QString::fromUtf8(p.readAllStandardOutput()));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

}
