/*
 * Runs the voucher grid's free functions on lines built in memory and compares the texts, cells
 * and scroll columns they return. initTestCase() sets up one data set for the whole run and leaves
 * a single account pair in the register, on which the pair question in the cell move tests
 * depends. The table-driven tests take their rows from the matching _data() slots. What must be
 * remembered between calls stays with the caller, in the warned string and in ColumnGroups, so the
 * order of calls within a test matters.
 */
#include "DataSetFixture.h"

#include "common/Dsthamkhao.h"
#include "session/AppState.h"
#include "vouchers/GridRules.h"

#include <QtTest>

// The line grid's cursor checks, the completion after a change and the
// column groups in view.
class TestGridRules : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cellMove_data();
    void cellMove();
    void pairWarnedOncePerWindow();
    void budgetItemNotNeeded_data();
    void budgetItemNotNeeded();
    void completion();
    void total();
    void groups();

private:
    DataSetFixture *m_set = nullptr;
};

namespace {
using C = LineColumn;

// Fills just the debit and credit cells, so a message can come from nothing else on the line.
VoucherLine accounts(const QString &debit, const QString &credit)
{
    VoucherLine l;
    l.cell(C::TKno) = debit;
    l.cell(C::TKco) = credit;
    return l;
}
} // namespace

void TestGridRules::initTestCase()
{
    m_set = new DataSetFixture;
    QVERIFY(m_set->isValid());
    Database &ht = app().DulieuHTTK;
    QVERIFY(DataSetFixture::run(ht, "DELETE FROM qhetaikhoan"));
    // Pairs match by leading digits and by side: 1111/661 is covered by 111/661, while 6612/1111
    // is not, although its accounts fit the other way round. The row is written before
    // Mobangthamkhao() runs.
    QVERIFY(DataSetFixture::run(ht, "INSERT INTO qhetaikhoan (matkno, matkco) VALUES ('111', '661')"));
    QVERIFY(Mobangthamkhao());
}

void TestGridRules::cleanupTestCase()
{
    delete m_set;
}

void TestGridRules::cellMove_data()
{
    QTest::addColumn<QString>("debit");
    QTest::addColumn<QString>("credit");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<bool>("sameLine");
    QTest::addColumn<QString>("message");

    const QString pair = QStringLiteral("Cần kiểm tra lại việc định khoản nợ, có đã chính xác chưa ? \n(TK nợ : 6612; TK có : 1111)");
    const QString summary = QStringLiteral("Không dùng tài khoản 111 được vì tài khoản này có chi tiết, phải chọn tài khoản chi tiết!");
    QTest::newRow("detail account") << "1111" << "" << 5 << 6 << true << "";
    QTest::newRow("summary account") << "111" << "" << 5 << 6 << true << summary;
    QTest::newRow("missing account") << "999" << "" << 5 << 6 << true
                                     << "Không có tài khoản 999 trong hệ thống tài khoản đang dùng!";
    // The same summary account that is refused on a move within the line passes without a message
    // when the cursor goes to another line.
    QTest::newRow("down to the next line") << "111" << "" << 5 << 5 << false << "";
    QTest::newRow("pair not in the register") << "6612" << "1111" << 6 << 12 << true << pair;
    // Going from 6 back to 5 stays within the pair, so the question waits until the cursor leaves
    // for another column, as with 12 in the row above.
    QTest::newRow("pair between 5 and 6") << "6612" << "1111" << 6 << 5 << true << "";
    QTest::newRow("pair in the register") << "1111" << "661" << 6 << 12 << true << "";
    QTest::newRow("account message before the question")
        << "6612" << "111" << 6 << 12 << true
        << QStringLiteral("Không dùng tài khoản 111 được vì tài khoản này có chi tiết, phải chọn tài khoản chi tiết!\n"
                          "Cần kiểm tra lại việc định khoản nợ, có đã chính xác chưa ? \n(TK nợ : 6612; TK có : 111)");
}

void TestGridRules::cellMove()
{
    QFETCH(QString, debit);
    QFETCH(QString, credit);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(bool, sameLine);
    // Starts empty for each data row; a pair noted in one row would otherwise silence the question
    // in a later one.
    QString warned;
    QTEST(cellMoveMessage(accounts(debit, credit), from, to, sameLine, warned), "message");
}

void TestGridRules::pairWarnedOncePerWindow()
{
    QString warned;
    const VoucherLine l = accounts(QStringLiteral("6612"), QStringLiteral("1111"));
    QVERIFY(!cellMoveMessage(l, 6, 12, true, warned).isEmpty());
    // The pair is noted in the caller's string as "(debit,credit)", and that note is what makes
    // the second, identical call return nothing.
    QCOMPARE(warned, QStringLiteral("(6612,1111)"));
    QVERIFY(cellMoveMessage(l, 6, 12, true, warned).isEmpty());
    QString fresh;
    QVERIFY(!cellMoveMessage(l, 6, 12, true, fresh).isEmpty());
    // An open pick list drops the account message and the question with it.
    QString other;
    QVERIFY(cellMoveMessage(accounts(QStringLiteral("6612"), QStringLiteral("111")), 6, 12, true, other, true).isEmpty());
}

void TestGridRules::budgetItemNotNeeded_data()
{
    QTest::addColumn<QString>("debit");
    QTest::addColumn<QString>("credit");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("message");
    QTest::newRow("payable from cash") << "3311" << "1111" << 15 << "Không cần áp mã mục cho định khoản 3311-1111";
    QTest::newRow("expense to payable") << "6612" << "3312" << 15 << "";
    QTest::newRow("other column") << "3311" << "1111" << 12 << "";
}

void TestGridRules::budgetItemNotNeeded()
{
    QFETCH(QString, debit);
    QFETCH(QString, credit);
    QFETCH(int, column);
    VoucherLine l = accounts(debit, credit);
    // The three rows share this code, so an empty result is due to the accounts or the column and
    // not to a missing code.
    l.cell(C::MucCD) = QStringLiteral("23");
    // The leading :: is needed because this slot has the same name and would hide the free
    // function.
    QTEST(::budgetItemNotNeeded(l, column), "message");
}

void TestGridRules::completion()
{
    VoucherLine l;
    l.cell(C::KPno) = QStringLiteral("Kinh phí CĐ");
    completeLine(l, int(C::KPno), false);
    QCOMPARE(l.cell(C::Loaitien), QStringLiteral("Đồng Việt Nam"));
    QVERIFY(l.cell(C::KPco).isEmpty());
    // With the last argument true the debit side's funding source is copied to the credit side,
    // but only into an empty cell: the later change of KPno leaves KPco as it was.
    completeLine(l, int(C::KPno), true);
    QCOMPARE(l.cell(C::KPco), QStringLiteral("Kinh phí CĐ"));
    l.cell(C::KPno) = QStringLiteral("Kinh phí khác");
    completeLine(l, int(C::KPno), true);
    QCOMPARE(l.cell(C::KPco), QStringLiteral("Kinh phí CĐ"));
}

void TestGridRules::total()
{
    QCOMPARE(totalText(0), QString());
    // Amounts are held in thousandths of a đồng: 1234567000 / 1000 = 1.234.567. Zero gives empty
    // text, not "0".
    QCOMPARE(totalText(1234567000), QStringLiteral("1.234.567"));
    QVERIFY(changesTotal(int(C::Dongia)));
    QVERIFY(!changesTotal(int(C::Diengiai)));
}

void TestGridRules::groups()
{
    ColumnGroups g;
    for (int i = 0; i < kLineColumns; ++i)
        g.widths[size_t(i)] = lineColumn(i).width;
    g.widths[0] = 0;   // one funding source
    // Group 1 starts at column 1 when column 0 is hidden.
    QCOMPARE(Hiennhomcot(g, 5, 3, 12000), std::optional<int>(1));
    // Group 4 from column 5: the lowest column from which 19..24 fit in 12000 - 500.
    int sum = 0, expected = 0;
    // Adds widths from column 24 down and keeps the last column at which the sum is still within
    // 11500. The index is a signed int so that the loop can end after column 0.
    for (int i = 24; i >= 0; --i) {
        sum += g.widths[size_t(i)];
        if (sum > 11500)
            break;
        expected = i;
    }
    QCOMPARE(Hiennhomcot(g, 20, 1, 12000), std::optional<int>(expected));
    QCOMPARE(g.first[3], expected);
    // Stepping one column at a time through 14..17 leaves the scrolling alone.
    Hiennhomcot(g, 13, 0, 12000);
    // g carries the previous column from call to call: this is a step from 13, the next one a step
    // from 14. Reordering the calls would turn steps into jumps.
    QCOMPARE(Hiennhomcot(g, 14, 0, 12000), std::nullopt);
    QCOMPARE(Hiennhomcot(g, 15, 0, 12000), std::nullopt);
    // A jump from 12 to 14 brings group 2 into view (remembered, shown already: no move).
    Hiennhomcot(g, 12, 0, 12000);
    // Passed below as the column now at the left edge, which is why the jump to 14 has nothing to
    // scroll.
    const int group2 = g.first[1];
    QCOMPARE(Hiennhomcot(g, 14, group2, 12000), std::nullopt);
    QCOMPARE(Hiennhomcot(g, 5, group2, 12000), std::optional<int>(1));
}

QTEST_GUILESS_MAIN(TestGridRules)
#include "tst_gridrules.moc"
