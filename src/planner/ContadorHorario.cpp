#include "planner/ContadorHorario.h"

#include <algorithm>

namespace {
constexpr int ChamadaInvalida = 5;
constexpr int ChaveRepetida = 457;
}

int Valor16(long long valor)
{
    if (valor < -32768 || valor > 32767)
        throw Erro(ErrNo::Overflow, descricaoErro(ErrNo::Overflow));
    return int(valor);
}

template <class T>
size_t ColecaoContador<T>::indice(int posicao) const
{
    if (posicao < 1 || posicao > Count())
        throw Erro(ErrNo::IndiceForaDoIntervalo, descricaoErro(ErrNo::IndiceForaDoIntervalo));
    return size_t(posicao - 1);
}

template <class T>
size_t ColecaoContador<T>::indiceChave(const QString& chave) const
{
    if (!chave.isEmpty())
        for (size_t i = 0; i < m_chaves.size(); ++i)
            if (m_chaves[i].compare(chave, Qt::CaseInsensitive) == 0)
                return i;
    throw Erro(ChamadaInvalida, QStringLiteral("Chamada de procedimento ou argumento inválido"));
}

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

template <class T>
void ColecaoContador<T>::retira(size_t i)
{
    m_itens.erase(m_itens.begin() + qsizetype(i));
    m_chaves.erase(m_chaves.begin() + qsizetype(i));
}

template class ColecaoContador<cContadorHorario>;
template class ColecaoContador<cMovContador>;

void cContadorHorario::setData(const QString& v)
{
    m_data = v;
    if (m_lista)
        m_lista->indiceSujo();
}

cContadorHorario& cContadorHorarioCOL::Add(const QString& Data, const QString& Inicio, const QString& Fim,
                                           int Contador, int ContadorRepeticoes, bool InicioPeriodo,
                                           const QString& sKey)
{
    auto h = std::make_unique<cContadorHorario>();
    h->m_inicio = Inicio;
    h->m_fim = Fim;
    h->m_contador = Valor16(Contador);
    h->m_data = Data;
    h->m_chaveOrd = Data + Inicio + Fim;
    h->m_inicioPeriodo = InicioPeriodo;
    h->m_contadorRepeticoes = Valor16(ContadorRepeticoes);
    h->m_lista = this;
    cContadorHorario& novo = acrescenta(std::move(h), sKey);
    if (m_indiceValido)
        m_porData[Data].push_back(Count() - 1);
    return novo;
}

void cContadorHorarioCOL::retira(size_t i)
{
    ColecaoContador::retira(i);
    indiceSujo();
}

const std::vector<int>* cContadorHorarioCOL::posicoes(const QString& data) const
{
    if (!m_indiceValido) {
        m_porData.clear();
        for (int i = 0; i < Count(); ++i)
            m_porData[m_itens[size_t(i)]->m_data].push_back(i);
        m_indiceValido = true;
    }
    const auto it = m_porData.constFind(data);
    return it == m_porData.cend() ? nullptr : &*it;
}

int cContadorHorarioCOL::FindDataHora(const QString& data, const QString& hora, int inicio) const
{
    const std::vector<int>* ps = posicoes(data);
    if (!ps)
        return -1;
    const int desde = std::max(inicio, 1) - 1;
    for (int p : *ps) {
        if (p < desde)
            continue;
        const cContadorHorario& h = *m_itens[size_t(p)];
        if (h.m_inicio <= hora && h.m_fim >= hora)
            return p + 1;
    }
    return -1;
}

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
        return m_itens[a]->m_chaveOrd.compare(m_itens[b]->m_chaveOrd, Qt::CaseInsensitive) < 0;
    };
    std::vector<size_t> ordem(m_itens.size());
    for (size_t i = 0; i < ordem.size(); ++i)
        ordem[i] = i;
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
