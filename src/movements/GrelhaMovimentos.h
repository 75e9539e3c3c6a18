#pragma once
// The grid of a movement window's search tab: its columns over the window's
// table, and the statement that fills it, in date, type and number order.
// The row's own key comes last, hidden, for the deletion and the print.
#include <QList>
#include <QString>
#include <QVariantList>

namespace Movimentos {

enum class FormatoColuna { Texto, Data, Montante };

struct ColunaMov {
    QString titulo;
    QString campo;
    FormatoColuna formato = FormatoColuna::Texto;
    QString amostra = {};  // its widest value (a code's places, a figure's format), read whole
};

struct GrelhaMov {
    QString tabela;          // "movcli", "movfor", "movpro"
    QList<ColunaMov> colunas;
    QString campoParte;      // the party's field: "cliente", "fornecedor", "produto"
};
const GrelhaMov& grelhaMovcli();
const GrelhaMov& grelhaMovfor();
const GrelhaMov& grelhaMovpro();

// "select <columns>, record from <table>" with the conditions `condicoes`
// (each "campo = ?", joined by "and") after "record > 0".
QString ConsultaGrelha(const GrelhaMov& g, const QStringList& condicoes = {});
// The order of every listing of the grid.
QString OrdemGrelha();

// The search tab's filters as they stand: a filter off ("Todos ...") is not
// applied whatever its box holds; a box is compared as it stands.
struct FiltroMov {
    bool todosTipos = true;
    QString tipo;
    bool todasPartes = true;
    QString parte;
    bool umNumero = false;
    QString numero;
};
// The conditions and their values for ConsultaGrelha.
void CondicoesPesquisa(const GrelhaMov& g, const FiltroMov& f, QStringList* condicoes, QVariantList* valores);

// Deletes the account document of row `record` of `tabela` ("movcli",
// "movfor"), and nothing else. Throws registoEliminado() when another
// station deleted it meanwhile, Erro on a failure.
void EliminaMovConta(const QString& tabela, qint64 record);
// Deletes the direct stock line of row `record`, taking its quantity back out
// of the stock with its own effect code (counter untouched), in one
// transaction. A line whose type is in the table under another module than
// "ST" is refused: the refusal's text, nothing changed. Throws as above.
QString EliminaMovStock(qint64 record);

}
