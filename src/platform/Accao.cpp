/*
 * Holds the installed factory in a function-local static, usable even during start-up, and yields
 * null until one is installed.
 */
#include "platform/Accao.h"

#include <utility>

namespace {
CriaVigiaAccao& cria()
{
    static CriaVigiaAccao c;
    return c;
}
}

void instalaVigiaAccao(CriaVigiaAccao c) { cria() = std::move(c); }

std::unique_ptr<VigiaAccao> vigiaAccao(std::function<void()> fim, bool avisada)
{
    return cria() ? cria()(std::move(fim), avisada) : nullptr;
}
