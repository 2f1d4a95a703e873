/*
 * Prints the asset card, its repair and transfer papers, the office asset book and the yearly
 * depreciation table, then compares the texts found on the rendered pages. One data set of five
 * assets, the print heading data and the copied report templates are prepared once and shared by
 * the tests. Each paper is set up on a ReportControl and rendered into a PageModel, whose page
 * texts are searched. Snapshots of the assets file taken before and after show that printing
 * changed nothing in it; the depreciation table does write, but into a work table of another
 * database.
 */
#include "AssetRows.h"
#include "DataSetFixture.h"

#include "assets/AssetList.h"
#include "assets/print/AssetBookPrint.h"
#include "assets/print/AssetCardPrint.h"
#include "books/Inso.h"
#include "platform/report/PageModel.h"
#include "platform/report/ReportControl.h"
#include "session/AppState.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QtTest>

// The asset window's printouts: the card with its history, repairs and
// transfers, the office asset book of the listed assets and the
// depreciation table of a year. A print writes nothing to the assets file.
class TestAssetPrint : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cardFormulas_data();
    void cardFormulas();
    void linesAndMargins();
    void cardPapersPrint_data();
    void cardPapersPrint();
    void officeBookPrintsTheListedAssets_data();
    void officeBookPrintsTheListedAssets();
    void depreciationTableGroupsByTypeGroup();
    void depreciationTableOfAnEmptyYear();

private:
    static bool copyTemplate(const char *name);
    static void render(ReportControl &rc, report::PageModel *pages, const QString &tag);
    // Holds the content of the assets file as text, so two snapshots can be compared with QCOMPARE
    // around a print.
    static QStringList assetsFile() { return DataSetFixture::snapshot({&app().DulieuVTTS}); }
    DataSetFixture *m_data = nullptr;
    // Read once from the filled data set and then handed to the card, the office book and the
    // depreciation table.
    ThongtinIn m_tt;
};

void TestAssetPrint::initTestCase()
{
    m_data = new DataSetFixture(QStringLiteral("dulieu"), [] {
        // Asset 1 is the full case, with history, a repair and a transfer. The others start as
        // copies, so a field set here also reaches them unless it is overwritten below; adding a
        // field to this block can therefore change every paper.
        AssetCard a;
        a.id = 1;
        a.sohieuts = QStringLiteral("211-0001");
        a.tents = QStringLiteral("Máy vi tính để bàn");
        a.tenphongban = QStringLiteral("Văn phòng");
        a.bophan = QStringLiteral("Kế toán");
        a.nguyengia = 12500000;
        a.giatriconlai = 10000000;
        a.tylehaomon = 20;
        // The photocopier is fully given up: quantity 0 and one piece decreased. That makes it the
        // one asset of the disposed book, and its empty section decides the section check there.
        AssetCard b = a;
        b.id = 2;
        b.sohieuts = QStringLiteral("211-0002");
        b.tents = QStringLiteral("Máy photocopy");
        b.bophan = QString();
        b.soluong = 0;
        b.soluonggiam = 1;
        b.nguyengia = 30000000;
        b.giatriconlai = 0;
        b.ngayctgiamchuan = QStringLiteral("20220315");
        // Asset 3 gets a single history line that leaves nothing, so there is no earlier line for
        // the card to fall back on.
        AssetCard c = a;
        c.id = 3;
        c.sohieuts = QStringLiteral("213-0001");
        c.tents = QStringLiteral("Phần mềm kế toán");
        c.maloaits = QStringLiteral("213");
        c.tenloaits = QStringLiteral("Tài sản vô hình");
        c.tenphongban = QStringLiteral("Kho");
        c.bophan = QString();
        // Asset 4 has cost 0 and gets no history, repair or transfer; it stands for the papers
        // without rows.
        AssetCard d = a;
        d.id = 4;
        d.sohieuts = QStringLiteral("211-0003");
        d.tents = QStringLiteral("Máy chiếu");
        d.tenphongban = QStringLiteral("Hội trường");
        d.bophan = QString();
        d.nguyengia = 0;
        // Asset 5 carries long texts, which have to be broken over several printed lines.
        AssetCard e = c;
        e.id = 5;
        e.sohieuts = QStringLiteral("214-0001");
        e.tents = QStringLiteral("Hệ thống điều hòa không khí trung tâm VRV tòa nhà văn phòng công đoàn");
        for (const AssetCard &x : {a, b, c, d, e})
            if (!addAsset(x))
                return false;
        // The statements below form one chain that stops at the first failure, and their order
        // matters. The updates of the history need the lines added just before them. The saved
        // depreciation rows are first given the names and amounts of their assets, and the
        // photocopier's two amounts are replaced after that, otherwise the copy would overwrite
        // them. The heading table is emptied before its row goes in, so a single row is left to
        // read.
        Database &ts = app().DulieuVTTS;
        // Raw numbers in these statements are a thousand times the shown ones: 30000000000 goes
        // with the text 30.000.000, and 2500000000 with 2.500.000. A number and its text have to
        // be changed together.
        return DataSetFixture::run(ts, "UPDATE tscd SET Quycach = '', Strnguyengia = '' WHERE id = 4")
               && DataSetFixture::run(ts, "UPDATE tscd SET Quycach = 'Công suất làm lạnh 56 kW, dàn nóng 3 "
                                          "máy nén biến tần, 12 dàn lạnh âm trần cassette bốn hướng thổi, điều khiển "
                                          "trung tâm có hẹn giờ và khóa chế độ', Phukien = 'Bộ điều khiển trung tâm, "
                                          "12 bộ điều khiển có dây, ống đồng và bảo ôn kèm theo, giá đỡ dàn nóng "
                                          "bằng thép mạ kẽm, tủ điện cấp nguồn có aptomat chống giật cho từng tầng', "
                                          "Baohanh = 'Bảo hành 36 tháng cho máy nén, 24 tháng cho các bộ phận khác, "
                                          "bảo dưỡng định kỳ sáu tháng một lần miễn phí trong thời gian bảo hành' "
                                          "WHERE id = 5")
               && DataSetFixture::run(ts, "UPDATE tscd SET Giatrigiam = 30000000000, StrGiatrigiam = '30.000.000' "
                                          "WHERE id = 2")
               && DataSetFixture::run(ts, "UPDATE tscd SET Strsotienhaomonluyke = '2.500.000', Phukien = 'Bàn phím, "
                                          "chuột', Xuatxu = 'Việt Nam 2020', Namsudung = '2020' WHERE id = 1")
               && addHistory(1, "20200101", 1, 12500000, 12500000, 1, 12500000, QStringLiteral("Ghi tăng TS"),
                             QStringLiteral("PN01"))
               && addHistory(1, "20211231", 1, 12500000, 10000000, 0, 0, QStringLiteral("haomonnam"),
                             QStringLiteral("HM 1"))
               && DataSetFixture::run(ts, "UPDATE chitietNGHM SET Sohaomontang = 2500000000, Sohaomonluyke = "
                                          "2500000000, Strsohaomonluyke = '2.500.000' WHERE IDTSCD = 1 AND nam = '2021'")
               // The photocopier's last line leaves nothing: the card shows the line before it.
               && addHistory(2, "20200101", 1, 30000000, 30000000, 1, 30000000, QStringLiteral("Ghi tăng TS"))
               && addHistory(2, "20211231", 1, 30000000, 24000000, 0, 0, QStringLiteral("haomonnam"))
               && addHistory(2, "20220315", 0, 0, 0, 0, 0, QStringLiteral("Ghi giảm TS"))
               && DataSetFixture::run(ts, "UPDATE chitietNGHM SET Strsohaomonluyke = '6.000.000' WHERE IDTSCD = 2 "
                                          "AND nam = '2021'")
               && addHistory(3, "20220101", 0, 0, 0, 0, 0, QStringLiteral("Ghi giảm TS"))
               && addRepair(1, "20210505", QStringLiteral("Thay ổ cứng"), 1500000)
               && addTransfer(1, "20220101", QStringLiteral("Văn phòng"), QStringLiteral("Kho"))
               && addSavedDepreciation(QStringLiteral("2021"), 1, QStringLiteral("211"), 20, 2500000)
               && addSavedDepreciation(QStringLiteral("2021"), 3, QStringLiteral("213"), 20, 1000000)
               && addSavedDepreciation(QStringLiteral("2021"), 2, QStringLiteral("4"), 20, 6000000)
               && DataSetFixture::run(ts, "UPDATE haomonTSCD SET (tents, sohieuts, tenloaits, nguyengia, strnguyengia, "
                                          "giatriconlai, strgiatriconlai) = (SELECT tents, sohieuts, tenloaits, "
                                          "nguyengia, strnguyengia, giatriconlai, strgiatriconlai FROM tscd WHERE "
                                          "tscd.id = haomonTSCD.idtscd)")
               && DataSetFixture::run(ts, "UPDATE haomonTSCD SET strnguyengia = '30.000.000', strgiatriconlai = "
                                          "'24.000.000' WHERE idtscd = 2")
               && DataSetFixture::run(app().DulieuHTTK, "INSERT INTO loaits (maloaits, tenloaits) VALUES ('2', 'Tài "
                                                        "sản cố định hữu hình'), ('211', 'Máy móc thiết bị')")
               && DataSetFixture::run(app().DulieuHTTK, "DELETE FROM thongtinchung")
               && DataSetFixture::run(app().DulieuHTTK,
                                      "INSERT INTO thongtinchung (tendonvi, tencaptrentt, nguoilapbaocao, "
                                      "phutrachketoan) VALUES ('Công đoàn Trường THPT Lê Hồng Phong', 'Liên đoàn Lao "
                                      "động Thành phố', 'Nguyễn Văn A', 'Trần Thị B')");
    });
    QVERIFY(m_data->isValid());
    // Has to follow the filling, because the heading texts come from the row the data set has just
    // received.
    m_tt = Docthongtinin();
    QCOMPARE(m_tt.Tendonviin, QStringLiteral("Công đoàn Trường THPT Lê Hồng Phong"));
    // The reports are looked for in the data set's own program folder, so the templates are
    // brought there first. A missing template fails here and not in the middle of a print.
    for (const char *t : {"brphieutscd0.rpt", "brphieutscd2.rpt", "brphieutscd3.rpt", "brsotscoquan.rpt",
                          "brsotscoquan2.rpt", "brhaomontscd.rpt"})
        QVERIFY(copyTemplate(t));
}

void TestAssetPrint::cleanupTestCase()
{
    delete m_data;
}

bool TestAssetPrint::copyTemplate(const char *name)
{
    const QString to = app().Thumucchuongtrinh + QStringLiteral("/report/") + QLatin1String(name);
    QDir().mkpath(app().Thumucchuongtrinh + QStringLiteral("/report"));
    // QFile::copy does not overwrite, so an old copy has to go first or the call returns false.
    QFile::remove(to);
    return QFile::copy(QStringLiteral(DUMARET_PROGRAM_DIR "/report/") + QLatin1String(name), to);
}

void TestAssetPrint::render(ReportControl &rc, report::PageModel *pages, const QString &tag)
{
    // A failed check leaves this helper only. The calling test continues, but is recorded as
    // failed with the report's own error text.
    QVERIFY2(rc.renderPages(pages), qPrintable(rc.lastError()));
    const QString pdf = qEnvironmentVariable("DUMARET_PDF_DIR");
    // PDF files are written just when the environment variable names a folder, for looking at the
    // papers by eye; the tag becomes the file name, so it must differ from paper to paper.
    if (!pdf.isEmpty())
        QVERIFY2(rc.renderPdf(pdf + QLatin1Char('/') + tag + QStringLiteral(".pdf")), qPrintable(rc.lastError()));
}

void TestAssetPrint::cardFormulas_data()
{
    // Each row names an asset, a position in the formula list and the exact formula text expected
    // there, quotes included.
    QTest::addColumn<qint64>("id");
    QTest::addColumn<int>("slot");
    QTest::addColumn<QString>("formula");
    // The stored cost text is used and the currency word added: 12.500.000 becomes '12.500.000
    // đồng'. With an empty cost text the word is left out as well, as the next row shows.
    QTest::newRow("cost with unit") << qint64(1) << 17 << "fnguyengia = '12.500.000 đồng'";
    QTest::newRow("empty cost, no unit") << qint64(4) << 17 << "fnguyengia = ''";
    QTest::newRow("name and model") << qint64(1) << 6 << "ftents1 = 'Máy vi tính để bàn - '";
    // Name and model are joined with " - " even when the model is empty, so the printed name ends
    // in a hyphen and a blank.
    QTest::newRow("empty model keeps the separator") << qint64(4) << 6 << "ftents1 = 'Máy chiếu - '";
    QTest::newRow("no second line") << qint64(4) << 7 << "ftents2 = ''";
    QTest::newRow("own accumulated depreciation") << qint64(1) << 19 << "fhaomonluyke = '2.500.000 đồng'";
    // The last line, of March 2022, leaves quantity 0, so the amount comes from the line before
    // it, of the end of 2021, with 6.000.000.
    QTest::newRow("last line leaves nothing") << qint64(2) << 19 << "fhaomonluyke = '6.000.000 đồng'";
    // Here the line that leaves nothing is also the only one, so the formula is written with an
    // empty value.
    QTest::newRow("only line leaves nothing") << qint64(3) << 19 << "fhaomonluyke = ''";
    // Without history the formula is not written at all: the slot holds an empty string and not
    // even the name fhaomonluyke.
    QTest::newRow("no history: slot not set") << qint64(4) << 19 << "";
    QTest::newRow("unit") << qint64(1) << 1 << "ftendonvi = 'Công đoàn Trường THPT Lê Hồng Phong'";
    QTest::newRow("section") << qint64(1) << 3 << "ftenbophan = 'Kế toán'";
    QTest::newRow("accessories") << qint64(1) << 9 << "fphukien1 = 'Bàn phím, chuột'";
}

void TestAssetPrint::cardFormulas()
{
    QFETCH(qint64, id);
    QFETCH(int, slot);
    QFETCH(QString, formula);
    const QStringList f = assetCardFormulas(app().DulieuVTTS, readAssetCard(app().DulieuVTTS, id), m_tt);
    // The position of a formula is its meaning for the template, so the count is fixed; the check
    // also protects the at() below from reading past the end.
    QCOMPARE(f.size(), 25);
    QCOMPARE(f.at(slot), formula);
}

void TestAssetPrint::linesAndMargins()
{
    // The last blank within the first 90 characters at 85: the first line ends there.
    const QString text = QString(84, QLatin1Char('a')) + QLatin1Char(' ') + QString(65, QLatin1Char('b'));
    // The text has 150 characters: 84 letters, the blank and 65 letters. The blank stays on the
    // first line, which makes 85, the 65 letters fill the second, and the third is present but
    // empty.
    QStringList l = printedLines(text, {90, 115, 115});
    QCOMPARE(l.at(0).size(), 85);
    QCOMPARE(l.at(1), QString(65, QLatin1Char('b')));
    QCOMPARE(l.at(2), QString());
    // A text longer than the three lines loses the rest.
    l = printedLines(QString(400, QLatin1Char('x')), {90, 115, 115});
    // Without a blank the text is cut at the full widths: 90 + 115 + 115 = 320 of the 400
    // characters are kept.
    QCOMPARE(l.join(QString()).size(), 320);
    QCOMPARE(marginFromText(QStringLiteral("10")), 576);
    // Text that is no number, and a number as large as 999, give margin 0 and not an error.
    QCOMPARE(marginFromText(QStringLiteral("mm")), 0);
    QCOMPARE(marginFromText(QStringLiteral("999")), 0);
}

void TestAssetPrint::cardPapersPrint_data()
{
    QTest::addColumn<qint64>("id");
    QTest::newRow("with history, repairs, transfers") << qint64(1);
    QTest::newRow("no history") << qint64(4);
    QTest::newRow("long texts") << qint64(5);
}

void TestAssetPrint::cardPapersPrint()
{
    QFETCH(qint64, id);
    // Taken before the first paper is set up, so that the comparison at the end covers all three
    // papers.
    const QStringList before = assetsFile();
    Database &ts = app().DulieuVTTS;
    const QVariantMap card = readAssetCard(ts, id);
    // One control serves all three papers in turn, so each setup has to replace what the one
    // before it left behind.
    ReportControl rc;
    report::PageModel pages;
    setAssetCardReport(rc, ts, card, m_tt, marginFromText(QStringLiteral("10")));
    QCOMPARE(rc.marginTop(), 576);
    QCOMPARE(rc.windowTitle(), QStringLiteral("The tai san"));
    render(rc, &pages, QStringLiteral("brphieutscd0-%1").arg(id));
    const QStringList card0 = pages.pageTexts(0);
    QVERIFY(card0.contains(QStringLiteral("THẺ TÀI SẢN CỐ ĐỊNH")));
    // The comparison with id == 1 tests both ways: the text must be there for asset 1 and must be
    // missing for the other two.
    QCOMPARE(card0.contains(QStringLiteral("PN01")), id == 1);
    QCOMPARE(card0.contains(QStringLiteral("2.500.000")), id == 1);   // the year's depreciation, in đồng

    // The repair and transfer papers name the asset, rows or not.
    const QString number = ts.scalar(QStringLiteral("SELECT SohieuTS FROM tscd WHERE id = ?"), {id}).toString();
    const QString name = ts.scalar(QStringLiteral("SELECT TenTS FROM tscd WHERE id = ?"), {id}).toString();
    setAssetRepairsReport(rc, ts, id);
    // The card's formulas must be gone now, or they would be carried into the repairs paper.
    QCOMPARE(rc.formula(0), QString());
    render(rc, &pages, QStringLiteral("brphieutscd2-%1").arg(id));
    QCOMPARE(pages.pageTexts(0).contains(QStringLiteral("Thay ổ cứng")), id == 1);
    QCOMPARE(pages.pageTexts(0).contains(QStringLiteral("1.500.000")), id == 1);
    QVERIFY(pages.pageTexts(0).contains(number));
    // On the list of page texts, contains() looks for a whole entry, and a long name may be split
    // over several. Joining the entries and looking for the first 20 characters finds the name in
    // both cases.
    QVERIFY(pages.pageTexts(0).join(QLatin1Char(' ')).contains(name.left(20)));

    setAssetTransfersReport(rc, ts, id);
    QCOMPARE(rc.windowLeft(), 120);
    render(rc, &pages, QStringLiteral("brphieutscd3-%1").arg(id));
    QCOMPARE(pages.pageTexts(0).contains(QStringLiteral("Kho")), id == 1);
    QVERIFY(pages.pageTexts(0).contains(number));
    QVERIFY(pages.pageTexts(0).join(QLatin1Char(' ')).contains(name.left(20)));
    QCOMPARE(assetsFile(), before);
}

void TestAssetPrint::officeBookPrintsTheListedAssets_data()
{
    // The ids stand in printing order, and the cost is that of the first one. Asset 4 in Hội
    // trường sorts before asset 1 in Văn phòng, so the first cost in the in-use rows is 0.
    QTest::addColumn<bool>("dangsudung");
    QTest::addColumn<bool>("perSection");
    QTest::addColumn<QList<qint64>>("ids");
    QTest::addColumn<QString>("cost");
    QTest::newRow("in use, one list") << true << false << QList<qint64>{4, 1} << "0";
    QTest::newRow("in use, per section") << true << true << QList<qint64>{4, 1} << "0";
    QTest::newRow("disposed") << false << false << QList<qint64>{2} << "30000000000";
}

void TestAssetPrint::officeBookPrintsTheListedAssets()
{
    QFETCH(bool, dangsudung);
    QFETCH(bool, perSection);
    QFETCH(QList<qint64>, ids);
    QFETCH(QString, cost);
    const QStringList before = assetsFile();
    Database &ts = app().DulieuVTTS;
    // A list filtered with a bound value, ordered by unit and number.
    const BoundQuery list = dangsudung
        ? BoundQuery{QStringLiteral("select * from tscd where soluong>0  and (tenphongban like ? or tenphongban like ?) "
                                    "order by tenphongban, sohieuts"),
                     {QStringLiteral("%phòng%"), QStringLiteral("%trường%")}}
        : BoundQuery{QStringLiteral("select * from tscd where (soluong=0 or soluonggiam>0)  order by sohieuts"), {}};
    const BoundQuery book = officeBookQuery(list, dangsudung);
    // The book statement is built around the list's statement, so its placeholders must still fit
    // the same values in the same order.
    QCOMPARE(book.values, list.values);
    QSqlQuery q = ts.query(book.sql, book.values);
    QVERIFY2(q.isActive(), qPrintable(ts.lastError()));
    QStringList numbers;
    QString firstCost;
    while (q.next()) {
        numbers << q.value(QStringLiteral("SohieuTS")).toString();
        // Only the first row sets the cost: the text "0" of asset 4 is not empty, so asset 1 does
        // not replace it.
        if (firstCost.isEmpty())
            firstCost = q.value(QStringLiteral("Nguyengia")).toString();
    }
    QStringList expected;
    for (qint64 id : ids)
        expected << readAssetCard(ts, id).value(QStringLiteral("sohieuts")).toString();
    QCOMPARE(numbers, expected);
    QCOMPARE(firstCost, cost);
    // The result equals the list kind because of the data: asset 1 has the section Kế toán, while
    // the one disposed asset has none.
    QCOMPARE(listHasSections(ts, list), dangsudung);

    ReportControl rc;
    QVERIFY(setOfficeBookReport(rc, ts, book, perSection, m_tt, 576));
    // The grouping by section lies in the template, so the choice shows in the file name.
    QVERIFY(rc.reportFileName().endsWith(perSection ? "brsotscoquan.rpt" : "brsotscoquan2.rpt"));
    report::PageModel pages;
    // The data row's name makes the PDF name unique; its blanks become underscores, as in
    // brsotscoquan-in_use,_one_list.
    render(rc, &pages, QStringLiteral("brsotscoquan-%1").arg(QTest::currentDataTag()).replace(QLatin1Char(' '), '_'));
    // The texts of all pages are gathered, so an asset is found on whichever page it lands.
    QString all;
    for (int p = 0; p < pages.pageCount(); ++p)
        all += pages.pageTexts(p).join(QLatin1Char('|'));
    for (const QString &n : expected)
        QVERIFY2(all.contains(n), qPrintable(n));
    QCOMPARE(assetsFile(), before);
}

void TestAssetPrint::depreciationTableGroupsByTypeGroup()
{
    const QStringList before = assetsFile();
    Database &ht = app().DulieuHT;
    QString error;
    // The two source files are handed over by path, and the result is a work table in the database
    // ht, which the report reads afterwards.
    QVERIFY2(buildDepreciationPrint(ht, app().DulieuVTTS.path(), app().DulieuHTTK.path(), QStringLiteral("2021"), &error),
             qPrintable(error));
    // For a grouped row the two text columns no longer hold amounts: strnguyengia has the group's
    // name and strgiatriconlai its code. In text order "2" comes before "24.000.000", so assets 1
    // and 3 precede asset 2, and 211 precedes 213.
    QSqlQuery q = ht.query(QStringLiteral(
        "SELECT idtscd, strnguyengia, strgiatriconlai FROM haomontscdtemp ORDER BY strgiatriconlai, maloaits, sohieuts"));
    QStringList rows;
    while (q.next())
        rows << QStringLiteral("%1 %2 %3").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString());
    // 211 and 213 fall into group 2; type 4 has no one-character type and keeps its copied texts.
    QCOMPARE(rows, (QStringList{"1 Tài sản cố định hữu hình 2", "3 Tài sản cố định hữu hình 2", "2 30.000.000 24.000.000"}));
    QCOMPARE(assetsFile(), before);
    // The assets file must be detached again after the build.
    QVERIFY(!ht.isAttached(QStringLiteral("print_ts")));

    ReportControl rc;
    setDepreciationReport(rc, ht, m_tt);
    QCOMPARE(rc.formula(3), QStringLiteral("phutrachketoan = 'Trần Thị B'"));
    report::PageModel pages;
    render(rc, &pages, QStringLiteral("brhaomontscd"));
    const QStringList p0 = pages.pageTexts(0);
    QVERIFY(p0.contains(QStringLiteral("Phần mềm kế toán")));
    QVERIFY(p0.contains(QStringLiteral("Trần Thị B")));
}

void TestAssetPrint::depreciationTableOfAnEmptyYear()
{
    Database &ht = app().DulieuHT;
    QString error;
    QVERIFY2(buildDepreciationPrint(ht, app().DulieuVTTS.path(), app().DulieuHTTK.path(), QStringLiteral("2030"), &error),
             qPrintable(error));
    // When the tests run in their declared order, the rows of 2021 are still in the work table at
    // this point, so a count of 0 also shows that a build replaces the earlier rows.
    QCOMPARE(ht.scalar(QStringLiteral("SELECT count(*) FROM haomontscdtemp")).toInt(), 0);
    ReportControl rc;
    setDepreciationReport(rc, ht, m_tt);
    report::PageModel pages;
    render(rc, &pages, QStringLiteral("brhaomontscd-empty"));
    // A year without rows still prints a page.
    QVERIFY(pages.pageCount() >= 1);
}

QTEST_MAIN(TestAssetPrint)
#include "tst_assetprint.moc"
