#include "maintenance/ui/ImportCommand.h"

#include "app/MainCommands.h"
#include "common/ui/FrmTbao.h"
#include "common/ui/MousePointer.h"
#include "maintenance/import/ImportDriver.h"
#include "session/Thongbao.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QMainWindow>

namespace {
QWidget *mainWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow *>(w) && w->isVisible())
            return w;
    return QApplication::activeWindow();
}

QString chooseImportFile()
{
    setNormalPointer();
    QFileDialog dialog(mainWindow(), QStringLiteral("Chon file du lieu tai chinh tai san CD"), QDir::homePath());
    dialog.setObjectName(QStringLiteral("CommonDialog1"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters({QStringLiteral("File TCCDxxxx.MDB, VTTS.MDB, HTxxxx.MDB (*.MDB *.mdb *.MDB0? *.mdb0?)"),
                           QStringLiteral("All (*)")});
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    const QString chosen = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()
                               ? dialog.selectedFiles().first()
                               : QString();
    if (QWidget *main = mainWindow())
        main->activateWindow();
    if (!chosen.isEmpty())
        setHourglass();
    return chosen;
}

void showYearNotice(const QString &text)
{
    static bool shown = false;
    if (text.isEmpty()) {
        if (shown)
            closeNotice();
        shown = false;
        setNormalPointer();
        return;
    }
    setHourglass();
    if (!shown)
        Hienthongbao(text, QStringLiteral("thong bao"));
    shown = true;
    FrmTbao::setNoticeText(text);
}
} // namespace

ImportUi importWindows()
{
    return {chooseImportFile, showYearNotice};
}

void installImportCommand()
{
    setCommandOpener(QStringLiteral("mnunhapdata"), [](const QString &) {
        mnunhapdata_Click(importWindows());
        setNormalPointer();
    });
}
