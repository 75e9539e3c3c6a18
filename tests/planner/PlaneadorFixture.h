#pragma once
// The planner's shop: the clock on Tuesday 2009-06-09 at 10:00; films from
// 08:30 to 12:10 and 13:30 to 18:10 Monday to Friday, 09:00 to 12:20 on
// Saturday, none on Sunday; slides from 10:00 to 16:00 Monday to Saturday;
// slots of 20 minutes (slides 60); 8 films, 12 reprints, 5 slides a slot;
// tolerance 25 minutes (slides 45).
#include "planner/Planeador.h"
#include "platform/Relogio.h"
#include "platform/Sql.h"
#include "support/Fixtures.h"

#include <QDateTime>
#include <QSqlQuery>

inline QString nomeHora(const char* grupo, const char* limite, int turno, int dia)
{
    return QStringLiteral("%1%2%3%4").arg(QLatin1String(grupo), QLatin1String(limite)).arg(turno).arg(dia);
}

inline void defineCampo(const QString& campo, const QVariant& valor)
{
    db().exec(QStringLiteral("update ConfiguraContadores set %1 = ?").arg(Sql::nome(campo)), {valor});
}

// One shift of one weekday (1 Monday .. 7 Sunday); "" leaves it unworked.
inline void defineTurno(const char* grupo, int turno, int dia, const QString& inicio, const QString& fim)
{
    defineCampo(nomeHora(grupo, "Inicio", turno, dia), inicio);
    defineCampo(nomeHora(grupo, "Fim", turno, dia), fim);
}

inline void gravaConfiguracao()
{
    QStringList campos;
    QVariantList valores;
    for (const char* grupo : {"Filmes", "Slides"})
        for (const char* limite : {"Inicio", "Fim"})
            for (int turno = 1; turno <= 2; ++turno)
                for (int dia = 1; dia <= 7; ++dia) {
                    campos << Sql::nome(nomeHora(grupo, limite, turno, dia));
                    valores << QString(QLatin1String(""));
                }
    const QList<std::pair<const char*, int>> numeros{
        {"FilmesNumUnidades", 8}, {"RepeticoesNumUnidades", 12}, {"SlidesNumUnidades", 5},
        {"FilmesTempo", 20},      {"RepeticoesTempo", 20},       {"SlidesTempo", 60},
        {"FilmesTolerancia", 25}, {"RepeticoesTolerancia", 25},  {"SlidesTolerancia", 45}};
    for (const auto& [nome, v] : numeros) {
        campos << QLatin1String(nome);
        valores << v;
    }
    QStringList marcas;
    for (int i = 0; i < campos.size(); ++i)
        marcas << QStringLiteral("?");
    db().exec(QStringLiteral("insert into ConfiguraContadores (%1) values (%2)").arg(campos.join(','), marcas.join(',')),
              valores);
    for (int dia = 1; dia <= 5; ++dia) {
        defineTurno("Filmes", 1, dia, QStringLiteral("08:30"), QStringLiteral("12:10"));
        defineTurno("Filmes", 2, dia, QStringLiteral("13:30"), QStringLiteral("18:10"));
    }
    defineTurno("Filmes", 1, 6, QStringLiteral("09:00"), QStringLiteral("12:20"));
    for (int dia = 1; dia <= 6; ++dia)
        defineTurno("Slides", 1, dia, QStringLiteral("10:00"), QStringLiteral("16:00"));
}

inline void feriado(const QString& dia, const QString& mes, const QString& ano)
{
    db().exec(QStringLiteral("insert into configuracontadoresferiados (Dia, Mes, Ano, Descricao) values (?, ?, ?, ?)"),
              {dia, mes, ano, QStringLiteral("Feriado")});
}

inline void movimento(const QString& data, const QString& hora, const QString& tipo, int quantidade)
{
    db().exec(QStringLiteral("insert into MovContador (DataEnquadrada, HoraEnquadrada, Tipo, Quantidade) values (?, ?, ?, ?)"),
              {data, hora, tipo, quantidade});
}

// The stored rows in the order written: "date time kind quantity".
inline QStringList linhas()
{
    QStringList out;
    QSqlQuery q = db().exec(QStringLiteral(
        "select DataEnquadrada, HoraEnquadrada, Tipo, Quantidade from MovContador order by rowid"));
    while (q.next())
        out << QStringLiteral("%1 %2 %3 %4").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                                 q.value(3).toString());
    return out;
}

// The slots of a date: "start-end", a "*" after the first of each shift.
inline QStringList horarios(const cContadorHorarioCOL& lista, const QString& data)
{
    QStringList out;
    for (const cContadorHorario& h : lista)
        if (h.Data() == data)
            out << h.Inicio() + QLatin1Char('-') + h.Fim() + (h.InicioPeriodo() ? QStringLiteral("*") : QString());
    return out;
}

// The confirmation dialog: answers as told and remembers what it was shown.
class ConfirmaFalso : public ConfirmaContador {
public:
    struct Pedido {
        QString data, hora;
        bool carregada;
    };
    bool resposta = true;
    QList<Pedido> pedidos;
    bool ShowForm(const QString& Data, const QString& Hora, bool blnHoraIniGrelha, QString& strInfo) override
    {
        pedidos.append({Data, Hora, blnHoraIniGrelha});
        strInfo = QStringLiteral("pronto ") + Data + QLatin1Char(' ') + Hora;
        return resposta;
    }
};

class PlaneadorTest : public DbTest {
protected:
    void SetUp() override
    {
        Relogio::define(QDateTime(QDate(2009, 6, 9), QTime(10, 0)));
        gravaConfiguracao();
    }
    void TearDown() override { Relogio::define({}); }

    ConfirmaFalso confirma;
    Planeador p{&confirma};
};

inline const QString Terca = QStringLiteral("2009-06-09");

// The clearing's shop at 11:05: films before and after an 11:00 cut-off,
// reprints after it, slides before it.
inline void movimentosDaLimpeza()
{
    Relogio::define(QDateTime(QDate(2009, 6, 9), QTime(11, 5)));
    movimento(Terca, "09:15", "1", 6);
    movimento(Terca, "11:35", "1", 8);
    movimento(Terca, "11:40", "2", 4);
    movimento(Terca, "10:20", "3", 3);
}
