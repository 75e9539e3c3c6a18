#pragma once
// The texts of a PDF where pdftotext finds them (its -bbox words, in points
// from the page's top left corner), and the pairs of them whose boxes
// overlap: a text drawn over another.
#include <QList>
#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <algorithm>

struct PalavraPdf {
    int pagina = 0;  // from 1
    QRectF caixa;
    QString texto;
};

// The words of every page of `pdf`; empty when pdftotext is not installed.
inline QList<PalavraPdf> palavrasPdf(const QString& pdf)
{
    const QString exe = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (exe.isEmpty())
        return {};
    QProcess p;
    p.start(exe, {QStringLiteral("-bbox"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    p.waitForFinished(60000);
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    QList<PalavraPdf> palavras;
    int pagina = 0;
    static const QRegularExpression item(
        QStringLiteral("<page |<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>"));
    for (auto m = item.globalMatch(html); m.hasNext();) {
        const auto w = m.next();
        if (w.captured(0).startsWith(QLatin1String("<page"))) {
            ++pagina;
            continue;
        }
        palavras.append({pagina,
                         QRectF(QPointF(w.captured(1).toDouble(), w.captured(2).toDouble()),
                                QPointF(w.captured(3).toDouble(), w.captured(4).toDouble())),
                         w.captured(5)
                             .replace(QLatin1String("&lt;"), QLatin1String("<"))
                             .replace(QLatin1String("&gt;"), QLatin1String(">"))
                             .replace(QLatin1String("&quot;"), QLatin1String("\""))
                             .replace(QLatin1String("&apos;"), QLatin1String("'"))
                             .replace(QLatin1String("&amp;"), QLatin1String("&"))});
    }
    return palavras;
}

// One line for each two words of a page whose boxes overlap: across by more
// than a tenth of a point, and down by more than a quarter of the lower box
// (the boxes of the lines of a page may touch where their letters' room above
// and below does). None when the texts stand apart.
inline QStringList sobreposicoes(const QList<PalavraPdf>& palavras)
{
    QStringList out;
    for (qsizetype i = 0; i < palavras.size(); ++i)
        for (qsizetype j = i + 1; j < palavras.size(); ++j) {
            const PalavraPdf &a = palavras[i], &b = palavras[j];
            if (a.pagina != b.pagina)
                continue;
            const double largura = std::min(a.caixa.right(), b.caixa.right()) - std::max(a.caixa.left(), b.caixa.left());
            const double altura = std::min(a.caixa.bottom(), b.caixa.bottom()) - std::max(a.caixa.top(), b.caixa.top());
            if (largura > 0.1 && altura > 0.25 * std::min(a.caixa.height(), b.caixa.height()))
                out << QStringLiteral("page %1: \"%2\" over \"%3\"").arg(a.pagina).arg(a.texto, b.texto);
        }
    return out;
}

// The faces a PDF's texts are drawn with, as pdffonts names them (without the
// six letters of a subset before them: "LiberationMono-Bold"); empty when
// pdffonts is not installed.
inline QStringList facesPdf(const QString& pdf)
{
    const QString exe = QStandardPaths::findExecutable(QStringLiteral("pdffonts"));
    if (exe.isEmpty())
        return {};
    QProcess p;
    p.start(exe, {pdf});
    p.waitForFinished(60000);
    QStringList faces;
    bool corpo = false;  // past the line of dashes under the headings
    for (const QString& linha : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        if (linha.startsWith(QLatin1String("---"))) {
            corpo = true;
            continue;
        }
        QString nome = linha.section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
        if (!corpo || nome.isEmpty())
            continue;
        static const QRegularExpression subconjunto(QStringLiteral("^[A-Z]{6}\\+"));
        faces << nome.remove(subconjunto);
    }
    faces.removeDuplicates();
    return faces;
}
