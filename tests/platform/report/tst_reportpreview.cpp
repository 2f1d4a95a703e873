/*
 * Runs a report from a small template written to disk and checks the preview windows that open,
 * through their named child widgets and real key presses. Each test builds a ReportControl with
 * nine rows in two groups, runs it, looks up the resulting window among the application's
 * top-level widgets, and then navigates, exports, prints or closes it. The template is written
 * once and shared, while the windows are deleted after each test, so taking the first window found
 * gives the one just opened. The small-disk setup runs as a static initializer, before main.
 * Exports go through the modal save dialog, so the answer to it has to be queued before the key or
 * click that opens it.
 */
#include "SmallDisk.h"
#include "TestFolder.h"
#include "UserKeys.h"

#include "platform/report/ReportControl.h"
#include "platform/report/ui/ReportPreview.h"
#include "session/Thongbao.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QPrinter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

// A full disk made for real needs namespaces entered before Qt's threads start.
[[maybe_unused]] static const bool s_smallDisks = SmallDisk::enterNamespaces();

class TestReportPreview : public QObject {
    Q_OBJECT
private slots:
    // Runs once before the tests; the template path and the installed preview are used by the
    // tests that follow.
    void initTestCase();
    // Runs after each test and each data row, also after a failed one, so no window is carried
    // over into the next lookup.
    void cleanup();
    void eachRunOpensItsOwnPlacedWindow();
    void navigationZoomAndGroupTree();
    void printerAndPdfDrawThePages();
    void exportOnAFullDisk_data();
    void exportOnAFullDisk();
    void exportLeavesTheUsersFiles();
    void keysClose_data();
    void keysClose();
    void keysTurnAndScrollThePages();
    void wideReportFitsTheScreen();
private:
    QList<ReportPreview *> previews() const;
    ReportControl control(const QString &title);
    // Holds the templates and the PDF files written by the tests that need no special disk.
    TestFolder m_folder;
    QString m_template;
};

void TestReportPreview::initTestCase()
{
    QVERIFY(m_folder.isValid());
    m_template = m_folder.path() + QStringLiteral("/report/brds.rpt");
    QFile f(m_template);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The heights make the nine rows take at least three pages. A5 portrait is 210 mm high: the
    // first page holds the 8 mm group header, four 40 mm rows and the 6 mm footer (174 mm), as a
    // fifth row would need 214 mm. The second takes row 5, the second header and rows 6 to 8, and
    // row 9 is left for a third. Lower section heights could break the page count that the
    // navigation test asks for.
    f.write("paper A5 portrait\ngroup 1 nhom\n"
            "section groupheader 1 height=8\n  field nhom 0 0 80 8\n"
            "section detail height=40\n  field ten 0 0 80 8\n"
            "section pagefooter height=6\n  text \"Trang {page}\" 0 0 80 6\n");
    f.close();
    ReportPreview::install();
}

void TestReportPreview::cleanup()
{
    // previews() returns a list of its own, so deleting the windows does not disturb the list
    // being walked.
    qDeleteAll(previews());
}

QList<ReportPreview *> TestReportPreview::previews() const
{
    QList<ReportPreview *> out;
    // The search covers hidden windows too, and its order is not that of opening; a test with
    // several windows must tell them apart by something else, such as the title.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *p = qobject_cast<ReportPreview *>(w); p && w->objectName() == QLatin1String("frmReportPreview"))
            out << p;
    return out;
}

// Builds a control ready to run: rows 1 to 5 fall in "Nhóm 1" and 6 to 9 in "Nhóm 2", already in
// group order. Grouping is left to the test to switch on.
ReportControl TestReportPreview::control(const QString &title)
{
    ReportControl rc;
    rc.setReportFileName(m_template);
    rc.setWindowTitle(title);
    QVector<QVariantList> rows;
    for (int i = 1; i <= 9; ++i)
        rows << QVariantList{i <= 5 ? QStringLiteral("Nhóm 1") : QStringLiteral("Nhóm 2"), QStringLiteral("Dòng %1").arg(i)};
    rc.setRows(report::ReportRows({QStringLiteral("nhom"), QStringLiteral("ten")}, rows));
    return rc;
}

void TestReportPreview::eachRunOpensItsOwnPlacedWindow()
{
    ReportControl rc = control(QStringLiteral("So quy tien mat (Tap 1)"));
    rc.setWindowLeft(80);
    rc.setWindowTop(150);
    QVERIFY(rc.setAction(1));
    // The position is read back from the control and moved, so the second run also checks that the
    // first left it unchanged: 80 + 50 = 130 and 150 + 40 = 190.
    rc.setWindowLeft(rc.windowLeft() + 50);
    rc.setWindowTop(rc.windowTop() + 40);
    rc.setWindowTitle(QStringLiteral("So quy tien mat (Tap 2)"));
    QVERIFY(rc.setAction(1));
    const QList<ReportPreview *> w = previews();
    QCOMPARE(w.size(), 2);
    // Keyed by title, since the order of the windows found is not fixed.
    QMap<QString, QPoint> at;
    for (ReportPreview *p : w) {
        QVERIFY(p->isVisible());
        QVERIFY(!p->isModal());
        at.insert(p->windowTitle(), p->pos());
    }
    QCOMPARE(at.value(QStringLiteral("So quy tien mat (Tap 1)")), QPoint(80, 150));
    QCOMPARE(at.value(QStringLiteral("So quy tien mat (Tap 2)")), QPoint(130, 190));
}

void TestReportPreview::navigationZoomAndGroupTree()
{
    ReportControl rc = control(QStringLiteral("Danh sach"));
    rc.setGroupingFlag(true);
    QVERIFY(rc.run());
    ReportPreview *p = previews().value(0);
    QVERIFY(p);
    const int pages = p->pages().pageCount();
    QVERIFY(pages >= 3);
    auto *pageBox = p->findChild<QSpinBox *>(QStringLiteral("txtPage"));
    p->findChild<QToolButton *>(QStringLiteral("cmdNext"))->click();
    QCOMPARE(pageBox->value(), 2);
    p->findChild<QToolButton *>(QStringLiteral("cmdLast"))->click();
    // page() counts from 0 and the page box from 1, so the last of three pages is 2 here and 3 in
    // the box.
    QCOMPARE(p->page(), pages - 1);
    // Next on the last page must stay there, neither wrapping round nor running past the end.
    p->findChild<QToolButton *>(QStringLiteral("cmdNext"))->click();
    QCOMPARE(p->page(), pages - 1);
    p->findChild<QToolButton *>(QStringLiteral("cmdFirst"))->click();
    QCOMPARE(pageBox->value(), 1);

    QWidget *view = p->findChild<QWidget *>(QStringLiteral("pageView"));
    // Measured before the zoom changes; the doubling checked below holds only if the preview opens
    // at 100%. The two pixels of tolerance allow for rounding.
    const int width = view->width();
    auto *zoom = p->findChild<QComboBox *>(QStringLiteral("cboZoom"));
    zoom->setCurrentIndex(zoom->findText(QStringLiteral("200%")));
    QVERIFY(qAbs(view->width() - 2 * width) <= 2);

    auto *tree = p->findChild<QTreeWidget *>(QStringLiteral("treeGroups"));
    QVERIFY(tree->isVisible());
    QCOMPARE(tree->topLevelItemCount(), 2);
    QTreeWidgetItem *second = tree->topLevelItem(1);
    QCOMPARE(second->text(0), QStringLiteral("Nhóm 2"));
    // The signal is emitted directly, so the jump to the group is tested without depending on
    // where the tree draws its item.
    emit tree->itemClicked(second, 0);
    QVERIFY(p->pages().pageText(p->page()).contains(QStringLiteral("Nhóm 2")));
}

void TestReportPreview::printerAndPdfDrawThePages()
{
    ReportControl rc = control(QStringLiteral("Danh sach"));
    QVERIFY(rc.run());
    ReportPreview *p = previews().value(0);
    QVERIFY(p);
    // This run leaves the grouping flag unset, so the tree exists but must stay hidden.
    QVERIFY(!p->findChild<QTreeWidget *>(QStringLiteral("treeGroups"))->isVisible());
    const QString pdf = m_folder.path() + QStringLiteral("/xuat.pdf");
    QVERIFY(p->exportPdf(pdf));
    QFile f(pdf);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(f.readAll().startsWith("%PDF"));

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString printed = m_folder.path() + QStringLiteral("/in.pdf");
    printer.setOutputFileName(printed);
    printer.setFullPage(true);
    QVERIFY(p->printTo(printer));
    QVERIFY(QFile(printed).size() > 0);

    MessageRecorder rec;
    // The folder does not exist, so the export must return false and tell the user exactly once.
    QVERIFY(!p->exportPdf(m_folder.path() + QStringLiteral("/khongco/xuat.pdf")));
    QCOMPARE(rec.texts.size(), 1);
}

namespace {
// A file that cannot be opened reads as empty, so a missing file fails any comparison with real
// contents.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The modal dialog of type T once it has the keyboard, which the window
// manager gives it when it comes up; null when none comes.
template <class T>
T *modalWithKeyboard(int timeout = 5000)
{
    T *dialog = nullptr;
    // A modal dialog of another type casts to null, so the wait goes on until one of type T is up
    // or the time runs out.
    if (!QTest::qWaitFor([&dialog] { return (dialog = qobject_cast<T *>(QApplication::activeModalWidget())); }, timeout))
        return nullptr;
    // Keys go to the focus widget, so the dialog is activated when the focus is still elsewhere,
    // and returned only once the focus is inside it.
    if (!dialog->isAncestorOf(QApplication::focusWidget()))
        dialog->activateWindow();
    return QTest::qWaitFor([dialog] { return dialog->isAncestorOf(QApplication::focusWidget()); }) ? dialog : nullptr;
}

// The save dialog that "Xuất PDF..." opens gets the path typed and Enter;
// asked whether to replace the file there, "Yes" by its access key.
void answerSaveDialog(const QString &path)
{
    // Opening the dialog blocks the caller in a nested event loop, so the answer is queued first
    // and runs inside that loop. The path is captured by value because this function has returned
    // by then.
    QTimer::singleShot(0, [path] {
        QFileDialog *dialog = modalWithKeyboard<QFileDialog>();
        if (!dialog) {
            // An unexpected modal window is closed, so that the caller blocked behind it can go on
            // and fail its own checks.
            if (QWidget *other = QApplication::activeModalWidget())
                other->close();
            return;
        }
        // Selects the name already in the box, so the typed path replaces it instead of being
        // added to it.
        userkeys::press(Qt::Key_A, Qt::ControlModifier);
        userkeys::typeText(path);
        // The question comes up inside the key that accepts the dialog.
        QTimer::singleShot(0, [] {
            // Where no file is there to replace, no question comes and this gives up after two
            // seconds without pressing a key.
            if (modalWithKeyboard<QMessageBox>(2000))
                userkeys::alt('y');
        });
        userkeys::press(Qt::Key_Return);
        // A dialog still up after the wait, for instance because it refused the path, is closed so
        // the test does not hang.
        if (!QTest::qWaitFor([dialog] { return QApplication::activeModalWidget() != dialog; }))
            dialog->close();
    });
}
} // namespace

void TestReportPreview::exportOnAFullDisk_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("click") << QStringLiteral("click");
    QTest::newRow("Alt+X") << QStringLiteral("Alt+X");
}

// "Xuất PDF..." over an earlier export on a disk that fills while the file
// is written: told as not written, the earlier file as it was and nothing
// beside it; with room made, the same export writes it whole. A print to a
// PDF file is told the same way.
void TestReportPreview::exportOnAFullDisk()
{
    QFETCH(QString, way);
    ReportControl rc = control(QStringLiteral("Danh sach"));
    QVERIFY(rc.run());
    ReportPreview *p = previews().value(0);
    QVERIFY(p);
    p->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(p));
    SmallDisk disk(1024 * 1024);
    if (!disk.isValid())
        QSKIP(qPrintable(disk.why()));
    const QString pdf = disk.path() + QStringLiteral("/Danh sach.pdf");
    const QByteArray before("%PDF-1.4 an earlier export\n%%EOF\n");
    {
        // The inner block closes the file, and so flushes it, before the free space is set.
        QFile f(pdf);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(before), before.size());
    }
    QVERIFY(disk.leaveFree(4096));
    // Exports once in the way the data row names. answerSaveDialog comes before the click or key
    // in both branches, as neither returns while the dialog is up.
    const auto exportOnce = [&] {
        auto *button = p->findChild<QToolButton *>(QStringLiteral("cmdExport"));
        if (way == QLatin1String("click")) {
            answerSaveDialog(pdf);
            QTest::mousePress(button, Qt::LeftButton, {}, button->rect().center());
            QTest::mouseRelease(button, Qt::LeftButton, {}, button->rect().center());
        } else {
            // The keyboard back in the preview, as the window manager gives it.
            p->activateWindow();
            QTRY_VERIFY(p->isAncestorOf(QApplication::focusWidget()));
            answerSaveDialog(pdf);
            QVERIFY(userkeys::alt('x'));
        }
        QTRY_VERIFY(!QApplication::activeModalWidget());
    };
    // Hidden files are listed too, so a leftover temporary file with a leading dot would show. The
    // ".day" file is left out: it takes up the disk's room and is removed later to free it.
    const auto filesThere = [&] {
        QStringList files = QDir(disk.path()).entryList(QDir::Files | QDir::Hidden);
        files.removeAll(QStringLiteral(".day"));
        return files;
    };
    // Each message about the preview belongs to it.
    QList<QWidget *> owners;
    // Wraps the current presenter to note which window each message belongs to, then passes the
    // message on. It must be called after the MessageRecorder is made, so that the recorder still
    // gets the text. The previous presenter is known only once setMessagePresenter returns, so the
    // lambda reaches it through a shared pointer filled in afterwards.
    const auto ownersKept = [&] {
        auto recording = std::make_shared<MessagePresenter>();
        *recording = setMessagePresenter([&owners, recording](const QString &text, const QString &kind) {
            owners << ReportPreview::telling();
            return (*recording)(text, kind);
        });
    };
    {
        MessageRecorder rec;
        ownersKept();
        exportOnce();
        QCOMPARE(rec.texts.size(), 1);
        QVERIFY2(rec.texts[0].startsWith(QStringLiteral("Không ghi được hết file PDF '") + pdf), qPrintable(rec.texts[0]));
        // The message must also say that the earlier file was kept, which the next checks confirm
        // on the disk.
        QVERIFY(rec.texts[0].endsWith(QStringLiteral("đã có từ trước được giữ nguyên.")));
    }
    QCOMPARE(fileBytes(pdf), before);
    QCOMPARE(filesThere(), QStringList{QFileInfo(pdf).fileName()});

    // A print to a file meets the same disk.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(disk.path() + QStringLiteral("/in.pdf"));
    {
        MessageRecorder rec;
        ownersKept();
        QVERIFY(!p->printTo(printer));
        QCOMPARE(rec.texts.size(), 1);
        QVERIFY2(rec.texts[0].startsWith(QStringLiteral("Không ghi được hết file PDF")), qPrintable(rec.texts[0]));
    }
    // The failed print leaves no partial "in.pdf" behind; only the earlier export is listed.
    QCOMPARE(filesThere(), QStringList{QFileInfo(pdf).fileName()});
    // One entry from the failed export and one from the failed print.
    QCOMPARE(owners, (QList<QWidget *>{p, p}));

    // Room made: the export asked again writes the whole file.
    QVERIFY(QFile::remove(disk.path() + QStringLiteral("/.day")));
    {
        MessageRecorder rec;
        exportOnce();
        QCOMPARE(rec.texts, QStringList());
    }
    const QByteArray written = fileBytes(pdf);
    QVERIFY(written.startsWith("%PDF") && written.trimmed().endsWith("%%EOF"));
    // The same printer, still set to "in.pdf", succeeds now that there is room.
    QVERIFY(p->printTo(printer));
    QVERIFY(fileBytes(printer.outputFileName()).trimmed().endsWith("%%EOF"));
}

// "Xuất PDF..." over an earlier export beside the user's own files named
// like it: each stays byte for byte, and nothing else is left there.
void TestReportPreview::exportLeavesTheUsersFiles()
{
    ReportControl rc = control(QStringLiteral("Danh sach"));
    QVERIFY(rc.run());
    ReportPreview *p = previews().value(0);
    QVERIFY(p);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString pdf = dir.filePath(QStringLiteral("So quy.pdf"));
    // Expected contents by path. The export target is taken out further down because it is meant
    // to be replaced, which leaves four files to compare.
    QHash<QString, QByteArray> mine;
    for (const char *name : {"So quy.pdf", "So quy.pdf.backup", "So quy.pdf.ban001", "So quy.pdf.200901",
                             ".So quy.pdf.abcdef"}) {
        const QString path = dir.filePath(QString::fromUtf8(name));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Each file holds its own name, so files swapped or renamed over one another would be
        // noticed.
        mine[path] = QByteArray("my own notes: ") + name;
        f.write(mine[path]);
    }
    mine.remove(pdf);
    p->activateWindow();
    QTRY_VERIFY(p->isAncestorOf(QApplication::focusWidget()));
    MessageRecorder rec;
    answerSaveDialog(pdf);
    QVERIFY(userkeys::alt('x'));
    QTRY_VERIFY(!QApplication::activeModalWidget());
    QCOMPARE(rec.texts, QStringList());
    const QByteArray written = fileBytes(pdf);
    // The old contents began with "my own notes", so this start shows that the file was really
    // replaced.
    QVERIFY(written.startsWith("%PDF") && written.trimmed().endsWith("%%EOF"));
    for (auto it = mine.cbegin(); it != mine.cend(); ++it)
        QCOMPARE(fileBytes(it.key()), it.value());
    // Four kept files and the new PDF make five; a leftover, hidden or not, would raise the count.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), mine.size() + 1);
}

void TestReportPreview::keysClose_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Esc") << int(Qt::Key_Escape) << int(Qt::NoModifier);
    QTest::newRow("Alt+N, the access key of Đóng") << int(Qt::Key_N) << int(Qt::AltModifier);
}

void TestReportPreview::keysClose()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    ReportControl rc = control(QStringLiteral("Danh sach"));
    QVERIFY(rc.run());
    // Closing may delete the window, so a guarded pointer is used and the wait accepts either a
    // null pointer or a hidden window.
    QPointer<ReportPreview> p = previews().value(0);
    QVERIFY(p);
    p->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(p));
    // The key goes to the page-number box, so closing must work even while an input field has the
    // keyboard.
    QTest::keyClick(p->findChild<QSpinBox *>(QStringLiteral("txtPage")), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QTRY_VERIFY(!p || !p->isVisible());
}

// The keyboard starts on the page: Down scrolls it, PgDn and Ctrl+End turn
// the pages; the page-number box changes only with them.
void TestReportPreview::keysTurnAndScrollThePages()
{
    ReportControl rc = control(QStringLiteral("Danh sach"));
    QVERIFY(rc.run());
    QPointer<ReportPreview> p = previews().value(0);
    QVERIFY(p);
    p->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(p));
    auto *scroll = p->findChild<QScrollArea *>();
    // isAncestorOf does not count the widget itself, so focus on the scroll area is checked
    // separately.
    QTRY_VERIFY(QApplication::focusWidget() == scroll || scroll->isAncestorOf(QApplication::focusWidget()));
    auto *pageBox = p->findChild<QSpinBox *>(QStringLiteral("txtPage"));
    // The page must be taller than the view, otherwise Down would have nothing to scroll and the
    // next check would mean nothing.
    QVERIFY(scroll->verticalScrollBar()->maximum() > 0);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QVERIFY(scroll->verticalScrollBar()->value() > 0);
    QCOMPARE(p->page(), 0);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown);
    QCOMPARE(p->page(), 1);
    QCOMPARE(pageBox->value(), 2);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(p->page(), p->pages().pageCount() - 1);
    QCOMPARE(pageBox->value(), p->pages().pageCount());
}

// A sheet wider than the screen: the window stays within the screen's
// width, its close button with it.
void TestReportPreview::wideReportFitsTheScreen()
{
    const QString wide = m_folder.path() + QStringLiteral("/report/brrong.rpt");
    QFile f(wide);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("paper A3 landscape\nsection detail height=10\n  field ten 0 0 400 8\n");
    f.close();
    ReportControl rc = control(QStringLiteral("Rong"));
    rc.setReportFileName(wide);
    // Starts the window well to the right, so a sheet 420 mm wide would easily run off the screen
    // if the position and width were taken as asked.
    rc.setWindowLeft(300);
    QVERIFY(rc.setAction(1));
    ReportPreview *p = previews().value(0);
    QVERIFY(p);
    const QRect room = p->screen()->availableGeometry();
    // QRect::right() is left + width - 1, hence the + 1: on a screen 1920 pixels wide starting at
    // 0 it gives 1920, and a window at 300 may be up to 1620 wide.
    QVERIFY2(p->x() >= room.left() && p->x() + p->width() <= room.right() + 1,
             qPrintable(QStringLiteral("%1 + %2").arg(p->x()).arg(p->width())));
    auto *close = p->findChild<QToolButton *>(QStringLiteral("cmdClose"));
    QVERIFY(close->isVisible());
    QVERIFY(p->rect().contains(close->geometry()));
}

QTEST_MAIN(TestReportPreview)
#include "tst_reportpreview.moc"
