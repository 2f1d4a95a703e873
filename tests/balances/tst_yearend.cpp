/*
 * Runs the year-end functions on data for 2026 and compares the opening balances they write into
 * TCCD2027.MDB with figures worked out separately, by expectedClosing or by hand. init prepares
 * the fixture, a small chart of accounts and the next year's file, which must exist before a
 * carry. The functions ask questions, so a test creates a MessageRecorder and sets its answers
 * before the call, then reads the shown texts in order. Refusals and failures, the latter made by
 * triggers or a file lock, are checked by comparing the rows before and after. Amounts in VND are
 * stored in thousandths.
 */
#include "DataSetFixture.h"
#include "FileLock.h"

#include "AssetRows.h"

#include "app/OpenDataSet.h"
#include "app/TableCopy.h"
#include "assets/DepreciationSave.h"
#include "balances/BookLock.h"
#include "balances/YearEndCarry.h"
#include "budget/save/ClosingVoucher.h"
#include "budget/save/NSCDConnection.h"
#include "ledger/TinhlaiTSCD.h"
#include "platform/db/Database.h"
#include "session/AppState.h"

#include <QMap>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QtTest>

// Year-end: the carry of closing balances into the next year, the restore of
// the replaced balances and the book lock.
class TestYearEnd : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void nextYearPath_data();
    void nextYearPath();
    void carriedBalancesEqualClosingFromLines();
    void refusalOrFailureChangesNothing_data();
    void refusalOrFailureChangesNothing();
    void secondCarryKeepsFirstResult();
    void missingNextYear();
    void settledPayableOfEmptyPartyCarriesNothing();
    void keyOpenedByAnotherAccountKeepsItsDetail();
    void shippedChartKeepsDetail();
    void ownVouchersNetWithTypedLines();
    void closingBySourceNets_data();
    void closingBySourceNets();
    void busyNextYearIsNotDamaged();
    void stockCarry_data();
    void stockCarry();
    void restoreSwapsBack();
    void restoreRefusesOrKeepsOnFailure_data();
    void restoreRefusesOrKeepsOnFailure();
    void lockToggles();
    void failedLockWriteKeepsState();

private:
    bool makeNextYear();
    void seedYear();
    void useShippedChart();
    QMap<QString, qint64> expectedClosing();
    static QMap<QString, qint64> balancesOf(Database &db, const QString &table);
    static QStringList rowsOf(Database &db, const QString &table);
    static void addLine(const QString &day, const QString &no, const QString &co, qint64 amount,
                        const QVariantMap &more = {});
    // m_next is declared after m_set, so it is destroyed before the fixture whose folder holds its
    // file; cleanup keeps the same order.
    std::unique_ptr<DataSetFixture> m_set;
    Database m_next;
};

namespace {
const QString kVnd = QStringLiteral("Đồng Việt Nam");
// Accounts of three and four characters are mixed: 111 beside 1111 and 461 beside 4612 show
// whether parent and detail accounts are kept apart or merged as the chart says.
const char *const kAccounts[] = {"1111", "1112", "1121", "1122", "3311", "3312", "4612", "461",
                                 "5111", "6612", "152", "111"};
const char *const kParties[] = {"Công ty An Bình", "Công ty Bảo Minh", "Ông Trần Văn Ba"};
// Each pair is a bank name and an account number; only the number goes into the carried key.
const char *const kBanks[][2] = {{"Kho bạc Quận 1", "9527"}, {"Ngân hàng Nông nghiệp", "4311"}};
const char *const kFunds[] = {"Kinh phí CĐ", "Đoàn phí CĐ"};

// How the fixture's chart carries an account: the kept characters and the
// detail that splits it, written out by hand.
QString carriedKey(const QString &account, const QString &currency, const QString &party, const QString &bank,
                   const QString &fund)
{
    // left(4) leaves a shorter account whole, so 1111 and 111 stay two keys, such as "1111|USD"
    // and "111|USD". The order of the branches does not matter, as the prefixes exclude one
    // another.
    if (account.startsWith(QLatin1String("111")))
        return account.left(4) + QLatin1Char('|') + currency;
    if (account.startsWith(QLatin1String("112")))
        return account.left(3) + QLatin1Char('|') + bank;
    if (account.startsWith(QLatin1String("331")))
        return account.left(3) + QLatin1Char('|') + party;
    if (account.startsWith(QLatin1String("461")))
        return account.left(3) + QLatin1Char('|') + fund;
    return account.left(3) + QLatin1Char('|');
}
} // namespace

void TestYearEnd::init()
{
    m_set = std::make_unique<DataSetFixture>();
    QVERIFY(m_set->isValid());
    Database &ht = app().DulieuHTTK;
    // The tests start from a chart of seven rows instead of whatever the fixture holds, so that
    // carriedKey can state its rules by hand.
    QVERIFY(DataSetFixture::run(ht, "DELETE FROM taikhoan"));
    // chuyensodu is the number of characters carried: 4 keeps 1111, 3 cuts 3311 to 331, and NULL
    // acts as 3, so 4612 goes to 461. The four flags choose the detail that splits a balance:
    // currency, bank, party or funding source. Accounts such as 152 and 6612 have no row here and
    // must still be carried.
    QVERIFY(DataSetFixture::run(ht,
                                "INSERT INTO taikhoan (mataikhoan, chuyensodu, loaitien, nganhang, doituong, nguonkinhphi) "
                                "VALUES ('111',4,1,0,0,0), ('1111',4,1,0,0,0), ('112',NULL,0,1,0,0), ('331',3,0,0,1,0), "
                                "('3311',3,0,0,1,0), ('461',NULL,0,0,0,1), ('511',NULL,0,0,0,0)"));
    QVERIFY(makeNextYear());
}

void TestYearEnd::cleanup()
{
    // The connection is closed first because its file lies in the fixture's folder, and on Windows
    // an open file keeps its folder from being removed.
    m_next.close();
    m_set.reset();
}

bool TestYearEnd::makeNextYear()
{
    // The carry looks for next year's data under this name; missingNextYear shows what happens
    // without the file.
    const QString path = m_set->folder() + QStringLiteral("/TCCD2027.MDB");
    return TestFolder::copyTemplate(QStringLiteral("TCCDgoc.MDB"), path) && m_next.open(path);
}

void TestYearEnd::seedYear()
{
    Database &tc = app().DulieuTCCD;
    // A fixed seed gives the same 300 lines, 60 vouchers of 5, on every run, so a failure can be
    // repeated. Adding or moving a draw shifts the ones after it.
    QRandomGenerator rng(31);
    QVERIFY(tc.begin());
    for (int v = 1; v <= 60; ++v) {
        // Months run from 01 to 12 and days from 01 to 28, which every month has: v = 1 gives
        // 20260202, v = 12 gives 20260113 and v = 60 gives 20260105.
        const QString day = QStringLiteral("2026%1%2").arg(1 + v % 12, 2, 10, QLatin1Char('0')).arg(1 + v % 28, 2, 10,
                                                                                                     QLatin1Char('0'));
        QVERIFY(tc.exec("INSERT INTO chungtu (id, ngayctchuan, loaict) VALUES (?,?,'Phiếu thu')", {v, day}));
        for (int k = 0; k < 5; ++k) {
            const QString no = QLatin1String(kAccounts[rng.bounded(int(std::size(kAccounts)))]);
            QString co = QLatin1String(kAccounts[rng.bounded(int(std::size(kAccounts)))]);
            if (co == no)
                co = QStringLiteral("5111");
            // Foreign currency only on lines that exchange no VND money for foreign money
            // (11x1 against 11x2), which the summary counts as VND.
            auto kind = [](const QString &a) {
                // The fourth character tells the kind: 1111 and 1121 give 1, 1112 and 1122 give 2.
                // The account 111 is too short and 5111 does not begin with 11, so both give a
                // null QChar, which matches neither.
                return a.size() >= 4 && a.startsWith(QLatin1String("11")) ? a.at(3) : QChar();
            };
            const bool exchange = (kind(no) == u'1' && kind(co) == u'2') || (kind(no) == u'2' && kind(co) == u'1');
            const bool foreign = !exchange && rng.bounded(4) == 0;
            const int bn = rng.bounded(2), bc = rng.bounded(2);
            // Amounts run from 1000 to 4999999999, past the range of 32 bits, and can end in any
            // three digits, so a narrow integer or a rounding to thousands would show.
            const qint64 amount = qint64(rng.bounded(1, 5000000)) * 1000 + rng.bounded(1000);
            // The bound values hold further draws. A braced list is evaluated from left to right,
            // so their order is fixed. Bank name and number use the same index and stay a matching
            // pair.
            QVERIFY(tc.exec("INSERT INTO chitietct (idct, Matkno, Matkco, Loaitien, Sotienvnd, Sotienngoaite, "
                            "Tendoituongno, Tendoituongco, Tennganhangno, SHtaikhoannganhangno, Tennganhangco, "
                            "SHtaikhoannganhangco, tennguonkinhphino, Tennguonkinhphico) "
                            "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
                            {v, no, co, foreign ? QStringLiteral("USD") : kVnd, amount, foreign ? amount / 25 : 0,
                             QString::fromUtf8(kParties[rng.bounded(3)]), QString::fromUtf8(kParties[rng.bounded(3)]),
                             QString::fromUtf8(kBanks[bn][0]), QString::fromUtf8(kBanks[bn][1]), QString::fromUtf8(kBanks[bc][0]),
                             QString::fromUtf8(kBanks[bc][1]), QString::fromUtf8(kFunds[rng.bounded(2)]),
                             QString::fromUtf8(kFunds[rng.bounded(2)])}));
        }
    }
    // Three opening balances join the closing sums: a debit of 7000500 on 111 in VND, a credit of
    // 1234567 on 3311, which moves under 331 for the first party, and a credit of 99000000 on 461
    // for the second fund.
    QVERIFY(tc.exec("INSERT INTO sodudaunam (matk, loaitien, tendoituong, tennguonkinhphi, sodudaunamvndno, "
                    "sodudaunamvndco) VALUES ('111', ?, '', '', 7000500, 0), ('3311', '', ?, '', 0, 1234567), "
                    "('461', '', '', ?, 0, 99000000)",
                    {kVnd, QString::fromUtf8(kParties[0]), QString::fromUtf8(kFunds[1])}));
    QVERIFY(tc.commit());
}

// Closing balances straight from the lines and the opening balances, signed
// (debit positive), by the fixture's carried keys; zero balances left out.
QMap<QString, qint64> TestYearEnd::expectedClosing()
{
    QMap<QString, qint64> sums;
    QSqlQuery q = app().DulieuTCCD.query(
        "SELECT Matkno, Matkco, Loaitien, Sotienvnd, Tendoituongno, Tendoituongco, SHtaikhoannganhangno, "
        "SHtaikhoannganhangco, tennguonkinhphino, Tennguonkinhphico FROM chitietct");
    while (q.next()) {
        const qint64 v = q.value(3).toLongLong();
        // A line adds its amount to the debit key and takes it from the credit key: 1000 in VND
        // from 1111 to 3311 gives "1111|Đồng Việt Nam" +1000 and "331|" with the credit party
        // -1000. Both sides share the line's currency, while party, bank and fund come from their
        // own side.
        sums[carriedKey(q.value(0).toString(), q.value(2).toString(), q.value(4).toString(), q.value(6).toString(),
                        q.value(8).toString())] += v;
        sums[carriedKey(q.value(1).toString(), q.value(2).toString(), q.value(5).toString(), q.value(7).toString(),
                        q.value(9).toString())] -= v;
    }
    QSqlQuery o = app().DulieuTCCD.query(
        "SELECT matk, loaitien, tendoituong, SHtaikhoannganhang, tennguonkinhphi, sodudaunamvndno - sodudaunamvndco "
        "FROM sodudaunam");
    while (o.next())
        sums[carriedKey(o.value(0).toString(), o.value(1).toString(), o.value(2).toString(), o.value(3).toString(),
                        o.value(4).toString())] += o.value(5).toLongLong();
    // erase returns the entry after the removed one; stepping on from an erased iterator would be
    // invalid.
    for (auto it = sums.begin(); it != sums.end();)
        it = it.value() == 0 ? sums.erase(it) : std::next(it);
    return sums;
}

QMap<QString, qint64> TestYearEnd::balancesOf(Database &db, const QString &table)
{
    QMap<QString, qint64> rows;
    QSqlQuery q = db.query(QStringLiteral("SELECT matk, loaitien, tendoituong, SHtaikhoannganhang, tennguonkinhphi, "
                                          "sodudaunamvndno - sodudaunamvndco FROM %1").arg(table));
    while (q.next()) {
        // Shortening an account that is already carried changes nothing, 331 stays 331, so these
        // keys compare directly with those of expectedClosing.
        const QString key = carriedKey(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                       q.value(3).toString(), q.value(4).toString());
        // Two rows under one key would add up to the right figure and pass unseen. The extra
        // "twice " entry has no match in expectedClosing, so the comparison fails.
        if (rows.contains(key))
            rows[QStringLiteral("twice ") + key] = 1;
        rows[key] += q.value(5).toLongLong();
    }
    return rows;
}

QStringList TestYearEnd::rowsOf(Database &db, const QString &table)
{
    QStringList rows;
    // Each row becomes one text in a fixed order, so a table read before and after a call can be
    // compared as two lists.
    QSqlQuery q = db.query(QStringLiteral("SELECT matk, tendoituong, sodudaunamvndno, sodudaunamvndco, "
                                          "strsodudaunamvndno FROM %1 ORDER BY matk, tendoituong").arg(table));
    while (q.next())
        rows << QStringLiteral("%1/%2/%3/%4/%5").arg(q.value(0).toString(), q.value(1).toString(),
                                                     q.value(2).toString(), q.value(3).toString(),
                                                     q.value(4).toString());
    return rows;
}

void TestYearEnd::nextYearPath_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("next");
    // Only the year in the file name moves on. A folder called 2026 keeps its name, and the letter
    // case of the rest is left alone.
    QTest::newRow("usual name") << "/d/dulieu/TCCD2026.MDB" << "/d/dulieu/TCCD2027.MDB";
    QTest::newRow("small letters") << "/d/x/tccd2026.mdb" << "/d/x/tccd2027.mdb";
    QTest::newRow("year in the folder stays") << "/d/2026/TCCD2026.MDB" << "/d/2026/TCCD2027.MDB";
}

void TestYearEnd::nextYearPath()
{
    QFETCH(QString, file);
    QFETCH(QString, next);
    QCOMPARE(nextYearFinancePath(file, QStringLiteral("2026")), next);
}

void TestYearEnd::carriedBalancesEqualClosingFromLines()
{
    seedYear();
    MessageRecorder m;
    // Next year's table is still empty, so no question about replacing comes up. The two answers
    // go to the uneven accounts, 111 beside 1111, and to the accounts cut to three characters,
    // such as 3311; the third text reports success.
    m.answers = {QStringLiteral("yes"), QStringLiteral("yes")};
    chuyensodu(QStringLiteral("taikhoan"));
    QCOMPARE(m.texts.size(), 3);
    QVERIFY(m.texts.at(0).contains(QLatin1String("- 111, 1111")));
    QVERIFY(m.texts.at(1).contains(QStringLiteral("- Chuyển số dư 3 chữ số cho TK 3311")));
    QCOMPARE(m.texts.last(), QStringLiteral("Đã chuyển xong số dư năm 2026 sang năm sau!"));

    const QMap<QString, qint64> expected = expectedClosing();
    // The seeded accounts allow 16 keys: 111, 1111 and 1112 in two currencies each, 112 by two
    // banks, 331 by three parties, 461 by two funds, and 511, 661 and 152. More than 15 means that
    // each of them has a balance, so the comparison leaves none untested.
    QVERIFY(expected.size() > 15);
    QCOMPARE(balancesOf(m_next, QStringLiteral("sodudaunam")), expected);
    QCOMPARE(m_next.scalar("SELECT count(*) FROM sodudaunam WHERE matk='461' AND (mucNSCD<>'26' OR tieumucNSCD<>'00')")
                 .toInt(), 0);
    // The count of 0 just above would also hold with no 461 rows at all; this check rules that
    // out.
    QVERIFY(m_next.scalar("SELECT count(*) FROM sodudaunam WHERE matk='461'").toInt() > 0);
    // The opening row of 3311 was seeded with an empty loaitien, yet no carried row may have one.
    QCOMPARE(m_next.scalar("SELECT count(*) FROM sodudaunam WHERE loaitien=''").toInt(), 0);
    QCOMPARE(m_next.scalar("SELECT count(*) FROM sodudaunam WHERE tenphongban IS NULL OR strsodudaunamvndco IS NULL")
                 .toInt(), 0);
    QCOMPARE(m_next.scalar("SELECT count(*) FROM sodudaunam WHERE sodudaunamvndno>0 AND strsodudaunamvndno=''").toInt(), 0);
    // With nothing to replace, no copy of old balances is made.
    QVERIFY(!m_next.hasTable(QStringLiteral("sodudaunamluu")));
}

void TestYearEnd::refusalOrFailureChangesNothing_data()
{
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<bool>("failWrite");
    // The answers follow the order of the questions: replace the existing balances, carry the
    // uneven accounts, carry the shortened ones. A no at each of these places must stop the carry.
    QTest::newRow("no to replacing") << QStringList{"no"} << false;
    QTest::newRow("no to the uneven accounts") << QStringList{"yes", "no"} << false;
    QTest::newRow("no to the shortened accounts") << QStringList{"yes", "yes", "no"} << false;
    QTest::newRow("failed write") << QStringList{"yes", "yes", "yes"} << true;
}

void TestYearEnd::refusalOrFailureChangesNothing()
{
    QFETCH(QStringList, answers);
    QFETCH(bool, failWrite);
    seedYear();
    // Existing rows are what brings up the question about replacing, and they are what must
    // survive.
    QVERIFY(m_next.exec("INSERT INTO sodudaunam (matk, tendoituong, sodudaunamvndno) VALUES ('331','Cũ A',5000), "
                        "('1111','',7000)"));
    // The trigger refuses the row of 461 only, so other rows may already be written when the carry
    // fails, and they have to be rolled back.
    if (failWrite)
        QVERIFY(m_next.exec("CREATE TRIGGER refuse AFTER INSERT ON sodudaunam WHEN new.matk='461' "
                            "BEGIN SELECT RAISE(ABORT, 'disk refused'); END"));
    const QStringList before = rowsOf(m_next, QStringLiteral("sodudaunam"));
    MessageRecorder m;
    m.answers = answers;
    chuyensodu(QStringLiteral("taikhoan"));
    QCOMPARE(rowsOf(m_next, QStringLiteral("sodudaunam")), before);
    QVERIFY(!m_next.hasTable(QStringLiteral("sodudaunamluu")));
    QVERIFY(!m.texts.last().startsWith(QStringLiteral("Đã chuyển xong")));
    if (failWrite)
        QVERIFY(m.texts.last().contains(QLatin1String("disk refused")));
}

void TestYearEnd::secondCarryKeepsFirstResult()
{
    seedYear();
    QVERIFY(m_next.exec("INSERT INTO sodudaunam (matk, sodudaunamvndno) VALUES ('1111',7000)"));
    const QStringList original = rowsOf(m_next, QStringLiteral("sodudaunam"));
    MessageRecorder m;
    m.answers = {QStringLiteral("yes"), QStringLiteral("yes"), QStringLiteral("yes")};
    chuyensodu(QStringLiteral("taikhoan"));
    // The first carry keeps the row it replaces, 1111 with 7000, in sodudaunamluu.
    QCOMPARE(rowsOf(m_next, QStringLiteral("sodudaunamluu")), original);
    const QStringList first = rowsOf(m_next, QStringLiteral("sodudaunam"));
    m.answers = {QStringLiteral("yes"), QStringLiteral("yes"), QStringLiteral("yes")};
    // Raising the 1121 lines makes the second result differ from the first, so the checks can tell
    // which of the two lies in which table.
    QVERIFY(app().DulieuTCCD.exec("UPDATE chitietct SET Sotienvnd = Sotienvnd + 1000 WHERE Matkno='1121'"));
    chuyensodu(QStringLiteral("taikhoan"));
    // The copy now holds the first carry's result and no longer the original row: one level is
    // kept. The balances are fresh closing figures, not added to the earlier ones.
    QCOMPARE(rowsOf(m_next, QStringLiteral("sodudaunamluu")), first);
    QCOMPARE(balancesOf(m_next, QStringLiteral("sodudaunam")), expectedClosing());
}

void TestYearEnd::missingNextYear()
{
    // The file is closed before it is removed, since Windows refuses to delete one that is open.
    m_next.close();
    QVERIFY(QFile::remove(m_set->folder() + QStringLiteral("/TCCD2027.MDB")));
    MessageRecorder m;
    chuyensodu(QStringLiteral("taikhoan"));
    QCOMPARE(m.texts, QStringList{"Cần tạo niên độ kế toán cho năm 2027 trước, sau đó mới chuyển số dư !"});
}

// One voucher of one line in the finance file; more names further columns
// (an invalid value stores NULL, as files written before empty texts were
// stored as '').
void TestYearEnd::addLine(const QString &day, const QString &no, const QString &co, qint64 amount,
                          const QVariantMap &more)
{
    Database &tc = app().DulieuTCCD;
    const qint64 id = tc.scalar("SELECT ifnull(max(id), 0) + 1 FROM chungtu").toLongLong();
    QVERIFY(tc.exec("INSERT INTO chungtu (id, ngayctchuan, loaict) VALUES (?, ?, 'Phiếu chi')", {id, day}));
    QStringList columns = {"idct", "Matkno", "Matkco", "Sotienvnd", "Loaitien"};
    QVariantList values = {id, no, co, amount, kVnd};
    for (auto it = more.begin(); it != more.end(); ++it) {
        // A key that names one of the five basic columns replaces its value, so {"Loaitien",
        // "USD"} takes the place of kVnd; another key adds a column. The match is case-sensitive,
        // so such a key must be spelled as in the list above.
        const qsizetype at = columns.indexOf(it.key());
        if (at >= 0)
            values[at] = it.value();
        else {
            columns << it.key();
            values << it.value();
        }
    }
    QVERIFY(tc.exec(QStringLiteral("INSERT INTO chitietct (%1) VALUES (%2)")
                        .arg(columns.join(','), QStringList(columns.size(), "?").join(',')),
                    values));
}

// 331 paid and settled for one party left empty, once as '' and once as
// NULL (an older file): one balance of zero, nothing to carry.
void TestYearEnd::settledPayableOfEmptyPartyCarriesNothing()
{
    // 331 gets a credit of 5000000000 with the party '' and a debit of the same amount with NULL.
    // If the two counted as different parties, two rows of 5000000000 would be carried. 1111 nets
    // to zero as well.
    addLine("20260310", "1111", "331", 5000000000, {{"Tendoituongco", ""}});
    addLine("20260410", "331", "1111", 5000000000, {{"Tendoituongno", QVariant()}});
    MessageRecorder m;
    chuyensodu(QStringLiteral("taikhoan"));
    QCOMPARE(m.texts, QStringList{"Đã chuyển xong số dư năm 2026 sang năm sau!"});
    QCOMPARE(rowsOf(m_next, QStringLiteral("sodudaunam")), QStringList());
}

// 33110, on a line of the previous year only, opens the key 3311 with its
// own row's detail (party); 33111 has no row and the rows its beginnings
// have keep none, yet its balances are carried under 3311 by party. The
// previous year's line is not summed.
void TestYearEnd::keyOpenedByAnotherAccountKeepsItsDetail()
{
    Database &ht = app().DulieuHTTK;
    QVERIFY(DataSetFixture::run(ht, "DELETE FROM taikhoan"));
    QVERIFY(DataSetFixture::run(ht, "INSERT INTO taikhoan (mataikhoan, chuyensodu, doituong) "
                                    "VALUES ('331', NULL, 0), ('33110', 4, 1)"));
    // Dated before 2026: if it were summed, the result would hold a row of 7000 for the third
    // party, and 111 would show -177000.
    addLine("20251231", "33110", "1111", 7000, {{"Tendoituongno", "Công ty C"}});
    addLine("20260310", "33111", "1111", 100000, {{"Tendoituongno", "Công ty A"}});
    addLine("20260311", "33111", "1111", 50000, {{"Tendoituongno", "Công ty B"}});
    addLine("20260312", "33111", "1111", 20000, {{"Tendoituongno", "Công ty A"}});
    MessageRecorder m;
    m.answers = {QStringLiteral("yes"), QStringLiteral("yes")};
    chuyensodu(QStringLiteral("taikhoan"));
    QCOMPARE(m.texts.last(), QStringLiteral("Đã chuyển xong số dư năm 2026 sang năm sau!"));
    QStringList rows;
    QSqlQuery q = m_next.query("SELECT matk, tendoituong, sodudaunamvndno - sodudaunamvndco FROM sodudaunam "
                               "ORDER BY matk, tendoituong");
    while (q.next())
        rows << QStringLiteral("%1/%2/%3").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString());
    // 3311 is split by party into 100000 + 20000 = 120000 and 50000. 1111 has no row in this
    // chart, so it is carried under 111, with the credits 100000 + 50000 + 20000 = 170000.
    QCOMPARE(rows, (QStringList{"111//-170000", "3311/Công ty A/120000", "3311/Công ty B/50000"}));
}

// The chart of accounts the program ships: a small year carried and next
// year's opening balances read back, each on a detail account a voucher
// takes, with the detail its books need.
void TestYearEnd::useShippedChart()
{
    Database &ht = app().DulieuHTTK;
    QVERIFY(ht.exec("DELETE FROM taikhoan"));
    // The shipped file is attached under the name goc and only read, while main names the working
    // table. The columns are listed, so the copy does not depend on their order in either file.
    QVERIFY(ht.attach(TestFolder::templatePath(QStringLiteral("HTTKgoc.MDB")), QStringLiteral("goc")));
    QVERIFY(ht.exec("INSERT INTO main.taikhoan (mataikhoan, tentaikhoan, chuyensodu, phongban, doituong, nganhang, "
                    "loaitien, nguonkinhphi, MLNSNN, lachitiet, cothesua) SELECT mataikhoan, tentaikhoan, chuyensodu, "
                    "phongban, doituong, nganhang, loaitien, nguonkinhphi, MLNSNN, lachitiet, cothesua "
                    "FROM goc.taikhoan"));
    ht.detach(QStringLiteral("goc"));
}

void TestYearEnd::shippedChartKeepsDetail()
{
    useShippedChart();
    Database &ht = app().DulieuHTTK;
    const QVariantMap cd = {{"Tennguonkinhphico", "Kinh phí CĐ"}};
    addLine("20260105", "1111", "4612", 10000000000, cd);
    addLine("20260106", "1112", "4612", 2500000000, {{"Tennguonkinhphico", "Kinh phí CĐ"}, {"Loaitien", "USD"},
                                                     {"Sotienngoaite", 100000}});
    addLine("20260107", "1121", "4612", 3000000000, {{"Tennguonkinhphico", "Đoàn phí CĐ"},
                                                     {"Tennganhangno", "Kho bạc Quận 1"},
                                                     {"SHtaikhoannganhangno", "9527"}});
    addLine("20260108", "1122", "4612", 1250000000, {{"Tennguonkinhphico", "Kinh phí CĐ"}, {"Loaitien", "USD"},
                                                     {"Sotienngoaite", 50000}, {"Tennganhangno", "Ngân hàng A"},
                                                     {"SHtaikhoannganhangno", "4311"}});
    addLine("20260109", "661", "331", 800000000, {{"tennguonkinhphino", "Kinh phí Nhà nước"}, {"mucNSNN", "6000"},
                                                  {"tieumucNSNN", "6001"}, {"Tendoituongco", "Công ty A"}});
    addLine("20260110", "4612", "4611", 700000000, {{"tennguonkinhphino", "Kinh phí CĐ"},
                                                    {"Tennguonkinhphico", "Kinh phí CĐ"}});
    MessageRecorder m;
    chuyensodu(QStringLiteral("taikhoan"));
    // One text and no question: these lines on the shipped chart give neither uneven nor shortened
    // accounts to confirm, and next year's table is empty.
    QCOMPARE(m.texts, QStringList{"Đã chuyển xong số dư năm 2026 sang năm sau!"});

    QStringList rows;
    QSqlQuery q = m_next.query("SELECT matk, loaitien, tendoituong, tennganhang, SHtaikhoannganhang, tennguonkinhphi, "
                               "mucNSNN, tieumucNSNN, sodudaunamvndno, sodudaunamvndco, sodudaunamngoaiteno "
                               "FROM sodudaunam ORDER BY 1, 2, 3, 4, 5, 6");
    while (q.next()) {
        QStringList r;
        for (int i = 0; i < 11; ++i)
            r << q.value(i).toString();
        rows << r.join('|');
    }
    // Sorted again as whole joined lines, the order of the expected list; sorting column by column
    // can give another one.
    rows.sort();
    // 4612 for the first source: 10000000000 + 2500000000 + 1250000000 - 700000000 = 13050000000.
    // The second source keeps its own row of 3000000000. Debits and credits both come to
    // 17550000000.
    QCOMPARE(rows, (QStringList{
                       "1111|Đồng Việt Nam|||||||10000000000|0|0",
                       "1112|USD|||||||2500000000|0|100000",
                       "1121|Đồng Việt Nam||Kho bạc Quận 1|9527||||3000000000|0|0",
                       "1122|USD||Ngân hàng A|4311||||1250000000|0|50000",
                       "331|Đồng Việt Nam|Công ty A||||||0|800000000|0",
                       "4611|Đồng Việt Nam||||Kinh phí CĐ|||0|700000000|0",
                       "4612|Đồng Việt Nam||||Kinh phí CĐ|||0|13050000000|0",
                       "4612|Đồng Việt Nam||||Đoàn phí CĐ|||0|3000000000|0",
                       "661|Đồng Việt Nam||||Kinh phí Nhà nước|6000|6001|800000000|0|0",
                   }));
    // Every carried account is one a voucher takes: none is a parent.
    QCOMPARE(ht.scalar("SELECT count(*) FROM taikhoan WHERE lachitiet = 'K' AND mataikhoan IN (?, ?, ?)",
                       {"111", "112", "461"}).toInt(), 3);
    for (const QString &r : rows)
        QCOMPARE(ht.scalar("SELECT lachitiet FROM taikhoan WHERE mataikhoan = ?", {r.section('|', 0, 0)}).toString(),
                 QStringLiteral("CT"));
}

// A new unit's year on the shipped chart: typed lines carry the profile's
// default funding source, and so do the depreciation voucher and the
// closing voucher of the own B07- "Cả năm"; each account carries one row,
// the closed expense account nothing.
void TestYearEnd::ownVouchersNetWithTypedLines()
{
    useShippedChart();
    Napthongtinchung();   // the unit's profile, as the program loads it at start
    const QString cd = QStringLiteral("Kinh phí CĐ");
    // The test relies on this default: the vouchers the program writes take it, and the typed
    // lines must name the same source to net with them.
    QCOMPARE(app().Nguonmacdinh, cd);
    const QVariantMap typed = {{"tennguonkinhphino", cd}, {"Tennguonkinhphico", cd}};
    QVariantMap item = typed;
    item.insert("MucNSCD", "30");
    item.insert("TieumucNSCD", "00");
    addLine("20260105", "1111", "4612", 100000000, typed);
    addLine("20260210", "661", "1111", 30000000, item);
    addLine("20260301", "211", "1111", 20000000, typed);
    // The purchase takes two lines: 211 against 1111 pays for it, and this one books the same
    // 20000000 as spending against 466.
    addLine("20260301", "661", "466", 20000000, typed);
    // The asset bought, depreciated by 2.000 in the year's table.
    AssetCard a;
    // The card is filled in with 20000, while the SQL below writes thousandths, 20000000. At a
    // rate of 10 the year's depreciation is 2000, stored as 2000000.
    a.id = 1;
    a.tents = QStringLiteral("Máy tính");
    a.nguyengia = a.giatriconlai = 20000;
    a.tylehaomon = 10;
    QVERIFY(addAsset(a));
    QVERIFY(addHistory(1, QStringLiteral("20260301"), 1, 20000, 20000, 1, 20000, QStringLiteral("Ghi tăng TS")));
    QVERIFY(DataSetFixture::run(app().DulieuVTTS, "UPDATE chitietNGHM SET dongiatang = 20000000 WHERE IDTSCD = 1"));
    QCOMPARE(TinhlaiTSCD(app().DulieuVTTS, 1).status, AssetRecompute::Ok);
    // Cleared first, so that the row inserted next is the only one in the table when Ghibanghaomon
    // runs.
    QVERIFY(DataSetFixture::run(app().DulieuHT, "DELETE FROM haomontscdtemp"));
    QVERIFY(DataSetFixture::run(app().DulieuHT,
                                "INSERT INTO haomontscdtemp (namhaomon, idtscd, tents, nguyengia, giatriconlai, "
                                "sohaomonnam, strsohaomonnam) VALUES ('2026', 1, 'Máy tính', 20000000, 20000000, "
                                "2000000, '2.000')"));
    QVERIFY(Ghibanghaomon(app().DulieuVTTS, app().DulieuHT.path(), app().DulieuTCCD.path(), "2026", false, true).ok);
    // The own settlement of the year: spending (II-A) 50.000 closed 461/661.
    Database &tc = app().DulieuTCCD;
    QVERIFY(tc.exec("INSERT INTO baocaoNSCD (id, tendonvi, loaibaocao, kybaocao) VALUES (7, 'CĐ A', "
                    "'B07-Báo cáo quyết toán', 'Cả năm')"));
    // The figure equals what 661 holds by now, 30000000 + 20000000, which the closing voucher has
    // to clear.
    QVERIFY(tc.exec("INSERT INTO chitieuNSCD (IDdonvi, masomuc, masotieumuc, soquyettoan) VALUES (7, 'II', 'A', "
                    "50000000)"));
    {
        // The block ends this object's life before the carry reads the same data.
        NSCDConnection c;
        QVERIFY(c.open() && c.begin());
        QVERIFY(Ghichungtuketchuyen(c, QStringLiteral("Cả năm"), QStringLiteral("2026"), 7));
        QVERIFY(c.commit());
    }
    MessageRecorder m;
    m.answers = {QStringLiteral("yes"), QStringLiteral("yes")};
    chuyensodu(QStringLiteral("taikhoan"));
    QCOMPARE(m.texts.last(), QStringLiteral("Đã chuyển xong số dư năm 2026 sang năm sau!"));
    QStringList rows;
    QSqlQuery q = m_next.query("SELECT matk, tennguonkinhphi, sodudaunamvndno, sodudaunamvndco FROM sodudaunam");
    while (q.next())
        rows << QStringLiteral("%1|%2|%3|%4").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                                  q.value(3).toString());
    // 1111: 100000000 - 30000000 - 20000000 = 50000000. 466: 20000000 less 2000000 of depreciation
    // = 18000000. 661 has no row, its 50000000 having moved to 461. Accounts not split by source
    // show an empty second field although their lines name one.
    QStringList want{"1111||50000000|0", "211||20000000|0", "2141||0|2000000", "461|Kinh phí CĐ|50000000|0",
                     "4612|Kinh phí CĐ|0|100000000", "466|Kinh phí CĐ|0|18000000"};
    rows.sort();
    want.sort();
    QCOMPARE(rows, want);
    // The closing trial balance: 120.000 on each side.
    QCOMPARE(m_next.scalar("SELECT sum(sodudaunamvndno) || '/' || sum(sodudaunamvndco) FROM sodudaunam").toString(),
             QStringLiteral("120000000/120000000"));
}

void TestYearEnd::closingBySourceNets_data()
{
    // What 661 holds from each source at the year's end, thousandths; a
    // negative figure is a recovery larger than the spending (a net credit).
    QTest::addColumn<qint64>("kp");   // "Kinh phí CĐ", the default
    QTest::addColumn<qint64>("dp");   // "Đoàn phí CĐ"
    QTest::addColumn<qint64>("np");   // "Kinh phí Nhà nước"
    // The first three rows total 50000000, the last two 45000000 and 25000000; closingBySourceNets
    // stores that sum as the settled spending.
    QTest::newRow("both sources") << qint64(30000000) << qint64(20000000) << qint64(0);
    QTest::newRow("the other source only") << qint64(0) << qint64(50000000) << qint64(0);
    QTest::newRow("the default only") << qint64(50000000) << qint64(0) << qint64(0);
    QTest::newRow("three sources, one a net credit") << qint64(30000000) << qint64(20000000) << qint64(-5000000);
    QTest::newRow("the default a net credit") << qint64(-5000000) << qint64(20000000) << qint64(10000000);
}

// 661 spent from funding sources and closed by the own B07- "Cả năm"
// (II-A: what 661 holds): one closing line per source, a negative one for
// a net credit, so 661 carries nothing and 461 carries each source's net
// spending. Income 100.000 (KP) + 40.000 (ĐP) into 1111, the spending out
// of it: the trial balance is 140.000 a side and the net credits.
void TestYearEnd::closingBySourceNets()
{
    QFETCH(qint64, kp);
    QFETCH(qint64, dp);
    QFETCH(qint64, np);
    useShippedChart();
    Napthongtinchung();
    const QString kpName = QStringLiteral("Kinh phí CĐ"), dpName = QStringLiteral("Đoàn phí CĐ"),
                  npName = QStringLiteral("Kinh phí Nhà nước");
    QCOMPARE(app().Nguonmacdinh, kpName);
    auto typed = [](const QString &source) {
        return QVariantMap{{"tennguonkinhphino", source}, {"Tennguonkinhphico", source}};
    };
    addLine("20260105", "1111", "4612", 100000000, typed(kpName));
    addLine("20260106", "1111", "4612", 40000000, typed(dpName));
    // The default first, then the others by name, as the closing lines run.
    const QList<std::pair<QString, qint64>> sources = {{kpName, kp}, {npName, np}, {dpName, dp}};
    for (const auto &[source, net] : sources) {
        QVariantMap item = typed(source);
        item.insert("MucNSCD", "30");
        item.insert("TieumucNSCD", "00");
        if (net > 0)
            addLine("20260210", "661", "1111", net, item);
        // A net credit is built from two entries: for -5000000, 10000000 is spent and 10000000 +
        // 5000000 = 15000000 recovered. A source with 0 gets no line at all.
        if (net < 0) {
            addLine("20260210", "661", "1111", 10000000, item);
            addLine("20260520", "1111", "661", 10000000 - net, item);
        }
    }
    Database &tc = app().DulieuTCCD;
    QVERIFY(tc.exec("INSERT INTO baocaoNSCD (id, tendonvi, loaibaocao, kybaocao) VALUES (7, 'CĐ A', "
                    "'B07-Báo cáo quyết toán', 'Cả năm')"));
    QVERIFY(tc.exec("INSERT INTO chitieuNSCD (IDdonvi, masomuc, masotieumuc, soquyettoan) VALUES (7, 'II', 'A', ?)",
                    {kp + dp + np}));
    {
        NSCDConnection c;
        QVERIFY(c.open() && c.begin());
        QVERIFY(Ghichungtuketchuyen(c, QStringLiteral("Cả năm"), QStringLiteral("2026"), 7));
        QVERIFY(c.commit());
    }
    QStringList lines;
    // The closing lines are picked out by IDnganhangno = 9999, which leaves out the typed ones,
    // and are read in the order of their line numbers.
    QSqlQuery l = tc.query("SELECT Matkno, Matkco, tennguonkinhphino, Tennguonkinhphico, Sotienvnd, Loaitien "
                           "FROM chitietct WHERE IDnganhangno = 9999 ORDER BY chitietctid");
    while (l.next())
        lines << QStringLiteral("%1/%2|%3|%4|%5|%6").arg(l.value(0).toString(), l.value(1).toString(),
                                                          l.value(2).toString(), l.value(3).toString(),
                                                          l.value(4).toString(), l.value(5).toString());
    QStringList wantLines;
    // A source with a figure of 0 must have no closing line. The first arg fills both %1 places,
    // since debit and credit name the same source.
    for (const auto &[source, net] : sources)
        if (net)
            wantLines << QStringLiteral("461/661|%1|%1|%2|%3").arg(source).arg(net).arg(kVnd);
    QCOMPARE(lines, wantLines);

    MessageRecorder m;
    m.answers = {QStringLiteral("yes"), QStringLiteral("yes")};
    chuyensodu(QStringLiteral("taikhoan"));
    QCOMPARE(m.texts.last(), QStringLiteral("Đã chuyển xong số dư năm 2026 sang năm sau!"));
    QStringList rows;
    QSqlQuery q = m_next.query("SELECT matk, tennguonkinhphi, sodudaunamvndno, sodudaunamvndco FROM sodudaunam");
    while (q.next())
        rows << QStringLiteral("%1|%2|%3|%4").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                                  q.value(3).toString());
    // 1111 holds the income less the net spending: with three sources and one net credit,
    // 140000000 - 45000000 = 95000000. 4612 depends on the two income lines only.
    QStringList want{QStringLiteral("1111||%1|0").arg(140000000 - kp - dp - np), "4612|Kinh phí CĐ|0|100000000",
                     "4612|Đoàn phí CĐ|0|40000000"};
    qint64 credits = 0;
    for (const auto &[source, net] : sources) {
        if (net > 0)
            want << QStringLiteral("461|%1|%2|0").arg(source).arg(net);
        if (net < 0)
            want << QStringLiteral("461|%1|0|%2").arg(source).arg(-net);
        // Net credits stand on the credit side beside the income. In that same row both totals are
        // 145000000: 95000000 + 30000000 + 20000000 against 140000000 + 5000000.
        credits += std::max<qint64>(-net, 0);
    }
    rows.sort();
    want.sort();
    QCOMPARE(rows, want);
    QCOMPARE(m_next.scalar("SELECT sum(sodudaunamvndno) || '/' || sum(sodudaunamvndco) FROM sodudaunam").toString(),
             QStringLiteral("%1/%1").arg(140000000 + credits));
}

// Another program holds next year's file and the user stops waiting: the
// file is said to be in use, never damaged, and nothing is carried.
void TestYearEnd::busyNextYearIsNotDamaged()
{
    seedYear();
    QVERIFY(m_next.exec("INSERT INTO sodudaunam (matk, sodudaunamvndno) VALUES ('1111',7000)"));
    const QStringList before = rowsOf(m_next, QStringLiteral("sodudaunam"));
    MessageRecorder m;
    m.answers = {QStringLiteral("no")};
    {
        FileLock held(m_next.path(), FileLock::Exclusive);
        QVERIFY(held.isHeld());
        // A short timeout keeps the test from waiting long for the lock. The setting belongs to
        // the class, not to one connection, so it is set to 5000 again for the tests that follow.
        Database::setBusyTimeout(100);
        chuyensodu(QStringLiteral("taikhoan"));
        Database::setBusyTimeout(5000);
    }
    QCOMPARE(m.texts.size(), 2);
    QVERIFY(m.texts.first().contains(QStringLiteral("đang được một chương trình khác sử dụng")));
    QCOMPARE(m.texts.last(), QStringLiteral("File dữ liệu ") + m_next.path()
                                 + QStringLiteral(" đang được một chương trình khác sử dụng.\r\n"
                                                  "Chưa chuyển số dư sang năm 2027, số dư đầu năm của năm này không thay đổi."));
    // Read after the block has released the lock, as the table cannot be read while another holder
    // has the file exclusively.
    QCOMPARE(rowsOf(m_next, QStringLiteral("sodudaunam")), before);
}

void TestYearEnd::stockCarry_data()
{
    QTest::addColumn<bool>("failWrite");
    QTest::newRow("carried") << false;
    QTest::newRow("failed write") << true;
}

// The stock is carried from the year's movements, never from a summary an
// earlier printout left behind; a failure keeps the next year's stock.
void TestYearEnd::stockCarry()
{
    QFETCH(bool, failWrite);
    Database &tc = app().DulieuTCCD;
    // For Giấy, 5000 in and 2000 out leave 3000, worth 250000000 - 100000000 = 150000000. Mực goes
    // out in full, 3000 of 3000, so it must not be carried.
    QVERIFY(tc.exec("INSERT INTO vattuHH (idct, IDchitietct, ngayctchuan, tenkho, tenvtts, masovtts, donvitinh, matk, "
                    "dongia, strdongia, soluongnhap, SotienVNDnhap, soluongxuat, SotienVNDxuat) VALUES "
                    "(1, 1, '20260105', 'Kho A', 'Giấy', 'G1', 'ram', '152', 50000000, '50.000', 5000, 250000000, 0, 0), "
                    "(2, 1, '20260205', 'Kho A', 'Giấy', 'G1', 'ram', '152', 50000000, '50.000', 0, 0, 2000, 100000000), "
                    "(1, 2, '20260105', 'Kho A', 'Mực', 'M1', 'hộp', '152', 90000000, '90.000', 3000, 270000000, 0, 0), "
                    "(2, 2, '20260205', 'Kho A', 'Mực', 'M1', 'hộp', '152', 90000000, '90.000', 0, 0, 3000, 270000000)"));
    // A leftover summary with a row that the movements do not know; if the carry read it, Cũ would
    // appear in the next year.
    QVERIFY(tc.exec("INSERT INTO tonghopvattuHH (tenkho, tenvtts, soluongton, sotienvndton) "
                    "VALUES ('Kho B', 'Cũ', 9000, 9000000)"));
    QVERIFY(m_next.exec("INSERT INTO vattuHHdaunam (tenkho, tenvtts, soluongton, sotienvndton) "
                        "VALUES ('Kho A', 'Năm trước', 1000, 1000000)"));
    // The trigger comes after the old stock row is inserted, which it would otherwise refuse too.
    if (failWrite)
        QVERIFY(m_next.exec("CREATE TRIGGER refuse AFTER INSERT ON vattuHHdaunam "
                            "BEGIN SELECT RAISE(ABORT, 'disk refused'); END"));
    auto stock = [&] {
        QStringList rows;
        QSqlQuery q = m_next.query("SELECT tenvtts, matk, soluongton, sotienvndton FROM vattuHHdaunam ORDER BY tenvtts");
        while (q.next())
            rows << QStringLiteral("%1/%2/%3/%4").arg(q.value(0).toString(), q.value(1).toString(),
                                                      q.value(2).toString(), q.value(3).toString());
        return rows;
    };
    const QStringList before = stock();
    MessageRecorder m;
    Chuyensoduvattu();
    if (failWrite) {
        // The row Năm trước must still be there, so its removal may not outlast the refused
        // insert.
        QCOMPARE(stock(), before);
        QVERIFY(m.texts.last().contains(QLatin1String("disk refused")));
    } else {
        QCOMPARE(stock(), QStringList{"Giấy/152/3000/150000000"});
        QCOMPARE(m.texts.last(), QStringLiteral("Đã chuyển xong số dư vật tư hàng hoá tồn cuối năm 2026 sang năm sau!"));
    }
}

void TestYearEnd::restoreSwapsBack()
{
    Database &tc = app().DulieuTCCD;
    QVERIFY(tc.exec("INSERT INTO sodudaunam (matk, sodudaunamvndno) VALUES ('111', 100)"));
    // Copies the table's structure without its rows; the saved balances are then the one row
    // inserted next.
    QVERIFY(Copycautrucbang(tc, tc, QStringLiteral("sodudaunam"), QStringLiteral("sodudaunamluu")));
    QVERIFY(tc.exec("INSERT INTO sodudaunamluu (matk, tendoituong, sodudaunamvndco) VALUES ('331', 'Cũ', 200)"));
    const QStringList current = rowsOf(tc, QStringLiteral("sodudaunam"));
    const QStringList saved = rowsOf(tc, QStringLiteral("sodudaunamluu"));
    MessageRecorder m;
    m.answers = {QStringLiteral("yes")};
    Khoiphucsodu();
    QCOMPARE(rowsOf(tc, QStringLiteral("sodudaunam")), saved);
    QCOMPARE(rowsOf(tc, QStringLiteral("sodudaunamluu")), current);
    QCOMPARE(m.texts.last(), QStringLiteral("Đã khôi phục xong các số dư đầu năm bị xoá trước đây!"));
    m.answers = {QStringLiteral("yes")};
    // The exchange is its own reverse: a second restore brings both tables back to where they
    // began.
    Khoiphucsodu();
    QCOMPARE(rowsOf(tc, QStringLiteral("sodudaunam")), current);
    QCOMPARE(rowsOf(tc, QStringLiteral("sodudaunamluu")), saved);
}

void TestYearEnd::restoreRefusesOrKeepsOnFailure_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("message");
    // After a refusal the last text is the question itself; the other three cases end with a text
    // that says why nothing was restored.
    QTest::newRow("answer no") << "" << "Số dư đầu năm hiện hành sẽ bị xoá";
    QTest::newRow("books locked") << "lock" << "Sổ kế toán năm 2026 hiện đã bị khoá !";
    QTest::newRow("nothing saved") << "empty" << "Không có số dư cũ!";
    QTest::newRow("failed exchange") << "fail" << "Có lỗi khi khôi phục số dư cũ";
}

void TestYearEnd::restoreRefusesOrKeepsOnFailure()
{
    QFETCH(QString, setup);
    QFETCH(QString, message);
    Database &tc = app().DulieuTCCD;
    QVERIFY(tc.exec("INSERT INTO sodudaunam (matk, sodudaunamvndno) VALUES ('111', 100)"));
    QVERIFY(Copycautrucbang(tc, tc, QStringLiteral("sodudaunam"), QStringLiteral("sodudaunamluu")));
    if (setup != QLatin1String("empty"))
        QVERIFY(tc.exec("INSERT INTO sodudaunamluu (matk, sodudaunamvndco) VALUES ('331', 200)"));
    // The exchange has to write the current balances into sodudaunamluu, so this trigger breaks it
    // there. It is created after the row above, which it would refuse as well.
    if (setup == QLatin1String("fail"))
        QVERIFY(tc.exec("CREATE TRIGGER refuse BEFORE INSERT ON sodudaunamluu BEGIN SELECT RAISE(ABORT, 'full'); END"));
    // A single space means that the books are open; a date means that they are locked up to that
    // day.
    app().Ngaykhoaso = setup == QLatin1String("lock") ? QStringLiteral("31/03/2026") : QStringLiteral(" ");
    const QStringList current = rowsOf(tc, QStringLiteral("sodudaunam"));
    const QStringList saved = rowsOf(tc, QStringLiteral("sodudaunamluu"));
    MessageRecorder m;
    m.answers = {setup == QLatin1String("fail") ? QStringLiteral("yes") : QStringLiteral("no")};
    Khoiphucsodu();
    // Reset before the checks: a failed check returns at once and would leave the shared state
    // locked.
    app().Ngaykhoaso = QStringLiteral(" ");
    QVERIFY(m.texts.last().startsWith(message));
    QCOMPARE(rowsOf(tc, QStringLiteral("sodudaunam")), current);
    QCOMPARE(rowsOf(tc, QStringLiteral("sodudaunamluu")), saved);
}

void TestYearEnd::lockToggles()
{
    Database &tc = app().DulieuTCCD;
    // With khoa empty, the lock has to insert its row, as there is none to update.
    QVERIFY(tc.exec("DELETE FROM khoa"));
    app().Ngaykhoaso = QStringLiteral(" ");
    MessageRecorder m;
    // A space from the callback means that no date was chosen: no message and no write.
    Khoasoketoan([] { return QStringLiteral(" "); });
    QVERIFY(m.texts.isEmpty());
    QCOMPARE(tc.scalar("SELECT count(*) FROM khoa").toInt(), 0);

    Khoasoketoan([] {
        // The callback sets Ngaykhoaso itself and returns the same date, so the state in memory
        // has changed before Khoasoketoan writes to the file.
        app().Ngaykhoaso = QStringLiteral("31/03/2026");
        return app().Ngaykhoaso;
    });
    QCOMPARE(tc.scalar("SELECT khoa FROM khoa").toString(), QStringLiteral("31/03/2026"));
    QCOMPARE(app().Ngaykhoaso, QStringLiteral("31/03/2026"));
    QCOMPARE(app().captionKhoaso, QStringLiteral("Mở lại sổ kế toán (Đã khoá ngày 31/03/2026)"));
    QCOMPARE(m.texts.last(), QStringLiteral("Đã khoá sổ kế toán đến ngày 31/03/2026"));

    // The books are locked now, so the same function opens them again; that needs no date, and an
    // empty callback is passed.
    Khoasoketoan({});
    QCOMPARE(tc.scalar("SELECT khoa FROM khoa").toString(), QStringLiteral(" "));
    QCOMPARE(app().Ngaykhoaso, QStringLiteral(" "));
    QCOMPARE(app().captionKhoaso, QStringLiteral("Khoá sổ kế toán"));
    QCOMPARE(m.texts.last(), QStringLiteral("Đã mở lại sổ kế toán năm 2026"));
}

void TestYearEnd::failedLockWriteKeepsState()
{
    Database &tc = app().DulieuTCCD;
    app().Ngaykhoaso = QStringLiteral(" ");
    // Both ways of writing the lock are refused, so the failure comes whether khoa has a row or
    // not.
    QVERIFY(tc.exec("CREATE TRIGGER refuse BEFORE UPDATE ON khoa BEGIN SELECT RAISE(ABORT, 'read only'); END"));
    QVERIFY(tc.exec("CREATE TRIGGER refuse2 BEFORE INSERT ON khoa BEGIN SELECT RAISE(ABORT, 'read only'); END"));
    const QString stored = tc.scalar("SELECT khoa FROM khoa").toString();
    MessageRecorder m;
    Khoasoketoan([] {
        app().Ngaykhoaso = QStringLiteral("30/06/2026");
        return app().Ngaykhoaso;
    });
    // The callback had already set 30/06/2026; after the failed write the old value has to be
    // back, or the running program and the file would disagree.
    QCOMPARE(app().Ngaykhoaso, QStringLiteral(" "));
    QCOMPARE(tc.scalar("SELECT khoa FROM khoa").toString(), stored);
    QCOMPARE(m.texts.size(), 1);
    QVERIFY(!m.texts.last().startsWith(QStringLiteral("Đã khoá")));
}

// QTEST_MAIN creates the application object that suits the linked Qt modules. The moc file is
// included because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestYearEnd)
#include "tst_yearend.moc"
