// The checks of the configuration window's code boxes, without the window.
#include "platform/Currency.h"
#include "support/Fixtures.h"
#include "tables/Configuracao.h"

#include <QSqlRecord>
#include <functional>
#include <tuple>
#include <utility>

namespace {
// Checks the configuration's code boxes and its saving straight on the database. The fixture seeds
// two movement types of different modules, one warehouse and one tax rate. The first test hands
// typed texts to verifica and reads the verdict: accepted or not, the text to show, the message
// and whether the focus returns. The second reads the stored values with le, spoils one text at a
// time in a copy, and expects grava to throw and both tables to stay as they were.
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
    // Blanks are not looked up at all: the text comes back untouched and the description is left
    // alone.
    v = Configuracao::verifica(Caixa::Armazem, "   ");
    EXPECT_FALSE(v.procurado);
    EXPECT_EQ(v.texto, "   ");
    EXPECT_FALSE(v.mudaDescricao);
    v = Configuracao::verifica(Caixa::TipoFornecedor, "f2");
    EXPECT_TRUE(v.aceite);
    EXPECT_EQ(v.descricao, "Fornecedor dois");
    // The row C1 exists, but with module CL, so the refusal is about the module and not about a
    // missing code.
    v = Configuracao::verifica(Caixa::TipoFornecedor, "c1");
    EXPECT_EQ(v.mensagem, "Este Tipo de Movimento Não Pertence a este Módulo");
    EXPECT_TRUE(v.focoVolta);
    // An unknown code is emptied from the box, unlike the blanks above.
    v = Configuracao::verifica(Caixa::Armazem, "1234");
    EXPECT_EQ(v.mensagem, "Armazem Inexistente !");
    EXPECT_EQ(v.texto, "");
}

// A text that is not valid Unicode in any text of the record is refused,
// naming its field, before any of the rows is written.
TEST_F(ConfiguracaoTest, ATextThatIsNotValidUnicodeIsRefusedAndNothingWritten)
{
    // A high surrogate with no low one after it: a QString can hold it, but it has no valid UTF-8
    // form.
    const QString partido = QStringLiteral("Meio") + QChar(0xD800) + QStringLiteral("Surrog");
    db().exec("update configura set ObsVenda1 = 'Obrigado', c_tipo0 = 'C1'");
    db().exec("update Firma set L2 = 'Rua Direita 1'");
    auto linhas = [] {
        QStringList out;
        for (const char* t : {"configura", "Firma"}) {
            QSqlQuery q = db().exec(QStringLiteral("select * from %1").arg(QLatin1String(t)));
            while (q.next())
                for (int i = 0; i < q.record().count(); ++i)
                    out << q.value(i).toString();
        }
        return out;
    };
    const QStringList antes = linhas();
    const Configuracao::Valores lidos = Configuracao::le();
    // The name is the one expected in the message. The lines start at L2, so L7 is linhas[5].
    const std::pair<const char*, std::function<void(Configuracao::Valores&)>> casos[] = {
        {"ObsVenda2", [&](auto& v) { v.obsVenda2 = partido; }},
        {"L7", [&](auto& v) { v.linhas[5] = partido; }},
        {"passdc", [&](auto& v) { v.passdc = partido; }},
        {"c_tipo3", [&](auto& v) { v.cTipo[3] = partido; }},
        {"f_tipo6", [&](auto& v) { v.fTipo[6] = partido; }},
        {"PMoldura", [&](auto& v) { v.pMoldura = partido; }},
        {"tipodefaultbalcao", [&](auto& v) { v.tipoBalcao = partido; }},
    };
    for (const auto& [campo, muda] : casos) {
        SCOPED_TRACE(campo);
        // A fresh copy each time, so the spoilt text of an earlier case cannot be the one refused.
        Configuracao::Valores v = lidos;
        v.obsVenda1 = "Volte sempre";  // a change that would go first
        muda(v);
        try {
            Configuracao::grava(v);
            ADD_FAILURE() << "stored";
        } catch (const Erro& e) {
            EXPECT_EQ(e.numero(), ErrNo::TipoIncompativel);
            EXPECT_EQ(e.descricao(), QStringLiteral("O campo %1 tem um carácter inválido.").arg(QLatin1String(campo)));
        }
        EXPECT_EQ(linhas(), antes);
    }
}
