#pragma once
// A read on the files (Leitor): the engine's own statement, kept for its
// text, stepped and its values taken only when asked for, as the type asked
// for, without the driver's row cache; put back for the next run of its text
// once read to its end, or finalized with rows unread, so that it holds no
// read of the files. Stepped on a listing's own thread where asked
// (LinhasGuardadas). Where the driver reads decimals otherwise than as a
// double, a query of exec() instead (Leitor::Fonte).
#include "platform/db/DbLeitura.h"
#include "platform/db/FonteLeitor.h"

class LigacaoFicheiros;
struct PartesDb;

class LeitorFicheiros final : public Leitor::Fonte {
public:
    LeitorFicheiros(PartesDb& p, LigacaoFicheiros& l, const QString& sql, const QVariantList& binds);
    ~LeitorFicheiros() override;

    bool next() override;
    bool aparte() const override { return m_st != nullptr; }
    Leitor::Passo passoAparte(VigiaInstrucao* vigia) override;
    void acabaAparte() override;
    QVariant valor(int c) const override;
    qint64 inteiro(int c) const override;
    double real(int c) const override;
    QByteArrayView utf8(int c) const override;
    QByteArrayView utf8OuNulo(int c) const override;
    int colunas() const override;
    QString nome(int c) const override;
    std::optional<double> numero(int c) const override;
    int tipo(int c) const override;
    BlocoLinhas::Tipo celula(int c, BlocoLinhas::Celula& cel, QByteArrayView& texto) const override;
    int colunasSemLinhas() const override;
    sqlite3_stmt* motor() const override { return m_st; }

private:
    PartesDb& m_p;
    LigacaoFicheiros& m_lig;
    QString m_sql;
    sqlite3_stmt* m_st = nullptr;
    // The statement as compiled for this read: still the engine's, kept for
    // the next run of its text, once read to its end (its columns told).
    sqlite3_stmt* m_compilada = nullptr;
    bool m_passou = false;  // the statement has started
    // how the last step on another thread ended (the engine's code)
    int m_rcAparte = 0;
};

// The reading on the files: its readers are LeitorFicheiros.
class LeituraFicheiros final : public DbLeitura {
public:
    LeituraFicheiros(PartesDb& p, LigacaoFicheiros& l) : DbLeitura(p), m_lig(l) {}
    std::unique_ptr<Leitor::Fonte> abre(const QString& sql, const QVariantList& binds, Leitor::Entrega) override;

private:
    LigacaoFicheiros& m_lig;
};
