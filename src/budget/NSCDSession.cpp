/*
 * Carries one budget report from the register through editing to the save. The context m_ctx names
 * the report, its type and its mode, and m_rows is the cursor over the lines on show, taken from
 * the finance file for a stored report and from the work database for one being entered. A typed
 * cell passes through the cell rules, the row update and the roll-up in one transaction, after
 * which m_rows is read again. open() has to come before buildLines(), because the work tables are
 * filled through the files it attaches, and buildLines() before typing or saving.
 */
#include "budget/NSCDSession.h"

#include "budget/HeaderLengths.h"
#include "budget/NSCDCellRules.h"
#include "budget/NSCDRegister.h"
#include "budget/ReportGrids.h"
#include "budget/ReportTypes.h"
#include "budget/consolidation/Tonghopbaocao.h"
#include "budget/lines/AssetLines.h"
#include "budget/lines/LineEngine.h"
#include "budget/lines/LineTable.h"
#include "budget/lines/TotalRules.h"
#include "budget/save/ReportDelete.h"
#include "platform/db/Database.h"
#include "platform/db/StoredText.h"
#include "session/AppState.h"

#include <QRegularExpression>

#include <algorithm>
#include <utility>

#include <sqlite3.h>

namespace {

// A refusal, or the findings of a review, on one line: "- " items joined by "; ".
QString motDong(const QString &message)
{
    // Runs of line breaks split as one, and pieces that trim to nothing are dropped: "- A\r\n\r\n-
    // B" becomes "A; B".
    QStringList parts;
    for (QString part : message.split(QRegularExpression(QStringLiteral("[\r\n]+")))) {
        part = part.trimmed();
        if (part.startsWith(QLatin1String("- ")))
            part = part.mid(2).trimmed();
        if (!part.isEmpty())
            parts << part;
    }
    return parts.join(QStringLiteral("; "));
}

// A typed text longer than its column is refused where it is typed, as the
// save and the level above would refuse it; "" when every changed text fits.
QString tooLongText(Database &work, const QString &table, const GridDef &def, const QStringList &before,
                    const QStringList &after)
{
    QList<FieldDef> fields;
    for (int i = 0; i < def.columns.size(); ++i) {
        // value(i) gives an empty text past the end of a list, and a null text equals an empty
        // one, so a short row is not mistaken for a change.
        if (after.value(i) == before.value(i))
            continue;
        // The column sizes are read at the first changed text and kept for the rest of the row; an
        // unchanged row costs no look at the table.
        if (fields.isEmpty())
            fields = work.fields(table);
        // A size of 0 or less is taken as no limit. With a size of 10, a text of 10 characters
        // passes and one of 11 is refused with both numbers in the message.
        const int size = doDaiCot(fields, def.columns[i].field);
        if (size > 0 && after.value(i).size() > size)
            return QStringLiteral("%1 dài %2 ký tự, quá độ dài %3 ký tự cho phép. Cần sửa lại cho ngắn hơn!")
                .arg(def.columns[i].caption.simplified())
                .arg(after.value(i).size())
                .arg(size);
    }
    return {};
}

} // namespace

bool NSCDSession::open(QString *error)
{
    AppState &s = app();
    if (Taoquerynscd(s.DulieuTCCD, s.DulieuHT, s.FileTCCD, s.FileHTTK))
        return true;
    if (error)
        *error = s.DulieuTCCD.lastError();
    return false;
}

void NSCDSession::close()
{
    // The rows are let go first, since they were read over the two connections whose views and
    // attached files are dropped next.
    m_rows = Recordset();
    Xoaquerynscd(app().DulieuTCCD, app().DulieuHT);
}

bool NSCDSession::openStored(qint64 id, QString *error)
{
    // The grid is set even if the query then fails; rowTexts() takes its column list from this
    // name, so it has to follow the type before rows are read.
    m_ctx.Tenluoihientai = Hienluoibaocao(m_ctx.Txtloaibaocao).grid;
    const BoundQuery q = dongBaocao(m_ctx.Txtkieudulieu, m_ctx.Txtloaibaocao, id, m_ctx.Optionmadonvi);
    m_rows = Recordset::fromQuery(app().DulieuTCCD, q.sql, q.values);
    if (m_rows.isOpen())
        return true;
    if (error)
        *error = m_rows.lastError();
    return false;
}

QString NSCDSession::workTable() const
{
    // A horizontal type uses the table named in the context, which is filled in when the work
    // tables are built, so the name may be empty before that. The vertical types share one table.
    return laNgang(m_ctx.Txtloaibaocao) ? m_ctx.Bangtam : QStringLiteral("ChitieuNSCDtemp");
}

bool NSCDSession::openWork(QString *error)
{
    const bool ngang = laNgang(m_ctx.Txtloaibaocao);
    m_ctx.Tenluoihientai = Hienluoibaocao(m_ctx.Txtloaibaocao).grid;
    // Vertical lines follow STT, with id settling ties. Horizontal rows follow id alone, and
    // addRow() depends on that when it takes the last row as the one just inserted.
    m_rows = Recordset::fromTable(app().DulieuHT, workTable(), {}, {}, ngang ? QStringLiteral("id") : QStringLiteral("STT, id"));
    if (m_rows.isOpen())
        return true;
    if (error)
        *error = m_rows.lastError();
    return false;
}

void NSCDSession::clearRows()
{
    m_rows = Recordset();
}

void NSCDSession::reloadRows()
{
    // The place is kept by position, not by id. On the last of 10 rows (bookmark 9), after one row
    // is deleted, 9 < 9 fails and the cursor stays where requery() left it.
    const int at = m_rows.bookmark();
    m_rows.requery();
    if (at >= 0 && at < m_rows.recordCount())
        m_rows.setBookmark(at);
}

QStringList NSCDSession::rowTexts(int row) const
{
    // An unknown grid or a row out of range gives an empty list, which acceptCell() takes as
    // nothing to do.
    QStringList texts;
    const GridDef *def = gridDef(m_ctx.Tenluoihientai);
    if (!def || row < 0 || row >= m_rows.recordCount())
        return texts;
    // Reading a row means moving the shared cursor, hence the cast in a const method; the old
    // position is put back before returning, so callers keep their place.
    auto &rows = const_cast<Recordset &>(m_rows);
    const int at = rows.bookmark();
    rows.setBookmark(row);
    for (const GridColumn &col : def->columns)
        texts << rows.value(col.field).toString();
    rows.setBookmark(at);
    return texts;
}

NSCDCellContext NSCDSession::cellContext(const QString &lastMessage) const
{
    NSCDCellContext c;
    c.grid = m_ctx.Tenluoihientai;
    c.type = m_ctx.Txtloaibaocao;
    c.received = m_ctx.receivedBook();
    // The unit comes from the header of the report, the working unit from the profile; the two can
    // differ in a received report.
    c.unit = m_ctx.header.Txttendonvi;
    c.workingUnit = m_ctx.profile.tendonvi;
    c.unitType = m_ctx.header.Txtloaidonvi;
    c.lastMessage = lastMessage;
    return c;
}

bool NSCDSession::typable(int column) const
{
    if (m_ctx.viewing())
        return false;
    // The rule is asked with just grid and type and an empty row, so the answer concerns the
    // column and not what a given row holds.
    NSCDCellContext c;
    c.grid = m_ctx.Tenluoihientai;
    c.type = m_ctx.Txtloaibaocao;
    return laOGo(c, {}, column);
}

bool NSCDSession::acceptsNewRow() const
{
    // Type and grid must both be horizontal, since the grid on show may lag behind the type in the
    // context, and the work table must already be named.
    return !m_ctx.viewing() && laNgang(m_ctx.Txtloaibaocao) && laLuoiNgang(m_ctx.Tenluoihientai) && m_rows.isOpen()
           && !m_ctx.Bangtam.isEmpty();
}

int NSCDSession::addRow(QString *error)
{
    if (!acceptsNewRow())
        return -1;
    Database &work = app().DulieuHT;
    const QString table = workTable();
    // Without GROUP BY the max() query yields one row even on an empty table, so exactly one row
    // goes in: STT 1 when the table is empty, 6 when the highest is 5.
    if (!work.exec(QStringLiteral("INSERT INTO %1 (STT) SELECT ifnull(max(STT), 0) + 1 FROM %1").arg(table))) {
        if (error)
            *error = work.lastError();
        return -1;
    }
    // The rowid belongs to this connection's latest insert, so it is read before anything else can
    // insert. dropBlankAdded() later checks the row by this id.
    m_added << work.scalar(QStringLiteral("SELECT last_insert_rowid()")).toLongLong();
    reloadRows();
    m_rows.setBookmark(m_rows.recordCount() - 1);
    return m_rows.recordCount() - 1;
}

bool NSCDSession::dropBlankAdded(QString *error)
{
    const QList<qint64> added = std::exchange(m_added, {});
    // Rows are appended to horizontal reports alone, so a vertical one has nothing to drop.
    if (added.isEmpty() || !laNgang(m_ctx.Txtloaibaocao))
        return true;
    QVariantList blank;
    for (int row = 0; row < m_rows.recordCount(); ++row) {
        const QStringList texts = rowTexts(row);
        // rowTexts() has put the cursor back where it was, so the row is selected again to read
        // its id.
        const qint64 id = [&] {
            m_rows.setBookmark(row);
            return m_rows.value(QStringLiteral("id")).toLongLong();
        }();
        // Nothing typed but the number the row was given.
        if (added.contains(id) && std::all_of(texts.begin() + 1, texts.end(), [](const QString &t) { return t.trimmed().isEmpty(); }))
            blank << id;
    }
    if (blank.isEmpty())
        return true;
    // One statement: all of them or none.
    Database &work = app().DulieuHT;
    // One mark per id, so three blank rows give "IN (?,?,?)" with the ids bound in the same order.
    const QStringList marks(blank.size(), QStringLiteral("?"));
    if (!work.exec(QStringLiteral("DELETE FROM %1 WHERE id IN (%2)").arg(workTable(), marks.join(QLatin1Char(','))), blank)) {
        if (error)
            *error = work.lastError();
        return false;
    }
    reloadRows();
    return true;
}

// Stores the columns in which the two rows differ, which may be more than the typed one when the
// cell rules changed others. Equal rows succeed without a statement.
bool NSCDSession::write(int row, const QStringList &before, const QStringList &after, QString *error)
{
    const GridDef *def = gridDef(m_ctx.Tenluoihientai);
    QStringList set;
    QVariantList values;
    for (int i = 0; i < def->columns.size(); ++i)
        if (after.value(i) != before.value(i)) {
            // The column name comes from the grid definition and goes into the SQL text, while the
            // value travels bound. Two changed columns give "SET a = ?, b = ? WHERE id = ?".
            set << def->columns[i].field + QStringLiteral(" = ?");
            values << storedText(after.value(i));
        }
    if (set.isEmpty())
        return true;
    m_rows.setBookmark(row);
    // The id is appended last because its mark is the last one in the statement.
    values << m_rows.value(QStringLiteral("id"));
    Database &work = app().DulieuHT;
    if (work.exec(QStringLiteral("UPDATE %1 SET %2 WHERE id = ?").arg(workTable(), set.join(QStringLiteral(", "))),
                  values))
        return true;
    *error = work.lastError();
    return false;
}

// Brings the lines that depend on the written row up to date, inside the transaction acceptCell()
// opened. m_rows must stand on that row: it has not been read again since the update, so just its
// id is taken from it, and the new texts come from `row`.
bool NSCDSession::rollUp(int after, const QStringList &row, QString *error)
{
    Database &work = app().DulieuHT;
    switch (AfterRowWrite(after)) {
    case AfterRowWrite::RecalcRow: {
        // The recalculation takes its state, scope and target row from the context, so they are
        // set before the call. acceptCell() puts the old context back if the write fails.
        m_ctx.Trangthai = QStringLiteral("tinhlaidong40");
        m_ctx.Phamvitinh = QStringLiteral("donghienhanh");
        m_ctx.Mucsua = row.value(1);
        m_ctx.Tieumucsua = row.value(2);
        m_ctx.Iddongsua = m_rows.value(QStringLiteral("id")).toLongLong();
        LineTable lines(work, laMotLoai(m_ctx.Txtloaibaocao, {"B20-"}));
        QString sub = m_ctx.Tieumucsua;
        if (Tinhlaidongtong(m_ctx, lines, m_ctx.Phamvitinh, m_ctx.Mucsua, sub, m_ctx.Iddongsua))
            return true;
        *error = lines.error().isEmpty() ? work.lastError() : lines.error();
        return false;
    }
    case AfterRowWrite::SubItems29:
    case AfterRowWrite::AssetRollup: {
        // The row's numbers from its twins, then the lines above it.
        const bool assets = AfterRowWrite(after) == AfterRowWrite::AssetRollup;
        // The flag tells the line table whether it holds asset lines; it also picks which of the
        // two roll-ups runs below.
        LineTable lines(work, assets);
        if (!lines.Docsodoc(m_rows.value(QStringLiteral("id")).toLongLong())) {
            *error = lines.error().isEmpty() ? work.lastError() : lines.error();
            return false;
        }
        return assets ? congTSCD(work, row.value(2), error) : congTieumuc29(work, error);
    }
    case AfterRowWrite::None:
        break;
    }
    return true;
}

NSCDCellOutcome NSCDSession::acceptCell(int row, int column, const QString &typed, const QString &lastMessage)
{
    NSCDCellOutcome o;
    if (m_ctx.viewing() || !gridDef(m_ctx.Tenluoihientai))
        return o;
    // This copy serves twice: the rules judge the typed text against it, and write() finds the
    // changed columns by comparing with it.
    const QStringList before = rowTexts(row);
    if (before.isEmpty())
        return o;
    const NSCDCellContext cell = cellContext(lastMessage);
    if (xoaThongbaoTruoc(m_ctx.Tenluoihientai))
        app().Noidungthongbao.clear();
    const NSCDCellResult r = chapnhanO(cell, before, column, typed);
    o.message = r.message;
    o.noRegroup = r.noRegroup;
    // A refusal leaves before the transaction, with the message of the rules already in the
    // outcome.
    if (!r.accepted)
        return o;
    Database &work = app().DulieuHT;
    // rollUp() writes its scope and row into the context, so a copy is needed to undo that along
    // with the database changes.
    const NSCDContext kept = m_ctx;
    QString error;
    // write() and rollUp() read the row's id from the cursor, so it must stand on the edited row
    // from here on.
    m_rows.setBookmark(row);
    if (const QString over = tooLongText(work, workTable(), *gridDef(m_ctx.Tenluoihientai), before, r.row);
        !over.isEmpty()) {
        o.message = over;
        return o;
    }
    // A deferred transaction: each statement locks only the file it touches,
    // and the cell and its roll-up touch the work file alone (BEGIN IMMEDIATE
    // would reserve the attached finance and reference files too).
    bool ok = work.exec(QStringLiteral("BEGIN"));
    // The chain stops at the first failure, so the roll-up does not run on a row that was not
    // written, nor COMMIT after a failed roll-up.
    ok = ok && write(row, before, r.row, &error) && rollUp(int(r.after), r.row, &error);
    ok = ok && work.exec(QStringLiteral("COMMIT"));
    if (!ok) {
        // The reason is taken before the rollback, which could replace the connection's last
        // error.
        o.error = error.isEmpty() ? work.lastError() : error;
        // SQLite returns 0 here while a transaction is open. After a failed BEGIN, or an error on
        // which SQLite rolled back by itself, there is nothing left to undo and a ROLLBACK would
        // itself fail.
        if (sqlite3_get_autocommit(work.handle()) == 0)
            work.undo(QStringLiteral("ROLLBACK"));
        m_ctx = kept;
    } else {
        o.written = true;
        o.rowMessage = r.rowMessage;
    }
    // Read again after a failure too, so the row shows what the table holds and not what was
    // typed.
    reloadRows();
    m_rows.setBookmark(row);
    return o;
}

bool NSCDSession::startNew(QString *error)
{
    return Taobangtieudetam(app().DulieuTCCD, app().DulieuHT, m_ctx.Txtkieudulieu, error);
}

bool NSCDSession::writeNewHeader(QString *error)
{
    // A header is written in mode Nap alone; in another mode this succeeds without touching the
    // buffer.
    return m_ctx.mode() != NSCDMode::Nap || Ghitieudetam(app().DulieuHT, m_ctx, error);
}

template <class Step> bool NSCDSession::engineStep(Step step)
{
    // The header is refreshed whether or not the step succeeded, because a step can set header
    // values before it fails.
    const bool ok = step();
    if (m_headerSet)
        m_headerSet();
    return ok;
}

WorkTablesResult NSCDSession::buildLines(qint64 id)
{
    WorkTablesResult r;
    // The rebuilt table gives its rows new ids, and one of them could equal an id remembered from
    // the report before.
    m_added.clear();
    engineStep([&] {
        // The asset categories in use come into the layout; a failure leaves
        // the orders as they are (the assets left out are named later).
        if (laLoai(m_ctx.Txtloaibaocao, QStringLiteral("B20-")))
            orderCategoriesInUse(app().DulieuHTTK, app().DulieuVTTS);
        r = Taobangtamchitieu(app().DulieuTCCD, app().DulieuHT, m_ctx, id);
        // The rows are opened when the tables were built; a failure to open them lands in the same
        // error text, so one check covers both.
        if (r.error.isEmpty())
            openWork(&r.error);
        return r.error.isEmpty();
    });
    return r;
}

bool NSCDSession::recalcAll()
{
    return engineStep([&] {
        m_ctx.Trangthai = QStringLiteral("tinhlaidong40");
        m_ctx.Phamvitinh = QStringLiteral("tatca");
        // Row id 0 goes with the scope "tatca": no single row is the target, unlike the one-row
        // scope set in rollUp().
        m_ctx.Iddongsua = 0;
        const bool ok = chayTinhlaidongtong(m_ctx, app().DulieuHT, m_ctx.Phamvitinh, m_ctx.Mucsua, m_ctx.Tieumucsua, 0);
        // The rows are read again even if the calculation failed, so the grid agrees with the
        // table.
        reloadRows();
        return ok;
    });
}

bool NSCDSession::fillReferences(const QString &request)
{
    return engineStep([&] {
        // Figures come from the finance file for the year in use and go into the work table;
        // `request` selects the columns.
        const bool ok = chayTrichsolieukytruoc(m_ctx, app().DulieuHT, app().DulieuTCCD, app().Niendo, request);
        reloadRows();
        return ok;
    });
}

bool NSCDSession::staffLine()
{
    return engineStep([&] {
        const bool ok = chayKhoitaodongcanbo(m_ctx, app().DulieuHT, app().DulieuHTTK);
        reloadRows();
        return ok;
    });
}

bool NSCDSession::takeFromBooks()
{
    return engineStep([&] {
        AppState &s = app();
        // Each step tells its own failure; the next one does not run.
        bool ok = chayTrichdulieuketoan(m_ctx, s.DulieuHT, s.Niendo)
                  && chayKhoitaodongcanbo(m_ctx, s.DulieuHT, s.DulieuHTTK);
        // Whatever an earlier step left in this field is dropped before the cumulative request,
        // even when a failure above keeps that request from running.
        m_ctx.Khoathamchieu.clear();
        ok = ok && chayTrichsolieukytruoc(m_ctx, s.DulieuHT, s.DulieuTCCD, s.Niendo, QStringLiteral("luyke"));
        // Opened anew instead of requeried, and after a failure as well, so the window shows what
        // the table now holds.
        openWork();
        return ok;
    });
}

bool NSCDSession::consolidate()
{
    return engineStep([&] {
        AppState &s = app();
        // The summary takes both file names besides the open connections, and afterwards the lines
        // are opened from the work table like those of a typed report.
        const bool ok = Tonghopbaocao(m_ctx, s.DulieuHT, s.DulieuTCCD, s.FileTCCD, s.FileHTTK);
        openWork();
        return ok;
    });
}

QString NSCDSession::workingUnit()
{
    // The profile is reloaded on every call, so a unit name changed in the reference file since
    // the window opened is the one used.
    Napthongtindonvi(app().DulieuHTTK, m_ctx.profile);
    return m_ctx.profile.tendonvi;
}

NSCDSaveResult NSCDSession::save(const NSCDSaveHeader &h, const NSCDSaveQuestions &ask)
{
    // Blank appended rows must be gone before Ghibaocao() reads the work table, or they would be
    // stored with the report. If they cannot be removed, the save ends here.
    if (QString error; !dropBlankAdded(&error)) {
        NSCDSaveResult failed;
        failed.outcome = NSCDSaveOutcome::Failed;
        failed.message = kNSCDSaveFailed;
        failed.error = error;
        return failed;
    }
    const NSCDSaveResult r = Ghibaocao(m_ctx, h, ask);
    if (r.outcome == NSCDSaveOutcome::Saved)
        m_ctx.IDbaocao = r.id;
    return r;
}

bool NSCDSession::deleteReport(qint64 id, QString *error, bool *gone)
{
    return Xoabaocao(m_ctx.Txtkieudulieu, id, workingUnit(), error, gone);
}

bool NSCDSession::deleteRow(const QString &table, qint64 rowId, QString *error)
{
    // The id may stay in m_added; dropBlankAdded() looks at rows still in the table, so a deleted
    // one is passed over.
    const bool ok = Xoadongbaocao(table, rowId, error);
    reloadRows();
    return ok;
}

NSCDResaveResult NSCDSession::resaveAll(const QList<qint64> &ids, const NSCDSaveQuestions &ask)
{
    NSCDResaveResult r;
    const NSCDContext kept = m_ctx;
    for (qint64 id : ids) {
        // Loading a report and building its lines both change the context, so each pass starts
        // from the one the caller had.
        m_ctx = kept;
        NSCDSaveHeader h;
        // A report another machine deleted meanwhile is passed over.
        if (!napTieudeLuu(app().DulieuTCCD, id, m_ctx, h) || laNgang(m_ctx.Txtloaibaocao))
            continue;
        const QString name = maLoai(m_ctx.Txtloaibaocao) + QLatin1Char(' ') + m_ctx.Mtxttendonvi;
        // "&Sửa": the stored lines merged with the chart, the totals recalculated.
        m_ctx.setMode(NSCDMode::Sua);
        // The mode has to be Sua by now: Taobangtamchitieu() copies the stored lines in that mode
        // and otherwise lays out an empty chart.
        QString error = buildLines(id).error;
        // Recalculation is limited to the types that ask for it on editing; for the others the
        // stored totals go into the save as merged.
        if (error.isEmpty() && tinhlaiKhiSua(m_ctx.Txtloaibaocao) && !recalcAll())
            error = app().DulieuHT.lastError();
        // "&Ghi đĩa"; a refused or stopped save leaves the report as stored.
        NSCDSaveResult saved;
        if (error.isEmpty())
            saved = save(tieudeGhi(m_ctx, h.TxtIDphongban), ask);
        else
            saved.error = error;
        if (saved.diskFailed)
            r.unsure << name;
        // Three ways out: saved, failed, or refused for the remaining outcomes. A refusal with the
        // message "- A\n- B" adds the name to `refused` and "name: A; B" to `reasons`.
        if (saved.outcome == NSCDSaveOutcome::Saved) {
            ++r.saved;
            continue;
        }
        if (saved.outcome == NSCDSaveOutcome::Failed) {
            r.failed << name;
            // The first error is kept, while the names of later failures are still collected.
            if (r.error.isEmpty())
                r.error = saved.error;
            // One the disk failed may be stored: named as such, not as not saved.
            if (!saved.diskFailed)
                r.reasons << name + QStringLiteral(": ") + kNSCDSaveFailed;
        } else {
            r.refused << name;
            r.reasons << name + QStringLiteral(": ") + motDong(saved.message);
        }
    }
    // The last edit is abandoned: the window shows the register again.
    m_ctx = kept;
    clearRows();
    // Refused reports do not clear `ok`; they are told through `refused` and `reasons`.
    r.ok = r.failed.isEmpty();
    return r;
}

NSCDTemporaryResult NSCDSession::makeTemporary(const QString &period)
{
    return LapbaocaotamNSCD(period, workingUnit(), m_ctx.Dungtaikhoan);
}

int NSCDSession::deleteTemporary(const QString &period, QString *error)
{
    return XoabaocaotamNSCD(period, error);
}

GuifileResult NSCDSession::send(qint64 id, const QString &unit, const QString &period)
{
    // Type and book are taken from the context, so it must describe report `id` when this is
    // called.
    return Guifilebaocao(unit, m_ctx.Txtloaibaocao, period, id, m_ctx.Txtkieudulieu);
}

NhapfileResult NSCDSession::receive(const QString &file, const NhapfileQuestion &ask)
{
    return Nhapfilebaocao(file, ask);
}
