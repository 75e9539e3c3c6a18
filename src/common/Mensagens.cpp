#include "common/Mensagens.h"

#include "common/TrataErro.h"

#include <cstdio>

namespace {
MsgSink& sink()
{
    static MsgSink s;
    return s;
}
MsgSink& janela()
{
    static MsgSink j;
    return j;
}
}

QString AppTitulo() { return QStringLiteral("Lumora"); }

QString textoValorNegativo() { return QStringLiteral("Valor Inválido ! Não pode ser negativo."); }

void setMsgSink(MsgSink s) { sink() = std::move(s); }

void setMsgJanela(MsgSink j) { janela() = std::move(j); }

void MsgBox(const QString& texto, const QString& titulo, Icone icone)
{
    const QString caption = titulo.isEmpty() ? AppTitulo() : titulo;
    if (sink()) {
        sink()(texto, caption, icone);
        return;
    }
    if (janela()) {
        janela()(texto, caption, icone);
        return;
    }
    std::fprintf(stderr, "%s: %s\n", caption.toLocal8Bit().constData(), texto.toLocal8Bit().constData());
}

void MostraErro(const Erro& e, const QString& antes)
{
    MsgBox(antes + QString::number(e.numero()) + QLatin1Char('\n') + textoErro(e.numero(), e.descricao()), {},
           Icone::Erro);
}
