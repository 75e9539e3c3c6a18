/*
 * Makes an engine's connection object and hands back its session; that object's constructor calls
 * partes, which fills in the unit pointers.
 */
#include "platform/db/Partes.h"

#include "platform/db/LigacaoFicheiros.h"
#include "platform/db/LigacaoServidor.h"

PartesDb::PartesDb(Db& d) : db(d) {}

PartesDb::~PartesDb() = default;

void PartesDb::partes(DbSessao& s, DbTransaccao& t, DbEnvio& e, DbGuardadas& g, DbLeitura& l) noexcept
{
    sessao = &s;
    transaccao = &t;
    envio = &e;
    guardadas = &g;
    leitura = &l;
}

SessaoFicheiros& PartesDb::dosFicheiros(const QString& nome)
{
    auto l = std::make_unique<LigacaoFicheiros>(*this, nome);
    SessaoFicheiros& s = l->sessao();
    // The pointers already name the new object's units, so an earlier object is destroyed only
    // once they have left it.
    ligacao = std::move(l);
    return s;
}

SessaoServidor& PartesDb::doServidor(const QString& nome)
{
    auto l = std::make_unique<LigacaoServidor>(*this, nome);
    SessaoServidor& s = l->sessao();
    ligacao = std::move(l);
    return s;
}
