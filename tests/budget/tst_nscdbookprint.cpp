/*
 * Prints summary books and horizontal reports through Insotonghop and checks the work table it
 * fills, the state left in the report control and the previews it opens. Register rows are seeded
 * at start-up, and the templates are copied into the program folder, where the printing code looks
 * for them. A replaced preview opener records title, position and page count in s_shown, so each
 * test clears that list before it prints. One control serves the volumes of a book in turn, so
 * what it holds afterwards belongs to the last volume printed.
 */
#include "DataSetFixture.h"
#include "RowTexts.h"

#include "budget/NSCDContext.h"
#include "budget/ReportTypes.h"
#include "budget/print/BookPrint.h"
#include "platform/db/Database.h"
#include "platform/report/ReportControl.h"
#include "session/AppState.h"

#include <QDir>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtTest>

// Printing of the horizontal reports and summary books: the work table of
// each type (amounts divided, unit columns and group marks of a book), the
// volumes with their titles, positions and formulas, every template laid out.
class TestNSCDBookPrint : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void summaryBook_data();
    void summaryBook();
    void otherBooks_data();
    void otherBooks();
    void missingTemplate_data();
    void missingTemplate();

private:
    DataSetFixture *m_data = nullptr;
    QTemporaryDir m_pdf;   // the rendered books, of this run only
};

namespace {
// Used alike for the unit name in the settings, the request and one register row, so the three
// agree.
const QString kWorking = QStringLiteral("LĐLĐ Huyện Nam");

struct Shown {
    QString title;
    int left, top, pages;
};
QList<Shown> s_shown;


// The short code becomes a type name through tenLoaiTheoMa. The id picks register rows by their
// IDdonvi: 1 for the S84- book, 2 for the horizontal reports.
SotonghopIn bookIn(const char *code, const QString &book, qint64 id, bool byCode = true)
{
    SotonghopIn in;
    in.type = tenLoaiTheoMa(QLatin1String(code));
    in.book = book;
    in.id = id;
    in.kybaocao = QStringLiteral("Quý II");
    in.tendonvi = kWorking;
    in.tencaptrenTT = QStringLiteral("LĐLĐ Tỉnh");
    in.optionmadonvi = byCode;
    return in;
}
} // namespace

void TestNSCDBookPrint::initTestCase()
{
    // The function passed in stores the unit name, the signer and asset type 1. Later expectations
    // rest on them: 'Người lập' appears in the signature formulas and 'Nhà cửa' in the B21- rows.
    m_data = new DataSetFixture(QStringLiteral("dulieu"), [] {
        AppState &s = app();
        return DataSetFixture::run(s.DulieuHTTK, QStringLiteral("UPDATE thongtinchung SET tendonvi = ?, dekybc1 = 'Người lập'"),
                                   {kWorking})
            && DataSetFixture::run(s.DulieuHTTK, QStringLiteral("INSERT INTO loaits (maloaits, tenloaits) VALUES ('1', 'Nhà cửa')"));
    });
    QVERIFY(m_data->isValid());
    const QString dir = app().Thumucchuongtrinh + QStringLiteral("/report/");
    QDir().mkpath(dir);
    // QFile::copy does not overwrite, so this check also fails when a template is already in the
    // target folder.
    for (const QString &f : QDir(QStringLiteral(DUMARET_SOURCE_DIR "/report")).entryList({"brsothop*", "brthop*"}))
        QVERIFY(QFile::copy(QStringLiteral(DUMARET_SOURCE_DIR "/report/") + f, dir + f));
    // The opener is set on the class and not on one control, so it serves the ReportControl of
    // each test until cleanupTestCase() takes it out.
    ReportControl::setPreviewOpener([](const report::PageModel &pages, int left, int top) {
        s_shown.append({pages.title, left, top, pages.pageCount()});
    });
    // Amounts go in undivided, so 2500 is expected back as 2.5. PloaiBC fixes the order of the
    // rows compared later: 12, 15, 46, 50.
    Database &f = app().DulieuTCCD;
    // A summary book of the own register: own row, two units, a public-service unit.
    QVERIFY(f.exec(QStringLiteral("INSERT INTO TonghopchitietTHNSCD (IDdonvi, tendonvibc, tendonvi, quanhuyen, tinhnganh, PloaiBC, "
                                  "trichlapquy, fIA, f05) VALUES "
                                  "(1, ?, '00', 'Khối A', 'k0', 46, 9, 1000000, 0), "
                                  "(1, 'CĐ Trường A', '02', 'Khối A', 'k2', 12, 9, 2500, 12600), "
                                  "(1, 'CĐ Công ty B', '01', 'Khối B', 'k1', 15, 9, -999, 0), "
                                  "(1, 'Bệnh viện C', '03', 'Khối A', 'k3', 50, 9, 3000, 0)"),
                   {kWorking}));
    // Horizontal reports of the received register.
    QVERIFY(f.exec(QStringLiteral("INSERT INTO chitietTHSNCT (IDdonvi, tendonvibc, strtongthuhdtx, f01, f55, f74, chiKDDV) VALUES "
                                  "(2, 'Đơn vị X', '1', 5000, 7000, 1000, 3000), (2, 'Đơn vị Y', '1', 6000, 8000, 0, 0)")));
}

void TestNSCDBookPrint::cleanupTestCase()
{
    ReportControl::setPreviewOpener({});
    delete m_data;
}

// The work rows are the register rows rewritten. Grouping splits PloaiBC into its digits, 12 into
// delaidonvi 1 and trichlapquy 2, 50 into 5 and 0, while the own row has 6 in both. Without
// grouping trichlapquy keeps its 9. tendonvi receives the quanhuyen value, and tinhnganh receives
// the old unit code, such as 02, when byCode is set, or else stays k2. IDdonvi no longer holds the
// register id but 1 or 2.
void TestNSCDBookPrint::summaryBook_data()
{
    QTest::addColumn<bool>("byCode");
    QTest::addColumn<bool>("grouping");
    QTest::addColumn<QStringList>("work");   // tendonvibc, IDdonvi, delaidonvi, trichlapquy, tendonvi, tinhnganh, fIA in order
    QTest::newRow("by code, grouped") << true << true
                                      << QStringList{"CĐ Trường A|1|1|2|Khối A|02|2.5", "CĐ Công ty B|1|1|5|Khối B|01|-0.999",
                                                     kWorking + "|2|6|6|Khối A|00|1000", "Bệnh viện C|2|5|0|Khối A|03|3"};
    QTest::newRow("by order, not grouped") << false << false
                                           << QStringList{"CĐ Trường A|1|3|9|Khối A|k2|2.5", "CĐ Công ty B|1|3|9|Khối B|k1|-0.999",
                                                          kWorking + "|2|6|9|Khối A|k0|1000", "Bệnh viện C|2|3|9|Khối A|k3|3"};
}

void TestNSCDBookPrint::summaryBook()
{
    QFETCH(bool, byCode);
    QFETCH(bool, grouping);
    QFETCH(QStringList, work);
    s_shown.clear();
    ReportControl r;
    QStringList asked;
    const SotonghopIn in = bookIn("S84-", kTonghopbaocaoNSCD, 1, byCode);
    // The comma operator records the question first and then returns the answer.
    QVERIFY(Insotonghop(r, in, [&](const QString &q) { return asked << q, grouping; }));
    QCOMPARE(asked, QStringList{"Có muốn sắp xếp các báo cáo theo loại đơn vị không ?"});
    QCOMPARE(rowTexts(app().DulieuHT, QStringLiteral("SELECT tendonvibc, IDdonvi, delaidonvi, trichlapquy, tendonvi, tinhnganh, fIA "
                                                 "FROM TonghopchitietTHNSCDtemp ORDER BY PloaiBC, quanhuyen, tinhnganh, id")),
             work);
    // Six volumes, each 30 lower and 40 further right; signatures on the last only.
    QCOMPARE(s_shown.size(), 6);
    // The last volume, v = 5, opens at top 300 and left 280.
    for (int v = 0; v < 6; ++v) {
        QCOMPARE(s_shown.at(v).top, 150 + 30 * v);
        QCOMPARE(s_shown.at(v).left, 80 + 40 * v);
        QVERIFY(s_shown.at(v).pages >= 1);
    }
    QCOMPARE(r.windowTitle(), QStringLiteral("So tong hop quyet toan thu chi ngan sach CD (tap 6)"));
    QCOMPARE(r.formula(4), byCode ? QStringLiteral("optionmadonvi = 1") : QStringLiteral("optionmadonvi = 0"));
    QCOMPARE(r.formula(1), QStringLiteral("tieudethoigian = 'Quý II - 2026'"));
    QCOMPARE(r.formula(56), QStringLiteral("Deky1 = 'Người lập'"));
    // With the last argument false, as for a volume that is not the last, formula 56 comes out
    // empty and no signer is printed.
    QCOMPARE(Congthucsotonghop(in, {}, QStringLiteral("2026"), false).value(56), QString());
    if (!grouping)
        return;
    QVERIFY(r.renderPdf(m_pdf.filePath(QStringLiteral("i55-s84-6.pdf"))));
    // The control still has volume 6 loaded. Changing the file name lays out the first volume's
    // template with the same control and work table.
    r.setReportFileName(app().Thumucchuongtrinh + QStringLiteral("/report/brsothopqtoanthuchinscdn.rpt"));
    QVERIFY(r.renderPdf(m_pdf.filePath(QStringLiteral("i55-s84-1.pdf"))));
}

// Division by 1000 depends on type and column: B12- divides the three amounts checked, while B13-
// and B21- divide f55 (7000 to 7) and leave f01 at 5000 and chiKDDV at 3000.
void TestNSCDBookPrint::otherBooks_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QString>("template_");  // of the last volume
    QTest::addColumn<QStringList>("work");    // tendonvi, f01, f55, chiKDDV
    QTest::newRow("B12-") << "B12-" << false << "report/brthopketquasnct2.rpt"
                          << QStringList{"|5|7|3", "|6|8|0"};
    QTest::newRow("B13-") << "B13-" << false << "report/brthopbcdoanhnghiep2.rpt"
                          << QStringList{"|5000|7|3000", "|6000|8|0"};
    // One row is expected from the two in the register, the one with 5000. It is named after asset
    // type 1, the value the register rows hold in strtongthuhdtx. The answer selects the template,
    // 2b for yes and 2 for no.
    QTest::newRow("B21- separate") << "B21-" << true << "report/brthopbctanggiamtscd2b.rpt"
                                   << QStringList{"Nhà cửa|5000|7|3000"};
    QTest::newRow("B21- together") << "B21-" << false << "report/brthopbctanggiamtscd2.rpt"
                                   << QStringList{"Nhà cửa|5000|7|3000"};
}

void TestNSCDBookPrint::otherBooks()
{
    QFETCH(QString, code);
    QFETCH(bool, answer);
    QFETCH(QString, template_);
    QFETCH(QStringList, work);
    s_shown.clear();
    ReportControl r;
    // The temporary from toLatin1() lives until the end of the full expression, long enough for
    // bookIn to use its pointer.
    QVERIFY(Insotonghop(r, bookIn(code.toLatin1().constData(), kBaocaoNSCD, 2), [&](const QString &) { return answer; }));
    QCOMPARE(rowTexts(app().DulieuHT, QStringLiteral("SELECT ifnull(tendonvi, ''), f01, f55, chiKDDV FROM chitietTHSNCTtemp ORDER BY id")),
             work);
    QCOMPARE(r.reportFileName(), app().Thumucchuongtrinh + QLatin1Char('/') + template_);
    QCOMPARE(s_shown.size(), code == QLatin1String("B21-") ? 1 : 2);
    QCOMPARE(r.formula(40), QStringLiteral("Deky1 = 'Người lập'"));
    // Three characters of the code go into the name, so both B21- rows write i55-B21.pdf.
    QVERIFY(r.renderPdf(m_pdf.filePath(QStringLiteral("i55-%1.pdf").arg(code.left(3)))));
}

// A missing template is told once: the first volume's by the book's own
// test before anything runs, a later one's by the report control, after
// the volumes before it opened.
void TestNSCDBookPrint::missingTemplate_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("first");
    QTest::addColumn<int>("shown");
    QTest::newRow("first volume") << "brthopbcdoanhnghiep.rpt" << true << 0;
    QTest::newRow("second volume") << "brthopbcdoanhnghiep2.rpt" << false << 1;
}

void TestNSCDBookPrint::missingTemplate()
{
    QFETCH(QString, file);
    QFETCH(bool, first);
    QFETCH(int, shown);
    s_shown.clear();
    MessageRecorder messages;
    const QString path = app().Thumucchuongtrinh + QStringLiteral("/report/") + file;
    // The name is put back right after the call and before the result is checked, because a failed
    // QVERIFY returns at once and would leave later rows without the file.
    QVERIFY(QFile::rename(path, path + QStringLiteral(".x")));
    ReportControl r;
    const bool printed = Insotonghop(r, bookIn("B13-", kBaocaoNSCD, 2), {});
    QVERIFY(QFile::rename(path + QStringLiteral(".x"), path));
    QVERIFY(!printed);
    const QString told = first ? QStringLiteral("Không tìm thấy file '") + path
                                     + QStringLiteral("'!\r\nCần copy lại file này từ đĩa gốc mới có thể in báo cáo này được.")
                               : ReportControl::missingTemplateText(path);
    // The whole list is compared, so a second message about the same file would fail too.
    QCOMPARE(messages.texts, QStringList{told});
    QCOMPARE(s_shown.size(), shown);
}

QTEST_MAIN(TestNSCDBookPrint)
#include "tst_nscdbookprint.moc"
