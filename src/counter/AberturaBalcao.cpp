#include "counter/AberturaBalcao.h"

#include "common/Codigos.h"
#include "common/Mensagens.h"
#include "common/TrataErro.h"
#include "platform/Db.h"
#include "stock/Configura.h"

bool ConfirmaDataBalcao(const QString& digitada)
{
    const QDate data = digitada.trimmed().isEmpty() ? QDate() : LeData(digitada);
    QDate ultima;
    // the last date unread: no date is taken against a date not known
    if (!tenta([&] { ultima = Configura::ultDatFact(); }))
        return false;
    if (!data.isValid() || (ultima.isValid() && data < ultima)) {
        MsgBox(QStringLiteral("Data Inválida para Facturação !\n"
                              "Não é permitido lançar documentos com datas Anteriores !"));
        return false;
    }
    // the date not stored: the counter does not open on it (the clerk was
    // told, and confirms it again)
    if (!ultima.isValid() || data > ultima) {
        if (!tenta([&] {
                Transaction t;
                db().exec(QStringLiteral("update configura set UltDatFact = ?"), {FormataDataBD(data)});
                t.commit();
            }))
            return false;
    }
    return true;
}
