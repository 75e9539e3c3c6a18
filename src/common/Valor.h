#pragma once
// The entry box of decimal numbers (amounts, prices, quantities, percentages,
// document numbers). While edited it shows the bare number (the program's
// decimal separator, common/Formatos.h); left, or after Enter, it shows the
// value formatted with its decimals, decimal character and thousands
// character, the program's unless a window names others (1.234,50 · 15% ·
// 123 456). What the clerk types is read whole (common/Numeros.h): a
// text that is not a number of the box's kind (a fraction in a box of no
// decimals, a negative number where none can be) is refused with the box's
// message when Enter is pressed or the box is left, and nothing of it is
// taken.
#include "common/Numeros.h"
#include "platform/Currency.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>

class QLineEdit;

// The formatter: `valor` with `decimais` places rounded half away from zero,
// groups of three separated by `sepMilhares`, `separador` as the decimal
// character (written also with no decimals). Each separator yields exactly
// one character, a blank when it is empty. The result is a field of exactly 30
// characters, left-aligned (`alinhamento` 1) or right-aligned (2).
QString FormataCampo(Currency valor, int alinhamento, int decimais, const QString& separador,
                     const QString& sepMilhares);

// The text shown while editing, from the formatted one: each `separador`
// becomes the program's decimal separator, each other `sepMilhares` is
// dropped (with an empty `sepMilhares`, the blanks that stand for it between
// the groups), and a separator left at its end goes ("15%" gives "15").
QString TextoEdicao(const QString& formatado, const QString& separador, const QString& sepMilhares);

// Whether a typed character is taken by the box holding `texto`: any
// character (a wrong one is refused with the whole text, never dropped to
// make another number), but nothing other than ".", Backspace and Enter once
// the text holds no decimal separator and is longer than 10 characters.
bool AceitaTeclaValor(const QString& texto, int keyAscii);

// The box's message for a text it refuses, when the window gives none of its own.
QString mensagemValorInvalido();

class Valor : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int Comprimento READ Comprimento WRITE setComprimento)
    Q_PROPERTY(int Decimais READ Decimais WRITE setDecimais)
    Q_PROPERTY(Currency Valor READ valor WRITE setValor)
    Q_PROPERTY(QString Texto READ Texto WRITE setTexto)
    Q_PROPERTY(QString Separador READ Separador WRITE setSeparador)
    Q_PROPERTY(QColor ForeCor READ ForeCor WRITE setForeCor)
    Q_PROPERTY(QColor BackCor READ BackCor WRITE setBackCor)
    Q_PROPERTY(QFont Fonte READ Fonte WRITE setFonte)
    Q_PROPERTY(bool Acesso READ Acesso WRITE setAcesso)
    Q_PROPERTY(bool Locked READ Locked WRITE setLocked)
    Q_PROPERTY(QString SepMilhares READ SepMilhares WRITE setSepMilhares)
public:
    explicit Valor(QWidget* parent = nullptr);

    QLineEdit* Text1;

    // Most characters that can be typed (default 10); 0 sets no limit.
    int Comprimento() const { return m_comprimento; }
    void setComprimento(int n) { m_comprimento = n; }
    // Decimals shown (default 2); setting it formats the box at once.
    int Decimais() const { return m_decimais; }
    void setDecimais(int n);
    // The number; setting it formats the box at once and raises no event.
    Currency valor() const { return m_valor; }
    void setValor(Currency v);
    // The text of the last formatting; writing it changes nothing.
    QString Texto() const { return m_texto; }
    void setTexto(const QString&) {}
    // Decimal character (default the program's); setting it formats the box at once.
    QString Separador() const { return m_separador; }
    void setSeparador(const QString& s);
    // Thousands character (default the program's); shows at the next formatting.
    QString SepMilhares() const { return m_sepMilhares; }
    void setSepMilhares(const QString& s) { m_sepMilhares = s; }
    QColor ForeCor() const;
    void setForeCor(const QColor& c);
    QColor BackCor() const;
    void setBackCor(const QColor& c);
    QFont Fonte() const;
    void setFonte(const QFont& f);
    bool Acesso() const { return isEnabled(); }
    void setAcesso(bool a) { setEnabled(a); }
    // Read-only: the box still takes the focus and raises its events.
    bool Locked() const;
    void setLocked(bool l);

    // Shows the value formatted (as on leaving the box).
    void formata();

    // The first line of the notice that refuses a text ("Valor Inválido !"
    // unless the window names the box's own, "Quantidade Inválida !").
    QString Mensagem() const { return m_mensagem; }
    void setMensagem(const QString& m) { m_mensagem = m; }
    // A box of a figure that cannot be below zero refuses a negative number.
    bool NaoNegativo() const { return m_naoNegativo; }
    void setNaoNegativo(bool n) { m_naoNegativo = n; }
    // The rule the box reads its text by: whole numbers in a box of no
    // decimals, its places (a thousand written "1.000" refused in a box of
    // fewer than three), nothing below zero where it says so.
    RegraNumero regra() const;
    // The text typed since the box was last formatted, read whole: true when
    // it is a number the box takes (or nothing was typed), its value then
    // taken; otherwise the box's notice is shown, the box keeps the text and
    // the focus, and false is answered.
    bool confere();

Q_SIGNALS:
    // Enter pressed in the box, after it was formatted.
    void enter();
    // Raised right after enter() with 13.
    void keyPress(int keyAscii);
    // The box was left for another control, after it was formatted.
    void saiu();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void entra();
    void trataEnter();
    void leTexto();
    // The text refused when the box is left: the value it had when last
    // formatted comes back, and the focus too.
    bool confereSaida();
    // The text typed, taken when the box takes it (true); otherwise the value
    // stays what it was and `recusada` says why.
    bool tomaTexto(Leitura* recusada);
    NumeroLido leitura() const;

    int m_comprimento = 10;
    int m_decimais = 2;
    Currency m_valor;
    QString m_texto = QStringLiteral("0");
    QString m_separador;
    QString m_sepMilhares;
    bool m_emEdicao = false;
    // typed since the last formatting, and the value shown then
    bool m_editado = false;
    Currency m_valorFormatado;
    QString m_mensagem = mensagemValorInvalido();
    bool m_naoNegativo = false;
};
