/*
 * Runs the checks made before a received report is stored, filled from the books or sent, and
 * settles the printed margin. Checks answer with the text to show, an empty one meaning passed,
 * while the duplicate queries return a three-way result so that a failed query stays apart from a
 * duplicate. The on-screen check feeds the header in the context to the single-report query and
 * turns its result into one message. Type tests go through one helper and unit types are matched
 * by wildcard pattern.
 */
#include "budget/NSCDEntryChecks.h"

#include "budget/ReportTypes.h"
#include "platform/db/Database.h"
#include "platform/text/Val.h"
#include "platform/text/Wildcard.h"

#include <QSqlQuery>

namespace {
const QString kCRLF = QStringLiteral("\r\n");

bool la(const QString &type, const char *code)
{
    return laLoai(type, QLatin1String(code));
}

// The patterns put ? where the unit type has an accented letter, so "C? quan*" is meant for texts
// beginning like "Cơ quan".
bool giong(const QString &text, const char *pattern)
{
    return matchesPattern(text, QString::fromUtf8(pattern));
}
} // namespace

const QString kHoiThaysolieu = QStringLiteral("Các số liệu hiện có của báo cáo này sẽ bị xoá và máy tính sẽ nhập lại "
                                              "các số liệu lấy từ phần kế toán. Có tiếp tục không ?");
const QString kKhongtrich = QStringLiteral("Không trích dữ liệu kế toán cho loại báo cáo này!");

KetquaTrung Kiemtratrungbaocao(Database &finance, const QString &type, const QString &period, const QString &unit,
                               qint64 boqua, QString &message)
{
    QString sql = QStringLiteral("select loaibaocao, tendonvi, kybaocao from baocaoNSCD where loaibaocao = ? and "
                                 "kybaocao = ? and tendonvi = ?");
    QVariantList values{type, period, unit};
    // The extra placeholder comes last in the text and its value last in the list, which keeps the
    // bound values in step. With 0 no report is left out.
    if (boqua > 0) {
        sql += QStringLiteral(" and id <> ?");
        values << boqua;
    }
    QSqlQuery q = finance.query(sql + QStringLiteral(" limit 1"), values);
    // An inactive query failed to run; an active one without a row means no duplicate. Testing
    // next() alone would pass an error off as "no duplicate".
    if (!q.isActive()) {
        message = finance.lastError();
        return KetquaTrung::Loi;
    }
    if (!q.next())
        return KetquaTrung::Khong;
    message = QStringLiteral("Đã có báo cáo '") + q.value(0).toString() + QStringLiteral("' trùng tên đơn vị (")
              + q.value(1).toString() + QStringLiteral("), kỳ báo cáo (") + q.value(2).toString()
              + QStringLiteral("). Cần kiểm tra, sửa lại các yếu tố tên báo cáo, tên đơn vị, kỳ báo cáo "
                               " để không bị trùng báo cáo!");
    return KetquaTrung::Trung;
}

KetquaTrung Kiemtratrungbaocao(Database &finance, const BoundQuery &condition, QString &message)
{
    // The condition text is pasted right after "where", so it must not be empty: SQLite would
    // reject the statement and the result would be Loi. Its values are bound in their own order,
    // the rest of the statement having no placeholder. Only the first group by unit, type and
    // period is reported; further ones show up once that one is cleared.
    QSqlQuery q = finance.query(
        QStringLiteral("select count(*) as sobaocao, tendonvi, loaibaocao, kybaocao from baocaoNSCD where ")
            + condition.sql
            + QStringLiteral(" group by tendonvi, loaibaocao, kybaocao having count(*) > 1 order by tendonvi, "
                             "loaibaocao, kybaocao limit 1"),
        condition.values);
    if (!q.isActive()) {
        message = finance.lastError();
        return KetquaTrung::Loi;
    }
    if (!q.next())
        return KetquaTrung::Khong;
    // The columns are count, unit, type, period, but the sentence names the type before the unit,
    // hence 0, 2, 1, 3.
    message = QStringLiteral("Có ") + q.value(0).toString() + QStringLiteral(" báo cáo đầu vào loại '")
              + q.value(2).toString() + QStringLiteral("' trùng tên đơn vị (") + q.value(1).toString()
              + QStringLiteral("), kỳ báo cáo (") + q.value(3).toString()
              + QStringLiteral("). Cần kiểm tra loại bỏ báo cáo đầu vào đã nhập trùng!");
    return KetquaTrung::Trung;
}

QString trungBaocaoTrenManhinh(Database &finance, const NSCDContext &ctx)
{
    // All three parts of the key must be filled before the query is worth running. The summary
    // register is not checked here.
    if (!ctx.receivedBook() || ctx.Txtloaibaocao.isEmpty() || ctx.Txtkybaocao.isEmpty() || ctx.Mtxttendonvi.isEmpty())
        return {};
    QString message;
    // A report being edited is already stored and would match itself, so its id is left out; in
    // the other modes 0 compares with every stored report.
    switch (Kiemtratrungbaocao(finance, ctx.Txtloaibaocao, ctx.Txtkybaocao, ctx.Mtxttendonvi,
                               ctx.isMode("sua") ? ctx.IDbaocao : 0, message)) {
    case KetquaTrung::Khong: return {};
    case KetquaTrung::Trung: return message;
    case KetquaTrung::Loi: break;
    }
    // Reached only from Loi, where the message holds the database error.
    return loiKiemtratrung(message);
}

QString loiKiemtratrung(const QString &error)
{
    return QStringLiteral("Gặp lỗi khi kiểm tra trùng báo cáo: ") + error;
}

bool laLoaiCanam(const QString &type)
{
    for (const char *code : {"B21-", "B20-", "B17-", "B15-", "B14-"})
        if (la(type, code))
            return true;
    return false;
}

QString kiemtraCapnhatdulieu(const NSCDContext &ctx, const Hosodonvi &profile)
{
    // The order decides which message shows when several things are missing: type, period, the
    // profile's unit name, the header's unit name, then the unit type. The first failure ends the
    // checks.
    const QString &type = ctx.Txtloaibaocao;
    if (type.trimmed().isEmpty())
        return QStringLiteral("Cần chọn loại báo cáo trước.");
    if (ctx.Txtkybaocao.trimmed().isEmpty())
        return QStringLiteral("Cần chọn kỳ báo cáo trước.");
    if (profile.tendonvi.trimmed().isEmpty())
        return QStringLiteral("Phải điền tên đơn vị dùng phần mềm trong thực đơn 'Nạp, sửa thông tin hệ thống' "
                              "trước !");
    // Only a B07- report of the summary register needs the header's unit name at this point; a
    // received one passes without it.
    if (!ctx.receivedBook() && ctx.header.Txttendonvi.trimmed().isEmpty() && la(type, "B07-"))
        return QStringLiteral("Phải điền tên đơn vị cần tổng hợp báo cáo quyết toán !");
    if ((la(type, "B15c") || la(type, "B08c")) && !giong(profile.loaidonvi, "Varonia *"))
        return QStringLiteral("Phải chọn loại đơn vị trong thông tin hệ thống là 'Varonia' mới được dùng loại "
                              "báo cáo này!");
    return {};
}

QString thongbaoDulieuKT(const Hosodonvi &profile)
{
    return QStringLiteral("Nút 'Dữ liệu KT' chỉ dùng để lập báo cáo cho đơn vị đang dùng phần mềm này là '")
           + profile.tendonvi + QStringLiteral("'");
}

CachTrich cachTrichdulieu(const QString &type)
{
    // These types are matched on their whole code, so B08-, B08b and B08c are listed one by one.
    // B14- and B15- give Khoitao, and whatever remains gives Khong, B15c included.
    const QString code = maLoai(type);
    for (const char *c : {"B20-", "B07-", "B08-", "B09-", "B05-", "B08b", "B08c", "B07b"})
        if (code.compare(QLatin1String(c), Qt::CaseInsensitive) == 0)
            return CachTrich::Trich;
    return la(type, "B14-") || la(type, "B15-") ? CachTrich::Khoitao : CachTrich::Khong;
}

QString kiemtraLoaidonvi(const QString &type, const QString &unitType)
{
    const QString mo = QStringLiteral("Cần mở thực đơn 'Nạp, sửa thông tin hệ thống', đặt lại ");
    // Each group of types accepts its own unit types and explains the refusal with two lines
    // joined by CRLF. B08b is not in this group with B08- and B08c but in the last one with B09-.
    if (la(type, "B08-") || la(type, "B08c")) {
        if (giong(unitType, "C? quan*") || giong(unitType, "Varonia *"))
            return {};
        return QStringLiteral("Đây là mẫu biểu tổng hợp quyết toán dùng cho các CĐ cấp trên cơ sở.") + kCRLF + mo
               + QStringLiteral("ô 'Loại đơn vị' là cơ quan CĐ tỉnh ngành hoặc quận huyện mới dùng mẫu báo cáo này "
                                "được!");
    }
    if (la(type, "B07-") || la(type, "B07b")) {
        if (giong(unitType, "C? s? *") || giong(unitType, "Doanh nghi?p*"))
            return {};
        return QStringLiteral("Đây là mẫu biểu quyết toán dùng cho các CĐ cơ sở.") + kCRLF + mo
               + QStringLiteral("ô 'Loại đơn vị' là cơ sở HCSN hoặc là doanh nghiệp mới dùng mẫu báo cáo này được!");
    }
    if (la(type, "B09-") || la(type, "B08b")) {
        if (giong(unitType, "??n v? tr?c thu?c *"))
            return {};
        return QStringLiteral("Đây là mẫu biểu quyết toán dùng cho các đơn vị sự nghiệp.") + kCRLF + mo
               + QStringLiteral("ô 'Loại đơn vị' là đơn vị trực thuộc quận huyện, tỉnh ngành hoặc trực thuộc Varonia "
                                "mới dùng mẫu báo cáo này được!");
    }
    // Types outside the three groups suit any unit type.
    return {};
}

QString kiemtraGuifile(const QString &unit, const QString &type)
{
    QString missing;
    if (unit.trimmed().isEmpty())
        missing = QStringLiteral("Tên đơn vị ");
    // The item carries its own leading dash, so it can follow the unit name or stand alone.
    if (type.trimmed().isEmpty())
        missing += QStringLiteral(" - Loại báo cáo");
    return missing.isEmpty() ? QString() : QStringLiteral("Cần phải bổ sung : ") + missing;
}

QString Sualemargin(const QString &text)
{
    // Only the number is judged, and a text within range is returned untouched, with its blanks
    // and trailing characters: "45" gives "30", "-3" and "" give "10", "9a" stays "9a".
    const double n = Val(text.trimmed());
    if (n > 30)
        return QStringLiteral("30");
    if (n <= 0)
        return QStringLiteral("10");
    return text;
}

double printedMargin(const QString &text)
{
    // The text is corrected first and read again, so the result is above 0 and at most 30 even if
    // the box was never left: "45" becomes "30", then 30.
    return Val(Sualemargin(text).trimmed());
}
