/*
 * Lists the ready-made texts of one table in a single column and passes the choice to the caller's
 * line edit. The constructor reads the texts and fills the list, one row each. From then on
 * escreve copies a row's text into the field and reject empties it.
 */
#include "tables/WEnvObs.h"

#include "common/TrataErro.h"
#include "tables/TextosFeitos.h"

#include <QLineEdit>
#include <QTreeWidget>

namespace Tabelas {

JanelaEscolheObs::JanelaEscolheObs(QLineEdit* destino, const QString& nome, const QString& titulo,
                                   const QString& tabela, QWidget* parent)
    : EscolheLista(nome, titulo, {QStringLiteral("Observações")}, parent), m_destino(destino)
{
    ListView1->setMinimumSize(420, 260);
    QStringList textos;
    // If the read throws before the assignment, textos is still an empty list.
    tenta([&] { textos = textosParaEscolha(tabela); });
    QList<QStringList> linhas;
    for (const QString& t : textos)
        linhas.append({t});
    preenche(linhas);
}

void JanelaEscolheObs::escreve(const QTreeWidgetItem& linha)
{
    // The QPointer turns null if the field is destroyed while the picker exists.
    if (m_destino)
        m_destino->setText(linha.text(0));
}

void JanelaEscolheObs::reject()
{
    if (m_destino)
        m_destino->clear();
    done(QDialog::Rejected);
}

}

WEnvObs::WEnvObs(QLineEdit* destino, QWidget* parent)
    : JanelaEscolheObs(destino, QStringLiteral("WEnvObs"), QStringLiteral("Observações de Envelopes"),
                       QStringLiteral("observacoes"), parent)
{
}

WMoldObs::WMoldObs(QLineEdit* destino, QWidget* parent)
    : JanelaEscolheObs(destino, QStringLiteral("WMoldObs"), QStringLiteral("Tipos de Trabalho de Molduras"),
                       QStringLiteral("obsmold"), parent)
{
}
