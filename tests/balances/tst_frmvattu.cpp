/*
 * Drives the materials window with simulated keys and mouse clicks and compares the cells on show,
 * the messages caught by the recorder and the rows in the database. A test that needs rows seeds
 * them first, then opens the window as opening stock (openDaunam) or as stock book (openSokho) and
 * works it through helpers such as click, typeCell and chooseFromList. In the opening stock the
 * table itself changes while a row is being added or edited, so tests query it before a save or
 * cancel as well as after. The data set and the recorder are made anew for each test.
 */
#include "DataSetFixture.h"
#include "FocusSteps.h"
#include "NextPickList.h"

#include "balances/ui/FrmVattu.h"
#include "common/Dsthamkhao.h"
#include "common/FormState.h"
#include "common/ui/Chonthamkhao.h"
#include "common/ui/FrmThamkhao.h"
#include "common/ui/Maytinh.h"
#include "session/AppState.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QtTest>

// The materials window: the opening stock added, checked, saved, edited,
// deleted and undone; the stock book rebuilt and printed; the filters.
class TestFrmVattu : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void addTypedRowIsCheckedAndSaved();
    void emptiedPriceOrQuantityEmptiesTheValue_data();
    void emptiedPriceOrQuantityEmptiesTheValue();
    void cancelledAddLeavesTheTable();
    void cancelledEditBringsBackDeletedRows();
    void stockBookRebuildsFiltersAndPrints_data();
    void stockBookRebuildsFiltersAndPrints();
    void typedFilterAppliesNothing();
    void leftCellsCompleteFromTheLists_data();
    void leftCellsCompleteFromTheLists();
    void f5PicksIntoTheRow_data();
    void f5PicksIntoTheRow();
    void calculatorOnDoubleClickAndF8();
    void keyboardAfterEachStep_data();
    void keyboardAfterEachStep();

private:
    // The name is the widget's object name. findChild gives null when no widget of that type bears
    // it, so the window must be open and the type must match.
    template <class T> T *child(const char *name) { return m_w->findChild<T *>(QLatin1String(name)); }
    void click(const char *name) { QTest::mouseClick(child<QPushButton>(name), Qt::LeftButton); }
    // Read from a box of the window itself. The tests meet three values: nap while a row is added,
    // sua while rows are edited, xem after a save or a cancel.
    QString mode() { return child<QLineEdit>("Txtchedorieng")->text(); }
    // Counts stored rows, not the grid's, so a row being added counts as soon as the window has
    // inserted it.
    int count() { return app().DulieuTCCD.scalar("SELECT count(*) FROM vattuHHdaunam").toInt(); }
    void typeCell(int row, int column, const QString &text);
    void seedRow(const char *kho, const char *ten, const char *ma, const char *gia, const char *sl);
    QStringList printed();
    // The reference rows the opening stock is completed from, with its lists read again.
    void seedLists();
    void activate();
    // An entry taken from a drop-down list by keys: the caret put in its box
    // with the mouse, Alt+Down, the arrows and Enter.
    static bool chooseFromList(QComboBox *combo, const QString &entry);
    // Columns 0 to 3 of the first row as shown.
    QStringList shownCells() const
    {
        QStringList shown;
        for (int c = 0; c <= 3; ++c)
            shown << m_w->grid()->model()->index(0, c).data().toString();
        return shown;
    }

    std::unique_ptr<DataSetFixture> m_set;
    std::unique_ptr<MessageRecorder> m_messages;
    // Becomes null by itself if the window is destroyed elsewhere, so the delete in cleanup cannot
    // hit it twice. Deleting null does nothing when a test never opened the window.
    QPointer<FrmVattu> m_w;
};

// Qt Test runs this before each test and each of its data rows. The reference lists are read after
// the data set exists because they come from its database; a failed check here skips the test
// function.
void TestFrmVattu::init()
{
    m_set = std::make_unique<DataSetFixture>();
    QVERIFY(m_set->isValid());
    QVERIFY(Mobangthamkhao());
    m_messages = std::make_unique<MessageRecorder>();
}

// The window is deleted first, while the recorder and the database it works on are still there.
void TestFrmVattu::cleanup()
{
    delete m_w;
    m_messages.reset();
    m_set.reset();
}

// Numbers are stored in thousandths beside their text. Price "2.000" and quantity "5" give
// 2000000, 5000 and a value of 2000 * 5 * 1000 = 10000000, whose text is written as "10000",
// without a dot. A failed insert ends this helper alone: the failure is recorded and the caller
// runs on.
void TestFrmVattu::seedRow(const char *kho, const char *ten, const char *ma, const char *gia, const char *sl)
{
    // toLongLong fails on "2.000" and gives 0, so the dots go first. The quantity is not stripped
    // and has to be plain digits.
    const qint64 g = QString::fromLatin1(gia).remove(QLatin1Char('.')).toLongLong(), n = QString::fromLatin1(sl).toLongLong();
    QVERIFY(DataSetFixture::run(app().DulieuTCCD,
                                "INSERT INTO vattuHHdaunam (tenkho, tenvtts, masovtts, donvitinh, matk, dongia, strdongia,"
                                " soluongton, strsoluongton, sotienvndton, strsotienvndton) VALUES (?, ?, ?, 'Ram', '152',"
                                " ?, ?, ?, ?, ?, ?)",
                                {QString::fromUtf8(kho), QString::fromUtf8(ten), ma, g * 1000, gia, n * 1000, sl,
                                 g * n * 1000, QString::number(g * n)}));
}

// Enters text through the cell's own editor: the cell is made current, the editor opened, its
// whole text replaced and Return pressed to commit. An empty text empties the cell. On a cell that
// opens no line edit the check fails and nothing is typed.
void TestFrmVattu::typeCell(int row, int column, const QString &text)
{
    QTableView *grid = m_w->grid();
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(row, column));
    grid->edit(grid->currentIndex());
    // Item views create their editors as children of the viewport, so the open one is looked up
    // there.
    auto *editor = grid->viewport()->findChild<QLineEdit *>();
    QVERIFY(editor);
    editor->setText(text);
    QTest::keyClick(editor, Qt::Key_Return);
    // The second round gives work queued by the first one its turn before the caller looks at the
    // row.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

// Joins the texts of all pages of the last report into one list. contains() on it looks for a
// whole entry, not for part of one.
QStringList TestFrmVattu::printed()
{
    QStringList texts;
    const report::PageModel &pages = m_w->report().lastPages();
    for (int i = 0; i < pages.pageCount(); ++i)
        texts << pages.pageTexts(i);
    return texts;
}

void TestFrmVattu::addTypedRowIsCheckedAndSaved()
{
    seedRow("Kho A", "Bút bi", "B01", "2.000", "5");
    m_w = FrmVattu::openDaunam();
    QVERIFY(m_w);
    QVERIFY(app().Dangmovattu);
    QVERIFY(child<QPushButton>("cmdAdd")->isVisible());
    QVERIFY(!child<QPushButton>("cmdtinhlaibangvattu")->isVisible());
    click("cmdAdd");
    QCOMPARE(mode(), QStringLiteral("nap"));
    // The blank row is inserted at once: one seeded row and one still empty make 2.
    QCOMPARE(count(), 2);
    int row = m_w->grid()->currentIndex().row();
    QVERIFY(m_w->grid()->model()->index(row, 1).data().toString().isEmpty());

    typeCell(row, 0, QStringLiteral("Kho A"));
    // The current row is read again after a commit instead of trusting the old number, since the
    // checks below must address the new row wherever the grid now shows it.
    row = m_w->grid()->currentIndex().row();
    typeCell(row, 1, QStringLiteral("Giấy A4"));
    row = m_w->grid()->currentIndex().row();
    QCOMPARE(m_w->grid()->model()->index(row, 1).data().toString(), QStringLiteral("Giấy A4"));
    // The new row holds the user until it is saved.
    m_messages->texts.clear();
    // Any other row will do: row 0, or row 1 if the new one happens to be row 0. The refusal and
    // the return to the row may come after this call, hence the waiting checks.
    m_w->grid()->setCurrentIndex(m_w->grid()->model()->index(row == 0 ? 1 : 0, 0));
    QTRY_COMPARE(m_messages->texts.value(0),
                 QStringLiteral("Phải nhập xong dòng hiện này và ghi đĩa mới chuyển sang dòng khác!"));
    QTRY_COMPARE(m_w->grid()->currentIndex().row(), row);
    // Cleared so that value(0) is the message of the next step and not an earlier one.
    m_messages->texts.clear();
    click("cmdUpdate");
    QCOMPARE(m_messages->texts.value(0),
             QStringLiteral("(căn trái)\r\n- Dòng 2 cần nhập :  Tên, mã số, đơn vị tính; đơn giá, số lượng và tổng giá trị tồn"));
    // A refused save keeps the row open, so typing can go on in the same mode.
    QCOMPARE(mode(), QStringLiteral("nap"));

    typeCell(row, 2, QStringLiteral("G01"));
    typeCell(row, 3, QStringLiteral("Ram"));
    typeCell(row, 5, QStringLiteral("12500"));
    typeCell(row, 6, QStringLiteral("3"));
    // Column 7 is not typed but worked out from columns 5 and 6: 12500 * 3 = 37500, shown with its
    // dot.
    QCOMPARE(m_w->grid()->model()->index(row, 7).data().toString(), QStringLiteral("37.500"));
    // Column 4 was not typed either; the window supplies the account.
    QCOMPARE(m_w->grid()->model()->index(row, 4).data().toString(), QStringLiteral("152"));
    m_messages->texts.clear();
    click("cmdUpdate");
    QVERIFY2(m_messages->texts.isEmpty(), qPrintable(m_messages->texts.join('\n')));
    QCOMPARE(mode(), QStringLiteral("xem"));
    Database &tc = app().DulieuTCCD;
    // Stored in thousandths: 12500 becomes 12500000, and the value 37500 becomes 37500000.
    QCOMPARE(tc.scalar("SELECT dongia FROM vattuHHdaunam WHERE masovtts = 'G01'").toLongLong(), 12500000LL);
    QCOMPARE(tc.scalar("SELECT sotienvndton FROM vattuHHdaunam WHERE masovtts = 'G01'").toLongLong(), 37500000LL);
    // Saving also writes the opening lines to vattuHH. There are two, although seedRow put its row
    // into vattuHHdaunam alone, so the seeded row is carried over as well as the new one.
    QCOMPARE(tc.scalar("SELECT count(*) FROM vattuHH WHERE diengiai = 'Tồn đầu năm'").toInt(), 2);
    // No row found gives an invalid value: nothing of that name may be left in the database once
    // the save is done.
    QVERIFY(!tc.scalar("SELECT 1 FROM sqlite_master WHERE name = 'vattuHHdaunamtemp'").isValid());
    QCOMPARE(m_w->rows().value(QStringLiteral("tenvtts")).toString(), QStringLiteral("Giấy A4"));
}

void TestFrmVattu::emptiedPriceOrQuantityEmptiesTheValue_data()
{
    QTest::addColumn<int>("column");
    QTest::newRow("price") << 5;
    QTest::newRow("quantity") << 6;
}

void TestFrmVattu::emptiedPriceOrQuantityEmptiesTheValue()
{
    QFETCH(int, column);
    seedRow("Kho A", "Bút bi", "B01", "2.000", "5");
    m_w = FrmVattu::openDaunam();
    click("cmdsua");
    QCOMPARE(mode(), QStringLiteral("sua"));
    // The text comes up as seedRow stored it, "10000" without a dot; opening and starting to edit
    // do not reformat it.
    QCOMPARE(m_w->grid()->model()->index(0, 7).data().toString(), QStringLiteral("10000"));
    typeCell(0, column, QString());
    // With either factor empty there is no product, and the value becomes an empty text rather
    // than 0. The next check finds the same in the table, with no save in between.
    QTRY_COMPARE(m_w->grid()->model()->index(0, 7).data().toString(), QString());
    QCOMPARE(app().DulieuTCCD.scalar("SELECT strsotienvndton FROM vattuHHdaunam").toString(), QString());
}

void TestFrmVattu::cancelledAddLeavesTheTable()
{
    m_w = FrmVattu::openDaunam();
    click("cmdAdd");
    QCOMPARE(count(), 1);
    // Something is typed so that the cancel has an unfinished row to discard, and it must do so
    // without a message.
    typeCell(0, 0, QStringLiteral("Kho A"));
    click("cmdAdd");   // "&Huỷ nhập"
    QVERIFY2(m_messages->texts.isEmpty(), qPrintable(m_messages->texts.join('\n')));
    QCOMPARE(mode(), QStringLiteral("xem"));
    // The row was really in the table, as the count of 1 above shows, so the cancel has to take it
    // out again.
    QCOMPARE(count(), 0);
    QCOMPARE(child<QPushButton>("cmdAdd")->text(), QStringLiteral("&Nhập mới"));
    click("cmdsua");   // nothing to edit
    QCOMPARE(mode(), QStringLiteral("xem"));
}

// Edits and deletions reach the table at once, before any save. Cancelling must therefore restore
// two kinds of change: the overwritten quantity, 50 back to 5, and the deleted row, 1 row back to
// 2.
void TestFrmVattu::cancelledEditBringsBackDeletedRows()
{
    seedRow("Kho A", "Bút bi", "B01", "2.000", "5");
    seedRow("Kho A", "Giấy A4", "G01", "5.000", "10");
    m_w = FrmVattu::openDaunam();
    click("cmdsua");
    QCOMPARE(mode(), QStringLiteral("sua"));
    typeCell(0, 6, QStringLiteral("50"));
    QCOMPARE(app().DulieuTCCD.scalar("SELECT strsoluongton FROM vattuHHdaunam WHERE masovtts = 'B01'").toString(),
             QStringLiteral("50"));
    m_w->grid()->setCurrentIndex(m_w->grid()->model()->index(1, 0));
    // Deletes the current row, which is why row 1 is made current just before.
    click("cmdDelete");
    QCOMPARE(m_w->grid()->model()->rowCount(), 1);
    QCOMPARE(count(), 1);
    click("cmdsua");   // "&Huỷ sửa"
    QCOMPARE(mode(), QStringLiteral("xem"));
    QCOMPARE(count(), 2);
    QCOMPARE(app().DulieuTCCD.scalar("SELECT strsoluongton FROM vattuHHdaunam WHERE masovtts = 'B01'").toString(),
             QStringLiteral("5"));
}

// The answer is the reply queued for the question asked when a detailed list is printed; the
// summary has none. Both detailed cases print the same title, so the report file's name tells them
// apart.
void TestFrmVattu::stockBookRebuildsFiltersAndPrints_data()
{
    QTest::addColumn<bool>("detail");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("title");
    QTest::newRow("summary") << false << QString() << QStringLiteral("Bảng tổng hợp vật tư hàng hoá");
    QTest::newRow("lines together") << true << QStringLiteral("no") << QStringLiteral("Bảng kê chi tiết vật tư hàng hoá");
    QTest::newRow("one item a part") << true << QStringLiteral("yes") << QStringLiteral("Bảng kê chi tiết vật tư hàng hoá");
}

void TestFrmVattu::stockBookRebuildsFiltersAndPrints()
{
    QFETCH(bool, detail);
    QFETCH(QString, answer);
    QFETCH(QString, title);
    seedRow("Kho A", "Bút bi", "B01", "2.000", "5");
    seedRow("Kho B", "Giấy A4", "G01", "5.000", "10");
    // The report layouts are looked for in the data set's own program folder, so they are copied
    // there before printing. QFile::copy refuses to overwrite, which relies on that folder not
    // having them yet.
    for (const char *t : {"brsochitietvattuhhtondaunam", "brsochitietvattuhh", "brsochitietvattuhhtach"})
        QVERIFY(QFile::copy(QStringLiteral(DUMARET_PROGRAM_DIR "/report/%1.rpt").arg(QLatin1String(t)),
                            app().Thumucchuongtrinh + QStringLiteral("/report/%1.rpt").arg(QLatin1String(t))));
    m_w = FrmVattu::openSokho();
    QVERIFY(m_w);
    QVERIFY(!child<QPushButton>("cmdAdd")->isVisible());
    QCOMPARE(m_w->rows().recordCount(), 2);
    // Recalculation is disabled in the summary and becomes available once the detailed view is
    // chosen.
    QVERIFY(!child<QPushButton>("cmdtinhlaibangvattu")->isEnabled());
    if (detail) {
        QTest::mouseClick(child<QRadioButton>("Optionchitiet"), Qt::LeftButton);
        QVERIFY(child<QPushButton>("cmdtinhlaibangvattu")->isEnabled());
        click("cmdtinhlaibangvattu");
        QCOMPARE(m_messages->texts.value(0), QStringLiteral("Đã tính lại xong số liệu xuất nhập vật tư, hàng hoá."));
        QCOMPARE(m_w->rows().recordCount(), 2);
    }
    // The warehouse filter: choosing from the list ticks the box.
    auto *kho = child<QComboBox>("DBCombotenkhodanhap");
    QCOMPARE(kho->count(), 2);
    // The entry at index 1 has to be Kho B, as the checks on the printed texts expect Giấy A4 and
    // no Bút bi.
    QVERIFY(chooseFromList(kho, kho->itemText(1)));
    QVERIFY(child<QCheckBox>("Checktenkhodanhap")->isChecked());
    QCOMPARE(m_w->rows().recordCount(), 1);
    // Queued before the click, because the question comes up while the click is being handled.
    if (!answer.isEmpty())
        m_messages->answers << answer;
    click("Cmdin");
    const QStringList texts = printed();
    QVERIFY2(texts.contains(title), qPrintable(m_w->report().lastError() + texts.join('|')));
    QVERIFY(texts.contains(QStringLiteral("Giấy A4")));
    QVERIFY(!texts.contains(QStringLiteral("Bút bi")));
    if (detail)
        QVERIFY(m_w->report().reportFileName().endsWith(answer == QLatin1String("yes") ? "brsochitietvattuhhtach.rpt"
                                                                                        : "brsochitietvattuhh.rpt"));
}

// VPP is a heading (K) and VPP01 a detail item (CT) with the unit Ram; ga4, vpp and ktt are the
// abbreviations typed in the tests. The lists are read again at the end because init read them
// before these rows existed, so call this before opening the window.
void TestFrmVattu::seedLists()
{
    Database &ht = app().DulieuHTTK;
    QVERIFY(DataSetFixture::run(ht, "INSERT INTO loaivattu (mavt, tenvt, donvitinh, chutat, lachitiet) VALUES"
                                    " ('VPP', 'Văn phòng phẩm', '', 'vpp', 'K'), ('VPP01', 'Giấy A4', 'Ram', 'ga4', 'CT')"));
    QVERIFY(DataSetFixture::run(ht, "INSERT INTO doituong (tendoituong, chutat, matt) VALUES ('Kho trung tâm', 'ktt', 'k')"));
    QVERIFY(Mobangthamkhao());
}

// Key clicks and focus checks need an active window, and activation is up to the window system, so
// both steps are waited for.
void TestFrmVattu::activate()
{
    m_w->window()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_w->window()));
    m_w->grid()->setFocus();
    QTRY_VERIFY(m_w->grid()->hasFocus());
}

// A matching abbreviation replaces the text: ktt changes column 0 alone, while ga4 also brings
// code VPP01 and unit Ram. A heading or an unknown text stays as typed and leaves code B01
// untouched; the heading also raises a message.
void TestFrmVattu::leftCellsCompleteFromTheLists_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("cells");   // columns 0 to 3 afterwards
    QTest::addColumn<QString>("message");
    QTest::newRow("warehouse") << 0 << "ktt" << QStringList{"Kho trung tâm", "Bút bi", "B01", "Ram"} << QString();
    QTest::newRow("item with its code and unit")
        << 1 << "ga4" << QStringList{"Kho A", "Giấy A4", "VPP01", "Ram"} << QString();
    QTest::newRow("item heading refused")
        << 1 << "vpp" << QStringList{"Kho A", "vpp", "B01", "Ram"} << "Phải chọn mã chi tiết vật tư hàng hoá !";
    QTest::newRow("no abbreviation") << 1 << "Bút chì" << QStringList{"Kho A", "Bút chì", "B01", "Ram"} << QString();
}

void TestFrmVattu::leftCellsCompleteFromTheLists()
{
    QFETCH(int, column);
    QFETCH(QString, typed);
    QFETCH(QStringList, cells);
    QFETCH(QString, message);
    seedLists();
    seedRow("Kho A", "Bút bi", "B01", "2.000", "5");
    m_w = FrmVattu::openDaunam();
    click("cmdsua");
    typeCell(0, column, typed);
    QCOMPARE(shownCells(), cells);
    // value(0) of an empty list is an empty string, so the cases without a message pass through
    // the same comparison.
    QTRY_COMPARE(m_messages->texts.value(0), message);
    QCOMPARE(app().DulieuTCCD.scalar("SELECT tenkho || '|' || tenvtts || '|' || masovtts FROM vattuHHdaunam").toString(),
             cells.mid(0, 3).join(QLatin1Char('|')));
}

void TestFrmVattu::f5PicksIntoTheRow_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QStringList>("cells");
    QTest::newRow("warehouse from the parties") << 0 << QStringList{"Kho trung tâm", "Giấy", "B01", "Ram"};
    QTest::newRow("item from the catalog") << 2 << QStringList{"Kho A", "Giấy A4", "VPP01", "Ram"};
}

void TestFrmVattu::f5PicksIntoTheRow()
{
    QFETCH(int, column);
    QFETCH(QStringList, cells);
    seedLists();
    seedRow("Kho A", "Giấy", "B01", "2.000", "5");
    // Answers for the party picker: it opens no window and just leaves the chosen name in Ketqua1,
    // where the caller picks it up.
    setPickerRunner([](const QString &, const Dieukien &) { forms().Ketqua1 = QStringLiteral("Kho trung tâm"); });
    m_w = FrmVattu::openDaunam();
    click("cmdsua");
    activate();
    QTableView *grid = m_w->grid();
    grid->setCurrentIndex(grid->model()->index(0, column));
    // The catalog's pick list, positioned by the item name (past the
    // heading), takes its row.
    bool chose = false;
    // Set up before F5, for the list which that key brings up.
    chooseInNextPickList(&chose);
    QTest::keyClick(grid, Qt::Key_F5);
    // Cleared ahead of the checks, because a failing check returns at once and would leave the
    // runner in place for later tests.
    setPickerRunner({});
    QTRY_COMPARE(shownCells(), cells);
    QCOMPARE(app().DulieuTCCD.scalar("SELECT tenkho || '|' || tenvtts || '|' || masovtts || '|' || matk FROM vattuHHdaunam")
                 .toString(),
             cells.mid(0, 3).join(QLatin1Char('|')) + QStringLiteral("|152"));
}

void TestFrmVattu::calculatorOnDoubleClickAndF8()
{
    FrmThamkhao *calc = taoBangtinh(nullptr);
    // This flag is shared state that outlives the window, so it is reset here and again at the
    // end.
    forms().Dangmobangtinh = false;
    seedRow("Kho A", "Bút bi", "B01", "2.000", "5");
    m_w = FrmVattu::openDaunam();
    activate();
    QTableView *grid = m_w->grid();
    const QModelIndex price = grid->model()->index(0, 5);
    grid->setCurrentIndex(price);
    QTest::keyClick(grid, Qt::Key_F8);
    // F8 puts the cell's text on the clipboard as shown, dot included, not the stored 2000000.
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("2.000"));
    const QPoint at = grid->visualRect(grid->model()->index(0, 6)).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
    QTRY_VERIFY(calc->isVisible());
    QCOMPARE(calc->findChild<QLineEdit *>("Txttinhtoan")->text(), QStringLiteral("5"));
    calc->hide();
    forms().Dangmobangtinh = false;
}

// Returns false at the first step that fails, since the QVERIFY macros return without a value and
// cannot be used in a bool function. It works on editable boxes holding the entry.
bool TestFrmVattu::chooseFromList(QComboBox *combo, const QString &entry)
{
    const int i = combo->findText(entry);
    if (i < 0 || !combo->lineEdit())
        return false;
    combo->window()->activateWindow();
    if (!QTest::qWaitForWindowActive(combo->window()))
        return false;
    QTest::mouseClick(combo->lineEdit(), Qt::LeftButton);
    if (!QTest::qWaitFor([combo] { return combo->lineEdit()->hasFocus(); }, 1000))
        return false;
    // Keys go to whichever widget has the focus, as it moves from the box to the list when that
    // opens.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down, Qt::AltModifier);
    if (!QTest::qWaitFor([combo] { return combo->view()->isVisible(); }, 1000))
        return false;
    // Home gives a known start whatever was selected before; index 1 then takes one Down.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home);
    for (int k = 0; k < i; ++k)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    return QTest::qWaitFor([combo] { return !combo->view()->isVisible(); }, 1000) && combo->currentText() == entry;
}

// A warehouse typed into the filter box and left with Tab applies nothing;
// ticking the box then filters by it, as does a choice from the list.
void TestFrmVattu::typedFilterAppliesNothing()
{
    seedRow("Kho A", "Bút bi", "B01", "2.000", "5");
    seedRow("Kho B", "Giấy A4", "G01", "5.000", "10");
    m_w = FrmVattu::openSokho();
    QVERIFY(m_w);
    auto *kho = child<QComboBox>("DBCombotenkhodanhap");
    auto *check = child<QCheckBox>("Checktenkhodanhap");
    m_w->window()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_w->window()));
    QTest::mouseClick(kho->lineEdit(), Qt::LeftButton);
    QTRY_VERIFY(kho->lineEdit()->hasFocus());
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Kho B"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QVERIFY(!kho->lineEdit()->hasFocus());
    QVERIFY(!check->isChecked());
    QCOMPARE(m_w->rows().recordCount(), 2);
    // The box ticked: the typed warehouse filters.
    QTest::mouseClick(check, Qt::LeftButton);
    QVERIFY(check->isChecked());
    QCOMPARE(m_w->rows().recordCount(), 1);
    // Another warehouse from the list.
    QVERIFY(chooseFromList(kho, QStringLiteral("Kho A")));
    QVERIFY(check->isChecked());
    QCOMPARE(m_w->rows().recordCount(), 1);
    // The count is 1 for Kho B as well as for Kho A, so the warehouse itself has to be compared to
    // prove that the filter changed.
    QCOMPARE(m_w->rows().value(QStringLiteral("tenkho")).toString(), QStringLiteral("Kho A"));
}

// Where the keyboard lands after each command of the opening stock, from
// two stored rows ("grid": the grid on show).
void TestFrmVattu::keyboardAfterEachStep_data()
{
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("selected");
    QTest::newRow("add") << "Alt+N" << "grid" << "none";
    QTest::newRow("cancel edit") << "Alt+S Alt+H" << "grid" << "none";
    QTest::newRow("save of an empty row") << "Alt+N Alt+G" << "grid" << "none";
    QTest::newRow("record number selects") << "click:mrecnum" << "mrecnum" << "all";
}

void TestFrmVattu::keyboardAfterEachStep()
{
    QFETCH(QString, steps);
    QFETCH(QString, focus);
    QFETCH(QString, selected);
    seedRow("Kho A", "Bút bi", "B01", "2.000", "5");
    seedRow("Kho A", "Giấy A4", "G01", "5.000", "10");
    m_w = FrmVattu::openDaunam();
    activate();
    // The focus is compared by object name, so the word "grid" is replaced by the name of the grid
    // on show.
    if (focus == QLatin1String("grid"))
        focus = m_w->grid()->objectName();
    QString error;
    QVERIFY2(focussteps::run(steps, &error), qPrintable(error));
    QVERIFY2(focussteps::reached(focus, selected, &error), qPrintable(error));
}

QTEST_MAIN(TestFrmVattu)
#include "tst_frmvattu.moc"
