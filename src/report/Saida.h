#pragma once
// Where the primitives of a document go: the preview file (screen), the
// printer (or its PDF file), or a recorder in tests. Every method throws Erro
// when the output fails; the engine reports it and ends the document.
#include "report/Desenho.h"

#include <QtGlobal>

class SaidaImpressao {
public:
    virtual ~SaidaImpressao() = default;
    virtual void inicia(int destino, bool horizontal) = 0;
    // `registo` is the record number the operation takes in the preview file.
    virtual void desenha(int destino, const OperacaoImp& op, qint32 registo) = 0;
    // The page `pagina` begins.
    virtual void novaPagina(int destino, int pagina) = 0;
    virtual void termina(int destino) = 0;
};

// Replaces both destinations with `saida` (nullptr restores them). For tests.
void setSaidaDeTeste(SaidaImpressao* saida);
