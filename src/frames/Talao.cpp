/*
 * Lays out and prints the customer's ticket for a frame order, and reads a stored order into the
 * structure the ticket is printed from. talaoGuardado fills a Talao from the order and its lines;
 * ImprimeTalao reads the firm's name once and runs the same layout three times. The layout places
 * each text at fixed coordinates, row first, and takes its font from the session, which is changed
 * as the page goes down.
 */
#include "frames/Talao.h"

#include "common/Codigos.h"
#include "common/TrataErro.h"
#include "platform/Db.h"
#include "platform/Erro.h"
#include "platform/Sessao.h"
#include "report/FormataValor.h"
#include "report/Impressao.h"
#include "stock/Configura.h"

namespace Molduras {

namespace {
constexpr int P = Destino::Impressora;

// The font is kept in the session, not passed to ImpTexto, so a setting lasts until the next call
// and each bold passage has to be switched off again.
void letra(double tamanho, bool negrito)
{
    sessao().TamanhoLetra = tamanho;
    sessao().LetraNegrito = negrito;
}

// The firm's name with its letters spaced out ("K O R A   7").
QString espacado(const QString& nome)
{
    QStringList letras;
    for (const QChar c : nome)
        letras << QString(c);
    return letras.join(QLatin1Char(' '));
}

void imprimeUm(const Talao& t, const QString& firma)
{
    // Each copy is a complete document: this start is matched by FimImpressao at the end.
    InicioImpressao(P, false);
    letra(12, true);
    ImpTexto(P, 0, 85, espacado(firma));
    letra(12, false);
    ImpTexto(P, 10, 77, QStringLiteral("Fotografia e Molduras"));
    letra(8, false);
    ImpTexto(P, 15, 70, sessao().TextoLocMold);
    letra(10, false);
    ImpTexto(P, 25, 20, QStringLiteral("ENCOMENDA DE MOLDURA N.º:  ") + QString::number(t.numero));
    ImpTexto(P, 25, 150, QStringLiteral("DATA :  ") + t.data);
    ImpTexto(P, 30, 20, QStringLiteral("CLIENTE:  ") + t.cliente + QStringLiteral(" - ") + t.nome);
    ImpTexto(P, 35, 20, QStringLiteral("MORADA:  ") + t.morada);
    ImpTexto(P, 40, 20, QStringLiteral("TELEFONE:  ") + t.telefone);
    ImpTexto(P, 40, 100, QStringLiteral("TIPO DE TRABALHO:  ") + t.tipotrabalho);
    // The deadline and budget texts share row 45 at different columns, so either can be missing
    // without moving the rest. `dataentrega` may be filled and still not print, as `prazo` alone
    // decides.
    if (t.prazo)
        ImpTexto(P, 45, 20, QStringLiteral("PRAZO DE ENTREGA  :") + t.dataentrega);
    if (t.valorca > Currency())
        ImpTexto(P, 45, 100,
                 QStringLiteral("VALOR DO ORÇAMENTO  :")
                     + FormataValor(t.valorca, 2, 2, 2, sessao().SepMilhar, sessao().SepDecimal));
    const QString regua(100, QLatin1Char('-'));
    ImpTexto(P, 50, 20, regua);
    ImpTexto(P, 55, 50, QStringLiteral("PRODUTOS ESCOLHIDOS PELO CLIENTE"));
    ImpTexto(P, 60, 20, regua);
    // Lines start at row 65 and step by 4, so the third one prints at 73.
    int y = 65;
    bool aguarda = false;
    for (const LinhaTalao& l : t.linhas) {
        // Product, description and remark are bold on a line that waits for material, the remark
        // in a smaller size; the font is reset before the next line.
        letra(10, l.aguarda);
        ImpTexto(P, y, 20, l.produto);
        ImpTextoColuna(P, y, 60, 130, l.descricao);
        letra(8, l.aguarda);
        ImpTexto(P, y, 130, l.obs);
        letra(10, false);
        // Stays true once one line waits, so the notice below prints a single time however many
        // lines do.
        aguarda = aguarda || l.aguarda;
        y += 4;
    }
    if (aguarda) {
        letra(10, true);
        ImpTexto(P, 120, 20, QStringLiteral("Esta Encomenda aguarda material do Fornecedor."));
        letra(10, false);
    }
    ImpTexto(P, 125, 20, firma);
    ImpTexto(P, 125, 150, QStringLiteral("O CLIENTE"));
    const QString assinatura(22, QLatin1Char('_'));
    ImpTexto(P, 135, 20, assinatura);
    ImpTexto(P, 135, 150, assinatura);
    FimImpressao(P);
}
}

bool ImprimeTalao(const Talao& t)
{
    // never a ticket without the shop's name for a read that failed
    QString firma;
    // Read before any printing starts, so a failure leaves no partial set of copies.
    if (!tenta([&] { firma = Firma::linha(1).trimmed(); }))
        return false;
    const CopiasImpressao umTrabalho;
    for (int copia = 0; copia < 3; ++copia)
        imprimeUm(t, firma);
    return true;
}

Talao talaoGuardado(qint64 numero, bool prazo, Currency valorca)
{
    QSqlQuery q = db().exec(QStringLiteral("select data, cliente, nomecli, moradacli, telefonecli, tipotrabalho, "
                                           "dataentrega from molduras where numero = ?"),
                            {numero});
    if (!db().next(q))
        throw registoEliminado();
    // Holds `q` by reference, so after `q` is assigned the second query the same helper reads the
    // line rows. Null columns become empty strings.
    const auto texto = [&q](int i) { return q.value(i).isNull() ? QString() : q.value(i).toString(); };
    Talao t;
    t.numero = numero;
    t.data = FormataData(texto(0));
    t.cliente = texto(1);
    t.nome = texto(2);
    t.morada = texto(3);
    t.telefone = texto(4);
    t.tipotrabalho = texto(5);
    t.dataentrega = FormataData(texto(6));
    // These two come from the caller, not from the stored order, so a ticket can show conditions
    // that are on screen but not yet saved.
    t.prazo = prazo;
    t.valorca = valorca;
    q = db().exec(QStringLiteral("select produto, pdescricao, obs, aguarda from moldlin where numero = ? order by record"),
                  {numero});
    // The column order of the select must match the member order of LinhaTalao, which is filled by
    // position.
    while (db().next(q))
        t.linhas.append({texto(0), texto(1), texto(2), q.value(3).toInt() != 0});
    return t;
}

bool linhaAguarda(qint64 record)
{
    // A line that is not stored gives an empty value, which converts to 0 and so to false.
    return db().scalar(QStringLiteral("select aguarda from moldlin where record = ?"), {record}).toInt() != 0;
}

}
