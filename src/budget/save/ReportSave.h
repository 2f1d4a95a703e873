#pragma once

#include "budget/NSCDContext.h"
#include "budget/save/ReportChecks.h"

#include <QList>
#include <QStringList>

#include <functional>

class Database;
class NSCDConnection;

// "Có lỗi khi đang lưu dữ liệu. Nên kiểm tra lại dữ liệu vừa nhập, sửa."
extern const QString kNSCDSaveFailed;

// What the save asks; an unset question answers "no".
struct NSCDSaveQuestions {
    std::function<bool(const QString &text)> yesno;
    bool ask(const QString &text) const { return yesno && yesno(text); }
};

enum class NSCDSaveOutcome { Saved, Refused, Review, Failed };

struct NSCDSaveResult {
    NSCDSaveOutcome outcome = NSCDSaveOutcome::Failed;
    QString message;   // the refusal, the findings sent back for review, or kNSCDSaveFailed
    QString notice;    // a refusal of the book's closing vouchers, shown after the save
    QString error;     // the reason of a failure
    qint64 id = 0;     // the saved report
    bool diskFailed = false;   // the commit failed on the disk: the report may be stored
};

// "&Ghi đĩa": checks the header, cross-checks and asks, then writes the
// header, the lines, the closing voucher and the stamp in one transaction
// on the session's data set. Nothing is written unless the outcome is Saved.
NSCDSaveResult Ghibaocao(const NSCDContext &ctx, NSCDSaveHeader h, const NSCDSaveQuestions &ask);

// The writes of a save on an open transaction (id: the report of "sua",
// set to the new report of "nap"), the stamp of the file last.
bool ghiBaocao(NSCDConnection &c, const NSCDContext &ctx, const NSCDSaveHeader &h, const QString &workingUnit,
               qint64 &id, QString *notice);

// The line table of the finance file of a register and type.
QString bangDong(const QString &book, const QString &type, const QString &banggoc = {});

// The header the save writes, from the context's header; `IDphongban`: the
// stored report's temporary mark (0 for a new report).
NSCDSaveHeader tieudeGhi(const NSCDContext &ctx, qint64 IDphongban);

// The stored header of report `id` of the context's register as the edit
// opens it: the context's type, period, unit, mark and header boxes, and
// the header the save writes back. False when the report is not there.
bool napTieudeLuu(Database &finance, qint64 id, NSCDContext &ctx, NSCDSaveHeader &h);

// What Ctrl+S did: reports saved, and the names ("<type> <unit>") of those
// refused (or stopped for review) and of those whose save failed.
struct NSCDResaveResult {
    bool ok = false;        // no report failed
    int saved = 0;
    QStringList refused, failed;
    QStringList reasons;    // "<type> <unit>: <why>" of each report not saved, in register order
    QStringList unsure;     // "<type> <unit>" of each report whose save the disk failed: it may be stored
    QString error;          // the first failure
};
// What Ctrl+S tells: each report not saved with its reason; "" when every
// report was saved.
QString thongbaoGhilai(const NSCDResaveResult &r);
