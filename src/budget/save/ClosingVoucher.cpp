#include "budget/save/ClosingVoucher.h"

#include "budget/ReportTypes.h"
#include "budget/save/NSCDConnection.h"
#include "common/NumberText.h"
#include "ledger/OwnLineDefaults.h"
#include "platform/db/StoredText.h"
#include "platform/text/Wildcard.h"
#include "session/AppState.h"

#include <QSqlQuery>

#include <algorithm>

const QString kChungtuketchuyen = QStringLiteral("Chứng từ kết chuyển");
const QString kKetchuyenchidonvi = QStringLiteral("Kết chuyển chi của đơn vị");

namespace {
const QString kIsClosing = QStringLiteral("jetlike(loaict, '") + kChungtuketchuyen + QStringLiteral("')");

QString own(const QString &what)
{
    return kKetchuyenchidonvi + QLatin1Char(' ') + what;
}

bool same(const QString &a, const char *b)
{
    return a.trimmed().compare(QString::fromUtf8(b), Qt::CaseInsensitive) == 0;
}

// "dd/mm" of the last day of a period, "" when none.
QString lastDay(const QString &period)
{
    if (same(period, "Quý I"))
        return QStringLiteral("31/03");
    if (same(period, "Quý II") || same(period, "6 tháng đầu năm"))
        return QStringLiteral("30/06");
    if (same(period, "Quý III"))
        return QStringLiteral("30/09");
    if (same(period, "Quý IV") || same(period, "6 tháng cuối năm") || same(period, "Cả năm"))
        return QStringLiteral("31/12");
    return {};
}

} // namespace

bool closedBySource(NSCDConnection &c, const QString &key, qint64 total, QList<ClosedSourcePart> *parts)
{
    const QString fallback = app().Nguonmacdinh.trimmed();
    QSqlQuery q = c.db().query(
        QStringLiteral("SELECT src, sum(v) FROM ("
                       "SELECT trim(ifnull(l.tennguonkinhphino, '')) AS src, ifnull(l.Sotienvnd, 0) AS v "
                       "FROM main.chitietct l JOIN main.chungtu h ON h.id = l.idct "
                       "WHERE substr(l.Matkno, 1, 3) = '661' AND ifnull(h.ngayctchuan, '') <= ? "
                       "UNION ALL SELECT trim(ifnull(l.Tennguonkinhphico, '')), -ifnull(l.Sotienvnd, 0) "
                       "FROM main.chitietct l JOIN main.chungtu h ON h.id = l.idct "
                       "WHERE substr(l.Matkco, 1, 3) = '661' AND ifnull(h.ngayctchuan, '') <= ?) "
                       "GROUP BY src COLLATE VN HAVING sum(v) > 0 ORDER BY src COLLATE VN"),
        {key, key});
    if (!q.isActive())
        return false;
    qint64 rest = total;
    while (q.next()) {
        const QString source = q.value(0).toString();
        if (source.compare(fallback, Qt::CaseInsensitive) == 0)
            continue;
        const qint64 part = std::min(q.value(1).toLongLong(), rest);
        if (part <= 0)
            continue;
        parts->append({source, part});
        rest -= part;
    }
    if (rest != 0 || parts->isEmpty())
        parts->prepend({fallback, rest});
    return true;
}

QString tenKyKetchuyen(const QString &period, const QString &year)
{
    return same(period, "Cả năm") ? QStringLiteral("năm ") + year : period.trimmed();
}

bool laQuyettoanDonvi(const QString &book, const QString &year, const QString &type, const QString &unit,
                      const QString &workingUnit)
{
    return laSoNhan(book) && year > QLatin1String("2011")
        && (laLoai(type, QStringLiteral("B08")) || laLoai(type, QStringLiteral("B07")))
        && unit.trimmed().compare(workingUnit.trimmed(), Qt::CaseInsensitive) == 0 && !unit.trimmed().isEmpty();
}

bool xoaChungtu(NSCDConnection &c, const QString &where, const QVariantList &params)
{
    const QString ids = QStringLiteral(" WHERE idct IN (SELECT id FROM main.chungtu WHERE ") + where + QLatin1Char(')');
    return c.exec(QStringLiteral("DELETE FROM main.chitietct") + ids, params)
        && c.exec(QStringLiteral("DELETE FROM main.tonghopchitietct") + ids, params)
        && c.exec(QStringLiteral("DELETE FROM main.chungtu WHERE ") + where, params);
}

bool Xoachungtuketchuyendonvi(NSCDConnection &c, const QString &period, const QString &year)
{
    return xoaChungtu(c, kIsClosing + QStringLiteral(" AND jetlike(noidunggiaodich, ?)"),
                      {own(tenKyKetchuyen(period, year))});
}

bool Ghichungtuketchuyen(NSCDConnection &c, const QString &period, const QString &year, qint64 reportId)
{
    const QString p = period.trimmed();
    const QString day = lastDay(p);
    if (day.isEmpty())
        return true;
    // A longer period's voucher covers this one.
    QStringList covering;
    if (matchesPattern(p, QStringLiteral("Qu? *")))
        covering << own(same(p, "Quý I") || same(p, "Quý II") ? QStringLiteral("6 tháng đầu năm*")
                                                                : QStringLiteral("6 tháng cuối năm*"));
    if (!same(p, "Cả năm"))
        covering << own(QStringLiteral("năm*"));
    for (const QString &pattern : covering) {
        const QVariant found = c.scalar(QStringLiteral("SELECT 1 FROM main.chungtu WHERE ") + kIsClosing
                                            + QStringLiteral(" AND jetlike(noidunggiaodich, ?) LIMIT 1"),
                                        {pattern});
        if (found.isValid())
            return true;
    }
    // The vouchers it replaces.
    QStringList replaced;
    if (same(p, "Cả năm"))
        replaced << kKetchuyenchidonvi + QLatin1Char('*');
    else
        replaced << own(p);
    if (same(p, "6 tháng đầu năm"))
        replaced << own(QStringLiteral("Quý I")) << own(QStringLiteral("Quý II"));
    if (same(p, "6 tháng cuối năm"))
        replaced << own(QStringLiteral("Quý III")) << own(QStringLiteral("Quý IV"));
    QStringList tests;
    QVariantList params;
    for (const QString &pattern : replaced) {
        tests << QStringLiteral("jetlike(noidunggiaodich, ?)");
        params << pattern;
    }
    if (!xoaChungtu(c, kIsClosing + QStringLiteral(" AND (") + tests.join(QStringLiteral(" OR ")) + QLatin1Char(')'),
                    params))
        return false;

    const QString description = own(tenKyKetchuyen(p, year));
    const QString date = day + QLatin1Char('/') + year;
    const QString key = year + day.mid(3, 2) + day.left(2);
    // The report's expenditure: row II-A, else row II (a B08b has no II-A).
    QSqlQuery amount = c.db().query(QStringLiteral("SELECT Soquyettoan FROM main.chitieuNSCD WHERE IDdonvi = ? AND "
                                                   "masomuc = 'II' AND masotieumuc IN ('A', '00') "
                                                   "ORDER BY masotieumuc = 'A' DESC, rowid LIMIT 1"),
                                    {reportId});
    if (!amount.isActive())
        return false;
    const bool hasAmount = amount.next();
    const qint64 value = hasAmount ? amount.value(0).toLongLong() : 0;
    const QString text = hasAmount ? Dinhdangso(value / 1000.0, 0) : QString();
    amount.finish();
    QList<ClosedSourcePart> parts;
    if (!closedBySource(c, key, value, &parts))
        return false;
    // The number follows the last closing voucher, read inside the transaction.
    const qint64 n = c.scalar(QStringLiteral("SELECT ifnull(max(soct), 0) + 1 FROM main.chungtu WHERE ") + kIsClosing)
                         .toLongLong();
    if (!c.exec(QStringLiteral("INSERT INTO main.chungtu (loaict, soct, sohieuct, Ngaynhap, ngayct, ngaynhapchuan, "
                               "ngayctchuan, noidunggiaodich, tsovnd, Strtsovnd, nguoigiaodich, SoCTgoc, "
                               "Diachidienthoai, tennganhang, taikhoan, makhobac, masonsnn, manv, tennv) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '', '', '', '', '', '', '', '', '')"),
                {kChungtuketchuyen, n, QStringLiteral("KC ") + QString::number(n), date, date, key, key, description,
                 value, storedText(text)}))
        return false;
    const qint64 voucher = c.lastInsertId();
    const QString lineColumns = QStringLiteral("(id, idct, chitietctid, Diengiai, Matkno, Matkco, IDnganhangno, "
                                               "Sotienvnd, Strsotienvnd) ");
    qint64 lineNo = 0;
    for (const ClosedSourcePart &part : std::as_const(parts)) {
        const QString shown = hasAmount ? Dinhdangso(part.amount / 1000.0, 0) : QString();
        if (!c.exec(QStringLiteral("INSERT INTO main.chitietct ") + lineColumns.chopped(2) + ownLineColumns()
                        + QStringLiteral(") SELECT ifnull(max(id), 0) + 1, ?, ?, ?, '461', '661', 9999, ?, ?, ?, ?, ? "
                                         "FROM main.chitietct"),
                    QVariantList{voucher, ++lineNo, description, part.amount, storedText(shown)}
                        + ownLineValues(part.source)))
            return false;
    }
    if (value > 0
        && !c.exec(QStringLiteral("INSERT INTO main.tonghopchitietct ") + lineColumns
                       + QStringLiteral("SELECT ifnull(max(id), 0) + 1, ?, 1, ?, '461', '661', 9999, ?, ? "
                                        "FROM main.tonghopchitietct"),
                   {voucher, description, value, storedText(text)}))
        return false;
    return true;
}
