#pragma once
// The editors of the ready-made texts: `WObs` keeps the envelope remarks,
// `WObsMold` the frame work types. One window over a one-field list: a grid,
// the text field and Novo, Alterar, Aceitar, Eliminar (no question) and Fechar.
#include "tables/TextosFeitos.h"

#include <QStandardItemModel>
#include <QWidget>

class QLineEdit;
class QPushButton;
class QTableView;

namespace Tabelas {

class JanelaObs : public QWidget {
    Q_OBJECT
public:
    JanelaObs(const QString& nome, const QString& titulo, const QString& tabela, QWidget* parent);

    TextosFeitos& dados() { return m_dados; }
    bool emEdicao() const;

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
    bool event(QEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void estado(bool edicao);
    void releTabela();
    void mostraActual();

    TextosFeitos m_dados;
    QStandardItemModel* m_modelo;
    qint64 m_pendente = -1;  // the row being changed; -1 for a new row
    bool m_aMostrar = false;
    bool m_colocada = false;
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
