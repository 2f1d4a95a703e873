#pragma once

#include <QList>
#include <QString>

class NSCDConnection;
struct NSCDContext;

// The closing vouchers of a summary settlement book ("S84-"): for a kind,
// one voucher "Chứng từ kết chuyển" with a line per subordinate unit (its
// grassroots twin "CĐCS-" + name added to it) or one line for the working
// unit (kind 10: one 461/661 line per funding source 661 moved on in the
// period), and a summary line per pass. Kinds 1 (followed by 2 up to 2011),
// 3 (followed by 4), 5 to 10. The book is the own summary `ctx.IDbaocao`,
// its period `ctx.Txtkybaocao`, its order `ctx.Optionmadonvi`; the year is
// the session's. Runs inside the caller's transaction; a voucher is made
// only when a line is written. False on a failed statement or a period
// that has no end date (the caller rolls back).
bool TaoCtuKCtudong(NSCDConnection &c, int kind, const NSCDContext &ctx);
// Several kinds in their order over one read of the book.
bool TaoCtuKCtudong(NSCDConnection &c, const QList<int> &kinds, const NSCDContext &ctx);

// The end date "dd/mm/yyyy" and the words of a period ("năm yyyy" for the
// whole year); empty when the period is none of the eight.
struct KyKetchuyen {
    QString ngay, tu;
};
KyKetchuyen kyKetchuyen(const QString &period, const QString &year);
