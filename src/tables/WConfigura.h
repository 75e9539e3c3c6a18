#pragma once
// "Configurações Gerais do Programa": the shop's general settings, the
// letterhead lines and the location line of the frame-order slips, on five
// pages. Every code box is checked against its table when it is left, and has
// a lookup button beside it. Coming back to the window from another child
// window reloads every box from the database.
#include "tables/Configuracao.h"

#include <QPointer>
#include "common/SubJanela.h"

class EDatas;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMdiSubWindow;
class QPushButton;
class QTabWidget;
class Valor;

class WConfigura : public SubJanela {
    Q_OBJECT
public:
    explicit WConfigura(QWidget* parent = nullptr);

    QTabWidget* SSTab1;
    // Página 1: statement types, rows 0..6 for customers, 7..13 for suppliers
    // (a hidden frame; row K from its top is 13 - K)
    QLineEdit* PTipo[14];
    QPushButton* P1[14];
    QLabel* DTipo[14];
    QGroupBox* FrameClientes;
    QGroupBox* FrameFornecedores;
    QLineEdit* CodCliDiv;
    QPushButton* P_C;
    QLabel* DCliente;
    QLineEdit* txtDesc1;
    QLineEdit* txtDesc2;
    QPushButton* Command9;  // ACT ENVELOPES
    // Página 2
    QComboBox* PrecoProm;
    Valor* PDescMin;
    Valor* PDescMax;
    Valor* PAgrava;
    Valor* AgravaPMold;
    Valor* AgravaPrazo;
    Valor* AgravaOrca;
    // Página 3
    QLineEdit* ArmazemC;
    QPushButton* P_A;
    QLabel* ArmazemD;
    QLineEdit* PEnvelope;
    QPushButton* Command3;
    QLabel* DPEnvelope;
    QLineEdit* ArmazemM;
    QPushButton* Command2;
    QLabel* DArmazemM;
    QLineEdit* PMoldura;
    QPushButton* P2;
    QLabel* DPMoldura;
    QLineEdit* txtLocalMold;
    Valor* evalNumDias;
    // Página 4
    QLineEdit* ArmazemB;
    QPushButton* Command4;
    QLabel* DArmazemB;
    QLineEdit* Tipo;
    QPushButton* P_T;
    QLabel* TipoD;
    QLineEdit* Ivac;
    QPushButton* P_I;
    Valor* Ivat;
    QLabel* IvaD;
    EDatas* UltDatFact;
    Valor* DescontoCartao;
    QLabel* lblPassDC;
    QLineEdit* txtPassDC;
    // Dados da Firma
    QLineEdit* txtL[6];  // txtL2 .. txtL7
    // below the pages
    QPushButton* Actualizar;
    QPushButton* Command1;  // Sair
    // hidden, their work belongs to the maintenance jobs
    QPushButton* Command5;
    QPushButton* Command6;
    QPushButton* Command7;

    // The values the boxes hold, as the save writes them.
    Configuracao::Valores valores() const;

public Q_SLOTS:
    void actualizar();
    void sair();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void mostrada() override;

private:
    struct Codigo {
        QLineEdit* caixa;
        Configuracao::Caixa tipo;
        QLabel* descricao;
    };

    void constroi();
    void ligaPesquisas();
    void activacao();
    // false when the read failed (told)
    bool passoA();
    bool passoB();
    bool passoC();
    void passoD();
    // The check of a code box; `interactivo` when the clerk left it.
    // Returns false when the focus went back to the box.
    bool verificaCaixa(QLineEdit* caixa, bool interactivo);
    void verificaPendentes();
    const Codigo* codigo(const QObject* caixa) const;
    void focoEm(QWidget* w);
    bool navegaCampos(QWidget* focado, int tecla);
    void subJanelaActivada(QMdiSubWindow* sub);

    QList<Codigo> m_codigos;
    QList<QWidget*> m_navegacao;
    int m_flagPass = 0;
    QList<QPointer<QLineEdit>> m_pendentes;  // boxes left, to be checked
    bool m_aMoverFoco = false;  // the window moves the focus itself: no check, no page default
    bool m_navegando = false;   // Enter/Esc brings a page forward: no page default
    bool m_aVerificar = false;
    bool m_fechando = false;
    bool m_outraActivada = true;  // another child window was active since the last activation
    bool m_cargaFalhou = false;   // the load's read failed (told): the first activation reads nothing
    QPointer<QMdiSubWindow> m_moldura;
};
