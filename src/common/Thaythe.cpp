/*
 * Builds two value lists for a reference catalog chosen by its title: the values in use in the
 * data, and the whole catalog. Both list functions turn the title into an index through
 * chisoBangthamkhao, pick the SQL for it and return the value in the column Itemdadung. The string
 * helpers assemble the used-values query as a union over the tables that hold the value.
 * Multi-part values are joined with the same separators in both lists, so they have the same form.
 */
#include "common/Thaythe.h"

#include "session/AppState.h"


namespace {
// The values are positions in Dsbangthamkhao(), so an entry moved there must be moved here too;
// Thaythedulieu switches on the same numbers.
enum Catalog {
    Phongban = 1, Doituong = 2, Nganhang = 3, MLNSCD = 4, MLNSNN = 5, Taikhoan = 6,
    Loaitien = 11, Vattu = 12, Loaits = 13, Loaict = 14, Khoidonvi = 15,
};

// One part of a used-values union: the value expression over a table and
// the condition a row must meet (by default: the value is not empty).
struct Part {
    const char *table;
    QString expr;
    QString where;
};

QString trimCol(const QString &c)
{
    return QStringLiteral("trim(%1)").arg(c);
}

// With the columns mucNSCD and TieumucNSCD and the separator "-" this gives trim(mucNSCD) || '-'
// || trim(TieumucNSCD).
QString joined(const QStringList &cols, const char *sep)
{
    QStringList t;
    for (const QString &c : cols)
        t << trimCol(c);
    return t.join(QStringLiteral(" || '%1' || ").arg(QLatin1String(sep)));
}

// Each part drops its own repeats with distinct, and UNION drops those shared between parts; the
// one order by at the end sorts the whole union. The part for matk in sodudaunam becomes: select
// distinct trim(matk) COLLATE VN as Itemdadung from sodudaunam where trim(matk)<>''.
QString usedUnion(const QList<Part> &parts)
{
    QStringList selects;
    for (const Part &p : parts)
        selects << QStringLiteral("select distinct %1 COLLATE VN as Itemdadung from %2 where %3")
                       .arg(p.expr, QLatin1String(p.table),
                            p.where.isEmpty() ? p.expr + QStringLiteral("<>''") : p.where);
    return selects.join(QStringLiteral(" UNION ")) + QStringLiteral(" order by Itemdadung");
}

Part col(const char *table, const char *column)
{
    return {table, trimCol(QLatin1String(column)), {}};
}

// Joined expressions need this form because their separator alone makes them non-empty: a row with
// blank bank name and number would give "--" and pass the default test. The key column decides
// instead.
Part nonEmpty(const char *table, const QString &expr, const char *keyColumn)
{
    return {table, expr, trimCol(QLatin1String(keyColumn)) + QStringLiteral("<>''")};
}
} // namespace

QStringList Dsbangthamkhao()
{
    // Sized to 16 first so that entries can be set by index; those not set stay empty.
    QStringList t(16);
    t[1] = QStringLiteral("Danh sách đơn vị, phòng ban");
    t[2] = QStringLiteral("Danh sách đối tượng");
    t[3] = QStringLiteral("Danh sách ngân hàng-Số hiệu tài khoản NH");
    t[4] = QStringLiteral("Mục NSCĐ-Tiểu mục NSCĐ");
    t[5] = QStringLiteral("Mục NSNN-Tiểu mục NSNN");
    t[6] = QStringLiteral("Danh mục tài khoản");
    t[11] = QStringLiteral("Danh sách loại tiền");
    t[12] = QStringLiteral("Danh mục vật tư");
    t[13] = QStringLiteral("Danh mục loại tài sản");
    t[14] = QStringLiteral("Danh mục loại chứng từ");
    t[15] = QStringLiteral("Danh mục khối đơn vị");
    return t;
}

int chisoBangthamkhao(const QString &title)
{
    if (title.isEmpty())
        return -1;
    const QStringList t = Dsbangthamkhao();
    // Empty entries are skipped, so the unused positions 7 to 10 are not returned.
    for (int i = 1; i < t.size(); ++i)
        if (!t.at(i).isEmpty() && t.at(i).compare(title, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Loaits returns from inside the switch because its table is read through DulieuVTTS; the other
// catalogs only set sql, which runs on DulieuTCCD after the switch. An unknown title gives a
// default-constructed Recordset.
Recordset dsDadung(const QString &title)
{
    AppState &s = app();
    QString sql;
    const auto bankExpr = [](const char *name, const char *number) {
        return joined({QLatin1String(name), QLatin1String(number)}, "--");
    };
    const auto itemExpr = [](const char *muc, const char *tieumuc, const char *chitieu) {
        return joined({QLatin1String(muc), QLatin1String(tieumuc), QLatin1String(chitieu)}, "-");
    };
    switch (chisoBangthamkhao(title)) {
    case Phongban:
        sql = usedUnion({col("chitietct", "tenphongbanno"), col("chitietct", "tenphongbanco"),
                         col("sodudaunam", "tenphongban"), col("baocaoNSCD", "tendonvi")});
        break;
    case Doituong:
        sql = usedUnion({col("chitietct", "tendoituongno"), col("chitietct", "tendoituongco"),
                         col("sodudaunam", "tendoituong"), col("vattuHH", "tenkho"), col("vattuHHdaunam", "tenkho")});
        break;
    case Nganhang:
        sql = usedUnion({nonEmpty("chitietct", bankExpr("tennganhangno", "SHtaikhoannganhangno"), "SHtaikhoannganhangno"),
                         nonEmpty("chitietct", bankExpr("tennganhangco", "SHtaikhoannganhangco"), "SHtaikhoannganhangco"),
                         nonEmpty("sodudaunam", bankExpr("tennganhang", "SHtaikhoannganhang"), "SHtaikhoannganhang")});
        break;
    case MLNSCD:
        sql = usedUnion({nonEmpty("chitietct", itemExpr("mucNSCD", "TieumucNSCD", "ChitieuNSCD"), "mucNSCD"),
                         nonEmpty("sodudaunam", itemExpr("mucNSCD", "TieumucNSCD", "ChitieuNSCD"), "mucNSCD")});
        break;
    case MLNSNN:
        sql = usedUnion({nonEmpty("chitietct", itemExpr("mucNSNN", "TieumucNSNN", "ChitieuNSNN"), "mucNSNN"),
                         nonEmpty("sodudaunam", itemExpr("mucNSNN", "TieumucNSNN", "ChitieuNSNN"), "mucNSNN")});
        break;
    case Taikhoan:
        sql = usedUnion({col("chitietct", "matkno"), col("chitietct", "matkco"), col("sodudaunam", "matk")});
        break;
    case Loaitien:
        sql = usedUnion({col("chitietct", "loaitien"), col("sodudaunam", "loaitien")});
        break;
    case Vattu:
        // An explicit condition replaces the default non-empty test, so that test is repeated here
        // beside the limit to lines whose matkno starts with 15.
        sql = usedUnion({{"chitietct", trimCol(QStringLiteral("tenVTTS")),
                          QStringLiteral("trim(tenVTTS)<>'' and matkno like '15%'")},
                         col("vattuHHdaunam", "tenVTTS"), col("vattuHH", "tenVTTS")});
        break;
    case Loaits:
        return Recordset::fromQuery(s.DulieuVTTS,
                                    QStringLiteral("select distinct maloaits || '-' || tenloaits COLLATE VN as Itemdadung "
                                                   "from tscd where maloaits || '-' || tenloaits<>'' order by Itemdadung"));
    case Loaict:
        sql = QStringLiteral("select distinct loaict as Itemdadung from chungtu where loaict<>'' order by loaict");
        break;
    case Khoidonvi:
        sql = QStringLiteral("select distinct khoidonvi as Itemdadung from baocaonscd where khoidonvi<>'' order by khoidonvi");
        break;
    default:
        return {};
    }
    return Recordset::fromQuery(s.DulieuTCCD, sql);
}

// For banks and budget items Thaythedulieu compares the chosen text with the same joined columns,
// so a separator changed here must be changed there as well.
Recordset dsBangthamkhao(const QString &title)
{
    QString sql;
    switch (chisoBangthamkhao(title)) {
    case Phongban: sql = QStringLiteral("select trim(tenphongban) as Itemdadung from phongban order by tenphongban"); break;
    case Doituong: sql = QStringLiteral("select trim(tendoituong) as Itemdadung from doituong order by tendoituong"); break;
    case Nganhang:
        sql = QStringLiteral("select trim(tennganhang) || '--' || trim(Sohieutaikhoannganhang)  as Itemdadung from nganhang "
                             "where trim(Sohieutaikhoannganhang)<>'' order by tennganhang ");
        break;
    case MLNSCD:
        // Items with neither ketoan nor ketoanSNCT above zero are left out, so a value in use may
        // be absent from this list.
        sql = QStringLiteral("select trim(muc) || '-' || trim(Tieumuc)|| '-'||trim(Chitieu)  as Itemdadung from MLNSCD "
                             "where val(muc)>0 and (ketoan>0 or ketoanSNCT>0) order by muc,tieumuc ");
        break;
    case MLNSNN:
        sql = QStringLiteral("select trim(muc) || '-' || trim(Tieumuc)|| '-'||trim(Chitieu)  as Itemdadung from MLNSNN "
                             "where muc<>'' order by muc,tieumuc ");
        break;
    case Taikhoan:
        sql = QStringLiteral("select trim(Mataikhoan)  as Itemdadung from taikhoan where trim(mataikhoan)<>'' order by mataikhoan ");
        break;
    case Loaitien: sql = QStringLiteral("select trim(loaitien) as Itemdadung from loaitien order by loaitien"); break;
    case Vattu: sql = QStringLiteral("select trim(tenVT) as Itemdadung from loaivattu order by tenVT"); break;
    case Loaits:
        // The replacement of asset categories finds its row by the code at the start of Itemdadung
        // and copies tylehaomon and strtylehaomon to the asset cards, so both columns must stay in
        // the select.
        sql = QStringLiteral("select tylehaomon,strtylehaomon,trim(maloaiTS)||'-'||trim(tenloaiTS) as Itemdadung "
                             "from loaiTS order by maloaiTS");
        break;
    case Loaict: sql = QStringLiteral("select trim(loaict) as Itemdadung from loaict order by loaict"); break;
    case Khoidonvi: sql = QStringLiteral("select trim(khoidonvi) as Itemdadung from khoidonvi order by khoidonvi"); break;
    default: return {};
    }
    return Recordset::fromQuery(app().DulieuHTTK, sql);
}
