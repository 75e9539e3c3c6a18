#include "shell/Reparacao.h"

#include "common/Ampulheta.h"
#include "common/Alert.h"
#include "common/Historico.h"
#include "common/Mensagens.h"
#include "common/TrataErro.h"
#include "platform/Db.h"
#include "platform/loja/FicheirosPasta.h"
#include "platform/loja/LojaPerdida.h"
#include "platform/loja/Manutencao.h"
#include "platform/Sessao.h"
#include "common/Codigos.h"
#include "report/Impressao.h"
#include "report/ListingFrame.h"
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

QString Reparacao::mensagem() const
{
    QStringList partes;
    for (const Ficheiro& x : ficheiros) {
        if (!x.r.comPerdas())
            continue;
        // A table left empty is what the shop misses first: it comes before
        // everything else.
        QStringList linhas;
        const QStringList vazias = x.r.linhasVazias();
        const QStringList outras = x.r.linhasPerdas();
        if (!vazias.isEmpty())
            linhas << QStringLiteral("ATENÇÃO, tabelas sem nenhum registo recuperado:") << vazias;
        if (!x.r.esquemaLido)
            linhas << QStringLiteral("catálogo ilegível: tabelas refeitas pelas declarações do programa");
        if (!vazias.isEmpty() && !outras.isEmpty())
            linhas << QStringLiteral("Outras perdas:");
        linhas << outras;
        const QString copia = x.r.copia.isEmpty() ? FicheirosPasta::nomeCopia(x.f) : x.r.copia;
        partes << QStringLiteral("%1 (o original ficou em %2):\n%3")
                      .arg(DbFiles::fileName(x.f), copia, linhas.join(QLatin1Char('\n')));
    }
    if (partes.isEmpty() && incompletos.isEmpty())
        return QStringLiteral("Reparação Terminada com Sucesso .");
    QString texto = QStringLiteral("Reparação Terminada com Perdas .\n\n") + partes.join(QStringLiteral("\n\n"));
    if (!partes.isEmpty())
        texto += QStringLiteral("\n\nAs restantes tabelas ficaram completas.");
    if (!incompletos.isEmpty())
        texto += QStringLiteral("\n\nDocumentos incompletos: %1 (ver o registo de erros).").arg(incompletos.size());
    if (!copiaBoa.isEmpty())
        texto += QStringLiteral("\n\n") + textoCopiaBoa();
    return texto;
}

QString Reparacao::textoCopiaBoa() const
{
    if (copiaBoa.isEmpty())
        return {};
    return QStringLiteral("A cópia de segurança %1 pode ainda ter o que se perdeu (mas não o que se lançou depois "
                          "dela). Para trabalhar com ela em vez do ficheiro reparado, feche o programa em todos os "
                          "postos e inicie-o com %2.")
        .arg(LojaPerdida::nomeComData(copiaBoa, dataCopiaBoa), QLatin1String(LojaPerdida::OpcaoRepoeCopia));
}

Reparacao reparaFicheiros(const QString& pasta, const QList<DbFile>& ficheiros)
{
    // A main file that is not there, or holds nothing, has no row to
    // salvage: "repaired", it would be a new, empty shop.
    bool principalDaLoja = true;
    if (ficheiros.contains(DbFile::Principal)) {
        const LojaPerdida::Exame exame = LojaPerdida::examina(pasta);
        if (exame.estado == LojaPerdida::Estado::Falta || exame.estado == LojaPerdida::Estado::Vazio)
            throw LojaPerdida::ErroPerdida(pasta, exame, false);
        principalDaLoja = exame.estado == LojaPerdida::Estado::Presente;
    }
    Reparacao feito;
    const auto regista = [&] {
        for (const Reparacao::Ficheiro& x : std::as_const(feito.ficheiros)) {
            if (const QStringList vazias = x.r.linhasVazias(); !vazias.isEmpty())
                RegistaErro(ErrNo::ProblemaBaseDados,
                            QStringLiteral("Reparação de %1, ATENÇÃO, tabelas sem nenhum registo recuperado: %2")
                                .arg(DbFiles::fileName(x.f), vazias.join(QStringLiteral("; "))));
            if (x.danificado || x.r.comPerdas())
                RegistaErro(ErrNo::ProblemaBaseDados,
                            QStringLiteral("Reparação de %1: %2").arg(DbFiles::fileName(x.f), x.r.texto()));
            if (Db::hasMain())
                registaReparacao(x.f, x.r, x.danificado);
        }
        if (!feito.copiaBoa.isEmpty())
            RegistaErro(ErrNo::ProblemaBaseDados, QStringLiteral("Reparação de %1: %2")
                                                      .arg(DbFiles::fileName(DbFile::Principal), feito.textoCopiaBoa()));
    };
    try {
        for (DbFile f : ficheiros) {
            const bool danificado = !Manutencao::verifica(pasta, f, Manutencao::Exame::Integral).isEmpty();
            // Only a sound file of the shop, compacted, takes the place of its backup.
            const bool sao = !danificado && (f != DbFile::Principal || principalDaLoja);
            feito.ficheiros.append(
                {f, Manutencao::repara(pasta, f, sao ? Manutencao::Copia::UmaGeracao : Manutencao::Copia::Datada),
                 danificado});
        }
    } catch (const Erro&) {
        // The files are in their places, repaired or as they were; a main
        // file that is still not the shop's is not opened, which would make
        // it a new shop.
        if (!Db::hasMain() && LojaPerdida::examina(pasta).estado == LojaPerdida::Estado::Presente) {
            try {
                Db::openMain(pasta);
            } catch (const Erro&) {
            }
        }
        regista();
        throw;
    }
    Db::openMain(pasta);
    // The newest good backup of a main file that lost rows (the one the
    // repair kept of a sound file, or an earlier one).
    for (const Reparacao::Ficheiro& x : std::as_const(feito.ficheiros))
        if (x.f == DbFile::Principal && x.r.comPerdas())
            if (const LojaPerdida::CopiaBoa copia = LojaPerdida::copiaBoa(pasta); !copia.copia.isEmpty()) {
                feito.copiaBoa = copia.copia;
                feito.dataCopiaBoa = copia.data;
            }
    regista();
    // The documents the salvage of the main file left incomplete. The files
    // are repaired whatever happens here: a failure is reported on its own.
    for (const Reparacao::Ficheiro& x : std::as_const(feito.ficheiros)) {
        if (x.f != DbFile::Principal || !x.r.comPerdas())
            continue;
        tenta([&] { feito.incompletos = documentosIncompletos(x.r); });
        for (const DocumentoIncompleto& d : std::as_const(feito.incompletos))
            RegistaErro(ErrNo::ProblemaBaseDados, textoIncompleto(d));
    }
    return feito;
}

Reparacao executaReparacao()
{
    const QString pasta = db().dir();
    QList<DbFile> ficheiros{DbFile::Principal};
    for (DbFile f : DbFiles::Anexos)
        if (!Manutencao::verifica(pasta, f).isEmpty())
            ficheiros << f;
    return reparaFicheiros(pasta, ficheiros);
}

namespace {
class FolhaIncompletos : public ListingFrame {
public:
    explicit FolhaIncompletos(int destino) : ListingFrame(destino)
    {
        m_cab.title = QStringLiteral("Documentos Incompletos");
        m_cab.headings = {{7, QStringLiteral("Tipo")},
                          {35, QStringLiteral("Número")},
                          {65, QStringLiteral("Data")},
                          {90, QStringLiteral("Falta")}};
    }

protected:
    void header(int pagina) override { printStandardHeader(destino(), m_cab, pagina, issued()); }

private:
    StandardHeader m_cab;
};

// The end of a repair: its notice, and the offer to print the documents it
// left incomplete.
void terminaReparacao(const Reparacao& feito)
{
    MsgBox(feito.mensagem());
    if (feito.incompletos.isEmpty())
        return;
    const int destino = PerguntaDestino(QStringLiteral("Documentos Incompletos"),
                                        QStringLiteral("Imprimir a lista dos documentos incompletos ?"),
                                        QStringLiteral("&Ecran"), QStringLiteral("&Impressora"));
    if (destino == Destino::Ecran || destino == Destino::Impressora)
        ImprimeIncompletos(feito.incompletos, destino);
}
}

namespace {
// The repair a start offers, under the hourglass, with its notice; true when
// the files were repaired.
bool reparaAntesDoLogin(const QString& pasta, const QList<DbFile>& ficheiros)
{
    // No one is logged in yet: the History row names no user.
    Sessao& s = sessao();
    s.CodUtilizador.clear();
    s.UtilizadorMov.clear();
    Reparacao feito;
    try {
        Ampulheta ampulheta;
        feito = reparaFicheiros(pasta, ficheiros);
    } catch (const Erro& falha) {
        reporta(falha);
        return false;
    }
    terminaReparacao(feito);
    return true;
}
}

void ImprimeIncompletos(const QList<DocumentoIncompleto>& docs, int destino)
{
    tenta([&] {
        {
            Transaction tx(db(), Transaction::Alcance::Temporarias);
            db().exec(QStringLiteral("delete from temp.docincompletos"));
            for (const DocumentoIncompleto& d : docs)
                db().exec(QStringLiteral("insert into temp.docincompletos (tipo, numero, data, falta, resta) "
                                         "values (?, ?, ?, ?, ?)"),
                          {d.tipo, d.numero, d.data, d.falta, d.resta});
            tx.commit();
        }
        ListingRows linhas(
            QStringLiteral("select tipo, numero, data, falta, resta from temp.docincompletos order by tipo, numero"));
        FolhaIncompletos f(destino);
        f.creditFooter = true;
        if (!f.begin())
            return;
        while (linhas.next()) {
            if (!f.line())
                break;
            f.text(7, ListingFrame::fit(linhas.text(0), 12));
            f.text(35, ListingFrame::fit(linhas.text(1), 12));
            f.text(65, FormataData(linhas.text(2)));
            f.text(90, linhas.text(3));
            f.advance();
            // What still names a document lost whole, on a line of its own below it.
            if (!linhas.text(4).isEmpty()) {
                if (!f.line())
                    break;
                f.text(35, QStringLiteral("resta ") + linhas.text(4));
                f.advance();
            }
        }
        f.finish();
    });
}

void ReparaBaseDados()
{
    if (!Confirma({tituloReparacao(), perguntaReparacao(), QStringLiteral("Confirma")}))
        return;
    // On the server there is no file to salvage: its check and compaction.
    if (db().servidor()) {
        QString feito;
        try {
            Ampulheta ampulheta;
            feito = Manutencao::mantemServidor();
        } catch (const Erro& e) {
            reporta(e);
            return;
        }
        MsgBox(feito);
        return;
    }
    Reparacao feito;
    try {
        Ampulheta ampulheta;
        feito = executaReparacao();
    } catch (const Erro& e) {
        reporta(e);
        return;
    }
    terminaReparacao(feito);
}

namespace {
// Puts the backup `c` in the place of the main file at the start, the file
// that was there kept as what it is; the error log says so, and the
// technician is told what was put back and where the file went. True once
// done, for the start to begin again.
bool repoeNoArranque(int numero, const QString& pasta, const LojaPerdida::CopiaBoa& c)
{
    LojaPerdida::Reposicao feita;
    try {
        feita = LojaPerdida::repoeCopia(pasta, c.copia, c.data, LojaPerdida::Original::Danificado);
    } catch (const Erro& falha) {
        TrataErro(falha);
        return false;
    }
    QString texto = QStringLiteral("%1 reposto da cópia de segurança %2")
                        .arg(DbFiles::fileName(DbFile::Principal), LojaPerdida::nomeComData(c.copia, c.data));
    if (!feita.guardado.isEmpty())
        texto += QStringLiteral("; o original ficou como %1").arg(feita.guardado);
    RegistaErro(numero, texto);
    MsgBox(feita.texto());
    return true;
}

// The start's question: `texto`, and the choices of the way back that
// `copia` and `reparavel` give; the repair repairs `ficheiros`. True once one
// was done and the start may begin again.
bool ofereceVolta(int numero, const QString& pasta, const QString& texto, const LojaPerdida::CopiaBoa& copia,
                  bool reparavel, const QList<DbFile>& ficheiros)
{
    const QString repor = QStringLiteral("&Repor Cópia");
    const QString reparar = QStringLiteral("Re&parar");
    QStringList opcoes;
    if (!copia.copia.isEmpty())
        opcoes << repor;
    if (reparavel)
        opcoes << reparar;
    if (opcoes.isEmpty()) {
        MsgBox(texto);
        return false;
    }
    const int escolha = Pergunta(QStringLiteral("Base de Dados"), texto, opcoes.value(0), opcoes.value(1));
    if (escolha < 1 || escolha > opcoes.size())
        return false;
    if (opcoes[escolha - 1] == repor)
        return repoeNoArranque(numero, pasta, copia);
    return reparaAntesDoLogin(pasta, ficheiros);
}
}

bool ReparaNoArranque(const ErroDanificado& e)
{
    QStringList nomes;
    for (DbFile f : e.ficheiros())
        nomes << QDir::toNativeSeparators(QDir(e.pasta()).filePath(DbFiles::fileName(f)));
    QString texto = textoErro(e.numero(), e.descricao()) + QLatin1Char('\n') + nomes.join(QLatin1Char('\n'));
    // A damaged main file beside a good backup of it: the backup offered too.
    LojaPerdida::CopiaBoa copia;
    if (e.ficheiros().contains(DbFile::Principal))
        copia = LojaPerdida::copiaBoa(e.pasta());
    if (copia.copia.isEmpty() && copia.danificadas.isEmpty()) {
        texto += QStringLiteral("\n\n") + perguntaReparacao();
        RegistaErro(e.numero(), e.descricao(), texto);
        if (!Confirma({tituloReparacao(), texto, QStringLiteral("Confirma")}))
            return false;
        return reparaAntesDoLogin(e.pasta(), e.ficheiros());
    }
    texto += QStringLiteral("\n\n") + LojaPerdida::meios(copia, true, true).join(QLatin1Char('\n'));
    RegistaErro(e.numero(), e.descricao(), texto);
    return ofereceVolta(e.numero(), e.pasta(), texto, copia, true, e.ficheiros());
}

bool RecuperaNoArranque(const LojaPerdida::ErroPerdida& e)
{
    RegistaErro(e.numero(), e.descricao(), e.aviso());
    const LojaPerdida::Exame& exame = e.exame();
    return ofereceVolta(e.numero(), e.pasta(), e.aviso(), {exame.copia, exame.dataCopia, exame.copiasDanificadas},
                        exame.reparavel(), {DbFile::Principal});
}
