/*
 * Asks for the movement password in a modal prompt and records in the session whose it is.
 * PedePassMov shows the prompt, its OK button runs confere, and confere looks the text up through
 * ProcuraPassMov, then closes the dialog or lets the clerk try again. A database error met while
 * the prompt is open waits in m_falha until exec has returned, and PedePassMov throws it from
 * there, because Qt does not support exceptions passing through its event loop.
 */
#include "common/WPassMov.h"

#include "common/ControloEntrada.h"
#include "common/Mensagens.h"
#include "common/TrataErro.h"
#include "platform/Db.h"
#include "platform/Sql.h"
#include "platform/Sessao.h"

#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

bool ProcuraPassMov(const QString& passMov, QString* login)
{
    login->clear();
    // A blank answer never names a clerk, even where an old row has an empty
    // movement password.
    if (passMov.trimmed().isEmpty())
        return false;
    // The first of the users sharing a movement password, in the order of its index.
    const QVariant v = db().scalar(QStringLiteral("select Login from utilizadores where %1 = ? order by %1, %2 limit 1")
                                       .arg(Sql::semCaixa(QStringLiteral("PassMov")), Sql::idLinha()),
                                   {passMov});
    // An invalid value means that no row matched; a row whose Login is null still counts as found
    // and gives an empty login.
    if (!v.isValid())
        return false;
    *login = v.isNull() ? QString(QLatin1String("")) : v.toString();
    return true;
}

WPassMov::WPassMov(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("WPassMov"));
    setWindowTitle(QStringLiteral("PassWord ?"));
    // CustomizeWindowHint with the title alone leaves the close button out, in keeping with the
    // Esc key being ignored.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(2700 / 15, 1800 / 15);

    Frame1 = new QGroupBox(QStringLiteral("Password"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setStyleSheet(QStringLiteral("QGroupBox { color: #FF0000; }"));
    Frame1->setGeometry(8, 4, 164, 56);
    PassMov = new QLineEdit(Frame1);
    PassMov->setObjectName(QStringLiteral("PassMov"));
    ecoaPassword(PassMov, u'@');
    PassMov->setMaxLength(3);
    PassMov->setGeometry(12, 22, 140, 24);
    Command1 = new QPushButton(QStringLiteral("&OK"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    QFont f = Command1->font();
    f.setBold(true);
    Command1->setFont(f);
    Command1->setDefault(true);
    Command1->setAutoDefault(true);
    Command1->setGeometry(50, 72, 80, 30);

    connect(Command1, &QPushButton::clicked, this, &WPassMov::confere);
    PassMov->setFocus();
}

void WPassMov::confere()
{
    QString login;
    bool encontrado = false;
    try {
        encontrado = ProcuraPassMov(PassMov->text(), &login);
    } catch (const Erro& e) {
        // said by the caller, once the prompt is closed
        m_falha = e;
        m_resposta = false;
        done(QDialog::Rejected);
        return;
    }
    if (encontrado) {
        sessao().UtilizadorMov = login;
        m_resposta = true;
        done(QDialog::Accepted);
        return;
    }
    // m_falhas holds the misses before this one: 0 at the first, 1 at the second, and 2 at the
    // third, which closes the prompt without the message.
    if (m_falhas >= 2) {
        m_resposta = false;
        sessao().UtilizadorMov = QString(QLatin1String(""));
        done(QDialog::Rejected);
        return;
    }
    ++m_falhas;
    MsgBox(QStringLiteral("PASSWORD INVÁLIDA !"));
    PassMov->clear();
    PassMov->setFocus();
}

void WPassMov::keyPressEvent(QKeyEvent* e)
{
    // QDialog's own handler would reject the dialog on Esc, so the key stops here; the others,
    // such as Enter for the default button, are passed on.
    if (e->key() == Qt::Key_Escape || e->matches(QKeySequence::Cancel)) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

bool PedePassMov()
{
    // the users table must be readable before the clerk is asked anything
    db().exec(QStringLiteral("select 1 from utilizadores limit 1"));
    WPassMov w(QApplication::activeWindow());
    w.exec();
    QCoreApplication::processEvents();
    if (w.falha())
        throw *w.falha();
    return w.resposta();
}
