#include "platform/db/BlocoLinhas.h"

// A text of the block made for whoever asks, in a few places by its place
// in the block's bytes (where an empty text and the next share a start,
// told apart by their length): the same text asked for again down its
// column (a listing's date or customer) is the one made before, shared.
struct BlocoLinhas::TextosFeitos {
    static constexpr int Lugares = 64;
    struct Feito {
        qint64 inicio = -1;
        quint32 tamanho = 0;
        QString texto;
    };
    Feito f[Lugares];
    QString feito(const BlocoLinhas& b, const Celula& c)
    {
        Feito& x = f[c.texto.inicio % Lugares];
        if (x.inicio != c.texto.inicio || x.tamanho != c.texto.tamanho) {
            x.texto = QString::fromUtf8(b.bytes.data() + c.texto.inicio, c.texto.tamanho);
            x.inicio = c.texto.inicio;
            x.tamanho = c.texto.tamanho;
        }
        return x.texto;
    }
};

QVariant BlocoLinhas::valor(const Celula& c) const
{
    switch (c.tipo) {
    case Tipo::Inteiro: return QVariant(qlonglong(c.inteiro));
    case Tipo::Int: return QVariant(int(c.inteiro));
    case Tipo::Natural: return QVariant(qulonglong(c.inteiro));
    case Tipo::Real: return QVariant(c.real);
    case Tipo::Texto: return QVariant(texto(c));
    case Tipo::Outro: return outros.at(c.indice);
    case Tipo::Nulo: break;
    }
    return QVariant(QMetaType::fromType<QString>());
}

QString BlocoLinhas::texto(const Celula& c) const
{
    switch (c.tipo) {
    case Tipo::Texto:
        if (!m_feitos)
            m_feitos = std::make_shared<TextosFeitos>();
        return m_feitos->feito(*this, c);
    case Tipo::Nulo: return {};
    case Tipo::Inteiro: return QString::number(c.inteiro);
    case Tipo::Int: return QString::number(int(c.inteiro));
    case Tipo::Natural: return QString::number(qulonglong(c.inteiro));
    case Tipo::Outro: {
        const QVariant& v = outros.at(c.indice);
        if (v.isNull())
            return {};
        return v.toString();
    }
    default: return valor(c).toString();
    }
}
