/*
 * Builds and runs a small modal dialog that edits one holiday. ShowForm copies the caller's four
 * values into the boxes, blocks in exec() until a button ends the dialog, then copies the boxes
 * back through the same references. Since reject() is empty in this class, both buttons end the
 * dialog through done().
 */
#include "planner/frmConfiguraContadoresFeriadosIns.h"

#include "planner/Desenho.h"
#include "common/Inteiro.h"
#include "common/Navegacao.h"
#include "common/Valor.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cmath>

namespace {
using Desenho::letra;
using Desenho::lugar;

// The box's amount is rounded to the nearest whole number; the bounds set in the constructor, 0 to
// 32000, keep the result well within int.
int inteiro(const Inteiro* e) { return int(std::llround(e->valor().toDouble())); }
}

frmConfiguraContadoresFeriadosIns::frmConfiguraContadoresFeriadosIns(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmConfiguraContadoresFeriadosIns"));
    setWindowTitle(QStringLiteral("Configuração de Feriados"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);
    setFixedSize(Desenho::px(6795), Desenho::px(2475));

    // "Mês" and "Descrição" hold accented letters, so the text is read as UTF-8; read as Latin-1
    // each accent would show as two characters.
    const auto rotulo = [this](const char* texto, int y) { lugar(new QLabel(QString::fromUtf8(texto), this), 120, y, 800, 255); };
    const auto numero = [this](const char* nome, int y, int largura, const char* etiqueta) {
        auto* e = new Inteiro(this);
        e->setObjectName(QLatin1String(nome));
        // Zero must stay allowed, because year 0 means every year.
        e->setMinimo(0);
        e->setMaximo(32000);
        lugar(e, 960, y, largura, 315);
        if (etiqueta)
            setTag(e, QLatin1String(etiqueta));
        return e;
    };
    rotulo("Dia :", 120);
    eintDia = numero("eintDia", 120, 735, nullptr);
    rotulo("Mês", 480);
    eintMes = numero("eintMes", 480, 735, "1");
    rotulo("Ano :", 840);
    eintAno = numero("eintAno", 840, 1095, "1");
    rotulo("Descrição :", 1200);
    txtDescricao = new QLineEdit(this);
    txtDescricao->setObjectName(QStringLiteral("txtDescricao"));
    txtDescricao->setMaxLength(50);
    lugar(txtDescricao, 960, 1200, 5775, 315);
    setTag(txtDescricao, QStringLiteral("1"));
    cmdOK = new QPushButton(QStringLiteral("&OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    lugar(cmdOK, 4440, 1920, 1095, 375);
    setTag(cmdOK, QStringLiteral("1"));
    cmdCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    cmdCancelar->setObjectName(QStringLiteral("cmdCancelar"));
    lugar(cmdCancelar, 5640, 1920, 1095, 375);
    setTag(cmdCancelar, QStringLiteral("1"));
    // Without this, Enter in a box could press a button, as QDialog makes its push buttons
    // auto-default.
    for (QPushButton* b : {cmdOK, cmdCancelar})
        b->setAutoDefault(false);

    connect(cmdOK, &QPushButton::clicked, this, [this] { done(Accepted); });
    connect(cmdCancelar, &QPushButton::clicked, this, [this] { done(Rejected); });
    // Focus may sit on a widget inside eintDia instead of on eintDia itself, so both cases are
    // tested.
    NavegaCampos(this, [this](QWidget* focado, int tecla) {
        // Esc on the first box goes nowhere
        return tecla == Qt::Key_Escape && focado && (focado == eintDia || eintDia->isAncestorOf(focado));
    });
}

bool frmConfiguraContadoresFeriadosIns::ShowForm(int& Dia, int& Mes, int& Ano, QString& Descricao)
{
    eintDia->setValor(Currency::fromInt(Dia));
    eintMes->setValor(Currency::fromInt(Mes));
    eintAno->setValor(Currency::fromInt(Ano));
    txtDescricao->setText(Descricao);
    CentraForm(this);
    eintDia->setFocus();
    const int r = exec();
    // The references are overwritten after "&Cancelar" too, so a caller must look at the result
    // before using them.
    Dia = inteiro(eintDia);
    Mes = inteiro(eintMes);
    Ano = inteiro(eintAno);
    Descricao = txtDescricao->text();
    return r == Accepted;
}
