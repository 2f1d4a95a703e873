/*
 * Moves opening balances between the table sodudaunam and DongSodu rows, and gives the grid its
 * column access, filter and totals. docSodu turns a Boloc into a WHERE condition and reads each
 * record through fromRecord; edits go in by datCot, which keeps an amount's text and number in
 * step; ghiSodu writes rows back through values. The statements take their columns from
 * tableColumns and their data from values, so these two must keep the same order. Amounts are
 * whole thousandths, which keeps sums exact until tinhTongSodu formats them.
 */
#include "balances/Sodudaunam.h"

#include "common/ChangeStamp.h"
#include "common/NumberText.h"
#include "common/SortKey.h"
#include "platform/db/Database.h"
#include "platform/db/StoredText.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace {
// Indexed by CotSodu: a new column needs its caption at the same position.
const char *const kCaptions[SoCotSodu] = {
    "Số hiệu TK", "Đơn vị", "Đối tượng", "Loại tiền", "Số dư nợ VNĐ", "Số dư có VNĐ",
    "Số dư nợ ngoại tệ", "Số dư có ngoại tệ", "Ngân hàng", "Tài khoản ngân hàng", "Nguồn KP",
    "Mục NSCĐ", "Tiểu mục NSCĐ"};

// Columns of the table in the order the statements below bind them.
const QStringList &tableColumns()
{
    static const QStringList c = {
        QStringLiteral("matk"), QStringLiteral("tenphongban"), QStringLiteral("tendoituong"),
        QStringLiteral("loaitien"), QStringLiteral("tennguonkinhphi"), QStringLiteral("tennganhang"),
        QStringLiteral("SHtaikhoannganhang"), QStringLiteral("mucNSCD"), QStringLiteral("tieumucNSCD"),
        QStringLiteral("chitieuNSCD"), QStringLiteral("mucNSNN"), QStringLiteral("tieumucNSNN"),
        QStringLiteral("chitieuNSNN"), QStringLiteral("sodudaunamvndno"), QStringLiteral("strsodudaunamvndno"),
        QStringLiteral("sodudaunamvndco"), QStringLiteral("strsodudaunamvndco"),
        QStringLiteral("sodudaunamngoaiteno"), QStringLiteral("strsodudaunamngoaiteno"),
        QStringLiteral("sodudaunamngoaiteco"), QStringLiteral("strsodudaunamngoaiteco")};
    return c;
}

// Must follow tableColumns one for one: 21 columns, 21 values. Binding is by position, so a swap
// would put one field into another's column. A VND amount flagged Null goes out as an empty
// QVariant and so stays Null in the file.
QVariantList values(const DongSodu &r)
{
    auto t = storedText;
    return {t(r.matk), t(r.tenphongban), t(r.tendoituong), t(r.loaitien), t(r.tennguonkinhphi), t(r.tennganhang),
            t(r.SHtaikhoannganhang), t(r.mucNSCD), t(r.tieumucNSCD), t(r.chitieuNSCD), t(r.mucNSNN), t(r.tieumucNSNN),
            t(r.chitieuNSNN), r.nullVndno ? QVariant() : QVariant(r.vndno), t(r.strvndno),
            r.nullVndco ? QVariant() : QVariant(r.vndco), t(r.strvndco), r.ngoaiteno, t(r.strngoaiteno),
            r.ngoaiteco, t(r.strngoaiteco)};
}

DongSodu fromRecord(const QSqlRecord &q)
{
    auto t = [&](const char *f) { return q.value(QLatin1String(f)).toString(); };
    auto n = [&](const char *f) { return q.value(QLatin1String(f)).toLongLong(); };
    DongSodu r;
    r.id = n("id");
    r.matk = t("matk");
    r.tenphongban = t("tenphongban");
    r.tendoituong = t("tendoituong");
    r.loaitien = t("loaitien");
    r.tennguonkinhphi = t("tennguonkinhphi");
    r.tennganhang = t("tennganhang");
    r.SHtaikhoannganhang = t("SHtaikhoannganhang");
    r.mucNSCD = t("mucNSCD");
    r.tieumucNSCD = t("tieumucNSCD");
    r.chitieuNSCD = t("chitieuNSCD");
    r.mucNSNN = t("mucNSNN");
    r.tieumucNSNN = t("tieumucNSNN");
    r.chitieuNSNN = t("chitieuNSNN");
    r.vndno = n("sodudaunamvndno");
    // toLongLong gives 0 for Null as well, so the flag is what tells no amount from zero. The
    // foreign amounts have no flag: a Null there is read as 0 and written back as 0.
    r.nullVndno = q.value(QLatin1String("sodudaunamvndno")).isNull();
    r.strvndno = t("strsodudaunamvndno");
    r.vndco = n("sodudaunamvndco");
    r.nullVndco = q.value(QLatin1String("sodudaunamvndco")).isNull();
    r.strvndco = t("strsodudaunamvndco");
    r.ngoaiteno = n("sodudaunamngoaiteno");
    r.strngoaiteno = t("strsodudaunamngoaiteno");
    r.ngoaiteco = n("sodudaunamngoaiteco");
    r.strngoaiteco = t("strsodudaunamngoaiteco");
    return r;
}

// Keeps the pair together: the text stays as given, the number is what the sums use. An amount of
// 1500 is held as 1500000.
void setAmount(QString &text, qint64 &number, const QString &value)
{
    text = value;
    number = wholeThousandths(value);
}

bool fail(QString *error, const QString &message)
{
    if (error)
        *error = message;
    return false;
}
} // namespace

QString tieudeCotSodu(int column)
{
    return column >= 0 && column < SoCotSodu ? QString::fromUtf8(kCaptions[column]) : QString();
}

QString DongSodu::cot(int column) const
{
    switch (column) {
    case CotMatk: return matk;
    case CotPhongban: return tenphongban;
    case CotDoituong: return tendoituong;
    case CotLoaitien: return loaitien;
    case CotVndno: return strvndno;
    case CotVndco: return strvndco;
    case CotNgoaiteno: return strngoaiteno;
    case CotNgoaiteco: return strngoaiteco;
    case CotNganhang: return tennganhang;
    case CotSHtaikhoan: return SHtaikhoannganhang;
    case CotNguonkp: return tennguonkinhphi;
    case CotMucNSCD: return mucNSCD;
    case CotTieumucNSCD: return tieumucNSCD;
    default: return {};
    }
}

void DongSodu::datCot(int column, const QString &text)
{
    switch (column) {
    case CotMatk: matk = text; break;
    case CotPhongban: tenphongban = text; break;
    case CotDoituong: tendoituong = text; break;
    case CotLoaitien: loaitien = text; break;
    // Setting the cell ends the Null state, even with an empty text.
    case CotVndno: setAmount(strvndno, vndno, text); nullVndno = false; break;
    case CotVndco: setAmount(strvndco, vndco, text); nullVndco = false; break;
    case CotNgoaiteno: setAmount(strngoaiteno, ngoaiteno, text); break;
    case CotNgoaiteco: setAmount(strngoaiteco, ngoaiteco, text); break;
    case CotNganhang: tennganhang = text; break;
    case CotSHtaikhoan: SHtaikhoannganhang = text; break;
    case CotNguonkp: tennguonkinhphi = text; break;
    case CotMucNSCD: mucNSCD = text; break;
    case CotTieumucNSCD: tieumucNSCD = text; break;
    default: break;
    }
}

// The name is lowered first, so the literals below must be lower case. The pointer leads into this
// row and is valid only as long as the row itself. SoduModel hands its rows out const, so there
// the change is made in a copy and given back through datDong.
QString *DongSodu::hopNganSach(const QString &boxName)
{
    const QString n = boxName.toLower();
    if (n == QLatin1String("txtmucnscd")) return &mucNSCD;
    if (n == QLatin1String("txttieumucnscd")) return &tieumucNSCD;
    if (n == QLatin1String("txtchitieunscd")) return &chitieuNSCD;
    if (n == QLatin1String("txtmucnsnn")) return &mucNSNN;
    if (n == QLatin1String("txttieumucnsnn")) return &tieumucNSNN;
    if (n == QLatin1String("txtchitieunsnn")) return &chitieuNSNN;
    return nullptr;
}

bool DongSodu::operator==(const DongSodu &o) const
{
    // Compares what would be written, so a field added to values takes part here too.
    // SoduModel::datDong relies on this to tell a real edit from an unchanged row.
    return id == o.id && values(*this) == values(o);
}

namespace {
// A name column cleaned as the filter texts are (quotes dropped, runs of
// blanks shortened), so that a cleaned text finds the names typed with them.
QString cleanedColumn(const char *column)
{
    // Works from the inside out: apostrophes and double quotes go, a line break becomes a blank,
    // then three blanks become one and two become one. Four blanks are two after the first of
    // these steps and one after the second.
    return QStringLiteral("replace(replace(replace(replace(replace(%1, '''', ''), '\"', ''), char(13) || char(10), ' '), "
                          "'   ', ' '), '  ', ' ')")
        .arg(QLatin1String(column));
}
} // namespace

QString Boloc::dieukien(QVariantList *params) const
{
    QStringList parts;
    if (!phongban.isEmpty()) {
        // instr searches for plain text, so % and _ in a name have no special meaning as they
        // would with LIKE. The text is bound, and the values must be appended in the order of the
        // conditions.
        parts << QStringLiteral("instr(lower(%1), lower(?)) > 0").arg(cleanedColumn("tenphongban"));
        *params << phongban;
    }
    if (!doituong.isEmpty()) {
        parts << QStringLiteral("instr(lower(%1), lower(?)) > 0").arg(cleanedColumn("tendoituong"));
        *params << doituong;
    }
    if (!taikhoan.isEmpty()) {
        // Two placeholders, hence the text appended twice. For "112" the first three characters of
        // matk are compared, so "1121" matches and "1112" does not.
        parts << QStringLiteral("lower(substr(matk, 1, length(?))) = lower(?)");
        *params << taikhoan << taikhoan;
    }
    return parts.join(QStringLiteral(" and "));
}

Boloc taoBoloc(bool chonPhongban, const QString &phongban, bool chonDoituong, const QString &doituong,
               bool chonTaikhoan, const QString &taikhoan)
{
    // Cleaned as typed filters are: no quotes, single blanks.
    Boloc b;
    // An unticked box leaves its text empty, which dieukien takes as no condition.
    if (chonPhongban)
        b.phongban = Chuanhoachuoi(phongban);
    if (chonDoituong)
        b.doituong = Chuanhoachuoi(doituong);
    if (chonTaikhoan)
        b.taikhoan = Chuanhoachuoi(taikhoan);
    return b;
}

bool docSodu(Database &db, const Boloc &loc, QVector<DongSodu> *rows, QString *error)
{
    QVariantList params;
    const QString where = loc.dieukien(&params);
    QString sql = QStringLiteral("select * from sodudaunam ");
    if (!where.isEmpty())
        sql += QStringLiteral("where ") + where;
    // The id settles the order of rows with the same account, so it does not vary between reads.
    sql += QStringLiteral(" order by matk, id");
    QSqlQuery q = db.query(sql, params);
    if (!q.isActive())
        return fail(error, db.lastError());
    // Cleared only after the query ran; on failure the caller's list is untouched.
    rows->clear();
    while (q.next())
        rows->append(fromRecord(q.record()));
    return true;
}

bool ghiSodu(Database &db, QVector<DongSodu> &changed, const QVector<qint64> &deleted, QString *error)
{
    // The early returns below leave t uncommitted, so deletions, edits, additions and the stamp
    // reach the file together or not at all.
    Transaction t(db);
    if (!t.isActive())
        return fail(error, db.lastError());
    const QStringList &cols = tableColumns();
    const QString insert = QStringLiteral("insert into sodudaunam (%1) values (%2)")
                               .arg(cols.join(QLatin1Char(',')),
                                    QStringList(cols.size(), QStringLiteral("?")).join(QLatin1Char(',')));
    QStringList sets;
    for (const QString &c : cols)
        sets << c + QStringLiteral("=?");
    // The id is not among the table columns; its placeholder comes last, so it is appended after
    // the values of an updated row.
    const QString update = QStringLiteral("update sodudaunam set %1 where id=?").arg(sets.join(QLatin1Char(',')));

    // A row that is already gone is no error here, unlike in the update below: the wanted state is
    // reached either way.
    for (qint64 id : deleted)
        if (!db.exec(QStringLiteral("delete from sodudaunam where id=?"), {id}))
            return fail(error, db.lastError());
    // New ids wait here until the commit has succeeded. Set earlier, a failed save would leave
    // rows with ids the file does not hold, and the next try would update instead of insert.
    QVector<qint64> newIds(changed.size(), 0);
    for (int i = 0; i < changed.size(); ++i) {
        const DongSodu &r = changed.at(i);
        if (r.id == 0) {
            QSqlQuery q = db.query(insert, values(r));
            if (!q.isActive())
                return fail(error, db.lastError());
            newIds[i] = q.lastInsertId().toLongLong();
        } else {
            QVariantList v = values(r);
            v << r.id;
            QSqlQuery q = db.query(update, v);
            if (!q.isActive())
                return fail(error, db.lastError());
            // A balance deleted meanwhile (on another machine) is not there to take the edit.
            if (q.numRowsAffected() == 0)
                return fail(error, QStringLiteral("Số dư tài khoản ") + r.matk
                                       + QStringLiteral(" đã bị xoá trên máy khác, không ghi được."));
        }
    }
    int due = 0;
    // Inside the transaction, so a save that fails leaves no stamp behind.
    Demsolancapnhat(db, QStringLiteral("khoa"), due, 0);
    if (!t.commit())
        return fail(error, db.lastError());
    for (int i = 0; i < changed.size(); ++i)
        if (changed[i].id == 0)
            changed[i].id = newIds[i];
    return true;
}

bool xoaSodu(Database &db, qint64 id, QString *error)
{
    QVector<DongSodu> none;
    return ghiSodu(db, none, {id}, error);
}

QStringList dsGiatriDanhap(Database &db, GiatriDanhap which)
{
    QString sql;
    switch (which) {
    case GiatriDanhap::Taikhoan3so:
        // Three characters group the detail accounts: "1121" and "1122" both give "112".
        sql = QStringLiteral("select distinct substr(matk,1,3) from sodudaunam order by 1");
        break;
    case GiatriDanhap::Phongban:
        sql = QStringLiteral("select distinct tenphongban from sodudaunam where trim(tenphongban)<>'' order by 1");
        break;
    case GiatriDanhap::Doituong:
        sql = QStringLiteral("select distinct tendoituong from sodudaunam where trim(tendoituong)<>'' order by 1");
        break;
    }
    QStringList out;
    QSqlQuery q = db.query(sql);
    while (q.isActive() && q.next())
        out << q.value(0).toString();
    return out;
}

TongSodu tinhTongSodu(const QVector<DongSodu> &rows)
{
    // A side whose amounts are all Null has no sum at all: "0", where a sum
    // of held amounts that comes to zero shows empty.
    qint64 no = 0, co = 0;
    bool anyNo = false, anyCo = false;
    for (const DongSodu &r : rows) {
        // The flag is tested and not the number: a held 0 counts as an amount and sets anyNo.
        if (!r.nullVndno) {
            no += r.vndno;
            anyNo = true;
        }
        if (!r.nullVndco) {
            co += r.vndco;
            anyCo = true;
        }
    }
    // Thousandths become units here: 1500000 is passed on as 1500.
    return {anyNo ? Dinhdangso(no / 1000.0, 2) : QStringLiteral("0"),
            anyCo ? Dinhdangso(co / 1000.0, 2) : QStringLiteral("0")};
}
