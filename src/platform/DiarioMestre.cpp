#include "platform/DiarioMestre.h"

#include <cstring>
#include <sqlite3.h>

// A posting that writes more than one of the folder's files (the main file and
// a side file) commits through a super-journal: a file beside the main one
// that lists the journals of the files written, each of which names it. A
// station killed in the middle of that commit leaves a journal on each file.
// The next station to read a file undoes that file's part and deletes its
// journal; then the engine reads the super-journal and the journals it lists,
// and deletes the super-journal once none of them names it any more.
//
// Two stations undoing two of the files at the same moment (a station
// starting, another going on with its sales) both come to that clean-up, and
// the engine counts on being the only one there: one deletes the
// super-journal, or its own file's journal, while the other is between
// finding it and opening or deleting it. The other's statement then fails
// with "unable to open database file" or "disk I/O error", although the part
// it undid is undone whole and nothing is left to clean: a station starting
// refused to open the files, a sale was refused.
//
// Here, in that clean-up alone, a file found gone is as the other station
// left it: a super-journal or a journal gone before it is opened reads as
// empty (it lists no journal, it names no super-journal), a super-journal gone
// before it is deleted is deleted. Any other failure stays what it was.

namespace {

sqlite3_vfs* g_motor = nullptr;  // the engine's own way to the files
sqlite3_vfs g_lumora;

// --- a file found gone, read as empty (opened only to be read)
int vazioFecha(sqlite3_file*) { return SQLITE_OK; }
int vazioLe(sqlite3_file*, void* destino, int n, sqlite3_int64)
{
    std::memset(destino, 0, size_t(n));
    return n == 0 ? SQLITE_OK : SQLITE_IOERR_SHORT_READ;
}
int vazioEscreve(sqlite3_file*, const void*, int, sqlite3_int64) { return SQLITE_READONLY; }
int vazioCorta(sqlite3_file*, sqlite3_int64) { return SQLITE_READONLY; }
int vazioSincroniza(sqlite3_file*, int) { return SQLITE_OK; }
int vazioTamanho(sqlite3_file*, sqlite3_int64* tamanho)
{
    *tamanho = 0;
    return SQLITE_OK;
}
int vazioTrinco(sqlite3_file*, int) { return SQLITE_OK; }
int vazioReservado(sqlite3_file*, int* reservado)
{
    *reservado = 0;
    return SQLITE_OK;
}
int vazioControlo(sqlite3_file*, int, void*) { return SQLITE_NOTFOUND; }
int vazioSector(sqlite3_file*) { return 512; }
int vazioCaracteristicas(sqlite3_file*) { return 0; }

const sqlite3_io_methods Vazio = {1,
                                  vazioFecha,
                                  vazioLe,
                                  vazioEscreve,
                                  vazioCorta,
                                  vazioSincroniza,
                                  vazioTamanho,
                                  vazioTrinco,
                                  vazioTrinco,
                                  vazioReservado,
                                  vazioControlo,
                                  vazioSector,
                                  vazioCaracteristicas,
                                  nullptr,
                                  nullptr,
                                  nullptr,
                                  nullptr,
                                  nullptr,
                                  nullptr};

bool existe(const char* nome)
{
    int sim = 1;
    return g_motor->xAccess(g_motor, nome, SQLITE_ACCESS_EXISTS, &sim) != SQLITE_OK || sim != 0;
}

// The engine opens a super-journal, and each journal it lists, read-only and
// as a super-journal only for the clean-up.
int abre(sqlite3_vfs*, const char* nome, sqlite3_file* f, int flags, int* abertoComo)
{
    const int rc = g_motor->xOpen(g_motor, nome, f, flags, abertoComo);
    constexpr int Limpeza = SQLITE_OPEN_READONLY | SQLITE_OPEN_SUPER_JOURNAL;
    if ((rc & 0xff) != SQLITE_CANTOPEN || !nome || (flags & Limpeza) != Limpeza || existe(nome))
        return rc;
    f->pMethods = &Vazio;
    if (abertoComo)
        *abertoComo = SQLITE_OPEN_READONLY;
    return SQLITE_OK;
}

// A super-journal's name: the main file's, "-mj" and hexadecimal digits.
bool superJournal(const char* caminho)
{
    const char* barra = std::strrchr(caminho, '/');
    const char* mj = std::strstr(barra ? barra + 1 : caminho, "-mj");
    if (!mj || mj[3] == '\0')
        return false;
    for (const char* c = mj + 3; *c; ++c)
        if (!std::strchr("0123456789ABCDEFabcdef", *c))
            return false;
    return true;
}

int apaga(sqlite3_vfs*, const char* nome, int sincroniza)
{
    const int rc = g_motor->xDelete(g_motor, nome, sincroniza);
    return rc == SQLITE_IOERR_DELETE_NOENT && superJournal(nome) ? SQLITE_OK : rc;
}

}

void DiarioMestre::instala()
{
    static const bool instalado = [] {
        g_motor = sqlite3_vfs_find(nullptr);
        if (!g_motor)
            return false;
        // the engine's own in all else, the file-locking style it picks included
        g_lumora = *g_motor;
        g_lumora.pNext = nullptr;
        g_lumora.zName = "lumora";
        g_lumora.xOpen = abre;
        g_lumora.xDelete = apaga;
        return sqlite3_vfs_register(&g_lumora, 1) == SQLITE_OK;
    }();
    (void)instalado;
}
