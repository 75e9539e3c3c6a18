// The data side of the master-file window, against a temporary database:
// codes, the record source's moves and writes, and the search queries.
#include "janelas/FichaMestre.h"
#include "partners/MembrosFichas.h"
#include "RegistosFicha.h"
#include "support/Fixtures.h"

#include <QSqlQuery>
#include <functional>

using namespace Fichas;

namespace {

// Works the query builders and the record source directly, with no window opened. The search tests
// store rows, build a ConsultaLista and compare the whole list of codes it returns, so the order
// is checked as well as the matches. The record tests drive fonte or an edit cycle, and bring in a
// second connection from tmp.outraEstacao() when a row has to change behind the source's back.
// Refusals are checked by the number in the Erro thrown, and then by what the table still holds.
class FichaMestreTest : public DbTest {
protected:
    // The row does not pass through fonte, so fonte's current record depends only on the calls the
    // test itself makes on it.
    void cliente(const QString& codigo, const QString& nome, const QVariantMap& outros = {})
    {
        FichasTeste::insereRegisto(QStringLiteral("clientes"), codigo, nome, outros);
    }

    // The codes the query lists, in its order.
    QStringList codigos(const ConsultaLista& c)
    {
        QStringList out;
        // The order travels apart from the statement, which lets a test swap c.ordem and keep the
        // filters. What was typed travels in c.binds.
        QSqlQuery q = db().exec(c.sql + QLatin1Char(' ') + c.ordem, c.binds);
        while (q.next())
            out << q.value(0).toString();
        return out;
    }

    int conta(const QString& codigo)
    {
        return db().scalar(QStringLiteral("select count(*) from clientes where CODIGO = ?"), {codigo}).toInt();
    }

    // The framework builds a new fixture for each test, so fonte starts every test with no current
    // record.
    DescricaoFicha d = descricaoClientes();
    FonteFicha fonte{QStringLiteral("clientes"), QStringLiteral("CODIGO")};
};

}

TEST(CodigoTeclado, DigitsAreFilledAnythingElseIsRefusedAndZeroNeverPasses)
{
    // preenchido is expected for refused texts too. Only blanks at the ends are dropped before the
    // filling: " 45 " gives "00000045", while "1 2" keeps its inner blank and becomes "000001 2".
    // numero stays 0 unless the state is Valido.
    const struct {
        const char* texto;
        CodigoTeclado::Estado estado;
        const char* preenchido;
        qint64 numero;
    } casos[] = {
        {"123", CodigoTeclado::Valido, "00000123", 123},
        {" 45 ", CodigoTeclado::Valido, "00000045", 45},
        {"00000007", CodigoTeclado::Valido, "00000007", 7},
        {"12A", CodigoTeclado::NaoNumerico, "0000012A", 0},
        {"AB", CodigoTeclado::NaoNumerico, "000000AB", 0},
        {"1 2", CodigoTeclado::NaoNumerico, "000001 2", 0},
        {"-5", CodigoTeclado::NaoNumerico, "000000-5", 0},
        {"", CodigoTeclado::Zero, "00000000", 0},
        {"0", CodigoTeclado::Zero, "00000000", 0},
        {"00000000", CodigoTeclado::Zero, "00000000", 0},
    };
    // Each check prints the typed text, since the line number is the same for every case.
    for (const auto& c : casos) {
        const CodigoTeclado r = avaliaCodigo(QString::fromLatin1(c.texto), 8);
        EXPECT_EQ(r.estado, c.estado) << c.texto;
        EXPECT_EQ(r.preenchido, QString::fromLatin1(c.preenchido)) << c.texto;
        EXPECT_EQ(r.numero, c.numero) << c.texto;
    }
    EXPECT_EQ(avisoCodigo(CodigoTeclado::NaoNumerico), "O Código tem que ser numérico !");
    EXPECT_TRUE(avisoCodigo(CodigoTeclado::Valido).isEmpty());
}

TEST(PadraoLiteral, PatternCharactersStandForThemselves)
{
    // The C++ literal doubles the backslash. The text compared is %50\%%: an opening wildcard, 50,
    // an escaped percent sign and the closing wildcard.
    EXPECT_EQ(padraoContem("50%"), "%50\\%%");
    EXPECT_EQ(padraoContem("A_B"), "%A\\_B%");
    // The escape character must itself be escaped, or a typed backslash would change the meaning
    // of the character after it.
    EXPECT_EQ(padraoContem("C:\\X"), "%C:\\\\X%");
    // An apostrophe needs no doubling, because the pattern reaches the statement as a bound value.
    EXPECT_EQ(padraoContem("D'ARC"), "%D'ARC%");
    // A prefix pattern has no opening wildcard, only the closing one.
    EXPECT_EQ(padraoComeca("SIL%"), "SIL\\%%");
}

TEST_F(FichaMestreTest, SearchFiltersMatchTheirTextLiterallyAnywhereInTheField)
{
    // The rows include near misses: "500 GRAMAS" would answer to "50%" if the percent sign were a
    // wildcard, and "AXB LDA" would answer to "A_B" if the underscore were one.
    cliente("00000001", "DA SILVA", {{"FAMILIA", "001"}, {"TELEFONE_1", "212345678"}});
    cliente("00000002", "SILVA MANUEL", {{"FAMILIA", "002"}});
    cliente("00000003", "JOANA D'ARC", {{"CONTRIBUINTE", "123456789"}});
    cliente("00000004", "DESCONTO 50%");
    cliente("00000005", "500 GRAMAS");
    cliente("00000006", "A_B LDA");
    cliente("00000007", "AXB LDA", {{"TELEFONE_2", "917000000"}});

    // Filters narrow each other: "SILVA" alone finds two rows, and with family "002" only the
    // second. The last case pairs a name and a telephone that exist on different rows, so it finds
    // nothing. With no filter the rows come by name, "500 GRAMAS" first and "SILVA MANUEL" last.
    const struct {
        QStringList filtros;  // name, family, situation, taxpayer, telephone 1, telephone 2
        QStringList esperado;
    } casos[] = {
        {{}, {"00000005", "00000006", "00000007", "00000001", "00000004", "00000003", "00000002"}},
        {{"silva"}, {"00000001", "00000002"}},
        {{"  SILVA  "}, {"00000001", "00000002"}},
        {{"SILVA", "002"}, {"00000002"}},
        {{"D'ARC"}, {"00000003"}},
        {{"50%"}, {"00000004"}},
        {{"A_B"}, {"00000006"}},
        {{"", "", "", "4567"}, {"00000003"}},
        {{"", "", "", "", "2345"}, {"00000001"}},
        {{"", "", "", "", "", "917"}, {"00000007"}},
        {{"' or '1'='1"}, {}},
        {{"SILVA", "", "", "", "", "9"}, {}},
    };
    for (const auto& c : casos) {
        QStringList textos = c.filtros;
        // A case writes only the filters up to the last one it needs; the others are filled with
        // null texts, which filter nothing.
        while (textos.size() < 6)
            textos << QString();
        EXPECT_EQ(codigos(consultaPesquisa(d, textos)), c.esperado) << c.filtros.join('|').toStdString();
    }
}

TEST_F(FichaMestreTest, VerTodosListsEveryNameOrThoseThatBeginWithOrContainTheKey)
{
    cliente("00000001", "DA SILVA");
    cliente("00000002", "silva manuel");
    cliente("00000003", "MARIA");
    // A customer without a name must still appear in the full list, where it comes before the
    // named ones.
    cliente("00000004", QString());
    // A key of blanks counts as no key, even with todaChave set. "SILVA" as a beginning finds only
    // "silva manuel"; as a part of the name it finds "DA SILVA" too. "%" finds nothing, as no name
    // contains that character.
    const struct {
        const char* chave;
        bool todaChave;
        QStringList esperado;
    } casos[] = {
        {"", false, {"00000004", "00000001", "00000003", "00000002"}},
        {"   ", true, {"00000004", "00000001", "00000003", "00000002"}},
        {"SILVA", false, {"00000002"}},
        {"SILVA", true, {"00000001", "00000002"}},
        {"%", true, {}},
        {"ZZZ", false, {}},
    };
    for (const auto& c : casos)
        EXPECT_EQ(codigos(consultaVerTodos(d, c.chave, c.todaChave)), c.esperado) << c.chave << c.todaChave;
}

TEST_F(FichaMestreTest, AccentedNamesAreFoundWhateverTheCaseTyped)
{
    cliente("00000001", "JOÃO CONCEIÇÃO");
    cliente("00000002", "joana");
    cliente("00000003", "ÁLVARO");
    // "jo" finds both names, "joana" first: with case and accents set aside the two agree up to
    // JOA, and then N comes before O.
    const struct {
        const char* chave;
        QStringList esperado;
    } casos[] = {
        {"joão", {"00000001"}},
        {"conceição", {"00000001"}},
        {"CONCEIÇÃO", {"00000001"}},
        {"álvaro", {"00000003"}},
        {"JOANA", {"00000002"}},
        {"jo", {"00000002", "00000001"}},
    };
    for (const auto& c : casos) {
        // The accented keys are UTF-8 in the source. Read as Latin-1, each accented letter would
        // become two characters and match nothing.
        QStringList textos{QString::fromUtf8(c.chave)};
        while (textos.size() < 6)
            textos << QString();
        EXPECT_EQ(codigos(consultaPesquisa(d, textos)), c.esperado) << c.chave;
    }
    // the column sort puts a name with an accent among its letters' neighbours in either case
    cliente("00000004", "álvaro");
    // The prefix keeps only the two spellings of the same name, and the heading's order then
    // replaces the query's own. Stored as 00000003 and 00000004, they are expected side by side in
    // that order.
    ConsultaLista o = consultaVerTodos(d, QStringLiteral("álv"), false);
    o.ordem = ordemColuna(d, 1, false);
    EXPECT_EQ(codigos(o), (QStringList{"00000003", "00000004"}));
}

TEST_F(FichaMestreTest, AHeaderClickSortsItsColumnWithoutRegardToCase)
{
    // The mixed case is the point: ordering by character code would give ANA, Carlos, beatriz,
    // with the small letter last, where ANA, beatriz, Carlos is expected.
    cliente("00000001", "beatriz");
    cliente("00000002", "ANA");
    cliente("00000003", "Carlos");
    const ConsultaLista todos = consultaVerTodos(d, {}, false);
    const struct {
        int coluna;
        bool descendente;
        QStringList esperado;
    } casos[] = {
        {1, false, {"00000002", "00000001", "00000003"}},
        {1, true, {"00000003", "00000001", "00000002"}},
        {0, true, {"00000003", "00000002", "00000001"}},
    };
    for (const auto& c : casos) {
        // Each case sorts a copy, so the order set by one click does not carry into the next case.
        ConsultaLista o = todos;
        o.ordem = ordemColuna(d, c.coluna, c.descendente);
        EXPECT_EQ(codigos(o), c.esperado) << c.coluna << c.descendente;
    }
}

TEST_F(FichaMestreTest, RecordSourceWalksTheCodesInOrderAndFindsACodeExactly)
{
    // On an empty table a move reports failure instead of throwing, and leaves no current record
    // to read.
    EXPECT_FALSE(fonte.primeiro());
    EXPECT_FALSE(fonte.temActual());
    EXPECT_TRUE(fonte.vazia());

    // The codes are stored out of order, so a walk in the order of insertion would fail the checks
    // below.
    cliente("00000003", "TERCEIRO");
    cliente("00000001", "PRIMEIRO");
    cliente("00000002", "SEGUNDO");
    // Asks fonte for the current record at each call, so it follows the moves. The field is found
    // although its name is written here in small letters.
    auto nome = [&] { return fonte.actual().valor("nome").toString(); };

    ASSERT_TRUE(fonte.primeiro());
    EXPECT_EQ(nome(), "PRIMEIRO");
    // A move before the first record succeeds and stays on it; false is not the sign of having
    // reached an end.
    EXPECT_TRUE(fonte.anterior());
    EXPECT_EQ(nome(), "PRIMEIRO");
    fonte.seguinte();
    EXPECT_EQ(nome(), "SEGUNDO");
    // The first step reaches the third record and the second has nowhere to go, so it stays there.
    fonte.seguinte();
    fonte.seguinte();
    EXPECT_EQ(nome(), "TERCEIRO");
    fonte.anterior();
    EXPECT_EQ(nome(), "SEGUNDO");
    fonte.ultimo();
    EXPECT_EQ(nome(), "TERCEIRO");

    EXPECT_TRUE(fonte.procuraCodigo("00000001"));
    EXPECT_EQ(nome(), "PRIMEIRO");
    // a miss keeps the current record; quotes are only text
    EXPECT_FALSE(fonte.procuraCodigo("0' or '1'='1"));
    EXPECT_FALSE(fonte.procuraCodigo("00000009"));
    EXPECT_EQ(nome(), "PRIMEIRO");
}

TEST_F(FichaMestreTest, ProposalIsTheHighestNumericCodePlusOne)
{
    // With no codes stored the proposals start at 1.
    EXPECT_EQ(fonte.proposta(8), 1);
    cliente("00000005", "A");
    cliente("00000123", "B");
    EXPECT_EQ(fonte.proposta(8), 124);
    cliente("0000ABCD", "C");  // written elsewhere; it never counts
    EXPECT_EQ(fonte.proposta(8), 124);
    cliente("00032767", "D");
    EXPECT_EQ(fonte.proposta(8), 32768);
    cliente("999", "E");  // unfilled, last in code order but not the highest
    EXPECT_EQ(fonte.proposta(8), 32768);
    cliente("", "F");
    db().exec("delete from clientes where CODIGO <> ''");
    EXPECT_EQ(fonte.proposta(8), 1);
}

TEST_F(FichaMestreTest, ACodeTypedAtTheTopOfTheRangeDoesNotStopTheProposals)
{
    // the next code after 99999999 has nine digits: the proposal is the code
    // after the highest one whose next is free
    struct Caso {
        QStringList existentes;
        qint64 proposta;
    };
    // In the second case 99999999 has no eight-digit successor and the one after 99999998 is
    // taken, so the search falls back to 6, whose next, 7, is free. With 99999999 alone there is
    // nothing lower to follow, and the proposal is 1.
    const Caso casos[] = {
        {{"00000005", "99999999"}, 6},
        {{"00000005", "00000006", "99999998", "99999999"}, 7},
        {{"99999999"}, 1},
        {{"99999999", "1"}, 2},                    // a short code counts by its value
        {{"00000001", "1", "00000002", "99999999"}, 3},  // one value written twice
        {{"00000001", "99999998", "99999999"}, 2},
    };
    for (const Caso& c : casos) {
        // Each case starts from an empty table, or codes left by the one before would raise the
        // proposal.
        db().exec("delete from clientes");
        for (const QString& e : c.existentes)
            cliente(e, "X");
        EXPECT_EQ(fonte.proposta(8), c.proposta) << c.existentes.join(',').toStdString();
    }
}

TEST_F(FichaMestreTest, ACodeStoredByAnotherStationRefusesTheInsertAndLeavesOneRow)
{
    auto outra = tmp.outraEstacao();
    // Stored through the other connection, so this source learns of the code only when its own
    // insert meets it.
    outra->exec(QStringLiteral("insert into clientes (CODIGO, NOME) values ('00000007', 'OUTRA')"));
    try {
        fonte.insere({{"CODIGO", "00000007"}, {"NOME", "ESTA"}});
        // FAIL leaves the test at once, so the checks on the table run only after the insert has
        // been refused.
        FAIL() << "a second 00000007 was stored";
    } catch (const Erro& e) {
        EXPECT_EQ(e.numero(), ErrNo::ChaveDuplicada);
    }
    EXPECT_EQ(conta("00000007"), 1);
    // The name shows that the refused insert did not overwrite the other station's row.
    EXPECT_EQ(db().scalar("select NOME from clientes").toString(), "OUTRA");

    // a code longer than the field is refused too
    try {
        fonte.insere({{"CODIGO", "100000000"}, {"NOME", "LONGO"}});
        FAIL() << "a nine-digit code was stored";
    } catch (const Erro& e) {
        EXPECT_EQ(e.numero(), ErrNo::CampoPequeno);
    }
    // Neither refusal may leave a transaction open, as later writes on this connection would then
    // fall inside it.
    EXPECT_EQ(db().transactionDepth(), 0);
}

// The customer and supplier files through the edit cycle: two cycles press
// Novo on the same highest code and both save; a code typed is stored as typed.
TEST_F(FichaMestreTest, TwoSavesOfTheSameProposalStoreConsecutiveCodesATypedDuplicateIsRefused)
{
    for (const DescricaoFicha& m : {descricaoClientes(), descricaoFornecedor()}) {
        SCOPED_TRACE(m.janela.toStdString());
        FichasTeste::insereRegisto(m.tabela, QStringLiteral("00000001"), QStringLiteral("PRIMEIRO"));
        CicloEdicao::Regras r;
        r.propoeCodigo = true;
        // The description decides how a failed save ends, and the duplicate further down is judged
        // by it.
        r.falhaGravacao = m.falhaGravacao;
        // Two sources over the same table and connection, each with its own current record, stand
        // for two open windows.
        FonteFicha fonteA(m.tabela, m.campoCodigo, m.larguraCodigo), fonteB(m.tabela, m.campoCodigo, m.larguraCodigo);
        CicloEdicao a(fonteA, r), b(fonteB, r);
        // A proposal reserves nothing: with only 00000001 stored, both cycles are offered
        // 00000002.
        ASSERT_EQ(a.novo(), "00000002");
        ASSERT_EQ(b.novo(), "00000002");
        EXPECT_EQ(b.gravar(QStringLiteral("00000002"), {{"NOME", "B"}}), CicloEdicao::Gravacao::Gravada);
        // another station stores the next code too, through its own connection
        tmp.outraEstacao()->exec(QStringLiteral("insert into %1 (CODIGO, NOME) values ('00000003', 'OUTRA')").arg(m.tabela));
        // Code 00000002 went to b and 00000003 to the other station, so this save has to pass over
        // both and ends at 00000004. The code passed in is therefore not always the one stored,
        // and callers must read codigoGravado() afterwards.
        EXPECT_EQ(a.gravar(QStringLiteral("00000002"), {{"NOME", "A"}}), CicloEdicao::Gravacao::Gravada);
        EXPECT_EQ(a.codigoGravado(), "00000004");
        EXPECT_EQ(b.codigoGravado(), "00000002");
        // The change of number raises no message.
        EXPECT_TRUE(rec.msgs.isEmpty()) << rec.textos().join('|').toStdString();
        QStringList guardados;
        // Code and name are joined so that the comparison also proves which save received which
        // code.
        QSqlQuery q = db().exec(QStringLiteral("select CODIGO || ':' || NOME from %1 order by CODIGO").arg(m.tabela));
        while (q.next())
            guardados << q.value(0).toString();
        EXPECT_EQ(guardados, (QStringList{"00000001:PRIMEIRO", "00000002:B", "00000003:OUTRA", "00000004:A"}));

        // a code typed by the clerk (a creation from the code field) is stored as typed
        ASSERT_TRUE(a.criaComCodigo());
        // With no proposal outstanding, a taken code is refused instead of being moved to the next
        // free one.
        EXPECT_TRUE(a.proposta().isEmpty());
        // The outcome follows the member's rule: Recusada where falhaGravacao is Para, Largada
        // otherwise. The error number and the message are the same for both.
        EXPECT_EQ(a.gravar(QStringLiteral("00000003"), {{"NOME", "DUPLA"}}),
                  m.falhaGravacao == FalhaGravacao::Para ? CicloEdicao::Gravacao::Recusada
                                                         : CicloEdicao::Gravacao::Largada);
        EXPECT_EQ(a.ultimaFalha(), ErrNo::ChaveDuplicada);
        EXPECT_EQ(rec.textos(), QStringList{"Chave duplicada no indexado."});
        a.cancelar();
        ASSERT_TRUE(a.criaComCodigo());
        EXPECT_EQ(a.gravar(QStringLiteral("00000009"), {{"NOME", "NOVE"}}), CicloEdicao::Gravacao::Gravada);
        // Four rows from the first part and 00000009; the refused duplicate added none.
        EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from %1").arg(m.tabela)).toInt(), 5);
        EXPECT_EQ(db().transactionDepth(), 0);
        // The next table's pass expects no messages at its start, so this one's must be cleared.
        rec.clear();
    }
}

TEST_F(FichaMestreTest, WritesGoToTheRowAndARowDeletedMeanwhileIsReported)
{
    // insere returns the row's identifier, which vaiPara, altera and elimina take to name the row.
    const qint64 r = fonte.insere({{"CODIGO", "00000001"}, {"NOME", "NOVO"}, {"Desconto", 2.5}});
    ASSERT_TRUE(fonte.vaiPara(r));
    EXPECT_EQ(fonte.actual().valor("Desconto").toDouble(), 2.5);
    fonte.altera(r, {{"NOME", "MUDADO"}});
    // The row is read again from the table, so the new name is known to be stored and not merely
    // held in memory.
    EXPECT_EQ(fonte.releActual().valor("NOME").toString(), "MUDADO");

    auto outra = tmp.outraEstacao();
    outra->exec(QStringLiteral("delete from clientes"));
    // Changing, rereading and deleting must all report the missing row with the same error number,
    // not pass quietly over zero rows.
    for (const auto& passo : std::initializer_list<std::function<void()>>{
             [&] { fonte.altera(r, {{"NOME", "X"}}); }, [&] { fonte.releActual(); }, [&] { fonte.elimina(r); }}) {
        try {
            passo();
            FAIL() << "no error for a deleted row";
        } catch (const Erro& e) {
            EXPECT_EQ(e.numero(), 3167);
        }
    }
    // The failed change must not have put the row back.
    EXPECT_EQ(db().scalar("select count(*) from clientes").toInt(), 0);
}

TEST_F(FichaMestreTest, AMovePastEitherEndShowsTheCurrentRowAsStoredNow)
{
    cliente("00000001", "PRIMEIRO");
    cliente("00000002", "ULTIMO");
    auto outra = tmp.outraEstacao();
    auto nome = [&] { return fonte.actual().valor("nome").toString(); };

    ASSERT_TRUE(fonte.ultimo());
    // The source already holds this row, so the new name can appear only if the move that goes
    // nowhere reads the row again.
    outra->exec(QStringLiteral("update clientes set NOME = 'ULTIMO MUDADO' where CODIGO = '00000002'"));
    EXPECT_TRUE(fonte.seguinte());
    EXPECT_EQ(nome(), "ULTIMO MUDADO");

    ASSERT_TRUE(fonte.primeiro());
    outra->exec(QStringLiteral("update clientes set NOME = 'PRIMEIRO MUDADO' where CODIGO = '00000001'"));
    EXPECT_TRUE(fonte.anterior());
    EXPECT_EQ(nome(), "PRIMEIRO MUDADO");

    // deleted there: the row stays current here, for the next move to start from
    outra->exec(QStringLiteral("delete from clientes where CODIGO = '00000001'"));
    // The row can no longer be read, so the values last seen remain. Its code still marks the
    // position, and the next move forward finds 00000002 from it.
    EXPECT_TRUE(fonte.anterior());
    EXPECT_EQ(nome(), "PRIMEIRO MUDADO");
    EXPECT_TRUE(fonte.seguinte());
    EXPECT_EQ(nome(), "ULTIMO MUDADO");
}

TEST_F(FichaMestreTest, AsARecordSourceItProposesFilledCodesAndStoresUnderTheCodeGiven)
{
    cliente("00000002", "B");
    cliente("00000005", "E");
    // Calls go through the FonteRegistos interface, where insere takes the code apart from the
    // fields.
    FonteRegistos& f = fonte;
    // Starting on the first record makes it visible whether a proposal moves the current one.
    ASSERT_TRUE(f.primeiro());
    // the proposal is read on the last record, which becomes current; the stored one does not move
    EXPECT_EQ(f.propoeCodigo(), "00000006");
    EXPECT_EQ(f.registoActual()->valor("CODIGO").toString(), "00000005");
    ASSERT_TRUE(f.primeiro());
    // A code stored after the first proposal: propostaGuardada() must count it, giving 7, and
    // leave 00000002 current.
    cliente("00000006", "OUTRA");
    EXPECT_EQ(f.propostaGuardada(), "00000007");
    EXPECT_EQ(f.registoActual()->valor("CODIGO").toString(), "00000002");
    EXPECT_EQ(f.normaliza("7"), "00000007");
    const qint64 id = f.insere("00000007", {{"NOME", "NOVA"}});
    EXPECT_EQ(db().scalar("select CODIGO from clientes where rowid = ?", {id}).toString(), "00000007");
    // Still the record at 00000002: the insert above did not make the new row current.
    EXPECT_EQ(f.editaActual(), f.registoActual()->rowid);
    f.eliminaActual();
    EXPECT_EQ(conta("00000002"), 0);
    // After a deletion there is no current record and the pointer is null, so callers must test it
    // before use.
    EXPECT_EQ(f.registoActual(), nullptr);
    try {
        f.eliminaActual();
        ADD_FAILURE() << "no current record";
    } catch (const Erro& e) {
        EXPECT_EQ(e.numero(), ErrNo::SemRegistoActual);
    }
}

TEST_F(FichaMestreTest, TextsFromOutsideABoxAreStoredAsABoxWouldGiveThemAndNoMore)
{
    // A NUL would hide the rest of the text from the width check: the blank
    // the box shows in its place lets the check count the whole text.
    const QString escondido = QStringLiteral("ANA") + QChar(0) + QString(60, QLatin1Char('X'));
    try {
        fonte.insere({{"CODIGO", "00000001"}, {"NOME", escondido}});
        FAIL() << "a name wider than its field was stored";
    } catch (const Erro& e) {
        EXPECT_EQ(e.numero(), ErrNo::CampoPequeno);
    }
    EXPECT_EQ(conta("00000001"), 0);
    // The NUL, the tab and the line break each become one blank, so the length of the text does
    // not change.
    const qint64 r = fonte.insere({{"CODIGO", "00000001"}, {"NOME", QStringLiteral("ANA") + QChar(0) + "SILVA"},
                                   {"MORADA", "RUA\tDO\nSOL"}});
    EXPECT_EQ(db().scalar("select NOME || '|' || MORADA from clientes").toString(), "ANA SILVA|RUA DO SOL");
    // Nine bytes are ANA, one blank and SILVA. Measuring the length shows that nothing else is
    // stored along with the visible text.
    EXPECT_EQ(db().scalar("select NOME from clientes").toString().toUtf8().size(), 9);

    ASSERT_TRUE(fonte.vaiPara(r));
    // Builds the save from the fields as read and then changes one, so altera also receives values
    // equal to those stored.
    QVariantMap campos;
    for (const char* c : {"NOME", "MORADA"})
        campos.insert(QString::fromLatin1(c), fonte.actual().valor(QString::fromLatin1(c)));
    campos["NOME"] = QStringLiteral("ANA MARIA");
    fonte.altera(r, campos);
    EXPECT_EQ(db().scalar("select NOME || '|' || MORADA from clientes").toString(), "ANA MARIA|RUA DO SOL");
    // a save that changes nothing writes nothing, and still finds a deleted row
    fonte.altera(r, campos);
    auto outra = tmp.outraEstacao();
    outra->exec("delete from clientes");
    // These are the values of the last save, so there is nothing to write; the missing row must be
    // noticed all the same.
    EXPECT_THROW(fonte.altera(r, campos), Erro);
}

TEST_F(FichaMestreTest, ATextNotValidUnicodeIsKeptAsStoredByASaveOfAnotherField)
{
    // A text another program wrote into the file that is not valid UTF-8
    // (the server refuses such a text, so only the files can hold one)
    // reads with a replacement character; a save that changes another
    // field leaves it as stored.
    LUMORA_SO_SQLITE();
    const qint64 r = fonte.insere({{"CODIGO", "00000001"}, {"NOME", "ANA SILVA"}});
    // The cast stores the bytes as text without checking them. A QString could not carry them, as
    // it would already hold the replacement character.
    db().exec("update clientes set LOCAL = cast(x'4c49d853424f41' as text)");
    ASSERT_TRUE(fonte.vaiPara(r));
    QVariantMap campos;
    // LOCAL goes into the map as it was read, replacement character included. Writing that value
    // back would destroy the stored bytes, so altera has to leave out a field whose text has not
    // changed.
    for (const char* c : {"NOME", "MORADA", "LOCAL"})
        campos.insert(QString::fromLatin1(c), fonte.actual().valor(QString::fromLatin1(c)));
    campos["NOME"] = QStringLiteral("ANA MARIA");
    fonte.altera(r, campos);
    // The bytes are compared in hexadecimal, because read as text a damaged value could look the
    // same as the original.
    EXPECT_EQ(db().scalar("select hex(LOCAL) || '|' || NOME from clientes").toString(), "4C49D853424F41|ANA MARIA");
}
