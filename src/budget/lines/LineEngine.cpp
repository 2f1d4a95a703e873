/*
 * Wraps the line rules in transactions and turns their failures into messages. The entry points
 * change the lines through runEntry, which hands its callback a fresh LineTable and undoes both
 * the work and the context when the callback returns false. Steps that must come first, such as
 * the account summary, the register copy and the attachment, are done before that call. Lists of
 * left-out figures are filled inside the callback and shown after it, once the work has been kept.
 */
#include "budget/lines/LineEngine.h"

#include "app/TableCopy.h"
#include "budget/NSCDContext.h"
#include "budget/lines/AssetLines.h"
#include "budget/lines/LineBuilder.h"
#include "budget/lines/StaffLine.h"
#include "budget/lines/TotalRules.h"
#include "budget/lines/Thamchieu.h"
#include "budget/lines/Trichdulieuketoan.h"
#include "common/LastError.h"
#include "ledger/Savepoint.h"
#include "platform/db/Database.h"
#include "session/AppState.h"
#include "session/Thongbao.h"

#include <sqlite3.h>

#include <functional>

namespace {

// No sync to disk on the work file, outside a transaction only (the work
// file is rebuilt at start-up when damaged, as the books' passes rely on).
void fastWorkFile(Database &work)
{
    // Autocommit is on only while no transaction is open; SQLite does not let this setting change
    // inside one.
    if (sqlite3_get_autocommit(work.handle()) != 0)
        work.exec(QStringLiteral("PRAGMA main.synchronous = OFF"));
}

// Runs work in one transaction (IMMEDIATE when the engine opens it; a
// savepoint inside a caller's transaction); on failure rolls back, puts
// the context back and tells the user.
bool runEntry(NSCDContext &ctx, Database &work, bool byCode, const std::function<bool(LineTable &)> &fn)
{
    // Copied before fn runs, because fn may change context fields that would no longer fit the
    // lines once these are rolled back.
    const NSCDContext before = ctx;
    LineTable lines(work, byCode);
    bool ok = work.isOpen();
    if (ok)
        fastWorkFile(work);
    QString reason = ok ? QString() : QStringLiteral("File dữ liệu chưa được mở");
    if (ok) {
        if (sqlite3_get_autocommit(work.handle()) != 0) {
            // The chain stops at the first failure, so COMMIT is reached only after fn has
            // returned true.
            ok = work.exec(QStringLiteral("BEGIN IMMEDIATE")) && fn(lines) && work.exec(QStringLiteral("COMMIT"));
            // A failed BEGIN, or an error on which SQLite has rolled back by itself, leaves no
            // transaction to undo, hence the second autocommit test.
            if (!ok && sqlite3_get_autocommit(work.handle()) == 0)
                work.undo(QStringLiteral("ROLLBACK"));
        } else {
            // SQLite does not nest BEGIN, so the work becomes a savepoint of the caller's
            // transaction and is kept for good only when the caller commits.
            Savepoint sp(work, "dongchitieu");
            ok = sp.isActive() && fn(lines) && sp.release();
        }
        // The table's own reason goes first: it can name a failed check, such as a twin that is
        // not an amount, which is no database error.
        reason = lines.error().isEmpty() ? work.lastError() : lines.error();
    }
    if (ok)
        return true;
    ctx = before;
    recordLastError(-1, reason);
    Hienthongbao(lineEngineMessage(reason), QStringLiteral("ok"));
    return false;
}

bool isB20(const NSCDContext &ctx)
{
    return laMotLoai(ctx.Txtloaibaocao, {"B20-"});
}

} // namespace

QString lineEngineMessage(const QString &reason)
{
    return QStringLiteral("Máy tính không tính được các dòng của báo cáo, số liệu trước đó được giữ nguyên.\n%1")
        .arg(reason);
}

bool chayTinhlaidongtong(NSCDContext &ctx, Database &work, const QString &scope, const QString &muc,
                         const QString &tieumuc, qint64 editedId)
{
    return runEntry(ctx, work, isB20(ctx), [&](LineTable &lines) {
        QString r = tieumuc;
        return Tinhlaidongtong(ctx, lines, scope, muc, r, editedId);
    });
}

bool chayTaodongchitieu(NSCDContext &ctx, Database &work, const QString &t, QStringList *dropped)
{
    // The line order follows the argument t, not the type held in ctx, so the table is laid out
    // for the report being built.
    return runEntry(ctx, work, laMotLoai(t, {"B20-"}),
                    [&](LineTable &lines) { return Taodongchitieu(ctx, lines, t, dropped); });
}

bool chayTrichsolieuTSCD(NSCDContext &ctx, Database &work, Database &vtts, const QString &vttsFile, const QString &nam)
{
    // Outside any transaction: the work copy of the register and the attachment.
    if (!work.hasTable(QStringLiteral("tscdtemp"))
        && !Copycautrucbang(vtts, work, QStringLiteral("TSCD"), QStringLiteral("tscdtemp"))) {
        // The copy touches both databases, so the register's reason stands in when the work
        // database has none.
        const QString reason = work.lastError().isEmpty() ? vtts.lastError() : work.lastError();
        recordLastError(-1, reason);
        Hienthongbao(lineEngineMessage(reason), QStringLiteral("ok"));
        return false;
    }
    if (!work.attach(vttsFile, QString::fromLatin1(kAssetSchema))) {
        recordLastError(-1, work.lastError());
        Hienthongbao(lineEngineMessage(work.lastError()), QStringLiteral("ok"));
        return false;
    }
    bool noAssets = false;
    QStringList dropped;
    const bool ok = runEntry(ctx, work, true, [&](LineTable &lines) {
        dropped.clear();
        // Without fixed assets the builder is skipped and the callback still succeeds; the message
        // follows once runEntry has returned.
        return TrichsolieuTSCD(ctx, lines, vtts, nam, &noAssets, &dropped)
               && (noAssets || Taodongchitieu(ctx, lines, ctx.Txtloaibaocao));
    });
    // Done whether or not the work succeeded: a schema name still attached would make the next
    // attach under that name fail.
    work.detach(QString::fromLatin1(kAssetSchema));
    if (ok && noAssets)
        Hienthongbao(kNoAssetsMessage, QStringLiteral("ok"));
    if (ok && !dropped.isEmpty())
        Hienthongbao(droppedAssetsMessage(dropped), QStringLiteral("ok"));
    return ok;
}

bool chayKhoitaodongcanbo(NSCDContext &ctx, Database &work, Database &reference)
{
    return runEntry(ctx, work, isB20(ctx), [&](LineTable &lines) { return Khoitaodongcanbo(ctx, lines, reference); });
}

QString summaryFailedMessage(const QString &reason)
{
    return QStringLiteral("Máy tính không lập được bảng tổng hợp tài khoản của kỳ báo cáo, "
                          "số liệu của báo cáo được giữ nguyên.\n%1")
        .arg(reason);
}

bool chayTrichdulieuketoan(NSCDContext &ctx, Database &work, const QString &year)
{
    const BookPlan plan = bookPlan(ctx, year);
    if (plan.from.isEmpty()) {
        Hienthongbao(kKyKhongHopLe, QStringLiteral("ok"));
        return false;
    }
    if (isB20(ctx)) {
        Database &vtts = app().DulieuVTTS;
        return chayTrichsolieuTSCD(ctx, work, vtts, vtts.path(), year);
    }
    QString error;
    if (!Tonghopsachketoan(plan, &error)) {
        recordLastError(-1, error);
        Hienthongbao(summaryFailedMessage(error), QStringLiteral("ok"));
        return false;
    }
    QStringList dropped, onItemLine;
    const bool ok = runEntry(ctx, work, false, [&](LineTable &lines) {
        dropped.clear();
        onItemLine.clear();
        if (!Trichdulieuketoan(ctx, lines, plan, &onItemLine))
            return false;
        // These types take their reference figures before the builder runs and in the same
        // transaction, so a failure here undoes the book lines too.
        if (laMotLoai(ctx.Txtloaibaocao, {"B07-", "B07b", "B08-", "B08c"})) {
            ctx.Hoi = QStringLiteral("khonghoi");
            // Built from the same three parts as the key chayTrichsolieukytruoc compares, so a
            // later request for this unit, type and period can stop early.
            ctx.Khoathamchieu = ctx.Mtxttendonvi + ctx.Txtloaibaocao + ctx.Txtkybaocao;
            if (!Trichsolieukytruoc(ctx, lines, app().DulieuTCCD, year, QStringLiteral("dutoan-luyke-sodu-")))
                return false;
        }
        return Taodongchitieu(ctx, lines, ctx.Txtloaibaocao, &dropped);
    });
    if (ok && (!dropped.isEmpty() || !onItemLine.isEmpty()))
        Hienthongbao(droppedFiguresMessage(dropped, onItemLine), QStringLiteral("ok"));
    return ok;
}

bool chayTrichsolieukytruoc(NSCDContext &ctx, Database &work, Database &finance, const QString &year,
                            const QString &request)
{
    // Other kinds of data, and a context for which viewing() holds, get no reference figures; that
    // counts as success.
    if (ctx.Txtkieudulieu != QLatin1String("baocaoNSCD") || ctx.viewing())
        return true;
    if (const QString m = kiemtraThamchieu(ctx, year); !m.isEmpty()) {
        Hienthongbao(m, QStringLiteral("ok"));
        return false;
    }
    const QString key = ctx.Mtxttendonvi + ctx.Txtloaibaocao + ctx.Txtkybaocao;
    if (key.compare(ctx.Khoathamchieu, Qt::CaseInsensitive) == 0)
        return true;
    ctx.Khoathamchieu = key;
    return runEntry(ctx, work, isB20(ctx),
                    [&](LineTable &lines) { return Trichsolieukytruoc(ctx, lines, finance, year, request); });
}
