#include "AssetRows.h"
#include "AssetWindowHarness.h"
#include "ScreenInput.h"

#include "assets/ui/FrmTSCD.h"

#include <QLineEdit>
#include <QtTest>

// The asset window's record box on a real screen: a number typed with its
// decimals and Enter. The list goes to the position the number gives, less
// one, rounded halves to the even position; the name box takes the keyboard.
class TestAssetRecordBoxOnScreen : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup() { m_h.finish(); }
    void numberTyped_data();
    void numberTyped();

private:
    AssetWindowHarness m_h;
};

void TestAssetRecordBoxOnScreen::init()
{
    QVERIFY(m_h.start());
    for (qint64 id = 1; id <= 3; ++id) {
        AssetCard c;
        c.id = id;
        c.sohieuts = QStringLiteral("211-000%1").arg(id);
        c.tents = QStringLiteral("Tài sản %1").arg(id);
        c.nguyengia = 1000000 * id;
        c.giatriconlai = 900000 * id;
        QVERIFY(addAsset(c));
    }
    m_h.window = FrmTSCD::open(QStringLiteral("tscd"));
    QVERIFY(m_h.window);
    QVERIFY(m_h.activate());
}

void TestAssetRecordBoxOnScreen::numberTyped_data()
{
    // From the first of three assets.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("decimals, up") << "2.6" << "3/3";
    QTest::newRow("a half, to the even position above") << "2.5" << "3/3";
    QTest::newRow("a half, to the even position below") << "1.5" << "1/3";
    QTest::newRow("whole") << "2" << "2/3";
    QTest::newRow("past the last") << "3.5" << "1/3";
}

void TestAssetRecordBoxOnScreen::numberTyped()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    auto *box = m_h.window->findChild<QLineEdit *>(QStringLiteral("mrecnum"));
    auto *name = m_h.window->findChild<QLineEdit *>(QStringLiteral("Txttents"));
    for (const QString &number : {QStringLiteral("1"), typed}) {
        QVERIFY(screeninput::click(box, box->rect().center()));
        QTRY_VERIFY(box->hasFocus());
        QVERIFY(screeninput::key(QStringLiteral("ctrl+a BackSpace")));
        QVERIFY(screeninput::type(number));
        QTRY_COMPARE(box->text(), number);
        QVERIFY(screeninput::key(QStringLiteral("Return")));
        QTRY_VERIFY(name->hasFocus());
    }
    QTRY_COMPARE(box->text(), shown);
    QCOMPARE(name->text(), QStringLiteral("Tài sản %1").arg(shown.left(1)));
}

QTEST_MAIN(TestAssetRecordBoxOnScreen)
#include "tst_assetrecordboxonscreen.moc"
