/*
 * Turns the texts of the search window into SQL over the asset cards, and records found assets as
 * marks in the idcu column. Taocautracuuts gathers conditions in one group per table and returns
 * two statements with the same filter: whole rows for the list, ids alone for the marks. The
 * marking functions put such ids into the temporary table tstimthay and set idcu from it.
 * Lapdshaomonsai first brings flags and rates in line with the reference catalog and marks
 * afterwards, in one transaction. Condition text and bound values grow side by side, so their
 * order must stay the same.
 */
#include "assets/AssetSearch.h"

#include "assets/AssetList.h"
#include "common/ChangeStamp.h"
#include "common/DateText.h"
#include "common/SearchCondition.h"
#include "platform/db/Database.h"

#include <QSqlQuery>

#include <algorithm>

const QString kNothingFound = QStringLiteral("Không có tài sản nào thoả mãn điều kiện tìm kiếm !");

namespace {
using Kind = AssetSearchBox::Kind;
using Table = AssetSearchBox::Table;

// The groups are indexed by int(Table), so this has to equal the number of values in that enum.
constexpr int kTables = 4;

// Gathers the conditions on one table. The values stand in the order of their placeholders in the
// condition, and a count of 0 means the table takes no part in the search.
struct Group {
    QString condition;
    int count = 0;
    QVariantList values;
};

const char *childTable(Table t)
{
    switch (t) {
    case Table::History: return "chitietNGHM";
    case Table::Repair: return "suachuaTSCD";
    case Table::Transfer: return "chuyengiaoTSCD";
    case Table::Card: break;
    }
    return "tscd";
}

} // namespace

// Fields of the child tables carry the table's name because their conditions end up in a subquery
// that reads from that table. Taocautracuuts treats Amount and Number alike and sets only Text
// apart. The acceptance date is a Text box, so it is matched as text and not as a range.
const QList<AssetSearchBox> &assetSearchBoxes()
{
    static const QList<AssetSearchBox> boxes = {
        {"Txtsoluong", "soluong", Kind::Amount, Table::Card},
        {"Txtsoluongtang", "chitietNGHM.soluongtang", Kind::Number, Table::History},
        {"Txtsoluonggiam", "chitietNGHM.soluonggiam", Kind::Number, Table::History},
        {"Txtdongia", "dongia", Kind::Amount, Table::Card},
        {"Txtdongiatang", "chitietNGHM.dongiatang", Kind::Number, Table::History},
        {"Txtdongiagiam", "chitietNGHM.dongiagiam", Kind::Number, Table::History},
        {"Txtnamnhapso", "IDchitietctgiam", Kind::Number, Table::Card},
        {"Txtnguyengia", "nguyengia", Kind::Amount, Table::Card},
        {"Txtnguyengiatang", "chitietNGHM.nguyengiatang", Kind::Number, Table::History},
        {"Txtnguyengiagiam", "chitietNGHM.nguyengiagiam", Kind::Number, Table::History},
        {"Txtsotienhaomondauso", "Sotienhaomondauso", Kind::Number, Table::Card},
        {"Txtsotienhaomonluyke", "Sotienhaomonluyke", Kind::Number, Table::Card},
        {"TxtSohaomontang", "chitietNGHM.Sohaomontang", Kind::Number, Table::History},
        {"TxtSohaomongiam", "chitietNGHM.Sohaomongiam", Kind::Number, Table::History},
        {"Txtgiatriconlai", "giatriconlai", Kind::Amount, Table::Card},
        {"TxtSotiensua", "suachuaTSCD.sotiensua", Kind::Number, Table::Repair},
        {"Txttylehaomon", "tylehaomon", Kind::Number, Table::Card},
        {"Txtphongban", "TSCD.Tenphongban", Kind::Text, Table::Card},
        {"Txtbophan", "bophan", Kind::Text, Table::Card},
        {"Txttenloaits", "TSCD.TenloaiTS", Kind::Text, Table::Card},
        {"TxtMaloaiTS", "TSCD.MaloaiTS", Kind::Text, Table::Card},
        {"Txtdonvitinh", "TSCD.donvitinh", Kind::Text, Table::Card},
        {"Txttents", "TSCD.tents", Kind::Text, Table::Card},
        {"Txtsohieuts", "TSCD.SohieuTS", Kind::Text, Table::Card},
        {"Txtnam", "chitietNGHM.nam", Kind::Text, Table::History},
        {"Txtquycach", "[Quycach]", Kind::Text, Table::Card},
        {"Txtphukien", "[phukien]", Kind::Text, Table::Card},
        {"Txtbaohanh", "[baohanh]", Kind::Text, Table::Card},
        {"Txtxuatxu", "[xuatxu]", Kind::Text, Table::Card},
        {"Txtnamsudung", "[Namsudung]", Kind::Text, Table::Card},
        {"txtSohieuct", "chitietNGHM.Sohieuct", Kind::Text, Table::History},
        {"TxtLoaibuttoanTS", "chitietNGHM.LoaichitietNGHM", Kind::Text, Table::History},
        {"Txtnoisua", "suachuaTSCD.noisua", Kind::Text, Table::Repair},
        {"Txtnoidungsua", "suachuaTSCD.Noidungsua", Kind::Text, Table::Repair},
        {"TxtSohieuctsua", "suachuaTSCD.Sohieuctsua", Kind::Text, Table::Repair},
        {"TxtNgaynghiemthu", "suachuaTSCD.Ngaynghiemthu", Kind::Text, Table::Repair},
        {"TxtTennguoinghiemthu", "suachuaTSCD.Tennguoinghiemthu", Kind::Text, Table::Repair},
        {"TxtNoidungnhiemthu", "suachuaTSCD.Noidungnhiemthu", Kind::Text, Table::Repair},
        {"TxtghichusuaTS", "SuachuaTSCD.ghichu", Kind::Text, Table::Repair},
        {"TxtTenphongbangiao", "chuyengiaoTSCD.Tenphongbangiao", Kind::Text, Table::Transfer},
        {"TxtTenphongbannhan", "chuyengiaoTSCD.Tenphongbannhan", Kind::Text, Table::Transfer},
        {"TxtghichuchuyengiaoTS", "chuyengiaoTSCD.ghichu", Kind::Text, Table::Transfer},
    };
    return boxes;
}

const QList<AssetDateRange> &assetDateRanges()
{
    static const QList<AssetDateRange> ranges = {
        {"Txtngayct1", "Txtngayct2", "chitietNGHM.ngayctchuan", Table::History,
         "Phải sửa lại điều kiện thời gian chọn ngày chứng từ (mút thời gian đầu phải sớm hơn mút cuối)!"},
        {"Txtngayctsua1", "Txtngayctsua2", "suachuaTSCD.ngaysuachuan", Table::Repair,
         "Phải sửa lại điều kiện thời gian chọn ngày chứng từ sửa TS (mút thời gian đầu phải sớm hơn mút cuối)!"},
        {"TxtNgaygiao1", "TxtNgaygiao2", "chuyengiaoTSCD.ngaygiaochuan", Table::Transfer,
         "Phải sửa lại điều kiện thời gian chọn ngày chuyển giao TS (mút thời gian đầu phải sớm hơn mút cuối)!"},
    };
    return ranges;
}

QStringList assetSearchBoxNames()
{
    QStringList names;
    for (const AssetSearchBox &b : assetSearchBoxes())
        names << QLatin1String(b.name);
    for (const AssetDateRange &r : assetDateRanges())
        names << QLatin1String(r.from) << QLatin1String(r.to);
    return names;
}

// After the check of the date ranges it makes three passes: numbers, dates, texts. That order
// fixes both the joined condition and the bound values of each group. A return before ok is set
// leaves both statements empty and names the box to correct.
AssetSearchBuild Taocautracuuts(const AssetSearchForm &form)
{
    AssetSearchBuild b;
    for (const AssetDateRange &r : assetDateRanges()) {
        const QString from = form.text(QLatin1String(r.from)), to = form.text(QLatin1String(r.to));
        // The comparison is between normalised date texts, so it relies on their sorting by date.
        // A range with one end filled is not checked. The loop runs on after a hit, so with
        // several reversed ranges the last one supplies the message and the focus.
        if (!from.isEmpty() && !to.isEmpty() && Chuanhoangay(from) > Chuanhoangay(to)) {
            b.message = QString::fromUtf8(r.message);
            b.focusBox = QLatin1String(r.from);
        }
    }
    if (!b.message.isEmpty())
        return b;

    Group groups[kTables];
    for (const AssetSearchBox &box : assetSearchBoxes()) {
        const QString text = form.text(QLatin1String(box.name));
        if (box.kind == Kind::Text || text.isEmpty())
            continue;
        Group &g = groups[int(box.table)];
        QString status;
        Taodieukienso(text, QLatin1String(box.field), g.condition, g.count, status, g.values);
        // One unusable number stops the whole search here, unlike the filters of the asset list,
        // which drop such a condition and go on.
        if (status == QLatin1String("sai")) {
            b.message = invalidNumberConditionMessage(text);
            b.focusBox = QLatin1String(box.name);
            return b;
        }
    }
    for (const AssetDateRange &r : assetDateRanges()) {
        Group &g = groups[int(r.table)];
        // Filled or not, both ends are handed over; whether a condition was added shows only in
        // the group's count.
        Taodieukienngay(form.text(QLatin1String(r.from)).trimmed(), form.text(QLatin1String(r.to)).trimmed(),
                        QLatin1String(r.field), g.condition, g.count, g.values);
    }
    for (const AssetSearchBox &box : assetSearchBoxes()) {
        if (box.kind != Kind::Text)
            continue;
        Group &g = groups[int(box.table)];
        Taodieukienchuoi(form.text(QLatin1String(box.name)), QLatin1String(box.field), QString(), g.condition, g.count,
                         g.values);
    }

    b.ok = true;
    bool any = false;
    for (const Group &g : groups)
        any = any || g.count > 0;
    // A search without conditions is valid and lists the whole scope. The two scopes can overlap:
    // an asset with quantity 5 left and 2 given up has soluong>0 and also soluonggiam>0, so it is
    // listed under either option.
    if (!any) {
        const QString where = form.dangsudung ? QStringLiteral(" where soluong>0") : QStringLiteral("  where (soluong=0 or soluonggiam>0)");
        b.query.sql = QStringLiteral("SELECT * FROM tscd") + where + QStringLiteral(" order by sohieuts");
        b.found.sql = QStringLiteral("SELECT id FROM tscd") + where;
        return b;
    }
    // The scope always opens the WHERE clause, so each later part can simply begin with "and".
    QString where = form.dangsudung ? QStringLiteral(" where tscd.soluong>0 ")
                                    : QStringLiteral(" where (tscd.soluong=0 or TSCD.soluonggiam>0) ");
    QVariantList values;
    const Group &card = groups[int(Table::Card)];
    // The parentheses keep an OR inside the card conditions from reaching past the scope. The
    // card's values go in first because its placeholders come first in the statement.
    if (card.count > 0) {
        where += QStringLiteral(" and (") + card.condition + QStringLiteral(")");
        values += card.values;
    }
    // The values are appended in the same table order as the subqueries. All conditions of a table
    // must hold on one and the same line: with an increase of 5 in a 2020 line and another
    // increase in a 2021 line, a search for 5 and 2021 does not find the asset.
    for (Table t : {Table::History, Table::Repair, Table::Transfer}) {
        const Group &g = groups[int(t)];
        if (g.count == 0)
            continue;
        const QString table = QLatin1String(childTable(t));
        // One pass over the lines (an index alone when it holds the columns
        // tested) gives the assets that have a line meeting them all.
        where += QStringLiteral(" and tscd.id in (select ") + table + QStringLiteral(".IDTSCD from ") + table
                 + QStringLiteral(" where ") + g.condition + QStringLiteral(")");
        values += g.values;
    }
    // Both statements share one filter and one list of values, so the marks cover exactly the
    // assets the list shows.
    b.query = {QStringLiteral("SELECT tscd.* FROM tscd ") + where + QStringLiteral(" order by TSCD.sohieuts "), values};
    b.found = {QStringLiteral("SELECT tscd.id FROM tscd ") + where, values};
    return b;
}

// The flag value 9999 in nam9 is the one Lapdshaomonsai sets and clears, so the list is meaningful
// only after that has run. The condition must stay the same as in wrongRateIds, or the marks and
// the list would differ.
AssetListQuery wrongRateQuery()
{
    return {QStringLiteral("select * from tscd where soluong>0 and (tylehaomon=0 or nam9=9999)"), {}};
}

namespace {
AssetListQuery wrongRateIds()
{
    return {QStringLiteral("select id from tscd where soluong>0 and (tylehaomon=0 or nam9=9999)"), {}};
}
} // namespace

namespace {

// Inside the caller's transaction: the ids the statement lists into
// temp.tstimthay; false when it fails.
bool listFound(Database &vtts, const AssetListQuery &query, int *found)
{
    *found = 0;
    // A temporary table lives as long as the connection, so one left by an earlier search is
    // dropped first. The statement must select the id column alone. The primary key with OR IGNORE
    // folds repeated ids into one, which makes the count below a count of assets.
    if (!vtts.exec(QStringLiteral("DROP TABLE IF EXISTS temp.tstimthay"))
        || !vtts.exec(QStringLiteral("CREATE TEMP TABLE tstimthay (id INTEGER PRIMARY KEY)"))
        || !vtts.exec(QStringLiteral("INSERT OR IGNORE INTO temp.tstimthay (id) ") + query.sql, query.values))
        return false;
    const QVariant n = vtts.scalar(QStringLiteral("SELECT count(*) FROM temp.tstimthay"));
    *found = n.toInt();
    return n.isValid();
}

// Inside the caller's transaction: idcu 1 on the assets of temp.tstimthay,
// 0 on the others; only the marks that change are written, and the marked
// assets are found through the index on idcu, not by reading every card.
bool writeMarks(Database &vtts)
{
    // A NULL mark fails both comparisons and is left as it is, being read as unmarked. The second
    // statement needs coalesce for the same reason: without it a listed asset with a NULL mark
    // would be passed over. Any other value on a listed asset, such as -1, becomes 1.
    return vtts.exec(QStringLiteral("UPDATE tscd SET idcu = 0 WHERE (idcu < 0 OR idcu > 0) "
                                    "AND id NOT IN (SELECT id FROM temp.tstimthay)"))
           && vtts.exec(QStringLiteral("UPDATE tscd SET idcu = 1 WHERE id IN (SELECT id FROM temp.tstimthay) "
                                       "AND coalesce(idcu, 0) <> 1"));
}

// The status stays at its default, Failed. Call it directly after the failed step, before another
// statement on that connection can replace the error text.
AssetMarkOutcome failedOutcome(Database &db)
{
    AssetMarkOutcome o;
    o.error = db.lastError();
    return o;
}

} // namespace

// Collects the ids first and touches idcu only once the count is known.
AssetMarkOutcome markFoundAssets(Database &vtts, const AssetListQuery &query)
{
    Transaction t(vtts);
    int found = 0;
    if (!t.isActive() || !listFound(vtts, query, &found))
        return failedOutcome(vtts);
    AssetMarkOutcome o;
    o.found = found;
    // Returning without a commit keeps the marks of the previous search.
    if (found == 0) {
        o.status = AssetMarkOutcome::Status::NothingFound;
        return o;
    }
    if (!writeMarks(vtts) || !t.commit())
        return failedOutcome(vtts);
    o.status = AssetMarkOutcome::Status::Marked;
    return o;
}

// Differs from markFoundAssets in what an empty result does: the marks stay as they were, but the
// new flags and rates are still committed.
AssetMarkOutcome Lapdshaomonsai(Database &vtts, Database &reference)
{
    struct CatalogType {
        QString code, name, strRate;
        qint64 rate = 0;
    };
    QList<CatalogType> types;
    // The catalog is read into memory before the transaction opens, as it comes from another
    // connection than the cards.
    QSqlQuery q = reference.query(QStringLiteral("SELECT MaloaiTS, TenloaiTS, StrTylehaomon, Tylehaomon FROM loaiTS "
                                                 "WHERE tylehaomon > 0 AND cothesua = 'K'"));
    if (!q.isActive())
        return failedOutcome(reference);
    while (q.next())
        types.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toLongLong()});

    Transaction t(vtts);
    // The test is on the first character as text: code 211 gets 9999, code 711 gets 0, and a NULL
    // code falls to ELSE and gets 0. IS NOT also catches a NULL nam9, which a plain <> would skip,
    // and leaves rows that already hold the right flag unwritten.
    if (!t.isActive()
        || !vtts.exec(QStringLiteral("UPDATE tscd SET nam9 = CASE WHEN substr(maloaits, 1, 1) <= '6' THEN 9999 ELSE 0 "
                                     "END WHERE nam9 IS NOT (CASE WHEN substr(maloaits, 1, 1) <= '6' THEN 9999 ELSE 0 "
                                     "END)")))
        return failedOutcome(vtts);
    // Takes three values in the order code, code, name; both statements built with it must bind
    // them so.
    const QString match = QStringLiteral(" WHERE MaloaiTS = ? AND length(MaloaiTS) = length(?) AND TenloaiTS = ?");
    AssetMarkOutcome o;
    for (const CatalogType &c : types) {
        if (!vtts.exec(QStringLiteral("UPDATE tscd SET nam9 = 0") + match + QStringLiteral(" AND nam9 <> 0"),
                       {c.code, c.code, c.name}))
            return failedOutcome(vtts);
        // The bound values are three to set, three for the match and three to compare. IS NOT
        // counts a NULL rate or text as different, and COLLATE BINARY notices a name that differs
        // only in letter case, so the catalog's spelling replaces it. Rows that already agree are
        // not touched, so the affected rows are real changes.
        QSqlQuery changed = vtts.query(QStringLiteral("UPDATE tscd SET StrTylehaomon = ?, Tylehaomon = ?, TenloaiTS = ?")
                                           + match
                                           + QStringLiteral(" AND (Tylehaomon IS NOT ? OR StrTylehaomon IS NOT ? "
                                                            "COLLATE BINARY OR TenloaiTS IS NOT ? COLLATE BINARY)"),
                                       {c.strRate, c.rate, c.name, c.code, c.code, c.name, c.rate, c.strRate, c.name});
        if (!changed.isActive())
            return failedOutcome(vtts);
        // Qt reports -1 when the number of rows is unknown; that must not lower the total.
        o.ratesChanged += std::max(0, changed.numRowsAffected());
    }
    // The list is taken after the catalog pass, so an asset that just received a positive rate and
    // lost its flag is no longer in it.
    int found = 0;
    if (!listFound(vtts, wrongRateIds(), &found) || (found > 0 && !writeMarks(vtts)))
        return failedOutcome(vtts);
    // The stamp is counted inside the transaction, before the commit, so that it belongs to the
    // same write as the rates.
    if (o.ratesChanged > 0) {
        int due = 0;
        Demsolancapnhat(vtts, QStringLiteral("khoa"), due, 0);
    }
    if (!t.commit())
        return failedOutcome(vtts);
    o.found = found;
    o.status = found > 0 ? AssetMarkOutcome::Status::Marked : AssetMarkOutcome::Status::NothingFound;
    return o;
}
