#include "platform/LibPq.h"

#include "platform/Erro.h"

#include <dlfcn.h>
#include <type_traits>

namespace LibPq {
namespace {

Funcoes abre()
{
    // Kept open for the life of the process: the server's driver and every
    // connection share it.
    void* h = ::dlopen(Ficheiro, RTLD_NOW | RTLD_LOCAL);
    if (!h)
        throw Erro(ErrNo::FicheiroNaoEncontrado,
                   QStringLiteral("o programa não tem a biblioteca do servidor (%1)")
                       .arg(QString::fromLocal8Bit(::dlerror())));
    Funcoes t;
    const auto liga = [h](auto& membro, const char* nome) {
        membro = reinterpret_cast<std::remove_reference_t<decltype(membro)>>(::dlsym(h, nome));
        if (!membro)
            throw Erro(ErrNo::FicheiroNaoEncontrado,
                       QStringLiteral("o programa não tem a biblioteca do servidor (%1 sem a função %2)")
                           .arg(QString::fromLatin1(Ficheiro), QString::fromLatin1(nome)));
    };
#define LUMORA_LIBPQ_LIGA(f) liga(t.f, #f);
    LUMORA_LIBPQ_FUNCOES(LUMORA_LIBPQ_LIGA)
#undef LUMORA_LIBPQ_LIGA
    return t;
}

}

const Funcoes& carrega()
{
    // made once, by the first caller of any thread; a failure leaves it to
    // be made again
    static const Funcoes f = abre();
    return f;
}

}
