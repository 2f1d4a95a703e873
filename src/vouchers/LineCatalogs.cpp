/*
 * Answers what a voucher line's cells need to know about units, parties, bank accounts, materials
 * and fixed assets, from the shared lists and from the databases. The yes/no checks have a third
 * answer, nullopt, for a list or table with nothing to compare against, so an empty catalogue is
 * not taken for an unknown name. assetBeforeLine() finds the asset card of a line, then either
 * rewinds it past the line's own history row or takes off what the voucher's earlier lines use.
 * The SQL here is all SELECT; the adjusted figures live in the returned AssetPick.
 */
#include "vouchers/LineCatalogs.h"

#include "common/Dsthamkhao.h"
#include "common/NumberText.h"
#include "ledger/TwinText.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/text/Wildcard.h"
#include "session/AppState.h"

#include <QSqlQuery>

std::optional<bool> LineCatalogs::listHas(Recordset &list, const QString &field, const QString &value)
{
    if (!list.isOpen() || list.recordCount() == 0)
        return std::nullopt;
    // The list is shared and findFirst() moves its current row, so the position is put back
    // whether or not the name was found.
    const int at = list.bookmark();
    const bool found = list.findFirst(field, value);
    list.setBookmark(at);
    return found;
}

// anyRow must apply the same filter as match, less the code and name, or nullopt and false would
// speak of different sets. match needs its two placeholders in the order code, name.
std::optional<bool> LineCatalogs::tableHas(Database &db, const QString &anyRow, const QString &match,
                                           const QString &code, const QString &name)
{
    if (!db.scalar(anyRow).isValid())
        return std::nullopt;
    return db.scalar(match, {code, name}).isValid();
}

std::optional<bool> LineCatalogs::unitKnown(const QString &name)
{
    return listHas(ds().Dsphongban, QStringLiteral("tenphongban"), name);
}

std::optional<bool> LineCatalogs::partyKnown(const QString &name)
{
    return listHas(ds().Dsdoituong, QStringLiteral("tendoituong"), name);
}

std::optional<bool> LineCatalogs::bankAccountKnown(const QString &number)
{
    return listHas(ds().Dsnganhang, QStringLiteral("sohieutaikhoannganhang"), number);
}

// Several cards may carry one code; ordering by id makes repeated calls settle on the same one,
// the lowest id still in use.
std::optional<qint64> LineCatalogs::assetInUse(const QString &code)
{
    const QVariant id = app().DulieuVTTS.scalar(
        QStringLiteral("SELECT id FROM TSCD WHERE soluong > 0 AND sohieuts = ? ORDER BY id LIMIT 1"), {code});
    if (!id.isValid())
        return std::nullopt;
    return id.toLongLong();
}

bool LineCatalogs::depreciationRecorded(qint64 assetId, const QString &year)
{
    return app().DulieuVTTS.scalar(QStringLiteral("SELECT 1 FROM chitietNGHM WHERE IDTSCD = ? AND nam = ? "
                                                  "AND LoaichitietNGHM LIKE 'haomonnam%' LIMIT 1"),
                                   {assetId, year}).isValid();
}

// Both queries ask for soluongton > 0, so a material whose stock has run out gives false while
// something else is in stock, and nullopt once nothing is.
std::optional<bool> LineCatalogs::materialInStock(const QString &code, const QString &name)
{
    return tableHas(app().DulieuTCCD, QStringLiteral("SELECT 1 FROM tonghopvattuHH WHERE soluongton > 0 LIMIT 1"),
                    QStringLiteral("SELECT 1 FROM tonghopvattuHH WHERE soluongton > 0 AND masovtts = ? "
                                   "AND tenvtts = ? LIMIT 1"),
                    code, name);
}

std::optional<bool> LineCatalogs::materialRegistered(const QString &code, const QString &name)
{
    return tableHas(app().DulieuHTTK, QStringLiteral("SELECT 1 FROM loaivattu LIMIT 1"),
                    QStringLiteral("SELECT 1 FROM loaivattu WHERE mavt = ? AND tenvt = ? LIMIT 1"), code, name);
}

std::optional<AssetPick> LineCatalogs::assetBeforeLine(const VoucherLine &l)
{
    // A line without a rowid has no stored link, so both stay empty and the card is looked up by
    // code.
    qint64 link = 0;
    QString own;
    if (l.rowid > 0) {
        QSqlQuery q = app().DulieuHT.query(QStringLiteral("SELECT IDTSCD, linkCTTS FROM chitietcttemp WHERE rowid = ?"),
                                           {l.rowid});
        if (q.next()) {
            link = q.value(0).toLongLong();
            own = q.value(1).toString();
        }
    }
    Database &vtts = app().DulieuVTTS;
    const QString code = l.cell(LineColumn::MasoVTTS).trimmed();
    if (link <= 0 && code.isEmpty())
        return std::nullopt;
    // The line's IDTSCD is compared with the card's IDCTtang, not with its id. The link wins over
    // the typed code when both are there.
    const Recordset card = link > 0
        ? Recordset::fromQuery(vtts, QStringLiteral("SELECT * FROM TSCD WHERE IDCTtang = ? ORDER BY id LIMIT 1"), {link})
        : Recordset::fromQuery(vtts, QStringLiteral("SELECT * FROM TSCD WHERE sohieuts = ? ORDER BY id LIMIT 1"), {code});
    if (!card.isOpen() || card.recordCount() == 0)
        return std::nullopt;
    AssetPick p = AssetPick::fromRecordset(card);
    // When the own row is found the card is returned at once, without the deduction for earlier
    // lines. A link whose history row is missing falls through to that deduction.
    if (!own.isEmpty() && !beforeOwnRow(vtts, own, &p))
        return p;
    // A card found by code brings its own IDCTtang as the key, since that is what the other lines
    // store in IDTSCD.
    takenByEarlierLines(l, link > 0 ? link : p.IDCTtang, &p);
    return p;
}

// What the line's own history row found: the card before it.
bool LineCatalogs::beforeOwnRow(Database &vtts, const QString &own, AssetPick *card)
{
    AssetPick &p = *card;
    // Opening figures are closing less increase plus decrease: closing 3000, increase 0, decrease
    // 2000 gives 5000, or 5 units. ifnull keeps one NULL column from turning the whole sum NULL.
    // In chitietNGHM, IDTSCD is matched with the card's id, unlike in chitietcttemp.
    QSqlQuery r = vtts.query(QStringLiteral("SELECT ifnull(soluongcuoinam, 0) - ifnull(soluongtang, 0) + ifnull(soluonggiam, 0),"
                                            " ifnull(nguyengiacuoinam, 0) - ifnull(nguyengiatang, 0) + ifnull(nguyengiagiam, 0),"
                                            " ifnull(sohaomonluyke, 0) - ifnull(sohaomontang, 0) + ifnull(sohaomongiam, 0)"
                                            " FROM chitietNGHM WHERE linkCTTS = ? AND IDTSCD = ? ORDER BY id LIMIT 1"),
                             {own, p.id});
    if (r.next()) {
        // The line's own row is replaced when it is saved: what was left before it.
        const qint64 units = r.value(0).toLongLong(), cost = r.value(1).toLongLong(), dep = r.value(2).toLongLong();
        p.strsoluong = twinTextQuantity(units);
        p.Strnguyengia = twinText0(cost);
        p.Strsotienhaomonluyke = twinText0(dep);
        p.strgiatriconlai = twinText0(cost - dep);
        return true;
    }
    return false;
}

// The earlier lines of the voucher of the same kind on the same card that
// no history row holds yet take their units and amounts first: "all left"
// on a second line is what the first leaves.
void LineCatalogs::takenByEarlierLines(const VoucherLine &l, qint64 key, AssetPick *card)
{
    const QString kind = l.cell(LineColumn::LoaibuttoanTS).trimmed();
    if (key <= 0 || kind.isEmpty())
        return;
    // A line with rowid 7 looks at rowids below 7; a line not yet stored has rowid 0 and looks at
    // all of them. Lines with a linkCTTS are left out.
    QSqlQuery q = app().DulieuHT.query(QStringLiteral("SELECT soluong, Sotienvnd, LoaibuttoanTS, Matkco FROM chitietcttemp"
                                                      " WHERE IDTSCD = ? AND ifnull(linkCTTS, '') = '' AND rowid <> ?"
                                                      " AND (? = 0 OR rowid < ?)"),
                                       {key, l.rowid, l.rowid, l.rowid});
    // The card's texts are read back into thousandths, the scale of the amounts subtracted below.
    // With 3 units (3000), an earlier disposal line without a quantity takes 1000 and leaves 2000.
    qint64 units = wholeThousandths(card->strsoluong), cost = wholeThousandths(card->Strnguyengia);
    qint64 dep = wholeThousandths(card->Strsotienhaomonluyke);
    bool changed = false;
    while (q.next()) {
        // Compared here because SQLite's built-in case folding covers ASCII letters only, and the
        // kinds are Vietnamese text.
        if (q.value(2).toString().trimmed().compare(kind, Qt::CaseInsensitive) != 0)
            continue;
        const qint64 amount = q.value(1).toLongLong();
        const QString co = q.value(3).toString().left(3);
        // The first three digits decide, so a credit to a sub-account such as 2111 lowers the cost
        // too.
        const bool costSide = co == QLatin1String("211") || co == QLatin1String("213") || co == QLatin1String("005");
        const bool depreciation = matchesPattern(kind, QStringLiteral("Ghi * hao m?n"));
        // A line that takes units with no quantity takes one, as the save
        // reads it; a depreciation line counts the units it names.
        units -= depreciation ? qMax<qint64>(q.value(0).toLongLong(), 0) : qMax<qint64>(q.value(0).toLongLong(), 1000);
        if (depreciation)
            dep -= amount;
        if (costSide)
            cost -= amount;
        changed = true;
    }
    // With no matching line the card keeps its texts exactly as they were read.
    if (!changed)
        return;
    card->strsoluong = twinTextQuantity(units);
    card->Strnguyengia = twinText0(cost);
    card->Strsotienhaomonluyke = twinText0(dep);
    card->strgiatriconlai = twinText0(cost - dep);
}
