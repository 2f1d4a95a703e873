/*
 * Fills a voucher line from the stock item or asset card the user picked, gives the card a key
 * that links it to voucher lines, and works out the stock left for a line. For assets, the kind of
 * posting decides through pickedAmount which of the card's amounts applies, and both the first
 * fill and takeAllLeft rely on that choice. Quantities and prices are kept twice on a line, as
 * cell text and as a number in thousandths, and the fills set both from the same text. The link
 * key is settled under the write lock of the file with the cards, since other machines may be
 * keying them too.
 */
#include "vouchers/PickFill.h"

#include "common/ChangeStamp.h"
#include "common/Expression.h"
#include "common/FormState.h"
#include "ledger/AssetPostings.h"
#include "ledger/TwinText.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/db/StoredText.h"
#include "platform/text/Wildcard.h"
#include "session/AppState.h"

#include <QTime>

namespace {
using C = LineColumn;

QString text(const Recordset &rs, const char *field)
{
    return rs.value(QLatin1String(field)).toString();
}

// A key counts as taken when a card in one file or a voucher line in the other carries it, so both
// files are asked.
bool keyHeld(Database &tc, Database &vtts, qint64 key)
{
    return vtts.scalar(QStringLiteral("SELECT 1 FROM TSCD WHERE IDCTtang = ? LIMIT 1"), {key}).isValid()
        || tc.scalar(QStringLiteral("SELECT 1 FROM chitietct WHERE IDTSCD = ? LIMIT 1"), {key}).isValid();
}

// Whether card keeps its key: one voucher entry made (five digits or more),
// or one a voucher line carries, of this year's file or of another (the
// card's history holds a row such a line posted under it).
bool keepsKey(Database &tc, Database &vtts, qint64 card, qint64 key)
{
    if (key > 9999)
        return true;
    return key > 0
        && (tc.scalar(QStringLiteral("SELECT 1 FROM chitietct WHERE IDTSCD = ? LIMIT 1"), {key}).isValid()
            || vtts.scalar(QStringLiteral("SELECT 1 FROM chitietNGHM WHERE IDTSCD = ? AND idct = ? "
                                          "AND trim(ifnull(linkCTTS, '')) <> '' LIMIT 1"),
                           {card, key})
                   .isValid());
}
} // namespace

StockPick StockPick::fromRecordset(const Recordset &rs)
{
    // The values are matched by position, so their order here has to follow the fields of
    // StockPick.
    return {text(rs, "tenVTTS"), text(rs, "tenkho"), text(rs, "masoVTTS"), text(rs, "donvitinh"),
            text(rs, "strsoluongton"), text(rs, "strdongia")};
}

AssetPick AssetPick::fromRecordset(const Recordset &rs)
{
    AssetPick p;
    p.id = rs.value(QStringLiteral("ID")).toLongLong();
    p.IDCTtang = rs.value(QStringLiteral("IDCTtang")).toLongLong();
    p.tents = text(rs, "tents");
    p.sohieuTS = text(rs, "sohieuTS");
    p.donvitinh = text(rs, "donvitinh");
    p.strsoluong = text(rs, "strsoluong");
    p.tenphongban = text(rs, "tenphongban");
    p.strgiatriconlai = text(rs, "strgiatriconlai");
    p.Strsotienhaomonluyke = text(rs, "Strsotienhaomonluyke");
    p.strdongia = text(rs, "strdongia");
    p.Strnguyengia = text(rs, "Strnguyengia");
    return p;
}

void fillFromStock(VoucherLine &l, const StockPick &p, const QString &warehouseUnit)
{
    l.cell(C::TenVTTS) = p.tenVTTS;
    l.tenloaiVTTS = p.tenVTTS;
    l.cell(C::Doituongco) = p.tenkho;
    // Null means the unit is not known and leaves the cell as it is; an empty text is a value and
    // clears it.
    if (!warehouseUnit.isNull())
        l.cell(C::Donvico) = warehouseUnit;
    l.cell(C::MasoVTTS) = p.masoVTTS;
    l.cell(C::Donvitinh) = p.donvitinh;
    l.cell(C::Soluong) = p.strsoluongton;
    l.cell(C::Dongia) = p.strdongia;
    l.soluong = wholeThousandths(p.strsoluongton);
    l.dongia = wholeThousandths(p.strdongia);
}

AssetPickRules fillFromAsset(VoucherLine &l, const AssetPick &p, const QString &kind)
{
    l.cell(C::TenVTTS) = p.tents;
    l.cell(C::MasoVTTS) = p.sohieuTS;
    l.cell(C::Donvitinh) = p.donvitinh;
    l.cell(C::Soluong) = p.strsoluong;
    l.soluong = wholeThousandths(p.strsoluong);
    const QString amount = pickedAmount(p, kind);
    if (!amount.isNull())
        l.cell(C::SotienVND) = amount;
    AssetPickRules rules = AssetPickRules::Amount;
    if (matchesPattern(kind, QStringLiteral("Ghi gi?m GT c?n l?i"))) {
        l.cell(C::Donvico) = p.tenphongban;
        // The price is worked out from the amount, not taken from the card: 9000000 for 4 units is
        // evaluated as "9000000/4", which is 2250000 a unit. The amount cannot be null here,
        // because pickedAmount tests the same pattern; the patterns in both places must stay the
        // same.
        l.cell(C::Dongia) = Tinhbieuthuc(amount + QLatin1Char('/') + p.strsoluong, 2);
    } else if (matchesPattern(kind, QStringLiteral("Ghi * hao m?n"))) {
        l.cell(C::Dongia) = Tinhbieuthuc(amount + QLatin1Char('/') + p.strsoluong, 2);
    } else {
        l.cell(C::Dongia) = p.strdongia;
        if (amount.isNull())
            rules = AssetPickRules::None;
    }
    l.dongia = wholeThousandths(l.cell(C::Dongia));
    l.IDloaitien = kAssetPicked;
    return rules;
}

QString pickedAmount(const AssetPick &p, const QString &kind)
{
    // A null amount on the card is turned into an empty text, because a null result tells the
    // callers something else: that this kind of posting takes no amount from the card.
    if (matchesPattern(kind, QStringLiteral("Ghi gi?m GT c?n l?i")))
        return p.strgiatriconlai.isNull() ? QStringLiteral("") : p.strgiatriconlai;
    if (matchesPattern(kind, QStringLiteral("Ghi * hao m?n")))
        return p.Strsotienhaomonluyke.isNull() ? QStringLiteral("") : p.Strsotienhaomonluyke;
    // All the units left go at the cost left, not at units x the whole-đồng price.
    if (matchesPattern(kind, QStringLiteral("?C gi?m s? l??ng")))
        return p.Strnguyengia.isNull() ? QStringLiteral("") : p.Strnguyengia;
    return {};
}

bool takeAllLeft(VoucherLine &l, const AssetPick &p)
{
    const QString amount = pickedAmount(p, l.cell(C::LoaibuttoanTS));
    // Applies only when the line's quantity equals all that is left, compared as numbers and not
    // as text. For 3 units with 1000000 left at a price of 333333, multiplying gives 999999;
    // taking the card's amount leaves no remainder of 1. Otherwise the line is not touched.
    const qint64 left = wholeThousandths(p.strsoluong);
    if (amount.isNull() || left <= 0 || wholeThousandths(l.cell(C::Soluong)) != left)
        return false;
    l.cell(C::SotienVND) = amount;
    l.Sotienvnd = wholeThousandths(amount);
    return true;
}

qint64 Khoalienketthe(Database &tc, Database &vtts, const AssetPick &p, qint64 idct, int mmss, QString *error)
{
    if (keepsKey(tc, vtts, p.id, p.IDCTtang))
        return p.IDCTtang;
    // Read again under the write lock: another machine may have keyed the
    // card, or taken the key, since the list was read.
    const auto failed = [&vtts, error] {
        // The message is copied before the ROLLBACK runs on the same connection. The 0 returned
        // stands for "no key".
        if (error)
            *error = vtts.lastError();
        vtts.exec(QStringLiteral("ROLLBACK"));
        return qint64(0);
    };
    if (!vtts.exec(QStringLiteral("BEGIN IMMEDIATE")))
        return failed();
    const QVariant now = vtts.scalar(QStringLiteral("SELECT ifnull(IDCTtang, 0) FROM TSCD WHERE ID = ?"), {p.id});
    // Another machine's key is adopted only if it is one that must be kept; otherwise a new key
    // replaces it below.
    if (now.isValid() && now.toLongLong() != p.IDCTtang && keepsKey(tc, vtts, p.id, now.toLongLong())) {
        vtts.exec(QStringLiteral("ROLLBACK"));
        return now.toLongLong();
    }
    const QString digits = QString::number(qMax<qint64>(idct, 0)).right(5);
    // The last five digits of the voucher id, then four digits of time: idct 1234567 and mmss 905
    // give "345670905". The zero padding keeps the time part four digits wide, and a negative id
    // counts as 0.
    qint64 key = linkNumberOfDigits(digits + QStringLiteral("%1").arg(mmss % 10000, 4, 10, QLatin1Char('0')));
    // A key already in use moves up by one until neither file holds it.
    while (keyHeld(tc, vtts, key))
        ++key;
    int due = 0;
    if (!vtts.exec(QStringLiteral("UPDATE TSCD SET IDCTtang = ? WHERE ID = ?"), {key, p.id}))
        return failed();
    Demsolancapnhat(vtts, QStringLiteral("khoa"), due, 0);
    if (!vtts.exec(QStringLiteral("COMMIT")))
        return failed();
    return key;
}

qint64 Khoataisandachon(qint64 idct, QString *error)
{
    // At 09:05 past the hour the text "0905" becomes the number 905; the padding in Khoalienketthe
    // puts the zero back.
    return Khoalienketthe(app().DulieuTCCD, app().DulieuVTTS, AssetPick::fromRecordset(forms().VTTSdachon), idct,
                          QTime::currentTime().toString(QStringLiteral("mmss")).toInt(), error);
}

QString Tonkhocuadong(Database &tc, const VoucherLine &l, qint64 voucherId)
{
    if (!l.cell(C::TKco).startsWith(QLatin1String("15")))
        return {};
    // A cell never typed in is a null text: bound as '' so it matches the stored ''.
    const QString kho = storedText(l.cell(C::Doituongco)), ten = storedText(l.cell(C::TenVTTS)),
                  ma = storedText(l.cell(C::MasoVTTS));
    if ((ten + ma).trimmed().isEmpty())
        return {};
    const QString price = storedText(l.cell(C::Dongia).trimmed());
    // An empty price matches stock at any price, which is why the price is bound twice for each
    // use of this condition.
    const QString item = QStringLiteral("tenkho = ? AND tenvtts = ? AND masovtts = ? AND (? = '' OR strdongia = ?)");
    const QVariantList keys{kho, ten, ma, price, price};
    // Opening stock plus receipts less issues: 5000 + 3000 - 2000 gives 6000. The condition stands
    // in the statement twice, so its keys are bound twice, followed by the voucher id. The
    // voucher's own rows are left out, so that editing a stored voucher does not count its earlier
    // quantities against itself.
    const QVariant q = tc.scalar(
        QStringLiteral("SELECT (SELECT ifnull(sum(soluongton), 0) FROM vattuHHdaunam WHERE %1)"
                       " + (SELECT ifnull(sum(soluongnhap - soluongxuat), 0) FROM vattuHH WHERE %1"
                       " AND idct > 0 AND idct <> ?)")
            .arg(item),
        keys + keys + QVariantList{voucherId});
    if (!q.isValid())
        return {};
    // Nothing left (or less, from older data) reads "0": a limit, not "no stock known".
    const qint64 stock = q.toLongLong();
    return stock > 0 ? twinText2(stock) : QStringLiteral("0");
}
