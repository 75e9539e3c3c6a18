#include "reports/partners/ImprimeContas.h"

#include "common/Codigos.h"
#include "common/Mensagens.h"
#include "platform/Erro.h"
#include "platform/Sessao.h"
#include "report/FormataValor.h"
#include "report/Documentos.h"
#include "report/Impressao.h"
#include "report/ListingFrame.h"
#include "reports/partners/FolhaParceiros.h"
#include "stock/Configura.h"

#include <QSqlRecord>
#include <string>
#include <utility>

namespace RelParceiros {

namespace {

void letra(const QString& nome, double tamanho, bool negrito = false)
{
    sessao().NomeLetra = nome;
    sessao().TamanhoLetra = tamanho;
    sessao().LetraNegrito = negrito;
}

const QString Courier = QStringLiteral("courier new");

const QString& traco()
{
    static const QString t(190, QLatin1Char('-'));
    return t;
}

// ------------------------------------------------------------ statements

// The pages of a run of statements: the header of the partner being printed
// (none before the first), lines from y 65.
class FolhaExtracto : public ListingFrame {
public:
    FolhaExtracto(int destino, Parceiro p, const QString& dataIni, const QString& dataFim,
                  QHash<QString, FichaExtracto> fichas)
        : ListingFrame(destino), m_p(p), m_fichas(std::move(fichas))
    {
        firstLine = 65;
        // what every page's header repeats, made once
        const QSqlRecord firma = Firma::registo();
        for (int n = 1; n <= 7; ++n) {
            const int i = firma.indexOf(QStringLiteral("L%1").arg(n));
            m_linhasFirma << (i < 0 ? QString() : firma.value(i).toString());
        }
        m_periodo = QStringLiteral("EXTRATO DE CONTA  de ") + dataIni + QStringLiteral("  a  ") + dataFim;
    }
    void parceiro(const QString& codigo)
    {
        m_codigo = codigo;
        m_ficha = m_fichas.value(codigo);
    }
    void cabecalho() { header(page()); }

protected:
    void header(int) override
    {
        if (m_codigo.isNull())
            return;
        const DescricaoExtracto& d = descricaoExtracto(m_p);
        auto escreve = [this](int y, int x, const QString& t) {
            if (!t.isEmpty())
                textAt(y, x, t);
        };
        letra(Courier, 14, true);
        escreve(0, 0, m_linhasFirma[0]);
        letra(Courier, 8);
        for (int n = 2; n <= 7; ++n)
            escreve(8 + 4 * (n - 2), 0, m_linhasFirma[n - 1]);
        escreve(13, 120, m_ficha.deferencia);
        escreve(18, 120, m_ficha.nome);
        escreve(22, 120, m_ficha.morada);
        escreve(28, 120, m_ficha.local);
        escreve(32, 120, m_ficha.codpost);
        escreve(32, XDescricaoPostal(m_ficha.codpost), m_ficha.localidade);
        letra(Courier, 10);
        textAt(35, 0, m_periodo);
        letra(Courier, 8, true);
        textAt(40, 0, d.rotuloCodigo + m_codigo);
        textAt(40, 120, QStringLiteral("Número de Contribuinte..:") + m_ficha.contribuinte);
        letra(Courier, 8);
        textAt(45, 0, traco());
        static const std::pair<int, QString> titulos[] = {
            {0, QStringLiteral("Data")},    {25, QStringLiteral("Tipo de Mov.")}, {80, QStringLiteral("Número")},
            {115, QStringLiteral("Débito")}, {145, QStringLiteral("Crédito")},     {175, QStringLiteral("Saldo")}};
        for (const auto& [x, t] : titulos)
            textAt(50, x, t);
        textAt(55, 0, traco());
    }

private:
    Parceiro m_p;
    QHash<QString, FichaExtracto> m_fichas;
    QStringList m_linhasFirma;
    QString m_periodo;
    QString m_codigo;
    FichaExtracto m_ficha;
};

void valores(const ListingFrame& f, int y, const Saldo& s)
{
    f.amountAt(y, 100, s.debito);
    f.amountAt(y, 130, s.credito);
    f.amountAt(y, 160, s.saldo());
}

// The columns of the statements' rows.
struct ColunasExtracto {
    explicit ColunasExtracto(const ListingRows& l)
        : entrada(l.column(QStringLiteral("entrada"))), parceiro(l.column(QStringLiteral("parceiro"))),
          data(l.column(QStringLiteral("data"))),
          tipo(l.column(QStringLiteral("tipo"))), numero(l.column(QStringLiteral("numero"))),
          afecta(l.column(QStringLiteral("afecta"))), total(l.column(QStringLiteral("totaldoc"))),
          obs(l.column(QStringLiteral("obs"))), descricao(l.column(QStringLiteral("descricao"))),
          comTipo(l.column(QStringLiteral("comTipo")))
    {
    }
    int entrada, parceiro, data, tipo, numero, afecta, total, obs, descricao, comTipo;
};

// One partner's statement, from the current row of `linhas` to the last of
// its entry in the list; `*mais` tells whether the rows go on, `linhas` then
// on the next entry's first row. False when the document ended on a failure.
bool extracto(FolhaExtracto& f, Parceiro p, ListingRows& linhas, const ColunasExtracto& k, const QString& codigo,
              const QDate& inicio, const QDate& fim, bool primeiro, bool* mais)
{
    const DescricaoExtracto& d = descricaoExtracto(p);
    // the entry's place in the list or its partner's code, as the read tells them apart
    const qint64 entrada = linhas.integer(k.entrada);
    const QByteArrayView b = linhas.bytes(k.parceiro);
    const std::string parceiro(b.data() ? b.data() : "", size_t(b.size()));
    // the next row, when it is this entry's
    auto seguinte = [&] {
        *mais = linhas.next();
        return *mais && linhas.integer(k.entrada) == entrada && linhas.bytes(k.parceiro) == QByteArrayView(parceiro);
    };
    f.parceiro(codigo);
    if (primeiro)
        f.cabecalho();
    else if (!f.newPage())
        return false;
    f.setY(65);

    Saldo somas;
    bool anterior = false;
    auto imprimeAnterior = [&] {
        anterior = true;
        f.textAt(60, 10, QStringLiteral("SALDO ANTERIOR ----->"));
        valores(f, 60, somas);
    };
    Currency saldo;
    DataDasLinhas datas;
    do {
        const QDate dia = datas.dia(linhas, k.data);
        if (!dia.isValid())
            continue;
        if (dia < inicio) {
            if (!passaVBUtf8(p, linhas.bytes(k.tipo)))
                somas += efeitoExtractoUtf8(linhas.bytes(k.afecta), Currency::fromDbDouble(linhas.number(k.total)));
            continue;
        }
        if (dia > fim) {
            // the rest of the entry's rows are later still
            while (seguinte()) {
            }
            break;
        }
        if (!anterior) {
            imprimeAnterior();
            saldo = somas.saldo();
        }
        // the page test comes before the type is looked at
        if (!f.line())
            return false;
        if (passaVBUtf8(p, linhas.bytes(k.tipo)))
            continue;
        const QByteArrayView a = linhas.bytes(k.afecta);
        // an empty field prints nothing
        datas.imprime(f, 0, linhas, k.data);
        f.text(25, linhas, k.tipo, -1, false);
        if (linhas.number(k.comTipo) != 0)
            f.text(35, linhas, k.descricao, 23, false);
        else
            f.text(35, QLatin1StringView("Inexistente"));
        f.text(80, linhas, k.numero, -1, false);
        const Movimentos::DebitoCredito e = efeitoExtractoUtf8(a, Currency::fromDbDouble(linhas.number(k.total)));
        // a code's first character is its first byte when it is ASCII, and no other matches these
        const char lado = a.isEmpty() ? '\0' : a.front();
        if (lado == 'D' || lado == 'S')
            f.amount(100, e.debito);
        if (lado == 'C' || lado == 'S')
            f.amount(130, e.credito);
        somas += e;
        saldo += e.debito - e.credito;
        f.amount(160, saldo);
        if (d.comObs) {
            f.textAt(f.y() + 4, 0, QStringLiteral("Obs:") + linhas.text(k.obs));
            f.advance(8);
        } else {
            f.advance(4);
        }
    } while (seguinte());
    if (!anterior)
        imprimeAnterior();
    // on a paper shorter than the page the totals go under the header of a
    // new page when they would pass its foot
    if (f.breakDepth() < 265 && f.y() + 5 > sessao().LimitePagina) {
        if (!f.newPage())
            return false;
        f.setY(65);
    }
    f.advance(2);
    f.text(0, traco());
    f.advance(5);
    f.text(10, QStringLiteral("TOTAL DO EXTRATO ----->"));
    valores(f, f.y(), somas);
    return true;
}

// ------------------------------------------------------------ trial balances

void cincoValores(const ListingFrame& f, int y, const SomasBalancete& s)
{
    f.amountAt(y, 65, s.periodo.debito);
    f.amountAt(y, 90, s.periodo.credito);
    f.amountAt(y, 120, s.acumulado.debito);
    f.amountAt(y, 145, s.acumulado.credito);
    f.amountAt(y, 170, s.acumulado.saldo());
}

// The pages of a trial balance: its own header, lines from y 80, the
// running totals carried at the foot of a page to the head of the next.
class FolhaBalancete : public ListingFrame {
public:
    FolhaBalancete(int destino, Parceiro p, const SelecaoBalancete& s) : ListingFrame(destino), m_p(p), m_s(s)
    {
        firstLine = 80;
    }
    SomasBalancete totais;

    // The rule at LimitePagina - 13 and a line of the five figures 3 mm below.
    void pe(const QString& texto, bool letra6) const
    {
        const int limite = sessao().LimitePagina;
        letra(Courier, letra6 ? 6 : sessao().TamanhoLetra);
        ImpLinha(destino(), limite - 13, 0, limite - 13, 190, 2);
        textAt(limite - 10, 30, texto);
        cincoValores(*this, limite - 10, totais);
    }

protected:
    void header(int pagina) override
    {
        const DescricaoBalancete& d = descricaoBalancete(m_p);
        letra(QStringLiteral("arial"), 14);
        textAt(25, 57, d.titulo);
        letra(QStringLiteral("arial"), 10);
        textAt(30, 77, QStringLiteral("De ") + m_s.dataIni + QStringLiteral("  a  ") + m_s.dataFim);
        letra(Courier, 10);
        textAt(60, 0, QStringLiteral("Data de Emissão: ") + issueDateText(issued()));
        textAt(60, 160, QStringLiteral("Página: ") + QString::number(pagina));
        ImpLinha(destino(), 65, 0, 65, 190, 2);
        letra(QStringLiteral("arial"), 10);
        for (const auto& [x, t] : {std::pair{0, d.colunaNome}, {67, QStringLiteral("Per.Deb.")},
                                   {94, QStringLiteral("Per.Cred")}, {121, QStringLiteral("Acum.Deb")},
                                   {147, QStringLiteral("Acum.Cred")}, {178, QStringLiteral(" Saldo")}})
            textAt(67, x, t);
        ImpLinha(destino(), 72, 0, 72, 190, 2);
        letra(Courier, 10);
        if (pagina > 1) {
            letra(Courier, 6);
            textAt(76, 30, QStringLiteral(" Transporte..."));
            cincoValores(*this, 76, totais);
        }
    }
    void footer(bool ultima) override
    {
        if (!ultima)
            pe(QStringLiteral(" a Transportar .."), true);
    }

private:
    Parceiro m_p;
    SelecaoBalancete m_s;
};

}

void imprimeExtractos(Parceiro p, const QStringList& codigos, const QString& dataIni, const QString& dataFim)
{
    const int destino = PerguntaDestino(QStringLiteral("Imprimir"), QStringLiteral("Tipo de Listagem Pretendida ?"));
    if (destino == 0)
        return;
    const QDate inicio = LeData(dataIni);
    const QDate fim = LeData(dataFim);
    try {
        // the partners' records for the headers, read together rather than one statement a partner
        FolhaExtracto f(destino, p, dataIni, dataFim, fichasExtracto(p, codigos));
        if (!f.begin())
            return;
        f.depth = profundidadePagina(sessao().LimitePagina);
        bool primeiro = true;
        // the lines of a run of statements read together as the engine reads
        // them faster, begun once the lookups above are done (a lookup during
        // the read would wait for its end); a partner without movements has no
        // rows there, and prints nothing
        for (const QStringList& lote : leiturasExtractos(codigos)) {
            const Consulta c = consultaExtractos(p, lote);
            ListingRows linhas(c.sql, c.binds);
            const ColunasExtracto k(linhas);
            // where the rows carry the partner's code, the entries before its own had no rows
            qsizetype seguinte = 0;
            bool mais = linhas.next();
            while (mais) {
                qsizetype i = linhas.integer(k.entrada);
                if (k.parceiro >= 0) {
                    const QByteArrayView cod = linhas.bytes(k.parceiro);
                    while (seguinte < lote.size() && QByteArrayView(lote[seguinte].toLatin1()) != cod)
                        ++seguinte;
                    i = seguinte++;
                }
                if (!extracto(f, p, linhas, k, lote.value(i), inicio, fim, primeiro, &mais))
                    return;
                primeiro = false;
            }
        }
        f.finish();
    } catch (const Erro& e) {
        // the frame, gone with the failure, dropped the unfinished document
        MostraErro(e);
    }
}

void imprimeBalancete(Parceiro p, const SelecaoBalancete& s)
{
    const DescricaoBalancete& d = descricaoBalancete(p);
    const int destino = PerguntaDestino(d.pergunta, QStringLiteral("Tipo de Impressão Pretendida"),
                                        QStringLiteral("&Ecran"), QStringLiteral("&Impressora"));
    if (destino == 0)
        return;
    const Consulta c = consultaBalancete(p, s);
    try {
        ListingRows linhas(c.sql, c.binds);
        if (linhas.isEmpty()) {
            MsgBox(QStringLiteral("Não existem Registos nestas Condições !"));
            return;
        }
        FolhaBalancete f(destino, p, s);
        if (!f.begin())
            return;
        f.depth = sessao().LimitePagina - 13;
        const int codigo = linhas.column(QStringLiteral("codigo"));
        const int nome = linhas.column(QStringLiteral("nome"));
        const int data = linhas.column(QStringLiteral("data"));
        const int afecta = linhas.column(QStringLiteral("afecta"));
        const int total = linhas.column(QStringLiteral("totaldoc"));
        const int movimento = linhas.column(QStringLiteral("movimento"));
        CalcSaldos calc(LeData(s.dataIni), LeData(s.dataFim));
        QString actual, nomeActual;
        bool comMovimentos = false;
        // the line of the partner just walked, when it has movements
        auto linha = [&] {
            if (!comMovimentos)
                return true;
            if (!f.line())
                return false;
            f.totais += calc.somas();
            letra(QStringLiteral("Arial"), 6);
            f.text(0, actual);
            f.text(10, nomeActual.left(30));
            letra(Courier, 6);
            cincoValores(f, f.y(), calc.somas());
            f.advance(4);
            return true;
        };
        bool primeiro = true;
        // the partner's code as the rows hold it
        std::string codigoActual;
        while (linhas.next()) {
            const QByteArrayView cod = linhas.bytes(codigo);
            if (primeiro || cod != QByteArrayView(codigoActual)) {
                if (!linha())
                    return;
                primeiro = false;
                actual = linhas.text(codigo);
                codigoActual.assign(cod.data() ? cod.data() : "", size_t(cod.size()));
                nomeActual = linhas.text(nome);
                comMovimentos = false;
                calc.limpa();
            }
            if (linhas.number(movimento) != 0) {
                comMovimentos = true;
                calc.soma(DataGuardadaUtf8(linhas.bytes(data)),
                          efeitoBalanceteUtf8(linhas.bytes(afecta), Currency::fromDbDouble(linhas.number(total))));
            }
        }
        if (!linha())
            return;
        f.pe(QStringLiteral(" TOTAIS .."), d.totaisEm6);
        f.finish();
    } catch (const Erro& e) {
        MostraErro(e);
    }
}

}
