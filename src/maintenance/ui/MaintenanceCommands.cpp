#include "maintenance/ui/MaintenanceCommands.h"

#include "app/MainCommands.h"
#include "common/ui/MousePointer.h"
#include "maintenance/ExitSequence.h"
#include "maintenance/ExportData.h"
#include "maintenance/FolderBackup.h"
#include "maintenance/RestoreFromBackup.h"
#include "maintenance/ui/ImportCommand.h"
#include "session/MainFrame.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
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
    const QString chosen = QFileDialog::getSaveFileName(
        mainWindow(), QStringLiteral("Chon thu muc de luu cac file du lieu tai chinh"),
        QDir::homePath() + QLatin1Char('/') + fileName, QStringLiteral("File Access(*.mdb)"), nullptr,
        QFileDialog::DontConfirmOverwrite);
    return chosen.isEmpty() ? QString() : QFileInfo(chosen).absolutePath();
}

void closeOtherWindows()
{
    QWidget *main = mainWindow();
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
    setCommandOpener(QStringLiteral("mnubackup"), [](const QString &) { mnubackup(chooseBackupFolder); });
    setCommandOpener(QStringLiteral("mnukhoiphucdulieu"), [](const QString &) { busy(Khoiphucdulieu); });
    setCommandOpener(QStringLiteral("mnuxuatdata"), [](const QString &) { busy(Xuatdulieu); });
    installImportCommand();
    setExitSequence(runProgramExit);
}
