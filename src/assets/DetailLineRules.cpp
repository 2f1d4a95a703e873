/*
 * Keeps units, price and cost of a card's history lines consistent while they are typed, and reads
 * and writes such lines in the temporary tables. Amounts are whole thousandths, multiplied and
 * divided in 128 bits and checked against kAmountLimit before they are stored. applyHistoryAmount
 * changes a line in memory, while Suadongghitang carries a field typed on the card to its first
 * line and saves it through writeWorkLine. Both use HistoryTypedLast to decide whether price or
 * cost holds when the units change. Line maps are keyed by lower-case column names.
 */
#include "assets/DetailLineRules.h"

#include "common/NumberText.h"
#include "platform/db/Database.h"
#include "platform/db/StoredText.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

const QString kOpeningRefused = QStringLiteral("Không nhập sửa ô này đối với các tài sản do phần kế toán tạo ra ! ");

namespace {

// n / d rounded half to even (d > 0), wide.
__int128 divideWide(__int128 n, __int128 d)
{
    if (d < 0) {
        n = -n;
        d = -d;
    }
    __int128 q = n / d, r = n % d;
    // C++ division cuts toward zero, so a negative remainder is shifted to make q the floor. For
    // -7 / 2, q goes from -3 to -4 and r from -1 to 1; the tie then finds q even and leaves -4.
    if (r < 0) {
        q -= 1;
        r += d;
    }
    // A tie goes to the even neighbour: 5 / 2 stays 2, while 7 / 2 goes from 3 to 4.
    if (2 * r > d || (2 * r == d && (q % 2 != 0)))
        q += 1;
    return q;
}

__int128 productWide(qint64 a, qint64 b)
{
    // Two factors in thousandths give millionths, hence the division: 2.5 times 4 is 2500 * 4000 /
    // 1000 = 10000. The product can pass 64 bits, so it is formed wide.
    return divideWide(__int128(a) * b, 1000);
}

__int128 quotientWide(qint64 a, qint64 b)
{
    // Scaled up first to keep the result in thousandths: 10 / 4 is 10000 * 1000 / 4000 = 2500.
    // Dividing by zero units gives 0.
    return b == 0 ? 0 : divideWide(__int128(a) * 1000, b);
}

// The index is the grid column that the switches below test, so the order is fixed. The first name
// is the text column; the second is its number column, empty where there is none.
const char *const kHistory[16][2] = {
    {"Sohieuct", ""},
    {"Ngayct", ""},
    {"lydotanggiam", ""},
    {"Strsoluongtang", "soluongtang"},
    {"Strsoluonggiam", "soluonggiam"},
    {"Strsoluongcuoinam", "soluongcuoinam"},
    {"Strdongiatang", "dongiatang"},
    {"Strdongiagiam", "dongiagiam"},
    {"Strdongiacuoinam", "dongiacuoinam"},
    {"Strnguyengiatang", "nguyengiatang"},
    {"Strnguyengiagiam", "nguyengiagiam"},
    {"Strnguyengiacuoinam", "nguyengiacuoinam"},
    {"Strsohaomontang", "sohaomontang"},
    {"Strsohaomongiam", "sohaomongiam"},
    {"Strsohaomonluyke", "sohaomonluyke"},
    {"strgiatriconlai", ""},
};

qint64 num(const QVariantMap &line, const char *column)
{
    // A missing or null column counts as 0.
    return line.value(QLatin1String(column)).toLongLong();
}

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

QString key(const QString &column)
{
    // Names in kHistory are in mixed case, but readWorkLine builds its maps in lower case; without
    // this a text would land under a second key.
    return column.toLower();
}

} // namespace

qint64 productThousandths(qint64 a, qint64 b)
{
    // Narrows to 64 bits; code that has to test the limit uses the wide form first.
    return qint64(productWide(a, b));
}

qint64 quotientThousandths(qint64 a, qint64 b)
{
    return qint64(quotientWide(a, b));
}

QString historyTextColumn(int column)
{
    // A column outside 0 to 15 gives a null string.
    return column >= 0 && column < 16 ? QLatin1String(kHistory[column][0]) : QString();
}

QString historyNumberColumn(int column)
{
    // Only columns 3 to 14 have a number beside their text; an empty result tells
    // applyHistoryAmount that the column is not an amount.
    return column >= 3 && column <= 14 ? QLatin1String(kHistory[column][1]) : QString();
}

namespace {

bool fitsAmount(__int128 v)
{
    return v <= kAmountLimit && v >= -kAmountLimit;
}

// The refusal of an amount derived beyond what a column holds.
QString derivedTooLarge(const char *caption)
{
    return QLatin1Char('\'') + QString::fromUtf8(caption) + QStringLiteral("' tính ra quá lớn! Không được vượt quá ")
           + Dinhdangso(double(kAmountLimit / 1000), 0) + QLatin1Char('.');
}

// The amount a price or cost column (6, 7, 9, 10) derives on the line; an
// amount beyond what a column holds is not set: the message says which.
bool deriveFrom(QVariantMap &line, int column, QString *message)
{
    // A price or cost of a line that adds (takes) units is that of the units
    // it adds (takes); on a line that moves no units, of the units held after it.
    const qint64 held = num(line, "soluongcuoinam");
    const qint64 added = num(line, "soluongtang"), taken = num(line, "soluonggiam");
    // With 2 units added, 5 held after it and an added cost of 10000, the price is 10000 / 2 =
    // 5000; if no units were added, it would be 10000 / 5 = 2000.
    const qint64 up = added > 0 ? added : held, down = taken > 0 ? taken : held;
    const qint64 value = line.value(historyNumberColumn(column)).toLongLong();
    const char *target = nullptr;
    const char *caption = nullptr;
    __int128 derived = 0;
    // Price columns 6 and 7 derive a cost by multiplying; cost columns 9 and 10 derive a price by
    // dividing.
    switch (column) {
    case 6:
        target = "nguyengiatang", caption = "Tăng nguyên giá", derived = productWide(value, up);
        break;
    case 7:
        target = "nguyengiagiam", caption = "Giảm nguyên giá", derived = productWide(value, down);
        break;
    case 9:
        // With no units to divide by, target stays null and the price is left as it was, which is
        // no failure.
        if (up > 0)
            target = "dongiatang", caption = "Đơn giá tăng", derived = quotientWide(value, up);
        break;
    case 10:
        if (down > 0)
            target = "dongiagiam", caption = "Đơn giá giảm", derived = quotientWide(value, down);
        break;
    default:
        break;
    }
    if (!target)
        return true;
    // Tested on the wide value, before the cast below could lose anything.
    if (!fitsAmount(derived)) {
        setError(message, derivedTooLarge(caption));
        return false;
    }
    line.insert(QLatin1String(target), qint64(derived));
    return true;
}

} // namespace

bool applyHistoryAmount(QVariantMap &line, int column, const QString &text, QString *message,
                        HistoryTypedLast *last)
{
    const QString number = historyNumberColumn(column);
    // Not an amount column: false without a message, unlike the refusals further on.
    if (number.isEmpty())
        return false;
    qint64 value = 0;
    if (readAmount(text, &value) != AmountReading::Ok) {
        setError(message, amountProblem(text));
        return false;
    }
    // Refused, the line stays as it was.
    QVariantMap changed = line;
    changed.insert(key(historyTextColumn(column)), text);
    changed.insert(number, value);
    HistoryTypedLast none;
    // Also a copy, so a refused entry does not change which column counts as typed last.
    HistoryTypedLast typed = last ? *last : none;
    bool fits = true;
    switch (column) {
    case 3:
        // The units added: price or cost, whichever was typed last, holds.
        if (typed.increase)
            fits = deriveFrom(changed, typed.increase, message);
        break;
    case 4:
        if (typed.decrease)
            fits = deriveFrom(changed, typed.decrease, message);
        break;
    case 6:
    case 9:
        // The typed column becomes the one that holds, and its counterpart is derived at once.
        typed.increase = column;
        fits = deriveFrom(changed, column, message);
        break;
    case 7:
    case 10:
        typed.decrease = column;
        fits = deriveFrom(changed, column, message);
        break;
    default:
        break;
    }
    if (!fits)
        return false;
    line = changed;
    if (last)
        *last = typed;
    return true;
}

bool yearDepreciated(Database &vtts, qint64 idtscd, const QString &year, QString *error)
{
    const QVariant n = vtts.scalar(QStringLiteral("SELECT count(*) FROM chitietNGHM WHERE IDTSCD = ? AND nam = ? "
                                                  "AND LoaichitietNGHM LIKE 'haomonnam%'"),
                                   {idtscd, year});
    // A failed query also returns false, so only the error text separates it from a year without
    // depreciation.
    if (!n.isValid())
        setError(error, vtts.lastError());
    return n.toLongLong() > 0;
}

QString decreaseRefusal(const QString &year)
{
    return QStringLiteral("Tài sản này đã tính hao mòn năm ") + year + QStringLiteral(" nên không được phép ghi giảm.")
           + QStringLiteral("\r\n") + QStringLiteral("Nếu muốn ghi giảm, cần phải xoá bảng tính ")
           + QStringLiteral("hao mòn năm ") + year + QStringLiteral(" trước đã.");
}

QString transferTextColumn(int column)
{
    static const char *const c[] = {"ngaygiao", "Tenphongbangiao", "Tenphongbannhan", "Ghichu"};
    return column >= 0 && column < 4 ? QLatin1String(c[column]) : QString();
}

QString repairTextColumn(int column)
{
    static const char *const c[] = {"Sohieuctsua",     "Noisua",            "Noidungsua",
                                    "Ngaysua",         "Ngaynghiemthu",     "Noidungnhiemthu",
                                    "Tennguoinghiemthu", "StrSotiensua",    "Ghichu"};
    return column >= 0 && column < 9 ? QLatin1String(c[column]) : QString();
}

bool writeWorkLine(Database &ht, const QString &table, qint64 *id, qint64 idtscd, const QVariantMap &values,
                   QString *error)
{
    QStringList columns;
    QVariantList params;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        // The id selects the row and is never written as a value.
        if (it.key() == QLatin1String("id"))
            continue;
        columns << dbfile::quoteIdent(it.key());
        // Texts pass through storedText before binding; other types are bound as they are.
        params << (it->typeId() == QMetaType::QString ? QVariant(storedText(it->toString())) : *it);
    }
    bool ok;
    // An id of 0 means the line does not exist yet: it is inserted with its card's id, and the new
    // id is handed back through the pointer.
    if (*id == 0) {
        columns << QStringLiteral("IDTSCD");
        params << idtscd;
        QStringList marks;
        for (int i = 0; i < columns.size(); ++i)
            marks << QStringLiteral("?");
        ok = ht.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                         .arg(table, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                     params);
        if (ok)
            *id = ht.scalar(QStringLiteral("SELECT last_insert_rowid()")).toLongLong();
    } else {
        // Nothing to set is a success without a statement, as an UPDATE with an empty list would
        // not parse.
        if (columns.isEmpty())
            return true;
        QStringList sets;
        for (const QString &c : columns)
            sets << c + QStringLiteral(" = ?");
        // Bound last, to match the mark in the WHERE clause after those of the columns.
        params << *id;
        ok = ht.exec(QStringLiteral("UPDATE %1 SET %2 WHERE id = ?").arg(table, sets.join(QStringLiteral(", "))), params);
    }
    if (!ok)
        setError(error, ht.lastError());
    return ok;
}

QVariantMap readWorkLine(Database &ht, const QString &table, qint64 id)
{
    QVariantMap line;
    QSqlQuery q = ht.query(QStringLiteral("SELECT * FROM %1 WHERE id = ?").arg(table), {id});
    // A missing row and a failed query both give an empty map.
    if (q.isActive() && q.next()) {
        const QSqlRecord r = q.record();
        for (int i = 0; i < r.count(); ++i)
            line.insert(r.fieldName(i).toLower(), q.value(i));
    }
    return line;
}

OpeningCarry Suadongghitang(Database &ht, const QString &field, const QString &text, bool editing,
                            qint64 storedQuantity, const QString &quantityText, qint64 idtscd,
                            QHash<qint64, HistoryTypedLast> *typedLast)
{
    OpeningCarry out;
    const QString table = QStringLiteral("chitietNGHMtemp");
    const QString f = field.toLower();
    // True for the two fields that affect the unit price, cost and units; only these lead to a
    // derived amount below.
    const bool price = f == QLatin1String("nguyengiatang") || f == QLatin1String("soluongtang");
    qint64 value = 0;
    if (readAmount(text, &value) != AmountReading::Ok) {
        out.result = OpeningCarry::Refused;
        out.message = amountProblem(text);
        return out;
    }
    // A new card holds at least one unit, as its save stores it.
    const auto atLeastOne = [](const QString &shown, qint64 *units) {
        // Zero or less becomes 1000 thousandths, shown as 1, so text and number change together.
        if (*units > 0)
            return shown;
        *units = 1000;
        return QStringLiteral("1");
    };
    QString typed = text;
    if (!editing && f == QLatin1String("soluongtang"))
        typed = atLeastOne(text, &value);
    // Comes after the amount check, so an unreadable text is refused even where the carry would be
    // skipped.
    if (editing && storedQuantity == 0) {
        out.result = OpeningCarry::Skipped;
        return out;
    }
    // An existing card takes its earliest line that brought it in, by type or by a reason matching
    // the pattern, where each underscore stands for one character. A new card takes its earliest
    // line of any kind.
    QSqlQuery first = ht.query(
        editing ? QStringLiteral("SELECT id FROM %1 WHERE LoaichitietNGHM = 'tang' OR lydotanggiam LIKE 'Nh_p TS c_' "
                                 "ORDER BY ngayctchuan, id LIMIT 1")
                      .arg(table)
                : QStringLiteral("SELECT id FROM %1 ORDER BY ngayctchuan, id LIMIT 1").arg(table));
    if (!first.isActive()) {
        out.result = OpeningCarry::Failed;
        out.message = ht.lastError();
        return out;
    }
    out.lineId = first.next() ? first.value(0).toLongLong() : 0;
    // Only an existing card needs such a line; for a new one, 0 goes on to writeWorkLine, which
    // inserts it.
    if (editing && out.lineId == 0) {
        out.result = OpeningCarry::Refused;
        out.message = kOpeningRefused;
        return out;
    }
    // line is the merged picture used for calculating, changes holds just the columns to be
    // written; values go into both so that the derived amount sees what was typed.
    QVariantMap line = out.lineId ? readWorkLine(ht, table, out.lineId) : QVariantMap();
    QVariantMap changes;
    changes.insert(QStringLiteral("str") + f, typed);
    changes.insert(f, value);
    line.insert(changes);
    if (!editing && price) {
        // A new card's line without units takes the quantity shown on the card, at least one, so
        // that the price below has something to divide by.
        if (num(line, "soluongtang") <= 0) {
            qint64 q = 0;
            readAmount(quantityText, &q);
            const QString shown = atLeastOne(quantityText, &q);
            changes.insert(QStringLiteral("soluongtang"), q);
            changes.insert(QStringLiteral("strsoluongtang"), shown);
        }
        line.insert(changes);
    }
    HistoryTypedLast last = typedLast ? typedLast->value(out.lineId) : HistoryTypedLast();
    // A cost typed on the card replaces an earlier typed price as the amount that holds.
    if (f == QLatin1String("nguyengiatang"))
        last.increase = 9;
    if (price && num(line, "soluongtang") != 0) {
        if (last.increase == 6) {
            // The price typed last holds: the units carried cost it each.
            const __int128 cost = productWide(num(line, "dongiatang"), num(line, "soluongtang"));
            if (!fitsAmount(cost)) {
                out.result = OpeningCarry::Refused;
                out.message = derivedTooLarge("Tăng nguyên giá");
                return out;
            }
            changes.insert(QStringLiteral("nguyengiatang"), qint64(cost));
        } else {
            // Also the case when nothing was typed last. A cost of 10000 over 3 units is 10000000
            // * 1000 / 3000, stored as 3333333; the text is formatted without decimals.
            const __int128 unit = quotientWide(num(line, "nguyengiatang"), num(line, "soluongtang"));
            if (!fitsAmount(unit)) {
                out.result = OpeningCarry::Refused;
                out.message = derivedTooLarge("Đơn giá tăng");
                return out;
            }
            changes.insert(QStringLiteral("dongiatang"), qint64(unit));
            changes.insert(QStringLiteral("strdongiatang"), Dinhdangso(double(unit) / 1000.0, 0));
        }
    }
    if (!editing)
        changes.insert(QStringLiteral("loaichitietnghm"), QStringLiteral("Ghi tăng TS"));
    QString error;
    if (!writeWorkLine(ht, table, &out.lineId, idtscd, changes, &error)) {
        out.result = OpeningCarry::Failed;
        out.message = error;
    } else if (typedLast) {
        // Recorded only once the write succeeded, and under the id that an insert has just filled
        // in, so later entries on the line find it.
        typedLast->insert(out.lineId, last);
    }
    return out;
}
