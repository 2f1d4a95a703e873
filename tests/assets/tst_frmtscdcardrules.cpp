/*
 * Plays a user's clicks and keystrokes against the asset window opened as "tscd", then compares
 * the boxes, the history table, the messages shown and the rows stored. The tests each start from
 * one card, 211-0007, written to the database before the window opens, so none depends on what
 * another left behind. Typing into a box and leaving it are separate steps here, because the rules
 * for abbreviations, units, years and free texts run when the box loses the keyboard. The tables
 * hold amounts and quantities in thousandths, so 5.000 in a box is 5000000 in its column.
 */
#include "AssetRows.h"
#include "AssetWindowHarness.h"
#include "DataSetFixture.h"

#include "assets/ui/CardTextBox.h"
#include "assets/ui/FrmTSCD.h"
#include "assets/ui/TSCDCardRules.h"
#include "common/Dsthamkhao.h"
#include "common/ui/Chonthamkhao.h"
#include "common/ui/FrmThamkhao.h"
#include "common/ui/WorkArea.h"
#include "platform/db/Database.h"
#include "session/AppState.h"

#include <QClipboard>
#include <QLineEdit>
#include <QSqlQuery>
#include <QMdiArea>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>
#include <QtTest>

// The card boxes' own rules while a card is entered or edited: the type
// chosen by its abbreviation and the asset numbered, unit names, free
// texts, the year box and the amount boxes carried into the history.
class TestFrmTSCDCardRules : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void typeByAbbreviation();
    void unitFreeTextAndYearBoxes();
    void amountBoxes();
    void typedAmountsReachTheHistory();
    void typeFromThePickList();
    void freeTextBoxesGrowWhileFocused_data();
    void freeTextBoxesGrowWhileFocused();

private:
    // Looks the widget up by object name in the current window, so m_h.window must be set first. A
    // wrong name or type gives null, which the callers here use unchecked.
    template <class T> T *child(const char *name) const { return m_h.window->findChild<T *>(QLatin1String(name)); }
    QLineEdit *box(const char *name) const { return child<QLineEdit>(name); }
    QString text(const char *name) const { return cardBoxText(child<QWidget>(name)); }
    static void press(Qt::Key key, Qt::KeyboardModifiers m = Qt::NoModifier) { AssetWindowHarness::press(key, m); }
    static void command(Qt::Key letter) { AssetWindowHarness::command(letter); }
    // Clicks into a box, types its new text over the old one and leaves it with Tab.
    void typeAndLeave(const char *name, const QString &typed)
    {
        typeInto(name, typed);
        press(Qt::Key_Tab);
    }
    // Leaves the keyboard in the box, for tests that look at the text before the leave rule runs
    // or that leave by another way than Tab.
    void typeInto(const char *name, const QString &typed) const
    {
        AssetWindowHarness::typeOver(child<QWidget>(name), typed);
    }

    // Holds the window under test and the messages it has shown. The tests read texts.last(), so a
    // check on a message must come before any later step that could show another.
    AssetWindowHarness m_h;
};

// Qt Test runs this before each test function and each data row, and skips the test when a check
// in here fails. The rows go in before the window opens, so it starts with the card and the
// lookups in place.
void TestFrmTSCDCardRules::init()
{
    QVERIFY(m_h.start());
    Database &r = app().DulieuHTTK;
    // Type 21 is the group, its lachitiet empty, while 211 and 212 are marked 'CT' and can be
    // chosen. Their rates differ, 10 against NULL, so a change of type shows in the rate box,
    // including a rate that has to be emptied.
    QVERIFY(DataSetFixture::run(r, QStringLiteral("INSERT INTO loaits (maloaits, tenloaits, strtylehaomon, donvitinh, "
                                                  "chutat, lachitiet) VALUES ('21', 'Nhà cửa', '', '', 'NC', ''), "
                                                  "('211', 'Máy móc thiết bị', '10', 'Cái', 'MM', 'CT'), "
                                                  "('212', 'Máy móc khác', NULL, 'Bộ', 'MK', 'CT')")));
    // The code P01 and the abbreviation VP differ, so each of the two unit boxes can be tested
    // with its own kind of key.
    QVERIFY(DataSetFixture::run(r, QStringLiteral("INSERT INTO phongban (tenphongban, chutat, maphongban, matt) "
                                                  "VALUES ('Văn phòng công đoàn', 'VP', 'P01', '1')")));
    QVERIFY(DataSetFixture::run(app().DulieuHTTKlocal,
                                QStringLiteral("INSERT INTO chutat (chutat, chudu, matt) VALUES ('bh', 'bảo hành', '1')")));
    QVERIFY(Mobangthamkhao());
    AssetCard c;
    c.id = 1;
    c.sohieuts = QStringLiteral("211-0007");
    c.tents = QStringLiteral("Máy cũ");
    c.soluong = 1;
    c.nguyengia = 1000000;
    QVERIFY(addAsset(c));
    // SoTS has to agree with the 0007 in the card's number, as the tests expect the next card of
    // type 211 to be 211-0008. No WHERE is needed with a single card in the table.
    QVERIFY(DataSetFixture::run(app().DulieuVTTS, QStringLiteral("UPDATE tscd SET SoTS = 7, donvitinh = 'Cái'")));
    // The reason text matters: amountBoxes relies on this line not counting as an opening line,
    // and typedAmountsReachTheHistory rewrites it to make the card an imported one.
    QVERIFY(addHistory(1, "20200101", 1, 1000000, 1000000, 1, 1000000, QStringLiteral("Ghi tăng TS")));
    m_h.window = FrmTSCD::open(QStringLiteral("tscd"));
    QVERIFY(m_h.window);
    QVERIFY(m_h.activate());
}

// Qt Test calls this after a failed test too, so the next one does not start with the harness
// still in use.
void TestFrmTSCDCardRules::cleanup()
{
    m_h.finish();
}

void TestFrmTSCDCardRules::typeByAbbreviation()
{
    command(Qt::Key_N);   // "&Nhập mới"
    // The new card starts out with type 211 already filled in, and its number follows the stored
    // SoTS: 7 + 1 = 8, written as 0008.
    QCOMPARE(text("Txtsohieuts"), QStringLiteral("211-0008"));
    // A group type: told, nothing else changes.
    typeAndLeave("TxtloaiTS", QStringLiteral("NC"));
    QCOMPARE(m_h.messages->texts.last(), QStringLiteral("Phải chọn loại tài sản chi tiết dưới loại này"));
    QCOMPARE(text("TxtMaloaiTS"), QStringLiteral("211"));
    QCOMPARE(text("Txtsohieuts"), QStringLiteral("211-0008"));
    // A leaf type: its name, code, unit and rate, the name box, a number.
    typeAndLeave("TxtloaiTS", QStringLiteral("MK"));
    QCOMPARE(text("TxtloaiTS"), QStringLiteral("Máy móc khác"));
    QCOMPARE(text("TxtMaloaiTS"), QStringLiteral("212"));
    QCOMPARE(text("Txtdonvitinh"), QStringLiteral("Bộ"));
    QCOMPARE(text("TxtStrtylehaomon"), QString());
    QCOMPARE(text("Txttents"), QStringLiteral("Máy móc khác"));
    // No card of type 212 exists, so its numbers start at 1, and the box Txtsots holds the same
    // number without the type and the zeros.
    QCOMPARE(text("Txtsohieuts"), QStringLiteral("212-0001"));
    QCOMPARE(text("Txtsots"), QStringLiteral("1"));
    // A name already typed stays; a word that is no abbreviation stays as typed.
    typeAndLeave("TxtloaiTS", QStringLiteral("MM"));
    // The name was filled from type 212 while the box was empty. It now counts as typed, so
    // choosing type 211 changes the rate and the number but not the name.
    QCOMPARE(text("Txttents"), QStringLiteral("Máy móc khác"));
    QCOMPARE(text("TxtStrtylehaomon"), QStringLiteral("10"));
    QCOMPARE(text("Txtsohieuts"), QStringLiteral("211-0008"));
    typeAndLeave("TxtloaiTS", QStringLiteral("xyz"));
    QCOMPARE(text("TxtloaiTS"), QStringLiteral("xyz"));
    // The code of the last type chosen remains, although the name box no longer matches it.
    QCOMPARE(text("TxtMaloaiTS"), QStringLiteral("211"));
    // After F5 the next leave skips its rule once.
    AssetWindowHarness::clickInto(box("Txttents"));
    // F5 is pressed in another box on purpose: the skip is not tied to the box where the key was
    // used. MK then stays unresolved, where the same text gave type 212 above.
    press(Qt::Key_F5);
    typeAndLeave("TxtloaiTS", QStringLiteral("MK"));
    QCOMPARE(text("TxtloaiTS"), QStringLiteral("MK"));
}

void TestFrmTSCDCardRules::unitFreeTextAndYearBoxes()
{
    command(Qt::Key_S);   // "&Sửa"
    // This box finds the unit by its code, the next one by its abbreviation. Both end up with the
    // unit's full name.
    typeAndLeave("Txtbophan", QStringLiteral("P01"));
    QCOMPARE(text("Txtbophan"), QStringLiteral("Văn phòng công đoàn"));
    typeAndLeave("txtTenphongban", QStringLiteral("VP"));
    QCOMPARE(text("txtTenphongban"), QStringLiteral("Văn phòng công đoàn"));
    typeAndLeave("txtTenphongban", QStringLiteral("Nơi khác"));
    QCOMPARE(text("txtTenphongban"), QStringLiteral("Nơi khác"));
    // The abbreviation is replaced as a word inside the text, and the words before it stay.
    typeAndLeave("Txtbaohanh", QStringLiteral("12 tháng bh"));
    QCOMPARE(text("Txtbaohanh"), QStringLiteral("12 tháng bảo hành"));
    // Leaving the box drops the quotes, trims both ends and reduces each run of blanks to one.
    typeAndLeave("Txtquycach", QStringLiteral("  loại 'A'   mới "));
    QCOMPARE(text("Txtquycach"), QStringLiteral("loại A mới"));
    QStringList refused;
    // 3001 is the first year above the range, since 3000 is accepted below. Negative, non-numeric
    // and empty input end as 0 in the same way.
    for (const QString &typed : {QStringLiteral("3001"), QStringLiteral("-1"), QStringLiteral("abc"), QString()}) {
        typeAndLeave("TxtIDchitietctgiam", typed);
        refused << text("TxtIDchitietctgiam");
    }
    QCOMPARE(refused, QStringList({"0", "0", "0", "0"}));
    QCOMPARE(m_h.messages->texts.last(),
             QStringLiteral("Cần nhập đúng năm tài sản này được nhập sổ (ví dụ 2000,2010...) hoặc để số 0!"));
    typeAndLeave("TxtIDchitietctgiam", QStringLiteral("3000"));
    QCOMPARE(text("TxtIDchitietctgiam"), QStringLiteral("3000"));
    command(Qt::Key_G);   // "&Ghi đĩa"
    QVERIFY(m_h.window->context().viewing());
    // Reads the row back in one string, which shows that the save stored the texts as corrected on
    // leaving and not as typed.
    QCOMPARE(app().DulieuVTTS.scalar("SELECT Baohanh || '|' || Quycach || '|' || IDchitietctgiam || '|' || "
                                     "Tenphongban FROM tscd").toString(),
             QStringLiteral("12 tháng bảo hành|loại A mới|3000|Nơi khác"));
}

void TestFrmTSCDCardRules::amountBoxes()
{
    // A card made here has no "tang" line: its cost is refused from the card.
    command(Qt::Key_S);
    typeAndLeave("Txtstrnguyengia", QStringLiteral("5000"));
    QCOMPARE(m_h.messages->texts.last(), QStringLiteral("Không nhập sửa ô này đối với các tài sản do phần kế toán tạo ra ! "));
    QCOMPARE(text("Txtstrnguyengia"), QStringLiteral("1.000.000"));
    // Cancels the edit first, so that the pane is switched while viewing and the second edit
    // starts from the stored card.
    command(Qt::Key_H);   // "&Huỷ sửa"
    // With another pane shown: told, the stored cost shown again.
    QTest::mouseClick(child<QRadioButton>("Optionsuachua"), Qt::LeftButton);
    command(Qt::Key_S);
    typeAndLeave("Txtstrnguyengia", QStringLiteral("5000"));
    QCOMPARE(m_h.messages->texts.last(), QStringLiteral("Chỉ sửa ô này khi đang dùng bảng chi tiết nguyên giá, hao mòn!"));
    QCOMPARE(text("Txtstrnguyengia"), QStringLiteral("1.000.000"));
    command(Qt::Key_H);
    QTest::mouseClick(child<QRadioButton>("OptionchitietNGHM"), Qt::LeftButton);
}

void TestFrmTSCDCardRules::typedAmountsReachTheHistory()
{
    // A new card: the quantity makes the first history line, the cost typed
    // (and regrouped as typed) is carried into it, the cursor on its column.
    command(Qt::Key_N);
    typeAndLeave("Txtstrsoluong", QStringLiteral("2"));
    typeInto("Txtstrnguyengia", QStringLiteral("5000"));
    QCOMPARE(text("Txtstrnguyengia"), QStringLiteral("5.000"));
    press(Qt::Key_Tab);
    QTableView *history = child<QTableView>("DBGridchitietNGHM");
    // One row is the line made by the quantity. The other is not stored, as the count after the
    // save is 1.
    QCOMPARE(history->model()->rowCount(), 2);
    QCOMPARE(history->model()->index(0, 9).data().toString(), QStringLiteral("5.000"));
    // Column 6 is the unit price, worked out from the cost in column 9 and the quantity: 5.000 / 2
    // = 2.500.
    QCOMPARE(history->model()->index(0, 6).data().toString(), QStringLiteral("2.500"));
    QCOMPARE(history->currentIndex(), history->model()->index(0, 9));
    QCOMPARE(text("Txtstrsoluong"), QStringLiteral("2"));
    typeAndLeave("TxtStrsotienhaomondauso", QStringLiteral("1000"));
    QCOMPARE(history->currentIndex(), history->model()->index(0, 12));
    typeAndLeave("Txttents", QStringLiteral("Bàn ghế"));
    command(Qt::Key_G);
    QVERIFY(m_h.window->context().viewing());
    QSqlQuery card = app().DulieuVTTS.query(
        QStringLiteral("SELECT Nguyengia, Soluong, Sotienhaomonluyke FROM tscd WHERE tents = 'Bàn ghế'"));
    QVERIFY(card.next());
    // In thousandths: 5.000 x 1000 = 5000000, 2 x 1000 = 2000 and 1.000 x 1000 = 1000000.
    QCOMPARE(card.value(0).toLongLong(), qint64(5000000));
    QCOMPARE(card.value(1).toLongLong(), qint64(2000));
    QCOMPARE(card.value(2).toLongLong(), qint64(1000000));
    QCOMPARE(app().DulieuVTTS.scalar("SELECT count(*) FROM chitietNGHM h JOIN tscd t ON t.id = h.IDTSCD "
                                     "WHERE t.tents = 'Bàn ghế'").toInt(),
             1);
    // An imported card: a cost typed on the card is carried into its opening
    // line and stored, the box left by the save itself.
    QVERIFY(DataSetFixture::run(app().DulieuVTTS, QStringLiteral("UPDATE chitietNGHM SET lydotanggiam = 'Nhập TS cũ' "
                                                                 "WHERE IDTSCD = 1")));
    AssetWindowHarness::clickCell(child<QTableView>("DBGrid1"), 0, 1);
    // Waits until card 1 is shown, because the edit that follows works on whichever card is
    // current.
    QTRY_COMPARE(text("Txttents"), QStringLiteral("Máy cũ"));
    command(Qt::Key_S);
    typeInto("Txtstrnguyengia", QStringLiteral("7000000"));
    QCOMPARE(text("Txtstrnguyengia"), QStringLiteral("7.000.000"));
    // No Tab comes before the save, so the cost still being typed has to reach both tables through
    // the save. 7.000.000 is 7000000000 in thousandths, too large for 32 bits, hence toLongLong.
    command(Qt::Key_G);
    QVERIFY(m_h.window->context().viewing());
    QCOMPARE(app().DulieuVTTS.scalar("SELECT Nguyengia FROM tscd WHERE id = 1").toLongLong(), qint64(7000000000));
    QCOMPARE(app().DulieuVTTS.scalar("SELECT Nguyengiatang FROM chitietNGHM WHERE IDTSCD = 1").toLongLong(),
             qint64(7000000000));
}

void TestFrmTSCDCardRules::typeFromThePickList()
{
    command(Qt::Key_N);
    typeInto("TxtloaiTS", QStringLiteral("khác"));
    // Queued before F5 is pressed, since the press does not return until the pick list is done
    // with. The timer fires while the list is open and picks its current row; with no list open it
    // does nothing and the checks below fail.
    QTimer::singleShot(0, this, [] {
        if (FrmThamkhao *list = Cuasothamkhao())
            list->chonTrongLuoi(list->luoiDangHien());
    });
    press(Qt::Key_F5);
    QCOMPARE(text("TxtloaiTS"), QStringLiteral("Máy móc khác"));
    QCOMPARE(text("TxtMaloaiTS"), QStringLiteral("212"));
    QCOMPARE(text("Txtdonvitinh"), QStringLiteral("Bộ"));
    QCOMPARE(text("Txtsohieuts"), QStringLiteral("212-0001"));
    // The leave after F5 does not choose again.
    QVERIFY(m_h.activate());
    AssetWindowHarness::clickInto(box("Txttents"));
    QCOMPARE(text("TxtloaiTS"), QStringLiteral("Máy móc khác"));
    command(Qt::Key_H);   // "&Huỷ nhập"
}

void TestFrmTSCDCardRules::freeTextBoxesGrowWhileFocused_data()
{
    QTest::addColumn<QString>("name");
    // Height of the focused box, counted in heights of a one-line box.
    QTest::addColumn<int>("times");
    QTest::newRow("model") << "Txtquycach" << 3;
    QTest::newRow("accessories") << "Txtphukien" << 5;
    QTest::newRow("warranty") << "Txtbaohanh" << 4;
    QTest::newRow("origin") << "Txtxuatxu" << 4;
}

void TestFrmTSCDCardRules::freeTextBoxesGrowWhileFocused()
{
    QFETCH(QString, name);
    QFETCH(int, times);
    command(Qt::Key_S);
    const int line = box("Txttents")->height();
    auto *free = child<CardTextBox>(name.toLatin1());
    QCOMPARE(free->height(), line);
    AssetWindowHarness::clickInto(free);
    QCOMPARE(free->height(), line * times);
    // In front of the boxes it covers.
    QWidget *card = free->parentWidget();
    // A point in the middle of the box's last line, half a line above its bottom edge. For three
    // lines that is 2,5 lines down, well outside the box's unfocused height, where neighbouring
    // boxes lie.
    const QPoint low = free->geometry().bottomLeft() + QPoint(free->width() / 2, -line / 2);
    // childAt gives the topmost widget at the point, which may be an inner part of the text box,
    // so ancestry is tested and not equality.
    QVERIFY(free->isAncestorOf(card->childAt(low)));
    // Enter types no line break; a line break pasted (F9) becomes a blank on leaving.
    press(Qt::Key_A, Qt::ControlModifier);
    AssetWindowHarness::typeKeys(QStringLiteral("dòng một"));
    press(Qt::Key_Return);
    QCOMPARE(free->toPlainText(), QStringLiteral("dòng một"));
    // The paste goes in at the cursor, behind the typed words, so the leading line break falls
    // between the two parts.
    QApplication::clipboard()->setText(QStringLiteral("\ndòng hai"));
    press(Qt::Key_F9);
    QCOMPARE(free->toPlainText(), QStringLiteral("dòng một\ndòng hai"));
    AssetWindowHarness::clickInto(box("Txttents"));
    QCOMPARE(free->height(), line);
    QCOMPARE(text(name.toLatin1()), QStringLiteral("dòng một dòng hai"));
}

// The class is declared in a .cpp file, so the moc output for its Q_OBJECT has to be included
// here.
QTEST_MAIN(TestFrmTSCDCardRules)
#include "tst_frmtscdcardrules.moc"
