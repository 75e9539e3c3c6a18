/*
 * Builds the window where the clerk edits the planner's weekly shifts, unit counts, minutes and
 * tolerances, and keeps the list of holidays. The constructor lays out two pages of boxes and a
 * holiday page, wires the buttons, then fills it all from the database through
 * CarregaConfiguracao. Hours and numbers travel together: they stay in the boxes until actualiza
 * checks them, copies them into a fresh ConfiguraContadores and stores it. Holidays go to the
 * database one at a time as they are added, changed or deleted, and leFeriados then reloads both
 * the grid and m_feriados. Row n of the grid must stay entry n of m_feriados, because
 * feriadoActual finds the record by row number.
 */
#include "planner/frmConfiguraContadores.h"

#include "planner/Desenho.h"
#include "common/Ampulheta.h"
#include "common/EHora.h"
#include "common/Mensagens.h"
#include "common/Navegacao.h"
#include "common/Valor.h"
#include "planner/frmConfiguraContadoresFeriadosIns.h"
#include "platform/Db.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <cmath>

namespace {
using Desenho::letra;
using Desenho::lugar;

QLabel* rotulo(QWidget* pai, const char* texto, int x, int y, int l = 1000)
{
    // The literals hold accented letters and "º", so they are decoded as UTF-8 here; a Latin-1
    // conversion would garble them.
    auto* r = new QLabel(QString::fromUtf8(texto), pai);
    lugar(r, x, y, l, 255);
    return r;
}

QPushButton* botao(QWidget* pai, const char* nome, const char* texto, int x, int y, int l, int a)
{
    auto* b = new QPushButton(QString::fromUtf8(texto), pai);
    b->setObjectName(QLatin1String(nome));
    lugar(b, x, y, l, a);
    b->setAutoDefault(false);
    setTag(b, QStringLiteral("1"));
    return b;
}

// A box for a count or a number of minutes: no decimals and no thousands separator. It sets no
// upper limit; that is tested in actualiza before storing.
Valor* numero(QWidget* pai, const char* nome, int x, int y)
{
    auto* v = new Valor(pai);
    v->setObjectName(QLatin1String(nome));
    v->setDecimais(0);
    v->setSeparador(QString());
    v->setComprimento(0);
    // units, minutes: whole numbers, none below zero
    v->setNaoNegativo(true);
    lugar(v, x, y, 615, 315);
    setTag(v, QStringLiteral("1"));
    return v;
}

// Gives a long long so that the range test in actualiza sees the number as typed: 40000 arrives
// there as 40000, before anything is narrowed to int.
long long inteiro(const Valor* v) { return std::llround(v->valor().toDouble()); }

// The grid of a kind's shifts: headings, the weekday labels and the four
// arrays of boxes, created row by row so that the tab order runs so.
void grelhaHoras(QGroupBox* f, const char* prefixo, std::array<frmConfiguraContadores::Horas*, 4> colunas)
{
    // The two headings span two columns of boxes each: columns 0 and 1 belong to the first shift,
    // 2 and 3 to the second. The order of `colunas`, `xs`, `cabecalhos` and `nomes` must agree,
    // since one index `c` serves them all.
    rotulo(f, "1º Turno (manhã)", 960, 360, 1335);
    rotulo(f, "2º Turno (tarde)", 2640, 360, 1335);
    const int xs[] = {960, 1680, 2640, 3360};
    const char* cabecalhos[] = {"Início", "Fim", "Início", "Fim"};
    const char* nomes[] = {"Inicio1", "Fim1", "Inicio2", "Fim2"};
    for (int c = 0; c < 4; ++c)
        rotulo(f, cabecalhos[c], xs[c], 660, 615);
    // Row 0 is Monday, which makes row k the weekday k + 1 when the boxes are loaded and stored.
    const char* dias[] = {"Seg :", "Ter :", "Qua :", "Qui :", "Sex :", "Sab :", "Dom :"};
    for (int k = 0; k < 7; ++k) {
        rotulo(f, dias[k], 120, 960 + 360 * k, 700);
        for (int c = 0; c < 4; ++c) {
            auto* e = new EHora(f);
            // Names come out as "txtFilmesFim1_2" for prefix "Filmes", column 1, row 2 (Wednesday,
            // end of the first shift).
            e->setObjectName(QStringLiteral("txt%1%2_%3").arg(QLatin1String(prefixo), QLatin1String(nomes[c])).arg(k));
            lugar(e, xs[c], 960 + 360 * k, 615, 315);
            setTag(e, QStringLiteral("1"));
            (*colunas[c])[k] = e;
        }
    }
}
}

frmConfiguraContadores::frmConfiguraContadores(QWidget* parent) : SubJanela(parent)
{
    setObjectName(QStringLiteral("frmConfiguraContadores"));
    setWindowTitle(QStringLiteral("Configurações de Contadores"));
    setLugar(Lugar::Livre);
    setFixedSize(Desenho::px(8925), Desenho::px(4935));

    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    lugar(SSTab1, 0, 0, 8895, 4335);

    // The addresses of the member pointers go in, and the page creates the boxes and fills the
    // pointers. The films page carries two unit counts but one set of hours, one time and one
    // tolerance, shared by films and reprints.
    pagina(QStringLiteral("Filmes"), QStringLiteral("Horario de Filmes e Repetições"), "Filmes",
           {&txtFilmesInicio1, &txtFilmesFim1, &txtFilmesInicio2, &txtFilmesFim2},
           QStringLiteral("Filmes / Repetições"), 3735,
           {{"Nº Filmes :", 120, 360, &evalFilmesNumUnidades, "evalFilmesNumUnidades", 1200, 360},
            {"Nº Repet.:", 120, 720, &evalRepeticoesNumUnidades, "evalRepeticoesNumUnidades", 1200, 720},
            {"Tempo (mins) :", 1920, 480, &evalFilmesTempo, "evalFilmesTempo", 3240, 480},
            {"Tolerância (mins):", 120, 1200, &evalFilmesTolerancia, "evalFilmesTolerancia", 3240, 1200}});
    pagina(QStringLiteral("Slides"), QStringLiteral("Horário Slides"), "Slides",
           {&txtSlidesInicio1, &txtSlidesFim1, &txtSlidesInicio2, &txtSlidesFim2}, QStringLiteral("Slides"), 3615,
           {{"Nº Unidades :", 120, 360, &evalSlidesNumUnidades, "evalSlidesNumUnidades", 1200, 360},
            {"Tempo (mins) :", 1920, 360, &evalSlidesTempo, "evalSlidesTempo", 3240, 360},
            {"Tolerância (mins) :", 120, 840, &evalSlidesTolerancia, "evalSlidesTolerancia", 3240, 840}});

    auto* paginaFeriados = new QWidget;
    dbgFeriados = new QTableView(paginaFeriados);
    dbgFeriados->setObjectName(QStringLiteral("dbgFeriados"));
    lugar(dbgFeriados, 120, 480 - 360, 8655, 3255);
    setTag(dbgFeriados, QStringLiteral("1"));
    // The four columns follow the order in which leFeriados appends the fields of a holiday;
    // changing one means changing the other.
    m_modelo = new QStandardItemModel(0, 4, this);
    m_modelo->setHorizontalHeaderLabels({QStringLiteral("dia"), QStringLiteral("mes"), QStringLiteral("ano"),
                                         QStringLiteral("descricao")});
    dbgFeriados->setModel(m_modelo);
    // The grid is only for choosing a row. Changes go through editaFeriado, so that what is shown
    // comes from the database.
    dbgFeriados->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgFeriados->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgFeriados->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgFeriados->horizontalHeader()->setStretchLastSection(true);
    cmdAdicionar = botao(paginaFeriados, "cmdAdicionar", "&Adicionar", 120, 3840 - 360, 1095, 375);
    cmdAlterar = botao(paginaFeriados, "cmdAlterar", "A&lterar", 1320, 3840 - 360, 1095, 375);
    cmdEliminar = botao(paginaFeriados, "cmdEliminar", "&Eliminar", 2520, 3840 - 360, 1095, 375);
    cmdRefresh = botao(paginaFeriados, "cmdRefresh", "&Refresh", 3720, 3840 - 360, 1095, 375);
    SSTab1->addTab(paginaFeriados, QStringLiteral("Feriados"));

    cmdActualizar = botao(this, "cmdActualizar", "&Actualizar", 4440, 4440, 2175, 375);
    cmdSair = botao(this, "cmdSair", "&Sair", 6720, 4440, 2175, 375);
    cmdActualizar->setFont(letra(9.75));
    cmdSair->setFont(letra(9.75));

    connect(cmdActualizar, &QPushButton::clicked, this, &frmConfiguraContadores::actualiza);
    connect(cmdSair, &QPushButton::clicked, this, &SubJanela::fecha);
    // Adding and changing share one method; the flag tells a new record from the selected one.
    connect(cmdAdicionar, &QPushButton::clicked, this, [this] { editaFeriado(true); });
    connect(cmdAlterar, &QPushButton::clicked, this, [this] { editaFeriado(false); });
    connect(cmdEliminar, &QPushButton::clicked, this, &frmConfiguraContadores::eliminaFeriado);
    connect(cmdRefresh, &QPushButton::clicked, this, &frmConfiguraContadores::leFeriados);

    // entering a box selects its text: the key filter does it
    FiltraTeclas(this);
    // Comes last because it writes into the boxes and the grid model and may disable
    // cmdActualizar, so all of them must exist by now.
    CarregaConfiguracao();
}

// Lays out one page: the grid of hours on the left, the numbers on the right. Each CaixaNumero
// gives a label, its place, and the member pointer that receives the box created for it. The boxes
// sit in a group box directly inside the page, a depth actualiza relies on to find the tab of a
// box.
void frmConfiguraContadores::pagina(const QString& aba, const QString& tituloHoras, const char* prefixo,
                                    std::array<Horas*, 4> colunas, const QString& tituloNumeros, int alturaNumeros,
                                    std::initializer_list<CaixaNumero> numeros)
{
    auto* p = new QWidget;
    // the tab control's own strip is the top 360 twips of the drawing
    auto* horas = new QGroupBox(tituloHoras, p);
    lugar(horas, 120, 480 - 360, 4215, 3615);
    grelhaHoras(horas, prefixo, colunas);
    auto* f = new QGroupBox(tituloNumeros, p);
    lugar(f, 4680, 480 - 360, 4095, alturaNumeros);
    for (const CaixaNumero& n : numeros) {
        // Labels of the left column get 1600, the others 1300, which ends at 3220, just short of
        // the boxes at 3240. A left label runs from 120 to 1720 and can reach under a box at 1200;
        // the box is created after it and so lies on top.
        rotulo(f, n.rotulo, n.xRotulo, n.yRotulo, n.xRotulo == 120 ? 1600 : 1300);
        *n.caixa = numero(f, n.nome, n.x, n.y);
    }
    SSTab1->addTab(p, aba);
}

void frmConfiguraContadores::mostrada()
{
    // centred in the work area, as on the screen outside it
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        if (QMdiArea* area = sub->mdiArea()) {
            const QSize v = area->viewport()->size();
            // The lower bound of 0 keeps the title and the left edge reachable when the work area
            // is smaller than the window: 500 wide against 600 would give -50.
            sub->move(std::max(0, (v.width() - sub->width()) / 2), std::max(0, (v.height() - sub->height()) / 2));
        }
    } else if (isWindow()) {
        CentraForm(this);
    }
    // The first hour box lies on the first page, so that page is brought forward before the focus
    // goes there.
    SSTab1->setCurrentIndex(0);
    txtFilmesInicio1[0]->setFocus();
}

// Fills the boxes from the stored configuration and then the holiday grid. With nothing stored yet
// the boxes stay as they were built and "&Actualizar" stays enabled, so a first configuration can
// be entered.
void frmConfiguraContadores::CarregaConfiguracao()
{
    try {
        Ampulheta ampulheta;
        const ConfiguraContadores c = ConfiguraContadores::le(Db::main());
        if (c.existe) {
            for (int i = 0; i < 7; ++i) {
                // The boxes count from 0 and the configuration's weekdays from 1: i = 0 is day 1,
                // Monday.
                const int dia = i + 1;
                txtFilmesInicio1[i]->setText(c.Inicio(TipoContador::Filmes, 1, dia));
                txtFilmesFim1[i]->setText(c.Fim(TipoContador::Filmes, 1, dia));
                txtFilmesInicio2[i]->setText(c.Inicio(TipoContador::Filmes, 2, dia));
                txtFilmesFim2[i]->setText(c.Fim(TipoContador::Filmes, 2, dia));
                txtSlidesInicio1[i]->setText(c.Inicio(TipoContador::Slides, 1, dia));
                txtSlidesFim1[i]->setText(c.Fim(TipoContador::Slides, 1, dia));
                txtSlidesInicio2[i]->setText(c.Inicio(TipoContador::Slides, 2, dia));
                txtSlidesFim2[i]->setText(c.Fim(TipoContador::Slides, 2, dia));
            }
            evalFilmesNumUnidades->setValor(Currency::fromInt(c.FilmesNumUnidades));
            evalRepeticoesNumUnidades->setValor(Currency::fromInt(c.RepeticoesNumUnidades));
            evalFilmesTempo->setValor(Currency::fromInt(c.FilmesTempo));
            evalFilmesTolerancia->setValor(Currency::fromInt(c.FilmesTolerancia));
            evalSlidesNumUnidades->setValor(Currency::fromInt(c.SlidesNumUnidades));
            evalSlidesTempo->setValor(Currency::fromInt(c.SlidesTempo));
            evalSlidesTolerancia->setValor(Currency::fromInt(c.SlidesTolerancia));
        }
        // Shares the try with the hours, so an Erro raised while reading the holidays also ends
        // with "&Actualizar" disabled.
        leFeriados();
    } catch (const Erro& e) {
        // The hours unread (told): "&Actualizar" would store the boxes,
        // never filled, over the shop's shifts. The window stays to be
        // left with "&Sair" and opened again.
        cmdActualizar->setEnabled(false);
        MostraErro(e);
    }
}

// Runs both checks over all the boxes before anything is built or stored. The first box that fails
// is brought into view with the focus, and the method stops there, leaving the database as it was.
void frmConfiguraContadores::actualiza()
{
    // Each hour as leaving its box checks it: a box the clerk never left (a
    // text dropped on it) is checked here.
    for (const Horas* h : {&txtFilmesInicio1, &txtFilmesFim1, &txtFilmesInicio2, &txtFilmesFim2, &txtSlidesInicio1,
                           &txtSlidesFim1, &txtSlidesInicio2, &txtSlidesFim2})
        for (EHora* e : *h)
            if (!e->completa()) {
                // The box's parent is the group box and the parent of that is the page, the widget
                // the tab control knows. With another container in between, indexOf would give -1
                // and the tab would not change.
                SSTab1->setCurrentIndex(SSTab1->indexOf(e->parentWidget()->parentWidget()));
                e->setFocus();
                return;
            }
    // a number the planner could not read back is refused where it was typed
    for (Valor* v : {evalFilmesNumUnidades, evalRepeticoesNumUnidades, evalFilmesTempo, evalFilmesTolerancia,
                     evalSlidesNumUnidades, evalSlidesTempo, evalSlidesTolerancia})
        if (!ConfiguracaoHorarios::numeroValido(inteiro(v))) {
            MsgBox(QStringLiteral("O valor tem que estar entre 0 e 32767 !"), {}, Icone::Erro);
            SSTab1->setCurrentIndex(SSTab1->indexOf(v->parentWidget()->parentWidget()));
            // The focus goes to the inner Text1, where the number is typed, once its tab is in
            // front.
            v->Text1->setFocus();
            return;
        }
    // Starts from a new object, not from the stored one, so a setting not copied below would be
    // stored with its default value.
    ConfiguraContadores c;
    for (int i = 0; i < 7; ++i) {
        const int dia = i + 1;
        c.setTurno(TipoContador::Filmes, 1, dia, txtFilmesInicio1[i]->text(), txtFilmesFim1[i]->text());
        c.setTurno(TipoContador::Filmes, 2, dia, txtFilmesInicio2[i]->text(), txtFilmesFim2[i]->text());
        c.setTurno(TipoContador::Slides, 1, dia, txtSlidesInicio1[i]->text(), txtSlidesFim1[i]->text());
        c.setTurno(TipoContador::Slides, 2, dia, txtSlidesInicio2[i]->text(), txtSlidesFim2[i]->text());
    }
    // The casts to int rely on the range check above, which was made on the wider type.
    c.FilmesNumUnidades = int(inteiro(evalFilmesNumUnidades));
    c.RepeticoesNumUnidades = int(inteiro(evalRepeticoesNumUnidades));
    c.FilmesTempo = int(inteiro(evalFilmesTempo));
    c.FilmesTolerancia = int(inteiro(evalFilmesTolerancia));
    c.SlidesNumUnidades = int(inteiro(evalSlidesNumUnidades));
    c.SlidesTempo = int(inteiro(evalSlidesTempo));
    c.SlidesTolerancia = int(inteiro(evalSlidesTolerancia));
    try {
        ConfiguracaoHorarios::grava(Db::main(), c);
    } catch (const Erro& e) {
        // The window stays open with what was typed, so the clerk can try again; it closes only
        // after a successful store.
        MostraErro(e);
        return;
    }
    fecha();
}

// Reads the holidays again and rebuilds the grid, keeping the selection at the same row number,
// not on the same record.
void frmConfiguraContadores::leFeriados()
{
    // Taken before the rows are removed, as removing them loses the current index.
    const int linha = dbgFeriados->currentIndex().isValid() ? dbgFeriados->currentIndex().row() : 0;
    m_feriados = ConfiguracaoHorarios::feriados(Db::main());
    // Removes only the rows; clear() would drop the column headings as well.
    m_modelo->removeRows(0, m_modelo->rowCount());
    for (const ConfiguracaoHorarios::Feriado& f : m_feriados) {
        QList<QStandardItem*> itens;
        for (const QString& t : {f.Dia, f.Mes, f.Ano, f.Descricao})
            itens << new QStandardItem(t);
        m_modelo->appendRow(itens);
    }
    // The row is held to the last one left: with row 4 of five deleted, four remain and min(4, 3)
    // selects row 3. An empty list selects nothing.
    if (!m_feriados.isEmpty())
        dbgFeriados->setCurrentIndex(m_modelo->index(std::min<int>(linha, int(m_feriados.size()) - 1), 0));
}

// The holiday of the current row, or the first one when no row is current; null when there are
// none. The pointer leads into m_feriados and must not be used after leFeriados, which replaces
// that list.
const ConfiguracaoHorarios::Feriado* frmConfiguraContadores::feriadoActual() const
{
    if (m_feriados.isEmpty())
        return nullptr;
    const QModelIndex i = dbgFeriados->currentIndex();
    return &m_feriados.at(i.isValid() ? i.row() : 0);
}

// Adds a holiday, starting from zeros and an empty description, or changes the selected one.
// Changing with an empty list does nothing, while adding works without a selection.
void frmConfiguraContadores::editaFeriado(bool novo)
{
    const ConfiguracaoHorarios::Feriado* actual = feriadoActual();
    if (!novo && !actual)
        return;
    int dia = 0, mes = 0, ano = 0;
    QString descricao;
    qint64 numRegisto = 0;
    if (!novo) {
        // The parts of the date are held as text; spaces are trimmed, and a part that is not a
        // number, an empty year for instance, becomes 0.
        dia = actual->Dia.trimmed().toInt();
        mes = actual->Mes.trimmed().toInt();
        ano = actual->Ano.trimmed().toInt();
        descricao = actual->Descricao;
        // The record number is copied along with the other fields, so the update after the dialog
        // does not depend on the pointer into m_feriados.
        numRegisto = actual->NumRegisto;
    }
    bool ok;
    {
        // The inner block destroys the dialog before the database is written and before an error
        // message can appear.
        frmConfiguraContadoresFeriadosIns d(this);
        ok = d.ShowForm(dia, mes, ano, descricao);
    }
    if (!ok)
        return;
    try {
        if (novo)
            ConfiguracaoHorarios::adicionaFeriado(Db::main(), dia, mes, ano, descricao);
        else
            ConfiguracaoHorarios::alteraFeriado(Db::main(), numRegisto, dia, mes, ano, descricao);
        // Reached only when the write raised no Erro, so the grid shows what is now stored.
        leFeriados();
    } catch (const Erro& e) {
        MostraErro(e);
    }
}

void frmConfiguraContadores::eliminaFeriado()
{
    // The record number is read through this pointer before leFeriados replaces the list it points
    // into; keep that order.
    const ConfiguracaoHorarios::Feriado* actual = feriadoActual();
    if (!actual)
        return;
    try {
        ConfiguracaoHorarios::eliminaFeriado(Db::main(), actual->NumRegisto);
        leFeriados();
    } catch (const Erro& e) {
        MostraErro(e);
    }
}
