#include "reports/partners/JanelaRelatorio.h"

#include "common/Controlos.h"
#include "common/EDatas.h"
#include "common/Mensagens.h"
#include "common/Navegacao.h"
#include "janelas/WPesqTabelas.h"
#include "platform/Erro.h"
#include "platform/Sessao.h"

#include <QCheckBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <tuple>

namespace RelParceiros {

void mostraDescricao(QWidget* descricao, const QString& texto)
{
    if (auto* e = qobject_cast<QLineEdit*>(descricao))
        e->setText(texto);
    else if (auto* l = qobject_cast<QLabel*>(descricao))
        l->setText(texto);
}

JanelaRelatorio::JanelaRelatorio(QWidget* parent) : SubJanela(parent)
{
    setLugar(Lugar::Canto);
    setMoldura(Moldura::FixaComFechar);
}

void JanelaRelatorio::navega() { NavegaCampos(this); }

QLabel* JanelaRelatorio::rotuloDescricao(QWidget* pai, const QString& nome, int caracteres)
{
    auto* l = new QLabel(pai);
    l->setObjectName(nome);
    l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    l->setMinimumWidth(l->fontMetrics().horizontalAdvance(QLatin1Char('W')) * caracteres);
    return l;
}

QHBoxLayout* JanelaRelatorio::periodo(EDatas*& inicio, EDatas*& fim)
{
    auto* l = new QHBoxLayout;
    for (auto [data, nome, titulo] : {std::tuple{&inicio, "DataIni", "Data Inicial"}, {&fim, "DataFim", "Data Final"}}) {
        *data = new EDatas(this);
        (*data)->setObjectName(QLatin1String(nome));
        (*data)->setDataSys(true);
        setTag(*data, QStringLiteral("1"));
        l->addWidget(moldura(QString::fromUtf8(titulo), *data, this));
    }
    return l;
}

void JanelaRelatorio::ligaCodigo(QLineEdit* codigo, QWidget* descricao, QPushButton* botao, TipoCodigo tipo,
                                 Falta falta)
{
    m_campos.append({codigo, descricao, tipo, falta});
    codigo->installEventFilter(this);
    if (botao) {
        const Campo c = m_campos.last();
        connect(botao, &QPushButton::clicked, this, [this, c] { pesquisa(c); });
    }
}

void JanelaRelatorio::ligaTodos(QCheckBox* todos, const QList<QWidget*>& controlos, QWidget* primeiro)
{
    todos->setChecked(true);
    for (QWidget* w : controlos)
        w->setEnabled(false);
    connect(todos, &QCheckBox::clicked, this, [todos, controlos, primeiro] {
        const bool activos = !todos->isChecked();
        for (QWidget* w : controlos)
            w->setEnabled(activos);
        if (activos && primeiro)
            primeiro->setFocus(Qt::OtherFocusReason);
    });
}

void JanelaRelatorio::ligaOrdem(QCheckBox* porCodigo, QCheckBox* porNome)
{
    porCodigo->setChecked(true);
    porNome->setChecked(false);
    connect(porCodigo, &QCheckBox::clicked, this, [porCodigo, porNome] { porNome->setChecked(!porCodigo->isChecked()); });
    connect(porNome, &QCheckBox::clicked, this, [porCodigo, porNome] { porCodigo->setChecked(!porNome->isChecked()); });
}

const JanelaRelatorio::Campo* JanelaRelatorio::campo(QObject* o) const
{
    for (const Campo& c : m_campos)
        if (c.codigo == o)
            return &c;
    return nullptr;
}

bool JanelaRelatorio::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::FocusOut) {
        if (const Campo* c = campo(o)) {
            const auto razao = static_cast<QFocusEvent*>(e)->reason();
            // a notice or a lookup popping up is not a departure from the field
            if (razao != Qt::ActiveWindowFocusReason && razao != Qt::PopupFocusReason && c->codigo->isEnabled())
                saiCodigo(*c);
        }
    }
    return SubJanela::eventFilter(o, e);
}

void JanelaRelatorio::saiCodigo(const Campo& c)
{
    if (c.codigo->text().trimmed().isEmpty())
        return;
    const QString codigo = normalizaCodigo(c.tipo, c.codigo->text());
    c.codigo->setText(codigo);
    Encontrado r;
    try {
        r = procuraCodigo(c.tipo, codigo);
    } catch (const Erro& e) {
        MostraErro(e);
        return;
    }
    if (!r.existe) {
        MsgBox(descricaoCodigo(c.tipo).mensagem);
        if (c.falta == Falta::MantemCodigo)
            return;
        c.codigo->clear();
        if (c.falta == Falta::LimpaDescricao)
            mostraDescricao(c.descricao, {});
        c.codigo->setFocus(Qt::OtherFocusReason);
        return;
    }
    // a row without a description leaves the description as it was
    if (!r.descricao.isEmpty())
        mostraDescricao(c.descricao, r.descricao);
}

void JanelaRelatorio::pesquisa(const Campo& c)
{
    const DescricaoCodigo& d = descricaoCodigo(c.tipo);
    PesquisaTabela(2, d.tituloPesquisa, {}, d.camposPesquisa, d.titulosPesquisa, d.largurasPesquisa, d.tabela);
    const QStringList& r = sessao().RetPesquisa;
    c.codigo->setText(r.value(1));
    mostraDescricao(c.descricao, r.value(2));
    c.codigo->setFocus(Qt::OtherFocusReason);
}

}
