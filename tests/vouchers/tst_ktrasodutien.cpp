/*
 * Runs Ktrasodutien() against real database files and compares the balance text, the warning and
 * the messages recorded. Opening balances go into the finance data and the lines being typed into
 * chitietcttemp; a balance is the opening amount plus debits less credits. init() gives each test
 * new data, a new message recorder and an empty memory, and check() passes that memory to every
 * call, so calls within a test build on one another. Amounts are stored in thousandths of a đồng,
 * so 5000000000 is shown as 5.000.000.
 */
#include "DataSetFixture.h"
#include "FileLock.h"

#include "platform/db/Database.h"
#include "session/AppState.h"
#include "vouchers/Ktrasodutien.h"

#include <QtTest>

// The cash and bank balance check over the summary and the entry lines.
class TestKtrasodutien : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void negativeCashIsWarned();
    void warnedOnceAfterReset();
    void zeroBalanceDepositGetsASlot();
    void typedBankAccountIsBound();
    void cashAndDepositLineInOneCheck();
    void editTakesOutTheStoredVoucher();
    void editTakesOutOfDepositsLoadedLater();
    void simplifiedEntryUsesThePanelAmount();
    void failedSummaryShowsNoBalance();

private:
    void opening(const QString &account, qint64 vnd, const QString &bank = {});
    void entryLine(const QString &no, const QString &co, qint64 vnd, const QString &bankNo = {},
                   const QString &bankCo = {});
    // Stores a voucher, copies its line into the entry table and returns the context for editing
    // it.
    BalanceContext storedVoucher(const QString &credit, const QString &bank);
    BalanceResult check(const QString &account, const QString &bank, const QString &flag,
                        const BalanceContext &c = BalanceContext());
    DataSetFixture *m_data = nullptr;
    MessageRecorder *m_messages = nullptr;
    // Survives from one check() to the next within a test, which is how a warning already given
    // stays quiet and balances already loaded are shown again.
    BalanceMemory m_memory;
};

namespace {
const QString kDong = QStringLiteral("Đồng Việt Nam");
}

void TestKtrasodutien::init()
{
    m_data = new DataSetFixture;
    QVERIFY(m_data->isValid());
    app().Niendo = "2026";
    m_messages = new MessageRecorder;
    m_memory = BalanceMemory();
    // Leaves the entry table empty, so the lines counted in a balance are just those the test
    // adds.
    QVERIFY(DataSetFixture::run(app().DulieuHT, "DELETE FROM chitietcttemp"));
}

void TestKtrasodutien::cleanup()
{
    delete m_messages;
    delete m_data;
}

// Writes an opening balance on the debit side; bank stays empty for cash and names the deposit
// account otherwise.
void TestKtrasodutien::opening(const QString &account, qint64 vnd, const QString &bank)
{
    QVERIFY(DataSetFixture::run(app().DulieuTCCD,
                                "INSERT INTO sodudaunam (matk, loaitien, SHtaikhoannganhang, sodudaunamvndno) "
                                "VALUES (?, ?, ?, ?)",
                                {account, kDong, bank, vnd}));
}

void TestKtrasodutien::entryLine(const QString &no, const QString &co, qint64 vnd, const QString &bankNo,
                                 const QString &bankCo)
{
    QVERIFY(DataSetFixture::run(app().DulieuHT,
                                "INSERT INTO chitietcttemp (matkno, matkco, SotienVND, loaitien, SHtaikhoannganhangno, "
                                "SHtaikhoannganhangco) VALUES (?, ?, ?, ?, ?, ?)",
                                {no, co, vnd, kDong, bankNo, bankCo}));
}

BalanceResult TestKtrasodutien::check(const QString &account, const QString &bank, const QString &flag,
                                      const BalanceContext &given)
{
    BalanceContext c = given;
    c.Niendo = "2026";
    // A context without a mode stands for a new voucher; the "sua" set by storedVoucher() is kept.
    if (c.mode.isEmpty())
        c.mode = "nap";
    // Goes in as a blank and must come back as the currency found, which is compared below on
    // every check.
    QString currency = " ";
    QString show = flag;
    const BalanceResult r = Ktrasodutien(m_memory, account, currency, bank, show, c);
    // QCOMPARE leaves its function with a plain return, which cannot compile where a BalanceResult
    // is due, hence the lambda. A mismatch is recorded as a failure, yet r is still returned.
    [&] { QCOMPARE(currency, kDong); }();
    return r;
}

void TestKtrasodutien::negativeCashIsWarned()
{
    opening("1111", 5000000000);
    entryLine("6612", "1111", 7000000000);
    const BalanceResult r = check("1111", {}, "co");
    // 5.000.000 - 7.000.000 = -2.000.000.
    QCOMPARE(r.display, QStringLiteral("Quỹ :  -2.000.000 VNĐ;  "));
    QVERIFY(r.shown);
    QCOMPARE(m_messages->texts.size(), 1);
    QVERIFY(m_messages->texts.first().startsWith(QStringLiteral("Quỹ âm : ")));
}

void TestKtrasodutien::warnedOnceAfterReset()
{
    opening("1111", 1000000);
    entryLine("6612", "1111", 3000000);
    QVERIFY(check("1111", {}, "khong").shown);
    // The cash is still at 1.000 - 3.000 = -2.000, but the memory holds that it was told; after
    // reset() the same balance is shown again.
    QVERIFY(!check("1111", {}, "khong").shown);
    m_memory.reset();
    QVERIFY(check("1111", {}, "khong").shown);
}

void TestKtrasodutien::zeroBalanceDepositGetsASlot()
{
    opening("1121", 9000000, "TK-A");
    // TK-B has no opening row, so its balance has to start at 0: 0 - 4.000 = -4.000. The display
    // names TK-B alone, although TK-A has money.
    entryLine("6612", "1121", 4000000, {}, "TK-B");
    const BalanceResult r = check("1121", "TK-B", "co");
    QCOMPARE(r.display, QStringLiteral("TK TK-B : -4.000 VNĐ;  "));
    QCOMPARE(r.warning, QStringLiteral("\r\nTài khoản tiền gửi âm : TK TK-B : -4.000 VNĐ;  "));
    QCOMPARE(m_messages->texts.size(), 1);
}

void TestKtrasodutien::typedBankAccountIsBound()
{
    // The apostrophe would end a quoted SQL text early, so the account is found only if it is
    // bound as a value: 9.000 - 4.000 = 5.000.
    opening("1121", 9000000, "O'Hara 1");
    entryLine("6612", "1121", 4000000, {}, "O'Hara 1");
    QCOMPARE(check("1121", "O'Hara 1", "co").display, QStringLiteral("TK O'Hara 1 : 5.000 VNĐ;  "));
    QVERIFY(m_messages->texts.isEmpty());
}

void TestKtrasodutien::cashAndDepositLineInOneCheck()
{
    opening("1111", 2000000);
    opening("1121", 9000000, "TK-A");
    // Loads the cash at 2.000 before the line exists. The later check asks for 1121 only, yet must
    // bring the cash up to date as well.
    check("1111", {}, "khong");
    entryLine("1121", "1111", 5000000, "TK-A");
    BalanceContext c;
    // The current line touches both balances: cash 2.000 - 5.000 = -3.000 and TK-A 9.000 + 5.000 =
    // 14.000. Only the cash is negative, so only it is in the warning.
    c.lineDebit = "1121";
    c.lineDebitBank = "TK-A";
    c.lineCredit = "1111";
    const BalanceResult r = check("1121", "TK-A", "co", c);
    QCOMPARE(r.display, QStringLiteral("Quỹ :  -3.000 VNĐ;  TK TK-A : 14.000 VNĐ;  "));
    QCOMPARE(r.warning, QStringLiteral("Quỹ âm :  -3.000 VNĐ;  "));
}

BalanceContext TestKtrasodutien::storedVoucher(const QString &credit, const QString &bank)
{
    // QVERIFY also needs a function returning void, so the two inserts sit in a lambda.
    [&] {
        QVERIFY(DataSetFixture::run(app().DulieuTCCD,
                                    "INSERT INTO chungtu (id, soct, ngayct, ngayctchuan, loaict) "
                                    "VALUES (5, 1, '02/03/2026', '20260302', 'Phiếu chi')"));
        QVERIFY(DataSetFixture::run(app().DulieuTCCD,
                                    "INSERT INTO chitietct (idct, chitietctid, matkno, matkco, SotienVND, loaitien, "
                                    "SHtaikhoannganhangco) VALUES (5, 1, '6612', ?, 4000000, ?, ?)",
                                    {credit, kDong, bank}));
    }();
    // The same line copied for the edit.
    entryLine("6612", credit, 4000000, {}, bank);
    BalanceContext c;
    c.mode = "sua";
    // Must equal the id inserted above, as it tells the check which stored voucher to leave out.
    c.voucherId = 5;
    c.voucherNgayctchuan = "20260302";
    return c;
}

void TestKtrasodutien::editTakesOutTheStoredVoucher()
{
    opening("1111", 10000000);
    // The balance is as it stood.
    const BalanceContext c = storedVoucher("1111", {});
    // The 4.000 is in the finance data and in the entry table but counts once: 10.000 - 4.000 =
    // 6.000. Counted twice it would give 2.000.
    QCOMPARE(check("1111", {}, "co", c).display, QStringLiteral("Quỹ :  6.000 VNĐ;  "));
}

// Cash checked first, deposits later in the same edit: the stored voucher
// leaves the deposit balances too.
void TestKtrasodutien::editTakesOutOfDepositsLoadedLater()
{
    opening("1111", 10000000);
    opening("1121", 9000000, "TK-A");
    const BalanceContext c = storedVoucher("1121", "TK-A");
    // The voucher credits 1121, so the cash stays at 10.000. The deposit loaded by the next check
    // gives 9.000 - 4.000 = 5.000, not the 1.000 of a double count.
    QCOMPARE(check("1111", {}, "khong", c).display, QStringLiteral("Quỹ :  10.000 VNĐ;  "));
    QCOMPARE(check("1121", "TK-A", "khong", c).display, QStringLiteral("Quỹ :  10.000 VNĐ;  TK TK-A : 5.000 VNĐ;  "));
}

void TestKtrasodutien::simplifiedEntryUsesThePanelAmount()
{
    opening("1111", 1000000);
    BalanceContext c;
    c.doubleEntry = false;
    // Text as typed, with a dot between thousands: 1.500 đồng. No entry line is written, so the
    // whole movement comes from this amount.
    c.panelAmount = "1.500";
    c.templateDebit = "6612";
    QCOMPARE(check("1111", {}, "co", c).display, QStringLiteral("Quỹ :  -500 VNĐ;  "));
    // The template's debit account sets the direction: with 6612 the cash pays out, 1.000 - 1.500
    // = -500; with 1111 it takes in, 1.000 + 1.500 = 2.500. The second result starts from the
    // opening balance again, not from -500.
    c.templateDebit = "1111";
    QCOMPARE(check("1111", {}, "co", c).display, QStringLiteral("Quỹ :  2.500 VNĐ;  "));
}

// The finance file held by another program: the failure is told once, no
// balance is shown (none built from 0), and the balance comes back once the
// file is free.
void TestKtrasodutien::failedSummaryShowsNoBalance()
{
    opening("1111", 5000000000);
    entryLine("6612", "1111", 7000000000);
    // SQLite waits at most 100 ms for a lock on these connections, so the blocked checks fail
    // quickly.
    QVERIFY(app().DulieuHT.exec("PRAGMA busy_timeout = 100"));
    QVERIFY(app().DulieuTCCD.exec("PRAGMA busy_timeout = 100"));
    {
        // Lives until the end of this block; the balance can be read again only once the lock is
        // gone.
        FileLock held(app().DulieuTCCD.path(), FileLock::Exclusive);
        QVERIFY(held.isHeld());
        // Two checks against one expected message: the second failure must stay silent. A balance
        // built from 0 would show -7.000.000 here instead of nothing.
        for (int i = 0; i < 2; ++i) {
            const BalanceResult r = check("1111", {}, "co");
            QCOMPARE(r.display, QString());
            QCOMPARE(r.warning, QString());
        }
        QCOMPARE(m_messages->texts.size(), 1);
        QVERIFY2(m_messages->texts.first().startsWith(QStringLiteral("Không tính được số dư")),
                 qPrintable(m_messages->texts.first()));
        QVERIFY(m_messages->texts.first().contains(QStringLiteral("database is locked")));
    }
    // Drops the failure message so that the count below covers the cash warning alone. The memory
    // is not reset: the failed attempts must not have been kept as a balance or as a warning
    // already given.
    m_messages->texts.clear();
    const BalanceResult r = check("1111", {}, "co");
    QCOMPARE(r.display, QStringLiteral("Quỹ :  -2.000.000 VNĐ;  "));
    QCOMPARE(m_messages->texts.size(), 1);
    QVERIFY(m_messages->texts.first().startsWith(QStringLiteral("Quỹ âm : ")));
}

QTEST_GUILESS_MAIN(TestKtrasodutien)
#include "tst_ktrasodutien.moc"
