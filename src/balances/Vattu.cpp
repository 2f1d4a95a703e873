/*
 * Lists and edits the opening stock in vattuHHdaunam and derives the stock ledger vattuHH from it.
 * Cell edits go into the table at once, the amounts as text only; Ghivattudaunam turns these texts
 * into numbers and then calls rebuild, which refills vattuHH and has the cards and the summary
 * worked out again. Taobangluu puts a copy of the opening rows aside, from which Undodata1
 * restores them; a successful save drops it. Tinhlaibangvattu does the rebuild alone, from the
 * numbers already stored.
 */
#include "balances/Vattu.h"

#include "app/DataFileCheck.h"
#include "app/TableCopy.h"
#include "common/ChangeStamp.h"
#include "common/NumberText.h"
#include "common/SortKey.h"
#include "ledger/GhivattuHH.h"
#include "ledger/LaptonghopvattuHH.h"
#include "ledger/Tinhthekho.h"
#include "platform/db/Database.h"
#include "platform/db/StoredText.h"

#include <QSqlQuery>

namespace {

const QString kCopy = QStringLiteral("vattuHHdaunamtemp");
// An item is known by code, name and price together, such as "VT01 - Giấy (5.000)". dsVattu offers
// this text and Datnguonvattu compares with it, so both must use the same expression. In SQLite a
// Null part makes the whole text Null, which equals nothing.
const QString kItem = QStringLiteral("masovtts || ' - ' || tenvtts || ' (' || strdongia || ')'");
const QStringList kOpening = {QStringLiteral("tenkho"), QStringLiteral("tenvtts"), QStringLiteral("masovtts"),
                              QStringLiteral("donvitinh"), QStringLiteral("matk"), QStringLiteral("dongia"),
                              QStringLiteral("strdongia"), QStringLiteral("soluongton"),
                              QStringLiteral("strsoluongton"), QStringLiteral("sotienvndton"),
                              QStringLiteral("strsotienvndton")};

bool fail(Database &db, QString *error, const QString &why = QString())
{
    if (error)
        *error = why.isEmpty() ? db.lastError() : why;
    return false;
}

void stamp(Database &tc)
{
    int due = 0;
    Demsolancapnhat(tc, QStringLiteral("khoa"), due, 0);
}

// The indexes of vattuHH as the file defines them (name, statement).
QList<QPair<QString, QString>> stockIndexes(Database &tc)
{
    QList<QPair<QString, QString>> out;
    // Indexes that SQLite makes itself for UNIQUE and PRIMARY KEY have no sql text; they cannot be
    // dropped and are left out.
    QSqlQuery q = tc.query(QStringLiteral("SELECT name, sql FROM main.sqlite_master WHERE type = 'index'"
                                          " AND tbl_name = 'vattuHH' COLLATE NOCASE AND sql IS NOT NULL"));
    while (q.next())
        out.append({q.value(0).toString(), q.value(1).toString()});
    return out;
}

// Needs the caller's transaction: between the steps vattuHH is empty and without its indexes, and
// a failure returns without putting either back.
bool rebuild(Database &tc, const QString &niendo, QString *error)
{
    // The indexes go while the rows are written and are made again after:
    // one sort in place of an ordered insert per row.
    const QList<QPair<QString, QString>> indexes = stockIndexes(tc);
    for (const auto &ix : indexes)
        if (!tc.exec(QStringLiteral("DROP INDEX main.") + dbfile::quoteIdent(ix.first)))
            return fail(tc, error);
    // The opening rows go in first, with idct and IDchitietct 0, then the two posting statements.
    // The chain stops at the first failure, so the last error still tells its cause.
    bool ok = tc.exec(QStringLiteral("DELETE FROM vattuHH"))
        && tc.exec(QStringLiteral(
            "INSERT INTO vattuHH (matk, tenkho, tenvtts, masovtts, donvitinh, strdongia, idct, IDchitietct, diengiai,"
            " Soluongton, strsoluongton, SotienVNDton, strsotienVNDton)"
            " SELECT matk, tenkho, tenvtts, masovtts, donvitinh, strdongia, 0, 0, 'Tồn đầu năm',"
            " soluongton, strsoluongton, sotienvndton, strsotienvndton FROM vattuHHdaunam"))
        && tc.exec(stockPostingSql(true, QStringLiteral("1")))
        && tc.exec(stockPostingSql(false, QStringLiteral("1")));
    for (const auto &ix : indexes)
        ok = ok && tc.exec(ix.second);
    if (!ok)
        return fail(tc, error);
    return TinhthekhoAll(tc, error)
        && LaptonghopvattuHH(tc, niendo, QStringLiteral("0101"), QStringLiteral("1231"), QStringLiteral("true"),
                             QString(), error);
}

} // namespace

BoundQuery Datnguonvattu(VattuView view, const VattuFilter &f)
{
    BoundQuery q;
    QString order;
    switch (view) {
    case VattuView::Daunam:
        q.sql = QStringLiteral("SELECT * FROM vattuHHdaunam ");
        order = QStringLiteral("ORDER BY tenkho, tenvtts, id");
        break;
    case VattuView::Tonghop:
        q.sql = QStringLiteral("SELECT * FROM tonghopvattuHH ");
        order = QStringLiteral("ORDER BY tenkho, tenvtts, id");
        break;
    case VattuView::Chitiet:
        q.sql = QStringLiteral("SELECT rowid AS id, * FROM vattuHH ");
        order = QStringLiteral("ORDER BY tenkho, tenvtts, strdongia, ngayctchuan, idct, IDchitietct");
        break;
    }
    // Each condition adds its value in the same step, which keeps placeholders and values in one
    // order. A ticked box with an empty text sets no condition.
    QStringList cond;
    if (f.theoKho && !f.kho.isEmpty()) {
        cond << QStringLiteral("tenkho = ?");
        q.values << Chuanhoachuoi(f.kho);
    }
    if (f.theoVattu && !f.vattu.isEmpty()) {
        cond << kItem + QStringLiteral(" = ?");
        q.values << Chuanhoachuoi(f.vattu);
    }
    if (!cond.isEmpty())
        q.sql += QStringLiteral("WHERE ") + cond.join(QStringLiteral(" AND ")) + QLatin1Char(' ');
    q.sql += order;
    return q;
}

BoundQuery dsKhovattu(bool daunam)
{
    return {QStringLiteral("SELECT DISTINCT tenkho FROM %1 WHERE trim(tenkho) <> '' ORDER BY tenkho")
                .arg(daunam ? QStringLiteral("vattuHHdaunam") : QStringLiteral("tonghopvattuHH")),
            {}};
}

BoundQuery dsVattu(bool daunam)
{
    return {QStringLiteral("SELECT DISTINCT tenvtts, masovtts, strdongia, %1 AS vattudanhap FROM %2 ORDER BY masovtts")
                .arg(kItem, daunam ? QStringLiteral("vattuHHdaunam") : QStringLiteral("tonghopvattuHH")),
            {}};
}

bool Tinhlaibangvattu(Database &tc, const QString &niendo, QString *error)
{
    Transaction t(tc);
    if (!t.isActive())
        return fail(tc, error);
    // rebuild has already filled error, so the failure is passed on without calling fail again.
    if (!rebuild(tc, niendo, error))
        return false;
    stamp(tc);
    return t.commit() || fail(tc, error);
}

bool coBangluuvattu(Database &tc)
{
    return Cobang(kCopy, tc);
}

bool Taobangluu(Database &tc, QString *error)
{
    const QString cols = kOpening.join(QStringLiteral(", "));
    if (!tc.exec(QStringLiteral("DROP TABLE IF EXISTS ") + kCopy)
        || !Copycautrucbang(tc, tc, QStringLiteral("vattuHHdaunam"), kCopy))
        return fail(tc, error);
    // %2 stands in both lists, so the columns match by name whatever their order in the tables.
    // The ids are copied too, so a restored row keeps its id.
    if (tc.exec(QStringLiteral("INSERT INTO %1 (id, %2) SELECT id, %2 FROM vattuHHdaunam").arg(kCopy, cols)))
        return true;
    // The error is taken before the DROP, which could replace the last error.
    fail(tc, error);
    tc.exec(QStringLiteral("DROP TABLE IF EXISTS ") + kCopy);
    return false;
}

bool Undodata1(Database &tc, QString *error)
{
    // The restore begins by emptying the table, so it must not start without a copy. A first undo
    // drops the copy; a second one ends here.
    if (!coBangluuvattu(tc))
        return fail(tc, error, QStringLiteral("Không còn bản lưu vật tư tồn đầu năm, số liệu được giữ nguyên."));
    Transaction t(tc);
    const QString cols = kOpening.join(QStringLiteral(", "));
    const bool ok = t.isActive() && tc.exec(QStringLiteral("DELETE FROM vattuHHdaunam"))
        && tc.exec(QStringLiteral("INSERT INTO vattuHHdaunam (id, %2) SELECT id, %2 FROM %1").arg(kCopy, cols))
        && tc.exec(QStringLiteral("DROP TABLE ") + kCopy);
    return (ok && t.commit()) || fail(tc, error);
}

qint64 Themdongvattu(Database &tc, QString *error)
{
    // The row is in the table at once, with the column defaults; 0 is the failure result.
    QSqlQuery q = tc.query(QStringLiteral("INSERT INTO vattuHHdaunam DEFAULT VALUES"));
    if (!q.isActive()) {
        fail(tc, error);
        return 0;
    }
    return q.lastInsertId().toLongLong();
}

bool Xoadongvattu(Database &tc, qint64 id, QString *error)
{
    Transaction t(tc);
    const bool ok = t.isActive() && tc.exec(QStringLiteral("DELETE FROM vattuHHdaunam WHERE id = ?"), {id});
    if (ok)
        stamp(tc);
    return (ok && t.commit()) || fail(tc, error);
}

bool Ghiovattu(Database &tc, qint64 id, const QString &column, const QString &text, QString *error)
{
    // A column name cannot be bound as a value, so only names from this list get into the
    // statement. Their order matters: position 4 is matk, which gets the rule below.
    static const QStringList editable = {QStringLiteral("tenkho"), QStringLiteral("tenvtts"),
                                         QStringLiteral("masovtts"), QStringLiteral("donvitinh"),
                                         QStringLiteral("matk"), QStringLiteral("strdongia"),
                                         QStringLiteral("strsoluongton"), QStringLiteral("strsotienvndton")};
    const int at = editable.indexOf(column.toLower());
    if (at < 0)
        return fail(tc, error, QStringLiteral("Cột không sửa được: ") + column);
    QString value = text;
    // The account is cut to three characters and is never left empty: "1521" gives "152", " 155 "
    // gives "155", and a blank cell gives "152".
    if (at == 4)
        value = value.trimmed().left(3).isEmpty() ? QStringLiteral("152") : value.trimmed().left(3);
    // Only the text is stored. The numbers dongia, soluongton and sotienvndton keep their old
    // values until Ghivattudaunam.
    return tc.exec(QStringLiteral("UPDATE vattuHHdaunam SET %1 = ? WHERE id = ?").arg(editable[at]),
                   {storedText(value), id})
        || fail(tc, error);
}

QString Kiemtravattudaunam(Database &tc)
{
    QSqlQuery q = tc.query(QStringLiteral("SELECT tenkho, tenvtts, masovtts, donvitinh, matk, strdongia, strsoluongton,"
                                          " strsotienvndton FROM vattuHHdaunam ORDER BY id"));
    QString out;
    int n = 0;
    while (q.next()) {
        ++n;
        auto empty = [&](int i) { return q.value(i).toString().isEmpty(); };
        QString missing;
        if (empty(0))
            missing += QStringLiteral(" Tên kho; ");
        if (empty(1) || empty(2) || empty(3))
            missing += QStringLiteral(" Tên, mã số, đơn vị tính;");
        if (empty(4))
            missing += QStringLiteral(" mã tài khoản vật tư HH (152,155);");
        if (empty(5) || empty(6) || empty(7))
            missing += QStringLiteral(" đơn giá, số lượng và tổng giá trị tồn");
        // Rows are counted from 1 in id order. If the second row lacks only its warehouse, its
        // line names row 2 and " Tên kho; " alone.
        if (!missing.isEmpty())
            out += QStringLiteral("\r\n- Dòng ") + QString::number(n) + QStringLiteral(" cần nhập : ") + missing;
    }
    return out;
}

bool Ghivattudaunam(Database &tc, const QString &niendo, QString *error)
{
    Transaction t(tc);
    if (!t.isActive())
        return fail(tc, error);
    QSqlQuery q = tc.query(QStringLiteral("SELECT id, strdongia, strsoluongton, strsotienvndton FROM vattuHHdaunam"));
    if (!q.isActive())
        return fail(tc, error);
    // The rows are read and the query finished before the first UPDATE, so the table is not
    // changed while it is being read. The id comes last in each list because it is bound to the
    // last placeholder.
    QList<QVariantList> rows;
    while (q.next())
        rows.append({wholeThousandths(q.value(1).toString()), wholeThousandths(q.value(2).toString()),
                     wholeThousandths(q.value(3).toString()), q.value(0)});
    q.finish();
    for (const QVariantList &r : std::as_const(rows))
        if (!tc.exec(QStringLiteral("UPDATE vattuHHdaunam SET dongia = ?, soluongton = ?, sotienvndton = ? WHERE id = ?"),
                     r))
            return fail(tc, error);
    // Comes after the updates, because rebuild copies the quantities and values just written into
    // vattuHH.
    if (!rebuild(tc, niendo, error))
        return false;
    stamp(tc);
    // Dropped in the same transaction: a saved state has no undo, while a failed save keeps the
    // copy.
    if (!tc.exec(QStringLiteral("DROP TABLE IF EXISTS ") + kCopy))
        return fail(tc, error);
    return t.commit() || fail(tc, error);
}
