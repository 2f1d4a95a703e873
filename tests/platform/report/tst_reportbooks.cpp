/*
 * Qt Test cases that render accounting reports through ReportControl and compare the laid-out
 * pages with figures worked out by hand. initTestCase fills one database in a test folder, and the
 * cases then read its two tables or bring rows of their own. A typical case names a template,
 * binds a query or rows, sets formulas, and reads back the PageModel as lists of texts or as
 * placed items. The template is either one shipped with the program or a small one written on the
 * spot. Checks lean on the order of texts on a page, since a value is found by its distance from a
 * label.
 */
#include "TestFolder.h"

#include "platform/db/Database.h"
#include "platform/report/ReportControl.h"
#include "platform/report/ReportFormula.h"
#include "platform/report/ReportRows.h"

#include <QFile>
#include <QSqlRecord>
#include <QtTest>

using report::PageItem;
using report::PageModel;

// What the accounting books need of the engine: page carry lines, row tests,
// computed values, groups of unsorted rows, the column model, tall rows.
class TestReportBooks : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this slot once before the others, and a failure here skips them. A slot ending
    // in _data supplies the rows for the slot of the same name without that ending.
    void initTestCase();
    void cashBookCarriesTotalsAcrossPages();
    void budgetFormGroupsUnsortedRows();
    void computedValues_data();
    void computedValues();
    void tallRowSplitsAndWrappedTextPushesDown();
    void feedReadsOnlyUsedColumns();
    void rowsReadAsTheDriverGivesThem_data();
    void rowsReadAsTheDriverGivesThem();
    void pagesLaidOutOnDemandAgree();
    void examplesToPdf();
private:
    QString writeTemplate(const QString &name, const QString &text);
    PageModel render(ReportControl &rc);
    // Declared before m_db on purpose of lifetime: members are destroyed in reverse order, so the
    // database object goes before the folder that holds its file.
    TestFolder m_folder;
    Database m_db;
};

static QString programTemplate(const char *name)
{
    // DUMARET_PROGRAM_DIR must be defined as a string literal, because it is joined to the next
    // literal at compile time. The names passed in must be Latin-1.
    return QStringLiteral(DUMARET_PROGRAM_DIR "/report/") + QLatin1String(name);
}

// soquy: 90 cash lines, receipts on odd lines (100.000 each), payments on
// even lines (40.000 each), in thousandths. bieu: budget lines of three items
// in mixed order, with total rows and zero rows.
void TestReportBooks::initTestCase()
{
    QVERIFY(m_folder.isValid());
    // The speller is set for the report namespace, not for one ReportControl, so later cases use
    // it without further setup. It keeps the digits it is given behind a fixed prefix, which lets
    // a test see exactly which amount was passed: 3.700.000 comes back as "Bằng chữ 3.700.000".
    report::setAmountSpeller([](const QString &a) { return QStringLiteral("Bằng chữ ") + a; });
    QVERIFY(m_db.open(m_folder.data() + QStringLiteral("/rows.db"), Database::Mode::Create));
    QVERIFY(m_db.execScript(QStringLiteral(
        "CREATE TABLE soquy (stt INTEGER, ngayctchuan TEXT, sohieuctno TEXT, sohieuctco TEXT, diengiai TEXT,"
        " sotienvndno INTEGER, sotienvndco INTEGER, khongdung TEXT);"
        "CREATE TABLE bieu (stt INTEGER, mucnscd TEXT, tenmuc TEXT, tieumucnscd TEXT, noidung TEXT,"
        " ngayctchuan TEXT, dutoan INTEGER, thuchien INTEGER, loai TEXT);")));
    // One transaction spans the inserts into both tables; the rows count only once the commit at
    // the end succeeds.
    Transaction tr(m_db);
    for (int i = 1; i <= 90; ++i) {
        const bool thu = i % 2;
        // The day is 1 + i / 4 in integer division, padded to two digits: row 1 gives 01, row 90
        // gives 23, so the dates stay valid and never run backwards as stt grows. Each row fills
        // one side only, leaving the other voucher number null and the other amount 0.
        QVERIFY(m_db.exec(QStringLiteral("INSERT INTO soquy VALUES (?, ?, ?, ?, ?, ?, ?, 'x')"),
                          {i, QStringLiteral("201203%1").arg(1 + i / 4, 2, 10, QLatin1Char('0')),
                           thu ? QStringLiteral("PT%1").arg(i) : QString(), thu ? QString() : QStringLiteral("PC%1").arg(i),
                           QStringLiteral("Dòng %1").arg(i, 2, 10, QLatin1Char('0')), thu ? 100000000 : 0,
                           thu ? 0 : 40000000}));
    }
    // Item 27 has 40 lines so it runs over a page; item 22 has a total row
    // and a zero row. The rows arrive ordered by stt, not by item.
    int stt = 0;
    // Returns the result instead of checking it inside, because QVERIFY returns from the function
    // it stands in: within the lambda it would leave only the lambda and initTestCase would go on.
    // stt is captured by reference so the numbering runs on across calls.
    auto add = [&](const QString &muc, const QString &noidung, qint64 dutoan, qint64 thuchien, const QString &loai) {
        return m_db.exec(QStringLiteral("INSERT INTO bieu VALUES (?, ?, ?, '01', ?, '20120315', ?, ?, ?)"),
                         {++stt, muc, QStringLiteral("Mục ") + muc, noidung, dutoan, thuchien, loai});
    };
    // Item 27 comes first and item 22 is interrupted by item 25. Grouping by runs of neighbouring
    // rows would therefore print 22 twice, and grouping in order of arrival would put 27 first.
    QVERIFY(add(QStringLiteral("27"), QStringLiteral("Chi 27-01"), 5000000, 6000000, QStringLiteral("D")));
    QVERIFY(add(QStringLiteral("22"), QStringLiteral("Thu 22-01"), 1000000, 800000, QStringLiteral("D")));
    QVERIFY(add(QStringLiteral("22"), QStringLiteral("Không phát sinh"), 0, 0, QStringLiteral("D")));
    QVERIFY(add(QStringLiteral("25"), QStringLiteral("Thu 25-01"), 2000000, 2000000, QStringLiteral("D")));
    // Carries the same amounts as the one real line of item 22, so counting it by mistake would
    // double the group sum from 1.000 to 2.000.
    QVERIFY(add(QStringLiteral("22"), QStringLiteral("Tổng thu 22"), 1000000, 800000, QStringLiteral("T")));
    // Estimate and actual are equal in these 39 rows, which leaves "Chi 27-01", with 6000000
    // against 5000000, as the one line above its estimate.
    for (int i = 2; i <= 40; ++i)
        QVERIFY(add(QStringLiteral("27"), QStringLiteral("Chi 27-%1").arg(i, 2, 10, QLatin1Char('0')), 1000000, 1000000,
                    QStringLiteral("D")));
    QVERIFY(tr.commit());
}

// Returns the full path, or an empty string if the file cannot be opened. The report directory
// must exist beforehand, as QFile does not create directories. The file is closed when f goes out
// of scope, so the text is on disk before the caller uses the path.
QString TestReportBooks::writeTemplate(const QString &name, const QString &text)
{
    const QString path = m_folder.path() + QStringLiteral("/report/") + name;
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {};
    f.write(text.toUtf8());
    return path;
}

PageModel TestReportBooks::render(ReportControl &rc)
{
    PageModel m;
    // A failure is only logged here, since QVERIFY cannot be used in a function that returns a
    // value. The caller's own checks on pages or texts have to catch it.
    if (!rc.renderPages(&m))
        qWarning() << rc.lastError();
    return m;
}

// Finds the first text equal to the label and returns the one k places after it. A missing label
// gives a marker that contains the label, so two different missing labels never compare equal; a
// position past the end gives an empty string.
static QString after(const QStringList &texts, const QString &label, int k = 1)
{
    const qsizetype at = texts.indexOf(label);
    return at < 0 ? QStringLiteral("<no %1>").arg(label) : texts.value(at + k);
}

void TestReportBooks::cashBookCarriesTotalsAcrossPages()
{
    ReportControl rc;
    rc.setReportFileName(programTemplate("brmausoquy.rpt"));
    rc.bindQuery(m_db, QStringLiteral("SELECT * FROM soquy ORDER BY stt"));
    // The opening balance is in whole units, while the table holds thousandths. The name inside
    // the text says which formula is meant; the index need not follow on from the last one, as 80
    // below shows.
    rc.setFormula(0, QStringLiteral("sodudaukyvnd = 1000000"));
    rc.setFormula(80, QStringLiteral("tendonvi = 'Công đoàn cơ sở'"));
    const PageModel m = render(rc);
    // Three pages are the least that include a middle page, one that both brings totals in and
    // carries them out.
    QVERIFY(m.pageCount() >= 3);
    const int last = m.pageCount() - 1;
    // Opening balance on page 1 only, right under the column heads.
    const QStringList p1 = m.pageTexts(0);
    QCOMPARE(after(p1, QStringLiteral("Số dư đầu kỳ")), QStringLiteral("1.000.000"));
    QVERIFY(!p1.contains(QStringLiteral("Số trang trước chuyển sang")));
    // A label's place in the list stands for its place on the page: the column head "Tồn" has to
    // come before the opening balance.
    QVERIFY(p1.indexOf(QStringLiteral("Tồn")) < p1.indexOf(QStringLiteral("Số dư đầu kỳ")));
    QCOMPARE(p1.last(), QStringLiteral("Trang 01/%1").arg(m.pageCount(), 2, 10, QLatin1Char('0')));
    for (int p = 1; p <= last; ++p) {
        const QStringList prev = m.pageTexts(p - 1), cur = m.pageTexts(p);
        QVERIFY(!cur.contains(QStringLiteral("Số dư đầu kỳ")));
        // What one page carries out, the next brings in: receipts, payments, balance.
        const QString out = QStringLiteral("Cộng chuyển sang trang sau"), in = QStringLiteral("Số trang trước chuyển sang");
        // The three texts after each label are receipts, payments and balance, in that order. Both
        // sides are compared as printed, so a difference in format fails as well.
        for (int k = 1; k <= 3; ++k)
            QCOMPARE(after(cur, in, k), after(prev, out, k));
        // The balance brought in is the opening plus receipts less payments before the page.
        auto amount = [](QString s) { return s.remove(QLatin1Char('.')).toLongLong(); };
        // The printed amounts lose their grouping dots first, "1.600.000" becoming 1600000. With
        // ten receipts and ten payments before the page, the balance would be 1000000 + 1000000 -
        // 400000 = 1600000.
        QCOMPARE(amount(after(cur, in, 3)), 1000000 + amount(after(cur, in, 1)) - amount(after(cur, in, 2)));
    }
    const QStringList end = m.pageTexts(last);
    QVERIFY(!end.contains(QStringLiteral("Cộng chuyển sang trang sau")));
    // 45 receipts of 100.000 and 45 payments of 40.000 after 1.000.000.
    QCOMPARE(after(end, QStringLiteral("Cộng phát sinh")), QStringLiteral("4.500.000"));
    QCOMPARE(after(end, QStringLiteral("Cộng phát sinh"), 2), QStringLiteral("1.800.000"));
    // 1.000.000 + 4.500.000 - 1.800.000 = 3.700.000. The speller's text must show the same figure.
    QCOMPARE(after(end, QStringLiteral("Số dư cuối kỳ")), QStringLiteral("3.700.000"));
    QCOMPARE(after(end, QStringLiteral("Số tiền tồn bằng chữ:")), QStringLiteral("Bằng chữ 3.700.000"));
    // Dates as dd/mm/yyyy; a zero payment is blank; the running balance.
    QCOMPARE(p1.mid(p1.indexOf(QStringLiteral("PT1")) - 1, 4),
             QStringList({"01/03/2012", "PT1", "100.000", "1.100.000"}));
}

void TestReportBooks::budgetFormGroupsUnsortedRows()
{
    ReportControl rc;
    rc.setReportFileName(programTemplate("brmaubieu.rpt"));
    rc.bindQuery(m_db, QStringLiteral("SELECT * FROM bieu ORDER BY stt"));
    const PageModel m = render(rc);
    QStringList all;
    for (int p = 0; p < m.pageCount(); ++p)
        all << m.pageTexts(p);
    // Groups in item order although the rows came by stt; each group once.
    const qsizetype g22 = all.indexOf(QStringLiteral("Mục 22")), g25 = all.indexOf(QStringLiteral("Mục 25")),
                    g27 = all.indexOf(QStringLiteral("Mục 27"));
    // indexOf gives -1 for a missing heading, which would pass as smaller than the rest; the test
    // for g22 >= 0 rules that out, and the chain of comparisons covers the other two.
    QVERIFY(g22 >= 0 && g22 < g25 && g25 < g27);
    QCOMPARE(m.groups.size(), 3);
    // The zero row is hidden; the group sum leaves out the total row.
    QVERIFY(!all.contains(QStringLiteral("Không phát sinh")));
    // The first "Cộng mục" belongs to item 22, the first group in order. Its figures are estimate
    // 1.000, actual 800 and the difference 800 - 1.000, shown as (200).
    QCOMPARE(after(all, QStringLiteral("Cộng mục")), QStringLiteral("1.000"));
    QCOMPARE(after(all, QStringLiteral("Cộng mục"), 2), QStringLiteral("800"));
    QCOMPARE(after(all, QStringLiteral("Cộng mục"), 3), QStringLiteral("(200)"));
    QCOMPARE(after(all, QStringLiteral("Tổng cộng"), 3), QStringLiteral("1"));   // lines above their estimate
    // The total row prints bold, the line rows not.
    for (const PageItem &it : m.page(0).items) {
        if (it.text == QStringLiteral("Tổng thu 22"))
            QVERIFY(m.fonts[it.font].bold);
        if (it.text == QStringLiteral("Thu 22-01"))
            QVERIFY(!m.fonts[it.font].bold);
    }
    // Item 27 runs over a page: its header repeats, its footer stays with its last row.
    QVERIFY(m.pageCount() >= 2);
    const QStringList lastPage = m.pageTexts(m.pageCount() - 1);
    QVERIFY(lastPage.contains(QStringLiteral("Mục 27")));
    QVERIFY(lastPage.contains(QStringLiteral("Chi 27-40")));
    QVERIFY(lastPage.contains(QStringLiteral("Cộng mục")));
    // Two counters run side by side: the page within item 27, which is its second of two, and the
    // page within the whole report. Both %1 marks take the same number because this is the last
    // page.
    QCOMPARE(lastPage.last(), QStringLiteral("Mục trang 02/02 - trang %1/%1").arg(m.pageCount()));
    // Shaded heads and dotted rules.
    bool shaded = false, dotted = false;
    for (const PageItem &it : m.page(0).items) {
        shaded = shaded || (it.kind == PageItem::Box && it.shade > 0);
        dotted = dotted || (it.kind == PageItem::Line && it.lineStyle == 1);
    }
    QVERIFY(shaded && dotted);
}

void TestReportBooks::computedValues_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("shown");
    // The cases run on the first five cash rows: receipts on 1, 3 and 5, payments on 2 and 4. Here
    // 1000 * 1000 + 300000000 - 80000000 = 221000000, and divide=1000 shows it as 221.000.
    QTest::newRow("opening + receipts - payments")
        << "calc \"dauky*1000 + sum(sotienvndno) - sum(sotienvndco)\" 0 0 80 6 amount divide=1000" << "221.000";
    QTest::newRow("conditional count") << "count 0 0 80 6 where=\"sotienvndno > 0\"" << "3";
    // Leaving out row 2 keeps the payment of row 4 alone, 40000000 / 1000.
    QTest::newRow("conditional sum") << "sum sotienvndco 0 0 80 6 where=\"diengiai <> 'Dòng 02'\" divide=1000" << "40.000";
    QTest::newRow("negative in brackets") << "calc \"-dauky\" 0 0 80 6 amount brackets" << "(1.000)";
    QTest::newRow("zero as dash") << "calc \"dauky - dauky\" 0 0 80 6 amount zero=\"-\"" << "-";
    QTest::newRow("text result") << "calc \"iif(dauky > 5000, 'lớn', 'nhỏ')\" 0 0 80 6" << "nhỏ";
    // Payments less receipts is 80000000 - 300000000, below zero, so max yields 0 and the zero
    // mark is printed.
    QTest::newRow("max of a side") << "calc \"max(sum(sotienvndco) - sum(sotienvndno), 0)\" 0 0 80 6 amount divide=1000 zero=\"-\"" << "-";
    QTest::newRow("abs and min") << "calc \"abs(min(-3, 2) * 2)\" 0 0 80 6" << "6";
    QTest::newRow("date from yyyymmdd") << "formulafield ngay 0 0 80 6 date" << "05/03/2012";
    QTest::newRow("amount in words") << "calc \"dauky * 1500\" 0 0 80 6 words" << "Bằng chữ 1.500.000";
    QTest::newRow("decimal division") << "calc \"dauky / 8\" 0 0 80 6 amount decimals=2" << "125,00";
}

void TestReportBooks::computedValues()
{
    QFETCH(QString, item);
    QFETCH(QString, shown);
    ReportControl rc;
    // The item under test is the sole content of the report footer, and there is no detail
    // section. The sums must therefore cover the bound rows even though none of them is printed.
    rc.setReportFileName(writeTemplate(QStringLiteral("brtinh.rpt"),
                                       QStringLiteral("formula dauky\nformula ngay\nsection reportfooter height=6\n  ") + item + QLatin1Char('\n')));
    rc.bindQuery(m_db, QStringLiteral("SELECT * FROM soquy WHERE stt <= 5 ORDER BY stt"));
    rc.setFormula(0, QStringLiteral("dauky = 1000"));
    rc.setFormula(1, QStringLiteral("ngay = '20120305'"));
    // The whole page is compared with a list of one text, so anything extra on it fails too.
    QCOMPARE(render(rc).pageTexts(0), QStringList(shown));
}

void TestReportBooks::tallRowSplitsAndWrappedTextPushesDown()
{
    // One row whose text needs several pages of A5, a caption under it, and a
    // long text that does not wrap.
    QString words;
    for (int i = 1; i <= 400; ++i)
        words += QStringLiteral("từ%1 ").arg(i);
    // The wrapped text starts at the top of the row with a height of 6, and the caption starts at
    // 6, directly under it. Growth of the first must therefore move the second. The text at 50 has
    // no wrap and is wider than its 20, so it has to be clipped.
    const QString path = writeTemplate(QStringLiteral("brdai.rpt"), QStringLiteral(
        "paper A5 portrait\nformula dai\nformula ngan\n"
        "section pageheader height=6\n  text \"Đầu trang\" 0 0 60 6\n"
        "section detail height=12\n  formulafield dai 0 0 40 6 wrap border\n  text \"Dưới\" 0 6 40 6\n"
        "  formulafield ngan 50 0 20 6\n"
        "section pagefooter height=6\n  text \"Trang {page}\" 0 0 60 6\n"));
    ReportControl rc;
    rc.setReportFileName(path);
    // One row is enough to print the detail section once. Its column is not used by the template,
    // as the texts come from formulas.
    rc.setRows(report::ReportRows(QStringList(QStringLiteral("x")), {QVariantList{1}}));
    rc.setFormula(0, QStringLiteral("dai = '%1'").arg(words.trimmed()));
    rc.setFormula(1, QStringLiteral("ngan = 'Một dòng rất dài không được ngắt xuống'"));
    const PageModel m = render(rc);
    QVERIFY2(m.pageCount() >= 3, qPrintable(QString::number(m.pageCount())));
    // The 6 is the height of the page footer in the template. On A5 portrait, 210 mm high, the
    // limit comes to 189 mm.
    const double bodyBottom = m.sizeMm.height() - 15 - 6;
    QStringList text;
    double wordsBottom = 0, belowTop = 0;
    for (int p = 0; p < m.pageCount(); ++p) {
        const report::Page page = m.page(p);
        for (const PageItem &it : page.items) {
            // Each word begins with "từ", so a line broken between words can be recognised by its
            // start on whichever page it lands.
            if (it.kind == PageItem::Text && it.text.startsWith(QStringLiteral("từ"))) {
                QVERIFY2(it.rect.bottom() <= bodyBottom + 0.01, qPrintable(it.text));
                text << it.text;
                // Positions are measured from the top of their own page, so the bottom of the
                // words is comparable with the caption only on the last page, where the caption
                // must be.
                if (p == m.pageCount() - 1)
                    wordsBottom = std::max(wordsBottom, it.rect.bottom());
            }
            if (it.text == QStringLiteral("Dưới")) {
                QCOMPARE(p, m.pageCount() - 1);
                belowTop = it.rect.top();
            }
            if (it.text.startsWith(QStringLiteral("Một dòng")))
                QVERIFY(it.clip);
            if (it.text == QStringLiteral("Đầu trang"))
                QVERIFY(!it.clip);
        }
        QCOMPARE(m.pageTexts(p).last(), QStringLiteral("Trang %1").arg(p + 1));
    }
    // Every word once, in order, and the caption below the wrapped block.
    QCOMPARE(text.join(QLatin1Char(' ')), words.trimmed());
    QVERIFY(belowTop >= wordsBottom - 0.01);
}

void TestReportBooks::feedReadsOnlyUsedColumns()
{
    // The column "loi" fails when read (integer overflow); a template that
    // does not use it never reads it, and the order of the rows is kept.
    const QString sql = QStringLiteral("SELECT stt, diengiai, abs(-9223372036854775807 - 1) AS loi FROM soquy "
                                       "WHERE stt <= ? ORDER BY stt DESC;");
    ReportControl rc;
    // stt appears only in the when condition and diengiai only as a field, so both uses must count
    // as using a column. Rows arrive as 3, 2, 1 and the condition drops the last.
    rc.setReportFileName(writeTemplate(QStringLiteral("brhep.rpt"),
                                       QStringLiteral("section detail height=6 when=\"stt > 1\"\n  field diengiai 0 0 50 6\n")));
    rc.bindQuery(m_db, sql, {3});
    QCOMPARE(render(rc).pageTexts(0), QStringList({"Dòng 03", "Dòng 02"}));
    // The query stays bound when the template changes. This one prints loi, so the overflow has to
    // surface as a failed render.
    rc.setReportFileName(writeTemplate(QStringLiteral("brhep2.rpt"), QStringLiteral("section detail height=6\n  field loi 0 0 50 6\n")));
    QVERIFY(!rc.renderPages(nullptr));
    // A name that is neither a column nor a formula is told, not read as empty.
    rc.setReportFileName(writeTemplate(QStringLiteral("brhep3.rpt"),
                                       QStringLiteral("section detail height=6 when=\"sotien > 0\"\n  field diengiai 0 0 50 6\n")));
    QVERIFY(!rc.renderPages(nullptr));
    QVERIFY2(rc.lastError().contains(QStringLiteral("sotien")), qPrintable(rc.lastError()));
}

void TestReportBooks::rowsReadAsTheDriverGivesThem_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QVariantList>("params");
    QTest::newRow("book") << QStringLiteral("SELECT * FROM soquy ORDER BY ngayctchuan, stt") << QVariantList();
    QTest::newRow("kinds") << QStringLiteral("SELECT 1, 2.5, 3.0, NULL, '', x'00ff', 'Tiền mặt' AS \"ten\"") << QVariantList();
    // The values cover a whole number beyond 32 bits (1 << 40), a fraction that binary holds
    // exactly, null in two forms, and a parameter inside an expression.
    QTest::newRow("bound") << QStringLiteral("SELECT ? AS a, ? AS b, ? AS c, ? AS d, ? AS e, ? AS f, ? AS g, ? || 'x' AS h")
                           << QVariantList{QStringLiteral("Thu"), 7, qint64(1) << 40, 0.25, QVariant(), QString(),
                                           QStringLiteral(""), true};
}

// The rows a report reads straight from the engine are the Qt driver's:
// the same names, value kinds and values, cell by cell.
void TestReportBooks::rowsReadAsTheDriverGivesThem()
{
    QFETCH(QString, sql);
    QFETCH(QVariantList, params);
    report::ReportRows rows;
    QString error;
    // The empty set in the call means that no column is in use.
    QVERIFY2(report::ReportRows::fromSql(m_db, sql, params, {}, &rows, &error), qPrintable(error));
    QSqlQuery q = m_db.query(sql, params);
    QVERIFY(q.isActive());
    QStringList names;
    for (int c = 0; c < q.record().count(); ++c)
        names << q.record().fieldName(c);
    // No column in use: the first alone.
    QCOMPARE(rows.columns(), names.mid(0, 1));
    QSet<QString> all;
    // The set of used columns is filled with lower-case names, while the names in the result must
    // keep the driver's spelling.
    for (const QString &n : std::as_const(names))
        all.insert(n.toLower());
    QVERIFY2(report::ReportRows::fromSql(m_db, sql, params, all, &rows, &error), qPrintable(error));
    QCOMPARE(rows.columns(), names);
    int r = 0;
    for (; q.next(); ++r)
        for (int c = 0; c < names.size(); ++c) {
            const QVariant a = rows.value(r, c), b = q.value(c);
            // Equality of variants alone would be too weak, since an integer 3 equals a double 3.0
            // after conversion. Comparing type and null state as well keeps the kinds apart.
            QVERIFY2(a.typeId() == b.typeId() && a.isNull() == b.isNull() && a == b,
                     qPrintable(QStringLiteral("row %1 column %2: %3 / %4").arg(r).arg(names[c], a.toString(), b.toString())));
        }
    // r now holds the number of rows the driver gave, so surplus rows on the report's side are
    // caught here.
    QCOMPARE(rows.count(), r);
    // A count of values the statement does not take is refused.
    QVERIFY(!report::ReportRows::fromSql(m_db, sql, params + QVariantList{1}, all, &rows, &error));
    QVERIFY(!error.isEmpty());
}

void TestReportBooks::pagesLaidOutOnDemandAgree()
{
    ReportControl rc;
    rc.setReportFileName(programTemplate("brmausoquy.rpt"));
    rc.bindQuery(m_db, QStringLiteral("SELECT * FROM soquy ORDER BY stt"));
    const PageModel m = render(rc);
    QVERIFY(m.pageCount() >= 3);
    QStringList forward, backward;
    for (int p = 0; p < m.pageCount(); ++p)
        forward << m.pageTexts(p).join(QLatin1Char('|'));
    // Asks the same model for its pages from last to first. Prepending restores page order, so the
    // two lists match only if a page's content does not depend on which page was requested before
    // it.
    for (int p = m.pageCount() - 1; p >= 0; --p)
        backward.prepend(m.pageTexts(p).join(QLatin1Char('|')));
    QCOMPARE(backward, forward);
    // Every line is on exactly one page.
    for (int i = 1; i <= 90; ++i)
        QCOMPARE(forward.join(QLatin1Char('|')).count(QStringLiteral("|Dòng %1|").arg(i, 2, 10, QLatin1Char('0'))), 1);
}

void TestReportBooks::examplesToPdf()
{
    // With the variable set, the PDFs go to that directory and can be looked at afterwards;
    // otherwise they go to the test folder. The suffix is added to the full template name, giving
    // brmausoquy.rpt.pdf.
    const QString out = qEnvironmentVariable("REPORT_PDF_DIR");
    for (const char *name : {"brmausoquy.rpt", "brmaubieu.rpt"}) {
        ReportControl rc;
        rc.setReportFileName(programTemplate(name));
        rc.bindQuery(m_db, QString::fromLatin1(name) == QLatin1String("brmausoquy.rpt")
                               ? QStringLiteral("SELECT * FROM soquy ORDER BY stt")
                               : QStringLiteral("SELECT * FROM bieu ORDER BY stt"));
        rc.setFormula(0, QStringLiteral("tieudethoigian = 'Từ ngày 01/03/2012 đến ngày 31/03/2012'"));
        const QString pdf = (out.isEmpty() ? m_folder.path() : out) + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".pdf");
        QVERIFY2(rc.renderPdf(pdf), qPrintable(rc.lastError()));
        QVERIFY(QFileInfo(pdf).size() > 1000);
    }
}

// The class with Q_OBJECT is defined in this source file, so the moc output has to be included
// after it, under a name that matches the file's.
QTEST_MAIN(TestReportBooks)
#include "tst_reportbooks.moc"
