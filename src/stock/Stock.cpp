#include "stock/Stock.h"

#include "platform/Db.h"
#include "platform/Sql.h"

#include <QHash>
#include <QMap>

#include <array>

namespace {
QString quantidade(const char* expr) { return Sql::arredonda(QLatin1String(expr), 8); }
QString dinheiro(const char* expr) { return Sql::arredonda(QLatin1String(expr), 4); }

// A statement's text as the connection's engine writes it, made once an
// engine (each call site its own lambda, hence its own text): a posting of
// one line runs several.
template <typename F>
const QString& doMotor(F faz)
{
    static std::array<QString, 2> textos;
    QString& t = textos[db().servidor() ? 1 : 0];
    if (t.isEmpty())
        t = faz();
    return t;
}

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

// The row moved by `vezes` lines of one side at once: each field's amounts
// bound in the order of the lines, field after field, then the pair.
QString sqlSaidas(int vezes = 1)
{
    return QStringLiteral("update proacu set qsa = %1, vsa = %2 where produto = ? and armazem = ?")
        .arg(somas(QStringLiteral("qsa"), vezes, 8), somas(QStringLiteral("vsa"), vezes, 4));
}

QString sqlEntradas(int vezes = 1)
{
    return QStringLiteral("update proacu set qea = %1, vea = %2, vetab = %3 where produto = ? and armazem = ?")
        .arg(somas(QStringLiteral("qea"), vezes, 8), somas(QStringLiteral("vea"), vezes, 4),
             somas(QStringLiteral("vetab"), vezes, 4));
}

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

QList<Db::Comando> saidas(const QString& produto, const QString& armazem, double q, Currency v)
{
    return {{doMotor([] { return sqlSaidas(); }), {q, v.toDb(), produto, armazem}},
            {doMotor([] {
                 return sqlNova(QStringLiteral(", qsa, vsa"),
                                QStringLiteral(", %1, %2").arg(quantidade("?"), dinheiro("?")));
             }),
             {produto, armazem, q, v.toDb(), produto, armazem},
             true}};
}

QList<Db::Comando> entradas(const QString& produto, const QString& armazem, double q, Currency v, Currency vt)
{
    return {{doMotor([] { return sqlEntradas(); }), {q, v.toDb(), vt.toDb(), produto, armazem}},
            {doMotor([] {
                 return sqlNova(QStringLiteral(", qea, vea, vetab"),
                                QStringLiteral(", %1, %2, %3").arg(quantidade("?"), dinheiro("?"), dinheiro("?")));
             }),
             {produto, armazem, q, v.toDb(), vt.toDb(), produto, armazem},
             true}};
}

// Any other effect code moves nothing, but the pair still gets its row.
QList<Db::Comando> garanteLinha(const QString& produto, const QString& armazem)
{
    return {{doMotor([] { return sqlNova({}, {}); }), {produto, armazem, produto, armazem}}};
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
QString sqlContadores(int vezes)
{
    return QStringLiteral("update produto set Contador = %1 where Codigo = ?")
        .arg(somas(QStringLiteral("coalesce(Contador, 0)"), vezes, 8));
}

// A statement takes the additions of this many lines at most: one of more
// would nest deeper than the engine takes.
constexpr qsizetype MaximoPorInstrucao = 64;

// What the server's case-blind comparison could find equal in two codes
// written otherwise (letter case, accents' forms, blanks): such codes are
// never merged, so that a row's additions keep the order of its lines.
QString dobra(const QString& codigo)
{
    QString t = codigo.normalized(QString::NormalizationForm_KD).toCaseFolded();
    t.removeIf([](QChar c) { return c.isSpace() || c.category() == QChar::Other_Format; });
    return t;
}

// The counter grown by one line's quantity.
QString sqlContador() { return sqlContadores(1); }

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
        g.iguais = g.iguais && g.quants.size() <= MaximoPorInstrucao;
    for (const Grupo& g : grupos) {
        if (!g.iguais)
            continue;
        QList<QVariantList>& colunas = lotes[int(g.quants.size())];
        if (colunas.isEmpty())
            colunas.resize(g.quants.size() + 1);
        for (qsizetype i = 0; i < g.quants.size(); ++i)
            colunas[i] << g.quants.at(i);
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
// A posting's stock lines on the server: the first line to move a row (a
// product's counter, a pair's accumulator) is sent at once, as ever, and the
// later lines moving a row already moved are kept back (Db::retem) and
// written before the connection is used for anything else, with the stored
// result of each line's statements in turn: a pair's later lines in one
// statement a side (their row is there by then), a product's in one
// statement, each addition rounded as one line rounds it, in the order of
// the lines, up to MaximoPorInstrucao a statement. Once the connection has
// been used otherwise, every row is new again.
class LinhasRetidas final : public Db::Retidas {
public:
    // A line's codes, and what the server could find equal to them.
    struct Codigos {
        Codigos(const QString& p, const QString& a) : produto(p), armazem(a), dobrado(dobra(p)),
            par(dobrado + QChar(0) + dobra(a)) {}
        const QString &produto, &armazem;
        QString dobrado, par;
    };
    bool vazia() const { return m_contadores.isEmpty() && m_pares.isEmpty(); }
    // Whether a line of these codes can go on beside the rows moved so far:
    // not when a code moved is written otherwise and could be found equal.
    bool cabe(const Codigos& c, bool comContador) const
    {
        if (comContador) {
            const auto i = m_indiceContador.constFind(c.dobrado);
            if (i != m_indiceContador.cend() && m_contadores.at(*i).produto != c.produto)
                return false;
        }
        const auto i = m_indicePar.constFind(c.par);
        return i == m_indicePar.cend()
               || (m_pares.at(*i).produto == c.produto && m_pares.at(*i).armazem == c.armazem);
    }
    // Whether the product's counter, the pair's row, was moved already.
    bool contadorMovido(const Codigos& c) const { return m_indiceContador.contains(c.dobrado); }
    bool parMovido(const Codigos& c) const { return m_indicePar.contains(c.par); }
    // The rows a line sent at once moved.
    void movidos(const Codigos& c, bool contador, bool par)
    {
        if (contador && !m_indiceContador.contains(c.dobrado)) {
            m_indiceContador.insert(c.dobrado, m_contadores.size());
            m_contadores.append({c.produto, {}});
        }
        if (par && !m_indicePar.contains(c.par)) {
            m_indicePar.insert(c.par, m_pares.size());
            m_pares.append({c.produto, c.armazem, {}, {}});
        }
    }
    // A later line's moves, kept back.
    void junta(const Codigos& c, bool contador, double quant, const Movimento* m)
    {
        if (contador)
            m_contadores[m_indiceContador.value(c.dobrado)].quants << quant;
        if (m) {
            Par& par = m_pares[m_indicePar.value(c.par)];
            if (m->lado == EfeitoStock::Lado::Saidas)
                par.saidas << *m;
            else if (m->lado == EfeitoStock::Lado::Entradas)
                par.entradas << *m;
        }
        ++m_retidas;
    }
    // Enough kept back to be written now: what is held stays a few MB.
    bool cheia() const { return m_retidas >= 100000 || m_pares.size() >= 20000; }

    void envia(Db& d) override
    {
        const QList<Par> pares = std::exchange(m_pares, {});
        const QList<Contador> contadores = std::exchange(m_contadores, {});
        const bool algo = m_retidas > 0;
        larga();
        if (!algo)
            return;
        QList<Db::Comando> instrucoes;
        for (const Contador& c : contadores)
            for (qsizetype de = 0; de < c.quants.size(); de += MaximoPorInstrucao) {
                const QList<double> parte = c.quants.mid(de, MaximoPorInstrucao);
                QVariantList valores(parte.cbegin(), parte.cend());
                instrucoes.append({texto(m_textoContadores, int(parte.size()), sqlContadores), valores << c.produto});
            }
        for (const Par& p : pares)
            for (const bool saida : {true, false}) {
                const QList<Movimento>& linhas = saida ? p.saidas : p.entradas;
                for (qsizetype de = 0; de < linhas.size(); de += MaximoPorInstrucao) {
                    const QList<Movimento> parte = linhas.mid(de, MaximoPorInstrucao);
                    QVariantList valores;
                    for (const Movimento& m : parte)
                        valores << m.q;
                    for (const Movimento& m : parte)
                        valores << m.v.toDb();
                    if (!saida)
                        for (const Movimento& m : parte)
                            valores << m.vt.toDb();
                    valores << p.produto << p.armazem;
                    const int n = int(parte.size());
                    instrucoes.append({saida ? texto(m_textoSaidas, n, sqlSaidas) : texto(m_textoEntradas, n, sqlEntradas),
                                       valores});
                }
            }
        if (!instrucoes.isEmpty())
            d.enviaVarias(instrucoes);
    }
    void larga() noexcept override
    {
        m_pares.clear();
        m_indicePar.clear();
        m_contadores.clear();
        m_indiceContador.clear();
        m_retidas = 0;
    }

private:
    // The statement for `n` lines, made once (kept on the server alone).
    static const QString& texto(QHash<int, QString>& feitos, int n, QString (*faz)(int))
    {
        QString& t = feitos[n];
        if (t.isEmpty())
            t = faz(n);
        return t;
    }
    struct Par {
        QString produto, armazem;
        QList<Movimento> saidas, entradas;  // the later lines of each side
    };
    struct Contador {
        QString produto;
        QList<double> quants;  // the later lines'
    };
    QList<Par> m_pares;
    QHash<QString, qsizetype> m_indicePar;
    QList<Contador> m_contadores;
    QHash<QString, qsizetype> m_indiceContador;
    qsizetype m_retidas = 0;
    QHash<int, QString> m_textoContadores, m_textoSaidas, m_textoEntradas;
};

// Each connection's lines kept back.
LinhasRetidas& retidas(const Db& d)
{
    static QHash<const Db*, LinhasRetidas*> porLigacao;
    LinhasRetidas*& r = porLigacao[&d];
    if (!r)
        r = new LinhasRetidas;
    return *r;
}
}

void ActualizaStock(double quant, Currency valor, Currency valorTabela, const QString& armazem,
                    const QString& produto, const QString& afecta, const QString& inverso,
                    const QString& semContador)
{
    Db& d = db();
    // Inside a posting no savepoint of its own: a failure here undoes the
    // whole posting anyway.
    Transaction tx(Transaction::Dentro::Parte, d);
    QList<Db::Comando> instrucoes;
    const bool comContador = conta(inverso, semContador);
    if (comContador)
        instrucoes.append({doMotor([] { return sqlContador(); }), {quant, produto}});
    const Movimento m = movimentoDe(quant, valor, valorTabela, afecta, inverso);
    const QList<Db::Comando> doPar = acumulado(produto, armazem, m);
    instrucoes << doPar;
    // On the server a line moving rows an earlier line moved is kept back,
    // to be written with the others: a row moved by many lines is written
    // once for them.
    LinhasRetidas& r = retidas(d);
    if (!d.servidor() && r.vazia()) {
        d.enviaVarias(instrucoes);
        tx.commit();
        return;
    }
    const LinhasRetidas::Codigos c(produto, armazem);
    if (!r.cabe(c, comContador))
        d.enviaRetidas();
    const bool contadorRetido = comContador && r.contadorMovido(c);
    const bool parRetido = r.parMovido(c);
    QList<Db::Comando> depois, agora;
    if (comContador)
        (contadorRetido ? depois : agora) << instrucoes.first();
    (parRetido ? depois : agora) << doPar;
    if (depois.isEmpty() || !d.retem(depois, r)) {
        d.enviaVarias(instrucoes);
        if (d.retem({}, r))
            r.movidos(c, comContador, true);
    } else {
        r.junta(c, contadorRetido, quant, parRetido ? &m : nullptr);
        if (!agora.isEmpty()) {
            d.enviaVarias(agora);
            // the connection used otherwise meanwhile wrote what was kept back
            if (d.retem({}, r))
                r.movidos(c, comContador && !contadorRetido, !parRetido);
        }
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
    // went out is 0, not a floating-point remainder below it.
    const QString soma = QStringLiteral("select %1 from proacu where produto = ?")
                             .arg(quantidade("coalesce(sum(qea), 0) - coalesce(sum(qsa), 0)"));
    QSqlQuery q = armazem.isEmpty()
                      ? db().exec(soma, {produto})
                      : db().exec(soma + QStringLiteral(" and ") + condicaoArmazem(QStringLiteral("armazem")),
                                  {produto, armazem});
    if (!q.next())
        return 0.0;
    return q.value(0).toDouble();
}
