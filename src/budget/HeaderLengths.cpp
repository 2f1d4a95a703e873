/*
 * Checks texts against the sizes of database columns and words the refusal with a name the user
 * recognises. doDaiCot finds the size, vuotDodai compares one text with it, and kiemtraDodaiTieude
 * runs that over a whole set of values. shownColumnName supplies the name, trying the grid of the
 * report type before the fixed caption table. Column names are compared without regard to case
 * throughout.
 */
#include "budget/HeaderLengths.h"

#include "budget/ReportGrids.h"

namespace {
// The caption of a header column; "" when it has none.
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
        {QStringLiteral("thuyetminh"), QStringLiteral("Thuyết minh")},
        {QStringLiteral("nhanxet"), QStringLiteral("Nhận xét")},
    };
    for (const auto &[c, text] : captions)
        if (c.compare(column, Qt::CaseInsensitive) == 0)
            return text;
    return {};
}

// The caption of a line column in the grid that shows the type; an amount
// takes the caption of its text twin. "" when the grid does not show it.
QString gridCaption(const QString &column, const QString &type)
{
    // Without a type there is no grid to search, and the caller falls back to the fixed captions.
    const GridDef *grid = type.isEmpty() ? nullptr : gridDef(Hienluoibaocao(type).grid);
    if (!grid)
        return {};
    // Either spelling matches: Sodutoan is found under a grid field Sodutoan or StrSodutoan, and
    // the first match wins. simplified() turns line breaks and runs of spaces in a heading into
    // single spaces, so it fits inside a sentence.
    for (const GridColumn &c : grid->columns)
        if (c.field.compare(column, Qt::CaseInsensitive) == 0
            || c.field.compare(QStringLiteral("Str") + column, Qt::CaseInsensitive) == 0)
            return c.caption.simplified();
    return {};
}
} // namespace

QString shownColumnName(const QString &column, const QString &type)
{
    QString text = gridCaption(column, type);
    if (text.isEmpty())
        text = caption(column);
    // The name in brackets is the column as the caller wrote it, not the grid's field.
    return text.isEmpty() ? column : text + QStringLiteral(" (") + column + QLatin1Char(')');
}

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
    // The 0 means no known size, and vuotDodai then lets any length through.
    return 0;
}

QString vuotDodai(const QList<FieldDef> &fields, const QString &column, const QString &value)
{
    const int size = doDaiCot(fields, column);
    // A text exactly as long as the column still fits. With size 50, a text of 53 gives "... dài
    // 53 ký tự, quá độ dài 50 ký tự cho phép". The length counts UTF-16 units, not bytes, so an
    // accented letter stored as one unit counts once.
    if (size <= 0 || value.size() <= size)
        return {};
    return QStringLiteral("%1 dài %2 ký tự, quá độ dài %3 ký tự cho phép")
        .arg(shownColumnName(column))
        .arg(value.size())
        .arg(size);
}

QString kiemtraDodaiTieude(const QList<FieldDef> &fields, const QVariantMap &values)
{
    // The map is walked in key order, so with several texts too long the refusal names the first
    // by key, and the others show up only after that one is shortened.
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        // Numbers, dates and unset values have no text length to check.
        if (it->typeId() != QMetaType::QString)
            continue;
        const QString over = vuotDodai(fields, it.key(), it->toString());
        if (!over.isEmpty())
            return over + QStringLiteral(". Cần sửa lại cho ngắn hơn!");
    }
    return {};
}
