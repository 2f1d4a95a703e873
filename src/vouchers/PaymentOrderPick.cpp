/*
 * Carries payment-order lines through their states: free, taken by an entry, then used by a saved
 * voucher or freed again. The marks live in the finance file and the copies in the work file, so a
 * take runs one transaction on each and commits the copies first. The keys in *held tie the two
 * together: cancelling, deleting a copy and saving all work from them. An entry's holder must be
 * locked before its token is written on a line and may end only after the release, because freeing
 * abandoned lines judges by that lock.
 */
#include "vouchers/PaymentOrderPick.h"

#include "ledger/Savepoint.h"
#include "platform/db/CommitFailure.h"
#include "platform/db/Database.h"
#include "session/DataSetPresence.h"
#include "vouchers/DbFailed.h"
#include "vouchers/PaymentOrderHolder.h"
#include "vouchers/RowCopy.h"

#include <QFileInfo>


namespace {
// Taking and freeing both derive the folder of the holder files from here; they must agree on it,
// or a running entry's lock would not be found.
QString folderOf(const Database &finance)
{
    return QFileInfo(finance.path()).absolutePath();
}

// Deletes the last line of the voucher when it holds no account, amount or
// description; *dropped receives its rowid, 0 when there was none.
bool dropEmptyLastLine(Database &work, qint64 *dropped)
{
    *dropped = 0;
    // The inner query picks the last line whatever it holds and the outer conditions then test it,
    // so an empty line in the middle of the voucher is never deleted.
    QSqlQuery q = work.query(QStringLiteral(
        "SELECT rowid FROM chitietcttemp WHERE rowid = (SELECT rowid FROM chitietcttemp "
        "ORDER BY chitietctid DESC, rowid DESC LIMIT 1) AND coalesce(matkno, '') = '' AND coalesce(matkco, '') = '' "
        "AND coalesce(strsotienvnd, '') = '' AND coalesce(diengiai, '') = ''"));
    if (!q.isActive())
        return false;
    if (q.next())
        *dropped = q.value(0).toLongLong();
    q.finish();
    return !*dropped || work.exec(QStringLiteral("DELETE FROM chitietcttemp WHERE rowid = ?"), {*dropped});
}

// The keys of *held whose copy is row workRow, taken out of it.
QVector<PaymentOrderKey> takeKeysOfCopy(QVector<PaymentOrderKey> *held, qint64 workRow)
{
    QVector<PaymentOrderKey> gone;
    // Keys whose row is not known carry workRow 0, and dropped is 0 when no line went. Without
    // this test those two would match and unrelated lines would be let go.
    if (workRow <= 0)
        return gone;
    // Walks backwards because takeAt shifts the later keys down; prepend restores their order.
    for (qsizetype i = held->size() - 1; i >= 0; --i)
        if (held->at(i).workRow == workRow)
            gone.prepend(held->takeAt(i));
    return gone;
}

// Frees the lines the holder's token still holds, in the caller's transaction.
bool freeHeldLines(Database &finance, const QString &token, const QVector<PaymentOrderKey> &keys)
{
    // The mark and the token are both in the condition, so a line that has since been used or
    // taken by another entry is left alone. Matching no row is not a failure.
    for (const PaymentOrderKey &key : keys)
        if (!finance.exec(QStringLiteral("UPDATE chitietUNC SET tenvtts = '', donvitinh = '' "
                                         "WHERE idct = ? AND chitietctid = ? AND donvitinh = '2' AND tenvtts = ?"),
                          {key.idct, key.chitietctid, token}))
            return false;
    return true;
}

// "dòng "<description>" (<amount>) của phiếu UNC <code>"
QString lineName(const QString &description, const QString &amount, const QString &order)
{
    return QStringLiteral("dòng \"") + description + QStringLiteral("\" (") + amount
         + QStringLiteral(") của phiếu UNC ") + order;
}
} // namespace

bool freeAbandonedPaymentOrderLines(Database &finance, QString *error)
{
    const QString folder = folderOf(finance);
    // The files of ended entries, named by a line or not: held while their
    // lines are freed, removed once this returns.
    EndedPaymentOrderHolders ended(folder);
    // A look without the write lock, to spare other machines the wait. Even when it finds nothing,
    // the files claimed above are removed on return.
    QSqlQuery any = finance.query(QStringLiteral("SELECT 1 FROM chitietUNC WHERE donvitinh = '2' LIMIT 1"));
    if (!any.isActive())
        return dbFailed(finance, error);
    if (!any.next())
        return true;   // most picks find nothing to free
    any.finish();
    if (!finance.exec(QStringLiteral("BEGIN IMMEDIATE")))
        return dbFailed(finance, error);
    const auto failed = [&] {
        const bool ok = dbFailed(finance, error);
        finance.undo(QStringLiteral("ROLLBACK"));
        return ok;
    };
    // Read again now that the write lock is held, and read to the end before the updates change
    // the same rows.
    QStringList holders;
    {
        QSqlQuery q = finance.query(
            QStringLiteral("SELECT DISTINCT coalesce(tenvtts, '') FROM chitietUNC WHERE donvitinh = '2'"));
        if (!q.isActive())
            return failed();
        while (q.next())
            holders << q.value(0).toString();
    }
    // Asked at most once, and only when a mark has no proper token: 0 means the data set is open
    // elsewhere and such marks stay, 1 means they can be freed.
    int alone = -1;   // not yet asked
    for (const QString &holder : holders) {
        if (isPaymentOrderHolderToken(holder)) {
            if (!ended.claim(holder))
                continue;   // its entry still runs, or the folder cannot tell
        } else {
            if (alone < 0)
                alone = dataSetOpenElsewhere(folder) ? 0 : 1;
            if (alone == 0)
                continue;
        }
        if (!finance.exec(QStringLiteral("UPDATE chitietUNC SET tenvtts = '', donvitinh = '' "
                                         "WHERE donvitinh = '2' AND coalesce(tenvtts, '') = ?"),
                          {holder}))
            return failed();
    }
    if (!finance.exec(QStringLiteral("COMMIT"))) {
        noteFailedCommit(finance);
        return failed();
    }
    return true;
}

bool takePickedPaymentOrderLines(Database &finance, Database &work, PaymentOrderHolder &holder,
                                 QVector<PaymentOrderKey> *held, QString *error)
{
    // The lock comes before any mark: a token in the file without a lock behind it would look like
    // an ended entry, and another machine could free the lines.
    if (!holder.hold(folderOf(finance), error))
        return false;
    const QString from = QStringLiteral("chitietUNC"), to = QStringLiteral("chitietcttemp");
    QStringList columns = sharedColumns(finance, from, work, to, {QStringLiteral("id")});
    QVector<QVariantList> rows;
    QStringList read = columns;
    // The rowid goes in front for the update below. Positions in columns are therefore one less
    // than in a row read, until row.mid(1) drops it again.
    read.prepend(QStringLiteral("rowid"));
    if (!readRows(finance, from, read, QStringLiteral("tenvtts = 'x' AND coalesce(donvitinh, '') = ''"), {}, &rows,
                  error))
        return false;
    // Stays open until the copies are committed, so that a failure on the way leaves the lines
    // unmarked.
    Transaction marks(finance);
    if (!marks.isActive())
        return dbFailed(finance, error);
    const int voucherAt = columnIndex(columns, QStringLiteral("idct"));
    const int numberAt = columnIndex(columns, QStringLiteral("chitietctid"));
    const int nameAt = columnIndex(columns, QStringLiteral("tenvtts"));
    const int unitAt = columnIndex(columns, QStringLiteral("donvitinh"));
    QVector<PaymentOrderKey> taken;
    QVector<QVariantList> copies;
    for (const QVariantList &row : rows) {
        if (!finance.exec(QStringLiteral("UPDATE chitietUNC SET donvitinh = '2', tenvtts = ? "
                                         "WHERE rowid = ? AND coalesce(donvitinh, '') = ''"),
                          {holder.token(), row.first()}))
            return dbFailed(finance, error);
        // The update repeats the test for a free line, and changes() tells whether it still was
        // one. It must be asked straight after the update, before another statement changes the
        // count.
        if (finance.scalar(QStringLiteral("SELECT changes()")).toInt() != 1)
            continue;   // taken by another machine meanwhile
        const QVariantList copy = row.mid(1);
        taken.append({voucherAt >= 0 ? copy.at(voucherAt).toLongLong() : 0,
                      numberAt >= 0 ? copy.at(numberAt).toLongLong() : 0});
        copies.append(copy);
    }
    Transaction lines(work);
    qint64 dropped = 0;
    if (!lines.isActive() || !dropEmptyLastLine(work, &dropped))
        return dbFailed(work, error);
    // The empty last line may be an earlier copy: its line is freed with the marks.
    QVector<PaymentOrderKey> kept = *held;
    const QVector<PaymentOrderKey> emptied = takeKeysOfCopy(&kept, dropped);
    if (!freeHeldLines(finance, holder.token(), emptied))
        return dbFailed(finance, error);
    const qint64 first = work.scalar(QStringLiteral("SELECT coalesce(max(chitietctid), 0) FROM chitietcttemp")).toLongLong();
    qint64 next = first;
    for (QVariantList &row : copies) {
        if (numberAt >= 0)
            row[numberAt] = ++next;
        // The copy was read with the pick list's "x" still in tenvtts, which would otherwise show
        // up as text of the voucher line.
        if (nameAt >= 0)
            row[nameAt] = QStringLiteral("");
        if (unitAt >= 0)
            row[unitAt] = QStringLiteral("");
    }
    if (!insertRows(work, to, columns, copies, error))
        return false;
    // Each key knows the row of its copy: a delete of that row frees it.
    if (numberAt >= 0) {
        QSqlQuery q = work.query(
            QStringLiteral("SELECT rowid FROM chitietcttemp WHERE chitietctid > ? ORDER BY chitietctid"), {first});
        if (!q.isActive())
            return dbFailed(work, error);
        // Keys and copies were appended together and numbered in that order, so the rows sorted by
        // number pair off with the keys one by one.
        for (PaymentOrderKey &key : taken)
            if (q.next())
                key.workRow = q.value(0).toLongLong();
    }
    // The copies are committed first because they can be taken back by number if the marks then
    // fail. The other way round, a failure here would leave lines marked as taken with no copy in
    // the voucher.
    if (!lines.commit())
        return dbFailed(work, error);
    *held = kept;   // the dropped copy went whatever the finance file keeps
    if (!marks.commit()) {
        const QString failure = finance.lastError();
        if (lastCommitMayHaveStored(finance)) {
            *held += taken;
            if (error)
                *error = mayBeStoredText(QStringLiteral("dấu đã lấy của các dòng uỷ nhiệm chi"), failure);
            return true;
        }
        // The copies go again: the marks could not be kept.
        work.exec(QStringLiteral("DELETE FROM chitietcttemp WHERE chitietctid > ?"), {first});
        if (error)
            *error = failure;
        return false;
    }
    *held += taken;
    return true;
}

bool releasePaymentOrderLines(Database &finance, const PaymentOrderHolder &holder,
                              const QVector<PaymentOrderKey> &taken, QString *error)
{
    if (taken.isEmpty() || !holder.isHeld())
        return true;   // nothing held: lines it may have marked are an ended entry's
    // A savepoint works inside a transaction the caller has open and starts one when there is
    // none.
    Savepoint sp(finance, "paymentordermarks");
    if (!sp.isActive() || !freeHeldLines(finance, holder.token(), taken))
        return dbFailed(finance, error);
    return sp.release() || dbFailed(finance, error);
}

bool releaseDeletedPaymentOrderCopy(Database &finance, const PaymentOrderHolder &holder,
                                    QVector<PaymentOrderKey> *held, qint64 workRow, QString *error)
{
    // The keys leave *held before the release is tried, so they are gone whatever it returns. A
    // row that came from no payment order gives an empty list, which succeeds.
    return releasePaymentOrderLines(finance, holder, takeKeysOfCopy(held, workRow), error);
}

bool releasePaymentOrderPicks(Database &finance, bool &DachonUNC, PaymentOrderHolder &holder,
                              QVector<PaymentOrderKey> &taken, QString *error)
{
    // Must run before holder.end(), which clears the token that the release looks for in the file.
    const bool ok = !DachonUNC || releasePaymentOrderLines(finance, holder, taken, error);
    DachonUNC = false;
    taken.clear();
    holder.end();
    return ok;
}

bool usePaymentOrderLines(Database &finance, const QVector<PaymentOrderKey> &taken, QString *error,
                          QString *usedElsewhere)
{
    Savepoint sp(finance, "paymentordermarks");
    if (!sp.isActive())
        return dbFailed(finance, error);
    // Read under the caller's write lock: a line another voucher used stops the save.
    for (const PaymentOrderKey &key : taken) {
        // The left join still finds a used line when its order's header row is missing; the
        // message then has an empty code. Only the mark "1" stops the save.
        QSqlQuery q = finance.query(
            QStringLiteral("SELECT coalesce(l.diengiai, ''), coalesce(l.strsotienvnd, ''), coalesce(h.sohieuct, '') "
                           "FROM chitietUNC AS l LEFT JOIN UNC AS h ON h.id = l.idct "
                           "WHERE l.idct = ? AND l.chitietctid = ? AND l.donvitinh = '1' LIMIT 1"),
            {key.idct, key.chitietctid});
        if (!q.isActive())
            return dbFailed(finance, error);
        if (q.next()) {
            const QString text = QStringLiteral("Không ghi được chứng từ: ")
                               + lineName(q.value(0).toString(), q.value(1).toString(), q.value(2).toString())
                               + QStringLiteral(" đã được lấy vào một chứng từ đã ghi. Cần xoá dòng này khỏi "
                                                "chứng từ đang nhập rồi ghi lại.");
            if (usedElsewhere)
                *usedElsewhere = text;
            if (error)
                *error = text;
            // Leaves without release(), so marks already set for earlier keys in this loop are not
            // kept.
            return false;
        }
        if (!finance.exec(QStringLiteral("UPDATE chitietUNC SET tenvtts = '', donvitinh = '1' "
                                         "WHERE idct = ? AND chitietctid = ?"),
                          {key.idct, key.chitietctid}))
            return dbFailed(finance, error);
    }
    return sp.release() || dbFailed(finance, error);
}
