/*
 * Drives the asset window through clicks, typing and Alt letters and checks both what it shows and
 * what it leaves in the databases. A test usually seeds assets, opens the window as the register
 * ("tscd") or the depreciation table ("haomon") and acts through the harness m_h. The harness
 * collects message texts and answers questions from a list, so replies must be queued before the
 * command that asks. The depreciation tests follow the state from "xem" to "nap" for a new table
 * or "sua" for an edit and back, with the rows worked on in haomontscdtemp and saved to
 * haomonTSCD.
 */
#include "AssetRows.h"
#include "AssetWindowHarness.h"
#include "DataSetFixture.h"
#include "MainWindowDrawings.h"

#include "app/MainCommands.h"
#include "assets/DepreciationModel.h"
#include "assets/DepreciationSave.h"
#include "assets/ui/AssetCommands.h"
#include "assets/ui/FrmtracuuTS.h"
#include "assets/ui/FrmTSCD.h"
#include "assets/ui/TSCDDepreciationView.h"
#include "common/ui/WorkArea.h"
#include "platform/db/Database.h"
#include "session/AppState.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>
#include <QtTest>

// The asset window: its two modes, rights, list, record box, filters,
// panes, the depreciation table, the search hand-over and the closing.
class TestFrmTSCD : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void rights_data();
    void rights();
    void registerShowsAssetsInUse();
    void emptyRegister();
    void recordBox_data();
    void recordBox();
    void unitBoxEnteredAgainOnEachAsset_data();
    void unitBoxEnteredAgainOnEachAsset();
    void filters();
    void filterRetypedInAnotherCaseKeepsTheList();
    void depreciationTable();
    void depreciationEditRefreshesEveryStoredRate();
    void depreciationSaveAndDelete();
    void depreciationDeleteNeedsAStoredTable();
    void depreciationNoticeShownAgainEveryHundred();
    void depreciationPanesKeepTheAssetInView();
    void deleteCard();
    void closingRefusedWhileEditing();
    void searchHandsOverChosenAssets();
    void openersSetAndClearTheFlag();

private:
    FrmTSCD *open(const QString &mode);
    void seed();
    // Looks a widget up by object name below the open window, so m_h.window must be set and both
    // name and type must match; findChild gives null otherwise.
    template <class T> T *child(const char *name) const { return m_h.window->findChild<T *>(QLatin1String(name)); }
    QString text(const char *name) const { return child<QLineEdit>(name)->text(); }
    QPushButton *button(const char *name) const { return child<QPushButton>(name); }
    // Counts the rows of the model behind the list, that is, the assets left after the filters.
    int listRows() const { return child<QTableView>("DBGrid1")->model()->rowCount(); }
    static void press(Qt::Key key, Qt::KeyboardModifiers m = Qt::NoModifier) { AssetWindowHarness::press(key, m); }
    static void command(Qt::Key letter) { AssetWindowHarness::command(letter); }
    static void typeKeys(const QString &text) { AssetWindowHarness::typeKeys(text); }
    // Clicks into a box and types its new text over the old one.
    void retype(const char *name, const QString &typed) const
    {
        AssetWindowHarness::typeOver(child<QWidget>(name), typed);
    }
    // Types a cell of a grid and commits it with Enter.
    static void typeCell(QTableView *grid, int row, int column, const QString &text)
    {
        AssetWindowHarness::clickCell(grid, row, column);
        typeKeys(text);
        press(Qt::Key_Return);
    }
    // The year list: a year chosen with the arrow keys.
    void chooseYear(int index) const
    {
        auto *years = child<QComboBox>("Combonamhaomon");
        QTest::mouseClick(years->lineEdit(), Qt::LeftButton);
        // The box is editable, so the focus may sit on the combo box or on the line edit inside
        // it; either will do.
        QTRY_VERIFY(years->hasFocus() || years->isAncestorOf(QApplication::focusWidget()));
        // Each key press moves one year, so the index must exist in the list for the loops to end.
        // Index 0 is the latest year.
        while (years->currentIndex() < index)
            press(Qt::Key_Down);
        while (years->currentIndex() > index)
            press(Qt::Key_Up);
    }

    AssetWindowHarness m_h;
};

void TestFrmTSCD::init()
{
    QVERIFY(m_h.start());
}

void TestFrmTSCD::cleanup()
{
    m_h.finish();
}

// Gives null if the window cannot be made active, since keys sent afterwards would not reach it.
// m_h.window is set even then, so cleanup still knows the window.
FrmTSCD *TestFrmTSCD::open(const QString &mode)
{
    m_h.window = FrmTSCD::open(mode);
    if (m_h.window && !m_h.activate())
        return nullptr;
    return m_h.window;
}

void TestFrmTSCD::seed()
{
    // Assets 1 and 3 belong to "Văn phòng", 2 and 4 to "Kho". The costs are 1 to 4 million, the
    // residuals 90 % of them and the rate 10 %, so a year's amounts for assets 1 to 3 are 100.000,
    // 200.000 and 300.000.
    for (qint64 id = 1; id <= 4; ++id) {
        AssetCard c;
        c.id = id;
        c.sohieuts = QStringLiteral("211-000%1").arg(id);
        c.tents = QStringLiteral("Tài sản %1").arg(id);
        c.tenphongban = id % 2 ? QStringLiteral("Văn phòng") : QStringLiteral("Kho");
        // Asset 4 has no units left, which makes it the disposed one: the register shows three
        // assets, not four.
        c.soluong = id == 4 ? 0 : 1;
        c.nguyengia = 1000000 * id;
        c.giatriconlai = 900000 * id;
        c.tylehaomon = 10;
        QVERIFY(addAsset(c));
    }
    // The later line is stored first on purpose: the history pane has to sort by date to show
    // "first" on top.
    QVERIFY(addHistory(3, "20200301", 1, 3000000, 2700000, 0, 0, QString(), QStringLiteral("second")));
    QVERIFY(addHistory(3, "20200101", 1, 3000000, 3000000, 1, 3000000, QStringLiteral("Ghi tăng TS"),
                        QStringLiteral("first")));
    QVERIFY(addRepair(3, "20210101", QStringLiteral("Bảo dưỡng")));
}

// The letter case of the rights text makes no difference: "ks-ts" allows changes just as
// "QKs-Ts-Ns" does.
void TestFrmTSCD::rights_data()
{
    QTest::addColumn<QString>("rights");
    QTest::addColumn<bool>("mayChange");
    QTest::newRow("change") << "QKs-Ts-Ns" << true;
    QTest::newRow("view only") << "Kx-Tx" << false;
    QTest::newRow("lower case") << "ks-ts" << true;
}

void TestFrmTSCD::rights()
{
    QFETCH(QString, rights);
    QFETCH(bool, mayChange);
    seed();
    // Set before the window is opened, so that it comes up under these rights.
    app().Quyennguoidung = rights;
    QVERIFY(open(QStringLiteral("haomon")));
    QCOMPARE(button("cmdAdd")->isEnabled(), mayChange);
    QVERIFY(!button("cmdsua")->isEnabled());   // no saved table
    QVERIFY(!button("cmdUpdate")->isEnabled());
    QCOMPARE(m_h.window->context().Duocsua, mayChange);
}

// The window opens on the last asset in use, here asset 3, and each pane shows what belongs to
// that asset. Asset 3 is the one seeded with history and a repair, so the panes have something to
// show.
void TestFrmTSCD::registerShowsAssetsInUse()
{
    seed();
    QVERIFY(open(QStringLiteral("tscd")));
    QVERIFY(!child<QWidget>("Framehaomon")->isVisible());
    QVERIFY(button("Cmdin")->isVisibleTo(m_h.window));
    QCOMPARE(button("Cmdindanhmuc")->text(), QStringLiteral("In &Danh mục TS"));
    QCOMPARE(child<QLabel>("lbltrangthai")->text(), QStringLiteral("Xem danh mục TSCĐ"));
    QCOMPARE(listRows(), 3);
    // The choice lists hold the distinct values: one asset type and two units for the four assets.
    QCOMPARE(child<QComboBox>("DBComboloaits")->count(), 1);
    QCOMPARE(child<QComboBox>("DBCombophongban")->count(), 2);
    QCOMPARE(text("mrecnum"), QStringLiteral("3/3"));
    QCOMPARE(text("Txttents"), QStringLiteral("Tài sản 3"));
    QCOMPARE(text("Txtstrnguyengia"), QStringLiteral("3.000.000"));
    QVERIFY(child<QLineEdit>("Txttents")->isReadOnly());
    QAbstractItemModel *history = child<QTableView>("DBGridchitietNGHM")->model();
    QCOMPARE(history->rowCount(), 2);
    // The line of 2020-01-01 comes before that of 2020-03-01 although it was stored after it.
    QCOMPARE(history->index(0, 0).data().toString(), QStringLiteral("first"));
    QCOMPARE(child<QTableView>("DBGridsuachua")->model()->rowCount(), 1);
    // The panes follow the list; each pane is shown by its option.
    AssetWindowHarness::clickCell(child<QTableView>("DBGrid1"), 0, 0);
    QCOMPARE(text("mrecnum"), QStringLiteral("1/3"));
    QCOMPARE(text("Txttents"), QStringLiteral("Tài sản 1"));
    // The same model object is asked again after the move: the pane refills its model instead of
    // replacing it. Asset 1 has no history.
    QCOMPARE(history->rowCount(), 0);
    QTest::mouseClick(child<QWidget>("Optionsuachua"), Qt::LeftButton);
    QVERIFY(child<QTableView>("DBGridsuachua")->isVisible());
    QVERIFY(!child<QTableView>("DBGridchitietNGHM")->isVisible());
}

void TestFrmTSCD::emptyRegister()
{
    QVERIFY(open(QStringLiteral("tscd")));
    QCOMPARE(text("mrecnum"), QStringLiteral("0/0"));
    QCOMPARE(child<QTableView>("DBGridchitietNGHM")->model()->rowCount(), 0);
    QVERIFY(!button("cmdsua")->isEnabled());
    QVERIFY(text("Txttents").isEmpty());
    // The search does nothing on an empty list.
    QTest::mouseClick(button("cmdtracuu"), Qt::LeftButton);
    // Either no search window was made at all, or there is one that is not shown.
    QVERIFY(!FrmtracuuTS::current() || !FrmtracuuTS::current()->isVisible());
}

void TestFrmTSCD::recordBox_data()
{
    // From the first of three assets.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("second") << "2" << "2/3";
    // The box's own form, position and count, is accepted back as a position.
    QTest::newRow("as shown") << "3/3" << "3/3";
    // 0, 4 and a word name no record of three; the box returns to the position it had.
    QTest::newRow("zero") << "0" << "1/3";
    QTest::newRow("beyond") << "4" << "1/3";
    QTest::newRow("a word") << "abc" << "1/3";
    QTest::newRow("decimals up") << "2.6" << "3/3";
    QTest::newRow("decimals down") << "2.4" << "2/3";
    // The rounding works on the position counted from 0: 2.5 is 1.5 there, which goes to the even
    // 2, the third record.
    QTest::newRow("a half to the even position above") << "2.5" << "3/3";
    // 1.5 is 0.5 counted from 0, which goes to the even 0, the first record.
    QTest::newRow("a half to the even position below") << "1.5" << "1/3";
    // 0.4 is -0.6 counted from 0 and rounds to -1, before the first record, so nothing moves.
    QTest::newRow("below one half") << "0.4" << "1/3";
    // 3.5 lies beyond the count of 3 and is refused, though 2.5 counted from 0 would round to 2,
    // the third record.
    QTest::newRow("a half past the last") << "3.5" << "1/3";
}

void TestFrmTSCD::recordBox()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    seed();
    QVERIFY(open(QStringLiteral("tscd")));
    QLineEdit *box = child<QLineEdit>("mrecnum");
    // The window opens at 3/3; moving to the first asset makes a refused entry, which stays at
    // 1/3, differ from a move to the last one.
    retype("mrecnum", QStringLiteral("1"));
    press(Qt::Key_Return);
    QCOMPARE(box->text(), QStringLiteral("1/3"));
    retype("mrecnum", typed);
    press(Qt::Key_Return);
    QCOMPARE(box->text(), shown);
    // The first character of the box is the position, and since assets 1 to 3 are listed in order
    // it is also the number in the asset's name.
    QCOMPARE(text("Txttents"), QStringLiteral("Tài sản %1").arg(shown.left(1)));
}

void TestFrmTSCD::unitBoxEnteredAgainOnEachAsset_data()
{
    QTest::addColumn<bool>("flagSet");
    QTest::newRow("opened from the toolbar") << true;
    QTest::newRow("opened by the data check") << false;
}

void TestFrmTSCD::unitBoxEnteredAgainOnEachAsset()
{
    QFETCH(bool, flagSet);
    seed();
    QVERIFY(open(QStringLiteral("tscd")));
    // Set after opening, because FrmTSCD::open called directly is not the command opener that sets
    // the flag.
    app().DangmoTSCD = flagSet;
    QLineEdit *unit = child<QLineEdit>("txtTenphongban");
    AssetWindowHarness::clickInto(unit);
    QTest::qWait(20);   // the entering rule's selection settles
    // End drops the selection made on entering, so a selection found later can only come from the
    // box being entered again.
    press(Qt::Key_End);
    // Page Up goes from asset 3 to asset 2, whose unit is "Kho", without the focus leaving the
    // box.
    press(Qt::Key_PageUp);
    QCOMPARE(text("Txttents"), QStringLiteral("Tài sản 2"));
    // Entered again, the box selects the unit of the asset now shown.
    QTest::qWait(20);
    QCOMPARE(QApplication::focusWidget(), unit);
    QCOMPARE(unit->selectedText(), flagSet ? QStringLiteral("Kho") : QString());
}

void TestFrmTSCD::filters()
{
    seed();
    QVERIFY(open(QStringLiteral("tscd")));
    // A filter typed and left is applied, its box ticked.
    retype("Txtchonphongban", QStringLiteral("kho"));
    press(Qt::Key_Tab);
    QVERIFY(child<QCheckBox>("Checkphongban")->isChecked());
    // "kho" matches "Kho" in any letter case. Asset 4 has the same unit but is disposed, so only
    // asset 2 is left.
    QCOMPARE(listRows(), 1);
    QCOMPARE(text("Txttents"), QStringLiteral("Tài sản 2"));
    // The unit list holds the units of the list kind.
    QCOMPARE(child<QComboBox>("DBCombophongban")->count(), 2);
    // A cost filter that reads as nothing is left out, with a message.
    retype("Txtchonnguyengia", QStringLiteral("<>"));
    press(Qt::Key_Tab);
    QVERIFY(m_h.messages->texts.last().contains(QStringLiteral("không hợp lệ")));
    // The unreadable cost filter is dropped and the unit filter goes on working alone.
    QCOMPARE(listRows(), 1);
    // A readable filter that no asset meets, as the costs start at 1.000.000: the list is emptied
    // and the box reads 0/0.
    retype("Txtchonnguyengia", QStringLiteral("<5"));
    press(Qt::Key_Tab);
    QCOMPARE(listRows(), 0);
    QCOMPARE(text("mrecnum"), QStringLiteral("0/0"));
    // The disposed assets.
    QTest::mouseClick(child<QCheckBox>("Checkphongban"), Qt::LeftButton);
    // Both filters are unticked before the disposed assets are asked for; asset 4 costs 4.000.000
    // and would fail "<5".
    QTest::mouseClick(child<QCheckBox>("Checknguyengia"), Qt::LeftButton);
    QTest::mouseClick(child<QWidget>("Optiondathanhly"), Qt::LeftButton);
    QCOMPARE(listRows(), 1);
    QCOMPARE(text("Txttents"), QStringLiteral("Tài sản 4"));
}

void TestFrmTSCD::filterRetypedInAnotherCaseKeepsTheList()
{
    seed();
    QVERIFY(open(QStringLiteral("tscd")));
    auto *box = child<QLineEdit>("Txtchonphongban");
    auto *grid = child<QTableView>("DBGrid1");
    // Replaces the whole text and leaves the box with Tab, so every call ends with the filter
    // being applied.
    auto retypeFilter = [&](const QString &typed) {
        AssetWindowHarness::clickInto(box);
        press(Qt::Key_A, Qt::ControlModifier);
        for (const QChar c : typed)   // letters beyond ASCII, as a keyboard layout gives them
            QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_unknown, QString(c), Qt::NoModifier);
        press(Qt::Key_Tab);   // leaving the box applies it
    };
    retypeFilter(QStringLiteral("văn"));
    QTRY_COMPARE(listRows(), 2);
    QCOMPARE(text("Txttents"), QStringLiteral("Tài sản 3"));
    // Moves off the row that applying the filter had chosen, so that a list loaded again would
    // show: it would jump back to asset 3.
    AssetWindowHarness::clickCell(grid, 0, 0);
    QCOMPARE(text("Txttents"), QStringLiteral("Tài sản 1"));
    retypeFilter(QStringLiteral("VĂN"));
    QVERIFY(child<QCheckBox>("Checkphongban")->isChecked());
    QCOMPARE(listRows(), 2);
    // "VĂN" is the same filter as "văn", so the list is not loaded again and asset 1 stays
    // current.
    QCOMPARE(text("Txttents"), QStringLiteral("Tài sản 1"));
}

void TestFrmTSCD::depreciationTable()
{
    seed();
    // One row for 2024 and two for 2025 give the years different row counts and totals, so a
    // change of year cannot pass unnoticed.
    QVERIFY(addSavedDepreciation("2024", 1, "211", 10, 100000));
    QVERIFY(addSavedDepreciation("2025", 1, "211", 10, 100000));
    QVERIFY(addSavedDepreciation("2025", 2, "211", 10, 200000));
    QVERIFY(open(QStringLiteral("haomon")));
    TSCDDepreciationView *view = m_h.window->depreciation();
    QVERIFY(view->isVisible());
    QVERIFY(!button("Cmdin")->isVisibleTo(m_h.window));
    QCOMPARE(button("Cmdindanhmuc")->text(), QStringLiteral("In &Bảng hao mòn"));
    QCOMPARE(child<QLabel>("lbltrangthai")->text(), QStringLiteral("Xem bảng tính hao mòn TSCĐ"));
    QComboBox *years = child<QComboBox>("Combonamhaomon");
    QCOMPARE(years->count(), 2);
    // The latest saved year is shown first, with the total 100.000 + 200.000.
    QCOMPARE(years->currentText(), QStringLiteral("2025"));
    QCOMPARE(view->grid()->model()->rowCount(), 2);
    QCOMPARE(text("Txttonggiatrihaomon"), QStringLiteral("300.000"));
    // Leaving the latest year matters further down: abandoning a new table has to come back to
    // 2024, not to the top of the list.
    chooseYear(1);
    QCOMPARE(years->currentText(), QStringLiteral("2024"));
    QCOMPARE(view->grid()->model()->rowCount(), 1);
    QCOMPARE(text("Txttonggiatrihaomon"), QStringLiteral("100.000"));

    // A new table of the fiscal year (2026): assets 1 to 3 in use.
    command(Qt::Key_N);
    // While a table is being added, the add button turns into the cancel button with its own
    // letter, and both the year list and the close button are locked.
    QCOMPARE(m_h.window->context().state, QStringLiteral("nap"));
    QCOMPARE(button("cmdAdd")->text(), QStringLiteral("&Huỷ nhập"));
    QCOMPARE(years->currentText(), QStringLiteral("2026"));
    QVERIFY(!years->isEnabled());
    QVERIFY(view->recomputeButton()->isVisible());
    QVERIFY(!button("cmdclose")->isEnabled());
    QAbstractItemModel *grid = view->grid()->model();
    QCOMPARE(grid->rowCount(), 3);
    // 10 % of 1, 2 and 3 million: 100.000 + 200.000 + 300.000.
    QCOMPARE(text("Txttonggiatrihaomon"), QStringLiteral("600.000"));
    // A rate corrected: the amount and the total follow.
    typeCell(view->grid(), 0, 4, QStringLiteral("10*2"));
    // The sum typed is worked out to 20, and 20 % of 1.000.000 is 200.000. The total rises by the
    // 100.000 added, from 600.000 to 700.000.
    QCOMPARE(grid->index(0, 4).data().toString(), QStringLiteral("20"));
    QCOMPARE(grid->index(0, 5).data().toString(), QStringLiteral("200.000"));
    QCOMPARE(text("Txttonggiatrihaomon"), QStringLiteral("700.000"));
    // The edit is already in the work table, in thousandths, before anything is saved.
    QCOMPARE(app().DulieuHT.scalar(QStringLiteral("SELECT sohaomonnam FROM haomontscdtemp WHERE idtscd = 1")).toLongLong(),
             qint64(200000000));
    // Above the residual: the message, the amount stays.
    typeCell(view->grid(), 0, 4, QStringLiteral("95"));
    // 95 % of 1.000.000 is 950.000, more than the residual of 900.000.
    QCOMPARE(m_h.messages->texts.last(), QStringLiteral("Mức hao mòn lớn hơn giá trị còn lại của tài sản. Cần Sửa lại!"));
    QCOMPARE(grid->index(0, 5).data().toString(), QStringLiteral("200.000"));
    // Recompute in the adding state rebuilds at once.
    QTest::mouseClick(view->recomputeButton(), Qt::LeftButton);
    // The rebuilt row takes the asset's own rate again, 10 %, so the typed 20 % is gone.
    QCOMPARE(grid->index(0, 5).data().toString(), QStringLiteral("100.000"));
    // Abandoned: the year shown before comes back.
    command(Qt::Key_H);   // "&Huỷ nhập"
    QCOMPARE(m_h.window->context().state, QStringLiteral("xem"));
    // The year chosen before the table was begun, not the latest one.
    QCOMPARE(years->currentText(), QStringLiteral("2024"));
    QCOMPARE(grid->rowCount(), 1);
    QVERIFY(years->isEnabled());

    // The fiscal year's table saved already: refused.
    QVERIFY(addSavedDepreciation("2026", 1, "211", 10, 100000));
    // Counted beforehand so that the refusal can be shown to raise exactly one message.
    const int shown = m_h.messages->texts.size();
    command(Qt::Key_N);
    QCOMPARE(m_h.messages->texts.size(), shown + 1);
    QVERIFY(m_h.messages->texts.last().startsWith(QStringLiteral("Số hao mòn của năm 2026 đã được tính")));
    QCOMPARE(m_h.window->context().state, QStringLiteral("xem"));
}

// A row capped at its residual keeps a fraction in its stored rate until
// an edit of any row brings every row's numbers in line with its texts.
void TestFrmTSCD::depreciationEditRefreshesEveryStoredRate()
{
    seed();
    // 10 % of asset 2's cost would be 200.000, far above a residual of 50,4, so its row gets
    // capped. The number and its text are changed together, as the card stores both.
    QVERIFY(DataSetFixture::run(app().DulieuVTTS, QStringLiteral("UPDATE tscd SET giatriconlai = 50400, "
                                                                 "strgiatriconlai = '50,4' WHERE id = 2")));
    QVERIFY(open(QStringLiteral("haomon")));
    command(Qt::Key_N);
    QCOMPARE(m_h.window->context().state, QStringLiteral("nap"));
    Database &work = app().DulieuHT;
    // Rate and amount of asset 2 in thousandths: 50400/50000 is a rate of 50,4 beside an amount of
    // 50.
    const QString capped = QStringLiteral("SELECT tylehaomon || '/' || sohaomonnam FROM haomontscdtemp WHERE idtscd = 2");
    QCOMPARE(work.scalar(capped).toString(), QStringLiteral("50400/50000"));

    QTableView *grid = m_h.window->depreciation()->grid();
    typeCell(grid, 0, 4, QStringLiteral("20"));
    QTRY_COMPARE(grid->model()->index(0, 5).data().toString(), QStringLiteral("200.000"));
    // The text of the rate has no fraction. It is the value the number is brought in line with.
    QCOMPARE(work.scalar("SELECT strtylehaomon FROM haomontscdtemp WHERE idtscd = 2").toString(), QStringLiteral("50"));
    // The cell typed belonged to asset 1, yet asset 2's rate went from 50400 to 50000, the value
    // of its text "50".
    QCOMPARE(work.scalar(capped).toString(), QStringLiteral("50000/50000"));
    QCOMPARE(work.scalar("SELECT tylehaomon FROM haomontscdtemp WHERE idtscd = 1").toLongLong(), qint64(20000));
}

// Takes one table for 2026 through its whole life: a refused save, a save with a voucher, an edit
// cancelled, an edit saved, and the deletion. Every stage starts from the rows and totals the
// stage before left behind, so the order of the blocks cannot be changed.
void TestFrmTSCD::depreciationSaveAndDelete()
{
    seed();
    QVERIFY(addSavedDepreciation("2025", 1, "211", 10, 100000));
    QVERIFY(open(QStringLiteral("haomon")));
    TSCDDepreciationView *view = m_h.window->depreciation();
    QComboBox *years = child<QComboBox>("Combonamhaomon");
    command(Qt::Key_N);
    QCOMPARE(m_h.window->context().state, QStringLiteral("nap"));
    QVERIFY(button("cmdUpdate")->isEnabled());
    // An amount above the residual: cleared, told, and the total follows.
    QVERIFY(DataSetFixture::run(app().DulieuHT,
                                QStringLiteral("UPDATE haomontscdtemp SET sohaomonnam = giatriconlai + 1000 "
                                               "WHERE idtscd = 3")));
    // The amount was written straight into the work table, past the check the grid makes on
    // typing, so the save itself has to catch it.
    command(Qt::Key_G);
    QCOMPARE(m_h.messages->texts.last(), kOverResidualSaved);
    QCOMPARE(m_h.window->context().state, QStringLiteral("nap"));
    // Asset 3's 300.000 is cleared, leaving 100.000 + 200.000 for assets 1 and 2.
    QCOMPARE(text("Txttonggiatrihaomon"), QStringLiteral("300.000"));
    // A save that finds such an amount stores nothing, and the window stays in the adding state so
    // that the user can go on.
    QCOMPARE(app().DulieuVTTS.scalar("SELECT count(*) FROM haomonTSCD WHERE namhaomon = '2026'").toInt(), 0);

    // The reply to the voucher question the second save asks; it has to be there before Alt+G.
    m_h.messages->answers = {QStringLiteral("yes")};
    command(Qt::Key_G);
    QVERIFY(m_h.messages->texts.contains(QStringLiteral("Có muốn lập chứng từ tính hao mòn cho năm 2026 không?")));
    QCOMPARE(m_h.messages->texts.last(), QStringLiteral("Đã cập nhật xong hao mòn vào dữ liệu tài sản!"));
    QCOMPARE(m_h.window->context().state, QStringLiteral("xem"));
    QCOMPARE(years->currentText(), QStringLiteral("2026"));
    QCOMPARE(years->count(), 2);
    QVERIFY(years->isEnabled());
    // Asset 3 keeps its row in the table although its amount is now nothing.
    QCOMPARE(view->grid()->model()->rowCount(), 3);
    QCOMPARE(text("Txttonggiatrihaomon"), QStringLiteral("300.000"));
    // A history line is written only for an asset with an amount: two lines for three rows.
    QCOMPARE(app().DulieuVTTS.scalar("SELECT count(*) FROM chitietNGHM WHERE LoaichitietNGHM = 'haomonnam'").toInt(), 2);
    QCOMPARE(app().DulieuTCCD.scalar("SELECT Strtsovnd FROM chungtu WHERE sohieuct = 'HM 1'").toString(),
             QStringLiteral("300.000"));

    // Edited, then cancelled: the saved amounts come back.
    QAbstractItemModel *grid = view->grid()->model();
    command(Qt::Key_S);
    QCOMPARE(m_h.window->context().state, QStringLiteral("sua"));
    QCOMPARE(button("cmdsua")->text(), QStringLiteral("&Huỷ sửa"));
    QVERIFY(button("cmdUpdate")->isEnabled());
    QVERIFY(!button("cmdAdd")->isEnabled());
    QVERIFY(!years->isEnabled());
    QCOMPARE(child<QLabel>("lbltrangthai")->text(), QStringLiteral("Sửa bảng tính hao mòn TSCĐ"));
    typeCell(view->grid(), 0, 4, QStringLiteral("20"));
    // Asset 1 doubles to 200.000 and asset 2 stays at 200.000, which makes 400.000.
    QCOMPARE(text("Txttonggiatrihaomon"), QStringLiteral("400.000"));
    command(Qt::Key_H);   // "&Huỷ sửa"
    QCOMPARE(m_h.window->context().state, QStringLiteral("xem"));
    QCOMPARE(text("Txttonggiatrihaomon"), QStringLiteral("300.000"));
    QCOMPARE(grid->index(0, 5).data().toString(), QStringLiteral("100.000"));
    // Edited and saved: one table, one line per asset, the voucher replaced.
    // The rate is still being typed when Alt+G comes: it is taken all the same.
    command(Qt::Key_S);
    // typeCell is not used here because it ends with Enter; the cell editor has to be open still
    // when the save begins.
    AssetWindowHarness::clickCell(view->grid(), 0, 4);
    typeKeys(QStringLiteral("20"));
    // The focus in a line edit proves that the editor is open.
    QVERIFY(qobject_cast<QLineEdit *>(QApplication::focusWidget()));
    m_h.messages->answers = {QStringLiteral("yes")};
    command(Qt::Key_G);
    QVERIFY(m_h.messages->texts.contains(QStringLiteral("Có muốn sửa lại chứng từ tính hao mòn cho năm 2026 không?")));
    QCOMPARE(m_h.window->context().state, QStringLiteral("xem"));
    QCOMPARE(text("Txttonggiatrihaomon"), QStringLiteral("400.000"));
    // Still three rows and two history lines: the edited table replaces the saved one instead of
    // being added to it.
    QCOMPARE(app().DulieuVTTS.scalar("SELECT count(*) FROM haomonTSCD WHERE namhaomon = '2026'").toInt(), 3);
    QCOMPARE(app().DulieuVTTS.scalar("SELECT count(*) FROM chitietNGHM WHERE LoaichitietNGHM = 'haomonnam'").toInt(), 2);
    // group_concat joins the amounts of all vouchers, so a single 400.000 shows that the one of
    // 300.000 is gone.
    QCOMPARE(app().DulieuTCCD.scalar("SELECT group_concat(Strtsovnd) FROM chungtu").toString(),
             QStringLiteral("400.000"));

    // Another year than the fiscal year is not deleted.
    chooseYear(1);
    // The table of 2025 exists, but the fiscal year is 2026, so the command ends with a message
    // and the rows stay.
    command(Qt::Key_X);
    QCOMPARE(m_h.messages->texts.last(),
             QStringLiteral("Phải chuyển niên độ KT về năm 2025 mới xoá được bảng hao mòn này."));
    QCOMPARE(app().DulieuVTTS.scalar("SELECT count(*) FROM haomonTSCD WHERE namhaomon = '2025'").toInt(), 1);

    // "No" keeps everything.
    chooseYear(0);
    command(Qt::Key_X);
    // No reply is queued for this question, and without a yes the table stays.
    QCOMPARE(m_h.messages->texts.last(), QStringLiteral("Có thực sự muốn xoá bảng tính hao mòn năm 2026 không ?"));
    QCOMPARE(app().DulieuVTTS.scalar("SELECT count(*) FROM haomonTSCD WHERE namhaomon = '2026'").toInt(), 3);

    // Replies for the whole run of boxes this one command raises. The voucher goes too, which
    // leaves chungtu empty.
    m_h.messages->answers = {QStringLiteral("yes"), QStringLiteral("ok"), QStringLiteral("ok"), QStringLiteral("yes")};
    command(Qt::Key_X);
    QVERIFY(m_h.messages->texts.contains(QStringLiteral("Đã xoá bảng hao mòn năm 2026 và cập nhật lại dữ liệu tài sản!")));
    QCOMPARE(m_h.messages->texts.last(), QStringLiteral("Có muốn xoá chứng từ tính hao mòn của năm 2026 không?"));
    QCOMPARE(app().DulieuVTTS.scalar("SELECT count(*) FROM haomonTSCD WHERE namhaomon = '2026'").toInt(), 0);
    QCOMPARE(app().DulieuVTTS.scalar("SELECT count(*) FROM chitietNGHM WHERE LoaichitietNGHM = 'haomonnam'").toInt(), 0);
    QCOMPARE(app().DulieuTCCD.scalar("SELECT count(*) FROM chungtu").toInt(), 0);
    // The deleted year leaves the list and the window falls back to 2025, the table that remains.
    QCOMPARE(years->count(), 1);
    QCOMPARE(years->currentText(), QStringLiteral("2025"));
    QCOMPARE(view->grid()->model()->rowCount(), 1);
    QVERIFY(button("cmdsua")->isEnabled());
}

// Saving a year's table and deleting it recompute every asset of the year:
// the notice names the asset reached and, at the 1st, 101st and 201st, is
// shown again after the main window is drawn again.
void TestFrmTSCD::depreciationNoticeShownAgainEveryHundred()
{
    // One transaction around the 201 inserts spares a commit for each of them.
    QVERIFY(DataSetFixture::run(app().DulieuVTTS, QStringLiteral("BEGIN")));
    for (qint64 id = 1; id <= 201; ++id) {
        AssetCard c;
        c.id = id;
        c.sohieuts = QStringLiteral("211-%1").arg(id, 4, 10, QLatin1Char('0'));
        c.tents = QStringLiteral("Tài sản %1").arg(id);
        c.nguyengia = 1000000;
        c.giatriconlai = 1000000;
        c.tylehaomon = 10;
        QVERIFY(addAsset(c));
    }
    QVERIFY(DataSetFixture::run(app().DulieuVTTS, QStringLiteral("COMMIT")));
    // Notes each drawing of the main window and each notice in the order they come, so the test
    // can compare the sequence and not only the counts.
    MainWindowDrawings main(*m_h.messages);
    QVERIFY(main.isValid());
    QVERIFY(open(QStringLiteral("haomon")));
    // The sequence for assets 1, 101 and 201: first the drawing, then the notice with the asset's
    // name. 201 assets is the smallest number that reaches the third one.
    auto expected = [](const QString &lead) {
        QStringList notices;
        for (const char *n : {"1", "101", "201"})
            notices << MainWindowDrawings::kDrawn << lead + QStringLiteral("\r\n\r\nTài sản ") + QLatin1String(n);
        return notices;
    };

    command(Qt::Key_N);
    QCOMPARE(m_h.window->context().state, QStringLiteral("nap"));
    QCOMPARE(m_h.window->depreciation()->grid()->model()->rowCount(), 201);
    // The question about a voucher is declined, since this test looks at the asset notices only.
    m_h.messages->answers = {QStringLiteral("no")};
    // Drops what opening the window and adding the table recorded, so that the comparison covers
    // the save alone.
    main.forget();
    command(Qt::Key_G);
    QCOMPARE(m_h.messages->texts.last(), QStringLiteral("Đã cập nhật xong hao mòn vào dữ liệu tài sản!"));
    QCOMPARE(main.noticesAndDrawings(), expected(QStringLiteral("Đang cập nhật hao mòn vào dữ liệu tài sản...")));
    QCOMPARE(app().DulieuVTTS.scalar("SELECT count(*) FROM chitietNGHM WHERE LoaichitietNGHM = 'haomonnam'").toInt(),
             201);

    // The texts of the save are dropped too, so the message looked for below must come from the
    // deletion.
    m_h.messages->texts.clear();
    m_h.messages->kinds.clear();
    m_h.messages->answers = {QStringLiteral("yes"), QStringLiteral("ok"), QStringLiteral("no")};
    main.forget();
    command(Qt::Key_X);
    QVERIFY(m_h.messages->texts.contains(QStringLiteral("Đã xoá bảng hao mòn năm 2026 và cập nhật lại dữ liệu tài sản!")));
    QCOMPARE(main.noticesAndDrawings(),
             expected(QStringLiteral("Đang cập nhật dữ liệu tài sản sau khi xoá hao mòn...")));
    QCOMPARE(app().DulieuVTTS.scalar("SELECT count(*) FROM chitietNGHM WHERE LoaichitietNGHM = 'haomonnam'").toInt(), 0);
}

// "&Xoá" on a year without a stored table asks nothing and deletes nothing;
// once the last table is deleted "&Sửa" has nothing to edit.
void TestFrmTSCD::depreciationDeleteNeedsAStoredTable()
{
    seed();
    QVERIFY(addSavedDepreciation("2025", 1, "211", 10, 100000));
    // A history line of 2026 without a stored table for that year: if the delete command ran
    // regardless, this line would be lost and the count below would show it.
    QVERIFY(DataSetFixture::run(app().DulieuVTTS, QStringLiteral(
        "INSERT INTO chitietNGHM (IDTSCD, nam, ngayctchuan, ngayct, LoaichitietNGHM, sohaomontang, strsohaomontang) "
        "VALUES (2, '2026', '20261231', '31/12/2026', 'haomonnam', 5000, '5')")));
    QVERIFY(open(QStringLiteral("haomon")));
    QComboBox *years = child<QComboBox>("Combonamhaomon");
    // The fiscal year typed into the year box: it has no table.
    AssetWindowHarness::clickInto(years->lineEdit());
    // Selects the year shown so that the typed one replaces it; leaving the box with Tab takes it
    // over.
    press(Qt::Key_A, Qt::ControlModifier);
    typeKeys(QStringLiteral("2026"));
    press(Qt::Key_Tab);
    QCOMPARE(m_h.window->depreciation()->grid()->model()->rowCount(), 0);
    const int shown = m_h.messages->texts.size();
    // A yes is queued although no question is expected: if one did come, it would be answered and
    // the deletion would show.
    m_h.messages->answers = {QStringLiteral("yes")};
    command(Qt::Key_X);
    QCOMPARE(m_h.messages->texts.size(), shown);
    QCOMPARE(app().DulieuVTTS.scalar("SELECT count(*) FROM chitietNGHM WHERE nam = '2026'").toInt(), 1);
    // The unused yes is removed, or it would answer the next question that comes up.
    m_h.messages->answers.clear();
    command(Qt::Key_K);   // "&Kết thúc"
    // The window goes away some time after the command, so the pointer is polled until it is null.
    QTRY_VERIFY(!m_h.window);

    // The last table deleted: nothing left to edit.
    QVERIFY(DataSetFixture::run(app().DulieuVTTS, QStringLiteral("DELETE FROM haomonTSCD")));
    // The one table left is that of the fiscal year, the only year whose table may be deleted.
    QVERIFY(addSavedDepreciation("2026", 1, "211", 10, 100000));
    QVERIFY(open(QStringLiteral("haomon")));
    years = child<QComboBox>("Combonamhaomon");
    QCOMPARE(years->currentText(), QStringLiteral("2026"));
    QVERIFY(button("cmdsua")->isEnabled());
    m_h.messages->answers = {QStringLiteral("yes"), QStringLiteral("ok"), QStringLiteral("no")};
    command(Qt::Key_X);
    QCOMPARE(app().DulieuVTTS.scalar("SELECT count(*) FROM haomonTSCD").toInt(), 0);
    QCOMPARE(years->count(), 0);
    // With no year in the list the edit button has to go off as well, not just the grid.
    QVERIFY(!button("cmdsua")->isEnabled());
}

// The table is shown in two grids side by side, the names on the left and the figures on the
// right. They must scroll and select together, or a figure would stand beside the wrong asset.
void TestFrmTSCD::depreciationPanesKeepTheAssetInView()
{
    for (qint64 id = 1; id <= 60; ++id) {
        AssetCard c;
        c.id = id;
        c.sohieuts = QStringLiteral("211-%1").arg(id, 4, 10, QLatin1Char('0'));
        c.tents = QStringLiteral("Tài sản %1").arg(id);
        c.soluong = 1;
        c.nguyengia = 1000000;
        QVERIFY(addAsset(c));
        QVERIFY(addSavedDepreciation("2025", id, "211", 10, 1000));
    }
    QVERIFY(open(QStringLiteral("haomon")));
    // Small enough that 60 rows do not fit and the grids really have to scroll.
    m_h.area->resize(700, 400);
    TSCDDepreciationView *view = m_h.window->depreciation();
    QTableView *names = view->namesPane(), *figures = view->grid();
    QTest::qWait(20);
    // Columns 0 to 3 are shown in the names pane and 4 to 6 in the figures pane; 7 and 8 are
    // hidden in both.
    for (int c = 0; c <= 8; ++c) {
        QCOMPARE(names->isColumnHidden(c), c > 3);
        QCOMPARE(figures->isColumnHidden(c), c <= 3 || c > 6);
    }
    // Down to a row far below, then along to the note: the asset's name stays
    // beside the row's figures.
    AssetWindowHarness::clickCell(figures, 55, 6);
    QVERIFY(figures->verticalScrollBar()->value() > 0);
    QCOMPARE(names->verticalScrollBar()->value(), figures->verticalScrollBar()->value());
    QCOMPARE(names->currentIndex().row(), 55);
    QCOMPARE(names->rowViewportPosition(55), figures->rowViewportPosition(55));
    QCOMPARE(names->columnViewportPosition(0), 0);
    // The row lies wholly inside the names pane, not cut off at its lower edge.
    QVERIFY(names->rowViewportPosition(55) + names->rowHeight(55) <= names->viewport()->height());
    // The arrow keys cross between the panes.
    AssetWindowHarness::clickCell(figures, 55, 4);
    press(Qt::Key_Left);
    // Column 4 is the first the figures pane shows, so Left goes on to column 3, which only the
    // names pane shows.
    QCOMPARE(figures->currentIndex().column(), 3);
}

void TestFrmTSCD::deleteCard()
{
    seed();
    QVERIFY(open(QStringLiteral("tscd")));
    QCOMPARE(listRows(), 3);
    QCOMPARE(m_h.window->list().currentId(), qint64(3));
    // A counter in the database that each deletion must raise; it is read before the first
    // attempt.
    const qint64 stamp = app().DulieuVTTS.scalar(QStringLiteral("SELECT solanupdate FROM khoa")).toLongLong();
    command(Qt::Key_X);
    QCOMPARE(m_h.messages->texts.last(), QStringLiteral("Có thực sự muốn xoá bản ghi này không ?"));
    // Without a queued yes the question changes nothing.
    QCOMPARE(listRows(), 3);
    // The last card deleted: the new last card is shown.
    m_h.messages->answers = {QStringLiteral("yes")};
    command(Qt::Key_X);
    QCOMPARE(listRows(), 2);
    // Asset 3 was the last in the list, so the asset before it becomes current.
    QCOMPARE(m_h.window->list().currentId(), qint64(2));
    QCOMPARE(text("Txttents"), QStringLiteral("Tài sản 2"));
    Database &v = app().DulieuVTTS;
    // The card's history and repairs go with it. Asset 3 is deleted first because it is the one
    // seeded with both.
    QCOMPARE(v.scalar(QStringLiteral("SELECT count(*) FROM TSCD WHERE id = 3")).toInt(), 0);
    QCOMPARE(v.scalar(QStringLiteral("SELECT count(*) FROM chitietNGHM WHERE IDTSCD = 3")).toInt(), 0);
    QCOMPARE(v.scalar(QStringLiteral("SELECT count(*) FROM SuachuaTSCD WHERE IDTSCD = 3")).toInt(), 0);
    // Raised by one only: the attempt that was not confirmed did not count.
    QCOMPARE(v.scalar(QStringLiteral("SELECT solanupdate FROM khoa")).toLongLong(), stamp + 1);
    // The first card deleted: the next one takes its place; then the list empties.
    AssetWindowHarness::clickCell(child<QTableView>("DBGrid1"), 0, 0);
    m_h.messages->answers = {QStringLiteral("yes")};
    command(Qt::Key_X);
    // After asset 1, the first in the list, the one behind it moves up.
    QCOMPARE(m_h.window->list().currentId(), qint64(2));
    m_h.messages->answers = {QStringLiteral("yes")};
    command(Qt::Key_X);
    QCOMPARE(listRows(), 0);
    QVERIFY(!button("cmdsua")->isEnabled());
    QCOMPARE(text("Txttents"), QString());
    // On an empty list the command must not even ask, so the number of messages stays the same.
    const int shown = m_h.messages->texts.size();
    command(Qt::Key_X);
    QCOMPARE(m_h.messages->texts.size(), shown);
}

void TestFrmTSCD::closingRefusedWhileEditing()
{
    seed();
    // Set by hand because the window is not opened through its command here; the end of the test
    // checks that closing clears it.
    app().DangmoTSCD = true;
    QVERIFY(open(QStringLiteral("haomon")));
    command(Qt::Key_N);
    QCOMPARE(m_h.window->context().state, QStringLiteral("nap"));
    // The window sits inside an MDI subwindow, and closing that one is what the user's close
    // button does; the refusal has to stop it there.
    auto *sub = qobject_cast<QMdiSubWindow *>(m_h.window->parentWidget());
    QVERIFY(sub);
    QVERIFY(!sub->close());
    QCOMPARE(m_h.messages->texts.last(), kTSCDUnfinished);
    // The main window's exit closes the work windows first.
    m_h.area->closeAllSubWindows();
    // Closing all subwindows at once must be refused too, with the window still visible and the
    // flag still set.
    QVERIFY(m_h.window);
    QVERIFY(m_h.window->isVisible());
    QVERIFY(app().DangmoTSCD);
    // The window is made active again first, so that the Alt letters reach it.
    QVERIFY(m_h.activate());
    command(Qt::Key_H);   // "&Huỷ nhập"
    QVERIFY(button("cmdclose")->isEnabled());
    command(Qt::Key_K);   // "&Kết thúc"
    QTRY_VERIFY(!m_h.window);
    QVERIFY(!app().DangmoTSCD);
}

void TestFrmTSCD::searchHandsOverChosenAssets()
{
    seed();
    QVERIFY(open(QStringLiteral("tscd")));
    // The box for chosen assets can be used only after a search has handed some over.
    QVERIFY(!child<QCheckBox>("Checkloc")->isEnabled());
    // Start values that fail the checks below, in case the steps in the timer never run.
    int types = -1;
    bool inUse = false, stayed = true;
    // The click on the search button returns only when the search has ended. The steps are
    // therefore queued beforehand and run in its event loop, and the locals they capture are still
    // alive then.
    QTimer::singleShot(0, this, [&] {
        FrmtracuuTS *s = FrmtracuuTS::current();
        if (!s)
            return;
        types = s->list(QStringLiteral("DBComboloaits"))->count();
        inUse = s->inUseOption()->isChecked();
        QApplication::setActiveWindow(s);   // without a window manager the opener stays active
        if (!QTest::qWaitForWindowActive(s))
            return;
        AssetWindowHarness::clickInto(s->box(QStringLiteral("Txtphongban")));
        typeKeys(QStringLiteral("văn phòng"));
        AssetWindowHarness::clickInto(s->box(QStringLiteral("txtSohieuct")));
        typeKeys(QStringLiteral("second"));
        command(Qt::Key_T);   // "&Tra cứu"
        // Noted before the fallback below, which closes a search that stayed open so that the
        // click can return.
        stayed = s->isVisible();
        if (stayed)
            command(Qt::Key_K);
    });
    QTest::mouseClick(button("cmdtracuu"), Qt::LeftButton);
    QCOMPARE(types, 1);
    QVERIFY(inUse);
    QVERIFY(!stayed);
    QCOMPARE(child<QLabel>("lbltrangthai")->text(), QStringLiteral("Xem tài sản đã chọn"));
    QVERIFY(child<QCheckBox>("Checkloc")->isEnabled());
    QVERIFY(child<QCheckBox>("Checkloc")->isChecked());
    // "văn phòng" fits assets 1 and 3, but "second" is found only in the history of asset 3: both
    // conditions must hold.
    QCOMPARE(listRows(), 1);
    QCOMPARE(text("Txttents"), QStringLiteral("Tài sản 3"));
    // The next search starts from the whole list again; its boxes kept.
    QString kept;
    QTimer::singleShot(0, this, [&] {
        if (FrmtracuuTS *s = FrmtracuuTS::current()) {
            kept = s->box(QStringLiteral("txtSohieuct"))->text();
            QApplication::setActiveWindow(s);
            if (!QTest::qWaitForWindowActive(s))
                return;
            AssetWindowHarness::clickInto(s->box(QStringLiteral("txtSohieuct")));
            command(Qt::Key_K);   // "&Kết thúc"
        }
    });
    QTest::mouseClick(button("cmdtracuu"), Qt::LeftButton);
    // The search box still holds the text typed in the search before.
    QCOMPARE(kept, QStringLiteral("second"));
    // Leaving without a search chooses nothing, so the box for chosen assets is off again and all
    // three assets are listed.
    QVERIFY(!child<QCheckBox>("Checkloc")->isChecked());
    QVERIFY(!child<QCheckBox>("Checkloc")->isEnabled());
    QCOMPARE(listRows(), 3);
}

void TestFrmTSCD::openersSetAndClearTheFlag()
{
    installAssetCommands();
    QVERIFY(hasCommandOpener(QStringLiteral("tscd")));
    QVERIFY(runCommand(QStringLiteral("tscd")));
    // The command opened the window, so it is handed to the harness, which finishes it if a check
    // fails on the way.
    m_h.window = FrmTSCD::current();
    QVERIFY(m_h.window);
    QVERIFY(app().DangmoTSCD);
    QCOMPARE(m_h.window->objectName(), QStringLiteral("frmTSCD"));
    // Another mode replaces the window.
    QVERIFY(runCommand(QStringLiteral("mnutinhhaomontscd")));
    // The old window disappears after a delay; only then is the pointer set to the new one.
    QTRY_VERIFY(!m_h.window);
    m_h.window = FrmTSCD::current();
    QVERIFY(m_h.window->context().depreciationMode());
    QVERIFY(m_h.window->closeWindow());
    QTRY_VERIFY(!m_h.window);
    QVERIFY(!app().DangmoTSCD);
    // The depreciation table asks for the change right.
    app().Quyennguoidung = QStringLiteral("Kx-Tx");
    // With rights to view only, the command reports failure and no window is made.
    QVERIFY(!runCommand(QStringLiteral("mnutinhhaomontscd")));
    QVERIFY(!FrmTSCD::current());
    // The openers are registered for the whole program, so they are taken out again for the tests
    // that follow.
    setCommandOpener(QStringLiteral("tscd"), {});
    setCommandOpener(QStringLiteral("mnutinhhaomontscd"), {});
}

QTEST_MAIN(TestFrmTSCD)
#include "tst_frmtscd.moc"
