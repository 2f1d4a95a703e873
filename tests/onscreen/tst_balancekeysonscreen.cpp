#include "CommandWays.h"
#include "DataSetFixture.h"
#include "ModalOpenings.h"
#include "PickListBurst.h"
#include "ScreenInput.h"

#include "balances/Sodudaunam.h"
#include "balances/ui/FrmSodudaunam.h"
#include "common/Dsthamkhao.h"
#include "common/ui/CellCommitDelegate.h"
#include "common/ui/KeyboardReturn.h"
#include "common/ui/TypedAheadKeys.h"
#include "common/ui/WorkArea.h"
#include "session/AppState.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

namespace {
// What "&Ghi đĩa" left: the messages in order, the window's mode and the
// balances stored (account, union item, sub-item and name, party, bank,
// account number, debit and credit as shown).
struct Outcome {
    QStringList messages;
    QString mode;
    QString stored;
    bool operator==(const Outcome &o) const = default;
};

char *toString(const Outcome &o)
{
    return QTest::toString(QStringLiteral("messages [%1], mode '%2', stored %3")
                               .arg(o.messages.join(QStringLiteral(" | ")), o.mode, o.stored));
}

QString stored()
{
    return app().DulieuTCCD
        .scalar("select group_concat(v, ' | ') from (select ifnull(matk,'') || '/' || ifnull(mucNSCD,'') || '/' || "
                "ifnull(tieumucNSCD,'') || '/' || ifnull(chitieuNSCD,'') || '/' || ifnull(tendoituong,'') || '/' || "
                "ifnull(tennganhang,'') || '/' || ifnull(SHtaikhoannganhang,'') || '/' || "
                "ifnull(strsodudaunamvndno,'') || '/' || ifnull(strsodudaunamvndco,'') as v from sodudaunam order by id)")
        .toString();
}

// A button pressed with the mouse.
bool press(QWidget *button)
{
    return button && screeninput::click(button, button->rect().center());
}

bool clickOn(QWidget *w)
{
    return w && screeninput::click(w, w->rect().center()) && QTest::qWaitFor([w] { return w->hasFocus(); });
}
} // namespace

// The opening balances on a real screen: a text typed in a box whose leave
// rule completes it, then "&Ghi đĩa" by its Alt+letter or by a mouse click.
// Both ways leave the box first: what is stored is what its rule made of
// the text. And a key typed right after Enter in a cell lands where Enter
// sent the keyboard.
class TestBalanceKeysOnScreen : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { keepKeyboardAroundDialogs(); }
    void init();
    void cleanup();
    void saveLeavesTheBox_data();
    void saveLeavesTheBox();
    void keyRightAfterEnter_data();
    void keyRightAfterEnter();
    void pickFromACellOpensOnce_data();
    void pickFromACellOpensOnce();
    void listClosedKeepsTheTypedCell_data();
    void listClosedKeepsTheTypedCell();
    void keysAfterF5GoToTheList_data();
    void keysAfterF5GoToTheList();

private:
    bool open(bool guided);
    template <class T> T *child(const char *name) { return m_w->findChild<T *>(QLatin1String(name)); }
    QString mode() { return child<QLineEdit>("Txtchedorieng")->text(); }
    std::unique_ptr<DataSetFixture> m_set;
    std::unique_ptr<QMdiArea> m_area;
    QPointer<FrmSodudaunam> m_w;
};

void TestBalanceKeysOnScreen::init()
{
    m_set = std::make_unique<DataSetFixture>();
    QVERIFY(m_set->isValid());
    Database &ht = app().DulieuHTTK;
    QVERIFY(DataSetFixture::run(ht, "insert into taikhoan (mataikhoan, lachitiet) values ('111','K'),('1111','CT')"));
    QVERIFY(DataSetFixture::run(ht, "insert into MLNSCD (muc, tieumuc, chitieu) values ('22','00','Thu KP CĐ'), "
                                    "('23','00','Đoàn phí CĐ')"));
    QVERIFY(DataSetFixture::run(ht, "insert into doituong (tendoituong, chutat) values ('Nguyễn Văn An','an')"));
    QVERIFY(DataSetFixture::run(ht, "insert into nganhang (tennganhang, sohieutaikhoannganhang, chutat) "
                                    "values ('Ngân hàng Công thương','102010000','nhct')"));
    QVERIFY(DataSetFixture::run(app().DulieuTCCD,
                                "insert into sodudaunam (matk, mucNSCD, tieumucNSCD, chitieuNSCD, sodudaunamvndno, "
                                "strsodudaunamvndno) values ('1111', '22', '00', 'Thu KP CĐ', 1000000, '1.000')"));
    QVERIFY(Mobangthamkhao());
    app().Ngaykhoaso = " ";
    m_area = std::make_unique<QMdiArea>();
    m_area->resize(1200, 900);
    m_area->show();
    QVERIFY(QTest::qWaitForWindowActive(m_area.get()));
    setWorkArea(m_area.get());
}

void TestBalanceKeysOnScreen::cleanup()
{
    delete m_w;
    setWorkArea(nullptr);
    m_area.reset();
    m_set.reset();
}

bool TestBalanceKeysOnScreen::open(bool guided)
{
    app().Dungtaikhoan = !guided;
    m_w = FrmSodudaunam::open();
    return m_w && QTest::qWaitFor([this] { return m_w->isActiveWindow(); });
}

void TestBalanceKeysOnScreen::saveLeavesTheBox_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<int>("kind");   // -1: the grid, the row of 1111 edited
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("stored");
    // The amount emptied by the zero rule is missing when the save checks it.
    const QString zero = QStringLiteral("- Cần nhập tên người tạm ứng hoặc tên khoản cho vay,đầu tư vào ô tên đối "
                                        "tượng.\r\n- Cần nhập số tiền.\r\n");
    const QString before = QStringLiteral("1111/22/00/Thu KP CĐ////1.000/");
    for (const QString &way : commandway::ways()) {
        const QByteArray w = way.toUtf8();
        QTest::addRow("union item, %s", w.constData())
            << way << -1 << "" << "TxtmucNSCD" << "23" << QStringList() << "xem"
            << "1111/23/00/Đoàn phí CĐ////1.000/";
        QTest::addRow("party abbreviation, %s", w.constData())
            << way << 2 << "700" << "Mtxtnguoigiaodich" << "an" << QStringList() << "xem"
            << before + " | 3118////Nguyễn Văn An///700/";
        QTest::addRow("bank abbreviation, %s", w.constData())
            << way << 1 << "900" << "MtxtSHtaikhoannganhangnoco" << "nhct" << QStringList() << "xem"
            << before + " | 1121/////Ngân hàng Công thương/102010000/900/";
        QTest::addRow("bank name abbreviation, %s", w.constData())
            << way << 1 << "900" << "Mtxttennganhangnoco" << "nhct" << QStringList() << "xem"
            << before + " | 1121/////Ngân hàng Công thương/102010000/900/";
        QTest::addRow("zero amount, %s", w.constData())
            << way << 2 << "" << "MtxtStrsotienvnd" << "0,5" << QStringList{zero} << "nap" << before;
    }
}

void TestBalanceKeysOnScreen::saveLeavesTheBox()
{
    QFETCH(QString, way);
    QFETCH(int, kind);
    QFETCH(QString, amount);
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QVERIFY(open(kind >= 0));
    if (kind < 0) {
        QVERIFY(press(child<QPushButton>("cmdsua")));
        QTRY_COMPARE(mode(), QStringLiteral("sua"));
    } else {
        QVERIFY(press(child<QPushButton>("cmdAdd")));
        QTRY_COMPARE(mode(), QStringLiteral("nap"));
        auto *list = child<QListWidget>("List1");
        QVERIFY(screeninput::click(list->viewport(), list->visualItemRect(list->item(kind)).center()));
        QTRY_COMPARE(list->currentRow(), kind);
        if (!amount.isEmpty()) {
            QVERIFY(clickOn(child<QLineEdit>("MtxtStrsotienvnd")));
            QVERIFY(screeninput::type(amount));
        }
    }
    auto *b = child<QLineEdit>(box.toLatin1().constData());
    QVERIFY(clickOn(b));
    QVERIFY(screeninput::key(QStringLiteral("ctrl+a")));
    QVERIFY(screeninput::type(typed));
    QTRY_COMPARE(b->text(), typed);
    Outcome seen;
    QVERIFY(commandway::giveAnswering(child<QPushButton>("cmdUpdate"), way, &seen.messages));
    seen.mode = mode();
    seen.stored = stored();
    Outcome expected;
    QFETCH(QStringList, messages);
    QFETCH(QString, mode);
    QFETCH(QString, stored);
    expected = {messages, mode, stored};
    QCOMPARE(seen, expected);
}

void TestBalanceKeysOnScreen::keyRightAfterEnter_data()
{
    QTest::addColumn<int>("delay");
    QTest::newRow("30 ms") << 30;
    QTest::newRow("5 ms") << 5;
}

// "500", Enter and "7" in one burst, ten times: Enter commits 500 and the 7
// starts a new text in the cell where Enter left the keyboard.
void TestBalanceKeysOnScreen::keyRightAfterEnter()
{
    QFETCH(int, delay);
    QVERIFY(open(false));
    QVERIFY(press(child<QPushButton>("cmdAdd")));
    QTRY_COMPARE(mode(), QStringLiteral("nap"));
    QTableView *grid = m_w->grid();
    const int row = grid->currentIndex().row();
    const QModelIndex cell = m_w->model()->index(row, CotVndno);
    auto *cells = qobject_cast<CellCommitDelegate *>(grid->itemDelegate());
    QVERIFY(cells);
    for (int i = 0; i < 10; ++i) {
        QVERIFY(screeninput::click(grid->viewport(), grid->visualRect(cell).center()));
        QTRY_COMPARE(grid->currentIndex(), cell);
        QVERIFY(screeninput::key(QStringLiteral("5 0 0 Return 7"), delay));
        QTest::qWait(100);
        QCOMPARE(m_w->model()->dong(row).strvndno, QStringLiteral("500"));
        auto *editor = qobject_cast<QLineEdit *>(cells->editor());
        QVERIFY(editor);
        QCOMPARE(editor->text(), QStringLiteral("7"));
        QVERIFY(screeninput::key(QStringLiteral("Escape")));
        QTRY_VERIFY(!cells->editor() || !cells->editor()->isVisible());
    }
}

void TestBalanceKeysOnScreen::pickFromACellOpensOnce_data()
{
    QTest::addColumn<QString>("close");
    QTest::newRow("chosen") << "Return";
    QTest::newRow("closed") << "Escape";
}

// F5 while an account is typed in a cell opens the account list once,
// however the list is closed: the key's release runs nowhere after it.
void TestBalanceKeysOnScreen::pickFromACellOpensOnce()
{
    QFETCH(QString, close);
    QVERIFY(open(false));
    QVERIFY(press(child<QPushButton>("cmdsua")));
    QTRY_COMPARE(mode(), QStringLiteral("sua"));
    QTableView *grid = m_w->grid();
    const QModelIndex cell = m_w->model()->index(0, CotMatk);
    QVERIFY(screeninput::click(grid->viewport(), grid->visualRect(cell).center()));
    QTRY_COMPARE(grid->currentIndex(), cell);
    QVERIFY(screeninput::key(QStringLiteral("1 1")));
    QTRY_VERIFY(qobject_cast<QLineEdit *>(QApplication::focusWidget())
                && grid->isAncestorOf(QApplication::focusWidget()));
    QCOMPARE(modalOpenings([] { screeninput::key(QStringLiteral("F5")); }, close), 1);
}

// A union budget item typed in a cell, F5, and the list closed by Esc with
// nothing chosen: the cell keeps what was typed, and the save stores it.
void TestBalanceKeysOnScreen::listClosedKeepsTheTypedCell_data()
{
    QTest::addColumn<int>("delay");
    QTest::addColumn<int>("busy");
    QTest::newRow("burst") << 5 << 0;
    QTest::newRow("250 ms a key, busy") << 250 << 500;
}

// A cell typed, F5 and the list closed by Esc with nothing chosen: the cell keeps its text.
void TestBalanceKeysOnScreen::listClosedKeepsTheTypedCell()
{
    QFETCH(int, delay);
    QFETCH(int, busy);
    QVERIFY(open(false));
    QVERIFY(press(child<QPushButton>("cmdsua")));
    QTRY_COMPARE(mode(), QStringLiteral("sua"));
    QTableView *grid = m_w->grid();
    const QModelIndex cell = m_w->model()->index(0, CotMucNSCD);
    grid->scrollTo(cell);
    QVERIFY(screeninput::click(grid->viewport(), grid->visualRect(cell).center()));
    QTRY_COMPARE(grid->currentIndex(), cell);
    const QString keys = QStringLiteral("2 3 F5");
    QCOMPARE(modalOpenings([&] {
                 QVERIFY(busy ? screeninput::keyWhileBusy(keys, delay, busy) : screeninput::key(keys, delay));
             }, QStringLiteral("Escape")),
             1);
    QTRY_COMPARE(m_w->model()->index(0, CotMucNSCD).data().toString(), QStringLiteral("23"));
    QStringList messages;
    QVERIFY(commandway::giveAnswering(child<QPushButton>("cmdUpdate"), QStringLiteral("Alt+letter"), &messages));
    QCOMPARE(messages, QStringList());
    QCOMPARE(stored(), QStringLiteral("1111/23/00/Đoàn phí CĐ////1.000/"));
}

void TestBalanceKeysOnScreen::keysAfterF5GoToTheList_data()
{
    QTest::addColumn<int>("delay");
    QTest::addColumn<int>("busy");
    QTest::newRow("burst") << 30 << 0;
    QTest::newRow("burst, busy between keys") << 30 << 700;
    QTest::newRow("person's speed, busy between keys") << 300 << 600;
}

// F5 Down Down Return on an account cell as one burst: the list the F5
// opened takes the keys typed after it and the row two below is picked.
void TestBalanceKeysOnScreen::keysAfterF5GoToTheList()
{
    QFETCH(int, delay);
    QFETCH(int, busy);
    QVERIFY(open(false));
    QVERIFY(press(child<QPushButton>("cmdsua")));
    QTRY_COMPARE(mode(), QStringLiteral("sua"));
    QTableView *grid = m_w->grid();
    const QModelIndex cell = m_w->model()->index(0, CotMatk);
    QVERIFY(screeninput::click(grid->viewport(), grid->visualRect(cell).center()));
    QTRY_COMPARE(grid->currentIndex(), cell);
    const QStringList expected = pickTwoDownAfterF5(delay, busy);
    QTRY_VERIFY(!QApplication::activeModalWidget() && !keysTypedAheadWaiting());
    QVERIFY(!expected.isEmpty());
    QTRY_VERIFY2(expected.contains(m_w->model()->index(0, CotMatk).data().toString()),
                 qPrintable(expected.join(QLatin1Char('|'))));
    QTest::qWait(500);
    QCOMPARE(grid->currentIndex().row(), 0);
}

QTEST_MAIN(TestBalanceKeysOnScreen)
#include "tst_balancekeysonscreen.moc"
