/*
 * Drives the general information form with key presses and clicks sent through the screen, then
 * checks what its closing leaves in the database. Each data row runs against its own data set,
 * made before the form opens and dropped after it. The typing pace comes from the row, so the same
 * steps run both as a burst and with the program kept busy between keys.
 */
#include "DataSetFixture.h"
#include "ScreenInput.h"

#include "common/ui/KeyboardReturn.h"
#include "main/ui/FrmThongtinchung.h"
#include "session/AppState.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <memory>

// The general information on a real screen: the hint a ";" typed in the
// address brings stands over the code box; a click on that box reaches it,
// and what is typed next goes into it, not onto the address.
class TestGeneralInfoOnScreen : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { keepKeyboardAroundDialogs(); }
    void init();
    void cleanup();
    void clickThroughTheHint_data();
    void clickThroughTheHint();

private:
    std::unique_ptr<DataSetFixture> m_set;
    // Becomes null by itself if closing deletes the form, so neither the last wait nor cleanup()
    // touches a dangling pointer.
    QPointer<FrmThongtinchung> m_form;
};

void TestGeneralInfoOnScreen::init()
{
    m_set = std::make_unique<DataSetFixture>();
    QVERIFY(m_set->isValid());
    app().Quyennguoidung = QStringLiteral("Ks");
}

void TestGeneralInfoOnScreen::cleanup()
{
    // The form goes before the data set it was opened on; deleting a null pointer does nothing.
    delete m_form;
    m_set.reset();
}

void TestGeneralInfoOnScreen::clickThroughTheHint_data()
{
    QTest::addColumn<int>("delay");
    QTest::addColumn<int>("busy");
    // A busy value of 0 selects plain key() instead of keyWhileBusy().
    QTest::newRow("burst") << 30 << 0;
    QTest::newRow("person's speed, busy between keys") << 200 << 400;
}

void TestGeneralInfoOnScreen::clickThroughTheHint()
{
    QFETCH(int, delay);
    QFETCH(int, busy);
    m_form = new FrmThongtinchung;
    m_form->loadRow();
    m_form->show();
    m_form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_form));
    auto *address = m_form->findChild<QLineEdit *>(QStringLiteral("Txtdiachidienthoai"));
    auto *code = m_form->findChild<QLineEdit *>(QStringLiteral("TxtmasoDVSDNS"));
    QVERIFY(screeninput::click(address, address->rect().center()));
    QTRY_VERIFY(address->hasFocus());
    // The typed semicolon shows as a comma: "So 5; ngo 377" must read "So 5, ngo 377".
    const QString keys = QStringLiteral("ctrl+a BackSpace S o space 5 semicolon space n g o space 3 7 7");
    QVERIFY(busy ? screeninput::keyWhileBusy(keys, delay, busy) : screeninput::key(keys, delay));
    QTRY_COMPARE(address->text(), QStringLiteral("So 5, ngo 377"));
    auto *hint = m_form->findChild<QLabel *>(QStringLiteral("separatorHint"));
    QVERIFY(hint && hint->isVisible());
    // The hint stands over the code box, where the click goes.
    const QPoint at = code->rect().center();
    // geometry() is relative to the hint's parent, so the point is mapped to the form before
    // comparing.
    QVERIFY(hint->geometry().contains(code->mapTo(m_form, at)));
    QVERIFY(screeninput::click(code, at));
    QTRY_VERIFY(code->hasFocus());
    QVERIFY(!hint->isVisible());
    const QString typed = QStringLiteral("ctrl+a BackSpace 7 7");
    QVERIFY(busy ? screeninput::keyWhileBusy(typed, delay, busy) : screeninput::key(typed, delay));
    QTRY_COMPARE(code->text(), QStringLiteral("77"));
    auto *close = m_form->findChild<QPushButton *>(QStringLiteral("cmdclose"));
    QVERIFY(screeninput::click(close, close->rect().center()));
    QTRY_VERIFY(!m_form || !m_form->isVisible());
    // One column holds both boxes joined by ";": "So 5, ngo 377" and "77". A semicolon kept in the
    // address would look like that separator.
    QCOMPARE(app().DulieuHTTK.scalar(QStringLiteral("SELECT Diachidienthoai FROM thongtinchung LIMIT 1")).toString(),
             QStringLiteral("So 5, ngo 377;77"));
}

QTEST_MAIN(TestGeneralInfoOnScreen)
#include "tst_generalinfoonscreen.moc"
