#pragma once
// What differs between the two database engines the program runs on, one
// class per engine: the SQLite files of the working folder (the embedded
// default) and the PostgreSQL database a folder's servidor.ini names. The
// statement texts Sql.h hands out, the DDL the schema emits and the error
// numbers a driver failure maps onto are asked of a connection's own engine
// (Db::motor); nothing outside this layer names one.
#include "platform/Erro.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

class Db;
class QSqlDatabase;
class QSqlError;

namespace Schema {
struct Campo;
}

class Motor {
public:
    virtual ~Motor() = default;
    virtual bool servidor() const = 0;

    // The engine of each kind: the folder's files, or the server. A
    // connection (Db::motor) holds its own: a process may have one of each
    // open at once (the move of a shop).
    static const Motor& deFicheiros();
    static const Motor& deServidor();
    static const Motor& de(bool servidor) { return servidor ? deServidor() : deFicheiros(); }

    // Statement texts (see Sql.h for what each one means).
    virtual QString nome(const QString& n) const = 0;
    virtual QString idLinha() const = 0;
    virtual QString semelhante(const QString& expr) const = 0;
    virtual QString ordemAlfabetica(const QString& expr) const = 0;
    virtual QString dataValida(const QString& expr) const = 0;
    virtual QString semCaixa(const QString& expr) const = 0;
    virtual QString comCaixa(const QString& expr) const = 0;
    virtual QString arredonda(const QString& expr, int casas) const = 0;
    // The figure `inicio` grown by the amounts of one list bound at a "?"
    // (a QList<double>), each addition rounded as arredonda() rounds it, in
    // their order; empty where the engine has no such call (the additions
    // are then written out one by one).
    virtual QString arredondaCadaUma(const QString&, int) const { return {}; }
    virtual QString preencheZeros(const QString& expr, int largura) const = 0;
    virtual QString nulosPrimeiro(const QString& expr) const = 0;
    virtual QString nulosUltimo(const QString& expr) const = 0;
    virtual QString limitePagina() const = 0;
    virtual QString comoBytes(const QString& expr) const = 0;
    virtual QString tabelaTemporaria(const QString& n) const = 0;
    virtual QString copiaTemporaria(const QString& n, const QString& select) const = 0;
    virtual QString idCopia() const = 0;
    virtual QString indiceCopia(const QString& n) const = 0;
    virtual QStringList copiaPorCodigo(const QString&, const QString&, const QStringList&) const { return {}; }
    virtual QString planoConsulta(const QString& select) const = 0;
    virtual QString pelaChave(const QString& tabela, const QString& indice) const = 0;
    virtual QString intervaloPorLinha(const QString& tabela, const QString& campo) const = 0;
    // Totals added in order, and the test they need (see Sql.h).
    virtual QString naoNumero(const QString& expr) const = 0;
    // The statement that empties the whole table `tabela` (a name as nome() gives it).
    virtual QString esvazia(const QString& tabela) const = 0;
    virtual QString somasEmOrdem(const QString& tabela, const QStringList& chaves, const QStringList& somas,
                                 const QStringList& ordem, const QString& select) const = 0;
    virtual bool somaAntesDeJuntar() const = 0;
    virtual bool chavesNumaLeitura() const = 0;
    virtual QString juntaPeloIndice(const QString& tabela, const QString& alias, const QString& condicao) const = 0;

    // A text read from the database as it was written: the server keeps no
    // NUL character in a text and stores NulGuardado in its place.
    virtual QString textoLido(const QString& t) const { return t; }
    static constexpr char16_t NulGuardado = 0xFFFF;

    // DDL: a declared field's type and collation (without NOT NULL, default
    // or check), the statement head creating a table in `schema` ("temp":
    // the connection's own), and the extra column every table gets.
    virtual QString tipoColuna(const Schema::Campo& c) const = 0;
    virtual QString criaTabela(const QString& schema, const QString& tabela) const = 0;
    virtual QString colunaLinha() const = 0;
    // The statement run after creating a table whose field `campo` is its
    // counter, where the engine needs one for the counter to number as
    // SQLite's AUTOINCREMENT does; otherwise empty.
    virtual QString numeraContador(const QString&, const QString&, const QString&) const { return {}; }
    // The name of the index on the row id (idLinha) of `tabela`, where the
    // engine keeps the row id as a field of its own, which a look-up by it
    // (a record window's save, a move to a record) would otherwise find by
    // reading the whole table; empty where the row id is the table's key.
    virtual QString indiceLinha(const QString&) const { return {}; }
    // CREATE INDEX (when missing) on `schema`.`tabela`, `campos` already quoted.
    virtual QString criaIndice(bool unico, const QString& schema, const QString& indice, const QString& tabela,
                               const QString& campos) const = 0;
    // The catalogue of `schema` ("temp": the connection's own): rows (kind "table" or "index", name, the
    // index's definition); and the fields of one table, their names in field 1.
    virtual QString catalogo(const QString& schema) const = 0;
    virtual QString colunasTabela(const QString& schema, const QString& tabela) const = 0;
    // Where the engine lists them in one statement: the fields of every table
    // of `schema`, rows (table, field); otherwise empty.
    virtual QString colunasSchema(const QString&) const { return {}; }

    // The statements that make the automatic numbering of the field `campo`
    // of `schema`.`tabela` (its counter, or the server's row id of a table
    // without one) give `ultimo` + 1 to the next row stored, whatever the rows
    // hold: the one place that knows where the engine keeps that position.
    virtual QStringList posicionaContador(const QString& schema, const QString& tabela, const QString& campo,
                                          qint64 ultimo) const = 0;

    // A driver failure as the program's error.
    virtual Erro erro(const QSqlError& e) const = 0;
    // Whether the connection `c` is gone (the server ended its session, the
    // network or the socket broke, it was closed): told by the connection's
    // own state, whatever words the failure came with (over SSL a broken
    // connection reads otherwise than over a socket, and with no code).
    virtual bool ligacaoPerdida(const QSqlDatabase&) const { return false; }
    // The failure `e` of a statement on the connection `c`, gone or not.
    Erro erroNaLigacao(const QSqlError& e, const QSqlDatabase& c) const;

    // The indexes the engine would search to run `sql` (see Sql.h).
    virtual QStringList indicesDoPlano(Db& db, const QString& sql, const QVariantList& binds) const = 0;
};

class MotorSqlite final : public Motor {
public:
    bool servidor() const override { return false; }
    QString nome(const QString& n) const override;
    QString idLinha() const override;
    QString semelhante(const QString& expr) const override;
    QString ordemAlfabetica(const QString& expr) const override;
    QString dataValida(const QString& expr) const override;
    QString semCaixa(const QString& expr) const override;
    QString comCaixa(const QString& expr) const override;
    QString arredonda(const QString& expr, int casas) const override;
    QString preencheZeros(const QString& expr, int largura) const override;
    QString nulosPrimeiro(const QString& expr) const override;
    QString nulosUltimo(const QString& expr) const override;
    QString limitePagina() const override;
    QString comoBytes(const QString& expr) const override;
    QString tabelaTemporaria(const QString& n) const override;
    QString copiaTemporaria(const QString& n, const QString& select) const override;
    QString idCopia() const override;
    QString indiceCopia(const QString& n) const override;
    QStringList copiaPorCodigo(const QString& n, const QString& tabela, const QStringList& campos) const override;
    QString planoConsulta(const QString& select) const override;
    QString pelaChave(const QString& tabela, const QString& indice) const override;
    QString intervaloPorLinha(const QString& tabela, const QString& campo) const override;
    QString naoNumero(const QString& expr) const override;
    QString esvazia(const QString& tabela) const override;
    QString somasEmOrdem(const QString& tabela, const QStringList& chaves, const QStringList& somas,
                         const QStringList& ordem, const QString& select) const override;
    bool somaAntesDeJuntar() const override { return false; }
    bool chavesNumaLeitura() const override { return false; }
    QString juntaPeloIndice(const QString& tabela, const QString& alias, const QString& condicao) const override;
    QString tipoColuna(const Schema::Campo& c) const override;
    QString criaTabela(const QString& schema, const QString& tabela) const override;
    QString colunaLinha() const override { return {}; }
    QString criaIndice(bool unico, const QString& schema, const QString& indice, const QString& tabela,
                       const QString& campos) const override;
    QString catalogo(const QString& schema) const override;
    QString colunasTabela(const QString& schema, const QString& tabela) const override;
    QStringList posicionaContador(const QString& schema, const QString& tabela, const QString& campo,
                                  qint64 ultimo) const override;
    Erro erro(const QSqlError& e) const override;
    QStringList indicesDoPlano(Db& db, const QString& sql, const QVariantList& binds) const override;
};

struct pg_conn;
class QSqlDriver;
// The server's own connection under a driver of the server (its type named
// after the struct or the library's typedef); null under any other driver.
pg_conn* ligacaoPg(const QSqlDriver* driver);

class MotorServidor final : public Motor {
public:
    bool servidor() const override { return true; }
    QString nome(const QString& n) const override;
    QString idLinha() const override;
    QString semelhante(const QString& expr) const override;
    QString ordemAlfabetica(const QString& expr) const override;
    QString dataValida(const QString& expr) const override;
    QString semCaixa(const QString& expr) const override;
    QString comCaixa(const QString& expr) const override;
    QString arredonda(const QString& expr, int casas) const override;
    QString arredondaCadaUma(const QString& inicio, int casas) const override;
    QString preencheZeros(const QString& expr, int largura) const override;
    QString nulosPrimeiro(const QString& expr) const override;
    QString nulosUltimo(const QString& expr) const override;
    QString limitePagina() const override;
    QString comoBytes(const QString& expr) const override;
    QString tabelaTemporaria(const QString& n) const override;
    QString copiaTemporaria(const QString& n, const QString& select) const override;
    QString idCopia() const override;
    QString indiceCopia(const QString& n) const override;
    QString planoConsulta(const QString& select) const override;
    QString pelaChave(const QString& tabela, const QString& indice) const override;
    QString intervaloPorLinha(const QString& tabela, const QString& campo) const override;
    QString naoNumero(const QString& expr) const override;
    QString esvazia(const QString& tabela) const override;
    QString somasEmOrdem(const QString& tabela, const QStringList& chaves, const QStringList& somas,
                         const QStringList& ordem, const QString& select) const override;
    bool somaAntesDeJuntar() const override { return true; }
    bool chavesNumaLeitura() const override { return true; }
    QString juntaPeloIndice(const QString& tabela, const QString& alias, const QString& condicao) const override;
    QString textoLido(const QString& t) const override;
    QString tipoColuna(const Schema::Campo& c) const override;
    QString criaTabela(const QString& schema, const QString& tabela) const override;
    QString colunaLinha() const override;
    QString numeraContador(const QString& schema, const QString& tabela, const QString& campo) const override;
    QString indiceLinha(const QString& tabela) const override;
    QString colunasSchema(const QString& schema) const override;
    QString criaIndice(bool unico, const QString& schema, const QString& indice, const QString& tabela,
                       const QString& campos) const override;
    QString catalogo(const QString& schema) const override;
    QString colunasTabela(const QString& schema, const QString& tabela) const override;
    QStringList posicionaContador(const QString& schema, const QString& tabela, const QString& campo,
                                  qint64 ultimo) const override;
    Erro erro(const QSqlError& e) const override;
    bool ligacaoPerdida(const QSqlDatabase& c) const override;
    QStringList indicesDoPlano(Db& db, const QString& sql, const QVariantList& binds) const override;
};
