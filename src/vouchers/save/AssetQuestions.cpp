/*
 * Settles, line by line, how the asset postings of the work table reach their cards in TSCD. The
 * lines are read into memory first; each is then passed over, corrected in chitietcttemp after an
 * answer from the dialog, or made the reason to stop. The first refusal or failed write ends the
 * walk, and its text is the result.
 */
#include "vouchers/save/AssetQuestions.h"

#include "ledger/AssetPostings.h"
#include "platform/db/Database.h"
#include "platform/text/Wildcard.h"
#include "vouchers/save/SaveRequest.h"
#include "vouchers/save/VoucherSave.h"

#include <QSqlQuery>

namespace {

struct AssetWorkLine {
    qint64 rowid = 0, chitietctid = 0, idtscd = 0, idloaitien = 0;
    QString kind, ten, maso;
};

// A key of 0 or less has no card, so a line without a link is treated like one whose card is gone.
bool hasCard(Database &vtts, qint64 key)
{
    return key > 0 && vtts.scalar(QStringLiteral("SELECT 1 FROM TSCD WHERE IDCTtang = ? LIMIT 1"), {key}).isValid();
}

} // namespace

QString Hoitaisanchungtu(Database &work, Database &vtts, Database &reference, SaveDialog &dialog, qint64 idct)
{
    QSqlQuery q = work.query(QStringLiteral("SELECT rowid, chitietctid, IDTSCD, IDloaitien, LoaibuttoanTS, TenVTTS, MasoVTTS"
                                            " FROM chitietcttemp WHERE trim(ifnull(LoaibuttoanTS, '')) <> ''"
                                            " ORDER BY chitietctid, rowid"));
    QList<AssetWorkLine> lines;
    while (q.next())
        lines.append({q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2).toLongLong(), q.value(3).toLongLong(),
                      q.value(4).toString(), q.value(5).toString(), q.value(6).toString()});
    // The read is finished before the loop, because the loop updates the same table.
    q.finish();
    for (const AssetWorkLine &l : std::as_const(lines)) {
        const bool increase = matchesPattern(l.kind, QStringLiteral("Ghi t?ng TS*"));
        const bool creates = increase
            && (l.idloaitien == kCategoryPicked || isCategoryCode(reference, QStringLiteral("main"), l.maso));
        const QString refused = lineWithoutCardMessage(l.chitietctid, l.ten, l.maso, increase);
        if (creates) {
            // Key 0 means the card is still to be made; a key with its card needs nothing. Only a
            // key such as 57 with no TSCD row for 57 leads to the question.
            if (l.idtscd <= 0 || hasCard(vtts, l.idtscd))
                continue;
            if (!dialog.ask(QStringLiteral("Không tìm thấy tài sản liên quan tới bút toán này! "
                                           "Có muốn tạo lại tài sản này trong danh mục tài sản không ?")))
                return refused;
            // Key 0 puts the line among those whose card is still to be made, so a second pass
            // does not ask again.
            if (!work.exec(QStringLiteral("UPDATE chitietcttemp SET IDTSCD = 0 WHERE rowid = ?"), {l.rowid}))
                return writeFailedMessage(work.lastError());
            continue;
        }
        if (hasCard(vtts, l.idtscd))
            continue;
        if (!dialog.ask(QStringLiteral("Không tìm thấy tài sản liên quan tới bút toán này! "
                                       "Có muốn tự chọn tài sản này trong danh mục tài sản không ?")))
            return refused;
        const qint64 key = dialog.pickAsset(idct);
        if (key <= 0)
            return refused;
        // The line names the card it now goes with, as a pick in the grid does.
        QSqlQuery c = vtts.query(QStringLiteral("SELECT tents, sohieuts FROM TSCD WHERE IDCTtang = ? LIMIT 1"), {key});
        // If the card's row cannot be read back, the line keeps the name and code it had.
        const bool named = c.next();
        const QString ten = named ? c.value(0).toString() : l.ten, maso = named ? c.value(1).toString() : l.maso;
        c.finish();
        // IDloaitien changes together with the key, because the test for a card still to be made
        // reads it.
        if (!work.exec(QStringLiteral("UPDATE chitietcttemp SET IDTSCD = ?, IDloaitien = ?, TenVTTS = ?, MasoVTTS = ?"
                                      " WHERE rowid = ?"),
                       {key, kAssetPicked, ten, maso, l.rowid}))
            return writeFailedMessage(work.lastError());
    }
    return {};
}
