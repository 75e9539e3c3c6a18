#pragma once
// The counter in the whole program: started, logged in, the counter's
// windows registered, the counter configured (as BalcaoFixture.h), the
// clock on 2 July 2019 and the last invoicing date 15 June 2019.
#include "BalcaoFixture.h"
#include "common/EDatas.h"
#include "common/Janelas.h"
#include "common/Valor.h"
#include "common/WPassMov.h"
#include "counter/JanelasBalcao.h"
#include "counter/WBalcData.h"
#include "counter/WBalcMenu.h"
#include "counter/WBalcProd.h"
#include "counter/WBalcTipo.h"
#include "counter/WBalcao.h"
#include "counter/WCheckCartao.h"
#include "platform/Relogio.h"
#include "support/Escriturario.h"
#include "support/Programa.h"
#include "support/TextoInteiro.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

class WBalcaoTest : public ComPrograma {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(arranca(registaJanelasBalcao));
        Relogio::define(QDateTime(QDate(2019, 7, 2), QTime(10, 0)));
        db().exec("update configura set balcarma = 'B01', balciva = 'NO', CodCliDiv = '1', "
                  "PEnvelope = 'ENV', PMoldura = 'MOLD', UltDatFact = '2019-06-15'");
        db().exec("insert into tabela_iva (CODIGO, DESCRICAO, taxa) values ('NO', 'Normal', 23), "
                  "('RE', 'Reduzida', 6)");
        db().exec("insert into situacao (CODIGO, DESCRICAO, BLOQ_CLI, BLOQ_PRO) values "
                  "('A', 'Activo', 0, 0), ('B', 'Bloqueado', 1, 1)");
        db().exec("insert into clientes (CODIGO, NOME, SITUACAO) values ('00000001', 'Clientes Diversos', 'A')");
        WBalcao::jaActivada() = false;
        WBalcao::satelites() = {};
        // the card window only where a test asks for it
        WBalcao::satelites().cartao = [](WBalcao&) {};
    }
    void TearDown() override
    {
        Relogio::define({});
        WBalcao::satelites() = {};
        Alert::limpaTeste();
        prog.reset();
    }
    // "Front Office", Enter on the date (today's), Enter on "&Continua": the
    // sale window once it is up.
    WBalcao* abreBalcao()
    {
        quando<WBalcData>([](WBalcData* d) {
            EXPECT_EQ(d->DataDia->Conteudo(), "02-07-2019");
            using namespace Escriturario;
            EXPECT_TRUE(temFoco(d->DataDia));
            tecla(Qt::Key_Return);
            EXPECT_TRUE(temFoco(d->Command1));
            tecla(Qt::Key_Return);
        });
        m->item("M06")->trigger();
        WBalcao* w = nullptr;
        const std::string falta = Esperas::espera(
            [&] {
                QMdiSubWindow* s = m->mdi()->activeSubWindow();
                return (w = s ? qobject_cast<WBalcao*>(s->widget()) : nullptr) != nullptr;
            },
            "the sale window");
        if (!falta.empty()) {
            ADD_FAILURE() << falta;
            return nullptr;
        }
        return activaPrincipal(m) ? w : nullptr;
    }
    // The main window active again after a modal window closed (offscreen
    // nothing gives the activation back by itself), its child settled.
    void voltaAoPrincipal() { activaPrincipal(m); }
    // "Menu ( &1 )", "Lançar Produtos": `f` works in the product window and
    // ends it; a line handed over brings the menu back, which is cancelled.
    void naLinhaProduto(WBalcao* w, std::function<void(WBalcProd*)> f)
    {
        quando<WBalcMenu>([f](WBalcMenu* menu) {
            quando<WBalcProd>([f](WBalcProd* d) {
                f(d);
                if (d->result() == QDialog::Accepted)
                    quando<WBalcMenu>([](WBalcMenu* outro) { Escriturario::clica(outro->Fechar); });
            });
            Escriturario::clica(menu->Produtos);
        });
        Escriturario::clica(w->cmdMenu);
        voltaAoPrincipal();
    }
    // A product line: the code typed, Enter, the quantity, "&Lançar".
    void vende(WBalcao* w, const QString& codigo, const QString& quantidade)
    {
        using namespace Escriturario;
        naLinhaProduto(w, [codigo, quantidade](WBalcProd* d) {
            escreve(codigo);
            tecla(Qt::Key_Return);
            digita(d->Quantidade, quantidade);
            clica(d->Command1);
        });
    }
    // "Processar", the amount tendered and Enter: the movement password X1, the
    // type window (which `noTipo` ends) and the walk-in details, `nome` typed.
    void fecha(WBalcao* w, const QString& entregou, const QString& nome, std::function<void(WBalcTipo*)> noTipo)
    {
        using namespace Escriturario;
        quando<WBalcMenu>([](WBalcMenu* menu) { clica(menu->Processar); });
        clica(w->cmdMenu);
        voltaAoPrincipal();
        ASSERT_TRUE(temFoco(w->Entregou));
        escreve(entregou);
        Alert::respostasDeTeste({1});
        quando<WPassMov>([nome, noTipo](WPassMov* p) {
            quando<WBalcTipo>([nome, noTipo](WBalcTipo* t) {
                quando<WDadosCliente0>([nome](WDadosCliente0* d) {
                    escreve(nome);
                    clica(d->Continuar);
                });
                noTipo(t);
            });
            p->PassMov->setFocus();
            escreve("X1");
            clica(p->Command1);
        });
        tecla(Qt::Key_Return);
    }
};
