#include "common/Caixas.h"

#include "common/AccaoEscriturario.h"
#include "common/Mensagens.h"
#include "common/SubJanela.h"
#include "common/WAlert.h"

#include <QApplication>
#include <QClipboard>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>
#include <cstdio>

namespace {
// The notice box. It grows to hold its whole text; a text taller than its
// screen (areaDoEcra) shows in a frame that scrolls instead, as wide as the
// screen allows, the box no taller than the screen.
class CaixaAviso : public QMessageBox {
public:
    explicit CaixaAviso(QWidget* parent) : QMessageBox(parent)
    {
        // What is copied of its text (which may be selected) is the text as
        // it was written, without the places a line may break at.
        if (QClipboard* c = QGuiApplication::clipboard())
            connect(c, &QClipboard::dataChanged, this, [c] {
                if (const QString t = c->text(); t != semQuebras(t))
                    c->setText(semQuebras(t));
            });
    }

protected:
    void showEvent(QShowEvent* e) override
    {
        QMessageBox::showEvent(e);
        const QRect area = areaDoEcra(this);
        auto* grelha = qobject_cast<QGridLayout*>(layout());
        auto* rotulo = findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        if (m_rolagem || height() <= area.height() || !grelha || !rotulo)
            return;
        int linha = 0, coluna = 0, linhas = 0, colunas = 0;
        grelha->getItemPosition(grelha->indexOf(rotulo), &linha, &coluna, &linhas, &colunas);
        auto* texto = new QLabel(rotulo->text());
        texto->setObjectName(QStringLiteral("TextoRolado"));
        texto->setWordWrap(true);
        texto->setTextInteractionFlags(rotulo->textInteractionFlags());
        m_rolagem = new QScrollArea(this);
        m_rolagem->setObjectName(QStringLiteral("Rolagem"));
        m_rolagem->setFrameShape(QFrame::NoFrame);
        m_rolagem->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_rolagem->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        m_rolagem->setWidget(texto);
        m_rolagem->setWidgetResizable(true);
        // the rest of the box as it stands: its width beside the text, its height above and below
        const int aoLado = width() - rotulo->width();
        const int resto = height() - rotulo->height();
        // (never wider than the box's own limit, a thousand pixels)
        const int largura = std::max(rotulo->width(), std::min(area.width() * 2 / 3, 900) - aoLado);
        m_rolagem->setFixedSize(largura + m_rolagem->verticalScrollBar()->sizeHint().width(),
                                std::max(fontMetrics().height() * 4, area.height() - resto));
        rotulo->hide();
        grelha->addWidget(m_rolagem, linha, coluna, linhas, colunas);
        // shown now, before the box is: the box's size taken again from its layout
        m_rolagem->show();
        QEvent pedido(QEvent::LayoutRequest);
        event(&pedido);
        // The box keeps to a width of its own on a wide screen (800 pixels on
        // 1280): the frame narrowed to it, or its text would be cut at the
        // box's right edge.
        if (const int excesso = m_rolagem->width() + aoLado - width(); excesso > 0) {
            m_rolagem->setFixedWidth(m_rolagem->width() - excesso);
            event(&pedido);
        }
    }

private:
    QScrollArea* m_rolagem = nullptr;
};

void mostraMsgBox(const QString& texto, const QString& caption, Icone icone)
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        std::fprintf(stderr, "%s: %s\n", caption.toLocal8Bit().constData(), texto.toLocal8Bit().constData());
        return;
    }
    CaixaAviso box(QApplication::activeWindow());
    box.setProperty(Janelas::PropAviso, true);
    box.setWindowTitle(caption);
    box.setText(textoQuebravel(texto));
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
    AccaoEscriturario::segueTeclas();
    setMsgJanela(mostraMsgBox);
    setSimNaoJanela(perguntaSimNao);
    Alert::setJanela(mostraWAlert);
}
