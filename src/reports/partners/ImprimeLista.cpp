/*
 * Prints the partner list in one pass: the question, the test for an empty table, the query of the
 * selection, then a line per row. The notice concerns the whole table; a selection that keeps
 * nobody still goes on to a document with its header and no lines.
 */
#include "reports/partners/ImprimeLista.h"

#include "common/Mensagens.h"
#include "platform/Erro.h"
#include "platform/Sessao.h"
#include "report/Impressao.h"
#include "reports/partners/FolhaParceiros.h"

namespace RelParceiros {

void imprimeLista(Parceiro p, const SelecaoLista& s)
{
    const int destino = PerguntaDestino();
    if (destino != Destino::Ecran && destino != Destino::Impressora)
        return;
    const DescricaoLista& d = descricaoLista(p);
    try {
        if (tabelaVazia(p)) {
            MsgBox(d.vazia);
            return;
        }
        const ConsultaLista c = consultaLista(p, s);
        ListingRows linhas(c.sql, c.binds);
        FolhaParceiros f(destino, d.titulo, 48,
                         {{5, QStringLiteral("Codigo")}, {44, QStringLiteral("Nome")}, {150, QStringLiteral("Telefone")}});
        if (!f.comeca())
            return;
        const int codigo = linhas.column(QStringLiteral("codigo"));
        const int nome = linhas.column(QStringLiteral("nome"));
        const int telefone = linhas.column(QStringLiteral("Telefone_1"));
        while (linhas.next()) {
            if (!f.line())
                break;
            // Set again for each row, after line(), since a page begun there prints its header
            // first and may leave another letter size in force.
            sessao().TamanhoLetra = 8;
            // a missing field prints nothing; its line still counts
            for (const auto& [x, coluna] : {std::pair{0, codigo}, {39, nome}, {150, telefone}})
                f.text(x, linhas, coluna, -1, false);
            f.advance();
        }
        f.finish();
    } catch (const Erro& e) {
        // the frame, gone with the failure, dropped the unfinished document
        MostraErro(e);
    }
}

}
