#pragma once
// The base of the partner report windows: a child of the main window at the
// top left corner of its work area, at its own fixed size, the Enter/Esc walk
// among the enabled controls tagged "1", and the selection mechanisms the
// windows share: code fields (text selected on entry, filled and sought on
// leaving, the description beside them), their lookups, the select-all boxes
// and the order pair. The walk itself selects a field's text on entry.
#include "common/SubJanela.h"
#include "reports/partners/CodigosRelatorio.h"

#include <QList>

class EDatas;
class QCheckBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace RelParceiros {

class JanelaRelatorio : public SubJanela {
    Q_OBJECT
public:
    explicit JanelaRelatorio(QWidget* parent = nullptr);

protected:
    // What the windows differ in when a code is not in its table: the lists
    // keep the description as it was, the statements and journals empty it;
    // the settlement's product box keeps the code and lets the focus go on.
    enum class Falta { MantemDescricao, LimpaDescricao, MantemCodigo };

    // A code field of `tipo` with its description box (or label) and lookup
    // button (either may be null).
    void ligaCodigo(QLineEdit* codigo, QWidget* descricao, QPushButton* pesquisa, TipoCodigo tipo,
                    Falta falta = Falta::MantemDescricao);
    // A select-all box over `controlos`; cleared, the focus goes to `primeiro`.
    // Checked at opening with the controls disabled.
    void ligaTodos(QCheckBox* todos, const QList<QWidget*>& controlos, QWidget* primeiro);
    // `Ord_Cod` and `Ord_Nom`, always opposite; by code at opening.
    void ligaOrdem(QCheckBox* porCodigo, QCheckBox* porNome);
    // Installs the Enter/Esc walk once the controls exist.
    void navega();

    // A description label with a border, `caracteres` wide.
    QLabel* rotuloDescricao(QWidget* pai, const QString& nome, int caracteres);
    // The period: `DataIni` in "Data Inicial" beside `DataFim` in "Data
    // Final", both today at each showing and stops of the walk.
    QHBoxLayout* periodo(EDatas*& inicio, EDatas*& fim);

    bool eventFilter(QObject* o, QEvent* e) override;

private:
    struct Campo {
        QLineEdit* codigo;
        QWidget* descricao;
        TipoCodigo tipo;
        Falta falta;
    };
    const Campo* campo(QObject* o) const;
    void saiCodigo(const Campo& c);
    void pesquisa(const Campo& c);

    QList<Campo> m_campos;
};

// The text of a description box or label.
void mostraDescricao(QWidget* descricao, const QString& texto);

}
