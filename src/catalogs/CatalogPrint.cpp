/*
 * Turns a list kind into a print job and then runs such a job. budgetIndexPrint and codeListPrint
 * only fill a CatalogPrint with template, formula texts and row query and touch neither report nor
 * database. runCatalogPrint loads that job into the ReportControl and starts it, so a query that
 * does not work shows up there and not while the job is built.
 */
#include "catalogs/CatalogPrint.h"

#include "platform/report/ReportControl.h"

CatalogPrint budgetIndexPrint(BudgetIndexKind kind, const QString &listSource)
{
    const QString title = budgetIndexTable(kind).printTitle;
    if (kind == BudgetIndexKind::LoaiKhoan)
        return {QStringLiteral("brmlloaikhoan.rpt"), {title}, loaikhoanPrintSource()};
    return {QStringLiteral("brmlns.rpt"), {title}, listSource};
}

CatalogPrint codeListPrint(CodeListKind kind, const QString &listSource, const QStringList &captions)
{
    static const char *const names[] = {"ftentaikhoan", "fmataikhoan", "fsonhom", "fchutat", "fdonvitinh"};
    CatalogPrint p;
    switch (kind) {
    case CodeListKind::Accounts:
        p = {QStringLiteral("brtaikhoan.rpt"), {QStringLiteral("ftieude = 'Danh mục tài khoản'")}, listSource};
        break;
    // listSource is not used here: the query reads the whole of loaits in code order and gives its
    // columns the names the accounts use.
    case CodeListKind::AssetCategories:
        // The rate as the number typed: 12500 prints 12.5.
        p = {QStringLiteral("brtaikhoan4.rpt"),
             {QStringLiteral("ftieude = 'danh mục TSCĐ và dụng cụ lâu bền'")},
             QStringLiteral("select Chutat, lachitiet, cothesua, maloaits as Mataikhoan, tenloaits as Tentaikhoan, "
                            "tylehaomon/1000.0 as chuyensodu, Donvitinh from loaits order by maloaits")};
        break;
    // listSource is wrapped as a subquery, so it must be a complete select whose columns include
    // Mataikhoan, Tentaikhoan, chutat and Donvitinh.
    case CodeListKind::Materials:
        // The list has no third value; the template's column stays empty.
        p = {QStringLiteral("brtaikhoan.rpt"), {QStringLiteral("ftieude = 'danh mục vật tư, hàng hoá'")},
             QStringLiteral("select Mataikhoan, Tentaikhoan, '' as chuyensodu, chutat, Donvitinh from (")
                 + listSource + QStringLiteral(")")};
        break;
    }
    // The title already fills slot 0, so these five land in slots 1 to 5; value(i) gives an empty
    // caption when the list is shorter, which keeps the slots aligned.
    for (int i = 0; i < 5; ++i)
        p.formulas << QLatin1String(names[i]) + QStringLiteral(" = '") + captions.value(i) + QLatin1Char('\'');
    return p;
}

bool runCatalogPrint(ReportControl &rc, Database &db, const QString &programFolder, const CatalogPrint &p,
                     QString *error)
{
    const QString title = rc.windowTitle();   // the caller's title stays
    rc.reset();
    rc.setWindowTitle(title);
    rc.setReportFileName(programFolder + QStringLiteral("/report/") + p.templateName);
    if (!rc.testTemplate()) {
        error->clear();   // the missing file was told already
        return false;
    }
    for (int i = 0; i < p.formulas.size(); ++i)
        rc.setFormula(i, p.formulas.at(i));
    rc.bindQuery(db, p.source);
    if (rc.setAction(1))   // runs the report once, into one preview
        return true;
    *error = rc.lastError();
    return false;
}
