/*
 * Writes vouchers into the finance data set, plans their printed forms with Lapphieuin and checks
 * the titles, template files and formula texts of the plan, then the rendered pages. Each test
 * starts from a data set built in init(), adds its own rows through voucher(), takes the databases
 * and options from sources() and hands both to plan(). The rendering tests pass a planned form on
 * to a ReportControl in the order file name, formulas, query, render. Two tests run the whole
 * command Inchungtu instead and look at the messages and previews it produces. Cutting texts and
 * writing amounts are tested on their own, without a voucher. Amounts are whole numbers of
 * thousandths throughout, so 1500000000 stands for 1.500.000 đồng.
 */
#include "DataSetFixture.h"

#include "platform/report/ReportControl.h"
#include "session/AppState.h"
#include "vouchers/print/PrintTexts.h"
#include "vouchers/print/VoucherPrint.h"
#include "vouchers/print/VoucherPrintRun.h"

#include "platform/report/ReportPainter.h"
#include "platform/report/ReportTemplate.h"

#include <QDir>
#include <QFontMetricsF>
#include <QImage>
#include <QtTest>

// A print is planned from a voucher in the finance file and run through the
// templates of the build's report folder.
class TestVoucherPrint : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls init() and cleanup() around each test function, and for a data-driven one
    // around each of its rows, so vouchers of one row are not carried over to the next.
    void init();
    void cleanup();
    void cuts_data();
    void cuts();
    void amounts_data();
    void amounts();
    void formsOfAVoucher_data();
    void formsOfAVoucher();
    void receiptFormulas();
    void foreignReceiptTakesTheLineCurrency();
    void goodsForm();
    void paymentOrder();
    void journalAsksForA4Once();
    void everyFormRendersOnItsTemplate();
    void pagesWhole_data();
    void pagesWhole();
    void missingTemplateEndsTheCommand();
    void laterFormFailingIsToldAndPassedOver();

private:
    PrintSources sources();
    // Owned by the test object: created in init() and deleted in cleanup().
    DataSetFixture *m_set = nullptr;
    // Counts the calls of the askA4 callback that sources() hands out, so a test can tell whether
    // the question came up and how often.
    int m_asked = 0;
    // The answer that callback gives. It is read when the question is asked, so a test may set it
    // after calling sources().
    bool m_answerA4 = false;
};

namespace {

// One accounting line for voucher(): debit account, credit account, text and amount in thousandths
// of a đồng. The map extra goes from column name to value and can add columns or replace the
// default ones.
struct L {
    QString no, co, diengiai;
    qint64 vnd;
    QVariantMap extra = {};
};

// Inserts one header and its lines and returns the new header's id, or 0 as soon as an insert
// fails; rows already written then stay. With unc set the rows go to UNC and chitietUNC instead of
// chungtu and chitietct.
qint64 voucher(const QString &type, const QVector<L> &lines, const QVariantMap &header = {}, bool unc = false)
{
    Database &tc = app().DulieuTCCD;
    // Names and values are parallel lists, so an entry must be added to both or the values shift
    // to other columns.
    QStringList cols = {"ngayct", "ngayctchuan", "loaict", "sohieuct", "nguoigiaodich", "noidunggiaodich"};
    QVariantList vals = {"05/03/2026", "20260305", type, "PT07", "Nguyễn Văn An", ""};
    for (auto it = header.begin(); it != header.end(); ++it) {
        // A key that is already in the list replaces the default value, an unknown one is
        // appended. The search is case-sensitive, so a default column spelled with other capitals
        // would be named twice in the INSERT.
        const int i = int(cols.indexOf(it.key()));
        if (i >= 0) {
            vals[i] = it.value();
        } else {
            cols << it.key();
            vals << it.value();
        }
    }
    const QString table = unc ? "UNC" : "chungtu";
    // One question mark is produced for each value, so the statement grows with the appended
    // columns. Binding the values also lets texts with apostrophes through, which
    // receiptFormulas() relies on.
    if (!DataSetFixture::run(tc, QString("INSERT INTO %1 (%2) VALUES (%3)")
                                     .arg(table, cols.join(','), QStringList(vals.size(), "?").join(',')),
                             vals))
        return 0;
    // The id is read back as the largest in the table, which is the new row only as long as ids
    // rise and nobody else inserts in between.
    const qint64 id = tc.scalar(QString("SELECT max(id) FROM %1").arg(table)).toLongLong();
    int n = 0;
    for (const L &l : lines) {
        // Lines are tied to the header by idct and numbered from 1 in the order given. The
        // currency is đồng unless extra brings its own Loaitien.
        QStringList lc = {"idct", "chitietctid", "Matkno", "Matkco", "Diengiai", "Sotienvnd", "Loaitien"};
        QVariantList lv = {id, ++n, l.no, l.co, l.diengiai, l.vnd, "Đồng Việt Nam"};
        for (auto it = l.extra.begin(); it != l.extra.end(); ++it) {
            const int i = int(lc.indexOf(it.key()));
            if (i >= 0) {
                lv[i] = it.value();
            } else {
                lc << it.key();
                lv << it.value();
            }
        }
        if (!DataSetFixture::run(tc, QString("INSERT INTO %1 (%2) VALUES (%3)")
                                         .arg(unc ? "chitietUNC" : "chitietct", lc.join(','),
                                              QStringList(lv.size(), "?").join(',')),
                                 lv))
            return 0;
    }
    return id;
}

// Material columns for a goods line. Quantity and price are in thousandths as well, each with its
// printed text beside it: 10000 is 10 and 80000000 is 80.000, which makes the 800.000 đồng of most
// goods lines here. Some lines reuse the map with another amount, so amount and quantity times
// price need not agree.
const QVariantMap kStock = {{"TenVTTS", "Giấy A4"}, {"MasoVTTS", "G01"}, {"Donvitinh", "Gram"},
                            {"soluong", 10000}, {"StrSoluong", "10"}, {"dongia", 80000000},
                            {"StrDongia", "80.000"}};

// Keeps the order of the plan, so comparing the result checks the printing order as well as the
// choice of forms.
QStringList titles(const PrintPlan &plan)
{
    QStringList out;
    for (const PrintForm &f : plan.forms)
        out << f.title;
    return out;
}

// A failed planning is only logged and the plan returned as it stands. Callers therefore have to
// check the forms: value(0) gives an empty form when there is none, whereas at(0) needs one to
// exist.
PrintPlan plan(const PrintSources &s, qint64 id, const QString &type)
{
    PrintPlan p;
    QString error;
    if (!Lapphieuin(s, id, type, &p, &error))
        qWarning() << error;
    return p;
}

// Where a text of a page puts ink: its drawn width placed as aligned in its
// cell and the font's height in the cell's middle, in millimetres.
QRectF inkOf(const report::PageModel &m, const report::PageItem &it)
{
    // Font metrics depend on the resolution of the device they are made for. A single pixel at
    // 1200 dots per inch, 47244 per metre, is enough to measure finely, and being static it is
    // built once.
    static QImage device = [] {
        QImage i(1, 1, QImage::Format_RGB32);
        i.setDotsPerMeterX(int(std::lround(1200 / 0.0254)));
        i.setDotsPerMeterY(int(std::lround(1200 / 0.0254)));
        return i;
    }();
    // The font is an index into the model's table, and a size on the item itself takes precedence
    // over the font's own.
    const report::FontSpec &f = m.fonts.at(it.font);
    const QFontMetricsF fm(report::makeFont(f, it.size > 0 ? it.size : f.size), &device);
    // Device dots become millimetres through 25.4 / 1200, so 1200 dots are 25.4 mm; stretch then
    // scales the width alone.
    double w = fm.horizontalAdvance(it.text) * 25.4 / 1200 * it.stretch;
    // Clipped text cannot ink past its cell. Unclipped text keeps its full width, so it may reach
    // out of the cell, on the side its alignment leaves open, and is then caught by pageFaults().
    if (it.clip)
        w = std::min(w, it.rect.width());
    const double h = fm.height() * 25.4 / 1200;
    const double x = it.align == report::Align::Right    ? it.rect.right() - w
                     : it.align == report::Align::Center ? it.rect.center().x() - w / 2
                                                         : it.rect.left();
    return QRectF(x, it.rect.center().y() - h / 2, w, h);
}

// What on the pages is past the template's margins, printed over another
// text or struck through by a line; empty when every page is whole.
QStringList pageFaults(const report::PageModel &m, const report::ReportTemplate &t)
{
    // The printable area in page millimetres. The paper size comes from the rendered model but the
    // margins from the template, so both must belong to the same form.
    const QRectF area(t.marginLeft, t.marginTop, m.sizeMm.width() - t.marginLeft - t.marginRight,
                      m.sizeMm.height() - t.marginTop - t.marginBottom);
    QStringList faults;
    for (int p = 0; p < m.pageCount(); ++p) {
        const QVector<report::PageItem> items = m.page(p).items;
        QVector<QPair<QRectF, QString>> texts;
        for (const report::PageItem &it : items) {
            // Text is judged by its ink and not its cell, since a cell may be wider than what is
            // printed in it. Other items use their own rectangle, normalized because a line may be
            // drawn from right to left or upwards.
            const QRectF r = it.kind == report::PageItem::Text ? inkOf(m, it) : it.rect.normalized();
            // The 0.01 mm allowance keeps rounding from reporting an item that lies exactly on a
            // margin.
            if (r.left() < area.left() - 0.01 || r.top() < area.top() - 0.01 || r.right() > area.right() + 0.01
                || r.bottom() > area.bottom() + 0.01)
                faults << QString("page %1: \"%2\" at %3, %4 mm past the margins").arg(p + 1).arg(it.text).arg(r.right()).arg(r.bottom());
            // Blank texts, such as the filler for an unused second line, print nothing and are
            // left out of the overlap and strike-through checks.
            if (it.kind == report::PageItem::Text && !it.text.trimmed().isEmpty())
                texts << qMakePair(r, it.text);
        }
        // Each pair is compared once. Shrinking the first box by 0.05 mm on every side lets
        // neighbours touch: ink from 10 to 20 mm counts as 10.05 to 19.95, so a text starting at
        // 19.97 is no fault.
        for (int i = 0; i < texts.size(); ++i)
            for (int j = i + 1; j < texts.size(); ++j)
                if (texts[i].first.adjusted(0.05, 0.05, -0.05, -0.05).intersects(texts[j].first))
                    faults << QString("page %1: \"%2\" over \"%3\"").arg(p + 1).arg(texts[i].second, texts[j].second);
        for (const report::PageItem &it : items) {
            // Only horizontal lines can strike a text through here; upright and slanting ones are
            // skipped.
            if (it.kind != report::PageItem::Line || std::abs(it.rect.top() - it.rect.bottom()) > 0.01)
                continue;
            // The ends are sorted because the stored rectangle keeps the direction in which the
            // line was drawn.
            const double left = std::min(it.rect.left(), it.rect.right()), right = std::max(it.rect.left(), it.rect.right());
            for (const auto &text : std::as_const(texts)) {
                const QRectF &r = text.first;
                // A line counts only within the middle half of the ink's height, so rules above
                // and below a text pass. For a text from 10 to 14 mm that is between 11 and 13 mm.
                // It must also share some width with the text.
                if (it.rect.top() > r.top() + r.height() / 4 && it.rect.top() < r.bottom() - r.height() / 4 && left < r.right()
                    && right > r.left())
                    faults << QString("page %1: a line through \"%2\"").arg(p + 1).arg(text.second);
            }
        }
    }
    return faults;
}

} // namespace

// Lets a list of lines be a column of a data table and be fetched with QFETCH. It specializes a Qt
// template, so it has to stand outside the unnamed namespace and before the first use of the type.
Q_DECLARE_METATYPE(QVector<L>)

void TestVoucherPrint::init()
{
    // The callback fills in the unit's details that later tests look for by name on the forms. The
    // address field holds two parts divided by a semicolon, which the plan is expected to split
    // into address and unit code.
    m_set = new DataSetFixture("dulieu", [] {
        return DataSetFixture::run(app().DulieuHTTK,
                                   "UPDATE thongtinchung SET Tendonvi = 'Công đoàn cơ sở Trường THCS Hoà Bình', "
                                   "Diachidienthoai = '12 Lê Lợi, Huế; 1023456', TenThutruong = 'Trần Thị Bình', "
                                   "Nguoikythay = '', Phutrachketoan = 'Lê Văn Cường', "
                                   "Chucdanhphutrachketoan = 'Kế toán trưởng', Nguoilapphieu = 'Phạm Thu Dung', "
                                   "Thuquy = 'Hoàng Minh Em', Thukho = 'Đỗ Văn Giang'");
    });
    QVERIFY(m_set->isValid());
    // Qt Test uses one object for the whole run, so without this reset a count or an answer would
    // leak into the next test.
    m_asked = 0;
    m_answerA4 = false;
}

// Clearing the pointer after the delete leaves no dangling address between two tests.
void TestVoucherPrint::cleanup()
{
    delete m_set;
    m_set = nullptr;
}

// Builds the input of a planning with the two main databases and the program folder given at
// compile time; tests then change options on the copy they get. The local database is left for
// receiptFormulas() to set. The callback captures this object, so the sources must not outlive it.
PrintSources TestVoucherPrint::sources()
{
    PrintSources s;
    s.tc = &app().DulieuTCCD;
    s.httk = &app().DulieuHTTK;
    s.programFolder = QStringLiteral(DUMARET_PROGRAM_DIR);
    s.askA4 = [this] {
        ++m_asked;
        return m_answerA4;
    };
    return s;
}

void TestVoucherPrint::cuts_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");
    // 60 letters, a blank and 34 letters make exactly 95, the longest content that is still left
    // in one piece.
    const QString w95 = QString(60, 'a') + ' ' + QString(34, 'b');
    QTest::newRow("content of 95 stays") << "content" << w95 << QStringList{w95, "", ""};
    // One letter past the limit, but with no blank to cut at, the text may run to 110 and so stays
    // whole.
    const QString n96 = QString(96, 'x');
    QTest::newRow("96 without blank cut at 110") << "content" << n96 << QStringList{n96, "", ""};
    // The blank stays at the end of the line before it: 81 characters, then 101, then the
    // remaining 30.
    const QString c = QString(80, 'a') + ' ' + QString(100, 'b') + ' ' + QString(30, 'c');
    QTest::newRow("content on three lines")
        << "content" << c << QStringList{QString(80, 'a') + ' ', QString(100, 'b') + ' ', QString(30, 'c')};
    // The blank at 51 comes too early to be used, so the cut falls hard after 100 characters and a
    // single letter goes to the second line.
    const QString g = QString(50, 'a') + ' ' + QString(50, 'b');
    QTest::newRow("goods 101, blank at 51") << "goods" << g << QStringList{g.left(100), "b", ""};
    // The same with the address limits: 39 + 1 + 46 is 86 characters, the blank at 40 is passed
    // over and the 86th is carried on.
    const QString a = QString(39, 'a') + ' ' + QString(46, 'b');
    QTest::newRow("address 86, blank at 40") << "address" << a << QStringList{a.left(85), "b"};
    QTest::newRow("short address") << "address" << "Huế" << QStringList{"Huế", "  "};
}

void TestVoucherPrint::cuts()
{
    QFETCH(QString, kind);
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    if (kind == "address") {
        // An address within 85 characters is not cut at all; the test itself supplies the two
        // blanks for its second line. Only longer ones reach cutAtBlank().
        const TextCut t = text.size() <= 85 ? TextCut{text, "  "} : cutAtBlank(text, 85, 65, 85);
        QCOMPARE((QStringList{t.first, t.rest}), lines);
        return;
    }
    // The two kinds differ only in their limits: content stays whole up to 95 characters, goods
    // texts up to 100.
    const ThreeLines t = kind == "content" ? cutThreeLines(text, 95, 70, 110, 110) : cutThreeLines(text, 100, 85, 100, 115);
    QCOMPARE((QStringList{t.line1, t.line2, t.line3}), lines);
}

void TestVoucherPrint::amounts_data()
{
    QTest::addColumn<qint64>("thousandths");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("text");
    QTest::newRow("million and a half") << qint64(1500000000) << 0 << "1.500.000";
    // The value is 2^53 + 1, the first whole number a double cannot hold, so a detour through
    // floating point would change its last digit. In thousandths it still fits a qint64.
    QTest::newRow("beyond a double's digits") << qint64(9007199254740993000LL) << 0 << "9.007.199.254.740.993";
    // Ties go to the even neighbour: 2,5 becomes 2 while 3,5 in the next row becomes 4.
    QTest::newRow("half to even down") << qint64(2500) << 0 << "2";
    QTest::newRow("half to even up") << qint64(3500) << 0 << "4";
    // Zero prints as an empty text, not as a digit.
    QTest::newRow("zero") << qint64(0) << 0 << "";
    QTest::newRow("cents") << qint64(1234500) << 2 << "1.234,50";
    // Decimals are dropped when they are all zero, and this is decided after rounding: 6,996
    // becomes 7,00 in the next row and prints as 7.
    QTest::newRow("whole units without decimals") << qint64(7000) << 2 << "7";
    QTest::newRow("cents rounded to whole units") << qint64(6996) << 2 << "7";
    QTest::newRow("negative") << qint64(-1500000) << 0 << "-1.500";
}

void TestVoucherPrint::amounts()
{
    QFETCH(qint64, thousandths);
    QFETCH(int, decimals);
    QFETCH(QString, text);
    QCOMPARE(printedAmount(thousandths, decimals), text);
}

// Each row gives a voucher type, its lines, at most one option and the titles expected in printing
// order. The rows show that the accounts on the lines count as much as the type.
void TestVoucherPrint::formsOfAVoucher_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QVector<L>>("lines");
    QTest::addColumn<QString>("options");
    QTest::addColumn<QStringList>("forms");
    // The two lines move cash in opposite directions: this one debits account 1111, the next one
    // credits it. Together they call for both a receipt and a payment form.
    const L in{"1111", "5111", "Thu đoàn phí", 1500000000};
    const L out{"6612", "1111", "Chi hội nghị", 500000000};
    QTest::newRow("receipt, one cash line") << "Phiếu thu" << QVector<L>{in} << "" << QStringList{"Phieu thu"};
    // With cash going both ways the form of the voucher's own type comes second, after the
    // opposite one, and the accounting form closes the set. The payment row below mirrors this.
    QTest::newRow("receipt type moving both ways")
        << "Phiếu thu" << QVector<L>{in, out} << "" << QStringList{"Phieu chi", "Phieu thu", "Phieu hach toan"};
    QTest::newRow("payment type moving both ways")
        << "Phiếu chi" << QVector<L>{in, out} << "" << QStringList{"Phieu thu", "Phieu chi", "Phieu hach toan"};
    QTest::newRow("journal voucher with cash")
        << "Chứng từ khác" << QVector<L>{in} << "" << QStringList{"Phieu thu", "Chung tu khac"};
    // Both lines share one pair of accounts, and the summary is printed in addition to the journal
    // form, not in its place.
    QTest::newRow("journal voucher, summary")
        << "Chứng từ khác" << QVector<L>{{"6612", "3311", "a", 1000}, {"6612", "3311", "b", 1000}} << "tonghop"
        << QStringList{"Chung tu khac", "Phieu hach toan tong hop"};
    QTest::newRow("receipt type without cash") << "Phiếu thu" << QVector<L>{{"1121", "5111", "Báo có", 1000}} << ""
                                               << QStringList{"Phieu hach toan"};
    // The same voucher as in the row above, but asking for the summary leaves nothing to print; an
    // empty plan is the expected result here.
    QTest::newRow("receipt type without cash, summary")
        << "Phiếu thu" << QVector<L>{{"1121", "5111", "Báo có", 1000}} << "tonghop" << QStringList{};
    // The first row's voucher again: the option alone adds the accounting form, which a single
    // cash line otherwise goes without.
    QTest::newRow("single cash line with PIN") << "Phiếu thu" << QVector<L>{in} << "pin"
                                               << QStringList{"Phieu thu", "Phieu hach toan"};
    QTest::newRow("goods issue") << "Phiếu xuất" << QVector<L>{{"6612", "152", "Xuất giấy", 800000000, kStock}} << ""
                                 << QStringList{"Phieu xuat", "Phieu hach toan"};
    // A payment that debits a material account also brings the goods receipt, though the voucher
    // is not of a goods type.
    QTest::newRow("cash purchase of goods") << "Phiếu chi" << QVector<L>{{"152", "1111", "Mua giấy", 800000000, kStock}}
                                            << "" << QStringList{"Phieu chi", "Phieu nhap"};
    // Without a material line the type chooses the goods form.
    QTest::newRow("receipt type, no material line")
        << "Phiếu nhập" << QVector<L>{{"152", "3311", "Nhập giấy", 1000}} << "" << QStringList{"Phieu nhap", "Phieu hach toan"};
    QTest::newRow("issue type, no material line")
        << "Phiếu xuất" << QVector<L>{{"6612", "152", "Xuất giấy", 1000}} << "" << QStringList{"Phieu xuat", "Phieu hach toan"};
    // A credit to 1121 with bank name and account number. These details alone do not print a
    // payment order: the two rows below differ only in InUNC, and the order then comes before the
    // journal form.
    const L bank{"3311", "1121", "Trả tiền điện", 2000000000,
                 {{"Tennganhangco", "Kho bạc Nhà nước Huế"}, {"SHtaikhoannganhangco", "9523.1.1023456"}}};
    QTest::newRow("bank payment without InUNC") << "Chứng từ khác" << QVector<L>{bank} << ""
                                                << QStringList{"Chung tu khac"};
    QTest::newRow("bank payment with InUNC") << "Chứng từ khác" << QVector<L>{bank} << "unc"
                                             << QStringList{"Mau uy nhiem chi", "Chung tu khac"};
}

void TestVoucherPrint::formsOfAVoucher()
{
    QFETCH(QString, type);
    QFETCH(QVector<L>, lines);
    QFETCH(QString, options);
    QFETCH(QStringList, forms);
    PrintSources s = sources();
    // An empty option text turns all three switches off.
    s.Intonghop = options == "tonghop";
    s.InPIN = options == "pin";
    s.InUNC = options == "unc";
    const qint64 id = voucher(type, lines);
    // An id of 0 means the rows were not written; stopping here keeps that from being mistaken for
    // a wrong choice of forms.
    QVERIFY(id > 0);
    QCOMPARE(titles(plan(s, id, type)), forms);
}

void TestVoucherPrint::receiptFormulas()
{
    // Both lines carry the same text, so it must appear once on the form, while their accounts are
    // listed side by side and their amounts added: 1.000.000 + 500.000 = 1.500.000. The
    // apostrophes must come through unchanged.
    const qint64 id = voucher("Phiếu thu",
                              {{"1111", "5111", "Thu đoàn phí quý I của Tổ 'Văn'", 1000000000},
                               {"111", "5112", "Thu đoàn phí quý I của Tổ 'Văn'", 500000000}},
                              {{"Diachidienthoai", "Tổ Văn"}, {"SoCTgoc", "2"}});
    // The local database names another preparer than the one set in init(), and the form is
    // expected to show the local one.
    DataSetFixture::run(app().DulieuHTTKlocal, "UPDATE thongtinchung SET Nguoilapphieu = 'Người máy con'");
    PrintSources s = sources();
    s.local = &app().DulieuHTTKlocal;
    const PrintForm f = plan(s, id, "Phiếu thu").forms.value(0);
    QCOMPARE(f.kind, PrintForm::Receipt);
    QVERIFY(f.file.endsWith("/report/brphieuthu3d.rpt"));
    QCOMPARE(f.value("matkno"), QString("1111, 111"));
    QCOMPARE(f.value("matkco"), QString("5111, 5112"));
    QCOMPARE(f.value("noidunggiaodich"), QString("Thu đoàn phí quý I của Tổ 'Văn'"));
    // Unused second lines hold blanks instead of nothing: one for the content, two for the amount
    // in words.
    QCOMPARE(f.value("noidunggiaodich1"), QString(" "));
    QCOMPARE(f.value("sotien"), QString("1.500.000 đồng"));
    QCOMPARE(f.value("bangchu1"), QString("  Một triệu, năm trăm nghìn đồng."));
    QCOMPARE(f.value("bangchu2"), QString("  "));
    QCOMPARE(f.value("ngaythang"), QString("Ngày 05 tháng 03 năm 2026"));
    QCOMPARE(f.value("tenphieu"), QString("phiếu thu"));
    QCOMPARE(f.value("thutruong"), QString("Trần Thị Bình"));
    QCOMPARE(f.value("nguoilapphieu"), QString("Người máy con"));
    // The leading blank is the one after the semicolon in the unit's address field; the code is
    // taken over without trimming.
    QCOMPARE(f.value("MasodonviSDNS"), QString(" 1023456"));
    QCOMPARE(f.value("soctgoc"), QString("2"));
    // An exchange rate belongs to foreign currency only, so the formula must be absent here and
    // not just empty.
    QVERIFY(!f.has("tygia"));
}

void TestVoucherPrint::foreignReceiptTakesTheLineCurrency()
{
    // The figures agree with each other: 1234500 thousandths are 1.234,50, and at a rate of 25.000
    // that gives the 30.862.500 đồng stored on the line.
    const QVariantMap usd = {{"Loaitien", "Đô la Mỹ"}, {"Sotienngoaite", 1234500}, {"strtygia", "25.000"}};
    const qint64 id = voucher("Phiếu thu", {{"1112", "5111", "Bán ngoại tệ", 30862500000, usd}});
    const PrintForm f = plan(sources(), id, "Phiếu thu").forms.value(0);
    QCOMPARE(f.value("tenphieu"), QString("phiếu thu (ngoại tệ)"));
    QCOMPARE(f.value("sotien"), QString("1.234,50 Đô la Mỹ"));
    // The words may be spread over two formulas. Joining them with the second one trimmed checks
    // the wording without fixing where it is cut.
    QCOMPARE(f.value("bangchu1") + f.value("bangchu2").trimmed(),
             QString("  Một nghìn hai trăm ba mươi bốn Đô la Mỹ năm mươi xu"));
    QCOMPARE(f.value("tygia"), QString("25.000"));
    QCOMPARE(f.value("sotienquydoivnd"), QString("30.862.500"));
}

void TestVoucherPrint::goodsForm()
{
    // The third line repeats the text and the account of the first, so both must be listed once
    // although its amount still counts: 800.000 + 200.000 + 100.000 = 1.100.000.
    const qint64 id = voucher("Phiếu xuất", {{"6612", "152", "Xuất giấy", 800000000, kStock},
                                             {"6612", "153", "Xuất bút", 200000000, kStock},
                                             {"6612", "152", "Xuất giấy", 100000000, kStock}},
                              {{"noidunggiaodich", "Xuất văn phòng phẩm cho các tổ"}});
    const PrintForm f = plan(sources(), id, "Phiếu xuất").forms.value(0);
    QCOMPARE(f.kind, PrintForm::GoodsIssue);
    // The header's own content leads and the distinct line texts follow in line order.
    QCOMPARE(f.value("noidunggiaodich"), QString("Xuất văn phòng phẩm cho các tổ  +  Xuất giấy  +  Xuất bút"));
    QCOMPARE(f.value("matkco"), QString("152, 153"));
    QCOMPARE(f.value("bangchu"), QString("Một triệu, một trăm nghìn đồng."));
    QCOMPARE(f.value("thukho"), QString("Đỗ Văn Giang"));
}

void TestVoucherPrint::paymentOrder()
{
    DataSetFixture::run(app().DulieuHTTK, "INSERT INTO nganhang (tennganhang, sohieutaikhoannganhang, MauUNC) "
                                          "VALUES ('KBNN Huế', '9523', 'ct')");
    // The bank name differs from the one just stored in nganhang and only the account number is
    // the same, so finding the template shows that the number is what matches.
    const QVariantMap pay = {{"Tennganhangco", "Kho bạc Nhà nước thành phố Huế"}, {"SHtaikhoannganhangco", "9523"}};
    const qint64 id = voucher("Lập phiếu UNC", {{"3311", "1121", "Trả tiền điện", 2000000000, pay},
                                                {"3311", "1121", "Trả tiền nước", 500000000, pay}},
                              {{"Diachidienthoai", "5 Hùng Vương; 102010000123; Vietinbank Huế; 1098765"},
                               {"makhobac", "0111"}, {"nguoigiaodich", "Công ty Điện lực Huế"}},
                              true);
    PrintPlan p = plan(sources(), id, "Lập phiếu UNC");
    QCOMPARE(titles(p), QStringList{"Mau uy nhiem chi"});
    // A reference into the plan p, which therefore has to stay alive and unchanged while f is
    // read.
    const PrintForm &f = p.forms.at(0);
    QVERIFY(f.file.endsWith("/report/bruncct.rpt"));
    QCOMPARE(f.value("diachi"), QString("5 Hùng Vương"));
    QCOMPARE(f.value("SotaikhoanNHno"), QString("102010000123"));
    QCOMPARE(f.value("tennganhangno"), QString("Vietinbank Huế"));
    QCOMPARE(f.value("MaNSNNdonvinhantien"), QString(" 1098765"));
    // The header does carry a makhobac value, yet it must not become a formula of this form.
    QVERIFY(!f.has("makhobac"));
    QCOMPARE(f.value("sotien"), QString("2.500.000"));
    QCOMPARE(f.value("noidunggiaodich"), QString("Trả tiền điện + Trả tiền nước"));
    QCOMPARE(f.value("sotaikhoanNHco"), QString("9523"));
    QCOMPARE(f.value("diachidonvitratien"), QString("12 Lê Lợi, Huế"));
    QCOMPARE(f.value("MasodonviSDNS"), QString(" 1023456"));

    // An account without a template of its own: the default, amount with its unit.
    DataSetFixture::run(app().DulieuHTTK, "UPDATE nganhang SET MauUNC = 'khong'");
    // The same voucher is planned again, so the changed row in nganhang is what switches the
    // template and with it the way the amount is written.
    const PrintForm d = plan(sources(), id, "Lập phiếu UNC").forms.at(0);
    QVERIFY(d.file.endsWith("/report/brunckb.rpt"));
    QCOMPARE(d.value("sotien"), QString("2.500.000 đồng"));
}

void TestVoucherPrint::journalAsksForA4Once()
{
    QVector<L> lines;
    // Nine different texts of 45 letters, from a to i, all on the same pair of accounts. Dropping
    // the last gives the voucher of eight, which lies just on the other side of the limit.
    for (int i = 0; i < 9; ++i)
        lines.append({"6612", "3311", QString(45, QChar('a' + i)), 1000});
    const qint64 nine = voucher("Chứng từ khác", lines);
    lines.removeLast();
    const qint64 eight = voucher("Chứng từ khác", lines);
    PrintSources s = sources();
    // With the summary on, two forms could each raise the question; the count of 1 shows that one
    // answer serves them both.
    s.Intonghop = true;
    m_answerA4 = true;
    const PrintPlan p = plan(s, nine, "Chứng từ khác");
    QCOMPARE(m_asked, 1);
    QCOMPARE(p.forms.size(), 2);
    for (const PrintForm &f : p.forms)
        QVERIFY2(f.file.endsWith("/report/brctgs4.rpt"), qPrintable(f.file));
    QCOMPARE(p.forms.at(1).value("tenphieu"), QString("phiếu hạch toán tổng hợp"));
    QCOMPARE(p.forms.at(0).value("tenphieu"), QString("Chứng từ khác"));
    const PrintPlan q = plan(s, eight, "Chứng từ khác");
    // The count has not moved and the answer is still yes, so the smaller template for eight lines
    // was chosen without asking.
    QCOMPARE(m_asked, 1);
    QVERIFY(q.forms.at(0).file.endsWith("/report/brctgs3d.rpt"));
}

void TestVoucherPrint::everyFormRendersOnItsTemplate()
{
    // One voucher per family of templates, in both page orientations.
    const QVariantMap usd = {{"Loaitien", "USD"}, {"Sotienngoaite", 100000}, {"strtygia", "25.000"}};
    // The stored template applies to this account in the first pass of the loop below and is
    // emptied for the second.
    const QVariantMap bank = {{"Tennganhangco", "Kho bạc Nhà nước Huế"}, {"SHtaikhoannganhangco", "9523"}};
    DataSetFixture::run(app().DulieuHTTK, "INSERT INTO nganhang (tennganhang, sohieutaikhoannganhang, MauUNC) "
                                          "VALUES ('KBNN Huế', '9523', 'ct')");
    // A voucher and the texts that must appear somewhere on its forms. The forms of one voucher
    // are searched together, so a text need not be on a particular one.
    struct Case {
        QString type;
        QVector<L> lines;
        QStringList expect;
    };
    QVector<Case> cases = {
        {"Phiếu thu", {{"1111", "5111", "Thu đoàn phí", 1500000000}},
         {"PHIẾU THU", "1.500.000 đồng", "Một triệu, năm trăm nghìn đồng.", "Hoàng Minh Em", "Phạm Thu Dung"}},
        {"Phiếu thu", {{"1112", "5111", "Thu tiền tài trợ bằng ngoại tệ của Quỹ hỗ trợ giáo dục cho chương trình học bổng "
                        "dành cho con đoàn viên có hoàn cảnh khó khăn năm học 2025-2026", 2500000000, usd}},
         {"PHIẾU THU", "(Ngoại tệ)", "100 USD", "Một trăm USD", "2.500.000"}},
        {"Phiếu chi", {{"6612", "1111", "Chi hội nghị", 500000000}, {"152", "1111", "Mua giấy", 800000000, kStock}},
         {"PHIẾU CHI", "1.300.000 đồng", "Trần Thị Bình", "Lê Văn Cường", "PHIẾU NHẬP KHO", "Giấy A4", "800.000"}},
        {"Phiếu xuất", {{"6612", "152", "Xuất giấy", 800000000, kStock}}, {"PHIẾU XUẤT KHO", "Đỗ Văn Giang", "Gram"}},
        {"Chứng từ khác", {{"3311", "1121", "Trả tiền điện", 2000000000, bank}, {"6612", "3311", "Tiền điện", 2000000000}},
         {"ỦY NHIỆM CHI", "Hai triệu đồng.", "9523", "Tiền điện", "2.000.000", "Chứng từ khác"}},
    };
    // Twelve lines of 500.000 add up to the 6.000.000 looked for. The test answers yes to the A4
    // question, and even this voucher has to fit on one page.
    QVector<L> many;
    for (int i = 1; i <= 12; ++i)
        many.append({"6612", "3311", QString("Chi hỗ trợ đoàn viên số %1 nhân dịp tết Nguyên đán Bính Ngọ").arg(i),
                      500000000});
    cases.append({"Chứng từ khác", many, {"Chứng từ khác", "số 12 nhân dịp", "6.000.000"}});
    m_answerA4 = true;
    for (bool landscape : {false, true}) {
        // The bank's own payment order, then the default one.
        if (landscape)
            DataSetFixture::run(app().DulieuHTTK, "UPDATE nganhang SET MauUNC = ''");
        for (const Case &c : cases) {
            // Written anew in each pass, with an address long enough to need cutting.
            const qint64 id = voucher(c.type, c.lines,
                                      {{"Diachidienthoai", "Tổ dân phố 7, phường Vĩnh Ninh, thành phố Huế, tỉnh Thừa "
                                                           "Thiên Huế; điện thoại 0234 3822 111"}});
            PrintSources s = sources();
            s.InA5ngang = landscape;
            // Switched on for all cases; the case with the credit to 1121 depends on it for its
            // payment order.
            s.InUNC = true;
            const PrintPlan p = plan(s, id, c.type);
            QVERIFY(!p.forms.isEmpty());
            QString all;
            for (const PrintForm &f : p.forms) {
                ReportControl r;
                // The control is new for each form, so no formula of an earlier form can remain
                // set.
                r.setReportFileName(f.file);
                for (const auto &slot : f.formulas)
                    r.setFormula(slot.first, slot.second);
                r.bindQuery(*s.tc, f.sql, f.params);
                report::PageModel pages;
                QVERIFY2(r.renderPages(&pages), qPrintable(f.file + ": " + r.lastError()));
                QCOMPARE(pages.pageCount(), 1);
                all += pages.pageText(0) + '\n';
                // With the environment variable set to a folder, the pages are also written there
                // for viewing. The name comes from the template, so cases that share one also
                // share the file.
                if (qEnvironmentVariableIsSet("VOUCHERPRINT_PDF"))
                    r.renderPdf(qEnvironmentVariable("VOUCHERPRINT_PDF") + '/' + QFileInfo(f.file).baseName() + ".pdf");
            }
            for (const QString &e : c.expect)
                QVERIFY2(all.contains(e), qPrintable(c.type + ": " + e + "\n" + all));
        }
    }
}

// Vouchers at the edges of their forms, on every size of paper they print
// on: the words of a large total on the goods forms, many accounts on the
// cash forms. No text printed over another or struck through, nothing past
// the margins, every word and account printed.
void TestVoucherPrint::pagesWhole_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QVector<L>>("lines");
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<QString>("form");
    QTest::addColumn<int>("pages");
    // 123.456.789 đồng, chosen for the length of its words on the goods forms.
    const qint64 large = 123456789000;
    QTest::newRow("goods receipt, 123.456.789 đồng") << "Phiếu nhập" << QVector<L>{{"152", "3311", "Nhập giấy", large, kStock}}
                                                     << true << "brphieunhap1" << 1;
    QTest::newRow("goods issue, 123.456.789 đồng") << "Phiếu xuất" << QVector<L>{{"6612", "152", "Xuất giấy", large, kStock}}
                                                   << true << "brphieuxuat1" << 1;
    // Accounts 6611 to 6619 and 3311 to 3319, cash accounts 1111 to 1118.
    auto accounts = [](int debit, int credit, bool receipt) {
        // The first count is that of the other accounts and the second that of the cash accounts,
        // whichever side they are on; a receipt puts cash on the debit side. The second count must
        // be at least 1 because it is used as a divisor.
        QVector<L> out;
        for (int i = 0; i < std::max(debit, credit); ++i) {
            // The numbers jump after nine: i = 8 gives 6619, i = 9 gives 3311 and i = 17 gives
            // 3319.
            const QString other = QString::number((i < 9 ? 6611 : 3302) + i);
            // Cash accounts repeat in turn: with eight of them the ninth line is back at 1111, so
            // 18 lines use all eight.
            const QString cash = QString::number(1111 + i % credit);
            const QString line = QString("Tiền hỗ trợ tổ công đoàn số %1").arg(i + 1);
            out.append(receipt ? L{cash, other, line, 1500000000} : L{other, cash, line, 1500000000});
        }
        return out;
    };
    // With an address on two lines the voucher takes two pages where it is
    // taller than the sheet; the last page starts with a whole section.
    QTest::newRow("payment, 12 debit accounts, A5 landscape") << "Phiếu chi" << accounts(12, 1, false) << true << "brphieuchi2n" << 2;
    QTest::newRow("payment, 12 debit accounts, A5 portrait") << "Phiếu chi" << accounts(12, 1, false) << false << "brphieuchi2d" << 1;
    QTest::newRow("payment, 18 debit and 8 credit accounts, A5 landscape")
        << "Phiếu chi" << accounts(18, 8, false) << true << "brphieuchi2n" << 2;
    QTest::newRow("payment, 18 debit and 8 credit accounts, A5 portrait")
        << "Phiếu chi" << accounts(18, 8, false) << false << "brphieuchi2d" << 2;
    QTest::newRow("receipt, 8 debit and 18 credit accounts, A5 landscape")
        << "Phiếu thu" << accounts(18, 8, true) << true << "brphieuthu3n" << 2;
    QTest::newRow("receipt, 8 debit and 18 credit accounts, A5 portrait")
        << "Phiếu thu" << accounts(18, 8, true) << false << "brphieuthu3d" << 2;
}

void TestVoucherPrint::pagesWhole()
{
    QFETCH(QString, type);
    QFETCH(QVector<L>, lines);
    QFETCH(bool, landscape);
    QFETCH(QString, form);
    QFETCH(int, pages);
    const qint64 id = voucher(type, lines,
                              {{"SoCTgoc", "12"},
                               {"Diachidienthoai", "Tổ dân phố 7, phường Vĩnh Ninh, thành phố Huế, tỉnh Thừa Thiên Huế; "
                                                   "điện thoại 0234 3822 111"}});
    QVERIFY(id > 0);
    PrintSources s = sources();
    s.InA5ngang = landscape;
    const PrintPlan p = plan(s, id, type);
    QVERIFY(!p.forms.isEmpty());
    // Only the first form is examined; the base name in the row makes sure it is the intended one
    // before anything is measured.
    const PrintForm &f = p.forms.first();
    QCOMPARE(QFileInfo(f.file).baseName(), form);
    // Loaded a second time beside the control because pageFaults() needs the margins.
    report::ReportTemplate t;
    QString error;
    QVERIFY2(report::ReportTemplate::load(f.file, &t, &error), qPrintable(error));
    ReportControl r;
    r.setReportFileName(f.file);
    for (const auto &slot : f.formulas)
        r.setFormula(slot.first, slot.second);
    r.bindQuery(*s.tc, f.sql, f.params);
    report::PageModel m;
    QVERIFY2(r.renderPages(&m), qPrintable(r.lastError()));
    if (qEnvironmentVariableIsSet("VOUCHERPRINT_PDF"))
        r.renderPdf(qEnvironmentVariable("VOUCHERPRINT_PDF") + '/' + QTest::currentDataTag() + ".pdf");
    // Checked before the number of pages, so a failure lists the texts and places concerned and
    // not just a wrong count.
    const QStringList faults = pageFaults(m, t);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    QCOMPARE(m.pageCount(), pages);
    // The texts of all pages are strung together with blanks, so words cut over two fields can be
    // found again once the blanks are simplified.
    QString all;
    for (int i = 0; i < m.pageCount(); ++i)
        all += m.pageTexts(i).join(' ') + ' ';
    // Goods forms keep the words in one formula, cash forms in two; having bangchu is how this
    // test tells them apart from here on.
    const QString words = f.has("bangchu") ? f.value("bangchu") : (f.value("bangchu1") + ' ' + f.value("bangchu2")).simplified();
    QVERIFY(words.endsWith("đồng.") && (!f.has("bangchu") || words.startsWith("Một trăm hai mươi ba triệu")));
    QVERIFY2(all.simplified().contains(words.simplified()), qPrintable(words + "\n" + all));
    // Accounts must all be printed even where the list is long, so none may be lost to a cut.
    for (const L &l : lines)
        QVERIFY2(all.contains(l.no) && all.contains(l.co), qPrintable(l.no + ' ' + l.co));
    if (!f.has("bangchu")) {
        // The last section, whole, after the signatures.
        for (const char *name : {"Hoàng Minh Em", "Phạm Thu Dung", "Trần Thị Bình", "Đã nhận đủ số tiền (viết bằng chữ):"})
            QVERIFY2(all.contains(QString::fromUtf8(name)), name);
        // Looked for on the last page alone: when the voucher takes two pages, this section has to
        // be on the second.
        QVERIFY(m.pageText(m.pageCount() - 1).contains("Đã nhận đủ số tiền (viết bằng chữ):"));
    }
}

void TestVoucherPrint::missingTemplateEndsTheCommand()
{
    MessageRecorder messages;
    QTemporaryDir empty;
    // The folder exists but is empty, so it is the template itself that is not found.
    QDir(empty.path()).mkpath("report");
    PrintSources s = sources();
    s.programFolder = empty.path();
    // Cash goes both ways, so two forms are planned, the payment first. Its missing template ends
    // the command: the single message names that file and nothing is reported for the receipt.
    const qint64 id = voucher("Phiếu thu", {{"1111", "5111", "Thu", 1000000}, {"6612", "1111", "Chi", 1000000}});
    ReportControl r;
    QCOMPARE(Inchungtu(r, s, id, "Phiếu thu"), 0);
    QCOMPARE(messages.texts,
             QStringList{"Không tìm thấy file " + empty.path() + "/report/brphieuchi2d.rpt\r\nCần chép lại file này "
                         "trong thư mục REPORT trên đĩa gốc chương trình vào thư mục " + empty.path() + "/report"});
    // Cleared so that the next comparison sees only the message for a voucher id of 0.
    messages.texts.clear();
    QCOMPARE(Inchungtu(r, s, 0, "Phiếu thu"), 0);
    QCOMPARE(messages.texts, QStringList{"Chưa có chứng từ!"});
}

void TestVoucherPrint::laterFormFailingIsToldAndPassedOver()
{
    QTemporaryDir folder;
    QDir(folder.path()).mkpath("report");
    // A full copy of the templates lets one be spoiled without touching the real folder.
    for (const QString &name : QDir(QStringLiteral(DUMARET_PROGRAM_DIR "/report")).entryList(QDir::Files))
        QFile::copy(QStringLiteral(DUMARET_PROGRAM_DIR "/report/") + name, folder.path() + "/report/" + name);
    // The goods receipt is neither the first form nor the last, so the test covers both the forms
    // before it and those after it.
    QFile broken(folder.path() + "/report/brphieunhap1.rpt");
    QVERIFY(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
    broken.write("formula bangchu\nsection detail height=6\n  field khongco 0 0 10 6\n");
    broken.close();
    MessageRecorder messages;
    PrintSources s = sources();
    s.programFolder = folder.path();
    QStringList opened;
    // The opener is shared by all controls and here only notes the title of each form. It holds a
    // reference to a local list, so it has to be taken out again before the test returns.
    ReportControl::setPreviewOpener([&](const report::PageModel &pages, int, int) { opened << pages.title; });
    // The second line makes the accounting form follow the goods receipt; a single purchase line
    // would end the plan there.
    const qint64 id = voucher("Phiếu chi", {{"152", "1111", "Mua giấy", 800000000, kStock}, {"6612", "1111", "Chi", 1000}});
    ReportControl r;
    // The result counts the forms opened: three are planned, one fails, two remain.
    QCOMPARE(Inchungtu(r, s, id, "Phiếu chi"), 2);
    ReportControl::setPreviewOpener({});
    QCOMPARE(opened, (QStringList{"Phieu chi", "Phieu hach toan"}));
    QCOMPARE(messages.texts.size(), 1);
    // Only the start is compared, as the rest of the message carries the details of the error.
    QVERIFY2(messages.texts.at(0).startsWith("Gặp lỗi khi đang lập phiếu nhập\n"), qPrintable(messages.texts.at(0)));
}

// Supplies main() with the application object that fonts and their metrics need. The moc output is
// included below because the class with Q_OBJECT is declared in a source file and not in a header.
QTEST_MAIN(TestVoucherPrint)
#include "tst_voucherprint.moc"
