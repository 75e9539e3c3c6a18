#pragma once
// What a sold envelope ("E" line) or frame order ("M" line) posts inside the
// sale's transaction: the invoiced marks, the cost history of its products or
// components and their outputs from the envelope or frame warehouse.
#include <QString>
#include <QStringList>

// The document the service is sold on, and where its notices wait until the
// posting has committed or rolled back.
struct DocumentoDestino {
    QString tipo, numero, data;  // the document's type, number and date ("yyyy-mm-dd")
    QString envarma, moldarma;   // the envelope and frame warehouses
    QStringList* avisos;         // the notices, shown once the transaction is over
};

// Thrown when the envelope or frame order of a line is found already
// invoiced inside the posting: the sale must be refused whole.
struct ServicoJaLancado {};
inline const QString TextoServicoJaLancado = QStringLiteral("Este Serviço já foi lançado !");

// Envelope `n` of an "E" line: its rows not yet invoiced, in record order,
// marked with the document and posted (a kit row its components, an "E" row
// its product's output and value, every row but a general one its cost
// history). A number without rows adds a notice and posts nothing; one whose
// rows are all invoiced throws ServicoJaLancado. Throws Erro.
void LancaEnvelope(qint64 n, const DocumentoDestino& d);

// Frame order `n` of an "M" line: the order marked with the document, each
// line's (or its configuration's components') cost history and sale value
// into the frame warehouse at quantity 0. An order without lines adds a
// notice and is not marked; lines without a header add a notice and are
// posted; an order already invoiced throws ServicoJaLancado. Throws Erro.
void LancaMoldura(qint64 n, const DocumentoDestino& d);
