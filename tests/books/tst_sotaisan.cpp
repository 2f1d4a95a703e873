/*
 * Runs the asset books against one fixture of six assets, built once and shared by the tests. A
 * typical test makes its conditions with book(), has Lapsotaisan prepare the book, then reads the
 * result through rows() or prints it through Datbaocaotaisan and renderPages; Lapsotaisan has to
 * come first. Because the fixture is not rebuilt in between, a change left in the assets database
 * would reach later tests, and two of them compare snapshots to notice it. Money and quantities
 * are stored in thousandths, so one unit reads 1000.
 */
#include "AssetRows.h"
#include "BookFixture.h"

#include "books/Intaisan.h"
#include "books/Sotaisan.h"

#include <QSqlQuery>
#include <QSqlRecord>

// The asset and durable-tool books: the year, the rows of each book for a
// small register, the unit filter, no write to the assets file, and every
// template printed (the inventory records also when empty).
class TestSotaisan : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void bookYear_data();
    void bookYear();
    void registers_data();
    void registers();
    void yearEndValuesAndDepreciation();
    void costBooks_data();
    void costBooks();
    void unitFilterIsBound();
    void inventoryRecordsPrintWhenEmpty();
    void templatesPrint_data();
    void templatesPrint();

private:
    static QStringList rows(const DieukienTaisan &dk, const QString &columns);
    static DieukienTaisan book(qint16 maso, const QString &nam = QStringLiteral("2022"));
    DataSetFixture *m_set = nullptr;
};

void TestSotaisan::initTestCase()
{
    m_set = new DataSetFixture(QStringLiteral("dulieu"), [] {
        // One asset in whole units, before scaling. Dates are yyyymmdd text, and an empty gone
        // means the asset is still held.
        struct A {
            qint64 id;
            const char *number, *name, *code, *unit, *section;
            double qty, decreased, cost, residual;
            const char *bought, *gone;
        };
        // The dates lie around the end of 2022, the default year of book(): asset 2 leaves during
        // it, 3 leaves in 2023, 5 is bought in 2023 and 6 arrives in May 2022. Asset 4 is the one
        // durable tool, recognised below by the first digit of 711.
        const A list[] = {
            {1, "211-0001", "Máy vi tính", "211", "Văn phòng", "Kế toán", 1, 0, 12500000, 6500000, "20200101", ""},
            {2, "211-0002", "Máy photocopy", "211", "Văn phòng", "", 0, 1, 30000000, 0, "20200101", "20220315"},
            {3, "212-0001", "Ô tô", "212", "Phòng O'Brien", "", 0, 1, 500000000, 0, "20210101", "20230601"},
            {4, "711-0001", "Bàn làm việc", "711", "Hội trường", "", 2, 0, 6000000, 6000000, "20210101", ""},
            {5, "211-0003", "Máy chiếu", "211", "Hội trường", "", 1, 0, 9000000, 9000000, "20230101", ""},
            {6, "211-0004", "Máy in", "211", "Văn phòng", "Kho", 1, 0, 4000000, 3000000, "20220501", ""},
        };
        for (const A &a : list) {
            AssetCard c;
            c.id = a.id;
            c.sohieuts = QLatin1String(a.number);
            c.tents = QString::fromUtf8(a.name);
            c.maloaits = QLatin1String(a.code);
            c.tenloaits = a.code[0] == '7' ? QStringLiteral("Dụng cụ lâu bền") : QStringLiteral("Máy móc thiết bị");
            c.tenphongban = QString::fromUtf8(a.unit);
            c.bophan = QString::fromUtf8(a.section);
            c.soluong = a.qty;
            c.soluonggiam = a.decreased;
            c.nguyengia = a.cost;
            c.giatriconlai = a.residual;
            c.ngaycttangchuan = QLatin1String(a.bought);
            c.ngayctgiamchuan = QLatin1String(a.gone);
            if (!addAsset(c))
                return false;
        }
        Database &ts = app().DulieuVTTS;
        // Adds a year-end line, then sets its depreciation columns in a second statement. The new
        // line is found as max(id), so the update has to follow its own insert directly. Amounts
        // are scaled here, 2500000 becoming 2500000000, while the cost is copied from the card as
        // stored.
        auto depreciation = [&](qint64 id, const char *day, double residual, double amount, double total) {
            return addHistory(id, QLatin1String(day), 1, 0, residual, 0, 0, QStringLiteral("haomonnam"))
                   && DataSetFixture::run(ts, "UPDATE chitietNGHM SET Sohaomontang = ?, Sohaomonluyke = ?, "
                                              "Nguyengiacuoinam = (SELECT nguyengia FROM tscd WHERE id = ?) WHERE id = "
                                              "(SELECT max(id) FROM chitietNGHM)",
                                          {qint64(amount * 1000), qint64(total * 1000), id});
        };
        // Finds its new line by the highest id, as depreciation does. Soluonggiam = 1000 is one
        // whole unit, which fits both assets decreased here.
        auto decrease = [&](qint64 id, const char *day, double cost) {
            return addHistory(id, QLatin1String(day), 0, 0, 0, 0, 0, QStringLiteral("Ghi giảm TS"),
                              QStringLiteral("GG%1").arg(id))
                   && DataSetFixture::run(ts, "UPDATE chitietNGHM SET Soluonggiam = 1000, Nguyengiagiam = ?, "
                                              "lydotanggiam = 'Thanh lý' WHERE id = (SELECT max(id) FROM chitietNGHM)",
                                          {qint64(cost * 1000)});
        };
        // The && chain enters the lines in order and stops at the first failure. The closing
        // UPDATE runs last, when no line needs a card's cost any more. It turns 20220315 into
        // 15/03/2022 and moves the cost to Giatrigiam; both assignments read the old row, so
        // zeroing nguyengia does not lose the amount. The GG number repeats the one decrease()
        // gave the history line.
        return addHistory(1, "20200101", 1, 12500000, 12500000, 1, 12500000, QStringLiteral("Ghi tăng TS"), "PN1")
               && depreciation(1, "20201231", 11500000, 1000000, 1000000)
               && depreciation(1, "20211231", 9000000, 2500000, 3500000)
               && depreciation(1, "20221231", 6500000, 2500000, 6000000)
               && addHistory(2, "20200101", 1, 30000000, 30000000, 1, 30000000, QStringLiteral("Ghi tăng TS"), "PN2")
               && decrease(2, "20220315", 30000000)
               && addHistory(3, "20210101", 1, 500000000, 500000000, 1, 500000000, QStringLiteral("Ghi tăng TS"), "PN3")
               && decrease(3, "20230601", 500000000)
               && addHistory(4, "20210101", 2, 6000000, 6000000, 2, 6000000, QStringLiteral("Ghi tăng TS"), "PN4")
               && addHistory(5, "20230101", 1, 9000000, 9000000, 1, 9000000, QStringLiteral("Ghi tăng TS"), "PN5")
               && addHistory(6, "20220501", 1, 4000000, 4000000, 1, 4000000, QStringLiteral("Ghi tăng TS"), "PN6")
               && depreciation(6, "20221231", 3000000, 1000000, 1000000)
               && DataSetFixture::run(ts, "UPDATE tscd SET Sohieuctgiam = 'GG' || id, Ngayctgiam = substr("
                                          "ngayctgiamchuan, 7, 2) || '/' || substr(ngayctgiamchuan, 5, 2) || '/' || "
                                          "substr(ngayctgiamchuan, 1, 4), Lydogiam = 'Thanh lý', Giatrigiam = "
                                          "nguyengia, nguyengia = 0 WHERE ngayctgiamchuan <> ''");
    });
    QVERIFY(m_set->isValid());
}

void TestSotaisan::cleanupTestCase()
{
    delete m_set;
}

DieukienTaisan TestSotaisan::book(qint16 maso, const QString &nam)
{
    DieukienTaisan dk;
    dk.maso = maso;
    dk.nam = nam;
    return dk;
}

// Selects the given columns from the book's own query, used as a subquery, and adds no sorting.
// Values are joined by one space, so an empty last column leaves a trailing space, as in "211-0001
// 1000 ".
QStringList TestSotaisan::rows(const DieukienTaisan &dk, const QString &columns)
{
    const BoundQuery q = Nguonsotaisan(dk);
    QSqlQuery r = Tepsotaisan(dk.maso).query(QStringLiteral("SELECT %1 FROM (%2)").arg(columns, q.sql), q.values);
    QStringList out;
    while (r.next()) {
        QStringList row;
        for (int i = 0; i < r.record().count(); ++i)
            row << r.value(i).toString();
        out << row.join(QLatin1Char(' '));
    }
    return out;
}

// Each row isolates one rule for the year. Book 35 takes the year of the to date, 39 that of the
// from date, and 37 falls back on the from date when the other is empty. The fiscal year 2026
// applies when both are empty, when the option is off, and for inventory book 41 even with dates
// given.
void TestSotaisan::bookYear_data()
{
    QTest::addColumn<int>("maso");
    QTest::addColumn<bool>("tuychon");
    QTest::addColumn<QString>("ngay1");
    QTest::addColumn<QString>("ngay2");
    QTest::addColumn<QString>("nam");
    QTest::newRow("register, to date") << 35 << true << "01/01/2011" << "31/12/2012" << "2012";
    QTest::newRow("cost book, from date") << 39 << true << "01/01/2011" << "31/12/2012" << "2011";
    QTest::newRow("register, only from date") << 37 << true << "05/06/2010" << "" << "2010";
    QTest::newRow("both empty: fiscal year") << 38 << true << "" << "" << "2026";
    QTest::newRow("period option: fiscal year") << 40 << false << "01/01/2011" << "" << "2026";
    QTest::newRow("inventory: fiscal year") << 41 << true << "01/01/2011" << "31/12/2012" << "2026";
}

void TestSotaisan::bookYear()
{
    QFETCH(int, maso);
    QFETCH(bool, tuychon);
    QFETCH(QString, ngay1);
    QFETCH(QString, ngay2);
    QFETCH(QString, nam);
    QCOMPARE(Namsotaisan(qint16(maso), tuychon, ngay1, ngay2, QStringLiteral("2026")), nam);
}

// Asset 2 left in March 2022, so book 35 still lists it, with quantity 0 and GG2. Asset 3 left in
// June 2023, so for 2022 it counts 1000 and has no decrease number. Books 37 and 38 hold the same
// three assets in a different order, and that order is checked.
void TestSotaisan::registers_data()
{
    QTest::addColumn<int>("maso");
    QTest::addColumn<QStringList>("expected");
    // Number, year-end quantity, decrease number.
    QTest::newRow("35: decreased in the year kept, later decrease cleared")
        << 35 << QStringList{"211-0001 1000 ", "211-0002 0 GG2", "211-0004 1000 ", "212-0001 1000 "};
    QTest::newRow("37: held at the year's end") << 37 << QStringList{"211-0001 1000 ", "212-0001 1000 ", "211-0004 1000 "};
    QTest::newRow("38: held at the year's end") << 38 << QStringList{"211-0001 1000 ", "211-0004 1000 ", "212-0001 1000 "};
    // Asset 3 was held at the end of 2022 but is missing here, as its card already shows quantity
    // 0. Asset 5, bought in 2023, is left out too.
    QTest::newRow("41: fixed assets as they stand") << 41 << QStringList{"211-0001 1000 ", "211-0004 1000 "};
    QTest::newRow("42: durable tools") << 42 << QStringList{"711-0001 2000 "};
}

void TestSotaisan::registers()
{
    QFETCH(int, maso);
    QFETCH(QStringList, expected);
    const QStringList before = DataSetFixture::snapshot({&app().DulieuVTTS});
    const DieukienTaisan dk = book(qint16(maso));
    // -1 is no possible count, so a call that leaves the value unset cannot pass.
    qint64 sodong = -1;
    QString loi;
    QVERIFY2(Lapsotaisan(dk, &sodong, &loi), qPrintable(loi));
    QCOMPARE(sodong, qint64(expected.size()));
    // From 41 on, an empty literal replaces the decrease number, which keeps three columns and the
    // trailing space of the expected text.
    const QString decrease = maso >= 41 ? QStringLiteral("''") : QStringLiteral("Sohieuctgiam");
    QStringList got = rows(dk, QStringLiteral("SohieuTS, Soluong, ") + decrease);
    if (maso == 41)
        got.sort();
    QCOMPARE(got, expected);
    QCOMPARE(DataSetFixture::snapshot({&app().DulieuVTTS}), before);
}

// For asset 1, 1000000 + 2500000 + 2500000 gives 6000000 of depreciation, and 12500000 less that
// leaves 6500000, each stored times 1000. Asset 2 is gone by the end of 2022 and shows zeros.
// Asset 3 shows its full cost although its card now holds 0, because it left only in 2023.
void TestSotaisan::yearEndValuesAndDepreciation()
{
    const DieukienTaisan dk = book(maso::Taisancodinh);
    QString loi;
    QVERIFY2(Lapsotaisan(dk, nullptr, &loi), qPrintable(loi));
    // Depreciation of 2019 to 2022, year-end values from the last line of 2022.
    QCOMPARE(rows(dk, "SohieuTS, nam1, nam2, nam3, nam4, Sotienhaomonluyke, Giatriconlai, Nguyengia"),
             (QStringList{"211-0001 0 1000000000 2500000000 2500000000 6000000000 6500000000 12500000000",
                          "211-0002 0 0 0 0 0 0 0", "211-0004 0 0 0 1000000000 1000000000 3000000000 4000000000",
                          "212-0001 0 0 0 0 0 500000000000 500000000000"}));
}

// In each expected row, start plus increase less decrease gives the end: asset 2 has 1000 + 0 -
// 1000 = 0. The 2022 depreciation line of asset 1 moves neither quantity nor cost. The last figure
// is 2 for assets with a history line dated 2022 and 1 for those without.
void TestSotaisan::costBooks_data()
{
    QTest::addColumn<int>("maso");
    QTest::addColumn<QStringList>("expected");
    // Number, start qty/cost, increase, decrease, end qty/cost, flag.
    QTest::newRow("39: fixed assets") << 39
                                      << QStringList{"211-0001 1000 12500000000 0 0 0 0 1000 12500000000 2",
                                                     "211-0002 1000 30000000000 0 0 1000 30000000000 0 0 2",
                                                     "211-0004 0 0 1000 4000000000 0 0 1000 4000000000 2",
                                                     "212-0001 1000 500000000000 0 0 0 0 1000 500000000000 1"};
    QTest::newRow("40: durable tools") << 40 << QStringList{"711-0001 2000 6000000000 0 0 0 0 2000 6000000000 1"};
}

void TestSotaisan::costBooks()
{
    QFETCH(int, maso);
    QFETCH(QStringList, expected);
    const QStringList before = DataSetFixture::snapshot({&app().DulieuVTTS});
    const DieukienTaisan dk = book(qint16(maso));
    qint64 sodong = 0;
    QString loi;
    QVERIFY2(Lapsotaisan(dk, &sodong, &loi), qPrintable(loi));
    QCOMPARE(rows(dk, "SohieuTS, nam1, nam2, nam3, nam4, nam5, nam6, nam7, nam8, nam10"), expected);
    // The selection flags live in the work table only.
    QCOMPARE(DataSetFixture::snapshot({&app().DulieuVTTS}), before);
}

// Asset 3 is the only one in this unit and is held throughout 2021 in all three books, so exactly
// one row is due. Its apostrophe would end a quoted SQL string if pasted into the text, and the
// outer spaces have to be trimmed, since the card has none.
void TestSotaisan::unitFilterIsBound()
{
    for (qint16 m : {maso::Taisancodinh, maso::Taisannoisudung, maso::Theodoinguyengia}) {
        DieukienTaisan dk = book(m, QStringLiteral("2021"));
        dk.locPhongban = true;
        dk.phongban = QStringLiteral(" Phòng O'Brien ");
        QString loi;
        QVERIFY2(Lapsotaisan(dk, nullptr, &loi), qPrintable(loi));
        QCOMPARE(rows(dk, "SohieuTS"), QStringList{"212-0001"});
    }
}

// The first asset was bought in 2020, so 2019 gives a count of 0, which must still be a success
// and print a page with the heading.
void TestSotaisan::inventoryRecordsPrintWhenEmpty()
{
    for (qint16 m : {maso::KiemkeTSCD, maso::KiemkeDCLB}) {
        const DieukienTaisan dk = book(m, QStringLiteral("2019"));
        qint64 sodong = -1;
        QString loi;
        QVERIFY2(Lapsotaisan(dk, &sodong, &loi), qPrintable(loi));
        QCOMPARE(sodong, qint64(0));
        QVERIFY(chepMau(Tenmautaisan(m, 1, false)));
        ReportControl rc;
        LuachonIn lc;
        QVERIFY(Datbaocaotaisan(rc, dk, 1, false, thongtinKy(), lc));
        QCOMPARE(rc.formula(1), QStringLiteral("tencaptrenTT = '") + thongtinKy().Tencaptrenin + "'");
        report::PageModel pages;
        QVERIFY2(rc.renderPages(&pages), qPrintable(rc.lastError()));
        QVERIFY(pages.pageTexts(0).join(' ').contains(QStringLiteral("BIÊN BẢN KIỂM KÊ")));
    }
}

// The seen texts come from the data or the year, so finding one shows that the template was
// filled. 2019 is the first of the four depreciation years ending in 2022, and 2.500.000 is a
// yearly depreciation of asset 1, back in whole units.
void TestSotaisan::templatesPrint_data()
{
    QTest::addColumn<int>("maso");
    QTest::addColumn<int>("tap");
    QTest::addColumn<bool>("rieng");
    QTest::addColumn<QString>("seen");
    QTest::newRow("brsotscd2") << 35 << 1 << false << "Máy photocopy";
    QTest::newRow("brsotscd3") << 35 << 2 << false << "2019";
    QTest::newRow("brsotsdungcu") << 36 << 1 << false << "Năm 2022";
    QTest::newRow("brsotscoquan") << 37 << 1 << true << "Kế toán";
    QTest::newRow("brsotscoquan2") << 37 << 1 << false << "Ô tô";
    QTest::newRow("brtheodoihaomon") << 38 << 1 << false << "2.500.000";
    QTest::newRow("brtheodoinguyengia") << 39 << 1 << false << "30.000.000";
    QTest::newRow("brtheodoidungcu") << 40 << 1 << false << "Bàn làm việc";
    QTest::newRow("brbienbankiemketscd") << 41 << 1 << false << "Máy vi tính";
    QTest::newRow("brbienbankiemkedclb") << 42 << 1 << false << "Hội trường";
}

void TestSotaisan::templatesPrint()
{
    QFETCH(int, maso);
    QFETCH(int, tap);
    QFETCH(bool, rieng);
    QFETCH(QString, seen);
    const DieukienTaisan dk = book(qint16(maso));
    QString loi;
    QVERIFY2(Lapsotaisan(dk, nullptr, &loi), qPrintable(loi));
    QVERIFY(chepMau(Tenmautaisan(dk.maso, 1, rieng)));
    QVERIFY(chepMau(Tenmautaisan(dk.maso, tap, rieng)));
    ReportControl rc;
    LuachonIn lc;
    // One control serves both volumes here, so the setup for volume 2 has to replace what volume 1
    // left behind. This is why both templates are copied above.
    if (tap == 2)
        QVERIFY(Datbaocaotaisan(rc, dk, 1, rieng, thongtinKy(), lc));
    QVERIFY(Datbaocaotaisan(rc, dk, tap, rieng, thongtinKy(), lc));
    QCOMPARE(rc.windowTitle(), Tieudetaisan(dk.maso, tap));
    report::PageModel pages;
    QVERIFY2(rc.renderPages(&pages), qPrintable(rc.lastError()));
    // Gathers all pages, since the sought text may stand on a later one. The bar keeps
    // neighbouring texts from joining into a false match.
    QString all;
    for (int p = 0; p < pages.pageCount(); ++p)
        all += pages.pageTexts(p).join(QLatin1Char('|')) + QLatin1Char('|');
    QVERIFY2(all.contains(seen), qPrintable(all));
    // Long unit names and headings are wrapped, never cut.
    QCOMPARE(catMat(pages, tieudeIn(rc)), QStringList());
    // With the variable set, each data row also writes a PDF named after its tag, and a failed
    // write fails the test.
    const QString pdf = qEnvironmentVariable("DUMARET_PDF_DIR");
    if (!pdf.isEmpty())
        QVERIFY2(rc.renderPdf(pdf + '/' + QTest::currentDataTag() + ".pdf"), qPrintable(rc.lastError()));
}

QTEST_MAIN(TestSotaisan)
#include "tst_sotaisan.moc"
