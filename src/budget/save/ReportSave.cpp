/*
 * Saves an entered report from the work tables into the finance file. Checks and questions run
 * first, without a write transaction; the digest and duplicate checks are then repeated inside it,
 * followed by header, lines, closing vouchers and stamp. The header must precede the lines,
 * because a new report gets its id there. A failed commit is judged by reading the file again. The
 * header that a save takes is built from the context, which can itself be filled from a stored
 * report for an edit.
 */
#include "budget/save/ReportSave.h"

#include "budget/HeaderLengths.h"
#include "budget/NSCDEntryChecks.h"
#include "budget/NSCDRegister.h"
#include "budget/ReportTypes.h"
#include "budget/lines/Tongmuc4344.h"
#include "budget/save/ClosingVoucher.h"
#include "budget/save/NSCDConnection.h"
#include "budget/save/NumberColumns.h"
#include "budget/save/ReportDigest.h"
#include "budget/save/SummaryClosing.h"
#include "platform/db/CommitFailure.h"
#include "platform/db/StoredText.h"
#include "session/AppState.h"

#include <QSqlQuery>
#include <QSqlRecord>

const QString kNSCDSaveFailed = QStringLiteral("Có lỗi khi đang lưu dữ liệu. Nên kiểm tra lại dữ liệu vừa nhập, sửa.");

namespace {
// One list serves as both the INSERT target and the SELECT source, so the positions agree whatever
// order the two tables have. The id is left out, so the permanent table numbers its own rows; a
// column missing here is not copied.
const QStringList kLineColumns = {
    QStringLiteral("ploaibc"),          QStringLiteral("STT"),
    QStringLiteral("masomuc"),          QStringLiteral("masotieumuc"),
    QStringLiteral("tendonvi"),         QStringLiteral("IDdonvi"),
    QStringLiteral("Sodutoan"),         QStringLiteral("StrSodutoan"),
    QStringLiteral("Sodutoancoso"),     QStringLiteral("StrSodutoancoso"),
    QStringLiteral("Sodutoancqqh"),     QStringLiteral("StrSodutoancqqh"),
    QStringLiteral("Sodutoancqtn"),     QStringLiteral("StrSodutoancqtn"),
    QStringLiteral("Soquyettoan"),      QStringLiteral("StrSoquyettoan"),
    QStringLiteral("Soquyettoancoso"),  QStringLiteral("StrSoquyettoancoso"),
    QStringLiteral("Soquyettoancqqh"),  QStringLiteral("StrSoquyettoancqqh"),
    QStringLiteral("Soquyettoancqtn"),  QStringLiteral("StrSoquyettoancqtn"),
    QStringLiteral("Soluyke"),          QStringLiteral("StrSoluyke"),
    QStringLiteral("Soduyetdutoan"),    QStringLiteral("StrSoduyetdutoan"),
    QStringLiteral("Soduyetquyettoan"), QStringLiteral("StrSoduyetquyettoan"),
    QStringLiteral("SouocTHnamtruoc"),  QStringLiteral("StrSouocTHnamtruoc"),
};

// Columns of both tables but id, in the target's order.
QString commonColumns(NSCDConnection &db, const QString &toSchema, const QString &to, const QString &fromSchema,
                      const QString &from)
{
    // For a target (id, STT, tendonvi) and a source (tendonvi, STT, ghichu) the result is "STT,
    // tendonvi". Names are matched without regard to case, and columns found on one side only are
    // dropped.
    const QStringList source = db.columns(fromSchema, from);
    QStringList both;
    for (const QString &c : db.columns(toSchema, to))
        if (c.compare(QLatin1String("id"), Qt::CaseInsensitive) != 0 && source.contains(c, Qt::CaseInsensitive))
            both << c;
    return both.join(QStringLiteral(", "));
}

// A table that reports no columns counts as absent.
bool workHas(NSCDConnection &c, const QString &table)
{
    return !c.columns(QStringLiteral("ht"), table).isEmpty();
}

// The register name is spliced into SQL as a table name, so callers test it here before they build
// a statement.
bool validBook(const QString &book)
{
    return book.compare(kBaocaoNSCD, Qt::CaseInsensitive) == 0
        || book.compare(kTonghopbaocaoNSCD, Qt::CaseInsensitive) == 0;
}

// The header values the save writes, by column.
QVariantMap headerValues(const NSCDContext &ctx, const NSCDSaveHeader &h, bool adding)
{
    QVariantMap v = h.fields;
    // The row's id must not reach the UPDATE, where it would renumber the report.
    v.remove(QStringLiteral("id"));
    // Only texts are brought to their stored form; numbers and other values pass unchanged.
    for (auto it = v.begin(); it != v.end(); ++it)
        if (it->typeId() == QMetaType::QString)
            *it = storedText(it->toString());
    // The type is set for a new report only; the values inserted from here on replace entries of
    // the same name that came from the boxes.
    if (adding)
        v.insert(QStringLiteral("loaibaocao"), storedText(ctx.Txtloaibaocao));
    v.insert(QStringLiteral("tendonvi"), storedText(h.Txttendonvi));
    v.insert(QStringLiteral("kybaocao"), storedText(ctx.Txtkybaocao));
    v.insert(QStringLiteral("loaidonvi"), storedText(h.Txtloaidonvi));
    v.insert(QStringLiteral("IDphongban"), h.TxtIDphongban);
    return v;
}

// Both modes end in the same UPDATE: a new report first gets a row, whose id is handed back
// through `id`, while an edit comes in with its id already set.
bool writeHeader(NSCDConnection &c, const NSCDContext &ctx, const NSCDSaveHeader &h, qint64 &id)
{
    const QString book = ctx.Txtkieudulieu;
    const bool adding = ctx.isMode("nap");
    const QStringList columns = c.columns(QStringLiteral("main"), book);
    const QVariantMap values = headerValues(ctx, h, adding);
    if (adding) {
        const QString buffer = book + QStringLiteral("temp");
        bool ok;
        // The newest buffer row supplies columns that the boxes do not hold. When the buffer table
        // is absent or empty, a row of defaults is inserted instead, so that there is still an id
        // to update.
        if (workHas(c, buffer)
            && c.scalar(QStringLiteral("SELECT 1 FROM ht.%1 LIMIT 1").arg(dbfile::quoteIdent(buffer))).isValid()) {
            const QString list = commonColumns(c, QStringLiteral("main"), book, QStringLiteral("ht"), buffer);
            ok = c.exec(QStringLiteral("INSERT INTO main.%1 (%2) SELECT %2 FROM ht.%3 ORDER BY rowid DESC LIMIT 1")
                            .arg(book, list, buffer));
        } else {
            ok = c.exec(QStringLiteral("INSERT INTO main.%1 DEFAULT VALUES").arg(book));
        }
        if (!ok)
            return false;
        // Read straight after the INSERT, because the lines and vouchers written later insert rows
        // of their own.
        id = c.lastInsertId();
    }
    QStringList sets;
    QVariantList params;
    // Values whose column this register's table lacks are skipped, as naming them would make the
    // whole UPDATE fail.
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        if (columns.contains(it.key(), Qt::CaseInsensitive)) {
            sets << dbfile::quoteIdent(it.key()) + QStringLiteral(" = ?");
            params << it.value();
        }
    // The id is bound last, since its placeholder stands after those of the SET list.
    params << id;
    if (!c.exec(QStringLiteral("UPDATE main.%1 SET %2 WHERE id = ?").arg(book, sets.join(QStringLiteral(", "))), params))
        return false;
    // A report another machine deleted meanwhile is not saved into nothing.
    return c.scalar(QStringLiteral("SELECT changes()")).toLongLong() == 1;
}

// One UPDATE of the work rows: their numbers from their texts and the
// columns `also` from bound values, given once for the SET and once again,
// in the same order, for the WHERE. A row that already holds them all, as
// on a re-save of the rows the report was read into, is not written again;
// a text differing in letter case only is not the same text.
QString updateFromTexts(NSCDConnection &c, const QString &schema, const QString &table, const QString &type,
                        const QStringList &also)
{
    // With one number column N, whose text reads as X, and `also` = {IDdonvi}, this builds SET N =
    // X, IDdonvi = ? WHERE N IS NOT X OR IDdonvi IS NOT ?, so the caller binds the id twice.
    QStringList sets, differs;
    for (const QString &n : numberColumns(type, c.columns(schema, table))) {
        // IS NOT treats NULL as a comparable value; with <> a row whose number or id is still NULL
        // would not match and would stay unfilled.
        sets << n + QStringLiteral(" = ") + docsoValue(n);
        differs << n + QStringLiteral(" IS NOT ") + docsoValue(n);
    }
    for (const QString &a : also) {
        sets << a + QStringLiteral(" = ?");
        differs << a + QStringLiteral(" IS NOT ? COLLATE BINARY");
    }
    return QStringLiteral("UPDATE %1.%2 SET ").arg(schema, dbfile::quoteIdent(table)) + sets.join(QStringLiteral(", "))
         + QStringLiteral(" WHERE ") + differs.join(QStringLiteral(" OR "));
}

// An edit replaces its lines as a whole: the old ones are deleted and the work rows inserted, so
// line ids do not survive a save. The work rows are updated before they are copied, because the
// copy takes its numbers and report id from them.
bool writeLines(NSCDConnection &c, const NSCDContext &ctx, const NSCDSaveHeader &h, qint64 id)
{
    const QString type = ctx.Txtloaibaocao;
    const bool horizontal = laNgang(type);
    const QString work = horizontal ? h.Bangtam : QStringLiteral("ChitieuNSCDtemp");
    const QString lines = bangDong(ctx.Txtkieudulieu, type, h.Banggoc);
    if (ctx.isMode("sua") && !c.exec(QStringLiteral("DELETE FROM main.%1 WHERE IDdonvi = ?").arg(lines), {id}))
        return false;
    // Having no work table is not an error; the report is then stored with its header alone.
    if (!workHas(c, work))
        return true;
    // Numbers from their texts and the report's id (and unit name) in one pass.
    if (horizontal) {
        // Horizontal tables do not share one fixed layout, so the column list is worked out from
        // the two tables in use.
        const QString list = commonColumns(c, QStringLiteral("main"), lines, QStringLiteral("ht"), work);
        return c.exec(updateFromTexts(c, QStringLiteral("ht"), work, type, {QStringLiteral("IDdonvi")}), {id, id})
            && c.exec(QStringLiteral("INSERT INTO main.%1 (%2) SELECT %2 FROM ht.%3 ORDER BY id")
                          .arg(lines, list, dbfile::quoteIdent(work)));
    }
    // Vertical lines also carry the unit name, hence two bound columns and the values id, unit
    // given twice. They are inserted by STT, with the work id deciding between equal numbers.
    const QString list = kLineColumns.join(QStringLiteral(", "));
    const QString unit = storedText(h.Txttendonvi);
    return c.exec(updateFromTexts(c, QStringLiteral("ht"), work, type, {QStringLiteral("IDdonvi"), QStringLiteral("tendonvi")}),
                  {id, unit, id, unit})
        && c.exec(QStringLiteral("INSERT INTO main.%1 (%2) SELECT %2 FROM ht.ChitieuNSCDtemp ORDER BY STT, id")
                      .arg(lines, list));
}

// Settles the temporary mark before the write.
void settleMark(const NSCDContext &ctx, NSCDSaveHeader &h, const NSCDSaveQuestions &ask)
{
    // A new report takes its mark from the period chosen in the list, without a question; if the
    // box is unticked or the period has no code, the mark that came in stays.
    if (ctx.isMode("nap")) {
        if (ctx.CheckDaduyet && maKyTam(h.Combotenkybaocao))
            h.TxtIDphongban = maKyTam(h.Combotenkybaocao);
        return;
    }
    // In an edit only vertical reports of the received register can change their mark.
    if (!ctx.receivedBook() || laNgang(ctx.Txtloaibaocao))
        return;
    // Unticking clears the mark without asking. With the box ticked, a marked report is asked
    // whether to drop the mark and an unmarked one whether to set it; answering no leaves it as it
    // was.
    if (!ctx.CheckDaduyet)
        h.TxtIDphongban = 0;
    else if (h.TxtIDphongban != 0) {
        if (ask.ask(QStringLiteral("Có muốn bỏ dấu 'Chưa quyết toán' cho báo cáo này không ?")))
            h.TxtIDphongban = 0;
    } else if (ask.ask(QStringLiteral("Có thực sự muốn đánh dấu 'Chưa quyết toán' cho báo cáo này không ?"))) {
        h.TxtIDphongban = maKyTam(ctx.Txtkybaocao);
    }
}

QString workingUnitName()
{
    Hosodonvi profile;
    Napthongtindonvi(app().DulieuHTTK, profile);
    return profile.tendonvi;
}

// Checks, cross-checks and questions on an open connection: Saved when the
// save may write. `bookFields`: the columns of the register's table.
NSCDSaveResult prepare(NSCDConnection &c, const NSCDContext &ctx, NSCDSaveHeader &h, const QString &workingUnit,
                       const NSCDSaveQuestions &ask, const QList<FieldDef> &bookFields)
{
    NSCDSaveResult r;
    // This call also fills h.Txttendonvi, so it has to run before headerValues builds the texts
    // whose lengths are checked.
    QString refusal = Kiemtradauvao(c.db(), ctx, h, workingUnit, [&] { return trungBaocaoTrenManhinh(c.db(), ctx); });
    // The level above refuses a report whose texts are longer than their columns.
    if (refusal.isEmpty() && validBook(ctx.Txtkieudulieu))
        refusal = kiemtraDodaiTieude(bookFields, headerValues(ctx, h, ctx.isMode("nap")));
    if (!refusal.isEmpty()) {
        r.outcome = NSCDSaveOutcome::Refused;
        r.message = refusal;
        return r;
    }
    if (!h.Cotaochungtu) {
        const QString findings = Kiemtracheo(c.db(), ctx, h, workingUnit, app().Niendo);
        // Yes means going back to look at the findings. No lets the save go on, and so does an
        // unset question, because ask() then returns false.
        if (!findings.isEmpty() && ask.ask(cauhoiKiemtra(findings))) {
            r.outcome = NSCDSaveOutcome::Review;
            r.message = findings;
            return r;
        }
    }
    // Left until nothing can refuse the save or send it back, so the user is not asked about the
    // mark of a report that will not be written.
    settleMark(ctx, h, ask);
    // Here the outcome only means that writing may start; nothing is stored yet.
    r.outcome = NSCDSaveOutcome::Saved;
    return r;
}

// What a save leaves in the finance file: the change count of its stamp
// and the report's digest.
struct WrittenReport {
    QVariant count;
    QByteArray digest;
    bool operator==(const WrittenReport &o) const { return count == o.count && digest == o.digest; }
};

WrittenReport daGhi(Database &db, const QString &schema, const QString &book, qint64 id)
{
    WrittenReport w;
    w.count = db.scalar(QStringLiteral("SELECT solanupdate FROM %1.khoa LIMIT 1").arg(schema));
    // Without a readable count or digest the result carries an empty digest, which the caller
    // takes as no proof of what was stored.
    if (!w.count.isValid() || !storedReportDigest(db, schema, book, id, &w.digest))
        w.digest.clear();
    return w;
}

// Takes the connection's last error, so it is called before the rollback.
NSCDSaveResult failed(NSCDConnection &c)
{
    NSCDSaveResult r;
    r.outcome = NSCDSaveOutcome::Failed;
    r.message = kNSCDSaveFailed;
    r.error = c.lastError();
    return r;
}

// The checks a save repeats under the write lock on its own connection: the
// edited report is still the one that was opened, and no report of the
// same unit, type and period came in. Saved when the save may write.
NSCDSaveResult kiemtraTrongGiaodich(NSCDConnection &c, const NSCDContext &ctx, qint64 id)
{
    NSCDSaveResult r;
    r.outcome = NSCDSaveOutcome::Saved;
    // A new report has no digest to start from, so only the duplicate check applies to it.
    if (ctx.isMode("sua")) {
        switch (compareStoredReport(c.db(), QStringLiteral("main"), ctx.Txtkieudulieu, id, ctx.editBase)) {
        case StoredReport::Unchanged: break;
        case StoredReport::Changed: r.message = reportChangedMessage(); break;
        case StoredReport::Gone: r.message = reportGoneMessage(); break;
        // A read error is a failure with its reason, not a refusal: nothing is known about the
        // report.
        case StoredReport::Unreadable: return failed(c);
        }
    }
    // A changed or deleted report keeps its own message; the duplicate check runs only when there
    // is none.
    if (r.message.isEmpty())
        r.message = trungBaocaoTrenManhinh(c.db(), ctx);
    if (!r.message.isEmpty())
        r.outcome = NSCDSaveOutcome::Refused;
    return r;
}
} // namespace

// The register and the direction of the type choose the table. Vertical types have one table per
// register. A horizontal type of the received register goes to chitietTHSNCT, whatever `banggoc`
// says.
QString bangDong(const QString &book, const QString &type, const QString &banggoc)
{
    const bool received = laSoNhan(book);
    if (!laNgang(type))
        return received ? QStringLiteral("chitieuNSCD") : QStringLiteral("chitieutonghopNSCD");
    if (received)
        return QStringLiteral("chitietTHSNCT");
    // NSCDSaveHeader starts with chitietTHSNCT, the received register's table, so that name counts
    // as no choice here and the type decides. For an "S84-" type it leads to TonghopchitietTHNSCD,
    // while any other name given is used as it is.
    if (!banggoc.isEmpty() && banggoc.compare(QLatin1String("chitietTHSNCT"), Qt::CaseInsensitive) != 0)
        return banggoc;
    return laLoai(type, QStringLiteral("S84-")) || laLoai(type, QStringLiteral("S83-"))
             ? QStringLiteral("TonghopchitietTHNSCD")
             : QStringLiteral("tonghopchitietTHSNCT");
}

// Does not begin, commit or roll back: after false the caller must roll back, as part of the rows
// may already be written.
bool ghiBaocao(NSCDConnection &c, const NSCDContext &ctx, const NSCDSaveHeader &h, const QString &workingUnit,
               qint64 &id, QString *notice)
{
    if (!validBook(ctx.Txtkieudulieu) || !writeHeader(c, ctx, h, id) || !writeLines(c, ctx, h, id))
        return false;
    const QString year = app().Niendo;
    const QString type = ctx.Txtloaibaocao;
    if (laQuyettoanDonvi(ctx.Txtkieudulieu, year, type, h.Txttendonvi, workingUnit)) {
        // The nine-month period is stored without a closing voucher, since the condition ends
        // before the voucher is written.
        if (ctx.Txtkybaocao.trimmed().compare(QStringLiteral("9 tháng đầu năm"), Qt::CaseInsensitive) != 0
            && !Ghichungtuketchuyen(c, ctx.Txtkybaocao, year, id))
            return false;
    } else if (maLoai(type) == QLatin1String("S84-")) {
        // A refusal does not undo the report: it is saved without these vouchers and the reason
        // travels in `notice`. Only a failure while creating them makes the save fail.
        const QString refusal = KiemtraCTketchuyen(c.db(), type, ctx.Txtkybaocao, year);
        if (!refusal.isEmpty()) {
            if (notice)
                *notice = refusal;
        } else {
            // The vouchers need the id of the stored report, which the context of a new report
            // does not have yet, so a copy carries it.
            NSCDContext book = ctx;
            book.IDbaocao = id;
            if (!TaoCTketchuyen(c, book, chungtuKetchuyenKy(c.db(), ctx.Txtkybaocao, year), year))
                return false;
        }
    }
    return c.stamp();
}

// The header comes by value: the checks and the mark's questions alter this copy, not the caller's
// header.
NSCDSaveResult Ghibaocao(const NSCDContext &ctx, NSCDSaveHeader h, const NSCDSaveQuestions &ask)
{
    NSCDConnection c;
    if (!c.open())
        return failed(c);
    const QString workingUnit = workingUnitName();
    NSCDSaveResult r = prepare(c, ctx, h, workingUnit, ask, c.db().fields(ctx.Txtkieudulieu));
    if (r.outcome != NSCDSaveOutcome::Saved)
        return r;
    // A new report starts from 0 and gets its id when the header is written.
    qint64 id = ctx.isMode("nap") ? 0 : ctx.IDbaocao;
    if (!c.begin())
        return failed(c);
    // What was asked and checked above ran before the write lock: another
    // machine may have changed the report, or saved the same one, meanwhile.
    const NSCDSaveResult locked = kiemtraTrongGiaodich(c, ctx, id);
    if (locked.outcome != NSCDSaveOutcome::Saved) {
        c.rollback();
        return locked;
    }
    if (!ghiBaocao(c, ctx, h, workingUnit, id, &r.notice)) {
        // The result is built before the rollback so that it keeps the error of the failed write.
        NSCDSaveResult f = failed(c);
        c.rollback();
        return f;
    }
    // Read inside the transaction, while the new rows are visible on this connection, to have
    // something to compare with if the commit fails.
    const WrittenReport written = daGhi(c.db(), QStringLiteral("main"), ctx.Txtkieudulieu, id);
    if (!c.commit()) {
        NSCDSaveResult f = failed(c);
        // Asked before the rollback, while the commit is still the connection's latest step.
        const bool disk = lastCommitMayHaveStored(c.db());
        c.rollback();
        // A commit may fail after the point that stores it (a flush of the
        // folder): the report counts by what the file holds, and the disk's
        // failure is told all the same.
        const QString told = mayBeStoredText(QStringLiteral("báo cáo"), f.error);
        // After the rollback the file shows what was really stored. The count is compared along
        // with the digest, because an edit that alters no value has the same digest before and
        // after. A match means the report is saved, even though the commit returned an error.
        if (!written.digest.isEmpty() && daGhi(c.db(), QStringLiteral("main"), ctx.Txtkieudulieu, id) == written) {
            r.id = id;
            if (disk) {
                r.diskFailed = true;
                // A refusal of the closing vouchers may already be in the notice, so the disk's
                // message is added below it.
                r.notice = r.notice.isEmpty() ? told : r.notice + QStringLiteral("\r\n") + told;
            }
            return r;
        }
        // The file does not show the written report, yet the disk failed during the commit, so the
        // general failure text gives way to one that leaves the result open.
        if (disk) {
            f.diskFailed = true;
            f.message = told;
        }
        return f;
    }
    r.id = id;
    return r;
}

NSCDSaveHeader tieudeGhi(const NSCDContext &ctx, qint64 IDphongban)
{
    NSCDSaveHeader h;
    const NSCDHeaderText &t = ctx.header;
    h.Txttendonvi = t.Txttendonvi;
    h.Txtloaidonvi = t.Txtloaidonvi;
    h.Combotenkybaocao = ctx.Txtkybaocao;
    h.TxtIDphongban = IDphongban;
    // Every other box bound to the header row.
    const std::pair<const char *, QString> fields[] = {
        {"Madonvi", t.Txtmadonvi},           {"matt", t.txtmatt},
        {"khoidonvi", t.Txtkhoidonvi},       {"tencaptrenTT", t.TxttencaptrenTT},
        {"tendonvicap2", t.TxtTendonvicap2}, {"tendonvicap3", t.TxtTendonvicap3},
        {"loaits", ctx.TxtloaiTS},           {"thuyetminh", t.Txtthuyetminh},
        {"nhanxet", t.Txtnhanxet}};
    // The keys are column names of the register; writeHeader later drops those its table lacks.
    for (const auto &[column, value] : fields)
        h.fields.insert(QLatin1String(column), value);
    // Only "S84-" and "S83-" reports outside the received register use the other work table; the
    // rest keep the default from NSCDSaveHeader.
    const bool book = laLoai(ctx.Txtloaibaocao, QStringLiteral("S84-")) || laLoai(ctx.Txtloaibaocao, QStringLiteral("S83-"));
    if (!ctx.receivedBook() && book)
        h.Bangtam = QStringLiteral("TonghopchitietTHNSCDtemp");
    h.Banggoc = bangDong(ctx.Txtkieudulieu, ctx.Txtloaibaocao);
    return h;
}

// The context must already name its register. On false neither the context nor the header has been
// touched.
bool napTieudeLuu(Database &finance, qint64 id, NSCDContext &ctx, NSCDSaveHeader &h)
{
    if (!validBook(ctx.Txtkieudulieu))
        return false;
    QSqlQuery q = finance.query(QStringLiteral("SELECT * FROM %1 WHERE id = ?").arg(ctx.Txtkieudulieu), {id});
    if (!q.next())
        return false;
    const QSqlRecord row = q.record();
    // A column that the register does not have reads as empty text, so one list of names serves
    // both registers.
    auto text = [&](const char *column) {
        const int i = row.indexOf(QLatin1String(column));
        return i < 0 ? QString() : row.value(i).toString();
    };
    ctx.IDbaocao = id;
    ctx.Txtloaibaocao = text("loaibaocao");
    ctx.Txtkybaocao = text("kybaocao");
    ctx.Mtxttendonvi = text("tendonvi");
    ctx.TxtloaiTS = text("loaits");
    NSCDHeaderText &b = ctx.header;
    b.Txttendonvi = ctx.Mtxttendonvi;
    b.Txtloaidonvi = text("loaidonvi");
    b.Txtkhoidonvi = text("khoidonvi");
    b.Txtmadonvi = text("Madonvi");
    b.txtmatt = text("matt");
    b.TxttencaptrenTT = text("tencaptrenTT");
    b.TxtTendonvicap2 = text("tendonvicap2");
    b.TxtTendonvicap3 = text("tendonvicap3");
    b.Txtthuyetminh = text("thuyetminh");
    b.Txtnhanxet = text("nhanxet");
    // Built only now, because tieudeGhi takes its values from the context filled above.
    h = tieudeGhi(ctx, text("IDphongban").toLongLong());
    // The tick follows the stored mark, so that saving without touching the box does not clear it
    // in settleMark.
    ctx.CheckDaduyet = h.TxtIDphongban != 0;
    return true;
}

// Refusals and uncertain saves form separate blocks, since a report in the second may be stored
// after all. The leading tag is added only when there is something to tell; otherwise the text is
// empty.
QString thongbaoGhilai(const NSCDResaveResult &r)
{
    QStringList parts;
    if (!r.reasons.isEmpty())
        parts << QStringLiteral("Không ghi lại được:\r\n") + r.reasons.join(QStringLiteral("\r\n"));
    if (!r.unsure.isEmpty())
        parts << QStringLiteral("Ổ đĩa bị lỗi khi ghi lại các báo cáo sau: báo cáo có thể đã được lưu, cũng có thể "
                                "chưa. Cần kiểm tra ổ đĩa, rồi xem lại các báo cáo này:\r\n")
                     + r.unsure.join(QStringLiteral("\r\n"));
    if (parts.isEmpty())
        return {};
    return QStringLiteral("(căn trái)") + parts.join(QStringLiteral("\r\n"));
}
