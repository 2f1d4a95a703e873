/*
 * Turns the rows of a summary settlement book into closing vouchers. readBook loads the rows once
 * and links units to their grassroots twins; runKind then handles a kind in one or two passes,
 * with texts and accounts from kindOf and amounts from amountOf, the book's totals or
 * closedBySource. Voucher inserts its header when the first line is due, and runKind rewrites the
 * header's text and total after each pass. The Book carries the next line id from voucher to
 * voucher, so the kinds run one after another on the same Book. A failure returns false and leaves
 * the rows already written to the caller's rollback.
 */
#include "budget/closing/TaoCtuKCtudong.h"

#include "budget/NSCDContext.h"
#include "budget/save/ClosingVoucher.h"
#include "budget/save/NSCDConnection.h"
#include "common/ThousandthsText.h"
#include "ledger/OwnLineDefaults.h"
#include "session/AppState.h"

#include <QHash>

#include <sqlite3.h>

namespace {
// Indexes into Row::v, in the order of the amount columns in readRows' SELECT: value i is read
// from result column 2 + i, so fIA comes from 2 and f49 from 9. A column added or moved here must
// be added or moved there too.
enum Col { fIA, fIIA, fIIB, f36, f45, f46, f47, f49, kCols };

struct Row {
    QString bc, code;
    qint64 v[kCols] = {};
    // Worked out once for all kinds: the name as stored, "name (code)",
    // the name folded, the row of its grassroots twin, whether it is the
    // working unit's own row.
    QByteArray name, unit;
    QString folded;
    // Index into Book::rows, -1 without a twin; it holds only while the list keeps its order.
    int twin = -1;
    bool own = false;
};

// The line description of a unit: head, then "name (code)" when withUnit, then tail.
struct Kind {
    QString voucher;   // the voucher description
    QByteArray head, tail;
    const char *debit, *credit;
    // One line for the working unit instead of one per subordinate unit. runKind tests for kind 10
    // before it looks at this.
    bool single = false;
    bool withUnit = true;
};

Kind kindOf(int kind, const QString &P, bool upTo2011)
{
    // Per-unit kinds: the head ends in "của " so that the unit's name can follow directly.
    auto of = [](const QString &voucher, const QString &head, const char *debit, const char *credit,
                 const QString &tail = {}) {
        return Kind{voucher, (head + QStringLiteral(" của ")).toUtf8(), tail.toUtf8(), debit, credit};
    };
    auto single = [](const QString &voucher, const char *debit, const char *credit) {
        return Kind{voucher, {}, {}, debit, credit, true};
    };
    switch (kind) {
    case 1:
        // Up to 2011 the income is split over two passes: fIA less f49 goes on 341/511 here, f49
        // on 354/511 under kind 2. With fIA 1000 and f49 300 the lines are 700 and 300, together
        // fIA again. withUnit is false, so the lines of this pass share one text.
        if (upTo2011) {
            const QString d = QStringLiteral("Tổng hợp quyết toán thu ") + P + QStringLiteral(", số KP cấp dưới được sử dụng");
            return {d, d.toUtf8(), {}, "341", "511", false, false};
        }
        return of(QStringLiteral("Tổng hợp quyết toán thu ") + P + QStringLiteral(" của công đoàn cấp dưới"),
                  QStringLiteral("Tổng hợp quyết toán thu ") + P, "341", "461", QStringLiteral("."));
    case 2:
        return {QStringLiteral("Tổng hợp quyết toán thu ") + P + QStringLiteral(", số KP cấp dưới phải nộp"),
                (QStringLiteral("Tổng hợp quyết toán thu ") + P + QStringLiteral(", số ")).toUtf8(),
                QStringLiteral(" phải nộp.").toUtf8(), "354", "511"};
    case 3:
        return single(QStringLiteral("Kết chuyển số thu ") + P + QStringLiteral(" sang nguồn KP, số được sử dụng"), "511", "461");
    case 4:
        return single(QStringLiteral("Kết chuyển số thu ") + P + QStringLiteral(", số phải nộp cấp trên"), "511", "353");
    case 5:
        return of(QStringLiteral("Tổng hợp quyết toán chi ") + P + QStringLiteral(" của cấp dưới, kết chuyển giảm nguồn KP"),
                  QStringLiteral("Tổng hợp quyết toán chi ") + P, "461", "341", QStringLiteral(", kết chuyển giảm nguồn KP."));
    case 6:
        return of(QStringLiteral("Tổng hợp thu KP ") + P + QStringLiteral(" của đơn vị chỉ đạo phối hợp"),
                  QStringLiteral("Tổng hợp thu KP chỉ đạo phối hợp ") + P, "341", "461");
    case 7:
        return of(QStringLiteral("Tổng hợp nộp KP chỉ đạo phối hợp ") + P, QStringLiteral("Tổng hợp nộp KP chỉ đạo phối hợp ") + P,
                  "461", "341");
    case 8:
        return of(QStringLiteral("Tổng hợp nhận số dư bàn giao ") + P, QStringLiteral("Tổng hợp nhận số dư bàn giao ") + P, "341",
                  "461");
    case 9:
        return of(QStringLiteral("Tổng hợp bàn giao số dư ") + P, QStringLiteral("Tổng hợp bàn giao số dư ") + P, "461", "341");
    default:
        return single(QStringLiteral("Kết chuyển số chi ") + P + QStringLiteral(" sang nguồn kinh phí"), "461", "661");
    }
}

// A unit's amount of a per-unit kind.
qint64 amountOf(int kind, const Row &r, bool upTo2011)
{
    // Reached only for the per-unit kinds, since 3, 4 and 10 get their amounts elsewhere in
    // runKind; the default stands for kind 9.
    switch (kind) {
    case 1: return upTo2011 ? r.v[fIA] - r.v[f49] : r.v[fIA];
    case 2: return r.v[f49];
    case 5: return r.v[fIIA];
    case 6: return r.v[f45];
    case 7: return r.v[f36];
    case 8: return r.v[f46];
    default: return r.v[f47];
    }
}

QString shown(qint64 amount)
{
    return thousandthsText(amount);
}

// Appends to *rows and returns true only when the cursor ran to its end; after a failure part way
// the list may hold some rows. NULL amounts arrive as 0 and NULL names as empty text.
bool readRows(sqlite3 *db, qint64 id, bool byCode, QList<Row> *rows)
{
    // A bound parameter cannot stand for a column name, so the sort order is picked from two fixed
    // texts. The id breaks ties and keeps the line order repeatable.
    const QByteArray sql = QByteArray("SELECT ifnull(TendonviBC, ''), ifnull(tendonvi, ''), ifnull(fIA, 0), ifnull(fIIA, 0), "
                                      "ifnull(fIIB, 0), ifnull(f36, 0), ifnull(f45, 0), ifnull(f46, 0), ifnull(f47, 0), "
                                      "ifnull(f49, 0) FROM main.TonghopchitietTHNSCD WHERE IDdonvi = ? ORDER BY ")
                         + (byCode ? "tendonvi, id" : "tinhnganh, id");
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) != SQLITE_OK)
        return false;
    sqlite3_bind_int64(st, 1, id);
    auto text = [&](int i) {
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, i)), sqlite3_column_bytes(st, i));
    };
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        Row r;
        r.bc = text(0);
        r.code = text(1);
        for (int i = 0; i < kCols; ++i)
            r.v[i] = sqlite3_column_int64(st, 2 + i);
        rows->append(r);
    }
    sqlite3_finalize(st);
    return rc == SQLITE_DONE;
}

// The voucher of one call, made at its first line.
class Voucher {
public:
    // nextLine is held by reference because the counter belongs to the Book and goes on after this
    // voucher is gone.
    Voucher(NSCDConnection &c, const KyKetchuyen &ky, qint64 &nextLine) : m_c(c), m_ky(ky), m_nextLine(nextLine) {}
    ~Voucher() { sqlite3_finalize(m_line); }
    // 0 until make has inserted the header, which is how runKind knows whether there is a voucher.
    qint64 id() const { return m_id; }
    // Inserts the header with amount 0, to be overwritten by runKind after the pass, and prepares
    // the line statement. It must succeed before line is called, and runs once per voucher.
    bool make(const QString &description)
    {
        qint64 n = 0;
        if (!nextClosingNumber(m_c, &n))
            return false;
        // Turns "30/06/2012" into "20120630", which sorts by date as plain text.
        const QString key = m_ky.ngay.right(4) + m_ky.ngay.mid(3, 2) + m_ky.ngay.left(2);
        if (!m_c.exec(QStringLiteral("INSERT INTO main.chungtu (loaict, soct, sohieuct, Ngaynhap, ngayct, ngaynhapchuan, "
                                     "ngayctchuan, noidunggiaodich, tsovnd, Strtsovnd, nguoigiaodich, SoCTgoc, "
                                     "Diachidienthoai, tennganhang, taikhoan, makhobac, masonsnn, manv, tennv) "
                                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0, '', '', '', '', '', '', '', '', '', '')"),
                      {kChungtuketchuyen, n, QStringLiteral("KC ") + QString::number(n), m_ky.ngay, m_ky.ngay, key, key,
                       description}))
            return false;
        m_id = m_c.lastInsertId();
        // Only the first voucher of a run looks up the highest id; with 40 stored, its first line
        // gets 41. Later vouchers go on from the shared counter.
        if (m_nextLine <= 0)
            m_nextLine = m_c.scalar(QStringLiteral("SELECT ifnull(max(id), 0) + 1 FROM main.chitietct")).toLongLong();
        // IDnganhangno is the literal 9999 and takes no parameter, so the amount is parameter 9
        // and its text 10. The text of ownLineColumns is joined on directly and has to bring its
        // own leading comma; its three columns take parameters 11 to 13.
        const QByteArray sql = QByteArray("INSERT INTO main.chitietct (id, idct, chitietctid, Diengiai, Matkno, Matkco, "
                                          "Tenphongbanno, Tenphongbanco, IDnganhangno, Sotienvnd, Strsotienvnd")
                               + ownLineColumns().toUtf8() + ") VALUES (?,?,?,?,?,?,?,?,9999,?,?,?,?,?)";
        if (sqlite3_prepare_v2(m_c.db().handle(), sql.constData(), -1, &m_line, nullptr) != SQLITE_OK)
            return false;
        m_defaultSource = app().Nguonmacdinh.trimmed();
        return true;
    }
    // A line on the default funding source, or on `source` when it is not null.
    bool line(const QByteArray &t, const char *debit, const char *credit, const QByteArray &n, const QByteArray &k,
              qint64 amount, const QString &source = QString())
    {
        const QByteArray s = shown(amount).toUtf8();
        // The defaults of a typed line, bound again only when the source changes.
        const QString &lineSource = source.isNull() ? m_defaultSource : source;
        // sqlite3_reset leaves bindings in place, so the defaults of one line still serve the
        // next.
        if (!m_defaultsBound || lineSource != m_boundSource) {
            int at = 11;
            for (const QVariant &v : ownLineValues(lineSource)) {
                const QByteArray d = v.toString().toUtf8();
                // SQLITE_TRANSIENT makes SQLite copy the text: d ends with this turn of the loop,
                // while later lines still use the binding. The SQLITE_STATIC texts below only have
                // to last until the step.
                sqlite3_bind_text(m_line, at++, d.constData(), int(d.size()), SQLITE_TRANSIENT);
            }
            m_boundSource = lineSource;
            m_defaultsBound = true;
        }
        sqlite3_bind_int64(m_line, 1, m_nextLine++);
        sqlite3_bind_int64(m_line, 2, m_id);
        sqlite3_bind_int64(m_line, 3, ++m_lines);
        sqlite3_bind_text(m_line, 4, t.constData(), int(t.size()), SQLITE_STATIC);
        sqlite3_bind_text(m_line, 5, debit, -1, SQLITE_STATIC);
        sqlite3_bind_text(m_line, 6, credit, -1, SQLITE_STATIC);
        sqlite3_bind_text(m_line, 7, n.constData(), int(n.size()), SQLITE_STATIC);
        sqlite3_bind_text(m_line, 8, k.constData(), int(k.size()), SQLITE_STATIC);
        sqlite3_bind_int64(m_line, 9, amount);
        sqlite3_bind_text(m_line, 10, s.constData(), int(s.size()), SQLITE_STATIC);
        const bool ok = sqlite3_step(m_line) == SQLITE_DONE;
        sqlite3_reset(m_line);
        return ok;
    }

private:
    NSCDConnection &m_c;
    KyKetchuyen m_ky;
    qint64 m_id = 0, m_lines = 0;
    qint64 &m_nextLine;
    sqlite3_stmt *m_line = nullptr;
    QString m_defaultSource, m_boundSource;
    bool m_defaultsBound = false;
};
} // namespace

// The end date is the table's day and month followed by the year as given: " quý ii" with "2012"
// gives "30/06/2012". Case and outer blanks of the name do not matter, and the words are built
// from the table's spelling.
KyKetchuyen kyKetchuyen(const QString &period, const QString &year)
{
    static const QPair<const char *, const char *> ends[] = {
        {"Quý I", "31/03/"},          {"Quý II", "30/06/"}, {"6 tháng đầu năm", "30/06/"}, {"Quý III", "30/09/"},
        {"9 tháng đầu năm", "30/09/"}, {"Quý IV", "31/12/"}, {"6 tháng cuối năm", "31/12/"}, {"Cả năm", "31/12/"}};
    for (const auto &[name, end] : ends)
        if (period.trimmed().compare(QString::fromUtf8(name), Qt::CaseInsensitive) == 0)
            return {QString::fromLatin1(end) + year, tenKyKetchuyen(QString::fromUtf8(name), year)};
    return {};
}

namespace {
// The book of one run, read once for all its kinds.
struct Book {
    KyKetchuyen ky;
    QString from;   // the period's first day, "yyyymmdd"
    bool upTo2011 = false;
    QList<Row> rows;
    int own = -1;
    // totalIA sums fIA over all rows, the own and the grassroots ones included. nextLine stays 0
    // until the first voucher looks up the free id.
    qint64 totalIA = 0, nextLine = 0;
};

const QString kGrassroots = QStringLiteral("cđcs-");

bool readBook(NSCDConnection &c, const NSCDContext &ctx, Book *b)
{
    const QString year = app().Niendo;
    // A text comparison, which orders four-digit years like numbers: "2011" passes, "2012" does
    // not.
    b->upTo2011 = year <= QLatin1String("2011");
    b->ky = kyKetchuyen(ctx.Txtkybaocao, year);
    b->from = periodStartKey(ctx.Txtkybaocao, year);
    if (b->ky.ngay.isEmpty() || !readRows(c.db().handle(), ctx.IDbaocao, ctx.Optionmadonvi, &b->rows))
        return false;
    const QString working =
        c.scalar(QStringLiteral("SELECT ifnull(tendonvi, '') FROM tk.thongtinchung LIMIT 1")).toString().trimmed();
    QHash<QString, int> twins;
    // Grassroots rows are gathered over the whole list before twins are assigned, because a twin
    // may be sorted before or after its unit. Of equal names the first row counts, as it does for
    // the working unit.
    for (int i = 0; i < b->rows.size(); ++i) {
        Row &r = b->rows[i];
        r.folded = r.bc.toLower();
        r.name = r.bc.toUtf8();
        r.unit = (r.bc + QStringLiteral(" (") + r.code + QLatin1Char(')')).toUtf8();
        r.own = r.bc.trimmed().compare(working, Qt::CaseInsensitive) == 0;
        if (r.folded.startsWith(kGrassroots) && !twins.contains(r.folded))
            twins.insert(r.folded, i);
        if (b->own < 0 && r.own)
            b->own = i;
        b->totalIA += r.v[fIA];
    }
    // A unit "Abc" looks for "cđcs-abc" here.
    for (Row &r : b->rows)
        r.twin = twins.value(kGrassroots + r.folded, -1);
    return true;
}

bool runKind(NSCDConnection &c, int kind, Book &book)
{
    if (book.rows.isEmpty())
        return true;
    const Row *own = book.own >= 0 ? &book.rows.at(book.own) : nullptr;
    const bool upTo2011 = book.upTo2011;
    Voucher voucher(c, book.ky, book.nextLine);
    // While no voucher exists, a new pass replaces this text; afterwards its description is added
    // behind " + ".
    QString stored;
    qint64 voucherTotal = 0;
    for (bool second = false;; second = true) {
        const Kind k = kindOf(kind, book.ky.tu, upTo2011);
        // The pass's description joins the voucher's as the pass starts,
        // whether or not the pass writes a line.
        stored = voucher.id() ? stored + QStringLiteral(" + ") + k.voucher : k.voucher;
        qint64 passTotal = 0;
        // Makes the header only when a line is due, so a run without lines leaves no empty
        // voucher.
        auto write = [&](const QByteArray &text, const QByteArray &no, const QByteArray &co, qint64 amount,
                         const QString &source = QString()) {
            if (!voucher.id() && !voucher.make(stored))
                return false;
            passTotal += amount;
            return voucher.line(text, k.debit, k.credit, no, co, amount, source);
        };
        if (kind == 10) {
            // 661 closed per funding source by what it moved within the period.
            const QString key = book.ky.ngay.right(4) + book.ky.ngay.mid(3, 2) + book.ky.ngay.left(2);
            QList<ClosedSourcePart> parts;
            if (!closedBySource(c, book.from, key, own ? own->v[fIIB] : 0, &parts))
                return false;
            const QByteArray text = k.voucher.toUtf8();
            for (const ClosedSourcePart &part : std::as_const(parts))
                if (!write(text, {}, {}, part.amount, part.source))
                    return false;
        } else if (k.single) {
            // Kinds 3 and 4 share out the total of fIA: with a total of 5000 and an own f49 of
            // 1200, kind 3 closes 3800 and kind 4 the 1200. There is no zero check here, so a line
            // is written even for 0.
            const qint64 ownF49 = own ? own->v[f49] : 0;
            const qint64 amount = kind == 3 ? book.totalIA - ownF49 : ownF49;
            if (!write(k.voucher.toUtf8(), {}, {}, amount))
                return false;
        } else {
            // The unit's name goes on the side of 341, or of 354 under kind 2; that is the debit
            // side unless 341 is the credit account.
            const bool onDebit = QLatin1String(k.credit) != QLatin1String("341");
            QByteArray text;
            text.reserve(256);
            for (const Row &r : std::as_const(book.rows)) {
                // Grassroots rows come in through the twin of their unit; a line of their own
                // would count that money twice.
                if (r.own || r.folded.startsWith(kGrassroots))
                    continue;
                qint64 amount = amountOf(kind, r, upTo2011);
                if (r.twin >= 0)
                    amount += amountOf(kind, book.rows.at(r.twin), upTo2011);
                // Tested after the twin is added: 400 and 150 give one line of 550, 200 and -200
                // give none.
                if (amount == 0)
                    continue;
                text.truncate(0);
                text += k.head;
                if (k.withUnit)
                    text += r.unit;
                text += k.tail;
                if (!write(text, onDebit ? r.name : QByteArray(), onDebit ? QByteArray() : r.name, amount))
                    return false;
            }
        }
        // After a second pass the header holds the joined text and the sum of both passes.
        if (voucher.id()) {
            voucherTotal += passTotal;
            if (!c.exec(QStringLiteral("UPDATE main.chungtu SET noidunggiaodich = ?, tsovnd = ?, Strtsovnd = ? WHERE id = ?"),
                        {stored, voucherTotal, shown(voucherTotal), voucher.id()}))
                return false;
            // The summary line carries this pass's total and accounts alone, numbered 1 or 2 in
            // the voucher. max(id) yields a row even on an empty table, so the first id there is
            // 1.
            if (passTotal > 0
                && !c.exec(QStringLiteral("INSERT INTO main.tonghopchitietct (id, idct, chitietctid, Diengiai, Matkno, Matkco, "
                                          "IDnganhangno, Sotienvnd, Strsotienvnd) SELECT ifnull(max(id), 0) + 1, ?, ?, ?, ?, "
                                          "?, 9999, ?, ? FROM main.tonghopchitietct"),
                           {voucher.id(), second ? 2 : 1, k.voucher, QLatin1String(k.debit), QLatin1String(k.credit),
                            passTotal, shown(passTotal)}))
                return false;
        }
        // The follow-up pass runs whether or not the first one wrote a line.
        if (second || !((kind == 1 && upTo2011) || kind == 3))
            return true;
        kind = kind == 1 ? 2 : 4;
    }
}
} // namespace

bool TaoCtuKCtudong(NSCDConnection &c, int kind, const NSCDContext &ctx)
{
    return TaoCtuKCtudong(c, QList<int>{kind}, ctx);
}

bool TaoCtuKCtudong(NSCDConnection &c, const QList<int> &kinds, const NSCDContext &ctx)
{
    Book book;
    if (!readBook(c, ctx, &book))
        return false;
    for (int kind : kinds)
        if (!runKind(c, kind, book))
            return false;
    return true;
}
