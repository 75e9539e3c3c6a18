/*
 * Builds and runs two modal dialogs, one that asks whether a ready moment is accepted and one that
 * collects what to clear. Each constructor lays out its widgets and ties the buttons to done(),
 * and ShowForm then centres the dialog, blocks in exec() and reads the widgets once it has ended.
 * Both hand their texts or choices back through a reference on either answer, so a caller has to
 * look at the returned bool before acting on them. Nothing is deleted or stored here.
 */
#include "planner/DialogosContador.h"

#include "planner/Desenho.h"
#include "common/Codigos.h"
#include "common/EDatas.h"
#include "common/EHora.h"
#include "common/Mensagens.h"
#include "common/Navegacao.h"
#include "planner/LimpaContadores.h"
#include "platform/Relogio.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTime>

namespace {
using Desenho::letra;
using Desenho::lugar;

QPushButton* botao(QWidget* pai, const char* nome, const char* texto, int x, int y)
{
    auto* b = new QPushButton(QString::fromUtf8(texto), pai);
    b->setObjectName(QLatin1String(nome));
    lugar(b, x, y, 2175, 495);
    b->setFont(letra(13.5));
    // Without this, Qt would let Enter press a button of the dialog even when the focus is
    // elsewhere.
    b->setAutoDefault(false);
    setTag(b, QStringLiteral("1"));
    return b;
}

// CustomizeWindowHint drops the default title bar buttons, and only the title is asked back.
// Changing the flags hides a visible window, so this runs in the constructors, before exec().
void semCaixaDeControlo(QDialog* d)
{
    d->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    d->setModal(true);
}
}

frmContadorConfirma::frmContadorConfirma(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmContadorConfirma"));
    setWindowTitle(QStringLiteral("Confirma?"));
    semCaixaDeControlo(this);
    setFixedSize(Desenho::px(6375), Desenho::px(1335));
    lblInfo = new QLabel(this);
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    lblInfo->setFrameShape(QFrame::Box);
    lblInfo->setAlignment(Qt::AlignCenter);
    lblInfo->setFont(letra(12));
    lugar(lblInfo, 120, 120, 6135, 495);
    cmdConfirma = botao(this, "cmdConfirma", "&1 - Confirma", 480, 720);
    cmdCancelar = botao(this, "cmdCancelar", "&5 - Cancelar", 3600, 720);
    connect(cmdConfirma, &QPushButton::clicked, this, [this] { done(Accepted); });
    connect(cmdCancelar, &QPushButton::clicked, this, [this] { done(Rejected); });
    FiltraTeclas(this, [this](QWidget* focado, int tecla) {
        return tecla == Qt::Key_Escape && focado == cmdConfirma;
    });
}

bool frmContadorConfirma::ShowForm(const QString& Data, const QString& Hora, bool blnHoraIniGrelha, QString& strInfo)
{
    QTime t = QTime::fromString(Hora, QStringLiteral("hh:mm"));
    // A time that is not a slot's start is the last minute of work, both ends being included, so
    // the text names the minute after it: "10:29" is shown as "10:30". A start is shown unchanged.
    if (!blnHoraIniGrelha)
        t = t.addSecs(60);
    // A time that cannot be read as "hh:mm" stays invalid through addSecs and is shown as it came.
    lblInfo->setText(QStringLiteral("O Serviço está pronto em ") + FormataData(Data) + QStringLiteral(" às ")
                     + (t.isValid() ? t.toString(QStringLiteral("hh:mm")) : Hora));
    CentraForm(this);
    // The Escape condition set in the constructor holds only while this button has the focus, so
    // the dialog opens on it.
    cmdConfirma->setFocus();
    const int r = exec();
    strInfo = lblInfo->text();
    return r == Accepted;
}

bool ConfirmaJanela::ShowForm(const QString& Data, const QString& Hora, bool blnHoraIniGrelha, QString& strInfo)
{
    // The dialog lives only for this question; strInfo keeps its own copy of the text.
    frmContadorConfirma d(m_pai);
    return d.ShowForm(Data, Hora, blnHoraIniGrelha, strInfo);
}

frmContadorLimpar::frmContadorLimpar(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmContadorLimpar"));
    setWindowTitle(QStringLiteral("Limpar Contadores"));
    semCaixaDeControlo(this);
    setFixedSize(Desenho::px(6585), Desenho::px(3165));

    const auto marca = [this](QWidget* w, const char* nome, int x, int y, int l, int a) {
        w->setObjectName(QLatin1String(nome));
        lugar(w, x, y, l, a);
        w->setFont(letra(12));
        setTag(w, QStringLiteral("1"));
    };
    chkFilmes = new QCheckBox(QStringLiteral("Filmes/Repetições"), this);
    marca(chkFilmes, "chkFilmes", 720, 240, 2775, 255);
    chkSlides = new QCheckBox(QStringLiteral("Slides"), this);
    marca(chkSlides, "chkSlides", 3480, 240, 2775, 255);
    for (QCheckBox* c : {chkFilmes, chkSlides})
        c->setStyleSheet(QStringLiteral("color: #0000ff;"));
    optLimpatudo = new QRadioButton(QStringLiteral("Limpar Todos os Valores"), this);
    marca(optLimpatudo, "optLimpatudo", 720, 840, 5415, 255);
    optLimpaAte = new QRadioButton(QStringLiteral("Limpar até"), this);
    marca(optLimpaAte, "optLimpaAte", 720, 1320, 1695, 330);
    edatData = new EDatas(this);
    edatData->setObjectName(QStringLiteral("edatData"));
    lugar(edatData, 2400, 1320, 1335, 375);
    setTag(edatData, QStringLiteral("1"));
    Label1 = new QLabel(QStringLiteral("às"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(letra(12));
    lugar(Label1, 3840, 1320, 495, 375);
    txtHora = new EHora(this);
    txtHora->setObjectName(QStringLiteral("txtHora"));
    lugar(txtHora, 4200, 1320, 615, 315);
    setTag(txtHora, QStringLiteral("1"));
    cmdConfirma = botao(this, "cmdConfirma", "&1 - Confirma", 720, 2400);
    cmdCancelar = botao(this, "cmdCancelar", "&5 - Cancelar", 3840, 2400);

    // The cut-off starts as the present date and time.
    edatData->setConteudo(FormataData(Relogio::hoje()));
    txtHora->setText(Relogio::horaMinuto());
    // Checked before toggled is connected, so the handler does not run here; the date and time
    // fields are enabled by default, which already matches. The two radio buttons share a parent
    // and exclude each other, so one signal covers both.
    optLimpaAte->setChecked(true);

    connect(optLimpaAte, &QRadioButton::toggled, this, [this](bool ate) {
        edatData->setEnabled(ate);
        txtHora->setEnabled(ate);
    });
    connect(cmdConfirma, &QPushButton::clicked, this, &frmContadorLimpar::confirma);
    // Calls done() directly because reject() is overridden to do nothing.
    connect(cmdCancelar, &QPushButton::clicked, this, [this] { done(Rejected); });
    FiltraTeclas(this, [this](QWidget* focado, int tecla) {
        return tecla == Qt::Key_Escape && focado == chkFilmes;
    });
}

// Each failed check returns without done(), so exec() goes on and the user can correct the entry.
// The date and time matter only in the "up to" mode, and blanks alone count as empty.
void frmContadorLimpar::confirma()
{
    if (!chkFilmes->isChecked() && !chkSlides->isChecked()) {
        MsgBox(QStringLiteral("Não seleccionou nada para eliminar!"), {}, Icone::Erro);
        chkFilmes->setFocus();
        return;
    }
    if (optLimpaAte->isChecked()
        && (edatData->Conteudo().trimmed().isEmpty() || txtHora->text().trimmed().isEmpty())) {
        MsgBox(QStringLiteral("Tem que Seleccionar uma Data e Hora!"), {}, Icone::Erro);
        edatData->setFocus();
        return;
    }
    done(Accepted);
}

bool frmContadorLimpar::ShowForm(EscolhaLimpeza& escolha)
{
    CentraForm(this);
    const int r = exec();
    escolha.Filmes = chkFilmes->isChecked();
    escolha.Slides = chkSlides->isChecked();
    escolha.intTipo = optLimpatudo->isChecked() ? 1 : 2;
    // The date goes back to its stored form because the clearing joins it with the hour and
    // compares the result as text, as in "2024-03-0514:30". When everything is cleared both stay
    // empty.
    escolha.strData = escolha.intTipo == 2 ? FormataDataBD(edatData->Conteudo()) : QString();
    escolha.strHora = escolha.intTipo == 2 ? txtHora->text() : QString();
    return r == Accepted;
}
