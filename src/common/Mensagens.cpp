#include "common/Mensagens.h"

#include <QApplication>
#include <QMessageBox>
#include <cstdio>

namespace {
MsgSink& sink()
{
    static MsgSink s;
    return s;
}
}

QString AppTitulo() { return QStringLiteral("Lumora"); }

void setMsgSink(MsgSink s) { sink() = std::move(s); }

void MsgBox(const QString& texto, const QString& titulo, Icone icone)
{
    const QString caption = titulo.isEmpty() ? AppTitulo() : titulo;
    if (sink()) {
        sink()(texto, caption, icone);
        return;
    }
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
