#include "budget/HeaderLengths.h"

namespace {
QString caption(const QString &column)
{
    static const QList<QPair<QString, QString>> captions = {
        {QStringLiteral("tendonvi"), QStringLiteral("Tên đơn vị")},
        {QStringLiteral("Madonvi"), QStringLiteral("Mã đơn vị")},
        {QStringLiteral("loaidonvi"), QStringLiteral("Loại đơn vị")},
        {QStringLiteral("khoidonvi"), QStringLiteral("Khối đơn vị")},
        {QStringLiteral("tencaptrenTT"), QStringLiteral("Cấp trên trực tiếp")},
        {QStringLiteral("tendonvicap2"), QStringLiteral("Tỉnh, ngành")},
        {QStringLiteral("Madonvicap2"), QStringLiteral("Mã tỉnh, ngành")},
        {QStringLiteral("tendonvicap3"), QStringLiteral("Quận, huyện")},
        {QStringLiteral("loaits"), QStringLiteral("Loại tài sản")},
        {QStringLiteral("loaibaocao"), QStringLiteral("Loại báo cáo")},
        {QStringLiteral("kybaocao"), QStringLiteral("Kỳ báo cáo")},
        {QStringLiteral("matt"), QStringLiteral("Mã sắp xếp")},
    };
    for (const auto &[c, text] : captions)
        if (c.compare(column, Qt::CaseInsensitive) == 0)
            return text;
    return column;
}
} // namespace

const QList<QPair<QString, QString>> &oTieudeBaocao()
{
    static const QList<QPair<QString, QString>> boxes = {
        {QStringLiteral("Mtxttendonvi"), QStringLiteral("tendonvi")},
        {QStringLiteral("MtxtMadonvi"), QStringLiteral("Madonvi")},
        {QStringLiteral("Txtloaidonvi"), QStringLiteral("loaidonvi")},
        {QStringLiteral("Txtkhoidonvi"), QStringLiteral("khoidonvi")},
        {QStringLiteral("TxttencaptrenTT"), QStringLiteral("tencaptrenTT")},
        {QStringLiteral("TxtTendonvicap2"), QStringLiteral("tendonvicap2")},
        {QStringLiteral("TxtTendonvicap3"), QStringLiteral("tendonvicap3")},
        {QStringLiteral("TxtloaiTS"), QStringLiteral("loaits")},
    };
    return boxes;
}

int doDaiCot(const QList<FieldDef> &fields, const QString &column)
{
    for (const FieldDef &f : fields)
        if (f.name.compare(column, Qt::CaseInsensitive) == 0)
            return f.size;
    return 0;
}

QString vuotDodai(const QList<FieldDef> &fields, const QString &column, const QString &value)
{
    const int size = doDaiCot(fields, column);
    if (size <= 0 || value.size() <= size)
        return {};
    return QStringLiteral("%1 (%2) dài %3 ký tự, quá độ dài %4 ký tự cho phép")
        .arg(caption(column), column)
        .arg(value.size())
        .arg(size);
}

QString kiemtraDodaiTieude(const QList<FieldDef> &fields, const QVariantMap &values)
{
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        if (it->typeId() != QMetaType::QString)
            continue;
        const QString over = vuotDodai(fields, it.key(), it->toString());
        if (!over.isEmpty())
            return over + QStringLiteral(". Cần sửa lại cho ngắn hơn!");
    }
    return {};
}
