#include "envelopes/WEnvelope.h"

#include "common/Janelas.h"
#include "envelopes/WGrelhaEnv.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
QPointer<WEnvelope>& instancia()
{
    static QPointer<WEnvelope> janela;
    return janela;
}
}

// The code the number grid opens the window under (no menu item of its own).
static const char* const CodigoJanela = "WEnvelope";

WEnvelope* WEnvelope::aberta() { return instancia(); }

WEnvelope* WEnvelope::abreNumero(const QString& numero, Tipo tipo)
{
    if (!instancia())
        Janelas::abre(QString::fromLatin1(CodigoJanela));
    WEnvelope* w = instancia();
    if (!w)
        return nullptr;
    if (tipo == Tipo::Filmes)
        w->Filmes->setChecked(true);
    else if (tipo == Tipo::Repeticoes)
        w->Repeticoes->setChecked(true);
    w->NumEnvelope->setText(numero);
    return w;
}

WEnvelope::WEnvelope(QWidget* parent) : SubJanela(parent)
{
    instancia() = this;
    setObjectName(QStringLiteral("WEnvelope"));
    setWindowTitle(QStringLiteral("Lançamento de Envelopes"));
    setLugar(Lugar::Maximizada);

    auto* v = new QVBoxLayout(this);
    auto* g = new QGridLayout;
    g->addWidget(new QLabel(QStringLiteral("Envelope nº"), this), 0, 0);
    NumEnvelope = new QLineEdit(this);
    NumEnvelope->setObjectName(QStringLiteral("NumEnvelope"));
    NumEnvelope->setReadOnly(true);
    g->addWidget(NumEnvelope, 0, 1);
    Filmes = new QRadioButton(QStringLiteral("FILMES"), this);
    Filmes->setObjectName(QStringLiteral("Filmes"));
    Repeticoes = new QRadioButton(QStringLiteral("REPETIÇÕES"), this);
    Repeticoes->setObjectName(QStringLiteral("Repeticoes"));
    auto* tipos = new QButtonGroup(this);
    tipos->addButton(Filmes);
    tipos->addButton(Repeticoes);
    g->addWidget(Filmes, 0, 2);
    g->addWidget(Repeticoes, 0, 3);
    PProduto = new QLineEdit(this);
    PProduto->setObjectName(QStringLiteral("PProduto"));
    g->addWidget(PProduto, 1, 1);
    DProduto = new QLabel(this);
    DProduto->setObjectName(QStringLiteral("DProduto"));
    g->addWidget(DProduto, 1, 2, 1, 2);
    v->addLayout(g);
    v->addStretch();
    MCliente = new QLabel(this);
    MCliente->setObjectName(QStringLiteral("MCliente"));
    MCliente->hide();
    Geral = new QLabel(QStringLiteral("0"), this);
    Geral->setObjectName(QStringLiteral("Geral"));
    Geral->hide();
    Fechar = new QPushButton(QStringLiteral("Cancelar ( &5 )"), this);
    Fechar->setObjectName(QStringLiteral("Fechar"));
    auto* baixo = new QHBoxLayout;
    baixo->addStretch();
    baixo->addWidget(Fechar);
    v->addLayout(baixo);
    connect(Fechar, &QPushButton::clicked, this, &WEnvelope::fechar);
}

WEnvelope::~WEnvelope() = default;

void WEnvelope::fechar()
{
    fecha();
    if (WGrelhaEnv* g = WGrelhaEnv::carregada())
        g->mostraDeNovo();
}
