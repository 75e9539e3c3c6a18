/*
 * Runs the stock trial balance from the date check to the finished document. The work table is
 * rebuilt first, then the sums and the product list are read, and only then is the page object
 * created, so a run with no products starts no document. Each product's figures are multiplied by
 * its price, printed as a row and added to running totals that the page object prints at the foot
 * of a page and again at the head of the next. A guard object clears the progress label and the
 * wait pointer on every way out.
 */
#include "reports/stock/ImprimeBalanco.h"

#include "common/Mensagens.h"
#include "common/TrataErro.h"
#include "platform/Relogio.h"
#include "platform/Sessao.h"
#include "report/FormataValor.h"
#include "report/Impressao.h"
#include "report/ListingFrame.h"
#include "reports/stock/MapaInventario.h"
#include "stock/TransaBal.h"

#include <QDate>
#include <QCursor>
#include <QGuiApplication>

namespace RelStock {

namespace {

const QString Courier = QStringLiteral("courier new");
// Shared by the product rows and the totals, so both stand in the same columns: places 0 to 3 are
// the four figures, place 4 is what exists.
const int Colunas[5] = {65, 90, 120, 145, 170};


// An empty text or a day that does not exist, such as 2023-02-30, is refused.
bool dataValida(const QString& bd) { return QDate::fromString(bd, QStringLiteral("yyyy-MM-dd")).isValid(); }

// The balance's pages: rows from y 80, a page full once a row would stand at
// LimitePagina − 13 or lower; the running totals carried from page to page.
class FolhaBalanco : public ListingFrame {
public:
    // The selection is kept by reference and must outlive the page object; the two date texts are
    // copied.
    FolhaBalanco(int destino, const SelecaoBalanco& s, const QString& ini, const QString& fim)
        : ListingFrame(destino), m_s(s), m_ini(ini), m_fim(fim)
    {
        // The first row leaves room for the carried totals, which the header prints at 76.
        firstLine = 80;
        lineStep = 4;
    }
    Currency totais[4];

    bool comeca()
    {
        setIssued(Relogio::agora());
        if (!begin())
            return false;
        // The limit leaves the foot free for the totals at LimitePagina − 10. With a LimitePagina
        // of 280, rows stand from 80 to 264, the next one at 268 would pass 267, and the totals go
        // at 270.
        depth = sessao().LimitePagina - 13;
        sessao().TamanhoLetra = 6;
        return true;
    }

    // Five amounts at the columns' places: the four totals and 3 − 4.
    void linhaTotais(int y, const QString& rotulo) const
    {
        // Size and bold stay as set here; the row loop chooses its own size again before it
        // prints.
        sessao().TamanhoLetra = 6;
        sessao().LetraNegrito = true;
        textAt(y, 30, rotulo);
        for (int k = 0; k < 4; ++k)
            amountAt(y, Colunas[k], totais[k]);
        amountAt(y, Colunas[4], totais[2] - totais[3]);
    }

protected:
    // The header leaves bold as it finds it.
    void header(int pagina) override
    {
        Sessao& s = sessao();
        s.NomeLetra = Courier;
        s.TamanhoLetra = 10;
        textAt(25, 1, QStringLiteral("Balancete de Movimentos de Stocks"));
        textAt(30, 77, QStringLiteral("De ") + m_ini + QStringLiteral("  a  ") + m_fim);
        textAt(40, 77, !m_s.valores      ? QStringLiteral("QUANTIDADES")
                       : m_s.precoTabela ? QStringLiteral("PREÇO DE TABELA")
                                         : QStringLiteral("PREÇO DE CUSTO"));
        textAt(60, 0, QStringLiteral("Data de Emissão: ") + issueDateText(issued()));
        textAt(60, 160, QStringLiteral("Página: ") + QString::number(pagina));
        ImpLinha(destino(), 65, 0, 65, 190, 2);
        s.TamanhoLetra = 8;
        textAt(67, 0, QStringLiteral("Codigo e Nome do Produto"));
        textAt(67, 67, QStringLiteral("Per.Ent."));
        textAt(67, 94, QStringLiteral("Per.Sai"));
        textAt(67, 121, QStringLiteral("Acum.Ent"));
        textAt(67, 147, QStringLiteral("Acum.Sai"));
        textAt(67, 178, QStringLiteral(" Existe"));
        ImpLinha(destino(), 72, 0, 72, 190, 2);
        // The first page has nothing to carry over.
        if (pagina > 1)
            linhaTotais(76, QStringLiteral(" Transporte..."));
    }
    void footer(bool last) override
    {
        // The last page is left out because imprimeBalanco() prints the final totals itself, at
        // this same height.
        if (!last)
            linhaTotais(sessao().LimitePagina - 10, QStringLiteral(" a Transportar .."));
    }

private:
    const SelecaoBalanco& m_s;
    QString m_ini, m_fim;
};

// The progress label emptied and the pointer given back however the run ends.
class FimDaCorrida {
public:
    // Holds a reference to the caller's function, which must still exist when the destructor calls
    // it.
    explicit FimDaCorrida(const std::function<void(const QString&)>& etiqueta) : m_etiqueta(etiqueta) {}
    ~FimDaCorrida()
    {
        if (m_ocupado)
            QGuiApplication::restoreOverrideCursor();
        if (m_etiqueta)
            m_etiqueta(QString());
    }
    // A copy would give the pointer back a second time and empty the label too early.
    FimDaCorrida(const FimDaCorrida&) = delete;
    FimDaCorrida& operator=(const FimDaCorrida&) = delete;

    // The pointer while the work table is rebuilt.
    void ocupado(bool sim)
    {
        // Without a GUI application there is no pointer to change. A repeated state is ignored, so
        // there is at most one override to undo: Qt stacks them, and each needs its own restore.
        if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()) || sim == m_ocupado)
            return;
        if (sim)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QGuiApplication::restoreOverrideCursor();
        m_ocupado = sim;
    }

private:
    const std::function<void(const QString&)>& m_etiqueta;
    bool m_ocupado = false;
};

}

void imprimeBalanco(const SelecaoBalanco& s, const QString& textoIni, const QString& textoFim,
                    const std::function<void(const QString&)>& etiqueta)
{
    if (!dataValida(s.dataIni) || !dataValida(s.dataFim)) {
        MsgBox(QStringLiteral("Data Inválida !"));
        return;
    }
    const int destino = PerguntaDestino(QStringLiteral("Balancete de  Stocks"), QStringLiteral("Tipo de Impressão Pretendida"),
                                        QStringLiteral("&Ecran"), QStringLiteral("&Impressora"));
    if (destino == 0)
        return;
    // Declared outside the block that tenta() runs, so it outlives that block's early returns and
    // is still there for the callback that switches the pointer.
    FimDaCorrida fim(etiqueta);
    tenta([&] {
        // Must come before SomasBalanco, which reads the table this rebuilds for the same dates.
        CalculaTransaBal(s.dataIni, s.dataFim, {etiqueta, [&](bool sim) { fim.ocupado(sim); }});
        const Currency factor = factorAgravamento();
        const SomasBalanco somas(s);
        const Consulta c = consultaBalanco(s);
        ListingRows linhas(c.sql, c.binds);
        if (linhas.isEmpty()) {
            MsgBox(QStringLiteral("Não existem Registos nestas Condições !"));
            return;
        }
        FolhaBalanco f(destino, s, textoIni, textoFim);
        if (!f.comeca())
            return;
        const int cCodigo = linhas.column(QStringLiteral("codigo"));
        const int cNome = linhas.column(QStringLiteral("nome"));
        const int cPrecMedio = linhas.column(QStringLiteral("prec_medio"));
        const int cPtab = linhas.column(QStringLiteral("ptab"));
        Sessao& se = sessao();
        while (linhas.next()) {
            const QString codigo = linhas.text(cCodigo);
            const QString nome = linhas.text(cNome);
            if (etiqueta)
                etiqueta(QStringLiteral("Passo 4 (Diversos) ") + codigo + QStringLiteral(" - ") + nome);
            // The code is compared again here, letter case included, since the database's own
            // comparison may accept another case. Skipping before line() keeps a refused product
            // from taking room on the page.
            if (!s.todosProdutos && codigo != s.produto)
                continue;
            // Room is asked for before the product joins the totals, so a page break at this point
            // carries only the products already printed.
            if (!f.line())
                return;
            const FigurasBalanco fig = somas.figuras(codigo);
            const Currency preco = precoBalanco(s, factor, linhas.value(cPtab), linhas.value(cPrecMedio));
            // The running total adds the same product of figure and price that the row prints.
            for (int k = 0; k < 4; ++k)
                f.totais[k] += fig.f[k] * preco.toDouble();
            se.NomeLetra = QStringLiteral("Arial");
            se.TamanhoLetra = 6;
            f.text(0, codigo);
            f.text(20, nome.left(30));
            se.NomeLetra = Courier;
            se.LetraNegrito = true;
            for (int k = 0; k < 4; ++k)
                f.amount(Colunas[k], fig.f[k] * preco.toDouble());
            f.amount(Colunas[4], fig.existe() * preco.toDouble());
            f.advance();
        }
        // Goes out before finish(), while the last page is still open.
        f.linhaTotais(se.LimitePagina - 10, QStringLiteral(" TOTAIS .."));
        f.finish();
    });
}

}
