/*
 * Drives the amount-cell functions on a bare voucher line, with no grid and no database. Each
 * table row puts typed text in one cell; amountCellProblem may refuse it, amountEntry rewrites it
 * as the cell keeps it, and amountCompute fills in the amounts that depend on it. Cells hold
 * grouped text with a decimal comma, while their twins hold the same number as whole thousandths,
 * so the checks cover both forms. The order matters: a refusal is looked for before entry and
 * computing change the line.
 */
#include "common/NumberText.h"
#include "vouchers/AmountCells.h"

#include <QtTest>

// Amount cells: entry (expression, grouping, issue limit) and arithmetic.
class TestAmountCells : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs each _data slot first and then calls the slot of the same name once per row, so
    // the paired names must stay in step.
    void compute_data();
    void compute();
    void entry_data();
    void entry();
    void refusedEntries_data();
    void refusedEntries();
    void pickedQuantity_data();
    void pickedQuantity();
};

namespace {
using C = LineColumn;
// The order is that of the "before" lists, whose five texts are assigned by index; a list must
// hold all five, with "" for an empty cell.
const C kAmountColumns[] = {C::SotienVND, C::Tygia, C::Sotienngoaite, C::Soluong, C::Dongia};

// A line holding the five amounts (twins read from them), then the typed text in one cell.
VoucherLine lineWith(const QStringList &before, int column, const QString &typed)
{
    VoucherLine l;
    for (int i = 0; i < 5; ++i)
        l.cell(kAmountColumns[i]) = before[i];
    // The twins are read before the typed text goes in, so the edited cell's twin still holds the
    // old value, as just after a keystroke. Syncing later would hide an amountCompute that reads a
    // stale twin.
    syncTwins(l);
    l.cell(column) = typed;
    return l;
}
} // namespace

void TestAmountCells::compute_data()
{
    QTest::addColumn<QStringList>("before");   // cells 14, 17, 18, 23, 24
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("vnd");
    QTest::addColumn<QString>("foreign");
    // Twins are in thousandths: 15.000.000 is stored as 15000000000.
    QTest::addColumn<qint64>("V");
    QTest::addColumn<qint64>("F");

    // 15.000.000 / 23.500 = 638,2978..., kept as 638,30. The twin is 638300, taken from the
    // rounded text and not 638298 from the raw quotient.
    QTest::newRow("dong with a rate gives the foreign amount")
        << QStringList{"", "23.500", "", "", ""} << int(C::SotienVND) << "15.000.000" << "15.000.000" << "638,30"
        << 15000000000LL << 638300LL;
    QTest::newRow("rate after a foreign amount")
        << QStringList{"", "", "100", "", ""} << int(C::Tygia) << "23.500" << "2.350.000" << "100"
        << 2350000000LL << 100000LL;
    QTest::newRow("rate emptied empties the foreign amount")
        << QStringList{"2.350.000", "23.500", "100", "", ""} << int(C::Tygia) << "" << "2.350.000" << ""
        << 2350000000LL << 0LL;
    // 47.000 / 23.500 = 2. With a foreign amount present, the rate works the other way and gives
    // the dong, as in the row of 100 x 23.500.
    QTest::newRow("rate without foreign amount derives it from dong")
        << QStringList{"47.000", "", "", "", ""} << int(C::Tygia) << "23.500" << "47.000" << "2"
        << 47000000LL << 2000LL;
    QTest::newRow("foreign amount with a rate")
        << QStringList{"", "25.000", "", "", ""} << int(C::Sotienngoaite) << "10,5" << "262.500" << "10,5"
        << 262500000LL << 10500LL;
    QTest::newRow("foreign amount emptied with a rate empties dong")
        << QStringList{"262.500", "25.000", "10,5", "", ""} << int(C::Sotienngoaite) << "" << "" << "" << 0LL << 0LL;
    QTest::newRow("quantity times price")
        << QStringList{"", "", "", "", "12.500"} << int(C::Soluong) << "3" << "37.500" << "" << 37500000LL << 0LL;
    // The 9.000 already there is lost: typing a quantity with no price clears the dong amount.
    QTest::newRow("quantity without price empties dong")
        << QStringList{"9.000", "", "", "", ""} << int(C::Soluong) << "3" << "" << "" << 0LL << 0LL;
    // 3 x -5 is not written; the earlier 9.000 stays.
    QTest::newRow("negative price leaves dong")
        << QStringList{"9.000", "", "", "3", ""} << int(C::Dongia) << "-5" << "9.000" << "" << 9000000LL << 0LL;
    QTest::newRow("description does nothing")
        << QStringList{"9.000", "", "", "", ""} << int(C::Diengiai) << "x" << "9.000" << "" << 9000000LL << 0LL;
}

void TestAmountCells::compute()
{
    QFETCH(QStringList, before);
    QFETCH(int, column);
    QFETCH(QString, typed);
    VoucherLine l = lineWith(before, column, typed);
    amountCompute(l, column);
    QTEST(l.cell(C::SotienVND), "vnd");
    QTEST(l.cell(C::Sotienngoaite), "foreign");
    QTEST(l.Sotienvnd, "V");
    QTEST(l.Sotienngoaite, "F");
}

void TestAmountCells::entry_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("credit");
    QTest::addColumn<QString>("stock");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("message");

    const QString over = QStringLiteral("Không được xuất quá số lượng tồn kho!");
    QTest::newRow("expression") << int(C::Dongia) << "" << "" << "1000*12+500" << "12.500" << "";
    QTest::newRow("grouping") << int(C::SotienVND) << "" << "" << "1234567" << "1.234.567" << "";
    // Credit account 1521 with 10 in stock: 12 is cut to 10 and the message returned, so the cell
    // changes even when a message appears.
    QTest::newRow("issue over stock") << int(C::Soluong) << "1521" << "10" << "12" << "10" << over;
    QTest::newRow("issue within stock") << int(C::Soluong) << "1521" << "10" << "8" << "8" << "";
    // A stock of "0" is a limit, unlike "" in the next row, which means none is known.
    QTest::newRow("no stock left") << int(C::Soluong) << "1521" << "0" << "3" << "0" << over;
    QTest::newRow("no stock picked, no limit") << int(C::Soluong) << "1521" << "" << "12" << "12" << "";
    QTest::newRow("receipt, no limit") << int(C::Soluong) << "331" << "10" << "12" << "12" << "";
}

void TestAmountCells::entry()
{
    QFETCH(int, column);
    QFETCH(QString, typed);
    QFETCH(QString, stock);
    QFETCH(QString, credit);
    VoucherLine l;
    l.cell(C::TKco) = credit;
    l.cell(column) = typed;
    // This call rewrites the cell, so it has to run before the cell is compared.
    QTEST(amountEntry(l, column, stock), "message");
    QTEST(l.cell(column), "cell");
}

void TestAmountCells::refusedEntries_data()
{
    QTest::addColumn<QStringList>("before");   // cells 14, 17, 18, 23, 24
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");   // its start; "" when the entry stands

    const QStringList none{"", "", "", "", ""};
    const QString notNumber = QStringLiteral(" không phải là số!");
    QTest::newRow("letters") << none << int(C::SotienVND) << "abc" << "'abc'" + notNumber;
    QTest::newRow("exponent") << none << int(C::SotienVND) << "1e308" << "'1e308'" + notNumber;
    QTest::newRow("two commas") << none << int(C::Sotienngoaite) << "1,5,5" << "'1,5,5'" + notNumber;
    QTest::newRow("not a number") << none << int(C::Tygia) << "NaN" << "'NaN'" + notNumber;
    // A dot only groups digits in threes, so "0.5" is not read as a half; the decimal sign is the
    // comma.
    QTest::newRow("dot not in threes") << none << int(C::Soluong) << "0.5" << "'0.5'" + notNumber;
    QTest::newRow("thirty nines") << none << int(C::SotienVND) << QString(30, '9')
                                  << "'999.999.999.999.999.999.999.999.999.999' quá lớn!";
    // One above the largest amount accepted, 10^15, which itself passes below. In thousandths that
    // limit is 10^18, still within a qint64.
    QTest::newRow("just above the limit") << none << int(C::Dongia) << "1000000000000001"
                                          << "'1.000.000.000.000.001' quá lớn!";
    QTest::newRow("four decimals") << none << int(C::Sotienngoaite) << "1,2345" << "'1,2345' có quá 3 chữ số";
    // Both factors are within range, but 10^10 x 10^6 = 10^16 is not, so the computed dong amount
    // is checked as well as the typed cell.
    QTest::newRow("rate times foreign amount too large")
        << QStringList{"", "", "10.000.000.000", "", ""} << int(C::Tygia) << "1.000.000"
        << "Số tiền VNĐ tính ra '10.000.000.000.000.000' quá lớn!";
    QTest::newRow("quantity times price too large")
        << QStringList{"", "", "", "", "2.000.000.000"} << int(C::Soluong) << "1000000"
        << "Số tiền VNĐ tính ra '2.000.000.000.000.000' quá lớn!";
    QTest::newRow("the limit itself") << none << int(C::SotienVND) << "1000000000000000" << "";
    QTest::newRow("negative with decimals") << none << int(C::SotienVND) << "-1.250.000,5" << "";
    QTest::newRow("expression") << none << int(C::Dongia) << "1000*12+500" << "";
    QTest::newRow("emptied") << QStringList{"5.000", "", "", "", ""} << int(C::SotienVND) << "" << "";
}

// A typed amount is refused where it is typed unless the text the cell
// keeps and the number stored behind it agree, within range.
void TestAmountCells::refusedEntries()
{
    QFETCH(QStringList, before);
    QFETCH(int, column);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    VoucherLine l = lineWith(before, column, typed);
    const QString problem = amountCellProblem(l, column, QString());
    // Every text starts with "", so a row expecting no message must test for an empty problem
    // instead.
    QVERIFY2(message.isEmpty() ? problem.isEmpty() : problem.startsWith(message), qPrintable(problem));
    if (!message.isEmpty())
        return;
    // Entry comes first because it turns an expression such as 1000*12+500 into the plain number
    // that readAmount is given below.
    amountEntry(l, column, QString());
    amountCompute(l, column);
    for (C c : kAmountColumns) {
        qint64 stored = 0;
        QCOMPARE(int(readAmount(l.cell(c), &stored)), int(AmountReading::Ok));
        // Twins are rebuilt from the cells here, so the comparison sets syncTwins against
        // readAmount, not against what amountCompute left.
        syncTwins(l);
        const qint64 twin = c == C::SotienVND ? l.Sotienvnd : c == C::Tygia ? l.Tygia
                          : c == C::Sotienngoaite ? l.Sotienngoaite : c == C::Soluong ? l.soluong : l.dongia;
        QCOMPARE(twin, stored);
    }
}

// A quantity set by a pick follows the price rule, but without a price it
// leaves the amount as typed; a typed quantity empties it.
void TestAmountCells::pickedQuantity_data()
{
    QTest::addColumn<QString>("price");
    QTest::addColumn<bool>("picked");
    QTest::addColumn<QString>("vnd");
    QTest::addColumn<qint64>("V");
    QTest::newRow("picked, no price") << "" << true << "15.000.000" << 15000000000LL;
    // 1 x 12.000.000 replaces the 15.000.000 typed before.
    QTest::newRow("picked, a price") << "12.000.000" << true << "12.000.000" << 12000000000LL;
    QTest::newRow("typed, no price") << "" << false << "" << 0LL;
}

void TestAmountCells::pickedQuantity()
{
    QFETCH(QString, price);
    QFETCH(bool, picked);
    VoucherLine l = lineWith({"15.000.000", "", "", "", price}, int(C::Soluong), QStringLiteral("1"));
    QVERIFY(amountCellProblem(l, int(C::Soluong), QString(), picked).isEmpty());
    // The price column is passed although the quantity changed; the picked flag alone decides
    // whether a missing price keeps or empties the amount.
    amountCompute(l, int(C::Dongia), picked);
    QTEST(l.cell(C::SotienVND), "vnd");
    QTEST(l.Sotienvnd, "V");
    // Quantity 1 in thousandths. It was typed after lineWith read the twins, so 1000 shows the
    // twin was refreshed since.
    QCOMPARE(l.soluong, 1000LL);
}

QTEST_GUILESS_MAIN(TestAmountCells)
#include "tst_amountcells.moc"
