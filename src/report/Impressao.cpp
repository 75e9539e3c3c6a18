#include "report/Impressao.h"

#include "common/TrataErro.h"
#include "platform/Erro.h"
#include "platform/Sessao.h"
#include "report/FicheiroImp.h"
#include "report/Papel.h"
#include "report/Saida.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <cmath>

namespace {

// The preview file: the records of a screen document, written from one
// shared record buffer (a record sets only the fields of its kind). Records
// that follow one another are gathered in a block and written together: a
// listing of thousands of pages writes a few large blocks instead of a
// write a record. The block reaches the file before the document ends, before
// a record elsewhere in the file, and when it is full.
class SaidaFicheiro : public SaidaImpressao {
public:
    static constexpr qsizetype TamanhoBloco = 2048 * RegistoImp::Tamanho;
    QFile ficheiro;
    RegistoImp buffer;
    QByteArray bloco;
    qint64 inicioBloco = 0;

    void abre()
    {
        if (ficheiro.isOpen())
            fecha();
        const QString caminho = caminhoFicheiroImp();
        QDir().mkpath(QFileInfo(caminho).absolutePath());
        ficheiro.setFileName(caminho);
        // An existing file is not emptied: the page table says which records
        // belong to the document.
        if (!ficheiro.open(QIODevice::ReadWrite | QIODevice::Unbuffered))
            throw Erro(ErrNo::CaminhoNaoEncontrado,
                       QStringLiteral("Não foi possível abrir o ficheiro de impressão %1: %2")
                           .arg(caminho, ficheiro.errorString()));
        bloco.clear();
        bloco.reserve(TamanhoBloco);
    }
    void fecha()
    {
        if (!ficheiro.isOpen())
            return;
        try {
            despeja();
        } catch (const Erro&) {
            // closing as before: what could not be written is not in the file
        }
        bloco.clear();
        ficheiro.close();
    }
    // The gathered records to the file.
    void despeja()
    {
        if (bloco.isEmpty())
            return;
        const bool posto = ficheiro.pos() == inicioBloco || ficheiro.seek(inicioBloco);
        const qint64 escritos = posto ? ficheiro.write(bloco) : -1;
        const qsizetype tamanho = bloco.size();
        bloco.resize(0);
        if (!posto)
            throw Erro(ErrNo::ErroIO, ficheiro.errorString());
        if (escritos != tamanho)
            throw Erro(ErrNo::ErroIO, QStringLiteral("Erro ao escrever o ficheiro de impressão: %1")
                                          .arg(ficheiro.errorString()));
    }

    void inicia(int, bool) override {}
    void desenha(int, const OperacaoImp& op, qint32 registo) override
    {
        switch (op.tipo) {
        case OperacaoImp::Texto:
            poeTexto(int(op.y), int(op.x), op.texto, op.letra.nome, op.letra.tamanho, op.letra.negrito,
                     op.letra.sublinhado, op.letra.italico);
            break;
        case OperacaoImp::Linha:
        case OperacaoImp::Caixa:
            buffer.setTipoReg(op.tipo == OperacaoImp::Linha ? RegistoImp::Linha : RegistoImp::Caixa);
            // Halves go to the even neighbour.
            buffer.setX1(int(std::nearbyint(op.x1)));
            buffer.setY1(int(std::nearbyint(op.y1)));
            buffer.setX2(int(std::nearbyint(op.x2)));
            buffer.setY2(int(std::nearbyint(op.y2)));
            buffer.setEspessura(op.espessura);
            if (op.tipo == OperacaoImp::Caixa)
                buffer.setPreenche(op.preenche);
            break;
        case OperacaoImp::Circulo:
            buffer.setTipoReg(RegistoImp::Circulo);
            buffer.setX1(int(std::nearbyint(op.x1)));
            buffer.setY1(int(std::nearbyint(op.y1)));
            buffer.setRaio(int(std::nearbyint(op.raio)));
            buffer.setEspessura(op.espessura);
            break;
        }
        acrescenta(registo);
    }
    // The listings' cell: the report font read where it is kept, with no
    // operation built (nor its texts copied) for it.
    void desenhaTexto(int, int y, int x, const QString& texto, qint32 registo) override
    {
        const Sessao& s = sessao();
        poeTexto(y, x, texto, s.NomeLetra, s.TamanhoLetra, s.LetraNegrito, s.LetraSublinhado, s.LetraItalico);
        acrescenta(registo);
    }
    void novaPagina(int, int) override {}
    void termina(int) override
    {
        // The preview window reads what was written.
        if (ficheiro.isOpen()) {
            despeja();
            if (!ficheiro.flush())
                throw Erro(ErrNo::ErroIO, ficheiro.errorString());
        }
    }

private:
    void poeTexto(int y, int x, const QString& texto, const QString& fonte, double tamanho, bool negrito,
                  bool sublinhado, bool italico)
    {
        buffer.setTipoReg(RegistoImp::Texto);
        buffer.setY(y);
        buffer.setX(x);
        // the same text of the font (the session's, shared) is the same name
        const bool mesma = fonte.constData() == fonteGravada.constData() && fonte.size() == fonteGravada.size();
        if (!mesma && fonte != fonteGravada) {
            buffer.setFonte(fonte);
            fonteGravada = fonte;
        }
        buffer.setTamanho(float(tamanho));
        buffer.setNegrito(negrito);
        buffer.setSublinhado(sublinhado);
        buffer.setItalico(italico);
        buffer.setTexto(texto);
    }
    // The record buffer as record `registo`, into the block.
    void acrescenta(qint32 registo)
    {
        if (!ficheiro.isOpen())
            throw Erro(ErrNo::FicheiroNaoEncontrado,
                       QStringLiteral("O ficheiro de impressão não está aberto: %1").arg(caminhoFicheiroImp()));
        const qint64 pos = qint64(registo - 1) * RegistoImp::Tamanho;
        if (!bloco.isEmpty() && pos != inicioBloco + bloco.size())
            despeja();
        if (bloco.isEmpty())
            inicioBloco = pos;
        bloco.append(buffer.dados(), RegistoImp::Tamanho);
        if (bloco.size() >= TamanhoBloco)
            despeja();
    }

    // The font name the record buffer holds, converted once for the many
    // records that share it.
    QString fonteGravada;
};

// The printer (or the PDF file that stands for it): each primitive is drawn
// at once, in millimetres.
class SaidaImpressora : public SaidaImpressao {
public:
    QPainter painter;
    EscalaDesenho escala;
    // Copies of one document under way (CopiasImpressao): a document begun
    // while the job is open takes a new page of it, and ending a document
    // leaves the job open for the next copy.
    int copias = 0;
    // A copy of the open job reached its end.
    bool copiaPronta = false;

    bool juntaAoTrabalho() const { return copias > 0 && painter.isActive(); }

    // Drops the job under way: the printer gets none of it, and a PDF file
    // that stands for the printer is removed rather than left holding the
    // pages drawn so far (ending the painter would complete it).
    void abandona()
    {
        if (!painter.isActive())
            return;
        QPrinter& p = impressora();
        const bool pdf = p.outputFormat() == QPrinter::PdfFormat;
        const QString ficheiro = p.outputFileName();
        p.abort();
        painter.end();
        if (pdf && !ficheiro.isEmpty())
            QFile::remove(ficheiro);
    }

    void inicia(int, bool horizontal) override
    {
        copiaPronta = false;
        if (juntaAoTrabalho()) {
            novaPagina(Destino::Impressora, 0);
            return;
        }
        abandona();
        QPrinter& p = impressora();
        p.setPageOrientation(horizontal ? QPageLayout::Landscape : QPageLayout::Portrait);
        p.setCopyCount(1);
        if (!painter.begin(&p))
            throw Erro(ErrNo::ErroImpressora,
                       p.outputFormat() == QPrinter::PdfFormat
                           ? QStringLiteral("Não foi possível criar o ficheiro %1").arg(p.outputFileName())
                           : QStringLiteral("A impressora %1 não está disponível").arg(p.printerName()));
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setRenderHint(QPainter::TextAntialiasing, true);
        escala = escalaImpressora(p);
    }
    void desenha(int, const OperacaoImp& op, qint32) override
    {
        if (!painter.isActive())
            throw Erro(ErrNo::ErroImpressora, QStringLiteral("A impressão não está iniciada"));
        desenhaOperacao(painter, op, escala);
    }
    void novaPagina(int, int) override
    {
        if (!impressora().newPage())
            throw Erro(ErrNo::ErroImpressora, QStringLiteral("A impressora recusou uma nova página"));
    }
    void termina(int) override
    {
        if (copias > 0) {
            copiaPronta = painter.isActive();
            return;
        }
        entrega();
    }
    void entrega()
    {
        if (painter.isActive() && !painter.end())
            throw Erro(ErrNo::ErroImpressora, QStringLiteral("A impressora não recebeu o documento"));
    }
};

struct Motor {
    EstadoImpressao estado;
    SaidaFicheiro ficheiro;
    SaidaImpressora papel;
    SaidaImpressao* teste = nullptr;
    // The document on each destination (1 screen, 2 printer) takes output.
    bool activo[3] = {false, false, false};

    SaidaImpressao* saida(int destino)
    {
        if (teste)
            return teste;
        return destino == Destino::Ecran ? static_cast<SaidaImpressao*>(&ficheiro) : &papel;
    }
    bool valido(int destino) const
    {
        return (destino == Destino::Ecran || destino == Destino::Impressora) && activo[destino];
    }
    // Reports a failure and ends the document on that destination.
    void falha(int destino, const Erro& e)
    {
        activo[destino] = false;
        if (destino == Destino::Impressora && !teste)
            papel.abandona();
        TrataErro(e);
    }
};

Motor& motor()
{
    static Motor m;
    return m;
}

OperacaoImp operacaoTexto(int y, int x, const QString& texto)
{
    OperacaoImp op;
    op.tipo = OperacaoImp::Texto;
    op.y = y;
    op.x = x;
    op.texto = texto;
    op.letra = letraActual();
    return op;
}

// The preview file opened for a document to the printer holds nothing: it is
// not left behind. One that holds records belongs to a preview.
void apagaFicheiroVazio()
{
    const QString caminho = caminhoFicheiroImp();
    const QFileInfo f(caminho);
    if (f.isFile() && f.size() == 0)
        QFile::remove(caminho);
}

// Writes one operation through `desenha(saida, registo)`; on the screen it
// takes the next record number.
template <typename Desenha>
void escreve(int destino, const Desenha& desenha)
{
    Motor& m = motor();
    if (!m.valido(destino))
        return;
    EstadoImpressao& e = m.estado;
    try {
        if (destino == Destino::Ecran) {
            const qint32 n = e.TotalRegistos + 1;
            desenha(m.saida(destino), n);
            e.TotalRegistos = n;
            e.FimPagina[e.PaginaCorrente] = n;
        } else {
            desenha(m.saida(destino), 0);
        }
    } catch (const Erro& err) {
        m.falha(destino, err);
    }
}

void escreve(int destino, const OperacaoImp& op)
{
    escreve(destino, [&](SaidaImpressao* s, qint32 registo) { s->desenha(destino, op, registo); });
}
}

void SaidaImpressao::desenhaTexto(int destino, int y, int x, const QString& texto, qint32 registo)
{
    desenha(destino, operacaoTexto(y, x, texto), registo);
}

const EstadoImpressao& estadoImpressao() { return motor().estado; }

void setSaidaDeTeste(SaidaImpressao* saida) { motor().teste = saida; }

SaidaImpressao& saidaFicheiroImp() { return motor().ficheiro; }

Letra letraActual()
{
    const Sessao& s = sessao();
    Letra l;
    l.nome = s.NomeLetra;
    l.tamanho = s.TamanhoLetra;
    l.negrito = s.LetraNegrito;
    l.sublinhado = s.LetraSublinhado;
    l.italico = s.LetraItalico;
    return l;
}

void defineLetra(const Letra& l)
{
    Sessao& s = sessao();
    s.NomeLetra = l.nome;
    s.TamanhoLetra = l.tamanho;
    s.LetraNegrito = l.negrito;
    s.LetraSublinhado = l.sublinhado;
    s.LetraItalico = l.italico;
}

void letraOmissao() { defineLetra(Letra{}); }

void AbreFicheiroImp()
{
    Motor& m = motor();
    EstadoImpressao& e = m.estado;
    e.TotalRegistos = 0;
    e.PaginaCorrente = 1;
    e.TotalPaginas = 1;
    e.InicioPagina = {0, 1};
    e.FimPagina = {0, 0};
    if (!m.teste)
        m.ficheiro.abre();
}

void FechaFicheiroImp() { motor().ficheiro.fecha(); }

void InicioImpressao(int destino, bool horizontal)
{
    Motor& m = motor();
    Sessao& s = sessao();
    letraOmissao();
    m.estado.Orientacao = horizontal ? 2 : 1;
    if (!m.teste && !(destino == Destino::Impressora && m.papel.juntaAoTrabalho())) {
        // A printer document that was never ended is dropped before the
        // printer is set up for this one (a printer in use keeps its output).
        m.papel.abandona();
        PreparaImpressora();
        DefinePapel(s.TipoPapel);
    }
    if (const PapelInfo* p = papelInfo(s.TipoPapel); p && p->limitePagina > 0)
        s.LimitePagina = p->limitePagina;

    m.activo[Destino::Ecran] = false;
    m.activo[Destino::Impressora] = false;
    // The preview file is opened for every destination; only a screen
    // document depends on it.
    try {
        AbreFicheiroImp();
        if (destino == Destino::Ecran)
            m.activo[Destino::Ecran] = true;
    } catch (const Erro& e) {
        if (destino == Destino::Ecran)
            TrataErro(e);
    }
    if (destino != Destino::Ecran && destino != Destino::Impressora)
        return;
    try {
        m.saida(destino)->inicia(destino, horizontal);
        if (destino == Destino::Impressora)
            m.activo[Destino::Impressora] = true;
    } catch (const Erro& e) {
        m.falha(destino, e);
    }
}

void ImpTexto(int destino, int y, int x, const QString& texto)
{
    escreve(destino, [&](SaidaImpressao* s, qint32 registo) { s->desenhaTexto(destino, y, x, texto, registo); });
}

void ImpLinha(int destino, int y1, int x1, int y2, int x2, int espessura)
{
    OperacaoImp op;
    op.tipo = OperacaoImp::Linha;
    op.y1 = y1;
    op.x1 = x1;
    op.y2 = y2;
    op.x2 = x2;
    op.espessura = espessura;
    escreve(destino, op);
}

void ImpCaixa(int destino, float y1, float x1, float y2, float x2, int espessura, int preenche)
{
    OperacaoImp op;
    op.tipo = OperacaoImp::Caixa;
    op.y1 = y1;
    op.x1 = x1;
    op.y2 = y2;
    op.x2 = x2;
    op.espessura = espessura;
    op.preenche = preenche;
    escreve(destino, op);
}

void ImpRectangulo(int destino, int y1, int x1, int y2, int x2)
{
    ImpLinha(destino, y1, x1, y1, x2, 1);
    ImpLinha(destino, y2, x1, y2, x2, 1);
    ImpLinha(destino, y1, x1, y2, x1, 1);
    ImpLinha(destino, y1, x2, y2, x2, 1);
}

bool NovaPagina(int destino)
{
    Motor& m = motor();
    if (!m.valido(destino))
        return false;
    EstadoImpressao& e = m.estado;
    if (destino == Destino::Ecran) {
        try {
            m.saida(destino)->novaPagina(destino, e.PaginaCorrente + 1);
        } catch (const Erro& err) {
            m.falha(destino, err);
            return false;
        }
        e.PaginaCorrente += 1;
        e.TotalPaginas = e.PaginaCorrente;
        e.InicioPagina.append(e.TotalRegistos + 1);
        e.FimPagina.append(e.TotalRegistos);
        return true;
    }
    try {
        m.saida(destino)->novaPagina(destino, 0);
    } catch (const Erro& err) {
        m.falha(destino, err);
        return false;
    }
    return true;
}

bool DocumentoActivo(int destino) { return motor().valido(destino); }

void CancelaImpressao(int destino)
{
    Motor& m = motor();
    if (destino != Destino::Ecran && destino != Destino::Impressora)
        return;
    const bool activo = m.activo[destino];
    m.activo[destino] = false;
    m.ficheiro.fecha();
    if (destino == Destino::Impressora) {
        if (activo && !m.teste)
            m.papel.abandona();
        apagaFicheiroVazio();
    }
}

bool FimImpressao(int destino)
{
    Motor& m = motor();
    if (destino == Destino::Fecha) {
        m.activo[Destino::Ecran] = false;
        m.ficheiro.fecha();
        return false;
    }
    if (destino == Destino::Impressora) {
        const bool activo = m.activo[Destino::Impressora];
        m.activo[Destino::Impressora] = false;
        m.ficheiro.fecha();
        apagaFicheiroVazio();
        if (activo) {
            try {
                m.saida(destino)->termina(destino);
            } catch (const Erro& e) {
                TrataErro(e);
                return false;
            }
            if (!m.teste && m.papel.copias == 0)
                avisaFicheiroSemImpressora();
        }
        return activo;
    }
    if (destino != Destino::Ecran)
        return false;
    // A screen document that failed (or never began) shows nothing.
    const bool mostra = m.activo[Destino::Ecran];
    m.activo[Destino::Ecran] = false;
    if (!mostra) {
        m.ficheiro.fecha();
        return false;
    }
    try {
        m.saida(destino)->termina(destino);
    } catch (const Erro& e) {
        TrataErro(e);
        m.ficheiro.fecha();
        return false;
    }
    if (!m.teste)
        MostraEcran();
    return true;
}

CopiasImpressao::CopiasImpressao() { ++motor().papel.copias; }

CopiasImpressao::~CopiasImpressao()
{
    Motor& m = motor();
    if (--m.papel.copias > 0 || m.teste)
        return;
    const bool pronta = m.papel.copiaPronta && m.papel.painter.isActive();
    m.papel.copiaPronta = false;
    if (!pronta) {
        // the last copy did not reach its end: the job goes nowhere
        m.papel.abandona();
        return;
    }
    try {
        m.papel.entrega();
    } catch (const Erro& e) {
        TrataErro(e);
        return;
    }
    avisaFicheiroSemImpressora();
}

void ImpCredito(int destino, int y, int x)
{
    const Letra guardada = letraActual();
    Sessao& s = sessao();
    s.NomeLetra = QStringLiteral("arial");
    s.TamanhoLetra = 6;
    s.LetraNegrito = true;
    s.LetraItalico = true;
    ImpLinha(destino, y, 0, y, 210, 1);
    ImpTexto(destino, y + 2, x, QString::fromUtf8(TextoCredito1));
    s.LetraItalico = false;
    ImpTexto(destino, y + 2, x + 7, QString::fromUtf8(TextoCredito2));
    defineLetra(guardada);
}
