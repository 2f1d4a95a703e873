/*
 * Prepares two papers of the asset register: the office asset book and the yearly depreciation
 * table. The book is read straight from the register: officeBookQuery recasts the query of the
 * asset list, and setOfficeBookReport binds the result to the report control. The depreciation
 * table takes two steps, since buildDepreciationPrint copies the year's saved rows into a work
 * table that setDepreciationReport then reads, so the fill must succeed first.
 */
#include "assets/print/AssetBookPrint.h"

#include "books/Inso.h"
#include "platform/db/Database.h"
#include "platform/report/ReportControl.h"
#include "session/AppState.h"

namespace {

// Schema names under which the two files are attached to the work database; the SQL below and the
// detach calls depend on the same names.
const QString kAssets = QStringLiteral("print_ts");
const QString kReference = QStringLiteral("print_dm");

// The list's conditions with its order clause: what follows its first "where".
QString listTail(const QString &sql)
{
    // Skips the five letters of the first "where", in any letter case: "select * from tscd where
    // soluong>0 order by sohieuTS" leaves " soluong>0 order by sohieuTS".
    const qsizetype at = sql.indexOf(QLatin1String("where"), 0, Qt::CaseInsensitive);
    return at < 0 ? QString() : sql.mid(at + 5);
}

const char *const kColumns = "namhaomon, idtscd, maloaits, tenloaits, tents, sohieuts, nguyengia, strnguyengia, "
                             "giatriconlai, strgiatriconlai, tylehaomon, strtylehaomon, sohaomonnam, strsohaomonnam, "
                             "Ghichu";

// Empties the slots from `first` on: a formula left by an earlier printout
// of the window (the card papers' 2 and 3) names nothing in these templates.
void clearFormulasFrom(ReportControl &r, int first)
{
    for (int slot = first; slot < ReportControl::FormulaCount; ++slot)
        r.setFormula(slot, QString());
}

} // namespace

BoundQuery officeBookQuery(const BoundQuery &list, bool dangsudung)
{
    const QString quantity = dangsudung
                                 ? QStringLiteral("Soluong,Strsoluong,Strdongia,Nguyengia,MaloaiTS,TenloaiTS, Sohieuctgiam from tscd ")
                                 : QStringLiteral("Soluonggiam as Soluong,Strsoluonggiam as Strsoluong,Strdongia,"
                                                  "Giatrigiam as Nguyengia, StrGiatrigiam as Strnguyengia,"
                                                  "MaloaiTS,TenloaiTS, Sohieuctgiam from tscd ");
    // The bound values are passed on unchanged, so the list's placeholders must all stand after
    // its first "where"; one in the select part would be cut off while its value stayed.
    return {QStringLiteral("select Tenphongban, Bophan as Lydogiam, Sohieucttang, Ngaycttang,TenTS,"
                           "SohieuTS, Quycach, Phukien, Xuatxu, Namsudung, Baohanh,Donvitinh,")
                + quantity + QStringLiteral(" where ") + listTail(list.sql),
            list.values};
}

bool listHasSections(Database &vtts, const BoundQuery &list)
{
    if (list.isEmpty())
        return false;
    // The whole list becomes a subquery, so its conditions and values apply as they are; null and
    // blank sections drop out, and one remaining row makes the scalar valid.
    return vtts.scalar(QStringLiteral("SELECT 1 FROM (") + list.sql
                           + QStringLiteral(") WHERE trim(coalesce(bophan, '')) <> '' LIMIT 1"),
                       list.values)
        .isValid();
}

bool setOfficeBookReport(ReportControl &r, Database &vtts, const BoundQuery &book, bool perSection,
                         const ThongtinIn &tt, int margin)
{
    r.bindQuery(vtts, book.sql, book.values);
    r.setWindowLeft(80);
    r.setWindowTop(150);
    r.setReportFileName(app().Thumucchuongtrinh
                        + (perSection ? QStringLiteral("/report/brsotscoquan.rpt") : QStringLiteral("/report/brsotscoquan2.rpt")));
    r.setWindowTitle(QStringLiteral("So theo doi tai san co quan"));
    r.setFormula(0, congthuc(QStringLiteral("tendonvi"), tt.Tendonviin));
    r.setFormula(1, QString());
    clearFormulasFrom(r, 2);
    if (!r.testTemplate())
        return false;
    r.setMarginTop(margin);
    r.setMarginBottom(margin);
    r.setGroupingFlag(true);
    return true;
}

bool buildDepreciationPrint(Database &work, const QString &vttsPath, const QString &referencePath,
                            const QString &year, QString *error)
{
    // Copies the error text at once, before the detach calls below use the same connection and
    // could replace it.
    auto fail = [&] {
        if (error)
            *error = work.lastError();
        return false;
    };
    bool ok = false;
    if (!work.attach(vttsPath, kAssets) || !work.attach(referencePath, kReference)) {
        fail();
    } else {
        // The transaction object lives in this block so that it is gone before the detach calls:
        // SQLite refuses to detach a file while a transaction is open.
        Transaction t(work);
        const QString columns = QString::fromLatin1(kColumns);
        // A step runs only when the one before succeeded. The update reuses two text columns: code
        // "2113" gets "2" in strgiatriconlai and the name of type "2" in strnguyengia. Where
        // loaits holds a code twice, row_number keeps the one with the lowest id, so a row matches
        // one name at most.
        ok = t.isActive() && work.exec(QStringLiteral("DELETE FROM main.haomontscdtemp"))
             && work.exec(QStringLiteral("INSERT INTO main.haomontscdtemp (%1) SELECT %1 FROM %2.haomonTSCD WHERE "
                                         "namhaomon = ? ORDER BY maloaits")
                              .arg(columns, kAssets),
                          {year})
             && work.exec(QStringLiteral("UPDATE main.haomontscdtemp SET strnguyengia = l.tenloaits, strgiatriconlai = "
                                         "substr(haomontscdtemp.maloaits, 1, 1) FROM (SELECT maloaits, tenloaits, "
                                         "row_number() OVER (PARTITION BY maloaits ORDER BY id) AS n FROM %1.loaits) l "
                                         "WHERE l.n = 1 AND l.maloaits = substr(haomontscdtemp.maloaits, 1, 1)")
                              .arg(kReference))
             && t.commit();
        if (!ok)
            fail();
    }
    work.detach(kAssets);
    work.detach(kReference);
    return ok;
}

void setDepreciationReport(ReportControl &r, Database &work, const ThongtinIn &tt)
{
    r.bindQuery(work, QStringLiteral("SELECT * FROM haomontscdtemp ORDER BY strgiatriconlai, maloaits, sohieuts"));
    r.setReportFileName(app().Thumucchuongtrinh + QStringLiteral("/report/brhaomontscd.rpt"));
    r.setFormula(0, congthuc(QStringLiteral("ftencdcaptren"), tt.Tencaptrenin));
    r.setFormula(1, congthuc(QStringLiteral("ftendonvi"), tt.Tendonviin));
    r.setFormula(2, congthuc(QStringLiteral("nguoighiso"), tt.Nguoilapbaocaoin));
    r.setFormula(3, congthuc(QStringLiteral("phutrachketoan"), tt.Phutrachketoanin));
    clearFormulasFrom(r, 4);
    r.setWindowTitle(QStringLiteral("Bang tinh hao mon tai san co dinh"));
    r.setWindowLeft(50);
    r.setWindowTop(100);
}
