#pragma once
// Reading the action history for its viewer: the row sets of "Todos" and of
// the filters (typed texts bound as values), shown in the paged grid model
// and printed through the listing frame's copy.
#include <QDateTime>
#include <QString>
#include <QVariantList>

class PaginaModel;

// The viewer's three filter fields, as typed.
struct FiltroHistorico {
    QString utilizador;  // user code; "*" and "?" are wildcards
    QString texto;       // a piece of the text; "TODOS" means any
    QString data;        // a day, "dd-mm-yyyy"
};

// The date and time as the system writes them ("dd-mm-yyyy hh:mm:ss").
QString textoDataHora(const QDateTime& d);
// A stored date and time ("yyyy-mm-dd hh:mm:ss") as the system writes it.
QString textoDataHoraGravada(const QVariant& gravada);
// The user field on leaving it: a number is written with two digits ("5" →
// "05"); anything else stays as it is.
QString formataCodigoUtilizador(const QString& texto);

// The query's fields, in this order.
namespace ColunaHistorico {
enum { Utilizador, Nome, Observa, Accao, DataHora };
}

class ConsultaHistorico {
public:
    enum class Ordem { Observa, DataHora };

    // Every row.
    static ConsultaHistorico todos(Ordem ordem);
    // The notice for filters that cannot be applied ("Não preencheu qualquer
    // filtro !", "Data Inválida !"), or empty.
    static QString validaFiltro(const FiltroHistorico& f);
    // The rows that pass every filled filter, ordered by text. The filter
    // must have passed validaFiltro.
    static ConsultaHistorico filtrada(const FiltroHistorico& f);

    // The SELECT without its order, its bound values, and its "order by ...".
    const QString& sql() const { return m_sql; }
    const QVariantList& binds() const { return m_binds; }
    const QString& ordem() const { return m_ordem; }

private:
    QString m_sql;
    QVariantList m_binds;
    QString m_ordem;
};

// The viewer's grid: its column heads and the date as the system writes it.
void preparaGrelhaHistorico(PaginaModel& m);
// Shows the rows of `c` in the grid from the first. Throws Erro (the grid is
// then empty).
void mostraHistorico(PaginaModel& m, const ConsultaHistorico& c);
