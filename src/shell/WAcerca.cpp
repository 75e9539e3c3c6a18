/*
 * Builds the whole about box in its constructor, stacking a standard system icon, one centred
 * label per contact line and a close button, all owned by the window.
 */
#include "shell/WAcerca.h"

#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

WAcerca::WAcerca(QWidget* parent) : SubJanela(parent)
{
    setObjectName(QStringLiteral("WAcerca"));
    setWindowTitle(QStringLiteral("Acerca de"));
    // A fixed dialog frame: a close box, no minimise or maximise button.
    setMoldura(Moldura::FixaComFechar);
    // At the top left corner of the main window's client area.
    setLugar(Lugar::CantoLivre);

    auto* v = new QVBoxLayout(this);
    auto* imagem = new QLabel(this);
    imagem->setObjectName(QStringLiteral("Image1"));
    imagem->setPixmap(style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(64, 64));
    imagem->setAlignment(Qt::AlignCenter);
    v->addWidget(imagem);
    const char* linhas[] = {
        "KORA 7 Lda. - Avenida Central, 100",
        "1000-001 Lisboa",
        "Telefone 210 000 000 - Fax 210 000 001",
        "E-mail: apoio@kora7.example",
    };
    // Numbers the object names from the array's order: the first line becomes Label1, the fourth
    // Label4. Inserting a line renames those after it.
    int n = 1;
    for (const char* l : linhas) {
        auto* x = new QLabel(QString::fromUtf8(l), this);
        x->setObjectName(QStringLiteral("Label%1").arg(n++));
        x->setAlignment(Qt::AlignCenter);
        v->addWidget(x);
    }
    cmdFechar = new QPushButton(QStringLiteral("&Fechar"), this);
    cmdFechar->setObjectName(QStringLiteral("cmdFechar"));
    v->addWidget(cmdFechar, 0, Qt::AlignHCenter);
    connect(cmdFechar, &QPushButton::clicked, this, &QWidget::close);
    // Taken last, once the layout holds every widget; anything added later would have to fit in
    // this size.
    setFixedSize(sizeHint());
}
