#include "movements/JanelaMovimentos.h"

#include "common/ControloEntrada.h"
#include "common/Larguras.h"
#include "common/Mensagens.h"
#include "common/PaginaModel.h"
#include "common/TrataErro.h"
#include "common/Valor.h"
#include "janelas/LimiteTexto.h"
#include "common/Codigos.h"

#include <QFocusEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace Movimentos {

QPushButton* botao(const QString& nome, const QString& texto, QWidget* pai)
{
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(nome);
    b->setAutoDefault(false);
    return b;
}

QLineEdit* caixa(const QString& nome, int largura, QWidget* pai)
{
    auto* c = new QLineEdit(pai);
    c->setObjectName(nome);
    Tabelas::limitaDigitacao(c, largura);
    return c;
}

::Valor* numero(const QString& nome, int comprimento, int decimais, bool activo, QWidget* pai)
{
    auto* v = new ::Valor(pai);
    v->setObjectName(nome);
    v->setComprimento(comprimento);
    v->setDecimais(decimais);
    v->setEnabled(activo);
    return v;
}

QLabel* rotulo(const QString& nome, QWidget* pai)
{
    auto* l = new QLabel(pai);
    l->setObjectName(nome);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    l->setMinimumWidth(l->fontMetrics().horizontalAdvance(QLatin1Char('X')) * 30);
    return l;
}

namespace {
QString formataCelula(FormatoColuna f, const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return {};
    switch (f) {
    case FormatoColuna::Data:
        return FormataData(v.toString());
    case FormatoColuna::Montante:
        return FormataCampo(Currency::fromDb(v), 1, 2, QStringLiteral("."), QStringLiteral(",")).trimmed();
    case FormatoColuna::Texto:
        break;
    }
    return v.toString();
}
}

JanelaMovimentos::JanelaMovimentos(const QString& nome, const QString& titulo, const GrelhaMov& grelha,
                                   QWidget* parent)
    : SubJanela(parent), m_def(grelha)
{
    setObjectName(nome);
    setWindowTitle(titulo);
    setLugar(Lugar::Maximizada);

    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    PaginaPesquisa = new QWidget;
    PaginaEntrada = new QWidget;
    SSTab1->addTab(PaginaPesquisa, QStringLiteral("Pesquisar Movimentos"));
    SSTab1->addTab(PaginaEntrada, QStringLiteral("Entrada de Lançamentos"));

    DBGrid1 = new QTableView(PaginaPesquisa);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->verticalHeader()->setVisible(false);
    m_grelha = new PaginaModel(this);
    QStringList cabecalhos{QStringLiteral("record")};
    for (int i = 0; i < m_def.colunas.size(); ++i) {
        const ColunaMov c = m_def.colunas[i];
        cabecalhos << c.titulo;
        if (c.formato != FormatoColuna::Texto)
            m_grelha->setFormato(i + 1, [f = c.formato](const QVariant& v) { return formataCelula(f, v); });
    }
    m_grelha->setCabecalhos(cabecalhos);
    DBGrid1->setModel(m_grelha);
    DBGrid1->setColumnHidden(0, true);
    cabecalhosInteiros(DBGrid1);

    Fechar = botao(QStringLiteral("Fechar"), QStringLiteral("Cancela&r"), this);
    connect(Fechar, &QPushButton::clicked, this, [this] { fecha(); });

    auto* v = new QVBoxLayout(this);
    v->addWidget(SSTab1, 1);
    auto* baixo = new QHBoxLayout;
    baixo->addStretch();
    baixo->addWidget(Fechar);
    v->addLayout(baixo);

    connect(SSTab1, &QTabWidget::currentChanged, this, [this](int i) {
        if (i == Entrada)
            QTimer::singleShot(0, this, [this] { foca(primeiroCampo()); });
    });
}

void JanelaMovimentos::concluiConstrucao(Pagina inicial)
{
    SSTab1->blockSignals(true);
    SSTab1->setCurrentIndex(inicial);
    SSTab1->blockSignals(false);
    tenta([this] { listaGrelha(); });
}

void JanelaMovimentos::listaGrelha(const QStringList& condicoes, const QVariantList& valores)
{
    m_grelha->define(ConsultaGrelha(m_def, condicoes), valores, OrdemGrelha());
    if (m_grelha->rowCount() > 0)
        DBGrid1->selectRow(0);
}

void JanelaMovimentos::refrescaGrelha()
{
    tenta([this] { m_grelha->define(m_grelha->consulta(), m_grelha->valores(), m_grelha->ordem()); });
    if (m_grelha->rowCount() > 0)
        DBGrid1->selectRow(0);
}

void JanelaMovimentos::foca(QWidget* campo)
{
    QWidget* alvo = campo;
    while (alvo && alvo->focusProxy())
        alvo = alvo->focusProxy();
    if (alvo)
        alvo->setFocus(Qt::OtherFocusReason);
}

void JanelaMovimentos::aoSair(QWidget* campo, std::function<void()> saida)
{
    QWidget* alvo = campo;
    while (alvo->focusProxy())
        alvo = alvo->focusProxy();
    if (auto* v = qobject_cast<Valor*>(campo))
        alvo = v->Text1;
    alvo->installEventFilter(this);
    m_saidas.insert(alvo, std::move(saida));
}

bool JanelaMovimentos::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::FocusOut && saidaDoCampo(static_cast<QFocusEvent*>(e))) {
        const auto s = m_saidas.constFind(o);
        if (s != m_saidas.cend()) {
            QPointer<JanelaMovimentos> eu(this);
            QTimer::singleShot(0, this, [eu, f = *s] {
                if (eu)
                    f();
            });
        }
    }
    return SubJanela::eventFilter(o, e);
}

void JanelaMovimentos::mostrada()
{
    if (SSTab1->currentIndex() == Entrada)
        foca(primeiroCampo());
}

void JanelaMovimentos::recusa(QWidget* campo, const QString& texto, bool esvazia)
{
    if (esvazia)
        if (auto* le = qobject_cast<QLineEdit*>(campo))
            le->clear();
    MsgBox(texto);
    foca(campo);
}

}

namespace Movimentos {

bool JanelaMovimentos::saiCodigo(QLineEdit* campo, int largura, QLabel* nome, const QString& inexistente,
                                 const std::function<std::optional<QString>(const QString&)>& procura)
{
    if (campo->text().trimmed().isEmpty())
        return false;
    campo->setText(PreencheZeros(campo->text(), largura));
    std::optional<QString> achado;
    if (!tenta([&] { achado = procura(campo->text()); }))
        return false;
    if (!achado) {
        recusa(campo, inexistente);
        return false;
    }
    nome->setText(*achado);
    return true;
}

bool JanelaMovimentos::saiIva(QLineEdit* ivac, ::Valor* ivat, QLabel* ivaD,
                              const std::function<QString(const std::optional<CodigoIva>&)>& recusaDe)
{
    if (ivac->text().trimmed().isEmpty())
        return false;
    ivac->setText(PreencheZeros(ivac->text().toUpper(), 2));
    std::optional<CodigoIva> iva;
    if (!tenta([&] { iva = ProcuraIva(ivac->text()); }))
        return false;
    const QString recusado = recusaDe(iva);
    if (!recusado.isEmpty()) {
        recusa(ivac, recusado);
        return false;
    }
    ivat->setValor(iva->taxa);
    ivaD->setText(iva->descricao);
    return true;
}

}
