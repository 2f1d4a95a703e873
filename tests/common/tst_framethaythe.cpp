/*
 * Drives a FrameThaythe inside a bare host frame against a fresh DataSetFixture, finding its
 * controls by object name. A catalogue is chosen first, which fills the lists of old and new
 * values; the replace button then rewrites the matching accounts in the data set. Messages are
 * collected by a MessageRecorder, so refusals and the success text can be compared. The pick list
 * opened by F5 is replaced by a recording function.
 */
#include "DataSetFixture.h"

#include "common/FormState.h"
#include "common/ui/Chonthamkhao.h"
#include "common/ui/FrameThaythe.h"
#include "session/AppState.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

class TestFrameThaythe : public QObject {
    Q_OBJECT
private slots:
    void chooseAndReplace();
    void blankValueRefused_data();
    void blankValueRefused();
    void oneF5OneList();
};

// Goes through one whole replacement: a click before a catalogue is chosen, the filling of the
// lists, the change of account 111 to 112, the refreshed lists and the closing signal.
void TestFrameThaythe::chooseAndReplace()
{
    DataSetFixture set;
    QVERIFY(set.isValid());
    MessageRecorder messages;
    AppState &s = app();
    // The test's own chart in place of the shipped one.
    QVERIFY(DataSetFixture::run(s.DulieuHTTK, "DELETE FROM taikhoan"));
    // Two accounts in the chart give the list of new values its two entries; the single entry row
    // below gives the list of old values 111 and 331.
    QVERIFY(DataSetFixture::run(s.DulieuHTTK, "INSERT INTO taikhoan (mataikhoan) VALUES ('111'), ('112')"));
    QVERIFY(DataSetFixture::run(s.DulieuTCCD, "INSERT INTO chitietct (id, matkno, matkco) VALUES (1, '111', '331')"));
    QFrame host;
    host.setObjectName("Frame1");
    host.resize(586, 287);
    FrameThaythe frame(&host);
    auto *catalog = frame.findChild<QComboBox *>("Combotenbangthamkhao");
    auto *oldValue = frame.findChild<QComboBox *>("DBCombo1");
    auto *newList = frame.findChild<QComboBox *>("DBCombo2");
    auto *newValue = frame.findChild<QLineEdit *>("Txtthaythe");
    QCOMPARE(frame.geometry(), host.rect());
    QCOMPARE(catalog->count(), 11);
    QCOMPARE(catalog->currentIndex(), -1);
    // No catalogue is selected yet (index -1), so the click must bring only the message asking for
    // one.
    QTest::mouseClick(oldValue, Qt::LeftButton);
    QCOMPARE(messages.texts, QStringList{"Phải chọn tên bảng tham khảo định dùng trước!"});

    catalog->setCurrentIndex(catalog->findText("Danh mục tài khoản"));
    // setCurrentIndex does not emit activated, the signal of a user's choice, so the handler is
    // called by hand.
    frame.Combotenbangthamkhao_Click();
    QCOMPARE(oldValue->count(), 2);   // 111 and 331 in use
    QCOMPARE(newList->count(), 2);
    QVERIFY(oldValue->currentText().isEmpty());
    oldValue->setEditText("111");
    newList->setCurrentIndex(1);
    // Stands for the user picking the second entry, 112; the signal is what copies it into the
    // text box.
    emit newList->activated(1);
    QCOMPARE(newValue->text(), QString("112"));
    frame.findChild<QPushButton *>("cmdthaythe")->click();
    QCOMPARE(messages.texts.last(), QString("Đã thay xong!"));
    // Only the debit side held 111, so the one row now reads 112 there.
    QCOMPARE(s.DulieuTCCD.scalar("select matkno from chitietct").toString(), QString("112"));
    // the lists show the data as it now is and the boxes are empty
    QCOMPARE(oldValue->itemText(0), QString("112"));
    QVERIFY(oldValue->currentText().isEmpty());
    QVERIFY(newValue->text().isEmpty());
    QTest::keyClick(newValue, Qt::Key_F4);
    QSignalSpy done(&frame, &FrameThaythe::ketthuc);
    frame.findChild<QPushButton *>("cmdketthuc")->click();
    QCOMPARE(done.count(), 1);
}

// Blank here means spaces, not an empty text: a test for emptiness alone would let both rows
// through. Each row leaves the other value filled, so the message shows which box was refused.
void TestFrameThaythe::blankValueRefused_data()
{
    QTest::addColumn<QString>("oldText");
    QTest::addColumn<QString>("newText");
    QTest::addColumn<QString>("message");
    QTest::newRow("old value blank") << "   " << "112" << "Phải chọn nội dung cũ cần thay!";
    QTest::newRow("new value blank") << "111" << "  " << "Phải nhập nội dung mới sẽ dùng để thay nội dung cũ!";
}

void TestFrameThaythe::blankValueRefused()
{
    QFETCH(QString, oldText);
    QFETCH(QString, newText);
    QFETCH(QString, message);
    DataSetFixture set;
    QVERIFY(set.isValid());
    MessageRecorder messages;
    AppState &s = app();
    // The test's own chart in place of the shipped one.
    QVERIFY(DataSetFixture::run(s.DulieuHTTK, "DELETE FROM taikhoan"));
    QVERIFY(DataSetFixture::run(s.DulieuHTTK, "INSERT INTO taikhoan (mataikhoan) VALUES ('111'), ('112')"));
    // Each row has one empty account. A blank old value taken as a match would fill these, and a
    // blank new value would wipe the 111.
    QVERIFY(DataSetFixture::run(s.DulieuTCCD, "INSERT INTO chitietct (id, matkno, matkco) VALUES (1, '111', ''), "
                                              "(2, '', '331')"));
    QFrame host;
    FrameThaythe frame(&host);
    auto *catalog = frame.findChild<QComboBox *>("Combotenbangthamkhao");
    auto *oldValue = frame.findChild<QComboBox *>("DBCombo1");
    auto *newValue = frame.findChild<QLineEdit *>("Txtthaythe");
    catalog->setCurrentIndex(catalog->findText("Danh mục tài khoản"));
    frame.Combotenbangthamkhao_Click();
    oldValue->setEditText(oldText);
    newValue->setText(newText);
    frame.findChild<QPushButton *>("cmdthaythe")->click();
    // The whole list is compared, so a second message or a success text after the refusal fails as
    // well.
    QCOMPARE(messages.texts, QStringList{message});
    // Row 1 gives "111/" and row 2 "/331"; joined by "|" they show both rows untouched.
    QCOMPARE(s.DulieuTCCD.scalar("select group_concat(matkno || '/' || matkco, '|') from chitietct").toString(),
             QString("111/|/331"));
    // the boxes keep what the user entered
    QCOMPARE(oldValue->currentText(), oldText);
    QCOMPARE(newValue->text(), newText);
}

// F5 in the old-value box: one pick list, closed without a choice or not.
void TestFrameThaythe::oneF5OneList()
{
    DataSetFixture set;
    QVERIFY(set.isValid());
    MessageRecorder messages;
    QStringList calls;
    QString chosen;   // empty: the list is closed without a choice
    // Takes the place of the pick list: notes the mode and search pattern of each call, and hands
    // back a choice through forms().Ketqua1 and Ketqua2 only when chosen is filled.
    setPickerRunner([&](const QString &mode, const Dieukien &c) {
        calls << mode + QLatin1Char(' ') + c.pattern();
        if (!chosen.isEmpty()) {
            forms().Ketqua1 = QStringLiteral("1");
            forms().Ketqua2 = chosen;
        }
    });
    QFrame host;
    FrameThaythe frame(&host);
    auto *catalog = frame.findChild<QComboBox *>("Combotenbangthamkhao");
    auto *oldValue = frame.findChild<QComboBox *>("DBCombo1");
    catalog->setCurrentIndex(catalog->findText("Danh sách đơn vị, phòng ban"));
    frame.Combotenbangthamkhao_Click();
    oldValue->setEditText("An");
    // The keys go where the keyboard is: the combo box itself.
    host.show();
    host.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&host));
    QTRY_COMPARE(QApplication::focusWidget(), oldValue);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
    // The typed "An" is searched for as *An*. One entry in the list means one key press opened one
    // list.
    QCOMPARE(calls, QStringList{"phongbanKT *An*"});
    QCOMPARE(oldValue->currentText(), QString("An"));
    chosen = QStringLiteral("Xã An Phú");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
    // The first list left "An" in the box, so the second press searches with the same pattern; two
    // presses give two calls in all.
    QCOMPARE(calls, QStringList({"phongbanKT *An*", "phongbanKT *An*"}));
    QCOMPARE(oldValue->currentText(), chosen);
    // The function refers to locals of this test, so it must be taken out before they go.
    setPickerRunner({});
}

QTEST_MAIN(TestFrameThaythe)
#include "tst_framethaythe.moc"
