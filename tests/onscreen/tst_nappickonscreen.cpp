#include "CommandWays.h"
#include "ScreenInput.h"
#include "VoucherWindowHarness.h"

#include "common/ui/FrmThamkhao.h"
#include "common/ui/KeyboardReturn.h"
#include "common/ui/TypedAheadKeys.h"
#include "session/AppState.h"
#include "vouchers/ui/NapLineGrid.h"

#include <QApplication>
#include <QPushButton>
#include <QLineEdit>
#include <QListWidget>
#include <QSqlQuery>
#include <QTimer>
#include <QtTest>

// The amount of an asset line typed before its category or card is picked
// with F5, on a real screen: the pick keeps it, in the cell, in the line
// stored and in the voucher and the card saved.
class TestNapPickOnScreen : public QObject, public VoucherWindowHarness {
    Q_OBJECT
private slots:
    void initTestCase() { keepKeyboardAroundDialogs(); }
    void init();
    void cleanup() { finish(); }
    void burst_data() { ways({"Return", "click"}); }
    void burst() { pickKeepsTheTypedAmount(false); }
    // At a person's speed: one function for each way, each well inside the watchdog.
    void personsSpeedWhileBusyEnter_data() { ways({"Return"}); }
    void personsSpeedWhileBusyEnter() { pickKeepsTheTypedAmount(true); }
    void personsSpeedWhileBusyClick_data() { ways({"click"}); }
    void personsSpeedWhileBusyClick() { pickKeepsTheTypedAmount(true); }

private:
    static void ways(std::initializer_list<const char *> leaves);
    // A new asset bought for 15.000.000, its category picked; then its cost
    // raised by 5.000.000, the card picked. Each amount typed before the pick.
    void pickKeepsTheTypedAmount(bool busy);
    // One line 211 / 1111 of a new voucher: the posting type (the list's
    // row `kind`), the amount, then F5 on the name; saved by Alt+G.
    void enterAndSave(int kind, const QString &amount, const QString &shown, bool busy);
    bool clickOn(int row, LineColumn column);
    // Keys as a burst, or at a person's speed with the program busy between them.
    bool keys(const QString &keys, bool busy);
    QString cell(LineColumn column) const;
    NapLineGrid *m_grid = nullptr;
};

void TestNapPickOnScreen::init()
{
    auto seed = [] {
        return DataSetFixture::run(app().DulieuHTTK, "DELETE FROM qhetaikhoan")
            && DataSetFixture::run(app().DulieuHTTK, "INSERT INTO qhetaikhoan (matkno, matkco) VALUES ('211', '1111')")
            && DataSetFixture::run(app().DulieuHTTK, "INSERT INTO loaits (maloaits, tenloaits, strtylehaomon, tylehaomon,"
                                                     " donvitinh, lachitiet) VALUES ('404', 'Máy vi tính', '12,5', 12500,"
                                                     " 'cái', 'CT')");
    };
    QVERIFY(start({.seed = seed, .activeArea = true, .thisYear = true}));
    // A payment shown first: the new vouchers take its kind.
    QVERIFY(DataSetFixture::run(app().DulieuTCCD, "INSERT INTO chungtu (loaict, soct, sohieuct, ngayct, ngayctchuan) "
                                                  "VALUES ('Phiếu chi', 1, 'PC 1', '02/01/2026', '20260102')"));
    QVERIFY(openWindow());
    auto *date = child<QLineEdit>("Txtngayct");
    QVERIFY(screeninput::click(date, date->rect().center()));
    QTRY_VERIFY(date->hasFocus());
    m_grid = lineGrid();
    QVERIFY(m_grid);
}

bool TestNapPickOnScreen::clickOn(int row, LineColumn column)
{
    const QModelIndex at = m_grid->model()->index(row, int(column));
    m_grid->scrollTo(at);
    QTest::qWait(50);
    return screeninput::click(m_grid->viewport(), m_grid->visualRect(at).center());
}

bool TestNapPickOnScreen::keys(const QString &keys, bool busy)
{
    return busy ? screeninput::keyWhileBusy(keys, 300, 600) : screeninput::key(keys, 30);
}

QString TestNapPickOnScreen::cell(LineColumn column) const
{
    return m_grid->model()->index(0, int(column)).data().toString();
}

void TestNapPickOnScreen::ways(std::initializer_list<const char *> leaves)
{
    QTest::addColumn<bool>("amountFirst");   // the amount typed before the posting type
    QTest::addColumn<QString>("leave");      // how the amount cell is left
    for (const char *leave : leaves)
        for (const bool amountFirst : {false, true})
            QTest::addRow("%s / %s", amountFirst ? "amount first" : "type first", leave)
                << amountFirst << QString::fromLatin1(leave);
}

void TestNapPickOnScreen::enterAndSave(int kind, const QString &amount, const QString &shown, bool busy)
{
    QFETCH(bool, amountFirst);
    QFETCH(QString, leave);
    QVERIFY(screeninput::key(QStringLiteral("alt+n")));
    QTRY_COMPARE(text("Txtchedorieng"), QStringLiteral("nap"));
    QVERIFY(clickOn(0, LineColumn::TKno));
    QTRY_VERIFY(m_grid->hasFocus() && m_grid->currentIndex().column() == int(LineColumn::TKno));
    QVERIFY(keys(QStringLiteral("2 1 1 Right 1 1 1 1 Return"), busy));
    QTRY_COMPARE(cell(LineColumn::TKco), QStringLiteral("1111"));
    const auto typeAmount = [&] {
        QVERIFY(clickOn(0, LineColumn::SotienVND));
        QTRY_VERIFY(m_grid->currentIndex().column() == int(LineColumn::SotienVND));
        QString typed = QStringList(amount.split(QString(), Qt::SkipEmptyParts)).join(QLatin1Char(' '));
        if (leave == QLatin1String("Return"))
            typed += QStringLiteral(" Return");
        QVERIFY(keys(typed, busy));
        if (leave == QLatin1String("Return"))
            QTRY_COMPARE(cell(LineColumn::SotienVND), shown);
    };
    if (amountFirst) {
        typeAmount();
        if (QTest::currentTestFailed())
            return;
    }
    // The posting type from its list.
    QVERIFY(clickOn(0, LineColumn::LoaibuttoanTS));
    QTRY_VERIFY(m_grid->currentIndex().column() == int(LineColumn::LoaibuttoanTS));
    QVERIFY(keys(QStringLiteral("F5"), busy));
    auto *types = child<QListWidget>("ListloaibuttoanTS");
    QVERIFY(types);
    QTRY_VERIFY(types->hasFocus());
    QVERIFY(keys(QStringList(kind, QStringLiteral("Down")).join(QLatin1Char(' ')) + QStringLiteral(" Return"), busy));
    QTRY_COMPARE(cell(LineColumn::LoaibuttoanTS), types->item(kind)->text());
    QTRY_VERIFY(m_grid->hasFocus());
    if (!amountFirst) {
        typeAmount();
        if (QTest::currentTestFailed())
            return;
    }
    // A few letters of the name in the item cell, and F5 on it.
    QVERIFY(clickOn(0, LineColumn::TenVTTS));
    QTRY_VERIFY(m_grid->currentIndex().column() == int(LineColumn::TenVTTS));
    QVERIFY(keys(QStringLiteral("v i"), busy));
    // The list runs modal inside the F5 key: the user reads it, then
    // chooses the row it stands on with Enter.
    bool chose = false;
    QTimer answer;
    answer.setInterval(20);
    connect(&answer, &QTimer::timeout, [&] {
        auto *list = qobject_cast<FrmThamkhao *>(QApplication::activeModalWidget());
        if (!list || !list->isAncestorOf(QApplication::focusWidget()) || keysTypedAheadWaiting())
            return;
        answer.stop();
        chose = keys(QStringLiteral("Return"), busy);
    });
    answer.start();
    QVERIFY(keys(QStringLiteral("F5"), busy));
    QTRY_VERIFY(chose);
    QTRY_VERIFY(!QApplication::activeModalWidget() && !keysTypedAheadWaiting());
    QTRY_COMPARE(cell(LineColumn::TenVTTS), QStringLiteral("Máy vi tính"));
    QCOMPARE(cell(LineColumn::SotienVND), shown);
    // The user goes on from where the pick left the keyboard: Enter, the
    // description, Alt+G.
    QVERIFY(keys(QStringLiteral("Return"), busy));
    QVERIFY(clickOn(0, LineColumn::Diengiai));
    QTRY_VERIFY(m_grid->currentIndex().column() == int(LineColumn::Diengiai));
    QVERIFY(keys(QStringLiteral("M u a Return"), busy));
    QTRY_COMPARE(cell(LineColumn::Diengiai), QStringLiteral("Mua"));
    QCOMPARE(cell(LineColumn::SotienVND), shown);
    QCOMPARE(app().DulieuHT.scalar(QStringLiteral("SELECT group_concat(Strsotienvnd || '/' || Sotienvnd) FROM chitietcttemp"))
                 .toString(),
             shown + QLatin1Char('/') + amount + QStringLiteral("000"));
    QStringList messages;
    QVERIFY(commandway::giveAnswering(button("cmdUpdate"), QStringLiteral("Alt+letter"), &messages));
    QVERIFY2(messages.isEmpty(), qPrintable(messages.join(QLatin1Char('|'))));
    QCOMPARE(text("Txtchedorieng"), QStringLiteral("xem"));
}

void TestNapPickOnScreen::pickKeepsTheTypedAmount(bool busy)
{
    enterAndSave(0, QStringLiteral("15000000"), QStringLiteral("15.000.000"), busy);   // "Ghi tăng TS"
    if (QTest::currentTestFailed())
        return;
    enterAndSave(4, QStringLiteral("5000000"), QStringLiteral("5.000.000"), busy);   // "ĐC tăng nguyên giá"
    if (QTest::currentTestFailed())
        return;
    // Read back from the files.
    QCOMPARE(app().DulieuTCCD.scalar(QStringLiteral("SELECT group_concat(Sotienvnd, ' ') FROM (SELECT l.Sotienvnd FROM"
                                                    " chitietct l JOIN chungtu c ON c.id = l.idct ORDER BY c.soct)"))
                 .toString(),
             QStringLiteral("15000000000 5000000000"));
    QCOMPARE(app().DulieuVTTS.scalar(QStringLiteral("SELECT group_concat(sohieuts || ' ' || nguyengia) FROM tscd")).toString(),
             QStringLiteral("404-0001 20000000000"));
}

QTEST_MAIN(TestNapPickOnScreen)
#include "tst_nappickonscreen.moc"
