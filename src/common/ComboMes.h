#pragma once
// Pickers of a month (ComboMes, Janeiro = 1) and of a weekday (ComboSem,
// Domingo = 1): a drop-down list of Portuguese names handing out the number.
#include <QColor>
#include <QFont>
#include <QString>
#include <QVariant>
#include <QWidget>

class QComboBox;

// The list position (from 0) that a number selects among `ultimo` items: a
// value that is no number, below 1 or above `ultimo` selects the first item.
int PosicaoNumero(const QVariant& valor, int ultimo);

// The shared body of both pickers.
class ComboNumerado : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QColor ForeCor READ ForeCor WRITE setForeCor)
    Q_PROPERTY(QColor BackCor READ BackCor WRITE setBackCor)
    Q_PROPERTY(bool Acesso READ Acesso WRITE setAcesso)
    Q_PROPERTY(QFont Fonte READ Fonte WRITE setFonte)
public:
    QComboBox* Combo1;

    QColor ForeCor() const;
    void setForeCor(const QColor& c);
    QColor BackCor() const;
    void setBackCor(const QColor& c);
    bool Acesso() const { return isEnabled(); }
    void setAcesso(bool a) { setEnabled(a); }
    QFont Fonte() const;
    void setFonte(const QFont& f);

Q_SIGNALS:
    // Every key typed in the list, before the list sees it; a handler may
    // change it or set it to 0 to discard it.
    void keyPress(int& keyAscii);

protected:
    ComboNumerado(const QStringList& nomes, QWidget* parent);
    // The number of the selected item, or an empty QVariant with none.
    QVariant numero() const;
    void setNumero(const QVariant& v);
    QString texto() const;
    bool eventFilter(QObject* o, QEvent* e) override;
};

class ComboMes : public ComboNumerado {
    Q_OBJECT
    Q_PROPERTY(QVariant Mes READ Mes WRITE setMes)
    Q_PROPERTY(QString DMes READ DMes WRITE setDMes)
public:
    // Starts on the current month.
    explicit ComboMes(QWidget* parent = nullptr);
    // 1 to 12 select their month; anything else selects Janeiro.
    QVariant Mes() const { return numero(); }
    void setMes(const QVariant& v) { setNumero(v); }
    QString DMes() const { return texto(); }
    void setDMes(const QString&) {}
};

class ComboSem : public ComboNumerado {
    Q_OBJECT
    Q_PROPERTY(QVariant Dia READ Dia WRITE setDia)
    Q_PROPERTY(QString dsemana READ dsemana WRITE setDsemana)
public:
    // Starts on the current weekday.
    explicit ComboSem(QWidget* parent = nullptr);
    // 1 (Domingo) to 7 (Sábado); anything else selects Domingo.
    QVariant Dia() const { return numero(); }
    void setDia(const QVariant& v) { setNumero(v); }
    QString dsemana() const { return texto(); }
    void setDsemana(const QString&) {}
};
