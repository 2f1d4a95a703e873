/*
 * Connects the maintenance commands and the exit sequence of the main window to the functions that
 * do the work. Restore, export and exit run inside busy, which sets the pointer around them. The
 * backup receives a folder chooser and the exit a window closer as callbacks, so the dialogs and
 * windows are handled here.
 */
#include "maintenance/ui/MaintenanceCommands.h"

#include "app/BackupCopies.h"
#include "app/MainCommands.h"
#include "common/ui/FileChooser.h"
#include "common/ui/MousePointer.h"
#include "maintenance/ExitSequence.h"
#include "maintenance/ExportData.h"
#include "maintenance/FolderBackup.h"
#include "maintenance/RestoreFromBackup.h"
#include "maintenance/ui/ImportCommand.h"
#include "session/MainFrame.h"

#include <QApplication>
#include <QFileInfo>
#include <QMainWindow>

namespace {
QWidget *mainWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow *>(w) && w->isVisible())
            return w;
    return QApplication::activeWindow();
}

QString chooseBackupFolder(const QString &fileName)
{
    FileChoice choice;
    choice.title = QStringLiteral("Chọn thư mục để lưu các file dữ liệu tài chính");
    choice.folder = backupStartFolder();
    choice.file = fileName;
    choice.filters = {QStringLiteral("File Access (*.mdb *.MDB)")};
    choice.save = true;
    // Only the folder of the chosen path is used, so a file already there under that name needs no
    // question.
    choice.confirmOverwrite = false;
    const QString chosen = chooseFile(mainWindow(), choice);
    return chosen.isEmpty() ? QString() : QFileInfo(chosen).absolutePath();
}

void closeOtherWindows()
{
    QWidget *main = mainWindow();
    // The list is taken once, before a close can change the set of windows, and is walked from its
    // end.
    const QList<QWidget *> windows = QApplication::topLevelWidgets();
    for (auto it = windows.crbegin(); it != windows.crend(); ++it)
        if (*it != main && (*it)->isVisible())
            (*it)->close();
}

// Hourglass while the command runs; the message it ends with brings the arrow back.
template <typename F> void busy(F &&work)
{
    setHourglass();
    work();
    setNormalPointer();
}
} // namespace

void runProgramExit()
{
    busy([] { MDIForm_Unload(closeOtherWindows); });
}

void installMaintenanceCommands()
{
    // Not wrapped in busy, since this command opens a dialog through its callback.
    setCommandOpener(QStringLiteral("mnubackup"), [](const QString &) { mnubackup(chooseBackupFolder); });
    setCommandOpener(QStringLiteral("mnukhoiphucdulieu"), [](const QString &) { busy(Khoiphucdulieu); });
    setCommandOpener(QStringLiteral("mnuxuatdata"), [](const QString &) { busy(Xuatdulieu); });
    installImportCommand();
    setExitSequence(runProgramExit);
}
