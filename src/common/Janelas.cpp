/*
 * Keeps one process-wide table from item code to the function that builds a window or runs a
 * routine, together with two callbacks the main window may install. abre looks the code up and
 * hands the entry to the host callback, or opens it here when there is none. Codes are compared in
 * lower case.
 */
#include "common/Janelas.h"

#include <QDialog>
#include <QMap>
#include <QWidget>

namespace Janelas {

namespace {
struct Estado {
    QMap<QString, Entrada> entradas;
    std::function<void(const Entrada&)> anfitriao;
    std::function<void(const QPoint&)> bdireito;
};
Estado& estado()
{
    // Built on first use, so registering works even while other static objects are still being
    // initialised.
    static Estado e;
    return e;
}
QString chave(const QString& c) { return c.toLower(); }
}

void regista(const QString& codigo, Modo modo, std::function<QWidget*()> cria)
{
    Entrada e;
    e.codigo = codigo;
    e.modo = modo;
    e.cria = std::move(cria);
    // A second registration under the same code, in whatever case, replaces the first.
    estado().entradas.insert(chave(codigo), e);
}

void registaRotina(const QString& codigo, std::function<void()> rotina)
{
    Entrada e;
    e.codigo = codigo;
    e.modo = Modo::Rotina;
    e.rotina = std::move(rotina);
    estado().entradas.insert(chave(codigo), e);
}

const Entrada* procura(const QString& codigo)
{
    // The result points into the table itself, so registering the code again changes the entry it
    // shows.
    auto it = estado().entradas.constFind(chave(codigo));
    return it == estado().entradas.constEnd() ? nullptr : &it.value();
}

QStringList codigos()
{
    QStringList out;
    for (const Entrada& e : estado().entradas)
        out << e.codigo;
    return out;
}

bool abre(const QString& codigo)
{
    const Entrada* e = procura(codigo);
    if (!e)
        return false;
    // The host decides by the entry's mode; true means only that the code was registered, not that
    // a window opened.
    if (estado().anfitriao) {
        estado().anfitriao(*e);
        return true;
    }
    // Without a main window (tests, tools): open it directly.
    if (e->modo == Modo::Rotina) {
        e->rotina();
    } else if (QWidget* w = e->cria()) {
        // The window deletes itself on closing, so it must not be used after exec() returns. A
        // Modal entry whose widget is not a QDialog is merely shown, without waiting.
        w->setAttribute(Qt::WA_DeleteOnClose);
        if (auto* d = qobject_cast<QDialog*>(w); d && e->modo == Modo::Modal)
            d->exec();
        else
            w->show();
    }
    return true;
}

void setAnfitriao(std::function<void(const Entrada&)> anfitriao) { estado().anfitriao = std::move(anfitriao); }

void MostraBDireito(const QPoint& p)
{
    if (estado().bdireito)
        estado().bdireito(p);
}

void setBDireito(std::function<void(const QPoint&)> mostra) { estado().bdireito = std::move(mostra); }

}
