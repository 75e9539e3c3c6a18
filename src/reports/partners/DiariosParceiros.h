#pragma once
// The customer and supplier movement journals without windows: what tells the
// twins apart, the selection their fields make, the "VB" guard of the
// customer journal, the one bound query over a date range and the grand sums.
#include "platform/Currency.h"
#include "reports/partners/CodigosRelatorio.h"
#include "reports/partners/ListasParceiros.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

namespace RelParceiros {

// The number of movement-type boxes of a journal.
inline constexpr int CaixasTipo = 7;

struct DescricaoDiario {
    QString objecto;        // WDiaCli / WDiaFor
    QString caption;
    QString tabela;         // movcli / movfor
    QString campoParceiro;  // cliente / fornecedor
    QString titulo;         // the words between the header's arrows
    int xTitulo;
    QString colunaParceiro; // the heading at x 25
    QString modulo;         // the module the type lookup offers
    TipoCodigo codigo;
    // The customer journal refuses "VB" in a type box and passes over its
    // documents; it rounds each amount to cents before printing and summing.
    bool semVB;
    bool arredonda;
};
const DescricaoDiario& descricaoDiario(Parceiro p);

// The selection as the window's fields hold it: dates as "dd-mm-yyyy".
struct SelecaoDiario {
    QString dataIni, dataFim;
    bool todos = true;
    QString codigo;
    bool todosTipos = true;
    QStringList tipos;  // the seven boxes, in order
};

// The first box whose trimmed text is "VB", whatever todosTipos says; -1 when
// none (and always -1 in a journal that lists "VB").
int caixaVB(Parceiro p, const QStringList& tipos);

struct ConsultaDiario {
    bool semTipos = false;  // types asked for and every box blank: no query
    QString sql;            // fields data, parceiro, tipo, numero, valor, descontov, totaliva, totaldoc
    QVariantList binds;
};
// The documents of the range (both ends in; a blank or invalid date selects
// nothing), of the trimmed code unless all, of the trimmed non-blank types
// unless all, by date, type and number.
ConsultaDiario consultaDiario(Parceiro p, const SelecaoDiario& s);

// The four amounts of one document line and the run's sums.
struct ValoresDiario {
    Currency valor, desconto, iva, total;
};
class SomasDiario {
public:
    explicit SomasDiario(Parceiro p) : m_arredonda(descricaoDiario(p).arredonda) {}
    // The amounts a line prints (rounded to cents in the customer journal,
    // as stored in the supplier one), added to the sums.
    ValoresDiario acumula(const ValoresDiario& v);
    const ValoresDiario& somas() const { return m_somas; }

private:
    bool m_arredonda;
    ValoresDiario m_somas;
};


}
