#include "shell/ConsultaHistorico.h"

#include "common/Codigos.h"
#include "common/PaginaModel.h"
#include "common/PadraoLike.h"
#include "platform/Sql.h"

namespace {
// The order must match ColunaHistorico and the column heads in preparaGrelhaHistorico, because the
// date formatter is attached by position.
const char* const Colunas = "utilizador, Nome, observa, Accao, datahora";
}

QString textoDataHora(const QDateTime& d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd-MM-yyyy hh:mm:ss")) : QString();
}

QString textoDataHoraGravada(const QVariant& gravada)
{
    const QString dh = gravada.toString();
    QDateTime d = QDateTime::fromString(dh, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    // Text not in the blank-separated form gets a second try as ISO, with a "T" between date and
    // time; if both fail the cell is empty.
    if (!d.isValid())
        d = QDateTime::fromString(dh, Qt::ISODate);
    return textoDataHora(d);
}

QString formataCodigoUtilizador(const QString& texto)
{
    bool ok = false;
    const int n = texto.trimmed().toInt(&ok);
    if (!ok)
        return texto;
    // The sign is set apart so that the padding counts digits only: "-5" becomes "-05".
    return n < 0 ? QStringLiteral("-") + PreencheZeros(QString::number(-n), 2) : PreencheZeros(QString::number(n), 2);
}

ConsultaHistorico ConsultaHistorico::todos(Ordem ordem)
{
    ConsultaHistorico c;
    c.m_sql = QStringLiteral("select %1 from History").arg(QLatin1String(Colunas));
    // record breaks ties, so rows with equal text or time keep a fixed order from page to page.
    c.m_ordem = QStringLiteral("order by %1, record")
                    .arg(ordem == Ordem::Observa ? QLatin1String("observa") : QLatin1String("datahora"));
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
    // The condition on record lets each filter below be appended with " and ", whichever comes
    // first.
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
    c.m_ordem = QStringLiteral("order by observa, record");
    return c;
}

void preparaGrelhaHistorico(PaginaModel& m)
{
    m.setCabecalhos({QStringLiteral("Util"), QStringLiteral("Nome Utilizador"), QStringLiteral("Observa"),
                     QStringLiteral("Acção"), QStringLiteral("Data")});
    m.setFormato(ColunaHistorico::DataHora, textoDataHoraGravada);
}

void mostraHistorico(PaginaModel& m, const ConsultaHistorico& c) { m.define(c.sql(), c.binds(), c.ordem()); }
