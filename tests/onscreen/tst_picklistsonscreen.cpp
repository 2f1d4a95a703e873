/*
 * Runs one data-driven test over every pairing of a window with a key timing. For each row, open()
 * prepares a data set, brings up the window and returns the box under test, or nullptr as soon as
 * a step fails. The test then focuses that box with a real click, lets pickTwoDownAfterF5() send
 * the keys, and checks the box's text, the count of keys that went behind and the typed-ahead
 * queue. The openers leave what they create in the members or in global application state, and
 * cleanup() takes it down after each row.
 */
#include "AssetRows.h"
#include "AssetWindowHarness.h"
#include "BudgetWindowHarness.h"
#include "DataSetFixture.h"
#include "PickListBurst.h"
#include "ScreenInput.h"

#include "assets/ui/FrmTSCD.h"
#include "books/ui/FrmInso.h"
#include "budget/ui/NSCDCommands.h"
#include "catalogs/ui/NamePickers.h"
#include "common/Dsthamkhao.h"
#include "common/ui/KeyboardReturn.h"
#include "common/ui/TypedAheadKeys.h"
#include "common/ui/WorkArea.h"
#include "main/ui/FrmThongtinchung.h"
#include "search/ui/FrmTracuu.h"
#include "session/AppState.h"

#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QtTest>

#include <memory>

// The pick lists F5 opens from a box of the assets, budget, books, search
// and general information windows, on a real screen: F5 Down Down Return
// typed as one burst, as a burst while the program is busy, at a person's
// speed while it is busy, and as a burst typed before the list is shown. The list the F5 opened takes the keys
// typed after it: the row two below is picked into the box the F5 was
// typed in, and none of those keys reaches the window behind the list.
class TestPickListsOnScreen : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { keepKeyboardAroundDialogs(); }
    // Paired with releaseNamePickers() in cleanup(), so the pickers are installed afresh for each
    // data row, while the keyboard handling above is set up once for the whole run.
    void init() { installNamePickers(); }
    void cleanup();
    void keysAfterF5GoToTheList_data();
    void keysAfterF5GoToTheList();

private:
    QLineEdit *open(const QString &window);
    QLineEdit *openAssetCard();
    QLineEdit *openBudget();
    QLineEdit *openBooks();
    QLineEdit *openSearch();
    QLineEdit *openGeneralInfo();
    bool showArea();
    // Each harness serves a single opener, openAssetCard() or openBudget(); the other openers use
    // the members below, and openBudget() also keeps its data set in m_set.
    AssetWindowHarness m_assets;
    BudgetWindowHarness m_budget;
    std::unique_ptr<DataSetFixture> m_set;
    std::unique_ptr<QMdiArea> m_area;
    // Clears itself if the window is destroyed elsewhere, so the delete in cleanup() then acts on
    // null and does nothing.
    QPointer<QWidget> m_window;
};

// Qt Test calls this after a failed row too, so each step must cope with an opener that stopped
// halfway. Windows go first, then the area that hosts them, and the data set last.
void TestPickListsOnScreen::cleanup()
{
    releaseNamePickers();
    if (m_assets.data)
        m_assets.finish();
    if (m_budget.area)
        m_budget.close();
    delete m_window;
    // openSearch() does not put its window in m_window, so it is found through current() instead.
    if (FrmTracuu *search = FrmTracuu::current())
        delete search;
    // The work area is a plain pointer to m_area's widget; clearing it before the reset keeps it
    // from dangling.
    setWorkArea(nullptr);
    m_area.reset();
    m_set.reset();
}

// Must run before a window that is opened in the work area. If activation fails, the area stays in
// m_area for cleanup() and is not registered as the work area.
bool TestPickListsOnScreen::showArea()
{
    m_area = std::make_unique<QMdiArea>();
    m_area->resize(1260, 900);
    m_area->show();
    m_area->activateWindow();
    if (!QTest::qWaitForWindowActive(m_area.get()))
        return false;
    setWorkArea(m_area.get());
    return true;
}

// The card of an asset being edited, the unit box.
QLineEdit *TestPickListsOnScreen::openAssetCard()
{
    // Four units are inserted because two Downs need at least two rows below the one the list
    // starts on.
    if (!m_assets.start()
        || !DataSetFixture::run(app().DulieuHTTK, "INSERT INTO phongban (tenphongban, chutat, maphongban, matt) VALUES "
                                                  "('Phòng A', 'PA', 'P01', '1'), ('Phòng B', 'PB', 'P02', '2'), "
                                                  "('Phòng C', 'PC', 'P03', '3'), ('Phòng D', 'PD', 'P04', '4')")
        || !Mobangthamkhao())
        return nullptr;
    // Stored before the window opens, so that there is a card for the edit button to act on.
    AssetCard c;
    c.id = 1;
    c.sohieuts = QStringLiteral("211-0001");
    c.tents = QStringLiteral("Máy in");
    c.nguyengia = 1000000;
    c.giatriconlai = 1000000;
    if (!addAsset(c))
        return nullptr;
    m_assets.window = FrmTSCD::open(QStringLiteral("tscd"));
    if (!m_assets.window || !m_assets.activate())
        return nullptr;
    auto *edit = m_assets.window->findChild<QPushButton *>(QStringLiteral("cmdsua"));
    // The click only starts the change to edit mode; the box is handed out once the window's state
    // reads "sua".
    if (!screeninput::click(edit, edit->rect().center())
        || !QTest::qWaitFor([&] { return m_assets.window->context().isState(QStringLiteral("sua")); }))
        return nullptr;
    return m_assets.window->findChild<QLineEdit *>(QStringLiteral("txtTenphongban"));
}

// A unit's report being edited, the unit name box.
QLineEdit *TestPickListsOnScreen::openBudget()
{
    // Its own folder name: the files of a name are made, and seeded, once.
    m_set = std::make_unique<DataSetFixture>(QStringLiteral("baocao"), [] {
        // The units are inserted inside the seed because four data rows reopen the same named
        // files; an insert after construction would add the same units again each time.
        return BudgetWindowHarness::seedReports()
               && DataSetFixture::run(app().DulieuHTTK,
                                      "insert into phongban (tenphongban, chutat, maphongban, matt) values "
                                      "('CĐ Trường D', 'TD', 'M04', '004'), ('CĐ Trường E', 'TE', 'M05', '005'), "
                                      "('CĐ Trường G', 'TG', 'M06', '006')");
    });
    if (!m_set->isValid() || !Mobangthamkhao())
        return nullptr;
    installNSCDCommands();
    if (!m_budget.open() || !QTest::qWaitFor([this] { return m_budget.window->isActiveWindow(); }))
        return nullptr;
    auto *edit = m_budget.child<QPushButton>("cmdsua");
    if (!screeninput::click(edit, edit->rect().center())
        || !QTest::qWaitFor([this] { return m_budget.text("Txtchedorieng") == QLatin1String("sua"); }))
        return nullptr;
    return m_budget.box("Mtxttendonvi");
}

// The book window, the party box; four parties used in vouchers.
QLineEdit *TestPickListsOnScreen::openBooks()
{
    m_set = std::make_unique<DataSetFixture>();
    // Same year as the voucher inserted below, dated 12/05/2026.
    app().Niendo = "2026";
    app().Dungtaikhoan = true;
    if (!m_set->isValid()
        || !DataSetFixture::run(app().DulieuTCCD, "INSERT INTO chungtu (id, ngayct, ngayctchuan, IDloaict, sohieuct) "
                                                  "VALUES (1, '12/05/2026', '20260512', 1, 'PT09')"))
        return nullptr;
    // Incremented before it is bound, so the parties get line ids 1 to 4, all on voucher 1.
    int line = 0;
    for (const char *party : {"Nguyễn An", "Trần Bình", "Lê Cường", "Phạm Dũng"})
        if (!DataSetFixture::run(app().DulieuTCCD,
                                 "INSERT INTO chitietct (idct, chitietctid, Matkno, Matkco, Sotienvnd, tendoituongno, "
                                 "iddoituongno) VALUES (1, ?, '1111', '5111', 1000, ?, 0)",
                                 {++line, QString::fromUtf8(party)}))
            return nullptr;
    if (!Mobangthamkhao() || !showArea())
        return nullptr;
    FrmInso *w = FrmInso::open();
    // Kept before the checks, so that cleanup() deletes the window even when it never becomes
    // active.
    m_window = w;
    if (!w || !QTest::qWaitFor([w] { return w->isActiveWindow(); }))
        return nullptr;
    return w->findChild<QLineEdit *>(QStringLiteral("Txtdoituong"));
}

// The voucher search, the debit account box; five accounts.
QLineEdit *TestPickListsOnScreen::openSearch()
{
    m_set = std::make_unique<DataSetFixture>();
    // The conditions run left to right: the area is shown and registered before FrmTracuu::open(),
    // and a failed step skips the rest.
    if (!m_set->isValid()
        || !DataSetFixture::run(app().DulieuHTTK, "insert into taikhoan (mataikhoan, lachitiet) values ('111','K'), "
                                                  "('1111','CT'), ('1112','CT'), ('112','K'), ('1121','CT')")
        || !Mobangthamkhao() || !showArea() || !FrmTracuu::open())
        return nullptr;
    FrmTracuu *w = FrmTracuu::current();
    if (!w || !QTest::qWaitFor([w] { return w->isActiveWindow(); }))
        return nullptr;
    return w->box(QStringLiteral("Txtmatkno"));
}

// The general information, the unit type box; four unit types.
QLineEdit *TestPickListsOnScreen::openGeneralInfo()
{
    m_set = std::make_unique<DataSetFixture>();
    app().Quyennguoidung = QStringLiteral("Ks");
    // Existing unit types are removed first, so the table holds exactly the four inserted here.
    if (!m_set->isValid() || !DataSetFixture::run(app().DulieuHTTK, "delete from loaidonvi")
        || !DataSetFixture::run(app().DulieuHTTK, "insert into loaidonvi (loaidonvi, chutat, matt) values "
                                                  "('Loại A', 'A', 1), ('Loại B', 'B', 2), ('Loại C', 'C', 3), "
                                                  "('Loại D', 'D', 4)"))
        return nullptr;
    // Created without a parent and shown as a window of its own, so this opener needs no
    // showArea(); m_window is what gets it deleted.
    auto *form = new FrmThongtinchung;
    m_window = form;
    form->loadOptions();
    form->loadRow();
    form->show();
    form->activateWindow();
    if (!QTest::qWaitForWindowActive(form))
        return nullptr;
    return form->findChild<QLineEdit *>(QStringLiteral("Txtloaidonvi"));
}

// The names must match those in keysAfterF5GoToTheList_data(); a name not tested here falls
// through to the general information window.
QLineEdit *TestPickListsOnScreen::open(const QString &window)
{
    if (window == QLatin1String("asset card"))
        return openAssetCard();
    if (window == QLatin1String("budget"))
        return openBudget();
    if (window == QLatin1String("books"))
        return openBooks();
    if (window == QLatin1String("search"))
        return openSearch();
    return openGeneralInfo();
}

void TestPickListsOnScreen::keysAfterF5GoToTheList_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("delay");
    QTest::addColumn<int>("busy");
    QTest::addColumn<int>("slowOpen");
    struct Speed {
        const char *name;
        int delay, busy, slowOpen;
    };
    // Values are in the order delay, busy, slowOpen, and go unchanged to pickTwoDownAfterF5().
    const Speed speeds[] = {{"burst", 30, 0, 0}, {"burst, busy between keys", 30, 700, 0},
                            {"person's speed, busy between keys", 300, 600, 0},
                            {"burst, list slow to open", 30, 0, 700}};
    // Five windows by four timings give 20 rows; "budget, burst, busy between keys", for example,
    // carries 30, 700, 0.
    for (const char *window : {"asset card", "budget", "books", "search", "general information"})
        for (const Speed &s : speeds)
            QTest::addRow("%s, %s", window, s.name) << QString::fromLatin1(window) << s.delay << s.busy << s.slowOpen;
}

void TestPickListsOnScreen::keysAfterF5GoToTheList()
{
    QFETCH(QString, window);
    QFETCH(int, delay);
    QFETCH(int, busy);
    QFETCH(int, slowOpen);
    QLineEdit *box = open(window);
    QVERIFY(box);
    QVERIFY(box->isVisible());
    QVERIFY(screeninput::click(box, box->rect().center()));
    QTRY_VERIFY(box->hasFocus());
    // Starts at -1 so that the comparison with 0 below fails if the count is never written.
    int behind = -1;
    const QStringList expected = pickTwoDownAfterF5(delay, busy, &behind, slowOpen);
    // Joining catches both an empty list and one holding only empty strings, which an empty box
    // would otherwise match.
    QVERIFY2(!expected.join(QString()).isEmpty(), "no list opened, or no row two below");
    // Any one of the expected texts will do, and the check is retried because the pick may reach
    // the box a little later.
    QTRY_VERIFY2(expected.contains(box->text()),
                 qPrintable(box->text() + QLatin1String(" not in ") + expected.join(QLatin1Char('|'))));
    QCOMPARE(behind, 0);
    // A key still queued would mean that part of the typed sequence was never delivered.
    QVERIFY(!keysTypedAheadWaiting());
}

QTEST_MAIN(TestPickListsOnScreen)
#include "tst_picklistsonscreen.moc"
