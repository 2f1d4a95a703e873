#include "CommandWays.h"
#include "TestFolder.h"
#include "ScreenInput.h"
#include "VoucherWindowHarness.h"

#include "catalogs/ui/CodeListOpeners.h"
#include "catalogs/ui/ListOpeners.h"
#include "catalogs/ui/NamePickers.h"
#include "common/ui/AccessKeys.h"
#include "common/ui/KeyboardReturn.h"
#include "platform/report/ui/ReportPreview.h"
#include "session/AppState.h"
#include "vouchers/print/ui/VoucherPrintCommand.h"
#include "vouchers/ui/NapLineGrid.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <functional>

namespace {
QList<ReportPreview *> previews()
{
    QList<ReportPreview *> open;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *p = qobject_cast<ReportPreview *>(w); p && p->isVisible())
            open << p;
    return open;
}

QDialog *modalNamed(const QString &name)
{
    auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget());
    return d && d->objectName() == name ? d : nullptr;
}

// A print from a window on the screen, given `way`, then its
// preview's "Đóng" clicked. Empty when all went as a user expects, else
// what did not.
QString printAndClose(QWidget *window, const QString &way)
{
    if (!QTest::qWaitForWindowActive(window))
        return QStringLiteral("the window never became active");
    auto *print = window->findChild<QPushButton *>(QStringLiteral("Cmdin"));
    if (!print || !print->isEnabled())
        return QStringLiteral("no print command");
    if (!commandway::give(print, way))
        return QStringLiteral("the print command was not given");
    if (!QTest::qWaitFor([] { return !previews().isEmpty(); }))
        return QStringLiteral("no preview opened");
    QTest::qWait(200);
    if (previews().size() != 1)
        return QStringLiteral("%1 previews opened for one print").arg(previews().size());
    QPointer<ReportPreview> preview = previews().constFirst();
    // In front, with the keyboard, while the window waits.
    if (!QTest::qWaitFor([&] { return QApplication::activeWindow() == preview; }))
        return QStringLiteral("the preview is not the active window");
    if (!window->isVisible())
        return QStringLiteral("the window closed");
    QWidget *had = window->focusWidget();
    QWidget *first = QApplication::focusWidget();
    if (!first || first->window() != preview)
        return QStringLiteral("the preview has not the keyboard");
    if (!screeninput::key(QStringLiteral("Tab"))
        || !QTest::qWaitFor([&] { return QApplication::focusWidget() && QApplication::focusWidget() != first; }))
        return QStringLiteral("the preview takes no keys");
    if (QApplication::focusWidget()->window() != preview)
        return QStringLiteral("a key in the preview went elsewhere");
    auto *close = preview->findChild<QToolButton *>(QStringLiteral("cmdClose"));
    if (!close || !screeninput::click(close, close->rect().center()))
        return QStringLiteral("no click on \"Đóng\"");
    if (!QTest::qWaitFor([&] { return preview.isNull(); }))
        return QStringLiteral("the preview took no click on \"Đóng\"");
    // The window as it was: active, the keyboard where it was.
    if (!QTest::qWaitFor([&] { return QApplication::activeWindow() == window; }))
        return QStringLiteral("the window is not active again");
    if (had && !QTest::qWaitFor([&] { return QApplication::focusWidget() == had; }))
        return QStringLiteral("the keyboard is on %1, not back on %2")
            .arg(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QStringLiteral("nothing"),
                 had->objectName());
    if (!previews().isEmpty())
        return QStringLiteral("a preview is left open");
    return {};
}

// Starts `open`, which shows a modal window and returns once it is closed;
// while it is on the screen, the window named `name` prints and is then
// closed. What printAndClose() found.
QString printWhileModal(const QString &name, const QString &way, const std::function<void()> &open)
{
    QString outcome = QStringLiteral("the window %1 never opened").arg(name);
    int shown = 0;
    QTimer poll;
    poll.setInterval(50);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QPointer<QDialog> w = modalNamed(name);
        if (!w)
            return;
        if (++shown > 1) {
            // Opened again once closed: the command that opened it ran twice.
            outcome = QStringLiteral("the window %1 opened again once closed").arg(name);
            w->done(0);
            return;
        }
        outcome = printAndClose(w, way);
        // Closed as a user closes it; forced only when that did nothing.
        if (w && w->isVisible())
            if (auto *end = w->findChild<QPushButton *>(QStringLiteral("cmdclose")))
                screeninput::click(end, end->rect().center());
        if (w && w->isVisible() && !QTest::qWaitFor([&] { return !w || !w->isVisible(); }, 2000))
            w->done(0);
    });
    poll.start();
    open();
    // A second opening comes, if it comes, right after the first closed.
    QTest::qWait(300);
    return outcome;
}
} // namespace

// Prints from the modal windows on a real screen: the catalog editors of the
// menu and the pick lists that F5 opens in voucher entry. Each print opens
// one preview, in front of the window, that takes keys and a click on
// "Đóng" while the window waits; closed, it leaves the window active with the
// keyboard where it was.
class TestPreviewOnScreen : public QObject, protected VoucherWindowHarness {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void editorOfTheMenu_data();
    void editorOfTheMenu();
    void pickListOfVoucherEntry_data();
    void pickListOfVoucherEntry();
    void modelessWindow_data();
    void modelessWindow();
};

void TestPreviewOnScreen::initTestCase()
{
    keepKeyboardAroundDialogs();
    pressAccessKeysAtOnce();
}

void TestPreviewOnScreen::init()
{
    auto seed = [] {
        Database &ht = app().DulieuHTTK;
        return DataSetFixture::run(ht, "INSERT INTO phongban (tenphongban, maphongban, matt) VALUES "
                                       "('Phòng hành chính', 'HC', 'phong hanh chinh')")
               && DataSetFixture::run(ht, "INSERT INTO doituong (tendoituong, tenphongban, chutat) "
                                          "VALUES ('Kho A', 'Phòng hành chính', 'ka')");
    };
    QVERIFY(start({.seed = seed, .activeArea = true, .thisYear = true}));
    installNamePickers();
    ReportPreview::install();
    // The templates the program ships, in the program folder.
    const QString dir = app().Thumucchuongtrinh + QStringLiteral("/report/");
    QVERIFY(QDir().mkpath(dir));
    const QDir shipped(QStringLiteral(DUMARET_PROGRAM_DIR "/report"));
    for (const QString &file : shipped.entryList({QStringLiteral("*.rpt")}, QDir::Files))
        if (!QFile::exists(dir + file))
            QVERIFY(QFile::copy(shipped.filePath(file), dir + file));
}

void TestPreviewOnScreen::cleanup()
{
    qDeleteAll(previews());
    releaseNamePickers();
    finish();
}

namespace {
const struct {
    const char *name, *window;
    void (*open)();
} kEditors[] = {
    {"units", "frmphongban", Napsuaphongban},
    {"parties", "frmdoituong", Napsuadoituong},
    {"chart of accounts", "frmtaikhoan", Napsuataikhoan},
    {"union budget index", "frmMLNSNN", Napsuamlnscd},
    {"type/section table", "frmMLNSNN", Napsualoaikhoan},
    {"asset categories", "frmtaikhoan", Napsualoaits},
};
} // namespace

void TestPreviewOnScreen::editorOfTheMenu_data()
{
    QTest::addColumn<int>("editor");
    QTest::addColumn<QString>("way");
    for (const QString &way : commandway::ways())
        for (int i = 0; i < int(std::size(kEditors)); ++i)
            QTest::addRow("%s, %s", kEditors[i].name, qPrintable(way)) << i << way;
}

// An editor opened as the menu opens it, then a print from it.
void TestPreviewOnScreen::editorOfTheMenu()
{
    QFETCH(int, editor);
    QFETCH(QString, way);
    const QString outcome = printWhileModal(QString::fromLatin1(kEditors[editor].window), way, kEditors[editor].open);
    QVERIFY2(outcome.isEmpty(), qPrintable(outcome));
    QCOMPARE(m_messages->texts, QStringList());
}

void TestPreviewOnScreen::pickListOfVoucherEntry_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("way");
    const struct {
        const char *name, *window;
        LineColumn column;
    } lists[] = {
        {"stock", "frmvattuchon", LineColumn::TenVTTS},
        {"units", "frmphongban", LineColumn::Donvino},
        {"parties", "frmdoituong", LineColumn::Doituongno},
    };
    for (const QString &way : commandway::ways())
        for (const auto &l : lists)
            QTest::addRow("%s, %s", l.name, qPrintable(way)) << QString::fromLatin1(l.window) << int(l.column) << way;
}

// F5 on a cell of a voucher line being entered, then a print from the list.
void TestPreviewOnScreen::pickListOfVoucherEntry()
{
    QFETCH(QString, window);
    QFETCH(int, column);
    QFETCH(QString, way);
    QVERIFY(DataSetFixture::run(app().DulieuTCCD,
                                "INSERT INTO vattuHHdaunam (tenkho, tenvtts, masovtts, donvitinh, matk, dongia, strdongia,"
                                " soluongton, strsoluongton, sotienvndton, strsotienvndton) VALUES ('Kho A', 'Giấy A4',"
                                " 'G01', 'Ram', '152', 5000000, '5.000', 10000, '10', 50000000, '50.000')"));
    Database &ht = app().DulieuHT;
    QVERIFY(DataSetFixture::run(ht, "DELETE FROM chitietcttemp"));
    QVERIFY(DataSetFixture::run(ht, "INSERT INTO chitietcttemp (chitietctid, Matkno, Matkco, Diengiai) "
                                    "VALUES (1, '6612', '152', 'Xuất')"));
    QVERIFY(openWindow());
    m_window->setMode(QStringLiteral("nap"));
    m_window->Datchedochungtu(QStringLiteral("nap"));
    NapLineGrid *grid = lineGrid();
    QVERIFY(grid);
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window->window()));
    const QModelIndex cell = grid->model()->index(0, column);
    grid->scrollTo(cell);
    QVERIFY(screeninput::click(grid->viewport(), grid->visualRect(cell).center()));
    QTRY_COMPARE(grid->currentIndex(), cell);
    const QString outcome = printWhileModal(window, way, [] { screeninput::key(QStringLiteral("F5")); });
    QVERIFY2(outcome.isEmpty(), qPrintable(outcome));
    QCOMPARE(m_messages->texts, QStringList());
}

void TestPreviewOnScreen::modelessWindow_data()
{
    QTest::addColumn<QString>("way");
    for (const QString &way : commandway::ways())
        QTest::newRow(qPrintable(way)) << way;
}

// A voucher printed from the voucher window, a work window of the main one.
void TestPreviewOnScreen::modelessWindow()
{
    QFETCH(QString, way);
    installVoucherPrint();
    QVERIFY(openOnSecondOfThreePayments());
    auto *recnum = child<QLineEdit>("mrecnum");
    QVERIFY(screeninput::click(recnum, recnum->rect().center()));
    QTRY_VERIFY(recnum->hasFocus());
    const QString outcome = printAndClose(m_window->window(), way);
    QVERIFY2(outcome.isEmpty(), qPrintable(outcome));
}

QTEST_MAIN(TestPreviewOnScreen)
#include "tst_previewonscreen.moc"
