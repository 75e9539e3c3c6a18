/*
 * Builds and runs the account entry window for customers or suppliers, with the differences drawn
 * from a DescricaoConta. Leaving a field checks it, fills its label and keeps what later steps
 * need: the party's payment term, the type's effect codes and the proposed number. Leaving the
 * value, the discount or an accepted VAT code works the totals out again. lanca then checks the
 * required fields, asks for confirmation, hands a DocumentoConta to GravaDocumentoConta and clears
 * the entry.
 */
#include "movements/WMovConta.h"

#include "common/Alert.h"
#include "common/Codigos.h"
#include "common/EDatas.h"
#include "common/Mensagens.h"
#include "common/Navegacao.h"
#include "common/TrataErro.h"
#include "common/Valor.h"
#include "common/PaginaModel.h"
#include "janelas/LimiteTexto.h"
#include "movements/DocFornecedor.h"
#include "platform/Sessao.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTabWidget>
#include <QVBoxLayout>

namespace Movimentos {

// The description is held by reference in m_d, so it must outlive the window. Command2 stays null
// for customers.
WMovConta::WMovConta(const DescricaoConta& d, QWidget* parent)
    : JanelaMovimentos(d.janela, d.titulo, d.fornecedor ? grelhaMovfor() : grelhaMovcli(), parent), m_d(d)
{
    constroiEntrada();
    if (d.fornecedor) {
        Command2 = botao(QStringLiteral("Command2"), QStringLiteral("Imprimir"), PaginaPesquisa);
        juntaBotaoPesquisa(Command2);
        connect(Command2, &QPushButton::clicked, this, [this] { imprimeDocumento(); });
    }
    concluiConstrucao(Pesquisa);
}

void WMovConta::imprimeDocumento()
{
    const QModelIndex i = DBGrid1->currentIndex();
    // Without a current row the first one is printed; with an empty grid, record 0 is passed on.
    const int linha = i.isValid() ? i.row() : 0;
    qint64 record = 0;
    // The record number sits one column past those described in m_def: with 6 columns, 0 to 5, it
    // is read from index 6.
    if (grelha()->rowCount() > 0)
        record = grelha()->valor(linha, int(m_def.colunas.size())).toLongLong();
    ImprimeDocFor(record);
}

QWidget* WMovConta::primeiroCampo() const { return Parceiro; }

QString WMovConta::eliminaLinha(qint64 record)
{
    EliminaMovConta(m_d.tabela, record);
    return {};
}

void WMovConta::constroiEntrada()
{
    QWidget* p = PaginaEntrada;
    // The label is named after the field plus "D", as "Cliente" and "ClienteD"; the lookup table
    // refers to the fields by such names, so the two must agree.
    Parceiro = caixa(m_d.campoParceiro, 8, p);
    ParceiroD = rotulo(m_d.campoParceiro + QLatin1Char('D'), p);
    Tipo = caixa(QStringLiteral("Tipo"), 3, p);
    TipoD = rotulo(QStringLiteral("TipoD"), p);
    Numero = caixa(QStringLiteral("Numero"), 10, p);
    Data = new EDatas(p);
    Data->setObjectName(QStringLiteral("Data"));
    Data->setDataSys(true);
    Valor = numero(QStringLiteral("Valor"), 15, 2, true, p);
    DescT = numero(QStringLiteral("DescT"), 3, 0, true, p);
    DescV = numero(QStringLiteral("DescV"), 15, 2, false, p);
    Ivac = caixa(QStringLiteral("Ivac"), 2, p);
    Ivat = numero(QStringLiteral("Ivat"), 3, 0, false, p);
    Ivav = numero(QStringLiteral("Ivav"), 15, 2, false, p);
    IvaD = rotulo(QStringLiteral("IvaD"), p);
    Total = numero(QStringLiteral("Total"), 15, 2, false, p);
    Obs = caixa(QStringLiteral("Obs"), 50, p);
    DataVenc = new EDatas(p);
    DataVenc->setObjectName(QStringLiteral("DataVenc"));
    DataVenc->setDataSys(true);
    Lancar = botao(QStringLiteral("Lancar"), QStringLiteral("Lancar o &Documento"), p);

    auto* g = new QGridLayout;
    int linha = 0;
    // Adds one row to the grid and moves linha on, so the order of the calls is the order on
    // screen.
    auto fila = [&](const QString& legenda, const QList<QWidget*>& ws) {
        g->addWidget(new QLabel(legenda, p), linha, 0);
        auto* h = new QHBoxLayout;
        for (QWidget* w : ws)
            h->addWidget(w);
        h->addStretch();
        g->addLayout(h, linha, 1);
        ++linha;
    };
    auto pct = [p] { return new QLabel(QStringLiteral("%"), p); };
    fila(m_d.rotuloParceiro,
         {Parceiro, botaoPesquisa(m_d.fornecedor ? QStringLiteral("P_F") : QStringLiteral("P_C"), p), ParceiroD});
    fila(QStringLiteral("Tipo de Movimento.:"), {Tipo, botaoPesquisa(QStringLiteral("P_T"), p), TipoD});
    fila(QStringLiteral("Numero............:"), {Numero});
    fila(QStringLiteral("Data..............:"), {Data});
    fila(QStringLiteral("Valor.............:"), {Valor});
    fila(QStringLiteral("Desconto..........:"), {DescT, pct(), DescV});
    fila(QStringLiteral("Iva...............:"),
         {Ivac, botaoPesquisa(QStringLiteral("P_I"), p), Ivat, pct(), Ivav, IvaD});
    fila(QStringLiteral("Total.............:"), {Total});
    fila(QStringLiteral("Observações.......:"), {Obs});
    fila(QStringLiteral("Data de Vencimento:"), {DataVenc, Lancar});
    for (QLineEdit* c : {Parceiro, Tipo, Numero, Ivac})
        c->setMaximumWidth(c->fontMetrics().horizontalAdvance(QLatin1Char('0')) * (c == Numero ? 14 : 11));
    Obs->setMinimumWidth(Obs->fontMetrics().horizontalAdvance(QLatin1Char('X')) * 40);
    auto* v = new QVBoxLayout(p);
    v->addLayout(g);
    v->addStretch();

    // This one list sets both the tab chain and the tags, so a new entry field has to be inserted
    // here at its place.
    const QList<QWidget*> ordem{Parceiro, Tipo, Numero, Data, Valor, DescT, DescV, Ivac,
                                Ivat,     Ivav, Total,  Obs,  DataVenc, Lancar};
    for (int i = 1; i < ordem.size(); ++i)
        setTabOrder(ordem[i - 1], ordem[i]);
    for (QWidget* w : ordem)
        setTag(w, QStringLiteral("1"));
    NavegaCampos(this);

    aoSair(Parceiro, [this] { saiParceiro(); });
    aoSair(Tipo, [this] { saiTipo(); });
    aoSair(Numero, [this] { saiNumero(); });
    aoSair(Data, [this] { saiData(); });
    aoSair(Ivac, [this] { saiIvac(); });
    // The leading :: is needed because the member Valor hides the class of the same name.
    connect(Valor, &::Valor::saiu, this, &WMovConta::CalculaTotalDoc);
    connect(DescT, &::Valor::saiu, this, &WMovConta::CalculaTotalDoc);
    connect(Lancar, &QPushButton::clicked, this, &WMovConta::lanca);
}

void WMovConta::saiParceiro()
{
    saiCodigo(Parceiro, 8, ParceiroD, m_d.parceiroInexistente, [this](const QString& c) -> std::optional<QString> {
        const auto p = ProcuraParceiro(m_d.tabelaParceiro, c);
        if (!p)
            return std::nullopt;
        // Kept for the due date in saiData and for the document stored. A code that is not found
        // leaves the earlier term in place.
        m_condPag = p->condPag;
        return p->nome;
    });
}

void WMovConta::saiTipo()
{
    if (Tipo->text().isEmpty())
        return;
    Tipo->setText(Tipo->text().toUpper());
    std::optional<TipoMovimento> t;
    if (!tenta([&] { t = ProcuraTipo(Tipo->text()); }))
        return;
    // The effect codes are kept before RecusaTipo gives its verdict, so a type of this module
    // replaces them even if it is then refused; one that is missing or of another module leaves
    // them alone.
    if (t && t->modulo == m_d.modulo) {
        m_afectaCli = t->afectaCli;
        m_afectaFor = t->afectaFor;
        m_afectaStk = t->afectaStk;
    }
    // An empty refusal has to mean that t holds a type, because t is dereferenced right after.
    const QString recusado = RecusaTipo(m_d, t);
    if (!recusado.isEmpty()) {
        recusa(Tipo, recusado);
        return;
    }
    TipoD->setText(t->descricao);
    QString proposta;
    if (!tenta([&] { proposta = ProximoNumero(Tipo->text(), m_d.tabela); }))
        return;
    Numero->setText(proposta);
    // Filled the same way saiNumero fills the field, so an untouched proposal and the field hold
    // the same text when both reach GravaDocumentoConta.
    m_proposta = PreencheZeros(proposta, 10);
    if (m_d.seleccionaProposta)
        SeleccionaCaixa(Numero);
}

void WMovConta::saiNumero() { Numero->setText(PreencheZeros(Numero->text(), 10)); }

void WMovConta::saiData()
{
    const QDate d = Data->data();
    // An empty or invalid date passes without notice here; lanca refuses it later.
    if (Data->Conteudo().trimmed().isEmpty() || !d.isValid())
        return;
    if (d.year() != sessao().AnoAberto) {
        MsgBox(QStringLiteral("Ano Inválido !"));
        Data->setConteudo(FormataData(EDatas::hoje()));
        foca(Data);
        return;
    }
    // With a term of 30, 15 March gives 14 April. This runs each time a valid date is left,
    // overwriting a due date typed before, and it uses the term of the last party found, so a
    // party changed afterwards does not move the due date by itself.
    DataVenc->setConteudo(FormataData(d.addDays(m_condPag)));
}

void WMovConta::saiIvac()
{
    if (saiIva(Ivac, Ivat, IvaD, [this](const std::optional<CodigoIva>& iva) { return RecusaIva(m_d, iva); }))
        CalculaTotalDoc();
}

void WMovConta::CalculaTotalDoc()
{
    // The qualification is needed: the plain name would find this member, which takes no
    // arguments.
    const TotaisDoc t = Movimentos::CalculaTotalDoc(Valor->valor(), DescT->valor(), Ivat->valor());
    DescV->setValor(t.descV);
    Ivav->setValor(t.ivav);
    Total->setValor(t.total);
}

void WMovConta::Limpa_Campos()
{
    for (QLineEdit* c : {Parceiro, Tipo, Numero, Ivac, Obs})
        c->clear();
    for (::Valor* v : {Valor, DescT, DescV, Ivat, Ivav, Total})
        v->setValor(Currency());
    for (QLabel* l : {ParceiroD, TipoD, IvaD})
        l->clear();
    // Dropped with the type it belonged to, so the next document is not stored against an old
    // proposal.
    m_proposta.clear();
}

void WMovConta::lanca()
{
    // Tested from the top, and only the first failure is reported. A null text stands for the
    // party message, which depends on the account and comes from m_d.
    const struct {
        bool falta;
        const char* texto;
        QWidget* campo;
    } verificacoes[] = {
        {Parceiro->text().trimmed().isEmpty(), nullptr, Parceiro},
        {Tipo->text().isEmpty(), "Tem que preecher o Tipo de Movimento", Tipo},
        {Numero->text().isEmpty(), "Tem que Prencher o Numero de documento", Numero},
        {Ivac->text().isEmpty(), "Tem que preencher o Codigo de Iva", Ivac},
        {!Data->data().isValid(), "Data de lançamento inválida!", Data},
    };
    for (const auto& v : verificacoes)
        if (v.falta) {
            recusa(v.campo, v.texto ? QString::fromUtf8(v.texto) : m_d.faltaParceiro, false);
            return;
        }
    // Number and totals are redone before the question, so the clerk confirms figures that match
    // the fields as they now stand.
    Numero->setText(PreencheZeros(Numero->text(), 10));
    CalculaTotalDoc();
    if (Pergunta(QStringLiteral("Lançar"), QStringLiteral("Confirma o Lançamento do Documento"),
                 QStringLiteral("Confirma")) != 1)
        return;

    // The discount amount, VAT amount and total on screen are not handed over, only the value,
    // percentage and rate they derive from.
    DocumentoConta doc;
    doc.parceiro = Parceiro->text();
    doc.tipo = Tipo->text();
    doc.numero = Numero->text();
    doc.data = Data->data();
    doc.valor = Valor->valor();
    doc.descT = DescT->valor();
    doc.ivac = Ivac->text();
    doc.ivat = Ivat->valor();
    doc.obs = Obs->text();
    doc.dataVenc = DataVenc->data();
    doc.afecta = m_d.fornecedor ? m_afectaFor : m_afectaCli;
    doc.condPag = m_condPag;
    // When the storing fails the method ends here, leaving the fields filled for another try.
    if (!tenta([&] { GravaDocumentoConta(m_d, doc, m_proposta); }))
        return;
    refrescaGrelha();
    Limpa_Campos();
    foca(Parceiro);
}

}
