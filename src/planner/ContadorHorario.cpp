/*
 * Holds the planner's time slots and movements in collections with 1-based positions and optional
 * keys, and searches the slots by date and time. Each slot keeps its start and end both as text
 * and as a number, so that well-formed times compare quickly. Searches go through posicoes, which
 * builds an index from date to positions when first needed and remembers the last date asked for.
 * Whatever changes a date or moves slots must mark that index dirty, while Add extends it in
 * place.
 */
#include "planner/ContadorHorario.h"

#include <algorithm>

namespace {
constexpr int ChamadaInvalida = 5;
constexpr int ChaveRepetida = 457;

// A time of the form "hh:mm" (five characters, digits and a colon) as a
// number that orders such times as their texts order: hh * 100 + mm; -1 for
// any other text. Two such texts are equal when their numbers are.
template <class Texto>
int numeroHora(const Texto& t)
{
    if (t.size() != 5 || QChar(t.at(2)) != u':')
        return -1;
    int n = 0;
    for (int i : {0, 1, 3, 4}) {
        const QChar c = QChar(t.at(i));
        if (c < u'0' || c > u'9')
            return -1;
        n = n * 10 + (c.unicode() - u'0');
    }
    return n;
}
}

// Both bounds are accepted: 32767 passes and 32768 raises Overflow.
int Valor16(long long valor)
{
    if (valor < -32768 || valor > 32767)
        throw Erro(ErrNo::Overflow, descricaoErro(ErrNo::Overflow));
    return int(valor);
}

// Turns a 1-based position into a vector index; 0 and Count() + 1 both raise the error.
template <class T>
size_t ColecaoContador<T>::indice(int posicao) const
{
    if (posicao < 1 || posicao > Count())
        throw Erro(ErrNo::IndiceForaDoIntervalo, descricaoErro(ErrNo::IndiceForaDoIntervalo));
    return size_t(posicao - 1);
}

// Searches the keys in turn, ignoring case. An empty key never matches, even though items without
// a key store one, and ends in the same error as an unknown key.
template <class T>
size_t ColecaoContador<T>::indiceChave(const QString& chave) const
{
    if (!chave.isEmpty())
        for (size_t i = 0; i < m_chaves.size(); ++i)
            if (m_chaves[i].compare(chave, Qt::CaseInsensitive) == 0)
                return i;
    throw Erro(ChamadaInvalida, QStringLiteral("Chamada de procedimento ou argumento inválido"));
}

// The key is checked before anything is stored, so a repeated one, in whatever case, leaves the
// collection as it was. Any number of items may go without a key. The collection owns the item,
// and the reference returned refers to the object itself, not to a place in the vector.
template <class T>
T& ColecaoContador<T>::acrescenta(std::unique_ptr<T> item, const QString& chave)
{
    if (!chave.isEmpty())
        for (const QString& c : m_chaves)
            if (c.compare(chave, Qt::CaseInsensitive) == 0)
                throw Erro(ChaveRepetida, QStringLiteral("Esta chave já está associada a um elemento desta colecção"));
    m_itens.push_back(std::move(item));
    m_chaves.push_back(chave);
    return *m_itens.back();
}

// Items and keys are parallel lists, so both must lose the same place.
template <class T>
void ColecaoContador<T>::retira(size_t i)
{
    m_itens.erase(m_itens.begin() + qsizetype(i));
    m_chaves.erase(m_chaves.begin() + qsizetype(i));
}

// The template's bodies are in this source file, so the two types used elsewhere have to be
// instantiated here for other units to link.
template class ColecaoContador<cContadorHorario>;
template class ColecaoContador<cMovContador>;

// Date, start and end joined on the first call and kept from then on; later changes to the three
// do not alter it.
const QString& cContadorHorario::ChaveOrd() const
{
    if (!m_chaveFeita) {
        m_chaveOrd = m_data + m_inicio + m_fim;
        m_chaveFeita = true;
    }
    return m_chaveOrd;
}

// Asking for the key first fixes it with the old start, so a slot keeps its sorting place after
// the change. setFim and setData do the same.
void cContadorHorario::setInicio(const QString& v)
{
    ChaveOrd();
    m_inicio = v;
    m_numInicio = numeroHora(v);
}

void cContadorHorario::setFim(const QString& v)
{
    ChaveOrd();
    m_fim = v;
    m_numFim = numeroHora(v);
}

void cContadorHorario::setData(const QString& v)
{
    ChaveOrd();
    m_data = v;
    // The index files slots by date, so a slot that belongs to a list must have it rebuilt.
    if (m_lista)
        m_lista->indiceSujo();
}

// Both counters are checked by Valor16 before the slot joins the list, so an overflow adds
// nothing.
cContadorHorario& cContadorHorarioCOL::Add(const QString& Data, const QString& Inicio, const QString& Fim,
                                           int Contador, int ContadorRepeticoes, bool InicioPeriodo,
                                           const QString& sKey)
{
    auto h = std::make_unique<cContadorHorario>();
    h->m_inicio = Inicio;
    h->m_numInicio = numeroHora(Inicio);
    h->m_fim = Fim;
    h->m_numFim = numeroHora(Fim);
    h->m_contador = Valor16(Contador);
    h->m_data = Data;
    h->m_inicioPeriodo = InicioPeriodo;
    h->m_contadorRepeticoes = Valor16(ContadorRepeticoes);
    h->m_lista = this;
    cContadorHorario& novo = acrescenta(std::move(h), sKey);
    // With no valid index there is nothing to extend: the next search builds it with this slot
    // included.
    if (m_indiceValido) {
        // a new date moves the index's entries
        auto it = m_porData.find(Data);
        if (it == m_porData.end()) {
            m_ultimaValida = false;
            it = m_porData.insert(Data, {});
        }
        it->push_back(Count() - 1);
    }
    return novo;
}

// Removing a slot shifts the later ones down by one, which makes their indexed positions wrong.
void cContadorHorarioCOL::retira(size_t i)
{
    ColecaoContador::retira(i);
    indiceSujo();
}

// Gives the 0-based positions of a date's slots in ascending order, or null when it has none; the
// null is remembered too. The pointer leads into the index, so it must not be kept across a change
// to the list.
const std::vector<int>* cContadorHorarioCOL::posicoes(const QString& data) const
{
    if (!m_indiceValido) {
        m_porData.clear();
        for (int i = 0; i < Count(); ++i)
            m_porData[m_itens[size_t(i)]->m_data].push_back(i);
        m_indiceValido = true;
        m_ultimaValida = false;
    }
    if (m_ultimaValida && data == m_ultimaData)
        return m_ultimas;
    const auto it = m_porData.constFind(data);
    m_ultimaData = data;
    m_ultimas = it == m_porData.cend() ? nullptr : &*it;
    m_ultimaValida = true;
    return m_ultimas;
}

int cContadorHorarioCOL::FindDataHora(const QString& data, const QString& hora, int inicio) const
{
    return procura(data, hora, inicio);
}

int cContadorHorarioCOL::FindDataHora(const QString& data, QLatin1StringView hora, int inicio) const
{
    return procura(data, hora, inicio);
}

// Returns the 1-based position of the date's first slot, from position inicio on, that contains
// the time, both ends included, or -1. An inicio below 1 counts as 1.
template <class Hora>
int cContadorHorarioCOL::procura(const QString& data, const Hora& hora, int inicio) const
{
    const std::vector<int>* ps = posicoes(data);
    if (!ps)
        return -1;
    const int desde = std::max(inicio, 1) - 1;
    // times of the form "hh:mm" compared as their numbers, any other as texts
    const int n = numeroHora(hora);
    for (int p : *ps) {
        if (p < desde)
            continue;
        const cContadorHorario& h = *m_itens[size_t(p)];
        if (n >= 0 && h.m_numInicio >= 0 && h.m_numFim >= 0 ? h.m_numInicio <= n && h.m_numFim >= n
                                                             : h.m_inicio <= hora && h.m_fim >= hora)
            return p + 1;
    }
    return -1;
}

// Counts the steps of passo minutes, at least one, from minuto to the nearest moment of the day
// inside one of the date's slots. Gives 0 when no step lands in one and -1 when a slot examined
// has a time not of the form hh:mm. passo must be above zero, as it divides.
int cContadorHorarioCOL::PassosAteHorario(const QString& data, int minuto, int passo) const
{
    constexpr int MinutosDia = 24 * 60;
    const std::vector<int>* ps = posicoes(data);
    if (!ps)
        return 0;
    int menor = 0;
    for (int p : *ps) {
        const cContadorHorario& h = *m_itens[size_t(p)];
        if (h.m_numInicio < 0 || h.m_numFim < 0)
            return -1;
        // The minutes whose "hh:mm" numbers lie within the slot's (those of
        // a moment grow with it): from the first not below its start to the
        // last not above its end; a number's minutes above 59 pass to the
        // next hour.
        const int hi = h.m_numInicio / 100, mi = h.m_numInicio % 100;
        const int hf = h.m_numFim / 100, mf = h.m_numFim % 100;
        // A start of 08:75 becomes 540, that is 09:00, while an end of 08:75 becomes 539, that is
        // 08:59.
        const int de = mi >= 60 ? (hi + 1) * 60 : hi * 60 + mi;
        const int ate = std::min(mf >= 60 ? hf * 60 + 59 : hf * 60 + mf, MinutosDia - 1);
        // Division rounded up: from 480 in steps of 15 to a start of 540, (60 + 14) / 15 gives 4,
        // landing on 540. If this first step already passes the end, later ones do too, so one
        // test per slot is enough.
        const int k = std::max(1, (de - minuto + passo - 1) / passo);
        const int m = minuto + k * passo;
        if (m >= de && m <= ate && (menor == 0 || k < menor))
            menor = k;
    }
    return menor;
}

// Positions are in ascending order, so the front one is the date's first slot.
int cContadorHorarioCOL::FindData(const QString& data) const
{
    const std::vector<int>* ps = posicoes(data);
    return ps && !ps->empty() ? ps->front() + 1 : -1;
}

void cContadorHorarioCOL::ShellSort()
{
    // Only the order counts: equal keys may come out either way. The keys go
    // along with their slots.
    const auto antes = [this](size_t a, size_t b) {
        return m_itens[a]->ChaveOrd().compare(m_itens[b]->ChaveOrd(), Qt::CaseInsensitive) < 0;
    };
    // Sorts indices rather than slots, so that slots and keys can then be moved in the same order.
    std::vector<size_t> ordem(m_itens.size());
    for (size_t i = 0; i < ordem.size(); ++i)
        ordem[i] = i;
    // A list already in order returns here and keeps its date index.
    if (std::is_sorted(ordem.begin(), ordem.end(), antes))
        return;
    std::stable_sort(ordem.begin(), ordem.end(), antes);
    std::vector<std::unique_ptr<cContadorHorario>> itens;
    std::vector<QString> chaves;
    itens.reserve(ordem.size());
    chaves.reserve(ordem.size());
    for (size_t i : ordem) {
        itens.push_back(std::move(m_itens[i]));
        chaves.push_back(m_chaves[i]);
    }
    m_itens = std::move(itens);
    m_chaves = std::move(chaves);
    indiceSujo();
}

// The movement is filled in before it joins the list; a repeated sKey raises the error from
// acrescenta and the new movement is discarded.
cMovContador& cMovContadorCOL::Add(const QString& DataEnquadrada, const QString& HoraEnquadrada,
                                   const QString& Tipo, int Quantidade, const QString& sKey)
{
    auto m = std::make_unique<cMovContador>();
    m->setDataEnquadrada(DataEnquadrada);
    m->setHoraEnquadrada(HoraEnquadrada);
    m->setTipo(Tipo);
    m->setQuantidade(Quantidade);
    return acrescenta(std::move(m), sKey);
}
