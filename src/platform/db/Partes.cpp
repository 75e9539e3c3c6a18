#include "platform/db/Partes.h"

#include "platform/db/EnvioFicheiros.h"
#include "platform/db/EnvioServidor.h"
#include "platform/db/GuardadasFicheiros.h"
#include "platform/db/GuardadasServidor.h"
#include "platform/db/LeitorFicheiros.h"
#include "platform/db/LeituraServidor.h"
#include "platform/db/SessaoFicheiros.h"
#include "platform/db/SessaoServidor.h"
#include "platform/db/TransaccaoFicheiros.h"
#include "platform/db/TransaccaoServidor.h"

PartesDb::PartesDb(Db& d) : db(d) {}

PartesDb::~PartesDb() = default;

SessaoFicheiros& PartesDb::dosFicheiros(const QString& nome)
{
    auto s = std::make_unique<SessaoFicheiros>(*this, nome);
    SessaoFicheiros& f = *s;
    sessao = std::move(s);
    transaccao = std::make_unique<TransaccaoFicheiros>(*this);
    envio = std::make_unique<EnvioFicheiros>(*this);
    guardadas = std::make_unique<GuardadasFicheiros>(*this);
    leitura = std::make_unique<LeituraFicheiros>(*this);
    return f;
}

SessaoServidor& PartesDb::doServidor(const QString& nome)
{
    auto s = std::make_unique<SessaoServidor>(*this, nome);
    SessaoServidor& f = *s;
    sessao = std::move(s);
    transaccao = std::make_unique<TransaccaoServidor>(*this);
    envio = std::make_unique<EnvioServidor>(*this);
    guardadas = std::make_unique<GuardadasServidor>(*this);
    leitura = std::make_unique<LeituraServidor>(*this);
    return f;
}
