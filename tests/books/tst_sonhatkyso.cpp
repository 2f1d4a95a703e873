/*
 * Checks the journal-ledger from its account list down to its printed volumes. Each test starts
 * from a fresh set of balances and vouchers: Dstaikhoan3so turns them into short account keys,
 * Cotnhatky lays the keys out as the columns of one build, and Lapnhatkysocai writes the rows to
 * the soquytienmat table. The rows are then read back through Nguonnhatky, or printed by volume
 * through Datbaocaonhatky or the book window. A new build replaces the rows of the one before, so
 * a test must read or print a build before making the next.
 */
#include "BookFixture.h"

#include "books/Innhatkyso.h"
#include "books/Sonhatkyso.h"
#include "books/ui/FrmInso.h"
#include "platform/report/ReportControl.h"
#include "session/AppState.h"

#include <QDir>
#include <QFile>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QtTest>

// A small year 2026: opening balances of 111, 112 and an off-balance 001,
// one line before May and a few in May.
class TestSonhatkyso : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void accountListReadAtPrint();
    void keyWithQuote();
    void furtherBuild_data();
    void furtherBuild();
    void columnsOfTheBook();
    void partyFilterKeepsLines();
    void summaryEntries();
    void accountsPast29GetVolumes();
    void badPeriodChangesNothing();
    void everyVolumePrints_data();
    void everyVolumePrints();
    void printedFirstVolume();
    void windowPrintsTickedVolumes();
    void windowPrintsFurtherBuild();

private:
    // Owned by the test object. Qt runs init and cleanup around each test function and each data
    // row, so every run gets a newly made set.
    DataSetFixture *m_set = nullptr;
};

namespace {

// The lines and balances of these tests name their parties on both sides.
void chungtuNk(const QString &ngay, int loai, const QString &so, const QString &no, const QString &co, qint64 vnd,
             const QString &dtno = {}, const QString &dtco = {})
{
    ::chungtu(ngay, loai, so, no, co, vnd, {{"Tendoituongno", dtno}, {"Tendoituongco", dtco}});
}

void soduNk(const QString &tk, qint64 no, qint64 co, const QString &doituong = {})
{
    ::sodu(tk, no, co, {{"tendoituong", doituong}});
}

// February's voucher falls before this period and goes into the opening row; June's falls after it
// and must not show anywhere.
DieukienSo thang5()
{
    DieukienSo dk;
    dk.maso = maso::Nhatkysocai;
    dk.ngaydau = "20260501";
    dk.ngaycuoi = "20260531";
    return dk;
}

// Rows in print order: no|description|TM01|SODUTM01|TM02|SODUTM02|TM03|SODUTM03|TM04|SODUTM04|TM05|SODUTM05.
QStringList dongso(const QStringList &cot, const QString &them = {})
{
    // Nguonnhatky fills thamso with the values its SQL expects, so the text and the list have to
    // come from the same call.
    QVariantList thamso;
    const QString nguon = Nguonnhatky(cot, &thamso);
    QSqlQuery q = app().DulieuHT.query(nguon, thamso);
    QStringList out;
    while (q.next()) {
        QStringList r = {q.value("chitietctid").toString(), q.value("diengiai").toString()};
        // TM holds the debit side of a column and SODUTM the credit side. The padding to two
        // digits makes k = 1 read TM01 and SODUTM01.
        for (int k = 1; k <= 5; ++k)
            r << q.value(QString("TM%1").arg(k, 2, 10, QChar('0'))).toString()
              << q.value(QString("SODUTM%1").arg(k, 2, 10, QChar('0'))).toString();
        if (!them.isEmpty())
            r << q.value(them).toString();
        out << r.join('|');
    }
    return out;
}

} // namespace

void TestSonhatkyso::init()
{
    // Changing an amount here moves many expected figures. For account 111 in May: opening
    // 1,000,000 + 500,000 = 1,500,000, debits 300,000 + 50,000 = 350,000, credits 200,000 + 50,000
    // = 250,000, closing 1,600,000.
    m_set = new DataSetFixture("dulieu", [] {
        app().Niendo = "2026";
        soduNk("1111", 1000000, 0, "Ông X");
        soduNk("1121", 2000000, 0);
        soduNk("4311", 0, 3000000);
        soduNk("0081", 70000, 0);
        chungtuNk("20260210", 1, "PT01", "1111", "4311", 500000);
        chungtuNk("20260505", 1, "PT02", "1111", "1121", 300000, "Ông X");
        chungtuNk("20260506", 2, "PC01", "6612", "1111", 200000, "", "Bà Y");
        // Both accounts shorten to 111, so this one line must fill the debit and the credit side
        // of the same column.
        chungtuNk("20260507", 3, "DC01", "1111", "1112", 50000);
        chungtuNk("20260601", 2, "PC02", "6612", "1111", 999000);
        return true;
    });
    QVERIFY(m_set->isValid());
    app().Niendo = "2026";
}

void TestSonhatkyso::cleanup()
{
    delete m_set;
    m_set = nullptr;
}

void TestSonhatkyso::accountListReadAtPrint()
{
    // A key is the first three characters of an account, each listed once: 1111 and 1112 give one
    // 111. Off-balance accounts, which begin with 00, get the prefix NB, so 0081 becomes NB008 and
    // sorts after the numbered accounts.
    QCOMPARE(Dstaikhoan3so(), QStringList({"111", "112", "431", "661", "NB008"}));
    chungtuNk("20260520", 1, "PT09", "1111", "5111", 10);
    QCOMPARE(Dstaikhoan3so(), QStringList({"111", "112", "431", "511", "661", "NB008"}));
    // Spaces around an account are dropped before it is shortened: "  3311 " gives 331 and " 0011"
    // gives NB001.
    chungtuNk("20260521", 1, "PT10", "  3311 ", " 0011", 10);
    // An account shorter than three characters stays as it is. The order is that of text, not of
    // numbers, so 21 stands between 112 and 331.
    soduNk(" 21", 5, 0);
    QCOMPARE(Dstaikhoan3so(), QStringList({"111", "112", "21", "331", "431", "511", "661", "NB001", "NB008"}));
}

// Keys come from the data: one with a quote is a column like any other.
void TestSonhatkyso::keyWithQuote()
{
    chungtuNk("20260508", 1, "PT05", "1'15", "1111", 7000);
    const QStringList ds = Dstaikhoan3so();
    // The quote character sorts before the digits, which puts 1'1 ahead of 111 and makes it column
    // 01.
    QCOMPARE(ds.value(0), QString("1'1"));
    QString loi;
    QVERIFY2(Lapnhatkysocai(thang5(), Cotnhatky(ds, 0), nullptr, &loi), qPrintable(loi));
    // The debit of 7,000 is in column 01 (1'1) and the credit in column 02 (111). The number is 5
    // because the opening row and the three earlier May lines come first.
    QCOMPARE(dongso(Cotnhatky(ds, 0)).filter("Dòng PT05"), QStringList({"5|Dòng PT05|7000|0|0|7000|0|0|0|0|0|0"}));
}

void TestSonhatkyso::furtherBuild_data()
{
    QTest::addColumn<bool>("nhom");
    QTest::addRow("one opening row") << false;
    QTest::addRow("an opening row per party") << true;
}

// A further build fills the columns of the accounts past the 29th (column
// 01 stays empty), whether its rows are built anew or only its opening
// rows are changed over the first build's lines.
void TestSonhatkyso::furtherBuild()
{
    QFETCH(bool, nhom);
    QStringList ds = Dstaikhoan3so();
    // Inserting 26 filler keys at index 3 pushes 661 from index 3 to 29 and NB008 from 4 to 30.
    // These two are then the only accounts left for the second build.
    for (int i = 0; ds.size() < 31; ++i)
        ds.insert(3, QString::number(200 + i));
    QCOMPARE(ds.value(29), QString("661"));
    DieukienSo dk = thang5();
    // The party text stays empty, so this asks for rows by party without choosing one.
    dk.locDoituong = nhom;
    QString loi;
    QVERIFY2(Lapnhatkysocai(dk, Cotnhatky(ds, 1), nullptr, &loi), qPrintable(loi));
    const QStringList moi = dongso(Cotnhatky(ds, 1), "tendoituong");
    // 661 is in column 02 and 008 in column 03, hence the 70,000 in TM03 and the 200,000 in TM02.
    // PT02 and DC01 touch neither account but keep their rows with zeros.
    if (!nhom)
        QCOMPARE(moi, QStringList({
                          "1|Số dư đầu kỳ|0|0|0|0|70000|0|0|0|0|0|",
                          "2|Dòng PT02|0|0|0|0|0|0|0|0|0|0|",
                          "3|Dòng PC01|0|0|200000|0|0|0|0|0|0|0|",
                          "4|Dòng DC01|0|0|0|0|0|0|0|0|0|0|",
                      }));
    else
        QVERIFY(moi.filter("Số dư đầu kỳ").size() > 1);
    // The first build overwrites the table, and its opening row belongs to other accounts. Reading
    // it with the second build's columns must therefore differ from moi, which proves that the
    // next call really does something.
    QVERIFY2(Lapnhatkysocai(dk, Cotnhatky(ds, 0), nullptr, &loi), qPrintable(loi));
    QVERIFY(dongso(Cotnhatky(ds, 1), "tendoituong") != moi);
    // Only the opening rows need changing, because the amounts of the lines are worked out for the
    // requested columns when they are read.
    QVERIFY2(Doicotnhatky(dk, Cotnhatky(ds, 1), &loi), qPrintable(loi));
    QCOMPARE(dongso(Cotnhatky(ds, 1), "tendoituong"), moi);
}

void TestSonhatkyso::columnsOfTheBook()
{
    const QStringList cot = Cotnhatky(Dstaikhoan3so(), 0);
    // A build has 29 columns even when there are only five accounts.
    QCOMPARE(cot.size(), 29);
    // The NB prefix belongs to the list only; the column carries the plain account 008.
    QCOMPARE(cot.value(4), QString("008"));
    qint64 n = 0;
    QString loi;
    QVERIFY2(Lapnhatkysocai(thang5(), cot, &n, &loi), qPrintable(loi));
    // One opening row and three May lines.
    QCOMPARE(n, qint64(4));
    // Opening: 111 = 1,000,000 + February's 500,000; movements since 1 January in SPSDK.
    QCOMPARE(dongso(cot), QStringList({
                           "1|Số dư đầu kỳ|1500000|0|2000000|0|0|3500000|0|0|70000|0",
                           "2|Dòng PT02|300000|0|0|300000|0|0|0|0|0|0",
                           "3|Dòng PC01|0|200000|0|0|0|0|200000|0|0|0",
                           "4|Dòng DC01|50000|50000|0|0|0|0|0|0|0|0",
                       }));
    // Row 1 is the opening row. PT01 of February debits 111 (column 01) and credits 431 (column
    // 03), 500,000 each; nothing moved on 112 between 1 January and the period, so column 02 has
    // 0.
    QSqlQuery q = app().DulieuHT.query("SELECT SPSDKnoTM01, SPSDKcoTM03, SPSDKnoTM02 FROM soquytienmat WHERE chitietctid = 1");
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toLongLong(), 500000);
    QCOMPARE(q.value(1).toLongLong(), 500000);
    QCOMPARE(q.value(2).toLongLong(), 0);
}

void TestSonhatkyso::partyFilterKeepsLines()
{
    DieukienSo dk = thang5();
    dk.locDoituong = true;
    // Part of the name is enough: this text finds "Ông X".
    dk.doituong = "Ông";
    QString loi;
    QVERIFY2(Lapnhatkysocai(dk, Cotnhatky(Dstaikhoan3so(), 0), nullptr, &loi), qPrintable(loi));
    // The opening is 1,000,000 and not 1,500,000, because February's PT01 names no party and is
    // left out of the filtered balance.
    QCOMPARE(dongso(Cotnhatky(Dstaikhoan3so(), 0), "tendoituong"), QStringList({
                                        "1|Số dư đầu kỳ|1000000|0|0|0|0|0|0|0|0|0|Ông X",
                                        "2|Dòng PT02|300000|0|0|300000|0|0|0|0|0|0|",
                                    }));
    // "Bà Y" stands only on the credit side of PC01, so a filter that looked at the debit side
    // alone would find no line.
    dk.doituong = "Y";
    QVERIFY2(Lapnhatkysocai(dk, Cotnhatky(Dstaikhoan3so(), 0), nullptr, &loi), qPrintable(loi));
    QVERIFY(dongso(Cotnhatky(Dstaikhoan3so(), 0)).filter("Dòng PC01").size() == 1); // the credit side's party matches
    QCOMPARE(dongso(Cotnhatky(Dstaikhoan3so(), 0)).filter("Dòng").size(), 1);
}

// "In bút toán tổng hợp": the lines come from the vouchers' summary
// entries, the opening rows are the same.
void TestSonhatkyso::summaryEntries()
{
    // Only PT02 gets a summary entry. The id is looked up by voucher number because the entry has
    // to point at the stored voucher.
    QVERIFY(DataSetFixture::run(app().DulieuTCCD,
                                "INSERT INTO tonghopchitietct (idct, chitietctid, Matkno, Matkco, Diengiai, Sotienvnd) "
                                "SELECT id, 1, '1111', '1121', 'Tổng hợp PT02', 300000 FROM chungtu WHERE sohieuct = 'PT02'"));
    DieukienSo dk = thang5();
    const QStringList cot = Cotnhatky(Dstaikhoan3so(), 0);
    QString loi;
    QVERIFY2(Lapnhatkysocai(dk, cot, nullptr, &loi), qPrintable(loi));
    const QStringList chitiet = dongso(cot);
    dk.tonghop = true;
    QVERIFY2(Lapnhatkysocai(dk, cot, nullptr, &loi), qPrintable(loi));
    const QStringList tonghop = dongso(cot);
    QCOMPARE(tonghop.first(), chitiet.first());
    // PC01 and DC01 have no summary entry and so vanish from this form of the book; they don't
    // fall back to their voucher lines.
    QCOMPARE(tonghop.mid(1), QStringList({"2|Tổng hợp PT02|300000|0|0|300000|0|0|0|0|0|0"}));
}

void TestSonhatkyso::accountsPast29GetVolumes()
{
    QStringList ds;
    // 35 accounts, 100 to 134: the first build takes 29 of them and leaves 129 to 134 for a
    // second.
    for (int i = 0; i < 35; ++i)
        ds << QString::number(100 + i);
    const QVector<TapNhatky> taps = Chiatapnhatky(ds);
    QStringList moi;
    for (const TapNhatky &t : taps)
        moi += t.taikhoan;
    // Joined in order, the volumes must give back the list exactly, with no account lost, repeated
    // or moved.
    QCOMPARE(moi, ds);
    // Volume 1 takes one account and volumes 2 to 8 take four each, 1 + 7 * 4 = 29. The six
    // accounts left fill volume 9 with four and volume 10 with two.
    QCOMPARE(taps.size(), 10);
    QCOMPARE(taps[0].tieude(), QString("Tập 1 (100)"));
    QCOMPARE(taps[1].tieude(), QString("Tập 2 (101-102-103-104)"));
    QCOMPARE(taps[8].tieude(), QString("Tập 9 (129-130-131-132)"));
    // lan counts builds from 0. Volume 9 opens the second build and uses layout 2, since column
    // 01, the one layout 1 prints, stays empty there.
    QCOMPARE(taps[8].lan, 1);
    QCOMPARE(taps[8].mau, 2);
    QCOMPARE(taps[9].taikhoan, QStringList({"133", "134"}));
    const QStringList cot = Cotnhatky(ds, 1);
    QCOMPARE(cot.value(0), QString());
    QCOMPARE(cot.value(1), QString("129"));
    // Columns 02 to 07 carry the six remaining accounts, so index 6 is the last one in use and
    // index 7 is empty.
    QCOMPARE(cot.value(6), QString("134"));
    QCOMPARE(cot.value(7), QString());
}

void TestSonhatkyso::badPeriodChangesNothing()
{
    QString loi;
    // A good build first, so that there are rows which the refused call could damage.
    QVERIFY(Lapnhatkysocai(thang5(), Cotnhatky(Dstaikhoan3so(), 0), nullptr, &loi));
    DieukienSo dk = thang5();
    dk.ngaycuoi.clear();
    QVERIFY(!Lapnhatkysocai(dk, Cotnhatky(Dstaikhoan3so(), 0), nullptr, &loi));
    QVERIFY(!loi.isEmpty());
    // Still the opening row and three lines: the missing end date is refused before the table
    // changes.
    QCOMPARE(dongso(Cotnhatky(Dstaikhoan3so(), 0)).size(), 4);
}

void TestSonhatkyso::everyVolumePrints_data()
{
    QTest::addColumn<int>("mau");
    QTest::addColumn<bool>("rutgon");
    for (int m = 1; m <= 8; ++m) {
        QTest::addRow("%d full", m) << m << false;
        // Layout 1 has no compact row here; printedFirstVolume prints it with the compact flag
        // set.
        if (m > 1)
            QTest::addRow("%d compact", m) << m << true;
    }
}

// Every volume layout prints the figures of its own columns: each account
// of the list has an opening balance and one line in May.
void TestSonhatkyso::everyVolumePrints()
{
    QFETCH(int, mau);
    QFETCH(bool, rutgon);
    QStringList ds;
    for (int i = 0; i < 29; ++i)
        ds << QString::number(111 + i);
    // Accounts 111 and 112 (k = 0 and 1) have their figures from init. For k = 3 the account is
    // 114, in column 04, with an opening of 40,000 and voucher X4 of 4,000.
    for (int k = 2; k < 29; ++k) {
        soduNk(ds[k] + "1", (k + 1) * 10000, 0);
        chungtuNk("20260515", 1, QString("X%1").arg(k + 1), ds[k] + "1", "1111", (k + 1) * 1000);
    }
    QVERIFY(Lapnhatkysocai(thang5(), Cotnhatky(ds, 0), nullptr, nullptr));
    const TapNhatky tap = Chiatapnhatky(ds).value(mau - 1);
    QCOMPARE(tap.mau, mau);
    QVERIFY(chepMau(Tenmaunhatky(mau, rutgon)));
    ReportControl rc;
    LuachonIn lc;
    lc.Tenkyin = "Tháng 5 - 2026";
    QVERIFY(Datbaocaonhatky(rc, tap, thongtinKy(), lc, rutgon));
    report::PageModel pages;
    QVERIFY2(rc.renderPages(&pages), qPrintable(rc.lastError()));
    QCOMPARE(catMat(pages, tieudeIn(rc)), QStringList());
    // With DUMARET_PDF_DIR set the pages are also written there to be looked at.
    const QString pdf = qEnvironmentVariable("DUMARET_PDF_DIR");
    if (!pdf.isEmpty())
        QVERIFY2(rc.renderPdf(pdf + '/' + QTest::currentDataTag() + ".pdf"), qPrintable(rc.lastError()));
    QStringList t;
    for (int i = 0; i < pages.pageCount(); ++i)
        t += pages.pageTexts(i);
    QVERIFY(t.contains("Tài khoản " + tap.taikhoan.first()));
    // The compact form leaves out lines that touch none of the volume's accounts, while the full
    // form prints every line of the period.
    QCOMPARE(t.contains("Dòng PT02"), !rutgon || mau <= 2); // PT02 credits 112, column 02
    QCOMPARE(t.contains("Dòng X4"), !rutgon || mau == 2); // 114, column 04
    // Opening, movements and closing of each column (in thousands): 111 and
    // 112 from the fixture, account k with (k+1)*10 opening and (k+1) in May.
    QStringList dau, ps, cuoi;
    if (mau == 1) {
        // Credits of 111 in thousands: PC01 200, DC01 50, and the sum of 3 to 29 for the X
        // vouchers, which is 432.
        const int co = 200 + 50 + (3 + 29) * 27 / 2; // 682
        dau << "1.500";
        ps << QString::number(300 + co) << "350" << QString::number(co); // lines' total first
        // 1,500 + 350 - 682 = 1,168, printed with a dot between the thousands.
        cuoi << "1.168";
    }
    for (int c = 0; mau > 1 && c < 4; ++c) {
        // Layout 2 shows k = 1 to 4 and layout 8 shows k = 25 to 28, four accounts in each layout
        // after the first.
        const int k = 4 * (mau - 2) + 1 + c;
        // Account 112 is the exception to the formula below: it opens with 2,000 and only PT02
        // credits it, by 300.
        if (k == 1) {
            dau << "2.000";
            ps << "0" << "300";
            cuoi << "1.700";
            continue;
        }
        dau << QString::number((k + 1) * 10);
        ps << QString::number(k + 1) << "0";
        // (k + 1) * 10 of opening plus (k + 1) of debits, so account 114 closes at 44.
        cuoi << QString::number((k + 1) * 11);
        QVERIFY(t.contains(QString("Dòng X%1").arg(k + 1)));
    }
    // Takes the n texts that follow the first occurrence of a label, which relies on the figures
    // of a row coming right after its label. A missing label gives index -1, and the slice then
    // starts at the first text.
    auto hang = [&](const QString &nhan, qsizetype n) { return t.mid(t.indexOf(nhan) + 1, n); };
    QCOMPARE(hang("Số dư đầu kỳ", dau.size()), dau);
    QCOMPARE(hang("Cộng phát sinh", ps.size()), ps);
    QCOMPARE(hang("Số dư cuối kỳ", cuoi.size()), cuoi);
}

void TestSonhatkyso::printedFirstVolume()
{
    QVERIFY(Lapnhatkysocai(thang5(), Cotnhatky(Dstaikhoan3so(), 0), nullptr, nullptr));
    QVERIFY(chepMau("brnhatkysocaim.rpt"));
    ThongtinIn tt;
    tt.Nguoilapbaocaoin = "Người Ghi";
    LuachonIn lc;
    lc.Tenkyin = "Tháng 5 - 2026";
    ReportControl rc;
    QVERIFY(Datbaocaonhatky(rc, Chiatapnhatky(Dstaikhoan3so()).first(), tt, lc, true));
    QCOMPARE(rc.windowTitle(), QString("Nhat ky so cai (Tap 1)"));
    QCOMPARE(rc.formula(1), QString("lblcot1 = 'Tài khoản 111'"));
    report::PageModel pages;
    QVERIFY2(rc.renderPages(&pages), qPrintable(rc.lastError()));
    const QStringList t = pages.pageTexts(0);
    auto dong = [&](const QString &nhan) { return t.mid(t.indexOf(nhan) + 1, 2); };
    QCOMPARE(dong("Số dư đầu kỳ").first(), QString("1.500"));
    // The total of all lines comes first, 300 + 200 + 50 = 550, and then the debits of 111, 300 +
    // 50 = 350.
    QCOMPARE(dong("Cộng phát sinh"), QStringList({"550", "350"}));
    // Since 1 January: debits 500 + 350 = 850 and credits 200 + 50 = 250. This row has no total of
    // lines in front.
    QCOMPARE(dong("Luỹ kế từ đầu năm"), QStringList({"850", "250"}));
    QCOMPARE(dong("Số dư cuối kỳ").first(), QString("1.600"));
    QVERIFY(t.contains("Người Ghi"));
}

namespace {

// The book window prints May of the journal-ledger with volume 1 (ticked
// when the window opens) and volume `so` ticked; *previews receives the
// position (left, top) of each preview opened.
void inThang5(FrmInso &w, int so, QList<QPoint> *previews)
{
    // The templates must be in place before the print. Volumes 2 and 9 both use layout 2, so these
    // two files serve both callers.
    QVERIFY(chepMau("brnhatkysocaim.rpt"));
    QVERIFY(chepMau("brnhatkysocai2mRG.rpt"));
    app().Dungtaikhoan = true;
    // Catches the previews, so that only their positions are noted. The opener is shared by all
    // reports and points at the caller's list, hence the reset after the print.
    ReportControl::setPreviewOpener(
        [previews](const report::PageModel &, int left, int top) { previews->append(QPoint(left, top)); });
    auto *list = w.findChild<QListWidget *>("List1");
    const auto hang = list->findItems("Nhật ký - Sổ cái", Qt::MatchExactly);
    QVERIFY(!hang.isEmpty());
    w.chonSo(list->row(hang.first()));
    w.show();
    // A child widget counts as visible only once its window is shown, so this check has to follow
    // show().
    QVERIFY(w.findChild<QWidget *>("Frametap")->isVisible());
    // The summary entries are preset; these prints read the voucher lines.
    QVERIFY(w.findChild<QRadioButton *>("Optioninsotonghop")->isChecked());
    w.findChild<QRadioButton *>("Optioninsochitiet")->setChecked(true);
    auto *hop1 = w.findChild<QCheckBox *>("Check1");
    auto *hop = w.findChild<QCheckBox *>(QString("Check%1").arg(so));
    QVERIFY(hop1 && hop);
    QVERIFY(hop1->isChecked());
    hop->setChecked(true);
    auto *thang = w.findChild<QLineEdit *>("Txtthang");
    // The month is typed as a user would do it, so the field's own key handling turns "t5" into
    // the period.
    thang->setFocus();
    QTest::keyClicks(thang, "t5");
    QTest::keyClick(thang, Qt::Key_Return);
    w.CmdinClick();
    ReportControl::setPreviewOpener(nullptr);
    // Printing clears the ticks of the volumes it has printed.
    QVERIFY(!hop1->isChecked() && !hop->isChecked());
}

} // namespace

void TestSonhatkyso::windowPrintsTickedVolumes()
{
    MessageRecorder messages;
    QList<QPoint> previews;
    FrmInso w;
    inThang5(w, 2, &previews);
    QCOMPARE(messages.texts, QStringList());
    // The second volume's preview 50 down and 40 right of the first.
    QCOMPARE(previews, QList<QPoint>({QPoint(150, 80), QPoint(190, 130)}));
    QCOMPARE(w.findChild<QCheckBox *>("Check2")->text(), QString("Tập 2 (112-431-661-NB008)"));
    // The window keeps one report, so after the run it shows the volume printed last.
    QCOMPARE(w.report().windowTitle(), QString("Nhat ky so cai (Tap 2)"));
    QVERIFY(w.report().lastPages().pageTexts(0).contains("Tài khoản 008"));
}

// With 32 accounts, volume 9 is of the second build: its figures come from
// the lines of the first build and its own opening columns.
void TestSonhatkyso::windowPrintsFurtherBuild()
{
    // Accounts 2001 to 2261 give the keys 200 to 226. With 111 and 112 they fill the 29 columns of
    // the first build and push 431, 661 and NB008 into the second.
    for (int i = 0; i < 27; ++i)
        soduNk(QString::number(2001 + 10 * i), 1000, 0);
    MessageRecorder messages;
    QList<QPoint> previews;
    FrmInso w;
    inThang5(w, 9, &previews);
    QCOMPARE(messages.texts, QStringList());
    QCOMPARE(previews.size(), 2);
    QCOMPARE(w.findChild<QCheckBox *>("Check9")->text(), QString("Tập 9 (431-661-NB008)"));
    QCOMPARE(w.report().windowTitle(), QString("Nhat ky so cai (Tap 9)"));
    const QStringList t = w.report().lastPages().pageTexts(0);
    // PC01 debits 661, while PT02 touches only 111 and 112 and is left out of this volume.
    QVERIFY(t.contains("Dòng PC01") && !t.contains("Dòng PT02"));
    // 431 opens with 3,000 + 500 from PT01 = 3,500 and 008 with 70. Account 661 has no opening and
    // prints no text between them.
    QCOMPARE(t.mid(t.indexOf("Số dư đầu kỳ") + 1, 2), QStringList({"3.500", "70"}));
    // A debit and a credit for each of four columns: 431, 661 with the 200 of PC01, 008, and the
    // unused fourth column, which still prints zeros.
    QCOMPARE(t.mid(t.indexOf("Cộng phát sinh") + 1, 8), QStringList({"0", "0", "200", "0", "0", "0", "0", "0"}));
}

QTEST_MAIN(TestSonhatkyso)
#include "tst_sonhatkyso.moc"
