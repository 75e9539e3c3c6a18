#pragma once
// What the engine room asks of the shop's storage life (src/loja) while it
// opens and keeps a connection: the tables declared, made sure of in the
// files or on the server; a shop lost or moved away refused; the error log
// written and its waiting entries copied in. The storage room installs its
// answers before main (platform/loja/Instalacao.cpp, linked into every program that
// links lumora_loja): the engine room includes none of its headers and calls
// it through these alone.
#include "platform/Catalogo.h"
#include "platform/DbFiles.h"
#include "platform/Erro.h"

#include <QList>
#include <QString>

class Db;
struct Servidor;

class VidaLoja {
public:
    virtual ~VidaLoja() = default;

    // The tables declared, in the order they are made; one by its name, and
    // a field of one (both without regard to case; a file's name may come
    // before the table's). Null when undeclared.
    virtual const QList<Schema::Tabela>& tabelas() const = 0;
    virtual const Schema::Tabela* tabela(const QString& nome) const = 0;
    virtual const Schema::Campo* campo(const QString& tabela, const QString& campo) const = 0;

    // The folder `dir`, whose main file is missing or empty, about to be
    // opened: throws when the rest of a shop there says the shop is lost
    // (never made a new, empty shop by opening it).
    virtual void confereFaltaPrincipal(const QString& dir) const = 0;
    // The folder `dir` started on the server `s` (`comLoja`: the database
    // holds a shop's tables), before anything is made there. Throws Erro.
    virtual void conferePastaServidor(const QString& dir, const Servidor& s, bool comLoja) const = 0;

    // What is missing made in the files of `db`'s connection (or on its
    // server); the connection's own work tables alone; the tables of the
    // file `f`, attached for the moment.
    virtual void completa(Db& db) const = 0;
    virtual void completaTemporarias(Db& db) const = 0;
    virtual void completaAnexado(Db& db, DbFile f) const = 0;

    // The mark a move leaves: the statements of the connection's own check
    // (whether the database holds one; the mark's destination and date),
    // the refusal it makes, and the server's channel on which a move tells
    // the stations open on the database it leaves.
    virtual QString existeMarcaSql(bool servidor) const = 0;
    virtual QString leMarcaSql() const = 0;
    virtual Erro recusaMudada(const QString& destino, const QString& data, bool servidor) const = 0;
    virtual const char* avisoMudanca() const = 0;

    // One entry of the folder's error log; false with the reasons in
    // `falha` when it took none. The entries that waited in the folder
    // copied into the log, told on the standard error when they cannot be.
    virtual bool registaErro(const QString& dir, int numero, const QString& descricao, const QString& utilizador,
                             QString* falha) const = 0;
    virtual void copiaRegistosPendentes(const QString& dir) const = 0;
};

// The storage room's answers, as installed. A program that opens a shop
// without having linked the storage room ends at once, saying so.
const VidaLoja& vidaLoja();
// Installed once, before main (the storage room's own call).
void instalaVidaLoja(const VidaLoja* vida);
