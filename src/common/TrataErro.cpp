/*
 * Turns a failure into a text for the clerk, a row in the error log and a message box. The
 * TrataErro forms choose the text and hand it to one common routine, which logs the failure, marks
 * it as told and then shows the box; RegistaErro only logs. tenta runs a step and turns a thrown
 * Erro into a reported failure and a false result. A running count of the failures told is shared
 * by them.
 */
#include "common/TrataErro.h"

#include "common/Mensagens.h"
#include "platform/Db.h"
#include "platform/loja/RegistoErros.h"
#include "platform/Sessao.h"

#include <QDir>
#include <cstdio>
#include <initializer_list>

namespace {
// The array behind `numeros` lives as long as the table because each row is initialised in place;
// a Linha given its list by a later assignment would point at an array already gone.
struct Linha {
    std::initializer_list<int> numeros;
    const char* texto;
};

const Linha tabela[] = {
    {{7, 3584, 31001},
     " Falta de Memoria para completar a Operação !! \nTente fechar alguns Programas ou entao adicionar mais memoria !"},
    {{53}, "Ficheiro não Encontrado !"},
    {{55}, "Ficheiro já Aberto !"},
    {{61, 3026, 3559, 3575}, "Disco Cheio \nTente Limpar alguns ficheiros !"},
    {{68}, "Dispositivo não Encontrado !"},
    {{70}, "Permissão não concedida. "},
    {{94}, "Campo com valor Nulo"},
    {{482}, "Erro de Impressora"},
    {{3005}, "Base de Dados Inválida ! \nTente reparar a Base de Dados."},
    {{3006}, "Base de Dados aberta em modo exclusivo por outro utilizador"},
    {{3008, 3009}, "Tabela aberta em modo exclusivo por outro utilizador"},
    {{3010}, "a Tabela já existe"},
    {{3014}, "Não posso abrir mais tabelas"},
    {{3015}, "Indexado invalido para a Tabela"},
    {{3022}, "Chave duplicada no indexado."},
    {{3024}, "Não encontro o Ficheiro"},
    {{3036}, "A Base de Dados Atingiu o limite máximo"},
    {{3040}, "Erro de I/O no Disco"},
    {{3041}, "Base de Dados desactualizada"},
    {{3043}, "Erro de Rede ou de Disco"},
    {{3046, 3051, 3186, 3187, 3188, 3189, 3202, 3211, 3212, 3218, 3260, 3261, 3262},
     "Ficheiro bloqueado por outro utilizador"},
    {{3056}, "Impossivel Reparar a Base de Dados"},
    {{3183}, "Falta de Espaco no disco temporario"},
    {{3376}, "A Tabela não existe !"},
    {{3428}, "Ocorreu um problema na Base de Dados !\nTente Reparar a Base de Dados."},
    {{3566}, "Erro de NetWork"},
    {{3901}, "Perdeu-se a ligação ao servidor: o lançamento NÃO foi guardado. Pode lançá-lo de novo."},
    {{3902},
     "Perdeu-se a ligação ao servidor ao guardar: não se sabe se o lançamento foi guardado.\n"
     "Verifique se ficou guardado antes de o lançar de novo."},
};

}

QString textoErro(int numero, const QString& descricao)
{
    // The first row holding the number wins: 3051 gives "Ficheiro bloqueado por outro utilizador",
    // while a number in no row gives back the caller's own description.
    for (const Linha& l : tabela)
        for (int n : l.numeros)
            if (n == numero)
                return QString::fromUtf8(l.texto);
    return descricao;
}

// A notice carried by the error itself goes before the table and the description.
QString textoErro(const Erro& e) { return e.aviso().isEmpty() ? textoErro(e.numero(), e.descricao()) : e.aviso(); }

void TrataErro(int numero, const QString& descricao) { TrataErro(numero, descricao, QString()); }

QString numaLinha(const QString& texto)
{
    // Folds a text of several lines into one for the log: "a.txt\nb.txt" becomes "a.txt; b.txt",
    // since the second line starts without a capital, while "Disco Cheio \nTente Limpar" becomes
    // "Disco Cheio. Tente Limpar". A line of blanks only adds nothing.
    QString out;
    for (const QString& linha : texto.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QString l = linha.trimmed();
        // lines of a list (the files named one a line) stay apart as such
        if (!out.isEmpty() && !QStringLiteral(".!?:;,").contains(out.back()) && !l.isEmpty() && !l.front().isUpper())
            out += QStringLiteral("; ") + l;
        else
            out = juntaNoRegisto(out, l);
    }
    return out;
}

QString juntaNoRegisto(const QString& antes, const QString& depois)
{
    // Both empty cases must leave first, because back() and front() below need at least one
    // character. "Falhou" with "disco cheio" gives "Falhou: disco cheio"; with "Disco cheio" it
    // gives "Falhou. Disco cheio".
    if (antes.isEmpty())
        return depois;
    if (depois.isEmpty())
        return antes;
    static const QString fimDeFrase = QStringLiteral(".!?:;,");
    if (fimDeFrase.contains(antes.back()))
        return antes + QLatin1Char(' ') + depois;
    // a sentence that follows ends the one before; anything else says what it was
    return antes + (depois.front().isUpper() ? QStringLiteral(". ") : QStringLiteral(": ")) + depois;
}

namespace {
// Only goes up, so two readings of falhasAvisadas() that differ mean a failure was told between
// them.
quint64 g_avisadas = 0;

void registaEm(RegistoErros::Destino destino, int numero, const QString& descricao)
{
    QString falha;
    // The log goes to the main database's folder, or to the current one when there is no main
    // database. A failed write is told on stderr only: reporting it through TrataErro would lead
    // back here.
    if (!RegistoErros::grava(Db::hasMain() ? Db::main().dir() : QDir::currentPath(), numero, descricao,
                              sessao().UtilizadorMov, &falha, destino))
        std::fprintf(stderr, "lumora: erro %d (%s) não registado no ErrorLog: %s\n", numero,
                     descricao.toLocal8Bit().constData(), falha.toLocal8Bit().constData());
}

void reporta(int numero, QString texto, const QString& descricao, const QString& aviso, const QString& pormenor,
             RegistoErros::Destino destino = RegistoErros::Destino::Pasta)
{
    // the log keeps what the clerk is told, after what the program knows of it
    QString registo = descricao;
    // A notice equal to the description is not written twice in the same row.
    if (!aviso.isEmpty() && aviso != descricao)
        registo = juntaNoRegisto(registo, numaLinha(aviso));
    // The detail stands on a line of its own in the box but is folded into the single line of the
    // log.
    if (!pormenor.isEmpty()) {
        texto += QLatin1Char('\n') + pormenor;
        registo = juntaNoRegisto(registo, numaLinha(pormenor));
    }
    // A number of zero or less is no error to report: nothing is logged, counted or shown.
    if (numero <= 0)
        return;
    // The row is written and the failure marked as told before the box opens, so neither waits for
    // the clerk's answer.
    registaEm(destino, numero, registo);
    falhaAvisada();
    MsgBox(texto);
}
}

void falhaAvisada()
{
    ++g_avisadas;
    // the action's later statements fail without another word
    if (Db::hasMain())
        Db::main().falhaAvisada();
}

quint64 falhasAvisadas() { return g_avisadas; }

void TrataErro(int numero, const QString& descricao, const QString& pormenor)
{
    // With the notice passed empty, the table's text goes to the box only; the log row keeps the
    // number, the description and the detail.
    reporta(numero, textoErro(numero, descricao), descricao, QString(), pormenor);
}

void TrataErro(const Erro& e)
{
    // told already in this action: the clerk has the notice, the log the row
    if (e.jaAvisado())
        return;
    reporta(e.numero(), textoErro(e), e.descricao(), e.aviso(), e.pormenor());
}

void TrataErroDosFicheiros(const Erro& e)
{
    if (e.jaAvisado())
        return;
    // Differs from TrataErro(e) only in the destination of the log row.
    reporta(e.numero(), textoErro(e), e.descricao(), e.aviso(), e.pormenor(), RegistoErros::Destino::Ficheiros);
}

void RegistaErro(int numero, const QString& descricao, const QString& aviso)
{
    // Logs without a box and without counting the failure as told.
    RegistaErro(numero, aviso.isEmpty() || aviso == descricao ? descricao : juntaNoRegisto(descricao, numaLinha(aviso)));
}

void RegistaErro(int numero, const QString& descricao) { registaEm(RegistoErros::Destino::Pasta, numero, descricao); }

bool tenta(const std::function<void()>& passo, int* numero)
{
    // Cleared first, so that a number left by an earlier failure does not outlive a success.
    if (numero)
        *numero = 0;
    try {
        passo();
        return true;
    } catch (const Erro& e) {
        // The number is handed over even when the error was already told and TrataErro stays
        // silent. Exceptions of other types are not caught and pass on to the caller.
        if (numero)
            *numero = e.numero();
        TrataErro(e);
        return false;
    }
}
