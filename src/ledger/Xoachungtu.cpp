/*
 * Deletes a voucher or payment order together with its stock rows and asset records. Xoachungtu
 * attaches the assets file if needed and calls deleteVoucher, which first gathers the asset lines
 * and their cards and refuses if other vouchers posted to an asset being removed. The writes then
 * run under one savepoint: stock, assets, voucher rows, and last the stamp. CardGuard takes its
 * figures before the first delete and judges the outcome after the last, so a refusal can still
 * come once the rows are gone but before the release.
 */
#include "ledger/Xoachungtu.h"

#include "common/ChangeStamp.h"
#include "ledger/CardGuard.h"
#include "ledger/AssetPostings.h"
#include "ledger/KtrabuttoanVTTS.h"
#include "ledger/LaptonghopvattuHH.h"
#include "ledger/Savepoint.h"
#include "ledger/Tinhthekho.h"
#include "ledger/TinhlaiTSCD.h"
#include "platform/db/Database.h"

#include <QFileInfo>

namespace {

// The SQL below also spells this schema name out as "vtts.", so the two must change together.
const QString kSchema = QStringLiteral("vtts");

QString placeholders(qsizetype n)
{
    QStringList p(n, QStringLiteral("?"));
    return p.join(QStringLiteral(", "));
}

// Passes ok through and, on failure, stores the database's error only if no message is there yet.
// A more specific reason set by a called function therefore stands.
struct Step {
    Database &db;
    QString *message;
    bool operator()(bool ok) const
    {
        if (!ok && message && message->isEmpty())
            *message = db.lastError();
        return ok;
    }
};

// An asset line of the voucher, the link number it carries and the card
// that holds its history row.
struct OwnLine {
    // key is the line's IDTSCD as read from chitietct; card stays 0 until deleteVoucher looks it
    // up.
    AssetLine line;
    qint64 key = 0;
    qint64 card = 0;
};

// The card a line is linked to that holds the history row of its link key
// (0: none). A line not linked to the card (its link number another card's
// or none) made no row of it, whatever link text it carries.
qint64 cardOfLine(Database &tc, const OwnLine &l, bool *ok)
{
    *ok = true;
    // Having no card is a normal result, so *ok stays true and the line is passed over later.
    if (l.key <= 0 || l.line.linkCTTS.isEmpty())
        return 0;
    // The line's number is matched with the card's IDCTtang, not its id. The card id used by the
    // deletes comes from the history row, the lowest row id if several match.
    QSqlQuery q = tc.query(QStringLiteral("SELECT h.IDTSCD FROM vtts.chitietNGHM h JOIN vtts.TSCD t ON t.id = h.IDTSCD "
                                          "WHERE h.linkCTTS = ? AND t.IDCTtang = ? ORDER BY h.id LIMIT 1"),
                           {l.line.linkCTTS, l.key});
    *ok = q.isActive();
    return q.next() ? q.value(0).toLongLong() : 0;
}

// Vouchers other than this one that posted to the assets its lines made.
bool otherPostings(Database &tc, const QList<OwnLine> &lines, const QStringList &links, QStringList *others,
                   QString *message)
{
    for (const OwnLine &l : lines) {
        // Only a card made by this voucher is deleted whole, taking other vouchers' rows with it;
        // other cards lose just this voucher's row.
        if (!createsAsset(l.line.loaibuttoanTS) || l.card <= 0)
            continue;
        QVariantList params{l.card};
        for (const QString &k : links)
            params << k;
        // The links of all the voucher's asset lines are excluded, not just this line's, so a
        // second line posting to the same asset does not block the delete. History rows with no
        // link text do not block it either.
        QSqlQuery q = tc.query(QStringLiteral("SELECT DISTINCT sohieuct, ngayct FROM vtts.chitietNGHM "
                                              "WHERE IDTSCD = ? AND ifnull(linkCTTS, '') <> '' AND linkCTTS NOT IN (%1) "
                                              "ORDER BY ngayctchuan, id")
                                   .arg(placeholders(links.size())),
                               params);
        if (!q.isActive()) {
            *message = tc.lastError();
            return false;
        }
        while (q.next()) {
            const QString date = q.value(1).toString().trimmed();
            const QString ref = q.value(0).toString().trimmed()
                + (date.isEmpty() ? QString() : QStringLiteral(" (") + date + QLatin1Char(')'));
            if (!others->contains(ref))
                others->append(ref);
        }
    }
    return true;
}

bool deleteVoucher(Database &tc, qint64 id, bool paymentOrder, const QString &niendo, bool assets, QString *message)
{
    const Step step{tc, message};
    QList<OwnLine> lines;
    QStringList links;
    // For a payment order both lists stay empty, and the asset checks and deletes below have
    // nothing to loop over.
    if (!paymentOrder) {
        QSqlQuery q = tc.query(QStringLiteral("SELECT Matkno, Matkco, MasoVTTS, TenVTTS, linkCTTS, LoaibuttoanTS, "
                                              "ifnull(IDTSCD, 0) FROM chitietct WHERE idct = ? ORDER BY chitietctid"),
                               {id});
        if (!step(q.isActive()))
            return false;
        while (q.next()) {
            OwnLine l{{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                       q.value(4).toString(), q.value(5).toString()},
                      q.value(6).toLongLong()};
            if (isAssetLine(l.line)) {
                lines << l;
                links << l.line.linkCTTS;
            }
        }
    }
    // Without the assets file the history rows could not be removed with their lines. A voucher
    // without asset lines goes on.
    if (!lines.isEmpty() && !assets) {
        *message = QStringLiteral("Không mở được file tài sản để xoá các bút toán tài sản của chứng từ này!");
        return false;
    }
    // Looked up before any delete, because cardOfLine finds the card through history rows that are
    // removed further down.
    for (OwnLine &l : lines) {
        bool read = true;
        l.card = cardOfLine(tc, l, &read);
        if (!step(read))
            return false;
    }
    QStringList others;
    if (!otherPostings(tc, lines, links, &others, message))
        return false;
    if (!others.isEmpty()) {
        *message = QStringLiteral("Không xoá được chứng từ này: tài sản do chứng từ này ghi tăng còn có bút toán "
                                  "của các chứng từ khác: ")
            + others.join(QStringLiteral("; ")) + QStringLiteral(". Cần xoá các bút toán đó trước.");
        return false;
    }

    // The checks above only read. From here on a return without release() must leave both files as
    // they were, so new writes belong below this line.
    Savepoint sp(tc, "xoachungtu");
    if (!step(sp.isActive()))
        return false;
    // The cards the voucher moved, against their accounts before and after.
    // Lines of no card are held to the books' totals.
    CardGuard accounts(tc, CardGuard::Writer::Voucher, kSchema, id);
    // The guard needs the assets schema; otherwise both of its steps are skipped.
    const bool judged = assets && !paymentOrder;
    // Must run before the deletes: the query finds the cards through chitietct lines that are
    // removed below.
    if (judged
        && !(accounts.beforeLines(QStringLiteral("SELECT IDTSCD FROM main.chitietct WHERE idct = ?"), {id}, message)
             && accounts.beforeBooks(message)))
        return false;
    // Collected first, since the items are read from the same vattuHH rows the DELETE removes.
    QList<StockItem> items;
    if (!itemsOfVoucher(tc, id, &items, message))
        return false;
    // The order matters: with the voucher's rows gone, the running stock is recomputed from what
    // remains, and the summary for the whole year, 0101 to 1231, follows.
    if (!items.isEmpty()
        && !(step(tc.exec(QStringLiteral("DELETE FROM vattuHH WHERE idct = ?"), {id}))
             && Tinhthekho(tc, items, message)
             && LaptonghopvattuHH(tc, niendo, QStringLiteral("0101"), QStringLiteral("1231"),
                                  QStringLiteral("true"), QString(), message)))
        return false;
    for (const OwnLine &l : lines) {
        if (l.card <= 0)
            continue;
        // This line changed an asset made elsewhere, so its own history row goes and the card
        // stays.
        if (!createsAsset(l.line.loaibuttoanTS)) {
            if (!Xoabuttoantaisan(tc, kSchema, {l.line.linkCTTS}, message, l.card))
                return false;
            continue;
        }
        if (!step(Xoataisan(tc, kSchema, l.card)))
            return false;
    }
    const bool ok = paymentOrder
        ? step(tc.exec(QStringLiteral("DELETE FROM chitietUNC WHERE idct = ?"), {id}))
            && step(tc.exec(QStringLiteral("DELETE FROM UNC WHERE id = ?"), {id}))
        : step(tc.exec(QStringLiteral("DELETE FROM chitietct WHERE idct = ?"), {id}))
            && step(tc.exec(QStringLiteral("DELETE FROM tonghopchitietct WHERE idct = ?"), {id}))
            && step(tc.exec(QStringLiteral("DELETE FROM chungtu WHERE id = ?"), {id}));
    if (!ok)
        return false;
    // Run after the deletes so that the cards are judged as they would be left. A false return is
    // a failed check; true with text in refused is a refusal, and both end without the release.
    if (judged) {
        QString refused;
        if (!accounts.refusal(&refused, message, AssetChange::Delete))
            return false;
        if (!refused.isEmpty()) {
            *message = refused;
            return false;
        }
    }
    // Stamped before the release, so the stamp belongs to the same unit of work as the deletes.
    int due = 0;
    Demsolancapnhat(tc, QStringLiteral("khoa"), due, 0);
    return step(sp.release());
}

} // namespace

// With no flag set, the text is the plain question, still led by its line break.
QString Cauhoixoachungtu(const PostingFlags &f)
{
    const bool asset = f.Cotangtaisan || f.Cogiamtaisan;
    QString text;
    if (asset || f.Covattu)
        text = QStringLiteral("Chứng từ này có bút toán liên quan tới ")
            + (asset && f.Covattu ? QStringLiteral("tăng giảm TSCĐ và xuất nhập vật tư hàng hoá.")
                   : asset        ? QStringLiteral("tăng giảm TSCĐ.")
                                  : QStringLiteral("xuất nhập vật tư hàng hoá."));
    return text + QStringLiteral("\r\nCó chắc chắn muốn xoá chứng từ này không ?");
}

bool Xoachungtu(Database &tc, const QString &fileVTTS, qint64 id, bool paymentOrder, const QString &niendo,
                QString *message)
{
    // Stands in for a null message, so deleteVoucher can write its reason without testing the
    // pointer.
    QString local;
    QString *msg = message ? message : &local;
    msg->clear();
    bool attachedHere = false;
    bool assets = tc.isAttached(kSchema);
    // An existing attachment is reused and left in place. The file must exist because SQLite can
    // create a missing database on attach. If attaching fails, assets stays false and
    // deleteVoucher decides whether that matters.
    if (!assets && !fileVTTS.isEmpty() && QFileInfo::exists(fileVTTS)) {
        assets = tc.attach(fileVTTS, kSchema);
        attachedHere = assets;
    }
    const bool ok = deleteVoucher(tc, id, paymentOrder, niendo, assets, msg);
    // Detached only after deleteVoucher has returned, when its queries and savepoint are out of
    // scope; SQLite refuses to detach a database still in use.
    if (attachedHere)
        tc.detach(kSchema);
    return ok;
}
