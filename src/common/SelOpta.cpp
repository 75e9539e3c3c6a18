/*
 * Keeps a combo box and a list of coded options in step, so that the clerk picks a text and the
 * program reads a key. The options parsed from the list text stand in the combo's own order, so
 * one index serves both when a key is read or written. A change to a valid index goes out as
 * selClick, and typed keys pass through the event filter first.
 */
#include "common/SelOpta.h"

#include "common/ControloEntrada.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>

QList<OpcaoLista> PartesLista(const QString& lista)
{
    QList<OpcaoLista> out;
    int inicio = 0;
    for (;;) {
        const int fim = int(lista.indexOf(QLatin1Char(';'), inicio));
        // A piece counts only once its ";" is found: "A:x:y;B" gives key "A" with text "x:y", and
        // "B" is dropped.
        if (fim < 0)
            break;
        const QString peca = lista.mid(inicio, fim - inicio);
        const int dp = int(peca.indexOf(QLatin1Char(':')));
        if (dp < 0)
            out.append({peca, peca});
        else
            out.append({peca.left(dp), peca.mid(dp + 1)});
        inicio = fim + 1;
    }
    return out;
}

int ProcuraChave(const QList<OpcaoLista>& opcoes, const QString& chave)
{
    for (int i = 0; i < opcoes.size(); ++i)
        if (opcoes[i].chave.compare(chave, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

SelOpta::SelOpta(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("SelOpta"));
    Combo1 = new QComboBox(this);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setEditable(false);
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(Combo1);
    setMinimumHeight(AlturaMinimaControlo);
    setFocusPolicy(Qt::StrongFocus);
    setFocusProxy(Combo1);
    Combo1->installEventFilter(this);
    connect(Combo1, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i >= 0)
            Q_EMIT selClick();
    });
}

void SelOpta::setLista(const QString& lista)
{
    m_lista = lista;
    if (lista.isEmpty())
        return;
    m_opcoes = PartesLista(lista);
    {
        // Qt selects the first item added to an empty combo, which would emit selClick in the
        // middle of the loading.
        const QSignalBlocker b(Combo1);
        Combo1->clear();
        for (const OpcaoLista& o : m_opcoes)
            Combo1->addItem(o.texto);
        // Back to no selection, so that choosing row 0 below is a real change and emits selClick
        // once, even if row 0 was selected before.
        Combo1->setCurrentIndex(-1);
    }
    if (!m_opcoes.isEmpty())
        Combo1->setCurrentIndex(0);
}

QString SelOpta::Chave() const
{
    const int i = Combo1->currentIndex();
    return i >= 0 && i < m_opcoes.size() ? m_opcoes[i].chave : QString();
}

void SelOpta::setChave(const QString& chave)
{
    m_found = false;
    const int i = ProcuraChave(m_opcoes, chave);
    if (i >= 0) {
        // Qt signals only a change of index, so writing the key already selected emits no
        // selClick.
        Combo1->setCurrentIndex(i);
        m_found = true;
    } else if (!m_opcoes.isEmpty()) {
        Combo1->setCurrentIndex(0);
    }
}

QFont SelOpta::Fonte() const { return Combo1->font(); }

void SelOpta::setFonte(const QFont& f) { Combo1->setFont(f); }

bool SelOpta::eventFilter(QObject* o, QEvent* e)
{
    if (o == Combo1 && e->type() == QEvent::KeyPress)
        return teclaDaLista(Combo1, this, static_cast<QKeyEvent*>(e), [this](int& k) { Q_EMIT keyPress(k); });
    return QWidget::eventFilter(o, e);
}
