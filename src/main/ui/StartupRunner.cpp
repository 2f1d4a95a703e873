/*
 * Takes the program from launch to exit: it installs the keyboard handling and window hooks, opens
 * the data, logs the user in, builds the main window and runs the event loop. When runStartup()
 * returns false the loop is not entered, but the data set is closed all the same.
 */
#include "main/ui/StartupRunner.h"

#include "app/ActivityLog.h"
#include "app/BackupCopies.h"
#include "app/OpenDataSet.h"
#include "app/SessionHooks.h"
#include "app/Startup.h"
#include "app/ui/FrmLogin.h"
#include "common/ui/AccessKeys.h"
#include "common/ui/FileChooser.h"
#include "common/ui/KeyboardReturn.h"
#include "common/ui/StrayAltKeys.h"
#include "common/ui/TypedAheadKeys.h"
#include "common/ui/MousePointer.h"
#include "main/ui/FrmMain.h"
#include "main/ui/SessionWindows.h"
#include "platform/report/ui/ReportPreview.h"
#include "session/AppState.h"

#include <QApplication>

bool runStartup()
{
    AppState &s = app();
    initRunState();
    warnIfReportFolderMissing();
    readSettingsFiles();
    Datfonthethong(QStringLiteral("VK Sans Serif"));
    // The opening can succeed and an end still be requested, so both are tested.
    if (!checkAndOpenDataSet() || s.endRequested)
        return false;
    Timbansaoluu();

    FrmLogin::runUserLogin();
    // The login leaves its outcome in the session: no rights, or the text "thoi", stops here
    // before a main window exists.
    if (s.Quyennguoidung.isEmpty() || s.Noidungthongbao == QLatin1String("thoi"))
        return false;

    FrmMain *main = FrmMain::build();
    s.statusText = makerLine() + QStringLiteral(" - File dữ liệu : ") + s.FileTCCD;
    main->show();
    // The keyboard goes to the main window, also where no window manager gives it.
    main->activateWindow();
    refreshMainWindow();

    setHourglass();
    s.Tenbangchungtu = QStringLiteral("chungtu");
    s.Tenbangchitiet = QStringLiteral("chitietct");
    Napthongtinchung();
    openReferenceSets();
    s.Dangmonap = s.DangmoNSCD = s.DangmoTSCD = s.Dangmosodudaunam = s.Dangmovattu = s.Dangmohopthoai = false;
    setNormalPointer();
    createCalculator();
    return true;
}

int runProgram(QApplication &application)
{
    QApplication::setApplicationName(QStringLiteral("dumaret"));
    installVietnameseTexts();
    keepKeyboardAroundDialogs();
    endKeysInPopups();
    keepKeysTypedAhead();
    ignoreStrayAltLetters();
    pressAccessKeysAtOnce();
    ReportPreview::install();
    // Must come before runStartup(), which already needs the message and login windows.
    installSessionWindows();
    // A startup that was refused or cancelled ends with exit code 0, like a normal exit.
    const int code = runStartup() ? application.exec() : 0;
    // The databases close while Qt SQL is still there.
    closeDataSet();
    return code;
}
