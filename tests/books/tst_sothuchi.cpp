/*
 * Builds a small ledger, has Lapsothuchi turn it into book rows, and compares those rows and the
 * rendered volumes with worked figures. The fixture is made anew before each test and deleted
 * after it, so no test sees another's rows. Vouchers are entered through dong() and the period
 * comes from ky(); dongso() reads back what the last Lapsothuchi call prepared, so that call has
 * to come first.
 */
#include "BookFixture.h"

#include "books/Inthuchi.h"
#include "books/Sothuchi.h"
#include "platform/report/ReportControl.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

// Year 2026 of a grassroots union: an opening of item 26, receipts and
// payments before May and in May.
class TestSothuchi : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void rowsOfMay();
    void periodFromJanuary();
    void unitFilterEitherSide_data();
    void unitFilterEitherSide();
    void volumesRender_data();
    void volumesRender();

private:
    DataSetFixture *m_set = nullptr;
};

namespace {

// The item decides the side: from "27" up the line is a payment, 6612 against 1111, and below it a
// receipt, 1111 against 4612. The comparison is on text, so it needs items of two digits. A giam
// of 1 marks a reducing line. The extra fields go in first, so the three keys set here win over
// the same keys in them.
void dong(const QString &ngay, const QString &so, const QString &muc, qint64 vnd, int giam = 0,
          const QVariantMap &them = {})
{
    QVariantMap m = them;
    m["MucNSCD"] = muc;
    m["TieumucNSCD"] = "01";
    m["idNSCD"] = giam;
    chungtu(ngay, muc >= "27" ? 2 : 1, so, muc >= "27" ? "6612" : "1111", muc >= "27" ? "1111" : "4612", vnd, m);
}

DieukienSo ky(const QString &dau, const QString &cuoi)
{
    DieukienSo dk;
    dk.maso = maso::Thuchicdcs;
    dk.ngaydau = dau;
    dk.ngaycuoi = cuoi;
    return dk;
}

// Rows in print order: group|no|voucher|item|amount.
QStringList dongso()
{
    QSqlQuery q = app().DulieuHT.query(Nguonsothuchi());
    QStringList out;
    while (q.next())
        out << QStringList{q.value("mucnsnn").toString(), q.value("chitietctid").toString(),
                           q.value("sohieuct").toString(), q.value("mucnscd").toString(),
                           q.value("tongsovnd").toString()}
                   .join('|');
    return out;
}

} // namespace

void TestSothuchi::init()
{
    m_set = new DataSetFixture("dulieu", [] {
        app().Niendo = "2026";
        sodu("1111", 5000000, 0, {{"mucNSCD", "26"}, {"tieumucNSCD", "00"}});
        dong("20260210", "PT01", "23", 1000000);
        dong("20260211", "PT02", "23", 100000, 1);
        dong("20260212", "PC01", "27", 200000);
        dong("20260213", "PC02", "30", 500000);
        dong("20260505", "PT03", "22", 300000, 0, {{"Tenphongbanco", "Tổ O'Hara"}});
        dong("20260506", "PC03", "30", 40000, 0, {{"Tenphongbanno", "Tổ B"}});
        dong("20260506", "PC04", "28", 70000, 1);
        // Entered after the vouchers of 5 and 6 May, yet expected ahead of PT03, so rows left in
        // entry order would fail.
        dong("20260504", "PT04", "23", 20000, 1);
        // Item 41 falls inside May but is expected in no list, unlike item 30, which is kept
        // within the period.
        dong("20260507", "PX01", "41", 99000);
        return true;
    });
    QVERIFY(m_set->isValid());
    app().Niendo = "2026";
}

void TestSothuchi::cleanup()
{
    delete m_set;
    m_set = nullptr;
}

// Opening = 5000 + (1000 - 100) - 200: item 30 and later items stay out;
// reducing lines count negative; each group numbered from 1.
void TestSothuchi::rowsOfMay()
{
    KetquaSo kq;
    QString loi;
    QVERIFY2(Lapsothuchi(ky("20260501", "20260531"), &kq, &loi), qPrintable(loi));
    // These are the opening balance, the net receipts before May (1000000 - 100000) and the
    // payments before May. The first row then carries 5000000 + 900000 - 200000 = 5700000.
    QCOMPARE(kq.Dunodauvnd, 5000000);
    QCOMPARE(kq.Ducodauvnd, 900000);
    QCOMPARE(kq.Ducodaunt, 200000);
    QCOMPARE(dongso(), QStringList({"1|1||26|5700000", "1|2|PT04|23|-20000", "1|3|PT03|22|300000",
                                    "2|1|PC03|30|40000", "2|2|PC04|28|-70000"}));
}

// The first voucher is dated 10 February, so January leaves just the opening row, numbered 1 and
// without a voucher.
void TestSothuchi::periodFromJanuary()
{
    KetquaSo kq;
    QString loi;
    QVERIFY2(Lapsothuchi(ky("20260101", "20260131"), &kq, &loi), qPrintable(loi));
    QCOMPARE(dongso(), QStringList({"1|1||26|5000000"}));
}

// The empty string at the head of each list is the opening row, which stays whatever the filter.
// PT03 holds its unit on the credit side, PC03 on the debit side. As a pattern, "Tổ %" would match
// both; taken literally it matches neither. An empty box filters nothing, even with the filter on.
void TestSothuchi::unitFilterEitherSide_data()
{
    QTest::addColumn<QString>("donvi");
    QTest::addColumn<QStringList>("chungtu");
    QTest::newRow("credit side, apostrophe") << " Tổ O'Hara " << QStringList{"", "PT03"};
    QTest::newRow("debit side") << "Tổ B" << QStringList{"", "PC03"};
    QTest::newRow("other letter case") << "tổ o'HARA" << QStringList{"", "PT03"};
    QTest::newRow("other case, Vietnamese capitals") << "TỔ B" << QStringList{"", "PC03"};
    QTest::newRow("wildcard taken literally") << "Tổ %" << QStringList{""};
    QTest::newRow("empty box") << "" << QStringList{"", "PT04", "PT03", "PC03", "PC04"};
}

void TestSothuchi::unitFilterEitherSide()
{
    QFETCH(QString, donvi);
    QFETCH(QStringList, chungtu);
    DieukienSo dk = ky("20260501", "20260531");
    dk.locPhongban = true;
    dk.phongban = donvi;
    QString loi;
    QVERIFY2(Lapsothuchi(dk, nullptr, &loi), qPrintable(loi));
    QStringList so;
    for (const QString &d : dongso())
        so << d.section('|', 2, 2);
    QCOMPARE(so, chungtu);
}

void TestSothuchi::volumesRender_data()
{
    QTest::addColumn<int>("tap");
    QTest::newRow("1") << 1;
    QTest::newRow("2") << 2;
    QTest::newRow("3") << 3;
}

// With DUMARET_PDF_DIR set the pages are also written there to be looked at.
void TestSothuchi::volumesRender()
{
    QFETCH(int, tap);
    QString loi;
    QVERIFY2(Lapsothuchi(ky("20260501", "20260531"), nullptr, &loi), qPrintable(loi));
    const QString tep = Tenmauthuchi(tap);
    QVERIFY(chepMau(tep));
    ThongtinIn tt = thongtinKy();
    tt.Nguoilapbaocaoin = "Nguyễn Văn A";
    tt.Thutruongin = "Lê Văn C";
    LuachonIn lc;
    lc.Tenkyin = "Tháng 5 - 2026";
    ReportControl rc;
    QVERIFY(Datbaocaothuchi(rc, tap, tt, lc));
    QCOMPARE(rc.windowTitle(), QString("So thu chi ngan sach cong doan co so (Tap %1)").arg(tap));
    report::PageModel pages;
    QVERIFY2(rc.renderPages(&pages), qPrintable(rc.lastError()));
    // The period has to be one whole text on the first page, since contains on a list compares
    // complete entries.
    QVERIFY(pages.pageTexts(0).contains("Tháng 5 - 2026"));
    QCOMPARE(catMat(pages, tieudeIn(rc)), QStringList());
    const QString pdf = qEnvironmentVariable("DUMARET_PDF_DIR");
    if (!pdf.isEmpty())
        QVERIFY2(rc.renderPdf(pdf + "/" + QFileInfo(tep).baseName() + ".pdf"), qPrintable(rc.lastError()));
}

QTEST_MAIN(TestSothuchi)
#include "tst_sothuchi.moc"
