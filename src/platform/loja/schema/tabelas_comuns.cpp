#include "platform/loja/Schema.h"

namespace Schema {

QList<Tabela> tabelasComuns()
{
    Tabela history;
    history.nome = QStringLiteral("History");
    history.campos = {contador(QStringLiteral("record")),
                      texto(QStringLiteral("utilizador"), 2),
                      texto(QStringLiteral("Nome"), 20),
                      dataHora(QStringLiteral("datahora")),
                      texto(QStringLiteral("observa"), 30),
                      texto(QStringLiteral("Accao"), 20)};
    // the movement reduction deletes one day of it
    history.indices = {{QStringLiteral("History_D"), {QStringLiteral("datahora")}, false}};

    // The error log lives in a file of its own, written through a short-lived
    // connection of its own (see the error report), never inside a posting.
    Tabela errorLog;
    errorLog.ficheiro = DbFile::Erros;
    errorLog.nome = QStringLiteral("ErrorLog");
    errorLog.campos = {inteiro(QStringLiteral("ErrNum")),
                       memo(QStringLiteral("ErrDesc")),
                       dataHora(QStringLiteral("datahora")),
                       texto(QStringLiteral("utilizador"), 20)};
    return {history, errorLog};
}

}
