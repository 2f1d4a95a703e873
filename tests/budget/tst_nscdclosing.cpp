#include "ChildProgram.h"
#include "DataSetFixture.h"
#include "RowTexts.h"

#include "budget/ReportTypes.h"
#include "budget/closing/TaoCtuKCtudong.h"
#include "budget/save/ClosingVoucher.h"
#include "budget/save/NSCDConnection.h"
#include "budget/save/SummaryClosing.h"
#include "platform/db/Database.h"
#include "session/AppState.h"

#include <QApplication>
#include <QSqlRecord>
#include <QtTest>

#include <iostream>

// The closing vouchers of a summary settlement book: one voucher per kind,
// a line per unit with its grassroots twin added, the single-line kinds of
// the working unit, the chained second pass, and all or nothing.
class TestNSCDClosing : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void workedExample();
    void chainedUpTo2011();
    void singleLineKinds();
    void spendingClosedBySource_data();
    void spendingClosedBySource();
    void orderAndNumbering();
    void numberLimit_data();
    void numberLimit();
    void allOrNothing();
    void failedFlushToldAsMaybeStored();

private:
    DataSetFixture *m_data = nullptr;
};

namespace {
const QString kWorking = QStringLiteral("LĐLĐ Huyện Nam");
constexpr qint64 kBook = 7;

// A unit row of the book: name, code, order key and amounts (whole units) of fIA, fIIA, f49.
bool unit(const QString &name, const QString &code, const QString &order, qint64 ia, qint64 iia = 0, qint64 f49 = 0,
          qint64 iib = 0)
{
    return app().DulieuTCCD.exec(QStringLiteral("INSERT INTO TonghopchitietTHNSCD (IDdonvi, tendonvibc, tendonvi, tinhnganh, "
                                                "fIA, fIIA, f49, fIIB, f36, f45, f46, f47) VALUES (?,?,?,?,?,?,?,?,0,0,0,0)"),
                                 {kBook, name, code, order, ia * 1000, iia * 1000, f49 * 1000, iib * 1000});
}

NSCDContext book(const QString &period, bool byCode = true)
{
    NSCDContext c;
    c.Txtkieudulieu = kTonghopbaocaoNSCD;
    c.Txtloaibaocao = tenLoaiTheoMa(QStringLiteral("S84-"));
    c.Txtkybaocao = period;
    c.IDbaocao = kBook;
    c.Optionmadonvi = byCode;
    return c;
}

bool run(const NSCDContext &ctx, const QList<int> &kinds)
{
    NSCDConnection c;
    if (!c.open() || !c.begin())
        return false;
    for (int k : kinds)
        if (!TaoCtuKCtudong(c, k, ctx))
            return false;
    return c.commit();
}

QStringList rows(const QString &sql)
{
    return rowTexts(app().DulieuTCCD, sql);
}

QStringList vouchers()
{
    return rows(QStringLiteral("SELECT sohieuct, ngayct, ngayctchuan, noidunggiaodich, tsovnd, Strtsovnd FROM chungtu ORDER BY id"));
}

QStringList lines(const char *table = "chitietct")
{
    return rows(QStringLiteral("SELECT Diengiai, Matkno, Matkco, Tenphongbanno, Tenphongbanco, Sotienvnd, Strsotienvnd, "
                               "IDnganhangno FROM %1 ORDER BY idct, id")
                    .arg(QLatin1String(table)));
}
} // namespace

void TestNSCDClosing::initTestCase()
{
    m_data = new DataSetFixture(QStringLiteral("dulieu"), [] {
        return DataSetFixture::run(app().DulieuHTTK, QStringLiteral("UPDATE thongtinchung SET tendonvi = ?"), {kWorking});
    });
    QVERIFY(m_data->isValid());
}

void TestNSCDClosing::cleanupTestCase()
{
    delete m_data;
    app().Niendo = QStringLiteral("2026");
}

void TestNSCDClosing::init()
{
    delete m_data;
    m_data = new DataSetFixture;
    QVERIFY(m_data->isValid());
    setNSCDWriteHook({});
    app().Niendo = QStringLiteral("2012");
}

void TestNSCDClosing::workedExample()
{
    QVERIFY(unit(kWorking, QStringLiteral("00"), QString(), 900, 0, 40));
    QVERIFY(unit(QStringLiteral("CĐ O'Neil"), QStringLiteral("01"), QString(), 5000, -1500));
    QVERIFY(unit(QStringLiteral("CĐ B"), QStringLiteral("02"), QString(), 0));
    QVERIFY(unit(QStringLiteral("cđcs-CĐ O'Neil"), QString(), QString(), 1000, -200));
    QVERIFY(run(book(QStringLiteral("Quý II")), {1, 5}));
    QCOMPARE(vouchers(), (QStringList{
                             "KC 1|30/06/2012|20120630|Tổng hợp quyết toán thu Quý II của công đoàn cấp dưới|6000000|6.000",
                             "KC 2|30/06/2012|20120630|Tổng hợp quyết toán chi Quý II của cấp dưới, kết chuyển giảm nguồn KP|"
                             "-1700000|-1.700"}));
    QCOMPARE(lines(), (QStringList{
                          "Tổng hợp quyết toán thu Quý II của CĐ O'Neil (01).|341|461|CĐ O'Neil||6000000|6.000|9999",
                          "Tổng hợp quyết toán chi Quý II của CĐ O'Neil (01), kết chuyển giảm nguồn KP.|461|341||CĐ O'Neil|"
                          "-1700000|-1.700|9999"}));
    // The summary line of a pass above 0 only.
    QCOMPARE(lines("tonghopchitietct"),
             QStringList{"Tổng hợp quyết toán thu Quý II của công đoàn cấp dưới|341|461|||6000000|6.000|9999"});
}

void TestNSCDClosing::chainedUpTo2011()
{
    app().Niendo = QStringLiteral("2011");
    QVERIFY(unit(QStringLiteral("CĐ A"), QStringLiteral("01"), QString(), 5000, 0, 1000));
    QVERIFY(unit(QStringLiteral("CĐ Z"), QStringLiteral("02"), QString(), 300, 0, 300));
    QVERIFY(run(book(QStringLiteral("Cả năm")), {1}));
    const QString d1 = QStringLiteral("Tổng hợp quyết toán thu năm 2011, số KP cấp dưới được sử dụng");
    const QString d2 = QStringLiteral("Tổng hợp quyết toán thu năm 2011, số KP cấp dưới phải nộp");
    QCOMPARE(vouchers(), QStringList{"KC 1|31/12/2011|20111231|" + d1 + " + " + d2 + "|5300000|5.300"});
    QCOMPARE(lines(), (QStringList{d1 + "|341|511|CĐ A||4000000|4.000|9999",
                                   "Tổng hợp quyết toán thu năm 2011, số CĐ A (01) phải nộp.|354|511|CĐ A||1000000|1.000|9999",
                                   "Tổng hợp quyết toán thu năm 2011, số CĐ Z (02) phải nộp.|354|511|CĐ Z||300000|300|9999"}));
    QCOMPARE(lines("tonghopchitietct"),
             (QStringList{d1 + "|341|511|||4000000|4.000|9999", d2 + "|354|511|||1300000|1.300|9999"}));
    // A first pass without a line: the second pass makes the voucher, nothing without one.
    QVERIFY(app().DulieuTCCD.exec(QStringLiteral("DELETE FROM TonghopchitietTHNSCD WHERE tendonvibc = 'CĐ A'")));
    QVERIFY(run(book(QStringLiteral("Quý I")), {1}));
    QCOMPARE(vouchers().last(), QStringLiteral("KC 2|31/03/2011|20110331|Tổng hợp quyết toán thu Quý I, số KP cấp dưới "
                                               "phải nộp|300000|300"));
    QCOMPARE(app().DulieuTCCD.scalar(QStringLiteral("SELECT count(*) FROM chitietct WHERE idct NOT IN (SELECT id FROM chungtu)"))
                 .toInt(),
             0);
}

void TestNSCDClosing::singleLineKinds()
{
    app().Niendo = QStringLiteral("2011");
    QVERIFY(unit(kWorking.toUpper(), QStringLiteral("00"), QString(), 100, 0, 0, 800));
    QVERIFY(unit(QStringLiteral("CĐ A"), QStringLiteral("01"), QString(), 5000));
    QVERIFY(run(book(QStringLiteral("Quý I")), {3, 10}));
    QCOMPARE(lines(), (QStringList{"Kết chuyển số thu Quý I sang nguồn KP, số được sử dụng|511|461|||5100000|5.100|9999",
                                   "Kết chuyển số thu Quý I, số phải nộp cấp trên|511|353|||0||9999",
                                   "Kết chuyển số chi Quý I sang nguồn kinh phí|461|661|||800000|800|9999"}));
    // Kind 4's line of 0 gets no summary line; the own row never gets a per-unit line.
    QCOMPARE(lines("tonghopchitietct").size(), 2);
    QVERIFY(run(book(QStringLiteral("Quý I")), {1}));
    QVERIFY(!lines().join(QLatin1Char('\n')).contains(QStringLiteral("(00)")));
}

void TestNSCDClosing::spendingClosedBySource_data()
{
    // What 661 moved from each source in the period, units; a negative
    // figure is a recovery larger than the spending (a net credit).
    QTest::addColumn<qint64>("kp");   // "Kinh phí CĐ", the default
    QTest::addColumn<qint64>("dp");   // "Đoàn phí CĐ"
    QTest::addColumn<qint64>("np");   // "Kinh phí Nhà nước"
    QTest::newRow("both sources") << qint64(30000) << qint64(20000) << qint64(0);
    QTest::newRow("the other source only") << qint64(0) << qint64(50000) << qint64(0);
    QTest::newRow("the default only") << qint64(50000) << qint64(0) << qint64(0);
    QTest::newRow("three sources, one a net credit") << qint64(30000) << qint64(20000) << qint64(-5000);
    QTest::newRow("the default a net credit") << qint64(-5000) << qint64(20000) << qint64(10000);
}

// Kind 10 closes 661 per funding source: the own row's fIIB (the period's
// spending) in one 461/661 line per source by what 661 moved in the period,
// a negative one for a net credit, so 661 nets to 0 per source and 461
// takes each source's net spending. A 661 line after the end (7.000 "Đoàn
// phí CĐ" in April) stays open.
void TestNSCDClosing::spendingClosedBySource()
{
    QFETCH(qint64, kp);
    QFETCH(qint64, dp);
    QFETCH(qint64, np);
    const QString kpName = QStringLiteral("Kinh phí CĐ"), dpName = QStringLiteral("Đoàn phí CĐ"),
                  npName = QStringLiteral("Kinh phí Nhà nước");
    const QString before = app().Nguonmacdinh;
    app().Nguonmacdinh = kpName;
    Database &f = app().DulieuTCCD;
    auto spent = [&](const char *day, const QString &source, qint64 units, bool recovered = false) {
        if (!f.exec(QStringLiteral("INSERT INTO chungtu (loaict, soct, ngayctchuan) VALUES ('Phiếu chi', 1, ?)"),
                    {QLatin1String(day)}))
            return false;
        return f.exec(QStringLiteral("INSERT INTO chitietct (idct, Matkno, Matkco, tennguonkinhphino, Tennguonkinhphico, "
                                     "Sotienvnd) VALUES (?, ?, ?, ?, ?, ?)"),
                      {f.scalar(QStringLiteral("SELECT max(id) FROM chungtu")), recovered ? "1111" : "661",
                       recovered ? "661" : "1111", source, source, units * 1000});
    };
    // The default first, then the others by name, as the closing lines run.
    const QList<std::pair<QString, qint64>> sources = {{kpName, kp}, {npName, np}, {dpName, dp}};
    for (const auto &[source, net] : sources) {
        if (net > 0)
            QVERIFY(spent("20120210", source, net));
        if (net < 0)
            QVERIFY(spent("20120210", source, 10000) && spent("20120315", source, 10000 - net, true));
    }
    QVERIFY(spent("20120410", dpName, 7000));
    QVERIFY(unit(kWorking, QStringLiteral("00"), QString(), 0, 0, 0, kp + dp + np));
    QVERIFY(run(book(QStringLiteral("Quý I")), {10}));
    app().Nguonmacdinh = before;
    QStringList want;
    for (const auto &[source, net] : sources)
        if (net)
            want << QStringLiteral("461|661|%1|%1|%2").arg(source).arg(net * 1000);
    QCOMPARE(rows(QStringLiteral("SELECT Matkno, Matkco, tennguonkinhphino, Tennguonkinhphico, Sotienvnd FROM chitietct "
                                 "WHERE IDnganhangno = 9999 ORDER BY id")),
             want);
    const qint64 total = kp + dp + np;
    QCOMPARE(rows(QStringLiteral("SELECT sohieuct, noidunggiaodich, tsovnd, Strtsovnd FROM chungtu WHERE soct > 1 OR "
                                 "loaict <> 'Phiếu chi'")),
             QStringList{QStringLiteral("KC 1|Kết chuyển số chi Quý I sang nguồn kinh phí|%1|%2")
                             .arg(total * 1000)
                             .arg(total / 1000)
                         + QStringLiteral(".000")});
    // Balances per account and source up to the end of the quarter.
    want.clear();
    for (const auto &[source, net] : sources)
        if (net)
            want << QStringLiteral("461|%1|%2").arg(source).arg(net * 1000) << QStringLiteral("661|%1|0").arg(source);
    want.sort();
    QCOMPARE(rows(QStringLiteral("SELECT tk, src, sum(v) FROM (SELECT l.Matkno AS tk, l.tennguonkinhphino AS src, l.Sotienvnd AS v "
                                 "FROM chitietct l JOIN chungtu h ON h.id = l.idct WHERE h.ngayctchuan <= '20120331' "
                                 "UNION ALL SELECT l.Matkco, l.Tennguonkinhphico, -l.Sotienvnd FROM chitietct l "
                                 "JOIN chungtu h ON h.id = l.idct WHERE h.ngayctchuan <= '20120331') "
                                 "WHERE tk IN ('461', '661') GROUP BY tk, src HAVING sum(v) <> 0 OR tk = '661' "
                                 "ORDER BY tk, src")),
             want);
}

void TestNSCDClosing::orderAndNumbering()
{
    QVERIFY(app().DulieuTCCD.exec(QStringLiteral("INSERT INTO chungtu (loaict, soct) VALUES (?, 4)"), {kChungtuketchuyen}));
    QVERIFY(unit(QStringLiteral("CĐ A"), QStringLiteral("02"), QStringLiteral("1"), 1));
    QVERIFY(unit(QStringLiteral("CĐ B"), QStringLiteral("01"), QStringLiteral("2"), 2));
    QVERIFY(run(book(QStringLiteral("Quý III"), true), {1}));
    QVERIFY(run(book(QStringLiteral("Quý III"), false), {1}));
    QCOMPARE(rows(QStringLiteral("SELECT sohieuct FROM chungtu WHERE soct > 4 ORDER BY id")), (QStringList{"KC 5", "KC 6"}));
    QCOMPARE(rows(QStringLiteral("SELECT Tenphongbanno FROM chitietct ORDER BY id")),
             (QStringList{"CĐ B", "CĐ A", "CĐ A", "CĐ B"}));
    // A period without an end date is refused.
    NSCDConnection c;
    QVERIFY(c.open() && c.begin());
    QVERIFY(!TaoCtuKCtudong(c, 1, book(QStringLiteral("Tháng 13"))));
}

void TestNSCDClosing::numberLimit_data()
{
    QTest::addColumn<qint64>("stored");   // the highest closing voucher number stored
    QTest::addColumn<QString>("made");    // the voucher made, "" none
    QTest::newRow("the highest is next") << qint64(2147483646) << "KC 2147483647";
    QTest::newRow("the highest stored") << qint64(2147483647) << "";
    QTest::newRow("a number above the highest stored") << qint64(3000000000) << "KC 5";
}

// A closing voucher is never numbered above the highest a voucher may carry:
// with that number taken nothing is written, and the user is told why.
void TestNSCDClosing::numberLimit()
{
    QFETCH(qint64, stored);
    QFETCH(QString, made);
    QVERIFY(app().DulieuTCCD.exec(QStringLiteral("INSERT INTO chungtu (loaict, soct) VALUES (?, 4), (?, ?)"),
                                  {kChungtuketchuyen, kChungtuketchuyen, stored}));
    QVERIFY(unit(QStringLiteral("CĐ A"), QStringLiteral("01"), QStringLiteral("1"), 1));
    NSCDConnection c;
    QVERIFY(c.open() && c.begin());
    const bool ok = TaoCtuKCtudong(c, 1, book(QStringLiteral("Quý III")));
    QCOMPARE(ok, !made.isEmpty());
    QCOMPARE(c.refusal(), made.isEmpty() ? QStringLiteral("Loại chứng từ Chứng từ kết chuyển đã dùng hết số chứng từ (đến "
                                                          "2.147.483.647), không đánh số được chứng từ mới!")
                                         : QString());
    if (ok)
        QVERIFY(c.commit());
    c.rollback();
    QCOMPARE(rows(QStringLiteral("SELECT sohieuct FROM chungtu WHERE sohieuct IS NOT NULL ORDER BY id")),
             made.isEmpty() ? QStringList() : QStringList{made});
}

void TestNSCDClosing::allOrNothing()
{
    QVERIFY(unit(QStringLiteral("CĐ A"), QStringLiteral("01"), QString(), 5000, 300));
    QVERIFY(run(book(QStringLiteral("Quý IV")), {1, 5}));
    const QList<Database *> files{&app().DulieuTCCD};
    const QStringList before = DataSetFixture::snapshot(files);
    // The old vouchers are deleted, kind 1 is written, kind 5 fails: all is undone.
    int updates = 0;
    setNSCDWriteHook([&](const QString &sql) { return !(sql.startsWith(QLatin1String("UPDATE main.chungtu")) && ++updates == 2); });
    NSCDConnection c;
    QVERIFY(c.open() && c.begin());
    const NSCDContext ctx = book(QStringLiteral("Quý IV"));
    QVERIFY(!TaoCTketchuyen(c, ctx, chungtuKetchuyenKy(c.db(), ctx.Txtkybaocao, QStringLiteral("2012")), QStringLiteral("2012")));
    c.rollback();
    setNSCDWriteHook({});
    QCOMPARE(DataSetFixture::snapshot(files), before);
    // Run again without a failure: the period's vouchers are replaced, not added.
    QVERIFY(c.begin());
    QVERIFY(TaoCTketchuyen(c, ctx, chungtuKetchuyenKy(c.db(), ctx.Txtkybaocao, QStringLiteral("2012")), QStringLiteral("2012")));
    QVERIFY(c.commit());
    QCOMPARE(vouchers().size(), 2);
}

// The flush of the data folder fails, in turn at each of its flushes, while
// another program makes the closing vouchers of a period: vouchers the
// file took before the disk failed are told as may be stored, never as a
// failure that changed nothing; "done" only when they are stored.
void TestNSCDClosing::failedFlushToldAsMaybeStored()
{
    if (!straceAvailable())
        QSKIP("strace cannot run here");
    AppState &s = app();
    Database &f = s.DulieuTCCD;
    QVERIFY(unit(QStringLiteral("CĐ A"), QStringLiteral("01"), QString(), 5000, 300));
    // Made once: each run replaces them.
    QVERIFY(run(book(QStringLiteral("Quý IV")), {1, 5}));
    const QString folder = QFileInfo(s.FileTCCD).absolutePath();
    const QString disk = QStringLiteral("Ổ đĩa bị lỗi khi ghi các chứng từ kết chuyển kỳ ");
    int afterStore = 0;
    for (int n = 1;; ++n) {
        QVERIFY(f.exec(QStringLiteral("UPDATE khoa SET solanupdate = 3")));
        const ChildRun run = runUnderStrace({"--closing", s.Thumucchuongtrinh, folder}, QStringLiteral("fdatasync"), n,
                                            QStringLiteral("error=EIO"), {folder});
        QVERIFY(run.finished);
        QCOMPARE(run.exitCode, 0);
        const QString told = QString::fromUtf8(run.output).trimmed();
        const QString at = QStringLiteral("fdatasync %1: ").arg(n) + run.trace.split('\n').filter("INJECTED").value(0)
                           + " | " + told;
        const bool stored = f.scalar(QStringLiteral("SELECT solanupdate FROM khoa")).toLongLong() == 4;
        // Stored whole or not at all: the period's two vouchers, once.
        QCOMPARE(vouchers().size(), 2);
        if (told == QStringLiteral("Đã lập xong các chứng từ kết chuyển.")) {
            QVERIFY2(stored, qPrintable(at));
        } else {
            QVERIFY2(told.startsWith(disk) || !stored, qPrintable(at));
            if (told.startsWith(disk)) {
                QVERIFY2(told.contains(QStringLiteral(": thay đổi có thể đã được lưu, cũng có thể chưa. Cần kiểm tra ổ "
                                                      "đĩa, rồi xem lại các chứng từ kết chuyển kỳ ")),
                         qPrintable(at));
                if (stored)
                    ++afterStore;
            }
        }
        if (!run.injected) {
            QVERIFY2(stored, qPrintable(at));
            break;
        }
    }
    QVERIFY(afterStore > 0);
    qInfo() << afterStore << "closings stored before the flush that failed";
}

// In another program: the closing vouchers of the fourth quarter of 2012
// made, replacing those of the period; prints what the user is told.
int closingMain(int argc, char **argv)
{
    QCoreApplication a(argc, argv);
    const QStringList args = a.arguments();
    if (!openDataSetAsProgram(args.value(2), args.value(3)))
        return 2;
    app().Niendo = QStringLiteral("2012");
    {
        NSCDConnection c;
        if (!c.open())
            return 3;
        std::cout << lapCTketchuyen(c, book(QStringLiteral("Quý IV")), QStringLiteral("2012")).toStdString() << std::endl;
    }
    closeDataSet();
    return 0;
}

int main(int argc, char **argv)
{
    if (argc >= 4 && qstrcmp(argv[1], "--closing") == 0)
        return closingMain(argc, argv);
    QApplication a(argc, argv);
    TestNSCDClosing t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_nscdclosing.moc"
