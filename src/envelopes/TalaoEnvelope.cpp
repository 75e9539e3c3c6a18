/*
 * Prints an envelope's ticket in two stages: the rows are read whole into a list, then the page is
 * laid out from that list with a running y coordinate. The heading takes the customer and date
 * from the first row, the body adds up the line values as it prints them, and the foot takes the
 * discount off that sum. The answer of the call that ends the page is passed on to the caller.
 */
#include "envelopes/TalaoEnvelope.h"

#include "common/Arredondamento.h"
#include "common/Codigos.h"
#include "platform/Currency.h"
#include "platform/Db.h"
#include "report/Documentos.h"
#include "report/FormataValor.h"
#include "report/Impressao.h"

#include <QCoreApplication>
#include <QList>
#include <QSqlQuery>

namespace Envelopes {

namespace {

struct LinhaTalao {
    QString cliente, data, descpro, obs;
    Currency desconto, punit;
    double quant = 0;
};

const QString Traco = QString(70, QLatin1Char('-'));

}

bool ImpTalaoEnv(const QString& numero)
{
    QCoreApplication::processEvents();
    // Filled inside a block of its own, so the query is gone before the first printing call and a
    // failed read cannot leave a page half printed.
    QList<LinhaTalao> linhas;
    {
        QSqlQuery q = db().exec(QStringLiteral("select cliente, desconto, descpro, quant, punit, obs, data from envelopes "
                                               "where numero = ? order by record"),
                                {numero});
        while (db().next(q))
            linhas.append({q.value(0).toString(), q.value(6).toString(), q.value(2).toString(), q.value(5).toString(),
                           Currency::fromDb(q.value(1)), Currency::fromDb(q.value(4)), q.value(3).toDouble()});
    }
    if (linhas.isEmpty())
        return true;

    const int d = Destino::Impressora;
    InicioImpressao(d, false);
    LetraDocumento(12, true);
    ImpTexto(d, 10, 55, QStringLiteral("CLIENTE : ") + linhas.first().cliente);
    LetraDocumento(10, false);
    // the envelope the ticket is of: its number and the date it was taken in
    ImpTexto(d, 20, 0, QStringLiteral("ENVELOPE N.º:  ") + numero);
    ImpTexto(d, 20, 55, QStringLiteral("DATA :  ") + FormataData(linhas.first().data));
    ImpTexto(d, 30, 0, Traco);
    ImpTexto(d, 35, 0, QStringLiteral("Descrição                   Quant        P.Unit           Total"));
    ImpTexto(d, 40, 0, Traco);

    // The first row's percentage serves for the whole ticket and is applied once, to the total.
    const Currency percentagemDesconto = linhas.first().desconto;
    int y = 45;
    Currency total;
    for (const LinhaTalao& l : linhas) {
        // a description wider than its column goes on in the lines below
        // it, in the ticket's own face
        const QStringList descricao = LinhasNaColuna(l.descpro, 0, 60);
        // Three description lines at y = 45 land on 45, 49 and 53; the remark or the next row then
        // starts at 57.
        for (int i = 0; i < descricao.size(); ++i)
            ImpTexto(d, y + 4 * i, 0, descricao[i]);
        ImpTexto(d, y, 60, TextoSimples(l.quant));
        // the price with every place its line value counts
        ImpTexto(d, y, 70, FormataValor(l.punit, CasasAMostrar(l.punit)));
        const Currency valor = l.punit * l.quant;
        ImpTexto(d, y, 105, FormataValor(valor));
        total += valor;
        y += 4 * int(descricao.size());
        // A remark of one character counts as none; a longer one takes a line of its own.
        if (l.obs.trimmed().size() > 1) {
            ImpTexto(d, y, 0, l.obs);
            y += 4;
        }
    }
    // Rounded once, here, so the discount printed and the one subtracted below are the same
    // figure.
    const Currency desconto = ArredondaInteiro(percentagem(total, percentagemDesconto), 0);
    y += 2;
    ImpTexto(d, y, 0, Traco);
    y += 4;
    LetraDocumento(12, false);
    ImpTexto(d, y, 60, QStringLiteral("DESCONTO..:"));
    ImpTexto(d, y, 93, FormataValor(desconto));
    y += 7;
    LetraDocumento(12, true);
    ImpTexto(d, y, 60, QStringLiteral("TOTAL.....:"));
    ImpTexto(d, y, 93, FormataValor(total - desconto));
    LetraDocumento(12, false);
    return FimCopia(d);
}

}
