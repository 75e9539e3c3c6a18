#include "maintenance/StockZero.h"

#include "common/Codigos.h"
#include "common/TrataErro.h"
#include "platform/Db.h"
#include "platform/Escrita.h"
#include "platform/Relogio.h"
#include "platform/Sql.h"
#include "stock/Stock.h"

#include <QRegularExpression>

namespace StockZero {

namespace {
const QString Armazem1 = QStringLiteral("001");
const QString Armazem2 = QStringLiteral("002");

// The stock of one warehouse as StockProduto gives it: the trimmed warehouse
// compared without regard to case, the difference to eight places.
QString stockEm(const char* alias)
{
    return Sql::arredonda(
        QStringLiteral("coalesce(sum(case when %1 = trim(?) then a.qea end), 0) - "
                       "coalesce(sum(case when %1 = trim(?) then a.qsa end), 0)")
            .arg(Sql::semCaixa(QStringLiteral("trim(a.armazem)"))),
        8) + QStringLiteral(" as ") + QLatin1String(alias);
}
}

namespace {
// The stocks of the products read so far, in no order, and the rows of the
// list numbered from 1 in name order: the connection's own work tables.
const QString Stocks = QStringLiteral("stkzero_stocks");
const QString Lista = QStringLiteral("stkzero_lista");

// The products whose code is above the bound value `desde` and up to `ate`,
// with their two stocks; with `soNegativos`, those below 0 in either. The
// accumulators are read by the same range of their product codes: a part
// reads its own rows through the index, not the whole table.
QString stocksDe(bool desde, bool soNegativos)
{
    const auto entre = [desde](const QString& campo) {
        return (desde ? QStringLiteral("%1 > ? and ").arg(campo) : QString()) + QStringLiteral("%1 <= ?").arg(campo);
    };
    QString sql = QStringLiteral("select min(p.codigo) as codigo, min(p.nome) as nome, %1, %2 from produto p "
                                 "left join proacu a on a.produto = p.codigo and %3 where %4 group by %5")
                      .arg(stockEm("e1"), stockEm("e2"), entre(QStringLiteral("a.produto")),
                           entre(QStringLiteral("p.codigo")),
                           Sql::grupoDeLinha(QStringLiteral("p"), {QStringLiteral("codigo"), QStringLiteral("nome")}));
    if (soNegativos)
        sql = QStringLiteral("select * from (%1) s where s.e1 < 0 or s.e2 < 0").arg(sql);
    return sql;
}
// Its values: the warehouses, then the bounds of each range.
QVariantList valoresDe(const QVariant& desde, const QVariant& ate)
{
    QVariantList v{Armazem1, Armazem1, Armazem2, Armazem2};
    for (int k = 0; k < 2; ++k) {
        if (desde.isValid())
            v << desde;
        v << ate;
    }
    return v;
}
}

ListaStocks::ListaStocks(QObject* parent) : QAbstractTableModel(parent) {}

ListaStocks::~ListaStocks() { largaCopia(); }

void ListaStocks::largaCopia()
{
    // A copy that cannot be dropped goes with the connection.
    if (!Db::hasMain())
        return;
    for (const QString& t : {Stocks, Lista})
        try {
            db().exec(Sql::apagaTemporaria(t));
        } catch (const Erro&) {
        }
}

void ListaStocks::limpa()
{
    beginResetModel();
    m_copiadas = 0;
    m_retiradas.clear();
    m_paginas.clear();
    m_usadas.clear();
    endResetModel();
}

void ListaStocks::carrega(bool soNegativos, const std::function<void(int percentagem)>& progresso)
{
    limpa();
    int copiadas = 0;
    {
        Transaction tx(db(), Transaction::Alcance::Temporarias);
        for (const QString& t : {Stocks, Lista})
            db().exec(Sql::apagaTemporaria(t));
        const int total = db().scalar(QStringLiteral("select count(*) from produto")).toInt();
        if (total == 0) {
            tx.commit();
            return;
        }
        // The products are read in parts of PorLeitura in the order of their
        // codes, each part bounded by the code of its last product: a few
        // statements whatever the shop's size. The bar then hears every share
        // the products read reach, as when they were read one at a time.
        const QString parte = QStringLiteral("select count(*), max(codigo) from (select codigo from produto%1 "
                                             "order by codigo limit ?) c");
        int dito = 0;
        int lidos = 0;
        QVariant ultimo;
        while (lidos < total) {
            const bool desde = ultimo.isValid();
            QVariantList valores{PorLeitura};
            if (desde)
                valores.prepend(ultimo);
            QSqlQuery q = db().exec(parte.arg(desde ? QStringLiteral(" where codigo > ?") : QString()), valores);
            if (!db().next(q) || q.value(0).toInt() == 0)
                break;
            const int nestaParte = q.value(0).toInt();
            const QVariant ate = q.value(1);
            valores = valoresDe(ultimo, ate);
            const QString sql = stocksDe(desde, soNegativos);
            if (!desde)
                db().exec(Sql::copiaTemporaria(Stocks, sql), valores);
            else
                db().exec(QStringLiteral("insert into %1 (codigo, nome, e1, e2) %2").arg(Sql::tabelaTemporaria(Stocks), sql),
                          valores);
            ultimo = ate;
            for (const int lidosAgora = lidos + nestaParte; lidos < lidosAgora;) {
                const int percentagem = int(qMin<qint64>(100, qint64(++lidos) * 100 / total));
                if (progresso && percentagem != dito)
                    progresso(dito = percentagem);
            }
        }
        if (!ultimo.isValid()) {
            tx.commit();
            return;
        }
        // in name order, numbered
        db().exec(Sql::copiaTemporaria(Lista, QStringLiteral("select codigo, nome, e1, e2 from %1 order by %2, codigo")
                                                  .arg(Sql::tabelaTemporaria(Stocks),
                                                       Sql::ordemAlfabetica(QStringLiteral("nome")))));
        db().exec(Sql::apagaTemporaria(Stocks));
        copiadas = db().scalar(QStringLiteral("select count(*) from %1").arg(Sql::tabelaTemporaria(Lista))).toInt();
        if (const QString indice = Sql::indiceCopia(Lista); !indice.isEmpty())
            db().exec(indice);
        tx.commit();
    }
    if (copiadas == 0)
        return;
    beginResetModel();
    m_copiadas = copiadas;
    endResetModel();
}

int ListaStocks::numeroDaLinha(int linha) const
{
    int n = linha + 1;
    for (int r : m_retiradas) {
        if (r > n)
            break;
        ++n;
    }
    return n;
}

const QVector<LinhaStock>& ListaStocks::pagina(int p) const
{
    m_usadas.removeOne(p);
    m_usadas.append(p);
    auto i = m_paginas.find(p);
    if (i != m_paginas.end())
        return *i;
    const int de = p * Pagina + 1;
    QVector<QVariant> v;
    db().leLinhas(QStringLiteral("select codigo, nome, e1, e2 from %1 where %2 between ? and ? order by %2")
                      .arg(Sql::tabelaTemporaria(Lista), Sql::idCopia()),
                  {de, de + Pagina - 1}, v);
    QVector<LinhaStock> linhas;
    linhas.reserve(v.size() / 4);
    for (qsizetype k = 0; k + 3 < v.size(); k += 4)
        linhas.append({v[k].toString(), v[k + 1].toString(), v[k + 2].toDouble(), v[k + 3].toDouble()});
    while (m_usadas.size() > PaginasGuardadas)
        m_paginas.remove(m_usadas.takeFirst());
    return *m_paginas.insert(p, std::move(linhas));
}

LinhaStock ListaStocks::linhaStock(int linha) const
{
    if (linha < 0 || linha >= rowCount())
        return {};
    const int n = numeroDaLinha(linha) - 1;
    const QVector<LinhaStock>& p = pagina(n / Pagina);
    return p.value(n % Pagina);
}

void ListaStocks::retira(int linha)
{
    if (linha < 0 || linha >= rowCount())
        return;
    const int n = numeroDaLinha(linha);
    beginRemoveRows({}, linha, linha);
    m_retiradas.insert(std::lower_bound(m_retiradas.begin(), m_retiradas.end(), n), n);
    endRemoveRows();
}

int ListaStocks::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_copiadas - int(m_retiradas.size());
}

int ListaStocks::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 4; }

QVariant ListaStocks::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::UserRole))
        return {};
    LinhaStock l;
    try {
        l = linhaStock(index.row());
    } catch (const Erro& e) {
        // A page that cannot be read shows empty, told once: the grid asks
        // while it paints, where no box may open.
        m_paginas.insert((numeroDaLinha(index.row()) - 1) / Pagina, {});
        QMetaObject::invokeMethod(const_cast<ListaStocks*>(this), [e] { TrataErro(e); }, Qt::QueuedConnection);
        return {};
    }
    switch (index.column()) {
    case 0:
        return role == Qt::DisplayRole ? QVariant(l.codigo) : QVariant();
    case 1:
        return role == Qt::DisplayRole ? QVariant(l.nome) : QVariant();
    case 2:
        return role == Qt::DisplayRole ? QVariant(TextoStock(l.exi1)) : QVariant(l.exi1);
    case 3:
        return role == Qt::DisplayRole ? QVariant(TextoStock(l.exi2)) : QVariant(l.exi2);
    }
    return {};
}

QVariant ListaStocks::headerData(int section, Qt::Orientation o, int role) const
{
    static const QStringList cabecalhos{QStringLiteral("Codigo"), QStringLiteral("Descrição"),
                                        QStringLiteral("Exi 001"), QStringLiteral("Exi. 002")};
    if (o == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < cabecalhos.size())
        return cabecalhos[section];
    return QAbstractTableModel::headerData(section, o, role);
}

QList<LinhaStock> CarregaStocks(bool soNegativos)
{
    ListaStocks lista;
    lista.carrega(soNegativos);
    QList<LinhaStock> out;
    for (int i = 0; i < lista.rowCount(); ++i)
        out.append(lista.linhaStock(i));
    return out;
}

QString TextoStock(double v)
{
    if (v == 0)
        return QStringLiteral("0");
    return QString::number(v, 'g', 15);
}

std::optional<double> LeQuantidade(const QString& texto)
{
    QString t = texto.trimmed();
    if (t.isEmpty())
        return 0.0;
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    static const QRegularExpression numero(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)$"));
    if (!numero.match(t).hasMatch())
        return std::nullopt;
    return t.toDouble();
}

void AcertaStock(const QString& codigo, const QString& nome, double quant1, double quant2)
{
    Transaction tx;
    for (const auto& [armazem, quant] : {std::pair{Armazem1, quant1}, std::pair{Armazem2, quant2}}) {
        if (quant == 0)
            continue;
        const QString tipo = QStringLiteral("Z+");
        Escrita::insereLinha(db(), QStringLiteral("movpro"),
                             {{QStringLiteral("produto"), codigo},
                              {QStringLiteral("nomep"), nome},
                              {QStringLiteral("armazem"), armazem},
                              {QStringLiteral("data"), Relogio::hojeBD()},
                              {QStringLiteral("tipo"), tipo},
                              {QStringLiteral("numero"), NumeroDocumento(tipo, QStringLiteral("movpro"))},
                              {QStringLiteral("afecta"), QStringLiteral("E+")},
                              {QStringLiteral("quant"), quant}});
        ActualizaStock(quant, Currency(), Currency(), armazem, codigo, QStringLiteral("E+"), QString(),
                       QStringLiteral("S"));
    }
    tx.commit();
}

}
