#pragma once
// The entry box of dates. The clerk types a short numeric form (7, 0105,
// 010504, 1-05 ...) that is completed from today's date, checked and kept in
// Conteudo as "dd-mm-yyyy" (the six-digit form as "dd-mm-yy" and two blanks,
// the year as typed); the box shows it as "dd-mmm-yyyy" (01-mai-2005).
// The spinner moves the date a day back or forward.
#include <QDate>
#include <QFont>
#include <QPointer>
#include <QString>
#include <QWidget>

class QLineEdit;
class UpDown;

enum class ResultadoData { Vazio, Valida, Recusada };
struct Completacao {
    ResultadoData resultado = ResultadoData::Vazio;
    QString conteudo; // "dd-mm-yyyy" when valid; "dd-mm-yy  " from six digits
    QDate data;
};

// The completion of a typed text against `hoje`:
//   no dash: 1-2 characters the day; 3 day and one-digit month; 4 or 5 day and
//   month (the fifth character ignored); 6 day, month and two-digit year; 8 day,
//   month and four-digit year; 7 and 9 refused.
//   with a dash: day before the first dash and month after it up to the fifth
//   character (4 to 6 characters, this year); 8 and 10 or more read as a date;
//   1 to 3, 7 and 9 refused.
Completacao CompletaData(const QString& texto, const QDate& hoje);

// "dd-mmm-yyyy" with the month abbreviated in Portuguese (01-mai-2004).
QString MostraData(const QDate& data);
// "05 de Maio de 2004" from a Conteudo; empty when it is no date.
QString DataPorExtenso(const QString& conteudo);
// Conteudo moved by `dias` days; empty when it is no date.
QString PassoData(const QString& conteudo, int dias);

class EDatas : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool DataSys READ DataSys WRITE setDataSys)
    Q_PROPERTY(QFont Fonte READ Fonte WRITE setFonte)
    Q_PROPERTY(QString LongData READ LongData)
    Q_PROPERTY(QString Conteudo READ Conteudo WRITE setConteudo)
public:
    explicit EDatas(QWidget* parent = nullptr);

    QLineEdit* Text1;
    UpDown* UpDown1;

    // Takes today's date now and each time its window is shown (not when the
    // window is only minimised, maximised or restored, nor when the box's tab
    // page comes to the front).
    bool DataSys() const { return m_dataSys; }
    void setDataSys(bool s);
    QFont Fonte() const;
    void setFonte(const QFont& f);
    // The date in words (05 de Maio de 2004).
    QString LongData() const;
    // The date as "dd-mm-yyyy", or empty. Writing a text that is no date shows
    // "Data Inválida !" and empties the control.
    QString Conteudo() const { return m_conteudo; }
    void setConteudo(const QString& valor);
    QDate data() const;

    // Completes the text of the box; false when it was refused (the message
    // was shown, the box emptied and given the focus).
    bool completa();

    // Today's date for every date box (an invalid date: the system's date).
    static void fixaHoje(const QDate& d);
    static QDate hoje();

Q_SIGNALS:
    // Enter pressed in the box (13), after the completion, also when it refused the text.
    void keyPress(int keyAscii);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void mostra(const QDate& d);
    void passo(int dias);

    QString m_conteudo;
    bool m_dataSys = false;
    // The window whose showing brings today's date back (see showEvent).
    QPointer<QWidget> m_janela;
    bool m_emEdicao = false; // the box shows the numeric form being typed
};
