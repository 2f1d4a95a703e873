#include "maintenance/import/AssetLinks.h"
#include "maintenance/import/Chepbangdoiid.h"
#include "maintenance/import/ImportRecord.h"
#include "maintenance/import/ImportRun.h"
#include "maintenance/import/SourceValues.h"
#include "maintenance/import/StepFinish.h"
#include "session/Thongbao.h"

namespace {

const QString kDong = QStringLiteral("Đồng Việt Nam");

// Opening balances; a source without vouchers adds only the balances the
// target does not hold yet, so a second import adds nothing.
bool copyOpeningBalances(ImportRun &run, bool sourceHasVouchers)
{
    const QString t = QStringLiteral("sodudaunam");
    if (!run.sourceHas(t))
        return true;
    QMap<QString, QString> overrides;
    if (run.columns(QStringLiteral("src"), t).contains(QStringLiteral("loaitien"), Qt::CaseInsensitive))
        overrides.insert(QStringLiteral("loaitien"),
                         QStringLiteral("CASE WHEN coalesce(s.loaitien, '') = '' THEN '%1' ELSE s.loaitien END").arg(kDong));
    const ImportRun::ColumnCopy cols = run.columnCopy(t, t, QStringLiteral("s"), overrides);
    QString where;
    if (!sourceHasVouchers) {
        QStringList same;
        for (int i = 0; i < cols.targets.size(); ++i)
            same << QStringLiteral("t.%1 IS %2").arg(dbfile::quoteIdent(cols.targets.at(i)), cols.values.at(i));
        where = QStringLiteral(" WHERE NOT EXISTS (SELECT 1 FROM main.sodudaunam AS t WHERE %1)")
                    .arg(same.join(QStringLiteral(" AND ")));
    }
    return checkWholeNumbers(run, t, QStringLiteral("src.sodudaunam"), QStringLiteral("s"), cols)
           && run.exec(t, QStringLiteral("INSERT INTO main.sodudaunam (%1) SELECT %2 FROM src.sodudaunam AS s%3 ORDER BY s.rowid")
                           .arg(quotedList(cols.targets), cols.values.join(QStringLiteral(", ")), where));
}

// Materials movements follow their voucher line: the voucher's new id, the
// line's number within it; a movement without its line is left out.
bool copyMaterials(ImportRun &run)
{
    const QString t = QStringLiteral("vattuHH");
    if (!run.sourceHas(t))
        return true;
    const QStringList sourceCols = run.columns(QStringLiteral("src"), t);
    if (!sourceCols.contains(QStringLiteral("idct"), Qt::CaseInsensitive)
        || !sourceCols.contains(QStringLiteral("IDchitietct"), Qt::CaseInsensitive))
        return run.fail(t, QStringLiteral("bảng nguồn không có cột idct, IDchitietct"));
    const ImportRun::ColumnCopy cols =
        run.columnCopy(t, t, QStringLiteral("v"), {{QStringLiteral("idct"), QStringLiteral("m.new")}});
    bool ok = false;
    if (!checkWholeNumbers(run, t, QStringLiteral("src.vattuHH"), QStringLiteral("v"), cols))
        return false;
    const qint64 total = run.scalar(t, QStringLiteral("SELECT count(*) FROM src.vattuHH"), {}, &ok).toLongLong();
    if (!ok
        || !run.exec(t, QStringLiteral("INSERT INTO main.vattuHH (%1) SELECT %2 FROM src.vattuHH AS v "
                                       "JOIN temp.%3 AS m ON m.old = v.idct WHERE EXISTS (SELECT 1 FROM src.chitietct AS c "
                                       "WHERE c.idct = v.idct AND c.chitietctid = v.IDchitietct) ORDER BY v.rowid")
                            .arg(quotedList(cols.targets), cols.values.join(QStringLiteral(", ")),
                                 parentMap(QStringLiteral("chungtu")))))
        return false;
    run.leftOut(t, total - run.changes());
    return true;
}

// A table the source's rows replace (stock summary, opening stock).
bool replaceRows(ImportRun &run, const QString &t)
{
    if (!run.sourceHas(t))
        return true;
    const ImportRun::ColumnCopy cols = run.columnCopy(t, t, QStringLiteral("s"));
    return checkWholeNumbers(run, t, QStringLiteral("src.") + dbfile::quoteIdent(t), QStringLiteral("s"), cols)
           && run.exec(t, QStringLiteral("DELETE FROM main.%1").arg(t))
           && run.exec(t, QStringLiteral("INSERT INTO main.%1 (%2) SELECT %3 FROM src.%1 AS s ORDER BY s.rowid")
                              .arg(t, quotedList(cols.targets), cols.values.join(QStringLiteral(", "))));
}

bool accountingPart(ImportRun &run, bool sourceHasVouchers)
{
    QString vouchers;
    if (run.sourceHas(QStringLiteral("chungtu")) && !sourceIdentity(run, QStringLiteral("src"), QStringLiteral("chungtu"), &vouchers))
        return false;
    if (!copyOpeningBalances(run, sourceHasVouchers) || !prepareAssetKeys(run) || !Chepbangdoiid(run, QStringLiteral("chungtu"))
        || !recordImport(run, vouchers, QStringLiteral("chungtu")) || !copyMaterials(run)
        || !replaceRows(run, QStringLiteral("tonghopvattuHH")) || !replaceRows(run, QStringLiteral("vattuHHdaunam")))
        return false;
    if (!run.sourceHas(QStringLiteral("UNC")))
        return true;
    // Payment orders of a file imported before are not added again.
    QString orders;
    bool found = false;
    if (!sourceIdentity(run, QStringLiteral("src"), QStringLiteral("UNC"), &orders)
        || !importedBefore(run, orders, QStringLiteral("UNC"), &found))
        return false;
    if (found)
        run.note(alreadyImportedText(QStringLiteral("Ủy nhiệm chi"), sourceRowCount(run, QStringLiteral("UNC")),
                                     QStringLiteral("ủy nhiệm chi")));
    return orders.isEmpty() || found
           || (Chepbangdoiid(run, QStringLiteral("UNC")) && recordImport(run, orders, QStringLiteral("UNC")));
}

bool reportsPart(ImportRun &run)
{
    QString reports;
    if (!sourceIdentity(run, QStringLiteral("src"), QStringLiteral("baocaoNSCD"), &reports))
        return false;
    return Chepbangdoiid(run, QStringLiteral("baoCaoNSCD")) && recordImport(run, reports, QStringLiteral("baocaoNSCD"))
           && Chepbangdoiid(run, QStringLiteral("tonghopbaocaoNSCD"))
           && (!run.sourceHas(QStringLiteral("TonghopbaocaoNSCD"))
               || recordImport(run, reports, QStringLiteral("TonghopbaocaoNSCD")));
}

// Whether the source's table was imported before: recorded as imported, or
// its first row already in the target. Noted with its rows when it was.
bool checkImportedBefore(ImportRun &run, const QString &table, const QString &what, const QString &unit,
                         StepOutcome &outcome, bool *rows, bool *found)
{
    QString identity, held;
    if (!sourceIdentity(run, QStringLiteral("src"), table, &identity) || !importedBefore(run, identity, table, found))
        return false;
    *rows = !identity.isEmpty();
    if (*rows && !*found && !firstRowHeld(run, table, found, &held))
        return false;
    if (*found) {
        outcome.alreadyImported = true;
        outcome.notes << alreadyImportedText(what, sourceRowCount(run, table), unit, held);
    }
    return true;
}

const QString kVouchers = QStringLiteral("chungtu");
const QString kReports = QStringLiteral("baocaoNSCD");

bool checkVouchers(ImportRun &run, StepOutcome &outcome, bool *rows, bool *found)
{
    return checkImportedBefore(run, kVouchers, QStringLiteral("Dữ liệu kế toán, vật tư"), QStringLiteral("chứng từ"),
                               outcome, rows, found);
}

bool checkReports(ImportRun &run, StepOutcome &outcome, bool *rows, bool *found)
{
    return checkImportedBefore(run, kReports, QStringLiteral("Dữ liệu báo cáo tài chính"), QStringLiteral("báo cáo"),
                               outcome, rows, found);
}

// The same checks again under the write lock: another machine may have
// imported the file since the questions. A part found imported is dropped.
bool checkAgain(ImportRun &run, StepOutcome &outcome, bool *accounting, bool *reports)
{
    bool rows = false, found = false;
    if (*accounting && run.sourceHas(kVouchers)) {
        if (!checkVouchers(run, outcome, &rows, &found))
            return false;
        *accounting = !found;
    }
    if (*reports) {
        if (!checkReports(run, outcome, &rows, &found))
            return false;
        *reports = !found;
    }
    return true;
}

} // namespace

bool importAccountingRows(ImportRun &run, bool accounting, bool sourceHasVouchers, bool reports)
{
    if (accounting && !accountingPart(run, sourceHasVouchers))
        return false;
    return !reports || reportsPart(run);
}

StepOutcome Nhapdulieuketoan(const QString &source, const QString &target, int ask, int &done)
{
    StepOutcome outcome;
    ImportRun run(QStringLiteral("dữ liệu kế toán, vật tư và báo cáo tài chính"));
    auto failed = [&] {
        outcome.failure = run.failure();
        if (ask)
            Hienthongbao(outcome.failure, QStringLiteral("ok"));
        return outcome;
    };
    if (!run.open(source, target)) {
        outcome.failure = run.failure();
        if (ask)
            Hienthongbao(QStringLiteral("Gặp lỗi, không nhập được dữ liệu kế toán, vật tư và báo cáo tài chính!") + QLatin1Char('\n')
                             + QStringLiteral(" Có thể chọn file TCCDxxxx.MDB để nhập lại! ") + QLatin1Char('\n') + outcome.failure,
                         QStringLiteral("ok"));
        return outcome;
    }
    bool accounting = false, vouchers = false, reports = false;
    if (run.sourceHas(kVouchers)) {
        bool found = false;
        if (!checkVouchers(run, outcome, &vouchers, &found))
            return failed();
        accounting = !found && (!ask || askYes(QStringLiteral("Có nhập dữ liệu kế toán, vật tư không?")));
    }
    if (run.sourceHas(kReports)) {
        bool found = false, rows = false;
        if (!checkReports(run, outcome, &rows, &found))
            return failed();
        reports = rows && !found && (!ask || askYes(QStringLiteral("Có nhập dữ liệu báo cáo tài chính không?")));
    }
    auto nothingToDo = [&] {
        if (ask && !outcome.notes.isEmpty())
            Hienthongbao(outcome.notes.join(QLatin1Char('\n')), QStringLiteral("ok"));
        return outcome;
    };
    if (!accounting && !reports)
        return nothingToDo();
    if (accounting && !attachAssetFiles(run, source, target))
        return failed();
    if (run.begin()) {
        if (!checkAgain(run, outcome, &accounting, &reports))
            return failed();
        if (!accounting && !reports) {
            run.close();
            return nothingToDo();
        }
        importAccountingRows(run, accounting, vouchers, reports);
    }
    finishStep(run, QStringLiteral("khoa"), outcome, done);
    if (!ask)
        return outcome;
    if (!outcome.imported) {
        Hienthongbao(outcome.failure + notesText(outcome), QStringLiteral("ok"));
        return outcome;
    }
    QStringList texts;
    if (accounting)
        texts << QStringLiteral("Đã nhập xong dữ liệu kế toán, vật tư!");
    if (reports)
        texts << QStringLiteral("Đã nhập xong dữ liệu báo cáo tài chính!");
    texts.last() += leftOutText(outcome.leftOut) + notesText(outcome);
    for (const QString &text : std::as_const(texts))
        Hienthongbao(text, QStringLiteral("ok"));
    return outcome;
}
