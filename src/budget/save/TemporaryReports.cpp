#include "budget/save/TemporaryReports.h"

#include "budget/ReportTypes.h"
#include "budget/save/NSCDConnection.h"
#include "budget/save/ReportSave.h"

#include <QSqlQuery>

namespace {
// The report type of a catalog unit type, as SQL over the column `loaidonvi`.
const QString kTypeOfUnit = QStringLiteral(
    "CASE WHEN jetlike(p.loaidonvi, 'C? quan L?L?*') THEN 'B08-' "
    "WHEN jetlike(p.loaidonvi, 'C? s? HCSN*') OR jetlike(p.loaidonvi, 'Doanh nghi?p Nh? n??c') "
    "OR jetlike(p.loaidonvi, '*V?T*') OR jetlike(p.loaidonvi, 'Doanh nghi?p kh?c') THEN 'B07-' "
    "WHEN jetlike(p.loaidonvi, '??n v? tr?c thu?c*') THEN 'B08b' END");

// Candidate names with their first catalog row and report type, made once.
const QString kCandidates = QStringLiteral(
    "INSERT INTO temp.nscd_tam (ten, pid, loai) "
    "WITH names(ten) AS (SELECT Tenphongbanno FROM main.chitietct WHERE MucNSCD IN ('43', '44') AND Tenphongbanno <> '' "
    "UNION SELECT Tenphongbanco FROM main.chitietct WHERE MucNSCD IN ('43', '44') AND Tenphongbanco <> ''), "
    "first(tenphongban, id) AS (SELECT tenphongban, min(id) FROM tk.phongban GROUP BY tenphongban) "
    "SELECT n.ten, f.id, ") + QStringLiteral("(SELECT ") + QString(kTypeOfUnit) + QStringLiteral(
    " FROM tk.phongban p WHERE p.id = f.id) FROM names n LEFT JOIN first f ON f.tenphongban = n.ten");

// The chart order column of a temporary report's form.
QString orderColumn(const QString &code)
{
    return code == QLatin1String("B08-") ? QStringLiteral("THquyettoan")
         : code == QLatin1String("B08b") ? QStringLiteral("B08b")
                                         : QStringLiteral("quyettoan");
}
} // namespace

NSCDTemporaryResult LapbaocaotamNSCD(const QString &period, const QString &superior, bool dungTaikhoan)
{
    NSCDTemporaryResult r;
    const QString p = period.trimmed();
    const int code = maKyTam(p);
    NSCDConnection c;
    if (code == 0 || !c.open() || !c.begin()) {
        r.error = code == 0 ? p : c.lastError();
        return r;
    }
    // The candidates, and the unit and type of every report of the period.
    const bool listed =
        c.exec(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS nscd_tam (ten TEXT COLLATE VN, pid INTEGER, loai TEXT)"))
        && c.exec(QStringLiteral("DELETE FROM temp.nscd_tam")) && c.exec(kCandidates)
        && c.exec(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS nscd_co (ten TEXT COLLATE VN, ma TEXT)"))
        && c.exec(QStringLiteral("DELETE FROM temp.nscd_co"))
        && c.exec(QStringLiteral("INSERT INTO temp.nscd_co (ten, ma) SELECT DISTINCT tendonvi, upper(substr(loaibaocao, 1, 4)) "
                                 "FROM main.baocaoNSCD WHERE trim(kybaocao) = ?"),
                  {p});
    if (!listed) {
        r.error = c.lastError();
        return r;
    }
    r.candidates = c.scalar(QStringLiteral("SELECT count(*) FROM temp.nscd_tam")).toInt();
    QSqlQuery missing = c.db().query(QStringLiteral("SELECT ten FROM temp.nscd_tam WHERE pid IS NULL ORDER BY ten"));
    while (missing.next())
        r.missing << missing.value(0).toString();
    missing.finish();
    const qint64 before = c.scalar(QStringLiteral("SELECT ifnull(max(id), 0) FROM main.baocaoNSCD")).toLongLong();
    // One statement per report type: the headers of the units that lack a report of it.
    QStringList codes{QStringLiteral("B08-"), QStringLiteral("B07-")};
    if (dungTaikhoan)
        codes << QStringLiteral("B08b");
    else {
        QSqlQuery q = c.db().query(QStringLiteral("SELECT ten FROM temp.nscd_tam WHERE loai = 'B08b' ORDER BY ten"));
        while (q.next())
            r.skipped << q.value(0).toString();
    }
    bool ok = true;
    for (const QString &type : codes) {
        ok = ok
          && c.exec(QStringLiteral(
                            "INSERT INTO main.baocaoNSCD (loaibaocao, kybaocao, tendonvi, Madonvi, matt, loaidonvi, "
                            "khoidonvi, tencaptrenTT, tendonvicap2, Madonvicap2, tendonvicap3, IDphongban, loaits, "
                            "thuyetminh, nhanxet) "
                            "SELECT ?, ?, p.tenphongban, ifnull(p.maphongban, ''), ifnull(p.matt, ''), "
                            "ifnull(p.loaidonvi, ''), ifnull(p.khoidonvi, ''), ?, '', '', '', ?, '', '', '' "
                            "FROM temp.nscd_tam u JOIN tk.phongban p ON p.id = u.pid WHERE u.loai = ? AND NOT EXISTS "
                            "(SELECT 1 FROM temp.nscd_co b WHERE b.ten = u.ten AND b.ma = upper(?)) ORDER BY u.ten"),
                    {tenLoaiTheoMa(type), p, superior, code, type, type});
        ok = ok
          && c.exec(QStringLiteral("INSERT INTO main.chitieuNSCD (IDdonvi, tendonvi, ploaibc, STT, masomuc, masotieumuc) "
                                   "SELECT b.id, b.tendonvi, ifnull(m.ploaibc, ''), m.%1, m.muc, ifnull(m.tieumuc, '') "
                                   "FROM main.baocaoNSCD b JOIN tk.MLNSCD m ON m.%1 > 0 "
                                   "WHERE b.id > ? AND jetlike(b.loaibaocao, ?) ORDER BY b.id, m.%1")
                        .arg(orderColumn(type)),
                    {before, type + QLatin1Char('*')});
    }
    QList<qint64> made;
    if (ok) {
        QSqlQuery q = c.db().query(QStringLiteral("SELECT id FROM main.baocaoNSCD WHERE id > ? ORDER BY id"), {before});
        while (q.next())
            made << q.value(0).toLongLong();
    }
    const auto &fill = nscdSaveHooks().Trichsolieutam;
    ok = ok && (made.isEmpty() || !fill || fill(c, made)) && (made.isEmpty() || c.stamp()) && c.commit();
    if (!ok) {
        r.error = c.lastError();
        c.rollback();
        return r;
    }
    r.ok = true;
    r.made = int(made.size());
    return r;
}

int XoabaocaotamNSCD(const QString &period, QString *error)
{
    const int code = maKyTam(period);
    NSCDConnection c;
    if (code == 0 || !c.open() || !c.begin()) {
        if (error)
            *error = code == 0 ? period : c.lastError();
        return -1;
    }
    const QString marked = QStringLiteral(" WHERE IDdonvi IN (SELECT id FROM main.baocaoNSCD WHERE IDphongban = ?)");
    const int count = c.scalar(QStringLiteral("SELECT count(*) FROM main.baocaoNSCD WHERE IDphongban = ?"), {code}).toInt();
    const bool ok = c.exec(QStringLiteral("DELETE FROM main.chitieuNSCD") + marked, {code})
                 && c.exec(QStringLiteral("DELETE FROM main.chitietTHSNCT") + marked, {code})
                 && c.exec(QStringLiteral("DELETE FROM main.baocaoNSCD WHERE IDphongban = ?"), {code})
                 && (count == 0 || c.stamp()) && c.commit();
    if (ok)
        return count;
    if (error)
        *error = c.lastError();
    c.rollback();
    return -1;
}

QString thongbaoBaocaotam(const NSCDTemporaryResult &r)
{
    QString text = QStringLiteral("Đã lập xong các báo cáo tạm thời cho các đơn vị chưa có BC quyết toán.");
    if (!r.missing.isEmpty())
        text += QStringLiteral("\r\nKhông có trong danh sách đơn vị: ") + r.missing.join(QStringLiteral(", "));
    if (!r.skipped.isEmpty())
        text += QStringLiteral("\r\nKhông lập được (không có loại báo cáo B08b): ") + r.skipped.join(QStringLiteral(", "));
    return text;
}
