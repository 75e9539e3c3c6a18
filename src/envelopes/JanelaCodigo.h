#pragma once
// The code-entry pickers of an envelope, shown modally by the envelope
// window: a code field in its frame with a lookup button and the name found,
// a button that hands the code back and "Cancelar ( &5 )" (Esc). Leaving the
// field pads the code with zeros and checks it; a code not found is refused
// with its notice and emptied. `WEnvProdGer` takes a product that is not
// composite, `WEnvCliente` the envelope's customer at closing.
#include "janelas/WPesqTabelas.h"

#include <QDialog>
#include <QPointer>
#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace Envelopes {

struct DescricaoCodigo {
    QString nome, titulo, moldura;
    QString campo, botaoPesquisa, textoPesquisa, rotulo, botaoAceitar, textoAceitar, botaoCancelar;
    int largura = 0;
    QString naoEncontrado;
    std::function<std::optional<QString>(const QString&)> procura;
    // the lookup window
    QString tituloPesquisa;
    CondicaoPesquisa condicao;
    QStringList titulosPesquisa;
    QList<int> largurasPesquisa;
    QString tabela;
};

class JanelaCodigo : public QDialog {
    Q_OBJECT
public:
    JanelaCodigo(const DescricaoCodigo& d, QWidget* parent);

    QLineEdit* codigo() const { return m_codigo; }
    QLabel* nome() const { return m_nome; }

public Q_SLOTS:
    // Pads and checks the code; a blank code is left alone. True when the
    // code names a row (false for a blank one, a refused one, a failure).
    bool verifica();
    // The lookup: code and name from the chosen row, both empty after a cancel.
    void pesquisa();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

    QPushButton* m_pesquisa;
    QPushButton* m_aceitar;
    QPushButton* m_cancelar;

private:
    DescricaoCodigo m_d;
    QLineEdit* m_codigo;
    QLabel* m_nome;
};

}
