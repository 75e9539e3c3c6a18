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
// The products in name order, numbered from 1, and the rows of the list
// numbered from 1 in the same order: the connection's own work tables.
const QString Ordem = QStringLiteral("stkzero_ordem");
const QString Lista = QStringLiteral("stkzero_lista");

// The products numbered between two bound values with their two stocks,
// grouped in their order; with `soNegativos`, those below 0 in either.
QString stocksDaOrdem(bool soNegativos)
{
    const QString id = Sql::idCopia();
    QString sql = QStringLiteral("select o.%1 as n, o.codigo, o.nome, %2, %3 from %4 o "
                                 "left join proacu a on a.produto = o.codigo "
                                 "where o.%1 between ? and ? group by o.%1, o.codigo, o.nome")
                      .arg(id, stockEm("e1"), stockEm("e2"), Sql::tabelaTemporaria(Ordem));
    if (soNegativos)
        sql = QStringLiteral("select * from (%1) s where s.e1 < 0 or s.e2 < 0").arg(sql);
    return sql;
}
QVariantList valoresDaOrdem(int de, int ate) { return {Armazem1, Armazem1, Armazem2, Armazem2, de, ate}; }
}

ListaStocks::ListaStocks(QObject* parent) : QAbstractTableModel(parent) {}

ListaStocks::~ListaStocks() { largaCopia(); }

void ListaStocks::largaCopia()
{
    // A copy that cannot be dropped goes with the connection.
    if (!Db::hasMain())
        return;
    for (const QString& t : {Ordem, Lista})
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
        for (const QString& t : {Ordem, Lista})
            db().exec(Sql::apagaTemporaria(t));
        db().exec(Sql::copiaTemporaria(Ordem, QStringLiteral("select codigo, nome from produto order by %1, codigo")
                                                  .arg(Sql::ordemAlfabetica(QStringLiteral("nome")))));
        const int total = db().scalar(QStringLiteral("select count(*) from %1").arg(Sql::tabelaTemporaria(Ordem))).toInt();
        if (total == 0) {
            tx.commit();
            return;
        }
        if (const QString indice = Sql::indiceCopia(Ordem); !indice.isEmpty())
            db().exec(indice);
        const QString selecao = stocksDaOrdem(soNegativos);
        // the copy made empty, with the columns the rows will have
        db().exec(Sql::copiaTemporaria(Lista, QStringLiteral("select codigo, nome, e1, e2 from (%1) s").arg(selecao)),
                  valoresDaOrdem(1, 0));
        const QString acrescenta =
            QStringLiteral("insert into %1 (%2, codigo, nome, e1, e2) "
                           "select row_number() over (order by s.n) + ?, s.codigo, s.nome, s.e1, s.e2 from (%3) s")
                .arg(Sql::tabelaTemporaria(Lista), Sql::idCopia(), selecao);
        // The bar hears every share the products read reach, as when they
        // were read one at a time; they are read in parts of at least
        // PorLeitura products (a few statements, whatever the shop's size),
        // each part's shares told once it is read.
        int dito = 0;
        QList<int> partes;
        for (int de = 1, inicio = 1; de <= total;) {
            const int percentagem = int(qint64(de) * 100 / total);
            const int ate = int(qMin<qint64>(total, (qint64(percentagem + 1) * total - 1) / 100));
            partes.append(percentagem);
            de = ate + 1;
            if (ate - inicio + 1 < PorLeitura && ate < total)
                continue;
            QVariantList valores{copiadas};
            valores += valoresDaOrdem(inicio, ate);
            copiadas += db().execCount(acrescenta, valores);
            for (int p : std::as_const(partes))
                if (progresso && p != dito)
                    progresso(dito = p);
            partes.clear();
            inicio = de;
        }
        if (const QString indice = Sql::indiceCopia(Lista); !indice.isEmpty())
            db().exec(indice);
        db().exec(Sql::apagaTemporaria(Ordem));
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
