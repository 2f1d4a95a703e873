/*
 * Enters a complete new voucher from the keyboard and checks what reaches the database. init()
 * seeds one voucher numbered 1 for each of two types, and the data rows give the typed text with
 * the type, code and mark it must lead to. The test opens a new voucher with Alt+N, leaves the
 * type box by Tab, fills one grid line cell by cell, saves with Alt+G and reads the newest voucher
 * back.
 */
#include "UserKeys.h"
#include "VoucherWindowHarness.h"

#include "session/AppState.h"
#include "vouchers/ui/FrmNap.h"
#include "vouchers/ui/NapLineGrid.h"

#include <QApplication>
#include <QLineEdit>
#include <QtTest>

// A voucher type typed into the type box of a new voucher, with a blank
// after it: the voucher is numbered, listed, checked and marked as one of
// the catalogue's type.
class TestNapTypeTyped : public QObject, protected VoucherWindowHarness {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void typeWithBlank_data();
    void typeWithBlank();
};

void TestNapTypeTyped::init()
{
    auto seed = [] {
        Database &ht = app().DulieuHTTK;
        return DataSetFixture::run(ht, "INSERT INTO qhetaikhoan (matkno, matkco) VALUES ('111', '111')");
    };
    QVERIFY(start({.seed = seed, .area = {1200, 800}, .activeArea = true, .thisYear = true}));
    app().Nguonmacdinh = QStringLiteral("Kinh phí CĐ");
    // With number 1 taken in both types, the next codes are "PC 2" and "KC 2", which shows that
    // each type counts on its own. The rows go in before the window opens.
    QVERIFY(DataSetFixture::run(app().DulieuTCCD, "INSERT INTO chungtu (loaict, soct, sohieuct, ngayct, ngayctchuan) "
                                                  "VALUES ('Phiếu chi', 1, 'PC 1', '02/01/2026', '20260102'), "
                                                  "('Chứng từ kết chuyển', 1, 'KC 1', '02/01/2026', '20260102')"));
    QVERIFY(openWindow());
}

void TestNapTypeTyped::cleanup()
{
    finish();
}

void TestNapTypeTyped::typeWithBlank_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("code");
    // Expected in IDnganhangno of the saved line: 9999 for the closing type, 0 for the other.
    QTest::addColumn<qint64>("mark");
    QTest::addColumn<QString>("before");   // a type typed and left first
    QTest::newRow("Phiếu chi") << "Phiếu chi " << "Phiếu chi" << "PC 2" << qint64(0) << "";
    QTest::newRow("closing, other case") << "chứng từ kết chuyển " << "Chứng từ kết chuyển" << "KC 2" << qint64(9999)
                                         << "";
    // The box already holds the same type when the small letters arrive, so the new text differs
    // from the old by case alone and must still return to the catalogue's spelling.
    QTest::newRow("small letters over the same type") << "phiếu chi" << "Phiếu chi" << "PC 2" << qint64(0)
                                                      << "Phiếu chi";
}

void TestNapTypeTyped::typeWithBlank()
{
    QFETCH(QString, typed);
    QFETCH(QString, type);
    QFETCH(QString, code);
    QFETCH(qint64, mark);
    QVERIFY(userkeys::alt('N'));
    QCOMPARE(text("Txtchedorieng"), QStringLiteral("nap"));
    auto *box = child<QLineEdit>("TxtloaiCT");
    QFETCH(QString, before);
    if (!before.isEmpty()) {
        QVERIFY(userkeys::typeInto(box, before));
        QVERIFY(userkeys::press(Qt::Key_Tab));
        QTRY_COMPARE(box->text(), before);
    }
    QVERIFY(userkeys::typeInto(box, typed));
    QVERIFY(userkeys::press(Qt::Key_Tab));
    // Leaving the box must replace the typed text by the catalogue's spelling: "chứng từ kết
    // chuyển " becomes "Chứng từ kết chuyển", with the blank gone.
    QTRY_COMPARE(box->text(), type);
    QCOMPARE(text("txtSohieuct"), code);
    QVERIFY(userkeys::tabTo(child<QWidget>("Txtnoidunggiaodich")));
    NapLineGrid *grid = lineGrid();
    QVERIFY(userkeys::press(Qt::Key_Tab));
    QTRY_VERIFY(grid->hasFocus());
    QCOMPARE(grid->currentIndex().column(), int(LineColumn::TKno));
    // Moves to a column with the Right key, types and confirms. It cannot go left, so cells must
    // be filled in column order. The limit of kLineColumns presses ends the loop if the cursor
    // stays put, and the comparison after it then fails.
    auto cell = [grid](LineColumn c, const QString &t) {
        for (int i = 0; i < kLineColumns && grid->currentIndex().column() < int(c); ++i)
            QVERIFY(userkeys::press(Qt::Key_Right));
        QCOMPARE(grid->currentIndex().column(), int(c));
        QVERIFY(userkeys::typeText(t));
        QVERIFY(userkeys::press(Qt::Key_Return));
    };
    cell(LineColumn::TKno, QStringLiteral("1113"));
    cell(LineColumn::TKco, QStringLiteral("1111"));
    cell(LineColumn::Diengiai, QStringLiteral("Mua vang"));
    cell(LineColumn::SotienVND, QStringLiteral("5000"));
    m_messages->texts.clear();   // the warnings of the typing
    QVERIFY(userkeys::alt('G'));
    QTRY_COMPARE(text("Txtchedorieng"), QStringLiteral("xem"));
    QVERIFY2(m_messages->texts.isEmpty(), qPrintable(m_messages->texts.join('\n')));
    Database &tc = app().DulieuTCCD;
    // Read after the mode is back to xem, when the new voucher should have the highest id. Had
    // nothing been stored, this would find a seeded voucher, whose code ends in 1 and matches no
    // data row.
    const qint64 id = tc.scalar("SELECT max(id) FROM chungtu").toLongLong();
    QCOMPARE(tc.scalar("SELECT loaict || '|' || sohieuct FROM chungtu WHERE id = ?", {id}).toString(),
             type + '|' + code);
    // One line was typed, so the voucher id alone picks it out.
    QCOMPARE(tc.scalar("SELECT IDnganhangno FROM chitietct WHERE idct = ?", {id}).toLongLong(), mark);
    // The list by type holds it.
    QCOMPARE(m_window->list().currentId(), id);
}

QTEST_MAIN(TestNapTypeTyped)
#include "tst_naptypetyped.moc"
