#include "ledger/LaptonghopvattuHH.h"
#include "maintenance/import/AssetLinks.h"
#include "maintenance/import/Chepbangdoiid.h"
#include "maintenance/import/ImportRecord.h"
#include "maintenance/import/ImportRun.h"
#include "maintenance/import/SourceValues.h"
#include "maintenance/import/StepFinish.h"
#include "session/AppState.h"
#include "session/Thongbao.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlQuery>

namespace {

const QString kDong = QStringLiteral("Đồng Việt Nam");

// Source rows of a table whose key no row of the target holds.
QString notHeldHere(ImportRun &run, const QString &t)
{
    return QStringLiteral(" WHERE NOT EXISTS (SELECT 1 FROM main.%1 AS t WHERE (%2) COLLATE VN = %3)")
        .arg(dbfile::quoteIdent(t), rowKey(run, t, QStringLiteral("t"), QStringLiteral("main")),
             rowKey(run, t, QStringLiteral("s"), QStringLiteral("src")));
}

// Opening balances: only those whose key (account, unit, party, currency,
// funding, bank account, budget items) the target does not hold yet.
bool copyOpeningBalances(ImportRun &run)
{
    const QString t = QStringLiteral("sodudaunam");
    if (!run.sourceHas(t))
        return true;
    QMap<QString, QString> overrides;
    if (run.columns(QStringLiteral("src"), t).contains(QStringLiteral("loaitien"), Qt::CaseInsensitive))
        overrides.insert(QStringLiteral("loaitien"),
                         QStringLiteral("CASE WHEN coalesce(s.loaitien, '') = '' THEN '%1' ELSE s.loaitien END").arg(kDong));
    const ImportRun::ColumnCopy cols = run.columnCopy(t, t, QStringLiteral("s"), overrides);
    const QString where = notHeldHere(run, t);
    bool ok = false;
    const qint64 total = run.scalar(t, QStringLiteral("SELECT count(*) FROM src.sodudaunam"), {}, &ok).toLongLong();
    if (!ok || run.failed() || !checkWholeNumbers(run, t, QStringLiteral("src.sodudaunam"), QStringLiteral("s"), cols)
        || !run.exec(t, QStringLiteral("INSERT INTO main.sodudaunam (%1) SELECT %2 FROM src.sodudaunam AS s%3 ORDER BY s.rowid")
                            .arg(quotedList(cols.targets), cols.values.join(QStringLiteral(", ")), where)))
        return false;
    const qint64 held = total - run.changes();
    if (held > 0)
        run.note(QStringLiteral("%1 số dư đầu năm đã có trong dữ liệu (cùng tài khoản, đơn vị, đối tượng, loại tiền, "
                                "nguồn kinh phí, ngân hàng và mục), không nhập lại.")
                     .arg(held));
    return true;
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

// Opening stock: rows of items the target lacks are added; an item the
// target holds keeps its own figures, and those that differ are told.
bool mergeOpeningStock(ImportRun &run)
{
    const QString t = QStringLiteral("vattuHHdaunam");
    if (!run.sourceHas(t))
        return true;
    const ImportRun::ColumnCopy cols = run.columnCopy(t, t, QStringLiteral("s"));
    const QString where = notHeldHere(run, t);
    if (run.failed())
        return false;
    QStringList differ;
    for (const QString &c : {QStringLiteral("soluongton"), QStringLiteral("sotienvndton"), QStringLiteral("dongia")})
        if (cols.targets.contains(c, Qt::CaseInsensitive))
            differ << QStringLiteral("coalesce(t.%1, 0) <> coalesce(s.%1, 0)").arg(c);
    if (!differ.isEmpty()) {
        const QString sql =
            QStringLiteral("SELECT t.tenkho, t.tenvtts, t.strsoluongton, %4 FROM src.vattuHHdaunam AS s "
                           "JOIN main.vattuHHdaunam AS t ON (%1) COLLATE VN = %2 WHERE %3 ORDER BY s.rowid")
                .arg(rowKey(run, t, QStringLiteral("t"), QStringLiteral("main")),
                     rowKey(run, t, QStringLiteral("s"), QStringLiteral("src")), differ.join(QStringLiteral(" OR ")),
                     cols.targets.contains(QStringLiteral("strsoluongton"), Qt::CaseInsensitive)
                         ? QStringLiteral("s.strsoluongton")
                         : QStringLiteral("''"));
        QSqlQuery q = run.db().query(sql);
        if (!q.isActive())
            return run.fail(t, run.db().lastError());
        QStringList kept;
        while (q.next())
            kept << QStringLiteral("%1 - %2 (đang có %3, file nguồn %4)")
                        .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString());
        q.finish();
        if (!kept.isEmpty()) {
            const qsizetype n = kept.size();
            if (n > 5)
                kept = kept.mid(0, 5) << QStringLiteral("...");
            run.note(QStringLiteral("%1 vật tư tồn kho đầu năm đã có trong dữ liệu với số khác file nguồn, giữ nguyên số đang "
                                    "có: ")
                         .arg(n)
                     + kept.join(QStringLiteral("; ")));
        }
    }
    return checkWholeNumbers(run, t, QStringLiteral("src.vattuHHdaunam"), QStringLiteral("s"), cols)
           && run.exec(t, QStringLiteral("INSERT INTO main.vattuHHdaunam (%1) SELECT %2 FROM src.vattuHHdaunam AS s%3 "
                                         "ORDER BY s.rowid")
                              .arg(quotedList(cols.targets), cols.values.join(QStringLiteral(", ")), where));
}

// The stock summary made again from the target's movements and opening
// stock, in the year the target's file belongs to.
bool rebuildStockSummary(ImportRun &run)
{
    const QString t = QStringLiteral("tonghopvattuHH");
    if (!run.targetHas(t) || run.failed())
        return !run.failed();
    static const QRegularExpression named(QStringLiteral("^TCCD(\\d{4})\\.MDB"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = named.match(QFileInfo(run.targetPath()).fileName());
    const QString year = m.hasMatch() ? m.captured(1) : app().Niendo;
    QString error;
    if (!LaptonghopvattuHH(run.db(), year, QStringLiteral("0101"), QStringLiteral("1231"), QStringLiteral("true"), QString(),
                           &error))
        return run.fail(t, error);
    return true;
}

// Voucher-like parts, each known by its rows' content.
HeldPart voucherPart()
{
    return {QStringLiteral("Dữ liệu kế toán, vật tư"), QStringLiteral("chứng từ"),
            QStringLiteral("(cùng số, ngày, tài khoản và số tiền)"), QStringLiteral("Có nhập dữ liệu kế toán, vật tư không?"),
            QStringLiteral(" Nhập thì các chứng từ này có hai lần trong dữ liệu."), true, {}};
}

HeldPart openingPart()
{
    return {QStringLiteral("Dữ liệu kế toán, vật tư"), QStringLiteral("dòng số dư và tồn kho đầu năm"),
            QStringLiteral("(cùng tài khoản, đối tượng, loại tiền hoặc cùng kho, vật tư)"),
            QStringLiteral("Có nhập dữ liệu kế toán, vật tư không?"), QStringLiteral(" Chỉ nhập các dòng chưa có."), false, {}};
}

HeldPart ordersPart()
{
    return {QStringLiteral("Ủy nhiệm chi"), QStringLiteral("ủy nhiệm chi"), QStringLiteral("(cùng số, ngày, tài khoản và số tiền)"),
            {}, {}, true, {}};
}

HeldPart reportsPartTexts()
{
    return {QStringLiteral("Dữ liệu báo cáo tài chính"), QStringLiteral("báo cáo"), QStringLiteral("(cùng đơn vị, kỳ và loại báo cáo)"),
            QStringLiteral("Có nhập dữ liệu báo cáo tài chính không?"), QStringLiteral(" Các báo cáo này không nhập lại."), false,
            {}};
}

bool accountingPart(ImportRun &run)
{
    QString vouchers;
    if (run.sourceHas(QStringLiteral("chungtu")) && !sourceIdentity(run, QStringLiteral("src"), QStringLiteral("chungtu"), &vouchers))
        return false;
    if (!copyOpeningBalances(run) || !prepareAssetKeys(run) || !Chepbangdoiid(run, QStringLiteral("chungtu"))
        || !recordImport(run, vouchers, QStringLiteral("chungtu")) || !copyMaterials(run) || !mergeOpeningStock(run)
        || !rebuildStockSummary(run))
        return false;
    if (!run.sourceHas(QStringLiteral("UNC")))
        return true;
    // Payment orders most of which are here already are not added again.
    HeldCount orders;
    if (!countHeld(run, QStringLiteral("UNC"), &orders))
        return false;
    if (orders.rows == 0)
        return true;
    if (orders.held * 2 > orders.rows) {
        run.note(alreadyImportedText(ordersPart(), orders));
        return true;
    }
    QString identity;
    return sourceIdentity(run, QStringLiteral("src"), QStringLiteral("UNC"), &identity)
           && Chepbangdoiid(run, QStringLiteral("UNC")) && recordImport(run, identity, QStringLiteral("UNC"));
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

const QString kVouchers = QStringLiteral("chungtu");
const QString kReports = QStringLiteral("baocaoNSCD");

// The accounting part is known by its vouchers; a source without vouchers
// by its opening balances and opening stock.
bool countAccounting(ImportRun &run, HeldPart *part)
{
    HeldCount vouchers;
    if (!countHeld(run, kVouchers, &vouchers))
        return false;
    if (vouchers.rows > 0) {
        *part = voucherPart();
        part->count = vouchers;
        return true;
    }
    *part = openingPart();
    for (const QString &t : {QStringLiteral("sodudaunam"), QStringLiteral("vattuHHdaunam")}) {
        HeldCount c;
        if (run.sourceHas(t) && !countHeld(run, t, &c))
            return false;
        part->count += c;
    }
    return true;
}

// Whether the source holds a row of the table.
bool sourceHolds(ImportRun &run, const QString &table)
{
    bool ok = false;
    return run.sourceHas(table)
           && run.scalar(table, QStringLiteral("SELECT 1 FROM src.%1 LIMIT 1").arg(dbfile::quoteIdent(table)), {}, &ok).isValid();
}

// The counts again under the write lock: another machine may have
// imported the file since the questions. A part held more now is dropped.
bool checkAgain(ImportRun &run, const HeldPart &accountingRows, const HeldPart &reportRows, StepOutcome &outcome,
                bool *accounting, bool *reports)
{
    if (*accounting) {
        HeldPart now;
        if (!countAccounting(run, &now))
            return false;
        *accounting = stillToImport(accountingRows, now.count, outcome);
    }
    if (*reports) {
        HeldCount now;
        if (!countHeld(run, kReports, &now))
            return false;
        *reports = stillToImport(reportRows, now, outcome);
    }
    return true;
}

} // namespace

bool importAccountingRows(ImportRun &run, bool accounting, bool reports)
{
    if (accounting && !accountingPart(run))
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
    bool accounting = false, reports = false;
    HeldPart accountingRows = voucherPart(), reportRows = reportsPartTexts();
    if (run.sourceHas(kVouchers)) {
        if (!countAccounting(run, &accountingRows))
            return failed();
        const bool any = accountingRows.count.rows > 0 || sourceHolds(run, QStringLiteral("UNC"));
        if (run.failed())
            return failed();
        accounting = any && decideHeldPart(accountingRows, ask, outcome);
    }
    if (run.sourceHas(kReports)) {
        if (!countHeld(run, kReports, &reportRows.count))
            return failed();
        reports = reportRows.count.rows > 0 && decideHeldPart(reportRows, ask, outcome);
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
        if (!checkAgain(run, accountingRows, reportRows, outcome, &accounting, &reports))
            return failed();
        if (!accounting && !reports) {
            run.close();
            return nothingToDo();
        }
        importAccountingRows(run, accounting, reports);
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
