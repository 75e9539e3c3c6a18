#include "stock/Stock.h"

#include "platform/Db.h"
#include "platform/TextoMotor.h"
#include "platform/Sql.h"

#include <QHash>
#include <QMap>
#include <QStringList>
#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

namespace {
QString quantidade(const char* expr) { return Sql::arredonda(QLatin1String(expr), 8); }
QString dinheiro(const char* expr) { return Sql::arredonda(QLatin1String(expr), 4); }

// The accumulator row of one pair, moved in place; when the pair has no row
// yet the row is added with the amounts. Runs under the posting's transaction,
// whose write lock is held from its start: no other station can add the pair
// between the two statements, at most one of them writes, and proacu_P_A
// (unique) refuses a second row for a pair in any case. Money is rounded to
// four places in the statement, so totals kept as floating point never drift;
// quantities to eight, beyond any the system gives (four typed, times a
// component's four), so 0.1 + 0.2 is kept as 0.3.
// A field grown by `vezes` amounts at once, each addition rounded to `casas`
// places as one line's addition is rounded, in the order bound.
QString somas(const QString& campo, int vezes, int casas)
{
    QString expr = campo;
    for (int i = 0; i < vezes; ++i)
        expr = Sql::arredonda(expr + QStringLiteral(" + ?"), casas);
    return expr;
}

// Up to these figures the doubles' own error stays far below half a unit of
// the last place kept (quantities to eight places, money to four): amounts
// of those places added at once and rounded once then store the very figure
// they store added and rounded one at a time.
double limiteExacto(int casas) { return casas == 8 ? 2097152.0 : 4294967296.0; }

// Whether the engine grows a figure by a list of amounts bound at once
// (Sql::arredondaCadaUma).
bool somaListas() { return !Sql::arredondaCadaUma(QString(), 0).isEmpty(); }
// Whether `vezes` additions one at a time are bound as one list: from
// three, where the engine can (`listas`, somaListas()); the statement then
// as short however many.
bool emLista(qsizetype vezes, bool listas) { return listas && vezes >= 3; }

// A field's amounts after its first, summed, where rounding once after
// adding them stores what rounding after each addition stores: each is the
// double nearest a figure of `casas` places (so the figures' sum is exact,
// and the sum bound the double nearest it), and no partial sum reaches
// limiteExacto() while the figure the first addition starts from stays
// under `folga`. From three amounts (two are rounded twice either way).
// When the first is such a double too (`todos`), a figure starting from 0
// grown by them all holds their sum rounded once (`total`, the double
// nearest it).
struct RestoExacto {
    double soma = 0, folga = 0;
    bool todos = false;
    double total = 0;
};
std::optional<RestoExacto> restoExacto(const QList<double>& a, int casas)
{
    if (a.size() < 3)
        return std::nullopt;
    const double escala = casas == 8 ? 1e8 : 1e4;
    double magnitude = 0;
    qint64 soma = 0, primeira = 0;
    bool todos = false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        const double x = a.at(i);
        magnitude += std::abs(x);
        if (!(magnitude < limiteExacto(casas)))
            return std::nullopt;
        const qint64 k = std::llround(x * escala);
        const bool exacto = double(k) / escala == x;
        if (i == 0) {
            todos = exacto;
            primeira = k;
            continue;
        }
        if (!exacto)
            return std::nullopt;
        soma += k;
    }
    return RestoExacto{double(soma) / escala, limiteExacto(casas) - magnitude, todos,
                       double(soma + primeira) / escala};
}

// A field grown by `vezes` amounts, each addition rounded to `casas` places,
// from the first's `primeira` (its "?" the first amount; bound in one list
// with the others where emLista(), from `guardado` or 0). Added once
// (restoExacto() allows it), the first addition is rounded as one line's and
// the rest added at once; for a figure the engine holds (`guardado`, not
// empty) only while it stays under the bound, else one at a time. A figure
// from 0 of amounts all such doubles (`todos`) is their total rounded.
QString textoSomas(const QString& guardado, const QString& primeira, int vezes, int casas, bool deUmaVez,
                   bool todos = false)
{
    if (deUmaVez && todos && guardado.isEmpty())
        return Sql::arredonda(QStringLiteral("?"), casas);
    // From 0, the first addition stores what the first amount rounded alone
    // stores: 0 + x is x (but for -0, which gives 0: both round to 0).
    const QString inicio = guardado.isEmpty() ? QStringLiteral("cast(0 as double precision)") : guardado;
    const QString cadaUma =
        emLista(vezes, somaListas()) ? Sql::arredondaCadaUma(inicio, casas) : somas(primeira, vezes - 1, casas);
    if (!deUmaVez)
        return cadaUma;
    const QString umaVez = Sql::arredonda(primeira + QStringLiteral(" + ?"), casas);
    if (guardado.isEmpty())
        return umaVez;
    return QStringLiteral("case when abs(%1) < ? then %2 else %3 end").arg(guardado, umaVez, cadaUma);
}
// The values textoSomas() binds, added to `v` (`listas`: somaListas()).
void ligaSomas(const QList<double>& a, const std::optional<RestoExacto>& r, bool guardado, bool listas,
               QVariantList& v)
{
    if (r && !guardado && r->todos) {
        v << r->total;
        return;
    }
    if (r) {
        if (guardado)
            v << r->folga;
        v << a.first() << r->soma;
        if (!guardado)
            return;
    }
    if (emLista(a.size(), listas)) {
        v << QVariant::fromValue(a);
        return;
    }
    for (double x : a)
        v << x;
}

// The fields of an accumulator row, in the order their amounts are bound.
constexpr int CamposAcumulado = 5;
const char* const NomeCampo[CamposAcumulado] = {"qsa", "vsa", "qea", "vea", "vetab"};
constexpr int CasasCampo[CamposAcumulado] = {8, 4, 8, 4, 4};

// A stored field moved by `vezes` amounts (see textoSomas; bit i of
// `umaVez` for field i).
QString moveCampo(const QString& tabela, int i, int vezes, unsigned umaVez)
{
    const QString campo = tabela + QLatin1String(NomeCampo[i]);
    return QLatin1String(NomeCampo[i]) + QStringLiteral(" = ")
           + textoSomas(campo, Sql::arredonda(campo + QStringLiteral(" + ?"), CasasCampo[i]), vezes, CasasCampo[i],
                        umaVez & (1u << i));
}

// The row of a pair moved by `saidas` outgoing and `entradas` incoming
// lines at once (`tabela`: how the fields are named), field after field
// (qsa, vsa, qea, vea, vetab, those of a side moved).
QString camposMovidos(const QString& tabela, int saidas, int entradas, unsigned umaVez)
{
    QStringList campos;
    for (int i = 0; i < CamposAcumulado; ++i)
        if (const int vezes = i < 2 ? saidas : entradas; vezes > 0)
            campos << moveCampo(tabela, i, vezes, umaVez);
    return campos.join(QStringLiteral(", "));
}

// The row of a pair moved by `saidas` outgoing and `entradas` incoming
// lines at once: each field's amounts bound in the order of the lines, field
// after field (qsa, vsa, qea, vea, vetab, those of a side moved), then the
// pair.
QString sqlMove(int saidas, int entradas, unsigned umaVez = 0)
{
    return QStringLiteral("update proacu set %1 where produto = ? and armazem = ?")
        .arg(camposMovidos(QString(), saidas, entradas, umaVez));
}

QString sqlSaidas(int vezes = 1) { return sqlMove(vezes, 0); }
QString sqlEntradas(int vezes = 1) { return sqlMove(0, vezes); }

// The statements moving one pair's row: the row moved in place, then
// added with the amounts unless it was there (or, for a code that moves
// nothing, added empty unless there). All sent together: the addition finds
// for itself whether the move found the row.
QString sqlNova(const QString& campos, const QString& valores)
{
    return QStringLiteral("insert into proacu (produto, armazem%1) select ?, ?%2 where not exists "
                          "(select 1 from proacu where produto = ? and armazem = ?)")
        .arg(campos, valores);
}

// The row of a pair added, unless there, with what its lines would have
// left in it had the first added it and the others moved it after: the
// first line's side from that line's amounts as its own addition rounds
// them, the other side from the row's 0 as a move adds to it. Bound as
// sqlMove() binds its amounts, between the pair and the pair again; with
// no line moving either side, the row added empty.
// The row of a pair added with what its lines would have left in it (as
// sqlNovaMovida() adds it), or moved by them when it is there (as sqlMove()
// moves it), in one statement: bound the pair, the added row's amounts,
// then the move's. `soAcrescenta`: the row there left as it is, the
// statement changing no row (the move's amounts not bound).
QString sqlAcrescentaOuMove(EfeitoStock::Lado primeiro, int saidas, int entradas, unsigned umaVez, unsigned todos,
                            bool soAcrescenta = false)
{
    QString campos, valores;
    for (int i = 0; i < CamposAcumulado; ++i) {
        const EfeitoStock::Lado lado = i < 2 ? EfeitoStock::Lado::Saidas : EfeitoStock::Lado::Entradas;
        const int vezes = i < 2 ? saidas : entradas;
        if (vezes == 0)
            continue;
        const int casas = CasasCampo[i];
        campos += QStringLiteral(", ") + QLatin1String(NomeCampo[i]);
        valores += QStringLiteral(", ")
                   + textoSomas(QString(),
                                lado == primeiro ? Sql::arredonda(QStringLiteral("?"), casas)
                                                 : Sql::arredonda(QStringLiteral("cast(0 as double precision) + ?"), casas),
                                vezes, casas, umaVez & (1u << i), todos & (1u << i));
    }
    const QStringList chaves{QStringLiteral("produto"), QStringLiteral("armazem")};
    return QStringLiteral("insert into proacu (produto, armazem%1) values (?, ?%2)").arg(campos, valores)
           + (soAcrescenta ? Sql::senaoExiste(chaves)
                           : Sql::senaoMuda(chaves, camposMovidos(QStringLiteral("proacu."), saidas, entradas, umaVez)));
}

QString sqlNovaMovida(EfeitoStock::Lado primeiro, int saidas, int entradas)
{
    const auto campo = [&](EfeitoStock::Lado lado, int vezes, int casas) {
        const QString inicio = lado == primeiro
                                   ? Sql::arredonda(QStringLiteral("?"), casas)
                                   : Sql::arredonda(QStringLiteral("cast(0 as double precision) + ?"), casas);
        return somas(inicio, vezes - 1, casas);
    };
    QString campos, valores;
    if (saidas > 0) {
        campos += QStringLiteral(", qsa, vsa");
        valores += QStringLiteral(", %1, %2").arg(campo(EfeitoStock::Lado::Saidas, saidas, 8),
                                                  campo(EfeitoStock::Lado::Saidas, saidas, 4));
    }
    if (entradas > 0) {
        campos += QStringLiteral(", qea, vea, vetab");
        valores += QStringLiteral(", %1, %2, %3").arg(campo(EfeitoStock::Lado::Entradas, entradas, 8),
                                                      campo(EfeitoStock::Lado::Entradas, entradas, 4),
                                                      campo(EfeitoStock::Lado::Entradas, entradas, 4));
    }
    return sqlNova(campos, valores);
}

QList<Db::Comando> saidas(const QString& produto, const QString& armazem, double q, Currency v)
{
    return {{TextoDoMotor([] { return sqlSaidas(); }), {q, v.toDb(), produto, armazem}},
            {TextoDoMotor([] {
                 return sqlNova(QStringLiteral(", qsa, vsa"),
                                QStringLiteral(", %1, %2").arg(quantidade("?"), dinheiro("?")));
             }),
             {produto, armazem, q, v.toDb(), produto, armazem},
             true}};
}

QList<Db::Comando> entradas(const QString& produto, const QString& armazem, double q, Currency v, Currency vt)
{
    return {{TextoDoMotor([] { return sqlEntradas(); }), {q, v.toDb(), vt.toDb(), produto, armazem}},
            {TextoDoMotor([] {
                 return sqlNova(QStringLiteral(", qea, vea, vetab"),
                                QStringLiteral(", %1, %2, %3").arg(quantidade("?"), dinheiro("?"), dinheiro("?")));
             }),
             {produto, armazem, q, v.toDb(), vt.toDb(), produto, armazem},
             true}};
}

// Any other effect code moves nothing, but the pair still gets its row.
QList<Db::Comando> garanteLinha(const QString& produto, const QString& armazem)
{
    return {{TextoDoMotor([] { return sqlNova({}, {}); }), {produto, armazem, produto, armazem}}};
}
}

EfeitoStock EfeitoStockDe(const QString& afecta)
{
    EfeitoStock e;
    if (afecta.size() != 2)
        return e;
    const QChar sinal = afecta.at(1);
    if (sinal != QLatin1Char('+') && sinal != QLatin1Char('-'))
        return e;
    if (afecta.at(0) == QLatin1Char('E'))
        e.lado = EfeitoStock::Lado::Entradas;
    else if (afecta.at(0) == QLatin1Char('S'))
        e.lado = EfeitoStock::Lado::Saidas;
    else
        return e;
    e.sinal = sinal == QLatin1Char('+') ? 1.0 : -1.0;
    return e;
}

namespace {
// What one line does to its pair: the side it moves and the signed amounts.
struct Movimento {
    EfeitoStock::Lado lado = EfeitoStock::Lado::Nenhum;
    double q = 0;
    Currency v, vt;
};

bool reversao(const QString& inverso) { return inverso == QLatin1String("S"); }

// The movement counter counts every posting that is neither a reversal nor
// marked not to count, whatever its effect code; an old row without a
// counter counts from 0.
bool conta(const QString& inverso, const QString& semContador) { return semContador.isEmpty() && !reversao(inverso); }


Movimento movimentoDe(double quant, Currency valor, Currency valorTabela, const QString& afecta, const QString& inverso)
{
    auto comSinal = [](double s, Currency c) { return s < 0 ? -c : c; };
    const EfeitoStock e = EfeitoStockDe(afecta);
    const double s = e.sinal * (reversao(inverso) ? -1.0 : 1.0);
    Movimento m;
    m.lado = e.lado;
    if (e.lado == EfeitoStock::Lado::Nenhum)
        return m;
    m.q = s * quant;
    m.v = comSinal(s, valor);
    m.vt = comSinal(s, valorTabela);
    return m;
}

// The counter grown by `vezes` quantities at once, each addition rounded as
// one line's addition is rounded, in the order bound.
QString sqlContadores(int vezes, bool umaVez = false)
{
    const QString contador = QStringLiteral("coalesce(Contador, 0)");
    return QStringLiteral("update produto set Contador = %1 where Codigo = ?")
        .arg(textoSomas(contador, Sql::arredonda(contador + QStringLiteral(" + ?"), 8), vezes, 8, umaVez));
}

// A statement takes the additions of this many lines at most: one of more
// would nest deeper than the engine takes (the files' parser refuses some
// thirty additions nested).
qsizetype maximoPorInstrucao() { return db().servidor() ? 64 : 16; }

// What the server's case-blind comparison could find equal in two codes
// written otherwise (letter case, accents' forms, blanks): such codes are
// never merged, so that a row's additions keep the order of its lines.
QString dobra(const QString& codigo)
{
    // most codes: visible letters, digits and signs of ASCII alone
    if (std::all_of(codigo.cbegin(), codigo.cend(), [](QChar c) { return c.unicode() > 0x20 && c.unicode() < 0x7f; }))
        return codigo.toLower();
    QString t = codigo.normalized(QString::NormalizationForm_KD).toCaseFolded();
    t.removeIf([](QChar c) { return c.isSpace() || c.category() == QChar::Other_Format; });
    return t;
}

// The counter grown by one line's quantity.
QString sqlContador() { return sqlContadores(1); }

// The counter grown by many quantities added at once (restoExacto()), the
// first addition rounded as one line's, only where the figure it holds is
// under the bound: bound the first quantity, the others' sum, the product,
// then the bound. Elsewhere it changes no row, and the quantities are added
// as sqlContadores() adds them.
QString sqlContadorDeUmaVez()
{
    const QString contador = QStringLiteral("coalesce(Contador, 0)");
    return QStringLiteral("update produto set Contador = %1 where Codigo = ? and abs(%2) < ?")
        .arg(Sql::arredonda(Sql::arredonda(contador + QStringLiteral(" + ?"), 8) + QStringLiteral(" + ?"), 8), contador);
}

// The counters that `linhas` grow, each product's quantities in the order of
// its lines, in one statement a product. Codes are grouped as any engine
// could find them equal (letter case and accents' forms aside); a group
// whose codes are not all written alike, or of very many lines, is posted
// line by line, as written.
void cresceContadores(Db& d, const QList<LancamentoStock>& linhas)
{
    struct Grupo {
        QString produto;
        QList<double> quants;
        bool iguais = true;
    };
    QList<Grupo> grupos;
    QList<qsizetype> grupoDe(linhas.size(), -1);  // each counted line's group
    QHash<QString, qsizetype> indice;
    for (qsizetype n = 0; n < linhas.size(); ++n) {
        const LancamentoStock& l = linhas.at(n);
        if (!conta(l.inverso, l.semContador))
            continue;
        const QString chave = l.produto.normalized(QString::NormalizationForm_KD).toCaseFolded();
        auto i = indice.constFind(chave);
        if (i == indice.cend()) {
            i = indice.insert(chave, grupos.size());
            grupos.append({l.produto, {}, true});
        }
        grupoDe[n] = *i;
        Grupo& g = grupos[*i];
        g.iguais = g.iguais && g.produto == l.produto;
        g.quants << l.quant;
    }
    // by the number of quantities, one batch each
    QMap<int, QList<QVariantList>> lotes;
    // A product of very many lines is posted line by line.
    for (Grupo& g : grupos)
        g.iguais = g.iguais && g.quants.size() <= maximoPorInstrucao();
    const bool listas = somaListas();
    for (const Grupo& g : grupos) {
        if (!g.iguais)
            continue;
        QList<QVariantList>& colunas = lotes[int(g.quants.size())];
        if (emLista(g.quants.size(), listas)) {
            // the quantities in one list
            if (colunas.isEmpty())
                colunas.resize(2);
            colunas.first() << QVariant::fromValue(g.quants);
        } else {
            if (colunas.isEmpty())
                colunas.resize(g.quants.size() + 1);
            for (qsizetype i = 0; i < g.quants.size(); ++i)
                colunas[i] << g.quants.at(i);
        }
        colunas.last() << g.produto;
    }
    for (auto l = lotes.cbegin(); l != lotes.cend(); ++l)
        d.execLote(sqlContadores(l.key()), l.value());
    for (qsizetype n = 0; n < linhas.size(); ++n)
        if (grupoDe.at(n) >= 0 && !grupos.at(grupoDe.at(n)).iguais)
            d.exec(sqlContador(), {linhas.at(n).quant, linhas.at(n).produto});
}

QList<Db::Comando> acumulado(const QString& produto, const QString& armazem, const Movimento& m)
{
    if (m.lado == EfeitoStock::Lado::Saidas)
        return saidas(produto, armazem, m.q, m.v);
    if (m.lado == EfeitoStock::Lado::Entradas)
        return entradas(produto, armazem, m.q, m.v, m.vt);
    return garanteLinha(produto, armazem);
}
}

namespace {
// A posting's stock lines kept back (Db::retem) and written before the
// connection is used for anything else, each row once for all its lines,
// with the stored result of each line's statements in turn: a product's
// counter grown by its lines' quantities in one statement, a pair's row
// added with its lines' amounts or, when there, moved by them in one
// statement, each field's additions rounded as one line rounds its own (or
// added at once where that stores the same figure, restoExacto()), in the
// order of the lines, up to maximoPorInstrucao() lines of a side a
// statement. A pair's row added so holds what its first line's addition and
// the later lines' moves would have left in it: the first line's own
// amounts as that line adds them, the other side's from the row's 0.
class LinhasRetidas final : public Db::Retidas {
public:
    // Where a line of these codes goes among those kept: its product (found
    // by its code as written, else as the engine could find it equal, see
    // dobra()) and its pair, -1 for a first line of either. `cabe` false:
    // a code kept is written otherwise and could be found equal, so that the
    // line cannot be kept beside them.
    struct Lugar {
        qsizetype produto = -1, par = -1;
        bool comoEscrito = false;  // the product found by its code as written
        bool cabe = true;
        QString produtoDobrado, armazemDobrado;  // made where needed to add them
    };
    Lugar procura(const QString& produto, const QString& armazem, bool comContador) const
    {
        Lugar l;
        if (const auto i = m_porCodigo.constFind(produto); i != m_porCodigo.cend()) {
            l.produto = *i;
            l.comoEscrito = true;
        } else {
            l.produtoDobrado = dobra(produto);
            if (const auto j = m_porDobrado.constFind(l.produtoDobrado); j != m_porDobrado.cend())
                l.produto = *j;
        }
        if (l.produto >= 0) {
            const Produto& p = m_produtos.at(l.produto);
            if (comContador && p.contador >= 0 && m_contadores.at(p.contador).produto != produto) {
                l.cabe = false;
                return l;
            }
            for (const qsizetype k : p.pares)
                if (m_pares.at(k).produto == produto && m_pares.at(k).armazem == armazem) {
                    l.par = k;
                    return l;
                }
        }
        // a new pair, unless one kept is written otherwise
        l.armazemDobrado = dobra(armazem);
        if (l.produto >= 0)
            for (const qsizetype k : m_produtos.at(l.produto).pares)
                if (m_pares.at(k).armazemDobrado == l.armazemDobrado) {
                    l.cabe = false;
                    break;
                }
        return l;
    }
    // A line kept back where procura() placed it.
    void junta(Lugar l, const QString& produto, const QString& armazem, bool comContador, double quant,
               const Movimento& m)
    {
        if (l.produto < 0) {
            l.produto = m_produtos.size();
            m_produtos.append(Produto());
            m_porDobrado.insert(l.produtoDobrado, l.produto);
        }
        if (!l.comoEscrito)
            m_porCodigo.insert(produto, l.produto);
        Produto& p = m_produtos[l.produto];
        if (comContador) {
            if (p.contador < 0) {
                p.contador = m_contadores.size();
                m_contadores.append({produto, {}});
            }
            m_contadores[p.contador].quants.acrescenta(m_quants, {quant, -1});
        }
        if (l.par < 0) {
            l.par = m_pares.size();
            m_pares.append({produto, armazem, l.armazemDobrado, m.lado, {}, {}});
            p.pares.append(l.par);
        }
        Par& par = m_pares[l.par];
        if (m.lado == EfeitoStock::Lado::Saidas)
            par.saidas.acrescenta(m_movimentos, {m, -1});
        else if (m.lado == EfeitoStock::Lado::Entradas)
            par.entradas.acrescenta(m_movimentos, {m, -1});
        ++m_retidas;
    }
    // Enough kept back to be written now: what is held stays a few MB.
    bool cheia() const { return m_retidas >= 100000 || m_pares.size() >= 20000; }

    void envia(Db& d) override
    {
        // What is held taken out: nothing held from here on. Once written,
        // its lists given back empty, for the next lines to fill the same
        // memory.
        Listas envio;
        envio.troca(*this);
        const QList<Par>& pares = envio.pares;
        const QList<Contador>& contadores = envio.contadores;
        const std::vector<Quant>& quants = envio.quants;
        const std::vector<Linha>& movimentos = envio.movimentos;
        const bool algo = m_retidas > 0;
        larga();
        if (!algo)
            return;
        // sent a few hundred at a time, which the same memory then holds:
        // the first `feitas` of `instrucoes`, each one's list of values
        // emptied and filled again for the next
        QList<Db::Comando> instrucoes;
        qsizetype feitas = 0;
        const auto enviaFeitas = [&] {
            d.enviaVarias(feitas == instrucoes.size() ? instrucoes : instrucoes.first(feitas));
            feitas = 0;
        };
        // the next statement, `sql`: its values, to be given
        const auto mais = [&](const QString& sql) -> QVariantList& {
            if (feitas >= 256)
                enviaFeitas();
            if (feitas == instrucoes.size())
                instrucoes.emplaceBack();
            Db::Comando& c = instrucoes[feitas++];
            c.sql = sql;
            c.valores.clear();
            return c.valores;
        };
        // On the files a statement costs no round trip, and what one changed
        // is known before the next is made: a pair's row is added by an
        // insert of its amounts alone, and moved by a statement of its own
        // only where it was there; a counter grown by all its quantities at
        // once where its figure allows it, by statements of a few of them
        // only where it did not. On the server, where every statement sent
        // runs, each one self-contained: one insert-or-move a pair.
        const bool movePorSi = !d.servidor();
        const bool listas = somaListas();
        // a statement run at once, those before it first: the rows it changed
        const auto agora = [&](Db::Comando c) {
            if (feitas > 0)
                enviaFeitas();
            return d.execVarias({std::move(c)}).constFirst();
        };
        const qsizetype maximo = maximoPorInstrucao();
        QList<double> parte;
        for (const Contador& c : contadores) {
            if (movePorSi) {
                parte.clear();
                for (qsizetype k = c.quants.primeira; k >= 0; k = quants[size_t(k)].proxima)
                    parte << quants[size_t(k)].q;
                if (const std::optional<RestoExacto> r = restoExacto(parte, 8);
                    r && agora({texto(m_textoContadores, -1, [] { return sqlContadorDeUmaVez(); }),
                                {parte.first(), r->soma, c.produto, r->folga}}) > 0)
                    continue;
            }
            for (qsizetype k = c.quants.primeira; k >= 0;) {
                parte.clear();
                for (; k >= 0 && parte.size() < maximo; k = quants[size_t(k)].proxima)
                    parte << quants[size_t(k)].q;
                const std::optional<RestoExacto> r = restoExacto(parte, 8);
                const int n = int(parte.size());
                QVariantList& valores =
                    mais(texto(m_textoContadores, n * 2 + (r ? 1 : 0), [&] { return sqlContadores(n, bool(r)); }));
                ligaSomas(parte, r, true, listas, valores);
                valores << c.produto;
            }
        }
        // each field's amounts, in the order of the lines
        std::array<QList<double>, CamposAcumulado> a;
        for (const Par& p : pares)
            for (qsizetype s = p.saidas.primeira, e = p.entradas.primeira, de = 0; de == 0 || s >= 0 || e >= 0;
                 de += maximo) {
                for (QList<double>& x : a)
                    x.clear();
                int ns = 0, ne = 0;
                for (; s >= 0 && ns < maximo; s = movimentos[size_t(s)].proxima, ++ns) {
                    const Movimento& m = movimentos[size_t(s)].m;
                    a[0] << m.q;
                    a[1] << m.v.toDouble();
                }
                for (; e >= 0 && ne < maximo; e = movimentos[size_t(e)].proxima, ++ne) {
                    const Movimento& m = movimentos[size_t(e)].m;
                    a[2] << m.q;
                    a[3] << m.v.toDouble();
                    a[4] << m.vt.toDouble();
                }
                std::array<std::optional<RestoExacto>, CamposAcumulado> r;
                unsigned umaVez = 0, todos = 0;
                for (int i = 0; i < CamposAcumulado; ++i)
                    if ((r[i] = restoExacto(a[i], CasasCampo[i]))) {
                        umaVez |= 1u << i;
                        if (r[i]->todos)
                            todos |= 1u << i;
                    }
                const auto liga = [&](bool guardado, QVariantList& v) {
                    for (int i = 0; i < CamposAcumulado; ++i)
                        if (!a[i].isEmpty())
                            ligaSomas(a[i], r[i], guardado, listas, v);
                };
                const int chave = ((int(umaVez) * 32 + int(todos)) * 100 + ns) * 100 + ne;
                const auto move = [&] {
                    QVariantList& valores = mais(texto(m_textoMove, chave, [&] { return sqlMove(ns, ne, umaVez); }));
                    liga(true, valores);
                    valores << p.produto << p.armazem;
                };
                if (ns + ne == 0) {
                    // a code that moves nothing: the row added empty unless there
                    mais(texto(m_textoNova, int(p.primeiro), [&] { return sqlNovaMovida(p.primeiro, 0, 0); }))
                        << p.produto << p.armazem << p.produto << p.armazem;
                } else if (de == 0) {
                    // the row added, or moved when there, by the first of its statements
                    const QString& sql = texto(m_textoNova, (chave * 4 + int(p.primeiro)) * 2 + int(movePorSi),
                                               [&] { return sqlAcrescentaOuMove(p.primeiro, ns, ne, umaVez, todos, movePorSi); });
                    if (!movePorSi) {
                        QVariantList& valores = mais(sql);
                        valores << p.produto << p.armazem;
                        liga(false, valores);
                        liga(true, valores);
                    } else {
                        QVariantList valores;
                        valores.reserve(2 + 2 * ns + 3 * ne + CamposAcumulado);
                        valores << p.produto << p.armazem;
                        liga(false, valores);
                        // the row was there: moved, its values made only now
                        if (agora({sql, valores}) == 0)
                            move();
                    }
                } else {
                    move();
                }
            }
        if (feitas > 0)
            enviaFeitas();
        envio.clear();
        envio.troca(*this);
    }
    void larga() noexcept override
    {
        m_pares.clear();
        m_contadores.clear();
        m_produtos.clear();
        m_porCodigo.clear();
        m_porDobrado.clear();
        m_quants.clear();
        m_movimentos.clear();
        m_retidas = 0;
    }

private:
    // The statement of a kind and size, made once for the connection.
    template <typename F>
    static const QString& texto(QHash<int, QString>& feitos, int chave, F faz)
    {
        QString& t = feitos[chave];
        if (t.isEmpty())
            t = faz();
        return t;
    }
    // A row's lines of one kind in their order: each kept in one list of
    // all the rows' (`proxima`, the index of the next, -1 after the last).
    struct Cadeia {
        qsizetype primeira = -1, ultima = -1;
        template <typename T>
        void acrescenta(std::vector<T>& todas, T l)
        {
            const qsizetype k = qsizetype(todas.size());
            todas.push_back(std::move(l));
            if (ultima >= 0)
                todas[size_t(ultima)].proxima = k;
            else
                primeira = k;
            ultima = k;
        }
    };
    struct Quant {
        double q;
        qsizetype proxima;
    };
    struct Linha {
        Movimento m;
        qsizetype proxima;
    };
    struct Par {
        QString produto, armazem, armazemDobrado;
        EfeitoStock::Lado primeiro;  // the side its first line moves
        Cadeia saidas, entradas;
    };
    struct Contador {
        QString produto;
        Cadeia quants;
    };
    // The codes the engine could find equal to one product's: its counter
    // (-1: none counted) and its pairs, in m_contadores and m_pares.
    struct Produto {
        qsizetype contador = -1;
        QVarLengthArray<qsizetype, 4> pares;
    };
    // In the order of their first lines, as they are written.
    QList<Par> m_pares;
    QList<Contador> m_contadores;
    QList<Produto> m_produtos;
    // each product by its codes as written, and as the engine could find
    // them equal
    QHash<QString, qsizetype> m_porCodigo, m_porDobrado;
    std::vector<Quant> m_quants;
    std::vector<Linha> m_movimentos;
    // The lists of the lines held, swapped with a holder's.
    struct Listas {
        QList<Par> pares;
        QList<Contador> contadores;
        std::vector<Quant> quants;
        std::vector<Linha> movimentos;
        void troca(LinhasRetidas& r)
        {
            std::swap(pares, r.m_pares);
            std::swap(contadores, r.m_contadores);
            std::swap(quants, r.m_quants);
            std::swap(movimentos, r.m_movimentos);
        }
        void clear()
        {
            pares.clear();
            contadores.clear();
            quants.clear();
            movimentos.clear();
        }
    };
    qsizetype m_retidas = 0;
    QHash<int, QString> m_textoContadores, m_textoMove, m_textoNova;
};
}

void ActualizaStock(double quant, Currency valor, Currency valorTabela, const QString& armazem,
                    const QString& produto, const QString& afecta, const QString& inverso,
                    const QString& semContador)
{
    Db& d = db();
    // Inside a posting no savepoint of its own: a failure here undoes the
    // whole posting anyway.
    Transaction tx(Transaction::Dentro::Parte, d);
    const bool comContador = conta(inverso, semContador);
    const Movimento m = movimentoDe(quant, valor, valorTabela, afecta, inverso);
    const auto instrucoes = [&] {
        QList<Db::Comando> i;
        if (comContador)
            i.append({TextoDoMotor([] { return sqlContador(); }), {quant, produto}});
        return i << acumulado(produto, armazem, m);
    };
    // Inside a posting the line is kept back, to be written with the
    // others: a row moved by many lines is written once for them. What is
    // asked of its statements before it is kept back needs their texts
    // alone, made once an engine and kind of line.
    static std::array<QList<Db::Comando>, 12> textos;
    QList<Db::Comando>& soTextos = textos[(d.servidor() ? 6 : 0) + (comContador ? 3 : 0) + int(m.lado)];
    if (soTextos.isEmpty())
        for (const Db::Comando& i : instrucoes())
            soTextos.append({i.sql, {}, i.senaoMudou});
    LinhasRetidas& r = d.retidas<LinhasRetidas>();
    LinhasRetidas::Lugar l = r.procura(produto, armazem, comContador);
    if (!l.cabe) {
        d.enviaRetidas();
        l = r.procura(produto, armazem, comContador);
    }
    if (!d.retem(soTextos, r)) {
        d.enviaVarias(instrucoes());
    } else {
        r.junta(std::move(l), produto, armazem, comContador, quant, m);
        if (r.cheia())
            d.enviaRetidas();
    }
    tx.commit();
}

namespace {
// The accumulators of `linhas`, each pair's amounts in the order of its
// lines, as moveAcumulado() moves them line by line. First every moving
// line whose pair has its row already, in two batches (outgoing, incoming):
// each line's row moved by its own run of one kept statement, rounded as a
// single line rounds it; the two sides are fields of their own. A pair's
// row is there for all its lines or for none, and one line's run reaches
// every row the engine finds equal to its codes, as the single line's
// statement does. Then, in the order of the lines, those whose pair had no
// row (and the lines that move nothing), line by line: the first of a pair
// adds its row, the rest move it; rows are added in the order of the lines.
void moveAcumulados(Db& d, const QList<LancamentoStock>& linhas)
{
    QList<Movimento> movimentos;
    movimentos.reserve(linhas.size());
    QList<qsizetype> saidas, entradas;
    QList<QVariantList> colunasS(4), colunasE(5);
    for (qsizetype n = 0; n < linhas.size(); ++n) {
        const LancamentoStock& l = linhas.at(n);
        const Movimento m = movimentoDe(l.quant, l.valor, l.valorTabela, l.afecta, l.inverso);
        movimentos << m;
        if (m.lado == EfeitoStock::Lado::Saidas) {
            saidas << n;
            colunasS[0] << m.q;
            colunasS[1] << m.v.toDb();
            colunasS[2] << l.produto;
            colunasS[3] << l.armazem;
        } else if (m.lado == EfeitoStock::Lado::Entradas) {
            entradas << n;
            colunasE[0] << m.q;
            colunasE[1] << m.v.toDb();
            colunasE[2] << m.vt.toDb();
            colunasE[3] << l.produto;
            colunasE[4] << l.armazem;
        }
    }
    QList<bool> feita(linhas.size(), false);
    const auto marca = [&](const QList<qsizetype>& quais, const QList<int>& mudadas) {
        for (qsizetype k = 0; k < quais.size(); ++k)
            feita[quais.at(k)] = mudadas.at(k) > 0;
    };
    if (!saidas.isEmpty())
        marca(saidas, d.execLote(sqlSaidas(), colunasS));
    if (!entradas.isEmpty())
        marca(entradas, d.execLote(sqlEntradas(), colunasE));
    for (qsizetype n = 0; n < linhas.size(); ++n)
        if (!feita.at(n))
            d.execVarias(acumulado(linhas.at(n).produto, linhas.at(n).armazem, movimentos.at(n)));
}
}

void ActualizaStock(const QList<LancamentoStock>& linhas)
{
    if (linhas.isEmpty())
        return;
    Db& d = db();
    Transaction tx(Transaction::Dentro::Parte, d);
    // The counters are in the product file, apart from the accumulators.
    cresceContadores(d, linhas);
    moveAcumulados(d, linhas);
    tx.commit();
}

namespace {
// The warehouse condition StockProduto applies, on the column `coluna`.
QString condicaoArmazem(const QString& coluna)
{
    return Sql::semCaixa(QStringLiteral("trim(%1)").arg(coluna)) + QStringLiteral(" = trim(?)");
}
}

QString StockProdutos(const QString& armazem, QVariantList& binds)
{
    QString onde;
    if (!armazem.isEmpty()) {
        onde = QStringLiteral(" where ") + condicaoArmazem(QStringLiteral("armazem"));
        binds << armazem;
    }
    return QStringLiteral("select produto, %1 as stock from proacu%2 group by produto")
        .arg(quantidade("coalesce(sum(qea), 0) - coalesce(sum(qsa), 0)"), onde);
}

double StockProduto(const QString& produto, const QString& armazem)
{
    // The trimmed warehouse is compared without regard to letter case, as the
    // posting matches the warehouse column itself. The difference is kept to
    // the eight places of the postings: what is left of 0.3 after 0.1 and 0.2
    // went out is 0, not a floating-point remainder below it. Read as the
    // engine gives it, the statement kept for the next call.
    const auto soma = [](bool doArmazem) {
        QString sql = QStringLiteral("select %1 from proacu where produto = ?")
                          .arg(quantidade("coalesce(sum(qea), 0) - coalesce(sum(qsa), 0)"));
        if (doArmazem)
            sql += QStringLiteral(" and ") + condicaoArmazem(QStringLiteral("armazem"));
        return sql;
    };
    const bool todos = armazem.isEmpty();
    Leitor l(db(), todos ? TextoDoMotor([&] { return soma(false); }) : TextoDoMotor([&] { return soma(true); }),
             todos ? QVariantList{produto} : QVariantList{produto, armazem});
    if (!l.next())
        return 0.0;
    const double stock = l.real(0);
    // read to its end, so that the statement is kept
    l.next();
    return stock;
}
