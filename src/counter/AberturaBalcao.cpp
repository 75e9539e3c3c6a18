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
    tenta([&] { ultima = Configura::ultDatFact(); });
    if (!data.isValid() || (ultima.isValid() && data < ultima)) {
        MsgBox(QStringLiteral("Data Inválida para Facturação !\n"
                              "Não é permitido lançar documentos com datas Anteriores !"));
        return false;
    }
    if (!ultima.isValid() || data > ultima) {
        tenta([&] {
            Transaction t;
            db().exec(QStringLiteral("update configura set UltDatFact = ?"), {FormataDataBD(data)});
            t.commit();
        });
    }
    return true;
}
