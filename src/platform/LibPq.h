#pragma once
// The server's client library (libpq), opened at the first connection to a
// server instead of linked with the program: a shop on its files never loads
// it, nor the libraries it brings (Kerberos, LDAP, GnuTLS, SASL...), which
// were a third of the loading of the program at its start. The server's
// driver (Qt's plugin, itself linked with the library) finds it loaded
// already and shares it. The program's own calls go through one table,
// libpq().PQexec(...), filled once.
#include <libpq-fe.h>

// Every function of the library the program calls.
#define LUMORA_LIBPQ_FUNCOES(X)                                                                                         \
    X(PQcancel) X(PQclear) X(PQcmdTuples) X(PQconsumeInput) X(PQenterPipelineMode) X(PQerrorMessage)                    \
    X(PQexitPipelineMode) X(PQfname) X(PQfreeCancel) X(PQfreemem) X(PQftype) X(PQgetCancel) X(PQgetResult)              \
    X(PQgetisnull) X(PQgetlength) X(PQgetvalue) X(PQisBusy) X(PQnfields) X(PQnotifies) X(PQntuples)                     \
    X(PQpipelineStatus) X(PQpipelineSync) X(PQresultErrorField) X(PQresultErrorMessage) X(PQresultStatus)               \
    X(PQsendPrepare) X(PQsendQuery) X(PQsendQueryParams) X(PQsendQueryPrepared) X(PQsetSingleRowMode) X(PQsocket)      \
    X(PQsendFlushRequest) X(PQstatus) X(PQtransactionStatus) X(PQunescapeBytea)

namespace LibPq {

struct Funcoes {
#define LUMORA_LIBPQ_MEMBRO(f) decltype(&::f) f = nullptr;
    LUMORA_LIBPQ_FUNCOES(LUMORA_LIBPQ_MEMBRO)
#undef LUMORA_LIBPQ_MEMBRO
};

// The library's file, as the dynamic linker looks it up.
inline constexpr char Ficheiro[] = "libpq.so.5";

// The table, the library opened the first time; an Erro saying what is
// missing (the library, one of the libraries it needs, or a function of it)
// when it cannot be, and the next call tries again.
const Funcoes& carrega();

}

inline const LibPq::Funcoes& libpq() { return LibPq::carrega(); }
