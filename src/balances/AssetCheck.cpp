#include "balances/AssetCheck.h"

#include "common/ChangeStamp.h"
#include "common/SortKey.h"
#include "ledger/TinhlaiTSCD.h"
#include "platform/db/Database.h"

#include <QSqlQuery>

namespace {

// A history row marked faulty: its kind ends in "(L)", case ignored.
const QString kMarked = QStringLiteral("substr(LoaichitietNGHM, -3) IN ('(L)', '(l)')");

struct Category {
    QString ma, ten, strtyle;
    qint64 tyle = 0;
};

// Free texts over 253 characters: all three cut and cleaned, a null kept.
bool cutLongTexts(Database &vtts)
{
    QSqlQuery q = vtts.query(QStringLiteral("SELECT id, quycach, phukien, baohanh FROM TSCD WHERE length(quycach) > 253"
                                            " OR length(phukien) > 253 OR length(baohanh) > 253"));
    if (!q.isActive())
        return false;
    QList<QVariantList> rows;
    while (q.next()) {
        QVariantList r;
        for (int i = 1; i <= 3; ++i)
            r << (q.value(i).isNull() ? QVariant(QMetaType::fromType<QString>()) : QVariant(Chuanhoachuoi(q.value(i).toString().left(253))));
        r << q.value(0);
        rows << r;
    }
    q.finish();
    for (const QVariantList &r : std::as_const(rows))
        if (!vtts.exec(QStringLiteral("UPDATE TSCD SET quycach = ?, phukien = ?, baohanh = ? WHERE id = ?"), r))
            return false;
    return true;
}

bool repairs(Database &vtts, const QList<Category> &categories)
{
    const QStringList statements = {
        QStringLiteral("UPDATE chitietNGHM SET ngayct = substr(ngayctchuan, 7) || '/' || substr(ngayctchuan, 5, 2)"
                       " || '/' || substr(ngayctchuan, 1, 4) WHERE length(ngayctchuan) = 8 AND ngayct = ''"),
        QStringLiteral("UPDATE chitietNGHM SET nam = substr(ngayctchuan, 1, 4) WHERE length(ngayctchuan) = 8"
                       " AND nam = ''"),
        QStringLiteral("UPDATE chitietNGHM SET sohieuct = t.sohieucttang, ngayct = t.ngaycttang,"
                       " ngayctchuan = t.ngaycttangchuan FROM TSCD AS t WHERE chitietNGHM.IDTSCD = t.ID"
                       " AND (length(chitietNGHM.sohieuct) = 0 OR length(chitietNGHM.ngayctchuan) = 0)"
                       " AND jetlike(chitietNGHM.LoaichitietNGHM, 'Ghi t?ng TS')"
                       " AND (chitietNGHM.sohieuct IS NOT t.sohieucttang COLLATE BINARY"
                       " OR chitietNGHM.ngayct IS NOT t.ngaycttang COLLATE BINARY"
                       " OR chitietNGHM.ngayctchuan IS NOT t.ngaycttangchuan COLLATE BINARY)"),
        QStringLiteral("UPDATE chitietNGHM SET LoaichitietNGHM = replace(replace(LoaichitietNGHM, '(L)', ''), '(l)', '')"
                       " WHERE ") + kMarked,
        QStringLiteral("UPDATE TSCD SET maloaiTS = substr(maloaiTS, 1, instr(maloaiTS, '-') - 1)"
                       " WHERE maloaiTS GLOB '?*-*' AND instr(maloaiTS, '-') > 1")};
    for (const QString &s : statements)
        if (!vtts.exec(s))
            return false;
    for (const Category &c : categories) {
        if (!vtts.exec(QStringLiteral("UPDATE TSCD SET tenloaiTS = ? WHERE maloaiTS = ? AND tenloaiTS <> ?"),
                       {c.ten, c.ma, c.ten}))
            return false;
        if (c.tyle != 0
            && !vtts.exec(QStringLiteral("UPDATE TSCD SET tylehaomon = ?, strtylehaomon = ? WHERE maloaiTS = ?"
                                         " AND ifnull(tylehaomon, 0) = 0"),
                          {c.tyle, c.strtyle, c.ma}))
            return false;
    }
    return cutLongTexts(vtts);
}

} // namespace

AssetCheckResult Kiemtradulieutaisan(Database &vtts, Database &reference)
{
    AssetCheckResult r;
    QList<Category> categories;
    QSqlQuery c = reference.query(QStringLiteral("SELECT maloaiTS, tenloaiTS, tylehaomon, strtylehaomon FROM loaits"));
    if (!c.isActive()) {
        r.error = reference.lastError();
        return r;
    }
    while (c.next())
        categories.append({c.value(0).toString(), c.value(1).toString(), c.value(3).toString(), c.value(2).toLongLong()});
    c.finish();

    Transaction t(vtts);
    const auto fail = [&](const QString &why) {
        r.error = why.isEmpty() ? vtts.lastError() : why;
        return r;
    };
    if (!t.isActive() || !repairs(vtts, categories))
        return fail(QString());
    QString why;
    if (!TinhlaiTSCDAll(vtts, 10, &why))
        return fail(why);
    QSqlQuery f = vtts.query(QStringLiteral("SELECT DISTINCT t.id FROM TSCD AS t JOIN chitietNGHM AS h ON h.IDTSCD = t.id"
                                            " WHERE ") + kMarked + QStringLiteral(" ORDER BY t.id"));
    if (!f.isActive())
        return fail(QString());
    while (f.next())
        r.faulty << f.value(0).toLongLong();
    f.finish();
    if (!r.faulty.isEmpty()
        && !vtts.exec(QStringLiteral("UPDATE TSCD SET idcu = CASE WHEN id IN (SELECT IDTSCD FROM chitietNGHM WHERE ")
                      + kMarked + QStringLiteral(") THEN 1 ELSE 0 END")))
        return fail(QString());
    int due = 0;
    Demsolancapnhat(vtts, QStringLiteral("khoa"), due, 0);
    if (!t.commit())
        return fail(QString());
    r.ok = true;
    r.message = r.faulty.isEmpty()
        ? QStringLiteral("Đã kiểm tra xong dữ liệu tài sản !")
        : QStringLiteral("Có ") + QString::number(r.faulty.size())
              + QStringLiteral(" tài sản bị sai thứ tự các dòng chi tiết tăng giảm nguyên giá hoặc giá trị còn lại bị âm!\r\n"
                               "Cần kiểm tra lại các tài sản bị lỗi này trong màn hình sau, chú ý sửa lại ngày chứng từ "
                               "để xếp đúng thứ tự cho các dòng chi tiết!");
    return r;
}
