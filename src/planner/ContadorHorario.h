#pragma once
// The planner's time slots and planned movements, and their lists.
// A slot is one stretch of a working day (Inicio to Fim, both included) with
// the units already planned into it: films or slides in Contador, reprints in
// ContadorRepeticoes. Counters are held as int but keep the 16-bit range of
// the stored quantities: a value leaving it raises Erro 6 and is not kept.
// Lists count positions from 1, as the planner's procedures do.
#include "platform/Erro.h"

#include <QHash>
#include <QLatin1StringView>
#include <QString>
#include <memory>
#include <vector>

// `valor` when it lies within -32768..32767, else Erro 6.
int Valor16(long long valor);

// An ordered list of records with 1-based positions and optional keys.
template <class T>
class ColecaoContador {
public:
    class Iterador {
    public:
        using Base = typename std::vector<std::unique_ptr<T>>::const_iterator;
        explicit Iterador(Base b) : m_b(b) {}
        T& operator*() const { return **m_b; }
        T* operator->() const { return m_b->get(); }
        Iterador& operator++()
        {
            ++m_b;
            return *this;
        }
        bool operator==(const Iterador& o) const { return m_b == o.m_b; }
        bool operator!=(const Iterador& o) const { return m_b != o.m_b; }

    private:
        Base m_b;
    };

    virtual ~ColecaoContador() = default;
    int Count() const { return int(m_itens.size()); }
    // Erro 9 for a position outside 1..Count, Erro 5 for a key not in the list.
    T& Item(int posicao) const { return *m_itens[indice(posicao)]; }
    T& Item(const QString& chave) const { return *m_itens[indiceChave(chave)]; }
    void Remove(int posicao) { retira(indice(posicao)); }
    void Remove(const QString& chave) { retira(indiceChave(chave)); }
    Iterador begin() const { return Iterador(m_itens.begin()); }
    Iterador end() const { return Iterador(m_itens.end()); }

protected:
    // Appends under `chave` when it is not empty (Erro 457 when the key is taken).
    T& acrescenta(std::unique_ptr<T> item, const QString& chave);
    virtual void retira(size_t i);
    size_t indice(int posicao) const;
    size_t indiceChave(const QString& chave) const;

    std::vector<std::unique_ptr<T>> m_itens;
    std::vector<QString> m_chaves;
};

class cContadorHorarioCOL;

// One slot. ChaveOrd is Data, Inicio and Fim joined, the key of ShellSort.
class cContadorHorario {
public:
    int ContadorRepeticoes() const { return m_contadorRepeticoes; }
    void setContadorRepeticoes(int v) { m_contadorRepeticoes = Valor16(v); }
    bool InicioPeriodo() const { return m_inicioPeriodo; }
    void setInicioPeriodo(bool v) { m_inicioPeriodo = v; }
    const QString& ChaveOrd() const;
    void setChaveOrd(const QString& v)
    {
        m_chaveOrd = v;
        m_chaveFeita = true;
    }
    const QString& Data() const { return m_data; }
    void setData(const QString& v);
    int Contador() const { return m_contador; }
    void setContador(int v) { m_contador = Valor16(v); }
    const QString& Fim() const { return m_fim; }
    void setFim(const QString& v);
    const QString& Inicio() const { return m_inicio; }
    void setInicio(const QString& v);

private:
    friend class cContadorHorarioCOL;
    cContadorHorarioCOL* m_lista = nullptr;
    QString m_inicio, m_fim, m_data;
    // Data, Inicio and Fim as Add gave them, joined when first asked for
    // (most slots are never sorted): made before any of them changes.
    mutable QString m_chaveOrd;
    mutable bool m_chaveFeita = false;
    // Inicio and Fim as numbers ordered as their texts, when they are of the
    // form "hh:mm" (-1 otherwise): the list's search compares them so.
    int m_numInicio = -1, m_numFim = -1;
    int m_contador = 0;
    int m_contadorRepeticoes = 0;
    bool m_inicioPeriodo = false;
};

// The slots of one kind: films with reprints, or slides. A date's slots are
// added together, in time order.
class cContadorHorarioCOL : public ColecaoContador<cContadorHorario> {
public:
    // Position of the first slot, from `inicio` on (-1 counts as 1), of the
    // date `data` whose Inicio is not after `hora` and whose Fim is not
    // before it; -1 when there is none.
    int FindDataHora(const QString& data, const QString& hora, int inicio = 1) const;
    // The same of a time in single bytes (Latin-1), as a read row holds it.
    int FindDataHora(const QString& data, QLatin1StringView hora, int inicio = 1) const;
    // Steps of `passo` minutes (above 0) from the minute `minuto` of the date
    // (0 to 1439): how many reach the first moment, written "hh:mm", that
    // FindDataHora finds in a slot of the date before midnight; 0 when none
    // does; -1 when a slot of the date has a time of another form.
    int PassosAteHorario(const QString& data, int minuto, int passo) const;
    // Position of the first slot of the date, -1 when the list has none.
    int FindData(const QString& data) const;
    cContadorHorario& Add(const QString& Data, const QString& Inicio, const QString& Fim, int Contador,
                          int ContadorRepeticoes, bool InicioPeriodo, const QString& sKey = {});
    // Ascending order of ChaveOrd, letter case aside; equal keys in no set order.
    void ShellSort();

private:
    friend class cContadorHorario;
    void retira(size_t i) override;
    void indiceSujo()
    {
        m_indiceValido = false;
        m_ultimaValida = false;
    }
    const std::vector<int>* posicoes(const QString& data) const;
    template <class Hora>
    int procura(const QString& data, const Hora& hora, int inicio) const;

    // Positions (0-based, ascending) of each date's slots, rebuilt when stale.
    mutable QHash<QString, std::vector<int>> m_porData;
    mutable bool m_indiceValido = true;
    // The date last looked for and its positions (null: none), while no date
    // is added: a search steps through one date's slots at a time.
    mutable QString m_ultimaData;
    mutable const std::vector<int>* m_ultimas = nullptr;
    mutable bool m_ultimaValida = false;
};

// One planned movement: the units of one kind put into one slot, at a time
// within that slot. It becomes one MovContador row.
class cMovContador {
public:
    int Quantidade() const { return m_quantidade; }
    void setQuantidade(int v) { m_quantidade = Valor16(v); }
    const QString& Tipo() const { return m_tipo; }
    void setTipo(const QString& v) { m_tipo = v; }
    const QString& HoraEnquadrada() const { return m_hora; }
    void setHoraEnquadrada(const QString& v) { m_hora = v; }
    const QString& DataEnquadrada() const { return m_data; }
    void setDataEnquadrada(const QString& v) { m_data = v; }

private:
    QString m_data, m_hora, m_tipo;
    int m_quantidade = 0;
};

class cMovContadorCOL : public ColecaoContador<cMovContador> {
public:
    cMovContador& Add(const QString& DataEnquadrada, const QString& HoraEnquadrada, const QString& Tipo,
                      int Quantidade, const QString& sKey = {});
};

extern template class ColecaoContador<cContadorHorario>;
extern template class ColecaoContador<cMovContador>;
