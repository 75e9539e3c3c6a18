// A new shop's first day, from an empty folder: the tables the shop's guide's
// "The first day" (docs/loja.md) lists are filled as their windows store them, and nothing
// else; then the first sale at the counter (walk-in and on credit, whose
// closing asks the amount tendered as the guide says), a receipt that the
// cash book takes, a purchase in "Directamente em Stocks", a planner job, an
// envelope and a frame order, with no message on the way but those the guide
// tells of. The planner without its shifts says where they are set.
// The first user, made from the users' table as the guide says, is the one
// whose movement password the counter's postings ask for.
#include "ProgramaInteiro.h"
#include "common/WPassMov.h"
#include "counter/BalcaoFixture.h"
#include "counter/Recibos.h"
#include "envelopes/Linhas.h"
#include "envelopes/Series.h"
#include "frames/Encomenda.h"
#include "frames/Linhas.h"
#include "movements/MovStock.h"
#include "planner/ConfiguracaoHorarios.h"
#include "planner/Planeador.h"
#include "platform/Relogio.h"
#include "reports/cash/DiarioCaixa.h"
#include "shell/WUtilizadores.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTimer>

namespace {

// The planner's question answered yes.
struct ConfirmaSim : ConfirmaContador {
    bool ShowForm(const QString&, const QString&, bool, QString&) override { return true; }
};

class PrimeiroDia : public ::testing::Test {
protected:
    void SetUp() override
    {
        Relogio::define(QDateTime(QDate(2025, 3, 4), QTime(10, 0)));  // a Tuesday
        m = entra(p, registaJanelasTodas);
        ASSERT_TRUE(m);
        p.rec.clear();
    }
    void TearDown() override
    {
        Alert::limpaTeste();
        sessao().UtilizadorMov.clear();
        Relogio::define({});
    }

    // The guide's list, in its order, as each window stores it.
    void preencheComoOReadme()
    {
        // 1. a situation that blocks nothing
        db().exec("insert into situacao (CODIGO, DESCRICAO, BLOQ_CLI, BLOQ_FOR, BLOQ_PRO) values "
                  "('A', 'ACTIVO', 0, 0, 0)");
        // 2. the warehouses
        db().exec("insert into armazem (CODIGO, DESCRICAO) values ('001', 'LOJA'), ('002', 'ARMAZEM')");
        // 3. a sales VAT rate and a purchase rate
        db().exec("insert into tabela_iva (CODIGO, DESCRICAO, taxa, Zona, tipo_compvend) values "
                  "('01', 'NORMAL', 23, 'C', 'V'), ('02', 'COMPRAS', 23, 'C', 'C')");
        // 4. a product family
        db().exec("insert into fam_produto (COD_FAM, DES_FAM) values ('001', 'FILMES')");
        // 5. the movement types the day uses: a paid sale, a credit sale, the receipt, a purchase
        db().exec("insert into tipo_mov (codigo, descricao, Modulo, afecta_iva, e_devolucao, afecta_cli, afecta_for, "
                  "afecta_stk, Imprime) values "
                  "('FR', 'FACTURA RECIBO', 'FC', 'S', 'N', 'S+', 'NA', 'S+', 1), "
                  "('FA', 'FACTURA', 'FC', 'S', 'N', 'D+', 'NA', 'S+', 1), "
                  "('RB', 'RECIBO', 'CL', 'N', 'N', 'C+', 'NA', 'NA', 0), "
                  "('CO', 'COMPRA', 'ST', 'S', 'N', 'NA', 'NA', 'E+', 0)");
        // 7. a supplier; 8. the walk-in customer and a customer on credit, each with a situation
        db().exec("insert into fornecedor (CODIGO, NOME, SITUACAO) values ('00000001', 'FORNECEDOR', 'A')");
        db().exec("insert into clientes (CODIGO, NOME, SITUACAO) values ('00000001', 'CLIENTES DIVERSOS', 'A'), "
                  "('00000002', 'MARIA DA SILVA', 'A')");
        // 9. a product with family, situation, supplier and sales VAT
        db().exec("insert into produto (Codigo, NOME, FAMILIA, SITUACAO, FORNEC_EXT, IVA_VEND_TAB, pvenda1, prec_medio, "
                  "Contador) values ('000000000000001', 'ROLO 36 EXP', '001', 'A', '00000001', '01', 5, 2, 0)");
        // ... the product envelopes are sold under, a service, and a frame product sold by the unit
        db().exec("insert into produto (Codigo, NOME, FAMILIA, SITUACAO, FORNEC_EXT, IVA_VEND_TAB, pvenda1, prec_medio, "
                  "SERVICO, MOLDURAS, CALCUNI, Contador) values "
                  "('000000000000002', 'REVELACAO', '001', 'A', '00000001', '01', 3, 1, -1, 0, 0, 0), "
                  "('000000000000003', 'MOLDURA 13X18', '001', 'A', '00000001', '01', 12, 6, 0, -1, -1, 0), "
                  "('000000000000004', 'ENCOMENDA DE MOLDURA', '001', 'A', '00000001', '01', 0, 0, -1, 0, 0, 0)");
        // 10. a frame group with its product
        db().exec("insert into TabProMold (Codigo, Descricao) values ('001', 'MOLDURAS')");
        db().exec("insert into tabprolinmold (tabpro, produto, descricao) values "
                  "('001', '000000000000003', 'MOLDURA 13X18')");
        // 11. the general configuration
        db().exec("update configura set CodCliDiv = '00000001', balcarma = '001', balciva = '01', "
                  "tipodefaultbalcao = 'FR', EnvArma = '001', MoldArma = '001', "
                  "PEnvelope = '000000000000002', PMoldura = '000000000000004'");
        // 14. the planner's shifts: films 09:00-13:00 and 14:00-19:00 Monday to Saturday
        ConfiguraContadores c;
        c.FilmesNumUnidades = 8;
        c.RepeticoesNumUnidades = 12;
        c.SlidesNumUnidades = 5;
        c.FilmesTempo = c.RepeticoesTempo = 20;
        c.SlidesTempo = 60;
        c.FilmesTolerancia = c.RepeticoesTolerancia = 25;
        c.SlidesTolerancia = 45;
        for (int dia = 1; dia <= 6; ++dia) {
            c.setTurno(TipoContador::Filmes, 1, dia, "09:00", "13:00");
            c.setTurno(TipoContador::Filmes, 2, dia, "14:00", "19:00");
            c.setTurno(TipoContador::Slides, 1, dia, "10:00", "16:00");
        }
        ConfiguracaoHorarios::grava(Db::main(), c);
    }

    // A sale of one roll to `cliente` under `tipo`, closed as the clerk
    // closes it: the amount tendered (the total, as the guide says; first
    // `antes`, when given, which the closing refuses), yes to the question,
    // the password.
    void vende(Balcao& b, SatelitesFalsos& sat, const char* cliente, const char* tipo, const char* antes = nullptr)
    {
        ASSERT_TRUE(b.IniciaBalcao());
        b.v.DataBalcao = Relogio::hoje();
        b.v.Cliente = QString::fromLatin1(cliente);
        ASSERT_TRUE(b.entradaCliente());
        b.v.Produto = "000000000000001";
        b.v.Quantidade = 1;
        b.v.PVenda = cur("5");
        adicionaLinha(b.v, "P");
        CalculaTotais(b.v);
        sat.passwords = {"AB"};
        sat.noTipo = [tipo](EstadoVenda& v, const QString&) { v.TipoMov = QString::fromLatin1(tipo); };
        // the walk-in customer's name for the printed document
        sat.nosDados = [](EstadoVenda& v) {
            v.CancCli0 = "0";
            v.NomeCli0 = "JOSE PEREIRA";
        };
        if (antes) {
            b.v.Entregou = cur(antes);
            b.fecho();
            ASSERT_EQ(p.rec.textos(), QStringList{"O Valor entrege Não é suficiente para o Total do Documento"});
            ASSERT_EQ(db().scalar("select count(*) from movcli where Tipo = ?", {QString::fromLatin1(tipo)}).toInt(), 0);
            p.rec.clear();
        }
        b.v.Entregou = cur("5");
        Alert::respostasDeTeste({1});
        b.fecho();
    }

    // "Horários" chosen from the menu; true once the planner was up (then closed).
    bool abrePlaneador()
    {
        bool aberto = false;
        seVier<QDialog>([this] { m->item("mnuHorarios")->trigger(); }, [&](QDialog* w) {
            aberto = w->objectName() == QLatin1String("frmContador");
            w->done(QDialog::Rejected);
        });
        return aberto;
    }

    Programa p;
    AWMain* m = nullptr;
};

}

TEST_F(PrimeiroDia, ThePlannerWithoutItsShiftsSaysWhereToSetThem)
{
    EXPECT_TRUE(abrePlaneador());
    EXPECT_EQ(p.rec.textos(), QStringList{"Não existem Horários configurados! Preencha os turnos em Utilitários, "
                                          "Configuração de Horarios."});
}

TEST_F(PrimeiroDia, FollowingTheReadmeReachesTheSalesTheReceiptInTheCashBookAPlannerJobAnEnvelopeAndAFrameOrder)
{
    preencheComoOReadme();

    // the first sales: the walk-in customer paying at once, a customer on credit
    SatelitesFalsos sat;
    Balcao b{sat};
    vende(b, sat, "1", "FR");
    vende(b, sat, "2", "FA", "0");
    EXPECT_EQ(p.rec.textos(), QStringList{});
    QStringList vendas;
    QSqlQuery q = db().exec("select Tipo, Cliente, Afecta from movcli order by Tipo");
    while (q.next())
        vendas << q.value(0).toString() + ' ' + q.value(1).toString() + ' ' + q.value(2).toString();
    EXPECT_EQ(vendas, (QStringList{"FA 00000002 D+", "FR 00000001 S+"}));
    EXPECT_EQ(sat.impressos, (QStringList{"FR 0000000001", "FA 0000000001"}));

    // the receipt the receipts window proposes, in the cash book
    const TipoRecibo t = verificaTipoRecibo("RB");
    EXPECT_EQ(t.estado, TipoRecibo::Estado::Bom);
    Recibo r;
    r.cliente = "00000002";
    r.data = Relogio::hoje();
    r.tipo = "RB";
    r.valor = cur("5");
    r.afecta = t.afecta;
    EXPECT_EQ(GravaRecibo(r, "AB"), "0000000001");
    const RelCaixa::ConsultaCaixa caixa = RelCaixa::consultaRecibos(Relogio::hojeBD(), Relogio::hojeBD());
    QSqlQuery rc = db().exec(caixa.sql, caixa.binds);
    QStringList recibos;
    while (rc.next())
        recibos << rc.value("cliente").toString() + ' ' + rc.value("numero").toString();
    EXPECT_EQ(recibos, QStringList{"00000002 0000000001"});

    // a purchase in "Directamente em Stocks", with the purchase rate and type the day made
    ASSERT_EQ(Movimentos::RecusaIvaCompra(Movimentos::ProcuraIva("02")), QString());
    const std::optional<Movimentos::TipoMovimento> co = Movimentos::ProcuraTipo("CO");
    ASSERT_FALSE(Movimentos::RecusaTipoStock("CO", co).recusado());
    const Movimentos::LinhaStock compra{.produto = "000000000000001", .nomep = "ROLO 36 EXP", .tipo = "CO",
                                        .fornecedor = "00000001", .numFact = "F1", .data = Relogio::hoje(),
                                        .armazem = "001", .quant = cur("10"), .ptabela = cur("2"), .pmc = cur("2"),
                                        .ivac = "02", .ivat = cur("23"), .afecta = co->afectaStk};
    EXPECT_EQ(Movimentos::LancaMovStock(compra), "0000000001");
    EXPECT_EQ(db().scalar("select quant from movpro where tipo = 'CO'").toDouble(), 10);

    // a planner job: 5 films handed in now, ready within the day
    ConfirmaSim sim;
    Planeador planeador(&sim);
    const Enquadramento e =
        planeador.EnquadraQuantidade(Relogio::hojeBD(), "10:00", 5, TipoContador::Filmes, false);
    EXPECT_EQ(e.desfecho, Enquadramento::Desfecho::Gravado);
    EXPECT_EQ(e.dataPronta, Relogio::hojeBD());

    // 13. the first envelope series; an envelope of one processing, dated today
    ASSERT_TRUE(Envelopes::AbreSerie("100000"));
    const QString envelope = db().scalar("select min(Numero) from seried where sit = 0").toString();
    ASSERT_FALSE(envelope.isEmpty());
    Envelopes::NovaLinha l;
    l.numero = envelope;
    l.data = Relogio::hoje();
    l.produto = "000000000000002";
    l.descricao = "REVELACAO";
    l.quant = 1;
    l.punit = cur("3");
    l.pmc = cur("1");
    EXPECT_GT(Envelopes::AdicionaLinha(l), 0);
    EXPECT_EQ(db().scalar("select count(*) from envelopes where data = ?", {Relogio::hojeBD()}).toInt(), 1);

    // a frame order for the credit customer, its line picked from the group
    Molduras::DadosMoldura d;
    d.numero = 1;
    d.data = Relogio::hoje();
    d.cliente = "00000002";
    d.nomecli = "MARIA DA SILVA";
    const qint64 ordem = Molduras::RegistaMoldura(d);
    const QList<Molduras::LinhaGrupo> grupo = Molduras::linhasGrupo("001");
    ASSERT_EQ(grupo.size(), 1);
    const QList<Molduras::ProdutoMoldura> produtos = Molduras::ProdutosMoldura();
    ASSERT_EQ(produtos.size(), 1);
    Molduras::AdicionaLinhaGrupo(ordem, grupo.first(), produtos.first(), {});
    EXPECT_EQ(Molduras::linhasEcra(ordem).size(), 1);
    EXPECT_EQ(p.rec.textos(), QStringList{});

    // and the planner opens without a word
    p.rec.clear();
    EXPECT_TRUE(abrePlaneador());
    EXPECT_EQ(p.rec.textos(), QStringList{});
}

namespace {
// The movement password asked as a posting asks it, `teclas` typed (each
// ended with Enter) into the box "PassWord ?".
bool respondePassMov(const QStringList& teclas)
{
    bool r = false;
    EXPECT_TRUE(atende<WPassMov>([&r] { r = PedePassMov(); }, [teclas](WPassMov* w) {
        for (const QString& t : teclas) {
            QTest::keyClicks(w->PassMov, t);
            QTest::keyClick(w->PassMov, Qt::Key_Return);
        }
    }));
    return r;
}
}

TEST_F(PrimeiroDia, TheFirstUserMadeAsTheReadmeSaysAnswersThePostingsPassword)
{
    // the maintenance account has no movement password: three tries, none taken
    EXPECT_FALSE(respondePassMov({"AB", "AB", "AB"}));
    EXPECT_EQ(p.rec.textos().count("PASSWORD INVÁLIDA !"), 2) << p.rec.textos().join('\n').toStdString();
    p.rec.clear();

    // "Tabela de Utilizadores", "Adicionar": login, password twice, movement password twice, "Actualizar"
    QMdiSubWindow* sub = abreItem(m, "t09");
    auto* lista = qobject_cast<WUtilizadores*>(sub ? sub->widget() : nullptr);
    ASSERT_TRUE(lista);
    QTest::mouseClick(lista->Adicionar, Qt::LeftButton);
    ASSERT_EVENTUALLY(lista->editor() && lista->editor()->isVisible());
    WUtilizadores1* ed = lista->editor();
    EXPECT_EQ(ed->Codigo->text(), QStringLiteral("01"));
    const std::pair<QLineEdit*, const char*> campos[] = {
        {ed->Login, "ANA"}, {ed->Password, "segredo"}, {ed->ConfPassword, "segredo"}, {ed->PassMov, "AB"}, {ed->PassMov1, "AB"}};
    for (const auto& [campo, texto] : campos) {
        campo->setFocus();
        QTest::keyClicks(campo, QString::fromLatin1(texto));
    }
    QTest::mouseClick(ed->Actualizar, Qt::LeftButton);
    ASSERT_EVENTUALLY(!lista->editor());
    EXPECT_TRUE(p.rec.msgs.isEmpty()) << p.rec.textos().join('\n').toStdString();
    EXPECT_TRUE(fechaFilha(sub));

    // the posting's question now names her
    EXPECT_TRUE(respondePassMov({"AB"}));
    EXPECT_EQ(sessao().UtilizadorMov, QStringLiteral("ANA"));
    EXPECT_TRUE(p.rec.msgs.isEmpty()) << p.rec.textos().join('\n').toStdString();
}
