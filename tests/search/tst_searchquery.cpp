/*
 * Runs the search language against a small finance file and checks which lines come back, with
 * which totals, and which conditions are turned down. fill() supplies the fixed rows, and they
 * explain the expected line numbers further down. The table tests pass box texts through form()
 * and listed(), which build the query, run it and join the line ids into one string. The last
 * tests call the run and mark functions directly and look at totals, errors and the idcu marks in
 * chungtu.
 */
#include "DataSetFixture.h"

#include "search/SearchQuery.h"
#include "search/SearchRun.h"
#include "session/AppState.h"

#include <QtTest>

// The search language over a small finance file: which lines a set of
// conditions lists, the totals, the refusals and the marks.
class TestSearchQuery : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void conditions_data();
    void conditions();
    void refusals_data();
    void refusals();
    void countAndTotals();
    void refusedStatementGivesNoRows();
    void vouchersWithoutSummaryAreMarked();
    void listedVouchersAreMarked();

private:
    QString listed(const SearchForm &form);
    DataSetFixture *m_data = nullptr;
};

namespace {
bool fill()
{
    Database &tc = app().DulieuTCCD;
    struct V { int id; const char *type; int soct; const char *date, *entered, *goc; qint64 tsovnd; };
    // tsovnd is the sum of the voucher's lines below: voucher 1 has 1000000000 + 2500000 =
    // 1002500000. Change both together.
    const V vouchers[] = {
        {1, "Phiếu thu", 10, "05/03/2026", "06/03/2026", "G1", 1002500000},
        {2, "Phiếu chi", 20, "10/03/2026", "10/03/2026", "", 500000000},
        {3, "Phiếu chi", 50, "20/04/2026", "21/04/2026", "", 0},
    };
    for (const V &v : vouchers) {
        const QString d = QString::fromLatin1(v.date), e = QString::fromLatin1(v.entered);
        // Dates are stored twice, as shown and turned round to yyyymmdd, so that text order is
        // date order: 05/03/2026 gives 2026 + 03 + 05 = 20260305. The offsets need two-digit days
        // and months.
        if (!DataSetFixture::run(tc, QStringLiteral("INSERT INTO chungtu (id, loaict, soct, sohieuct, ngayct, "
                                                    "ngayctchuan, ngaynhap, ngaynhapchuan, soctgoc, tsovnd) "
                                                    "VALUES (?,?,?,?,?,?,?,?,?,?)"),
                                 {v.id, QString::fromUtf8(v.type), v.soct, QStringLiteral("CT %1").arg(v.soct), d,
                                  d.mid(6) + d.mid(3, 2) + d.left(2), e, e.mid(6) + e.mid(3, 2) + e.left(2),
                                  QString::fromLatin1(v.goc), v.tsovnd}))
            return false;
    }
    struct L { int idct, ctid; const char *no, *co, *pbno, *pbco, *dtno, *text; qint64 vnd, nt, tygia; int nscd; };
    const L lines[] = {
        {1, 1, "1111", "511", "Tổ A", "Tổ B", "", "Thu đoàn phí quý I", 1000000000, 0, 0, 0},
        {1, 2, "3111", "1111", "Tổ A", "", "Ông X", "Thu kinh phí", 2500000, 0, 0, 0},
        {2, 3, "661", "1111", "Tổ C", "", "", "Chi hội nghị", 500000000, 20000, 1481, 1},
        {3, 4, "", "", "", "", "", "O'Brien chi", 0, 0, 0, 0},
    };
    for (const L &l : lines)
        if (!DataSetFixture::run(tc, QStringLiteral("INSERT INTO chitietct (id, idct, chitietctid, matkno, matkco, "
                                                    "tenphongbanno, tenphongbanco, tendoituongno, diengiai, "
                                                    "sotienvnd, sotienngoaite, tygia, idNSCD) "
                                                    "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                                 {l.ctid, l.idct, l.ctid, QString::fromUtf8(l.no), QString::fromUtf8(l.co),
                                  QString::fromUtf8(l.pbno), QString::fromUtf8(l.pbco), QString::fromUtf8(l.dtno),
                                  QString::fromUtf8(l.text), l.vnd, l.nt, l.tygia, l.nscd}))
            return false;
    Database &ht = app().DulieuHTTK;
    struct U { const char *name, *type, *block; };
    // Tổ A and Tổ B share a type, Tổ A and Tổ C share a block, so a search by type and a search by
    // block pick different lines.
    const U units[] = {{"Tổ A", "Công đoàn cơ sở", "Khối A"}, {"Tổ B", "Công đoàn cơ sở", "Khối B"},
                       {"Tổ C", "Khác", "Khối A"}};
    for (const U &u : units)
        if (!DataSetFixture::run(ht, QStringLiteral("INSERT INTO phongban (tenphongban, loaidonvi, khoidonvi) VALUES (?,?,?)"),
                                 {QString::fromUtf8(u.name), QString::fromUtf8(u.type), QString::fromUtf8(u.block)}))
            return false;
    return DataSetFixture::run(ht, QStringLiteral("INSERT INTO doituong (tendoituong, loaidoituong) VALUES (?, ?)"),
                               {QStringLiteral("Ông X"), QStringLiteral("Cá nhân")});
}

// Turns pairs of box name and text into a SearchForm; a name left without a text at the end is
// dropped. The letters d, c and n in options switch on chuadinhkhoan, ghigiamNSCD and ghigiamNSNN,
// in any mix.
SearchForm form(const QStringList &pairs, const QString &options = {})
{
    SearchForm f;
    for (int i = 0; i + 1 < pairs.size(); i += 2)
        f.boxes.insert(pairs.at(i), pairs.at(i + 1));
    f.chuadinhkhoan = options.contains(QLatin1Char('d'));
    f.ghigiamNSCD = options.contains(QLatin1Char('c'));
    f.ghigiamNSNN = options.contains(QLatin1Char('n'));
    return f;
}
} // namespace

// Some tests write marks and rows into the data set, so it is built again for each test and each
// data row.
void TestSearchQuery::init()
{
    m_data = new DataSetFixture(QStringLiteral("tracuu"), fill);
    QVERIFY(m_data->isValid());
}

void TestSearchQuery::cleanup()
{
    delete m_data;
}

// A refusal or an error comes back as text in place of the ids, so a failed QCOMPARE shows the
// reason. The ids are not sorted here, so the expected strings also fix the order of the result.
QString TestSearchQuery::listed(const SearchForm &f)
{
    const SearchBuild b = Taocautracuu(f);
    if (!b.ok)
        return QStringLiteral("refused: ") + b.message;
    // Typed texts, numbers and dates (all of 2026) are bound, never in the SQL.
    for (const char *typed : {"Tổ", "O'", "2026", "[CK]"})
        if (b.query.sql.contains(QString::fromUtf8(typed)))
            return QStringLiteral("typed text in the SQL");
    SearchRows rows;
    QString error;
    if (!Chaytracuu(app().DulieuTCCD, app().FileHTTK, b.query, &rows, &error))
        return QStringLiteral("error: ") + error;
    QStringList ids;
    for (int i = 0; i < rows.rows.size(); ++i)
        ids << rows.value(i, QStringLiteral("chitietctid")).toString();
    return ids.join(QLatin1Char(','));
}

void TestSearchQuery::conditions_data()
{
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<QString>("options");
    QTest::addColumn<QString>("lines");
    QTest::newRow("nothing") << QStringList{} << "" << "1,2,3,4";
    QTest::newRow("range kept") << QStringList{"Txtsoct", "10-45"} << "" << "1,2,3";
    QTest::newRow("comparisons or") << QStringList{"Txtsoct", ">=50;10"} << "" << "1,2,4";
    QTest::newRow("not equal") << QStringList{"Txtsoct", "!10"} << "" << "3,4";
    // Amounts are typed in thousands with dots between the digit groups, so 1.000.000 finds the
    // stored 1000000000 and 2.500 finds 2500000. The rate has a decimal comma: 1,481 finds the
    // stored 1481.
    QTest::newRow("amount as shown") << QStringList{"Txtsotienvnd", "1.000.000"} << "" << "1";
    QTest::newRow("amount decimals") << QStringList{"Txtsotienvnd", "2.500"} << "" << "2";
    QTest::newRow("rate exact") << QStringList{"Txttygia", "1,481"} << "" << "3";
    // Both ends of a date range count. Voucher 3 is dated exactly 20/04/2026 and is listed;
    // voucher 1, on 05/03/2026, is one day too early.
    QTest::newRow("voucher dates") << QStringList{"Txtngayct1", "06/03/2026", "Txtngayct2", "20/04/2026"} << ""
                                   << "3,4";
    QTest::newRow("entry date from") << QStringList{"Txtngaynhap1", "10/03/2026"} << "" << "3,4";
    QTest::newRow("entry date to") << QStringList{"Txtngaynhap2", "10/03/2026"} << "" << "1,2,3";
    QTest::newRow("filled") << QStringList{"Txtsoctgoc", "*"} << "" << "1,2";
    QTest::newRow("empty") << QStringList{"Txtsoctgoc", "!*"} << "" << "3,4";
    QTest::newRow("or") << QStringList{"Txtdiengiai", "hội nghị; kinh"} << "" << "2,3";
    QTest::newRow("and") << QStringList{"Txtdiengiai", "thu+phí"} << "" << "1,2";
    QTest::newRow("and not") << QStringList{"Txtdiengiai", "thu+!đoàn"} << "" << "2";
    QTest::newRow("apostrophe") << QStringList{"Txtdiengiai", "'Brien"} << "" << "4";
    QTest::newRow("account begins") << QStringList{"Txtmatkno", "111"} << "" << "1";
    QTest::newRow("debit or credit") << QStringList{"Txtmatknohoacco", "111"} << "" << "1,2,3";
    QTest::newRow("unit either side") << QStringList{"Txtphongbannohoacco", "Tổ B"} << "" << "1";
    QTest::newRow("all types") << QStringList{"TxtloaiCT", "(Tất cả CT)"} << "" << "1,2,3,4";
    QTest::newRow("two types") << QStringList{"TxtloaiCT", "Phiếu chi; Phiếu thu"} << "" << "1,2,3,4";
    QTest::newRow("unit type once") << QStringList{"Txtloaidonvi", "công đoàn"} << "" << "1,2";
    QTest::newRow("unit type and block") << QStringList{"Txtloaidonvi", "Công", "Txtkhoidonvi", "Khối B"} << ""
                                         << "1";
    QTest::newRow("unit block") << QStringList{"Txtkhoidonvi", "Khối A"} << "" << "1,2,3";
    // In this box *, an apostrophe and brackets are plain characters. Read as a set of letters,
    // [CK] would match both Công đoàn cơ sở and Khác; here nothing may be found.
    QTest::newRow("group wildcard literal") << QStringList{"Txtloaidonvi", "*"} << "" << "";
    QTest::newRow("group apostrophe") << QStringList{"Txtloaidonvi", "O'"} << "" << "";
    QTest::newRow("group bracket literal") << QStringList{"Txtloaidonvi", "[CK]"} << "" << "";
    QTest::newRow("party type") << QStringList{"txtLoaidoituong", "cá"} << "" << "2";
    QTest::newRow("party and unit") << QStringList{"txtLoaidoituong", "Cá", "Txtloaidonvi", "Khác"} << "" << "";
    QTest::newRow("not posted") << QStringList{} << "d" << "4";
    QTest::newRow("budget decrease") << QStringList{} << "c" << "3";
    QTest::newRow("with a condition") << QStringList{"Txtsoct", "20"} << "c" << "3";
}

void TestSearchQuery::conditions()
{
    QFETCH(QStringList, boxes);
    QFETCH(QString, options);
    QFETCH(QString, lines);
    QCOMPARE(listed(form(boxes, options)), lines);
}

void TestSearchQuery::refusals_data()
{
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("message");
    QTest::newRow("voucher dates") << QStringList{"Txtngayct1", "10/03/2026", "Txtngayct2", "09/03/2026"}
                                   << "Txtngayct1" << "ngày chứng từ";
    // When both pairs are reversed the entry dates are the ones reported, though the voucher dates
    // are given first.
    QTest::newRow("both reversed") << QStringList{"Txtngayct1", "10/03/2026", "Txtngayct2", "09/03/2026",
                                                  "Txtngaynhap1", "10/03/2026", "Txtngaynhap2", "09/03/2026"}
                                   << "Txtngaynhap1" << "ngày nhập";
    QTest::newRow("words") << QStringList{"Txtsotienvnd", " abc "} << "Txtsotienvnd" << "Điều kiện  'abc'  không hợp lệ!";
}

void TestSearchQuery::refusals()
{
    QFETCH(QStringList, boxes);
    QFETCH(QString, focus);
    QFETCH(QString, message);
    const SearchBuild b = Taocautracuu(form(boxes));
    QVERIFY(!b.ok);
    QCOMPARE(b.focusBox, focus);
    QVERIFY2(b.message.contains(message), qPrintable(b.message));
}

void TestSearchQuery::countAndTotals()
{
    const SearchBuild b = Taocautracuu(form({"Txtmatknohoacco", "111"}));
    SearchRows rows;
    QVERIFY(Chaytracuu(app().DulieuTCCD, app().FileHTTK, b.query, &rows));
    QCOMPARE(rows.rows.size(), 3);
    QCOMPARE(rows.vouchers, 2);
    QCOMPARE(rows.tsovnd, qint64(1502500000));
    QCOMPARE(rows.tsongoaite, qint64(20000));
}

void TestSearchQuery::refusedStatementGivesNoRows()
{
    SearchRows rows;
    // Fill rows first, so that finding them empty after the failing statement proves the old
    // result was cleared.
    QVERIFY(Chaytracuu(app().DulieuTCCD, app().FileHTTK, Taocautracuu(form({})).query, &rows));
    QVERIFY(!rows.rows.isEmpty());
    Qrtracuu broken;
    broken.sql = QStringLiteral("SELECT nosuchcolumn FROM chungtu");
    QString error;
    QVERIFY(!Chaytracuu(app().DulieuTCCD, app().FileHTTK, broken, &rows, &error));
    QVERIFY(rows.rows.isEmpty());
    QVERIFY(!error.isEmpty());
}

void TestSearchQuery::vouchersWithoutSummaryAreMarked()
{
    QVERIFY(DataSetFixture::run(app().DulieuTCCD, QStringLiteral("INSERT INTO tonghopchitietct (idct) VALUES (1)")));
    // Voucher 1 has a summary row but starts out marked, so an old mark must not bring its lines
    // into the result.
    QVERIFY(DataSetFixture::run(app().DulieuTCCD, QStringLiteral("UPDATE chungtu SET idcu = 1 WHERE id = 1")));
    QVERIFY(markVouchersWithoutSummary(app().DulieuTCCD));
    SearchForm f;
    f.chuacobangTH = true;
    f.boxes.insert(QStringLiteral("Txtsoct"), QStringLiteral("50"));   // ignored
    QCOMPARE(listed(f), QStringLiteral("3,4"));
    QVERIFY(Taocautracuu(f).query.marksInPlace);
}

void TestSearchQuery::listedVouchersAreMarked()
{
    QVERIFY(DataSetFixture::run(app().DulieuTCCD, QStringLiteral("UPDATE chungtu SET idcu = 1 WHERE id = 3")));
    const SearchBuild b = Taocautracuu(form({"Txtloaidonvi", "Công"}));
    QVERIFY(markListedVouchers(app().DulieuTCCD, app().FileHTTK, b.query));
    QCOMPARE(app().DulieuTCCD.scalar(QStringLiteral("SELECT group_concat(id) FROM (SELECT id FROM chungtu WHERE "
                                                    "idcu = 1 ORDER BY id)")).toString(),
             QStringLiteral("1"));
}

// No window is opened here, so an application object without a GUI is enough.
QTEST_GUILESS_MAIN(TestSearchQuery)
#include "tst_searchquery.moc"
