/*
 * Lists the notes and edits one at a time in a modal dialog. The list is filled from Notas, with
 * all notes or with the result of a search. Its column 0 holds the title, which is the key for
 * reading and deleting a note, and column 1 the content. The editor saves the note itself and only
 * then emits gravada, upon which the list adds or rewrites a single row without reading the store
 * again. Closing the window writes out the rows listed at that moment.
 */
#include "shell/Wnotas.h"

#include "common/ControloEntrada.h"
#include "common/Janelas.h"
#include "common/Mensagens.h"
#include "common/TrataErro.h"
#include "shell/Notas.h"
#include "shell/VistaLista.h"

#include <QAction>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTextCursor>
#include <QToolBar>
#include <QVBoxLayout>

// ---------------------------------------------------------------- list

Wnotas::Wnotas(QWidget* parent) : SubJanela(parent)
{
    setObjectName(QStringLiteral("Wnotas"));
    setWindowTitle(QStringLiteral("Bloco de Notas"));
    // the work area's own frame and place
    setMoldura(Moldura::DaArea);
    setLugar(Lugar::Livre);
    setBotaoDireito(BotaoDireito::Menu);

    Toolbar1 = new QToolBar(this);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    struct Botao {
        QStyle::StandardPixmap icone;
        const char* dica;
        // Null for the three view buttons: their action needs an argument, so they are connected
        // by lambdas after the loop.
        void (Wnotas::*accao)();
    };
    // The order is fixed: the view buttons are connected below as m_botoes[2] to [4], and botao
    // counts the same list from 1, so botao(3) is m_botoes[2]. A button inserted in between shifts
    // both.
    const Botao botoes[] = {
        {QStyle::SP_TrashIcon, "Eliminar a Nota Selecionada", &Wnotas::eliminaSeleccionada},
        {QStyle::SP_FileIcon, "Inserir uma nova Nota", &Wnotas::novaNota},
        {QStyle::SP_FileDialogContentsView, "Visualizar em forma de Icon", nullptr},
        {QStyle::SP_FileDialogListView, "Visualizar em forma de List", nullptr},
        {QStyle::SP_FileDialogDetailedView, "Ver as Notas em forma Detalhada", nullptr},
        {QStyle::SP_BrowserReload, "Carregar Todas as Notas", &Wnotas::listaTodas},
        {QStyle::SP_FileDialogStart, "Pesquisar Notas", &Wnotas::pesquisa},
    };
    for (const Botao& b : botoes) {
        QAction* a = Toolbar1->addAction(style()->standardIcon(b.icone), QString());
        a->setToolTip(QString::fromUtf8(b.dica));
        if (b.accao)
            connect(a, &QAction::triggered, this, b.accao);
        m_botoes << a;
    }
    connect(m_botoes[2], &QAction::triggered, this, [this] { ListView1->setVista(VistaLista::Vista::Icones); });
    connect(m_botoes[3], &QAction::triggered, this,
            [this] { ListView1->setVista(VistaLista::Vista::IconesPequenos); });
    connect(m_botoes[4], &QAction::triggered, this, [this] { ListView1->setVista(VistaLista::Vista::Relatorio); });

    Pesquisa = new QGroupBox(QStringLiteral("Pesquisa"), this);
    Pesquisa->setObjectName(QStringLiteral("Pesquisa"));
    Text1 = new QLineEdit(Pesquisa);
    Text1->setObjectName(QStringLiteral("Text1"));
    auto* lp = new QHBoxLayout(Pesquisa);
    lp->setContentsMargins(4, 2, 4, 2);
    lp->addWidget(Text1);
    Toolbar1->addWidget(Pesquisa);

    ListView1 = new VistaLista(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->defineColunas({QStringLiteral("Titulo"), QStringLiteral("Conteúdo da Nota")}, {2500, 2700});
    ListView1->setVista(VistaLista::Vista::Icones);
    connect(ListView1, &VistaLista::duploClique, this, [this](int) { editaSeleccionada(); });
    connect(ListView1, &VistaLista::cabecalhoClicado, this, [this](int coluna) {
        // One flag serves both columns and starts true. A first click on the title sorts it
        // descending; a click on the content next sorts that ascending, although it is its first.
        ListView1->ordena(coluna, m_descendente ? Qt::DescendingOrder : Qt::AscendingOrder);
        m_descendente = !m_descendente;
    });

    auto* l = new QVBoxLayout(this);
    l->addWidget(Toolbar1);
    l->addWidget(ListView1, 1);
    resize(520, 360);

    // Must come last, since mostra writes into ListView1.
    listaTodas();
}

void Wnotas::mostra(const QList<Nota>& notas)
{
    ListView1->limpa();
    const QIcon icone = style()->standardIcon(QStyle::SP_FileDialogInfoView);
    for (const Nota& n : notas)
        ListView1->adiciona({n.titulo, n.conteudo}, icone);
}

void Wnotas::listaTodas() { mostra(Notas::todas()); }

void Wnotas::pesquisa() { mostra(Notas::procura(Text1->text())); }

void Wnotas::eliminaSeleccionada()
{
    const int i = ListView1->seleccionada();
    if (i < 0)
        return;
    // the note still stored on a failure stays in the list
    if (!tenta([&] { Notas::elimina(ListView1->texto(i, 0)); }))
        return;
    // Only this row goes, so the result of a search stays on screen without being run again.
    ListView1->removeLinha(i);
}

// -1 stands for no row; the handler in abreEditor does not use the number for a new note.
void Wnotas::novaNota() { abreEditor(true, {}, {}, -1); }

void Wnotas::editaSeleccionada()
{
    const int i = ListView1->seleccionada();
    if (i < 0)
        return;
    // The content is read from the store by its title, not taken from column 1, so the editor
    // starts from what is stored.
    const QString titulo = ListView1->texto(i, 0);
    abreEditor(false, titulo, Notas::conteudo(titulo), i);
}

void Wnotas::abreEditor(bool nova, const QString& titulo, const QString& conteudo, int linha)
{
    auto* ed = new Wnotas1(nova, titulo, conteudo, this);
    ed->setAttribute(Qt::WA_DeleteOnClose);
    m_editor = ed;
    // A new note is added at once, even when the list shows a search it does not match. For an
    // existing one only column 1 is rewritten, as its title is locked; linha stays valid because
    // the list cannot change meanwhile.
    connect(ed, &Wnotas1::gravada, this, [this, nova, linha](const QString& t, const QString& c) {
        if (nova)
            ListView1->adiciona({t, c}, style()->standardIcon(QStyle::SP_FileDialogInfoView));
        else
            ListView1->setTexto(linha, 1, c);
    });
    // Modal for the main window: the list cannot change while a note is edited.
    ed->open();
}

void Wnotas::closeEvent(QCloseEvent* e)
{
    // Taken from the list and not from the store: after a search, only the notes found are
    // written.
    QList<Nota> listadas;
    for (int i = 0; i < ListView1->linhas(); ++i)
        listadas.append({ListView1->texto(i, 0), ListView1->texto(i, 1)});
    // On a failure the notes themselves are safe in the store; only the copy failed.
    tenta([&] { Notas::escreveFicheiro(listadas); });
    // Reached whether or not the copy worked, so a failed write does not keep the window open.
    e->accept();
}


// ---------------------------------------------------------------- editor

Wnotas1::Wnotas1(bool nova, const QString& titulo, const QString& conteudo, QWidget* parent)
    : QDialog(parent), m_nova(nova)
{
    setObjectName(QStringLiteral("Wnotas1"));
    setWindowTitle(QStringLiteral("Edição de Notas"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    auto* fTitulo = new QGroupBox(QStringLiteral("Titulo da Nota"), this);
    Text1 = new QLineEdit(fTitulo);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setMaxLength(Notas::LarguraTitulo);
    soUmaLinha(Text1);
    auto* l1 = new QVBoxLayout(fTitulo);
    l1->addWidget(Text1);

    auto* fConteudo = new QGroupBox(QStringLiteral("Conteudo da Nota"), this);
    Text2 = new QPlainTextEdit(fConteudo);
    Text2->setObjectName(QStringLiteral("Text2"));
    Text2->setLineWrapMode(QPlainTextEdit::NoWrap);
    Text2->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves on to the buttons instead of writing a tab into the note.
    Text2->setTabChangesFocus(true);
    auto* l2 = new QVBoxLayout(fConteudo);
    l2->addWidget(Text2);

    Command1 = new QPushButton(QStringLiteral("Gravar"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    // Keeps Enter in the title from pressing a button as well; it should only move the focus to
    // the content, as connected below.
    Command1->setAutoDefault(false);
    Command2 = new QPushButton(QStringLiteral("Cancelar"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command2->setAutoDefault(false);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(Command1);
    botoes->addWidget(Command2);

    auto* l = new QVBoxLayout(this);
    l->addWidget(fTitulo);
    l->addWidget(fConteudo, 1);
    l->addLayout(botoes);

    Text1->setText(titulo);
    Text1->setEnabled(nova);
    // Cut to the limit before textChanged is connected, so m_conteudo starts with a text that fits
    // and can always be put back.
    Text2->setPlainText(conteudo.left(Notas::LarguraConteudo));

    connect(Text1, &QLineEdit::returnPressed, this, [this] { Text2->setFocus(); });
    // The content holds at most 256 characters: a key or a paste that would
    // go beyond is refused whole, and the text stays as it was (cutting the
    // end would drop what was already written after the cursor).
    m_conteudo = Text2->toPlainText();
    connect(Text2, &QPlainTextEdit::textChanged, this, [this] {
        const QString t = Text2->toPlainText();
        if (t.size() <= Notas::LarguraConteudo) {
            m_conteudo = t;
            return;
        }
        // Takes the added length off the cursor's position. With 250 characters and the cursor at
        // 100, a paste of 10 gives 260 and a cursor at 110; 110 - (260 - 250) puts it back at 100.
        const int posicao = Text2->textCursor().position() - int(t.size() - m_conteudo.size());
        {
            // Without the blocker, setPlainText would call this handler again from within itself.
            // The block ends before the message, so Text2 sends its signals again by then.
            QSignalBlocker bloqueio(Text2);
            // Replacing the whole text sends the cursor to the start and clears the undo history,
            // hence the cursor is set again afterwards, held between 0 and the length of the text.
            Text2->setPlainText(m_conteudo);
            QTextCursor c = Text2->textCursor();
            c.setPosition(qBound(0, posicao, int(m_conteudo.size())));
            Text2->setTextCursor(c);
        }
        MsgBox(QStringLiteral("A Nota não pode ter mais de %1 caracteres !").arg(Notas::LarguraConteudo));
    });
    connect(Command1, &QPushButton::clicked, this, &Wnotas1::gravar);
    connect(Command2, &QPushButton::clicked, this, &QDialog::reject);
    resize(420, 300);
    setFixedSize(size());
}

// A locked title cannot take the focus, so an existing note opens with the cursor in its content.
void Wnotas1::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (Text1->isEnabled())
        Text1->setFocus();
    else
        Text2->setFocus();
}

void Wnotas1::keyPressEvent(QKeyEvent* e)
{
    // Only "Gravar" and "Cancelar" end the editor: Esc does not throw away
    // what was typed.
    if (e->key() == Qt::Key_Escape)
        return;
    QDialog::keyPressEvent(e);
}

void Wnotas1::gravar()
{
    const QString titulo = Text1->text();
    // Only a new title is checked, since that of an existing note cannot be edited. An empty aviso
    // means the title is accepted.
    if (m_nova) {
        const QString aviso = Notas::validaTitulo(titulo);
        if (!aviso.isEmpty()) {
            MsgBox(aviso);
            Text1->setFocus();
            return;
        }
    }
    const QString conteudo = Text2->toPlainText();
    // nothing kept on a failure: the editor stays open with what was typed
    if (!tenta([&] { Notas::grava(titulo, conteudo); }))
        return;
    // Sent only after the store has taken the note, so the list never shows a text that was not
    // saved.
    Q_EMIT gravada(titulo, conteudo);
    accept();
}

void Wnotas1::contextMenuEvent(QContextMenuEvent* e) { Janelas::MostraBDireito(e->globalPos()); }
