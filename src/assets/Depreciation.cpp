/*
 * Computes the yearly depreciation of the assets and keeps the grid row consistent while it is
 * edited. Taobanghaomon runs kScope over the register and history, lets rowBasis choose each
 * card's cost and residual, passes them with the rate to depreciationAmount and inserts the result
 * into haomontscdtemp. tableBasis repeats the same query and rowBasis, so its figures can be
 * compared with a table built earlier. Most figures travel as a pair, a shown text and a number in
 * thousandths, and both halves must change together.
 */
#include "assets/Depreciation.h"

#include "common/Expression.h"
#include "common/NumberText.h"
#include "ledger/TwinText.h"
#include "platform/db/Database.h"
#include "platform/text/Val.h"

#include <QHash>
#include <QSqlError>

#include <algorithm>
#include <QSqlQuery>

const QString kOldRatesNotice = QStringLiteral("Chú ý : Từ năm 2009 trở về trước, lấy tỷ lệ hao mòn theo quy định cũ. ")
                                + QStringLiteral("\r\n")
                                + QStringLiteral("Nếu loại tài sản nào để trắng cột tỷ lệ hao mòn, người dùng ")
                                + QStringLiteral("cần tự nhập tỷ lệ cũ bằng tay!");

const QString kOverResidual = QStringLiteral("Mức hao mòn lớn hơn giá trị còn lại của tài sản. Cần Sửa lại!");

namespace {

struct Rate {
    QString text;
    qint64 value = 0;
};

// The rates of the tables saved before 2010 by type code: of several rows of
// one type the latest year's, then the first row stored.
bool readOldRates(Database &vtts, QHash<QString, Rate> *rates, QString *error)
{
    QSqlQuery q = vtts.query(QStringLiteral("SELECT MaloaiTS, StrTylehaomon, Tylehaomon FROM haomonTSCD "
                                            "WHERE tylehaomon > 0 AND namhaomon < '2010' "
                                            "ORDER BY namhaomon DESC, rowid"));
    if (!q.isActive()) {
        *error = vtts.lastError();
        return false;
    }
    while (q.next()) {
        const QString key = q.value(0).toString().toCaseFolded();
        // The query puts the latest year first, so the first row met for a type is the one to
        // keep. Rows without a positive rate are filtered out: a type with rate 0 in 2009 and 10
        // in 2008 gets the 2008 rate.
        if (!rates->contains(key))
            rates->insert(key, {q.value(1).toString(), q.value(2).toLongLong()});
    }
    return true;
}

// The assets in scope of the year with, where there is one, their last
// history line of the year or before that leaves a positive quantity. The
// year's own depreciation lines (a saved table of the year posted them) are
// left out of that history: a line after one of them gets back what it took
// from the residual (the last column).
const char *kScope =
    "SELECT t.id, t.maloaits, t.tenloaits, t.tents, t.sohieuts, t.strnguyengia, t.nguyengia, t.strgiatriconlai, "
    "t.giatriconlai, t.strtylehaomon, t.tylehaomon, l.id, l.strnguyengiacuoinam, l.nguyengiacuoinam, "
    "l.strgiatriconlai, l.giatriconlai, "
    "(SELECT total(ifnull(o.Sohaomontang, 0) - ifnull(o.Sohaomongiam, 0)) FROM chitietNGHM o WHERE o.IDTSCD = t.id "
    "AND o.nam = ? AND o.LoaichitietNGHM LIKE 'haomonnam%' "
    "AND (o.ngayctchuan < l.ngayctchuan OR (o.ngayctchuan = l.ngayctchuan AND o.id < l.id))) "
    "FROM tscd t LEFT JOIN chitietNGHM l ON l.id = (SELECT h.id FROM chitietNGHM h WHERE h.IDTSCD = t.id "
    "AND h.nam <= ? AND h.Soluongcuoinam > 0 "
    "AND NOT (h.nam = ? AND ifnull(h.LoaichitietNGHM, '') LIKE 'haomonnam%') "
    "ORDER BY h.ngayctchuan DESC, h.id DESC LIMIT 1) "
    "WHERE t.maloaits <> '' AND substr(t.maloaits, 1, 1) < '7' "
    "AND (t.soluong > 0 OR (t.soluong = 0 AND t.ngayctgiamchuan > ?)) "
    "AND t.ngaycttangchuan <> '' AND t.ngaycttangchuan <= ? AND t.IDchitietctgiam <= ? "
    "ORDER BY t.id";

// The cards that meet every condition of the table but the increase date,
// which is empty.
const char *kUndated =
    "SELECT sohieuts, tents FROM tscd "
    "WHERE maloaits <> '' AND substr(maloaits, 1, 1) < '7' "
    "AND (soluong > 0 OR (soluong = 0 AND ngayctgiamchuan > ?)) "
    "AND ifnull(ngaycttangchuan, '') = '' AND IDchitietctgiam <= ? "
    "ORDER BY maloaits, sohieuts, id";

// The fourteen marks are bound by position from the row list in Taobanghaomon, so a column added
// or moved here must be added or moved there too.
const char *kInsert =
    "INSERT INTO haomontscdtemp (namhaomon, idtscd, maloaits, tenloaits, tents, sohieuts, nguyengia, strnguyengia, "
    "giatriconlai, strgiatriconlai, tylehaomon, strtylehaomon, sohaomonnam, strsohaomonnam, Ghichu) "
    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '')";

// The cost and residual a row of the table takes from a row of kScope:
// the card's own, or those of its last history line of the year or before.
void rowBasis(const QSqlQuery &q, QString *strCost, qint64 *cost, QString *strResidual, qint64 *residual)
{
    // Column 11 is the history line's id, null when the LEFT JOIN found none; the caller's values,
    // read from the card, then stand.
    if (q.value(11).isNull())
        return;
    *strCost = q.value(12).toString();
    *cost = q.value(13).toLongLong();
    *strResidual = q.value(14).toString();
    *residual = q.value(15).toLongLong();
    if (const qint64 own = qint64(q.value(16).toDouble()); own != 0) {
        *residual += own;
        *strResidual = twinText0(*residual);
    }
}

DepreciationBuild failed(const QString &error)
{
    DepreciationBuild b;
    b.error = error;
    return b;
}

} // namespace

DepreciationAmount depreciationAmount(const QString &strRate, qint64 rate, const QString &strCost, qint64 residual)
{
    DepreciationAmount a;
    a.rateText = strRate;
    a.rate = rate;
    // Nothing to depreciate: the amount stays 0 with an empty text, and the rate is returned as
    // given.
    if (rate <= 0 || residual <= 0)
        return a;
    // The rate is in thousandths, so 20000 means 20 percent: with a cost of 50000000 the text
    // becomes 20*50000000/100, that is 10000000. A rate of 100 or more is already the amount.
    QString text = rate / 1000.0 < 100 ? Tinhbieuthuc(strRate + QStringLiteral("*") + strCost + QStringLiteral("/100"), 0)
                                       : strRate;
    // If that amount is 10000000 but only 6000000 is left (residual 6000000000 in thousandths),
    // rate and amount both become 6000000.
    if (wholeThousandths(text) > residual) {
        a.rate = residual;
        a.rateText = Dinhdangso(residual / 1000.0, 0);
        a.capped = true;
        text = a.rateText;
    }
    a.amountText = text;
    a.amount = wholeThousandths(text);
    return a;
}

bool usesOldRates(const QString &year)
{
    // A comparison of texts, which orders years correctly as long as they have four digits.
    return year < QLatin1String("2010");
}

DepreciationBuild Taobanghaomon(Database &vtts, Database &work, const QString &year)
{
    QHash<QString, Rate> oldRates;
    QString error;
    if (usesOldRates(year) && !readOldRates(vtts, &oldRates, &error))
        return failed(error);
    const QString end = year + QStringLiteral("1231");
    // The values follow the order of the marks in kScope: the year for the lines to add back, for
    // the history limit and for the lines to leave out, then the year's last day for the decrease
    // and the increase date, and last the year as a number.
    QSqlQuery q = vtts.query(QString::fromLatin1(kScope), {year, year, year, end, end, year.toLongLong()});
    if (!q.isActive())
        return failed(vtts.lastError());
    q.setForwardOnly(true);

    Transaction t(work);
    if (!t.isActive() || !work.exec(QStringLiteral("DELETE FROM haomontscdtemp")))
        return failed(work.lastError());
    QSqlQuery insert(work.sql());
    if (!insert.prepare(QString::fromLatin1(kInsert)))
        return failed(insert.lastError().text());
    DepreciationBuild b;
    while (q.next()) {
        QString strCost = q.value(5).toString(), strResidual = q.value(7).toString();
        qint64 cost = q.value(6).toLongLong(), residual = q.value(8).toLongLong();
        QString strRate = q.value(9).toString();
        qint64 rate = q.value(10).toLongLong();
        const QString code = q.value(1).toString();
        // The map is filled only for years before 2010, so later years keep the card's own rate,
        // as does an old year's type that is not in the map.
        if (!oldRates.isEmpty()) {
            const auto it = oldRates.constFind(code.toCaseFolded());
            if (it != oldRates.constEnd()) {
                strRate = it->text;
                rate = it->value;
            }
        }
        rowBasis(q, &strCost, &cost, &strResidual, &residual);
        const DepreciationAmount a = depreciationAmount(strRate, rate, strCost, residual);
        const QVariantList row = {year, q.value(0), code, q.value(2).toString(), q.value(3).toString(),
                                  q.value(4).toString(), cost, strCost, residual, strResidual, a.rate, a.rateText,
                                  a.amount, a.amountText};
        for (int i = 0; i < row.size(); ++i)
            insert.bindValue(i, row.at(i));
        if (!insert.exec())
            return failed(insert.lastError().text());
        ++b.rows;
    }
    // next() returns false both at the end and on an error; without this check a read cut short
    // would be committed as a full table.
    if (q.lastError().isValid())
        return failed(q.lastError().text());
    if (!t.commit())
        return failed(work.lastError());
    QSqlQuery undated = vtts.query(QString::fromLatin1(kUndated), {end, year.toLongLong()});
    // The joined text is trimmed again so that a card without a number or a name shows no stray
    // blank.
    while (undated.next())
        b.undated << (undated.value(0).toString().trimmed() + QLatin1Char(' ') + undated.value(1).toString().trimmed())
                         .trimmed();
    b.ok = true;
    return b;
}

bool tableBasis(Database &vtts, const QString &year, QHash<qint64, TableBasis> *basis, QString *error)
{
    const QString end = year + QStringLiteral("1231");
    QSqlQuery q = vtts.query(QString::fromLatin1(kScope), {year, year, year, end, end, year.toLongLong()});
    if (!q.isActive()) {
        *error = vtts.lastError();
        return false;
    }
    while (q.next()) {
        // The two texts are needed only to call rowBasis; the map takes the numbers. It is not
        // cleared first, and after a failed read it may hold the rows read so far.
        QString strCost = q.value(5).toString(), strResidual = q.value(7).toString();
        TableBasis b;
        b.cost = q.value(6).toLongLong();
        b.residual = q.value(8).toLongLong();
        rowBasis(q, &strCost, &b.cost, &strResidual, &b.residual);
        basis->insert(q.value(0).toLongLong(), b);
    }
    if (q.lastError().isValid()) {
        *error = q.lastError().text();
        return false;
    }
    return true;
}

QString undatedCardsMessage(const QString &year, const QStringList &undated)
{
    if (undated.isEmpty())
        return {};
    return QStringLiteral("Các tài sản sau chưa có ngày chứng từ ghi tăng nên không có trong bảng hao mòn năm ") + year
           + QStringLiteral(":\r\n - ") + undated.join(QStringLiteral("\r\n - ")) + QStringLiteral("\r\n")
           + QStringLiteral("Để tính hao mòn cho tài sản nào: mở cửa sổ tài sản (nút 'Tài Sản'), chọn tài sản đó, bấm 'Sửa', "
                            "nhập ngày vào cột 'Ngày CT' của dòng đầu tiên trong 'Chi tiết nguyên giá, hao mòn', bấm "
                            "'Ghi đĩa'; rồi tính lại bảng hao mòn năm ")
           + year + QStringLiteral(" (bấm nút sửa rồi bấm tiếp 'Tính lại hao mòn').");
}

QString Tinhtonghaomon(Database &db, const QString &table, const QString &year, bool *ok)
{
    const bool temp = table.contains(QLatin1String("temp"), Qt::CaseInsensitive);
    const QVariant sum = temp ? db.scalar(QStringLiteral("SELECT sum(sohaomonnam) FROM haomontscdtemp"))
                              : db.scalar(QStringLiteral("SELECT sum(sohaomonnam) FROM haomonTSCD WHERE namhaomon = ?"),
                                          {year});
    if (ok)
        *ok = sum.isValid();
    // An invalid value means the sum could not be read, while a null one means there were no rows
    // to add; both give an empty text, and only ok tells them apart.
    if (!sum.isValid() || sum.isNull())
        return QString();
    return Dinhdangso(sum.toLongLong() / 1000.0, 0);
}

QStringList Napnamhaomon(Database &vtts, QString *error)
{
    QStringList years;
    QSqlQuery q = vtts.query(QStringLiteral("SELECT DISTINCT namhaomon FROM haomonTSCD WHERE namhaomon IS NOT NULL "
                                            "ORDER BY namhaomon DESC"));
    // A failed read returns an empty list, just as when no table is saved, so a caller that must
    // tell them apart has to pass error.
    if (!q.isActive()) {
        if (error)
            *error = vtts.lastError();
        return years;
    }
    while (q.next())
        years << q.value(0).toString();
    return years;
}

bool hasDepreciableAssets(Database &vtts)
{
    // A looser test than kScope, as it looks at no dates: a card with a quantity but no increase
    // date counts here, yet Taobanghaomon leaves it out.
    return vtts.scalar(QStringLiteral("SELECT count(*) FROM tscd WHERE maloaits <> '' AND substr(maloaits, 1, 1) < '7' "
                                      "AND soluong > 0"))
               .toLongLong()
           > 0;
}

bool hasSavedTable(Database &vtts, const QString &year)
{
    return vtts.scalar(QStringLiteral("SELECT count(*) FROM haomonTSCD WHERE namhaomon = ?"), {year}).toLongLong() > 0;
}

DepreciationCellEdit depreciationCellEdited(DepreciationRow &row, int column, const QString &typed)
{
    DepreciationCellEdit e;
    if (column < 0 || column >= DepreciationRow::kTexts)
        return e;
    QString text = typed;
    static const QString operators = QStringLiteral("+-*/");
    // Only the rate column accepts arithmetic: 100/8 is replaced by its result, while a text that
    // evaluates to "S" is kept as typed.
    if (column == 4 && std::any_of(text.cbegin(), text.cend(), [](QChar c) { return operators.contains(c); })) {
        const QString value = Tinhbieuthuc(text, 102);
        if (value != QLatin1String("S"))
            text = value;
    }
    row.texts[column] = text;
    // Runs after an edit of any column, so a typed amount is replaced by the one the rate gives.
    // Cost 1000000 at rate 20 gives 200000, and a rate of 250000 is itself the amount. Unlike
    // depreciationAmount this does not cap: an amount above giatriconlai only sets overResidual
    // and texts[5] is not replaced.
    if (Val(row.texts[3]) > 0) {
        const QString &rate = row.texts[4];
        const QString amount = Docso(rate, 1) >= 100
                                   ? rate
                                   : Tinhbieuthuc(row.texts[2] + QStringLiteral("*") + rate + QStringLiteral("/100"), 0);
        if (amount != QLatin1String("S")) {
            if (wholeThousandths(amount) > row.giatriconlai)
                e.overResidual = true;
            else
                row.texts[5] = amount;
        }
    }
    // Just these two numbers are brought in line with their texts; nguyengia and giatriconlai keep
    // their values even when the cost or residual text was typed over.
    row.tylehaomon = wholeThousandths(row.texts[4]);
    row.sohaomonnam = wholeThousandths(row.texts[5]);
    return e;
}

bool deleteDepreciationRow(Database &work, qint64 rowid, QString *error)
{
    if (work.exec(QStringLiteral("DELETE FROM haomontscdtemp WHERE rowid = ?"), {rowid}))
        return true;
    if (error)
        *error = work.lastError();
    return false;
}
