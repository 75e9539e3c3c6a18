/*
 * Sets up the shared code dialog for products that are not composite and hands the accepted code
 * to the caller's field. Accepting asks only that the code is not blank; finding its name and
 * price is left to the envelope window, which does so after the dialog has closed.
 */
#include "envelopes/WEnvProdGer.h"

#include "common/Mensagens.h"
#include "envelopes/Escolhas.h"

#include <QLineEdit>
#include <QPushButton>

namespace {
Envelopes::DescricaoCodigo descricao()
{
    Envelopes::DescricaoCodigo d;
    d.nome = QStringLiteral("WEnvProdGer");
    d.titulo = QStringLiteral("Produtos para Molduras");
    d.moldura = QStringLiteral("Codigo do Produto");
    d.campo = QStringLiteral("Produto");
    d.botaoPesquisa = QStringLiteral("Command1");
    d.textoPesquisa = QStringLiteral("&P");
    d.rotulo = QStringLiteral("DProduto");
    d.botaoAceitar = QStringLiteral("Selecionar");
    d.textoAceitar = QStringLiteral("&Selecionar");
    d.botaoCancelar = QStringLiteral("Fechar");
    d.largura = 15;
    d.naoEncontrado = QStringLiteral("Produto não encontrado.");
    d.procura = [](const QString& c) { return Envelopes::ProdutoNaoComposto(c); };
    d.tituloPesquisa = QStringLiteral("Pesquisa de Produtos");
    // Limits the search list to rows with composto 0, as procura above limits a typed code. The
    // two must change together, or the list would offer products that the typed lookup does not
    // find.
    d.condicao = {{QStringLiteral("composto"), {0}}};
    d.titulosPesquisa = {QStringLiteral("Codigo"), QStringLiteral("Nome do Produto")};
    d.largurasPesquisa = {15, 50};
    d.tabela = QStringLiteral("produto");
    return d;
}
}

WEnvProdGer::WEnvProdGer(QLineEdit* destino, QWidget* parent)
    : JanelaCodigo(descricao(), parent), m_destino(destino)
{
    Produto = codigo();
    DProduto = nome();
    Command1 = m_pesquisa;
    Selecionar = m_aceitar;
    Fechar = m_cancelar;
    connect(Selecionar, &QPushButton::clicked, this, &WEnvProdGer::selecionar);
    Produto->setFocus();
}

void WEnvProdGer::selecionar()
{
    if (Produto->text().trimmed().isEmpty()) {
        MsgBox(QStringLiteral("Produto Inválido !"));
        Produto->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The blank test trims a copy; the caller receives the text as it stands in the field.
    if (m_destino)
        m_destino->setText(Produto->text());
    done(QDialog::Accepted);
}
