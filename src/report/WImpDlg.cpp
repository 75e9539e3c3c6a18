#include "report/WImpDlg.h"

#include "common/TrataErro.h"
#include "platform/Erro.h"
#include "platform/Sessao.h"
#include "platform/Settings.h"
#include "report/Papel.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QVBoxLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <cmath>
#include <optional>

namespace {
// The dialog as the operator last confirmed it in this program run.
struct Escolhas {
    int linha = -1;
    bool naoMostra = true;
    bool nt = false;
};
std::optional<Escolhas>& ultimas()
{
    static std::optional<Escolhas> e;
    return e;
}
}

WImpDlg::WImpDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("WImpDlg"));
    setWindowTitle(QStringLiteral("Opções de Impressão"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
    setModal(true);

    Frame1 = new QGroupBox(QStringLiteral("&Tamanho do Papel a Usar"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    List1 = new QListWidget(Frame1);
    List1->setObjectName(QStringLiteral("List1"));
    for (int e = 0; e < 5; ++e)
        List1->addItem(QString::fromUtf8(papelInfo(tipoDaEntrada(e))->texto));
    // The five entries whole, without scrolling.
    List1->setMinimumWidth(List1->sizeHintForColumn(0) + 2 * List1->frameWidth() + 8);
    List1->setFixedHeight(5 * List1->sizeHintForRow(0) + 2 * List1->frameWidth() + 4);
    auto* lf = new QVBoxLayout(Frame1);
    lf->addWidget(List1);

    Command1 = new QPushButton(QStringLiteral("&Continuar"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    // 1335 twips (1440 to the inch) wide at least
    Command1->setMinimumWidth(int(std::lround(1335 * logicalDpiX() / 1440.0)));
    Command1->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    QFont bold = Command1->font();
    bold.setBold(true);
    Command1->setFont(bold);
    Command1->setAutoDefault(false);

    auto caixa = [this, &bold](const char* nome, const QString& texto) {
        auto* c = new QCheckBox(texto, this);
        c->setObjectName(QString::fromLatin1(nome));
        c->setFont(bold);
        c->setStyleSheet(QStringLiteral("color: #ff0000;"));
        return c;
    };
    NaoMostra = caixa("NaoMostra", QStringLiteral("Não Voltar a Mostrar este Diálogo"));
    NT = caixa("NT", QStringLiteral("Utilizo Windows NT 4.0"));

    // The paper list with the button beside it, the two options below.
    auto* g = new QGridLayout(this);
    g->addWidget(Frame1, 0, 0);
    g->addWidget(Command1, 0, 1);
    g->addWidget(NaoMostra, 1, 0, 1, 2);
    g->addWidget(NT, 2, 0, 1, 2);
    g->setSizeConstraint(QLayout::SetFixedSize);

    connect(Command1, &QPushButton::clicked, this, &WImpDlg::continuar);

    // The first showing takes the program-wide values; later ones the choices
    // last confirmed.
    Escolhas e;
    if (ultimas()) {
        e = *ultimas();
    } else {
        const PapelInfo* p = papelInfo(sessao().TipoPapel);
        e = {p ? p->entrada : -1, sessao().NaoMostraDlgImp, sessao().FlagWinNT};
    }
    List1->setCurrentRow(e.linha);
    if (e.linha < 0)
        List1->clearSelection();
    NaoMostra->setChecked(e.naoMostra);
    NT->setChecked(e.nt);
    List1->setFocus();
}

void WImpDlg::esquece() { ultimas().reset(); }

void WImpDlg::continuar()
{
    Sessao& s = sessao();
    s.NaoMostraDlgImp = NaoMostra->isChecked();
    const int linha = List1->selectedItems().isEmpty() ? -1 : List1->currentRow();
    if (const int tipo = tipoDaEntrada(linha); linha >= 0 && tipo > 0)
        s.TipoPapel = tipo;
    const QString app = QString::fromLatin1(AppNomeDefinicoes);
    const QString sec = QStringLiteral("CONFIG");
    QString falha;
    const bool guardadas =
        SaveSetting(app, sec, QStringLiteral("TAMANHOPAPEL"), QString::number(s.TipoPapel), &falha)
        && SaveSetting(app, sec, QStringLiteral("MOSTRA"),
                       s.NaoMostraDlgImp ? QStringLiteral("True") : QStringLiteral("False"), &falha)
        // FlagWinNT itself changes when the settings are next read (at login).
        && SaveSetting(app, sec, QStringLiteral("WINNT"), NT->isChecked() ? QStringLiteral("1") : QStringLiteral("0"),
                       &falha);
    // The choice holds for this run all the same; the clerk is told that it
    // will not be there at the next login.
    if (!guardadas)
        TrataErro(ErrNo::PermissaoNegada, falha);
    ultimas() = Escolhas{linha, NaoMostra->isChecked(), NT->isChecked()};
    accept();
}

void WImpDlg::keyPressEvent(QKeyEvent* e)
{
    // Esc does not leave: "&Continuar" is the only way out.
    if (e->key() == Qt::Key_Escape)
        return;
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && focusWidget() == Command1) {
        Command1->click();
        return;
    }
    QDialog::keyPressEvent(e);
}

void WImpDlg::reject()
{
    // Closing by the window system is refused as well.
}
