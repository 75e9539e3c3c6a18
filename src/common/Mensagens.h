#pragma once
// Plain notices with an OK button. Windows and routines call MsgBox; tests
// replace the display with a recorder so that nothing waits for a click.
#include "platform/Erro.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

enum class Icone { Nenhum, Erro, Aviso, Informacao, Pergunta };

// The application's title, the caption of notices that give none of their own.
QString AppTitulo();

// The notice of a number typed below zero where none can be.
QString textoValorNegativo();

// A notice given while a posting holds the writers' turn shows once the
// posting has ended, committed or undone (Db::depoisDaVez): the other
// stations never wait for the clerk's OK.
void MsgBox(const QString& texto, const QString& titulo = {}, Icone icone = Icone::Nenhum);

// A trapped failure shown and not logged: `antes` (a routine's name and a
// blank, or nothing), the error's number, a line break and the text of the
// error table, with the error icon.
void MostraErro(const Erro& e, const QString& antes = {});

using MsgSink = std::function<void(const QString& texto, const QString& titulo, Icone icone)>;
// Replaces the display of notices (an empty sink restores the message box).
void setMsgSink(MsgSink sink);
// The message box of the windowed program, set at its start-up (instalaCaixas,
// common/Caixas.h). Without one a notice is written to standard error.
void setMsgJanela(MsgSink janela);

// A plain question with the question icon and the buttons Yes (the default)
// and No, under the caller's `titulo`. True only for Yes.
bool PerguntaSimNao(const QString& texto, const QString& titulo);
using SimNaoJanela = std::function<bool(const QString& texto, const QString& titulo)>;
// The question box of the windowed program, set at its start-up (instalaCaixas).
// Without one a question is written to standard error and answered No.
void setSimNaoJanela(SimNaoJanela janela);
// For tests: the answers given in turn instead of showing the box (No once
// they run out), and the questions asked, each as "titulo|texto".
void respostasSimNao(const QList<bool>& respostas);
QStringList& perguntasSimNao();
void limpaSimNao();

// Whether a posting holds the writers' turn on the process's connection
// (Db::seguraVez): no question or window may wait for a clerk then.
bool lancamentoAberto();
// The check of a question or window about to wait for a clerk, `caixa`
// naming it: while a posting holds the turn, it tells the watcher set here
// (the tests' harness fails the test). The questions of PerguntaSimNao and
// Alert are checked when answered without a window (a test's answers, a
// program without windows); a window that shows is the watcher's to check.
using VigiaCaixas = std::function<void(const QString& caixa)>;
void setVigiaCaixas(VigiaCaixas vigia);
void vigiaCaixa(const QString& caixa);
