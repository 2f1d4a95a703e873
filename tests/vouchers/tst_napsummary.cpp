/*
 * Drives the voucher window by mouse clicks and key presses against seeded tables and then
 * compares what those tables hold. init() stores two vouchers, shows the second, puts unrelated
 * lines in the work table and opens the summary edit, so each test begins in the mode
 * suasuatonghopct. The table-driven test performs one action in the grid, checks the work table
 * and the messages, saves, and reads back the summary rows of both vouchers and the detail lines
 * of the second. The last test leaves the summary edit first and presses F5 while viewing.
 */
#include "VoucherWindowHarness.h"

#include "session/AppState.h"
#include "vouchers/ui/FrmNap.h"
#include "vouchers/ui/NapLineGrid.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QtTest>

// The summary-table state of the voucher window: every key and move of the
// grid changes nothing but the descriptions of the summary rows, and the
// save stores them for the voucher whose summary was opened.
class TestNapSummary : public QObject, protected VoucherWindowHarness {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void onlyDescriptionsChange_data();
    void onlyDescriptionsChange();
    void f5InViewingWritesNoLine();

private:
    void voucher(qint64 id);
    static void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    static QString all(Database &db, const char *sql);
};

// The key goes to whichever widget holds the focus at that moment, so after openEditor() it can
// reach the cell editor and not the grid. Events are processed before returning, which lets
// callers read tables and widgets straight away.
void TestNapSummary::press(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QWidget *w = QApplication::focusWidget();
    QVERIFY(w);
    QTest::keyClick(w, key, modifiers);
    QCoreApplication::processEvents();
}

// Joins the rows of a query into one string so that a whole table compares in one step. The query
// must name its column v, and because of QLatin1String its text must stay plain Latin, without
// Vietnamese literals. A NULL v is skipped by group_concat, and no rows give an empty string.
QString TestNapSummary::all(Database &db, const char *sql)
{
    return db.scalar(QStringLiteral("SELECT group_concat(v, '|') FROM (%1)").arg(QLatin1String(sql))).toString();
}

// The id also serves as the voucher number, so voucher 2 has number 2 and code "PC 2". Each text
// carries its voucher and row, as in "Tổng 2.1", so a row saved under the wrong voucher is
// recognisable.
void TestNapSummary::voucher(qint64 id)
{
    Database &fin = app().DulieuTCCD;
    QVERIFY(DataSetFixture::run(fin,
                                "INSERT INTO chungtu (id, loaict, soct, sohieuct, ngayct, ngayctchuan, nguoigiaodich, "
                                "noidunggiaodich, idcu) VALUES (?, 'Phiếu chi', ?, ?, '05/01/2026', '20260105', ?, "
                                "'Hội nghị', 1)",
                                {id, id, QStringLiteral("PC %1").arg(id), QStringLiteral("Người %1").arg(id)}));
    for (int n = 1; n <= 2; ++n)
        QVERIFY(DataSetFixture::run(fin, "INSERT INTO chitietct (idct, chitietctid, matkno, matkco, Sotienvnd, "
                                         "Strsotienvnd, diengiai) VALUES (?, ?, ?, '1111', ?, ?, ?)",
                                    {id, n, n == 1 ? "6612" : "6613", n * 1000000, QString::number(n) + ".000",
                                     QStringLiteral("Chi %1.%2").arg(id).arg(n)}));
    // Same accounts and amounts as the detail lines, but the descriptions begin with "Tổng" where
    // those begin with "Chi", which tells the two tables apart after a save.
    for (int n = 1; n <= 2; ++n)
        QVERIFY(DataSetFixture::run(fin, "INSERT INTO tonghopchitietct (idct, chitietctid, matkno, matkco, SotienVND, "
                                         "StrsotienVND, diengiai) VALUES (?, ?, ?, '1111', ?, ?, ?)",
                                    {id, n, n == 1 ? "6612" : "6613", n * 1000000, QString::number(n) + ".000",
                                     QStringLiteral("Tổng %1.%2").arg(id).arg(n)}));
}

// The vouchers must exist before the window opens, and voucher 2 must be current before the
// summary button is clicked. Voucher 1 stays as a bystander whose rows must come through the save
// unchanged.
void TestNapSummary::init()
{
    QVERIFY(start({.area = {1200, 800}, .activeArea = true, .thisYear = true}));
    voucher(1);
    voucher(2);
    QVERIFY(openWindow());
    QVERIFY(m_window->list().findId(2));
    m_window->Data1_Reposition();
    // What an edit left in the work table: no key of the summary state may touch it.
    QVERIFY(DataSetFixture::run(app().DulieuHT, "DELETE FROM chitietcttemp"));
    // Accounts 3311 to 3313 occur in neither voucher, so these lines cannot be mistaken for
    // theirs. Column loaitien is left NULL, which is why the queries on this table wrap it in
    // ifnull.
    QVERIFY(DataSetFixture::run(app().DulieuHT, "INSERT INTO chitietcttemp (chitietctid, matkno, matkco, diengiai) "
                                                "VALUES (1, '3311', '1121', 'Dòng A'), (2, '3312', '1121', 'Dòng B'), "
                                                "(3, '3313', '1121', 'Dòng C')"));
    QTest::mouseClick(button("Cmdsuabangtonghop"), Qt::LeftButton);
    QCOMPARE(text("Txtchedorieng"), QStringLiteral("suasuatonghopct"));
    m_messages->texts.clear();
}

void TestNapSummary::cleanup()
{
    finish();
}

// Each action name is matched by string in onlyDescriptionsChange(); a new name needs a branch
// there, otherwise the row merely saves an untouched summary.
void TestNapSummary::onlyDescriptionsChange_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("column");
    QTest::addColumn<QStringList>("stored");   // the summary's descriptions after the save
    QTest::addColumn<QStringList>("messages");
    const int description = int(LineColumn::Diengiai);
    const QStringList kept{"Tổng 2.1", "Tổng 2.2"};
    const QStringList none;
    QTest::newRow("F4 on a description") << "F4" << description << QStringList{"", "Tổng 2.2"} << none;
    QTest::newRow("F4 on an amount") << "F4" << int(LineColumn::SotienVND) << kept
                                     << QStringList{"Chỉ được sửa cột diễn giải !"};
    // The expected text is the seeded nguoigiaodich and noidunggiaodich of voucher 2, joined by "
    // : ".
    QTest::newRow("F5 on a description") << "F5" << description << QStringList{"Người 2 : Hội nghị", "Tổng 2.2"}
                                         << none;
    QTest::newRow("F5 on an account") << "F5" << int(LineColumn::TKno) << kept << none;
    QTest::newRow("Ctrl+X") << "Ctrl+X" << description << kept << none;
    QTest::newRow("Ctrl+L on the second row") << "Ctrl+L" << description << kept << none;
    QTest::newRow("a description ended with Enter") << "Enter" << description
                                                   << QStringList{"Chi tiền mặt", "Tổng 2.2"} << none;
    QTest::newRow("moving between the accounts") << "move" << int(LineColumn::TKno) << kept << none;
    QTest::newRow("a number typed") << "number" << description << kept << none;
}

void TestNapSummary::onlyDescriptionsChange()
{
    QFETCH(QString, action);
    QFETCH(int, column);
    QFETCH(QStringList, stored);
    QFETCH(QStringList, messages);
    Database &ht = app().DulieuHT, &fin = app().DulieuTCCD;
    const char *workLines = "SELECT chitietctid || matkno || diengiai || ifnull(loaitien, '') AS v FROM chitietcttemp "
                            "ORDER BY rowid";
    const QString linesBefore = all(ht, workLines);
    NapLineGrid *grid = lineGrid();
    grid->setFocus();
    QTRY_VERIFY(grid->hasFocus());
    grid->setCurrentIndex(grid->model()->index(action == QLatin1String("Ctrl+L") ? 1 : 0, column));
    if (action == QLatin1String("F4")) {
        press(Qt::Key_F4);
    } else if (action == QLatin1String("F5")) {
        press(Qt::Key_F5);
    } else if (action == QLatin1String("Ctrl+X")) {
        press(Qt::Key_X, Qt::ControlModifier);
    } else if (action == QLatin1String("Ctrl+L")) {
        press(Qt::Key_L, Qt::ControlModifier);
    } else if (action == QLatin1String("Enter")) {
        QLineEdit *editor = openEditor(0, LineColumn::Diengiai);
        QVERIFY(editor);
        editor->setText(QStringLiteral("Chi tiền mặt"));
        press(Qt::Key_Return);
    } else if (action == QLatin1String("move")) {
        // Starting from TKno, the current cell goes through two other columns of the first row and
        // back, then to the second row, so both column and row changes are covered.
        for (int c : {int(LineColumn::TKco), int(LineColumn::Loaitien), int(LineColumn::TKno)})
            grid->setCurrentIndex(grid->model()->index(0, c));
        grid->setCurrentIndex(grid->model()->index(1, int(LineColumn::Loaitien)));
    } else if (action == QLatin1String("number")) {
        // Number 1 belongs to an existing voucher, so a box that accepted the typing could lead
        // away from voucher 2. Since number and id are equal, the box must still show 2 and the
        // list must still stand on id 2.
        auto *number = child<QLineEdit>("Txtsoct");
        QVERIFY(number->isReadOnly());
        number->setFocus();
        QTRY_VERIFY(number->hasFocus());
        number->selectAll();
        QTest::keyClicks(number, "1");
        press(Qt::Key_Tab);
        QCOMPARE(number->text(), QStringLiteral("2"));
        QCOMPARE(m_window->list().currentId(), 2);
    }
    // Compared before the save, so that only the action itself is judged.
    QCOMPARE(all(ht, workLines), linesBefore);
    QCOMPARE(grid->model()->index(0, int(LineColumn::Loaitien)).data().toString(), QString());
    QCOMPARE(m_messages->texts, messages);
    // The message expected from the action, as for F4 on an amount, must go before the check that
    // the save raises none.
    m_messages->texts.clear();

    QTest::mouseClick(button("cmdUpdate"), Qt::LeftButton);
    QVERIFY2(m_messages->texts.isEmpty(), qPrintable(m_messages->texts.join('\n')));
    QCOMPARE(text("Txtchedorieng"), QStringLiteral("xem"));
    QSqlQuery rows = fin.query(QStringLiteral("SELECT idct, diengiai FROM tonghopchitietct ORDER BY idct, chitietctid"));
    QStringList one, two;
    // Rows of voucher 1 go to one list and the rest to the other, each in line order, so voucher 2
    // untouched gives "Tổng 2.1", "Tổng 2.2".
    while (rows.next())
        (rows.value(0).toInt() == 1 ? one : two) << rows.value(1).toString();
    QCOMPARE(two, stored);
    // toString() turns NULL into an empty string, so the list comparison alone cannot tell them
    // apart. After F4 the cleared description must be stored as an empty text.
    QCOMPARE(fin.scalar(QStringLiteral("SELECT count(*) FROM tonghopchitietct WHERE diengiai IS NULL")).toInt(), 0);
    QCOMPARE(one, (QStringList{"Tổng 1.1", "Tổng 1.2"}));
    // The detail lines of the same voucher keep their own descriptions whatever was done to the
    // summary.
    QCOMPARE(all(fin, "SELECT diengiai AS v FROM chitietct WHERE idct = 2 ORDER BY chitietctid"),
             QStringLiteral("Chi 2.1|Chi 2.2"));
    QVERIFY(!child<QLineEdit>("Txtsoct")->isReadOnly());   // viewing finds vouchers by number again
}

// Viewing: F5 shows the currency default on the line, and writes nothing.
void TestNapSummary::f5InViewingWritesNoLine()
{
    QTest::mouseClick(button("cmdsua"), Qt::LeftButton);   // the summary edit cancelled
    QCOMPARE(text("Txtchedorieng"), QStringLiteral("xem"));
    Database &ht = app().DulieuHT;
    const char *workLines = "SELECT chitietctid || matkno || diengiai || ifnull(loaitien, '') AS v FROM chitietcttemp "
                            "ORDER BY rowid";
    const QString linesBefore = all(ht, workLines);
    NapLineGrid *grid = lineGrid();
    grid->setFocus();
    QTRY_VERIFY(grid->hasFocus());
    grid->setCurrentIndex(grid->model()->index(0, int(LineColumn::SotienVND)));
    press(Qt::Key_F5);
    QCOMPARE(all(ht, workLines), linesBefore);
    // Voucher 2 has two lines; with loaitien empty in both, two empty strings are joined by one
    // separator, giving "|". A currency written to either line would show beside it.
    QCOMPARE(all(app().DulieuTCCD, "SELECT ifnull(loaitien, '') AS v FROM chitietct WHERE idct = 2"), QStringLiteral("|"));
}

QTEST_MAIN(TestNapSummary)
#include "tst_napsummary.moc"
