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

#include <QLineEdit>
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
    void typeFromThePickList();
    void freeTextBoxesGrowWhileFocused_data();
    void freeTextBoxesGrowWhileFocused();

private:
    template <class T> T *child(const char *name) const { return m_h.window->findChild<T *>(QLatin1String(name)); }
    QLineEdit *box(const char *name) const { return child<QLineEdit>(name); }
    QString text(const char *name) const { return cardBoxText(child<QWidget>(name)); }
    void click(const char *name) const { child<QPushButton>(name)->click(); }
    // Types a box's text as a user would and leaves it.
    void typeAndLeave(const char *name, const QString &typed)
    {
        auto *b = child<QWidget>(name);
        b->setFocus();
        QFocusEvent in(QEvent::FocusIn);
        QApplication::sendEvent(b, &in);
        // As typed: the caret at its end, the box marked changed.
        if (auto *line = qobject_cast<QLineEdit *>(b)) {
            line->setText(typed);
            line->setModified(true);
        } else if (auto *free = qobject_cast<CardTextBox *>(b)) {
            free->setText(typed);
            free->moveCursor(QTextCursor::End);
            free->setModified(true);
        }
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(b, &out);
    }

    AssetWindowHarness m_h;
};

void TestFrmTSCDCardRules::init()
{
    QVERIFY(m_h.start());
    Database &r = app().DulieuHTTK;
    QVERIFY(DataSetFixture::run(r, QStringLiteral("INSERT INTO loaits (maloaits, tenloaits, strtylehaomon, donvitinh, "
                                                  "chutat, lachitiet) VALUES ('21', 'Nhà cửa', '', '', 'NC', ''), "
                                                  "('211', 'Máy móc thiết bị', '10', 'Cái', 'MM', 'CT'), "
                                                  "('212', 'Máy móc khác', NULL, 'Bộ', 'MK', 'CT')")));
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
    QVERIFY(DataSetFixture::run(app().DulieuVTTS, QStringLiteral("UPDATE tscd SET SoTS = 7, donvitinh = 'Cái'")));
    QVERIFY(addHistory(1, "20200101", 1, 1000000, 1000000, 1, 1000000, QStringLiteral("Ghi tăng TS")));
    m_h.window = FrmTSCD::open(QStringLiteral("tscd"));
    QVERIFY(m_h.window);
}

void TestFrmTSCDCardRules::cleanup()
{
    m_h.finish();
}

void TestFrmTSCDCardRules::typeByAbbreviation()
{
    click("cmdAdd");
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
    QCOMPARE(text("Txtsohieuts"), QStringLiteral("212-0001"));
    QCOMPARE(text("Txtsots"), QStringLiteral("1"));
    // A name already typed stays; a word that is no abbreviation stays as typed.
    typeAndLeave("TxtloaiTS", QStringLiteral("MM"));
    QCOMPARE(text("Txttents"), QStringLiteral("Máy móc khác"));
    QCOMPARE(text("TxtStrtylehaomon"), QStringLiteral("10"));
    QCOMPARE(text("Txtsohieuts"), QStringLiteral("211-0008"));
    typeAndLeave("TxtloaiTS", QStringLiteral("xyz"));
    QCOMPARE(text("TxtloaiTS"), QStringLiteral("xyz"));
    QCOMPARE(text("TxtMaloaiTS"), QStringLiteral("211"));
    // After F5 the next leave skips its rule once.
    m_h.window->findChild<TSCDCardRules *>()->noteF5();
    typeAndLeave("TxtloaiTS", QStringLiteral("MK"));
    QCOMPARE(text("TxtloaiTS"), QStringLiteral("MK"));
}

void TestFrmTSCDCardRules::unitFreeTextAndYearBoxes()
{
    click("cmdsua");
    typeAndLeave("Txtbophan", QStringLiteral("P01"));
    QCOMPARE(text("Txtbophan"), QStringLiteral("Văn phòng công đoàn"));
    typeAndLeave("txtTenphongban", QStringLiteral("VP"));
    QCOMPARE(text("txtTenphongban"), QStringLiteral("Văn phòng công đoàn"));
    typeAndLeave("txtTenphongban", QStringLiteral("Nơi khác"));
    QCOMPARE(text("txtTenphongban"), QStringLiteral("Nơi khác"));
    typeAndLeave("Txtbaohanh", QStringLiteral("12 tháng bh"));
    QCOMPARE(text("Txtbaohanh"), QStringLiteral("12 tháng bảo hành"));
    typeAndLeave("Txtquycach", QStringLiteral("  loại 'A'   mới "));
    QCOMPARE(text("Txtquycach"), QStringLiteral("loại A mới"));
    QStringList refused;
    for (const QString &typed : {QStringLiteral("3001"), QStringLiteral("-1"), QStringLiteral("abc"), QString()}) {
        typeAndLeave("TxtIDchitietctgiam", typed);
        refused << text("TxtIDchitietctgiam");
    }
    QCOMPARE(refused, QStringList({"0", "0", "0", "0"}));
    QCOMPARE(m_h.messages->texts.last(),
             QStringLiteral("Cần nhập đúng năm tài sản này được nhập sổ (ví dụ 2000,2010...) hoặc để số 0!"));
    typeAndLeave("TxtIDchitietctgiam", QStringLiteral("3000"));
    QCOMPARE(text("TxtIDchitietctgiam"), QStringLiteral("3000"));
    click("cmdUpdate");
    QCOMPARE(app().DulieuVTTS.scalar("SELECT Baohanh || '|' || Quycach || '|' || IDchitietctgiam || '|' || "
                                     "Tenphongban FROM tscd").toString(),
             QStringLiteral("12 tháng bảo hành|loại A mới|3000|Nơi khác"));
}

void TestFrmTSCDCardRules::amountBoxes()
{
    // A card made here has no "tang" line: its cost is refused from the card.
    click("cmdsua");
    typeAndLeave("Txtstrnguyengia", QStringLiteral("5.000"));
    QCOMPARE(m_h.messages->texts.last(), QStringLiteral("Không nhập sửa ô này đối với các tài sản do phần kế toán tạo ra ! "));
    QCOMPARE(text("Txtstrnguyengia"), QStringLiteral("1.000.000"));
    click("cmdsua");
    // With another pane shown: told, the stored cost shown again.
    QTest::mouseClick(child<QRadioButton>("Optionsuachua"), Qt::LeftButton);
    click("cmdsua");
    typeAndLeave("Txtstrnguyengia", QStringLiteral("5.000"));
    QCOMPARE(m_h.messages->texts.last(), QStringLiteral("Chỉ sửa ô này khi đang dùng bảng chi tiết nguyên giá, hao mòn!"));
    QCOMPARE(text("Txtstrnguyengia"), QStringLiteral("1.000.000"));
    click("cmdsua");
    // A new card: the cost makes the first history line, the card follows it.
    QTest::mouseClick(child<QRadioButton>("OptionchitietNGHM"), Qt::LeftButton);
    click("cmdAdd");
    box("Txtstrsoluong")->setText(QStringLiteral("2"));
    typeAndLeave("Txtstrnguyengia", QStringLiteral("5.000"));
    QTableView *history = child<QTableView>("DBGridchitietNGHM");
    QCOMPARE(history->model()->rowCount(), 2);
    QCOMPARE(history->model()->index(0, 9).data().toString(), QStringLiteral("5.000"));
    QCOMPARE(history->model()->index(0, 6).data().toString(), QStringLiteral("2.500"));
    QCOMPARE(text("Txtstrnguyengia"), QStringLiteral("5.000"));
    QCOMPARE(text("Txtstrsoluong"), QStringLiteral("2"));
    box("Txttents")->setText(QStringLiteral("Bàn ghế"));
    click("cmdUpdate");
    QCOMPARE(app().DulieuVTTS.scalar("SELECT count(*) FROM chitietNGHM h JOIN tscd t ON t.id = h.IDTSCD "
                                     "WHERE t.tents = 'Bàn ghế'").toInt(),
             1);
    QCOMPARE(app().DulieuVTTS.scalar("SELECT Nguyengia FROM tscd WHERE tents = 'Bàn ghế'").toLongLong(),
             qint64(5000000));
}

void TestFrmTSCDCardRules::typeFromThePickList()
{
    QVERIFY(QTest::qWaitForWindowActive(m_h.area));
    click("cmdAdd");
    QLineEdit *type = box("TxtloaiTS");
    type->setFocus();
    type->setText(QStringLiteral("khác"));
    QTimer::singleShot(0, this, [] {
        if (FrmThamkhao *list = Cuasothamkhao())
            list->chonTrongLuoi(list->luoiDangHien());
    });
    QTest::keyClick(type, Qt::Key_F5);
    QCOMPARE(text("TxtloaiTS"), QStringLiteral("Máy móc khác"));
    QCOMPARE(text("TxtMaloaiTS"), QStringLiteral("212"));
    QCOMPARE(text("Txtdonvitinh"), QStringLiteral("Bộ"));
    QCOMPARE(text("Txtsohieuts"), QStringLiteral("212-0001"));
    // The leave after F5 does not choose again.
    box("Txttents")->setFocus();
    QCOMPARE(text("TxtloaiTS"), QStringLiteral("Máy móc khác"));
    click("cmdAdd");
}

void TestFrmTSCDCardRules::freeTextBoxesGrowWhileFocused_data()
{
    QTest::addColumn<QString>("name");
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
    m_h.area->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_h.area));
    click("cmdsua");
    const int line = box("Txttents")->height();
    auto *free = child<CardTextBox>(name.toLatin1());
    QCOMPARE(free->height(), line);
    free->setFocus();
    QTRY_VERIFY(free->hasFocus());
    QCOMPARE(free->height(), line * times);
    // In front of the boxes it covers.
    QWidget *card = free->parentWidget();
    const QPoint low = free->geometry().bottomLeft() + QPoint(free->width() / 2, -line / 2);
    QVERIFY(free->isAncestorOf(card->childAt(low)));
    // Enter types no line break; a line break pasted becomes a blank on leaving.
    free->setPlainText(QStringLiteral("dòng một"));
    free->moveCursor(QTextCursor::End);
    QTest::keyClick(free, Qt::Key_Return);
    QCOMPARE(free->toPlainText(), QStringLiteral("dòng một"));
    free->insertPlainText(QStringLiteral("\ndòng hai"));
    box("Txttents")->setFocus();
    QTRY_VERIFY(!free->hasFocus());
    QCOMPARE(free->height(), line);
    QCOMPARE(text(name.toLatin1()), QStringLiteral("dòng một dòng hai"));
}

QTEST_MAIN(TestFrmTSCDCardRules)
#include "tst_frmtscdcardrules.moc"
