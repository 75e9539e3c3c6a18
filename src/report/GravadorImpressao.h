#pragma once
// A recorder of what a document prints, for tests: while one exists, the
// primitives of both destinations are kept here instead of going to the
// preview file or the printer, and ending a screen document opens no window.
#include "report/Saida.h"

#include <QList>
#include <QStringList>

class GravadorImpressao : public SaidaImpressao {
public:
    GravadorImpressao();
    ~GravadorImpressao() override;
    GravadorImpressao(const GravadorImpressao&) = delete;
    GravadorImpressao& operator=(const GravadorImpressao&) = delete;

    struct Item {
        int destino;
        int pagina;  // from 1, per document
        OperacaoImp op;
    };
    QList<Item> itens;    // of the last document begun
    int documentos = 0;   // InicioImpressao calls on 1 or 2
    int terminados = 0;   // documents ended
    int paginas = 0;      // pages of the last document

    // Texts of page `pagina` in the order printed.
    QStringList textos(int pagina) const;
    // The first text item containing `parte`, or nullptr.
    const Item* procura(const QString& parte) const;
    QList<Item> daPagina(int pagina) const;

    void inicia(int destino, bool horizontal) override;
    void desenha(int destino, const OperacaoImp& op, qint32 registo) override;
    void novaPagina(int destino, int pagina) override;
    void termina(int destino) override;
};
// A long document's recording grows by moving its items' bytes, as their
// texts allow, not by copying each item.
Q_DECLARE_TYPEINFO(GravadorImpressao::Item, Q_RELOCATABLE_TYPE);
