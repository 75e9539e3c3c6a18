// The storage room's answers to the engine room (VidaLoja), installed before
// main. A program links this file whole whenever it links lumora_loja: the
// library's link options name lumora_loja_instalada as undefined, which
// brings it out of the archive with the static object that installs them.
#include "platform/loja/LojaPerdida.h"
#include "platform/loja/Mudanca.h"
#include "platform/loja/RegistoErros.h"
#include "platform/loja/Schema.h"
#include "platform/VidaLoja.h"

#include <cstdio>

namespace {

class VidaDaLoja final : public VidaLoja {
public:
    const QList<Schema::Tabela>& tabelas() const override { return Schema::tabelas(); }
    const Schema::Tabela* tabela(const QString& nome) const override { return Schema::tabela(nome); }
    const Schema::Campo* campo(const QString& tabela, const QString& campo) const override
    {
        return Schema::campo(tabela, campo);
    }

    void confereFaltaPrincipal(const QString& dir) const override
    {
        const LojaPerdida::Exame exame = LojaPerdida::examina(dir);
        if (exame.perdida())
            throw LojaPerdida::ErroPerdida(dir, exame, false);
    }
    void conferePastaServidor(const QString& dir, const Servidor& s, bool comLoja) const override
    {
        Mudanca::conferePastaServidor(dir, s, comLoja);
    }

    void completa(Db& db) const override { Schema::ensure(db); }
    void completaTemporarias(Db& db) const override { Schema::ensureTemporarias(db); }
    void completaAnexado(Db& db, DbFile f) const override { Schema::ensureAttached(db, f); }

    QString existeMarcaSql(bool servidor) const override { return Mudanca::existeMarcaSql(servidor); }
    QString leMarcaSql() const override { return Mudanca::leMarcaSql(); }
    Erro recusaMudada(const QString& destino, const QString& data, bool servidor) const override
    {
        return Mudanca::recusa(Mudanca::Marca{destino, data}, servidor);
    }
    const char* avisoMudanca() const override { return Mudanca::AvisoMudanca; }

    bool registaErro(const QString& dir, int numero, const QString& descricao, const QString& utilizador,
                     QString* falha) const override
    {
        return RegistoErros::grava(dir, numero, descricao, utilizador, falha);
    }
    void copiaRegistosPendentes(const QString& dir) const override
    {
        QString falha;
        if (!RegistoErros::copiaPendentes(dir, &falha))
            std::fprintf(stderr, "lumora: %s: %s\n", qPrintable(RegistoErros::ficheiroPendente(dir)),
                         qPrintable(falha));
    }
};

const VidaDaLoja g_vida;

struct Instala {
    Instala() { instalaVidaLoja(&g_vida); }
} const g_instala;

}

// Named undefined by the library's link options (src/loja/CMakeLists.txt).
extern "C" {
extern const int lumora_loja_instalada;
const int lumora_loja_instalada = 1;
}
