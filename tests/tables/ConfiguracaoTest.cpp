// The checks of the configuration window's code boxes, without the window.
#include "platform/Currency.h"
#include "support/Fixtures.h"
#include "tables/Configuracao.h"

#include <tuple>

namespace {
class ConfiguracaoTest : public DbTest {
protected:
    void SetUp() override
    {
        for (const auto& t : {std::tuple{"C1", "Extracto um", "CL"}, std::tuple{"F2", "Fornecedor dois", "FO"}})
            db().exec("insert into tipo_mov (codigo, descricao, Modulo) values (?, ?, ?)",
                      {std::get<0>(t), std::get<1>(t), std::get<2>(t)});
        db().exec("insert into armazem (CODIGO, DESCRICAO) values ('001', 'Loja')");
        db().exec("insert into tabela_iva (CODIGO, DESCRICAO, taxa, Zona, tipo_compvend) "
                  "values ('A1', 'Normal', 23, 'C', 'V')");
    }
};
}

TEST_F(ConfiguracaoTest, ChecksOfTheCodeBoxesStraightOnTheDatabase)
{
    using Configuracao::Caixa;
    auto v = Configuracao::verifica(Caixa::Iva, "a1");
    EXPECT_TRUE(v.aceite);
    EXPECT_EQ(v.texto, "A1");
    EXPECT_EQ(v.taxa, Currency::fromDouble(23));
    v = Configuracao::verifica(Caixa::Armazem, "   ");
    EXPECT_FALSE(v.procurado);
    EXPECT_EQ(v.texto, "   ");
    EXPECT_FALSE(v.mudaDescricao);
    v = Configuracao::verifica(Caixa::TipoFornecedor, "f2");
    EXPECT_TRUE(v.aceite);
    EXPECT_EQ(v.descricao, "Fornecedor dois");
    v = Configuracao::verifica(Caixa::TipoFornecedor, "c1");
    EXPECT_EQ(v.mensagem, "Este Tipo de Movimento Não Pertence a este Módulo");
    EXPECT_TRUE(v.focoVolta);
    v = Configuracao::verifica(Caixa::Armazem, "1234");
    EXPECT_EQ(v.mensagem, "Armazem Inexistente !");
    EXPECT_EQ(v.texto, "");
}
