#include "planner/Planeador.h"

#include "common/Arredondamento.h"
#include "common/Codigos.h"
#include "common/Mensagens.h"
#include "platform/Db.h"
#include "platform/DbFiles.h"
#include "platform/Relogio.h"

#include <QDate>
#include <QTime>
#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace {
constexpr int MinutosDia = 24 * 60;
// How far a search for a slot looks ahead before it gives up.
constexpr int DiasProcura = 366;

QString tabela(const char* nome) { return DbFiles::schemaName(DbFile::Contadores) + QLatin1Char('.') + QLatin1String(nome); }

Erro tipoIncompativel() { return Erro(ErrNo::TipoIncompativel, descricaoErro(ErrNo::TipoIncompativel)); }

// A date "yyyy-mm-dd", most often as the planner itself wrote it: read from
// its digits; any other text as QDate reads that format.
QDate leData(const QString& data)
{
    if (const std::optional<QDate> d = DataFormaGuardada(data))
        return *d;
    return QDate::fromString(data, QStringLiteral("yyyy-MM-dd"));
}

QDate dataValida(const QString& data)
{
    const QDate d = leData(data);
    if (!d.isValid())
        throw tipoIncompativel();
    return d;
}

QString textoData(const QDate& d) { return FormataDataBD(d); }

int digito(QChar c) { return c >= u'0' && c <= u'9' ? c.unicode() - u'0' : -1; }

// Minutes after midnight of "hh:mm"; an empty time is midnight; -1 for
// anything else. A time of one or two digits, a colon and two digits, as
// the planner writes them, read from its digits; any other text as QTime
// reads "h:mm".
int minutos(const QString& hora)
{
    const qsizetype n = hora.size();
    if (n == 0)
        return 0;
    if ((n == 4 || n == 5) && hora.at(n - 3) == u':') {
        const int h1 = digito(hora.at(0)), h2 = n == 5 ? digito(hora.at(1)) : 0;
        const int m1 = digito(hora.at(n - 2)), m2 = digito(hora.at(n - 1));
        if (h1 >= 0 && h2 >= 0 && m1 >= 0 && m2 >= 0) {
            const int h = n == 5 ? h1 * 10 + h2 : h1, m = m1 * 10 + m2;
            if (h < 24 && m < 60)
                return h * 60 + m;
        }
    }
    const QTime t = QTime::fromString(hora, QStringLiteral("h:mm"));
    return t.isValid() ? t.hour() * 60 + t.minute() : -1;
}

int minutosValidos(const QString& hora)
{
    const int m = minutos(hora);
    if (m < 0)
        throw tipoIncompativel();
    return m;
}

// "hh:mm" of a minute of the day, each text made once: every slot made and
// every step of a search takes one.
const QString& hhmm(int m)
{
    static const std::vector<QString> textos = [] {
        std::vector<QString> t;
        t.reserve(MinutosDia);
        for (int i = 0; i < MinutosDia; ++i) {
            const int h = i / 60, mm = i % 60;
            const QChar c[5] = {QChar(u'0' + h / 10), QChar(u'0' + h % 10), QChar(u':'), QChar(u'0' + mm / 10),
                                QChar(u'0' + mm % 10)};
            t.emplace_back(c, 5);
        }
        return t;
    }();
    return textos[size_t(m)];
}

// The moment moved by `n` minutes, into the next dates past midnight.
void avanca(QString& data, QString& hora, long long n)
{
    long long m = minutos(hora) + n;
    long long dias = m / MinutosDia;
    m %= MinutosDia;
    if (m < 0) {
        m += MinutosDia;
        --dias;
    }
    // the same date, written as it is written: kept as it stands
    const std::optional<QDate> mesma = dias == 0 ? DataFormaGuardada(data) : std::nullopt;
    if (!mesma || !mesma->isValid())
        data = textoData(leData(data).addDays(dias));
    hora = hhmm(int(m));
}

int soma16(int a, long long b) { return Valor16(a + b); }

// Bytes of ASCII alone: their UTF-8 is their Latin-1.
bool simples(QByteArrayView b)
{
    return std::all_of(b.begin(), b.end(), [](char c) { return uchar(c) < 0x80; });
}

// A holiday's day, month and year (day * 1000000 + month * 10000 + year)
// when they are texts the planner's dates can equal: two, two and four
// digits (a year "0000" for every year); -1 for any other row.
int numeroFeriado(const QString& dia, const QString& mes, const QString& ano)
{
    if (dia.size() != 2 || mes.size() != 2 || ano.size() != 4)
        return -1;
    int n = 0;
    for (const QString* parte : {&dia, &mes, &ano})
        for (const QChar c : *parte) {
            if (c < u'0' || c > u'9')
                return -1;
            n = n * 10 + (c.unicode() - u'0');
        }
    return n;
}

// A shift of the weekday `dia` for the kind, in minutes; absent when either
// bound is blank (the shift is not worked).
struct Turno {
    int inicio = -1, fim = -1;
    bool existe() const { return inicio >= 0 && fim >= 0; }
    bool contem(int m) const { return existe() && m >= inicio && m <= fim; }
};

Turno turno(const ConfiguraContadores& cfg, TipoContador t, int n, int dia)
{
    const QString i = cfg.Inicio(t, n, dia), f = cfg.Fim(t, n, dia);
    if (i.isEmpty() || f.isEmpty())
        return {};
    const int mi = minutos(i), mf = minutos(f);
    if (mi < 0 || mf < 0)
        return {};
    return {mi, mf};
}

// The conversion between films and reprints, worked in floating point, taken
// to four places and then up to the next whole number.
long long acima(double x) { return ArredondaInteiro(Currency::fromDouble(x), 1).wholePart(); }

void semZero(int NF, int NR)
{
    if (NF == 0 || NR == 0)
        throw Erro(ErrNo::DivisaoPorZero, descricaoErro(ErrNo::DivisaoPorZero));
}

// Units of the slot's other kind counted against the kind asked about.
long long convertidos(TipoContador t, int NF, int NR, const cContadorHorario& h)
{
    switch (t) {
    case TipoContador::Filmes: semZero(NF, NR); return acima(h.ContadorRepeticoes() / (double(NR) / NF));
    case TipoContador::Repeticoes: semZero(NF, NR); return acima(double(NR) / NF * h.Contador());
    case TipoContador::Slides: return 0;
    }
    return 0;
}

int proprios(TipoContador t, const cContadorHorario& h)
{
    return t == TipoContador::Repeticoes ? h.ContadorRepeticoes() : h.Contador();
}

void sobe(cContadorHorario& h, TipoContador t, long long n)
{
    if (t == TipoContador::Repeticoes)
        h.setContadorRepeticoes(soma16(h.ContadorRepeticoes(), n));
    else
        h.setContador(soma16(h.Contador(), n));
}
}

// What one operation reads once: the configuration row, the holidays (read
// at the first open weekday met) and each date's closed-day answer, films
// and slides apart.
struct Planeador::Leitura {
    ConfiguraContadores cfg;
    QHash<QString, bool> fechados[2];
    // the holidays (numeroFeriado)
    std::optional<QSet<int>> feriados;
};

Planeador::Planeador(ConfirmaContador* confirma) : Planeador(Db::main(), confirma) {}

Planeador::Planeador(Db& db, ConfirmaContador* confirma) : m_db(db), m_confirma(confirma) {}

Planeador::~Planeador() = default;

cContadorHorarioCOL& Planeador::Lista(TipoContador t)
{
    std::unique_ptr<cContadorHorarioCOL>& l = usaSlides(t) ? m_slides : m_filmes;
    if (!l)
        l = std::make_unique<cContadorHorarioCOL>();
    return *l;
}

void Planeador::NovaLista(TipoContador t) { (usaSlides(t) ? m_slides : m_filmes) = std::make_unique<cContadorHorarioCOL>(); }

bool Planeador::Recarrega(TipoContador t)
{
    NovaLista(t);
    return LoadMovimentos(Relogio::hojeBD(), t);
}

QString Planeador::CriaHorariosDia(const QString& data, TipoContador t)
{
    dataValida(data);
    Leitura l{ConfiguraContadores::le(m_db), {}};
    return cria(l, data, t);
}

QString Planeador::cria(Leitura& l, const QString& data, TipoContador t)
{
    const QDate d = leData(data);
    if (!d.isValid() || !l.cfg.existe)
        return {};
    const int tempo = l.cfg.Tempo(t);
    cContadorHorarioCOL& lista = Lista(t);
    QString inicio1;
    for (int n = 1; n <= 2; ++n) {
        const Turno tr = turno(l.cfg, t, n, d.dayOfWeek());
        if (!tr.existe() || tr.inicio > tr.fim || tempo <= 0)
            continue;
        if (n == 1)
            inicio1 = hhmm(tr.inicio);
        // Slots follow one another without a gap while they start before the
        // shift's end; one that would pass midnight ends at 23:59 and is the
        // shift's last.
        for (int s = tr.inicio, primeiro = 1;; primeiro = 0) {
            const int f = std::min(s + tempo - 1, MinutosDia - 1);
            lista.Add(data, hhmm(s), hhmm(f), 0, 0, primeiro != 0);
            s = f + 1;
            if (s >= MinutosDia || s >= tr.fim)
                break;
        }
    }
    return inicio1;
}

bool Planeador::DiaFechado(const QString& data, TipoContador t)
{
    dataValida(data);
    Leitura l{ConfiguraContadores::le(m_db), {}};
    return fechado(l, data, t);
}

bool Planeador::fechado(Leitura& l, const QString& data, TipoContador t)
{
    QHash<QString, bool>& vistos = l.fechados[usaSlides(t)];
    const auto v = vistos.constFind(data);
    if (v != vistos.cend())
        return *v;
    const QDate d = dataValida(data);
    bool fechado = true;
    for (int n = 1; n <= 2; ++n)
        if (!l.cfg.Inicio(t, n, d.dayOfWeek()).isEmpty() || !l.cfg.Fim(t, n, d.dayOfWeek()).isEmpty())
            fechado = false;
    if (!fechado) {
        // A holiday of every year (year "0000") or of the date's own year;
        // the stored texts are zero-filled and compared as they are (a row
        // of other texts is no holiday). The holidays are few: all of them
        // read once, with the first date that asks.
        if (!l.feriados) {
            l.feriados.emplace();
            Leitor q(m_db, QStringLiteral("select Dia, Mes, Ano from %1 where Dia is not null and Mes is not null "
                                          "and Ano is not null")
                               .arg(tabela("configuracontadoresferiados")));
            while (q.next())
                if (const int n = numeroFeriado(q.texto(0), q.texto(1), q.texto(2)); n >= 0)
                    l.feriados->insert(n);
        }
        const int diaMes = d.day() * 1000000 + d.month() * 10000;
        fechado = l.feriados->contains(diaMes) || (d.year() <= 9999 && l.feriados->contains(diaMes + d.year()));
    }
    vistos.insert(data, fechado);
    return fechado;
}

bool Planeador::HoraNoTurno(const ConfiguraContadores& cfg, const QString& data, const QString& hora, TipoContador t)
{
    const int dia = dataValida(data).dayOfWeek();
    const int m = minutosValidos(hora);
    return turno(cfg, t, 1, dia).contem(m) || turno(cfg, t, 2, dia).contem(m);
}

int Planeador::ToleranciaRestante(int Tol, const QString& data, const QString& hora, const ConfiguraContadores& cfg,
                                  TipoContador t, bool& cabe)
{
    const int dia = dataValida(data).dayOfWeek();
    const int m = minutosValidos(hora);
    int resta = 0;
    for (int n = 1; n <= 2; ++n) {
        const Turno tr = turno(cfg, t, n, dia);
        if (tr.contem(m)) {
            resta = tr.fim - m;
            break;
        }
    }
    cabe = resta >= Tol;
    return cabe ? Tol : Valor16(Tol - resta);
}

int Planeador::ProximoHorario(int Tempo, QString& data, QString& hora, TipoContador t)
{
    const QDate d = dataValida(data);
    minutosValidos(hora);
    if (Tempo <= 0)
        return -1;
    Leitura l{ConfiguraContadores::le(m_db), {}};
    return proximo(l, Tempo, data, hora, t, d.addDays(DiasProcura));
}

int Planeador::proximo(Leitura& l, int tempo, QString& data, QString& hora, TipoContador t, const QDate& limite)
{
    if (tempo <= 0)
        return -1;
    if (dataValida(data) > limite)
        return -1;
    minutosValidos(hora);
    cContadorHorarioCOL& lista = Lista(t);
    const QString inicio = data;
    if (lista.FindData(data) < 0 && !fechado(l, data, t))
        cria(l, data, t);
    // Open dates whose shifts gave no slot: passed over like closed ones.
    QSet<QString> semHorarios;
    for (;;) {
        const int pos = lista.FindDataHora(data, hora, 1);
        if (pos > 0)
            return pos;
        // On an open date with slots, the steps that stay on it and meet no
        // slot are taken at once: up to the first that meets one, or past
        // midnight. (A closed date is left at its next step, below.)
        long long passos = 1;
        if (const int m = minutos(hora); m + tempo < MinutosDia && lista.FindData(data) >= 0 && !fechado(l, data, t)) {
            const int k = lista.PassosAteHorario(data, m, tempo);
            if (k > 0)
                passos = k;
            else if (k == 0)
                passos = (MinutosDia - m + tempo - 1) / tempo;
        }
        avanca(data, hora, passos * tempo);
        for (;;) {
            if (leData(data) > limite)
                return -1;
            if (fechado(l, data, t) || semHorarios.contains(data)) {
                // the steps of Tempo that remain on this date, taken at once
                const long long passos = (MinutosDia - minutos(hora) + tempo - 1) / tempo;
                avanca(data, hora, passos * tempo);
                continue;
            }
            if (data != inicio && lista.FindData(data) < 0) {
                const QString passo = hora;
                hora = cria(l, data, t);
                if (lista.FindData(data) < 0) {
                    hora = passo;
                    semHorarios.insert(data);
                    continue;
                }
            }
            break;
        }
    }
}

bool Planeador::LoadMovimentos(const QString& data, TipoContador t)
{
    try {
        dataValida(data);
        Leitura l{ConfiguraContadores::le(m_db), {}};
        cContadorHorarioCOL& lista = Lista(t);
        const QString t1 = usaSlides(t) ? codigoTipo(TipoContador::Slides) : codigoTipo(TipoContador::Filmes);
        const QString t2 = usaSlides(t) ? t1 : codigoTipo(TipoContador::Repeticoes);
        Leitor q(m_db,
                 QStringLiteral("select Quantidade, DataEnquadrada, HoraEnquadrada, Tipo from %1 "
                                "where (Tipo = ? or Tipo = ?) and DataEnquadrada >= ? "
                                "order by DataEnquadrada, HoraEnquadrada")
                     .arg(tabela("MovContador")),
                 {t1, t2, data});
        const QString repeticoes = codigoTipo(TipoContador::Repeticoes);
        const QByteArray repeticoesUtf8 = repeticoes.toUtf8();
        bool algum = false;
        // The rows come a date after another: each date's text made, and its
        // slots made when the list has none, once for all its rows. A date
        // whose weekday has no shift gets none, and is not tried again.
        QByteArray bytesData;  // the date of the rows before, as the engine gave it
        QString d;
        bool primeira = true;
        while (q.next()) {
            algum = true;
            if (const QByteArrayView b = q.utf8(1); primeira || !q.ehTexto(1) || b != bytesData) {
                primeira = false;
                d = q.texto(1);
                bytesData = b.toByteArray();
                if (lista.FindData(d) < 0)
                    cria(l, d, t);
            }
            // the time and the kind looked at as the engine gave them when
            // they are texts of single bytes, as the planner writes them
            const QByteArrayView hora = q.utf8(2);
            const int pos = q.ehTexto(2) && simples(hora)
                                ? lista.FindDataHora(d, QLatin1StringView(hora.data(), hora.size()), 1)
                                : lista.FindDataHora(d, q.texto(2), 1);
            if (pos < 0)
                continue;
            const int quantidade = Valor16(std::llround(q.real(0)));
            cContadorHorario& h = lista.Item(pos);
            if (q.ehTexto(3) ? q.utf8(3) == QByteArrayView(repeticoesUtf8) : q.texto(3) == repeticoes)
                h.setContadorRepeticoes(soma16(h.ContadorRepeticoes(), quantidade));
            else
                h.setContador(soma16(h.Contador(), quantidade));
        }
        if (!algum && lista.FindData(data) < 0)
            cria(l, data, t);
        return true;
    } catch (const Erro& e) {
        MostraErro(e, QStringLiteral("LoadMovimentos "));
        return false;
    }
}

int Planeador::CapacidadeLivre(TipoContador t, int NF, int NR, const cContadorHorario& h)
{
    const long long capacidade = t == TipoContador::Repeticoes ? NR : NF;
    return Valor16(capacidade - proprios(t, h) - convertidos(t, NF, NR, h));
}

int Planeador::CapacidadeOcupada(TipoContador t, int NF, int NR, const cContadorHorario& h)
{
    return Valor16(proprios(t, h) + convertidos(t, NF, NR, h));
}

Enquadramento Planeador::EnquadraQuantidade(const QString& data, const QString& hora, int quantidade, TipoContador t,
                                            bool semConfirmacao)
{
    const QDate dia = dataValida(data);
    minutosValidos(hora);
    Valor16(quantidade);
    Enquadramento r;
    Leitura l{ConfiguraContadores::le(m_db), {}};
    cContadorHorarioCOL& lista = Lista(t);
    lista.ShellSort();
    if (!semConfirmacao && fechado(l, data, t)) {
        MsgBox(QStringLiteral("Esta Data (") + data + QStringLiteral(") é Feriado !\nImpossível Lançar!"), {},
               Icone::Erro);
        r.desfecho = Enquadramento::Desfecho::DataFechada;
        return r;
    }
    const int tempo = l.cfg.Tempo(t);
    const int tol = l.cfg.Tolerancia(t);
    const int NF = l.cfg.NF(t), NR = l.cfg.NR();
    const QString tipo = codigoTipo(t);
    // The starting date's slots are searched first, even on a closed date.
    if (lista.FindData(data) < 0)
        cria(l, data, usaSlides(t) ? TipoContador::Slides : TipoContador::Filmes);

    // Fill slot by slot: a slot with room takes what it can (one movement at
    // the time the search stood in it), a full one is passed over.
    const QDate limite = dia.addDays(DiasProcura);
    long long resta = quantidade;
    QString d = data, h = hora;
    // the rows' values as they are bound, a list a column: date, time, kind
    // and quantity
    QList<QVariantList> linhas(4);
    // a row holds a unit at least, but the last (up to a thousand kept
    // ahead: past that they grow as they come)
    for (QVariantList& c : linhas)
        c.reserve(std::clamp(quantidade + 1, 1, 1024));
    const auto acrescenta = [&](int n) {
        const int unidades = Valor16(n);
        linhas[0] << d;
        linhas[1] << h;
        linhas[2] << tipo;
        linhas[3] << unidades;
    };
    cContadorHorario* ultimo = nullptr;
    for (;;) {
        const int pos = proximo(l, tempo, d, h, t, limite);
        if (pos < 0)
            return r;
        ultimo = &lista.Item(pos);
        const int livre = CapacidadeLivre(t, NF, NR, *ultimo);
        if (resta <= livre)
            break;
        if (livre <= 0) {
            avanca(d, h, tempo);
            continue;
        }
        acrescenta(livre);
        resta -= livre;
        sobe(*ultimo, t, livre);
        // the slot is full now: a search from the same moment would find it
        // again and step on, so the step is taken at once
        avanca(d, h, tempo);
    }
    sobe(*ultimo, t, resta);

    // The ready moment: the end of the last slot plus the tolerance when that
    // lies within a shift; otherwise what did not fit before the shift's end
    // runs on from the next slot reached.
    bool cabe = false;
    const int sobra = ToleranciaRestante(tol, ultimo->Data(), ultimo->Fim(), l.cfg, t, cabe);
    QString rd = ultimo->Data(), rh = ultimo->Fim();
    avanca(rd, rh, tol);
    if (HoraNoTurno(l.cfg, rd, rh, t)) {
        r.dataPronta = rd;
        r.horaPronta = rh;
        r.blnHoraIniGrelha = false;
    } else {
        QString d2 = rd, h2 = rh;
        const int pos = proximo(l, tempo, d2, h2, t, leData(rd).addDays(DiasProcura));
        if (pos < 0)
            return r;
        const cContadorHorario& s = lista.Item(pos);
        r.blnHoraIniGrelha = true;
        if (s.Inicio() == rh && d2 == rd) {
            r.dataPronta = rd;
            r.horaPronta = rh;
        } else if (cabe) {
            r.dataPronta = d2;
            r.horaPronta = rh;
        } else {
            r.dataPronta = d2;
            r.horaPronta = s.Inicio();
            avanca(r.dataPronta, r.horaPronta, sobra);
        }
    }
    acrescenta(int(resta));

    if (semConfirmacao) {
        grava(linhas);
        r.desfecho = Enquadramento::Desfecho::Gravado;
        return r;
    }
    if (m_confirma && m_confirma->ShowForm(r.dataPronta, r.horaPronta, r.blnHoraIniGrelha, r.strInfo)) {
        grava(linhas);
        r.desfecho = Enquadramento::Desfecho::Gravado;
        r.resultado = true;
    } else {
        r.desfecho = Enquadramento::Desfecho::Cancelado;
    }
    return r;
}

void Planeador::grava(const QList<QVariantList>& linhas)
{
    // one statement for all the rows, in their order (many rows a statement)
    Transaction tx(m_db);
    m_db.execLote(QStringLiteral("insert into %1 (DataEnquadrada, HoraEnquadrada, Tipo, Quantidade) values (?, ?, ?, ?)")
                      .arg(tabela("MovContador")),
                  linhas);
    tx.commit();
}
