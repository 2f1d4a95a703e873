/*
 * Types figures into budget reports through an editing session, saves them, prints them and checks
 * the arithmetic of what was printed. The printing side hands its pages to a preview callback,
 * which the test replaces so that the page model lands in a list instead of a window. The printed
 * table is then rebuilt from the positions of texts on the page, so the checks see what a reader
 * of the paper would see. Work goes in a fixed order: set the working unit in the database, type
 * and save a report, then print it by its id. The application state, the recorded messages and the
 * captured pages are shared by these steps and cleared between data rows.
 */
#include "DataSetFixture.h"
#include "TestFolder.h"

#include "budget/NSCDRegister.h"
#include "budget/NSCDSession.h"
#include "budget/NSCDWorkTables.h"
#include "budget/ReportTypes.h"
#include "budget/print/NSCDFormulas.h"
#include "budget/print/NSCDPrint.h"
#include "budget/save/ReportSave.h"
#include "platform/db/Database.h"
#include "platform/report/ReportControl.h"
#include "platform/report/ReportPainter.h"
#include "session/AppState.h"

#include <QDir>
#include <QMap>
#include <QRegularExpression>
#include <QtTest>

// A printed budget report adds up: the figures typed on sub-item lines
// stand on the printed lines, whose parts make the printed balance (48) in
// every column, at the unit and at the level above it, which prints the
// reports it received and its own summary of them.
class TestBudgetPrintSums : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls the first two once around the whole run and init() before each data row; a
    // slot ending in _data supplies the rows for the slot of the same name.
    void initTestCase();
    void cleanupTestCase();
    void init();
    void unitAndLevelAbove_data();
    void unitAndLevelAbove();
    void levelSummary_data();
    void levelSummary();

private:
    // A report of the working unit `unit` typed cell by cell ("key@column=figure;...")
    // and saved in the register `book`; its id.
    qint64 typeAndSave(const char *code, const QString &unit, const QString &figures, const QString &book,
                       const QString &period = QStringLiteral("Cả năm"));
    // The report printed: its printed rows ("22", or "22/01" for a sub-item
    // line) with their figures by column (right edge of the cell).
    QMap<QString, QMap<int, qint64>> printed(const char *code, qint64 id, const QString &book, const QString &unit,
                                             const QString &period = QStringLiteral("Cả năm"));
    // Each column's items of part I minus those of part II equal line 48;
    // false with the reason.
    static bool addsUp(const QMap<QString, QMap<int, qint64>> &rows, QString *why);
    // Changes who the program is working as, in the database; the names put into a session or a
    // print request are set separately by the helpers above.
    static void setWorkingUnit(const QString &name, const QString &type);
    // Created in initTestCase() and deleted last in cleanupTestCase(), after the queries built on
    // the databases have been dropped.
    DataSetFixture *m_set = nullptr;
    // Collects message texts during the run; an empty list after printing is one of the test
    // conditions.
    MessageRecorder *m_messages = nullptr;
    // Filled by the preview callback, one model for each preview opened; printed() empties it
    // first and reads the first entry.
    QList<report::PageModel> m_pages;
};

namespace {
// The unit-level test uses the first name and the summary test the other two, with other periods,
// so reports saved by one test are not those typed by the other.
const QString kUnit = QStringLiteral("CĐ Trường THCS An Bình");
const QString kUnit2 = QStringLiteral("CĐ Trường Tiểu học Hoà Lạc");
const QString kUnit3 = QStringLiteral("CĐ Trạm Y tế xã Hoà Lạc");
const QString kUnitType = QStringLiteral("Cơ sở HCSN địa phương");
const QString kDistrict = QStringLiteral("LĐLĐ Huyện An Bình");
const QString kDistrictType = QStringLiteral("Cơ quan LĐLĐ quận, huyện, thị xã, thành phố");

// Gives the sign an item takes in the balance: 1 is added, 2 is subtracted, 0 is left out. For
// example "24" gives 1, "37" gives 2, and "48" gives 0 because it is the result being checked.
int partOf(const QString &item)
{
    // Text that is not a number converts to 0, which falls in neither part.
    const int m = item.toInt();
    if ((m >= 22 && m <= 26) || (m >= 44 && m <= 46))
        return 1;
    if ((m >= 27 && m <= 37) || m == 43 || m == 47)
        return 2;
    return 0;
}
} // namespace

void TestBudgetPrintSums::initTestCase()
{
    m_set = new DataSetFixture;
    QVERIFY(m_set->isValid());
    AppState &s = app();
    s.Tylemuc22 = QStringLiteral("0");
    s.Tylemuc23 = QStringLiteral("0");
    // Has its counterpart in cleanupTestCase(), where Xoaquerynscd() is called on the same two
    // databases.
    QVERIFY(Taoquerynscd(s.DulieuTCCD, s.DulieuHT, s.FileTCCD, s.FileHTTK));
    const QString dir = s.Thumucchuongtrinh + QStringLiteral("/report/");
    QDir().mkpath(dir);
    const QDir source(QStringLiteral(DUMARET_SOURCE_DIR "/report"));
    for (const QString &f : source.entryList({QStringLiteral("brbc*.rpt"), QStringLiteral("brthongbao*.rpt")})) {
        // QFile::copy() refuses to overwrite, so a template left from an earlier run has to go
        // first or the copy would fail the test.
        QFile::remove(dir + f);
        QVERIFY(QFile::copy(source.filePath(f), dir + f));
    }
    // The callback keeps a pointer to this object and appends to its list, so it must be replaced
    // before the object goes away.
    ReportControl::setPreviewOpener([this](const report::PageModel &pages, int, int) { m_pages << pages; });
    m_messages = new MessageRecorder;
}

void TestBudgetPrintSums::cleanupTestCase()
{
    // Detaches the callback that captured this object before anything it relies on is torn down.
    ReportControl::setPreviewOpener({});
    delete m_messages;
    Xoaquerynscd(app().DulieuTCCD, app().DulieuHT);
    delete m_set;
}

void TestBudgetPrintSums::init()
{
    // A message left by one data row would otherwise fail the next row's check that printing
    // raised none.
    m_messages->texts.clear();
    m_pages.clear();
}

void TestBudgetPrintSums::setWorkingUnit(const QString &name, const QString &type)
{
    // There is no WHERE clause, so each row of the table is rewritten. The level above is set to
    // the district even when the district itself is the working unit.
    QVERIFY(DataSetFixture::run(app().DulieuHTTK, "UPDATE thongtinchung SET tendonvi = ?, loaidonvi = ?, tencaptrenTT = ?",
                                {name, type, kDistrict}));
}

// Drives a session through the steps of entering a report: open, fill the context, build the
// lines, consolidate for a summary, open the work, type the cells, save. Failure at any step logs
// the reason and returns 0, which callers catch by requiring an id above 0.
qint64 TestBudgetPrintSums::typeAndSave(const char *code, const QString &unit, const QString &figures,
                                        const QString &book, const QString &period)
{
    NSCDSession s;
    QString error;
    if (!s.open(&error)) {
        qWarning() << error;
        return 0;
    }
    NSCDContext &ctx = s.context();
    ctx.setMode(NSCDMode::Nap);
    ctx.Txtkieudulieu = book;
    ctx.Txtloaibaocao = tenLoaiTheoMa(QString::fromLatin1(code));
    ctx.Txtkybaocao = period;
    // The unit's name is held in three places of the context, and all three are given the same
    // value here.
    ctx.profile.tendonvi = ctx.header.Txttendonvi = ctx.Mtxttendonvi = unit;
    // The comparison picks the type before either assignment: a report in the unit's own register
    // gets the unit type, one in another register the district type.
    ctx.profile.loaidonvi = ctx.header.Txtloaidonvi = book == kBaocaoNSCD ? kUnitType : kDistrictType;
    ctx.header.TxttencaptrenTT = kDistrict;
    ctx.Hoi = QStringLiteral("khonghoi");
    if (const WorkTablesResult r = s.buildLines(0); !r.error.isEmpty()) {
        qWarning() << r.error;
        return 0;
    }
    // Skipped for a unit's own report, whose figures come from typing. When it fails, the reason
    // is looked for in the recorded messages, since the call returns no error text.
    if (book != kBaocaoNSCD && !s.consolidate()) {
        qWarning() << m_messages->texts;
        return 0;
    }
    if (!s.openWork(&error)) {
        qWarning() << error;
        return 0;
    }
    // "22/01@4=24000000" splits into key "22/01", column 4 and figure "24000000". An empty string
    // yields no cells, which is how the summary is saved with just its consolidated figures.
    for (const QString &cell : figures.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString key = cell.section(QLatin1Char('@'), 0, 0);
        const int column = cell.section(QLatin1Char('@'), 1).section(QLatin1Char('='), 0, 0).toInt();
        int row = -1;
        // Looks for the first grid row whose second and third texts, joined by a slash, equal the
        // key; the row < 0 condition ends the loop at the match, and -1 remains when none is
        // found.
        for (int i = 0; i < s.rows().recordCount() && row < 0; ++i) {
            const QStringList t = s.rowTexts(i);
            if (t.value(1) + QLatin1Char('/') + t.value(2) == key)
                row = i;
        }
        const NSCDCellOutcome o = s.acceptCell(row, column, cell.section(QLatin1Char('='), 1));
        // A cell counts as typed when its row was found, its column accepts typing and the figure
        // was written. Stopping here keeps a mistyped key in the test data from showing up later
        // as a wrong total.
        if (row < 0 || !s.typable(column) || !o.written) {
            qWarning() << "not typed:" << cell << o.message << o.error;
            return 0;
        }
    }
    const NSCDSaveResult saved = s.save(tieudeGhi(ctx, 0), {});
    if (saved.outcome != NSCDSaveOutcome::Saved)
        qWarning() << saved.message << saved.error;
    s.close();
    // The result was copied into a local before the session closed, so the id is still available.
    return saved.outcome == NSCDSaveOutcome::Saved ? saved.id : 0;
}

// Prints one saved report and reads the table back from the page layout: find the key columns by
// their headers, gather keys and figures by height on the page, then join those at the same
// height. An empty map means that printing failed or no row was recognised.
QMap<QString, QMap<int, qint64>> TestBudgetPrintSums::printed(const char *code, qint64 id, const QString &book,
                                                              const QString &unit, const QString &period)
{
    m_pages.clear();
    BaocaoIn bc;
    bc.type = tenLoaiTheoMa(QString::fromLatin1(code));
    bc.book = book;
    bc.id = id;
    bc.tendonvi = unit;
    bc.tencaptrenTT = kDistrict;
    bc.kybaocao = period;
    ReportControl r;
    QMap<QString, QMap<int, qint64>> rows;
    if (!Inbaocaodoc(r, bc) || m_pages.isEmpty()) {
        qWarning() << m_messages->texts << r.lastError();
        return rows;
    }
    // Refers into m_pages, so the list must not change while the pages are being read; the
    // returned rows hold their own copies.
    const report::PageModel &model = m_pages.first();
    // When this variable names a directory, the pages are also written there as a PDF for looking
    // at by eye; the checks do not depend on it.
    const QByteArray pdf = qgetenv("DUMARET_NSCD_PDF");
    if (!pdf.isEmpty())
        report::writePdf(model, QStringLiteral("%1/%2-%3.pdf").arg(QString::fromUtf8(pdf), QLatin1String(code), unit), nullptr);
    // Accepts figures with dots between thousands, such as "24.000.000" or "-500.000". A printed
    // "0" does not match, so a zero cell is absent from the result, and neither does an undotted
    // "2025".
    static const QRegularExpression amount(QStringLiteral("^-?[1-9]\\d{0,2}(\\.\\d{3})*$"));
    // Covers items such as "22" and sub-items such as "01" or "021"; which of the two a text is
    // depends on the column it stands in.
    static const QRegularExpression key(QStringLiteral("^\\d{2,3}$"));
    for (int p = 0; p < model.pageCount(); ++p) {
        const report::Page page = model.page(p);
        // The item and sub-item columns: under the headers "Mã số" and "T.mục".
        QRectF item, sub;
        // The headers are searched afresh on each page. On a page without them both rectangles
        // stay invalid, no key is accepted and the page adds no rows.
        for (const report::PageItem &i : page.items)
            if (i.kind == report::PageItem::Text && i.text == QStringLiteral("Mã số"))
                item = i.rect;
            else if (i.kind == report::PageItem::Text && i.text == QStringLiteral("T.mục"))
                sub = i.rect;
        // Needed because an item number like "22" also has the form of an amount; figures are
        // taken only from the right of both key columns.
        const double figuresFrom = qMax(item.right(), sub.right());
        // A text belongs to a column when its centre lies strictly between the header's left and
        // right edges, whatever its own width.
        auto under = [](const QRectF &header, const report::PageItem &i) {
            return header.isValid() && i.rect.center().x() > header.left() && i.rect.center().x() < header.right();
        };
        // Rounding makes positions usable as map keys: tops of 100.02 and 100.04 mm both become
        // 1000, and right edges of 149.9 and 150.1 mm both become 300. The right edge identifies
        // the column since it stays put for right-aligned figures of different lengths.
        QMap<int, QString> items, subs;            // row top (0.1 mm) -> item, sub-item
        QMap<int, QMap<int, qint64>> figuresAt;    // row top -> right edge (0.5 mm) -> figure
        for (const report::PageItem &i : page.items) {
            if (i.kind != report::PageItem::Text)
                continue;
            const int top = qRound(i.rect.top() * 10);
            if (key.match(i.text).hasMatch() && under(item, i))
                items[top] = i.text;
            else if (key.match(i.text).hasMatch() && under(sub, i))
                subs[top] = i.text;
            else if (amount.match(i.text).hasMatch() && i.rect.left() >= figuresFrom)
                figuresAt[top][qRound(i.rect.right() * 2)] = QString(i.text).remove(QLatin1Char('.')).toLongLong();
        }
        // Rows start from the item texts, so a sub-item or figure with no item at its height is
        // dropped. Item "22" with sub-item "01" becomes "22/01"; with "00" or none it becomes
        // "22". An item without figures still gets an entry, with an empty map.
        for (auto it = items.cbegin(); it != items.cend(); ++it) {
            const QString t = subs.value(it.key(), QStringLiteral("00"));
            rows[t == QLatin1String("00") ? it.value() : it.value() + QLatin1Char('/') + t] = figuresAt.value(it.key());
        }
    }
    return rows;
}

bool TestBudgetPrintSums::addsUp(const QMap<QString, QMap<int, qint64>> &rows, QString *why)
{
    // Without this check a page lacking the balance line could pass whenever the columns net to
    // zero.
    if (!rows.contains(QStringLiteral("48"))) {
        *why = QStringLiteral("no line 48 printed");
        return false;
    }
    QMap<int, qint64> net;
    for (auto it = rows.cbegin(); it != rows.cend(); ++it) {
        // Sub-item lines repeat what their item line already holds, so they get 0 to avoid
        // counting an amount twice.
        const int part = it.key().contains(QLatin1Char('/')) ? 0 : partOf(it.key());
        for (auto c = it.value().cbegin(); c != it.value().cend(); ++c)
            net[c.key()] += part == 1 ? c.value() : part == 2 ? -c.value() : 0;
    }
    const QMap<int, qint64> balance = rows.value(QStringLiteral("48"));
    QStringList wrong;
    for (auto c = net.cbegin(); c != net.cend(); ++c)
        if (balance.value(c.key()) != c.value())
            wrong << QStringLiteral("column at %1 mm: lines make %2, line 48 prints %3")
                         .arg(c.key() / 2.0)
                         .arg(c.value())
                         .arg(balance.value(c.key()));
    *why = wrong.join(QStringLiteral("; "));
    // The reason has been set to the joined list of mismatches, which is empty on success.
    return wrong.isEmpty();
}

void TestBudgetPrintSums::unitAndLevelAbove_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("figures");   // item/sub-item@grid column=typed figure
    QTest::addColumn<QString>("shown");     // printed lines: item=figures left to right
    // The estimate: lines 22/01, 23 and 24/01 and three spending lines, the
    // year before's column on 22/021, 24/02 and 37/01.
    QTest::newRow("B14-") << "B14-"
                          << "22/01@4=24000000;23/00@4=24000000;24/01@4=10000000;29/00@4=3000000;31/00@4=18000000;"
                             "33/00@4=5000000;22/021@3=7000000;24/02@3=1000000;37/01@3=2000000"
                          << "22=7000000,24000000 24=1000000,10000000 37=2000000 48=6000000,32000000";
    // The settlement: estimate, settlement and cumulative columns; an item
    // line typed with its breakdown counts once.
    QTest::newRow("B07-") << "B07-"
                          << "22/01@4=24000000;23/00@4=24000000;24/01@4=10000000;29/00@4=3000000;31/00@4=18000000;"
                             "22/021@3=30000000;24/02@3=2000000;37/02@3=1000000;22/00@5=50000000;22/01@5=48000000;"
                             "25/01@5=4000000;31/00@5=20000000"
                          << "22=30000000,24000000,50000000 24=2000000,10000000 25=4000000 37=1000000 "
                             "48=31000000,37000000,34000000";
    QTest::newRow("B07b") << "B07b"
                          << "22/023@4=6000000;24/01@4=500000;37/01@4=1500000;22/01@3=9000000;30/00@3=1000000"
                          << "22=9000000,6000000 24=500000 37=1500000 48=8000000,5000000";
    QTest::newRow("B08b") << "B08b"
                          << "22/01@4=12000000;24/02@4=3000000;27/00@4=4000000;37/02@4=2000000;22/022@3=5000000;"
                             "25/01@3=1000000"
                          << "22=5000000,12000000 24=3000000 25=1000000 37=2000000 48=6000000,9000000";
    // Two sub-items of item 22 are typed in the same column, so its line must show their sum, 20 +
    // 2 = 22 million; the balance is then 22 + 1 - 6 = 17 million.
    QTest::newRow("B15b") << "B15b"
                          << "22/01@4=20000000;22/021@4=2000000;24/01@4=1000000;30/00@4=6000000;37/01@3=500000;"
                             "25/02@3=700000"
                          << "22=22000000 24=1000000 25=700000 37=500000 48=200000,17000000";
}

// A unit's report typed on sub-item lines and printed by the unit, then by
// its district, which received it: the printed lines add up to line 48
// in every column, and lines 22, 24, 25 and 37 show what their sub-items hold.
void TestBudgetPrintSums::unitAndLevelAbove()
{
    QFETCH(QString, code);
    QFETCH(QString, figures);
    QFETCH(QString, shown);
    const QByteArray c = code.toLatin1();
    setWorkingUnit(kUnit, kUnitType);
    const qint64 id = typeAndSave(c.constData(), kUnit, figures, kBaocaoNSCD);
    QVERIFY(id > 0);
    // The same saved id is printed twice and only the working unit in the database changes, so
    // both levels must give identical lines. The query after the loop shows that the totals
    // printed on items 24 and 37 were not written back to their "00" lines.
    for (const QString &level : {kUnit, kDistrict}) {
        setWorkingUnit(level, level == kUnit ? kUnitType : kDistrictType);
        const QMap<QString, QMap<int, qint64>> rows = printed(c.constData(), id, kBaocaoNSCD, kUnit);
        QVERIFY2(m_messages->texts.isEmpty(), qPrintable(m_messages->texts.join('\n')));
        QVERIFY2(!rows.isEmpty(), "no printed rows");
        QString why;
        QVERIFY2(addsUp(rows, &why), qPrintable(level + QStringLiteral(": ") + why));
        for (const QString &line : shown.split(QLatin1Char(' '))) {
            QStringList got;
            // The map is ordered by right edge, so the figures come out left to right as the
            // expected text lists them.
            for (qint64 v : rows.value(line.section(QLatin1Char('='), 0, 0)))
                got << QString::number(v);
            QCOMPARE(line.section(QLatin1Char('='), 0, 0) + QLatin1Char('=') + got.join(QLatin1Char(',')), line);
        }
    }
    // The stored report keeps its lines: 22/00 holds what was typed there.
    QCOMPARE(app().DulieuTCCD.scalar("SELECT count(*) FROM chitieuNSCD WHERE IDdonvi = ? AND masomuc IN ('24', '37') "
                                     "AND masotieumuc = '00' AND (Sodutoan <> 0 OR Soquyettoan <> 0 OR Soluyke <> 0 "
                                     "OR SouocTHnamtruoc <> 0)",
                                     {id})
                 .toInt(),
             0);
}

void TestBudgetPrintSums::levelSummary_data()
{
    QTest::addColumn<QString>("period");   // one period a row: a unit's report of a period is one
    QTest::addColumn<QString>("first");    // the two units' settlements, typed as above
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("shown");    // printed lines: item=a figure it prints
    // Item 22 makes 15 + 24 = 39 million and item 24 makes 2 + 10 = 12. The balance is 39 + 12 - 6
    // = 45 million: the second unit's 3 million on item 37 is not carried into the summary,
    // otherwise it would be 42.
    QTest::newRow("both on sub-items") << "Quý II" << "22/01@4=15000000;24/01@4=2000000;27/00@4=6000000"
                                       << "22/01@4=24000000;24/01@4=10000000;37/01@4=3000000"
                                       << "22=39000000 24=12000000 48=45000000 22/01=39000000 24/01=12000000";
    QTest::newRow("one on the item line") << "Quý III" << "22/00@4=15000000;24/01@4=2000000;27/00@4=6000000"
                                          << "22/01@4=24000000;24/01@4=10000000;37/01@4=3000000"
                                          << "22=39000000 24=12000000 48=45000000 22/01=24000000 24/01=12000000";
}

// The district's summary of its member unions' settlements (B25-), each
// unit's figure on an item or a sub-item line: printed, its item lines add
// up and hold both units' figures, the sub-item lines under them.
void TestBudgetPrintSums::levelSummary()
{
    QFETCH(QString, period);
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QString, shown);
    // The working unit is switched before each report is typed, and both units' settlements must
    // be saved before the district consolidates the same period.
    setWorkingUnit(kUnit2, kUnitType);
    QVERIFY(typeAndSave("B07-", kUnit2, first, kBaocaoNSCD, period) > 0);
    setWorkingUnit(kUnit3, kUnitType);
    QVERIFY(typeAndSave("B07-", kUnit3, second, kBaocaoNSCD, period) > 0);
    setWorkingUnit(kDistrict, kDistrictType);
    // No cells are passed, so the figures of this report come from the consolidation step alone.
    const qint64 id = typeAndSave("B25-", kDistrict, QString(), kTonghopbaocaoNSCD, period);
    QVERIFY(id > 0);
    m_messages->texts.clear();   // the consolidation's notice
    const QMap<QString, QMap<int, qint64>> rows = printed("B25-", id, kTonghopbaocaoNSCD, kDistrict, period);
    QVERIFY2(m_messages->texts.isEmpty(), qPrintable(m_messages->texts.join('\n')));
    QString why;
    QVERIFY2(addsUp(rows, &why), qPrintable(why));
    for (const QString &line : shown.split(QLatin1Char(' '))) {
        const QString key = line.section(QLatin1Char('='), 0, 0);
        // Looks for the figure in any column of the line, a looser test than the exact list
        // compared in unitAndLevelAbove().
        QVERIFY2(rows.value(key).values().contains(line.section(QLatin1Char('='), 1).toLongLong()),
                 qPrintable(key + QStringLiteral(": ") + QDebug::toString(rows.value(key))));
    }
    // Items 25, 37 and 49 come from the district's own reports only.
    QVERIFY(rows.value(QStringLiteral("37")).isEmpty());
}

// The Q_OBJECT class is defined in this source file, so the code moc generates for it has to be
// included after the definition.
QTEST_MAIN(TestBudgetPrintSums)
#include "tst_budgetprintsums.moc"
