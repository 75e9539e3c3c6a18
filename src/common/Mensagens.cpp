/*
 * Shows notices and asks yes/no questions through replaceable functions, so the same calls work
 * with windows, without them and under test. A notice raised during a posting is queued; otherwise
 * the sink, the window's box and standard error are tried in that order. A question takes a
 * scripted answer first, then the window's box, and without either is written out and answered No.
 * The handlers and test answers live in function-local statics, built on first use and shared by
 * the whole process.
 */
#include "common/Mensagens.h"

#include "common/AccaoEscriturario.h"

#include "common/TrataErro.h"
#include "platform/Db.h"

#include <cstdio>

namespace {
MsgSink& sink()
{
    static MsgSink s;
    return s;
}
MsgSink& janelaMensagens()
{
    static MsgSink j;
    return j;
}
SimNaoJanela& janelaSimNao()
{
    static SimNaoJanela j;
    return j;
}
struct TesteSimNao {
    bool activo = false;
    QList<bool> respostas;
    QStringList perguntas;
};
TesteSimNao& testeSimNao()
{
    static TesteSimNao t;
    return t;
}
VigiaCaixas& vigia()
{
    static VigiaCaixas v;
    return v;
}
}

// hasMain comes first so that main() is not called when there is no main connection.
bool lancamentoAberto() { return Db::hasMain() && Db::main().seguraVez(); }

void setVigiaCaixas(VigiaCaixas v) { vigia() = std::move(v); }

void vigiaCaixa(const QString& caixa)
{
    if (vigia() && lancamentoAberto())
        vigia()(caixa);
}

QString AppTitulo() { return QStringLiteral("Lumora"); }

QString textoValorNegativo() { return QStringLiteral("Valor Inválido ! Não pode ser negativo."); }

void setMsgSink(MsgSink s) { sink() = std::move(s); }

void setMsgJanela(MsgSink j) { janelaMensagens() = std::move(j); }

void MsgBox(const QString& texto, const QString& titulo, Icone icone)
{
    if (lancamentoAberto()) {
        // The texts are captured by value because the call outlives the caller. It enters MsgBox
        // afresh, so the turn, caption and display are decided again then.
        Db::main().depoisDaVez([texto, titulo, icone] { MsgBox(texto, titulo, icone); });
        return;
    }
    const QString caption = titulo.isEmpty() ? AppTitulo() : titulo;
    // the keys that dismiss it start nothing; dismissed, the clerk's next
    // one ends an action whose failure was told
    struct NoEcra {
        NoEcra() { AccaoEscriturario::avisoMostrado(); }
        ~NoEcra() { AccaoEscriturario::avisoFechado(); }
    } const noEcra;
    if (sink()) {
        sink()(texto, caption, icone);
        return;
    }
    if (janelaMensagens()) {
        janelaMensagens()(texto, caption, icone);
        return;
    }
    std::fprintf(stderr, "%s: %s\n", caption.toLocal8Bit().constData(), texto.toLocal8Bit().constData());
}

void MostraErro(const Erro& e, const QString& antes)
{
    if (e.jaAvisado())
        return;
    QString texto = antes + QString::number(e.numero()) + QLatin1Char('\n') + textoErro(e);
    if (!e.pormenor().isEmpty())
        texto += QLatin1Char('\n') + e.pormenor();
    // Called before MsgBox, so it happens at once even when the notice itself is queued.
    falhaAvisada();
    MsgBox(texto, {}, Icone::Erro);
}

bool PerguntaSimNao(const QString& texto, const QString& titulo)
{
    TesteSimNao& t = testeSimNao();
    if (t.activo) {
        vigiaCaixa(titulo + QLatin1Char('|') + texto);
        // The question is recorded even when the answers have run out.
        t.perguntas << titulo + QLatin1Char('|') + texto;
        return !t.respostas.isEmpty() && t.respostas.takeFirst();
    }
    if (janelaSimNao())
        return janelaSimNao()(texto, titulo);
    vigiaCaixa(titulo + QLatin1Char('|') + texto);
    std::fprintf(stderr, "%s: %s\n", titulo.toLocal8Bit().constData(), texto.toLocal8Bit().constData());
    return false;
}

void setSimNaoJanela(SimNaoJanela j) { janelaSimNao() = std::move(j); }

void respostasSimNao(const QList<bool>& respostas)
{
    // Turns scripted mode on and replaces the answers; questions already recorded stay until
    // limpaSimNao.
    testeSimNao().activo = true;
    testeSimNao().respostas = respostas;
}

QStringList& perguntasSimNao() { return testeSimNao().perguntas; }

void limpaSimNao() { testeSimNao() = TesteSimNao(); }
