#include "maintenance/StockZero.h"

#include "common/Codigos.h"
#include "common/TrataErro.h"
#include "platform/Db.h"
#include "platform/FuncaoSql.h"
#include "platform/Relogio.h"
#include "platform/Sql.h"
#include "platform/TextoMotor.h"
#include "stock/Stock.h"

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
// The rows of the list numbered from 1 in name order: the connection's own
// work table.
const QString Lista = QStringLiteral("stkzero_lista");

// Every product with its two stocks, in name order (a shared name by code);
// with `soNegativos`, those below 0 in either (a product without
// accumulators has none). `lido`: a condition tested once on every product
// read, those left out too (empty: none). Its values: the warehouses.
QString stocksEmOrdem(bool soNegativos, const QString& lido)
{
    const QString ordem = QStringLiteral(" order by %1, s.codigo").arg(Sql::ordemAlfabetica(QStringLiteral("s.nome")));
    const QString negativos = QStringLiteral("s.e1 < 0 or s.e2 < 0");
    const QString onde = lido.isEmpty() ? QString() : QStringLiteral(" where ") + lido;
    if (Sql::somaAntesDeJuntar()) {
        // each product's accumulators added up, then looked up by the products
        return QStringLiteral("select s.codigo, s.nome, coalesce(s.e1, 0) as e1, coalesce(s.e2, 0) as e2 from "
                              "(select p.codigo as codigo, p.nome as nome, t.e1 as e1, t.e2 as e2 from produto p "
                              "left join (select a.produto, %1, %2 from proacu a group by a.produto) t "
                              "on t.produto = p.codigo%3) s%4%5")
            .arg(stockEm("e1"), stockEm("e2"), onde,
                 soNegativos ? QStringLiteral(" where ") + negativos : QString(), ordem);
    }
    // each product with the accumulators joined to it, added up
    return QStringLiteral("select s.codigo, s.nome, s.e1, s.e2 from (select p.codigo as codigo, p.nome as nome, %1, %2 "
                          "from produto p left join proacu a on a.produto = p.codigo%3 group by p.codigo, p.nome) s%4%5")
        .arg(stockEm("e1"), stockEm("e2"), onde, soNegativos ? QStringLiteral(" where ") + negativos : QString(),
             ordem);
}
}

ListaStocks::ListaStocks(QObject* parent) : QAbstractTableModel(parent) {}

ListaStocks::~ListaStocks() { largaCopia(); }

void ListaStocks::largaCopia()
{
    // A copy that cannot be dropped goes with the connection.
    if (!Db::hasMain())
        return;
    try {
        db().exec(Sql::apagaTemporaria(Lista));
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
    int total = 0;
    int lidos = 0;
    int dito = 0;
    // The share after each product read, each time it grows: as when they
    // were read one at a time.
    const auto conta = [&](int agora) {
        for (agora = qMin(agora, total); lidos < agora;) {
            const int percentagem = int(qint64(++lidos) * 100 / total);
            if (progresso && percentagem != dito)
                progresso(dito = percentagem);
        }
    };
    {
        Transaction tx(db(), Transaction::Alcance::Temporarias);
        db().exec(Sql::apagaTemporaria(Lista));
        // One statement copies the list in its order: reading the products
        // in parts only to move the bar cost a quarter more (each part a
        // statement, and the parts copied once more to put them in order).
        // On the files the statement tells each product it reads, and the
        // bar moves while it runs; the server tells nothing until it is
        // done, and the bar then goes to the end at once.
        const bool contaDurante = FuncaoNumeros::disponivel(db());
        // every product listed: the copy's rows are the products read
        const bool contaNaCopia = !contaDurante && !soNegativos;
        if (!contaNaCopia) {
            total = db().scalar(QStringLiteral("select count(*) from produto")).toInt();
            if (total == 0) {
                tx.commit();
                return;
            }
        }
        std::optional<FuncaoNumeros> lido;
        if (contaDurante)
            lido.emplace(db(), QStringLiteral("stkzero_lido"), 1, [&, passo = 0](const double*) mutable {
                // looked at every few products: a share is a hundredth of them
                if (++passo >= qMin(PorLeitura, qMax(1, total / 100))) {
                    // nothing may leave through the engine's own code
                    try {
                        conta(lidos + passo);
                    } catch (...) {
                    }
                    passo = 0;
                }
                return 1.0;
            });
        const QString sql = stocksEmOrdem(
            soNegativos, lido ? lido->chamada({QStringLiteral("p.") + Sql::idLinha()}) + QStringLiteral(" <> 0") : QString());
        db().exec(Sql::copiaTemporaria(Lista, sql), {Armazem1, Armazem1, Armazem2, Armazem2});
        lido.reset();
        if (const QString indice = Sql::indiceCopia(Lista); !indice.isEmpty())
            db().exec(indice);
        // the copy numbers its rows from 1: the last number is their count,
        // found through its key without reading them (none when empty)
        copiadas = db().scalar(QStringLiteral("select max(%1) from %2")
                                   .arg(Sql::idCopia(), Sql::tabelaTemporaria(Lista)))
                       .toInt();
        if (contaNaCopia)
            total = copiadas;
        tx.commit();
    }
    if (total > 0)
        conta(total);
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
    // the stocks at the right of their cells
    if (index.isValid() && role == Qt::TextAlignmentRole)
        return index.column() >= 2 ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter)) : QVariant();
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
    // the stocks' captions over them
    if (o == Qt::Horizontal && role == Qt::TextAlignmentRole && section >= 2)
        return int(Qt::AlignRight | Qt::AlignVCenter);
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

QString TextoStock(double v) { return TextoSignificativo(v, 15); }

NumeroLido LeQuantidade(const QString& texto) { return LeNumeroEscrito(texto); }

void AcertaStock(const QString& codigo, const QString& nome, double quant1, double quant2)
{
    QList<std::pair<QString, double>> acertos;
    for (const auto& [armazem, quant] : {std::pair{Armazem1, quant1}, std::pair{Armazem2, quant2}})
        if (quant != 0)
            acertos.append({armazem, quant});
    if (acertos.isEmpty())
        return;
    // The lines, "001" first, numbered one after the other from the next "Z+"
    // number (read once, as the posting begins: on the server in its
    // BEGIN's message; the second line's is the first's plus one, as a
    // second read would find it), stored by one statement; then their stock.
    const QString tipo = QStringLiteral("Z+");
    Transaction tx({{TextoDoMotor([] { return LeituraNumero(QStringLiteral("movpro")); }), {tipo}}});
    QVariantList valores;
    QString numero;
    for (const auto& [armazem, quant] : acertos) {
        numero = numero.isEmpty() ? NumeroDocumentoLido(tipo, tx.lido(0).value(0))
                                  : PreencheZeros(QString::number(numero.toLongLong() + 1), 10);
        valores << codigo << nome << armazem << Relogio::hojeBD() << tipo << numero << QStringLiteral("E+") << quant;
    }
    // sent on without waiting for its answer: on the server it goes with
    // the stock lines and the COMMIT
    db().enviaVarias({{QStringLiteral("insert into movpro (produto, nomep, armazem, data, tipo, numero, afecta, quant) values %1")
                           .arg(QStringList(acertos.size(), QStringLiteral("(?, ?, ?, ?, ?, ?, ?, ?)")).join(QStringLiteral(", "))),
                       valores}});
    for (const auto& [armazem, quant] : acertos)
        ActualizaStock(quant, Currency(), Currency(), armazem, codigo, QStringLiteral("E+"), QString(),
                       QStringLiteral("S"));
    tx.commit();
}

}
