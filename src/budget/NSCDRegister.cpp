/*
 * Builds the queries behind the report registers, their filter lists and the lines of one report,
 * and sets up the temporary views that some of them read. Query builders only return text with
 * bound values; docCot and the loaders run them. Taoquerynscd has to succeed before the line
 * queries of the vertical layouts can run, because these join QrchitieuNSCD or QrchitieuTSCD on
 * the finance connection. A counter shared by all sessions keeps the views until the last user
 * closes them.
 */
#include "budget/NSCDRegister.h"

#include "budget/NSCDWorkTables.h"
#include "budget/ReportTypes.h"
#include "common/SortKey.h"
#include "platform/db/Database.h"
#include "platform/text/Wildcard.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace {
// Tendonvimoi is the label of a row: a type starting "B07-" with IDphongban 3 and unit "X" gives
// "B07-(T) X", and with IDphongban 0 or null "B07- X". The ifnull around the unit matters, as
// joining a null would make the whole label null.
const char kRegisterSelect[] =
    "select baocaoNSCD.*, substr(loaibaocao,1,4) || case when ifnull(IDphongban,0)=0 then '' else '(T)' end"
    " || ' ' || ifnull(tendonvi,'') as Tendonvimoi from baocaoNSCD ";
// The leading blank separates it from a where clause, and id at the end gives rows with equal keys
// a fixed order.
const char kRegisterOrder[] = " order by loaibaocao,idphongban,loaidonvi,khoidonvi,madonvi,matt,kybaocao,id";
const char kReference[] = "nscdhttk";
const char kFinance[] = "nscdtccd";
// Sessions that made the views and have not closed: a window closed late
// (its unload after the next window's opening) leaves the views to the other.
int s_viewUsers = 0;

void add(QString &where, const QString &condition)
{
    if (!where.isEmpty())
        where += QStringLiteral(" and ");
    where += condition;
}

// A schema name left attached may point to another file, so it is detached first and then attached
// to the file given now.
bool attachAs(Database &db, const QString &file, const char *schema)
{
    const QString name = QString::fromLatin1(schema);
    if (db.isAttached(name) && !db.detach(name))
        return false;
    return db.attach(file, name);
}

// The view is dropped first so that a repeated call can define it again. It has to be a temp view:
// SQLite lets those read attached databases, while a view stored in the main file may not.
bool view(Database &db, const char *name, const QString &sql)
{
    const QString n = QString::fromLatin1(name);
    return db.exec(QStringLiteral("DROP VIEW IF EXISTS temp.") + n)
           && db.exec(QStringLiteral("CREATE TEMP VIEW ") + n + QStringLiteral(" AS ") + sql);
}
} // namespace

BoundQuery Locdanhsachbaocao(const RegisterFilter &f)
{
    BoundQuery q;
    QString where;
    if (f.Checkloc) {
        // Adds a condition and its value together, which keeps placeholders and values in the same
        // order. A ticked box with a blank value adds nothing. With `clean`, runs of blanks in the
        // value are collapsed before the compare.
        auto equals = [&](const FilterCondition &c, const char *column, bool clean) {
            if (!c.active())
                return;
            add(where, QStringLiteral("(%1 = ?)").arg(QLatin1String(column)));
            q.values << (clean ? collapseBlanks(c.value) : c.value);
        };
        // This condition alone also depends on the panel being shown; the others count whenever
        // the master box is on.
        if (f.panelVisible)
            equals(f.cap2, "tendonvicap2", true);
        equals(f.cap3, "tendonvicap3", true);
        equals(f.loaidonvi, "loaidonvi", false);
        equals(f.khoidonvi, "khoidonvi", false);
        // The unit name is searched as a part of the stored name. The escape clause belongs with
        // likeContains, so that % and _ in the typed text can be taken literally.
        if (f.tendonvi.active()) {
            add(where, QStringLiteral("(tendonvi like ? escape '\\')"));
            q.values << likeContains(collapseBlanks(f.tendonvi.value));
        }
        // The compared length follows the value: "B07b" compares four characters, a longer text
        // starting "B07-B" compares five.
        if (f.loaibaocao.active()) {
            // Five characters keep "B07-B..." apart from "B07b".
            add(where, QStringLiteral("(substr(loaibaocao,1,%1) = ?)").arg(f.loaibaocao.value.left(5).size()));
            q.values << f.loaibaocao.value.left(5);
        }
        equals(f.kybaocao, "kybaocao", false);
        if (f.DVchuaQT)
            add(where, QStringLiteral("(IDphongban > 0)"));
    }
    // With the master box off, or no condition in force, there is no where clause and the whole
    // register is listed.
    q.sql = QLatin1String(kRegisterSelect) + (where.isEmpty() ? QString() : QStringLiteral("where ") + where)
            + QLatin1String(kRegisterOrder);
    return q;
}

BoundQuery danhsachTonghop()
{
    return {QStringLiteral("select * from TonghopbaocaoNSCD order by loaibaocao,kybaocao,loaits,id"), {}};
}

BoundQuery danhsachSo(const NSCDContext &ctx)
{
    return ctx.receivedBook() ? Locdanhsachbaocao(ctx.filter) : danhsachTonghop();
}

BoundQuery dongBaocao(const QString &book, const QString &type, qint64 id, bool theoMadonvi)
{
    const bool received = laSoNhan(book);
    BoundQuery q;
    // Whichever branch is taken, its statement has exactly one placeholder, the report's id.
    q.values << id;
    // Horizontal reports keep their lines in tables of their own and need no join with the item
    // chart. `theoMadonvi` changes the order of S83- and S84- summaries only.
    if (laNgang(type)) {
        if (received)
            q.sql = QStringLiteral("select * from chitietTHSNCT where IDdonvi = ? order by id");
        else if (laLoai(type, QStringLiteral("S84-")) || laLoai(type, QStringLiteral("S83-")))
            q.sql = QStringLiteral("select * from TonghopchitietTHNSCD where IDdonvi = ? order by ploaibc,quanhuyen,")
                    + (theoMadonvi ? QStringLiteral("tendonvi,id") : QStringLiteral("tinhnganh,id"));
        else
            q.sql = QStringLiteral("select * from tonghopchitietTHSNCT where IDdonvi = ? order by stt,id");
        return q;
    }
    // The chart is grouped to one row per code before the join; a code listed twice there would
    // otherwise double the report's line. "is null" yields 0 for known codes and 1 for unknown
    // ones, which puts the unknown last.
    const QString lines = received ? QStringLiteral("chitieuNSCD") : QStringLiteral("chitieutonghopNSCD");
    // Every stored line shows: one whose item the chart of this data set
    // lacks keeps its code for a name and comes after the others.
    if (laLoai(type, QStringLiteral("B20-")))
        q.sql = QStringLiteral("select coalesce(q.tenloaits, l.masomuc) as chitieu, l.* from %1 l left join "
                               "(select maloaits, min(tenloaits) as tenloaits from QrchitieuTSCD group by maloaits) q"
                               " on q.maloaits = l.masomuc where l.IDdonvi = ?"
                               " order by q.maloaits is null, l.masomuc, l.stt")
                    .arg(lines);
    else
        q.sql = QStringLiteral("select coalesce(q.chitieu, %2) as chitieu, l.* from %1 l left join "
                               "(select muc, tieumuc, min(chitieu) as chitieu from QrchitieuNSCD group by muc, tieumuc) q"
                               " on q.muc = l.masomuc and q.tieumuc = l.masotieumuc"
                               " where l.IDdonvi = ? order by q.muc is null, l.stt, l.rowid")
                    .arg(lines, sqlTenDongNgoaiMucluc(QStringLiteral("l")));
    return q;
}

BoundQuery dsLocCot(const QString &column)
{
    // A column name cannot be bound, so it is pasted in and must be the name of a real column, not
    // typed text. The test on trim also drops nulls, since comparing null is never true.
    return {QStringLiteral("select distinct %1 from baocaoNSCD where trim(%1)<>'' order by %1").arg(column), {}};
}

BoundQuery dsTinhnganhLoc()
{
    // The code is selected beside the name, so a name stored with two codes comes out twice.
    // docCot keeps only the first column.
    return {QStringLiteral("select distinct tendonvicap2, madonvicap2 from baocaoNSCD where trim(tendonvicap2)<>''"
                           " order by madonvicap2, tendonvicap2"),
            {}};
}

BoundQuery dsQuanhuyenLoc(const QString &tinhnganh)
{
    // Without a chosen value the query is empty, which docCot answers with an empty list and
    // success, without asking the database.
    if (tinhnganh.isEmpty())
        return {};
    return {QStringLiteral("select distinct tendonvicap3 from baocaoNSCD where tendonvicap2 = ?"
                           " and trim(tendonvicap3)<>'' order by tendonvicap3"),
            {tinhnganh}};
}

bool docCot(Database &db, const BoundQuery &q, QStringList &values)
{
    // Cleared before anything else, so neither an empty query nor a failed one leaves old entries
    // behind.
    values.clear();
    if (q.isEmpty())
        return true;
    QSqlQuery r = db.query(q.sql, q.values);
    if (!r.isActive())
        return false;
    while (r.next())
        values << r.value(0).toString();
    return true;
}

bool Napdsloaibaocao(Database &finance, const NSCDContext &ctx, QStringList &list, bool *unchanged)
{
    if (unchanged)
        *unchanged = ctx.isMode("sua");
    // While a report is edited the caller's list is left as it is, and `unchanged` tells the
    // caller so.
    if (ctx.isMode("sua"))
        return true;
    list.clear();
    if (ctx.isMode("xem")) {
        const QString table = ctx.receivedBook() ? kBaocaoNSCD : kTonghopbaocaoNSCD;
        if (!docCot(finance,
                    {QStringLiteral("select distinct loaibaocao from %1 where loaibaocao<>'' order by loaibaocao")
                         .arg(table),
                     {}},
                    list))
            return false;
        // An empty register would leave nothing to choose from, so the types offered for a new
        // report are listed instead.
        if (list.isEmpty())
            list = dsLoaibaocaoNap(ctx.Txtkieudulieu, ctx.Dungtaikhoan);
    } else if (ctx.isMode("nap")) {
        list = dsLoaibaocaoNap(ctx.Txtkieudulieu, ctx.Dungtaikhoan);
    }
    return true;
}

bool Napthongtindonvi(Database &reference, Hosodonvi &p)
{
    QSqlQuery r = reference.query(QStringLiteral("select * from thongtinchung"));
    // A table without rows counts as success and leaves the profile as it was; only a failed query
    // returns false.
    if (!r.isActive() || !r.next())
        return r.isActive();
    const std::pair<const char *, QString *> fields[] = {
        {"tencaptrenTT", &p.tencaptrenTT}, {"tendonvi", &p.tendonvi}, {"tentinhnganh", &p.tentinhnganh},
        {"tenquanhuyen", &p.tenquanhuyen}, {"loaidonvi", &p.loaidonvi}, {"diadanh", &p.diadanh},
        {"Nguoilapbaocao", &p.Nguoilapbaocao}, {"Phutrachketoan", &p.Phutrachketoan},
        {"TenThutruong", &p.TenThutruong}, {"Khoidonvi", &p.Khoidonvi},
        {"chucdanhphutrachketoan", &p.chucdanhphutrachketoan}, {"dekybc1", &p.dekybc1}, {"dekybc2", &p.dekybc2},
        {"dekybc3", &p.dekybc3}, {"tennguoikybc", &p.tennguoikybc}};
    const QSqlRecord rec = r.record();
    // A column that is absent or null leaves its field untouched, so fill a fresh Hosodonvi if old
    // values must not remain.
    for (const auto &[name, field] : fields) {
        const int i = rec.indexOf(QString::fromLatin1(name));
        if (i >= 0 && !r.isNull(i))
            *field = r.value(i).toString();
    }
    return true;
}

bool Taoquerynscd(Database &finance, Database &work, const QString &financeFile, const QString &referenceFile)
{
    const QString ref = QString::fromLatin1(kReference) + QLatin1Char('.');
    const QString fin = QString::fromLatin1(kFinance) + QLatin1Char('.');
    // The chain stops at the first failure. Each connection is given its attachments before the
    // views that read them: the finance connection needs the reference file alone, the work
    // connection both files.
    const bool made = attachAs(finance, referenceFile, kReference)
           && view(finance, "QrchitieuNSCD", QStringLiteral("select * from ") + ref + QStringLiteral("MLNSCD"))
           && view(finance, "QrchitieuTSCD",
                   QStringLiteral("select maloaits, tenloaits, donvitinh from ") + ref + QStringLiteral("loaits"))
           && attachAs(work, referenceFile, kReference) && attachAs(work, financeFile, kFinance)
           && view(work, "QrbaocaoNSCD", QStringLiteral("select * from ") + fin + QStringLiteral("baocaoNSCD"))
           && view(work, "Qrdonvi", QStringLiteral("select * from ") + ref + QStringLiteral("phongban"))
           && view(work, "qrMLNSCD", QStringLiteral("select * from ") + ref + QStringLiteral("MLNSCD"))
           && view(work, "QrloaiTS", QStringLiteral("select * from ") + ref + QStringLiteral("loaits"));
    // Only a complete setup counts as a user, so Xoaquerynscd should be paired with successful
    // calls.
    if (made)
        ++s_viewUsers;
    return made;
}

void Xoaquerynscd(Database &finance, Database &work)
{
    // With two sessions open the first close takes the counter from 2 to 1 and returns; the second
    // takes it to 0 and cleans up. At 0 the cleanup still runs, clearing what a setup that failed
    // midway left.
    if (s_viewUsers > 0 && --s_viewUsers > 0)
        return;
    for (const char *v : {"QrchitieuNSCD", "QrchitieuTSCD"})
        finance.exec(QStringLiteral("DROP VIEW IF EXISTS temp.") + QLatin1String(v));
    for (const char *v : {"QrbaocaoNSCD", "Qrdonvi", "qrMLNSCD", "QrloaiTS"})
        work.exec(QStringLiteral("DROP VIEW IF EXISTS temp.") + QLatin1String(v));
    // The views go before the files they read are detached. Both names are tried on both
    // connections, and isAttached skips the one the finance connection does not get from the
    // setup.
    for (Database *db : {&finance, &work})
        for (const char *schema : {kReference, kFinance})
            if (db->isOpen() && db->isAttached(QLatin1String(schema)))
                db->detach(QLatin1String(schema));
}
