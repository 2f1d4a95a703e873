#pragma once

#include <QString>
#include <QStringList>

class Database;
struct NSCDContext;

// The entry points of the line engine. Each runs in one transaction on the
// work database: a failed statement rolls everything back, the previous
// lines (and the context) stay as they were, and the user gets
// lineEngineMessage(reason). True when the work was done (or had nothing to do).

// The total rows after an edit (scope "donghienhanh", the edited line's id,
// item, sub-item) or over the whole report ("tatca").
bool chayTinhlaidongtong(NSCDContext &ctx, Database &work, const QString &scope, const QString &muc,
                         const QString &tieumuc, qint64 editedId = 0);
// The line builder over the raw lines of report type t.
bool chayTaodongchitieu(NSCDContext &ctx, Database &work, const QString &t, QStringList *dropped = nullptr);
// The unit's own "B20-" lines from the asset register (marks and copy in the
// same IMMEDIATE transaction), then the line builder. Shows kNoAssetsMessage
// and leaves the lines when the register has no fixed asset.
bool chayTrichsolieuTSCD(NSCDContext &ctx, Database &work, Database &vtts, const QString &vttsFile,
                         const QString &nam);
// The header defaults and the staff line.
bool chayKhoitaodongcanbo(NSCDContext &ctx, Database &work, Database &reference);

// The working unit's own report from its books: the account summary of the
// period (a failed summary leaves the lines and says why), then the book
// lines and the line builder; "B20-" takes the asset lines.
bool chayTrichdulieuketoan(NSCDContext &ctx, Database &work, const QString &year);
QString summaryFailedMessage(const QString &reason);
// The reference columns of a request, after the entry checks (their
// message) and the reference key (an unchanged unit, type and period does
// nothing).
bool chayTrichsolieukytruoc(NSCDContext &ctx, Database &work, Database &finance, const QString &year,
                            const QString &request);

// The message of a failed entry point.
QString lineEngineMessage(const QString &reason);
