/*
 * Builds the lists offered when printing books: titles with their codes, and period names with
 * their shortcuts. The kind of unit selects the full or the short book list, and both take their
 * titles from one table. A book code is not unique in the short list, so the title is needed to
 * tell such entries apart.
 */
#include "books/Danhsachso.h"

#include <QStringList>

namespace {

// The index counts from 1 and must lie between 1 and 40, the size of the table; it is not checked.
// Without double-entry accounts, titles 7, 10 and 16 are replaced by others.
QString tieude(int i, bool dungtaikhoan)
{
    static const char *const ten[] = {
        "Nhật ký - Sổ cái", "Sổ quỹ tiền mặt đồng Việt Nam", "Sổ quỹ tiền mặt ngoại tệ", "Sổ tiền gửi đồng Việt Nam",
        "Sổ tiền gửi ngoại tệ", "Sổ tổng hợp tiền gửi ngân hàng", "Sổ chi tiết các tài khoản",
        "Sổ chi tiết các tài khoản theo ngoại tệ", "Sổ chi tiết các tài khoản theo MLNS CĐ", "Sổ tổng hợp tài khoản",
        "Sổ tổng hợp tài khoản theo MLNS CĐ", "Bảng cân đối tài khoản", "Sổ chi tiết chi hoạt động NSCĐ",
        "Sổ tổng hợp chi hoạt động NSCĐ", "Sổ thu chi ngân sách công đoàn cơ sở",
        "Sổ chi tiết chi ngân sách cơ quan công đoàn", "Sổ thu chi quỹ xã hội", "Sổ chi tiết chi dự án",
        "Sổ chi hoạt động kinh doanh dịch vụ", "Sổ thu sự nghiệp", "Sổ kho", "Sổ chi tiết Vật liệu,DC,SP,HH",
        "Bảng tổng hợp chi tiết Vật liệu,DC,SP,HH", "Sổ tài sản cố định", "Sổ theo dõi TSCĐ và dụng cụ nơi sử dụng",
        "Sổ theo dõi tài sản cơ quan", "Sổ theo dõi hao mòn, giá trị còn lại TSCĐ tại nơi sử dụng",
        "Sổ theo dõi nguyên giá TSCĐ", "Sổ theo dõi dụng cụ lâu bền", "Biên bản kiểm kê TSCĐ",
        "Biên bản kiểm kê dụng cụ lâu bền", "Sổ chi tiết các tài khoản theo MLNS NN", "Sổ chi tiết chi hoạt động NSNN",
        "Sổ tổng hợp chi hoạt động NSNN", "Báo cáo quyết toán kinh phí NSNN đã sử dụng B02-H",
        "Sổ theo dõi các khoản phải trả", "Sổ tổng hợp các khoản phải trả", "Sổ theo dõi nguồn kinh phí",
        "Sổ theo dõi cấp phát, thu nộp của CĐ cơ sở", "Sổ tổng hợp thu chi các quỹ xã hội"};
    if (!dungtaikhoan) {
        if (i == 7)
            return QStringLiteral("Sổ tạm ứng, cho vay, đầu tư tài chính");
        if (i == 10)
            return QStringLiteral("Sổ tổng hợp tạm ứng, cho vay, đầu tư tài chính");
        if (i == 16)
            return QStringLiteral("Sổ chi tiết thu chi theo mục lục NSCĐ");
    }
    return QString::fromUtf8(ten[i - 1]);
}

} // namespace

QVector<MucSo> Danhsachso(bool dungtaikhoan, bool donviDNHCSN)
{
    // Codes for titles 1 to 35 in order, so the two tables must be changed together: title 13
    // takes day[12], which is 27.
    static const qint16 day[] = {1,  3,  4,  5,  6,  7,  8,  9,  10, 13, 14, 15, 27, 28, 29, 30, 43, 23,
                                 24, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 11, 21, 22, 44};
    // Pairs of title number and book code. Titles 7, 36, 38 and 39 all share code 8, and 10, 37
    // and 40 share code 13, each under its own title.
    static const int ngan[][2] = {{2, 3},   {4, 5},   {6, 7},   {15, 29}, {16, 30}, {14, 28},
                                  {7, 8},   {10, 13}, {36, 8},  {37, 13}, {38, 8},  {39, 8},
                                  {17, 43}, {40, 13}, {12, 15}, {27, 38}, {28, 39}, {29, 40}};
    QVector<MucSo> out;
    // Both conditions are needed for the full list; a unit with double-entry accounts can still
    // get the short one, and then keeps the table's titles unchanged.
    if (dungtaikhoan && !donviDNHCSN) {
        for (int i = 0; i < 35; ++i)
            out.append({tieude(i + 1, dungtaikhoan), day[i]});
    } else {
        for (const auto &m : ngan)
            out.append({tieude(m[0], dungtaikhoan), qint16(m[1])});
    }
    return out;
}

bool laSovattu(qint16 m)
{
    return m == 33 || m == 34;
}

QStringList Danhsachky()
{
    QStringList k = {QStringLiteral("Cả năm"), QStringLiteral("6 tháng đầu năm"), QStringLiteral("6 tháng cuối năm"),
                     QStringLiteral("Quý I"), QStringLiteral("Quý II"), QStringLiteral("Quý III"),
                     QStringLiteral("Quý IV")};
    // The twelve months follow the seven longer periods, making 19 names.
    for (int i = 1; i <= 12; ++i)
        k << QStringLiteral("Tháng %1").arg(i);
    return k;
}

QString Thaykytat(const QString &text)
{
    static const char *const tat[][2] = {
        {"cn", "Cả năm"},       {"6d", "6 tháng đầu năm"}, {"6c", "6 tháng cuối năm"}, {"q1", "Quý I"},
        {"q2", "Quý II"},       {"q3", "Quý III"},         {"q4", "Quý IV"},           {"t10", "Tháng 10"},
        {"t11", "Tháng 11"},    {"t12", "Tháng 12"},       {"t1", "Tháng 1"},          {"t2", "Tháng 2"},
        {"t3", "Tháng 3"},      {"t4", "Tháng 4"},         {"t5", "Tháng 5"},          {"t6", "Tháng 6"},
        {"t7", "Tháng 7"},      {"t8", "Tháng 8"},         {"t9", "Tháng 9"}};
    // The first shortcut found anywhere in the text, in either case, replaces the whole text. That
    // is why t10, t11 and t12 stand before t1: \"T12\" also contains \"t1\" and would otherwise
    // become \"Tháng 1\".
    for (const auto &t : tat)
        if (text.contains(QLatin1String(t[0]), Qt::CaseInsensitive))
            return QString::fromUtf8(t[1]);
    return text;
}
