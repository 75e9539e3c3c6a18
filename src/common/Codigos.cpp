#include "common/Codigos.h"

#include "platform/Db.h"
#include "platform/Sessao.h"

#include <QLocale>
#include <QRegularExpression>

QString PreencheZeros(const QString& texto, int comprimento, const QString& caracter)
{
    const QString t = texto.trimmed();
    const QChar fill = caracter.isEmpty() ? QLatin1Char('0') : caracter.at(0);
    const int width = qMax(comprimento, int(t.size()));
    return QString(width - t.size(), fill) + t;
}

QDate LeData(const QString& data)
{
    static const QRegularExpression dmy(QStringLiteral("^\\s*(\\d{1,2})[-/.](\\d{1,2})[-/.](\\d{2}|\\d{4})\\s*$"));
    static const QRegularExpression ymd(QStringLiteral("^\\s*(\\d{4})-(\\d{1,2})-(\\d{1,2})(\\s.*)?$"));
    QRegularExpressionMatch m = ymd.match(data);
    if (m.hasMatch())
        return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    m = dmy.match(data);
    if (m.hasMatch()) {
        int y = m.captured(3).toInt();
        if (m.captured(3).size() == 2)
            y += y < 30 ? 2000 : 1900;
        return QDate(y, m.captured(2).toInt(), m.captured(1).toInt());
    }
    return {};
}

QString FormataData(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("dd-MM-yyyy")) : QString(); }
QString FormataDataBD(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString(); }
QString FormataData(const QString& data) { return FormataData(LeData(data)); }
QString FormataDataBD(const QString& data) { return FormataDataBD(LeData(data)); }

QString ProximoNumero(const QString& tipo, const QString& tabela)
{
    static const QRegularExpression ident(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!ident.match(tabela).hasMatch())
        throw Erro(ErrNo::TabelaNaoExiste, QStringLiteral("Tabela inválida: ") + tabela);
    const QVariant a =
        db().scalar(QStringLiteral("select max(numero) as a from %1 where tipo = ?").arg(tabela), {tipo});
    if (a.isNull() || !a.isValid())
        return QStringLiteral("1");
    const QString s = a.toString().trimmed();
    int i = 0;
    while (i < s.size() && s.at(i).isDigit())
        ++i;
    if (i == 0)
        throw Erro(ErrNo::TipoIncompativel, descricaoErro(ErrNo::TipoIncompativel));
    bool ok = false;
    const qlonglong v = s.left(i).toLongLong(&ok);
    if (!ok)
        throw Erro(ErrNo::TipoIncompativel, descricaoErro(ErrNo::TipoIncompativel));
    if (v == 0)
        return QStringLiteral("1");
    return QString::number(v + 1);
}

QStringList SeparaPalavras(const QString& texto, int* n)
{
    if (!texto.contains(QLatin1Char(' '))) {
        *n = 0;
        return {QString(), QString()};
    }
    QStringList words = texto.split(QLatin1Char(' '), Qt::KeepEmptyParts);
    *n = int(words.size());
    words.prepend(QString());
    return words;
}

int ProcuraArray(const QString& valor, const QList<QStringList>& tabela, int coluna)
{
    for (int r = 0; r < tabela.size(); ++r)
        if (coluna >= 0 && coluna < tabela[r].size() && tabela[r][coluna] == valor)
            return r;
    return -1;
}

QVariant SeNulo(const QVariant& valor, const QVariant& omissao)
{
    return (!valor.isValid() || valor.isNull()) ? omissao : valor;
}

QString BinarioTexto(int numero)
{
    return PreencheZeros(QString::number(numero, 2), 8);
}

QString InverteBits(const QString& bits)
{
    QString c = bits;
    for (QChar& ch : c)
        ch = ch == QLatin1Char('0') ? QLatin1Char('1') : QLatin1Char('0');
    return c.mid(4, 4) + c.left(4);
}

int TextoBinario(const QString& bits)
{
    int v = 0;
    for (QChar ch : bits)
        v = v * 2 + (ch == QLatin1Char('1') ? 1 : 0);
    return v;
}

QString CifraPassword(const QString& texto)
{
    QString out;
    out.reserve(texto.size());
    for (QChar ch : texto) {
        const int c = ch.unicode() <= 0xFF ? ch.unicode() : '?';
        out += QChar(TextoBinario(InverteBits(BinarioTexto(c))));
    }
    return out;
}

QString DecifraPassword(const QString& texto) { return CifraPassword(texto); }

QString LeLocale(int item)
{
    const QLocale l = QLocale::system();
    switch (item) {
    case 14: return QString(l.decimalPoint()).trimmed();
    case 15: return QString(l.groupSeparator()).trimmed();
    case 30: {
        const QString f = l.timeFormat(QLocale::ShortFormat);
        for (QChar ch : f)
            if (!ch.isLetter())
                return QString(ch).trimmed();
        return QStringLiteral(":");
    }
    default: return {};
    }
}

void AcertaSeparadores()
{
    // Numbers are always written and read in the C locale inside the program,
    // so nothing of the user's regional settings needs to change.
    sessao().SepHora = QStringLiteral(":");
}

QString NorData::DataNow(const QDate& d)
{
    static const char* dias[] = {"Domingo", "Segunda-Feira", "Terça-Feira", "Quarta-Feira",
                                 "Quinta-Feira", "Sexta-Feira", "Sábado"};
    static const char* meses[] = {"Janeiro", "Fevereiro", "Março", "Abril", "Maio", "Junho",
                                  "Julho", "Agosto", "Setembro", "Outubro", "Novembro", "Dezembro"};
    if (!d.isValid())
        return {};
    return QString::fromUtf8(dias[d.dayOfWeek() % 7]) + QStringLiteral(" , ") + QString::number(d.day()) +
           QStringLiteral(" de ") + QString::fromUtf8(meses[d.month() - 1]) + QStringLiteral(" de ") +
           QString::number(d.year());
}
