/*
 * Maps the three budget indexes to their tables and columns, and reads, numbers and renames
 * entries through that map. budgetIndexKind picks the index from a title, and budgetIndexTable
 * supplies the names from which most of the other functions build their SQL or row values.
 * carryBudgetEntry takes a changed code or name over into the finance data, in one transaction.
 */
#include "catalogs/BudgetIndex.h"

#include "common/ChangeStamp.h"
#include "platform/db/Database.h"
#include "platform/db/StoredText.h"
#include "platform/text/Val.h"
#include "platform/text/Wildcard.h"

#include <QSqlRecord>

// The order of the tests matters: a title that fits both patterns is LoaiKhoan, and one that fits
// neither is State. A question mark stands for one character, so "Danh mục loại, khoản NSNN" fits
// the first pattern through " loại".
BudgetIndexKind budgetIndexKind(const QString &title)
{
    if (matchesPattern(title, QStringLiteral("* lo?i*")))
        return BudgetIndexKind::LoaiKhoan;
    if (matchesPattern(title, QStringLiteral("* C?")))
        return BudgetIndexKind::Union;
    return BudgetIndexKind::State;
}

BudgetIndexTable budgetIndexTable(BudgetIndexKind kind)
{
    switch (kind) {
    case BudgetIndexKind::LoaiKhoan:
        return {QStringLiteral("loaikhoan"), QStringLiteral("loai"), QStringLiteral("khoan"), QStringLiteral("loai"),
                QStringLiteral("khoan"), QString(), QStringLiteral("ftieude = 'Danh mục loại, khoản NSNN'")};
    case BudgetIndexKind::Union:
        return {QStringLiteral("MLNSCD"), QStringLiteral("muc"), QStringLiteral("tieumuc"),
                QStringLiteral("mucNSCD"), QStringLiteral("tieumucNSCD"), QStringLiteral("NSCD"),
                QStringLiteral("ftieude = 'mục lục ngân sách công đoàn'")};
    case BudgetIndexKind::State:
        break;
    }
    // State is handled after the switch, so a value outside the enum also gets the state index.
    return {QStringLiteral("MLNSNN"), QStringLiteral("muc"), QStringLiteral("tieumuc"), QStringLiteral("mucNSNN"),
            QStringLiteral("tieumucNSNN"), QStringLiteral("NSNN"),
            QStringLiteral("ftieude = 'mục lục ngân sách nhà nước'")};
}

ListTable budgetListTable(BudgetIndexKind kind)
{
    ListTable t{budgetIndexTable(kind).table, QStringLiteral("chitieu")};
    t.order = ListTable::Order::None;
    return t;
}

QVariantMap budgetRowValues(BudgetIndexKind kind, const BudgetEntry &e)
{
    const BudgetIndexTable t = budgetIndexTable(kind);
    QVariantMap v{{t.code1, e.code1}, {t.code2, e.code2}, {QStringLiteral("chitieu"), e.name},
                  {QStringLiteral("chutat"), e.abbreviation}};
    // Only the muc and tieumuc indexes carry the two group values, so their map has six entries
    // and that of LoaiKhoan four.
    if (kind != BudgetIndexKind::LoaiKhoan) {
        v.insert(QStringLiteral("nhom"), e.nhom);
        v.insert(QStringLiteral("tieunhom"), e.tieunhom);
    }
    return v;
}

// False has two meanings: *error is set only when the query failed and is left alone when no row
// fits, so the caller should pass it in empty. If a pair occurs twice, the row with the lowest id
// is returned.
bool findBudgetPair(Database &db, BudgetIndexKind kind, const QString &code1, const QString &code2,
                    QVariantMap *row, QString *error)
{
    const BudgetIndexTable t = budgetIndexTable(kind);
    // Table and column names cannot be bound as parameters, so they are quoted into the text,
    // while the codes are bound.
    QSqlQuery q = db.query(QStringLiteral("SELECT * FROM %1 WHERE %2 = ? AND %3 = ? ORDER BY id LIMIT 1")
                               .arg(dbfile::quoteIdent(t.table), dbfile::quoteIdent(t.code1),
                                    dbfile::quoteIdent(t.code2)),
                           {code1, code2});
    if (!q.isActive()) {
        *error = db.lastError();
        return false;
    }
    if (!q.next())
        return false;
    const QSqlRecord rec = q.record();
    row->clear();
    // Keys are lower case whatever the spelling in the table, so callers must look values up in
    // lower case.
    for (int i = 0; i < rec.count(); ++i)
        row->insert(rec.fieldName(i).toLower(), q.value(i));
    return true;
}

// Items below 50 are numbered in ketoan, the rest in ketoansnct: "49" uses the first and "50" the
// second. The next number is the highest in that column plus one, so a highest value of 12 gives
// 13, and an empty table gives 1. Nothing is reserved here; the number counts as used only once a
// row holding it is stored.
bool budgetRunningNumber(Database &db, const QString &item, QString *column, qint64 *number, QString *error)
{
    *column = Val(item) < 50 ? QStringLiteral("ketoan") : QStringLiteral("ketoansnct");
    const QVariant max = db.scalar(QStringLiteral("SELECT coalesce(max(%1), 0) FROM MLNSCD").arg(*column));
    if (!max.isValid()) {
        *error = db.lastError();
        return false;
    }
    *number = max.toLongLong() + 1;
    return true;
}

bool carryBudgetEntry(Database &finance, BudgetIndexKind kind, const QString &old1, const QString &old2,
                      const QString &new1, const QString &new2, const QString &newName, QString *error)
{
    const BudgetIndexTable t = budgetIndexTable(kind);
    QStringList statements;
    if (kind == BudgetIndexKind::LoaiKhoan) {
        statements << QStringLiteral("UPDATE chitietct SET loai = ?, khoan = ?, chitieuloaikhoan = ? "
                                     "WHERE loai = ? AND khoan = ?");
    } else {
        // The suffix forms the ledger column names, and arg replaces every %1 in the clause: NSCD
        // gives mucNSCD, tieumucNSCD and chitieuNSCD. The same clause serves both tables.
        const QString s = t.suffix;
        const QString clause = QStringLiteral(" SET muc%1 = ?, tieumuc%1 = ?, chitieu%1 = ? "
                                              "WHERE muc%1 = ? AND tieumuc%1 = ?")
                                   .arg(s);
        statements << QStringLiteral("UPDATE sodudaunam") + clause << QStringLiteral("UPDATE chitietct") + clause;
    }
    Transaction tr(finance);
    bool ok = tr.isActive();
    // The five values follow the order of the placeholders: new codes and name first, then the old
    // codes of the WHERE part. After one failure the remaining statements are skipped.
    for (const QString &sql : std::as_const(statements))
        ok = ok && finance.exec(sql, {storedText(new1), storedText(new2), storedText(newName), old1, old2});
    if (ok) {
        int due = 0;
        // Called before the commit, so it runs in the same transaction as the updates.
        Demsolancapnhat(finance, QStringLiteral("khoa"), due, 0);
        ok = tr.commit();
    }
    if (!ok)
        *error = finance.lastError();
    return ok;
}

// The aliases give loai and khoan the column names Muc and Tieumuc, so a print layout made for
// those names can take these rows.
QString loaikhoanPrintSource()
{
    return QStringLiteral("select loai as Muc, khoan as Tieumuc, Chitieu, Chutat from loaikhoan order by loai, khoan");
}
