#pragma once
// A read on the server (Leitor): the rows as the server sent them, in its own
// text, through its library on the driver's connection, a value converted
// only when asked for, as the driver would (a text or a whole number handed
// over as the server's own bytes). Whole, as exec() runs the statement (its
// values, its watch, its failures); a block at a time through a cursor of the
// connection (inside a transaction a plain cursor, outside one a cursor held
// past its statement); or, a listing's, a row at a time as the server sends
// them, the query run plainly with its read's BEGIN and COMMIT. The blocks or
// rows after the first stepped on a listing's own thread where asked
// (LinhasGuardadas). Where a read of the driver's is still being answered on
// the connection, a query of the driver's (Leitor::Fonte).
#include "platform/Erro.h"
#include "platform/db/FonteLeitor.h"

#include <QByteArray>
#include <optional>
#include <vector>

struct PartesDb;
struct pg_cancel;
struct pg_conn;
struct pg_result;
class LigacaoServidor;

class LeitorServidor final : public Leitor::Fonte {
public:
    using Passo = Leitor::Passo;
    LeitorServidor(PartesDb& p, LigacaoServidor& l, const QString& sql, const QVariantList& binds,
                   Leitor::Entrega entrega);
    // The rows of a statement the connection already ran (`r`, freed with
    // the reader), for a query of exec() (ResultadoPg).
    LeitorServidor(PartesDb& p, LigacaoServidor& l, pg_result* r);
    ~LeitorServidor() override;

    bool next() override;
    bool aparte() const override;
    void preparaAparte() override;
    Leitor::Passo passoAparte(VigiaInstrucao* vigia) override;
    void acabaAparte() override;
    bool maisNoBloco() const override { return !m_res || m_linha + 1 < m_linhasRes; }
    bool linhaALinha() const override { return m_linhaALinha; }
    void interrompe() noexcept override;
    QVariant valor(int c) const override;
    qint64 inteiro(int c) const override;
    double real(int c) const override;
    QString texto(int c) const override;
    QByteArrayView utf8(int c) const override;
    QByteArrayView utf8OuNulo(int c) const override;
    int colunas() const override;
    QString nome(int c) const override;
    std::optional<double> numero(int c) const override;
    int tipo(int c) const override;
    BlocoLinhas::Tipo celula(int c, BlocoLinhas::Celula& cel, QByteArrayView& texto) const override;
    int linhasPrevistas(int previstas) const override { return m_res ? m_linhasRes : previstas; }
    const LeitorServidor* servidor() const override { return this; }

    // The rows as the server sent them, for what keeps them so
    // (LinhasGuardadas, ResultadoPg): whether a block of them is here; how
    // the driver would read each column (its kind, and its reading of
    // decimals); whether the current row's value is missing; its text as the
    // server sent it; the block's rows, and the current one set.
    bool temLinhas() const { return m_res != nullptr; }
    const std::vector<quint8>& generos() const { return m_generos; }
    int politica() const { return m_politica; }
    bool nuloPg(int c) const;
    QByteArrayView textoPg(int c) const;
    int linhasRes() const { return m_linhasRes; }
    void poeLinha(int linha) { m_linha = linha; }
    // The value the driver gives for a server's value of kind `genero` read
    // with `politica` (missing, or its text as the server sent it).
    static QVariant valorPg(int genero, int politica, bool nulo, QByteArrayView t);
    // The rows of the result `r`, each as the driver would give its values
    // (read with `politica`).
    static QList<QVariantList> linhasPg(const pg_result* r, int politica);
    // A number as the server writes it, whatever the locale: none unless the
    // whole text is one.
    static std::optional<qint64> inteiroPg(QByteArrayView t);
    static std::optional<double> realPg(QByteArrayView t);

    // How the read's transaction ends, for a listing's rows a row at a
    // time: its COMMIT sent with the query, or the test hook's refusal of
    // it, met after the rows (LeituraServidor::abreListagemPg).
    struct FimLeitura {
        bool comCommit = false;
        std::optional<Erro> recusa;
    };

private:
    // On the server: how the driver would read the column (Genero).
    int genero(int c) const { return m_generos[size_t(c)]; }
    // On the server, how a block keeps the current row's value: a whole
    // number in `inteiro` (Int, Inteiro or Natural, as the driver types
    // it), a text's bytes in `texto` (Texto); Outro for a value to make.
    BlocoLinhas::Tipo tipoNoBloco(int c, qint64& inteiro, QByteArrayView& texto) const;
    // A statement's rows from the server taken in place of the last.
    void tomaResultado(pg_result* r);
    // The server's next block, false after the last.
    bool proximoBloco();
    // Of rows sent a row at a time: the next one taken (Linha), or the
    // query's end met with the connection free again (Fim), or its failure
    // (Falha: the failed result in m_resAparte, how the wait ended in
    // m_fimAparte, the connection free unless broken). Waited for under
    // `vigia` with the station's `limite`, only when the server has yet to
    // send it.
    Leitor::Passo linhaPg(VigiaInstrucao& vigia, int limite);
    // A failure met by the last step (m_resAparte, m_fimAparte) thrown as
    // the same statement run on the connection's thread would throw it.
    [[noreturn]] void falhaPg();
    // The read's own transaction ended on the server (its COMMIT answered):
    // so noted on the connection, no COMMIT of its own to send.
    void leituraAcabada();
    // A query whose rows came a row at a time ended, on the connection's
    // thread: the read's transaction with it (m_fimLeitura), or the test
    // hook's refusal of its COMMIT thrown.
    void fimListagem();
    void fechaCursor() noexcept;
    // The cursor is of a read's own transaction, and goes when it ends: no
    // CLOSE of its own.
    bool terminaSozinho() const;

    PartesDb& m_p;
    LigacaoServidor& m_lig;
    // The server's cursor while it is open; whether it was declared outside
    // any transaction; the rows read of its block; the exceptions under way
    // when it was declared.
    QString m_cursor;
    bool m_fora = false;
    int m_noBloco = 0;
    // rows a fetch, and those the last fetch asked for
    int m_porBloco = 0;
    int m_pedidas = 0;
    int m_excecoes = 0;
    // The rows as the server sent them (its text, converted only when asked
    // for), the current one, how many, each column's kind and the driver's
    // reading of decimals.
    pg_result* m_res = nullptr;
    int m_linha = -1;
    int m_linhasRes = 0;
    std::vector<quint8> m_generos;
    int m_politica = 0;
    // Stepped on another thread: the connection and the station's limit
    // taken here, and how the last step ended (the failed block's result,
    // the watch's word or the test hook's refusal).
    pg_conn* m_conn = nullptr;
    int m_limiteAparte = 0;
    pg_result* m_resAparte = nullptr;
    int m_fimAparte = -1;
    // the read's own transaction ended there by its COMMIT
    bool m_acabadaAparte = false;
    // A query whose rows come a row at a time still sending them: the
    // connection is busy with it until its end.
    bool m_linhaALinha = false;
    pg_cancel* m_cancel = nullptr;
    FimLeitura m_fimLeitura;
    std::optional<Erro> m_recusaAparte;
};
