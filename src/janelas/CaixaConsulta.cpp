#include "janelas/CaixaConsulta.h"

#include "common/GrelhaPaginada.h"
#include "common/TrataErro.h"

#include <QKeyEvent>
#include <QListView>

namespace Fichas {

CaixaConsulta::CaixaConsulta(const Consulta& consulta, QWidget* parent)
    : QComboBox(parent), m_modelo(new ModeloConsulta(consulta, this))
{
    setEditable(false);
    // The width does not come from measuring every row, nor the list's
    // height from every row's own: the rows are read only as they are shown.
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(25);
    if (auto* v = qobject_cast<QListView*>(view()))
        v->setUniformItemSizes(true);
    // A list that drops below the box, a few rows high, rather than a menu as
    // wide as its widest row (which measures every row).
    setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
    setModel(m_modelo);
    setCurrentIndex(-1);
    ligaListaPaginada(view(), m_modelo);
    connect(this, &QComboBox::activated, this, [this](int i) {
        m_guardado = itemData(i);
        Q_EMIT escolhido(m_guardado.toString());
    });
}

void CaixaConsulta::rele()
{
    const QVariant antes = codigo();
    const QSignalBlocker b(this);
    m_modelo->rele();
    setCodigo(antes);
}

void CaixaConsulta::setCodigo(const QVariant& codigo)
{
    m_guardado = codigo;
    const QSignalBlocker b(this);
    // a row that cannot be looked for shows nothing; the value is kept
    setCurrentIndex(-1);
    if (!codigo.isNull())
        setCurrentIndex(m_modelo->linhaDe(codigo.toString()));
}

void CaixaConsulta::showPopup()
{
    int linha = -1;
    {
        const QSignalBlocker b(this);
        if (!tenta([&] { linha = m_modelo->abre(currentIndex()); }))
            return;
        setCurrentIndex(linha);
    }
    QComboBox::showPopup();
}

void CaixaConsulta::keyPressEvent(QKeyEvent* e)
{
    const int k = e->key();
    const bool sobe = k == Qt::Key_Up || k == Qt::Key_PageUp;
    const bool desce = k == Qt::Key_Down || k == Qt::Key_PageDown;
    if ((sobe || desce || k == Qt::Key_Home || k == Qt::Key_End) && !(e->modifiers() & Qt::AltModifier)) {
        const bool ok = tenta([&] {
            const QSignalBlocker b(this);
            if (!m_modelo->aberta())
                setCurrentIndex(m_modelo->abre(currentIndex()));
            if (k == Qt::Key_Home) {
                m_modelo->inicio();
                setCurrentIndex(m_modelo->linhaAberta());
            } else if (k == Qt::Key_End) {
                m_modelo->fim();
                setCurrentIndex(m_modelo->linhaAberta());
            } else if (sobe && currentIndex() <= 0) {
                m_modelo->leAntes();
            } else if (desce && currentIndex() >= count() - 1) {
                m_modelo->fetchMore();
            }
        });
        if (!ok)
            return;
    }
    QComboBox::keyPressEvent(e);
}

QVariant CaixaConsulta::codigo() const
{
    const int i = currentIndex();
    const QVariant lido = i >= 0 ? itemData(i) : QVariant();
    return lido.isValid() ? lido : m_guardado;
}

}
