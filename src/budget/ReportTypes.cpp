/*
 * Defines the report types, their codes and the periods, and answers questions about a type from
 * its text. One table, kTypes, feeds both slot lists on first use; names are then found by code,
 * and laLoai tests a type text against a code. The layout, recalculation and add-list functions
 * build on these two lookups. Slot numbers tie the table to laNgang, so the two must change
 * together.
 */
#include "budget/ReportTypes.h"

#include "platform/text/Wildcard.h"

const QString kBaocaoNSCD = QStringLiteral("baocaoNSCD");
const QString kTonghopbaocaoNSCD = QStringLiteral("TonghopbaocaoNSCD");

namespace {
struct Slot {
    int slot;
    const char *name;
};

// Slot numbers have gaps (11 to 18, for instance) and must stay below kSoloaibaocao, because
// makeSlots uses them as list indexes. The first four characters of each name are its code and
// must be unique.
const Slot kTypes[] = {
    {0, "B05-Báo cáo kết quả thực hiện chế độ tự chủ"},
    {1, "B07-Báo cáo quyết toán thu - chi ngân sách công đoàn"},
    {2, "B08-Báo cáo tổng hợp quyết toán thu - chi ngân sách công đoàn"},
    {3, "B09-Báo cáo quyết toán thu - chi đơn vị sự nghiệp"},
    {4, "B12-Tổng hợp báo cáo quyết toán thu - chi đơn vị sự nghiệp"},
    {5, "B13-Tổng hợp báo cáo tài chính doanh nghiệp công đoàn"},
    {6, "B14-Báo cáo dự toán thu - chi ngân sách công đoàn"},
    {7, "B07b-Báo cáo quyết toán của CĐ cơ sở có cơ sở thành viên"},
    {8, "B15-Báo cáo tổng hợp dự toán thu - chi ngân sách công đoàn"},
    {9, "B15b-Báo cáo dự toán thu - chi NSCĐ của đơn vị SN"},
    {10, "B08b-Báo cáo quyết toán thu - chi NSCĐ của đơn vị SN"},
    {19, "B17-Báo cáo dự toán thu - chi đơn vị sự nghiệp"},
    {21, "B19-Tổng hợp báo cáo dự toán thu - chi đơn vị sự nghiệp"},
    {22, "B20-Báo cáo tình hình tăng giảm TSCĐ"},
    {23, "B21-Tổng hợp báo cáo tình hình tăng, giảm TSCĐ"},
    {25, "S84-Sổ tổng hợp quyết toán thu chi ngân sách công đoàn"},
    {26, "S83-Sổ tổng hợp dự toán thu chi ngân sách công đoàn"},
    {27, "B25-Báo cáo tổng hợp QT thu - chi NSCĐ cơ sở thành viên"},
    {28, "B15c-Báo cáo tổng hợp dự toán thu - chi NSCĐ của Varonia"},
    {29, "B08c-Báo cáo tổng hợp quyết toán thu - chi NSCĐ của Varonia"},
};

QStringList makeSlots(bool codes)
{
    QStringList list(kSoloaibaocao);
    for (const Slot &s : kTypes) {
        const QString name = QString::fromUtf8(s.name);
        list[s.slot] = codes ? name.left(4) : name;
    }
    return list;
}

// Keeps the order given. A code absent from kTypes would add an empty entry rather than be
// skipped.
QStringList names(std::initializer_list<const char *> codes)
{
    QStringList list;
    for (const char *c : codes)
        list << tenLoaiTheoMa(QString::fromLatin1(c));
    return list;
}
} // namespace

const QStringList &Tenloaibaocao()
{
    static const QStringList list = makeSlots(false);
    return list;
}

const QStringList &Maloaibaocao()
{
    static const QStringList list = makeSlots(true);
    return list;
}

QString tenLoaiTheoMa(const QString &code)
{
    for (int k = 0; k < kSoloaibaocao; ++k)
        if (!code.isEmpty() && Maloaibaocao()[k].compare(code, Qt::CaseInsensitive) == 0)
            return Tenloaibaocao()[k];
    return {};
}

const QStringList &Kybaocao()
{
    static const QStringList list = {
        QStringLiteral("Cả năm"), QStringLiteral("9 tháng đầu năm"), QStringLiteral("6 tháng đầu năm"),
        QStringLiteral("6 tháng cuối năm"), QStringLiteral("Quý I"), QStringLiteral("Quý II"),
        QStringLiteral("Quý III"), QStringLiteral("Quý IV")};
    return list;
}

int maKyTam(const QString &period)
{
    // Parallel to Kybaocao, so reorder both together: "Quý II" is at index 5 and gives 2222.
    static const int codes[] = {8888, 7777, 5555, 6666, 1111, 2222, 3333, 4444};
    for (int i = 0; i < Kybaocao().size(); ++i)
        if (Kybaocao()[i].compare(period.trimmed(), Qt::CaseInsensitive) == 0)
            return codes[i];
    return 0;
}

bool laLoai(const QString &type, const QString &code)
{
    // Without the empty test the pattern would be just "*", and the code of an unused slot would
    // match every type.
    return !code.isEmpty() && matchesPattern(type, code + QLatin1Char('*'));
}

QString maLoai(const QString &type)
{
    return type.left(4);
}

bool laNgang(const QString &type)
{
    // These slots hold S83-, S84-, B21-, B19-, B13- and B12-.
    for (int slot : {26, 25, 23, 21, 5, 4})
        if (laLoai(type, Maloaibaocao()[slot]))
            return true;
    return false;
}

bool tinhlaiKhiSua(const QString &type)
{
    // An empty type is not horizontal and not B20-, so it yields true.
    return !laNgang(type) && !laLoai(type, QStringLiteral("B20-"));
}

QString Kieubaocao(const QString &type)
{
    return laNgang(type) ? QStringLiteral("ngang") : QStringLiteral("doc");
}

bool laSoNhan(const QString &book)
{
    return book.compare(kBaocaoNSCD, Qt::CaseInsensitive) == 0;
}

// Any register other than baocaoNSCD gets the summary lists. The shorter list is not always a
// subset: for received reports B07b is offered only when dungTaikhoan is false.
QStringList dsLoaibaocaoNap(const QString &book, bool dungTaikhoan)
{
    if (laSoNhan(book))
        return dungTaikhoan ? names({"B14-", "B07-", "B15-", "B08-", "B15b", "B08b", "B17-", "B09-", "B19-", "B12-",
                                     "B13-", "B20-", "B05-", "B15c", "B08c"})
                            : names({"B14-", "B07-", "B07b", "B20-", "B15-", "B08-"});
    return dungTaikhoan ? names({"S83-", "S84-", "B15-", "B08-", "B20-", "B21-", "B19-", "B12-", "B13-", "B15c",
                                 "B08c", "B07-", "B25-"})
                        : names({"B07-", "B25-", "B15-", "B08-", "S83-", "S84-"});
}
