#include "shell/WHistory.h"

#include "common/Codigos.h"
#include "common/ControloEntrada.h"
#include "common/Janelas.h"
#include "common/Larguras.h"
#include "common/Mensagens.h"
#include "common/Navegacao.h"
#include "common/PaginaModel.h"
#include "common/TrataErro.h"
#include "platform/Sessao.h"
#include "report/Impressao.h"
#include "report/ListingFrame.h"
#include "shell/ConsultaHistorico.h"
#include "common/GrelhaPaginada.h"

#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

namespace {
// The history print: no page header, the lines from the top of every page.
class FolhaHistorico : public ListingFrame {
public:
    using ListingFrame::ListingFrame;

protected:
    void header(int) override {}
};
}

WHistory::WHistory(QWidget* parent) : SubJanela(parent)
{
    setObjectName(QStringLiteral("WHistory"));
    setWindowTitle(QStringLiteral("HISTORICO DE MOVIMENTOS POR UTILIZADOR"));
    // a fixed frame without a close box, at the corner every time it shows
    setLugar(Lugar::CantoLivre);
    setBotaoDireito(BotaoDireito::Menu);

    m_modelo = new PaginaModel(this);
    preparaGrelhaHistorico(*m_modelo);
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setModel(m_modelo);
    ligaListaPaginada(DBGrid1, m_modelo);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->verticalHeader()->setDefaultSectionSize(20);
    // the user's code and name, the observation, the action and the moment, whole
    ajustaColunas(DBGrid1, {QStringLiteral("00"), QString(20, QLatin1Char('N')), QString(30, QLatin1Char('0')),
                            QStringLiteral("Eliminação"), QStringLiteral("00-00-0000 00:00:00")});

    Filtros = new QGroupBox(QStringLiteral("Filtros"), this);
    Filtros->setObjectName(QStringLiteral("Filtros"));
    l_util = new QLineEdit(Filtros);
    l_util->setObjectName(QStringLiteral("l_util"));
    l_util->setMaxLength(2);
    l_combo = new QLineEdit(Filtros);
    l_combo->setObjectName(QStringLiteral("l_combo"));
    l_combo->setMaxLength(30);
    L_data = new QLineEdit(Filtros);
    L_data->setObjectName(QStringLiteral("L_data"));
    L_data->setMaxLength(10);
    Command3 = new QPushButton(QStringLiteral("&Filtrar"), Filtros);
    Command3->setObjectName(QStringLiteral("Command3"));
    Command2 = new QPushButton(QStringLiteral("&Todos"), Filtros);
    Command2->setObjectName(QStringLiteral("Command2"));
    Imprimir = new QPushButton(QStringLiteral("Imprimir"), Filtros);
    Imprimir->setObjectName(QStringLiteral("Imprimir"));
    Command1 = new QPushButton(QStringLiteral("Cancela&r"), this);
    Command1->setObjectName(QStringLiteral("Command1"));

    auto* g = new QGridLayout(Filtros);
    g->addWidget(new QLabel(QStringLiteral("Utilizador"), Filtros), 0, 0);
    g->addWidget(l_util, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Observa"), Filtros), 1, 0);
    g->addWidget(l_combo, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("Data"), Filtros), 2, 0);
    g->addWidget(L_data, 2, 1);
    auto* b = new QHBoxLayout;
    b->addWidget(Command3);
    b->addWidget(Command2);
    b->addWidget(Imprimir);
    g->addLayout(b, 3, 0, 1, 2);

    auto* direita = new QVBoxLayout;
    direita->addWidget(Filtros);
    direita->addStretch();
    direita->addWidget(Command1);
    auto* l = new QHBoxLayout(this);
    l->addWidget(DBGrid1, 1);
    l->addLayout(direita);
    setFixedSize(std::max(920, sizeHint().width()), 440);

    setTabOrder(l_util, l_combo);
    setTabOrder(l_combo, L_data);
    setTabOrder(L_data, Command3);
    setTabOrder(Command3, Command2);
    setTabOrder(Command2, Imprimir);
    setTabOrder(Imprimir, Command1);
    for (QWidget* w : {static_cast<QWidget*>(l_util), static_cast<QWidget*>(Command2), static_cast<QWidget*>(Command1)})
        setTag(w, QStringLiteral("1"));
    NavegaCampos(this);
    l_util->installEventFilter(this);
    L_data->installEventFilter(this);
    // A button pressed by its access key finds the field already rewritten.
    saiAntesDosBotoes(l_util);
    saiAntesDosBotoes(L_data);

    connect(Command3, &QPushButton::clicked, this, &WHistory::filtrar);
    connect(Command2, &QPushButton::clicked, this, &WHistory::todos);
    connect(Imprimir, &QPushButton::clicked, this, &WHistory::imprimir);
    connect(Command1, &QPushButton::clicked, this, &QWidget::close);

    // Every row, in text order; a failure is told and leaves the grid empty.
    tenta([&] { mostraHistorico(*m_modelo, ConsultaHistorico::todos(ConsultaHistorico::Ordem::Observa)); });
}

bool WHistory::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::FocusOut) {
        const auto razao = static_cast<QFocusEvent*>(e)->reason();
        // Only a real departure from the field counts, not a notice popping up.
        if (razao == Qt::ActiveWindowFocusReason || razao == Qt::PopupFocusReason)
            return false;
        if (o == l_util) {
            l_util->setText(formataCodigoUtilizador(l_util->text()));
        } else if (o == L_data && !L_data->text().trimmed().isEmpty()) {
            const QDate d = LeData(L_data->text());
            if (d.isValid()) {
                L_data->setText(FormataData(d));
            } else {
                L_data->clear();
                MsgBox(QStringLiteral("Data Inválida !"));
                L_data->setFocus();
            }
        }
    }
    return SubJanela::eventFilter(o, e);
}

void WHistory::todos()
{
    // a failure is told, the filter boxes kept as they were
    if (!tenta([&] { mostraHistorico(*m_modelo, ConsultaHistorico::todos(ConsultaHistorico::Ordem::DataHora)); }))
        return;
    l_util->clear();
    L_data->clear();
}

void WHistory::filtrar()
{
    FiltroHistorico f;
    f.utilizador = l_util->text();
    f.texto = l_combo->text();
    f.data = L_data->text();
    const QString aviso = ConsultaHistorico::validaFiltro(f);
    if (!aviso.isEmpty()) {
        MsgBox(aviso);
        return;
    }
    tenta([&] { mostraHistorico(*m_modelo, ConsultaHistorico::filtrada(f)); });
}

void WHistory::imprimir()
{
    // Nothing to print: no document, not even an empty page.
    if (m_modelo->rowCount() == 0) {
        MsgBox(QStringLiteral("Não Existem Registos para imprimir !"));
        return;
    }
    // The grid's rows are copied once for the print: a printer failure shows
    // its notice, and another station posts, with no read of the file open.
    std::unique_ptr<ListingRows> linhas;
    if (!tenta([&] {
            linhas = std::make_unique<ListingRows>(m_modelo->consulta() + QLatin1Char(' ') + m_modelo->ordem(),
                                                   m_modelo->valores());
        }))
        return;
    FolhaHistorico f(Destino::Impressora);
    f.firstLine = 20;
    if (!f.begin())
        return;
    // A sheet shorter than A4 (the half sheets) ends where the listings put
    // their footer; else the lines below it would fall off the paper. The
    // sheet's depth is known once the document has begun.
    const int limite = sessao().LimitePagina;
    f.depth = limite > 20 ? std::min(265, limite + 5) : 265;
    // Each text is cut to its column (courier 10: some 2.1 mm a character)
    // so that a long one does not print over the next; the observation prints whole.
    try {
        while (linhas->next()) {
            if (!f.line())
                break;
            f.text(0, linhas->text(ColunaHistorico::Nome).left(11));
            f.text(25, linhas->text(ColunaHistorico::Observa).left(30));
            f.text(90, linhas->text(ColunaHistorico::Accao).left(16));
            f.text(126, textoDataHoraGravada(linhas->value(ColunaHistorico::DataHora)));
            f.advance();
        }
    } catch (const Erro& e) {
        TrataErro(e);
        return;
    }
    f.finish();
}

