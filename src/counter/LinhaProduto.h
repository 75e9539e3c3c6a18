#pragma once
// A product line of the counter sale: the product as the line window shows
// it, the proposed price and discount (the customer's own discount, or the
// card discount and the card promotions), the quantity from dimensions, and
// the discount authorisation that the envelope and frame lines share.
#include "counter/Venda.h"

#include <QDate>
#include <QString>
#include <optional>

// What the discount authorisation asks of the clerk: the movement password
// (true when one was accepted; the clerk is then sessao().UtilizadorMov) and
// the system beep.
class PedeAutorizacao {
public:
    virtual ~PedeAutorizacao() = default;
    virtual bool pedePassMov() = 0;
    virtual void beep() = 0;
};

// The discount D of a line whose maximum is M. A disabled discount field is
// accepted unchecked; above M: five beeps, "Desconto não PERMITIDO!"; up to
// `p_descmin` (read now): accepted; between them: five beeps and the movement
// passwords of two different users. Accepted after the two passwords,
// UtilizadorMov is the first user and UtilizadorMov2 the second; a line
// accepted otherwise carries no second user (UtilizadorMov2 emptied first).
bool AutorizaDesconto(Currency D, Currency M, bool descontoActivo, PedeAutorizacao& pede);

// The product of the line window: name, average cost, sale price, the
// maximum discount, how its quantity is given, whether its situation blocks
// its sale and its stock in all warehouses.
struct ProdutoBalcao {
    QString Codigo;
    QString Nome;
    Currency custo;
    Currency preco;
    Currency DM;
    bool CalcArea = false;
    bool CalcComp = false;
    bool bloqueado = false;
    double Existe = 0;
};
// The product of that code (already filled to 15); nothing when it does not
// exist. Throws Erro.
std::optional<ProdutoBalcao> procuraProdutoBalcao(const QString& codigo);

// The price and the discount proposed for a line, and whether the discount
// field is open.
struct PropostaLinha {
    Currency preco;
    Currency desconto;
    bool descontoActivo = true;
};
// The discount of the promotion of `produto` covering `data` (both limits
// count; of several, the latest start, then the first stored), 0 when empty;
// nothing without one. Throws Erro.
std::optional<Currency> DescontoPromocao(const QString& produto, const QDate& data);

// Without card: the customer's own discount, fixed when above 0.
PropostaLinha propostaCliente(Currency preco, Currency descCli);
// With card: the promotion of `produto` covering `data` (both limits count; of
// several, the latest start, then the first stored) gives its price or takes
// its discount off the price, the discount 0 and closed; without one the
// discount is the card percentage + `descontocartao`, open. Throws Erro.
void propostaCartao(const QString& produto, const QDate& data, Currency percCartao, PropostaLinha& p);

// The quantity of a product sold by area or by perimeter, to four places.
Currency CalculaArea(Currency comprimento, Currency largura);
Currency CalculaPerimetro(Currency comprimento, Currency largura);

// The loyalty card check of `numero` on the sale date.
enum class EstadoCartao { Invalido, Expirado, Valido };
// Valido gives the card holder's code in *cliente. A card whose validity is
// missing is valid; an empty validity has always expired. Throws Erro.
EstadoCartao VerificaCartao(const QString& numero, const QDate& data, QString* cliente);

// The document type chosen at the closing: a type of the counter's module
// ("FC"; one without a module passes) with its description and the number
// its next document would take (a preview: the posting takes its own).
struct TipoBalcao {
    enum class Estado { Inexistente, OutroModulo, Bom } estado = Estado::Inexistente;
    QString descricao;
    QString numero;
};
// Throws Erro.
TipoBalcao verificaTipoBalcao(const QString& tipo);
