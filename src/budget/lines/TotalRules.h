#pragma once

#include "budget/lines/LineTable.h"

struct NSCDContext;

// The total-row rules of a vertical report. Each returns false on a failed
// statement (reason in lines.error()); a line or source that is not there
// is no failure. They run inside the caller's transaction.

// The line with that key gets first minus second in its twelve amounts
// (column set "tatca" or "quyettoan"), and its twins are rewritten.
bool Ghitongvaodong(LineTable &lines, const QString &key, const SumRow &first, const SumRow &second,
                    const QString &columns);

// Rolls sub-item t of item m up into its parent lines.
bool Congtieumuc(LineTable &lines, const QString &m, const QString &t, const QString &columns);

// The rule set of the report's family; runs only while ctx.Trangthai is
// "tinhlaidong40" and sets it to "datinhlaidong40". Scope "tatca" is the
// whole report; any other scope is an edit of line editedId (item q,
// sub-item r), whose numbers are first read back from their twins.
bool Tinhlaidongtong(NSCDContext &ctx, LineTable &lines, const QString &p, const QString &q, QString &r,
                     qint64 editedId = 0);

// Item 49 from items 22 and 23 at the unit's two rates (adding or editing only).
bool Tinhmuc49(const NSCDContext &ctx, LineTable &lines);
