/*
 * Holds the process's single session object and cuts or pads login values to fixed widths, which
 * the supervisor test trims off again before comparing names.
 */
#include "platform/Sessao.h"

namespace {
QString fixo(const QString& s, int largura) { return s.left(largura).leftJustified(largura, QLatin1Char(' ')); }
}

bool Sessao::eSupervisor() const
{
    const QString n = NomeUtilizador.trimmed();
    return n == QLatin1String("SUPERVISOR") || n == QLatin1String("NORTIK");
}

void Sessao::defineUtilizador(const QString& codigo, const QString& nome)
{
    CodUtilizador = fixo(codigo, 2);
    NomeUtilizador = fixo(nome, 20);
}

Sessao& sessao()
{
    static Sessao s;
    return s;
}
