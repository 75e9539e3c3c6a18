#pragma once
// The editors of the ready-made texts: `WObs` keeps the envelope remarks,
// `WObsMold` the frame work types. One window over a one-field list: a grid,
// the text field and Novo, Alterar, Aceitar, Eliminar (no question) and Fechar.
#include "common/CicloEdicao.h"
#include "common/SubJanela.h"
#include "tables/TextosFeitos.h"

#include <QStandardItemModel>

class QLineEdit;
class QPushButton;
class QTableView;

namespace Tabelas {

class JanelaObs : public SubJanela {
    Q_OBJECT
public:
    JanelaObs(const QString& nome, const QString& titulo, const QString& tabela, QWidget* parent);

    TextosFeitos& dados() { return m_dados; }
    CicloEdicao& ciclo() { return m_ciclo; }
    bool emEdicao() const { return m_ciclo.emEdicao(); }

    QLineEdit* Text1;
    QTableView* DBGrid1;
    QPushButton* Novo;
    QPushButton* Alterar;
    QPushButton* Aceitar;
    QPushButton* Eliminar;
    QPushButton* Fechar;

public Q_SLOTS:
    void novo();
    void alterar();
    void aceitar();
    void eliminar();
    void fechar();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void mostrada() override;

private:
    void espelha(CicloEdicao::Estado e);
    void releTabela();
    void mostraActual();

    TextosFeitos m_dados;
    CicloEdicao m_ciclo;
    QStandardItemModel* m_modelo;
    bool m_aMostrar = false;
};

}

class WObs : public Tabelas::JanelaObs {
    Q_OBJECT
public:
    explicit WObs(QWidget* parent = nullptr);
};

class WObsMold : public Tabelas::JanelaObs {
    Q_OBJECT
public:
    explicit WObsMold(QWidget* parent = nullptr);
};
