#pragma once
// A short-lived connection of its own on one database file, for the upkeep
// that must not go through the program's connection (the check and the
// repair of a file, which may be damaged or not attached). Closed when it goes.
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

class Ligacao {
public:
    // `opcoes`: the driver's connection options. Throws Erro when the file cannot be opened.
    Ligacao(const QString& ficheiro, const QString& opcoes);
    ~Ligacao();
    Ligacao(const Ligacao&) = delete;
    Ligacao& operator=(const Ligacao&) = delete;

    // A forward-only query on the connection, for a statement whose failure the caller judges.
    QSqlQuery consulta() const;
    // Runs one statement with bound values. Throws Erro on failure.
    QSqlQuery executa(const QString& sql, const QVariantList& valores = {}) const;

private:
    QString m_nome;
};
