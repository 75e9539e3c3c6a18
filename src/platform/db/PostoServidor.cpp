#include "platform/db/PostoServidor.h"

#include "platform/Relogio.h"
#include "platform/Sessao.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QSysInfo>

namespace PostoServidor {

namespace {
// A session's name (application_name), which the server shows every other
// station: "machine/station|user", and while it holds the shop's data alone,
// "|yyyy-mm-dd hh:mi", the moment it took them. The server keeps 63 bytes of
// printable ASCII (any other byte becomes "?"): a character outside it, and
// the "%" and "|" that mark them, go as "%" and the two hex digits of each of
// their UTF-8 bytes. The station and the user are cut so that both keep their
// place and the moment always fits.
constexpr int BytesNome = 63;
constexpr int BytesDesde = 17;
constexpr int BytesUtilizador = 20;

// `s` as the name keeps it, at most `bytes` bytes, cut at a whole character.
QString codificado(const QString& s, qsizetype bytes)
{
    QString out;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const qsizetype n = s.at(i).isHighSurrogate() && i + 1 < s.size() ? 2 : 1;
        QString c;
        for (const char b : s.mid(i, n).toUtf8()) {
            const auto u = static_cast<unsigned char>(b);
            if (u >= 0x20 && u < 0x7f && u != '%' && u != '|')
                c += QLatin1Char(b);
            else
                c += QStringLiteral("%%1").arg(uint(u), 2, 16, QLatin1Char('0')).toUpper();
        }
        if (out.size() + c.size() > bytes)
            break;
        out += c;
        i += n - 1;
    }
    return out;
}

// The session of another station holding what this one was refused.
struct Ocupante {
    QString posto, utilizador;
    QDateTime desde;
};

// Who holds the shop's data alone or the writers' turn (and, for a station
// asking the shop's data alone, `tambemPartilhada`: who holds them shared,
// a posting under way), on this database; none when no other session does
// by now, or when it cannot be asked.
std::optional<Ocupante> quemSegura(const QSqlDatabase& h, const Corre& corre, bool tambemPartilhada)
{
    QSqlQuery q(h);
    if (!corre(q, QStringLiteral("select a.application_name, host(a.client_addr), l.objid = %1 and l.mode = 'ExclusiveLock', "
                               "to_char(coalesce(a.xact_start, a.backend_start), 'YYYY-MM-DD HH24:MI') "
                               "from pg_locks l join pg_stat_activity a on a.pid = l.pid "
                               "where l.locktype = 'advisory' and l.granted and l.pid <> pg_backend_pid() "
                               "and l.database = (select oid from pg_database where datname = current_database()) "
                               "and l.classid = 0 and l.objsubid = 1 "
                               "and (l.objid = %2 or (l.objid = %1 and (l.mode = 'ExclusiveLock' or %3))) "
                               "order by l.objid = %1 and l.mode = 'ExclusiveLock' desc, l.objid = %2 desc limit 1")
                    .arg(ChaveHold)
                    .arg(ChaveEscrita)
                    .arg(tambemPartilhada ? QStringLiteral("true") : QStringLiteral("false")))
        || !q.next())
        return std::nullopt;
    const QString nome = q.value(0).toString();
    const bool exclusiva = q.value(2).toBool();
    const QString formato = QStringLiteral("yyyy-MM-dd HH:mm");
    Ocupante o;
    o.desde = QDateTime::fromString(q.value(3).toString(), formato);
    const QStringList partes = nome.split(QLatin1Char('|'));
    if (partes.size() >= 2) {
        o.posto = descodificado(partes.at(0));
        o.utilizador = descodificado(partes.at(1));
        // the hold's own moment, rather than the session's start
        const QDateTime tomada = QDateTime::fromString(partes.value(2), formato);
        if (exclusiva && tomada.isValid())
            o.desde = tomada;
    } else {
        // not a station of the program (a tool on the server)
        o.posto = !nome.isEmpty() ? nome : q.value(1).toString();
    }
    q.finish();
    return o;
}
}

QString descodificado(const QString& parte) { return QString::fromUtf8(QByteArray::fromPercentEncoding(parte.toLatin1())); }

const QLatin1String NomeSemDesde("split_part(current_setting('application_name'), '|', 1) || '|' || "
                                 "split_part(current_setting('application_name'), '|', 2)");

QString nomeDoPosto()
{
    const Sessao& s = sessao();
    QString posto = QSysInfo::machineHostName();
    if (!s.NomePosto.trimmed().isEmpty())
        posto += QLatin1Char('/') + s.NomePosto.trimmed();
    const QString utilizador =
        codificado((s.CodUtilizador.trimmed() + QLatin1Char(' ') + s.NomeUtilizador.trimmed()).trimmed(), BytesUtilizador);
    return codificado(posto, BytesNome - BytesDesde - 1 - utilizador.size()) + QLatin1Char('|') + utilizador;
}

Erro recusaComOcupante(const QSqlDatabase& h, const Corre& corre, const Erro& e, bool tambemPartilhada)
{
    if (e.numero() != ErrNo::RegistoBloqueado)
        return e;
    const std::optional<Ocupante> o = quemSegura(h, corre, tambemPartilhada);
    if (!o)
        return e;
    QString aviso = QStringLiteral("Os dados da loja estão ocupados pelo posto %1")
                        .arg(o->posto.isEmpty() ? QStringLiteral("do servidor") : o->posto);
    if (!o->utilizador.isEmpty())
        aviso += QStringLiteral(" (utilizador %1)").arg(o->utilizador);
    if (o->desde.isValid())
        aviso += o->desde.date() == Relogio::hoje()
                     ? QStringLiteral(" desde as %1").arg(o->desde.toString(QStringLiteral("HH:mm")))
                     : QStringLiteral(" desde %1 às %2")
                           .arg(o->desde.toString(QStringLiteral("dd/MM/yyyy")), o->desde.toString(QStringLiteral("HH:mm")));
    aviso += QStringLiteral(". Aguarde ou peça a esse posto que termine.");
    return Erro(e.numero(), e.descricao() + QStringLiteral(": ") + aviso, aviso);
}

}
