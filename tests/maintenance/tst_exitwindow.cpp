/*
 * Closes the real main window twice, first with a work window that refuses and then with one that
 * agrees. The refusal must stop everything: the window stays visible, the data set open and no
 * generation is written. Only the second close may run the exit sequence.
 */
#include "app/MainCommands.h"
#include "DataSetFixture.h"
#include "main/ui/FrmMain.h"
#include "maintenance/GuardedCopy.h"
#include "maintenance/ui/MaintenanceCommands.h"
#include "session/AppState.h"
#include "session/MainFrame.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QtTest>

namespace {
// A work window that refuses to close while it edits.
class EditingWindow : public QWidget {
public:
    bool editing = true;
protected:
    void closeEvent(QCloseEvent *e) override
    {
        if (editing)
            e->ignore();
        else
            e->accept();
    }
};
} // namespace

// Closing the main window: work windows first, then the exit sequence.
class TestExitWindow : public QObject {
    Q_OBJECT
private slots:
    void refusingWorkWindowStopsTheExit()
    {
        DataSetFixture data;
        QVERIFY(data.isValid());
        installMaintenanceCommands();
        QVERIFY(hasCommandOpener("mnubackup"));
        QVERIFY(hasCommandOpener("mnukhoiphucdulieu"));
        QVERIFY(hasCommandOpener("mnuxuatdata"));
        // The pointer becomes null if closing destroys the window, and the delete at the end then
        // does nothing.
        QPointer<FrmMain> w = FrmMain::build();
        w->show();
        auto *editor = new EditingWindow;
        QMdiSubWindow *sub = w->workArea()->addSubWindow(editor);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->show();

        QVERIFY(!w->close());
        QVERIFY(w->isVisible());
        QVERIFY(app().DulieuTCCD.isOpen());
        QVERIFY(!QFileInfo::exists(generationFolder() + "/TCCD2026.MDB01"));

        // From the next close on the editor may be destroyed along with its subwindow, so it is
        // not used again.
        editor->editing = false;
        QVERIFY(w->close());
        QVERIFY(!app().DulieuTCCD.isOpen());
        QVERIFY(QFileInfo::exists(generationFolder() + "/TCCD2026.MDB01"));
        // The exit sequence is held outside the window, so it is cleared before the test ends.
        setExitSequence({});
        delete w;
    }
};

QTEST_MAIN(TestExitWindow)
#include "tst_exitwindow.moc"
