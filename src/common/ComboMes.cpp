/*
 * Fills a drop-down list with names, each item carrying its number counted from 1 as item data,
 * and translates between that number and the list position, which counts from 0. Both pickers
 * share this body and differ in their names, their starting value and the bold font of the months.
 * Keys reach the list through an event filter, so a handler of keyPress is asked first.
 */
#include "common/ComboMes.h"

#include "common/Codigos.h"
#include "common/ControloEntrada.h"

#include <QComboBox>
#include <QDate>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <cmath>

int PosicaoNumero(const QVariant& valor, int ultimo)
{
    bool ok = false;
    const double d = valor.toString().trimmed().toDouble(&ok);
    // Rounded to the nearest whole number, halves away from zero: "4.6" gives n = 5 and position
    // 4, while 13 among 12 items becomes 0 and so position 0.
    int n = ok ? int(std::lround(d)) : 0;
    if (n < 0 || n > ultimo)
        n = 0;
    return n - 1 < 0 ? 0 : n - 1;
}

ComboNumerado::ComboNumerado(const QStringList& nomes, QWidget* parent) : QWidget(parent)
{
    Combo1 = new QComboBox(this);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setEditable(false);
    for (int i = 0; i < nomes.size(); ++i)
        Combo1->addItem(nomes[i], i + 1);
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(Combo1);
    setFocusPolicy(Qt::StrongFocus);
    // Focus given to the picker goes to the list, which is where the keys are filtered.
    setFocusProxy(Combo1);
    Combo1->installEventFilter(this);
}

QVariant ComboNumerado::numero() const
{
    const int i = Combo1->currentIndex();
    return i >= 0 ? Combo1->itemData(i) : QVariant();
}

void ComboNumerado::setNumero(const QVariant& v) { Combo1->setCurrentIndex(PosicaoNumero(v, Combo1->count())); }

QString ComboNumerado::texto() const { return Combo1->currentIndex() >= 0 ? Combo1->currentText() : QString(); }

QColor ComboNumerado::ForeCor() const { return Combo1->palette().color(QPalette::Text); }

void ComboNumerado::setForeCor(const QColor& c)
{
    QPalette p = Combo1->palette();
    // The same colour goes into two roles, since the style decides which one paints a list that is
    // not editable.
    p.setColor(QPalette::Text, c);
    p.setColor(QPalette::ButtonText, c);
    Combo1->setPalette(p);
}

QColor ComboNumerado::BackCor() const { return Combo1->palette().color(QPalette::Base); }

void ComboNumerado::setBackCor(const QColor& c)
{
    QPalette p = Combo1->palette();
    p.setColor(QPalette::Base, c);
    p.setColor(QPalette::Button, c);
    Combo1->setPalette(p);
}

QFont ComboNumerado::Fonte() const { return Combo1->font(); }

void ComboNumerado::setFonte(const QFont& f) { Combo1->setFont(f); }

bool ComboNumerado::eventFilter(QObject* o, QEvent* e)
{
    // A changed key is sent again by teclaDaLista with this filter taken off meanwhile, so
    // keyPress is not raised twice for it. Keys without text, such as the arrows, go straight to
    // the list.
    if (o == Combo1 && e->type() == QEvent::KeyPress)
        return teclaDaLista(Combo1, this, static_cast<QKeyEvent*>(e), [this](int& k) { Q_EMIT keyPress(k); });
    return QWidget::eventFilter(o, e);
}

namespace {
// The names given by `nome` for 1 to `n`.
QStringList nomes(QString (*nome)(int), int n)
{
    QStringList out;
    for (int i = 1; i <= n; ++i)
        out << nome(i);
    return out;
}
}

ComboMes::ComboMes(QWidget* parent) : ComboNumerado(nomes(NomeMes, 12), parent)
{
    setObjectName(QStringLiteral("ComboMes"));
    QFont f = Combo1->font();
    f.setBold(true);
    Combo1->setFont(f);
    // The base constructor has already filled the list, so the month finds its position.
    setMes(QDate::currentDate().month());
}

ComboSem::ComboSem(QWidget* parent) : ComboNumerado(nomes(NomeDiaSemana, 7), parent)
{
    setObjectName(QStringLiteral("ComboSem"));
    setDia(DiaSemana(QDate::currentDate()));
}
