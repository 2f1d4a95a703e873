#include "DataSetFixture.h"
#include "NSCDWorkTables.h"
#include "RowTexts.h"

#include "budget/NSCDSession.h"
#include "budget/ReportTypes.h"
#include "budget/save/ClosingVoucher.h"
#include "budget/save/ReportSave.h"

#include <QtTest>

using namespace nscdwork;

// The closing voucher of the unit's own settlement, by funding source: each
// quarter closes what its own vouchers moved on 661, whatever order the
// quarters are saved in, and "Ghi lại tất cả" writes the same lines again.
class TestClosingByPeriod : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void quartersInAnyOrder_data();
    void quartersInAnyOrder();

private:
    DataSetFixture *m_data = nullptr;
    QString m_source;
};

namespace {
const QString kWorking = QStringLiteral("BV Đa khoa Nam");
const QString kAttached = QStringLiteral("Đơn vị trực thuộc (đơn vị sự nghiệp)");
const QString kKp = QStringLiteral("Kinh phí CĐ"), kFee = QStringLiteral("Phí, lệ phí"), kAid = QStringLiteral("Viện trợ");

NSCDContext context(const char *mode, const QString &period)
{
    NSCDContext c;
    c.Txtchedorieng = QString::fromLatin1(mode);
    c.Txtkieudulieu = kBaocaoNSCD;
    c.Txtloaibaocao = tenLoaiTheoMa(QStringLiteral("B08b"));
    c.Txtkybaocao = period;
    c.Mtxttendonvi = kWorking;
    return c;
}

// One voucher line of the books: "dd/mm", debit, credit, source, units.
bool booked(const char *day, const char *debit, const char *credit, const QString &source, qint64 units)
{
    Database &f = app().DulieuTCCD;
    const QString year = app().Niendo, d = QString::fromLatin1(day);
    return f.exec(QStringLiteral("INSERT INTO chungtu (loaict, soct, ngayct, ngayctchuan) VALUES ('Phiếu chi', 1, ?, ?)"),
                  {d + QLatin1Char('/') + year, year + d.mid(3, 2) + d.left(2)})
        && f.exec(QStringLiteral("INSERT INTO chitietct (idct, Matkno, Matkco, tennguonkinhphino, Tennguonkinhphico, "
                                 "Sotienvnd) VALUES (?, ?, ?, ?, ?, ?)"),
                  {f.scalar(QStringLiteral("SELECT max(id) FROM chungtu")), QLatin1String(debit), QLatin1String(credit),
                   source, source, units * 1000});
}

// The B08b of a quarter typed with its spending on item 30, saved.
qint64 saved(const QString &period, qint64 units)
{
    const QString text = QLocale(QLocale::German).toString(units);
    if (!clear() || !line(1, QStringLiteral("30"), QStringLiteral("00"), text)
        || !line(2, QStringLiteral("II"), QStringLiteral("00"), text))
        return 0;
    NSCDSaveHeader h;
    h.Txtloaidonvi = kAttached;
    const NSCDSaveResult r = Ghibaocao(context("nap", period), h, {});
    return r.outcome == NSCDSaveOutcome::Saved ? r.id : 0;
}

// The unit's closing lines: "period|source|units", the quarters in date order.
QStringList closingLines()
{
    return rowTexts(app().DulieuTCCD,
                    QStringLiteral("SELECT substr(h.noidunggiaodich, %1), l.tennguonkinhphino, l.Sotienvnd / 1000 "
                                   "FROM chitietct l JOIN chungtu h ON h.id = l.idct WHERE l.IDnganhangno = 9999 "
                                   "AND l.Matkno = '461' AND l.Matkco = '661' ORDER BY h.ngayctchuan, l.chitietctid")
                        .arg(kKetchuyenchidonvi.size() + 2));
}
} // namespace

void TestClosingByPeriod::initTestCase()
{
    m_data = new DataSetFixture(QStringLiteral("dulieu"), [] {
        return DataSetFixture::run(app().DulieuHTTK, QStringLiteral("UPDATE thongtinchung SET tendonvi = ?, loaidonvi = ?"),
                                   {kWorking, kAttached})
            && makeTables();
    });
    QVERIFY(m_data->isValid());
    m_source = app().Nguonmacdinh;
}

void TestClosingByPeriod::cleanupTestCase()
{
    app().Nguonmacdinh = m_source;
    delete m_data;
}

void TestClosingByPeriod::init()
{
    delete m_data;
    m_data = new DataSetFixture;
    QVERIFY(m_data->isValid());
    app().Nguonmacdinh = kKp;
    // Quý III: 6.000 of fees, 500 of union funds, 1.000 of aid of which
    // 3.000 came back (a credit of 2.000): 4.500. Quý IV: 8.000 of union
    // funds. 900 of fees in Quý II belong to neither.
    QVERIFY(booked("15/06", "661", "1111", kFee, 900));
    QVERIFY(booked("05/08", "661", "1111", kAid, 1000));
    QVERIFY(booked("15/08", "661", "1111", kFee, 6000));
    QVERIFY(booked("20/08", "6612", "1111", kKp, 500));
    QVERIFY(booked("10/09", "1111", "661", kAid, 3000));
    QVERIFY(booked("20/11", "661", "1111", kKp, 8000));
}

void TestClosingByPeriod::quartersInAnyOrder_data()
{
    QTest::addColumn<QStringList>("order");   // the quarters as they are saved
    QTest::addColumn<qint64>("third");        // the typed spending of Quý III, units
    QTest::addColumn<qint64>("fourth");       // of Quý IV
    QTest::addColumn<QStringList>("want");
    const QString q3 = QStringLiteral("Quý III"), q4 = QStringLiteral("Quý IV");
    const QStringList asMoved{q3 + "|" + kKp + "|500", q3 + "|" + kFee + "|6000", q3 + "|" + kAid + "|-2000",
                              q4 + "|" + kKp + "|8000"};
    QTest::newRow("III, then IV") << QStringList{q3, q4} << qint64(4500) << qint64(8000) << asMoved;
    QTest::newRow("IV, then III") << QStringList{q4, q3} << qint64(4500) << qint64(8000) << asMoved;
    // A total typed above or below what the quarter moved: the difference
    // on the default source (500 - 1.500 in Quý III).
    QTest::newRow("IV typed 9.000, saved first")
        << QStringList{q4, q3} << qint64(4500) << qint64(9000)
        << QStringList{q3 + "|" + kKp + "|500", q3 + "|" + kFee + "|6000", q3 + "|" + kAid + "|-2000",
                       q4 + "|" + kKp + "|9000"};
    QTest::newRow("III typed 3.000, saved last")
        << QStringList{q4, q3} << qint64(3000) << qint64(8000)
        << QStringList{q3 + "|" + kKp + "|-1000", q3 + "|" + kFee + "|6000", q3 + "|" + kAid + "|-2000",
                       q4 + "|" + kKp + "|8000"};
}

void TestClosingByPeriod::quartersInAnyOrder()
{
    QFETCH(QStringList, order);
    QFETCH(qint64, third);
    QFETCH(qint64, fourth);
    QFETCH(QStringList, want);
    QList<qint64> ids;
    for (const QString &period : order) {
        ids << saved(period, period == QStringLiteral("Quý III") ? third : fourth);
        QVERIFY(ids.last() > 0);
    }
    QCOMPARE(closingLines(), want);
    // One voucher per quarter, of the typed total.
    QCOMPARE(rowTexts(app().DulieuTCCD, QStringLiteral("SELECT tsovnd / 1000 FROM chungtu WHERE sohieuct LIKE 'KC %' "
                                                       "ORDER BY ngayctchuan")),
             (QStringList{QString::number(third), QString::number(fourth)}));

    // "Ghi lại tất cả" over the register writes the same lines.
    NSCDSession s;
    s.context() = context("xem", QString());
    QVERIFY(s.open());
    const NSCDResaveResult r = s.resaveAll(ids, {});
    s.close();
    QVERIFY2(r.ok && r.saved == 2, qPrintable(r.error + r.reasons.join(QStringLiteral(" | "))));
    QCOMPARE(closingLines(), want);
}

QTEST_MAIN(TestClosingByPeriod)
#include "tst_closingbyperiod.moc"
