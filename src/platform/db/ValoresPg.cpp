#include "platform/db/ValoresPg.h"

#include "platform/Currency.h"
#include "platform/Erro.h"
#include "platform/Escrita.h"
#include "platform/Motor.h"

#include <QDate>

namespace ValoresPg {

std::optional<QString> textoValor(const QVariant& v)
{
    if (v.isNull() && v.metaType() != QMetaType::fromType<QString>())
        return std::nullopt;
    QString t;
    switch (v.typeId()) {
    case QMetaType::Bool:
        t = v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        t = QString::number(v.toDouble(), 'g', 17);
        break;
    case QMetaType::QDate:
        t = v.toDate().toString(Qt::ISODate);
        break;
    default:
        if (v.metaType() == QMetaType::fromType<Currency>())
            return textoValor(v.value<Currency>().toDb());
        t = v.toString();
        // half a surrogate pair would reach the server as a "?": refused
        Escrita::confereTexto({}, t);
        // the server keeps no NUL in a text: another character stands for
        // it, counted as one by a width check (Motor::textoLido reads it back)
        t.replace(QChar(0), QChar(Motor::NulGuardado));
    }
    return t;
}

QString literal(const QVariant& v)
{
    std::optional<QString> t = textoValor(v);
    if (!t)
        return QStringLiteral("NULL");
    t->replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + *t + QLatin1Char('\'');
}

QString comMarcas(const QString& sql, qsizetype valores, const std::function<QString(qsizetype)>& marca)
{
    QString out;
    out.reserve(sql.size() + 16 * valores);
    qsizetype n = 0;
    QChar aspa;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        if (!aspa.isNull()) {
            if (c == aspa)
                aspa = QChar();
            out += c;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            aspa = c;
            out += c;
        } else if (c == QLatin1Char('?') && n < valores) {
            out += marca(n++);
        } else {
            out += c;
        }
    }
    if (n != valores)
        throw Erro(3000, QStringLiteral("Valores a mais para a instrução: ") + sql);
    return out;
}

QString comValores(const QString& sql, const QVariantList& binds)
{
    return comMarcas(sql, binds.size(), [&](qsizetype n) { return literal(binds.at(n)); });
}

std::vector<const char*> parametros(const QVariantList& binds, std::vector<QByteArray>& textos)
{
    textos.assign(size_t(binds.size()), QByteArray());
    std::vector<const char*> valores(size_t(binds.size()), nullptr);
    for (qsizetype i = 0; i < binds.size(); ++i)
        if (const std::optional<QString> t = textoValor(binds.at(i))) {
            textos[size_t(i)] = t->toUtf8();
            valores[size_t(i)] = textos[size_t(i)].constData();
        }
    return valores;
}

}
