#pragma once
// Where the primitives of a document go: the preview file (screen), the
// printer (or its PDF file), or a recorder in tests. Every method throws Erro
// when the output fails; the engine reports it and ends the document.
#include "report/Desenho.h"

#include <QString>
#include <QtGlobal>

class SaidaImpressao {
public:
    virtual ~SaidaImpressao() = default;
    virtual void inicia(int destino, bool horizontal) = 0;
    // `registo` is the record number the operation takes in the preview file.
    virtual void desenha(int destino, const OperacaoImp& op, qint32 registo) = 0;
    // A text at y, x in the report font in force (sessao()'s). By default the
    // text's operation, built whole, is drawn; an output that keeps a few of
    // its fields takes them as they are, without building it.
    virtual void desenhaTexto(int destino, int y, int x, const QString& texto, qint32 registo);
    // The same for a text of single bytes of the first 256 code points (an
    // amount or a date a listing wrote as bytes): by default as a text.
    virtual void desenhaLatin1(int destino, int y, int x, QLatin1StringView texto, qint32 registo);
    // The same for a text in UTF-8 (a row's text as the server sent it): by
    // default as a text.
    virtual void desenhaUtf8(int destino, int y, int x, QUtf8StringView texto, qint32 registo);
    // The page `pagina` begins.
    virtual void novaPagina(int destino, int pagina) = 0;
    virtual void termina(int destino) = 0;
};

// Replaces both destinations with `saida` (nullptr restores them). For tests.
void setSaidaDeTeste(SaidaImpressao* saida);

// The preview file's own output, for benchmarks that write a recorded
// document into it (AbreFicheiroImp opens its file, FechaFicheiroImp closes it).
SaidaImpressao& saidaFicheiroImp();
