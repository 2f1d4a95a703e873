/*
 * Fills the temporary tables in which a report is entered. A new vertical report gets the rows of
 * the chart, an edited one its stored lines merged with that chart, and a horizontal one a copy of
 * its stored rows or nothing. Taobangtamchitieu() runs this in one transaction on the work
 * database, reading the finance and reference files through the schemas Taoquerynscd() attached,
 * so those must exist first. The rest handles the one-row header buffer and the wording of lines
 * whose item has left the chart.
 */
#include "budget/NSCDWorkTables.h"

#include "app/TableCopy.h"
#include "budget/ReportTypes.h"
#include "budget/save/ReportDigest.h"
#include "platform/db/Database.h"
#include "platform/db/StoredText.h"

#include <QSqlQuery>

namespace {
// Schemas under which Taoquerynscd attaches the files to the work database.
const QString kRef = QStringLiteral("nscdhttk.");
// The dot is part of the prefix so a table name can follow directly; docDauvet() chops it off
// where the bare schema name is needed.
const QString kFin = QStringLiteral("nscdtccd.");

bool la(const QString &type, const char *code)
{
    return laLoai(type, QLatin1String(code));
}

// Types whose stored rows of item 13 are not taken over on editing: dongDocSua() deletes them, and
// those in the chart come back without figures.
bool coMuc13Tinhlai(const QString &type)
{
    return la(type, "B15-") || la(type, "B15c") || la(type, "B08-") || la(type, "B08c");
}

// The chart rows of a form, as (masomuc, masotieumuc, chitieu, ploaibc, STT).
QString chonMucluc(const QString &type)
{
    // For this type the asset categories serve as the chart, with the unit of measure in the
    // masotieumuc place. The ifnull() calls matter to the later joins, because in SQL a NULL code
    // equals nothing, not even another NULL.
    if (la(type, "B20-"))
        return QStringLiteral("select ifnull(maloaits,''), ifnull(donvitinh,''), ifnull(tenloaits,''), '', TSCD from ")
               + kRef + QStringLiteral("loaits where TSCD > 0 order by TSCD");
    // The order column doubles as the filter: a row belongs to the form when its number is above
    // 0. For "B07-" the query ends "where quyettoan > 0 order by quyettoan". A type without a
    // column gives "", which callers take as no chart.
    const QString col = cotThutuMLNSCD(type);
    if (col.isEmpty())
        return {};
    return QStringLiteral("select ifnull(muc,''), ifnull(tieumuc,''), ifnull(chitieu,''), ifnull(ploaibc,''), %1 from ")
               .arg(col)
           + kRef + QStringLiteral("MLNSCD where %1 > 0 order by %1").arg(col);
}

// Creates the work table from the permanent one when missing, then empties it.
bool lamRong(Database &finance, Database &work, const QString &perm, const QString &temp, QString &error)
{
    // Copying the structure involves both connections, so the error comes from whichever one has
    // something to tell.
    if (!work.hasTable(temp) && !Copycautrucbang(finance, work, perm, temp)) {
        error = work.lastError().isEmpty() ? finance.lastError() : work.lastError();
        return false;
    }
    if (!work.exec(QStringLiteral("delete from ") + temp)) {
        error = work.lastError();
        return false;
    }
    return true;
}

bool chay(Database &db, const QString &sql, QString &error, const QVariantList &values = {})
{
    if (db.exec(sql, values))
        return true;
    error = db.lastError();
    return false;
}

bool dongNgang(Database &finance, Database &work, NSCDContext &ctx, qint64 id, QString &error)
{
    // Sets the table names in the context, which the session then uses for reading, adding and
    // updating rows.
    bangNgang(ctx.Txtkieudulieu, ctx.Txtloaibaocao, ctx.Bangtam, ctx.Banggoc);
    if (!lamRong(finance, work, ctx.Banggoc, ctx.Bangtam, error))
        return false;
    // A new horizontal report starts empty; its rows are appended by hand later.
    if (!ctx.isMode("sua"))
        return true;
    const QString cols = Dsachtruong(ctx.Banggoc, finance);
    // The rows are inserted in this order and numbered as they arrive, so showing the work table
    // by id alone keeps it. Own summaries sort by number, unit or province according to type and
    // option, with id settling ties.
    QString order = QStringLiteral("id");
    if (!ctx.receivedBook()) {
        if (la(ctx.Txtloaibaocao, "B12-") || la(ctx.Txtloaibaocao, "B19-"))
            order = QStringLiteral("stt,id");
        else
            order = ctx.Optionmadonvi ? QStringLiteral("tendonvi,id") : QStringLiteral("tinhnganh,id");
    }
    // The rows get new ids in the work table; the finance file numbers them again on saving.
    return chay(work,
                QStringLiteral("insert into %1 (%2) select %2 from %3%4 where IDdonvi = ? order by %5")
                    .arg(ctx.Bangtam, cols, kFin, ctx.Banggoc, order),
                error, {id});
}

bool docDauvet(Database &work, NSCDContext &ctx, qint64 id, QString &error)
{
    // The digest is kept in the context as the state the edit started from. An empty one means the
    // report is not there, which ends the build with a message of its own.
    if (!storedReportDigest(work, kFin.chopped(1), ctx.Txtkieudulieu, id, &ctx.editBase)) {
        error = work.lastError();
        return false;
    }
    if (ctx.editBase.isEmpty())
        error = QStringLiteral("Báo cáo này không còn trong dữ liệu (có thể đã bị xoá trên máy khác).");
    return !ctx.editBase.isEmpty();
}

bool dongDocSua(Database &finance, Database &work, const NSCDContext &ctx, qint64 id, int &ngoai, QString &error)
{
    const QString type = ctx.Txtloaibaocao;
    const bool b20 = la(type, "B20-");
    const QString stored = ctx.receivedBook() ? QStringLiteral("chitieuNSCD") : QStringLiteral("chitieutonghopNSCD");
    const QString cols = Dsachtruong(stored, finance);
    // No columns means the stored table was not found, and an INSERT with an empty column list
    // would not parse.
    if (cols.isEmpty()) {
        error = QStringLiteral("no table ") + stored;
        return false;
    }
    if (!chay(work,
              QStringLiteral("insert into ChitieuNSCDtemp (%1) select %1 from %2%3 where IDdonvi = ? order by rowid")
                  .arg(cols, kFin, stored),
              error, {id}))
        return false;
    if (coMuc13Tinhlai(type) && !chay(work, QStringLiteral("delete from ChitieuNSCDtemp where masomuc = '13'"), error))
        return false;
    // This second table is scratch space holding the chart for the joins below, so the rows of the
    // previous build must go first.
    if (!chay(work, QStringLiteral("delete from ChitieuNSCDtemp2"), error))
        return false;
    const QString chart = chonMucluc(type);
    if (!chart.isEmpty()
        && !chay(work,
                 QStringLiteral("insert into ChitieuNSCDtemp2 (masomuc, masotieumuc, chitieu, ploaibc, stt) ") + chart,
                 error))
        return false;
    // Asset lines match on the category code alone: masotieumuc holds the unit of measure there,
    // which may have changed in the chart, and the update below brings in the current one.
    const QString match = b20 ? QStringLiteral("c.masomuc = t.masomuc")
                              : QStringLiteral("c.masomuc = t.masomuc and c.masotieumuc = t.masotieumuc");
    // Names, order and class from the chart.
    if (!chay(work,
              QStringLiteral("update ChitieuNSCDtemp as t set chitieu = c.chitieu, STT = c.stt, ploaibc = c.ploaibc%1"
                             " from ChitieuNSCDtemp2 as c where %2")
                  .arg(b20 ? QStringLiteral(", masotieumuc = c.masotieumuc") : QString(), match),
              error))
        return false;
    // Stored lines whose item left the chart stay, with their figures, after the chart's lines.
    QSqlQuery q = work.query(QStringLiteral("select t.id, t.masomuc, t.masotieumuc from ChitieuNSCDtemp as t where not "
                                            "exists (select 1 from ChitieuNSCDtemp2 as c where %1) order by t.STT, t.id")
                                 .arg(match));
    if (!q.isActive()) {
        error = work.lastError();
        return false;
    }
    // Lines outside the chart are numbered from here: with 120 as the chart's highest number, two
    // of them get 121 and 122. An empty chart counts as 0.
    const qint64 last = work.scalar(QStringLiteral("select ifnull(max(stt), 0) from ChitieuNSCDtemp2")).toLongLong();
    // Collected first and updated afterwards, so the table is not changed under the query that is
    // still reading it. The values stand in the order of the marks: name, number, id.
    QList<QVariantList> kept;
    while (q.next())
        kept << QVariantList{tenDongNgoaiMucluc(q.value(1).toString(), q.value(2).toString()), last + kept.size() + 1,
                             q.value(0)};
    for (const QVariantList &k : kept)
        if (!chay(work, QStringLiteral("update ChitieuNSCDtemp set chitieu = ?, STT = ? where id = ?"), error, k))
            return false;
    ngoai = int(kept.size());
    // Chart rows the report lacks come in without figures.
    return chay(work,
                QStringLiteral("insert into ChitieuNSCDtemp (masomuc, masotieumuc, chitieu, ploaibc, STT) select "
                               "c.masomuc, c.masotieumuc, c.chitieu, c.ploaibc, c.stt from ChitieuNSCDtemp2 as c where "
                               "not exists (select 1 from ChitieuNSCDtemp as t where %1) order by c.stt")
                    .arg(match),
                error);
}
} // namespace

QString cotThutuMLNSCD(const QString &type)
{
    // Form code to the chart column that selects and orders its rows; some forms share a column.
    // The result is pasted into SQL text, so it must stay one of these fixed names, with "" for a
    // form not listed.
    static const char *const map[][2] = {{"B05-", "khoanchi"},     {"B14-", "dutoan"},    {"B07-", "quyettoan"},
                                         {"B25-", "quyettoan"},    {"B07b", "B07b"},      {"B15b", "B15b"},
                                         {"B08b", "B08b"},         {"B15-", "THdutoan"},  {"B15c", "THdutoan"},
                                         {"B08-", "THquyettoan"},  {"B08c", "THquyettoan"}, {"B17-", "DutoanSNCT"},
                                         {"B09-", "BCketquaSNCT"}};
    for (const auto &m : map)
        if (la(type, m[0]))
            return QLatin1String(m[1]);
    return {};
}

QString bangTieudeTam(const QString &book)
{
    // The permanent table of the book plus "temp"; creating and writing the buffer both go through
    // here, so they agree on the name.
    return (laSoNhan(book) ? kBaocaoNSCD : kTonghopbaocaoNSCD) + QStringLiteral("temp");
}

void bangNgang(const QString &book, const QString &type, QString &bangtam, QString &banggoc)
{
    // Received reports and most own summaries share one work table although their permanent tables
    // differ, so it has to be emptied before each build. The type is looked at for own summaries
    // alone.
    if (laSoNhan(book)) {
        bangtam = QStringLiteral("chitietTHSNCTtemp");
        banggoc = QStringLiteral("chitietTHSNCT");
    } else if (la(type, "S84-") || la(type, "S83-")) {
        bangtam = QStringLiteral("TonghopchitietTHNSCDtemp");
        banggoc = QStringLiteral("TonghopchitietTHNSCD");
    } else {
        bangtam = QStringLiteral("chitietTHSNCTtemp");
        banggoc = QStringLiteral("tonghopchitietTHSNCT");
    }
}

bool Taobangtieudetam(Database &finance, Database &work, const QString &book, QString *error)
{
    QString e;
    const bool ok = lamRong(finance, work, laSoNhan(book) ? kBaocaoNSCD : kTonghopbaocaoNSCD, bangTieudeTam(book), e);
    // Written on success too, as an empty text.
    if (error)
        *error = e;
    return ok;
}

bool Ghitieudetam(Database &work, const NSCDContext &ctx, QString *error)
{
    const QString table = bangTieudeTam(ctx.Txtkieudulieu);
    const NSCDHeaderText &h = ctx.header;
    QString e;
    Transaction t(work);
    // Delete and insert share one transaction, so the buffer holds a single header row once
    // committed. The commit is last in the chain and is not reached after a failure.
    const bool ok = t.isActive() && chay(work, QStringLiteral("delete from ") + table, e)
                    && chay(work,
                            QStringLiteral("insert into %1 (loaibaocao, kybaocao, tendonvi, Madonvi, matt, loaidonvi, "
                                           "khoidonvi, tencaptrenTT, tendonvicap2, tendonvicap3, thuyetminh, nhanxet) "
                                           "values (?,?,?,?,?,?,?,?,?,?,?,?)")
                                .arg(table),
                            e,
                            {storedText(ctx.Txtloaibaocao), storedText(ctx.Txtkybaocao), storedText(h.Txttendonvi),
                             storedText(h.Txtmadonvi), storedText(h.txtmatt), storedText(h.Txtloaidonvi),
                             storedText(h.Txtkhoidonvi), storedText(h.TxttencaptrenTT), storedText(h.TxtTendonvicap2),
                             storedText(h.TxtTendonvicap3), storedText(h.Txtthuyetminh), storedText(h.Txtnhanxet)})
                    && t.commit();
    // A failed start or commit leaves `e` empty, since chay() did not run or did not fail, so the
    // connection is asked instead.
    if (!ok && e.isEmpty())
        e = work.lastError();
    if (error)
        *error = e;
    return ok;
}

WorkTablesResult Taobangtamchitieu(Database &finance, Database &work, NSCDContext &ctx, qint64 id)
{
    WorkTablesResult r;
    if (laNgang(ctx.Txtloaibaocao)) {
        // The horizontal table may need creating: outside the transaction, it is empty anyway.
        QString bangtam, banggoc;
        // Local names are enough here; dongNgang() puts the same ones into the context once the
        // transaction is open.
        bangNgang(ctx.Txtkieudulieu, ctx.Txtloaibaocao, bangtam, banggoc);
        if (!work.hasTable(bangtam) && !Copycautrucbang(finance, work, banggoc, bangtam)) {
            r.error = work.lastError().isEmpty() ? finance.lastError() : work.lastError();
            return r;
        }
    }
    Transaction t(work);
    if (!t.isActive()) {
        r.error = work.lastError();
        return r;
    }
    // What the edit starts from, read in the snapshot the lines are copied from.
    ctx.editBase.clear();
    // Outside mode "sua" nothing is read and the start state stays empty; in that mode a missing
    // report stops the build before a row is touched.
    bool ok = !ctx.isMode("sua") || docDauvet(work, ctx, id, r.error);
    if (ok && laNgang(ctx.Txtloaibaocao)) {
        ok = dongNgang(finance, work, ctx, id, r.error);
    } else if (ok) {
        // Emptied for new and edited reports alike, since both ways below just insert.
        ok = chay(work, QStringLiteral("delete from ChitieuNSCDtemp"), r.error);
        if (ok && ctx.isMode("sua")) {
            ok = dongDocSua(finance, work, ctx, id, r.dongNgoaiMucluc, r.error);
        } else if (ok) {
            const QString chart = chonMucluc(ctx.Txtloaibaocao);
            // A type without chart rows is no error: the table stays empty and the build succeeds.
            ok = chart.isEmpty()
                 || chay(work,
                         QStringLiteral("insert into ChitieuNSCDtemp (masomuc, masotieumuc, chitieu, ploaibc, STT) ")
                             + chart,
                         r.error);
        }
    }
    if (ok && !t.commit()) {
        ok = false;
        r.error = work.lastError();
    }
    if (!ok) {
        // dongDocSua() may have counted lines before a later step or the commit failed; a failed
        // build reports none.
        r.dongNgoaiMucluc = 0;
        if (r.error.isEmpty())
            r.error = work.lastError();
    }
    return r;
}

namespace {
// Shared by the two functions below, so the name built in C++ and the one built in SQL are the
// same text.
const QString kNgoaiMucluc = QStringLiteral(" (không còn trong mục lục)");
}

QString tenDongNgoaiMucluc(const QString &muc, const QString &tieumuc)
{
    // Item 49 and sub-item 1 give "Mục 49-1 (không còn trong mục lục)". Both codes are put in by
    // one call, so a percent sign in the first is not taken for a place mark.
    return QStringLiteral("Mục %1-%2").arg(muc, tieumuc) + kNgoaiMucluc;
}

QString sqlTenDongNgoaiMucluc(const QString &alias)
{
    // The same name as an SQL expression over the columns of `alias`. As || gives NULL when either
    // side is NULL, a row lacking one of the codes gets no name.
    return QStringLiteral("('Mục ' || %1.masomuc || '-' || %1.masotieumuc || '%2')").arg(alias, kNgoaiMucluc);
}

QString thongbaoDongNgoaiMucluc(int count)
{
    return QStringLiteral("Báo cáo này có %1 dòng có mã mục không còn trong mục lục ngân sách. Các dòng đó được giữ "
                          "nguyên số liệu và xếp ở cuối báo cáo.")
        .arg(count);
}

QString sqlDongTam(const QString &type, const NSCDContext &ctx)
{
    // The same order as the session's openWork(): id for horizontal rows, STT then id for vertical
    // lines. The horizontal case needs ctx.Bangtam, so the work tables must have been built.
    if (laNgang(type))
        return QStringLiteral("select * from ") + ctx.Bangtam + QStringLiteral(" order by id");
    return QStringLiteral("select * from ChitieuNSCDtemp order by STT, id");
}
