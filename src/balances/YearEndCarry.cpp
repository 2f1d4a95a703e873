/*
 * Moves a year's closing figures into the next year's finance file. The account rows arrive ready
 * in memory and replace sodudaunam, whose old rows are first put aside in sodudaunamluu; the stock
 * is copied by SQL from the summary that LaptonghopvattuHH rebuilds in the old file. Both carries
 * prepare what cannot sit inside their transaction, then delete and insert within it, and tidy up
 * after it has ended. Failures come back as false, with the text passed through the optional error
 * pointer.
 */
#include "balances/YearEndCarry.h"

#include "app/TableCopy.h"
#include "common/NumberText.h"
#include "ledger/LaptonghopvattuHH.h"
#include "platform/db/CommitFailure.h"
#include "platform/db/Database.h"
#include "platform/db/StoredText.h"
#include "platform/db/EngineError.h"
#include "session/AppState.h"

#include <QRegularExpression>
#include <QSqlQuery>

namespace {

const QString kVnd = QStringLiteral("Đồng Việt Nam");

// Gives false so that a caller can report and leave in one statement; a null error pointer just
// drops the text.
bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

} // namespace

// With niendo "2023", "/data/2023.MDB" becomes "/data/2024.MDB". A path without the year followed
// by ".mdb" comes back unchanged, so it then still names the old year's file.
QString nextYearFinancePath(const QString &fileTCCD, const QString &niendo)
{
    const QString next = QString::number(niendo.trimmed().toInt() + 1);
    QString path = fileTCCD;
    // The extension keeps its letter case: file names are case-sensitive here.
    path.replace(QRegularExpression(QRegularExpression::escape(niendo) + QStringLiteral("(\\.mdb)"),
                                    QRegularExpression::CaseInsensitiveOption),
                 next + QStringLiteral("\\1"));
    return path;
}

bool writeCarriedBalances(Database &next, const QList<CarriedBalance> &rows, QString *error)
{
    const QString luu = QStringLiteral("sodudaunamluu");
    // With no opening rows to replace, the copy kept by an earlier carry stays untouched.
    const bool replacing = next.scalar(QStringLiteral("SELECT count(*) FROM sodudaunam")).toLongLong() > 0;
    bool madeCopy = false;
    if (replacing) {
        // The copy's table is made (or completed) before the transaction:
        // the table-definition copy runs in a transaction of its own.
        if (!next.hasTable(luu)) {
            if (!Copycautrucbang(next, next, QStringLiteral("sodudaunam"), luu))
                return fail(error, next.lastError());
            madeCopy = true;
        } else {
            // A copy table from an earlier carry can lack columns that sodudaunam has now; they
            // are added, or the INSERT below would name unknown columns.
            for (const FieldDef &f : next.fields(QStringLiteral("sodudaunam")))
                if (!next.hasField(luu, f.name) && !next.addField(luu, f))
                    return fail(error, next.lastError());
        }
    }
    bool ok = false;
    {
        // The block ends the transaction and the insert query before the copy table may be dropped
        // further down.
        Transaction t(next);
        ok = t.isActive();
        if (ok && replacing) {
            QStringList columns;
            for (const FieldDef &f : next.fields(QStringLiteral("sodudaunam")))
                columns << dbfile::quoteIdent(f.name);
            // The same quoted list serves INSERT and SELECT, so values are matched by column name
            // even where the two tables order their columns differently.
            const QString list = columns.join(QLatin1String(", "));
            ok = next.exec(QStringLiteral("DELETE FROM sodudaunamluu"))
                 && next.exec(QStringLiteral("INSERT INTO sodudaunamluu (%1) SELECT %1 FROM sodudaunam").arg(list));
        }
        ok = ok && next.exec(QStringLiteral("DELETE FROM sodudaunam"));
        QSqlQuery insert(next.sql());
        ok = ok && insert.prepare(QStringLiteral(
                 "INSERT INTO sodudaunam (sodudaunamvndno, sodudaunamvndco, sodudaunamngoaiteno, sodudaunamngoaiteco, "
                 "matk, tenphongban, tendoituong, loaitien, tennguonkinhphi, tennganhang, SHtaikhoannganhang, "
                 "mucNSNN, tieumucNSNN, strsodudaunamvndno, strsodudaunamvndco, strsodudaunamngoaiteno, "
                 "strsodudaunamngoaiteco) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"));
        auto text = storedText;
        // The text beside each amount: 1234500 is formatted as 1234.5 with two decimals, while
        // zero or a negative amount gives an empty text.
        auto twin = [](qint64 v) { return v > 0 ? Dinhdangso(v / 1000.0, 2) : QStringLiteral(""); };
        for (int i = 0; ok && i < rows.size(); ++i) {
            const CarriedBalance &b = rows.at(i);
            const QString currency = b.loaitien.isEmpty() ? kVnd : b.loaitien;
            const QVariantList values = {b.vndno, b.vndco, b.ngoaiteno, b.ngoaiteco, b.matk, text(b.tenphongban),
                                         text(b.tendoituong), currency, text(b.tennguonkinhphi), text(b.tennganhang),
                                         text(b.SHtaikhoannganhang), text(b.mucNSNN), text(b.tieumucNSNN), twin(b.vndno),
                                         twin(b.vndco), twin(b.ngoaiteno), twin(b.ngoaiteco)};
            for (int k = 0; k < values.size(); ++k)
                insert.bindValue(k, values.at(k));
            ok = insert.exec();
        }
        if (!ok && insert.lastError().isValid() && error)
            *error = engineErrorText(insert.lastError().nativeErrorCode().toInt(), insert.lastError().text());
        insert.finish();
        // The insert leaves these two columns out, so the 461 rows get their values here, before
        // the commit.
        ok = ok && next.exec(QStringLiteral("UPDATE sodudaunam SET mucNSCD='26', tieumucNSCD='00' WHERE matk='461'"));
        if (ok)
            ok = t.commit();
        // Steps run by the database object leave their reason there; a message already set by the
        // failed insert is kept.
        if (!ok && error && error->isEmpty())
            *error = next.lastError();
    }
    // A commit the disk failed may have stored the copy of the balances replaced: it is kept.
    if (!ok && madeCopy && !lastCommitMayHaveStored(next))
        next.exec(QStringLiteral("DROP TABLE sodudaunamluu"));
    return ok;
}

bool carryStock(Database &finance, Database &next, const QString &year, QString *error)
{
    if (!LaptonghopvattuHH(finance, year, QStringLiteral("0101"), QStringLiteral("1231"), QStringLiteral("true"),
                           QString(), error))
        return false;
    const QString current = QStringLiteral("carry_cur");
    // Attaching the old file to the new file's connection lets one INSERT ... SELECT read from it;
    // "main" is the next year's file, carry_cur the old one.
    if (!next.attach(finance.path(), current))
        return fail(error, next.lastError());
    const QString columns = QStringLiteral("matk, tenkho, tenvtts, masovtts, donvitinh, dongia, strdongia, soluongton, "
                                           "strsoluongton, sotienvndton, strsotienvndton");
    bool ok = false;
    {
        Transaction t(next);
        ok = t.isActive() && next.exec(QStringLiteral("DELETE FROM main.vattuHHdaunam"))
             && next.exec(QStringLiteral("INSERT INTO main.vattuHHdaunam (%1) SELECT %1 FROM %2.tonghopvattuHH "
                                         "WHERE soluongton > 0 AND sotienvndton > 0")
                              .arg(columns, current))
             && t.commit();
        // The reason is read before the detach, which is another call on the same database object.
        if (!ok)
            fail(error, next.lastError());
    }
    next.detach(current);
    return ok;
}
