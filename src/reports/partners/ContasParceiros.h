#pragma once
// The customer and supplier account statements and trial balances without
// windows: what tells the twins apart, how a movement counts in each, the one
// bound query of a statement and of a trial balance, and their sums.
#include "movements/Efeitos.h"
#include "platform/Currency.h"
#include "reports/partners/CodigosRelatorio.h"
#include "reports/partners/ListasParceiros.h"

#include <QByteArrayView>
#include <QDate>
#include <QHash>
#include <QStringList>
#include <QString>
#include <QVariantList>

namespace RelParceiros {

// What a statement takes from a movement: the effect code's second character
// read as "+" or, whatever else it holds, as "-".
Movimentos::DebitoCredito efeitoExtracto(const QString& afecta, Currency totalDoc);
// What a trial balance takes from it: the shared rule as it stands (a second
// character other than "+" or "-" counts nothing).
Movimentos::DebitoCredito efeitoBalancete(const QString& afecta, Currency totalDoc);
// The two of the effect code in UTF-8, as a listing's rows hold it.
Movimentos::DebitoCredito efeitoExtractoUtf8(QByteArrayView afecta, Currency totalDoc);
Movimentos::DebitoCredito efeitoBalanceteUtf8(QByteArrayView afecta, Currency totalDoc);

// ------------------------------------------------------------ statements

struct DescricaoExtracto {
    QString objecto;         // WExtCli / WExtFor
    QString caption;
    QString tabela;          // movcli / movfor
    QString campoParceiro;   // cliente / fornecedor
    QString tabelaParceiro;  // clientes / fornecedor
    TipoCodigo codigo;
    QString nomeCodigo, nomeDescricao, nomePesquisa, textoPesquisa;  // PCliente, DCliente, P_C, "&C"
    QString rotulo, adicionar, retirar;  // the captions of Label1, Adicionar, Retirar
    QString rotuloCodigo;    // "Codigo do Cliente..:" on the header
    bool semVB;              // customers pass over "VB" documents everywhere
    bool comObs;             // suppliers print each movement's remark under it
    bool ordena;             // customers sort the list by a clicked heading
};
const DescricaoExtracto& descricaoExtracto(Parceiro p);

// True for a "VB" document (its type trimmed, in any case) that `p`'s
// statement passes over.
bool passaVB(Parceiro p, const QString& tipo);
// The same of the type in UTF-8, as a listing's rows hold it.
bool passaVBUtf8(Parceiro p, QByteArrayView tipo);
// Whether that type is "VB" (trimmed, in any case), whoever the partner.
bool tipoVB(QByteArrayView tipo);

struct Consulta {
    QString sql;
    QVariantList binds;
};
// Every dated movement of each of `codigos` (the codes as listed), the
// partners in the list's order (a code listed twice, twice), each one's in
// date order: fields data, tipo, numero, afecta, totaldoc, obs, descricao (the
// type's, null when the type is not in the table) and comTipo (1 when it is),
// and what tells the partners apart: for one code nothing; for codes of digits
// alone in ascending order, where the engine reads several keys apart
// (Sql::chavesNumaLeitura), the field parceiro (the partner's code as stored,
// the rows in the order of the index on the partner and the date, with no
// sort); else the field entrada (the code's place in `codigos`, from 0). The
// codes are bound values, a few hundred a statement at most.
Consulta consultaExtractos(Parceiro p, const QStringList& codigos);
// The list of a run of statements cut into the lists read each in one
// statement: up to a few hundred codes where the engine reads several keys
// faster together; else runs of codes of digits alone in ascending order, and
// any other code alone.
QList<QStringList> leiturasExtractos(const QStringList& codigos);

// The partner as the statement's header shows it (empty fields when it is
// not in its table). Throws Erro.
struct FichaExtracto {
    QString deferencia, nome, morada, local, codpost, localidade, contribuinte;
};
FichaExtracto fichaExtracto(Parceiro p, const QString& codigo);
// The same of each of `codigos`, read together (a code not in its table has
// none). Throws Erro.
QHash<QString, FichaExtracto> fichasExtracto(Parceiro p, const QStringList& codigos);

// A debit and a credit summed, and their balance.
struct Saldo {
    Currency debito, credito;
    Currency saldo() const { return debito - credito; }
    Saldo& operator+=(const Movimentos::DebitoCredito& e)
    {
        debito += e.debito;
        credito += e.credito;
        return *this;
    }
};

// ------------------------------------------------------------ trial balances

struct DescricaoBalancete {
    QString objecto;           // WBalCli / WBalFor
    QString caption;
    QString nomeTodos, textoTodos;        // Todos_Cli "Todos Clientes"
    QString nomeCodigo, nomeDescricao;    // ClienteIni, DClienteIni
    QString rotuloCodigo, rotuloSituacao;
    QString textoFechar;
    TipoCodigo codigo;
    QString mensagem;          // an unknown code
    QString pergunta;          // the question's title
    QString titulo;            // the header's title
    QString colunaNome;        // the first heading
    bool totaisEm6;            // the grand totals set "courier new" 6 after their rule
};
const DescricaoBalancete& descricaoBalancete(Parceiro p);

// The selection as the window's fields hold it: dates as "dd-mm-yyyy"; the
// code and the situation as typed.
struct SelecaoBalancete {
    QString dataIni, dataFim;
    bool todos = true;
    QString codigo;
    bool todasSituacoes = true;
    QString situacao;
    bool porNome = false;
};

// The selected partners (customers but "00000000", suppliers of a record
// above 0; the code and the situation equal to the fields unless all), each
// joined to its movements (customers' "VB" documents left out), by code or
// by name then code: fields codigo, nome, data, afecta, totaldoc and
// movimento (0 on the one row of a partner without movements).
Consulta consultaBalancete(Parceiro p, const SelecaoBalancete& s);

// The four sums of a partner line: the period's debit and credit, and both
// accumulated up to the end date.
struct SomasBalancete {
    Saldo periodo, acumulado;
    SomasBalancete& operator+=(const SomasBalancete& o)
    {
        periodo.debito += o.periodo.debito;
        periodo.credito += o.periodo.credito;
        acumulado.debito += o.acumulado.debito;
        acumulado.credito += o.acumulado.credito;
        return *this;
    }
};
class CalcSaldos {
public:
    CalcSaldos(const QDate& inicio, const QDate& fim) : m_inicio(inicio), m_fim(fim) {}
    // A movement dated "yyyy-mm-dd": up to the end date it counts in the
    // accumulated sums, from the start date on also in the period's. One
    // without a date or an effect code counts nowhere.
    void soma(const QString& data, const QString& afecta, Currency totalDoc);
    // The same of a movement's date read (invalid: none) and its effect.
    void soma(const QDate& dia, const Movimentos::DebitoCredito& efeito);
    const SomasBalancete& somas() const { return m_somas; }
    void limpa() { m_somas = {}; }

private:
    QDate m_inicio, m_fim;
    SomasBalancete m_somas;
};

}
