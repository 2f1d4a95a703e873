/*
 * Builds detail books for the second quarter of 2026 and checks their rows, running balances,
 * year-to-date totals, template choice and printed pages. init() writes a new data set before each
 * test and data row, and some tests add vouchers of their own. Each book starts from a DieukienSo;
 * Lapsochitiet() turns it into stored rows, which dong() reads back, and into the totals in
 * KetquaChitiet. Datbaocaochitiet() then takes the same conditions and totals, so it has to come
 * after a successful build.
 */
#include "BookFixture.h"

#include "books/Inchitiet.h"
#include "books/Sochitiet.h"
#include "platform/report/ReportControl.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>

// Payables to two parties, with an earlier payment before the period, and
// union-budget spending.
class TestSochitiet : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void rows_data();
    void rows();
    void noAccount();
    void book8RowsAndOrder();
    void summaryEntries();
    void everyTemplateRenders_data();
    void everyTemplateRenders();

private:
    // Created in init() and deleted in cleanup(), so no data set outlives its test.
    DataSetFixture *m_set = nullptr;
};

namespace {

// The period is fixed at April to June: March vouchers can affect the opening and year-to-date
// figures, while the one of July must affect nothing.
DieukienSo dieukien(qint16 m, const QString &tk)
{
    DieukienSo dk;
    dk.maso = m;
    dk.ngaydau = "20260401";
    dk.ngaycuoi = "20260630";
    dk.taikhoan = tk;
    return dk;
}

// The rows the report reads, as "col|col|..." of the named columns.
QStringList dong(const QStringList &cot)
{
    // Reads rows in the order the source query gives them. The tests compare without sorting, so
    // that order is part of what they check.
    QSqlQuery q = app().DulieuHT.query(Nguonsochitiet());
    QStringList out;
    while (q.next()) {
        QStringList r;
        for (const QString &c : cot)
            r << q.value(c).toString();
        out << r.join('|');
    }
    return out;
}

} // namespace

void TestSochitiet::init()
{
    m_set = new DataSetFixture("dulieu", [] {
        app().Niendo = "2026";
        app().Dungtaikhoan = true;
        // Openings are on the credit side. Party A's 500000 less March's 100000 gives 400000 at
        // the start of the quarter; party B keeps its 200000.
        sodu("3311", 0, 500000, {{"tendoituong", "Công ty A"}});
        sodu("3311", 0, 200000, {{"tendoituong", "Công ty B"}});
        chungtu("20260310", 2, "PC01", "3311", "1111", 100000, {{"Tendoituongno", "Công ty A"}});
        chungtu("20260405", 3, "NK01", "1521", "3311", 300000, {{"Tendoituongco", "Công ty A"}});
        chungtu("20260410", 2, "PC02", "3311", "1111", 50000, {{"Tendoituongno", "Công ty B"}});
        chungtu("20260501", 2, "PC03", "6612", "1111", 80000,
                {{"mucNSCD", "31"}, {"tieumucNSCD", "01"}, {"mucNSNN", "6000"}, {"tieumucNSNN", "6001"},
                 {"Tenphongbanno", "Phòng B"}});
        // Dated after the period. If it were counted, party B would end at 140000 instead of
        // 150000.
        chungtu("20260715", 2, "PC04", "3311", "1111", 10000, {{"Tendoituongno", "Công ty B"}});
        // The catalogue is emptied first, so the headings come from these two rows alone: sub-item
        // 00 names the item itself and 01 the sub-item. A failed statement makes the callback
        // return false.
        return DataSetFixture::run(app().DulieuHTTK, "DELETE FROM MLNSCD")
            && DataSetFixture::run(app().DulieuHTTK, "INSERT INTO MLNSCD (muc, tieumuc, chitieu, ketoan) VALUES "
                                                     "('31', '00', 'Chi lương', 1), ('31', '01', 'Lương', 1)");
    });
    QVERIFY(m_set->isValid());
    app().Niendo = "2026";
    app().Dungtaikhoan = true;
}

void TestSochitiet::cleanup()
{
    delete m_set;
    m_set = nullptr;
}

void TestSochitiet::rows_data()
{
    QTest::addColumn<int>("maso");
    QTest::addColumn<QString>("taikhoan");
    QTest::addColumn<QString>("doituong");   // "-": not ticked
    QTest::addColumn<QStringList>("expected");
    // Fields follow the column list in rows(): two group headings, description, debit, credit,
    // debit balance, credit balance and line number. The number runs on across parties, while the
    // balance starts again with each one. Party A goes from 400000 to 700000, party B from 200000
    // to 150000.
    const QStringList ca = {"|Công ty A|Số dư đầu kỳ|0|0|0|400000|1", "|Công ty A|Dòng NK01|0|300000|0|700000|2",
                            "|Công ty B|Số dư đầu kỳ|0|0|0|200000|3", "|Công ty B|Dòng PC02|50000|0|0|150000|4"};
    // The account given is 331 although the vouchers are on 3311, so sub-accounts must be taken
    // in.
    QTest::newRow("page per party") << 8 << "331" << "" << ca;
    // A party text keeps that party's lines and its opening row.
    QTest::newRow("one party") << 8 << "3311" << "ty A" << ca.mid(0, 2);
    // Without grouping there is one opening, 400000 + 200000 = 600000, and one balance running
    // through both parties' lines.
    QTest::newRow("no grouping") << 8 << "3311" << "-"
                                 << QStringList{"||Số dư đầu kỳ|0|0|0|600000|1", "||Dòng NK01|0|300000|0|900000|2",
                                                "||Dòng PC02|50000|0|0|850000|3"};
    // Book 10 gives an opening row even at zero, while book 30 below, which needs no account,
    // starts directly with the movement.
    QTest::newRow("union item")
        << 10 << "6612" << "-"
        << QStringList{"Mục 31 : Chi lương|Tiểu mục 01 : Lương|Số dư đầu kỳ|0|0|0|0|1",
                       "Mục 31 : Chi lương|Tiểu mục 01 : Lương|Dòng PC03|80000|0|80000|0|2"};
    QTest::newRow("union-office spending")
        << 30 << "" << "-" << QStringList{"Mục 31 : Chi lương|Tiểu mục 01 : Lương|Dòng PC03|80000|0|80000|0|1"};
}

void TestSochitiet::rows()
{
    QFETCH(int, maso);
    QFETCH(QString, taikhoan);
    QFETCH(QString, doituong);
    DieukienSo dk = dieukien(qint16(maso), taikhoan);
    // "-" is a marker of this table and is replaced by an empty text. Ticked with an empty text
    // means all parties, each as its own group.
    dk.locDoituong = doituong != "-";
    dk.doituong = dk.locDoituong ? doituong : QString();
    KetquaChitiet kq;
    QString loi;
    QVERIFY2(Lapsochitiet(dk, &kq, &loi), qPrintable(loi));
    QTEST(dong({"strsotienngoaiteno", "strsotienngoaiteco", "diengiai", "sotienvndno", "sotienvndco", "soduno",
                "soduco", "chitietctid"}),
          "expected");
    if (maso == 8 && doituong.isEmpty()) {
        // Movements before the period on the opening row; the year's totals.
        QCOMPARE(dong({"sotienngoaiteduno"}).value(0), QString("100000"));
        // Debits from 1 January to the end of the period: 100000 of PC01 and 50000 of PC02.
        // Neither the openings nor July's PC04 are part of these totals.
        QCOMPARE(kq.Tongluykeno, qint64(150000));
        QCOMPARE(kq.Tongluykeco, qint64(300000));
    }
}

void TestSochitiet::noAccount()
{
    QString loi;
    // An account of one blank counts as no account. The build must return false and give a
    // message.
    QVERIFY(!Lapsochitiet(dieukien(8, " "), nullptr, &loi));
    QVERIFY(!loi.isEmpty());
}

namespace {

// A further line of the last voucher written.
void dongthem(int so, const QString &no, const QString &co, qint64 vnd, const QVariantMap &them = {})
{
    // Finds the voucher by its highest id, so it must be called right after the chungtu() it
    // extends. The description gets the line number added, as in "Dòng CTK85/2", to tell the lines
    // apart.
    Database &tc = app().DulieuTCCD;
    QStringList cot = {"idct", "chitietctid", "Matkno", "Matkco", "Diengiai", "Sotienvnd"};
    QVariantList gt = {tc.scalar("SELECT max(id) FROM chungtu"), so, no, co,
                       "Dòng " + tc.scalar("SELECT sohieuct FROM chungtu ORDER BY id DESC LIMIT 1").toString() + "/"
                           + QString::number(so),
                       vnd};
    // Names and values are appended in pairs, because the statement matches them by position:
    // names are joined into the SQL text, values are bound to the question marks.
    for (auto it = them.begin(); it != them.end(); ++it) {
        cot << it.key();
        gt << it.value();
    }
    // A failing QVERIFY returns from this helper only; the test is marked as failed but its caller
    // goes on.
    QVERIFY(DataSetFixture::run(tc, QString("INSERT INTO chitietct (%1) VALUES (%2)")
                                        .arg(cot.join(','), QStringList(gt.size(), "?").join(',')),
                                gt));
}

} // namespace

// Book 8 of account 331 by party for the second quarter: a party settled in
// the first quarter prints nothing; a party with no balance at the quarter's
// start prints no opening row but keeps its movements since 1 January for
// the year-to-date line; two vouchers of one day print voucher by voucher,
// each in line order.
void TestSochitiet::book8RowsAndOrder()
{
    // Party C opens with 80000 and pays it in March, so it has neither a balance nor a movement in
    // the quarter.
    sodu("3311", 0, 80000, {{"tendoituong", "Công ty C"}});
    chungtu("20260320", 2, "PC05", "3311", "1111", 80000, {{"Tendoituongno", "Công ty C"}});
    // Party D receives and pays 60000 in March. Its balance is zero again by April, but both
    // amounts still belong to its year-to-date figures.
    chungtu("20260315", 3, "NK02", "1521", "3311", 60000, {{"Tendoituongco", "Công ty D"}});
    chungtu("20260316", 2, "PC06", "3311", "1111", 60000, {{"Tendoituongno", "Công ty D"}});
    for (const auto &[so, a, b] : {std::tuple{"CTK85", 10000, 4000}, std::tuple{"CTK86", 20000, 5000}}) {
        chungtu("20260420", 4, so, "6612", "3311", a, {{"Tendoituongco", "Công ty D"}});
        dongthem(2, "3311", "1111", b, {{"Tendoituongno", "Công ty D"}});
    }
    DieukienSo dk = dieukien(8, "331");
    dk.locDoituong = true;
    KetquaChitiet kq;
    QString loi;
    QVERIFY2(Lapsochitiet(dk, &kq, &loi), qPrintable(loi));
    // sohieuctco holds the opposite account and sotienngoaiteduno the debits before the period.
    // Party D's first row has no description, yet it is stored and numbered, because it carries
    // the 60000 of March.
    QCOMPARE(dong({"strsotienngoaiteco", "diengiai", "sohieuct", "sohieuctco", "sotienvndno", "sotienvndco", "soduco",
                   "sotienngoaiteduno", "chitietctid"}),
             (QStringList{"Công ty A|Số dư đầu kỳ|||0|0|400000|100000|1",
                          "Công ty A|Dòng NK01|NK01|1521|0|300000|700000|0|2",
                          "Công ty B|Số dư đầu kỳ|||0|0|200000|0|3",
                          "Công ty B|Dòng PC02|PC02|1111|50000|0|150000|0|4",
                          "Công ty D||||0|0|0|60000|5",
                          "Công ty D|Dòng CTK85|CTK85|6612|0|10000|10000|0|6",
                          "Công ty D|Dòng CTK85/2|CTK85|1111|4000|0|6000|0|7",
                          "Công ty D|Dòng CTK86|CTK86|6612|0|20000|26000|0|8",
                          "Công ty D|Dòng CTK86/2|CTK86|1111|5000|0|21000|0|9"}));
    // Printed: two opening rows; party D's year-to-date debit is its
    // earlier 60 and the period's 9.
    QVERIFY(chepMau("brchitiettk1.rpt"));
    LuachonIn lc;
    lc.Tenkyin = "Quý II - 2026";
    ReportControl rc;
    QVERIFY(Datbaocaochitiet(rc, dk, kq, thongtinKy(), lc));
    QVERIFY(rc.groupingFlag());
    report::PageModel pages;
    QVERIFY2(rc.renderPages(&pages), qPrintable(rc.lastError()));
    QStringList t;
    for (int i = 0; i < pages.pageCount(); ++i)
        t << pages.pageTexts(i);
    QCOMPARE(t.count("Số dư đầu kỳ"), 2);
    QVERIFY(!t.contains("Công ty C"));
    // The search for the year-to-date label starts at party D's heading; from the beginning it
    // would stop at another party's line.
    const qsizetype d = t.indexOf("Công ty D");
    QVERIFY(d > 0);
    const qsizetype luyke = t.indexOf("Luỹ kế từ đầu năm", d);
    // The two texts after the label are debit and credit. The credit of 90 comes from 60000 in
    // March plus 10000 and 20000 in April.
    QCOMPARE(t.mid(luyke + 1, 2), QStringList({"69", "90"}));
    const QString pdf = qEnvironmentVariable("DUMARET_PDF_DIR");
    if (!pdf.isEmpty())
        QVERIFY2(rc.renderPdf(pdf + "/book8-order.pdf"), qPrintable(rc.lastError()));
}

// "In bút toán tổng hợp": book 8 reads the vouchers' summary entries, one
// per voucher and account pair, and neither filters nor groups by party.
void TestSochitiet::summaryEntries()
{
    Database &tc = app().DulieuTCCD;
    // The SELECT takes the id of NK01, so the entry belongs to an existing voucher. The other
    // vouchers get none here, which is why PC02 is absent from the expected rows.
    QVERIFY(DataSetFixture::run(tc, "INSERT INTO tonghopchitietct (idct, chitietctid, Matkno, Matkco, Diengiai, "
                                    "Sotienvnd) SELECT id, 1, '1521', '3311', 'Tổng hợp NK01', 300000 FROM chungtu "
                                    "WHERE sohieuct = 'NK01'"));
    DieukienSo dk = dieukien(8, "331");
    // The party filter is ticked on purpose to show that it has no effect: the opening is 600000
    // for both parties, where party B alone would give 200000.
    dk.locDoituong = true;
    dk.doituong = "ty B";
    dk.tonghop = true;
    KetquaChitiet kq;
    QString loi;
    QVERIFY2(Lapsochitiet(dk, &kq, &loi), qPrintable(loi));
    QCOMPARE(dong({"strsotienngoaiteco", "diengiai", "sotienvndco", "soduco"}),
             (QStringList{"|Số dư đầu kỳ|0|600000", "|Tổng hợp NK01|300000|900000"}));
}

void TestSochitiet::everyTemplateRenders_data()
{
    QTest::addColumn<int>("maso");
    QTest::addColumn<QString>("tuychon");   // d party, p unit, n no page break
    QTest::addColumn<QString>("tenso");     // a title of the short list, or empty
    QTest::addColumn<QString>("tep");
    // With no title set, the letters decide the template of book 8: d with p and d alone each have
    // a running form with n, and n alone has its own.
    QTest::newRow("detail") << 8 << "d" << "" << "brchitiettk1.rpt";
    QTest::newRow("detail running") << 8 << "n" << "" << "brchitiettk1a.rpt";
    QTest::newRow("units and parties running") << 8 << "dpn" << "" << "brchitiettk2.rpt";
    QTest::newRow("units and parties") << 8 << "dp" << "" << "brchitiettk2b.rpt";
    QTest::newRow("parties running") << 8 << "dn" << "" << "brchitiettk3.rpt";
    // From here a title selects the template, although the conditions equal those of the first
    // row.
    QTest::newRow("advances") << 8 << "d" << "Sổ theo dõi tạm ứng" << "brtheodoitamung.rpt";
    QTest::newRow("payables") << 8 << "d" << "Sổ theo dõi các khoản phải trả" << "brtheodoiphaitra.rpt";
    QTest::newRow("funding") << 8 << "d" << "Sổ theo dõi nguồn kinh phí" << "brtheodoinguonkinhphi.rpt";
    QTest::newRow("allocations") << 8 << "d" << "Sổ theo dõi cấp phát" << "brtheodoicapphatthunop.rpt";
    QTest::newRow("currency") << 9 << "d" << "" << "brchitiettknt2.rpt";
    QTest::newRow("union item") << 10 << "" << "" << "brchitiettkmuc.rpt";
    QTest::newRow("state item") << 11 << "" << "" << "brchitiettkmuc.rpt";
    QTest::newRow("union office") << 30 << "" << "" << "brchinscqcd.rpt";
    // For book 30 the expected template depends on whether the title is empty; "x" merely stands
    // for some text.
    QTest::newRow("grassroots") << 30 << "" << "x" << "brchinscdcoso.rpt";
}

// Each template is declared with every formula its book sets and lays out
// over the book's rows; with DUMARET_PDF_DIR set the pages are also written
// there to be looked at.
void TestSochitiet::everyTemplateRenders()
{
    QFETCH(int, maso);
    QFETCH(QString, tuychon);
    QFETCH(QString, tenso);
    QFETCH(QString, tep);
    // Books from 10 up are built on spending account 6612, the others on payables, so that each
    // finds movements in the data of init().
    DieukienSo dk = dieukien(qint16(maso), maso >= 10 ? "6612" : "3311");
    dk.locDoituong = tuychon.contains('d');
    dk.locPhongban = tuychon.contains('p');
    LuachonIn lc;
    lc.Tenkyin = "Quý II - 2026";
    lc.dungtaikhoan = tenso.isEmpty();
    // The application flag has to agree with the print option. init() sets it back to true before
    // the next row.
    app().Dungtaikhoan = lc.dungtaikhoan;
    lc.tenso = tenso;
    lc.khongngattrang = tuychon.contains('n');
    // The unit choice is needed twice: in the conditions, where it shapes the rows, and in the
    // print options.
    lc.checkphongban = dk.locPhongban;
    QCOMPARE(Chonmauchitiet(dk, lc).tep, tep);
    KetquaChitiet kq;
    QString loi;
    QVERIFY2(Lapsochitiet(dk, &kq, &loi), qPrintable(loi));
    // Makes sure the template is laid out over real rows; an empty book could render without
    // showing cut or missing fields.
    QVERIFY(kq.sodong > 0);
    QVERIFY(chepMau(tep));
    const ThongtinIn tt = thongtinKy();
    ReportControl rc;
    QVERIFY(Datbaocaochitiet(rc, dk, kq, tt, lc));
    report::PageModel pages;
    QVERIFY2(rc.renderPages(&pages), qPrintable(rc.lastError()));
    QStringList t;
    for (int i = 0; i < pages.pageCount(); ++i)
        t << pages.pageTexts(i);
    QVERIFY(t.contains("Trần Thị B"));
    // Long unit names and account headings are wrapped, never cut.
    QCOMPARE(catMat(pages, tieudeIn(rc)), QStringList());
    const QString pdf = qEnvironmentVariable("DUMARET_PDF_DIR");
    if (!pdf.isEmpty())
        QVERIFY2(rc.renderPdf(pdf + '/' + QTest::currentDataTag() + ".pdf"), qPrintable(rc.lastError()));
}

// This defines a main() of its own, so each of the two test sources has to be built as a separate
// program.
QTEST_MAIN(TestSochitiet)
#include "tst_sochitiet.moc"
