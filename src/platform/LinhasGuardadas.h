#pragma once
// The rows of one read, stepped through once to their end and kept as the
// engine handed them over, then given back in order as often as asked: the
// read ends before the first row is given, so it holds nothing of the shop
// while the rows are used (on the files no read lock stays on any file; on
// the server no cursor or snapshot stays open), and the station's other
// statements and other stations' postings go on meanwhile.
#include "platform/Db.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

class LinhasGuardadas {
public:
    // Runs `sql` with `binds` and keeps its rows: in memory up to a limit
    // (a few MiB), the rest in a file of the system's temporary folder,
    // removed with this object. On the server the rows come through a
    // cursor a block at a time, in a transaction of the connection's own
    // (or the posting under way), never all at once. Throws Erro.
    LinhasGuardadas(Db& d, const QString& sql, const QVariantList& binds = {});
    ~LinhasGuardadas();
    LinhasGuardadas(const LinhasGuardadas&) = delete;
    LinhasGuardadas& operator=(const LinhasGuardadas&) = delete;

    qint64 linhas() const { return m_total; }
    int colunas() const { return int(m_nomes.size()); }
    const QStringList& nomes() const { return m_nomes; }
    // The next row, the first at the first call; false after the last.
    // Throws Erro (the kept rows could not be read back).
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
    void guarda(Leitor& l);
    // the row of m_celulas after those kept
    void escreveLinha();
    // room for `n` more bytes in memory, the rows before sent to the file
    // once the memory is full
    char* reserva(qsizetype n);
    void despeja();
    // the next `n` bytes of the kept rows in memory
    const char* garante(qsizetype n);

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

    qint64 m_total = 0;
    qint64 m_lidas = 0;
    std::unique_ptr<char[]> m_mem;
    qsizetype m_cap = 0;
    qsizetype m_ini = 0;
    qsizetype m_fim = 0;
    std::FILE* m_ficheiro = nullptr;
    std::vector<Celula> m_celulas;
    struct Acima {
        QByteArray bytes;
        QString texto;
        bool lido = false;
    };
    mutable std::vector<Acima> m_acima;
    mutable std::vector<QByteArray> m_utf8;
};
