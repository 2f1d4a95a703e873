/*
 * Opens the editors of the coded catalog lists and ties some of them to menu commands. Two helpers
 * do the common work, one for the budget index window and one for the account window, and hand the
 * query, the shared recordset and a key to showListEditor(). The public openers differ in the
 * table, query and recordset they pass.
 */
#include "catalogs/ui/CodeListOpeners.h"

#include "app/MainCommands.h"
#include "catalogs/ui/FrmMLNSNN.h"
#include "catalogs/ui/FrmTaikhoan.h"
#include "catalogs/ui/ListOpeners.h"
#include "common/Dsthamkhao.h"
#include "session/AppState.h"

#include <QApplication>

namespace {
// The window is a local object and lives no longer than this call. The title also supplies the
// status text.
void openBudgetIndex(const QString &title, const QString &source, Recordset *shared, const QString &key)
{
    FrmMLNSNN w(QApplication::activeWindow());
    w.setTitle(title);
    w.setStatus(QStringLiteral("Xem ") + title);
    showListEditor(w, app().DulieuHTTK, budgetListTable(w.kind()), source, shared, key);
}

void openCodeList(const QString &table, const QString &source, Recordset *shared, const QString &key)
{
    FrmTaikhoan w(QApplication::activeWindow());
    w.setList(table);
    showListEditor(w, app().DulieuHTTK, codeListStoreTable(w.kind()), source, shared, key);
}
} // namespace

void Napsuamlnscd()
{
    const AppState &s = app();
    // Donvichung is tested first, so it wins when both flags are set and lists rows marked in
    // either column. With neither flag set, the ketoan rows are listed.
    const QString source =
        s.Donvichung  ? QStringLiteral("select * from MLNSCD where ketoansnct>0 or ketoan>0 order by muc, tieumuc ")
        : s.DonviSNCT ? QStringLiteral("select * from MLNSCD where ketoansnct>0 order by muc, tieumuc ")
                      : QStringLiteral("select * from MLNSCD where ketoan>0 order by muc, tieumuc ");
    openBudgetIndex(QStringLiteral("Mục lục ngân sách CĐ"), source, &ds().DsMLNSCD, QStringLiteral("BangMLNSCD"));
}

void NapsuaMLNSNN()
{
    openBudgetIndex(QStringLiteral("Mục lục ngân sách NN"),
                    QStringLiteral("select * from MLNSNN order by nhom, tieunhom, muc, tieumuc"), &ds().DsMLNSNN,
                    QStringLiteral("BangMLNSNN"));
}

void Napsualoaikhoan()
{
    openBudgetIndex(QStringLiteral("danh mục loại, khoản NSNN"),
                    QStringLiteral("select * from loaikhoan order by loai,khoan"), &ds().Dsloaikhoan,
                    QStringLiteral("Bangloaikhoan"));
}

void Napsuataikhoan()
{
    openCodeList(QStringLiteral("taikhoan"), QStringLiteral("select * from taikhoan order by mataikhoan"),
                 &ds().Dstaikhoan, QStringLiteral("Bangtaikhoan"));
}

void Napsualoaits()
{
    // The asset category columns are renamed to those of the account list because both lists share
    // one window. The code arrives as Mataikhoan, the name as Tentaikhoan and the rate text as
    // chuyensodu; a changed alias would break that match.
    openCodeList(QStringLiteral("loaits"),
                 QStringLiteral("select id, Chutat, lachitiet, cothesua, maloaits as Mataikhoan, "
                                "tenloaits as Tentaikhoan, strtylehaomon as chuyensodu,tylehaomon, Donvitinh "
                                "from loaits order by maloaits"),
                 &ds().Dsloaits, QStringLiteral("BangloaiTS"));
}

void Napsualoaivattu()
{
    // The same renaming serves this list, which selects no rate columns.
    openCodeList(QStringLiteral("loaivattu"),
                 QStringLiteral("select id, Chutat, lachitiet, cothesua, mavt as Mataikhoan, "
                                "tenvt as Tentaikhoan, Donvitinh from loaivattu order by mavt"),
                 &ds().Dsloaivattu, QStringLiteral("BangloaiVT"));
}

void installCodeListOpeners()
{
    // The command argument is ignored, since these openers take no parameter.
    setCommandOpener(QStringLiteral("mnunscd"), [](const QString &) { Napsuamlnscd(); });
    setCommandOpener(QStringLiteral("mnutaikhoan"), [](const QString &) { Napsuataikhoan(); });
    setCommandOpener(QStringLiteral("mnutscd"), [](const QString &) { Napsualoaits(); });
}
