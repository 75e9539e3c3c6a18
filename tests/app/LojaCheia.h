#pragma once
// A shop whose rows fill every field the windows of the menu show: the
// longest texts, the widest codes and figures, and the figures below zero.
#include "support/Fixtures.h"

#include "common/Historico.h"

namespace {

// A few rows whose texts fill their fields, and whose codes and figures are
// the widest their columns show: every place of a code, every place of a
// figure's format, the sign where a figure may be below zero.
inline void preenche()
{
    db().exec("insert into utilizadores (Codigo, Login, Password, PassMov) values "
              "('01', 'SUPERVISOR', 'x', 'S01'), ('02', 'ANTONIO FERNANDES SA', 'x', 'A02')");
    db().exec("insert into armazem (CODIGO, DESCRICAO) values ('001', 'ARMAZEM CENTRAL DA LOJA'), "
              "('002', 'ARMAZEM DO PISO DE BAIXO')");
    db().exec("insert into tabela_iva (CODIGO, DESCRICAO, taxa, Zona, tipo_compvend) values "
              "('01', 'TAXA NORMAL DO CONTINENTE', 23, 'C', 'V'), ('02', 'TAXA REDUZIDA', 100.125, 'T', 'C')");
    // every effect a type may have, "D+" the widest in most fonts
    db().exec("insert into tipo_mov (codigo, descricao, Modulo, afecta_iva, e_devolucao, afecta_cli, afecta_for, "
              "afecta_stk) values ('VD', 'VENDA A DINHEIRO COM FACTURA', 'CL', 'S', 'N', 'D+', 'NA', 'S+'), "
              "('FA', 'FACTURA', 'CL', 'S', 'N', 'D+', 'D+', 'S+'), ('NC', 'NOTA DE CREDITO', 'FC', 'S', 'S', "
              "'C-', 'C-', 'E-'), ('DV', 'DEVOLUCAO', 'FF', 'N', 'S', 'S-', 'S-', 'E+')");
    RegistaHistorico(QStringLiteral("Cri.Ficheiro Clientes 00000001"), QStringLiteral("C"));
    // product codes of all their 15 places in the grids that list them: a
    // composition, a kit, a frame group and a frame configuration. The
    // product window opens on the first, a composite with the widest
    // figures: a component's quantity and cost below zero, its stock's in
    // and out to six whole places, a stock and its value below zero
    db().exec("insert into produto (codigo, nome, familia, situacao, fornec_ext, COMPOSTO, prec_medio, encomendar, "
              "enc_minima) values ('000000000000000', 'MOLDURA DE MADEIRA', '000', '0', '00000000', 1, 0.99, -1, "
              "999999), "
              "('888888888888888', 'VIDRO ANTI-REFLEXO', '888', '8', '88888888', 0, 999999.99, 0, 0), "
              "('999999999999999', 'PAPEL FOTOGRAFICO', '999', '9', '99999999', 0, 9999999.99, 0, 0)");
    db().exec("insert into composicao (produtobase, produtoref, quantref) values "
              "('000000000000000', '888888888888888', -0.999999)");
    db().exec("insert into proacu (produto, armazem, qea, qsa) values "
              "('000000000000000', '001', 999999.75, 0.25), ('000000000000000', '002', 0.25, 99999.75)");
    db().exec("insert into promocoes (produto, dataini, datafim, preco, desconto) values "
              "('000000000000000', '2026-12-01', '2026-12-31', 9999999.99, 100)");
    db().exec("insert into fam_produto (COD_FAM, DES_FAM, perc, NumMetros, EncMin, MaxStkMin) values "
              "('000', 'MOLDURAS', 100, 9999, 9999, 9999)");
    // customers and suppliers of all their 8 places, their documents' and the
    // stock lines' widest figures
    for (const char* t : {"clientes", "fornecedor"})
        db().exec(QStringLiteral("insert into %1 (CODIGO, NOME, FAMILIA, SITUACAO, CONTRIBUINTE, TELEFONE_1, "
                                 "TELEFONE_2) values ('00000000', 'JOAQUIM DA SILVA', '000', '0', '000000000000', "
                                 "'000000000000000', '000000000000000')")
                      .arg(QLatin1String(t)));
    db().exec("insert into movcli (Cliente, Data, Tipo, Numero, Obs, TotalDoc, utilizador) values "
              "('00000000', '2026-12-15', 'FA', '0000000000', 'PAGO', -99999999.99, '01')");
    db().exec("insert into movfor (Fornecedor, Data, Tipo, Numero, Obs, TotalDoc) values "
              "('00000000', '2026-12-15', 'FA', '0000000000', 'PAGO', -99999999.99)");
    db().exec("insert into movpro (produto, armazem, data, tipo, numero, pcusto, punit, quant, totalnormal, "
              "utilizador, utilizador2) values ('000000000000000', '001', '2026-12-15', 'VD', '0000000000', "
              "-9999999.99, -9999999.99, -9999.99, -9999999.99, '01', '02')");
    // the reference tables' codes of all their places
    db().exec("insert into postais (CODIGO, DESCRICAO) values ('0000000', 'VILA NOVA DE GAIA')");
    db().exec("insert into situacao (CODIGO, DESCRICAO) values ('0', 'SITUACAO NORMAL')");
    for (const char* t : {"fam_cliente", "fam_fornece"})
        db().exec(QStringLiteral("insert into %1 (COD_FAM, DES_FAM) values ('000', 'REVENDEDORES')")
                      .arg(QLatin1String(t)));
    for (const char* t : {"observacoes", "obsmold"})
        db().exec(QStringLiteral("insert into %1 (Obs) values ('ENTREGAR AO FIM DA TARDE')").arg(QLatin1String(t)));
    // a frame order of every place of its number, total and measures; its
    // calls; a holiday of the counters
    db().exec("insert into molduras (numero, data, cliente, nomecli, telefonecli, tipotrabalho, dataentrega, "
              "situacao, total, orcacomp, orcalarg, enccomp, enclarg, facttipo, factnum, prodfabric) values "
              "(9999999, '2026-12-15', '00000000', 'JOAQUIM DA SILVA', '000000000000000', 'QUADRO', '2026-12-31', "
              "'P', -999999.99, 9999.99, 9999.99, 9999.99, 9999.99, 'FA', '0000000000', '000000000000000')");
    db().exec("insert into moldlin (numero, produto, pdescricao, quant, pcusto, pvenda, tipocalc, obs, aguarda) "
              "values (9999999, '000000000000000', 'MOLDURA DE MADEIRA', 9999.99, 999999.99, 999999.99, 'A', "
              "'CANTO', -1)");
    db().exec("insert into HistTelefMold (Numero, Data, Hora, Descricao, Insistencia) values "
              "(9999999, '2026-12-15', '23:59', 'NAO ATENDE', '2026-12-31')");
    db().exec("insert into ConfiguraTelefMold (Descricao, Dias) values ('NAO ATENDE', '99')");
    db().exec("insert into configuracontadoresferiados (Dia, Mes, Ano, Descricao) values "
              "('25', '12', '2026', 'NATAL')");
    // a kit's and a frame configuration's lines: quantities to four whole
    // places, amounts filling their fields, below zero
    db().exec("insert into kit (Codigo, Descricao, Preco) values ('001', 'KIT DE REVELACAO', -9999999.99)");
    db().exec("insert into kitlin (kit, produto, pdescricao, quant, preco, pmc) values "
              "('001', '888888888888888', 'VIDRO ANTI-REFLEXO', -9999.99, -99999999.99, -99999999.99)");
    db().exec("insert into TabProMold (Codigo, Descricao) values ('001', 'MOLDURAS DE MADEIRA')");
    db().exec("insert into tabprolinmold (tabpro, produto, descricao) values "
              "('001', '000000000000000', 'MOLDURA DE MADEIRA')");
    db().exec("insert into tabdivmolduras (Codigo, Descricao) values ('001', 'PASSE-PARTOUT')");
    db().exec("insert into tabdivlinmold (tabdiv, produto, descricao, quant, pcusto, pvenda) values "
              "('001', '888888888888888', 'VIDRO ANTI-REFLEXO', -9999.999999, -99999999.99, -99999999.99)");
}

}
