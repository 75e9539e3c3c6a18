/*
 * Keeps one process-wide pointer to the storage room's answers, which must be installed before
 * vidaLoja() is first called.
 */
#include "platform/VidaLoja.h"

#include <QtGlobal>
#include <atomic>

namespace {
std::atomic<const VidaLoja*>& instalada()
{
    static std::atomic<const VidaLoja*> vida{nullptr};
    return vida;
}
}

const VidaLoja& vidaLoja()
{
    const VidaLoja* vida = instalada().load(std::memory_order_acquire);
    if (!vida)
        qFatal("lumora: the storage room (lumora_loja) is not linked into this program");
    return *vida;
}

// The release pairs with the acquire in vidaLoja(): a thread that reads this pointer also sees
// everything written before it was stored.
void instalaVidaLoja(const VidaLoja* vida) { instalada().store(vida, std::memory_order_release); }
