#include "common/Caixas.h"

#include "common/Mensagens.h"
#include "common/WAlert.h"

#include <QApplication>
#include <QMessageBox>
#include <cstdio>

namespace {
void mostraMsgBox(const QString& texto, const QString& caption, Icone icone)
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        std::fprintf(stderr, "%s: %s\n", caption.toLocal8Bit().constData(), texto.toLocal8Bit().constData());
        return;
    }
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(caption);
    box.setText(texto);
    switch (icone) {
    case Icone::Erro: box.setIcon(QMessageBox::Critical); break;
    case Icone::Aviso: box.setIcon(QMessageBox::Warning); break;
    case Icone::Informacao: box.setIcon(QMessageBox::Information); break;
    case Icone::Pergunta: box.setIcon(QMessageBox::Question); break;
    case Icone::Nenhum: break;
    }
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
}

bool perguntaSimNao(const QString& texto, const QString& caption)
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        std::fprintf(stderr, "%s: %s\n", caption.toLocal8Bit().constData(), texto.toLocal8Bit().constData());
        return false;
    }
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(caption);
    box.setText(texto);
    box.setIcon(QMessageBox::Question);
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes;
}
}

void instalaCaixas()
{
    setMsgJanela(mostraMsgBox);
    setSimNaoJanela(perguntaSimNao);
    Alert::setJanela(mostraWAlert);
}
