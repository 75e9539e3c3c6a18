#include "shell/ConsultaHistorico.h"

#include "common/Codigos.h"
#include "common/TrataErro.h"
#include "common/PadraoLike.h"
#include "platform/Db.h"
#include "platform/Sql.h"

namespace {
const char* const Colunas = "utilizador, Nome, observa, Accao, datahora";

LinhaHistorico leLinha(const QSqlQuery& q)
{
    LinhaHistorico l;
    l.utilizador = q.value(0).toString();
    l.nome = q.value(1).toString();
    l.observa = q.value(2).toString();
    l.accao = q.value(3).toString();
    const QString dh = q.value(4).toString();
    l.datahora = QDateTime::fromString(dh, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    if (!l.datahora.isValid())
        l.datahora = QDateTime::fromString(dh, Qt::ISODate);
    return l;
}
}

QString textoDataHora(const QDateTime& d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd-MM-yyyy hh:mm:ss")) : QString();
}

QString formataCodigoUtilizador(const QString& texto)
{
    bool ok = false;
    const int n = texto.trimmed().toInt(&ok);
    if (!ok)
        return texto;
    return n < 0 ? QStringLiteral("-") + PreencheZeros(QString::number(-n), 2) : PreencheZeros(QString::number(n), 2);
}

ConsultaHistorico ConsultaHistorico::todos(Ordem ordem)
{
    ConsultaHistorico c;
    c.m_sql = QStringLiteral("select %1 from History order by %2, record")
                  .arg(QLatin1String(Colunas),
                       ordem == Ordem::Observa ? QLatin1String("observa") : QLatin1String("datahora"));
    return c;
}

QString ConsultaHistorico::validaFiltro(const FiltroHistorico& f)
{
    if (f.utilizador.trimmed().isEmpty() && f.texto.trimmed().isEmpty() && f.data.trimmed().isEmpty())
        return QStringLiteral("Não preencheu qualquer filtro !");
    if (!f.data.trimmed().isEmpty() && !LeData(f.data).isValid())
        return QStringLiteral("Data Inválida !");
    return {};
}

ConsultaHistorico ConsultaHistorico::filtrada(const FiltroHistorico& f)
{
    ConsultaHistorico c;
    c.m_sql = QStringLiteral("select %1 from History where record > 0").arg(QLatin1String(Colunas));
    if (!f.utilizador.trimmed().isEmpty()) {
        c.m_sql += QStringLiteral(" and ") + Sql::semelhante(QStringLiteral("utilizador"));
        c.m_binds << PadraoLike(f.utilizador.trimmed());
    }
    const QString texto = f.texto.trimmed();
    if (!texto.isEmpty() && texto != QLatin1String("TODOS")) {
        c.m_sql += QStringLiteral(" and ") + Sql::semelhante(QStringLiteral("observa"));
        c.m_binds << PadraoPesquisa(texto);
    }
    if (!f.data.trimmed().isEmpty()) {
        // the whole calendar day: from its date up to the next day's
        const QDate dia = LeData(f.data);
        c.m_sql += QStringLiteral(" and datahora >= ? and datahora < ?");
        c.m_binds << FormataDataBD(dia) << FormataDataBD(dia.addDays(1));
    }
    c.m_sql += QStringLiteral(" order by observa, record");
    return c;
}

QList<LinhaHistorico> ConsultaHistorico::pagina(int inicio, int quantas) const
{
    QVariantList b = m_binds;
    b << quantas << inicio;
    QList<LinhaHistorico> out;
    QSqlQuery q = db().exec(m_sql + QStringLiteral(" limit ? offset ?"), b);
    while (db().next(q))
        out << leLinha(q);
    return out;
}

QList<LinhaHistorico> ConsultaHistorico::linhas() const
{
    QList<LinhaHistorico> out;
    QSqlQuery q = db().exec(m_sql, m_binds);
    while (db().next(q))
        out << leLinha(q);
    return out;
}

ModeloHistorico::ModeloHistorico(QObject* parent) : QAbstractTableModel(parent) {}

void ModeloHistorico::define(const ConsultaHistorico& c)
{
    beginResetModel();
    m_consulta = c;
    m_linhas.clear();
    m_fim = true;
    endResetModel();
    const QList<LinhaHistorico> primeira = c.pagina(0, Pagina);
    if (primeira.isEmpty())
        return;
    beginInsertRows({}, 0, int(primeira.size()) - 1);
    m_linhas = primeira;
    m_fim = primeira.size() < Pagina;
    endInsertRows();
}

void ModeloHistorico::limpa()
{
    beginResetModel();
    m_consulta = {};
    m_linhas.clear();
    m_fim = true;
    endResetModel();
}

int ModeloHistorico::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_linhas.size()); }

int ModeloHistorico::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 5; }

QVariant ModeloHistorico::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || role != Qt::DisplayRole || index.row() >= m_linhas.size())
        return {};
    const LinhaHistorico& l = m_linhas.at(index.row());
    switch (index.column()) {
    case 0: return l.utilizador;
    case 1: return l.nome;
    case 2: return l.observa;
    case 3: return l.accao;
    case 4: return textoDataHora(l.datahora);
    default: return {};
    }
}

QVariant ModeloHistorico::headerData(int section, Qt::Orientation o, int role) const
{
    if (o != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, o, role);
    static const char* const nomes[] = {"Util", "Nome Utilizador", "Observa", "Acção", "Data"};
    return section >= 0 && section < 5 ? QString::fromUtf8(nomes[section]) : QVariant();
}

Qt::ItemFlags ModeloHistorico::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

bool ModeloHistorico::canFetchMore(const QModelIndex& parent) const { return !parent.isValid() && !m_fim; }

void ModeloHistorico::fetchMore(const QModelIndex& parent)
{
    if (parent.isValid() || m_fim)
        return;
    QList<LinhaHistorico> mais;
    try {
        mais = m_consulta.pagina(int(m_linhas.size()), Pagina);
    } catch (const Erro& e) {
        // a page that cannot be read ends the grid where it is
        m_fim = true;
        TrataErro(e);
        return;
    }
    m_fim = mais.size() < Pagina;
    if (mais.isEmpty())
        return;
    beginInsertRows({}, int(m_linhas.size()), int(m_linhas.size() + mais.size()) - 1);
    m_linhas += mais;
    endInsertRows();
}
