/*
 * A modal dialog that asks for one code and shows the name found for it, with its texts, object
 * names and lookup taken from a DescricaoCodigo. Leaving the field for another control runs
 * verifica(), which normalises the code, calls procura and fills in the name. The search button
 * fills the same two controls from a list and puts the focus back in the field, so a picked code
 * is checked like a typed one when the field is left.
 */
#include "envelopes/JanelaCodigo.h"

#include "common/Larguras.h"
#include "common/Codigos.h"
#include "common/Mensagens.h"
#include "common/Navegacao.h"
#include "common/TrataErro.h"
#include "platform/Sessao.h"

#include <QFocusEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace Envelopes {

JanelaCodigo::JanelaCodigo(const DescricaoCodigo& d, QWidget* parent) : QDialog(parent), m_d(d)
{
    setObjectName(d.nome);
    setWindowTitle(d.titulo);
    // Only the title is asked for, so the title bar has no close button and the way out is through
    // the dialog's own buttons or Esc.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
    setModal(true);

    auto* v = new QVBoxLayout(this);
    v->setSizeConstraint(QLayout::SetFixedSize);
    auto* moldura = new QGroupBox(d.moldura, this);
    auto* l = new QHBoxLayout(moldura);
    m_codigo = new QLineEdit(moldura);
    m_codigo->setObjectName(d.campo);
    m_codigo->setMaxLength(d.largura);
    const QFontMetrics fm = m_codigo->fontMetrics();
    // Room for two digits more than the code's length: a code of 4 gets the width of six zeros.
    m_codigo->setFixedWidth(fm.horizontalAdvance(QString(d.largura + 2, QLatin1Char('0'))));
    setTag(m_codigo, QStringLiteral("1"));
    m_pesquisa = new QPushButton(d.textoPesquisa, moldura);
    m_pesquisa->setObjectName(d.botaoPesquisa);
    m_pesquisa->setFixedWidth(m_pesquisa->sizeHint().height() + fm.horizontalAdvance(QStringLiteral("W")));
    m_nome = new QLabel(moldura);
    m_nome->setObjectName(d.rotulo);
    m_nome->setFrameShape(QFrame::Panel);
    m_nome->setFrameShadow(QFrame::Sunken);
    m_nome->setMinimumWidth(fm.horizontalAdvance(QString(40, QLatin1Char('N'))));
    l->addWidget(m_codigo);
    l->addWidget(m_pesquisa);
    l->addWidget(m_nome, 1);
    v->addWidget(moldura);

    m_aceitar = new QPushButton(d.textoAceitar, this);
    m_aceitar->setObjectName(d.botaoAceitar);
    setTag(m_aceitar, QStringLiteral("1"));
    m_cancelar = new QPushButton(QStringLiteral("Cancelar ( &5 )"), this);
    m_cancelar->setObjectName(d.botaoCancelar);
    // Buttons in a QDialog are auto-default, and Enter in the field would press one of them;
    // switched off, Enter is left to the field navigation.
    for (QPushButton* b : {m_pesquisa, m_aceitar, m_cancelar})
        b->setAutoDefault(false);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(m_aceitar);
    botoes->addWidget(m_cancelar);
    v->addLayout(botoes);
    // In a vertical layout a strut sets a least width, here enough for the window title.
    v->addStrut(larguraTitulo(this));

    // Only search and cancel are connected here; the accept button gets no handler in this
    // constructor.
    connect(m_pesquisa, &QPushButton::clicked, this, &JanelaCodigo::pesquisa);
    connect(m_cancelar, &QPushButton::clicked, this, &QDialog::reject);
    m_codigo->installEventFilter(this);
    // Esc is the cancel button's, wherever the focus is
    NavegaCampos(this, [this](QWidget*, int tecla) {
        if (tecla != Qt::Key_Escape)
            return false;
        m_cancelar->click();
        return true;
    });
}

// True only when the code was found and both controls were filled. A blank field gives false
// without a message and leaves the name as it was.
bool JanelaCodigo::verifica()
{
    if (m_codigo->text().trimmed().isEmpty())
        return false;
    // The lookup uses the normalised code, but the field receives it only once it is found.
    const QString codigo = PreencheZeros(m_codigo->text(), m_d.largura);
    std::optional<QString> nome;
    // a failure is reported and leaves the fields as they were
    if (!tenta([&] { nome = m_d.procura(codigo); }))
        return false;
    if (!nome) {
        MsgBox(m_d.naoEncontrado);
        // With the field emptied, leaving it again ends at the blank test above, so the clerk can
        // go to another control without meeting the message a second time.
        m_codigo->clear();
        m_nome->clear();
        m_codigo->setFocus(Qt::OtherFocusReason);
        return false;
    }
    m_codigo->setText(codigo);
    m_nome->setText(*nome);
    return true;
}

void JanelaCodigo::pesquisa()
{
    // a cancel leaves the code as it was
    PesquisaCodigo(m_codigo, m_nome, 2, m_d.tituloPesquisa, m_d.condicao,
                   {QStringLiteral("codigo"), QStringLiteral("nome")}, m_d.titulosPesquisa, m_d.largurasPesquisa,
                   m_d.tabela);
    m_codigo->setFocus(Qt::OtherFocusReason);
}

bool JanelaCodigo::eventFilter(QObject* o, QEvent* e)
{
    // leaving the field for another control of this window (not for a box shown over it)
    if (o == m_codigo && e->type() == QEvent::FocusOut) {
        const Qt::FocusReason r = static_cast<QFocusEvent*>(e)->reason();
        // A message box or another program takes the focus with the active-window reason, so
        // showing a box does not start a new lookup. A hidden dialog starts none either.
        if (r != Qt::ActiveWindowFocusReason && r != Qt::PopupFocusReason && isVisible())
            verifica();
    }
    // The event goes on whatever verifica() answered, so the field still handles its own loss of
    // focus.
    return QDialog::eventFilter(o, e);
}

}
