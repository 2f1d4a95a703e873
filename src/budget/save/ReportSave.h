#pragma once

#include "budget/NSCDContext.h"
#include "budget/save/ReportChecks.h"

#include <QList>
#include <QStringList>

#include <functional>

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
    QString message;   // the refusal or kNSCDSaveFailed
    QString notice;    // a refusal of the book's closing vouchers, shown after the save
    QString error;     // the reason of a failure
    qint64 id = 0;     // the saved report
};

// "&Ghi đĩa": checks the header, cross-checks and asks, then writes the
// header, the lines, the closing voucher and the stamp in one transaction
// on the session's data set. Nothing is written unless the outcome is Saved.
NSCDSaveResult Ghibaocao(const NSCDContext &ctx, NSCDSaveHeader h, const NSCDSaveQuestions &ask);

// Where a save takes the report's lines from: the work table, or (a stored
// vertical report saved again as it is) the stored lines themselves.
enum class NSCDLinesFrom { Work, Stored };

// The writes of a save on an open transaction (id: the report of "sua",
// set to the new report of "nap"); `stamp` counts the change of the file.
bool ghiBaocao(NSCDConnection &c, const NSCDContext &ctx, const NSCDSaveHeader &h, const QString &workingUnit,
               qint64 &id, QString *notice, bool stamp = true, NSCDLinesFrom from = NSCDLinesFrom::Work);

// The line table of the finance file of a register and type.
QString bangDong(const QString &book, const QString &type, const QString &banggoc = {});

// Re-saves every vertical report of a register (ids in register order) in
// one transaction, one savepoint per report: a refused or failed report is
// left as it was and named; the others are saved.
struct NSCDResaveResult {
    bool ok = false;        // the batch was committed
    int saved = 0;
    QStringList refused, failed;
    QString error;
};
NSCDResaveResult Ghilaitatca(const NSCDContext &ctx, const QList<qint64> &ids, const NSCDSaveQuestions &ask);
