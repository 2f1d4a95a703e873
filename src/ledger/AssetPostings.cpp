/*
 * Ties voucher lines to asset cards: it allots card codes and link keys, looks up categories,
 * removes cards or history rows, and words the questions and refusals around that. The database
 * functions take the schema holding the asset tables, so the same SQL serves wherever that file is
 * attached. Free numbers are found by asking the tables and are not reserved, so the caller has to
 * write the row before asking for the next one.
 */
#include "ledger/AssetPostings.h"

#include "ledger/KtrabuttoanVTTS.h"
#include "ledger/Savepoint.h"
#include "ledger/TinhlaiTSCD.h"
#include "platform/db/Database.h"
#include "platform/text/Wildcard.h"

namespace {

QString table(const QString &schema, const char *name)
{
    return dbfile::quoteIdent(schema) + QLatin1Char('.') + QString::fromLatin1(name);
}

} // namespace

bool isAssetLine(const AssetLine &l)
{
    return !(l.masovtts + l.tenvtts).trimmed().isEmpty() && !l.linkCTTS.isEmpty() && !l.loaibuttoanTS.isEmpty();
}

bool createsAsset(const QString &loaibuttoanTS)
{
    return matchesPattern(loaibuttoanTS, QStringLiteral("Ghi t?ng TS"));
}

std::optional<AssetCategory> assetCategory(Database &db, const QString &schema, const QString &code)
{
    // The schema is tested first because a query on one that is not attached would fail; "main"
    // needs no test. Where several rows share a code, the lowest id wins.
    if (code.isEmpty() || (schema != QLatin1String("main") && !db.isAttached(schema)))
        return std::nullopt;
    QSqlQuery q = db.query(QStringLiteral("SELECT maloaits, tenloaits, donvitinh, tylehaomon FROM %1 WHERE maloaits = ?"
                                          " ORDER BY id LIMIT 1")
                               .arg(table(schema, "loaits")),
                           {code});
    if (!q.next())
        return std::nullopt;
    return AssetCategory{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toLongLong()};
}

bool isCategoryCode(Database &db, const QString &schema, const QString &code)
{
    const QString c = code.trimmed();
    // New asset codes carry a dash ("K-0001"), so a code without one is settled with no query. One
    // with a dash needs the catalog, since a category's own code may contain a dash too.
    return !c.isEmpty() && (!c.contains(QLatin1Char('-')) || assetCategory(db, schema, c).has_value());
}

bool Masotaisanmoi(Database &db, const QString &schema, const QString &maloai, QString *code, QString *error)
{
    // max() gives a row even for a category without cards. A NULL therefore means no card yet and
    // numbering starts at 1, while an invalid value is taken as a failed read. With 41 as the
    // largest number, category K gets "K-0042".
    const QVariant top = db.scalar(QStringLiteral("SELECT max(SoTS) FROM %1 WHERE MaloaiTS = ?").arg(table(schema, "TSCD")),
                                   {maloai});
    if (!top.isValid()) {
        if (error)
            *error = db.lastError();
        return false;
    }
    const qint64 next = top.isNull() ? 1 : top.toLongLong() + 1;
    // The code pads its number to four digits, so a larger one would break that width.
    if (next > 9999) {
        if (error)
            *error = QStringLiteral("Loại tài sản %1 đã dùng hết số thứ tự (9999), không đánh số được tài sản mới!")
                         .arg(maloai);
        return false;
    }
    *code = maloai + QLatin1Char('-') + QStringLiteral("%1").arg(next, 4, 10, QLatin1Char('0'));
    return true;
}

qint64 linkNumberOfDigits(const QString &digits)
{
    // Text that is no number reads as 0 and gives 10000; "0007" gives 10007, and "20005" stays as
    // it is.
    const qint64 n = digits.toLongLong();
    return n < 10000 ? n + 10000 : n;
}

qint64 Solienkettaisanmoi(Database &db, const QString &schema, const QString &lines, qint64 idct, qint64 chitietctid,
                          int mmss)
{
    // Negative ids count as 0. For idct 12345, chitietctid 7 and mmss 1530 the digits are "345",
    // "7" and "1530", so the search starts at 34571530. For 1000, 100 and 5 they are "000000005",
    // which is raised to 10005.
    const QString digits = QString::number(qMax<qint64>(idct, 0)).right(3)
                           + QString::number(qMax<qint64>(chitietctid, 0)).right(2)
                           + QStringLiteral("%1").arg(mmss % 10000, 4, 10, QLatin1Char('0'));
    // The outer WHERE yields a row when either table holds the number and none otherwise, so the
    // loop below can test for a row alone.
    const QString held = QStringLiteral("SELECT 1 WHERE EXISTS (SELECT 1 FROM %1 WHERE IDCTtang = ?) "
                                        "OR EXISTS (SELECT 1 FROM %2 WHERE IDTSCD = ?)")
                             .arg(table(schema, "TSCD"), table(lines, "chitietct"));
    qint64 key = linkNumberOfDigits(digits);
    while (db.scalar(held, {key, key}).isValid())
        ++key;
    return key;
}

QString Khoalienketmoi(Database &db, const QString &schema, qint64 idct, qint64 chitietctid, int mmss)
{
    const QString head = QStringLiteral("%1-%2").arg(idct).arg(chitietctid);
    // The tail is padded to four digits but not cut there: after 9999 comes 10000, so the search
    // does not come round to keys already tried. For idct 12, chitietctid 3 and mmss 959 it begins
    // with "12-30959".
    for (qint64 tail = mmss;; ++tail) {
        const QString key = head + QStringLiteral("%1").arg(tail, 4, 10, QLatin1Char('0'));
        if (!db.scalar(QStringLiteral("SELECT 1 FROM %1 WHERE linkCTTS = ?").arg(table(schema, "chitietNGHM")), {key})
                 .isValid())
            return key;
    }
}

bool Xoataisan(Database &db, const QString &schema, qint64 card)
{
    // The card goes last, after the rows that point to it. There is no savepoint here: a failure
    // midway leaves the earlier deletions to the caller's transaction.
    for (const char *t : {"SuachuaTSCD", "ChuyengiaoTSCD", "chitietNGHM"})
        if (!db.exec(QStringLiteral("DELETE FROM %1 WHERE IDTSCD = ?").arg(table(schema, t)), {card}))
            return false;
    return db.exec(QStringLiteral("DELETE FROM %1 WHERE id = ?").arg(table(schema, "TSCD")), {card});
}

QString purchaseKeptMessage(Database &db, const QString &schema, qint64 card, const QList<qint64> &ownRows)
{
    QStringList held;
    int typed = 0;
    QSqlQuery q = db.query(QStringLiteral("SELECT id, trim(ifnull(sohieuct, '')), trim(ifnull(ngayct, '')) FROM %1 "
                                          "WHERE IDTSCD = ? ORDER BY ngayctchuan, id")
                               .arg(table(schema, "chitietNGHM")),
                           {card});
    // A failed read gives the database's reason as the result, so any text that is not empty has
    // to stop the caller.
    if (!q.isActive())
        return db.lastError();
    QStringList vouchers;
    while (q.next()) {
        if (ownRows.contains(q.value(0).toLongLong()))
            continue;
        const QString code = q.value(1).toString(), date = q.value(2).toString();
        // A row without a voucher number was typed on the card, so it is counted rather than
        // named.
        if (code.isEmpty()) {
            ++typed;
            continue;
        }
        const QString ref = code + (date.isEmpty() ? QString() : QStringLiteral(" (") + date + QLatin1Char(')'));
        // A voucher with several rows on the card is named once.
        if (!vouchers.contains(ref))
            vouchers << ref;
    }
    if (!vouchers.isEmpty())
        held << QStringLiteral("bút toán của các chứng từ ") + vouchers.join(QStringLiteral(", "));
    if (typed > 0)
        held << QStringLiteral("%1 dòng tăng giảm, hao mòn ghi trong danh mục tài sản").arg(typed);
    const QList<QPair<const char *, QString>> others{{"SuachuaTSCD", QStringLiteral("%1 lần sửa chữa")},
                                                     {"ChuyengiaoTSCD", QStringLiteral("%1 lần chuyển giao")}};
    for (const auto &[name, text] : others) {
        const QVariant n = db.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE IDTSCD = ?").arg(table(schema, name)),
                                     {card});
        // count(*) gives a row even when it counts nothing, so an invalid value means the read
        // failed, not that there are no records.
        if (!n.isValid())
            return db.lastError();
        if (n.toLongLong() > 0)
            held << text.arg(n.toLongLong());
    }
    if (held.isEmpty())
        return {};
    QSqlQuery c = db.query(QStringLiteral("SELECT trim(ifnull(SohieuTS, '')), trim(ifnull(tents, '')) FROM %1 WHERE id = ?")
                               .arg(table(schema, "TSCD")),
                           {card});
    const QString name = c.next() ? (c.value(0).toString() + QLatin1Char(' ') + c.value(1).toString()).trimmed()
                                  : QString::number(card);
    return QStringLiteral("Không bỏ được dòng ghi tăng tài sản %1: thẻ tài sản này còn có ").arg(name)
        + held.join(QStringLiteral("; "))
        + QStringLiteral(". Cần xoá các ghi chép đó trước.");
}

bool Xoabuttoantaisan(Database &db, const QString &schema, const QStringList &links, QString *error, qint64 card)
{
    // The deletions and recomputations stand or fall together: each return through fail leaves
    // before the release at the end.
    Savepoint sp(db, "xoabuttoants");
    auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    if (!sp.isActive())
        return fail(db.lastError());
    for (const QString &link : links) {
        // One row goes for each entry in links, so a key listed twice takes the first two rows
        // that hold it.
        QSqlQuery q = card > 0 ? db.query(QStringLiteral("SELECT id, IDTSCD FROM %1 WHERE linkCTTS = ? AND IDTSCD = ? "
                                                         "ORDER BY id LIMIT 1")
                                              .arg(table(schema, "chitietNGHM")),
                                          {link, card})
                               : db.query(QStringLiteral("SELECT id, IDTSCD FROM %1 WHERE linkCTTS = ? ORDER BY id LIMIT 1")
                                              .arg(table(schema, "chitietNGHM")),
                                          {link});
        if (!q.isActive())
            return fail(db.lastError());
        // A link without a row has nothing to take back and is no failure.
        if (!q.next())
            continue;
        const qint64 row = q.value(0).toLongLong(), asset = q.value(1).toLongLong();
        // The ids are copied out first, then the read is ended before its table is changed.
        q.finish();
        if (!db.exec(QStringLiteral("DELETE FROM %1 WHERE id = ?").arg(table(schema, "chitietNGHM")), {row}))
            return fail(db.lastError());
        // The row may outlive its card; then there are no figures to recompute.
        if (!db.scalar(QStringLiteral("SELECT 1 FROM %1 WHERE id = ?").arg(table(schema, "TSCD")), {asset}).isValid())
            continue;
        // This comes after the deletion, so the card's figures are built from the rows that
        // remain.
        const AssetRecompute r = TinhlaiTSCD(db, asset, 0, QStringLiteral("tructiep"), schema);
        if (r.status == AssetRecompute::Failed)
            return fail(r.error);
    }
    return sp.release() || fail(db.lastError());
}

QString Cauhoixoadong(const QString &matkno, const QString &matkco, const QString &diengiai,
                      const QString &strsotienvnd, bool assetSentence)
{
    // The description is cut to 20 characters, and the dots follow even when it is shorter.
    const QString text = QStringLiteral("Có thực sự muốn xoá dòng này không ?\r\n(") + matkno.trimmed()
        + QStringLiteral(", ") + matkco.trimmed() + QStringLiteral(", ") + diengiai.left(20) + QStringLiteral("..., ")
        + strsotienvnd + QStringLiteral(" đồng)");
    return assetSentence ? QStringLiteral("Dòng này là bút toán tăng giảm TS. ") + text : text;
}

QString lineWithoutCardMessage(qint64 chitietctid, const QString &tenvtts, const QString &masovtts, bool increase)
{
    // The three texts go into one arg call, so a "%1" typed inside an asset's name is not taken
    // for a place to fill.
    return QStringLiteral("Dòng %1 (%2) không khớp với tài sản nào trong danh mục tài sản: chứng từ chưa được ghi. "
                          "Cần chọn lại %3 cho dòng này (F5 ở cột tên tài sản).")
        .arg(QString::number(chitietctid), (tenvtts.trimmed() + QLatin1Char(' ') + masovtts.trimmed()).trimmed(),
             increase ? QStringLiteral("loại tài sản") : QStringLiteral("tài sản"));
}
