/*
 * Collects the parameters of a movement reduction, checks them and runs it. Six movement types are
 * typed or picked in rows built from one table; leaving a box, or pressing Return in it, sends its
 * text through valida(), which fills the row's labels and records the accepted code in `aceite`.
 * reduzir() trusts a row when its box still agrees with `aceite`, because the effect code it
 * passes on is read from the label. The order of the rows is shared by the name table, the Linha
 * values and the parameter list in reduzir(), so a change to one must be made in the others.
 */
#include "maintenance/frmReducaoMov.h"

#include "common/Alert.h"
#include "common/Ampulheta.h"
#include "common/Controlos.h"
#include "common/ControloEntrada.h"
#include "common/EDatas.h"
#include "common/Mensagens.h"
#include "common/Navegacao.h"
#include "common/TrataErro.h"
#include "janelas/WPesqTabelas.h"
#include "platform/Sessao.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

using namespace Reducao;

namespace {
// The object names and texts of one type row; `acesso` is the picker's caption with its shortcut
// and `rotulo` the label before the box.
struct NomesLinha {
    const char* caixa;
    const char* escolhe;
    const char* acesso;
    const char* descricao;
    const char* numero;
    const char* afecta;
    const char* rotulo;
};
// Indexed by row number, which is also cast to Linha: customer debit and credit, supplier debit
// and credit, then stock entries and exits.
const NomesLinha Nomes[NumLinhas] = {
    {"txtTipoDebCli", "cmdTipoDebCli", "&1", "lblTipoDebCli", "lblNumCliDeb", "lblAfectaDebCli",
     "Tipo de Mov. para  Débito"},
    {"txtTipoCredCli", "cmdTipoCredCli", "&2", "lblTipoCredCli", "lblNumCliCred", "lblAfectaCredCli",
     "Tipo de Mov. para  Crédito"},
    {"txtTipoDebFor", "cmdTipoDebFor", "&3", "lblTipoDebFor", "lblNumForDeb", "lblAfectaDebFor",
     "Tipo de Mov. para  Débito"},
    {"txtTipoCredFor", "cmdTipoCredFor", "&4", "lblTipoCredFor", "lblNumForCred", "lblAfectaCredFor",
     "Tipo de Mov. para  Crédito"},
    {"txtTipoEnt", "cmdTipoEnt", "&5", "lblTipoEnt", "lblNumEnt", "lblAfectaEnt", "Tipo de Mov. p/  Entradas"},
    {"txtTipoSai", "cmdTipoSai", "&6", "lblTipoSai", "lblNumSai", "lblAfectaSai", "Tipo de Mov. p/  Saidas"},
};

// A sunken, initially empty label at least `largura` digits wide, so the window does not change
// size when short values are filled in.
QLabel* etiqueta(const char* nome, int largura, QWidget* pai)
{
    auto* l = new QLabel(pai);
    l->setObjectName(QLatin1String(nome));
    l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    l->setMinimumWidth(l->fontMetrics().horizontalAdvance(QLatin1Char('0')) * largura);
    return l;
}
}

frmReducaoMov::frmReducaoMov(QWidget* parent) : SubJanela(parent)
{
    setObjectName(QStringLiteral("frmReducaoMov"));
    setWindowTitle(QStringLiteral("Redução de Movimentos"));
    setLugar(Lugar::Canto);

    auto* v = new QVBoxLayout(this);
    v->setSizeConstraint(QLayout::SetFixedSize);
    auto* datas = new QGridLayout;
    edatDataFim = new EDatas(this);
    edatDataFim->setObjectName(QStringLiteral("edatDataFim"));
    edatDataFim->setDataSys(true);
    edatDataLanca = new EDatas(this);
    edatDataLanca->setObjectName(QStringLiteral("edatDataLanca"));
    edatDataLanca->setDataSys(true);
    datas->addWidget(new QLabel(QStringLiteral("Reduzir Movimentos até à data de :"), this), 0, 0);
    datas->addWidget(edatDataFim, 0, 1);
    datas->addWidget(new QLabel(QStringLiteral("Data para lançamento de Saldos"), this), 1, 0);
    datas->addWidget(edatDataLanca, 1, 1);
    optSaldo = new QRadioButton(QStringLiteral("Lançamento só de um saldo"), this);
    optSaldo->setObjectName(QStringLiteral("optSaldo"));
    optDebCred = new QRadioButton(QStringLiteral("Lançamento de Deb/Cred Acumulado"), this);
    optDebCred->setObjectName(QStringLiteral("optDebCred"));
    optDebCred->setChecked(true);
    datas->addWidget(optSaldo, 2, 0);
    datas->addWidget(optDebCred, 2, 1);
    v->addLayout(datas);

    const char* molduras[3] = {"Clientes", "Fornecedores", "Stocks"};
    for (int m = 0; m < 3; ++m) {
        auto* caixa = new QGroupBox(QString::fromUtf8(molduras[m]), this);
        caixa->setObjectName(QStringLiteral("Frame%1").arg(m + 1));
        auto* g = new QGridLayout(caixa);
        for (int k = 0; k < 2; ++k) {
            // Two rows to a frame: the second row (k = 1) of "Fornecedores" (m = 1) is 1 * 2 + 1 =
            // 3, the supplier credit.
            const int i = m * 2 + k;
            const NomesLinha& n = Nomes[i];
            LinhaTipo& l = linhas[i];
            g->addWidget(new QLabel(QString::fromUtf8(n.rotulo), caixa), k, 0);
            l.caixa = new QLineEdit(caixa);
            l.caixa->setObjectName(QLatin1String(n.caixa));
            l.caixa->setMaxLength(3);
            l.caixa->setFixedWidth(l.caixa->fontMetrics().horizontalAdvance(QStringLiteral("WWWW")) + 8);
            l.escolhe = botao(QLatin1String(n.escolhe), QLatin1String(n.acesso), caixa);
            // A click on the picker leaves the focus where it is, so a half-typed code in the box
            // is not checked and refused before the search opens.
            l.escolhe->setFocusPolicy(Qt::NoFocus);
            l.descricao = etiqueta(n.descricao, 30, caixa);
            l.numero = etiqueta(n.numero, 11, caixa);
            l.afecta = etiqueta(n.afecta, 3, caixa);
            g->addWidget(l.caixa, k, 1);
            g->addWidget(l.escolhe, k, 2);
            g->addWidget(l.descricao, k, 3);
            g->addWidget(l.numero, k, 4);
            g->addWidget(l.afecta, k, 5);
            // Brings the box's focus events to eventFilter(), where its text is selected on entry
            // and checked on leaving.
            l.caixa->installEventFilter(this);
            connect(l.escolhe, &QPushButton::clicked, this, [this, i] { pesquisa(i); });
        }
        v->addWidget(caixa);
    }
    lblInfo = new QLabel(this);
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    lblInfo->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    v->addWidget(lblInfo);
    cmdReduzir = botao(QStringLiteral("cmdReduzir"), QStringLiteral("&Reduzir"), this);
    cmdFechar = botao(QStringLiteral("cmdFechar"), QStringLiteral("&Fechar"), this);
    auto* b = new QHBoxLayout;
    b->addWidget(cmdReduzir);
    b->addStretch();
    b->addWidget(cmdFechar);
    v->addLayout(b);

    // the walk: the twelve stops in order, the pickers out of it
    QList<QWidget*> ordem{edatDataFim, edatDataLanca, optSaldo, optDebCred};
    for (LinhaTipo& l : linhas)
        ordem << l.caixa;
    ordem << cmdReduzir << cmdFechar;
    // Qt builds the tab order from pairs, so they must be linked from first to last for the chain
    // to hold.
    for (int i = 0; i < ordem.size(); ++i) {
        setTag(ordem[i], QStringLiteral("1"));
        if (i > 0)
            setTabOrder(ordem[i - 1], ordem[i]);
    }
    // Return is checked here, before the focus moves; the other ways out of a box are checked
    // after the fact by eventFilter().
    NavegaCampos(this, [this](QWidget* focado, int tecla) {
        // a box refused keeps the focus (Enter and Esc leave it like a click)
        for (int i = 0; i < NumLinhas; ++i)
            if (focado == linhas[i].caixa && tecla == Qt::Key_Return)
                return !valida(i);
        return false;
    });

    connect(cmdReduzir, &QPushButton::clicked, this, [this] { reduzir(); });
    connect(cmdFechar, &QPushButton::clicked, this, [this] { fecha(); });

    // A new shop has none of the six types yet: one notice names every one
    // missing and where they are made, instead of a box for each.
    QStringList emFalta;
    // valida() gets the list, so a missing type is collected and its box left empty, while a
    // critical refusal is still told at once.
    for (int i = 0; i < NumLinhas; ++i) {
        linhas[i].caixa->setText(TipoInicial(static_cast<Linha>(i)));
        valida(i, &emFalta);
    }
    if (!emFalta.isEmpty())
        MsgBox(QStringLiteral("Tipos de Movimento Inexistentes: %1! Crie-os na Tabela de Tipos  Movimento.")
                   .arg(emFalta.join(QStringLiteral(", "))));
}

bool frmReducaoMov::eventFilter(QObject* o, QEvent* e)
{
    for (int i = 0; i < NumLinhas; ++i) {
        if (o != linhas[i].caixa)
            continue;
        // Selecting waits for the event loop, because the mouse press that gave the focus would
        // otherwise place the cursor and undo the selection.
        if (e->type() == QEvent::FocusIn)
            QTimer::singleShot(0, linhas[i].caixa, [c = linhas[i].caixa] { SeleccionaCaixa(c); });
        else if (e->type() == QEvent::FocusOut && saidaDoCampo(static_cast<QFocusEvent*>(e))) {
            // The check is put off until the focus change is complete, as valida() can open a
            // message box or pull the focus back. The guarded pointer covers a window destroyed in
            // between.
            QPointer<frmReducaoMov> eu(this);
            QTimer::singleShot(0, this, [eu, i] {
                if (eu)
                    eu->valida(i);
            });
        }
    }
    return SubJanela::eventFilter(o, e);
}

// Normalises the text, looks the type up and fills the row. After a refusal `aceite` and the
// labels keep the former type, but the box is empty, so the two disagree and reduzir() stops at
// that row.
bool frmReducaoMov::valida(int i, QStringList* emFalta)
{
    LinhaTipo& l = linhas[i];
    const QString texto = l.caixa->text().trimmed().toUpper();
    // An empty box may be left freely; reduzir() is what insists on a type.
    if (texto.isEmpty())
        return true;
    // Return checks the box and the FocusOut that follows checks it again; this spares the second
    // lookup. The raw text must match too: "ab" after an accepted "AB" goes on, so that the box is
    // rewritten in capitals.
    if (texto == l.aceite && l.caixa->text() == texto)
        return true;
    l.caixa->setText(texto);
    ValidacaoTipo v;
    // When the lookup itself fails, the text stays in the box and the focus is held, so the same
    // code can be tried again.
    if (!tenta([&] { v = ValidaTipo(static_cast<Linha>(i), texto); }))
        return false;
    if (!v.tipo) {
        l.caixa->clear();
        if (emFalta && !v.critica) {
            *emFalta << texto;
            return true;
        }
        MsgBox(v.recusa, {}, v.critica ? Icone::Erro : Icone::Nenhum);
        // A critical refusal takes the focus back to the emptied box; with a milder one the user
        // may move on.
        if (v.critica)
            l.caixa->setFocus();
        return !v.critica;
    }
    // The box gets exactly the text kept in `aceite`, which is what the shortcut above and the
    // check in reduzir() compare.
    l.aceite = v.tipo->codigo.toUpper();
    l.caixa->setText(l.aceite);
    l.descricao->setText(v.tipo->descricao);
    l.numero->setText(v.tipo->numero);
    l.afecta->setText(v.tipo->afecta);
    return true;
}

void frmReducaoMov::pesquisa(int i)
{
    LinhaTipo& l = linhas[i];
    // a cancel leaves the type as it was
    PesquisaCodigo(l.caixa, l.descricao, 2, QStringLiteral("Pesquisa de Tipos de Movimento"), {},
                   {QStringLiteral("codigo"), QStringLiteral("descricao")},
                   {QStringLiteral("Codigo"), QStringLiteral("Descrição")}, {3, 50}, QStringLiteral("tipo_mov"));
    // The picked code is not accepted yet: the number and effect labels are filled by valida()
    // when the box is left.
    l.caixa->setFocus();
}

// Warns, asks, then checks the dates and the six types before anything is run. A refusal on the
// way returns false with the focus on the field to correct, while declining the question just
// returns.
bool frmReducaoMov::reduzir()
{
    MsgBox(QStringLiteral("Ao Reduzir Movimentos , estes são substituidos por saldos , e não pode voltar atrás!"), {},
           Icone::Aviso);
    if (Pergunta(QStringLiteral("Reduzir"), QStringLiteral("Confirma a Redução de Movimentos ?"),
                 QStringLiteral("Confi&rma"), QString())
        != 1)
        return false;
    const QDate corte = edatDataFim->data();
    const QDate lancamento = edatDataLanca->data();
    // An empty text means the dates are accepted. Otherwise the focus goes to the cut-off date if
    // that one is invalid, else to the posting date.
    const QString recusa = RecusaDatas(corte, lancamento);
    if (!recusa.isEmpty()) {
        MsgBox(recusa, {}, Icone::Erro);
        (corte.isValid() ? edatDataLanca : edatDataFim)->setFocus();
        return false;
    }
    // The rows are not looked up again here. A box that differs from `aceite` would pair its code
    // with another type's effect label, so it is refused.
    for (LinhaTipo& l : linhas) {
        if (l.aceite.isEmpty() || l.caixa->text().trimmed().toUpper() != l.aceite) {
            MsgBox(QStringLiteral("Tipo de Movimento Inexistente!"));
            l.caixa->setFocus();
            return false;
        }
    }
    ParametrosReducao p;
    p.modo = optDebCred->isChecked() ? Modo::Acumulado : Modo::Saldo;
    p.corte = corte;
    p.lancamento = lancamento;
    // Same order as the rows, so that index i reaches the parameter belonging to row i.
    TipoBalanco* tipos[NumLinhas] = {&p.debCli, &p.credCli, &p.debFor, &p.credFor, &p.entrada, &p.saida};
    for (int i = 0; i < NumLinhas; ++i)
        *tipos[i] = {linhas[i].aceite, linhas[i].afecta->text()};
    bool ok = false;
    {
        // The hourglass ends with this block, before the rows are read again and a message may be
        // shown.
        Ampulheta ampulheta;
        // painted at once, never through the event loop, which stays still during the run
        ReductionRun run(p, [this](const QString& t) {
            lblInfo->setText(t);
            lblInfo->repaint();
        });
        ok = run.corre();
    }
    if (ok)
        for (int i = 0; i < NumLinhas; ++i) {
            // Without clearing `aceite`, valida() would stop at its shortcut and the labels would
            // keep the values read before the run.
            linhas[i].aceite.clear();
            valida(i);
        }
    return ok;
}
