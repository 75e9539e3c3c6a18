#include "planner/LimpaContadores.h"

#include "common/Mensagens.h"
#include "planner/Planeador.h"
#include "platform/Db.h"
#include "platform/DbFiles.h"
#include "platform/Relogio.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {
QString movContador() { return DbFiles::schemaName(DbFile::Contadores) + QStringLiteral(".MovContador"); }

// The kind's codes in MovContador: films with reprints, or slides.
QString filtroTipo(TipoContador t)
{
    return usaSlides(t) ? QStringLiteral("(Tipo = '3')") : QStringLiteral("(Tipo = '1' or Tipo = '2')");
}

// A job taken out to be placed again, at the moment it stood.
struct Movimento {
    QString data, hora;
    TipoContador tipo;
    int quantidade;
};

// Stops a clearing whose message was already shown.
struct JaMostrado {};
// A job that finds no slot when placed again.
struct SemHorario {};

TipoContador tipoDoCodigo(const QString& codigo)
{
    if (codigo == QLatin1String("2"))
        return TipoContador::Repeticoes;
    return codigo == QLatin1String("3") ? TipoContador::Slides : TipoContador::Filmes;
}

// What is planned from today on at or after the cut-off (the rows before it
// are gone): the counters of each slot, films before reprints, and each row
// whose time lies in no slot any more (shifts changed since), in date and
// time order.
std::vector<Movimento> recolhe(Planeador& p, Db& db, TipoContador t)
{
    const QString hoje = Relogio::hojeBD();
    p.NovaLista(t);
    p.CriaHorariosDia(hoje, t);
    if (!p.LoadMovimentos(hoje, t))
        throw JaMostrado{};
    const cContadorHorarioCOL& lista = p.Lista(t);
    std::vector<Movimento> out;
    for (const cContadorHorario& h : lista) {
        if (usaSlides(t)) {
            if (h.Contador() > 0)
                out.push_back({h.Data(), h.Fim(), TipoContador::Slides, h.Contador()});
            continue;
        }
        if (h.Contador() > 0)
            out.push_back({h.Data(), h.Fim(), TipoContador::Filmes, h.Contador()});
        if (h.ContadorRepeticoes() > 0)
            out.push_back({h.Data(), h.Fim(), TipoContador::Repeticoes, h.ContadorRepeticoes()});
    }
    QSqlQuery q = db.exec(QStringLiteral("select DataEnquadrada, HoraEnquadrada, Tipo, Quantidade from %1 "
                                         "where %2 and DataEnquadrada >= ? order by DataEnquadrada, HoraEnquadrada")
                              .arg(movContador(), filtroTipo(t)),
                          {hoje});
    while (db.next(q)) {
        const QString data = q.value(0).toString();
        const QString hora = q.value(1).toString();
        if (lista.FindDataHora(data, hora, 1) >= 0)
            continue;
        const int quantidade = Valor16(std::llround(q.value(3).toDouble()));
        if (quantidade > 0)
            out.push_back({data, hora, tipoDoCodigo(q.value(2).toString()), quantidade});
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const Movimento& a, const Movimento& b) { return a.data + a.hora < b.data + b.hora; });
    return out;
}

void limpaAte(Planeador& p, Db& db, TipoContador t, const QString& corte)
{
    Transaction tx(db);
    // the cut-off against the stored date and time joined as one text
    db.exec(QStringLiteral("delete from %1 where %2 and DataEnquadrada || HoraEnquadrada < ?").arg(movContador(), filtroTipo(t)),
            {corte});
    const std::vector<Movimento> movimentos = recolhe(p, db, t);
    if (!movimentos.empty()) {
        p.NovaLista(t);
        db.exec(QStringLiteral("delete from %1 where %2 and DataEnquadrada || HoraEnquadrada >= ?")
                    .arg(movContador(), filtroTipo(t)),
                {corte});
        for (const Movimento& m : movimentos) {
            const Enquadramento r =
                p.EnquadraQuantidade(Relogio::hojeBD(), Relogio::horaMinuto(), m.quantidade, m.tipo, true);
            if (r.desfecho != Enquadramento::Desfecho::Gravado)
                throw SemHorario{};
        }
    }
    tx.commit();
}
}

bool LimpaContadores(Planeador& p, Db& db, const EscolhaLimpeza& e)
{
    QList<TipoContador> tipos;
    if (e.Filmes)
        tipos << TipoContador::Filmes;
    if (e.Slides)
        tipos << TipoContador::Slides;
    try {
        for (TipoContador t : tipos) {
            if (e.intTipo == 1) {
                Transaction tx(db);
                db.exec(QStringLiteral("delete from %1 where %2").arg(movContador(), filtroTipo(t)));
                tx.commit();
            } else {
                limpaAte(p, db, t, e.strData + e.strHora);
            }
        }
    } catch (const Erro& erro) {
        MostraErro(erro);
        return false;
    } catch (const SemHorario&) {
        MsgBox(QStringLiteral("Não existe horário disponível para este serviço!"), {}, Icone::Erro);
        return false;
    } catch (const JaMostrado&) {
        return false;
    }
    for (TipoContador t : tipos)
        p.Recarrega(t);
    return true;
}
