/*
 * Repairs the year's data, runs each voucher line through Ktradinhkhoan and turns the complaints
 * into a result list. Kiemtradulieuketoan drives the steps in a fixed order: empty the old work
 * list, stop if there are no vouchers, repair, check, then store the problems in both files. The
 * repairs are committed before the first line is checked, so a later failure reports them as kept.
 * Ktradinhkhoan hands over its complaint through the shared field Noidungthongbao. The returned
 * query reads the table "temp", which has to exist until that query has run.
 */
#include "search/AccountingCheck.h"

#include "ledger/Ktradinhkhoan.h"
#include "platform/db/Recordset.h"
#include "session/AppState.h"

namespace {
const QString kReference = QStringLiteral("httk");

struct Problem {
    qint64 chitietctid;
    qint64 idct;
    QString text;
};

// A failure before the repairs were committed leaves both files as they
// were; one after them keeps the repairs and lists nothing.
CheckOutcome failed(const QString &engineText, bool repairsKept = false)
{
    CheckOutcome o;
    o.status = CheckOutcome::Status::Failed;
    o.message = repairsKept
        ? QStringLiteral("Gặp lỗi khi đang kiểm tra dữ liệu kế toán. Các sửa chữa dữ liệu đã làm được giữ lại, "
                         "nhưng chưa lập được danh sách chứng từ có sai sót!")
        : QStringLiteral("Gặp lỗi khi đang kiểm tra dữ liệu kế toán, các sửa chữa đã được huỷ bỏ!");
    o.message += QStringLiteral("\r\n") + engineText;
    return o;
}

// The repairs of the finance and reference files, all or none: one
// transaction on the finance file with the reference file attached.
bool repair(AppState &s, QString *error)
{
    Database &db = s.DulieuTCCD;
    if (!db.attach(s.FileHTTK, kReference)) {
        *error = db.lastError();
        return false;
    }
    bool ok = false;
    {
        // The inner block ends the transaction object before the detach below, because SQLite does
        // not detach a database that an open transaction is using.
        Transaction t(db);
        // The date repairs turn day/month/year text into a sortable key: "05/03/2024" becomes
        // "20240305". The baocaoNSCD update takes the phongban row with the lowest id when several
        // share a name; its EXISTS test leaves rows without a match alone, where the subquery
        // would otherwise set the four columns to NULL.
        static const char *const statements[] = {
            "UPDATE sodudaunam SET loaitien = 'Đồng Việt Nam' WHERE NOT (loaitien <> '')",
            "UPDATE chitietct SET loaitien = 'Đồng Việt Nam' WHERE NOT (loaitien <> '')",
            "UPDATE chungtu SET ngayctchuan = substr(ngayct, -4) || substr(ngayct, 4, 2) || substr(ngayct, 1, 2) "
            "WHERE ngayct <> '' AND NOT (ngayctchuan <> '')",
            "UPDATE chungtu SET ngaynhapchuan = substr(ngaynhap, -4) || substr(ngaynhap, 4, 2) || substr(ngaynhap, 1, 2) "
            "WHERE ngaynhap <> '' AND NOT (ngaynhapchuan <> '')",
            "UPDATE chungtu SET IDloaict = id WHERE IDloaict <= 1",
            "UPDATE baocaoNSCD SET (Madonvi, loaidonvi, khoidonvi, matt) = (SELECT p.maphongban, p.loaidonvi, "
            "p.khoidonvi, p.matt FROM httk.phongban p WHERE p.tenphongban = baocaoNSCD.tendonvi ORDER BY p.id "
            "LIMIT 1) WHERE EXISTS (SELECT 1 FROM httk.phongban p WHERE p.tenphongban = baocaoNSCD.tendonvi)",
        };
        ok = t.isActive();
        // After the first failure the remaining statements are skipped, so lastError still
        // describes that failure when it is read below.
        for (const char *sql : statements)
            ok = ok && db.exec(QString::fromUtf8(sql));
        // A text comparison, which orders years correctly as long as they have four digits.
        if (s.Niendo >= QLatin1String("2007"))
            ok = ok && db.exec(QStringLiteral("DELETE FROM httk.taikhoan WHERE mataikhoan = '343' OR mataikhoan = '344'"));
        ok = ok && t.commit();
        if (!ok)
            *error = db.lastError();
    }
    db.detach(kReference);
    return ok;
}

bool checkLines(AppState &s, QVector<Problem> *problems, QString *error)
{
    Recordset rs = Recordset::fromQuery(s.DulieuTCCD, QStringLiteral("SELECT * FROM chitietct ORDER BY chitietctid"));
    if (!rs.isOpen()) {
        *error = rs.lastError();
        return false;
    }
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        // A false return means the check itself could not be done and ends the whole run. A faulty
        // line returns true and leaves its complaint in Noidungthongbao; an empty field counts as
        // no fault.
        if (!Ktradinhkhoan(rs)) {
            *error = QStringLiteral("chitietct");
            return false;
        }
        if (!s.Noidungthongbao.isEmpty())
            *problems << Problem{rs.value(QStringLiteral("chitietctid")).toLongLong(),
                                 rs.value(QStringLiteral("idct")).toLongLong(), s.Noidungthongbao.left(250)};
    }
    // Keeps the last line's complaint from staying behind in the shared state.
    s.Noidungthongbao.clear();
    return true;
}

bool writeProblems(Database &db, const QString &table, const QVector<Problem> &problems, QString *error)
{
    // Opens no transaction of its own: both callers wrap it in one, so that a failed insert does
    // not leave half a list. The table name is spliced into the SQL and has to be a fixed name,
    // while the values are bound.
    for (const Problem &p : problems)
        if (!db.exec(QStringLiteral("INSERT INTO %1 (chitietctid, idct, diengiai) VALUES (?, ?, ?)").arg(table),
                     {p.chitietctid, p.idct, p.text})) {
            *error = db.lastError();
            return false;
        }
    return true;
}

bool workList(AppState &s, const QVector<Problem> &problems, QString *error)
{
    Database &db = s.DulieuHT;
    Transaction t(db);
    if (t.isActive() && db.exec(QStringLiteral("DELETE FROM chitietcttemp"))
        && writeProblems(db, QStringLiteral("chitietcttemp"), problems, error) && t.commit())
        return true;
    // writeProblems may have stored its error already; only the other steps still need theirs
    // fetched.
    if (error->isEmpty())
        *error = db.lastError();
    return false;
}

// The finance file's problem table, without the lines of closing vouchers
// whose only fault is the missing budget items.
bool problemTable(AppState &s, const QVector<Problem> &problems, QString *error)
{
    Database &db = s.DulieuTCCD;
    Transaction t(db);
    // The main prefix places the table in the finance file and not in SQLite's own temp schema. In
    // the jetlike patterns each "?" stands for one accented letter. The first pattern, with "*" at
    // both ends, finds its phrase anywhere in the text; the second has to cover the whole voucher
    // type.
    const bool ok = t.isActive() && db.exec(QStringLiteral("DROP TABLE IF EXISTS main.\"temp\""))
                    && db.exec(QStringLiteral("CREATE TABLE main.\"temp\" (chitietctID INTEGER, idct INTEGER, "
                                              "diengiai VARCHAR(255) COLLATE VN)"))
                    && writeProblems(db, QStringLiteral("main.\"temp\""), problems, error)
                    && db.exec(QStringLiteral("DELETE FROM main.\"temp\" WHERE jetlike(diengiai, "
                                              "'*Thi?u m? s? m?c, ti?u*') AND idct IN (SELECT id FROM chungtu "
                                              "WHERE jetlike(loaict, 'ch?ng t? k?t chuy?n'))"))
                    && t.commit();
    if (!ok && error->isEmpty())
        *error = db.lastError();
    return ok;
}
} // namespace

CheckOutcome Kiemtradulieuketoan(AppState &s)
{
    QString error;
    // Emptied before anything else, so that the outcomes without a list leave no lines of an
    // earlier check behind.
    if (!s.DulieuHT.exec(QStringLiteral("DELETE FROM chitietcttemp")))
        return failed(s.DulieuHT.lastError());
    const QVariant vouchers = s.DulieuTCCD.scalar(QStringLiteral("SELECT count(*) FROM chungtu"));
    if (!vouchers.isValid())
        return failed(s.DulieuTCCD.lastError());
    if (vouchers.toLongLong() == 0) {
        CheckOutcome o;
        o.status = CheckOutcome::Status::NoVoucher;
        o.message = QStringLiteral("Chưa có chứng từ !");
        return o;
    }
    if (!repair(s, &error))
        return failed(error);
    QVector<Problem> problems;
    if (!checkLines(s, &problems, &error))
        return failed(error, true);
    if (problems.isEmpty()) {
        CheckOutcome o;
        o.status = CheckOutcome::Status::NoFault;
        o.message = QStringLiteral("Không tìm thấy chứng từ nào có sai sót!");
        return o;
    }
    // The two files are written in separate transactions. chitietcttemp keeps every problem,
    // including the lines that problemTable then deletes from "temp".
    if (!workList(s, problems, &error) || !problemTable(s, problems, &error))
        return failed(error, true);
    CheckOutcome o;
    o.status = CheckOutcome::Status::Listed;
    o.query.check = true;
    // Shows the complaint in place of the line's own description. The join uses both the voucher
    // and the line id, so that only the faulty lines of a voucher appear, not its other lines.
    o.query.sql = QStringLiteral("SELECT ") + resultColumns(QStringLiteral("t.diengiai"))
                  + QStringLiteral(" FROM chungtu JOIN main.\"temp\" t ON t.idct = chungtu.id JOIN chitietct ON "
                                   "chitietct.idct = chungtu.id AND chitietct.chitietctid = t.chitietctid "
                                   "ORDER BY chungtu.ngayctchuan, chungtu.id, chitietct.chitietctid");
    return o;
}

void dropProblemTable(AppState &s)
{
    // IF EXISTS makes the call harmless when no check has created the table.
    s.DulieuTCCD.exec(QStringLiteral("DROP TABLE IF EXISTS main.\"temp\""));
}
