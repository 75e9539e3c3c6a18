#include "shell/Reparacao.h"

#include "common/Ampulheta.h"
#include "common/Alert.h"
#include "common/Historico.h"
#include "common/Mensagens.h"
#include "common/TrataErro.h"
#include "platform/Db.h"
#include "platform/Manutencao.h"
#include "platform/Sessao.h"
#include "shell/Arranque.h"

#include <QDir>
#include <QCursor>
#include <QGuiApplication>

namespace {
const QString& tituloReparacao()
{
    static const QString t = QStringLiteral("Reparação");
    return t;
}

const QString& perguntaReparacao()
{
    static const QString t = QStringLiteral("Confirma a Reparação da Base de Dados ?");
    return t;
}

// The History row of one file repaired: the rows kept against the rows the
// file had, when they differ and fit the row's text whole.
void registaReparacao(DbFile f, const Salvamento::Resultado& r, bool danificado)
{
    QString texto = f == DbFile::Principal ? QStringLiteral("Reparação Base Dados")
                                           : QStringLiteral("Reparação ") + DbFiles::fileName(f);
    if (danificado) {
        const qint64 antes = r.totalAntes();
        const QString contas = QStringLiteral(" %1/%2").arg(r.totalRecuperadas()).arg(
            antes < 0 ? QStringLiteral("?") : QString::number(antes));
        if (texto.size() + contas.size() <= 30)
            texto += contas;
    }
    RegistaHistorico(texto, QStringLiteral("A"));
}

void reporta(const Erro& e)
{
    if (const auto* p = dynamic_cast<const Manutencao::ErroPasso*>(&e))
        TrataErro(p->numero(), p->descricao(), QStringLiteral("Reparação não concluída: ") + p->passo());
    else
        TrataErro(e);
}
}

void reparaFicheiros(const QString& pasta, const QList<DbFile>& ficheiros)
{
    struct Feito {
        DbFile f;
        Salvamento::Resultado r;
        bool danificado;
    };
    QList<Feito> feitos;
    const auto regista = [&] {
        for (const Feito& x : feitos) {
            if (x.danificado)
                RegistaErro(ErrNo::ProblemaBaseDados,
                            QStringLiteral("Reparação de %1: %2").arg(DbFiles::fileName(x.f), x.r.texto()));
            if (Db::hasMain())
                registaReparacao(x.f, x.r, x.danificado);
        }
    };
    try {
        for (DbFile f : ficheiros) {
            const bool danificado = !Manutencao::verifica(pasta, f).isEmpty();
            feitos.append({f, Manutencao::repara(pasta, f), danificado});
        }
    } catch (const Erro&) {
        // The files are in their places, repaired or as they were.
        if (!Db::hasMain()) {
            try {
                Db::openMain(pasta);
            } catch (const Erro&) {
            }
        }
        regista();
        throw;
    }
    Db::openMain(pasta);
    regista();
}

void executaReparacao()
{
    const QString pasta = db().dir();
    QList<DbFile> ficheiros{DbFile::Principal};
    for (DbFile f : DbFiles::Anexos)
        if (!Manutencao::verifica(pasta, f).isEmpty())
            ficheiros << f;
    reparaFicheiros(pasta, ficheiros);
}

void ReparaBaseDados()
{
    if (!Confirma({tituloReparacao(), perguntaReparacao(), QStringLiteral("Confirma")}))
        return;
    // On the server there is no file to salvage: its check and compaction.
    QString feito = QStringLiteral("Reparação Terminada com Sucesso .");
    try {
        Ampulheta ampulheta;
        if (db().servidor())
            feito = Manutencao::mantemServidor();
        else
            executaReparacao();
    } catch (const Erro& e) {
        reporta(e);
        return;
    }
    MsgBox(feito);
}

bool ReparaNoArranque(const ErroDanificado& e)
{
    RegistaErro(e.numero(), e.descricao());
    QStringList nomes;
    for (DbFile f : e.ficheiros())
        nomes << QDir::toNativeSeparators(QDir(e.pasta()).filePath(DbFiles::fileName(f)));
    const QString texto = textoErro(e.numero(), e.descricao()) + QLatin1Char('\n') + nomes.join(QLatin1Char('\n'))
                          + QStringLiteral("\n\n") + perguntaReparacao();
    if (!Confirma({tituloReparacao(), texto, QStringLiteral("Confirma")}))
        return false;
    // No one is logged in yet: the History row names no user.
    Sessao& s = sessao();
    s.CodUtilizador.clear();
    s.UtilizadorMov.clear();
    try {
        Ampulheta ampulheta;
        reparaFicheiros(e.pasta(), e.ficheiros());
    } catch (const Erro& falha) {
        reporta(falha);
        return false;
    }
    MsgBox(QStringLiteral("Reparação Terminada com Sucesso ."));
    return true;
}
