/*
 * Prints a vertical budget report into its preview and, for a report of another unit, the approval
 * notice after it. Inbaocaodoc checks the template first, has lapBangin fill the work table, binds
 * the row query and formulas to the report control and runs it. The notice reuses the same control
 * and the same work table, so its preparation must not start before the report has run. Each
 * failed step ends the command with false, also when the report was already shown and the notice
 * failed.
 */
#include "budget/print/NSCDPrint.h"

#include "budget/NSCDRegister.h"
#include "budget/ReportTypes.h"
#include "budget/print/NSCDFormulas.h"
#include "budget/print/NSCDNotice.h"
#include "budget/print/NSCDPrintTable.h"
#include "platform/db/Database.h"
#include "platform/report/ReportControl.h"
#include "platform/report/ReportRun.h"
#include "session/AppState.h"
#include "session/Thongbao.h"

#include <QFileInfo>

namespace {
const QString kFinance = QStringLiteral("intccd");
const QString kReference = QStringLiteral("inhttk");

QString loiDulieu(const QString &error)
{
    return QStringLiteral("Gặp lỗi khi lập số liệu in báo cáo, báo cáo không được in:\n") + error;
}

// The work table, built with the finance and reference files attached by name.
bool lapBangin(const BaocaoIn &bc)
{
    AppState &s = app();
    Database &work = s.DulieuHT;
    QString error;
    bool ok = true;
    // Once one file fails to attach, ok keeps the other from being tried, and the error text is
    // saved before later calls on the same database can replace it.
    for (const auto &[file, schema] : {std::pair{s.FileTCCD, kFinance}, std::pair{s.FileHTTK, kReference}})
        if (ok && !work.isAttached(schema) && !work.attach(file, schema))
            ok = false, error = work.lastError();
    if (ok)
        ok = Taobangin(work, kFinance, kReference, bc.type, laSoNhan(bc.book), bc.id, &error);
    // Both names are released on success and on failure. This has to follow Taobangin, whose
    // transaction has ended by then, because SQLite refuses to detach a database inside a
    // transaction.
    for (const QString &schema : {kFinance, kReference})
        if (work.isAttached(schema))
            work.detach(schema);
    if (!ok)
        Hienthongbao(loiDulieu(error), QStringLiteral("ok"));
    return ok;
}
} // namespace

QString thieuMauText(const QString &path)
{
    return QStringLiteral("Không tìm thấy file '") + path + QStringLiteral("'!\r\n")
           + QStringLiteral("Cần copy lại file này từ đĩa gốc mới có thể in báo cáo này được.");
}

bool Inbaocaodoc(ReportControl &r, const BaocaoIn &bc)
{
    AppState &s = app();
    Hosodonvi profile;
    Napthongtindonvi(s.DulieuHTTK, profile);
    if (laNgang(bc.type))
        return false;
    const MauBaocao mau = Maubaocao(bc.type);
    if (!mau.isValid())
        return false;
    const QString path = s.Thumucchuongtrinh + QLatin1Char('/') + mau.file;
    // Checked before the work table is built, so a missing template leaves the table of the
    // previous print untouched.
    if (!QFileInfo(path).isFile()) {
        Hienthongbao(thieuMauText(path), QStringLiteral("ok"));
        return false;
    }
    if (!lapBangin(bc))
        return false;
    SolieuIn figures;
    // B20- has no text column in its template row, so its figures stay at their defaults.
    if (!laLoai(bc.type, QStringLiteral("B20-")))
        Docthongke(s.DulieuHT, bc.type, mau.textColumn, &figures);
    QString source = Nguonin(bc.type);
    r.setReportFileName(path);
    r.setWindowTitle(mau.title);
    r.bindQuery(s.DulieuHT, source);
    Datcongthucbaocao(r, bc, profile, figures, s.Niendo);
    r.setWindowTop(150);
    r.setWindowLeft(100);
    if (!runReportOrTell(r))
        return false;
    if (!Cothongbao(bc, profile))
        return true;

    QString error;
    // May replace the row query in source and, for B07-, change the work table, so the query is
    // bound again below.
    if (!Chuanbithongbao(s.DulieuHT, bc.type, &source, &error)) {
        Hienthongbao(loiDulieu(error), QStringLiteral("ok"));
        return false;
    }
    if (const MauBaocao tb = Mauthongbao(bc.type); tb.isValid()) {
        const QString tbPath = s.Thumucchuongtrinh + QLatin1Char('/') + tb.file;
        if (!QFileInfo(tbPath).isFile()) {
            Hienthongbao(thieuMauText(tbPath), QStringLiteral("ok"));
            return false;
        }
        r.setReportFileName(tbPath);
        r.setWindowTitle(tb.title);
    }
    r.bindQuery(s.DulieuHT, source);
    // The finance database is read here through its own connection, as the work database no longer
    // has it attached.
    Datcongthucthongbao(r, bc, profile, s.Niendo, s.DulieuTCCD);
    return runReportOrTell(r);
}
