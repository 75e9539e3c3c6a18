#pragma once
#include <QList>
#include <QString>
#include <QVariant>
#include <memory>
#include <string>
#include <vector>

// The rows of one read, kept compactly: a number as it is, a text as its
// bytes among the block's own (one equal to a text a few rows above in its
// column is that same text, not kept again), anything else as its value. For a
// listing reading back its copy a block at a time and a long list's pages
// (Db::leBloco): no value of the driver's and no text of Qt's made for a cell
// until one is asked for.
struct BlocoLinhas {
    // Inteiro a qlonglong; on the server Int an int and Natural a whole
    // number of 64 bits not below zero, which its driver gives unsigned.
    enum class Tipo : quint8 { Nulo, Inteiro, Real, Texto, Outro, Int, Natural };
    struct Celula {
        Tipo tipo = Tipo::Nulo;
        union {
            qint64 inteiro;
            double real;
            qsizetype indice;  // into outros (Outro)
            // a text's bytes (UTF-8) in `bytes` (Texto)
            struct {
                quint32 inicio;
                quint32 tamanho;
            } texto;
        };
    };
    int colunas = 0;
    int linhas = 0;
    std::vector<Celula> celulas;  // row after row, `colunas` a row
    std::string bytes;
    QList<QVariant> outros;

    const Celula& celula(int linha, int coluna) const { return celulas[size_t(linha) * size_t(colunas) + size_t(coluna)]; }
    // The value leLinhas() would give for the cell.
    QVariant valor(const Celula& c) const;
    // The value as text (QVariant::toString), empty for a missing one.
    QString texto(const Celula& c) const;

private:
    friend class DbLeitura;
    // per column, the last few texts read (BlocoLinhas.cpp)
    struct TextosRecentes;
    std::shared_ptr<TextosRecentes> m_recentes;
    // The texts last made of the block's, by their place in `bytes`: a
    // text repeated down a column is made once (BlocoLinhas.cpp).
    struct TextosFeitos;
    mutable std::shared_ptr<TextosFeitos> m_feitos;
};
