#include "EndRecorder.h"
#include "TestFolder.h"

#include "app/Rights.h"
#include "app/SettingsFiles.h"
#include "app/Startup.h"
#include "main/MainCommands.h"
#include "main/ui/FrmMain.h"
#include "main/ui/SessionWindows.h"
#include "session/AppState.h"

#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QtTest>

#include <memory>

// Every work window, opened by its command inside the main window's work
// area, shows whole: at least its least size, inside the work area, every
// control inside its parent and every caption unclipped.
class TestWorkWindows : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init() { m_ends = std::make_unique<EndRecorder>(); }
    void cleanup();
    void opensWholeInsideTheWorkArea_data();
    void opensWholeInsideTheWorkArea();

private:
    TestFolder *m_folder = nullptr;
    MessageRecorder *m_messages = nullptr;
    std::unique_ptr<EndRecorder> m_ends;
};

namespace {
QString describe(const QWidget *w)
{
    return QStringLiteral("%1 (%2)").arg(w->objectName(), QLatin1String(w->metaObject()->className()));
}
} // namespace

void TestWorkWindows::initTestCase()
{
    m_folder = new TestFolder;
    QVERIFY(m_folder->isValid());
    initRunState();
    readSettingsFiles();
    QVERIFY(checkAndOpenDataSet());
    installSessionWindows();
    m_messages = new MessageRecorder;
    app().Quyennguoidung = QStringLiteral("QKs-Ts-Ns");
    setAdminLoginHandler([] {
        app().Quyenquantri = QStringLiteral("QKs-Ts-Ns");
        return QString();
    });
    FrmMain *main = FrmMain::build();
    main->show();
    QVERIFY(QTest::qWaitForWindowExposed(main));
}

void TestWorkWindows::cleanupTestCase()
{
    delete FrmMain::current();
    AppState &s = app();
    for (Database *db : {&s.DulieuTCCD, &s.DulieuHTTK, &s.DulieuHTTKlocal, &s.DulieuVTTS, &s.DulieuHT})
        db->close();
    delete m_messages;
    delete m_folder;
}

void TestWorkWindows::cleanup()
{
    if (FrmMain *main = FrmMain::current())
        main->workArea()->closeAllSubWindows();
    app().Dangmohopthoai = false;
    m_messages->texts.clear();
}

void TestWorkWindows::opensWholeInsideTheWorkArea_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("centred");
    QTest::newRow("data-set choice") << "mnuchondulieu" << true;
    QTest::newRow("restore finance file") << "mnukhoiphuc3" << false;
    QTest::newRow("restore fixed-assets file") << "mnukhoiphuc2" << false;
    QTest::newRow("restore reference file") << "mnukhoiphuc1" << false;
    QTest::newRow("replacement") << "mnuthayndungtkhao" << false;
    QTest::newRow("voucher entry") << "nap" << false;
}

void TestWorkWindows::opensWholeInsideTheWorkArea()
{
    QFETCH(QString, command);
    QFETCH(bool, centred);
    QMdiArea *area = FrmMain::current()->workArea();
    QVERIFY(runCommand(command));
    QCOMPARE(m_messages->texts, QStringList());
    QCOMPARE(area->subWindowList().size(), 1);
    QMdiSubWindow *sub = area->subWindowList().first();
    QVERIFY(sub->isVisible());
    QWidget *window = sub->widget();

    const QSize least = window->minimumSizeHint().expandedTo(window->minimumSize());
    QVERIFY(!least.isEmpty());
    QVERIFY2(window->width() >= least.width() && window->height() >= least.height(),
             qPrintable(QStringLiteral("%1x%2 < %3x%4")
                            .arg(window->width()).arg(window->height()).arg(least.width()).arg(least.height())));
    const QRect viewport = area->viewport()->rect();
    QVERIFY2(viewport.contains(sub->geometry()), qPrintable(QStringLiteral("frame %1,%2 %3x%4 outside %5x%6")
                                                                .arg(sub->x()).arg(sub->y())
                                                                .arg(sub->width()).arg(sub->height())
                                                                .arg(viewport.width()).arg(viewport.height())));
    if (centred) {
        const QPoint off = sub->geometry().center() - viewport.center();
        QVERIFY(qAbs(off.x()) <= 1 && qAbs(off.y()) <= 1);
    } else {
        QCOMPARE(sub->pos(), QPoint(0, 0));
    }

    int shown = 0;
    for (QWidget *c : window->findChildren<QWidget *>()) {
        if (c->isWindow() || !c->isVisibleTo(window))
            continue;
        ++shown;
        QVERIFY2(c->parentWidget()->rect().contains(c->geometry()), qPrintable(describe(c) + " sticks out"));
        auto *label = qobject_cast<QLabel *>(c);
        if (!label || label->text().isEmpty())
            continue;
        const int needed = label->wordWrap() ? label->heightForWidth(label->width()) : label->sizeHint().height();
        QVERIFY2(needed <= label->height(), qPrintable(describe(c) + " is cut off at the bottom: " + label->text()));
        if (!label->wordWrap())
            QVERIFY2(label->sizeHint().width() <= label->width(), qPrintable(describe(c) + " is cut off: " + label->text()));
    }
    QVERIFY(shown > 5);
}

QTEST_MAIN(TestWorkWindows)
#include "tst_workwindows.moc"
