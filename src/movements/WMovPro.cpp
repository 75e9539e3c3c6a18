/*
 * Builds the entry tab of a stock movement window, checks each code as the clerk leaves its field,
 * and posts the finished line. The sai handlers look codes up inside tenta and fill in names,
 * prices and rates. Quantities and prices flow through CalculaTotalMov into the discount, VAT and
 * total, and from there into CalculaPV1Novo for the proposed sale price. The controls themselves
 * hold the state of the document. Only the effect flags of the movement type are kept apart, so
 * saiTipo has to set them before lanca copies everything into a LinhaStock.
 */
#include "movements/WMovPro.h"

#include "common/Alert.h"
#include "common/Codigos.h"
#include "common/EDatas.h"
#include "common/Mensagens.h"
#include "common/Navegacao.h"
#include "common/TrataErro.h"
#include "common/Valor.h"
#include "movements/GrelhaMovimentos.h"
#include "movements/MovStock.h"
#include "platform/Sessao.h"
#include "products/PrecoVenda.h"
#include "products/Produto.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace Movimentos {

WMovPro::WMovPro(QWidget* parent)
    : JanelaMovimentos(QStringLiteral("WMovPro"), QStringLiteral("Entrada de Movimentos de Stocks"), grelhaMovpro(),
                       parent)
{
    // The base constructor has already run, so PaginaEntrada is there to own the fields. Produto
    // is unset until this call makes it, so nothing that may ask for primeiroCampo can come
    // earlier.
    constroiEntrada();
    concluiConstrucao(Entrada);
}

QWidget* WMovPro::primeiroCampo() const { return Produto; }

QString WMovPro::eliminaLinha(qint64 record) { return EliminaMovStock(record); }

void WMovPro::constroiEntrada()
{
    QWidget* p = PaginaEntrada;
    Produto = caixa(QStringLiteral("Produto"), 15, p);
    ProdutoD = rotulo(QStringLiteral("ProdutoD"), p);
    Tipo = caixa(QStringLiteral("Tipo"), 3, p);
    TipoD = rotulo(QStringLiteral("TipoD"), p);
    Fornecedor = caixa(QStringLiteral("Fornecedor"), 8, p);
    FornecedorD = rotulo(QStringLiteral("FornecedorD"), p);
    Numero = caixa(QStringLiteral("Numero"), 10, p);
    // The number is normally the one saiTipo proposes; chkDesbloqueia opens the field for typing
    // through the toggled connection below.
    Numero->setReadOnly(true);
    chkDesbloqueia = new QCheckBox(QStringLiteral("Desbloquear Numero"), p);
    chkDesbloqueia->setObjectName(QStringLiteral("chkDesbloqueia"));
    NumFact = caixa(QStringLiteral("NumFact"), 10, p);
    Data = new EDatas(p);
    Data->setObjectName(QStringLiteral("Data"));
    Data->setDataSys(true);
    ArmazemC = caixa(QStringLiteral("ArmazemC"), 3, p);
    ArmazemD = rotulo(QStringLiteral("ArmazemD"), p);
    Quantidade = numero(QStringLiteral("Quantidade"), 15, 2, true, p);
    Quantidade->setMensagem(QStringLiteral("Quantidade Inválida !"));
    PTabela = numero(QStringLiteral("PTabela"), 15, 2, true, p);
    DescT = numero(QStringLiteral("DescT"), 5, 2, true, p);
    DescV = numero(QStringLiteral("DescV"), 15, 2, true, p);
    // Locked because CalculaTotalMov works this amount out from quantity, price and DescT, and
    // would overwrite anything typed here. PMC below is locked too, since it comes from the
    // product record.
    DescV->setLocked(true);
    PMC = numero(QStringLiteral("PMC"), 15, 2, true, p);
    PMC->setLocked(true);
    evalCOEFCompras1 = numero(QStringLiteral("evalCOEFCompras1"), 15, 3, true, p);
    evalCOEFCompras2 = numero(QStringLiteral("evalCOEFCompras2"), 15, 3, true, p);
    evalCOEFCompras3 = numero(QStringLiteral("evalCOEFCompras3"), 15, 3, true, p);
    evalCOEFCompras4 = numero(QStringLiteral("evalCOEFCompras4"), 15, 3, true, p);
    PV1 = numero(QStringLiteral("PV1"), 15, 2, false, p);
    PV1Novo = numero(QStringLiteral("PV1Novo"), 15, 2, true, p);
    chkActPrecos = new QCheckBox(QStringLiteral("Actualizar PVP1 e coef"), p);
    chkActPrecos->setObjectName(QStringLiteral("chkActPrecos"));
    chkActPrecos->setChecked(true);
    Ivac = caixa(QStringLiteral("Ivac"), 2, p);
    Ivat = numero(QStringLiteral("Ivat"), 3, 0, false, p);
    Ivav = numero(QStringLiteral("Ivav"), 15, 2, false, p);
    IvaD = rotulo(QStringLiteral("IvaD"), p);
    Obs = caixa(QStringLiteral("Obs"), 50, p);
    Total = numero(QStringLiteral("Total"), 15, 2, true, p);
    Lancar = botao(QStringLiteral("Lancar"), QStringLiteral("Lancar o &Documento"), p);

    // One reading order, the order Enter walks: row by row from the product
    // to the total, and within a row from left to right, so the clerk sees
    // where each value goes (the coefficients come after P.M.C., the VAT code
    // after the new sale price).
    auto* g = new QGridLayout;
    // Shared by reference between fila and par, each of which uses one row and then moves on. The
    // eleven fila calls from Produto to P.M.C. take rows 0 to 10, so the first par lands on row
    // 11.
    int linha = 0;
    // The trailing stretch takes up the spare width and keeps the controls together on the left.
    auto caixaDe = [](const QList<QWidget*>& ws) {
        auto* h = new QHBoxLayout;
        for (QWidget* w : ws)
            h->addWidget(w);
        h->addStretch();
        return h;
    };
    // The controls span columns 1 to 3, the same width that par splits into control, caption and
    // control, so both kinds of row line up.
    auto fila = [&](const QString& legenda, const QList<QWidget*>& ws) {
        g->addWidget(new QLabel(legenda, p), linha, 0);
        g->addLayout(caixaDe(ws), linha, 1, 1, 3);
        ++linha;
    };
    auto par = [&](const QString& legenda1, const QList<QWidget*>& ws1, const QString& legenda2,
                   const QList<QWidget*>& ws2) {
        g->addWidget(new QLabel(legenda1, p), linha, 0);
        g->addLayout(caixaDe(ws1), linha, 1);
        g->addWidget(new QLabel(legenda2, p), linha, 2);
        g->addLayout(caixaDe(ws2), linha, 3);
        ++linha;
    };
    auto legenda = [p](const char* t) { return new QLabel(QString::fromUtf8(t), p); };
    fila(QStringLiteral("Produto :"), {Produto, botaoPesquisa(QStringLiteral("P_P"), p), ProdutoD});
    fila(QStringLiteral("Tipo de Movimento:"), {Tipo, botaoPesquisa(QStringLiteral("P_T"), p), TipoD});
    fila(QStringLiteral("Fornecedor :"), {Fornecedor, botaoPesquisa(QStringLiteral("Command2"), p), FornecedorD});
    fila(QStringLiteral("Numero Interno :"), {Numero, chkDesbloqueia});
    fila(QStringLiteral("Numero Factura Fornecedor :"), {NumFact});
    fila(QStringLiteral("Data :"), {Data});
    fila(QStringLiteral("Armazem :"), {ArmazemC, botaoPesquisa(QStringLiteral("P_A"), p), ArmazemD});
    fila(QStringLiteral("Quantidade :"), {Quantidade});
    fila(QStringLiteral("Preço de Tabela :"), {PTabela});
    fila(QStringLiteral("Desconto :"), {DescT, legenda("%"), DescV});
    fila(QStringLiteral("P.M.C. :"), {PMC});
    par(QStringLiteral("1 (desconto) % :"), {evalCOEFCompras1}, QStringLiteral("2 (transporte) %:"), {evalCOEFCompras2});
    par(QStringLiteral("3 (iva) % :"), {evalCOEFCompras3}, QStringLiteral("4 (margem.) % :"), {evalCOEFCompras4});
    par(QStringLiteral("PV 1:"), {PV1}, QStringLiteral("Novo PV 1:"), {PV1Novo, chkActPrecos});
    fila(QStringLiteral("Iva :"), {Ivac, botaoPesquisa(QStringLiteral("P_I"), p), Ivat, legenda("%"), Ivav, IvaD});
    fila(QStringLiteral("Observações :"), {Obs});
    fila(QStringLiteral("Total :"), {Total, Lancar});
    g->setColumnStretch(3, 1);
    // Widths are counted in digits of each field's own font: 19 for the product code and 14 for
    // the other, shorter codes.
    for (QLineEdit* c : {Produto, Tipo, Fornecedor, Numero, NumFact, ArmazemC, Ivac})
        c->setMaximumWidth(c->fontMetrics().horizontalAdvance(QLatin1Char('0')) * (c == Produto ? 19 : 14));
    Obs->setMinimumWidth(Obs->fontMetrics().horizontalAdvance(QLatin1Char('X')) * 40);
    auto* v = new QVBoxLayout(p);
    v->addLayout(g);
    v->addStretch();

    // This list drives both the tab chain and the tagging, so a new entry field has to be added
    // here as well as to the grid. The search buttons, chkDesbloqueia, PV1, Ivat and Ivav are left
    // out of it.
    const QList<QWidget*> ordem{Produto,          Tipo,
                                Fornecedor,       Numero,
                                NumFact,          Data,
                                ArmazemC,         Quantidade,
                                PTabela,          DescT,
                                DescV,            PMC,
                                evalCOEFCompras1, evalCOEFCompras2,
                                evalCOEFCompras3, evalCOEFCompras4,
                                PV1Novo,          chkActPrecos,
                                Ivac,             Obs,
                                Total,            Lancar,
                                Fechar};
    // Qt links tab order in pairs, so the loop starts at 1 and joins each control to the one
    // before it; the 23 entries give 22 links.
    for (int i = 1; i < ordem.size(); ++i)
        setTabOrder(ordem[i - 1], ordem[i]);
    // Fechar ends the tab chain but does not get the tag that the entry controls carry.
    for (QWidget* w : ordem)
        if (w != Fechar)
            setTag(w, QStringLiteral("1"));
    // Tab passes these two by, but a mouse click can still give them the focus. The casts are
    // needed because a braced list in a range loop must have a single element type.
    for (QWidget* w : {static_cast<QWidget*>(chkDesbloqueia), static_cast<QWidget*>(PV1)})
        w->setFocusPolicy(Qt::ClickFocus);
    FiltraTeclas(this);

    aoSair(Produto, [this] { saiProduto(); });
    aoSair(Tipo, [this] { saiTipo(); });
    // Uses the same width of 10 as the number proposed in saiTipo, so typed and proposed numbers
    // have one form.
    aoSair(Numero, [this] { Numero->setText(PreencheZeros(Numero->text(), 10)); });
    aoSair(Data, [this] { saiData(); });
    aoSair(Fornecedor, [this] { saiFornecedor(); });
    aoSair(ArmazemC, [this] { saiArmazem(); });
    aoSair(Ivac, [this] { saiIvac(); });
    // These three feed the total, and CalculaTotalMov refreshes the proposed price at its end. The
    // coefficients below do not enter the total, so they go straight to CalculaPV1Novo.
    for (::Valor* v : {Quantidade, PTabela, DescT})
        connect(v, &::Valor::saiu, this, &WMovPro::CalculaTotalMov);
    for (::Valor* v : {evalCOEFCompras1, evalCOEFCompras2, evalCOEFCompras3, evalCOEFCompras4})
        connect(v, &::Valor::saiu, this, &WMovPro::CalculaPV1Novo);
    connect(chkDesbloqueia, &QCheckBox::toggled, this, [this](bool livre) { Numero->setReadOnly(!livre); });
    connect(Lancar, &QPushButton::clicked, this, &WMovPro::lanca);
}

void WMovPro::saiProduto()
{
    // An empty code is not an error while the clerk moves about; lanca is where it is refused.
    if (Produto->text().trimmed().isEmpty())
        return;
    Produto->setText(PreencheZeros(Produto->text(), 15));
    std::optional<Produtos::Produto> p;
    // The result comes out through the captured optional. A false return means the lookup itself
    // failed, which is not the same as a product that was not found.
    if (!tenta([&] { p = Produtos::procuraProduto(Produto->text()); }))
        return;
    // The optional is handed over even when it is empty. The lines below dereference it without
    // another test, so an empty refusal text has to mean that a product was found.
    const QString recusado = RecusaProdutoStock(p);
    if (!recusado.isEmpty()) {
        recusa(Produto, recusado);
        return;
    }
    ProdutoD->setText(p->NOME);
    PMC->setValor(p->prec_medio);
    PTabela->setValor(p->PTab);
    Fornecedor->setText(p->FORNEC_EXT);
    PV1->setValor(p->pvenda1);
    evalCOEFCompras1->setValor(p->COEFCompras1);
    evalCOEFCompras2->setValor(p->COEFCompras2);
    evalCOEFCompras3->setValor(p->COEFCompras3);
    evalCOEFCompras4->setValor(p->COEFCompras4);
    // Has to follow the PTabela and coefficient assignments, because it reads those values back
    // from the fields.
    CalculaPV1Novo();
}

void WMovPro::saiTipo()
{
    if (Tipo->text().trimmed().isEmpty())
        return;
    Tipo->setText(Tipo->text().toUpper());
    std::optional<TipoMovimento> t;
    if (!tenta([&] { t = ProcuraTipo(Tipo->text()); }))
        return;
    const RecusaStock r = RecusaTipoStock(Tipo->text(), t);
    // The module test stands first because it also covers an empty optional, before t is
    // dereferenced. A reply starting with "Atenção" does not stop the flags from being stored.
    // m_afectaStk is the one lanca sends with the line.
    if (TipoDoModuloStock(t) && (r.texto.isEmpty() || r.texto.startsWith(QLatin1String("Atenção")))) {
        m_afectaCli = t->afectaCli;
        m_afectaFor = t->afectaFor;
        m_afectaStk = t->afectaStk;
    }
    if (r.recusado()) {
        Tipo->clear();
        // Both branches refuse the type; r.erro only decides whether the message carries the error
        // title and icon.
        if (r.erro)
            MsgBox(r.texto, QStringLiteral("ERRO"), Icone::Erro);
        else
            MsgBox(r.texto);
        foca(Tipo);
        return;
    }
    TipoD->setText(t->descricao);
    QString proposta;
    // An accepted type replaces whatever is in Numero, including a number typed by hand. If the
    // lookup of the next number fails, the field keeps what it had.
    if (tenta([&] { proposta = ProximoNumero(Tipo->text(), QStringLiteral("movpro")); }))
        Numero->setText(PreencheZeros(proposta, 10));
}

void WMovPro::saiData()
{
    const QDate d = Data->data();
    // An empty or invalid date passes silently here, because lanca checks it again before posting.
    if (Data->Conteudo().trimmed().isEmpty() || !d.isValid())
        return;
    // Movements must fall in the open year. With 2024 open, a date in 2023 brings the message, is
    // replaced by today's date, and the focus returns to the field.
    if (d.year() != sessao().AnoAberto) {
        MsgBox(QStringLiteral("Ano diferente do Ano em Aberto !"));
        Data->setConteudo(FormataData(EDatas::hoje()));
        foca(Data);
    }
}

void WMovPro::saiFornecedor()
{
    // The common handler needs only a name or nothing, so the lambda cuts the partner record down
    // to its name and returns nullopt for an unknown code.
    saiCodigo(Fornecedor, 8, FornecedorD, QStringLiteral("Fornecedor Inexistente !"),
              [](const QString& c) -> std::optional<QString> {
                  if (const auto f = ProcuraParceiro(QStringLiteral("fornecedor"), c))
                      return f->nome;
                  return std::nullopt;
              });
}

void WMovPro::saiArmazem()
{
    saiCodigo(ArmazemC, 3, ArmazemD, QStringLiteral("Armazem Inexistente !"), ProcuraArmazem);
}

void WMovPro::saiIvac()
{
    // Ivat is an input of the total, so the amounts are worked out again once saiIva reports
    // success.
    if (saiIva(Ivac, Ivat, IvaD, RecusaIvaCompra))
        CalculaTotalMov();
}

void WMovPro::CalculaTotalMov()
{
    // The namespace must be spelled out: inside the class the bare name finds this member, which
    // takes no arguments, and hides the free function that does the arithmetic.
    const TotaisMov t =
        Movimentos::CalculaTotalMov(Quantidade->valor(), PTabela->valor(), DescT->valor(), Ivat->valor());
    DescV->setValor(t.descV);
    Ivav->setValor(t.ivav);
    Total->setValor(t.total);
    // PTabela is also an input of the sale price, so a changed price must reach PV1Novo too.
    CalculaPV1Novo();
}

void WMovPro::CalculaPV1Novo()
{
    // Writes over PV1Novo each time, so a price put there by hand lasts only until the next
    // recalculation.
    PV1Novo->setValor(Produtos::CalculaPV1(PTabela->valor(), evalCOEFCompras1->valor(), evalCOEFCompras2->valor(),
                                           evalCOEFCompras3->valor(), evalCOEFCompras4->valor()));
}

void WMovPro::Limpa_Campos_MovPro()
{
    // Data and the two check boxes are in none of these lists, so the next document starts with
    // the same date and settings.
    for (QLineEdit* c : {Produto, Tipo, Fornecedor, Numero, NumFact, ArmazemC, Ivac, Obs})
        c->clear();
    for (QLabel* l : {ProdutoD, TipoD, FornecedorD, ArmazemD, IvaD})
        l->clear();
    for (::Valor* v : {Quantidade, PTabela, DescT, DescV, Ivav, Ivat, Total, PMC, evalCOEFCompras1, evalCOEFCompras2,
                       evalCOEFCompras3, evalCOEFCompras4, PV1, PV1Novo})
        v->setValor(Currency());
}

void WMovPro::lanca()
{
    // The order of the rows is the order in which gaps are reported. All conditions are worked out
    // when the table is built, before any message is shown.
    const struct {
        QWidget* campo;
        bool falta;
        const char* texto;
    } verificacoes[] = {
        {Produto, Produto->text().trimmed().isEmpty(), "Tem que preecher o Produto"},
        {Tipo, Tipo->text().trimmed().isEmpty(), "Tem que preecher oTipo de Movimento!"},
        {Fornecedor, Fornecedor->text().trimmed().isEmpty(), "Tem que preecher o Fornecedor !"},
        {Ivac, Ivac->text().trimmed().isEmpty(), "Tem que preecher o Codigo de Iva"},
        {Numero, Numero->text().trimmed().isEmpty(), "Tem que preecher o Numero do Documento"},
        {ArmazemC, ArmazemC->text().trimmed().isEmpty(), "Tem que preecher o Codigo do Armazem!"},
        // mended: a line is never stored without a date
        {Data, !Data->data().isValid(), "Data de lançamento inválida!"},
    };
    for (const auto& v : verificacoes)
        if (v.falta) {
            // Stops at the first gap, so the clerk gets one message at a time, tied to the field
            // concerned.
            recusa(v.campo, QString::fromUtf8(v.texto), false);
            return;
        }
    if (Pergunta(QStringLiteral("Lançar"), QStringLiteral("Confirma o Lançamento do Documento?"),
                 QStringLiteral("Confirma"))
        != 1)
        return;

    LinhaStock l;
    l.produto = Produto->text();
    l.nomep = ProdutoD->text();
    l.tipo = Tipo->text();
    l.fornecedor = Fornecedor->text();
    l.numero = Numero->text();
    // Sent along with the number so that the posting knows whether the field had been opened for
    // typing.
    l.numeroDesbloqueado = chkDesbloqueia->isChecked();
    l.numFact = NumFact->text();
    l.data = Data->data();
    l.armazem = ArmazemC->text();
    l.quant = Quantidade->valor();
    l.ptabela = PTabela->valor();
    l.descT = DescT->valor();
    l.descV = DescV->valor();
    l.pmc = PMC->valor();
    l.coef[0] = evalCOEFCompras1->valor();
    l.coef[1] = evalCOEFCompras2->valor();
    l.coef[2] = evalCOEFCompras3->valor();
    l.coef[3] = evalCOEFCompras4->valor();
    l.pv1Novo = PV1Novo->valor();
    l.actPrecos = chkActPrecos->isChecked();
    l.ivac = Ivac->text();
    l.ivat = Ivat->valor();
    l.ivav = Ivav->valor();
    l.total = Total->valor();
    l.obs = Obs->text();
    // The one value not read from a control: it is the flag saiTipo stored for the accepted type.
    l.afecta = m_afectaStk;
    // On failure the fields stay as they are, so the clerk can correct the document and post it
    // again without retyping.
    if (!tenta([&] { LancaMovStock(l); }))
        return;
    refrescaGrelha();
    Limpa_Campos_MovPro();
    foca(Produto);
}

}
