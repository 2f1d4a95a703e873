/*
 * Checks the three builders that turn typed search text into SQL conditions, for dates, numbers
 * and texts, by running their conditions on a small database and comparing the ids found. Each
 * builder adds to a condition, a count and a list of bound values that the caller keeps, so
 * several calls build one WHERE clause whose values follow the order of its placeholders. The
 * table ct is filled once in initTestCase and shared by the tests, which only read it; the
 * expected ids depend on its exact rows. The test of exact amounts fills a table of its own in the
 * same database.
 */
#include "common/SearchCondition.h"
#include "platform/db/Database.h"

#include <QTemporaryDir>
#include <QtTest>

using IdList = QList<int>;

// QtTest calls initTestCase once before the other slots and keeps one object for the whole run, so
// m_db stays open from test to test.
class TestSearchCondition : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void conditionText_data();
    void conditionText();
    void textRows_data();
    void textRows();
    void numberRows_data();
    void numberRows();
    void amountsInWholeThousandths_data();
    void amountsInWholeThousandths();
    void dateRows_data();
    void dateRows();
    void emptyTextChangesNothing();
    void laterConditionsJoinWithAnd();
    void typedQuotesStayValues();
private:
    IdList select(const QString &condition, const QVariantList &values);
    // Must stay declared before m_db: members are destroyed in reverse order, so the database
    // object goes before the directory that holds its file.
    QTemporaryDir m_dir;
    Database m_db;
};

void TestSearchCondition::initTestCase()
{
    QVERIFY(m_db.open(m_dir.path() + QStringLiteral("/t.db"), Database::Mode::Create));
    // The rows differ on purpose: NULL and '' both occur, since both count as empty, and the texts
    // hold brackets, a percent sign and an apostrophe. The amounts sotienvnd and the rates tygia
    // are whole thousandths, so 1500000000 is 1.500.000, while soct is a plain number. ngayctchuan
    // is year, month and day in eight digits, so comparing it as text compares dates. Changing a
    // row changes the ids expected in many tables below.
    QVERIFY(m_db.execScript(QStringLiteral(
        "CREATE TABLE ct (id INTEGER PRIMARY KEY, diengiai VARCHAR(255) COLLATE VN, matkno VARCHAR(10) COLLATE VN,"
        " tennganhangno VARCHAR(50) COLLATE VN, tennganhangco VARCHAR(50) COLLATE VN, sotienvnd INTEGER,"
        " tygia INTEGER, soct INTEGER, ngayctchuan VARCHAR(8) COLLATE VN);"
        "INSERT INTO ct VALUES (1, 'Thu tiền đoàn phí', '1111', 'Vietcombank', NULL, 1500000000, 1000, 5, '20240105');"
        "INSERT INTO ct VALUES (2, 'Chi mua văn phòng phẩm', '1112', NULL, 'Ngân hàng Việt Á', 400000, 1500, 12, '20240210');"
        "INSERT INTO ct VALUES (3, 'Chi [đặc biệt] 50%', '331', '', 'BIDV', 499500, 23500000, 20, '20240315');"
        "INSERT INTO ct VALUES (4, NULL, '', 'Agribank', 'VIETINBANK', 2000000000, 1000, 7, '20231231');"
        "INSERT INTO ct VALUES (5, 'Thu 100 lần', NULL, 'Quỹ O''Neil', 'Y', 600000, 1000, 30, '20240301');")));
}

// Runs a finished condition against ct. The ids come back sorted, so the tests can compare them
// with lists written in ascending order.
IdList TestSearchCondition::select(const QString &condition, const QVariantList &values)
{
    QSqlQuery q = m_db.query(QStringLiteral("SELECT id FROM ct WHERE ") + condition + QStringLiteral(" ORDER BY id"),
                             values);
    IdList ids;
    if (!q.isActive()) {
        // A query that fails gives -1, which no row has as its id. An empty list would let broken
        // SQL pass in the tests that expect no rows.
        qWarning() << m_db.lastError() << condition;
        return {-1};
    }
    while (q.next())
        ids << q.value(0).toInt();
    return ids;
}

// Each builder on its own: the rows its condition selects, with the values
// bound in the order of the placeholders.
void TestSearchCondition::conditionText_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("second");
    QTest::addColumn<IdList>("ids");
    // Both ends are included: the range runs from 20240201 to 20240315, and row 3 lies exactly on
    // the last day.
    QTest::newRow("date range") << "ngay" << "1/2/2024|15-3-2024" << "[ngayctchuan]" << "" << IdList{2, 3, 5};
    QTest::newRow("from date") << "ngay" << "11/2/2024|" << "[ngayctchuan]" << "" << IdList{3, 5};
    QTest::newRow("to date, two-digit year") << "ngay" << "|10/02/24" << "[ngayctchuan]" << "" << IdList{1, 2, 4};
    // A semicolon means or. The > is strict, so row 1 with exactly 1.500.000 is left out; row 4
    // has 2.000.000, and row 2 has 400, which <= lets in.
    QTest::newRow("amounts either side") << "so" << ">1.500.000;<=400" << "sotienvnd" << "" << IdList{2, 4};
    QTest::newRow("range") << "so" << "5-12" << "[soct]" << "" << IdList{1, 2, 4};
    // The dot groups thousands, so this is 23500, compared as 23500000 thousandths; only row 3
    // stores that.
    QTest::newRow("not equal decimal") << "so" << "<>23.500" << "tygia" << "" << IdList{1, 2, 4, 5};
    // Row 4 has a NULL text and is not found by !thu: leaving a word out does not bring in empty
    // columns. Those are asked for with !*.
    QTest::newRow("alternatives") << "chuoi" << "văn;!thu" << "[diengiai]" << "" << IdList{2, 3};
    // A plus means and: the account must begin with 11 and must not begin with 1111, which leaves
    // 1112.
    QTest::newRow("account begins") << "chuoi" << "11+!1111" << "[matkno]" << "" << IdList{2};
    QTest::newRow("second field") << "chuoi" << "bank" << "[tennganhangno]" << "[tennganhangco]" << IdList{1, 4};
    QTest::newRow("empty column") << "chuoi" << "!*" << "[matkno]" << "" << IdList{4, 5};
    QTest::newRow("empty part skipped") << "chuoi" << "thu+" << "[diengiai]" << "" << IdList{1, 5};
}

void TestSearchCondition::conditionText()
{
    QFETCH(QString, kind);
    QFETCH(QString, typed);
    QFETCH(QString, field);
    QFETCH(QString, second);
    QFETCH(IdList, ids);
    QString built;
    int count = 0;
    QVariantList bound;
    QString status;
    if (kind == QLatin1String("ngay")) {
        // The split keeps empty parts, so "11/2/2024|" still gives two entries and the missing end
        // date arrives as an empty text.
        const QStringList dates = typed.split(QLatin1Char('|'));
        Taodieukienngay(dates.at(0), dates.at(1), field, built, count, bound);
    } else if (kind == QLatin1String("so")) {
        Taodieukienso(typed, field, built, count, status, bound);
        QCOMPARE(status, QStringLiteral("dung"));
    } else {
        Taodieukienchuoi(typed, field, second, built, count, bound);
    }
    // One call counts as one condition, however many alternatives the typed text holds.
    QCOMPARE(count, 1);
    // The values are bound by position, so a placeholder without its value, or a value too many,
    // would break the query.
    QCOMPARE(int(built.count(QLatin1Char('?'))), int(bound.size()));
    QVERIFY2(!bound.isEmpty() || typed.contains(QLatin1Char('*')), qPrintable(built));   // typed values are bound
    QCOMPARE(select(built, bound), ids);
}

void TestSearchCondition::textRows_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("second");
    QTest::addColumn<IdList>("ids");
    QTest::newRow("contains, case folded") << "CHI" << "[diengiai]" << "" << IdList{2, 3};
    QTest::newRow("Vietnamese capitals") << "VĂN PHÒNG" << "[diengiai]" << "" << IdList{2};
    // Row 5 comes in through the second alternative only: it has no "chi", but it has no "phí"
    // either.
    QTest::newRow("or with not") << "chi;!phí" << "[diengiai]" << "" << IdList{2, 3, 5};
    QTest::newRow("and with not") << "thu+!phí" << "[diengiai]" << "" << IdList{5};
    QTest::newRow("question mark") << "ph?m" << "[diengiai]" << "" << IdList{2};
    QTest::newRow("digit mark") << "1#0" << "[diengiai]" << "" << IdList{5};
    // Brackets hold a set of which one character must match: "th" is in "Thu", and "ti" in "tiền"
    // of row 1.
    QTest::newRow("set") << "t[hi]" << "[diengiai]" << "" << IdList{1, 5};
    // The only 1 in these texts is in "100" and a 0 follows it, so nothing is found. The set still
    // has to match some character other than 0.
    QTest::newRow("negated set") << "1[!0]" << "[diengiai]" << "" << IdList{};
    // Inside a set the opening bracket stands for itself, so this finds the text "[đặc".
    QTest::newRow("bracketed bracket") << "[[]đặc" << "[diengiai]" << "" << IdList{3};
    QTest::newRow("lone bracket is literal") << "[" << "[diengiai]" << "" << IdList{3};
    // As a wildcard the percent sign would let "0%" also find "Thu 100 lần" in row 5. In the same
    // way the underscore of the next row would match each text that has a character.
    QTest::newRow("percent is literal") << "0%" << "[diengiai]" << "" << IdList{3};
    QTest::newRow("underscore is literal") << "_" << "[diengiai]" << "" << IdList{};
    QTest::newRow("not empty") << "*" << "[diengiai]" << "" << IdList{1, 2, 3, 5};
    // The blanks around the mark are dropped before it is read.
    QTest::newRow("empty") << " !* " << "[diengiai]" << "" << IdList{4};
    QTest::newRow("account begins") << "11" << "[matkno]" << "" << IdList{1, 2};
    QTest::newRow("account and not") << "111+!1112" << "[matkno]" << "" << IdList{1};
    // Accents count although capitals do not: "viet" finds Vietcombank and VIETINBANK but not
    // "Việt Á", which the next row finds.
    QTest::newRow("either bank") << "viet" << "[tennganhangno]" << "[tennganhangco]" << IdList{1, 4};
    QTest::newRow("either bank, accented") << "việt" << "[tennganhangno]" << "[tennganhangco]" << IdList{2};
    // With two fields it is enough that one of them is empty: rows 1 and 2 have a NULL in one, and
    // row 3 has ''.
    QTest::newRow("either bank empty") << "!*" << "[tennganhangno]" << "[tennganhangco]" << IdList{1, 2, 3};
    QTest::newRow("apostrophe kept as typed") << "o'neil" << "[tennganhangno]" << "" << IdList{5};
    QTest::newRow("apostrophe is no wildcard") << "ONeil" << "[tennganhangno]" << "" << IdList{};
}

void TestSearchCondition::textRows()
{
    QFETCH(QString, typed);
    QFETCH(QString, field);
    QFETCH(QString, second);
    QFETCH(IdList, ids);
    QString condition;
    int count = 0;
    QVariantList values;
    Taodieukienchuoi(typed, field, second, condition, count, values);
    // Each pattern fills exactly one condition, even where it finds no row.
    QCOMPARE(count, 1);
    QCOMPARE(select(condition, values), ids);
}

void TestSearchCondition::numberRows_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("status");
    QTest::addColumn<IdList>("ids");
    // Row 3 with 499,5 is just below the 500, and row 5 with 600 falls between the two bounds, so
    // it alone is left out.
    QTest::newRow("amount bounds") << ">=1.000.000;<500" << "sotienvnd" << "dung" << IdList{1, 2, 3, 4};
    QTest::newRow("amount decimals") << "499,5" << "sotienvnd" << "dung" << IdList{3};
    // A range includes both ends: rows 2 and 5 hold exactly 400 and 600. The column is also
    // recognised as an amount when its name stands in brackets.
    QTest::newRow("amount range") << "400-600" << "[sotienvnd]" << "dung" << IdList{2, 3, 5};
    QTest::newRow("rate not equal") << "!1,5" << "tygia" << "dung" << IdList{1, 3, 4, 5};
    QTest::newRow("hash not equal") << "#1" << "tygia" << "dung" << IdList{2, 3};
    QTest::newRow("equal") << "=5" << "[soct]" << "dung" << IdList{1};
    QTest::newRow("range") << "10-20" << "[soct]" << "dung" << IdList{2, 3};
    // A dash in front does not make the number negative: "-5" is the range from 0 to 5, which
    // holds only the 5 of row 1.
    QTest::newRow("lead dash is a range from 0") << "-5" << "[soct]" << "dung" << IdList{1};
    QTest::newRow("l reads as >=") << "l20" << "[soct]" << "dung" << IdList{3, 5};
    // The alternatives are joined with or, so <>30 already finds rows 1 to 4 and <=7 adds nothing
    // to them.
    QTest::newRow("<= and <>") << "<=7;<>30" << "[soct]" << "dung" << IdList{1, 2, 3, 4};
    // A part without a number is dropped and the others still count; the result becomes "sai" only
    // when no part is left.
    QTest::newRow("not a number dropped") << "abc;12" << "[soct]" << "dung" << IdList{2};
    QTest::newRow("only separators") << " ; = ;" << "[soct]" << "sai" << IdList{};
    QTest::newRow("letters only") << "abc" << "[soct]" << "sai" << IdList{};
    QTest::newRow("lone sign") << ">" << "[soct]" << "sai" << IdList{};
}

void TestSearchCondition::numberRows()
{
    QFETCH(QString, typed);
    QFETCH(QString, field);
    QFETCH(QString, status);
    QFETCH(IdList, ids);
    QString condition;
    int count = 0;
    QVariantList values;
    // Starts at a word the builder does not give here, so the comparison shows that the status was
    // really written.
    QString result = QStringLiteral("unset");
    Taodieukienso(typed, field, condition, count, result, values);
    QCOMPARE(result, status);
    // Text without a usable number must leave the condition, its values and the count alone, so
    // that the caller can go on building.
    if (status == QLatin1String("sai")) {
        QVERIFY(condition.isEmpty());
        QVERIFY(values.isEmpty());
        QCOMPARE(count, 0);
        return;
    }
    QCOMPARE(select(condition, values), ids);
}

void TestSearchCondition::amountsInWholeThousandths_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("field");
    QTest::addColumn<IdList>("ids");
    QTest::newRow("three decimals") << "1,481" << "sotienvnd" << IdList{1};
    QTest::newRow("two decimals") << "1,36" << "sotienvnd" << IdList{2};
    QTest::newRow("bracketed column") << "1,36" << "[sotienvnd]" << IdList{2};
    QTest::newRow("five thousandths") << "1,005" << "sotienvnd" << IdList{3};
    // 1,3595 is 1359.5 thousandths. Half goes to the even neighbour, 1360, so row 2 is found and
    // not row 4 with 1359.
    QTest::newRow("fourth decimal, half to even") << "1,3595" << "sotienvnd" << IdList{2};
    QTest::newRow("alternatives") << "1,481;2,57" << "sotienvnd" << IdList{1, 5};
    QTest::newRow("range") << "1,36-2,57" << "sotienvnd" << IdList{1, 2, 5};
    // The > leaves out row 4, which stores exactly 1359; row 3 comes in only through the second
    // alternative, 1,005.
    QTest::newRow("above or equal") << ">1,359;1,005" << "sotienvnd" << IdList{1, 2, 3, 5, 6};
    QTest::newRow("at least") << ">=1,36" << "sotienvnd" << IdList{1, 2, 5, 6};
    QTest::newRow("at most") << "<=1,36" << "sotienvnd" << IdList{2, 3, 4};
    QTest::newRow("below") << "<1,481" << "sotienvnd" << IdList{2, 3, 4};
    QTest::newRow("not equal") << "<>1,36" << "sotienvnd" << IdList{1, 3, 4, 5, 6};
    QTest::newRow("grouped with decimals") << "1.000.000,5" << "sotienvnd" << IdList{6};
    QTest::newRow("exchange rate") << "23.456,78" << "tygia" << IdList{4};
    QTest::newRow("quantity") << "0,36" << "soluong" << IdList{2};
}

// Amount columns hold whole thousandths; a typed amount finds the rows that
// store exactly it.
void TestSearchCondition::amountsInWholeThousandths()
{
    QFETCH(QString, typed);
    QFETCH(QString, field);
    QFETCH(IdList, ids);
    // This runs again for each data row: IF NOT EXISTS and OR REPLACE let the same script repeat
    // without an error or doubled rows.
    QVERIFY(m_db.execScript(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS sotien (id INTEGER PRIMARY KEY, sotienvnd INTEGER, tygia INTEGER, soluong INTEGER);"
        "INSERT OR REPLACE INTO sotien VALUES (1, 1481, 1000, 1000), (2, 1360, 1000, 360), (3, 1005, 1000, 0),"
        " (4, 1359, 23456780, 0), (5, 2570, 1000, 0), (6, 1000000500, 1000, 0);")));
    QString condition;
    int count = 0;
    QVariantList values;
    QString status;
    Taodieukienso(typed, field, condition, count, status, values);
    QCOMPARE(status, QStringLiteral("dung"));
    // Asks sotien directly, because select() reads ct.
    QSqlQuery q = m_db.query(QStringLiteral("SELECT id FROM sotien WHERE ") + condition + QStringLiteral(" ORDER BY id"),
                             values);
    QVERIFY2(q.isActive(), qPrintable(m_db.lastError()));
    IdList found;
    while (q.next())
        found << q.value(0).toInt();
    QCOMPARE(found, ids);
}

void TestSearchCondition::dateRows_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<IdList>("ids");
    // The two-digit year 24 is read as 2024, so the range ends at 20240229 and leaves out row 5,
    // dated the day after.
    QTest::newRow("both") << "1/1/2024" << "29/2/24" << IdList{1, 2};
    QTest::newRow("from only") << "1-3-2024" << "" << IdList{3, 5};
    QTest::newRow("to only") << "" << "31/12/2023" << IdList{4};
}

void TestSearchCondition::dateRows()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(IdList, ids);
    QString condition;
    int count = 0;
    QVariantList values;
    Taodieukienngay(from, to, QStringLiteral("[ngayctchuan]"), condition, count, values);
    // An open side sets no bound, and the day typed is itself included: row 5 lies on the start
    // date of the second case and row 4 on the end date of the third.
    QCOMPARE(select(condition, values), ids);
}

// An empty box must add no condition. The starting values stand for an earlier condition, so a
// builder that cleared or overwrote them would be noticed.
void TestSearchCondition::emptyTextChangesNothing()
{
    QString condition = QStringLiteral("(x)");
    int count = 1;
    QVariantList values{1};
    QString status = QStringLiteral("unset");
    Taodieukienngay(QString(), QString(), QStringLiteral("[ngayctchuan]"), condition, count, values);
    // For blanks alone even the status stays as it was, unlike for "abc", which sets it to "sai".
    Taodieukienso(QStringLiteral("   "), QStringLiteral("sotienvnd"), condition, count, status, values);
    // Quotes and blanks alone count as an empty text, so no condition is added for them.
    Taodieukienchuoi(QStringLiteral(" \"' "), QStringLiteral("[diengiai]"), QString(), condition, count, values);
    QCOMPARE(condition, QStringLiteral("(x)"));
    QCOMPARE(count, 1);
    QCOMPARE(values, QVariantList{1});
    QCOMPARE(status, QStringLiteral("unset"));
}

void TestSearchCondition::laterConditionsJoinWithAnd()
{
    QString condition;
    int count = 0;
    QVariantList values;
    QString status;
    Taodieukienngay(QStringLiteral("1/1/2024"), QString(), QStringLiteral("[ngayctchuan]"), condition, count, values);
    Taodieukienchuoi(QStringLiteral("chi"), QStringLiteral("[diengiai]"), QString(), condition, count, values);
    // Marks where the third condition will begin, so that its joining text can be checked.
    const int before = int(condition.size());
    Taodieukienso(QStringLiteral(">10"), QStringLiteral("[soct]"), condition, count, status, values);
    QCOMPARE(count, 3);
    // The parenthesis matters as much as the and: SQL binds and tighter than or, so alternatives
    // outside it would escape the conditions before them.
    QVERIFY(condition.mid(before).startsWith(QStringLiteral(" and (")));
    // The date leaves rows 1, 2, 3 and 5, the text leaves 2 and 3, and both have a number above
    // 10. Values bound in another order than their placeholders would give other rows.
    QCOMPARE(select(condition, values), IdList({2, 3}));
}

void TestSearchCondition::typedQuotesStayValues()
{
    // Each text holds quotes or brackets that would change the statement if it were pasted into
    // the SQL. They are to be searched for like other text, and no row contains them.
    const QStringList attacks = {QStringLiteral("x' OR '1'='1"), QStringLiteral("x') OR 1=1 --"),
                                 QStringLiteral("]) OR ([diengiai"), QStringLiteral("\"; DROP TABLE ct; --")};
    for (const QString &typed : attacks) {
        QString condition;
        int count = 0;
        QVariantList values;
        Taodieukienchuoi(typed, QStringLiteral("[diengiai]"), QStringLiteral("[matkno]"), condition, count, values);
        QVERIFY2(!condition.contains(QStringLiteral("OR 1")) && !condition.contains(QStringLiteral("DROP")),
                 qPrintable(condition));
        // An empty list shows two things: the statement still ran, since a failed one gives -1,
        // and the typed or did not widen the search.
        QCOMPARE(select(condition, values), IdList{});
    }
    QString condition;
    int count = 0;
    QVariantList values;
    QString status;
    Taodieukienso(QStringLiteral("1) OR (1=1"), QStringLiteral("[soct]"), condition, count, status, values);
    QVERIFY(!condition.contains(QStringLiteral("OR (")));
    // The builder may find no number here and leave the condition empty. WHERE needs an
    // expression, so 0, which is false for each row, takes its place.
    QCOMPARE(select(condition.isEmpty() ? QStringLiteral("0") : condition, values), IdList{});
    // One of the texts names DROP TABLE ct; the table must still be there with its five rows.
    QCOMPARE(m_db.scalar(QStringLiteral("SELECT count(*) FROM ct")).toInt(), 5);
}

// The builders and the database need no window, so the test runs without a display.
QTEST_GUILESS_MAIN(TestSearchCondition)
#include "tst_searchcondition.moc"
