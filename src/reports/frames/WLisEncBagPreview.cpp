#include "reports/frames/WLisEncBagPreview.h"

namespace RelMolduras {

void ShowProdutos(const ConsultaProdutos&, const QMap<QString, Currency>&, QWidget*) {}

}
