// The move's way back: the shop on the server copied into new files made in
// the folder, all or nothing, the database marked as moved to the folder.
#include "platform/loja/Mudanca.h"

#include "platform/loja/FicheirosPasta.h"
#include "platform/loja/MudancaComum.h"
#include "platform/loja/Schema.h"
#include "platform/Db.h"
#include "platform/Ligacao.h"
#include "platform/Motor.h"
#include "platform/Sql.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSqlError>
#include <QTemporaryDir>
#include <atomic>

namespace Mudanca {

using namespace detalhe;

namespace {

// The folder's files of a shop: its files with the journals that would be
// played into a new file of the same name, and its backups and kept
// originals, which would be taken for the new files' own.
QStringList ficheirosDaLoja(const QString& pasta)
{
    QStringList achados;
    for (const FicheirosPasta::Ficheiro& f : FicheirosPasta(pasta).daLoja())
        achados << f.descricao();
    return achados;
}

// The tables of the server database's schemas, "schema.table" in small letters.
QSet<QString> tabelasServidor(Db& d)
{
    QSet<QString> out;
    for (DbFile f : Ficheiros) {
        QSqlQuery q = d.exec(d.motor().catalogo(DbFiles::schemaName(f)));
        while (d.next(q))
            if (q.value(0).toString() == QLatin1String("table"))
                out.insert(DbFiles::schemaName(f) + QLatin1Char('.') + q.value(1).toString().toLower());
    }
    return out;
}

// The highest number the server's counter of the table gave: one above its
// rows when rows were deleted at the end. Kept by the trigger the server's
// engine puts on a counter's table (Motor::numeraContador), in main.sequencias.
qint64 ultimoDoServidor(Db& d, const QSet<QString>& tabelas, const QString& schema, const QString& tabela)
{
    if (!tabelas.contains(QStringLiteral("main.sequencias")))
        return 0;
    return d.scalar(QStringLiteral("select ultimo from main.sequencias where tabela = ?"),
                    {schema + QLatin1Char('.') + tabela.toLower()})
        .toLongLong();
}

// Copies one table of the server into the new files (the rows they were made
// with given way); the rows copied.
qint64 copiaParaFicheiros(Db& origem, const Ligacao& ficheiros, const QSet<QString>& noServidor,
                          const Schema::Tabela& t)
{
    static const MotorSqlite motorFicheiros;
    const QString schema = DbFiles::schemaName(t.ficheiro);
    const QString tabelaFicheiros = schema + QLatin1Char('.') + nomeFicheiro(t.nome);
    const Motor& servidor = origem.motor();
    const QString tabelaServidor = schema + QLatin1Char('.') + servidor.nome(t.nome);
    ficheiros.executa(QStringLiteral("delete from ") + tabelaFicheiros);

    const Schema::Campo* contador = nullptr;
    int colunaContador = 0;
    QStringList lidos, escritos, marcas;
    for (const Schema::Campo& c : t.campos) {
        if (c.tipo == Schema::Tipo::Contador) {
            contador = &c;
            colunaContador = int(lidos.size());
        }
        lidos << servidor.nome(c.nome);
        escritos << nomeFicheiro(c.nome);
        marcas << QStringLiteral("?");
    }
    // the row id of the server's rows, as the files give it (a counter is its own)
    if (!contador) {
        lidos.prepend(servidor.idLinha());
        escritos.prepend(QStringLiteral("rowid"));
        marcas << QStringLiteral("?");
    }
    const QString id = contador ? servidor.nome(contador->nome) : servidor.idLinha();
    QSqlQuery insere = ficheiros.consulta();
    if (!insere.prepare(QStringLiteral("insert into %1 (%2) values (%3)")
                            .arg(tabelaFicheiros, escritos.join(QStringLiteral(", ")), marcas.join(QStringLiteral(", ")))))
        throw motorFicheiros.erro(insere.lastError());

    const qint64 existentes = origem.scalar(QStringLiteral("select count(*) from ") + tabelaServidor).toLongLong();
    qint64 lidas = 0;
    qint64 ultimo = 0;
    QSqlQuery q = origem.exec(
        QStringLiteral("select %1 from %2 order by %3").arg(lidos.join(QStringLiteral(", ")), tabelaServidor, id));
    while (origem.next(q)) {
        for (int i = 0; i < lidos.size(); ++i) {
            QVariant v = q.value(i);
            if (v.typeId() == QMetaType::QString && !v.isNull())
                v = servidor.textoLido(v.toString());
            insere.bindValue(i, v);
        }
        ultimo = std::max(ultimo, q.value(colunaContador).toLongLong());
        if (!insere.exec())
            throw motorFicheiros.erro(insere.lastError());
        ++lidas;
    }
    if (contador) {
        ultimo = std::max(ultimo, ultimoDoServidor(origem, noServidor, schema, t.nome));
        for (const QString& sql : motorFicheiros.posicionaContador(schema, t.nome, contador->nome, ultimo))
            ficheiros.executa(sql);
    }
    QSqlQuery conta = ficheiros.executa(QStringLiteral("select count(*) from ") + tabelaFicheiros);
    const qint64 nosFicheiros = conta.next() ? conta.value(0).toLongLong() : -1;
    if (lidas != existentes || nosFicheiros != lidas)
        throw Erro(3000, QStringLiteral("o servidor tem %1 registos, foram lidos %2 e os ficheiros ficaram com %3")
                             .arg(existentes)
                             .arg(lidas)
                             .arg(nosFicheiros));
    return lidas;
}
}

Resultado paraPasta(const Servidor& origem, const QString& pasta, const std::function<void(const Passo&)>& progresso)
{
    if (!QFileInfo(pasta).isDir())
        throw Erro(ErrNo::CaminhoNaoEncontrado,
                   nativo(pasta) + QStringLiteral(": ") + descricaoErro(ErrNo::CaminhoNaoEncontrado));
    // The folder's servidor.ini, when it names the database the shop leaves,
    // is put aside afterwards: the folder then opens its files. One naming
    // another server would keep the folder away from them.
    const std::optional<Servidor> daPasta = Servidor::daPasta(pasta);
    if (daPasta && (daPasta->host != origem.host || daPasta->porta != origem.porta || daPasta->base != origem.base))
        throw Erro(ErrNo::TabelaJaExiste,
                   QStringLiteral("A pasta %1 tem um ficheiro servidor.ini que indica o %2, não o %3 de onde a loja "
                                  "sai: tire-o primeiro.")
                       .arg(nativo(pasta), daPasta->descricao(), origem.descricao()));
    const QStringList achados = ficheirosDaLoja(pasta);
    if (!achados.isEmpty())
        throw Erro(ErrNo::TabelaJaExiste,
                   QStringLiteral("A pasta %1 já tem ficheiros de uma loja (%2). A loja só volta para uma pasta sem "
                                  "eles: mude-os primeiro para outra pasta com uma cópia do servidor.ini, e indique "
                                  "esse servidor.ini ao lumora-muda (lumora-muda --volta %1 <outra pasta>/servidor.ini), "
                                  "que os faz indicar esta pasta como o sítio da loja.")
                       .arg(nativo(pasta), achados.join(QStringLiteral(", "))));

    // The new files made where a failure leaves nothing in the folder, by
    // the program's own start on a new folder (every table, the rows a new
    // shop starts with), before the server is asked: each engine's
    // statements are made while its connection is the one in use.
    QTemporaryDir novos(QDir(pasta).filePath(FicheirosPasta::modeloVolta()));
    if (!novos.isValid())
        throw Erro(ErrNo::PermissaoNegada, nativo(pasta) + QStringLiteral(": ") + novos.errorString());
    static std::atomic<int> serie{0};
    { Db feitos(novos.path(), QStringLiteral("lumora_volta_ficheiros_%1").arg(++serie)); }

    Db fonte(origem, QStringLiteral("lumora_volta_%1").arg(serie.load()));
    semLimites(fonte);
    if (falha())
        fonte.setFailureHook(falha());
    const QSet<QString> noServidor = tabelasServidor(fonte);
    QList<const Schema::Tabela*> tabelas;
    bool temLoja = false;
    for (const Schema::Tabela& t : Schema::tabelas()) {
        if (t.temporaria)
            continue;
        tabelas << &t;
        temLoja = temLoja || noServidor.contains(DbFiles::schemaName(t.ficheiro) + QLatin1Char('.') + t.nome.toLower());
    }
    if (!temLoja)
        throw Erro(ErrNo::NaoEncontroFicheiro,
                   QStringLiteral("O %1 não tem os dados de uma loja.").arg(origem.descricao()));
    if (const std::optional<Marca> m = marca(fonte))
        throw Erro(ErroMudada, QStringLiteral("Os dados da loja do %1 já foram mudados em %2 para a %3: a base de "
                                              "dados é a cópia desse dia e não se muda de novo.")
                                   .arg(origem.descricao(), m->data, m->destino));

    // The shop held alone for the whole move, no posting stored meanwhile;
    // the move's own lock tells a station starting meanwhile. Then no other
    // session may be open on the database.
    PosseExclusiva posse(fonte);
    fonte.exec(QStringLiteral("select pg_advisory_lock(%1)").arg(ChaveMudanca));
    confereSemPostos(fonte.outrasSessoes());

    Resultado r;
    // The stations' turn on the server: no posting is stored while the rows
    // are read, and none after them but in the database marked as moved.
    Transaction tx(fonte);
    QStringList postos;
    {
        const Ligacao ficheiros(QDir(novos.path()).filePath(DbFiles::fileName(DbFile::Principal)), QString());
        for (DbFile f : Ficheiros)
            if (f != DbFile::Principal)
                ficheiros.executa(QStringLiteral("ATTACH DATABASE ? AS %1").arg(DbFiles::schemaName(f)),
                                  {QDir(novos.path()).filePath(DbFiles::fileName(f))});
        ficheiros.executa(QStringLiteral("BEGIN"));
        for (const Schema::Tabela* t : tabelas) {
            const bool noServidorTem =
                noServidor.contains(DbFiles::schemaName(t->ficheiro) + QLatin1Char('.') + t->nome.toLower());
            passo(r, *t, noServidorTem, int(tabelas.size()), progresso, [&]() -> qint64 {
                if (noServidorTem)
                    return copiaParaFicheiros(fonte, ficheiros, noServidor, *t);
                QSqlQuery q = ficheiros.executa(QStringLiteral("select count(*) from %1.%2")
                                                    .arg(DbFiles::schemaName(t->ficheiro), nomeFicheiro(t->nome)));
                return q.next() ? q.value(0).toLongLong() : 0;
            });
        }
        ficheiros.executa(QStringLiteral("COMMIT"));
    }
    // The database marked inside the transaction that read it; the files put
    // in the folder next, then the server's commit, whose failure takes them
    // out again.
    marcaMudada(fonte, descricaoPasta(pasta));
    auto tiraPostos = [&] {
        for (const QString& f : postos)
            QFile::remove(QDir(pasta).filePath(f));
    };
    for (DbFile f : Ficheiros) {
        const QString nome = DbFiles::fileName(f);
        if (!QFile::rename(QDir(novos.path()).filePath(nome), QDir(pasta).filePath(nome))) {
            tiraPostos();
            throw Erro(ErrNo::PermissaoNegada,
                       nativo(QDir(pasta).filePath(nome)) + QStringLiteral(": o ficheiro não foi posto na pasta"));
        }
        postos << nome;
    }
    try {
        tx.commit();
    } catch (...) {
        tiraPostos();
        throw;
    }
    if (daPasta) {
        const QString ini = QDir(pasta).filePath(Servidor::ficheiro());
        const QString mudado = QDir(pasta).filePath(FicheirosPasta::nomeServidorMudado());
        QFile::remove(mudado);
        // Left in place it does no harm: the start then says the database was moved.
        QFile::rename(ini, mudado);
    }
    return r;
}

}
