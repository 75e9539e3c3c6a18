/*
 * Builds two-column pickers whose rows come from a function handed to a shared constructor, and
 * copies the chosen row into the caller's field and label. The two concrete windows differ only in
 * their titles and in the function they pass. The rows are read once, during construction, so a
 * fresh picker is needed to see later changes.
 */
#include "envelopes/WEnvProd.h"

#include "common/Navegacao.h"
#include "common/TrataErro.h"

#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>

namespace Envelopes {

JanelaEscolheLinha::JanelaEscolheLinha(const QString& nome, const QString& titulo, const QString& tituloDescricao,
                                       const std::function<QList<LinhaEscolha>()>& fonte, QLineEdit* codigo,
                                       QLabel* descricao, QWidget* parent)
    : EscolheLista(nome, titulo, {QStringLiteral("Codigo"), tituloDescricao}, parent), m_codigo(codigo),
      m_descricao(descricao)
{
    LinhaInteira(ListView1);
    const QFontMetrics fm = ListView1->fontMetrics();
    ListView1->setColumnWidth(0, fm.horizontalAdvance(QString(16, QLatin1Char('0'))));
    ListView1->setMinimumSize(fm.horizontalAdvance(QString(60, QLatin1Char('N'))), fm.height() * 16);
    QList<LinhaEscolha> linhas;
    // A failed read leaves the list empty: the picker still opens, without rows.
    tenta([&] { linhas = fonte(); });
    QList<QStringList> texto;
    for (const LinhaEscolha& l : linhas)
        texto.append({l.codigo, l.nome});
    preenche(texto);
}

// Columns 0 and 1 are the code and name put there by the constructor. A target that is null or
// already destroyed is skipped, the other still written.
void JanelaEscolheLinha::escreve(const QTreeWidgetItem& linha)
{
    if (m_codigo)
        m_codigo->setText(linha.text(0));
    if (m_descricao)
        m_descricao->setText(linha.text(1));
}

}

WEnvProd::WEnvProd(bool filmes, bool repeticoes, QLineEdit* codigo, QLabel* descricao, QWidget* parent)
    : JanelaEscolheLinha(QStringLiteral("WEnvProd"), QStringLiteral("Produtos Para Envelopes"),
                         QStringLiteral("Descrição"),
                         [filmes, repeticoes] { return Envelopes::ProdutosEnvelope(filmes, repeticoes); }, codigo,
                         descricao, parent)
{
}

WEnvKit::WEnvKit(QLineEdit* codigo, QLabel* descricao, QWidget* parent)
    : JanelaEscolheLinha(QStringLiteral("WEnvKit"), QStringLiteral("Lançamento de Kit's"),
                         QStringLiteral("Descrição do Kit"), [] { return Envelopes::KitsEnvelope(); }, codigo,
                         descricao, parent)
{
}
