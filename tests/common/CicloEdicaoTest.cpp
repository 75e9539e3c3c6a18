// The edit cycle without any window: every button in every state, with a
// record source that fails at each of its calls in turn, checking the state
// reached, what a refused save keeps, the audit rows and the codes stored.
#include "common/CicloEdicao.h"
#include "common/Codigos.h"
#include "support/Fixtures.h"

#include <QSqlQuery>
#include <optional>

namespace {

using Estado = CicloEdicao::Estado;
using Accao = CicloEdicao::Accao;
using Gravacao = CicloEdicao::Gravacao;

// Records in memory, codes of three digits; `falhaEm` names the call that
// throws (with `numeroFalha`).
class FonteFalsa : public FonteRegistos {
public:
    QList<Registo> registos;
    // Index into registos, -1 while there is no current record. The first record added becomes the
    // current one.
    int actual = -1;
    QString falhaEm;
    int numeroFalha = ErrNo::RegistoBloqueado;
    // Each call is noted before it can fail, so a call that throws is in the list too.
    QStringList chamadas;
    QStringList guardadosPorOutros;  // codes another station stores before the next save

    // Rowids come from a counter and are not given again after a deletion, so the rowid of a
    // deleted record matches nothing later.
    void poe(const QString& codigo)
    {
        Registo r;
        r.rowid = ++m_ultimoId;
        r.valores.insert("codigo", codigo);
        registos << r;
        if (actual < 0)
            actual = 0;
    }

    // The moves stop at the ends: seguinte on the last record stays there and still answers true.
    // With no records ultimo asks for index -1, which vai does not store.
    bool primeiro() override { return vai("primeiro", 0); }
    bool ultimo() override { return vai("ultimo", int(registos.size()) - 1); }
    bool seguinte() override { return vai("seguinte", qMin(actual + 1, int(registos.size()) - 1)); }
    bool anterior() override { return vai("anterior", qMax(actual - 1, 0)); }
    // The codes are compared as text, so "2" does not find "002". A search without a match leaves
    // the current record where it was.
    bool procuraCodigo(const QString& codigo) override
    {
        chama("procuraCodigo");
        for (int i = 0; i < registos.size(); ++i)
            if (registos[i].valor("codigo") == codigo) {
                actual = i;
                return true;
            }
        return false;
    }
    // The pointer goes into the list itself and holds only until a record is added or removed.
    const Registo* registoActual() const override { return actual >= 0 ? &registos[actual] : nullptr; }
    // Moves to the last record on the way, which is why a proposal shows up as two calls,
    // propoeCodigo and then ultimo. The number comes from the highest code and is not filled with
    // zeros: after 002 it is "3".
    QString propoeCodigo() override
    {
        chama("propoeCodigo");
        ultimo();
        return QString::number(maior() + 1);
    }
    // The proposal asked for again at the save. Unlike propoeCodigo it does not move the current
    // record, and chama has by then stored the other stations' codes, so they count for the
    // highest: with 003 just stored it answers "4".
    QString propostaGuardada() override
    {
        chama("propostaGuardada");
        return QString::number(maior() + 1);
    }
    QString normaliza(const QString& codigo) const override { return PreencheZeros(codigo, 3); }
    qint64 editaActual() override
    {
        chama("editaActual");
        if (actual < 0)
            throw semRegistoActual();
        return registos[actual].rowid;
    }
    // The search for a duplicate comes after chama, so a code another station has just stored is
    // found and refused. On success the new record is the last in the list, and its fields are
    // merged over the code.
    qint64 insere(const QString& codigo, const QVariantMap& campos) override
    {
        chama("insere");
        for (const Registo& r : registos)
            if (r.valor("codigo") == codigo)
                throw Erro(ErrNo::ChaveDuplicada, "duplicado");
        poe(codigo);
        registos.last().valores.insert(campos);
        return registos.last().rowid;
    }
    // Finds the record by rowid, not by position, so one removed since it was put into edit is
    // reported as deleted and its neighbour is not overwritten. Fields missing from campos keep
    // their values.
    void altera(qint64 rowid, const QVariantMap& campos) override
    {
        chama("altera");
        for (Registo& r : registos)
            if (r.rowid == rowid) {
                r.valores.insert(campos);
                return;
            }
        throw registoEliminado();
    }
    // After a deletion the first record is the current one, or none when the list is empty.
    void eliminaActual() override
    {
        chama("eliminaActual");
        if (actual < 0)
            throw semRegistoActual();
        registos.removeAt(actual);
        actual = registos.isEmpty() ? -1 : 0;
    }

private:
    // The order matters: the call is noted, then it may throw, and only then do the other stations
    // store. A call made to fail therefore changes no records.
    void chama(const char* nome)
    {
        chamadas << QString::fromLatin1(nome);
        if (falhaEm == QLatin1String(nome))
            throw Erro(numeroFalha, QStringLiteral("falha de teste"));
        // Both calls are places where another station can get in first: a save of the proposal
        // goes through propostaGuardada and then insere, a typed code through insere alone. The
        // exchange empties the list, so the codes are stored once even when both calls are made.
        if (QLatin1String(nome) == QLatin1String("propostaGuardada") || QLatin1String(nome) == QLatin1String("insere"))
            for (const QString& c : std::exchange(guardadosPorOutros, {}))
                poe(c);
    }
    // A failure throws before the index is touched, so a failed move leaves the current record as
    // it was.
    bool vai(const char* nome, int i)
    {
        chama(nome);
        if (!registos.isEmpty())
            actual = i;
        return actual >= 0;
    }
    // A code that is not a number counts as 0, and so does an empty list, whose first proposal is
    // then 1.
    int maior() const
    {
        int m = 0;
        for (const Registo& r : registos)
            m = qMax(m, r.valor("codigo").toInt());
        return m;
    }
    qint64 m_ultimoId = 0;
};

// A button of the cycle pressed with fixed entries.
enum class Botao { Primeiro, Ultimo, Seguinte, Anterior, Procura, Novo, Cria, Alterar, GravarProposta, GravarEscrito, Cancelar, Eliminar, EliminarNao };

const QVariantMap Entrada{{"descricao", "NOVA"}};

// Runs a cycle over the source in memory, with the messages and the audit table of the database
// fixture. A test calls ciclo first, as poeEm and carrega use the cycle it builds.
class CicloEdicaoTest : public DbTest {
protected:
    void SetUp() override
    {
        fonte.poe("001");
        fonte.poe("002");
    }
    // Builds a new cycle in place of the one before, with the auditing always on. The three names
    // are the first half of the audit rows expected below, such as "novo/Criação". The source is
    // shared with the test, so a failure set in it afterwards reaches the cycle.
    CicloEdicao& ciclo(CicloEdicao::Regras r = {})
    {
        r.auditoria = {"novo", "alterar", "eliminar"};
        m_ciclo.emplace(fonte, std::move(r));
        m_ciclo->espelha([this](Estado e) { espelhados << CicloEdicao::numeroModo(e); });
        return *m_ciclo;
    }
    // Brings the cycle into `e` without a failure.
    void poeEm(Estado e)
    {
        // For browse nothing is pressed, as a new cycle starts there; the assertion below confirms
        // it.
        if (e == Estado::Novo)
            m_ciclo->novo();
        else if (e == Estado::Alterar)
            m_ciclo->alterar();
        ASSERT_EQ(m_ciclo->estado(), e);
        // The way into the state leaves calls, mirrored changes and audit rows of its own. They
        // are wiped here so that the test sees only what the button under test does.
        fonte.chamadas.clear();
        rec.clear();
        espelhados.clear();
        db().exec("delete from History");
    }
    // Presses `b`; answers what the button answered, as text.
    QString carrega(Botao b)
    {
        CicloEdicao& c = *m_ciclo;
        // The answers are of three kinds made into text: "1" or "0" for yes or no, the proposed
        // code for Novo, and the number of the Gravacao value for the saves.
        switch (b) {
        case Botao::Primeiro: return QString::number(c.primeiro());
        case Botao::Ultimo: return QString::number(c.ultimo());
        case Botao::Seguinte: return QString::number(c.seguinte());
        case Botao::Anterior: return QString::number(c.anterior());
        case Botao::Procura: return QString::number(c.procuraCodigo("002"));
        case Botao::Novo: return c.novo();
        case Botao::Cria: return QString::number(c.criaComCodigo());
        case Botao::Alterar: return QString::number(c.alterar());
        // Hands back the proposal exactly as the cycle gave it, unfilled, which the save takes as
        // the proposal and not as a typed code.
        case Botao::GravarProposta: return QString::number(int(c.gravar(c.proposta().isEmpty() ? "3" : c.proposta(), Entrada)));
        case Botao::GravarEscrito: return QString::number(int(c.gravar("007", Entrada)));
        case Botao::Cancelar: return QString::number(c.cancelar());
        case Botao::Eliminar: return QString::number(c.eliminar([] { return true; }));
        case Botao::EliminarNao: return QString::number(c.eliminar([] { return false; }));
        }
        return {};
    }
    QStringList historico() { return historicoEscrito(); }
    QStringList codigos() const
    {
        QStringList out;
        for (const Registo& r : fonte.registos)
            out << r.valor("codigo").toString();
        return out;
    }

    FonteFalsa fonte;
    // Optional because each test builds it with its own rules. It is declared after the source and
    // so destroyed before it.
    std::optional<CicloEdicao> m_ciclo;
    QList<int> espelhados;
};

// One row of the table: the state before, the button, the call that fails and the rule for a
// failed save, then what must be found afterwards.
struct Caso {
    Estado inicial;
    Botao botao;
    QString falhaEm;              // the source's call that fails (empty: none)
    FalhaGravacao politica;
    QString resposta;             // what the button answered
    Estado final;
    QStringList chamadas;         // the source's calls, in order
    QStringList guardados;        // the codes stored afterwards
    bool entradaMantida;          // the refused entry is still held
    QStringList historico;        // audit rows written
};

// GoogleTest finds this by the namespace of Caso, so it has to stay beside the type; the trace of
// each row prints through it.
void PrintTo(const Caso& c, std::ostream* os)
{
    *os << "estado " << int(c.inicial) << " botao " << int(c.botao) << " falha '" << c.falhaEm.toStdString() << "'";
}

const QStringList Dois{"001", "002"};
// The results of a save as carrega writes them, to be compared with the answer column.
const QString G = QString::number(int(Gravacao::Gravada)), R = QString::number(int(Gravacao::Recusada)),
              L = QString::number(int(Gravacao::Largada)), I = QString::number(int(Gravacao::Impedida));
// With Para a failed save stays in its state and keeps the entry; with Continua the entry is
// dropped and the cycle returns to browse.
constexpr auto Para = FalhaGravacao::Para;
constexpr auto Continua = FalhaGravacao::Continua;

}

TEST_F(CicloEdicaoTest, EveryButtonInEveryStateWithTheSourceFailingAtEachCall)
{
    // An example: saving the proposal in Novo while insere fails makes both calls,
    // propostaGuardada and insere. Under Para the answer is R, the state stays Novo and the entry
    // is held; under Continua it is L, back in browse with nothing held. Either way the codes stay
    // 001 and 002. In browse, Eliminar answers "1" once the question is confirmed, even if the
    // deletion then fails.
    const Caso casos[] = {
        // browse: the moves, Novo, Alterar, Eliminar; the save and Cancelar do nothing
        {Estado::Consulta, Botao::Primeiro, "", Para, "1", Estado::Consulta, {"primeiro"}, Dois, false, {}},
        {Estado::Consulta, Botao::Primeiro, "primeiro", Para, "0", Estado::Consulta, {"primeiro"}, Dois, false, {}},
        {Estado::Consulta, Botao::Ultimo, "ultimo", Para, "0", Estado::Consulta, {"ultimo"}, Dois, false, {}},
        {Estado::Consulta, Botao::Seguinte, "", Para, "1", Estado::Consulta, {"seguinte"}, Dois, false, {}},
        {Estado::Consulta, Botao::Anterior, "anterior", Para, "0", Estado::Consulta, {"anterior"}, Dois, false, {}},
        {Estado::Consulta, Botao::Procura, "", Para, "1", Estado::Consulta, {"procuraCodigo"}, Dois, false, {}},
        {Estado::Consulta, Botao::Procura, "procuraCodigo", Para, "0", Estado::Consulta, {"procuraCodigo"}, Dois, false, {}},
        {Estado::Consulta, Botao::Novo, "", Para, "3", Estado::Novo, {"propoeCodigo", "ultimo"}, Dois, false, {"novo/Criação"}},
        // a proposal that cannot be read leaves none; the new record goes on
        {Estado::Consulta, Botao::Novo, "propoeCodigo", Para, "", Estado::Novo, {"propoeCodigo"}, Dois, false, {"novo/Criação"}},
        // the creation of a typed code: no audit row, no proposal
        {Estado::Consulta, Botao::Cria, "", Para, "1", Estado::Novo, {}, Dois, false, {}},
        {Estado::Consulta, Botao::Alterar, "", Para, "1", Estado::Alterar, {"editaActual"}, Dois, false, {"alterar/Alteração"}},
        // a record that cannot be read again: alter with nothing to change (the save refuses it)
        {Estado::Consulta, Botao::Alterar, "editaActual", Para, "1", Estado::Alterar, {"editaActual"}, Dois, false, {"alterar/Alteração"}},
        {Estado::Consulta, Botao::GravarEscrito, "", Para, I, Estado::Consulta, {}, Dois, false, {}},
        {Estado::Consulta, Botao::Cancelar, "", Para, "0", Estado::Consulta, {}, Dois, false, {}},
        {Estado::Consulta, Botao::Eliminar, "", Para, "1", Estado::Consulta, {"eliminaActual"}, {"002"}, false, {"eliminar/Eliminação"}},
        {Estado::Consulta, Botao::Eliminar, "eliminaActual", Para, "1", Estado::Consulta, {"eliminaActual"}, Dois, false, {"eliminar/Eliminação"}},
        // the question answered no: nothing deleted, the audit row all the same
        {Estado::Consulta, Botao::EliminarNao, "", Para, "0", Estado::Consulta, {}, Dois, false, {"eliminar/Eliminação"}},

        // new: the moves, Novo, Alterar and Eliminar do nothing
        {Estado::Novo, Botao::Primeiro, "", Para, "0", Estado::Novo, {}, Dois, false, {}},
        {Estado::Novo, Botao::Procura, "", Para, "0", Estado::Novo, {}, Dois, false, {}},
        {Estado::Novo, Botao::Novo, "", Para, "", Estado::Novo, {}, Dois, false, {}},
        {Estado::Novo, Botao::Cria, "", Para, "0", Estado::Novo, {}, Dois, false, {}},
        {Estado::Novo, Botao::Alterar, "", Para, "0", Estado::Novo, {}, Dois, false, {}},
        {Estado::Novo, Botao::Eliminar, "", Para, "0", Estado::Novo, {}, Dois, false, {}},
        {Estado::Novo, Botao::Cancelar, "", Para, "1", Estado::Consulta, {}, Dois, false, {}},
        // the proposal as shown is taken again inside the save
        {Estado::Novo, Botao::GravarProposta, "", Para, G, Estado::Consulta, {"propostaGuardada", "insere"}, {"001", "002", "003"}, false, {}},
        {Estado::Novo, Botao::GravarProposta, "propostaGuardada", Para, R, Estado::Novo, {"propostaGuardada"}, Dois, true, {}},
        {Estado::Novo, Botao::GravarProposta, "propostaGuardada", Continua, L, Estado::Consulta, {"propostaGuardada"}, Dois, false, {}},
        {Estado::Novo, Botao::GravarProposta, "insere", Para, R, Estado::Novo, {"propostaGuardada", "insere"}, Dois, true, {}},
        {Estado::Novo, Botao::GravarProposta, "insere", Continua, L, Estado::Consulta, {"propostaGuardada", "insere"}, Dois, false, {}},
        // a typed code is stored as typed
        {Estado::Novo, Botao::GravarEscrito, "", Para, G, Estado::Consulta, {"insere"}, {"001", "002", "007"}, false, {}},
        {Estado::Novo, Botao::GravarEscrito, "insere", Para, R, Estado::Novo, {"insere"}, Dois, true, {}},
        {Estado::Novo, Botao::GravarEscrito, "insere", Continua, L, Estado::Consulta, {"insere"}, Dois, false, {}},

        // alter
        {Estado::Alterar, Botao::Seguinte, "", Para, "0", Estado::Alterar, {}, Dois, false, {}},
        {Estado::Alterar, Botao::Novo, "", Para, "", Estado::Alterar, {}, Dois, false, {}},
        {Estado::Alterar, Botao::Cria, "", Para, "0", Estado::Alterar, {}, Dois, false, {}},
        {Estado::Alterar, Botao::Alterar, "", Para, "0", Estado::Alterar, {}, Dois, false, {}},
        {Estado::Alterar, Botao::Eliminar, "", Para, "0", Estado::Alterar, {}, Dois, false, {}},
        {Estado::Alterar, Botao::Cancelar, "", Para, "1", Estado::Consulta, {}, Dois, false, {}},
        {Estado::Alterar, Botao::GravarEscrito, "", Para, G, Estado::Consulta, {"altera"}, Dois, false, {}},
        {Estado::Alterar, Botao::GravarEscrito, "altera", Para, R, Estado::Alterar, {"altera"}, Dois, true, {}},
        {Estado::Alterar, Botao::GravarEscrito, "altera", Continua, L, Estado::Consulta, {"altera"}, Dois, false, {}},
        {Estado::Alterar, Botao::GravarEscrito, "altera", FalhaGravacao::ParaSalvoEliminado, R, Estado::Alterar, {"altera"}, Dois, true, {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(::testing::PrintToString(c));
        // The source starts afresh for each row, as earlier rows add and delete records and leave
        // their failure set.
        fonte = FonteFalsa();
        fonte.poe("001");
        fonte.poe("002");
        CicloEdicao::Regras r;
        r.propoeCodigo = true;
        r.falhaGravacao = c.politica;
        ciclo(r);
        poeEm(c.inicial);
        // A fatal assertion inside poeEm returns only from poeEm, so it has to be looked for here;
        // the row would otherwise run from the wrong state.
        if (HasFatalFailure())
            return;
        // Set only now: earlier, the failure could strike on the way into the initial state, where
        // editaActual and propoeCodigo are called as well.
        fonte.falhaEm = c.falhaEm;

        EXPECT_EQ(carrega(c.botao), c.resposta);

        EXPECT_EQ(m_ciclo->estado(), c.final);
        EXPECT_EQ(fonte.chamadas, c.chamadas);
        EXPECT_EQ(codigos(), c.guardados);
        EXPECT_EQ(historico(), c.historico);
        // a failure is reported once, and only a failure
        EXPECT_EQ(rec.msgs.size(), c.falhaEm.isEmpty() ? 0 : 1) << rec.textos().join('|').toStdString();
        // The number kept is the one the source threw, RegistoBloqueado by default, and 0 when
        // nothing failed.
        EXPECT_EQ(m_ciclo->ultimaFalha(), c.falhaEm.isEmpty() ? 0 : ErrNo::RegistoBloqueado);
        // the mirror hears every change of state, and nothing else
        if (c.final == c.inicial)
            EXPECT_TRUE(espelhados.isEmpty());
        else
            EXPECT_EQ(espelhados, QList<int>{CicloEdicao::numeroModo(c.final)});
        // what a refused save keeps
        if (c.entradaMantida) {
            EXPECT_EQ(m_ciclo->entrada(), Entrada);
            EXPECT_FALSE(m_ciclo->codigoEntrada().isEmpty());
        } else {
            EXPECT_TRUE(m_ciclo->entrada().isEmpty());
        }
        // The two groups never overlap: moving, creating, altering and deleting belong to browse,
        // saving and cancelling to the other two states.
        for (Accao a : {Accao::Mover, Accao::Novo, Accao::Alterar, Accao::Eliminar})
            EXPECT_EQ(m_ciclo->permite(a), c.final == Estado::Consulta);
        for (Accao a : {Accao::Gravar, Accao::Cancelar})
            EXPECT_EQ(m_ciclo->permite(a), c.final != Estado::Consulta);
        // A save that fails must not leave its transaction open, or the next row would run inside
        // it.
        EXPECT_EQ(db().transactionDepth(), 0);
    }
}

TEST_F(CicloEdicaoTest, AlterWhoseRecordCannotBeReadKeepsBrowseWhenTheMemberSaysSo)
{
    CicloEdicao::Regras r;
    // Without this rule the same failure still enters alter, as the table above shows; with it the
    // button answers false and the mirror hears nothing.
    r.alterarParaNaFalha = true;
    ciclo(r);
    espelhados.clear();
    fonte.falhaEm = "editaActual";
    EXPECT_FALSE(m_ciclo->alterar());
    EXPECT_EQ(m_ciclo->estado(), Estado::Consulta);
    EXPECT_TRUE(espelhados.isEmpty());
    EXPECT_EQ(rec.msgs.size(), 1);
}

TEST_F(CicloEdicaoTest, ASaveInAlterWithNoRecordPutIntoEditIsRefusedAndKept)
{
    ciclo({});
    // The button enters alter although the record could not be read, leaving -1 where the rowid to
    // be changed would be.
    fonte.falhaEm = "editaActual";
    ASSERT_TRUE(m_ciclo->alterar());
    EXPECT_EQ(m_ciclo->pendente(), -1);
    // The source works again, so the refusal below comes from the cycle itself. The list of calls
    // at the end shows that altera was not reached.
    fonte.falhaEm.clear();
    rec.clear();
    EXPECT_EQ(m_ciclo->gravar("001", Entrada), Gravacao::Recusada);
    EXPECT_EQ(rec.textos(), QStringList{"Actualização sem edição pendente."});
    EXPECT_EQ(m_ciclo->ultimaFalha(), ErrNo::SemEdicaoPendente);
    EXPECT_EQ(m_ciclo->estado(), Estado::Alterar);
    EXPECT_EQ(fonte.chamadas, QStringList{"editaActual"});
}

TEST_F(CicloEdicaoTest, ARecordGoneMeanwhileEndsTheChangeUnderParaSalvoEliminado)
{
    CicloEdicao::Regras r;
    r.falhaGravacao = FalhaGravacao::ParaSalvoEliminado;
    ciclo(r);
    ASSERT_TRUE(m_ciclo->alterar());
    // Taken out of the list directly, so neither the calls nor the cycle show it. Index 0 is now
    // record 002, but the save looks for the rowid of 001, finds none and gets the deleted-record
    // error. The same rule keeps the entry when the record is only locked.
    fonte.registos.removeFirst();  // another station deleted it
    EXPECT_EQ(m_ciclo->gravar("001", Entrada), Gravacao::Largada);
    EXPECT_EQ(m_ciclo->ultimaFalha(), ErrNo::RegistoEliminado);
    EXPECT_EQ(m_ciclo->estado(), Estado::Consulta);
    EXPECT_TRUE(m_ciclo->entrada().isEmpty());
}

TEST_F(CicloEdicaoTest, TheProposalIsTakenInsideTheSaveATypedCodeIsNot)
{
    // The cycle showed "3", and 003 is stored by another station during the save. "3" and "003"
    // both count as the proposal, so it is taken again after that and becomes 004. "001" and "005"
    // are stored as written: the first meets its duplicate, the second is free.
    const struct {
        QString escrito;       // what the code field holds at the save
        QStringList guardados;
        Gravacao resultado;
    } casos[] = {
        {"3", {"001", "002", "003", "004"}, Gravacao::Gravada},    // the proposal, shown unfilled
        {"003", {"001", "002", "003", "004"}, Gravacao::Gravada},  // the proposal, filled when the field was left
        {"001", {"001", "002", "003"}, Gravacao::Recusada},        // typed: refused as a duplicate
        {"005", {"001", "002", "003", "005"}, Gravacao::Gravada},  // typed: stored as typed
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.escrito.toStdString());
        fonte = FonteFalsa();
        fonte.poe("001");
        fonte.poe("002");
        CicloEdicao::Regras r;
        r.propoeCodigo = true;
        ciclo(r);
        ASSERT_EQ(m_ciclo->novo(), "3");
        // another station saves its own proposal first
        fonte.guardadosPorOutros = {"003"};
        rec.clear();
        EXPECT_EQ(m_ciclo->gravar(c.escrito, Entrada), c.resultado)
            << rec.textos().join('|').toStdString();
        EXPECT_EQ(codigos(), c.guardados);
        // Picks the two proposal rows: the code reported after the save is the one stored, not the
        // one the clerk was shown.
        if (c.resultado == Gravacao::Gravada && c.guardados.contains("004")) {
            EXPECT_EQ(m_ciclo->codigoGravado(), "004");
        }
        if (c.resultado == Gravacao::Recusada) {
            EXPECT_EQ(m_ciclo->ultimaFalha(), ErrNo::ChaveDuplicada);
        }
    }
}

// Half a surrogate pair in any text of the entry, or in the code, is refused
// with the field named before the member is asked to store anything, in new
// and in alter; the entry stays for a correction.
TEST_F(CicloEdicaoTest, ATextThatIsNotValidUnicodeIsRefusedBeforeTheMemberStores)
{
    // The first half of a pair followed by an ordinary letter. The cases below also try a second
    // half on its own, and a first half at the end of the code.
    const QString partido = QStringLiteral("Meio") + QChar(0xD800) + QStringLiteral("Surrog");
    const struct {
        bool novo;
        QString codigo;
        QVariantMap campos;
        QString aviso;
    } casos[] = {
        {true, "007", {{"Descricao", partido}, {"Preco", 5}}, "O campo Descricao tem um carácter inválido."},
        {false, "001", {{"Descricao", "bom"}, {"Obs", QString(QChar(0xDC00))}}, "O campo Obs tem um carácter inválido."},
        {true, QStringLiteral("00") + QChar(0xD83D), {{"Descricao", "bom"}}, "O campo Codigo tem um carácter inválido."},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.aviso.toStdString());
        CicloEdicao::Regras r;
        r.falhaGravacao = FalhaGravacao::Continua;  // even a cycle that drops a refused entry stores nothing
        ciclo(r);
        // criaComCodigo enters new without asking for a proposal, so the code given to the save
        // counts as typed.
        ASSERT_TRUE(c.novo ? m_ciclo->criaComCodigo() : m_ciclo->alterar());
        // alterar has already called editaActual; cleared here, the list must stay empty through
        // the save.
        fonte.chamadas.clear();
        rec.clear();
        const int antes = int(fonte.registos.size());
        EXPECT_EQ(m_ciclo->gravar(c.codigo, c.campos), Gravacao::Largada);
        EXPECT_EQ(rec.textos(), QStringList{c.aviso});
        EXPECT_EQ(m_ciclo->ultimaFalha(), ErrNo::TipoIncompativel);
        EXPECT_TRUE(fonte.chamadas.isEmpty()) << fonte.chamadas.join(',').toStdString();
        EXPECT_EQ(fonte.registos.size(), antes);
    }
    // a cycle that keeps a refused entry keeps it as typed
    ciclo({});
    // Under the default rules the same refusal answers Recusada and stays in new, and the entry
    // held equals the one given, broken half included.
    ASSERT_TRUE(m_ciclo->criaComCodigo());
    const QVariantMap entrada{{"Descricao", partido}};
    EXPECT_EQ(m_ciclo->gravar("007", entrada), Gravacao::Recusada);
    EXPECT_EQ(m_ciclo->estado(), Estado::Novo);
    EXPECT_EQ(m_ciclo->entrada(), entrada);
}
