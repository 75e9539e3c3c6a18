#pragma once
// A failure carried to the handler that reports it: the number of the
// program's error table and the description text that goes into the log.
#include <QString>
#include <stdexcept>

class Erro : public std::runtime_error {
public:
    Erro(int numero, const QString& descricao, const QString& aviso = {})
        : std::runtime_error(descricao.toStdString()), m_numero(numero), m_descricao(descricao), m_aviso(aviso) {}
    int numero() const { return m_numero; }
    const QString& descricao() const { return m_descricao; }
    // What the clerk is told instead of the error table's text for the
    // number, when the failure knows more than its number does (which
    // station holds the shop's data); empty otherwise.
    const QString& aviso() const { return m_aviso; }
    // What the clerk is told below the message, and the log keeps with the
    // description: where and why (the server, its reason and the advice).
    const QString& pormenor() const { return m_pormenor; }
    Erro& comPormenor(const QString& pormenor)
    {
        m_pormenor = pormenor;
        return *this;
    }
    // The same failure once more within the action that was told it
    // already (the server still not there): not told again.
    bool jaAvisado() const { return m_avisado; }
    Erro avisado() const
    {
        Erro e = *this;
        e.m_avisado = true;
        return e;
    }

private:
    int m_numero;
    QString m_descricao;
    QString m_aviso;
    QString m_pormenor;
    bool m_avisado = false;
};

// Well-known numbers of the error table, for failures raised by the program itself.
namespace ErrNo {
constexpr int Overflow = 6;
constexpr int SemMemoria = 7;
constexpr int IndiceForaDoIntervalo = 9;
constexpr int DivisaoPorZero = 11;
constexpr int TipoIncompativel = 13;
constexpr int FicheiroNaoEncontrado = 53;
constexpr int DispositivoNaoEncontrado = 68;
constexpr int PermissaoNegada = 70;
constexpr int CaminhoNaoEncontrado = 76;
constexpr int CampoNulo = 94;
constexpr int ErroImpressora = 482;
constexpr int BaseDadosInvalida = 3005;
constexpr int TabelaJaExiste = 3010;
constexpr int ChaveDuplicada = 3022;
constexpr int NaoEncontroFicheiro = 3024;
constexpr int DiscoCheio = 3026;
constexpr int SemTransaccao = 3034;
constexpr int ErroIO = 3040;
constexpr int ErroRedeDisco = 3043;
constexpr int ImpossivelReparar = 3056;
constexpr int CampoPequeno = 3163;
constexpr int NomeInexistente = 3265;
constexpr int RegistoBloqueado = 3260;
constexpr int ValorObrigatorio = 3314;
constexpr int TabelaNaoExiste = 3376;
constexpr int ProblemaBaseDados = 3428;
constexpr int SemEdicaoPendente = 3020;
constexpr int SemRegistoActual = 3021;
constexpr int RegistoEliminado = 3167;
// The connection to the server lost in the middle of a posting: the server
// undid it (LancamentoNaoGuardado), or it is not known whether the server
// stored it, its answer to the commit lost and the server not there to ask
// (LancamentoIncerto). A statement the server did not answer within the
// limit (SemResposta).
constexpr int LancamentoNaoGuardado = 3901;
constexpr int LancamentoIncerto = 3902;
constexpr int SemResposta = 3903;
// The connection to the server made again after it was lost, a statement
// refused that went on from what the old session held (a work table's
// rows, the shop held alone): that work starts again.
constexpr int TrabalhoPerdido = 3910;
}

// The failures of a write on a row that the windows raise, the same in every
// window: a save with no row put into edit, an action with no current row,
// and a row another station deleted since it was read.
Erro semEdicaoPendente();
Erro semRegistoActual();
Erro registoEliminado();

// A posting the server did not store, or may have stored, its connection
// lost; `razao` (the server's or the driver's words) goes into the log.
Erro lancamentoNaoGuardado(const QString& razao);
Erro lancamentoIncerto(const QString& razao);
// The work under way lost with the connection: with its work table
// `tabela`, or (empty) with the shop held alone.
Erro trabalhoPerdido(const QString& tabela);

// The run time's own description of the numbers the program raises itself.
QString descricaoErro(int numero);
