/*
 * Validates a typed envelope series, replaces the daily series with it and rebuilds the state of a
 * series from the stored lines. AbreSerie depends on VerificaSerie for the head and first number
 * it expands into rows. In both tables `sit` is 0 for an unused number and -1 for a used one, and
 * that mark, not the colour, decides what is carried over and whether a new series may open.
 */
#include "envelopes/Series.h"

#include "common/Codigos.h"
#include "common/Mensagens.h"
#include "platform/Db.h"

#include <QSet>

namespace Envelopes {

namespace {
constexpr qint64 MaiorNumero = 2147483647;
}

QString tabelaSerie(Serie s)
{
    return s == Serie::Diaria ? QStringLiteral("seried") : QStringLiteral("seriea");
}

VerificacaoSerie VerificaSerie(const QString& texto)
{
    VerificacaoSerie v;
    const QString t = texto.trimmed();
    if (!SoDigitos(t)) {
        v.mensagem = QStringLiteral("O Conteúdo da Nova Série tem que ser numérico !");
        v.naoNumerica = true;
        return v;
    }
    if (t.size() < 6) {
        v.mensagem = QStringLiteral("O Numero da Série tem que ter pelo menos 6 Dígitos");
        return v;
    }
    // This limit also keeps the conversion below within 64 bits; an overflow there would give 0
    // and slip under the maximum.
    if (t.size() > 10) {
        v.mensagem = QStringLiteral("O Numero da Série não pode ter mais de 10 Dígitos");
        return v;
    }
    // "0123456" splits into head "0123" and first number 456, and its highest checked value is
    // 123999. The whole thousand is tested, not the typed number: "2147483000" would fit by itself
    // but is refused because 2147483999 does not.
    const QString cabeca = t.left(t.size() - 3);
    if ((cabeca + QStringLiteral("999")).toLongLong() > MaiorNumero) {
        v.mensagem = QStringLiteral("Esta série contem numeros superiores a 2147483647\r"
                                    "Por favor baixe os numeros de forma a que nenhum numero da série exceda este "
                                    "número!");
        v.erro = true;
        return v;
    }
    v.valida = true;
    v.cabeca = cabeca.toLongLong();
    v.primeiro = t.right(3).toInt();
    return v;
}

bool AbreSerie(const QString& texto)
{
    const VerificacaoSerie v = VerificaSerie(texto);
    if (!v.valida)
        return false;
    Db& d = db();
    Transaction t(d);
    // inside the transaction: no other station frees or takes a number meanwhile
    if (d.scalar(QStringLiteral("select count(*) from seriea where sit = 0")).toInt() > 0) {
        MsgBox(QStringLiteral("Não pode Abrir nova Série , porque ainda tem envelopes anteriores a Processar "));
        return false;
    }
    // The order matters: the old previous series goes first, the free daily numbers are copied
    // with their colours, and only then is the daily table emptied for the new numbers.
    d.exec(QStringLiteral("delete from seriea"));
    d.exec(QStringLiteral("insert into seriea (Numero, sit, cor) select Numero, 0, cor from seried where sit = 0"));
    d.exec(QStringLiteral("delete from seried"));
    QVariantList numeros, sits, cores;
    // "123456" gives 123456 to 123999, which is 544 numbers, and the line after the loop adds
    // 124000, making 545.
    for (int n = v.primeiro; n <= 999; ++n)
        numeros << v.cabeca * 1000 + n;
    numeros << (v.cabeca + 1) * 1000;
    for (qsizetype i = 0; i < numeros.size(); ++i) {
        sits << 0;
        cores << CorLivre;
    }
    d.execLote(QStringLiteral("insert into seried (Numero, sit, cor) values (?, ?, ?)"), {numeros, sits, cores});
    d.exec(QStringLiteral("update configura set ultimaserie = ?"), {texto.trimmed()});
    t.commit();
    return true;
}

void ReorganizaSerie(Serie s)
{
    const QString tabela = tabelaSerie(s);
    Db& d = db();
    Transaction t(d);
    // every number with stored lines, as the lines carry it: plain decimal text
    QSet<QString> comLinhas;
    {
        QSqlQuery q = d.exec(QStringLiteral("select distinct numero from envelopes"));
        while (d.next(q))
            comLinhas.insert(q.value(0).toString());
    }
    QVariantList numeros, sits, cores;
    {
        QSqlQuery q = d.exec(QStringLiteral("select Numero, sit, cor from ") + tabela);
        while (d.next(q)) {
            const qint64 n = q.value(0).toLongLong();
            // Compared as text without leading zeros, the form in which AdicionaLinha stores a
            // number.
            const bool usado = comLinhas.contains(QString::number(n));
            const int sit = usado ? -1 : 0;
            const int cor = usado ? CorEncerrado : CorLivre;
            // Rows already in the right state are left out, so the batch writes only real changes.
            if (q.value(1).toInt() == sit && q.value(2).toInt() == cor)
                continue;
            numeros << n;
            sits << sit;
            cores << cor;
        }
    }
    // The lists are passed in the order of the placeholders, so the number comes last here.
    if (!numeros.isEmpty())
        d.execLote(QStringLiteral("update ") + tabela + QStringLiteral(" set sit = ?, cor = ? where Numero = ?"),
                   {sits, cores, numeros});
    t.commit();
}

}
