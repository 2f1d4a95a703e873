/*
 * Checks, completes, saves and deletes an asset card together with its detail lines. The form's
 * card is a map keyed by lower-case column names: Kiemtrathetscd reports what is missing,
 * Chuanbithetscd derives the numbers from the shown texts, and Ghithetscd writes the result.
 * Saving copies the lines from an attached working file, recomputes the asset, asks the CardGuard
 * and advances the change stamp before it commits. Deleting follows the same pattern without the
 * recompute. Amounts are integers in thousandths, each with a text twin whose name begins with
 * str.
 */
#include "assets/CardSave.h"

#include "assets/AssetNumber.h"
#include "assets/AttachedFiles.h"
#include "assets/DetailLineRules.h"

#include "common/ChangeStamp.h"
#include "common/DateText.h"
#include "common/NumberText.h"
#include "ledger/CardGuard.h"
#include "ledger/TinhlaiTSCD.h"
#include "platform/db/Database.h"
#include "platform/db/StoredText.h"
#include "platform/text/Val.h"

#include <QStringList>

#include <cmath>

const QString kCardSaveFailed = QStringLiteral("Có lỗi khi đang lưu dữ liệu. Nên kiểm tra lại dữ liệu vừa nhập, sửa.");

namespace {

// A column the map does not hold reads as an empty text, and as 0 in number(), so callers cannot
// tell a missing column from an empty one.
QString text(const QVariantMap &card, const char *column)
{
    return card.value(QLatin1String(column)).toString();
}

qint64 number(const QVariantMap &card, const char *column)
{
    return card.value(QLatin1String(column)).toLongLong();
}

// Rounds to the nearest whole thousandth, so a tiny error in the floating-point value cannot cut
// one off.
qint64 thousandths(const QString &shown)
{
    return qint64(std::llround(Docso(shown, 1000)));
}

const QString kWork = QStringLiteral("thework");
const QString kStampFailed = QStringLiteral("Không ghi được dấu cập nhật của file tài sản. ");

// An empty text is stored as '', never NULL.
QVariant stored(const QVariant &v)
{
    // Only strings are passed through storedText; numbers and other types are bound unchanged.
    return v.typeId() == QMetaType::QString ? QVariant(storedText(v.toString())) : v;
}

// Inserts a row of named values into a table.
bool insertRow(Database &db, const QString &table, const QVariantMap &row, const QStringList &columns)
{
    // The table's columns decide what is written. A key of the row that is no column is ignored,
    // and a column the row lacks is left to its default. The keys must be lower case, because the
    // lookup lowers the column name.
    QStringList names, marks;
    QVariantList values;
    for (const QString &c : columns) {
        const auto it = row.constFind(c.toLower());
        if (it == row.constEnd())
            continue;
        names << c;
        marks << QStringLiteral("?");
        values << stored(*it);
    }
    return db.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, names.join(QStringLiteral(", ")),
                                                                         marks.join(QStringLiteral(", "))),
                   values);
}

// The id is left out so that an insert gets a new key and an update cannot change it. Ghithetscd
// takes an empty result as a failure to read the table.
QStringList columnsOf(Database &db, const QString &table)
{
    QStringList c;
    for (const FieldDef &f : db.fields(table))
        if (f.name.compare(QLatin1String("id"), Qt::CaseInsensitive) != 0)
            c << f.name;
    return c;
}

// After the card's row is written: the number checked against the other
// cards, renumbered when it is the type's own pattern. False on a failed
// statement.
bool checkNumber(Database &vtts, qint64 id, const QVariantMap &card, CardWrite &w)
{
    w.sohieuts = text(card, "sohieuts");
    w.sots = number(card, "sots");
    // A blank number is accepted and not compared with other cards, so several cards may have
    // none.
    if (w.sohieuts.trimmed().isEmpty())
        return true;
    const QVariant taken =
        vtts.scalar(QStringLiteral("SELECT count(*) FROM TSCD WHERE SohieuTS = ? AND id <> ?"), {w.sohieuts, id});
    if (!taken.isValid())
        return false;
    if (taken.toLongLong() == 0)
        return true;
    const QString type = text(card, "maloaits");
    const QString used = QStringLiteral("Số hiệu tài sản ") + w.sohieuts + QStringLiteral(" đã có ở tài sản khác.");
    // Only a number made by the type's own pattern may be replaced. One typed by hand, such as
    // "X12", is kept even as a duplicate, and the user gets a warning.
    if (w.sohieuts != formatAssetNumber(type, w.sots)) {
        w.warning = used;
        return true;
    }
    QString error;
    // This card's row is already in the table, so its id is excluded; otherwise its own number
    // would push the sequence up.
    const qint64 next = nextAssetSequence(vtts, text(card, "tenloaits"), type, id, &error);
    if (next <= 0)
        return false;
    // Possible when the other holder has a different type name or its SoTS does not fit its
    // number, since the sequence counts neither.
    if (formatAssetNumber(type, next) == w.sohieuts) {
        // The type's next number is this one: the number stays as it was.
        w.warning = used;
        return true;
    }
    const QString old = w.sohieuts;
    // For example, if A-0007 is taken and the highest other card of the type has 9, this card
    // becomes A-0010. The new number goes back to the caller in w as well as into the row.
    w.sots = next;
    w.sohieuts = formatAssetNumber(type, next);
    w.warning = QStringLiteral("Số hiệu tài sản ") + old + QStringLiteral(" đã được dùng cho tài sản khác, tài sản này ")
                + QStringLiteral("được ghi với số hiệu ") + w.sohieuts + QStringLiteral(".");
    return vtts.exec(QStringLiteral("UPDATE TSCD SET SoTS = ?, SohieuTS = ? WHERE id = ?"), {w.sots, w.sohieuts, id});
}

} // namespace

// Returns one line for each fault, every one preceded by a line break, and an empty text when the
// card may be saved.
QString Kiemtrathetscd(const QVariantMap &card, bool adding)
{
    QString out;
    const auto add = [&out](const QString &line) { out += QStringLiteral("\r\n") + line; };
    if (text(card, "maloaits").isEmpty() || text(card, "tenloaits").isEmpty())
        add(QStringLiteral(" - Phải dùng F5 để nhập đủ tên loại TS và mã loại TS;"));
    if (text(card, "tents").isEmpty())
        add(QStringLiteral(" - Phải nhập tên TS;"));
    const QString rate = text(card, "strtylehaomon");
    const QString type = text(card, "maloaits");
    const double r = Val(rate);
    // An empty rate passes, and types whose code begins with 6 or 7 are exempt. For others a text
    // that reads as 0, or a value such as 150, is reported.
    if (!rate.isEmpty() && (r == 0 || r > 100) && !type.startsWith(QLatin1Char('6')) && !type.startsWith(QLatin1Char('7')))
        add(QStringLiteral(" - Phải nhập tỷ lệ hao mòn là một số từ 1 đến 100"));
    // The cost is demanded only of a new card.
    if (adding && text(card, "strnguyengia").isEmpty())
        add(QStringLiteral(" - Phải nhập nguyên giá của tài sản;"));
    if (text(card, "donvitinh").isEmpty())
        add(QStringLiteral(" - Phải nhập đơn vị tính tài sản;"));
    return out;
}

// Run it before Ghithetscd, which writes the numeric columns as it finds them in the map.
void Chuanbithetscd(QVariantMap &card, bool adding)
{
    // This comes before the conversion below so that the default quantity reaches soluong as well
    // as its text.
    if (adding && !(Val(text(card, "strsoluong")) > 0))
        card[QStringLiteral("strsoluong")] = QStringLiteral("1");
    for (const auto &[num, shown] : {std::pair{"soluong", "strsoluong"}, std::pair{"nguyengia", "strnguyengia"},
                                     std::pair{"sotienhaomondauso", "strsotienhaomondauso"},
                                     std::pair{"tylehaomon", "strtylehaomon"},
                                     std::pair{"giatriconlai", "strgiatriconlai"}})
        card[QLatin1String(num)] = thousandths(text(card, shown));
    // An existing card keeps the unit price it has.
    if (!adding)
        return;
    const qint64 qty = number(card, "soluong");
    const qint64 cost = number(card, "nguyengia");
    // A quantity of 1000 thousandths is one unit. Above that the cost is divided, so a cost of
    // 9000 for 3 units gives a price of 3000; for one unit or less the price is the cost itself.
    const qint64 price = qty > 1000 ? quotientThousandths(cost, qty) : cost;
    card[QStringLiteral("dongia")] = price;
    card[QStringLiteral("strdongia")] = Dinhdangso(price / 1000.0, 0);
}

// Makes the history line that records how the asset came in, from the card's own voucher,
// quantity, cost and opening depreciation. It leaves idtscd out, so the caller has to add the
// card's id before inserting.
QVariantMap Taodongghitang(const QVariantMap &card, const QString &kind)
{
    QVariantMap line;
    line[QStringLiteral("sohieuct")] = text(card, "sohieucttang");
    line[QStringLiteral("ngayct")] = text(card, "ngaycttang");
    line[QStringLiteral("ngayctchuan")] = Chuanhoangay(text(card, "ngaycttang"));
    line[QStringLiteral("soluongtang")] = number(card, "soluong");
    line[QStringLiteral("strsoluongtang")] = text(card, "strsoluong");
    line[QStringLiteral("donvitinh")] = text(card, "donvitinh");
    qint64 price = number(card, "dongia");
    QString shown = text(card, "strdongia");
    // A card without a unit price gets one from cost and quantity. The test on the quantity keeps
    // a zero out of the division.
    if (price == 0 && number(card, "soluong") > 0) {
        price = quotientThousandths(number(card, "nguyengia"), number(card, "soluong"));
        shown = Dinhdangso(price / 1000.0, 0);
    }
    line[QStringLiteral("dongiatang")] = price;
    line[QStringLiteral("strdongiatang")] = shown;
    // The cost as typed; the recompute keeps it where the unit price gives it back.
    line[QStringLiteral("nguyengiatang")] = number(card, "nguyengia");
    line[QStringLiteral("strnguyengiatang")] = text(card, "strnguyengia");
    line[QStringLiteral("sohaomontang")] = number(card, "sotienhaomondauso");
    line[QStringLiteral("strsohaomontang")] = text(card, "strsotienhaomondauso");
    line[QStringLiteral("loaichitietnghm")] = kind;
    return line;
}

// An id of 0 adds a card, any other id rewrites that one. There are three ways not to succeed:
// error holds a failure, refused holds the guard's reason, and in both cases ok stays false and id
// is 0. A warning can accompany a successful save.
CardWrite Ghithetscd(Database &vtts, const QString &workPath, const QVariantMap &card, qint64 id,
                     const QString &detail, const QString &detailTemp)
{
    CardWrite w;
    // Reads the connection's last error, so it suits failures of a statement on vtts; other
    // failures fill in their own text. The id and warning are cleared because the row they speak
    // of is not kept.
    const auto fail = [&w, &vtts] {
        w.error = vtts.lastError();
        w.id = 0;
        w.warning.clear();
        return w;
    };
    const QStringList cardColumns = columnsOf(vtts, QStringLiteral("TSCD"));
    const QStringList lineColumns = columnsOf(vtts, detail);
    AttachedFiles files(vtts);
    // The working file is attached before the transaction begins, since SQLite does not allow
    // ATTACH inside one.
    if (cardColumns.isEmpty() || lineColumns.isEmpty() || !files.attach(workPath, kWork))
        return fail();
    {
        // The transaction has its own block so that it ends before files goes out of scope and
        // detaches the working file, also on an early return.
        Transaction tr(vtts);
        CardGuard guard(vtts, CardGuard::Writer::CardSave);
        // The guard is told of an existing card before anything is written to it; a new card has
        // no earlier state.
        if (!tr.isActive() || (id != 0 && !guard.before({id})))
            return fail();
        QVariantMap row = card;
        row.remove(QStringLiteral("id"));
        if (id == 0) {
            if (!insertRow(vtts, QStringLiteral("TSCD"), row, cardColumns))
                return fail();
            // This must directly follow the insert, as a later insert on the connection would
            // change the answer.
            w.id = vtts.scalar(QStringLiteral("SELECT last_insert_rowid()")).toLongLong();
        } else {
            QStringList sets;
            QVariantList values;
            for (const QString &c : cardColumns) {
                const auto it = row.constFind(c.toLower());
                if (it == row.constEnd())
                    continue;
                sets << c + QStringLiteral(" = ?");
                values << stored(*it);
            }
            // The id belongs to the WHERE clause and so goes in after the values of the SET list.
            values << id;
            // The old lines are removed whole and replaced by those of the working table, which
            // therefore has to hold every line to be kept and not just the edited ones.
            if (!vtts.exec(QStringLiteral("UPDATE TSCD SET %1 WHERE id = ?").arg(sets.join(QStringLiteral(", "))), values)
                || !vtts.exec(QStringLiteral("DELETE FROM %1 WHERE IDTSCD = ?").arg(detail), {id}))
                return fail();
            w.id = id;
        }
        if (w.id <= 0 || !checkNumber(vtts, w.id, card, w))
            return fail();
        // The detail's lines, all under this card.
        QStringList from = lineColumns;
        // In the SELECT list the owner column becomes a placeholder, so each copied line gets this
        // card's id whatever the working table held. The INSERT list keeps the real name.
        for (QString &c : from)
            if (c.compare(QLatin1String("IDTSCD"), Qt::CaseInsensitive) == 0)
                c = QStringLiteral("?");
        if (!vtts.exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4.%5")
                           .arg(detail, lineColumns.join(QStringLiteral(", ")), from.join(QStringLiteral(", ")), kWork,
                                detailTemp),
                       {w.id}))
            return fail();
        // A new card without history lines gets an opening line, so that its cost and quantity
        // have an entry in the history. If the user entered lines, nothing is added to them.
        if (id == 0) {
            const QVariant lines = vtts.scalar(QStringLiteral("SELECT count(*) FROM %1.chitietNGHMtemp").arg(kWork));
            if (!lines.isValid())
                return fail();
            QVariantMap opening = Taodongghitang(card, QStringLiteral("Ghi tăng TS"));
            opening[QStringLiteral("idtscd")] = w.id;
            if (lines.toLongLong() == 0
                && !insertRow(vtts, QStringLiteral("chitietNGHM"), opening, columnsOf(vtts, QStringLiteral("chitietNGHM"))))
                return fail();
        }
        // The recompute needs the card and its lines in their final state, so it follows all the
        // inserts.
        const AssetRecompute r = TinhlaiTSCD(vtts, w.id, 0, QStringLiteral("tructiep"));
        if (r.status == AssetRecompute::Failed) {
            w.error = r.error;
            w.id = 0;
            return w;
        }
        // The guard judges the recomputed figures, still before the commit, so that a refusal
        // keeps nothing of the save.
        guard.touched({w.id});
        if (!guard.refusal(&w.refused, &w.error)) {
            if (w.error.isEmpty())
                return fail();
            w.id = 0;
            return w;
        }
        if (!w.refused.isEmpty()) {
            w.id = 0;
            w.warning.clear();
            return w;
        }
        int due = 0;
        // A failed stamp stops the save as well: the data and its stamp are committed together or
        // not at all.
        if (!Demsolancapnhat(vtts, QStringLiteral("khoa"), due, 0)) {
            w.error = kStampFailed + vtts.lastError();
            w.id = 0;
            return w;
        }
        if (!tr.commit())
            return fail();
    }
    w.ok = true;
    return w;
}

// Each step runs only if those before it succeeded, through the running ok. The result false has
// two meanings: a refusal fills refused, a failure fills error.
bool XoaTSCD(Database &vtts, qint64 id, QString *error, QString *refused)
{
    Transaction tr(vtts);
    CardGuard guard(vtts, CardGuard::Writer::CardDelete);
    bool ok = tr.isActive() && guard.before({id}, error);
    // The dependent lines go before the card, so no line is left with an IDTSCD that names a
    // deleted card.
    for (const char *table : {"SuachuaTSCD", "ChuyengiaoTSCD", "ChitietNGHM"})
        ok = ok && vtts.exec(QStringLiteral("DELETE FROM %1 WHERE IDTSCD = ?").arg(QLatin1String(table)), {id});
    ok = ok && vtts.exec(QStringLiteral("DELETE FROM TSCD WHERE id = ?"), {id});
    QString why;
    ok = ok && guard.refusal(&why, error);
    // The refusal is reported apart from errors and leaves before the commit.
    if (ok && !why.isEmpty()) {
        if (refused)
            *refused = why;
        return false;
    }
    bool stamped = true;
    if (ok) {
        int due = 0;
        stamped = Demsolancapnhat(vtts, QStringLiteral("khoa"), due, 0);
        ok = stamped && tr.commit();
    }
    // The prefix appears only when the stamp was the failing step; otherwise the database's own
    // text stands alone.
    if (!ok && error)
        *error = (stamped ? QString() : kStampFailed) + vtts.lastError();
    return ok;
}
