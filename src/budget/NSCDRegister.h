#pragma once

#include "budget/NSCDContext.h"

#include <QStringList>

class Database;

// Window-free queries of the budget report window: the two registers, the
// lines of a report, the filter and its lists, the type list, the profile
// and the saved queries. Typed values only ever travel bound.

// The register of received reports as the filter gives it (Locdanhsachbaocao).
BoundQuery Locdanhsachbaocao(const RegisterFilter &filter);
// The register of own summaries.
BoundQuery danhsachTonghop();
// The register query of the book in use.
BoundQuery danhsachSo(const NSCDContext &ctx);

// The lines (vertical) or rows (horizontal) of report `id` of type `type`.
BoundQuery dongBaocao(const QString &book, const QString &type, qint64 id, bool theoMadonvi);

// The distinct values of a filter list column (khoidonvi, loaidonvi, loaibaocao, kybaocao).
BoundQuery dsLocCot(const QString &column);
// Level-2 list; level-3 list of a level-2 unit (empty query for an empty name).
BoundQuery dsTinhnganhLoc();
BoundQuery dsQuanhuyenLoc(const QString &tinhnganh);

// First column of every row of a query on `db`; false when it cannot run.
bool docCot(Database &db, const BoundQuery &q, QStringList &values);

// The header type list for a mode and register (Napdsloaibaocao); `unchanged`
// is set in mode "sua", where the list keeps its entries.
bool Napdsloaibaocao(Database &finance, const NSCDContext &ctx, QStringList &list, bool *unchanged = nullptr);

// Reloads the profile from the reference file; a Null column keeps its
// field, no row keeps them all.
bool Napthongtindonvi(Database &reference, Hosodonvi &profile);

// Makes the six saved queries on the connections that use them: the
// reference file attached to the finance file (QrchitieuNSCD, QrchitieuTSCD),
// finance and reference attached to the work database (QrbaocaoNSCD,
// Qrdonvi, qrMLNSCD, QrloaiTS). Each is a temporary view, made again on
// every opening so it reads the data set in use.
bool Taoquerynscd(Database &finance, Database &work, const QString &financeFile, const QString &referenceFile);
// Drops those views and detaches the files again (the window's closing),
// once every opening that made them has closed.
void Xoaquerynscd(Database &finance, Database &work);
