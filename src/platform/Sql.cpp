/*
 * Picks the engine whose statement text is used, and checks names part by part before that engine
 * quotes them.
 */
#include "platform/Sql.h"

#include "platform/Db.h"
#include "platform/Erro.h"

#include <QRegularExpression>
#include <QStringList>

const Motor& Sql::motor()
{
    // before the process's connection is open, the engine the program opens
    // on by default, its folder's files
    return Db::hasMain() ? Db::main().motor() : Motor::deFicheiros();
}

QString Sql::nomeVerificado(const QString& n) { return nomeVerificado(motor(), n); }

QString Sql::nomeVerificado(const Motor& m, const QString& n)
{
    static const QRegularExpression ident(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    const QStringList partes = n.trimmed().split(QLatin1Char('.'));
    // At most one dot: "wcartao.movcartao" gives two parts, quoted separately. An empty name or
    // "a." passes here but its empty part fails the pattern below.
    if (partes.size() > 2)
        throw Erro(ErrNo::NomeInexistente, QStringLiteral("Nome inválido: ") + n);
    QStringList out;
    for (const QString& p : partes) {
        if (!ident.match(p).hasMatch())
            throw Erro(ErrNo::NomeInexistente, QStringLiteral("Nome inválido: ") + n);
        out << m.nome(p);
    }
    return out.join(QLatin1Char('.'));
}
