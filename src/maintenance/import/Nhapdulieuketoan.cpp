/*
 * Imports the accounting rows and the budget reports of another file into the target within one
 * transaction. Each part is counted and asked about, then counted again under the write lock, and
 * copied by accountingPart or reportsPart. Vouchers are copied before materials, which need the
 * map from old to new voucher ids, and the stock summary is made again once movements and opening
 * stock are in. Opening balances and stock whose key the target holds stay out, and notes tell of
 * them. A failure is kept in the run, which refuses further statements.
 */
#include "common/NumberText.h"
#include "ledger/LaptonghopvattuHH.h"
#include "maintenance/import/AssetLinks.h"
#include "maintenance/import/Chepbangdoiid.h"
#include "maintenance/import/HeldParts.h"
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
    // The same key expression is built for a target row t and a source row s, so the caller must
    // give its source table the alias s. The collation written on the left side governs the
    // comparison. All three texts go in with one arg() call, so a percent sign inside a key
    // expression is not taken for a placeholder.
    return QStringLiteral(" WHERE NOT EXISTS (SELECT 1 FROM main.%1 AS t WHERE (%2) COLLATE VN = %3)")
        .arg(dbfile::quoteIdent(t), rowKey(run, t, QStringLiteral("t"), QStringLiteral("main")),
             rowKey(run, t, QStringLiteral("s"), QStringLiteral("src")));
}

// "Nợ 9.000, Có 2.000" of a balance's figures in dong; "0" for none.
QString balanceFigures(qint64 debit, qint64 credit)
{
    QStringList parts;
    // Dividing by 1000.0 keeps the fraction that a whole-number division would drop: 9000000 is
    // passed on as 9000.0. A side is tested against zero and not for its sign, so a negative
    // figure is shown too.
    if (debit != 0)
        parts << QStringLiteral("Nợ ") + Dinhdangso(debit / 1000.0, 103);
    if (credit != 0)
        parts << QStringLiteral("Có ") + Dinhdangso(credit / 1000.0, 103);
    return parts.isEmpty() ? QStringLiteral("0") : parts.join(QStringLiteral(", "));
}

// The balances left out as held, named with the figures held and the file's.
bool nameHeldBalances(ImportRun &run, qint64 held)
{
    const QString t = QStringLiteral("sodudaunam");
    const QStringList src = run.columns(QStringLiteral("src"), t);
    // A figure the source has no column for becomes the literal 0, so the query below keeps its
    // six columns in place.
    auto figure = [&](const QString &alias, const QString &c) {
        return src.contains(c, Qt::CaseInsensitive) ? QStringLiteral("coalesce(%1.%2, 0)").arg(alias, c) : QStringLiteral("0");
    };
    // The held rows are remembered by the source's own id; a source table without an id column is
    // matched by rowid.
    const QString sourceId = src.contains(QStringLiteral("id"), Qt::CaseInsensitive) ? QStringLiteral("s.id") : QStringLiteral("s.rowid");
    // The temp table pairs each held source row (old) with the target row that holds its key
    // (new). One row more than the five to be named is fetched, only to learn whether there are
    // more.
    QSqlQuery q = run.db().query(
        QStringLiteral("SELECT coalesce(t.matk, ''), coalesce(t.tendoituong, ''), coalesce(t.sodudaunamvndno, 0), "
                       "coalesce(t.sodudaunamvndco, 0), %1, %2 FROM temp.%3 AS h JOIN src.sodudaunam AS s ON %4 = h.old "
                       "JOIN main.sodudaunam AS t ON t.id = h.new ORDER BY s.rowid LIMIT 6")
            .arg(figure(QStringLiteral("s"), QStringLiteral("sodudaunamvndno")),
                 figure(QStringLiteral("s"), QStringLiteral("sodudaunamvndco")), heldRows(t), sourceId));
    if (!q.isActive())
        return run.fail(t, run.db().lastError());
    QStringList named;
    while (q.next()) {
        // With 5 held balances all five are named; with 6 or more the sixth becomes "..." and the
        // total is still told by held.
        if (named.size() == 5) {
            named << QStringLiteral("...");
            break;
        }
        const QString party = q.value(1).toString().trimmed();
        named << QStringLiteral("%1 (đang có %2, file nguồn %3)")
                     .arg(party.isEmpty() ? q.value(0).toString() : q.value(0).toString() + QStringLiteral(" - ") + party,
                          balanceFigures(q.value(2).toLongLong(), q.value(3).toLongLong()),
                          balanceFigures(q.value(4).toLongLong(), q.value(5).toLongLong()));
    }
    // The number is filled in before the names are appended, so a percent sign in a party's name
    // cannot be mistaken for a placeholder.
    run.note(QStringLiteral("%1 số dư đầu năm đã có trong dữ liệu (cùng tài khoản, đơn vị, đối tượng, loại tiền, "
                            "nguồn kinh phí, ngân hàng và mục), không nhập lại, giữ số đang có: ")
                 .arg(held)
             + named.join(QStringLiteral("; ")));
    return true;
}

// Opening balances: only those whose key (account, unit, party, currency,
// funding, bank account, budget items) the target does not hold yet.
bool copyOpeningBalances(ImportRun &run)
{
    const QString t = QStringLiteral("sodudaunam");
    if (!run.sourceHas(t))
        return true;
    QMap<QString, QString> overrides;
    // An empty or NULL currency is stored as the dong. A source without the column gets no
    // override, as the column is then not among those copied.
    if (run.columns(QStringLiteral("src"), t).contains(QStringLiteral("loaitien"), Qt::CaseInsensitive))
        overrides.insert(QStringLiteral("loaitien"),
                         QStringLiteral("CASE WHEN coalesce(s.loaitien, '') = '' THEN '%1' ELSE s.loaitien END").arg(kDong));
    const ImportRun::ColumnCopy cols = run.columnCopy(t, t, QStringLiteral("s"), overrides);
    const QString where = notHeldHere(run, t);
    bool ok = false;
    const qint64 total = run.scalar(t, QStringLiteral("SELECT count(*) FROM src.sodudaunam"), {}, &ok).toLongLong();
    // columnCopy and notHeldHere return text and no status, so the run is asked here whether it
    // failed before their SQL is used. The whole-number check comes before the INSERT, so a
    // refused value stops the copy.
    if (!ok || run.failed() || !checkWholeNumbers(run, t, QStringLiteral("src.sodudaunam"), QStringLiteral("s"), cols)
        || !run.exec(t, QStringLiteral("INSERT INTO main.sodudaunam (%1) SELECT %2 FROM src.sodudaunam AS s%3 ORDER BY s.rowid")
                            .arg(quotedList(cols.targets), cols.values.join(QStringLiteral(", ")), where)))
        return false;
    // Whatever was not inserted was held: 20 source rows with 17 inserted leave 3. The count is
    // read at once, before another write replaces it.
    const qint64 held = total - run.changes();
    if (held > 0)
        return nameHeldBalances(run, held);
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
    // Without both columns no movement can be tied to its voucher line, so the step fails instead
    // of storing movements that belong nowhere.
    if (!sourceCols.contains(QStringLiteral("idct"), Qt::CaseInsensitive)
        || !sourceCols.contains(QStringLiteral("IDchitietct"), Qt::CaseInsensitive))
        return run.fail(t, QStringLiteral("bảng nguồn không có cột idct, IDchitietct"));
    // m is the map of voucher ids joined in the INSERT below, so a copied row takes the voucher's
    // new id; the old one could belong to a different voucher here.
    const ImportRun::ColumnCopy cols =
        run.columnCopy(t, t, QStringLiteral("v"), {{QStringLiteral("idct"), QStringLiteral("m.new")}});
    bool ok = false;
    if (!checkWholeNumbers(run, t, QStringLiteral("src.vattuHH"), QStringLiteral("v"), cols))
        return false;
    // Movements of vouchers left out on purpose (held here) are not counted as lost.
    const qint64 total = run.scalar(t,
                                    QStringLiteral("SELECT count(*) FROM src.vattuHH AS v WHERE NOT EXISTS "
                                                   "(SELECT 1 FROM temp.%1 AS k WHERE k.old = v.idct)")
                                        .arg(skippedParents(QStringLiteral("chungtu"))),
                                    {}, &ok)
                             .toLongLong();
    // The join drops movements whose voucher was not copied, and EXISTS those whose line is
    // missing from the source. EXISTS is used for the lines because a join would store a movement
    // twice if a line number occurred twice.
    if (!ok
        || !run.exec(t, QStringLiteral("INSERT INTO main.vattuHH (%1) SELECT %2 FROM src.vattuHH AS v "
                                       "JOIN temp.%3 AS m ON m.old = v.idct WHERE EXISTS (SELECT 1 FROM src.chitietct AS c "
                                       "WHERE c.idct = v.idct AND c.chitietctid = v.IDchitietct) ORDER BY v.rowid")
                            .arg(quotedList(cols.targets), cols.values.join(QStringLiteral(", ")),
                                 parentMap(QStringLiteral("chungtu")))))
        return false;
    // Of 50 movements, not counting those of skipped vouchers, 48 inserted means 2 are reported as
    // left out.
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
    // Building the key expressions reports trouble only through the run, so it is asked before the
    // text is used.
    if (run.failed())
        return false;
    QStringList differ;
    // Only figures both files have are compared, and an absent value counts as 0, so NULL against
    // 0 is no difference.
    for (const QString &c : {QStringLiteral("soluongton"), QStringLiteral("sotienvndton"), QStringLiteral("dongia")})
        if (cols.targets.contains(c, Qt::CaseInsensitive))
            differ << QStringLiteral("coalesce(t.%1, 0) <> coalesce(s.%1, 0)").arg(c);
    // With none of the three figures in common there is nothing to compare, and the WHERE clause
    // would be empty.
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
        // Ends the SELECT before the INSERT below writes to the table it was reading.
        q.finish();
        if (!kept.isEmpty()) {
            // Taken before the list is cut: 8 differing items are told as 8, with five names and
            // "...".
            const qsizetype n = kept.size();
            if (n > 5)
                kept = kept.mid(0, 5) << QStringLiteral("...");
            run.note(QStringLiteral("%1 vật tư tồn kho đầu năm đã có trong dữ liệu với số khác file nguồn, giữ nguyên số đang "
                                    "có: ")
                         .arg(n)
                     + kept.join(QStringLiteral("; ")));
        }
    }
    // Uses the same key test as the opening balances, so items already held are never overwritten.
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
    // A target without the summary table needs no rebuilding, which counts as success unless the
    // run had failed before.
    if (!run.targetHas(t) || run.failed())
        return !run.failed();
    // "TCCD2023.MDB" gives 2023, in any case of letters. The pattern is bound to the start only,
    // so text after ".MDB" does not matter; a name that does not match falls back to the year of
    // the session.
    static const QRegularExpression named(QStringLiteral("^TCCD(\\d{4})\\.MDB"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = named.match(QFileInfo(run.targetPath()).fileName());
    const QString year = m.hasMatch() ? m.captured(1) : app().Niendo;
    QString error;
    // Works on the run's own connection, so it sees the rows not yet committed and its result is
    // rolled back with them. Its error comes back as text and has to be handed to the run, or the
    // step would go on.
    if (!LaptonghopvattuHH(run.db(), year, QStringLiteral("0101"), QStringLiteral("1231"), QStringLiteral("true"), QString(),
                           &error))
        return run.fail(t, error);
    return true;
}

const QString kVouchers = QStringLiteral("chungtu");
const QString kReports = QStringLiteral("baocaoNSCD");

// The accounting part: vouchers, payment orders, opening balances and stock.
HeldPart accountingRowsPart()
{
    // The order of the tables matters to the callers: rowsHere returns its counts in this order
    // and tellAdded pairs them by position.
    const QString voucherLike = QStringLiteral("(cùng số, ngày, tài khoản và số tiền)");
    const QString voucherChanged = QStringLiteral("đã có số nhưng khác số liệu");
    return {QStringLiteral("Dữ liệu kế toán, vật tư"),
            QStringLiteral("Có nhập dữ liệu kế toán, vật tư không?"),
            {{kVouchers, QStringLiteral("chứng từ"), voucherLike, voucherChanged, {}, {}, {}, {}, {}},
             {QStringLiteral("UNC"), QStringLiteral("ủy nhiệm chi"), voucherLike, voucherChanged, {}, {}, {}, {}, {}},
             {QStringLiteral("sodudaunam"), QStringLiteral("dòng số dư đầu năm"),
              QStringLiteral("(cùng tài khoản, đối tượng, loại tiền)"), {}, {}, {}, {}, {}, {}},
             {QStringLiteral("vattuHHdaunam"), QStringLiteral("dòng tồn kho đầu năm"), QStringLiteral("(cùng kho, vật tư)"), {},
              {}, {}, {}, {}, {}}}};
}

HeldPart reportRowsPart()
{
    const QString like = QStringLiteral("(cùng đơn vị, kỳ và loại báo cáo)");
    return {QStringLiteral("Dữ liệu báo cáo tài chính"),
            QStringLiteral("Có nhập dữ liệu báo cáo tài chính không?"),
            {{kReports, QStringLiteral("báo cáo"), like, {}, {}, {}, {}, {}, {}},
             {QStringLiteral("TonghopbaocaoNSCD"), QStringLiteral("báo cáo tổng hợp"), like, {}, {}, {}, {}, {}, {}}}};
}

// Rows of the target's tables, to tell what an import added.
bool rowsHere(ImportRun &run, const HeldPart &part, QList<qint64> *rows)
{
    rows->clear();
    for (const HeldTable &t : part.tables) {
        // A table the target lacks counts as 0 rows without a query, and still takes its place so
        // that the list stays in step with part.tables.
        bool ok = !run.targetHas(t.table);
        const qint64 n = ok ? 0
                            : run.scalar(t.table, QStringLiteral("SELECT count(*) FROM main.%1").arg(dbfile::quoteIdent(t.table)),
                                         {}, &ok)
                                  .toLongLong();
        if (!ok)
            return false;
        *rows << n;
    }
    return true;
}

// What came ("2 chứng từ, 1 dòng số dư đầu năm") and what was left out as
// held; balances and stock tell their own rows held.
bool tellAdded(ImportRun &run, const HeldPart &part, const QList<qint64> &before)
{
    QList<qint64> after;
    if (!rowsHere(run, part, &after))
        return false;
    QStringList added;
    // A copy of the part that keeps its totals' source rows but leaves out balances and stock,
    // because nameHeldBalances and mergeOpeningStock write notes for those themselves.
    HeldPart told = part;
    told.tables.clear();
    for (int i = 0; i < part.tables.size(); ++i) {
        const HeldTable &t = part.tables.at(i);
        // 120 vouchers before and 122 after are told as 2; a table that did not grow is not
        // mentioned.
        if (after.value(i) > before.value(i))
            added << QStringLiteral("%1 %2").arg(after.value(i) - before.value(i)).arg(t.unit);
        if (t.table.compare(QLatin1String("sodudaunam"), Qt::CaseInsensitive) != 0
            && t.table.compare(QLatin1String("vattuHHdaunam"), Qt::CaseInsensitive) != 0)
            told.tables << t;
    }
    // Told when rows were left out as held or refused; otherwise the closing message says it all.
    if (part.total().held + part.total().changed + part.total().refused > 0)
        noteHeldLeftOut(run, told, added.join(QStringLiteral(", ")));
    return true;
}

bool accountingPart(ImportRun &run, const HeldPart &part)
{
    QList<qint64> before;
    QString vouchers;
    // The counts and the source's identity are taken before the first row is copied; tellAdded
    // later measures against these counts.
    if (!rowsHere(run, part, &before)
        || (run.sourceHas(kVouchers) && !sourceIdentity(run, QStringLiteral("src"), kVouchers, &vouchers)))
        return false;
    // The chain stops at the first failure and its order is needed: the asset keys are prepared
    // before vouchers are copied, copyMaterials reads the id map and the skipped vouchers left by
    // that copy, and the summary is computed from movements and opening stock together.
    if (!copyOpeningBalances(run) || !prepareAssetKeys(run) || !Chepbangdoiid(run, kVouchers)
        || !recordImport(run, vouchers, kVouchers) || !copyMaterials(run) || !mergeOpeningStock(run)
        || !rebuildStockSummary(run))
        return false;
    // Payment orders are recorded under an identity read from their own table, apart from that of
    // the vouchers.
    if (run.sourceHas(QStringLiteral("UNC"))) {
        QString identity;
        if (!sourceIdentity(run, QStringLiteral("src"), QStringLiteral("UNC"), &identity)
            || !Chepbangdoiid(run, QStringLiteral("UNC")) || !recordImport(run, identity, QStringLiteral("UNC")))
            return false;
    }
    return tellAdded(run, part, before);
}

bool reportsPart(ImportRun &run, const HeldPart &part)
{
    QList<qint64> before;
    QString reports;
    // One identity, read from the reports table, serves for recording both tables of this part, so
    // the source must have that table.
    if (!rowsHere(run, part, &before) || !sourceIdentity(run, QStringLiteral("src"), kReports, &reports))
        return false;
    // The summary reports are recorded only if the source has them; the lower and upper case in
    // the table names makes no difference to SQLite.
    return Chepbangdoiid(run, QStringLiteral("baoCaoNSCD")) && recordImport(run, reports, kReports)
           && Chepbangdoiid(run, QStringLiteral("tonghopbaocaoNSCD"))
           && (!run.sourceHas(QStringLiteral("TonghopbaocaoNSCD"))
               || recordImport(run, reports, QStringLiteral("TonghopbaocaoNSCD")))
           && tellAdded(run, part, before);
}

// The counts again under the write lock: another machine may have
// imported the file since the questions. A part now wholly held is dropped.
bool checkAgain(ImportRun &run, HeldPart &accountingRows, HeldPart &reportRows, StepOutcome &outcome, bool *accounting,
                bool *reports)
{
    // Each flag can only go from true to false here. A false return means that a count failed, not
    // that nothing is left to import.
    if (*accounting) {
        if (!countPart(run, &accountingRows))
            return false;
        *accounting = stillToImport(accountingRows, outcome);
    }
    if (*reports) {
        if (!countPart(run, &reportRows))
            return false;
        *reports = stillToImport(reportRows, outcome);
    }
    return true;
}

} // namespace

bool importAccountingRows(ImportRun &run, bool accounting, bool reports)
{
    // For a caller that has its own transaction and has settled the questions. Each part is
    // counted first because tellAdded relies on its totals, and a failure in the accounting part
    // keeps the reports from being tried.
    HeldPart accountingRows = accountingRowsPart(), reportRows = reportRowsPart();
    if (accounting && (!countPart(run, &accountingRows) || !accountingPart(run, accountingRows)))
        return false;
    return !reports || (countPart(run, &reportRows) && reportsPart(run, reportRows));
}

StepOutcome Nhapdulieuketoan(const QString &source, const QString &target, int ask, int &done)
{
    StepOutcome outcome;
    ImportRun run(QStringLiteral("dữ liệu kế toán, vật tư và báo cáo tài chính"));
    // May return in the middle of the transaction: nothing was committed, and the run's destructor
    // rolls it back.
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
    HeldPart accountingRows = accountingRowsPart(), reportRows = reportRowsPart();
    // The assets files, read only, name the cards a voucher's way in meets.
    if (run.sourceHas(kVouchers)) {
        // The asset files have to be attached before begin(), and before the count, which is the
        // first use made of the vouchers.
        if (!attachAssetFiles(run, source, target) || !countPart(run, &accountingRows))
            return failed();
        accounting = decideHeldPart(accountingRows, ask, outcome);
    }
    if (run.sourceHas(kReports)) {
        if (!countPart(run, &reportRows))
            return failed();
        reports = decideHeldPart(reportRows, ask, outcome);
    }
    // Notes take precedence over the message about an empty file. A user who declined rows that do
    // exist, with no notes to tell, sees nothing more.
    auto nothingToDo = [&] {
        if (ask && !outcome.notes.isEmpty())
            Hienthongbao(outcome.notes.join(QLatin1Char('\n')), QStringLiteral("ok"));
        // A file of no vouchers, balances or reports (an empty template) is told so.
        else if (ask && accountingRows.total().rows + reportRows.total().rows == 0)
            Hienthongbao(QStringLiteral("Không có dữ liệu kế toán, vật tư và báo cáo tài chính trong file được chọn!"),
                         QStringLiteral("ok"));
        return outcome;
    };
    if (!accounting && !reports)
        return nothingToDo();
    // If begin() fails both parts are skipped, and finishStep gets the failed run with the reason
    // in it.
    if (run.begin()) {
        if (!checkAgain(run, accountingRows, reportRows, outcome, &accounting, &reports))
            return failed();
        if (!accounting && !reports) {
            // Gives back the write lock before a message is shown, so other machines do not wait
            // for the user to close it.
            run.close();
            return nothingToDo();
        }
        // The results are not tested here because a failure stays in the run: exec and scalar then
        // refuse in the reports part as well.
        if (accounting)
            accountingPart(run, accountingRows);
        if (reports)
            reportsPart(run, reportRows);
    }
    finishStep(run, QStringLiteral("khoa"), outcome, done);
    // In silent mode the caller tells the outcome, its failure included.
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
    // At least one flag is still true at this point, so the list has a last entry. Left-out rows
    // and notes concern the whole step and are therefore told once, with the last message.
    texts.last() += leftOutText(outcome.leftOut) + notesText(outcome);
    for (const QString &text : std::as_const(texts))
        Hienthongbao(text, QStringLiteral("ok"));
    return outcome;
}
