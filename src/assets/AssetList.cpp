/*
 * Turns the choices held in a TSCDContext into parameterised SQL for the asset list, the
 * depreciation table and the filter boxes, and reads the results. buildAssetList() or
 * depreciationListQuery() gives a query, AssetList::open() runs it and keeps a light row per asset
 * with a current position, and readAssetCard() fetches the full columns of one asset.
 * filterListQueries() wraps the query on show as a subquery, so the choices follow the list.
 * Throughout, bound values must stand in the order of their placeholders in the SQL text.
 */
#include "assets/AssetList.h"

#include "common/SearchCondition.h"
#include "platform/db/Database.h"
#include "platform/text/Val.h"
#include "platform/text/Wildcard.h"

#include <QSqlRecord>

#include <algorithm>

namespace {

// The brackets keep the "or" together when further conditions are joined with "and". The two
// scopes overlap: an asset with soluong 2 and soluonggiam 1 is in both lists.
QString scopeCondition(bool dangsudung)
{
    return dangsudung ? QStringLiteral("soluong>0 ") : QStringLiteral("(soluong=0 or soluonggiam>0) ");
}

// The asset-number, type or name filter: a number above 0 is an asset number.
void appendTypeFilter(const AssetFilter &f, QString &condition, int &count, QVariantList &values)
{
    // The text "12" searches sohieuts, while a text whose value is 0 searches both tenloaits and
    // tents.
    if (Val(f.text) > 0)
        Taodieukienchuoi(f.text, QStringLiteral("[sohieuts]"), QString(), condition, count, values);
    else
        Taodieukienchuoi(f.text, QStringLiteral("[tenloaits]"), QStringLiteral("[tents]"), condition, count, values);
}

// A number filter, left out when it gives no usable condition.
bool appendNumberFilter(const AssetFilter &f, const QString &field, QString &condition, int &count,
                        QVariantList &values)
{
    // Works on copies, so a condition reported as "sai" leaves the SQL text, the count and the
    // bound values as they were and still in step with each other.
    QString c = condition, status;
    int n = count;
    QVariantList v = values;
    Taodieukienso(f.text, field, c, n, status, v);
    if (status == QLatin1String("sai"))
        return false;
    condition = c;
    count = n;
    values = v;
    return true;
}

// The wrapped query brings its own placeholders, so shown.values must be bound at the place where
// this text stands.
QString fromList(const AssetListQuery &shown)
{
    return QStringLiteral("(") + shown.sql + QStringLiteral(") AS qrdata1");
}

} // namespace

QString invalidNumberConditionMessage(const QString &text)
{
    return QStringLiteral("Điều kiện  '") + text.trimmed() + QStringLiteral("'  không hợp lệ!") + QStringLiteral("\r\n")
           + QStringLiteral("Cần dùng đúng các ký hiệu '<','>','-',") + QStringLiteral("'!' và '#' như sau : ")
           + QStringLiteral("<a ; >a ; a-b ") + QStringLiteral("(các số từ a đến b) ; !a hoặc #a (khác a)");
}

AssetListBuild buildAssetList(const TSCDContext &ctx)
{
    AssetListBuild b;
    // With chon set, the mark idcu=1 replaces the in-use or disposed scope, and dangsudung has no
    // effect.
    QString sql = ctx.chon ? QStringLiteral("select * from tscd where idcu=1 ")
                           : QStringLiteral("select * from tscd where ") + scopeCondition(ctx.dangsudung);
    // All filters add to this one text, count and value list in turn. The text is put straight
    // after the where clause, so it has to bring its own joining word.
    QString condition;
    int count = 1;
    QVariantList values;
    if (ctx.phongban.active())
        Taodieukienchuoi(ctx.phongban.text, QStringLiteral("[tenphongban]"), QString(), condition, count, values);
    if (ctx.bophan.active())
        Taodieukienchuoi(ctx.bophan.text, QStringLiteral("[bophan]"), QString(), condition, count, values);
    if (ctx.loaits.active())
        appendTypeFilter(ctx.loaits, condition, count, values);
    // A number filter that cannot be used is left out and reported, so the query still runs with
    // the remaining filters.
    QStringList dropped;
    if (ctx.nguyengia.active() && !appendNumberFilter(ctx.nguyengia, QStringLiteral("nguyengia"), condition, count, values))
        dropped << ctx.nguyengia.text;
    if (ctx.giatriconlai.active()
        && !appendNumberFilter(ctx.giatriconlai, QStringLiteral("giatriconlai"), condition, count, values))
        dropped << ctx.giatriconlai.text;
    sql += condition;
    // The tick alone decides the order: a ticked unit or section box with blank text filters
    // nothing but still sorts by unit.
    sql += (ctx.phongban.ticked || ctx.bophan.ticked) ? QStringLiteral(" order by tenphongban, sohieuts")
                                                      : QStringLiteral(" order by sohieuts");
    b.query = {sql, values};
    QStringList messages;
    for (const QString &t : dropped)
        messages << invalidNumberConditionMessage(t);
    b.message = messages.join(QStringLiteral("\r\n"));
    return b;
}

AssetListQuery depreciationListQuery(const QString &year)
{
    // An empty year still gives a complete query with no bound value, so open() can run it like
    // the others.
    if (year.isEmpty())
        return {QStringLiteral("select * from haomontscd where namhaomon = '0000'"), {}};
    return {QStringLiteral("select * from haomontscd where namhaomon = ? order by maloaits"), {year}};
}

AssetFilterLists filterListQueries(const TSCDContext &ctx, const AssetListQuery &given)
{
    const AssetListQuery shown = given.isEmpty()
                                     ? AssetListQuery{QStringLiteral("SELECT * FROM tscd WHERE soluong>0 ORDER BY sohieuts"), {}}
                                     : given;
    AssetFilterLists l;
    // The units come from the list on show only while the unit box is unticked; once ticked, that
    // list may already be narrowed to one unit, so the whole table is asked instead, within the
    // current scope.
    if (ctx.loaits.active() && !ctx.phongban.ticked) {
        l.units = {QStringLiteral("select distinct tenphongban from ") + fromList(shown)
                       + QStringLiteral(" where tenphongban<>'' order by tenphongban collate VN"),
                   shown.values};
    } else {
        QString condition;
        int count = 1;
        QVariantList values;
        if (ctx.loaits.active())
            appendTypeFilter(ctx.loaits, condition, count, values);
        l.units = {QStringLiteral("select distinct tenphongban from tscd where tenphongban<>'' ") + condition
                       + QStringLiteral(" and ") + scopeCondition(ctx.dangsudung)
                       + QStringLiteral(" order by tenphongban collate VN"),
                   values};
    }
    const QString escape = QStringLiteral(" escape '\\'");
    // The subquery stands before the like, so its values are bound first. coalesce turns a null
    // unit into '', which "%" matches; a bare null would drop the row.
    l.sections = {QStringLiteral("select distinct bophan from ") + fromList(shown)
                      + QStringLiteral(" where coalesce(tenphongban, '') like ?") + escape
                      + QStringLiteral(" and bophan<>'' order by bophan collate VN"),
                  shown.values + QVariantList{likeContains(ctx.comboPhongban.trimmed())}};
    // An unticked or blank box becomes "%", which lets every unit through. The sections query
    // above uses the combo text whether the box is ticked or not.
    const QString unit = ctx.phongban.ticked && !ctx.comboPhongban.trimmed().isEmpty()
                             ? likeContains(ctx.comboPhongban.trimmed())
                             : QStringLiteral("%");
    const QString section = ctx.bophan.ticked && !ctx.comboBophan.trimmed().isEmpty()
                                ? likeContains(ctx.comboBophan.trimmed())
                                : QStringLiteral("%");
    l.types = {QStringLiteral("select distinct maloaits || '  ' || tenloaits as taisandanhap, maloaits, tenloaits from ")
                   + fromList(shown) + QStringLiteral(" where coalesce(tenphongban, '') like ?") + escape
                   + QStringLiteral(" and coalesce(bophan, '') like ?") + escape
                   + QStringLiteral(" order by maloaits collate VN"),
               shown.values + QVariantList{unit, section}};
    return l;
}

bool AssetList::open(Database &db, const AssetListQuery &query)
{
    QSqlQuery q = db.query(query.sql, query.values);
    // A failed query returns before the members are touched, so the old rows and position stay on
    // show and only m_error changes.
    if (!q.isActive()) {
        m_error = db.lastError();
        return false;
    }
    q.setForwardOnly(true);
    const QSqlRecord r = q.record();
    // indexOf() gives -1 for a column the query lacks; such rows get id 0 or an empty text instead
    // of failing.
    const int id = r.indexOf(QStringLiteral("id")), name = r.indexOf(QStringLiteral("tents")),
              number = r.indexOf(QStringLiteral("sohieuts"));
    QVector<AssetListRow> rows;
    while (q.next()) {
        AssetListRow row;
        row.id = id >= 0 ? q.value(id).toLongLong() : 0;
        row.tents = name >= 0 ? q.value(name).toString() : QString();
        row.sohieuts = number >= 0 ? q.value(number).toString() : QString();
        rows.push_back(row);
    }
    m_rows = std::move(rows);
    m_pos = 0;
    m_error.clear();
    return true;
}

void AssetList::moveTo(int position)
{
    // With no rows the upper bound below would be -1, under the lower bound, which std::clamp does
    // not allow. With 3 rows, 7 moves to 2 and -1 to 0.
    if (m_rows.isEmpty())
        return;
    m_pos = std::clamp(position, 0, int(m_rows.size()) - 1);
}

// Stops at the first row with this id; when none has it, the position stays where it was.
bool AssetList::findId(qint64 id)
{
    for (int i = 0; i < m_rows.size(); ++i)
        if (m_rows.at(i).id == id) {
            m_pos = i;
            return true;
        }
    return false;
}

void AssetList::clear()
{
    m_rows.clear();
    m_pos = 0;
}

// An empty map means either a failed query or no such asset. The error text is written only on
// failure, so a caller telling the two apart must pass in an empty string.
QVariantMap readAssetCard(Database &db, qint64 id, QString *error)
{
    QVariantMap card;
    QSqlQuery q = db.query(QStringLiteral("SELECT * FROM tscd WHERE id = ?"), {id});
    if (!q.isActive()) {
        if (error)
            *error = db.lastError();
        return card;
    }
    if (q.next()) {
        const QSqlRecord r = q.record();
        for (int i = 0; i < r.count(); ++i)
            card.insert(r.fieldName(i).toLower(), q.value(i));
    }
    return card;
}

QString historyQuery()
{
    // The caller binds the asset id to the one placeholder; id settles the order of entries with
    // the same date.
    return QStringLiteral("select * from chitietNGHM where IDtscd = ? order by ngayctchuan, id");
}

QString transfersQuery()
{
    return QStringLiteral("select * from ChuyengiaoTSCD where IDtscd = ? order by ID");
}

QString repairsQuery()
{
    return QStringLiteral("select * from SuachuaTSCD where IDtscd = ? order by ID");
}
