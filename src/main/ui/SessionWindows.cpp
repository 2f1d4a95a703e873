/*
 * Hands callbacks to the lower layers and the command table, so that code without windows can show
 * a message, ask for the administrator login or open a form. runProgram() calls it before the main
 * window is built, so callbacks that need that window ask for the current one when they run.
 */
#include "main/ui/SessionWindows.h"

#include "app/MainCommands.h"
#include "app/Rights.h"
#include "app/SessionHooks.h"
#include "app/ui/FrmChondulieu.h"
#include "app/ui/FrmLogin.h"
#include "app/ui/FrmNiendoketoan.h"
#include "assets/ui/AssetCommands.h"
#include "balances/BookLock.h"
#include "balances/ui/FrmSodudaunam.h"
#include "balances/ui/MaterialsCommands.h"
#include "balances/YearEndCarry.h"
#include "books/ui/FrmInso.h"
#include "budget/ui/NSCDCommands.h"
#include "catalogs/ui/ListOpeners.h"
#include "common/AmountWords.h"
#include "common/Dsthamkhao.h"
#include "common/ui/FrameThaythe.h"
#include "common/ui/FrmTbao.h"
#include "common/ui/Maytinh.h"
#include "main/Thongtinchung.h"
#include "main/ui/FrmMain.h"
#include "maintenance/ui/MaintenanceCommands.h"
#include "platform/report/ReportFormula.h"
#include "search/ui/SearchCommands.h"
#include "session/AppState.h"
#include "vouchers/ui/VoucherCommands.h"

#include <QFrame>
#include <QVBoxLayout>

void installSessionWindows()
{
    FrmTbao::install();
    report::setAmountSpeller(Sotienbangchu);
    setAdminLoginHandler([] {
        // The result of the login window is read from the session text, so it can only be returned
        // after this call has ended.
        FrmLogin::runAdminLogin(FrmMain::current());
        return app().Noidungthongbao;
    });
    setReferenceSetsOpener([] { Mobangthamkhao(); });
    setCalculatorCreator([] { taoBangtinh(FrmMain::current()); });
    setBudgetIndexListReloader([](const QString &sql) {
        // The shared set is replaced before the reload is called, so the new rows are already in
        // place by then.
        ds().DsMLNSCD = Recordset::fromQuery(app().DulieuHTTK, sql);
        Naplaidanhmuc(QStringLiteral("bangmlnscd"));
    });
    setCommandOpener(QStringLiteral("maytinh"), [](const QString &) { Momaytinh(QString()); });
    FrmChondulieu::setReplacementModeLoader([](FrmChondulieu &w) {
        auto *layout = new QVBoxLayout(w.replacementFrame());
        layout->setContentsMargins(0, 0, 0, 0);
        // The data-file window's frame owns this one, and the connection below ends when either
        // side is destroyed.
        auto *frame = new FrameThaythe(w.replacementFrame());
        layout->addWidget(frame);
        QObject::connect(frame, &FrameThaythe::ketthuc, &w, &FrmChondulieu::closeWindow);
    });
    setCommandOpener(QStringLiteral("mnuthayndungtkhao"),
                     [](const QString &) { FrmChondulieu::open(QStringLiteral("thaydulieuketoan")); });
    setCommandOpener(QStringLiteral("mnuniendokt"),
                     [](const QString &) { FrmNiendoketoan::changeFiscalYear(FrmMain::current()); });
    setCommandOpener(QStringLiteral("mnuchondulieu"),
                     [](const QString &) { FrmChondulieu::open(QStringLiteral("chonfiledulieu")); });
    struct Restore {
        const char *command, *mode, *title;
    };
    static const Restore restores[] = {
        {"mnukhoiphuc3", "khoiphucdulieuTCCD", "Khôi phục file TCCD20xx.MDB"},
        {"mnukhoiphuc2", "khoiphucdulieuVTTS", "Khôi phục file VTTS.MDB"},
        {"mnukhoiphuc1", "khoiphucdulieuHT", "Khôi phục file HT20xx.MDB"},
    };
    for (const Restore &r : restores) {
        // The handler runs long after the loop has moved on, so it captures strings of its own by
        // value.
        const QString mode = QString::fromLatin1(r.mode);
        // The titles hold Vietnamese letters of several bytes. Read as Latin-1, the "ụ" in "phục"
        // would become three wrong characters; the command and mode names are plain ASCII.
        const QString title = QString::fromUtf8(r.title);
        setCommandOpener(QString::fromLatin1(r.command),
                         [mode, title](const QString &) { FrmChondulieu::open(mode, title); });
    }
    setCommandOpener(QStringLiteral("mnunapsuasodudaunam"), [](const QString &) { FrmSodudaunam::open(); });
    setCommandOpener(QStringLiteral("mnuchuyensodu"), [](const QString &) { chuyensodu(QStringLiteral("taikhoan")); });
    setCommandOpener(QStringLiteral("mnukhoiphucsodu"), [](const QString &) { Khoiphucsodu(); });
    setCommandOpener(QStringLiteral("mnukhoasoketoan"), [](const QString &) {
        // The date dialog is passed as a function, so it opens only when Khoasoketoan() calls it.
        Khoasoketoan([] { return FrmNiendoketoan::chooseLockDate(FrmMain::current()); });
    });
    setCommandOpener(QStringLiteral("inso"), [](const QString &) { FrmInso::open(); });
    installCatalogOpeners();
    installMaintenanceCommands();
    installVoucherCommands();
    installSearchCommands();
    installAssetCommands();
    installMaterialsCommands();
    installNSCDCommands();
    // At program start there is no main window yet and this is skipped. With a window already
    // open, its commands are brought up to date with the handlers just registered.
    if (FrmMain *w = FrmMain::current())
        w->updateCommandStates();
}
