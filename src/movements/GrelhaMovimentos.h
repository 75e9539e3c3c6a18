#pragma once
// The grid of a movement window's search tab: its columns over the window's
// table, and the statement that fills it, in date, type and number order.
// The row's own key comes first, hidden, for the deletion and the print.
#include <QList>
#include <QString>
#include <QVariantList>

namespace Movimentos {

enum class FormatoColuna { Texto, Data, Montante };

struct ColunaMov {
    QString titulo;
    QString campo;
    FormatoColuna formato = FormatoColuna::Texto;
};

struct GrelhaMov {
    QString tabela;          // "movcli", "movfor", "movpro"
    QList<ColunaMov> colunas;
};
const GrelhaMov& grelhaMovcli();
const GrelhaMov& grelhaMovfor();
const GrelhaMov& grelhaMovpro();

// "select record, <columns> from <table>" with the conditions `condicoes`
// (each "campo = ?", joined by "and") after "record > 0".
QString ConsultaGrelha(const GrelhaMov& g, const QStringList& condicoes = {});
// The order of every listing of the grid.
QString OrdemGrelha();

}
