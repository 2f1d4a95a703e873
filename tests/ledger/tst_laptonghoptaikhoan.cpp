/*
 * Checks Laptonghoptaikhoan, which sums voucher lines and opening balances into tonghoptaikhoan.
 * Some tests compare its rows with those of literal::summary over the same generated data; others
 * use a few lines whose totals can be worked out by hand. The source rows go into chungtu,
 * chitietct and sodudaunam of app().DulieuTCCD, and the result is read from app().DulieuHT. Both
 * summaries write the same result table, so the expected rows must be copied out before the second
 * one runs.
 */
#include "DataSetFixture.h"
#include "LiteralSummary.h"

#include "ledger/Laptonghoptaikhoan.h"
#include "session/AppState.h"

#include <QSqlRecord>
#include <QtTest>

#include <random>

class TestLaptonghoptaikhoan : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void sameRowsAsThePlainStatements_data();
    void sameRowsAsThePlainStatements();
    void exchangeBetweenVndAndForeignCash();
    void balancesOnOneSide();
    void typedTextIsTakenLiterally();
    void failureChangesNothing();
    void extraConditionTakesBoundValues();

private:
    // These helpers stay outside the private slots, because QtTest would run a slot without
    // parameters as a test of its own.
    void makeLines();
    // Shortens the long parameter list: bank account, currency, unit and funding source are passed
    // as empty texts and the flag as 0.
    bool call(const QString &from, const QString &to, const QString &list, const QString &grouping,
              QString *error = nullptr, const QString &party = {}, const QString &extra = {});
    DataSetFixture *m_set = nullptr;
};

namespace {

// Rows of the result, one text per row, NULL told from empty, sorted.
QStringList rows()
{
    // SELECT * brings every column into the comparison, in table order. As the list is sorted at
    // the end, the order of the rows does not matter, but a row that occurs twice still counts
    // twice.
    QSqlQuery q = app().DulieuHT.query("SELECT * FROM tonghoptaikhoan");
    QStringList out;
    while (q.next()) {
        QStringList cells;
        for (int i = 0; i < q.record().count(); ++i)
            cells << (q.isNull(i) ? QStringLiteral("<null>") : q.value(i).toString());
        out << cells.join('|');
    }
    out.sort();
    return out;
}

} // namespace

void TestLaptonghoptaikhoan::init()
{
    m_set = new DataSetFixture;
    QVERIFY(m_set->isValid());
    // The generated vouchers are dated around this year, and literal::summary is given the same
    // "2026"; all three have to change together.
    app().Niendo = "2026";
}

void TestLaptonghoptaikhoan::cleanup()
{
    delete m_set;
    m_set = nullptr;
}

bool TestLaptonghoptaikhoan::call(const QString &from, const QString &to, const QString &list,
                                  const QString &grouping, QString *error, const QString &party,
                                  const QString &extra)
{
    return Laptonghoptaikhoan(from, to, list, "", "", party, "", "", extra, grouping, 0, error);
}

// A year of vouchers over every kind of line the summary treats apart:
// VND and foreign cash and deposits and exchanges between them, payables
// with parties and units, budget-coded spending, materials, assets,
// off-balance accounts, closing vouchers, nulls and empty texts, lines of
// the previous year, a header without a date and lines without a header.
void TestLaptonghoptaikhoan::makeLines()
{
    // foreign marks the pairs whose lines are always in USD; other pairs become USD lines only by
    // chance.
    struct Pair { const char *no, *co; bool foreign; };
    // Besides ordinary pairs the list holds awkward codes: an empty side, 1111 with a trailing
    // blank and the two-character 15, which is shorter than the prefixes used elsewhere.
    const Pair pairs[] = {
        {"1111", "5111", false}, {"6612", "1111", false}, {"1121", "1111", false}, {"1111", "1121", false},
        {"1112", "1111", true}, {"1111", "1112", true}, {"1122", "1121", true}, {"1121", "1122", true},
        {"1122", "5111", true}, {"3312", "1111", false}, {"1111", "3312", false}, {"1521", "3311", false},
        {"2111", "1121", false}, {"6612", "3121", false}, {"3412", "4612", false}, {"005", "", false},
        {"", "1111", false}, {"4624", "1121", false}, {"6624", "1111", false}, {"1531", "1112", true},
        {"1112", "1122", true}, {"1111 ", "5111", false}, {"15", "1111", false}};
    const QVariant null;
    const QVariantList currencies = {"Đồng Việt Nam", "Đồng Việt Nam", "", null};
    const QVariantList parties = {"Công ty An Phát", "Công ty Bình Minh", "Hộ kinh doanh Hoa", "", null};
    const QVariantList depts = {"Phòng Tài vụ", "Ban Nữ công", "", null};
    const QVariantList bankNames = {"Vietcombank", "BIDV", ""};
    const QVariantList bankNumbers = {"0011001", "1201000", ""};
    const QVariantList funds = {"Kinh phí CĐ", "Đoàn phí CĐ", "Ngân sách", "", null};
    const QVariantList items = {"", "22", "31", "32", null};
    const QVariantList subItems = {"00", "01", ""};
    const QVariantList indicators = {"Chi lương", "", "Chi hội nghị"};
    const QVariantList flags = {0, 1, null};
    const QVariantList stateItems = {"", "6000"};
    const QVariantList types = {"", "460"};
    const QVariantList closing = {0, 0, 0, 9999, null};

    // The seed is fixed and the C++ standard defines the sequence of mt19937, so each call builds
    // the same data. Adding, removing or moving a draw changes every value drawn after it.
    std::mt19937 rng(20260101);
    // A value listed several times is drawn more often: the đồng fills two of the four places in
    // currencies, and 0 three of the five in closing.
    auto pick = [&](const QVariantList &l) { return l.at(int(rng() % l.size())); };
    Database &tc = app().DulieuTCCD;
    // One transaction covers all the inserts down to the commit at the end, so the file is not
    // synchronised for each row.
    QVERIFY(tc.begin());
    for (int v = 1; v <= 110; ++v) {
        // Voucher 7 has no date. Vouchers 23, 46, 69 and 92 fall in December 2025: for 23 the sum
        // is 1201 + 23 = 1224, which gives 20251224. The remainder is at most 27, so the day never
        // passes the 28th. The others get a day from 1 January to 31 December 2026.
        QVariant date;
        if (v == 7)
            date = null;
        else if (v % 23 == 0)
            date = QStringLiteral("2025%1").arg(1201 + v % 28);
        else
            date = QDate(2026, 1, 1).addDays(int(rng() % 365)).toString("yyyyMMdd");
        QVERIFY(DataSetFixture::run(tc, "INSERT INTO chungtu (id, soct, ngayctchuan, loaict) VALUES (?, ?, ?, 'PT')",
                                    {v, v, date}));
        // One to five lines, so no voucher is left without any.
        const int lines = 1 + int(rng() % 5);
        for (int k = 0; k < lines; ++k) {
            const Pair &p = pairs[rng() % std::size(pairs)];
            // For a foreign pair the second operand is not evaluated and no number is drawn; for
            // the others about one line in 17 turns foreign.
            const bool foreign = p.foreign || rng() % 17 == 0;
            // One index serves both name and number, so the two agree on each side. The credit
            // side takes the next entry, so with index 2 the debit bank is blank and the credit
            // bank is the first one. The two sides never share a bank.
            const int bank = int(rng() % 3);
            QVariant no = p.no, co = p.co;
            // About one debit account in 41 is null, which is a different case from the empty code
            // in pairs.
            if (rng() % 41 == 0)
                no = null;
            // Amounts are whole thousands from 0 to 4,999,999,000, and about one in 29 is null, so
            // the sums also have to cope with missing amounts.
            const QVariant amount = rng() % 29 == 0 ? null : QVariant(qint64(rng() % 5000000) * 1000);
            const QVariant foreignAmount = foreign ? QVariant(qint64(rng() % 900) * 1000)
                                                   : (rng() % 31 == 0 ? null : QVariant(0));
            // The values are bound by position, in the order of the column list. Since a braced
            // list is evaluated from left to right, that order also fixes the order of the draws.
            // The sub-items TieumucNSNN and Khoan use a draw of their own, so they can be filled
            // while MucNSCD's state counterpart MucNSNN, or Loai, is empty.
            QVERIFY(DataSetFixture::run(
                tc,
                "INSERT INTO chitietct (idct, chitietctid, Matkno, Matkco, tennguonkinhphino, Tennguonkinhphico, "
                "Tenphongbanno, Tenphongbanco, Tendoituongno, Tendoituongco, Tennganhangno, Tennganhangco, "
                "SHtaikhoannganhangno, SHtaikhoannganhangco, Loaitien, Sotienvnd, Sotienngoaite, MucNSCD, "
                "TieumucNSCD, ChitieuNSCD, idNSCD, MucNSNN, TieumucNSNN, ChitieuNSNN, idNSNN, Loai, Khoan, "
                "IDnganhangno) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
                {v, k + 1, no, co, pick(funds), pick(funds), pick(depts), pick(depts), pick(parties), pick(parties),
                 bankNames.at(bank), bankNames.at((bank + 1) % 3), bankNumbers.at(bank), bankNumbers.at((bank + 1) % 3),
                 foreign ? QVariant("USD") : pick(currencies), amount, foreignAmount, pick(items), pick(subItems),
                 pick(indicators), pick(flags), pick(stateItems), pick(stateItems) == "" ? "" : "6001",
                 pick(indicators), pick(flags), pick(types), pick(types) == "" ? "" : "463", pick(closing)}));
        }
    }
    // lines whose voucher header is missing
    QVERIFY(DataSetFixture::run(tc, "INSERT INTO chitietct (idct, Matkno, Matkco, Loaitien, Sotienvnd) "
                                    "VALUES (999, '1111', '5111', 'Đồng Việt Nam', 777000)"));
    const char *openingAccounts[] = {"1111", "1112", "1121", "1122", "3312", "3311", "6612", "4612", "1521", "",
                                     "005", "3412"};
    // Opening balances hit the same accounts repeatedly, since 40 rows share 12 codes; a summary
    // has to add several rows for one account.
    for (int i = 0; i < 40; ++i) {
        const QString acc = openingAccounts[rng() % std::size(openingAccounts)];
        // Row 5 has a null account. Codes that start with 11 and end with 2, here 1112 and 1122,
        // are in USD. Every fourth row may carry a credit balance next to its debit balance, and
        // every ninth has a null foreign credit.
        QVERIFY(DataSetFixture::run(
            tc,
            "INSERT INTO sodudaunam (matk, tenphongban, tendoituong, loaitien, tennguonkinhphi, tennganhang, "
            "SHtaikhoannganhang, mucNSCD, tieumucNSCD, chitieuNSCD, mucNSNN, tieumucNSNN, chitieuNSNN, "
            "sodudaunamvndno, sodudaunamvndco, sodudaunamngoaiteno, sodudaunamngoaiteco) "
            "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
            {i == 5 ? null : QVariant(acc), pick(depts), pick(parties), acc.startsWith("11") && acc.endsWith("2") ? "USD" : "Đồng Việt Nam",
             pick(funds), bankNames.at(i % 3), bankNumbers.at(i % 3), pick(items), pick(subItems), pick(indicators),
             pick(stateItems), "", "", qint64(rng() % 3000000) * 1000, i % 4 == 0 ? qint64(rng() % 900000) * 1000 : 0,
             qint64(rng() % 500) * 1000, i % 9 == 0 ? null : QVariant(0)}));
    }
    QVERIFY(tc.commit());
}

void TestLaptonghoptaikhoan::sameRowsAsThePlainStatements_data()
{
    // The values of each row below must follow the order and types of these columns, and the names
    // must match those in QFETCH.
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("bank");
    QTest::addColumn<QString>("currency");
    QTest::addColumn<QString>("party");
    QTest::addColumn<QString>("dept");
    QTest::addColumn<QString>("funding");
    QTest::addColumn<QString>("extra");
    QTest::addColumn<QString>("grouping");
    QTest::addColumn<int>("flag");

    // The return type is spelled out because a plain lambda would return the QTestData by value,
    // while the values have to be streamed into the row that QtTest holds.
    auto row = [](const char *name) -> QTestData & { return QTest::newRow(name); };
    row("trial balance, second half") << "20260701" << "20261231" << "not empty" << "" << "" << "" << "" << ""
                                      << "" << "matk,loaitien" << 0;
    row("trial balance, second quarter") << "20260401" << "20260630" << "not empty" << "" << "" << "" << ""
                                         << "" << "" << "matk, loaitien" << 0;
    row("cash to year end") << "20260101" << "20261231" << "111*" << "" << "" << "" << "" << "" << ""
                            << "matk,loaitien " << 0;
    row("cash to a voucher date") << "20260101" << "20260815" << "111*" << "" << "" << "" << "" << "" << ""
                                  << "matk,loaitien " << 0;
    row("deposits by bank account") << "20260101" << "20261231" << "112*" << "" << "" << "" << "" << "" << ""
                                    << "matk,loaitien, SHtaikhoannganhang " << 0;
    row("budget items, closing vouchers out")
        << "20260101" << "20261231" << "" << "" << "" << "" << "" << "" << " and mucNSCD>='22' and mucNSCD<'40' "
        << "IDNSCD, mucNSCD, tieumucNSCD, chitieuNSCD" << -1;
    row("spending book") << "20260301" << "20260930" << "661*" << "" << "" << "" << "" << "" << ""
                         << "mucNSCD,IDNSCD" << 0;
    // The comma stands at index 4, so this row also expects 5 in Chisotam.
    row("two prefixes") << "20260201" << "20261130" << "4624,6624" << "" << "" << "" << "" << "" << "" << "matk"
                        << 0;
    row("blank after the comma") << "20260201" << "20261130" << "1111, 5" << "" << "" << "" << "" << "" << ""
                                 << "matk" << 0;
    row("materials by currency") << "20260501" << "20261231" << "15*" << "" << "" << "" << "" << "" << ""
                                 << "matk, loaitien" << 0;
    // The text is only the beginning of two of the generated party names; the third name, the
    // empty text and null lack it.
    row("party contains") << "20260601" << "20261231" << "1111" << "" << "" << "Công ty" << "" << "" << ""
                          << "matk,tendoituong" << 0;
    // Typed in lower case while the generated unit is "Phòng Tài vụ", so the match must ignore the
    // case of the T to find any row.
    row("unit contains") << "20260315" << "20261231" << "not empty" << "" << "" << "" << "tài vụ" << "" << ""
                         << "matk,tenphongban" << 0;
    row("bank account") << "20260701" << "20261231" << "112" << "0011001" << "" << "" << "" << "" << ""
                        << "matk, shtaikhoannganhang" << 0;
    row("currency, any case") << "20260401" << "20261231" << "not empty" << "" << "usd" << "" << "" << "" << ""
                              << "matk" << 0;
    row("funding source") << "20260201" << "20261231" << "" << "" << "" << "" << "" << "Kinh phí CĐ" << ""
                          << "matk,tennguonkinhphi" << -1;
    row("grouping with a leading comma") << "20260601" << "20261231" << "not empty" << "" << "" << "" << "" << ""
                                         << "" << ", matk " << 0;
    row("empty grouping") << "20260601" << "20261231" << "331" << "" << "" << "" << "" << "" << "" << "" << 0;
    row("state budget and sections") << "20260701" << "20260930" << "" << "" << "" << "" << "" << "" << ""
                                     << "loai,khoan,mucNSNN,tieumucNSNN,chitieuNSNN,IDNSNN" << 0;
    // A reversed period is no error: the call must succeed and still give the same rows as the
    // plain statements, and there must be some.
    row("period ends before it starts") << "20260901" << "20260801" << "not empty" << "" << "" << "" << "" << ""
                                        << "" << "matk,loaitien" << 0;
    // Starts on 1 December 2025, so the four vouchers that makeLines dates in that month lie
    // within the bounds.
    row("period from the previous year") << "20251201" << "20260331" << "not empty" << "" << "" << "" << "" << ""
                                         << "" << "matk,loaitien" << 0;
    row("currency only, all accounts") << "20260701" << "20261231" << "" << "" << "" << "" << "" << "" << ""
                                       << "loaitien" << 0;
    row("carry-forward of payables") << "20260101" << "20261231" << "331*" << "" << "" << "" << "" << "" << ""
                                     << "tendoituong,tenphongban,matk " << 0;
    // With ? standing for one character, the pattern covers both 1112 and 1122 of the generated
    // accounts.
    row("one-character wildcard") << "20260301" << "20261231" << "11?2" << "" << "" << "" << "" << "" << ""
                                   << "matk,loaitien" << 0;
    row("wildcard inside the prefix") << "20260301" << "20261231" << "1*1" << "" << "" << "" << "" << "" << ""
                                      << "matk" << 0;
    row("banks and numbers") << "20260401" << "20261231" << "not empty" << "" << "" << "" << "" << "" << ""
                             << "tennganhang, SHtaikhoannganhang, matk" << -1;
    row("every dimension") << "20260501" << "20261031" << "not empty" << "" << "" << "" << "" << "" << ""
                           << "matk,tenphongban,tendoituong,loaitien,tennguonkinhphi,tennganhang,SHtaikhoannganhang,"
                              "mucNSNN,tieumucNSNN,chitieuNSNN,IDNSNN,loai,khoan,mucNSCD,tieumucNSCD,chitieuNSCD,IDNSCD"
                           << 0;
}

void TestLaptonghoptaikhoan::sameRowsAsThePlainStatements()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, list);
    QFETCH(QString, bank);
    QFETCH(QString, currency);
    QFETCH(QString, party);
    QFETCH(QString, dept);
    QFETCH(QString, funding);
    QFETCH(QString, extra);
    QFETCH(QString, grouping);
    QFETCH(int, flag);
    // init runs before each data row, so the lines are generated anew every time, with the same
    // contents.
    makeLines();

    literal::summary(app().DulieuHT, app().DulieuTCCD.path(), "2026", from, to, list, bank, currency, party, dept,
                     funding, extra, grouping, flag);
    // Copied now because the call below writes to the same table.
    const QStringList expected = rows();
    // Two empty results would compare equal and prove nothing, so each data row has to select
    // something.
    QVERIFY(!expected.isEmpty());

    QString error;
    QVERIFY2(Laptonghoptaikhoan(from, to, list, bank, currency, party, dept, funding, extra, grouping, qint16(flag),
                                &error),
             qPrintable(error));
    QCOMPARE(rows(), expected);
    // Chisotam is left at the position of the first comma counted from 1: 5 for "4624,6624" and 0
    // for a list without a comma, as indexOf then returns -1.
    QCOMPARE(app().Chisotam, qint64(list.indexOf(',') + 1));
    QCOMPARE(app().DulieuHT.scalar("SELECT count(*) FROM tonghoptaikhoantemp").toInt() > 0, true);
}

// Buying dollars with VND cash: grouped by currency, the VND cash side shows
// the đồng with no foreign amount in the period and the foreign amount
// before it; the dollar side keeps its currency and amount.
void TestLaptonghoptaikhoan::exchangeBetweenVndAndForeignCash()
{
    Database &tc = app().DulieuTCCD;
    // The period below starts on 1 July, so voucher 1 supplies the amounts before it and voucher 2
    // those within it.
    QVERIFY(DataSetFixture::run(tc, "INSERT INTO chungtu (id, ngayctchuan) VALUES (1, '20260210'), (2, '20260710')"));
    QVERIFY(DataSetFixture::run(tc, "INSERT INTO chitietct (idct, Matkno, Matkco, Loaitien, Sotienvnd, Sotienngoaite) "
                                    "VALUES (1, '1112', '1111', 'USD', 2500000000, 100000), "
                                    "(2, '1112', '1111', 'USD', 5000000000, 200000)"));
    // Both lines credit 1111 and debit 1112, and the pattern takes in both accounts, so exactly
    // two rows are expected, with 1111 first.
    QVERIFY(call("20260701", "20261231", "111*", "matk,loaitien"));
    QSqlQuery q = app().DulieuHT.query(
        "SELECT matk, loaitien, sophatsinhdaukyvndco, sophatsinhdaukyngoaiteco, sophatsinhvndco, sophatsinhngoaiteco, "
        "sophatsinhvndno, sophatsinhngoaiteno FROM tonghoptaikhoan ORDER BY matk");
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QString("1111"));
    QCOMPARE(q.value(1).toString(), QString("Đồng Việt Nam"));
    QCOMPARE(q.value(2).toLongLong(), 2500000000LL);
    // Before the period the VND account still shows the 100,000 dollars of voucher 1; within it
    // the 200,000 of voucher 2 are left out and the foreign credit is 0.
    QCOMPARE(q.value(3).toLongLong(), 100000LL);
    QCOMPARE(q.value(4).toLongLong(), 5000000000LL);
    QCOMPARE(q.value(5).toLongLong(), 0LL);
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QString("1112"));
    QCOMPARE(q.value(1).toString(), QString("USD"));
    QCOMPARE(q.value(6).toLongLong(), 5000000000LL);
    QCOMPARE(q.value(7).toLongLong(), 200000LL);
    QVERIFY(!q.next());

    // without the currency in the grouping both sides keep the line's currency
    QVERIFY(call("20260701", "20261231", "111*", "matk"));
    QCOMPARE(app().DulieuHT.scalar("SELECT sophatsinhngoaiteco FROM tonghoptaikhoan WHERE matk = '1111'").toLongLong(),
             200000LL);
}

void TestLaptonghoptaikhoan::balancesOnOneSide()
{
    Database &tc = app().DulieuTCCD;
    // The three accounts cover an unequal pair of sides, a foreign deposit and two equal sides.
    QVERIFY(DataSetFixture::run(tc, "INSERT INTO sodudaunam (matk, loaitien, sodudaunamvndno, sodudaunamvndco, "
                                    "sodudaunamngoaiteno, sodudaunamngoaiteco) VALUES "
                                    "('3311', 'Đồng Việt Nam', 900000, 400000, 0, 0), "
                                    "('1122', 'USD', 1000000, 0, 10000, 0), ('4612', 'Đồng Việt Nam', 500000, 500000, 0, 0)"));
    QVERIFY(DataSetFixture::run(tc, "INSERT INTO chungtu (id, ngayctchuan) VALUES (1, '20260301')"));
    QVERIFY(DataSetFixture::run(tc, "INSERT INTO chitietct (idct, Matkno, Matkco, Loaitien, Sotienvnd, Sotienngoaite) "
                                    "VALUES (1, '1111', '1122', 'USD', 200000, 30000)"));
    QVERIFY(call("20260101", "20261231", "not empty", "matk"));
    // The account is bound, but a column name cannot be, so it is joined into the statement.
    auto value = [](const QString &matk, const QString &column) {
        return app().DulieuHT.scalar("SELECT " + column + " FROM tonghoptaikhoan WHERE matk = ?", {matk}).toLongLong();
    };
    // both opening sides kept, the net on one side
    QCOMPARE(value("331", "sodudaunamvndno"), 900000LL);
    QCOMPARE(value("331", "sodudaunamvndco"), 400000LL);
    QCOMPARE(value("331", "sodudaukyvndno"), 500000LL);
    QCOMPARE(value("331", "sodudaukyvndco"), 0LL);
    // equal totals: zero on the debit side
    QCOMPARE(value("461", "soducuoikyvndno"), 0LL);
    QCOMPARE(value("461", "soducuoikyvndco"), 0LL);
    // a VND debit balance with a larger foreign credit: negative foreign debit
    QCOMPARE(value("112", "soducuoikyvndno"), 800000LL);
    QCOMPARE(value("112", "soducuoikyngoaiteno"), -20000LL);
    QCOMPARE(value("112", "soluykengoaiteco"), 30000LL);
}

// A typed party or unit is searched as written: an apostrophe does not
// break the statement and "%" or "_" are no wildcards.
void TestLaptonghoptaikhoan::typedTextIsTakenLiterally()
{
    Database &tc = app().DulieuTCCD;
    QVERIFY(DataSetFixture::run(tc, "INSERT INTO chungtu (id, ngayctchuan) VALUES (1, '20260301')"));
    // Each amount is a different power of two times 1000, so a sum tells exactly which lines were
    // matched.
    QVERIFY(DataSetFixture::run(tc, "INSERT INTO chitietct (idct, Matkno, Matkco, Tendoituongco, Loaitien, Sotienvnd) "
                                    "VALUES (1, '1111', '3311', 'Cty Hai''An', 'Đồng Việt Nam', 1000), "
                                    "(1, '1111', '3311', 'Cty 50% vốn', 'Đồng Việt Nam', 2000), "
                                    "(1, '1111', '3311', 'Cty 5000', 'Đồng Việt Nam', 4000)"));
    // Stored in lower case: finding it with "Hai'An" shows that opening balances are searched
    // without regard to case.
    QVERIFY(DataSetFixture::run(tc, "INSERT INTO sodudaunam (matk, tendoituong, sodudaunamvndco) "
                                    "VALUES ('3311', 'cty hai''an', 8000)"));
    // A failure is returned as text because QVERIFY leaves the function with a bare return, which
    // a lambda that returns a string does not allow.
    auto credit = [](const QString &party) {
        QString error;
        if (!Laptonghoptaikhoan("20260101", "20261231", "331", "", "", party, "", "", "", "matk", 0, &error))
            return QStringLiteral("error: ") + error;
        // Joining with || gives null as soon as one side is null, so the "0/2000" below also shows
        // that a missing opening balance is stored as 0.
        return app().DulieuHT.scalar("SELECT sodudaunamvndco || '/' || sophatsinhvndco FROM tonghoptaikhoan").toString();
    };
    QCOMPARE(credit("Hai'An"), QString("8000/1000"));
    // As a wildcard, "%" would also let in "Cty 5000" and give 6000.
    QCOMPARE(credit("50%"), QString("0/2000"));
    // As a wildcard, "_" would match "Cty 5000"; taken literally it matches no party, so the
    // summary has no row and the text is empty.
    QCOMPARE(credit("Cty 5_0"), QString(""));
}

// A failing statement leaves the previous summary whole and is reported.
void TestLaptonghoptaikhoan::failureChangesNothing()
{
    makeLines();
    QVERIFY(call("20260101", "20261231", "not empty", "matk,loaitien"));
    // The rows of this successful call are the state that both failing calls below must leave
    // untouched.
    const QStringList before = rows();
    QVERIFY(!before.isEmpty());

    QString error;
    // a column of the lines that sodudaunam lacks
    QVERIFY(!call("20260701", "20261231", "not empty", "matk", &error, {}, " and IDnganhangno = 0"));
    QVERIFY(!error.isEmpty());
    QCOMPARE(rows(), before);
    // Cleared so that the next check cannot pass on the message of the first failure.
    error.clear();
    // Here the grouping is at fault, with a column that does not exist, so the failure comes from
    // another argument than before.
    QVERIFY(!call("20260701", "20261231", "111", "matk, khong_co_cot", &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(rows(), before);
    // the next call works again on the same databases
    QVERIFY(call("20260701", "20261231", "111", "matk"));
    // The period and the account list differ from the first call, so unchanged rows would mean
    // that nothing was written.
    QVERIFY(rows() != before);
}

void TestLaptonghoptaikhoan::extraConditionTakesBoundValues()
{
    makeLines();
    // The reference gets the value written into the condition, while the call below gets a "?" and
    // the value in its last argument.
    literal::summary(app().DulieuHT, app().DulieuTCCD.path(), "2026", "20260101", "20261231", "", "", "", "", "",
                     "", " and mucNSCD = '22'", "mucNSCD,tieumucNSCD", 0);
    const QStringList expected = rows();
    QVERIFY(!expected.isEmpty());
    QString error;
    // The value is given once, although the condition reaches both the lines and the opening
    // balances.
    QVERIFY2(Laptonghoptaikhoan("20260101", "20261231", "", "", "", "", "", "", " and mucNSCD = ?",
                                "mucNSCD,tieumucNSCD", 0, &error, {"22"}),
             qPrintable(error));
    QCOMPARE(rows(), expected);
}

QTEST_GUILESS_MAIN(TestLaptonghoptaikhoan)
#include "tst_laptonghoptaikhoan.moc"
