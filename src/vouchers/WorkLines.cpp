/*
 * Moves voucher lines between memory and the work tables. Reading runs the statement of
 * workLinesSql into a recordset, copies out its rows and lets VoucherLine::fromRows build the
 * lines. Writing pairs the column names with the bound values purely by position. The rowid links
 * both directions: a line read from the table carries it and is updated in place, while a line
 * without one is inserted and then receives it.
 */
#include "vouchers/WorkLines.h"

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/db/StoredText.h"
#include "vouchers/DbFailed.h"


namespace {
// The columns a line writes besides its 25 cells.
const char *const kOther[] = {"ChitieuNSCD", "MucNSNN", "TieumucNSNN", "ChitieuNSNN", "Loai", "Khoan",
                              "Chitieuloaikhoan", "tenloaiVTTS", "idNSCD", "idNSNN", "tylehaomon", "IDloaitien",
                              "Sotienvnd", "Tygia", "Sotienngoaite", "soluong", "dongia"};

QStringList columnNames()
{
    // The order must match `values` below exactly: 25 cells, then the 17 others. A column added to
    // one has to be added to the other at the same place, or values land in the wrong columns.
    QStringList names;
    for (int i = 0; i < kLineColumns; ++i)
        names << QLatin1String(lineColumn(i).field);
    for (const char *n : kOther)
        names << QLatin1String(n);
    return names;
}

QVariantList values(const VoucherLine &l)
{
    QVariantList v;
    for (const QString &c : l.cells)
        v << storedText(c);
    for (const QString *t : {&l.ChitieuNSCD, &l.MucNSNN, &l.TieumucNSNN, &l.ChitieuNSNN, &l.Loai, &l.Khoan,
                             &l.Chitieuloaikhoan, &l.tenloaiVTTS})
        v << storedText(*t);
    v << l.idNSCD << l.idNSNN << l.tylehaomon << l.IDloaitien << l.Sotienvnd << l.Tygia << l.Sotienngoaite
      << l.soluong << l.dongia;
    return v;
}
} // namespace

QString workLinesSql(const QString &table)
{
    // The rowid is named because `*` does not include SQLite's implicit key, and without it a line
    // read here could not be updated later. It also settles the order of lines sharing a
    // chitietctid.
    return QStringLiteral("SELECT rowid, * FROM ") + dbfile::quoteIdent(table)
         + QStringLiteral(" ORDER BY chitietctid, rowid");
}

Recordset workLineRows(Database &db, const QString &table)
{
    return Recordset::fromQuery(db, workLinesSql(table));
}

QVector<VoucherLine> linesOf(Recordset &rows)
{
    const QStringList columns = rows.fieldNames();
    QVector<QVariantList> values;
    for (int r = 0; r < rows.recordCount(); ++r) {
        rows.setBookmark(r);
        QVariantList row;
        for (int c = 0; c < columns.size(); ++c)
            row << rows.value(c);
        values << row;
    }
    // The loop moves the recordset's own position, so it is put on the first row for callers that
    // go on reading it.
    rows.moveFirst();
    return VoucherLine::fromRows(columns, values);
}

bool readWorkLines(Database &db, QVector<VoucherLine> *lines, QString *error, const QString &table)
{
    Recordset rows = workLineRows(db, table);
    if (!rows.isOpen()) {
        lines->clear();
        return dbFailed(db, error);
    }
    *lines = linesOf(rows);
    return true;
}

bool writeWorkLine(Database &db, VoucherLine &line, QString *error)
{
    const QStringList names = columnNames();
    QVariantList v = values(line);
    if (line.rowid > 0) {
        // The key fills the last placeholder, the one in WHERE. The update leaves idct and
        // chitietctid as stored, even if they differ in the line.
        v << line.rowid;
        if (!db.exec(QStringLiteral("UPDATE chitietcttemp SET ") + names.join(QStringLiteral(" = ?, "))
                         + QStringLiteral(" = ? WHERE rowid = ?"),
                     v))
            return dbFailed(db, error);
        return true;
    }
    // A number the line already has is kept. Otherwise it goes after the highest: 7 gives 8, and
    // an empty table gives 1 because coalesce turns the missing maximum into 0.
    if (line.chitietctid == 0)
        line.chitietctid = db.scalar(QStringLiteral("SELECT coalesce(max(chitietctid), 0) + 1 FROM chitietcttemp"))
                               .toLongLong();
    v << line.idct << line.chitietctid;
    // The 42 names plus idct and chitietctid need 44 placeholders: 43 repeated with a comma and
    // one closing the list.
    QSqlQuery q = db.query(QStringLiteral("INSERT INTO chitietcttemp (") + names.join(QStringLiteral(", "))
                               + QStringLiteral(", idct, chitietctid) VALUES (")
                               + QStringLiteral("?, ").repeated(int(names.size()) + 1) + QStringLiteral("?)"),
                           v);
    if (!q.isActive())
        return dbFailed(db, error);
    // Storing the new key makes the next write of the same line an update instead of a second row.
    line.rowid = q.lastInsertId().toLongLong();
    return line.rowid > 0 || dbFailed(db, error);
}

qint64 workTotal(Database &db)
{
    // The sum over no rows is NULL, which coalesce turns into 0. The result is in thousandths,
    // like the column.
    return db.scalar(QStringLiteral("SELECT coalesce(sum(Sotienvnd), 0) FROM chitietcttemp")).toLongLong();
}
