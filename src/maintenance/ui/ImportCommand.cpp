/*
 * Gives the data import its windows: a file chooser and a year notice, handed over in ImportUi so
 * that the import can call them without knowing any widget. The command opener passes them to
 * mnunhapdata_Click and restores the normal pointer when that returns. The notice keeps its state
 * between calls, so an empty text has to end each run of notices.
 */
#include "maintenance/ui/ImportCommand.h"

#include "app/MainCommands.h"
#include "common/ui/FileChooser.h"
#include "common/ui/FrmTbao.h"
#include "common/ui/MousePointer.h"
#include "maintenance/import/ImportDriver.h"
#include "session/AppState.h"
#include "session/Thongbao.h"

#include <QApplication>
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
    FileChoice choice;
    choice.title = QStringLiteral("Chọn file dữ liệu tài chính tài sản CĐ");
    choice.folder = app().Thumucdata;
    choice.filters = {QStringLiteral("File TCCDxxxx.MDB, VTTS.MDB, HTxxxx.MDB (*.MDB *.mdb *.MDB0? *.mdb0?)"),
                      QStringLiteral("Tất cả các file (*)")};
    const QString chosen = chooseFile(mainWindow(), choice);
    // A cancelled choice leaves the normal pointer in place.
    if (!chosen.isEmpty())
        setHourglass();
    return chosen;
}

void showYearNotice(const QString &text)
{
    // The first text opens the notice and later ones replace its text.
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
