/*
 * Copies the rows of a horizontal report into a work table and runs its templates, one after
 * another, over that table into previews. Insotonghop drives the job: it loads the working unit's
 * profile, asks its question, takes the volumes from Tapsotonghop and has Lapbangsotonghop build
 * the table, then sets the formulas of Congthucsotonghop before each run. The finance and
 * reference databases are attached to the work database just for the build. The volumes share one
 * report control and one query, and an empty query text tells Insotonghop that the build failed.
 */
#include "budget/print/BookPrint.h"

#include "app/TableCopy.h"
#include "budget/NSCDContext.h"
#include "budget/NSCDRegister.h"
#include "budget/ReportTypes.h"
#include "budget/print/NSCDFormulas.h"
#include "budget/save/NumberColumns.h"
#include "platform/db/Database.h"
#include "platform/report/ReportControl.h"
#include "platform/report/ReportRun.h"
#include "session/AppState.h"
#include "session/Thongbao.h"

#include <QFileInfo>

namespace {
// Schema names for the attached databases. The SQL below puts them in unquoted, so they must stay
// plain identifiers.
const QString kFinance = QStringLiteral("sotccd");
const QString kReference = QStringLiteral("sohttk");
const QString kBookTable = QStringLiteral("TonghopchitietTHNSCDtemp");
const QString kRowsTable = QStringLiteral("chitietTHSNCTtemp");

bool is(const QString &type, const char *code)
{
    return laLoai(type, QLatin1String(code));
}

QString quoted(const QString &formula, const QString &value)
{
    return formula + QStringLiteral(" = '") + value + QLatin1Char('\'');
}

// "c = c / 1000.0, ..." for the columns.
QString divided(const QStringList &columns)
{
    // The divisor is 1000.0 so that an integer amount keeps its fraction: 1500 becomes 1.5, where
    // 1000 would give 1. A NULL amount stays NULL.
    QStringList sets;
    for (const QString &c : columns)
        sets << c + QLatin1Char('=') + c + QStringLiteral("/1000.0");
    return sets.join(QLatin1Char(','));
}

// Needs both schemas attached and a transaction opened by the caller, because a false return can
// leave the table emptied or half adapted. The rows are copied unchanged first, then adapted in
// place.
bool build(Database &w, const SotonghopIn &in, const QString &workingUnit, bool grouping, const QString &table)
{
    const bool received = laSoNhan(in.book);
    const bool book = laSotonghop(in.type);
    // The register is tested before the type, so a received summary book is also read from
    // chitietTHSNCT.
    const QString source = received ? QStringLiteral("chitietTHSNCT")
                         : book     ? QStringLiteral("TonghopchitietTHNSCD")
                                    : QStringLiteral("tonghopchitietTHSNCT");
    // Only columns found in both tables are copied, compared without case as SQL does, so the two
    // structures may differ. A target column without a partner is left out of the INSERT.
    QStringList target = tableColumns(w, QStringLiteral("main"), table), from = tableColumns(w, kFinance, source), both;
    for (const QString &c : target)
        for (const QString &s : from)
            if (c.compare(s, Qt::CaseInsensitive) == 0)
                both << dbfile::quoteIdent(c);
    const QString list = both.join(QLatin1Char(','));
    // The old rows go first, as the table outlives a print. The "main." prefix keeps each write in
    // the work database even if an attached one has a table of the same name.
    if (!w.exec(QStringLiteral("DELETE FROM main.") + table)
        || !w.exec(QStringLiteral("INSERT INTO main.%1 (%2) SELECT %2 FROM %3.%4 WHERE IDdonvi = ? ORDER BY id")
                       .arg(table, list, kFinance, source),
                   {in.id}))
        return false;
    QStringList amounts;
    for (const QString &c : target)
        if (c.startsWith(QLatin1Char('f'), Qt::CaseInsensitive))
            amounts << c;
    // Order matters here. The general marks are set on every row first, then the working unit's
    // row gets delaidonvi 6 and IDdonvi 2, and rows with PloaiBC 50 get IDdonvi 2; run earlier,
    // these would be overwritten. With grouping, an integer PloaiBC of 23 splits into delaidonvi 2
    // and trichlapquy 3, and NULL counts as 0.
    if (book) {
        // SQL reads the old row for every right-hand side, so tinhnganh receives the unit name
        // before quanhuyen replaces it. As tinhnganh is a sort key of the final query, this option
        // also changes the row order.
        const bool ok = w.exec(in.optionmadonvi ? QStringLiteral("UPDATE main.%1 SET tinhnganh = tendonvi, tendonvi = quanhuyen").arg(table)
                                                : QStringLiteral("UPDATE main.%1 SET tendonvi = quanhuyen").arg(table))
                     && (grouping ? w.exec(QStringLiteral("UPDATE main.%1 SET IDdonvi = 1, delaidonvi = ifnull(PloaiBC, 0) / 10, "
                                                          "trichlapquy = ifnull(PloaiBC, 0) % 10").arg(table))
                                  : w.exec(QStringLiteral("UPDATE main.%1 SET IDdonvi = 1, delaidonvi = 3").arg(table)))
                     && w.exec(QStringLiteral("UPDATE main.%1 SET delaidonvi = 6, IDdonvi = 2 WHERE tendonvibc = ?").arg(table),
                               {workingUnit})
                     && w.exec(QStringLiteral("UPDATE main.%1 SET IDdonvi = 2 WHERE PloaiBC = 50").arg(table));
        return ok && w.exec(QStringLiteral("UPDATE main.%1 SET ").arg(table) + divided(amounts));
    }
    // These two types scale every "f" column and also chiKDDV, an amount that the name test above
    // does not catch.
    if (is(in.type, "B12-") || is(in.type, "B19-"))
        return w.exec(QStringLiteral("UPDATE main.%1 SET ").arg(table) + divided(amounts + QStringList{QStringLiteral("chiKDDV")}));
    // The other types scale just these 14 columns: f55, f62 and f65 to f76. Other "f" columns keep
    // their stored values.
    QStringList some{QStringLiteral("f55"), QStringLiteral("f62")};
    for (int i = 65; i <= 76; ++i)
        some << QStringLiteral("f%1").arg(i);
    if (!w.exec(QStringLiteral("UPDATE main.%1 SET ").arg(table) + divided(some)))
        return false;
    if (!is(in.type, "B21-"))
        return true;
    // The name is looked up by the code in strtongthuhdtx. Without the EXISTS test a row whose
    // code is not in loaits would have its tendonvi set to NULL. The DELETE then drops rows with
    // f74 equal to 0; a NULL f74 does not match and the row stays.
    return w.exec(QStringLiteral("UPDATE main.%1 SET tendonvi = (SELECT tenloaits FROM %2.loaits WHERE maloaits = strtongthuhdtx) "
                                 "WHERE EXISTS (SELECT 1 FROM %2.loaits WHERE maloaits = strtongthuhdtx)")
                      .arg(table, kReference))
        && w.exec(QStringLiteral("DELETE FROM main.%1 WHERE f74 = 0").arg(table));
}
} // namespace

bool laSotonghop(const QString &type)
{
    return is(type, "S83-") || is(type, "S84-");
}

QList<TapSotonghop> Tapsotonghop(const QString &type, bool separate)
{
    QList<TapSotonghop> out;
    if (laSotonghop(type)) {
        const QString kind = is(type, "S84-") ? QStringLiteral("quyet") : QStringLiteral("du");
        // Both book types use the same six templates and differ in the title word. The first file
        // carries no number: brsothopqtoanthuchinscdn.rpt, then the same name with 2 to 6.
        for (int v = 1; v <= 6; ++v)
            out.append({QStringLiteral("report/brsothopqtoanthuchinscdn%1.rpt").arg(v == 1 ? QString() : QString::number(v)),
                        v == 1 ? QStringLiteral("So tong hop %1 toan thu chi ngan sach CD (tap 1)").arg(kind)
                               : QStringLiteral("So tong hop ") + kind + QStringLiteral(" toan thu chi ngan sach CD (tap %1)").arg(v)});
        return out;
    }
    auto two = [&](const char *file, const QString &title) {
        out.append({QStringLiteral("report/%1.rpt").arg(QLatin1String(file)), title + QStringLiteral(" (tap 1)")});
        out.append({QStringLiteral("report/") + QLatin1String(file) + QStringLiteral("2.rpt"), title + QStringLiteral(" (tap 2)")});
    };
    if (is(type, "B12-"))
        two("brthopketquasnct", QStringLiteral("Tong hop bao cao quyet toan thu - chi don vi su nghiep"));
    else if (is(type, "B19-"))
        two("brthopketquasnct", QStringLiteral("Tong hop bao cao du toan thu - chi don vi su nghiep"));
    else if (is(type, "B13-"))
        two("brthopbcdoanhnghiep", QStringLiteral("Tong hop bao cao tai chinh doanh nghiep cong doan"));
    else if (is(type, "B21-"))
        out.append({separate ? QStringLiteral("report/brthopbctanggiamtscd2b.rpt") : QStringLiteral("report/brthopbctanggiamtscd2.rpt"),
                    QStringLiteral("Tong hop bao cao tang giam TSCD")});
    // A type that matches no branch leaves the list empty, which Insotonghop takes as nothing to
    // print.
    return out;
}

QString Lapbangsotonghop(const SotonghopIn &in, const QString &workingUnit, bool grouping, QString *error)
{
    AppState &s = app();
    Database &w = s.DulieuHT;
    const bool book = laSotonghop(in.type);
    const QString table = book ? kBookTable : kRowsTable;
    // The table is created on first use, for books too from the structure of chitietTHSNCT. The &&
    // chain stops at the first failure, so the second attach may never have run.
    bool ok = (w.hasTable(table) || Copycautrucbang(s.DulieuTCCD, w, QStringLiteral("chitietTHSNCT"), table))
           && w.attach(s.DulieuTCCD.path(), kFinance) && w.attach(s.DulieuHTTK.path(), kReference);
    if (ok) {
        // The inner block ends the transaction object before the detaches below, since SQLite
        // refuses to detach a database while a transaction is open.
        Transaction t(w);
        ok = t.isActive() && build(w, in, workingUnit, grouping, table) && t.commit();
    }
    // The error is read before the detaches, which use the same connection and could replace it.
    if (!ok && error)
        *error = w.lastError();
    // Runs on success and failure alike, so that the next print can attach under the same names.
    // The check covers an attach that failed or was not reached.
    for (const QString &schema : {kFinance, kReference})
        if (w.isAttached(schema))
            w.detach(schema);
    if (!ok)
        return {};
    return QStringLiteral("SELECT * FROM ") + table
         + (book ? QStringLiteral(" ORDER BY PloaiBC, quanhuyen, tinhnganh, id") : QString());
}

QMap<int, QString> Congthucsotonghop(const SotonghopIn &in, const Hosodonvi &p, const QString &niendo, bool lastVolume)
{
    QMap<int, QString> f;
    // The first four characters are the type code: "B12-Tong hop" gives the title "Tong hop", and
    // the same code gives "Mẫu B12-VRN" in slot 5.
    f[0] = quoted(QStringLiteral("tenbaocao"), in.type.mid(4).trimmed());
    // A whole-year period reads "Năm 2024"; another one keeps its name, as in "Quý I - 2024".
    f[1] = quoted(QStringLiteral("tieudethoigian"),
                  in.kybaocao.trimmed().compare(QStringLiteral("Cả năm"), Qt::CaseInsensitive) == 0
                      ? QStringLiteral("Năm ") + niendo
                      : in.kybaocao + QStringLiteral(" - ") + niendo);
    f[2] = quoted(QStringLiteral("tencapdutoan"), in.tendonvi);
    f[3] = quoted(QStringLiteral("tenCDcaptren"), in.tencaptrenTT);
    f[4] = in.optionmadonvi ? QStringLiteral("optionmadonvi = 1") : QStringLiteral("optionmadonvi = 0");
    f[5] = quoted(QStringLiteral("mauso"), QStringLiteral("Mẫu ") + in.type.left(4).trimmed() + QStringLiteral("VRN"));
    const bool book = laSotonghop(in.type);
    // A book is signed once, at the end of its last volume. The other types ignore lastVolume and
    // get the signatures on each volume.
    if (book && !lastVolume)
        return f;
    // The order follows ChoKy: three caption slots, then preparer, accountant and signer. For a
    // book the captions are in 56 to 58 and the names in 53 to 55.
    const ChoKy cho = book ? ChoKy{56, 57, 58, 53, 54, 55} : ChoKy{40, 41, 42, 43, 44, 45};
    for (const auto &[slot, text] : Congthucchuky(p, cho))
        f[slot] = text;
    return f;
}

bool Insotonghop(ReportControl &r, const SotonghopIn &in, const std::function<bool(const QString &)> &yesno)
{
    AppState &s = app();
    Hosodonvi profile;
    Napthongtindonvi(s.DulieuHTTK, profile);
    const bool book = laSotonghop(in.type);
    // Without a callback both questions count as answered no, and a type that does not need a
    // question is not asked it.
    const bool grouping = book && yesno && yesno(QStringLiteral("Có muốn sắp xếp các báo cáo theo loại đơn vị không ?"));
    const bool separate = is(in.type, "B21-") && yesno && yesno(QStringLiteral("Có muốn in riêng từng loại tài sản không?"));
    const QList<TapSotonghop> volumes = Tapsotonghop(in.type, separate);
    if (volumes.isEmpty())
        return false;
    QString error;
    const QString source = Lapbangsotonghop(in, profile.tendonvi, grouping, &error);
    if (source.isEmpty()) {
        Hienthongbao(QStringLiteral("Gặp lỗi khi lập số liệu in báo cáo, báo cáo không được in:\n") + error, QStringLiteral("ok"));
        return false;
    }
    // Just the first volume's template is checked here, before the report control is touched.
    const QString first = s.Thumucchuongtrinh + QLatin1Char('/') + volumes.first().file;
    if (!QFileInfo(first).isFile()) {
        Hienthongbao(QStringLiteral("Không tìm thấy file '") + first
                         + QStringLiteral("'!\r\nCần copy lại file này từ đĩa gốc mới có thể in báo cáo này được."),
                     QStringLiteral("ok"));
        return false;
    }
    r.reset();
    r.bindQuery(s.DulieuHT, source);
    r.setMarginTop(marginTwips(in.margin));
    r.setMarginBottom(marginTwips(in.margin));
    // Blanks the slots before the first volume, covering the highest one used here, 58, so no
    // formula of an earlier report shows through.
    for (int slot = 0; slot <= 60; ++slot)
        r.setFormula(slot, QString());
    // Each preview is shifted so that the earlier ones remain visible: the third opens at top 210,
    // left 160.
    int top = 150, left = 80;
    for (int v = 0; v < volumes.size(); ++v) {
        const QMap<int, QString> formulas = Congthucsotonghop(in, profile, s.Niendo, v == volumes.size() - 1);
        for (auto it = formulas.cbegin(); it != formulas.cend(); ++it)
            r.setFormula(it.key(), it.value());
        r.setReportFileName(s.Thumucchuongtrinh + QLatin1Char('/') + volumes.at(v).file);
        r.setWindowTitle(volumes.at(v).title);
        r.setWindowTop(top);
        r.setWindowLeft(left);
        // A volume that fails ends the printing, and the later ones are not tried.
        if (!runReportOrTell(r))
            return false;
        top += 30;
        left += 40;
    }
    return true;
}
