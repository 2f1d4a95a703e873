/*
 * Checks the summary books (trial balance, spending by budget item, B02-H settlement, account
 * summaries) against a handful of vouchers whose totals can be worked out by hand. A test fills a
 * DieukienSo, lap() builds the book from it and dong() reads the built rows back as text. The
 * printing tests go on from the same build: Datbaocaotonghop() sets the report up and
 * ReportControl renders it, while Chonmautonghop() is asked separately which template the options
 * lead to. All data sits in the databases held by app(), so a book has to be built before it is
 * read or printed.
 */
#include "BookFixture.h"

#include "books/Intonghop.h"
#include "books/Sotonghop.h"
#include "platform/report/ReportControl.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>

// A small balanced year 2026 with a chart whose detail accounts are partly
// eligible for the trial balance, spending by budget item and a unit list.
class TestSotonghop : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void trialBalance_data();
    void trialBalance();
    void spendingByItem_data();
    void spendingByItem();
    void settlementB02H();
    void settlementB02HTotalIsItsColumns();
    void summaryByUnitType();
    void templateChoice_data();
    void templateChoice();
    void printedTrialBalance();
    void everyTemplateRenders_data();
    void everyTemplateRenders();

private:
    // Owned by hand: made in init() and deleted in cleanup(), which Qt Test calls around each test
    // function and each data row, so vouchers added by one test do not reach the next.
    DataSetFixture *m_set = nullptr;
};

namespace {

// QVERIFY returns from this helper alone, so a failed insert marks the test as failed while the
// filling goes on. Among accounts longer than three digits, the trial balance test expects those
// with chutat 4 or 5 and none with 3.
void taikhoan(const QString &ma, const QString &ten, const QString &chutat)
{
    QVERIFY(DataSetFixture::run(app().DulieuHTTK, "INSERT INTO taikhoan (mataikhoan, tentaikhoan, chutat) VALUES (?, ?, ?)",
                                {ma, ten, chutat}));
}

// Covers the second quarter unless told otherwise. The days are yyyymmdd text, whose text order is
// also date order. With these defaults PT01 of 10 February lies before the period and PC03 of 1
// July after it.
DieukienSo dieukien(qint16 m, const QString &dau = "20260401", const QString &cuoi = "20260630")
{
    DieukienSo dk;
    dk.maso = m;
    dk.ngaydau = dau;
    dk.ngaycuoi = cuoi;
    return dk;
}

// A failed build is only warned about; callers notice it through the count, which stays at -1
// unless the builder sets it. They ask for more than 0, so an empty book fails them as well.
qint64 lap(const DieukienSo &dk)
{
    qint64 n = -1;
    QString loi;
    if (!Lapsotonghop(dk, &n, &loi))
        qWarning() << loi;
    return n;
}

// The rows the report reads, as "col|col|..." of the named columns.
QStringList dong(const DieukienSo &dk, const QStringList &cot)
{
    // Reads what the last build left, so lap() has to run first with the same conditions. Columns
    // are fetched by name, and a NULL comes out as an empty text that cannot be told from ''.
    QSqlQuery q = app().DulieuHT.query(Nguonsotonghop(dk));
    QStringList out;
    while (q.next()) {
        QStringList r;
        for (const QString &c : cot)
            r << q.value(c).toString();
        out << r.join('|');
    }
    return out;
}

// Closing balance of an account (prefix) straight from the opening
// balances and the lines up to the day.
qint64 cuoiky(const QString &tk, const QString &den, bool boKetchuyen)
{
    Database &tc = app().DulieuTCCD;
    // coalesce keeps the lines that have no IDnganhangno: comparing NULL with 9999 directly would
    // give NULL, and the line would drop out of the sum.
    const QString kc = boKetchuyen ? " AND coalesce(l.IDnganhangno, 0) <> 9999" : "";
    // The prefix takes in the accounts below, so 1121 also gets the 70000 posted to 11211.
    const QString p = tk + '%';
    // Debit less credit, so a credit balance comes out negative. The lines need no first day
    // because the year's opening balance is added in. For 1111 up to 20260630: 1000000 + 500000 +
    // 20000 - 200000 - 300000 = 1020000.
    return tc.scalar("SELECT coalesce(sum(sodudaunamvndno - sodudaunamvndco), 0) FROM sodudaunam WHERE matk LIKE ?",
                     {p}).toLongLong()
        + tc.scalar("SELECT coalesce(sum(l.Sotienvnd), 0) FROM chitietct l JOIN chungtu h ON h.id = l.idct WHERE "
                    "l.Matkno LIKE ? AND h.ngayctchuan <= ?" + kc, {p, den}).toLongLong()
        - tc.scalar("SELECT coalesce(sum(l.Sotienvnd), 0) FROM chitietct l JOIN chungtu h ON h.id = l.idct WHERE "
                    "l.Matkco LIKE ? AND h.ngayctchuan <= ?" + kc, {p, den}).toLongLong();
}

} // namespace

void TestSotonghop::init()
{
    m_set = new DataSetFixture("dulieu", [] {
        app().Niendo = "2026";
        // Emptied first, so that the accounts below are the whole chart and the expected list of
        // trial balance rows can be exact.
        if (!DataSetFixture::run(app().DulieuHTTK, "DELETE FROM taikhoan"))
            return false;
        taikhoan("111", "Tiền mặt", "3");
        taikhoan("1111", "Tiền Việt Nam", "4");
        taikhoan("112", "Tiền gửi", "3");
        taikhoan("1121", "Tiền gửi VND", "4");
        // Gets a posting but no row of its own in the trial balance; its 70000 must show up in
        // 1121 and 112.
        taikhoan("11211", "Tiền gửi kho bạc", "3");
        taikhoan("461", "Nguồn kinh phí", "3");
        taikhoan("4612", "Nguồn năm nay", "5");
        taikhoan("661", "Chi hoạt động", "3");
        taikhoan("6612", "Chi năm nay", "3");
        taikhoan("008", "Dự toán chi", "3");
        taikhoan("0081", "Dự toán chi thường xuyên", "4");
        // The debits of 1000000 and 2000000 equal the credit of 3000000 on 4612. 0081 is off
        // balance and has no counterpart.
        sodu("1111", 1000000, 0);
        sodu("1121", 2000000, 0);
        sodu("4612", 0, 3000000);
        sodu("0081", 500000, 0);
        // Two funding sources on the same state and union items, so a test can tell all spending
        // from the part paid by one source. Loai, Khoan and a unit are given for the state source
        // only.
        const QVariantMap nn = {{"tennguonkinhphino", "Kinh phí Nhà nước"}, {"mucNSNN", "6000"}, {"tieumucNSNN", "6001"},
                                {"Loai", "460"}, {"Khoan", "463"}, {"mucNSCD", "31"}, {"tieumucNSCD", "00"},
                                {"Tenphongbanno", "Phòng B"}};
        const QVariantMap cd = {{"tennguonkinhphino", "Kinh phí CĐ"}, {"mucNSNN", "6000"}, {"tieumucNSNN", "6001"},
                                {"mucNSCD", "31"}, {"tieumucNSCD", "00"}};
        // Before the second quarter, so it belongs to the opening balances and not to the period's
        // turnover.
        chungtu("20260210", 1, "PT01", "1111", "4612", 500000);
        chungtu("20260405", 2, "PC01", "6612", "1111", 200000, nn);
        chungtu("20260410", 2, "PC02", "6612", "1121", 120000, cd);
        // A refund: 6612 is on the credit side, so the source is given in tennguonkinhphico. It
        // has no Loai, Khoan or state sub-item, which keeps it apart from PC01 in the B02-H
        // settlement.
        chungtu("20260415", 2, "GG01", "1111", "6612", 20000, {{"tennguonkinhphico", "Kinh phí Nhà nước"},
                                                             {"mucNSCD", "31"}, {"tieumucNSCD", "00"}, {"mucNSNN", "6000"}});
        chungtu("20260520", 3, "BN01", "1121", "1111", 300000,
                {{"Tendoituongno", "Đơn vị A"}, {"Tenphongbanno", "Phòng B"}});
        chungtu("20260525", 1, "BC01", "11211", "4612", 70000);
        // A single entry without a credit account, on the off-balance 0081.
        chungtu("20260528", 3, "NB01", "0081", "", 50000);
        // 9999 marks a closing entry. It moves 150000 from 6612 to 4612, and cuoiky() skips it
        // when boKetchuyen is set.
        chungtu("20260630", 9, "KC01", "4612", "6612", 150000, {{"IDnganhangno", 9999}});
        // One day past the default period, so a book that reads beyond its last day gives wrong
        // figures.
        chungtu("20260701", 2, "PC03", "6612", "1121", 100000);
        // The chain stops at the first failing statement and returns false. Union item 31/00 gets
        // two names on purpose: the books are expected to show the one with ketoan 1, once.
        return DataSetFixture::run(app().DulieuHTTK, "DELETE FROM MLNSCD")
            && DataSetFixture::run(app().DulieuHTTK, "INSERT INTO MLNSCD (muc, tieumuc, chitieu, ketoan) VALUES "
                                                     "('31', '00', 'Chi lương', 1), ('31', '00', 'Tên khác', 0)")
            && DataSetFixture::run(app().DulieuHTTK, "INSERT INTO MLNSNN (nhom, muc, tieumuc, chitieu) VALUES "
                                                     "('1', '6000', '6000', 'Tiền lương (mục)'), "
                                                     "('1', '6000', '6001', 'Lương ngạch bậc')")
            && DataSetFixture::run(app().DulieuHTTK, "INSERT INTO loaikhoan (loai, khoan, chitieu) VALUES "
                                                     "('460', '463', 'Hoạt động công đoàn'), ('460', '000', 'Loại 460')")
            && DataSetFixture::run(app().DulieuHTTK, "INSERT INTO phongban (tenphongban, maphongban, loaidonvi, "
                                                     "khoidonvi) VALUES ('Phòng B', 'PB', 'Loại X', 'Khối Y')");
    });
    QVERIFY(m_set->isValid());
    app().Niendo = "2026";
}

void TestSotonghop::cleanup()
{
    delete m_set;
    m_set = nullptr;
}

void TestSotonghop::trialBalance_data()
{
    QTest::addColumn<bool>("boKetchuyen");
    QTest::newRow("closing vouchers in") << false;
    QTest::newRow("closing vouchers left out") << true;
}

// Compares the closing balance of each row with cuoiky(), which reads the vouchers without the
// book's code, then checks that debits equal credits. In the expected list 11211 and 6612 are
// absent in spite of their postings, and 008 comes last although it sorts first as text.
void TestSotonghop::trialBalance()
{
    QFETCH(bool, boKetchuyen);
    DieukienSo dk = dieukien(maso::Candoitaikhoan);
    dk.boKetchuyen = boKetchuyen;
    QVERIFY(lap(dk) > 0);
    const QStringList rows = dong(dk, {"matk", "tennganhang", "loaitien", "sodudaukyvndno", "sodudaukyvndco",
                                       "sophatsinhvndno", "sophatsinhvndco", "soducuoikyvndno", "soducuoikyvndco"});
    QStringList keys;
    for (const QString &r : rows)
        keys << r.section('|', 0, 0);
    // Detail rows for the used eligible accounts only; off-balance last.
    QCOMPARE(keys, (QStringList{"111", "1111", "112", "1121", "461", "4612", "661", "008", "0081"}));
    QCOMPARE(rows.first().section('|', 1, 1), QString("Tiền mặt"));
    // Opening, turnover and closing, each as a debit and credit pair, in the order of columns 3 to
    // 8.
    qint64 tong[6] = {};
    for (const QString &r : rows) {
        const QString tk = r.section('|', 0, 0);
        const qint64 closing = r.section('|', 7, 7).toLongLong() - r.section('|', 8, 8).toLongLong();
        QCOMPARE(closing, cuoiky(tk, "20260630", boKetchuyen));
        // Longer accounts would count their parent's money twice. Off-balance rows must be kept
        // out too: 008 opens with 500000 on the debit side alone and would upset the equality, so
        // rows with a loaitien are passed over.
        if (tk.size() == 3 && r.section('|', 2, 2).isEmpty())
            for (int i = 0; i < 6; ++i)
                tong[i] += r.section('|', 3 + i, 3 + i).toLongLong();
    }
    QCOMPARE(tong[0], tong[1]);
    QCOMPARE(tong[2], tong[3]);
    // With the closing voucher in, the debit side is 1020000 + 2250000 + 150000 = 3420000, the
    // credit balance of 461. Left out, 661 stands at 300000 and both sides come to 3570000.
    QCOMPARE(tong[4], tong[5]);
    // A detail row adds up with its parent whatever the option.
    QCOMPARE(rows.at(keys.indexOf("4612")).section('|', 3), rows.at(keys.indexOf("461")).section('|', 3));
}

// PC01 with 200000 and PC02 with 120000, less the refund of 20000, make 300000; the closing
// voucher's 150000 is not deducted. The state source accounts for 200000 - 20000 = 180000. Nothing
// was spent before April, so cumulative figures equal those of the period.
void TestSotonghop::spendingByItem_data()
{
    QTest::addColumn<int>("maso");
    QTest::addColumn<QStringList>("dongs");
    // Net period and cumulative spending; the funded part of the book's source.
    QTest::newRow("state items") << int(maso::TonghopchiNSNN)
                                 << QStringList{"6000|Tiền lương (mục)|300000|300000|180000|180000"};
    // The same 300000 seen by union item 31; the union source paid PC02 alone, hence 120000.
    QTest::newRow("union items") << int(maso::TonghopchiNSCD)
                                 << QStringList{"31|Chi lương|300000|300000|120000|120000"};
}

void TestSotonghop::spendingByItem()
{
    QFETCH(int, maso);
    QFETCH(QStringList, dongs);
    const DieukienSo dk = dieukien(qint16(maso));
    QVERIFY(lap(dk) > 0);
    // Both books deliver their item in MucNSCD and ChitieuNSCD, so the state book shows its 6000
    // there as well.
    QCOMPARE(dong(dk, {"MucNSCD", "ChitieuNSCD", "Sophatsinhvndno", "Soluykevndno", "Sophatsinhngoaiteno",
                       "Soluykengoaiteno"}),
             dongs);
}

// The settlement reuses columns: mucNSCD and tieumucNSCD hold Loai and Khoan, tenphongban the name
// of the Loai and tendoituong that of the state item. The refund carries no Loai, Khoan or
// sub-item, so it stands as its own row of -20000 instead of lowering PC01's 200000. PC02 is union
// money and does not appear.
void TestSotonghop::settlementB02H()
{
    const DieukienSo dk = dieukien(maso::QuyettoanB02H);
    QVERIFY(lap(dk) > 0);
    // Union funds go; the state-funded closing amount lands in its column.
    QCOMPARE(dong(dk, {"mucNSCD", "tieumucNSCD", "chitieuNSCD", "tenphongban", "tendoituong", "chitieuNSNN",
                       "loaitien", "soducuoikyvndno", "soducuoikyngoaiteno", "soducuoikyngoaiteco"}),
             (QStringList{"||||Tiền lương (mục)|||-20000|-20000|0",
                          "460|463|Hoạt động công đoàn|Loại 460|Tiền lương (mục)|Lương ngạch bậc|1|200000|200000|0"}));
}

// Spending with no funding source and no state item, as lines written
// before empty texts were stored as '' hold it (NULL): not state funds, so
// left out, and the printed total is the sum of the three funding columns.
void TestSotonghop::settlementB02HTotalIsItsColumns()
{
    // A default QVariant stands for NULL, which unlike '' makes an SQL comparison come out
    // unknown. The voucher is added after init(), so it is in this test's data only.
    chungtu("20260420", 2, "PC04", "6612", "1111", 90000,
            {{"tennguonkinhphino", QVariant()}, {"mucNSNN", QVariant()}, {"tieumucNSNN", QVariant()}});
    const DieukienSo dk = dieukien(maso::QuyettoanB02H);
    QVERIFY(lap(dk) > 0);
    qint64 total = 0, columns = 0;
    for (const QString &r : dong(dk, {"soducuoikyvndno", "soducuoikyngoaiteno", "soducuoikyngoaiteco",
                                      "soluykengoaiteno"})) {
        const QStringList v = r.split('|');
        total += v.at(0).toLongLong();
        columns += v.at(1).toLongLong() + v.at(2).toLongLong() + v.at(3).toLongLong();
    }
    // 200000 less the refund of 20000. With PC04 taken in, the total would read 270000.
    QCOMPARE(total, qint64(180000));
    QCOMPARE(columns, total);
}

void TestSotonghop::summaryByUnitType()
{
    // Grouped by every unit; the unit's type and block form the sort key.
    DieukienSo dk = dieukien(maso::Tonghoptaikhoan);
    dk.taikhoan = "6612";
    dk.locPhongban = true;
    dk.loaidonvi = dk.khoidonvi = true;
    QVERIFY(lap(dk) > 0);
    QStringList got;
    // Blanks around the unit type are stripped before comparing; block and amount are kept as they
    // come.
    for (const QString &r : dong(dk, {"tenphongban", "loaidonvi", "khoidonvi", "sophatsinhvndno"}))
        got << r.section('|', 0, 0) + '|' + r.section('|', 1, 1).trimmed() + '|' + r.section('|', 2);
    // The expected list follows plain text order: 'P' sorts before '|', so the row without a unit
    // comes last.
    got.sort();
    // Debit turnover only: PC01 for Phòng B and PC02 without a unit. The refund credits 6612 and
    // does not lower the 200000.
    QCOMPARE(got, (QStringList{"Phòng B|Loại X|Khối Y|200000", "|||120000"}));
    // By union budget item: only lines that carry one, named from the chart.
    dk.maso = maso::TonghoptkMLNSCD;
    dk.taikhoan = "1111";
    dk.locPhongban = false;
    QVERIFY(lap(dk) > 0);
    // PC01 credits 1111 with 200000 and the refund debits it with 20000. BN01 credits another
    // 300000 but names no union item, so it is left out.
    QCOMPARE(dong(dk, {"mucNSCD", "chitieuNSCD", "sophatsinhvndco", "sophatsinhvndno"}),
             (QStringList{"31|Chi lương|200000|20000"}));
}

void TestSotonghop::templateChoice_data()
{
    QTest::addColumn<bool>("doituong");
    QTest::addColumn<bool>("phongban");
    QTest::addColumn<bool>("khoi");
    QTest::addColumn<bool>("madv");
    QTest::addColumn<bool>("dungtk");
    QTest::addColumn<QString>("tenso");
    QTest::addColumn<QString>("tep");
    QTest::addColumn<QString>("tieude");
    QTest::addColumn<QString>("dinhdang0");
    // The block flag is set here too, yet party and unit together outweigh it. In the next row the
    // block in turn outweighs the unit code.
    QTest::newRow("party and unit") << true << true << true << false << true << "Sổ tổng hợp tài khoản"
                                    << "brtonghoptk1.rpt" << "So tong hop tai khoan" << "";
    QTest::newRow("unit block") << false << true << true << true << true << "Sổ tổng hợp tài khoản"
                                << "brtonghoptk2khoidv.rpt" << "So tong hop tai khoan" << "GH2;T;X;X;X;X;X;X";
    QTest::newRow("unit code") << false << true << false << true << true << "Sổ tổng hợp tài khoản"
                               << "brtonghoptk2madv.rpt" << "So tong hop tai khoan" << "";
    // With dungtk off the title decides: this row and the next have the same flags and differ only
    // in tenso.
    QTest::newRow("social funds") << true << false << false << false << false << "Sổ tổng hợp thu chi các quỹ xã hội"
                                  << "brtonghoptkquyxahoi.rpt" << "So tong hop cac quy xa hoi" << "";
    QTest::newRow("payables") << true << false << false << false << false << "Sổ tổng hợp các khoản phải trả"
                              << "brtonghoptkphaitra.rpt" << "So tong hop cac khoan phai tra" << "";
}

void TestSotonghop::templateChoice()
{
    QFETCH(bool, doituong);
    QFETCH(bool, phongban);
    QFETCH(bool, khoi);
    QFETCH(bool, madv);
    QFETCH(bool, dungtk);
    QFETCH(QString, tenso);
    // No book is built; the choice is asked for with conditions and options alone.
    DieukienSo dk = dieukien(maso::Tonghoptaikhoan);
    dk.locDoituong = doituong;
    dk.locPhongban = phongban;
    dk.khoidonvi = khoi;
    dk.madonvi = madv;
    LuachonIn lc;
    lc.dungtaikhoan = dungtk;
    lc.tenso = tenso;
    const MauTonghop m = Chonmautonghop(dk, lc);
    QTEST(m.tep, "tep");
    QTEST(m.tieude, "tieude");
    // value(0) gives an empty text when the template has no format, which is what most rows
    // expect.
    QTEST(m.dinhdang.value(0), "dinhdang0");
}

void TestSotonghop::printedTrialBalance()
{
    DieukienSo dk = dieukien(maso::Candoitaikhoan);
    QVERIFY(lap(dk) > 0);
    QVERIFY(chepMau("brcandoitk.rpt"));
    ThongtinIn tt;
    tt.Tendonviin = "Công đoàn X";
    LuachonIn lc;
    lc.Tenkyin = "Quý II - 2026";
    ReportControl rc;
    QVERIFY(Datbaocaotonghop(rc, dk, tt, lc));
    // The title reaches the template as a formula whose right side is a quoted text.
    QCOMPARE(rc.formula(0), QString("tieudeso = 'Bảng cân đối tài khoản'"));
    report::PageModel pages;
    QVERIFY2(rc.renderPages(&pages), qPrintable(rc.lastError()));
    const QStringList t = pages.pageTexts(0);
    QVERIFY(t.contains("Tiền Việt Nam"));
    QVERIFY(t.contains("Quý II - 2026"));
}

void TestSotonghop::everyTemplateRenders_data()
{
    QTest::addColumn<int>("maso");
    QTest::addColumn<QString>("taikhoan");
    QTest::addColumn<QString>("tuychon");   // d party, p unit, m unit code, k unit type and block, x units by party
    QTest::addColumn<QString>("tenso");     // a title of the short list, or empty
    QTest::addColumn<QString>("tep");
    QTest::newRow("bank summary") << 7 << "" << "" << "" << "brtonghoptiengui.rpt";
    QTest::newRow("by party") << 13 << "6612" << "d" << "" << "brtonghoptk2.rpt";
    QTest::newRow("by unit code") << 13 << "6612" << "pm" << "" << "brtonghoptk2madv.rpt";
    QTest::newRow("by unit type") << 13 << "6612" << "pk" << "" << "brtonghoptk2khoidv.rpt";
    QTest::newRow("units and parties") << 13 << "1121" << "dp" << "" << "brtonghoptk1.rpt";
    // Differs from the row above by x alone, which swaps brtonghoptk1 for brtonghoptk3.
    QTest::newRow("units by party") << 13 << "1121" << "dpx" << "" << "brtonghoptk3.rpt";
    // Has the same option letter as the row by party; it is the title that leads to another
    // template.
    QTest::newRow("loans") << 13 << "4612" << "d" << "Sổ tổng hợp tạm ứng, cho vay, đầu tư tài chính"
                           << "brtonghoptkchovay.rpt";
    QTest::newRow("payables") << 13 << "4612" << "d" << "Sổ tổng hợp các khoản phải trả" << "brtonghoptkphaitra.rpt";
    QTest::newRow("social funds") << 13 << "4612" << "d" << "Sổ tổng hợp thu chi các quỹ xã hội"
                                  << "brtonghoptkquyxahoi.rpt";
    QTest::newRow("by union item") << 14 << "1111" << "" << "" << "brtonghoptktheomlnscd1.rpt";
    QTest::newRow("trial balance") << 15 << "" << "" << "" << "brcandoitk.rpt";
    // This book and the next share one template, which therefore has to lay out over the rows of
    // both.
    QTest::newRow("state spending") << 22 << "" << "" << "" << "brthopchihdgrppbancd.rpt";
    QTest::newRow("union spending") << 28 << "" << "" << "" << "brthopchihdgrppbancd.rpt";
    QTest::newRow("B02-H") << 44 << "" << "" << "" << "brb02nsnn.rpt";
}

// Each template is declared with every formula its book sets and lays out
// over the book's rows; with DUMARET_PDF_DIR set the pages are also written
// there to be looked at.
void TestSotonghop::everyTemplateRenders()
{
    QFETCH(int, maso);
    QFETCH(QString, taikhoan);
    QFETCH(QString, tuychon);
    QFETCH(QString, tenso);
    QFETCH(QString, tep);
    DieukienSo dk = dieukien(qint16(maso));
    dk.taikhoan = taikhoan;
    dk.locDoituong = tuychon.contains('d');
    dk.locPhongban = tuychon.contains('p');
    dk.madonvi = tuychon.contains('m');
    dk.loaidonvi = dk.khoidonvi = tuychon.contains('k');
    LuachonIn lc;
    lc.Tenkyin = "Quý II - 2026";
    // An empty tenso asks for the ordinary account book; otherwise the title takes part in
    // choosing the template.
    lc.dungtaikhoan = tenso.isEmpty();
    lc.tenso = tenso;
    lc.checkphongban = dk.locPhongban;
    lc.pbantrongdoituong = tuychon.contains('x');
    // Checked before anything is built, so a wrong choice is reported as such and not as a failed
    // rendering.
    QCOMPARE(Chonmautonghop(dk, lc).tep, tep);
    QVERIFY(lap(dk) > 0);
    QVERIFY(chepMau(tep));
    const ThongtinIn tt = thongtinKy();
    ReportControl rc;
    QVERIFY(Datbaocaotonghop(rc, dk, tt, lc));
    report::PageModel pages;
    QVERIFY2(rc.renderPages(&pages), qPrintable(rc.lastError()));
    QVERIFY(pages.pageTexts(0).contains("Trần Thị B"));
    // Long unit names and account headings are wrapped, never cut.
    QCOMPARE(catMat(pages, tieudeIn(rc)), QStringList());
    // The data tag becomes the file name, so tags have to stay unique and usable in a path.
    const QString pdf = qEnvironmentVariable("DUMARET_PDF_DIR");
    if (!pdf.isEmpty())
        QVERIFY2(rc.renderPdf(pdf + '/' + QTest::currentDataTag() + ".pdf"), qPrintable(rc.lastError()));
}

QTEST_MAIN(TestSotonghop)
#include "tst_sotonghop.moc"
