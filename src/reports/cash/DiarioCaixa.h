#pragma once
// The cash book without windows: the two bound queries of a period (the
// movement lines with their type's effect on customer accounts, the
// receipts), the mark of an effect and the password check.
#include <QByteArrayView>
#include <QLatin1StringView>
#include <QString>
#include <QVariantList>

namespace RelCaixa {

struct ConsultaCaixa {
    QString sql;
    QVariantList binds;
};
// The period's movpro lines (bounds "yyyy-mm-dd", inclusive) by date, type,
// number and the order written, with `afecta_cli` and `existe` (1 when the
// type is in tipo_mov).
ConsultaCaixa consultaMovimentos(const QString& dataIni, const QString& dataFim);
// The period's receipts (movcli of type "RB"), by date and number.
ConsultaCaixa consultaRecibos(const QString& dataIni, const QString& dataFim);

// "CR", "DE", "SI" by the first character of `afecta_cli` (exactly), else "NAF".
QString marcaEfeito(const QString& afectaCli);
// The same of `afecta_cli` in UTF-8, as the listing's rows hold it.
QLatin1StringView marcaEfeitoUtf8(QByteArrayView afectaCli);

// Whether `texto` opens the cash book: equal to `passdc` exactly; a missing
// `passdc` lets any text through. Throws Erro when the row cannot be read.
bool passwordCaixa(const QString& texto);

}
