/*
 * Keeps the main window's menu as plain data, so that menus can be changed here without touching
 * the code that builds them. The tree is not stored as such: it follows from the level and the
 * order of the rows in itens. The two short lists name the bar menus that each profile hides, and
 * refer to the table by code. Codes are therefore the link between all the parts, and a change to
 * one has to be made wherever it is repeated, including the constants in the header.
 */
#include "shell/MenuPrincipal.h"

#include <QStringList>

namespace MenuPrincipal {

// A row belongs to the nearest row above it with a lower level. "d01" is followed by "d0101" at
// level 2 and so is a submenu, while "d04" is followed by "d05" at its own level and is a plain
// item. The place comes from the level alone, not from the code: "d0401" is in the submenu "d06",
// and "d0104" stands directly in "D00". Moving a row can thus change its parent.
const QList<Item>& itens()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // good. Values are given by position: a row that sets only ignoraErros still needs nullptr for
    // the shortcut and the repeated item before it. The last menu's rows name the item they
    // repeat, as "Op1" does with "M06", and that code must be spelt as in its own row, including
    // upper and lower case.
    static const QList<Item> tabela = {
        {0, "T00", "&Tabelas"},
        {1, "t01", "Tabela de I.V.A."},
        {1, "t02", "Tabela de Armazens"},
        {1, "t03", "Tabela de Codigos Postais"},
        {1, "t04", "Tabela de Tipos  Movimento"},
        {1, "t05", "Tabela de Situações"},
        {1, "t06", "Tabela de Familias de Clientes"},
        {1, "t07", "Tabela de Familia de Fornecedores"},
        {1, "t08", "Tabela de Familia de Produtos"},
        {1, "t09", "Tabela de Utilizadores"},
        {1, "t10", "Tabela de Kits"},
        {1, "t11", "Tabela de Observações de Envelopes"},
        {1, "t12", "Tabela de Configuração de Molduras"},
        {1, "t13", "Tabela de Observações de Molduras"},
        {1, "t14", "Tabela de Grupos de Molduras"},
        {1, "t15", "Tabela de Promoções"},

        {0, "L00", "&List.Tabelas"},
        {1, "L01", "Armazens"},
        {1, "L02", "Codigos Postais"},
        {1, "L03", "Familias Clientes"},
        {1, "L04", "Familias de Fornecedores"},
        {1, "L05", "Familias Produtos"},
        {1, "L06", "Situações"},
        {1, "L07", "Tipos de Movimento"},
        {1, "L08", "Tabela I.V.A."},

        {0, "F00", "&Ficheiros"},
        {1, "f01", "Ficheiro de Clientes"},
        {1, "f02", "Ficheiro de Fornecedores"},
        {1, "f03", "Ficheiro de Produtos"},

        {0, "M00", "&Movimentos"},
        {1, "M01", "Directamente em Clientes"},
        {1, "M02", "Directamente em Fornecedores"},
        {1, "M03", "Directamente em Stocks"},
        {1, "M06", "Front Office"},
        {1, "m08", "Lançamento de Envelopes"},
        {1, "m09", "Lançamento de Molduras"},
        {1, "m10", "Eliminar Vendas / Emissão de 2ª Vias"},

        {0, "D00", "List. &Diversas"},
        {1, "d01", "De Clientes"},
        {2, "d0101", "Extracto de Conta"},
        {2, "d0102", "Diário de Movimentos"},
        {2, "d0103", "Balançete"},
        {2, "d0105", "Listagem de Clientes"},
        {2, "d0106", "Movimento Cartão"},
        {2, "movcarthist", "Mov Cartões com Histórico"},
        {1, "d02", "De Fornecedores"},
        {2, "d0201", "Listagem de Fornecedores"},
        {2, "d0202", "Extracto de Fornecedores"},
        {2, "d0203", "Balancete de Fornecedores"},
        {2, "d0204", "Diário de Movimentos"},
        {2, "d0205", "Listagem de Pagamentos"},
        {1, "d03", "De Stocks"},
        {2, "d0301", "Listagem de Produtos"},
        {2, "d0302", "Mapa de Inventário "},
        {2, "d0303", "Balancete de Produtos"},
        {2, "d0304", "Diário de Movimentos"},
        {2, "d0305", "Vendas (Diversas)"},
        {2, "d0306", "Mapa de Encomendas"},
        {2, "d0307", "Listagem de Vendas Mensal"},
        {2, "d0308", "Listagem de 0 Loja > 0 Arm"},
        {1, "d06", "De Molduras"},
        {2, "d0401", "Listagem de Molduras"},
        {2, "d0402", "Listagem de Produtos em Mold."},
        {2, "d0403", "Listagem de Mold (por Baguetes)"},
        {1, "d07", "De Envelopes"},
        {2, "d0701", "Saida de Produtos (Kits)", nullptr, nullptr, true},
        {2, "mnuImpMovEnvelopes", "Movimento de Envelopes"},
        {1, "d04", "Diário de Caixa"},
        {1, "d05", "Listagem de Venda de Produtos"},
        {1, "d08", "Mapa de Iva"},
        {1, "d0104", "Mapa de Antiguidade de Saldos"},
        {1, "mnuImpEncMold", "Encomendas de Produtos"},
        {1, "mnuImpdescot", "Listagem de Descontos"},

        {0, "U00", "&Utilitários"},
        {1, "u01", "Verificação do Histórico"},
        {1, "u02", "Recuperação da Base de dados"},
        {1, "recs", "Recuperação de Acumulados de Stocks"},
        {1, "u03", "Configuração do Tipo de Papel"},
        {1, "u04", "Configurações Gerais"},
        {1, "u05", "Introdução de Séries de Envelopes"},
        {1, "u07", "Verificação de Pmc(Compostos)"},
        {1, "u08", "Verificação de Stocks (< 0)", nullptr, nullptr, true},
        {1, "orgenv", "Organização de Envelopes"},
        {1, "mnuUtilReduz", "Redução de Movimentos"},
        {1, "mnuConvEuros", "Converter os Valores em Euros"},
        {1, "mnuAltIva", "Alterar Iva dos Produtos"},
        {1, "mnuverstkmold", "Verificação de stock Talões Molduras"},
        {1, "mnuConfHorarios", "Configuração de Horarios"},
        {1, "mnuTelefMold", "Configuração de Hist. Molduras"},

        {0, "mnuDiv", "&Diversos"},
        {1, "info", "Inf&o"},
        {1, "mnuHorarios", "Horários", "Ctrl+H"},
        {1, "mnuTelef", "Telefonemas Molduras", "Ctrl+T"},

        {0, "saida", "Sair ( &5 )"},

        {0, "BDireito", "bdir"},
        {1, "bd1", "Bloquear o Sistema com Password"},
        {1, "bd2", "Bloco de Notas"},

        {0, "Users", "Opções &Disponiveis"},
        {1, "Op1", "Front Office (Vendas)", nullptr, "M06"},
        {1, "Op2", "Molduras", nullptr, "m09"},
        {1, "Op3", "Envelopes", nullptr, "m08"},
        {1, "Op4", "Séries de Envelopes", nullptr, "u05"},
        {1, "op5", "Listagem de Molduras", nullptr, "d0401"},
        {1, "op6", "Listagem de Venda de Produtos", nullptr, "d05"},
        {1, "op07", "Listagem de Produtos em Molduras", nullptr, "d0402"},
        {1, "op08", "Saida de Produtos (Kits)", nullptr, "d0701"},
        {1, "mnuEncPro", "Encomenda de Produtos", nullptr, "mnuImpEncMold"},
    };
    return tabela;
}

QStringList menusSoSupervisor()
{
    // Only codes of level 0 belong here, as these are menus of the bar. "mnuDiv" and "saida" are
    // in neither list, so neither profile hides them through these lists. A new bar menu meant for
    // one profile has to be added to the list of the other's hidden menus.
    return {QStringLiteral("T00"), QStringLiteral("L00"), QStringLiteral("F00"),
            QStringLiteral("M00"), QStringLiteral("D00"), QStringLiteral("U00")};
}

// Its items repeat windows that the full menu already offers, so the supervisor profile loses no
// window by hiding it.
QStringList menusSoCurto() { return {QStringLiteral("Users")}; }

}
