#pragma once
// The rows of one read, stepped through once to their end and kept as the
// engine handed them over, then given back in order: the read is stepped to
// its end as fast as the engine gives the rows, whatever the user of them
// does meanwhile, so it holds the shop no longer than a read to the end does
// (on the files no read lock stays on any file once it ended; on the server
// no cursor or snapshot stays open), and the station's other statements and
// other stations' postings go on. Past its first rows the read goes on in a
// thread of its own while the first are given back: the connection stays
// that thread's until the read ends, and any other statement on it first
// waits for that end (Db::esperaLeitor).
#include "platform/Db.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class LinhasGuardadas {
public:
    // Runs `sql` with `binds` and keeps its rows: in memory up to a limit
    // (a few MiB), the rest in a file of the system's temporary folder,
    // removed with this object. On the server the rows come a row at a time
    // as the server sends them, in a transaction of the connection's own
    // (or the posting under way), never all at once. Throws Erro for a
    // failure of the read's first rows; one of the rest, met on the read's
    // thread, is thrown by next() once the rows before it are given.
    // How the server is to plan the read. `Livre`: as it will. `PelaOrdem`,
    // for a read of a whole table in the order an index of it keeps: with
    // the table's pages taken as in the server's memory, where a shop's
    // tables are (a page out of order costs about what the next one does),
    // so that it walks the index and sends the first rows at once rather
    // than sort every row before the first; a filter that leaves few rows
    // is still read and sorted. Outside a transaction only (a read inside a
    // posting is planned as the posting's statements are); nothing on the
    // files.
    enum class Plano { Livre, PelaOrdem };
    LinhasGuardadas(Db& d, const QString& sql, const QVariantList& binds = {}, Plano plano = Plano::Livre);
    // The server's setting a read of Plano::PelaOrdem is planned under,
    // "name = value", for a floor that plans its query as the read does.
    static QString ajustePelaOrdem();
    ~LinhasGuardadas();
    LinhasGuardadas(const LinhasGuardadas&) = delete;
    LinhasGuardadas& operator=(const LinhasGuardadas&) = delete;

    // The rows of the read, once it ended (waited for; throws its Erro).
    qint64 linhas() const;
    // Whether the read gave no row (known without waiting for its end).
    bool vazia() const { return m_total.load() == 0; }
    int colunas() const { return int(m_nomes.size()); }
    const QStringList& nomes() const { return m_nomes; }
    // The next row, the first at the first call; false after the last.
    // Throws Erro (the read failed past the rows given, or the kept rows
    // could not be read back).
    bool next();

    // The current row's values (the column within colunas()). As the
    // engine's driver gives them:
    bool nulo(int c) const { return m_celulas[size_t(c)].tipo == Nulo; }
    QVariant valor(int c) const;
    // As QVariant::toString() of valor(), empty for a missing value; a text
    // equal to the row above's in the column is that same text, shared.
    QString texto(int c) const;
    // texto() in UTF-8, the engine's own bytes for a text or a whole number;
    // a null view for a missing value. Valid until the next row.
    QByteArrayView utf8(int c) const;
    // As valor().toLongLong() and valor().toDouble(), without a QVariant
    // where the engine gave a number.
    qint64 inteiro(int c) const;
    double real(int c) const;

    // The bytes of rows kept in memory before the rest go to the file
    // (0: the usual limit). For tests: rows across the file's reads, a row
    // larger than the memory.
    static void defineMemoria(qsizetype bytes);
    // For tests: asked before the query runs (0) and before each row is
    // given back (its number, from 1); true fails the read there, as a read
    // of the disk failing would. An empty function removes it.
    static void defineFalha(std::function<bool(qint64 linha)> falha);
    // For tests: asked on the read's own thread before each part of the
    // kept rows it writes (its number, from 1); true fails there as a full
    // disk would. An empty function removes it.
    static void defineFalhaEscrita(std::function<bool(int parte)> falha);

private:
    enum Tipo : quint8 { Nulo, Inteiro, Real, Texto, Bytes, Servidor };
    struct Celula {
        Tipo tipo = Nulo;
        qint64 inteiro = 0;
        double real = 0;
        const char* p = nullptr;
        int n = 0;
    };
    // the server's value of the column, as the driver gives it
    QVariant valorServidor(int c) const;
    // a server's value given as its own text (a text, or a whole number's digits)
    bool comoTexto(const Celula& c, int coluna) const;

    static void confereFalha(qint64 linha);
    // The rows stepped here up to a part's worth, or the end: false when
    // the rest is to be read on a thread of its own.
    bool guarda(Leitor& l);
    // the current row of `l` kept
    void poeLinha(Leitor& l);
    // the row of m_entrada after those kept
    void escreveLinha();
    // room for `n` more bytes in the part being written, the part before
    // handed on when full
    char* reserva(qsizetype n);
    // The part being written handed on to be given back: in memory while
    // the rows waiting there are under the limit, otherwise into the file.
    void entrega();
    // The read's own thread, and its end waited for on the connection's
    // (the statement put back or its failure met, the transaction ended);
    // `parar`: the rows left unread.
    void corre();
    void acaba(bool parar = false);
    // the next part of the kept rows to give back, false after the last
    bool proximaParte();

    // A part of the kept rows, whole rows: in memory, or at `posicao` of the file.
    struct Parte {
        std::unique_ptr<char[]> mem;
        qsizetype tamanho = 0;
        qint64 posicao = -1;
    };

    QStringList m_nomes;
    bool m_servidor = false;
    // On the server: each column's kind, the driver's reading of decimals
    // and the value its missing value is.
    std::vector<int> m_generos;
    int m_politica = 0;
    std::vector<QVariant> m_nulos;
    // how the server's text of the column is given: as the text itself, as
    // a whole number's digits, or through the driver's value
    enum Forma : quint8 { ComoTexto, ComoInteiro, ComoValor };
    std::vector<Forma> m_formas;

    Db& m_db;
    // The read's thread, and whether it ended: asked before every row given
    // back, written only at its start and end.
    std::thread m_fio;
    std::atomic<bool> m_terminou{true};
    std::atomic<bool> m_parar{false};
    // The read: its statement, and on the server its own transaction. On
    // its thread from the constructor's return until its end.
    std::optional<Transaction> m_leitura;

    // What the read's side writes at every row, on cache lines of its own:
    // a line the user's side writes too would go back and forth between
    // the two processors at every row of both.
    // Rows kept so far (written by the read's side alone: no locked add).
    alignas(64) std::atomic<qint64> m_total{0};
    std::unique_ptr<Leitor> m_leitor;
    // the read stopped at its end or a failure of the engine's (not asked to)
    bool m_chegou = false;
    // The part being written (the read's side).
    std::unique_ptr<char[]> m_mem;
    qsizetype m_cap = 0;
    qsizetype m_fim = 0;
    int m_partes = 0;
    std::vector<Celula> m_entrada;
    std::vector<QByteArray> m_utf8Entrada;
    // Between the two: the parts handed on, the bytes of those in memory,
    // whether the read ended (and how), under m_mutex.
    alignas(64) std::mutex m_mutex;
    std::condition_variable m_pronta;
    std::deque<Parte> m_prontas;
    qsizetype m_naMemoria = 0;
    bool m_acabou = true;
    std::optional<Erro> m_falha;
    // The file of the parts past the memory (the system's temporary folder,
    // gone when closed) and its end.
    std::FILE* m_ficheiro = nullptr;
    qint64 m_tamanhoFicheiro = 0;
    // Rows given back (the user's side, as what follows).
    alignas(64) qint64 m_lidas = 0;
    // The part being given back (the user's side).
    Parte m_parte;
    qsizetype m_ini = 0;
    std::vector<Celula> m_celulas;
    // Per column, the texts last made with the bytes they were made of: a
    // text repeated down a column, or going round a few (a document's types
    // in turn), made once, with no copy of its bytes kept anew each time.
    struct Acima {
        static constexpr int Quantos = 4;
        struct Recente {
            std::string bytes;
            QString texto;
            QByteArray utf8;  // the text's, once asked for (a server's date)
        };
        Recente recentes[Quantos];
        int usados = 0;
        int ultimo = 0;   // the last given
        int proximo = 0;  // the next to make again, the first made of them
    };
    mutable std::vector<Acima> m_acima;
    mutable std::vector<QByteArray> m_utf8;
};
