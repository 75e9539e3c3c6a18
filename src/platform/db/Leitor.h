#pragma once
// The reader of one read (Leitor), as the program walks its rows; behind it
// the rows as the connection's engine gives them (Leitor::Fonte: the files'
// LeitorFicheiros, the server's LeitorServidor). Included by Db.h.
#include <QByteArrayView>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <memory>
#include <optional>

class Db;
class VigiaInstrucao;

// A value the driver gave, when it is a number (not missing, no text).
std::optional<double> valorNumerico(const QVariant& v);
// The bytes the driver gave for a text that is not missing: never a null
// view, an empty text being no missing one.
QByteArrayView textoPresente(QByteArrayView texto);

// A SELECT read forward a row at a time, for a job that walks many rows and
// uses few of their values: on the files each value is taken from the engine
// only when asked for, as the type asked for, without the driver's row cache
// (which reads and converts every column of every row). On the server the
// rows come as the server sends them, in its text, through its own library on
// the driver's connection (the statement run as exec() runs it: its values,
// its watch, its failures), and a value is converted only when asked for: a
// text or a whole number handed over as the server's own bytes. Where the
// files' driver reads decimals otherwise than as a double, it steps a query
// of exec(). The values are those QSqlQuery::value() gives, converted as
// QVariant converts them. The statement is kept for the next run of its text
// once read to its end. Throws Erro, as exec() and next() do.
class Leitor {
public:
    // How the server hands the rows over: whole, or through a cursor of the
    // connection a block at a time, for a walk over more rows than memory
    // should hold (the job's statements run between two blocks; outside a
    // transaction the cursor is held past its statement's own, the server
    // keeping the rows it gave when declared). The same on the files.
    // A listing (LinhasGuardadas) reads its rows to their end with no other
    // statement between them: on the server a row at a time as the server
    // sends them, the query run plainly (LeituraServidor::abreListagemPg).
    enum class Entrega { Inteira, EmBlocos, Listagem };
    Leitor(Db& d, const QString& sql, const QVariantList& binds = {}, Entrega entrega = Entrega::Inteira);
    ~Leitor();
    Leitor(const Leitor&) = delete;
    Leitor& operator=(const Leitor&) = delete;

    // The next row; false after the last.
    bool next();

    // The rows after those already read stepped on another thread while
    // this one goes on (LinhasGuardadas), where the engine's own statement
    // gives them: on the files its statement, on the server the rows in its
    // text through a cursor of a read's own transaction, a block at a time.
    // `aparte()` once the current block is read (on the server), whether
    // the rest can be so; preparaAparte() on this thread before the other
    // starts; passoAparte() there, which touches nothing of the connection's
    // but the statement and, on the server, its socket under `vigia`; and
    // acabaAparte() back here once it has stopped at the end or a failure:
    // the statement put back (on the server the read's transaction, ended
    // there at once, ended here too), or the failure thrown as next() throws
    // it.
    enum class Passo { Linha, Fim, Falha };
    bool aparte() const;
    void preparaAparte();
    Passo passoAparte(VigiaInstrucao* vigia);
    void acabaAparte();
    // On the server, whether the current block has a row after the current one.
    bool maisNoBloco() const;
    // On the server, whether the rows come a row at a time (Entrega::Listagem).
    bool linhaALinha() const;
    // From any thread once preparaAparte() ran: the server asked to stop the
    // query whose rows come a row at a time, so that the step waiting for
    // them meets its end at once (a read left halfway).
    void interrompe() noexcept;

    QVariant valor(int c) const;
    qint64 inteiro(int c) const;
    double real(int c) const;
    QString texto(int c) const;
    // The text in UTF-8, valid until the next step (on the server, a value
    // other than a text or a whole number until the next call for the
    // column). A text is the engine's own bytes, nothing copied.
    QByteArrayView utf8(int c) const;
    // The same, but a null view for a missing value (which utf8() gives as
    // the driver writes it: on the server a missing number as 0).
    QByteArrayView utf8OuNulo(int c) const;
    // The row's columns, and the name of each as the query gives it.
    int colunas() const;
    QString nome(int c) const;
    // Whether the value is a text (not missing): utf8() gives its bytes as
    // the engine holds them.
    bool ehTexto(int c) const;
    // The value when it is a number as the engine holds it; nothing when
    // it is missing or a text.
    std::optional<double> numero(int c) const;

    // The rows as the engine gives them (db/FonteLeitor.h), for what keeps
    // them so (DbLeitura::leBloco, LinhasGuardadas).
    class Fonte;
    Fonte& fonte() const { return *m_fonte; }

private:
    std::unique_ptr<Fonte> m_fonte;
};
