#pragma once
// The customer documents the counter prints: the sale document of a movcli
// header and its movpro lines, and the receipt of a customer payment. Both
// are laid out for the half-height continuous form (paper kind 2, portrait),
// in "courier new", positions in millimetres (y, x).
//
// A document that is not stored gives "Documento Inexistente !" and prints
// nothing, leaving the paper kind as it was; otherwise the paper kind becomes
// 2 and stays so. On the printer the copies follow one another in one print
// job (CopiasImpressao); on the screen one copy is shown whatever `copias`
// asks. A failure of the printer or of the preview file is reported once by
// the engine, and the copies after it are not attempted (on the printer the
// job is dropped). A row or field that is missing
// leaves its text out; the rest of the page still prints.
#include "platform/Currency.h"

#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <optional>

// The company letterhead at the top of a page: `L1` in size 14 bold at
// (0, 0), `L2`..`L7` in size 8 at x 0 from y 8 every 4 mm. Leaves the font
// at size 8, plain.
void ImpTimbre(int destino);

// The sale document `tipo` + `numero` (as stored, ten digits), `copias` times.
void ImpDocumento(int destino, const QString& tipo, const QString& numero, int copias);
// Its page header: letterhead, title, customer block, code and page line, the
// framed column heads.
void CabDocumento(int destino, int pagina, const QString& tipo, const QString& numero, const QString& dataTexto);
// Its totals footer, on the last page.
void RodapeDocumento(int destino, Currency valor, Currency descontov, Currency totaldoc);

// The receipt `tipo` + `numero`, one page a copy.
void ImpRecibo(int destino, const QString& tipo, const QString& numero, int copias);
// Its header: letterhead, the customer block from the customer file, the
// framed title. Leaves the font at size 11, plain.
void CabRecibo(int destino, const QString& tipo, const QString& numero, const QString& dataTexto);

// The addressee's block at x 120: up to five lines at y 13, 18, 22, 28, 32
// in size 8, and the postal code's description beside its code on the last
// (XDescricaoPostal) when given.
void ImpBlocoMorada(int destino, const QStringList& linhas, const std::optional<QString>& postalD);
// Where the postal code's description stands beside its code (at 120): at
// 130, or past a code longer than the room before it, in the report font.
int XDescricaoPostal(const QString& codigo);
// The code and taxpayer line of a receipt or a supplier document at y 40,
// bold 8: `rotulo` and the code at x 0, the taxpayer number at x 120.
void ImpLinhaCodigo(int destino, const QString& rotulo, const QString& codigo, const QString& contribuinte);

// The body's last lines of the receipt and of the supplier document: the
// firm's banner at y 115, the signature rule at y 130, the footer at y 135.
void ImpFechoRecibo(int destino);
// The framed title of a receipt or a supplier document at (50, `x`), bold 11:
// the type's description, "N.º" and the number, "Data:" and the date. Nothing
// when the type is not stored.
void ImpTituloRecibo(int destino, int x, const QString& tipo, const QString& numero, const QString& dataTexto);

// Shared by the printed documents:
// the report font's size and weight;
void LetraDocumento(double tamanho, bool negrito);
// the first row of a look-up; none when there is none (a failed read throws
// Erro: see ImprimeDocumento);
std::optional<QSqlRecord> LinhaImpressao(const QString& sql, const QVariantList& valores);
// `corpo`, the part of a copy that reads the shop's data: a read that fails
// drops the document (told), which is never printed with a part left out
// as if it were not stored (false; no further copy is to be attempted);
bool ImprimeDocumento(int destino, const std::function<void()>& corpo);
// a field of such a row as text; empty when the row is missing or the field has no value;
QString CampoImpressao(const std::optional<QSqlRecord>& r, const char* nome);
// the description of a postal code, when the code is stored;
std::optional<QString> DescricaoPostal(const QString& codigo);
// ends a copy: false when the document failed (the engine reported it) and
// no further copy is to be attempted.
bool FimCopia(int destino);
