/*
 * Runs the accounting check on a made data set and looks at its outcome, the repaired rows and the
 * list of faulty lines. Each test gets a new data set, adds vouchers and lines through the
 * helpers, calls the check, then reads the files through the connections of the global session
 * state. The repairs come before the problem list, so a failure can strike before or after they
 * are kept, and the tests cover both. The query in the outcome is what the search and the marking
 * of vouchers work from.
 */
#include "DataSetFixture.h"
#include "FileLock.h"

#include "search/AccountingCheck.h"
#include "search/SearchRun.h"
#include "session/AppState.h"

#include <QtTest>

// The accounting data check: its repairs, the faulty lines it lists and
// what it leaves when a repair fails.
class TestAccountingCheck : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void noVoucher();
    void repairsAndFaultyLines();
    void noFaultAfterRepairs();
    void accounts343And344ByYear_data();
    void accounts343And344ByYear();
    void failedRepairChangesNothing();
    void failureTellsWhatWasKept_data();
    void failureTellsWhatWasKept();
    void failedProblemListWritesNothing();

private:
    void voucher(int id, const QString &type, const QString &ngayct, const QString &ngayctchuan, int idloaict = 5);
    void line(int idct, int ctid, const QString &no, const QString &co, const QString &source = QString());
    QString value(Database &db, const QString &sql);
    DataSetFixture *m_data = nullptr;
    MessageRecorder *m_messages = nullptr;
};

// Qt Test calls this before each test function and again before each data row, so no row sees the
// repairs of another.
void TestAccountingCheck::init()
{
    m_data = new DataSetFixture;
    QVERIFY(m_data->isValid());
    m_messages = new MessageRecorder;
    app().Dungtaikhoan = true;
}

void TestAccountingCheck::cleanup()
{
    delete m_messages;
    delete m_data;
}

// A failing QVERIFY leaves just this helper: the test is marked as failed, but its caller goes on.
// `ngayct` and `ngayctchuan` also fill the two entry dates, and tests that want the voucher type
// repaired pass 0 as `idloaict`.
void TestAccountingCheck::voucher(int id, const QString &type, const QString &ngayct, const QString &ngayctchuan,
                                  int idloaict)
{
    QVERIFY(DataSetFixture::run(app().DulieuTCCD,
                                QStringLiteral("INSERT INTO chungtu (id, loaict, sohieuct, ngayct, ngayctchuan, "
                                               "ngaynhap, ngaynhapchuan, IDloaict) VALUES (?,?,?,?,?,?,?,?)"),
                                {id, type, QStringLiteral("CT %1").arg(id), ngayct, ngayctchuan, ngayct,
                                 ngayctchuan, idloaict}));
}

// `idct` is the id of the voucher and `ctid` that of the line, which is stored both as id and as
// chitietctid. Nothing here requires the voucher to exist, so a line without a header can be made.
void TestAccountingCheck::line(int idct, int ctid, const QString &no, const QString &co, const QString &source)
{
    QVERIFY(DataSetFixture::run(app().DulieuTCCD,
                                QStringLiteral("INSERT INTO chitietct (id, idct, chitietctid, matkno, matkco, loaitien, "
                                               "tennguonkinhphino, sotienvnd) VALUES (?,?,?,?,?,?,?,1000)"),
                                {ctid, idct, ctid, no + QLatin1String(""), co + QLatin1String(""),
                                 QStringLiteral("Đồng Việt Nam"), source + QLatin1String("")}));
}

QString TestAccountingCheck::value(Database &db, const QString &sql)
{
    // QString compares null and empty as equal, so callers cannot tell a NULL from '' by this
    // value.
    return db.scalar(sql).toString();
}

void TestAccountingCheck::noVoucher()
{
    const CheckOutcome o = Kiemtradulieuketoan(app());
    QCOMPARE(int(o.status), int(CheckOutcome::Status::NoVoucher));
    QCOMPARE(o.message, QStringLiteral("Chưa có chứng từ !"));
}

void TestAccountingCheck::repairsAndFaultyLines()
{
    Database &tc = app().DulieuTCCD;
    // Needs two repairs: the empty ngayctchuan is to become 20260305, taken from the day-first
    // 05/03/2026, and the type id 0 is to become 1.
    voucher(1, QStringLiteral("Phiếu thu"), QStringLiteral("05/03/2026"), QStringLiteral(""), 0);
    voucher(2, QStringLiteral("Chứng từ kết chuyển"), QStringLiteral("06/03/2026"), QStringLiteral("20260306"));
    voucher(3, QStringLiteral("Phiếu chi"), QStringLiteral("07/03/2026"), QStringLiteral("20260307"));
    line(1, 1, QStringLiteral("1111"), QString());                                      // not posted
    line(1, 2, QStringLiteral("1111"), QStringLiteral("511"));                          // sound
    line(2, 3, QStringLiteral("661"), QStringLiteral("461"), QStringLiteral("Kinh phí CĐ"));   // budget items only
    line(3, 4, QStringLiteral("661"), QStringLiteral("1111"), QStringLiteral("Kinh phí CĐ"));  // same on a payment
    line(9, 5, QString(), QString());                                                   // no header
    // Blanks the currency of the sound line. It is repaired, and the line must still stay off the
    // problem list.
    QVERIFY(DataSetFixture::run(tc, QStringLiteral("UPDATE chitietct SET loaitien = '' WHERE chitietctid = 2")));
    QVERIFY(DataSetFixture::run(app().DulieuHTTK, QStringLiteral("INSERT INTO taikhoan (mataikhoan) VALUES ('343')")));
    QVERIFY(DataSetFixture::run(app().DulieuHTTK, QStringLiteral("INSERT INTO phongban (tenphongban, maphongban, "
                                                                 "loaidonvi) VALUES ('Tổ A', 'A1', 'Cơ sở')")));
    // Written 'tổ a' here and 'Tổ A' in phongban: the unit has to be found in spite of the case
    // for its code and kind to be filled in.
    QVERIFY(DataSetFixture::run(tc, QStringLiteral("INSERT INTO baocaoNSCD (tendonvi) VALUES ('tổ a')")));

    const CheckOutcome o = Kiemtradulieuketoan(app());
    QCOMPARE(int(o.status), int(CheckOutcome::Status::Listed));
    QCOMPARE(value(tc, QStringLiteral("SELECT ngayctchuan FROM chungtu WHERE id = 1")), QStringLiteral("20260305"));
    QCOMPARE(value(tc, QStringLiteral("SELECT IDloaict FROM chungtu WHERE id = 1")), QStringLiteral("1"));
    QCOMPARE(value(tc, QStringLiteral("SELECT loaitien FROM chitietct WHERE chitietctid = 2")),
             QStringLiteral("Đồng Việt Nam"));
    // In SQL a NULL on either side makes the whole || NULL, so this one comparison shows that both
    // columns were filled.
    QCOMPARE(value(tc, QStringLiteral("SELECT Madonvi || loaidonvi FROM baocaoNSCD")), QStringLiteral("A1Cơ sở"));
    QCOMPARE(value(app().DulieuHTTK, QStringLiteral("SELECT count(*) FROM taikhoan WHERE mataikhoan = '343'")),
             QStringLiteral("0"));
    QCOMPARE(value(app().DulieuHT, QStringLiteral("SELECT group_concat(chitietctid) FROM chitietcttemp")),
             QStringLiteral("1,3,4,5"));

    SearchRows rows;
    QVERIFY(Chaytracuu(tc, app().FileHTTK, o.query, &rows));
    QCOMPARE(rows.rows.size(), 2);
    QCOMPARE(rows.vouchers, 2);
    QCOMPARE(rows.value(0, QStringLiteral("chitietctid")).toInt(), 1);
    QVERIFY(rows.value(0, QStringLiteral("Diengiai")).toString().startsWith(QStringLiteral("Chưa định khoản")));
    QCOMPARE(rows.value(1, QStringLiteral("chitietctid")).toInt(), 4);

    QVERIFY(markListedVouchers(tc, app().FileHTTK, o.query));
    QCOMPARE(value(tc, QStringLiteral("SELECT group_concat(id) FROM chungtu WHERE idcu = 1")), QStringLiteral("1,3"));
}

void TestAccountingCheck::noFaultAfterRepairs()
{
    voucher(1, QStringLiteral("Phiếu thu"), QStringLiteral("05/03/2026"), QStringLiteral("20260305"));
    // Both accounts are filled and the voucher already has its date and type id, so the check ends
    // with nothing to list.
    line(1, 1, QStringLiteral("1111"), QStringLiteral("511"));
    const CheckOutcome o = Kiemtradulieuketoan(app());
    QCOMPARE(int(o.status), int(CheckOutcome::Status::NoFault));
    QCOMPARE(o.message, QStringLiteral("Không tìm thấy chứng từ nào có sai sót!"));
}

void TestAccountingCheck::accounts343And344ByYear_data()
{
    QTest::addColumn<QString>("year");
    QTest::addColumn<QString>("left");   // accounts 343 and 344 in the reference file afterwards
    // The limit lies between 2006 and 2007, and the first two rows stand on either side of it.
    QTest::newRow("before 2007 they stay") << "2006" << "343,344";
    QTest::newRow("from 2007 they go") << "2007" << "";
    QTest::newRow("a later year") << "2026" << "";
}

void TestAccountingCheck::accounts343And344ByYear()
{
    QFETCH(QString, year);
    QFETCH(QString, left);
    app().Niendo = year;
    // The voucher is dated 2026 in each data row, so what changes the result is Niendo and not the
    // date of a voucher.
    voucher(1, QStringLiteral("Phiếu thu"), QStringLiteral("05/03/2026"), QStringLiteral("20260305"));
    line(1, 1, QStringLiteral("1111"), QStringLiteral("511"));
    // Removes such accounts first, so that exactly one of each is there whatever the data set came
    // with.
    QVERIFY(DataSetFixture::run(app().DulieuHTTK, QStringLiteral("DELETE FROM taikhoan WHERE mataikhoan IN ('343', '344')")));
    QVERIFY(DataSetFixture::run(app().DulieuHTTK, QStringLiteral("INSERT INTO taikhoan (mataikhoan) VALUES ('343'), ('344')")));
    const CheckOutcome o = Kiemtradulieuketoan(app());
    QCOMPARE(int(o.status), int(CheckOutcome::Status::NoFault));
    // The inner query sorts, which gives '343,344' a fixed order, and ifnull turns the NULL that
    // group_concat gives for no rows into ''.
    QCOMPARE(value(app().DulieuHTTK, QStringLiteral("SELECT ifnull(group_concat(mataikhoan), '') FROM (SELECT mataikhoan "
                                                    "FROM taikhoan WHERE mataikhoan IN ('343', '344') ORDER BY mataikhoan)")),
             left);
}

void TestAccountingCheck::failedRepairChangesNothing()
{
    Database &tc = app().DulieuTCCD;
    voucher(1, QStringLiteral("Phiếu thu"), QStringLiteral("05/03/2026"), QStringLiteral(""), 0);
    line(1, 1, QStringLiteral("1111"), QString());
    // Without this table the repair of the unit reports cannot run. The repairs of the voucher
    // must then be undone too: its date stays empty and its type id stays 0.
    QVERIFY(DataSetFixture::run(tc, QStringLiteral("DROP TABLE baocaoNSCD")));
    const CheckOutcome o = Kiemtradulieuketoan(app());
    QCOMPARE(int(o.status), int(CheckOutcome::Status::Failed));
    QVERIFY(!o.message.isEmpty());
    QCOMPARE(value(tc, QStringLiteral("SELECT ngayctchuan FROM chungtu WHERE id = 1")), QString());
    QCOMPARE(value(tc, QStringLiteral("SELECT IDloaict FROM chungtu WHERE id = 1")), QStringLiteral("0"));
}

void TestAccountingCheck::failureTellsWhatWasKept_data()
{
    QTest::addColumn<QString>("cause");
    QTest::addColumn<bool>("kept");
    // A row pairs the cause of the failure with whether the repairs outlive it: the held file
    // stops them, the problem list fails after them.
    QTest::newRow("reference file held by another program") << "held" << false;
    QTest::newRow("problem list cannot be made") << "list" << true;
}

// The repairs of both files are one change: a reference file that cannot
// be written keeps the finance file's repairs out too. A failure after
// the repairs says that they were kept.
void TestAccountingCheck::failureTellsWhatWasKept()
{
    QFETCH(QString, cause);
    QFETCH(bool, kept);
    Database &tc = app().DulieuTCCD;
    // A year from 2007 on makes account 343 due for removal, so its presence at the end tells
    // whether the reference file was repaired.
    app().Niendo = QStringLiteral("2026");
    voucher(1, QStringLiteral("Phiếu thu"), QStringLiteral("05/03/2026"), QStringLiteral(""), 0);
    line(1, 1, QStringLiteral("1111"), QString());
    QVERIFY(DataSetFixture::run(app().DulieuHTTK, QStringLiteral("INSERT INTO taikhoan (mataikhoan) VALUES ('343')")));
    // Lets a blocked statement on this connection give up after about 100 ms, so the held file
    // leads to a failure soon.
    QVERIFY(tc.exec(QStringLiteral("PRAGMA busy_timeout = 100")));
    std::unique_ptr<FileLock> held;
    if (cause == "held") {
        held = std::make_unique<FileLock>(app().FileHTTK, FileLock::Write);
        QVERIFY(held->isHeld());
    } else {
        // Stands in the way of the problem list but not of the repairs, which are already kept
        // when the check fails.
        QVERIFY(DataSetFixture::run(tc, QStringLiteral("CREATE VIEW \"temp\" AS SELECT 1 AS x")));
    }
    const CheckOutcome o = Kiemtradulieuketoan(app());
    // Given back before the results are read, so that the queries on the reference file below do
    // not meet the lock.
    held.reset();
    QCOMPARE(int(o.status), int(CheckOutcome::Status::Failed));
    // With the next line this asks for exactly one of the two phrases: undone when `kept` is
    // false, kept when it is true.
    QCOMPARE(o.message.contains(QStringLiteral("các sửa chữa đã được huỷ bỏ")), !kept);
    QCOMPARE(o.message.contains(QStringLiteral("được giữ lại")), kept);
    QCOMPARE(value(tc, QStringLiteral("SELECT ngayctchuan FROM chungtu WHERE id = 1")),
             kept ? QStringLiteral("20260305") : QString());
    // The count runs opposite to `kept`: 0 means that the removal of 343 lasted, 1 that it was
    // undone along with the date above.
    QCOMPARE(value(app().DulieuHTTK, QStringLiteral("SELECT count(*) FROM taikhoan WHERE mataikhoan = '343'")),
             kept ? QStringLiteral("0") : QStringLiteral("1"));
}

void TestAccountingCheck::failedProblemListWritesNothing()
{
    voucher(1, QStringLiteral("Phiếu thu"), QStringLiteral("05/03/2026"), QStringLiteral("20260305"));
    // Two lines without a credit account give two problems, the least that lets one be written
    // before the failure.
    line(1, 1, QStringLiteral("1111"), QString());
    line(1, 2, QStringLiteral("1111"), QString());
    // The disk fills up at the second problem.
    QVERIFY(DataSetFixture::run(app().DulieuHT, QStringLiteral("CREATE TRIGGER full BEFORE INSERT ON chitietcttemp WHEN "
                                                               "(SELECT count(*) FROM chitietcttemp) >= 1 BEGIN "
                                                               "SELECT RAISE(ABORT, 'đĩa đầy'); END")));
    const CheckOutcome o = Kiemtradulieuketoan(app());
    QCOMPARE(int(o.status), int(CheckOutcome::Status::Failed));
    QVERIFY(!o.message.isEmpty());
    // Not even the first problem may stay behind, or a later reader would take a partial list for
    // a whole one.
    QCOMPARE(value(app().DulieuHT, QStringLiteral("SELECT count(*) FROM chitietcttemp")), QStringLiteral("0"));
}

// Runs under a QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(TestAccountingCheck)
#include "tst_accountingcheck.moc"
