#include "report/Impressao.h"

#include "common/Mensagens.h"
#include "common/TrataErro.h"
#include "platform/Erro.h"
#include "platform/Sessao.h"
#include "report/CampoCp1252.h"
#include "report/FicheiroImp.h"
#include "report/Papel.h"
#include "report/Saida.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <QtEndian>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#if defined(Q_OS_UNIX)
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>
#endif

namespace {

// A text into a record's text field (see SaidaFicheiro::compoeTexto).
struct CampoDeTexto {
    const QString& texto;
    int operator()(char* campo, int sujos) const
    {
        return Cp1252::campoSobre<RegistoImp::LarguraTexto>(campo, texto, sujos);
    }
};

// The preview file: the records of a screen document. A record sets only the
// fields of its kind and keeps the others as the record before it left them
// (the first of a document those of the last record written before it). Each
// record is composed in its place in a block of records that follow one
// another (two blocks, taken in turn), and the block is written at once: a
// listing of thousands of pages makes a few large writes. The block's memory
// holds, just before its first
// record, the record before the block, so that every record is composed from
// the one before it in memory. A text record sets all but the fields after
// its text, which are kept here as they stand, and its font's fields come
// from a copy kept while the font stays the same: it reads nothing of the
// record before it, and its text's blanks are written only over what the
// record composed last in the same place of the memory left there (a cell's
// text is short: most of the field stays blank from one block to the next);
// a line, box or circle keeps the text and the fields
// before it, copied from the record before. The block reaches the file before
// the document ends, before a record elsewhere in the file, and when it is
// full (then up to a boundary of the file, the rest with the next block).
class SaidaFicheiro final : public SaidaImpressao {
public:
    static constexpr qsizetype RegistosBloco = RegistosPorBloco;
    static constexpr qsizetype Tamanho = RegistoImp::Tamanho;
    QFile ficheiro;

    SaidaFicheiro() : letraSessao(sessao())
    {
        std::memcpy(cabeca, ultimo.dados() + RegistoImp::PosFonte, sizeof cabeca);
        std::memcpy(cauda, ultimo.dados() + RegistoImp::PosTipoReg, sizeof cauda);
    }

    void abre()
    {
        if (aberto)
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
        if (!memoria) {
            memoria = std::make_unique<char[]>(2 * (RegistosBloco + 1) * Tamanho);
            std::memcpy(memoria.get(), ultimo.dados(), Tamanho);
            // nothing known of the memory yet: the first record in each place blanks its whole text
            sujos = std::make_unique<quint16[]>(2 * (RegistosBloco + 1));
            std::fill_n(sujos.get(), 2 * (RegistosBloco + 1), quint16(RegistoImp::LarguraTexto));
            usaBloco(0);
        }
        livre = inicio;
        restoTamanho = 0;
        seguinte = Nenhum;
        reservado = 0;
        reservaPossivel = true;
        aberto = true;
    }
    void fecha()
    {
        if (!aberto)
            return;
        try {
            despeja();
        } catch (const Erro&) {
            // closing as before: what could not be written is not in the file
        }
        devolveReserva();
        ficheiro.close();
        aberto = false;
        seguinte = Nenhum;
    }

    void inicia(int, bool) override {}
    void desenha(int, const OperacaoImp& op, qint32 registo) override
    {
        switch (op.tipo) {
        case OperacaoImp::Texto:
            acrescenta(registo, [&](char* r, const char*, quint16& sujo, quint16) {
                compoeTexto(r, sujo, int(op.y), int(op.x), CampoDeTexto{op.texto}, op.letra.nome, op.letra.tamanho,
                            op.letra.negrito, op.letra.sublinhado, op.letra.italico);
            });
            break;
        case OperacaoImp::Linha:
        case OperacaoImp::Caixa:
            acrescenta(registo, [&](char* r, const char* anterior, quint16& sujo, quint16 sujoAnterior) {
                poeCauda(RegistoImp::PosTipoReg, op.tipo == OperacaoImp::Linha ? RegistoImp::Linha : RegistoImp::Caixa);
                // Halves go to the even neighbour.
                poeCauda(RegistoImp::PosX1, int(std::nearbyint(op.x1)));
                poeCauda(RegistoImp::PosY1, int(std::nearbyint(op.y1)));
                poeCauda(RegistoImp::PosX2, int(std::nearbyint(op.x2)));
                poeCauda(RegistoImp::PosY2, int(std::nearbyint(op.y2)));
                poeCauda(RegistoImp::PosEspessura, op.espessura);
                if (op.tipo == OperacaoImp::Caixa)
                    poeCauda(RegistoImp::PosPreenche, op.preenche);
                compoeFigura(r, anterior);
                sujo = sujoAnterior;
            });
            break;
        case OperacaoImp::Circulo:
            acrescenta(registo, [&](char* r, const char* anterior, quint16& sujo, quint16 sujoAnterior) {
                poeCauda(RegistoImp::PosTipoReg, RegistoImp::Circulo);
                poeCauda(RegistoImp::PosX1, int(std::nearbyint(op.x1)));
                poeCauda(RegistoImp::PosY1, int(std::nearbyint(op.y1)));
                poeCauda(RegistoImp::PosRaio, int(std::nearbyint(op.raio)));
                poeCauda(RegistoImp::PosEspessura, op.espessura);
                compoeFigura(r, anterior);
                sujo = sujoAnterior;
            });
            break;
        }
    }
    // The listings' cell: the report font read where it is kept (the
    // session, which lives as long as the program), with no operation built
    // (nor its texts copied) for it.
    void desenhaTexto(int, int y, int x, const QString& texto, qint32 registo) override
    {
        celula(y, x, registo, CampoDeTexto{texto});
    }
    // The same for bytes, which go into the field as they are.
    void desenhaLatin1(int, int y, int x, QLatin1StringView texto, qint32 registo) override
    {
        celula(y, x, registo, [&](char* campo, int sujos) {
            return Cp1252::campoLatin1Sobre<RegistoImp::LarguraTexto>(campo, texto, sujos);
        });
    }
    // The same for a text in UTF-8, which goes into the field as its letters
    // of the code page.
    void desenhaUtf8(int, int y, int x, QUtf8StringView texto, qint32 registo) override
    {
        celula(y, x, registo, [&](char* campo, int sujos) {
            return Cp1252::campoUtf8Sobre<RegistoImp::LarguraTexto>(campo, texto, sujos);
        });
    }
    void novaPagina(int, int) override {}
    void termina(int) override
    {
        // The preview window reads what was written.
        if (aberto) {
            despeja();
            devolveReserva();
            if (!ficheiro.flush())
                throw Erro(ErrNo::ErroIO, ficheiro.errorString());
        }
    }

private:
    // A cell in the report font, its text's field written by `poeTexto`.
    template <typename PoeTexto>
    void celula(int y, int x, qint32 registo, const PoeTexto& poeTexto)
    {
        const Sessao& s = letraSessao;
        acrescenta(registo, [&](char* r, const char*, quint16& sujo, quint16) {
            compoeTexto(r, sujo, y, x, poeTexto, s.NomeLetra, s.TamanhoLetra, s.LetraNegrito, s.LetraSublinhado,
                        s.LetraItalico);
        });
    }

    // A field after the text, in the kept fields.
    void poeCauda(int pos, int v) { qToLittleEndian<qint16>(qint16(v), cauda + pos - RegistoImp::PosTipoReg); }

    // A line, box or circle at `r`, its fields after the text already kept:
    // the text and the fields before it as the record `anterior` holds them.
    void compoeFigura(char* r, const char* anterior)
    {
        std::memcpy(r, anterior, RegistoImp::PosTipoReg);
        std::memcpy(r + RegistoImp::PosTipoReg, cauda, sizeof cauda);
    }

    // A text record at `r`. Its fields are stored whole, a few at a time:
    // the font's fields (name, size and marks) from their kept copy, made
    // again when the font is another, and the fields after the text from the
    // kept fields. Nothing is read back of the record before it, just written
    // (which would wait for those small writes to land). The text's field is
    // written by `poeTexto(campo, sujos)`, which answers its new `sujos`.
    template <typename PoeTexto>
    [[gnu::always_inline]] void compoeTexto(char* r, quint16& sujo, int y, int x, const PoeTexto& poeTexto,
                                            const QString& fonte, double tamanho, bool negrito, bool sublinhado,
                                            bool italico)
    {
        // the same text of the font (the session's, shared) is the same name
        if (fonte.data_ptr().data() != letraGravada.nome.data_ptr().data() ||
            fonte.size() != letraGravada.nome.size() || std::bit_cast<quint64>(tamanho) != std::bit_cast<quint64>(letraGravada.tamanho) || negrito != letraGravada.negrito ||
            sublinhado != letraGravada.sublinhado || italico != letraGravada.italico) [[unlikely]]
            mudaLetra(fonte, tamanho, negrito, sublinhado, italico);
        if (qFromLittleEndian<qint16>(cauda) != RegistoImp::Texto) [[unlikely]]
            poeCauda(RegistoImp::PosTipoReg, RegistoImp::Texto);
        static_assert(RegistoImp::PosX == RegistoImp::PosY + 2 && RegistoImp::PosFonte == RegistoImp::PosX + 2);
        qToLittleEndian<quint32>(quint32(quint16(y)) | quint32(quint16(x)) << 16, r + RegistoImp::PosY);
        std::memcpy(r + RegistoImp::PosFonte, cabeca, sizeof cabeca);
        sujo = quint16(poeTexto(r + RegistoImp::PosTexto, sujo));
        std::memcpy(r + RegistoImp::PosTipoReg, cauda, sizeof cauda);
    }

    // The font's fields of a text record, for the font given.
    [[gnu::noinline]] void mudaLetra(const QString& fonte, double tamanho, bool negrito, bool sublinhado,
                                     bool italico)
    {
        static_assert(RegistoImp::PosTamanho == RegistoImp::PosFonte + RegistoImp::LarguraFonte &&
                      RegistoImp::PosNegrito == RegistoImp::PosTamanho + 4 &&
                      RegistoImp::PosSublinhado == RegistoImp::PosNegrito + 2 &&
                      RegistoImp::PosItalico == RegistoImp::PosSublinhado + 2 &&
                      RegistoImp::PosTexto == RegistoImp::PosItalico + 2);
        if (fonte.constData() != letraGravada.nome.constData() || fonte.size() != letraGravada.nome.size()) {
            if (fonte != letraGravada.nome)
                Cp1252::campo<RegistoImp::LarguraFonte>(cabeca, fonte);
            letraGravada.nome = fonte;
        }
        char* const c = cabeca - RegistoImp::PosFonte;
        qToLittleEndian<float>(float(tamanho), c + RegistoImp::PosTamanho);
        const auto marca = [](bool v) -> quint16 { return v ? 0xFFFF : 0; };
        qToLittleEndian<quint16>(marca(negrito), c + RegistoImp::PosNegrito);
        qToLittleEndian<quint16>(marca(sublinhado), c + RegistoImp::PosSublinhado);
        qToLittleEndian<quint16>(marca(italico), c + RegistoImp::PosItalico);
        letraGravada.tamanho = tamanho;
        letraGravada.negrito = negrito;
        letraGravada.sublinhado = sublinhado;
        letraGravada.italico = italico;
    }

    // Record `registo`, composed by `compoe(r, anterior, sujo, sujoAnterior)`
    // at `r` from the record before it (each with how far its text may be
    // other than blanks, `sujo` set by the composing), into the block: the
    // record that continues it goes straight in.
    template <typename Compoe>
    void acrescenta(qint32 registo, const Compoe& compoe)
    {
        if (registo == seguinte) [[likely]] {
            char* const r = livre;
            quint16* const sujo = sujoDe(r);
            compoe(r, r - Tamanho, sujo[0], sujo[-1]);
            livre = r + Tamanho;
            ++seguinte;
            if (livre == fim) [[unlikely]]
                despeja();
            return;
        }
        acrescentaFora(registo, compoe);
    }
    // The same for a record that does not continue the block.
    template <typename Compoe>
    [[gnu::noinline]] void acrescentaFora(qint32 registo, const Compoe& compoe)
    {
        // A block not begun, no file, or a record elsewhere in it: the record
        // is still composed, as the next is composed from it.
        const qint64 pos = qint64(registo - 1) * Tamanho;
        if (aberto && livre == inicio) {
            quint16* const sujo = sujoDe(livre);
            compoe(livre, livre - Tamanho, sujo[0], sujo[-1]);
            livre += Tamanho;
            inicioBloco = pos;
            seguinte = qint64(registo) + 1;
            if (livre == fim)
                despeja();
            return;
        }
        // a record apart, its text blank; what the one before it holds unknown
        RegistoImp novo;
        quint16 sujoNovo = RegistoImp::LarguraTexto;
        compoe(novo.dados(), anterior(), sujoNovo, quint16(RegistoImp::LarguraTexto));
        if (!aberto) {
            guardaUltimo(novo.dados());
            throw Erro(ErrNo::FicheiroNaoEncontrado,
                       QStringLiteral("O ficheiro de impressão não está aberto: %1").arg(caminhoFicheiroImp()));
        }
        try {
            despeja();
        } catch (const Erro&) {
            guardaUltimo(novo.dados());
            seguinte = Nenhum;
            throw;
        }
        std::memcpy(inicio, novo.dados(), Tamanho);
        sujoDe(inicio)[0] = RegistoImp::LarguraTexto;
        livre = inicio + Tamanho;
        inicioBloco = pos;
        seguinte = qint64(registo) + 1;
    }

    // The last record composed.
    const char* anterior() const { return memoria ? livre - Tamanho : ultimo.dados(); }
    // `r` as the record before the block (which is empty).
    void guardaUltimo(const char* r)
    {
        std::memcpy(memoria ? inicio - Tamanho : ultimo.dados(), r, Tamanho);
        if (sujos)
            sujoDe(inicio)[-1] = RegistoImp::LarguraTexto;
    }
    // How far the text of the record at `r`, in the blocks' memory, may be
    // other than blanks.
    quint16* sujoDe(const char* r) const { return sujos.get() + (r - memoria.get()) / Tamanho; }
    // Block `b` (0 or 1) of the memory to compose in, from its start.
    void usaBloco(int b)
    {
        bloco = b;
        inicio = memoria.get() + (b * (RegistosBloco + 1) + 1) * Tamanho;
        fim = inicio + RegistosBloco * Tamanho;
        livre = inicio;
    }

    // The block to the file, and the other block begun where it ended, from
    // its last record. A full block is written up to the last multiple of
    // Alinhamento in the file it reaches, the rest of it with the next
    // block's write (the system then keeps the file in large pieces of its
    // memory, each taken and filled whole: about a tenth of its work); any
    // other (the document's end, a record elsewhere in the file) whole, with
    // the rest of the block before: nothing is left unwritten.
    [[gnu::noinline]] void despeja()
    {
        const qint64 tamanho = livre - inicio;
        const char* const dados = inicio;
        const qint64 onde = inicioBloco;
        const bool cheio = livre == fim;
        // the rest of the block before, at the end of the other block
        const char* resto = fimDoOutro() - restoTamanho;
        qint64 nResto = restoTamanho;
        const qint64 ondeResto = restoOnde;
        restoTamanho = 0;
        if (tamanho == 0 && nResto == 0)
            return;
        if (tamanho > 0) {
            const int outro = 1 - bloco;
            std::memcpy(memoria.get() + outro * (RegistosBloco + 1) * Tamanho, livre - Tamanho, Tamanho);
            sujos[outro * (RegistosBloco + 1)] = sujoDe(livre)[-1];
            usaBloco(outro);
            inicioBloco += tamanho;
        }
        qint64 deste = tamanho;
        if (cheio) {
            reserva(nResto > 0 ? std::min(ondeResto, onde) : onde, onde + tamanho);
            deste -= (onde + tamanho) % Alinhamento;
            restoTamanho = tamanho - deste;
            restoOnde = onde + deste;
        }
        QString falha;
        if (nResto > 0 && ondeResto + nResto != onde) {
            // a record elsewhere came between
            falha = escreveEm(ondeResto, resto, nResto, nullptr, 0);
            nResto = 0;
        }
        if (falha.isEmpty())
            falha = escreveEm(nResto > 0 ? ondeResto : onde, resto, nResto, dados, deste);
        if (!falha.isEmpty()) {
            restoTamanho = 0;
            throw Erro(ErrNo::ErroIO, QStringLiteral("Erro ao escrever o ficheiro de impressão: %1").arg(falha));
        }
    }
    static constexpr qint64 Alinhamento = 256 * 1024;
    static_assert(RegistosBloco * Tamanho >= Alinhamento, "a full block reaches a multiple of Alinhamento");
    // The end of the block not composed in.
    const char* fimDoOutro() const
    {
        return memoria.get() + ((1 - bloco) * (RegistosBloco + 1) + 1 + RegistosBloco) * Tamanho;
    }

    // `n1` bytes at `b1` and then `n2` at `b2` into the file at `onde`: the
    // failure's message, empty when they were written.
    QString escreveEm(qint64 onde, const char* b1, qint64 n1, const char* b2, qint64 n2)
    {
#if defined(Q_OS_UNIX)
        iovec partes[2] = {{const_cast<char*>(b1), size_t(n1)}, {const_cast<char*>(b2), size_t(n2)}};
        iovec* p = partes;
        int quantas = 2;
        while (quantas > 0 && p->iov_len == 0) {
            ++p;
            --quantas;
        }
        while (quantas > 0) {
            const ssize_t n = ::pwritev(ficheiro.handle(), p, quantas, off_t(onde));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return qt_error_string(n < 0 ? errno : ENOSPC);
            onde += n;
            // what was written passed over
            size_t feito = size_t(n);
            while (quantas > 0 && feito >= p->iov_len) {
                feito -= p->iov_len;
                ++p;
                --quantas;
            }
            if (quantas > 0) {
                p->iov_base = static_cast<char*>(p->iov_base) + feito;
                p->iov_len -= feito;
            }
        }
        return {};
#else
        const auto escreve = [&](const char* b, qint64 n) {
            if (n == 0)
                return true;
            const bool posto = ficheiro.pos() == onde || ficheiro.seek(onde);
            const bool escrito = posto && ficheiro.write(b, n) == n;
            onde += n;
            return escrito;
        };
        if (!escreve(b1, n1) || !escreve(b2, n2))
            return ficheiro.errorString();
        return {};
#endif
    }

    // Room on the disk for a long document's records, taken ahead of its
    // writes (a full block written means more follow): the file system then
    // finds the writes' place on the disk already taken instead of taking it
    // as each page of the file is written, which was about a tenth of their
    // cost. Taken past the file's end without moving it, as much as the
    // document has written so far (from 4 to 32 MB at a time), and given
    // back when the document ends. A file system that cannot is written as
    // before.
    static constexpr qint64 ReservaMinima = qint64(4) << 20;
    static constexpr qint64 ReservaMaxima = qint64(32) << 20;
    // Room for the bytes from `de` to `ate` about to be written, and more.
    void reserva(qint64 de, qint64 ate)
    {
#if defined(Q_OS_LINUX)
        if (!reservaPossivel || ate <= reservado)
            return;
        const qint64 desde = std::max(reservado, de);
        const qint64 mais = std::clamp(ate, ReservaMinima, ReservaMaxima);
        if (::fallocate(ficheiro.handle(), FALLOC_FL_KEEP_SIZE, desde, ate + mais - desde) == 0)
            reservado = ate + mais;
        else
            reservaPossivel = false;
#else
        Q_UNUSED(de);
        Q_UNUSED(ate);
#endif
    }
    // The room taken past the file's end given back (the file keeps its size).
    void devolveReserva()
    {
#if defined(Q_OS_LINUX)
        if (reservado == 0)
            return;
        reservado = 0;
        struct stat st{};
        // room not given back here goes with the file when the preview removes it
        const bool devolvida = ::fstat(ficheiro.handle(), &st) == 0 && ::ftruncate(ficheiro.handle(), st.st_size) == 0;
        Q_UNUSED(devolvida);
#endif
    }

    bool aberto = false;
    qint64 reservado = 0;  // the file's room on the disk taken up to here
    bool reservaPossivel = true;  // the file system takes room ahead
    // Two blocks, each the record before it, then room for RegistosBloco
    // records; the one composed in (`bloco`) from `inicio` to `fim`, the next
    // record to go at `livre`. The last `restoTamanho` bytes of the other
    // block, which end where `inicio` goes in the file, are still to write.
    std::unique_ptr<char[]> memoria;
    int bloco = 0;
    qint64 restoTamanho = 0;
    qint64 restoOnde = 0;
    // For each record of that memory (the one before each block first), how
    // many of its text's first bytes may be other than blanks: the bytes
    // after them are blanks, which a text record written there keeps rather
    // than writing the whole field again.
    std::unique_ptr<quint16[]> sujos;
    char* inicio = nullptr;
    char* livre = nullptr;
    char* fim = nullptr;
    // The record that continues the block (Nenhum when none can: no file,
    // or nothing written since it was opened).
    static constexpr qint64 Nenhum = std::numeric_limits<qint64>::min();
    qint64 seguinte = Nenhum;
    qint64 inicioBloco = 0; // where the block's first record goes in the file
    // The last record composed, until the block's memory holds it (all
    // numbers zero, texts blank, before the first).
    RegistoImp ultimo;
    // Where the report font is kept.
    const Sessao& letraSessao;
    // The font the text records hold (its name shared with the text it was
    // given as), and their fields from the font name to the text.
    Letra letraGravada{QString(), 0, false, false, false};
    char cabeca[RegistoImp::PosTexto - RegistoImp::PosFonte];
    // The fields after the text as the last record composed holds them.
    char cauda[Tamanho - RegistoImp::PosTipoReg];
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
// takes the next record number. The preview file's own output is called as
// itself, without going through the outputs' common calls: a listing's
// every cell comes this way.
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
            if (m.teste) [[unlikely]]
                desenha(m.teste, n);
            else
                desenha(&m.ficheiro, n);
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
    escreve(destino, [&](auto* s, qint32 registo) { s->desenha(destino, op, registo); });
}
}

void SaidaImpressao::desenhaTexto(int destino, int y, int x, const QString& texto, qint32 registo)
{
    desenha(destino, operacaoTexto(y, x, texto), registo);
}

void SaidaImpressao::desenhaLatin1(int destino, int y, int x, QLatin1StringView texto, qint32 registo)
{
    desenhaTexto(destino, y, x, QString(texto), registo);
}

void SaidaImpressao::desenhaUtf8(int destino, int y, int x, QUtf8StringView texto, qint32 registo)
{
    desenhaTexto(destino, y, x, QString::fromUtf8(texto), registo);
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

namespace {
// Before the first document a station prints without the program's faces:
// which are missing and how to install them. Once a process (again only
// when what is missing changes).
void avisaFacesEmFalta()
{
    static QStringList avisadas;
    const QStringList faltam = facesEmFalta();
    if (faltam == avisadas)
        return;
    avisadas = faltam;
    if (!faltam.isEmpty())
        MsgBox(QStringLiteral("Faltam nesta estação os tipos de letra com que o programa imprime: %1. Os documentos "
                              "são impressos com os que o sistema tiver em seu lugar e podem não sair iguais aos das "
                              "outras estações. Para os instalar: sudo apt-get install %2")
                   .arg(faltam.join(QStringLiteral(", ")), QLatin1String(PacoteFaces)),
               {}, Icone::Aviso);
}
}

void InicioImpressao(int destino, bool horizontal)
{
    Motor& m = motor();
    Sessao& s = sessao();
    letraOmissao();
    m.estado.Orientacao = horizontal ? 2 : 1;
    if (!m.teste && !(destino == Destino::Impressora && m.papel.juntaAoTrabalho())) {
        // A printer document that was never ended is dropped before the
        // printer is set up for this one (a printer in use keeps its output).
        // A screen document takes only the paper's size from the printer:
        // which printer, or file, receives a document is looked up when one
        // is printed (here, or from the preview), not for every document to
        // the screen, which would ask the system for its default printer and
        // read the settings each time.
        m.papel.abandona();
        if (destino != Destino::Ecran)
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
    avisaFacesEmFalta();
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
    escreve(destino, [&](auto* s, qint32 registo) { s->desenhaTexto(destino, y, x, texto, registo); });
}

void ImpTexto(int destino, int y, int x, QLatin1StringView texto)
{
    escreve(destino, [&](auto* s, qint32 registo) { s->desenhaLatin1(destino, y, x, texto, registo); });
}

void ImpTexto(int destino, int y, int x, QUtf8StringView texto)
{
    escreve(destino, [&](auto* s, qint32 registo) { s->desenhaUtf8(destino, y, x, texto, registo); });
}

namespace {
// The room a column gives a text in the font `l`: its width less half a
// blank, which keeps the text apart from the next column's (a heading that
// ends just short of the next one stays whole).
double espacoColuna(const Letra& l, double x, double ateX) { return ateX - x - larguraTextoMm(l, u" ") / 2; }

// How many of the first letters of `t` fit in `espaco` millimetres (never
// half of a pair of surrogates).
qsizetype letrasQueCabem(const Letra& l, QStringView t, double espaco)
{
    if (larguraTextoMm(l, t) <= espaco)
        return t.size();
    qsizetype cabe = 0, nao = t.size();
    while (nao - cabe > 1) {
        const qsizetype meio = (cabe + nao) / 2;
        if (larguraTextoMm(l, t.first(meio)) <= espaco)
            cabe = meio;
        else
            nao = meio;
    }
    if (cabe > 0 && t[cabe - 1].isHighSurrogate())
        --cabe;
    return cabe;
}

// The text without the blanks that fill its field at its end.
QStringView semBrancosNoFim(QStringView t)
{
    while (!t.isEmpty() && t.back() == QLatin1Char(' '))
        t.chop(1);
    return t;
}
}

QString TextoNaColuna(const QString& texto, double x, double ateX)
{
    const Letra l = letraActual();
    const QStringView t = semBrancosNoFim(texto);
    const qsizetype cabe = letrasQueCabem(l, t, espacoColuna(l, x, ateX));
    return cabe == t.size() ? texto : texto.left(cabe);
}

QStringList LinhasNaColuna(const QString& texto, double x, double ateX)
{
    const Letra l = letraActual();
    const double espaco = espacoColuna(l, x, ateX);
    QStringList linhas;
    QStringView resto = semBrancosNoFim(texto);
    while (!resto.isEmpty()) {
        qsizetype cabe = letrasQueCabem(l, resto, espaco);
        if (cabe < resto.size()) {
            // at the last blank that ends a word, where there is one
            const qsizetype branco = resto.first(cabe + 1).lastIndexOf(QLatin1Char(' '));
            if (branco > 0)
                cabe = branco;
            else if (cabe == 0)
                cabe = 1;  // a column narrower than a letter still takes one a line
        }
        linhas << semBrancosNoFim(resto.first(cabe)).toString();
        resto = resto.sliced(cabe);
        while (!resto.isEmpty() && resto.front() == QLatin1Char(' '))
            resto = resto.sliced(1);
    }
    if (linhas.isEmpty())
        linhas << QString();
    return linhas;
}

int LetrasNaColuna(double x, double ateX)
{
    const Letra l = letraActual();
    const double maxima = larguraMaximaLetraMm(l);
    return maxima > 0 ? std::max(0, int(espacoColuna(l, x, ateX) / maxima)) : 0;
}

void ImpTextoColuna(int destino, int y, int x, int ateX, const QString& texto)
{
    ImpTexto(destino, y, x, TextoNaColuna(texto, x, ateX));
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
    static const QString credito1 = QString::fromUtf8(TextoCredito1), credito2 = QString::fromUtf8(TextoCredito2);
    ImpTexto(destino, y + 2, x, credito1);
    s.LetraItalico = false;
    ImpTexto(destino, y + 2, x + 7, credito2);
    defineLetra(guardada);
}
