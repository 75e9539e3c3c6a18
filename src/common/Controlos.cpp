#include "common/Controlos.h"

#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

QPushButton* botao(const QString& nome, const QString& texto, QWidget* pai)
{
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(nome);
    b->setAutoDefault(false);
    return b;
}

QGroupBox* moldura(const QString& titulo, QWidget* conteudo, QWidget* pai)
{
    auto* g = new QGroupBox(titulo, pai);
    auto* l = new QVBoxLayout(g);
    conteudo->setParent(g);
    l->addWidget(conteudo);
    return g;
}
