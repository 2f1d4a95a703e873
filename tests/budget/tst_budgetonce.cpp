#include "DataSetFixture.h"
#include "ReportLines.h"
#include "TestFolder.h"

#include "budget/NSCDSession.h"
#include "budget/ReportTypes.h"
#include "platform/db/Database.h"
#include "session/AppState.h"

#include <QtTest>

// Every amount of a budget report counted once, through the report session:
// items 25 and 37 of the subordinate reports in a vertical summary and in
// the settlement book, the figures the books put on an item line, the
// cumulative column of sub-item lines and the balance a confederation
// office brings forward.
class TestBudgetOnce : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void summaryItems25And37();
    void settlementBook();
    void bookedOnItemLine_data();
    void bookedOnItemLine();
    void cumulativeBySubItem();
    void balanceBroughtForward_data();
    void balanceBroughtForward();
    void attachedUnitItems22And24_data();
    void attachedUnitItems22And24();
    void attachedUnitBookRow_data();
    void attachedUnitBookRow();
    void confederationColumn();
    void countedOnceMatrix_data();
    void countedOnceMatrix();

private:
    Database &work() { return app().DulieuHT; }
    Database &finance() { return app().DulieuTCCD; }
    // A new report of a type and period of `unit`, the working unit, in a register.
    void begin(NSCDSession &s, const char *code, const char *period, const QString &unit, const QString &unitType,
               const QString &book, bool withLines = true);
    qint64 report(const char *unit, const char *unitType, const char *code, const char *period);
    // Lines "item/sub-item=amount;..." of a stored report in a column.
    void lines(qint64 id, const char *figures, const char *column = "soquyettoan");
    qint64 bookSum(const char *column, const char *unit = nullptr);
    // Drops the stored reports of a period with their lines.
    void dropReports(const char *period);
    DataSetFixture *m_set = nullptr;
};

namespace {
const char *const kProvince = "Cơ quan LĐLĐ tỉnh, thành phố, CĐ ngành TW";
const char *const kDistrict = "Cơ quan LĐLĐ quận, huyện, thị xã, thành phố";
const char *const kConfederation = "Varonia (Cơ quan)";
const char *const kAttached = "Đơn vị trực thuộc (đơn vị sự nghiệp)";
const char *const kMe = "LĐLĐ tỉnh A";

QStringList split(const char *text)
{
    return QString::fromUtf8(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// The modal messages ("ok") among those shown.
QStringList okNotices(const MessageRecorder &m)
{
    QStringList out;
    for (int i = 0; i < m.texts.size(); ++i)
        if (m.kinds.value(i) == QLatin1String("ok"))
            out << m.texts.at(i);
    return out;
}
} // namespace

void TestBudgetOnce::initTestCase()
{
    m_set = new DataSetFixture;
    QVERIFY(m_set->isValid());
    // Quý III: four grassroots unions and a directly attached unit. A, B and C
    // typed items 25 and 37 into the item line and again into its
    // sub-items, D into the sub-items only.
    lines(report("CĐ A", "Cơ sở HCSN TW", "B07-", "Quý III"),
          "25/00=10;25/01=10;25/02=10;37/00=4;37/01=4;37/02=4;30/00=1");
    lines(report("CĐ B", "Doanh nghiệp Nhà nước", "B07-", "Quý III"), "25/00=6;25/02=6;37/00=3;37/02=3");
    lines(report("CĐ C", "Doanh nghiệp khác", "B07-", "Quý III"), "25/00=5;37/00=2");
    lines(report("CĐ D", "Cơ sở HCSN địa phương", "B07-", "Quý III"), "25/01=3;25/02=4;37/01=1");
    lines(report("Đơn vị E", kAttached, "B08b", "Quý III"), "25/00=8;25/01=8;37/00=2;37/02=2");
    // A union's Quý I settlement, broken down by sub-item.
    lines(report("CĐ K", "Cơ sở HCSN TW", "B07-", "Quý I"), "22/00=100;22/01=70;22/02=30;23/00=10");
    // Two offices' Quý I summaries: the closing balance in the own level's column.
    const qint64 v = report("Varonia", kConfederation, "B08-", "Quý I");
    lines(v, "48/00=100");
    lines(v, "48/00=100", "soduyetquyettoan");
    const qint64 p = report("LĐLĐ tỉnh P", kProvince, "B08-", "Quý I");
    lines(p, "48/00=80");
    lines(p, "48/00=80", "soquyettoancqtn");
    // Quý IV: a grassroots union with items 22 and 24 on the item lines and
    // again on a sub-item; an attached unit's report as "&Dữ liệu KT" makes
    // it, items 22 and 24 on their item lines only.
    for (const bool estimate : {false, true}) {
        const char *column = estimate ? "sodutoan" : "soquyettoan";
        lines(report("CĐ F", "Cơ sở HCSN TW", estimate ? "B14-" : "B07-", "Quý IV"),
              "22/00=5;22/01=5;23/00=11;24/00=2;24/02=2", column);
        lines(report("Đơn vị G", kAttached, estimate ? "B15b" : "B08b", "Quý IV"),
              "22/00=50;24/00=7;30/00=3;I/00=57;II/00=3;48/00=54", column);
    }
}

void TestBudgetOnce::cleanupTestCase()
{
    delete m_set;
}

void TestBudgetOnce::begin(NSCDSession &s, const char *code, const char *period, const QString &unit,
                           const QString &unitType, const QString &book, bool withLines)
{
    QVERIFY(DataSetFixture::run(app().DulieuHTTK, "UPDATE thongtinchung SET tendonvi = ?, loaidonvi = ?",
                                {unit, unitType}));
    QString error;
    QVERIFY2(s.open(&error), qPrintable(error));
    NSCDContext &ctx = s.context();
    ctx.setMode(NSCDMode::Nap);
    ctx.Txtkieudulieu = book;
    ctx.Txtloaibaocao = tenLoaiTheoMa(QString::fromLatin1(code));
    ctx.Txtkybaocao = QString::fromUtf8(period);
    ctx.profile.tendonvi = ctx.header.Txttendonvi = ctx.Mtxttendonvi = unit;
    ctx.profile.loaidonvi = ctx.header.Txtloaidonvi = unitType;
    if (withLines) {
        const WorkTablesResult r = s.buildLines(0);
        QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
    }
}

qint64 TestBudgetOnce::report(const char *unit, const char *unitType, const char *code, const char *period)
{
    [&] {
        QVERIFY(finance().exec("INSERT INTO baocaoNSCD (tendonvi, loaidonvi, loaibaocao, kybaocao, khoidonvi, IDphongban) "
                               "VALUES (?, ?, ?, ?, '', 0)",
                               {QString::fromUtf8(unit), QString::fromUtf8(unitType),
                                tenLoaiTheoMa(QString::fromLatin1(code)), QString::fromUtf8(period)}));
    }();
    return finance().scalar("SELECT max(id) FROM baocaoNSCD").toLongLong();
}

void TestBudgetOnce::lines(qint64 id, const char *figures, const char *column)
{
    for (const QString &l : QString::fromLatin1(figures).split(QLatin1Char(';'))) {
        const QString key = l.section(QLatin1Char('='), 0, 0);
        const qint64 amount = l.section(QLatin1Char('='), 1).toLongLong() * 1000;
        const QString muc = key.section(QLatin1Char('/'), 0, 0), sub = key.section(QLatin1Char('/'), 1);
        const bool there = finance().scalar("SELECT count(*) FROM chitieuNSCD WHERE IDdonvi = ? AND masomuc = ? AND "
                                            "masotieumuc = ?",
                                            {id, muc, sub})
                               .toInt()
                           > 0;
        QVERIFY(finance().exec(there ? QStringLiteral("UPDATE chitieuNSCD SET %1 = ? WHERE IDdonvi = ? AND masomuc = ? "
                                                      "AND masotieumuc = ?")
                                           .arg(QLatin1String(column))
                                     : QStringLiteral("INSERT INTO chitieuNSCD (%1, IDdonvi, masomuc, masotieumuc, ploaibc) "
                                                      "VALUES (?, ?, ?, ?, 'T')")
                                           .arg(QLatin1String(column)),
                               {amount, id, muc, sub}));
    }
}

qint64 TestBudgetOnce::bookSum(const char *column, const char *unit)
{
    QString sql = QStringLiteral("SELECT coalesce(sum(%1), 0) FROM TonghopchitietTHNSCDtemp").arg(QLatin1String(column));
    QVariantList v;
    if (unit) {
        sql += QStringLiteral(" WHERE tendonvibc = ?");
        v << QString::fromUtf8(unit);
    }
    return work().scalar(sql, v).toLongLong() / 1000;
}

void TestBudgetOnce::dropReports(const char *period)
{
    QVERIFY(finance().exec("DELETE FROM chitieuNSCD WHERE IDdonvi IN (SELECT id FROM baocaoNSCD WHERE kybaocao = ?)",
                           {QString::fromUtf8(period)}));
    QVERIFY(finance().exec("DELETE FROM baocaoNSCD WHERE kybaocao = ?", {QString::fromUtf8(period)}));
}

// "&T.hợp BC" of a province office's B08-: each report's item 25 and 37
// once, a public-service report's too; a report with sub-item lines only
// gives their sum.
void TestBudgetOnce::summaryItems25And37()
{
    MessageRecorder messages;
    NSCDSession s;
    begin(s, "B08-", "Quý III", QString::fromUtf8(kMe), QString::fromUtf8(kProvince), kTonghopbaocaoNSCD);
    QVERIFY2(s.consolidate(), qPrintable(messages.texts.join(" | ")));
    s.close();
    // 25: A 10, B 6, C 5 (item lines), D 3 + 4, E 8 (province column), all
    // under sub-item 02 as the subordinate units' figures.
    QCOMPARE(readLines(work(), QStringLiteral("Soquyettoan"), split("25/00 25/01 25/02 37/00 37/01 37/02")),
             split("25/00=36 25/01=0 25/02=36 37/00=12 37/01=0 37/02=12"));
    QCOMPARE(readLines(work(), QStringLiteral("Soquyettoancqtn"), split("25/02 37/02")), split("25/02=8 37/02=2"));
}

// "&T.hợp BC" of the settlement book: a grassroots union's item 37 once in
// f3701 and in the totals after it; a directly attached unit's B08b items 25
// and 37 once in f2502 and f3702.
void TestBudgetOnce::settlementBook()
{
    MessageRecorder messages;
    NSCDSession s;
    begin(s, "S84-", "Quý III", QString::fromUtf8(kMe), QString::fromUtf8(kProvince), kTonghopbaocaoNSCD, false);
    QVERIFY2(s.consolidate(), qPrintable(messages.texts.join(" | ")));
    s.close();
    QCOMPARE(bookSum("f3701", "CĐ A"), qint64(4));
    QCOMPARE(bookSum("fIIB", "CĐ A"), qint64(5));
    QCOMPARE(bookSum("f48", "CĐ A"), qint64(5));
    QCOMPARE(bookSum("f2501", "CĐ D"), qint64(7));
    QCOMPARE(bookSum("f3701", "CĐ D"), qint64(1));
    QCOMPARE(bookSum("f2501"), qint64(28));
    QCOMPARE(bookSum("f3701"), qint64(10));
    QCOMPARE(bookSum("f2502"), qint64(8));
    QCOMPARE(bookSum("f3702"), qint64(2));
    QCOMPARE(bookSum("f48"), qint64(36 - 13));
}

void TestBudgetOnce::bookedOnItemLine_data()
{
    QTest::addColumn<QString>("vouchers");   // item/sub-item=amount
    QTest::addColumn<QString>("told");       // the figures the notice names ("" no notice)
    QTest::addColumn<QString>("shown");      // 22/02, 22/021, 22/023, 22/00 and I/A
    QTest::newRow("on the item lines") << "22/01=100;22/021=40;22/00=30;24/00=7;24/01=5"
                                       << "Mục 22, tiểu mục 00: 30\nMục 24, tiểu mục 00: 7"
                                       << "22/02=40 22/021=40 22/023=0 22/00=140 I/A=145";
    QTest::newRow("on sub-items only") << "22/01=100;22/021=40;24/01=5" << ""
                                       << "22/02=40 22/021=40 22/023=0 22/00=140 I/A=145";
    // An amount booked on 22/02 itself is kept, under 22/023.
    QTest::newRow("on 22/02 alone") << "22/01=100;22/02=40;24/01=5" << ""
                                    << "22/02=40 22/021=0 22/023=40 22/00=140 I/A=145";
    QTest::newRow("on 22/02 and under it") << "22/01=100;22/02=25;22/021=40;22/023=5;24/01=5" << ""
                                           << "22/02=70 22/021=40 22/023=30 22/00=170 I/A=175";
}

// "&Dữ liệu KT" of a district office's B08-: lines 22/00, 22/02 and 24/00
// stay the sums of the lines under them; an amount booked on 22/00 or 24/00
// is named in the notice, one booked on 22/02 counts under 22/023.
void TestBudgetOnce::bookedOnItemLine()
{
    QFETCH(QString, vouchers);
    QFETCH(QString, told);
    QFETCH(QString, shown);
    QVERIFY(finance().exec("DELETE FROM chitietct"));
    QVERIFY(finance().exec("DELETE FROM chungtu"));
    int id = 0;
    for (const QString &v : vouchers.split(QLatin1Char(';'))) {
        ++id;
        const QString key = v.section(QLatin1Char('='), 0, 0);
        QVERIFY(finance().exec("INSERT INTO chungtu (id, soct, ngayctchuan, loaict) VALUES (?, ?, '20260315', 'PC')",
                               {id, QString::number(id)}));
        QVERIFY(finance().exec("INSERT INTO chitietct (idct, Matkno, Matkco, Loaitien, Sotienvnd, MucNSCD, TieumucNSCD, "
                               "ChitieuNSCD, idNSCD, IDnganhangno) VALUES (?, '6612', '1111', 'Đồng Việt Nam', ?, ?, ?, "
                               "'', 0, 0)",
                               {id, v.section(QLatin1Char('='), 1).toLongLong() * 1000, key.section(QLatin1Char('/'), 0, 0),
                                key.section(QLatin1Char('/'), 1)}));
    }
    MessageRecorder messages;
    NSCDSession s;
    begin(s, "B08-", "Quý I", QStringLiteral("LĐLĐ quận Q"), QString::fromUtf8(kDistrict), kBaocaoNSCD);
    s.context().Hoi = QStringLiteral("khonghoi");
    QVERIFY2(s.takeFromBooks(), qPrintable(messages.texts.join(" | ")));
    s.close();
    QCOMPARE(readLines(work(), QStringLiteral("Soquyettoancqqh"), split("22/01 24/00")), split("22/01=100 24/00=5"));
    // The total column as the level's.
    for (const char *column : {"Soquyettoancqqh", "Soquyettoan"}) {
        QStringList got;
        for (const QString &key : shown.split(QLatin1Char(' ')))
            got << readLines(work(), QString::fromLatin1(column), {key.section(QLatin1Char('='), 0, 0)});
        QCOMPARE(got.join(QLatin1Char(' ')), shown);
    }
    const QStringList notices = okNotices(messages);
    if (told.isEmpty()) {
        QCOMPARE(notices, QStringList());
    } else {
        QCOMPARE(notices.size(), 1);
        QVERIFY2(notices.first().endsWith(QLatin1Char('\n') + told), qPrintable(notices.first()));
    }
}

// F5 on a B07- "Quý II": each sub-item line's cumulative figure is the
// earlier reports' figure of that sub-item plus its own; the item line
// keeps the item's; asked again, the figures stay.
void TestBudgetOnce::cumulativeBySubItem()
{
    MessageRecorder messages;
    NSCDSession s;
    begin(s, "B07-", "Quý II", QStringLiteral("CĐ K"), QStringLiteral("Cơ sở HCSN TW"), kBaocaoNSCD);
    QVERIFY(work().exec("UPDATE chitieuNSCDtemp SET Soquyettoan = 50000 WHERE masomuc = '22' AND masotieumuc IN "
                        "('00', '01')"));
    QVERIFY(work().exec("UPDATE chitieuNSCDtemp SET Soquyettoan = 5000 WHERE masomuc = '27'"));
    s.context().Hoi = QStringLiteral("khonghoi");
    for (int run = 0; run < 2; ++run) {
        s.context().Khoathamchieu.clear();
        QVERIFY2(s.fillReferences(QStringLiteral("luyke")), qPrintable(messages.texts.join(" | ")));
        QCOMPARE(readLines(work(), QStringLiteral("Soluyke"), split("22/00 22/01 22/02 23/00 I/A 27/00")),
                 split("22/00=150 22/01=120 22/02=30 23/00=10 I/A=160 27/00=5"));
    }
    s.close();
}

void TestBudgetOnce::balanceBroughtForward_data()
{
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("unitType");
    QTest::addColumn<bool>("fromBooks");   // "&Dữ liệu KT", else F5
    QTest::addColumn<QString>("column");   // the level column of the unit
    QTest::addColumn<qint64>("carried");
    for (const bool books : {false, true}) {
        const char *way = books ? "Dữ liệu KT" : "F5";
        QTest::newRow(qPrintable(QStringLiteral("confederation office, %1").arg(QString::fromUtf8(way))))
            << "Varonia" << QString::fromUtf8(kConfederation) << books << "Soduyetquyettoan" << qint64(100);
        QTest::newRow(qPrintable(QStringLiteral("province office, %1").arg(QString::fromUtf8(way))))
            << "LĐLĐ tỉnh P" << QString::fromUtf8(kProvince) << books << "Soquyettoancqtn" << qint64(80);
    }
}

// A B08- "Quý II" brings item 48 of the office's "Quý I" into item 26, in
// the office's own level column and in the total.
void TestBudgetOnce::balanceBroughtForward()
{
    QFETCH(QString, unit);
    QFETCH(QString, unitType);
    QFETCH(bool, fromBooks);
    QFETCH(QString, column);
    QFETCH(qint64, carried);
    MessageRecorder messages;
    NSCDSession s;
    begin(s, "B08-", "Quý II", unit, unitType, kBaocaoNSCD);
    s.context().Hoi = QStringLiteral("khonghoi");
    QVERIFY2(fromBooks ? s.takeFromBooks() : s.fillReferences(QStringLiteral("dutoan-luyke-sodu-")),
             qPrintable(messages.texts.join(" | ")));
    s.close();
    const QString shown = QStringLiteral("26/00=%1").arg(carried);
    QCOMPARE(readLines(work(), QStringLiteral("Soquyettoan"), {QStringLiteral("26/00")}), QStringList{shown});
    QCOMPARE(readLines(work(), column, {QStringLiteral("26/00")}), QStringList{shown});
}

void TestBudgetOnce::attachedUnitItems22And24_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("total");
    QTest::addColumn<QString>("level");   // the province office's column of its attached units
    QTest::newRow("B08-") << "B08-" << "Soquyettoan" << "Soquyettoancqtn";
    QTest::newRow("B15-") << "B15-" << "Sodutoan" << "Sodutoancqtn";
}

// "&T.hợp BC" of a province office: the attached unit's items 22 (50) and
// 24 (7) held on its item lines join the union's 5 and 2 on the sub-item
// lines the item lines sum, and no subtotal line is told as dropped.
void TestBudgetOnce::attachedUnitItems22And24()
{
    QFETCH(QString, code);
    QFETCH(QString, total);
    QFETCH(QString, level);
    MessageRecorder messages;
    NSCDSession s;
    begin(s, code.toLatin1().constData(), "Quý IV", QString::fromUtf8(kMe), QString::fromUtf8(kProvince),
          kTonghopbaocaoNSCD);
    QVERIFY2(s.consolidate(), qPrintable(messages.texts.join(" | ")));
    s.close();
    QCOMPARE(readLines(work(), total, split("22/00 22/01 23/00 24/00 24/02 I/A")),
             split("22/00=55 22/01=55 23/00=11 24/00=9 24/02=9 I/A=75"));
    QCOMPARE(readLines(work(), level, split("22/01 24/02")), split("22/01=50 24/02=7"));
    QCOMPARE(okNotices(messages), QStringList());
}

void TestBudgetOnce::attachedUnitBookRow_data()
{
    QTest::addColumn<QString>("code");
    QTest::newRow("S84-") << "S84-";
    QTest::newRow("S83-") << "S83-";
}

// The settlement and estimate books: the attached unit's row holds its
// items 22 and 24 as its own report does (I-A 57, closing 57 - 3).
void TestBudgetOnce::attachedUnitBookRow()
{
    QFETCH(QString, code);
    MessageRecorder messages;
    NSCDSession s;
    begin(s, code.toLatin1().constData(), "Quý IV", QString::fromUtf8(kMe), QString::fromUtf8(kProvince),
          kTonghopbaocaoNSCD, false);
    QVERIFY2(s.consolidate(), qPrintable(messages.texts.join(" | ")));
    s.close();
    QCOMPARE(bookSum("f2201", "Đơn vị G"), qint64(50));
    QCOMPARE(bookSum("f2402", "Đơn vị G"), qint64(7));
    QCOMPARE(bookSum("fIA", "Đơn vị G"), qint64(57));
    QCOMPARE(bookSum("f48", "Đơn vị G"), qint64(54));
    QCOMPARE(bookSum("fIA"), qint64(75));
}

// The confederation's B15c: its own level column shows on the detail
// lines, and a figure typed in another column of the line keeps it.
void TestBudgetOnce::confederationColumn()
{
    MessageRecorder messages;
    NSCDSession s;
    begin(s, "B15c", "Quý IV", QStringLiteral("Varonia"), QString::fromUtf8(kConfederation), kTonghopbaocaoNSCD);
    QVERIFY2(s.consolidate(), qPrintable(messages.texts.join(" | ")));
    auto twin = [&](const char *column) {
        return work()
            .scalar(QStringLiteral("SELECT Str%1 FROM chitieuNSCDtemp WHERE masomuc = '22' AND masotieumuc = '01'")
                        .arg(QLatin1String(column)))
            .toString();
    };
    QCOMPARE(twin("Soduyetdutoan"), QStringLiteral("50"));
    QCOMPARE(readLines(work(), QStringLiteral("Sodutoan"), split("22/01")), split("22/01=55"));
    QString error;
    QVERIFY2(s.openWork(&error), qPrintable(error));
    int row = -1;
    for (int r = 0; r < s.rows().recordCount() && row < 0; ++r)
        if (s.rowTexts(r).value(1) == QLatin1String("22") && s.rowTexts(r).value(2) == QLatin1String("01"))
            row = r;
    QVERIFY(row >= 0);
    QCOMPARE(s.rowTexts(row).value(8), QStringLiteral("50"));
    const int coso = 5;   // "Số dự toán CĐ cơ sở"
    QVERIFY(s.typable(coso));
    const NSCDCellOutcome o = s.acceptCell(row, coso, QStringLiteral("6"));
    QVERIFY2(o.written, qPrintable(o.error + o.message));
    s.close();
    QCOMPARE(readLines(work(), QStringLiteral("Soduyetdutoan"), split("22/01")), split("22/01=50"));
    QCOMPARE(readLines(work(), QStringLiteral("Sodutoan"), split("22/01")), split("22/01=56"));
    QCOMPARE(twin("Soduyetdutoan"), QStringLiteral("50"));
}

void TestBudgetOnce::countedOnceMatrix_data()
{
    QTest::addColumn<QString>("code");       // the summary or book
    QTest::addColumn<QString>("unitType");   // the subordinate unit's
    QTest::addColumn<QString>("input");      // its report's type
    QTest::addColumn<QString>("level");      // its own level column ("" none)
    QTest::addColumn<QString>("figures");
    // Items 22 (60), 24 (7), 25 (11), 37 (3) and 30 (8): on the item lines,
    // on the sub-item lines (22/02 without lines under it), or on both with
    // 22/02 broken down.
    const char *const items = "22/00=60;24/00=7;25/00=11;37/00=3;30/00=8";
    const char *const subs = "22/01=10;22/02=50;24/01=3;24/02=4;25/01=5;25/02=6;37/01=1;37/02=2;30/00=8";
    const QList<std::pair<const char *, QString>> levels{
        {"item lines", QString::fromLatin1(items)},
        {"sub-items", QString::fromLatin1(subs)},
        {"both", QString::fromLatin1(items) + ';' + subs + ";22/021=20;22/023=30"}};
    for (const char *code : {"B08-", "B08c", "S84-", "B15-", "B15c", "S83-"}) {
        const bool estimate = code[1] == '1' || code[2] == '3';
        const bool confederation = code[3] == 'c';
        const struct {
            const char *name, *type, *input, *level;
        } units[] = {{"grassroots", "Cơ sở HCSN TW", estimate ? "B14-" : "B07-", ""},
                     {"attached", kAttached, estimate ? "B15b" : "B08b", ""},
                     {"superior", confederation ? kProvince : kDistrict, estimate ? "B15-" : "B08-",
                      confederation ? "cqtn" : "cqqh"}};
        for (const auto &u : units)
            for (const auto &[level, figures] : levels)
                QTest::newRow(qPrintable(QStringLiteral("%1 %2 %3").arg(QLatin1String(code), QLatin1String(u.name),
                                                                          QLatin1String(level))))
                    << code << QString::fromUtf8(u.type) << u.input << u.level << figures;
    }
}

// "&T.hợp BC" of each summary and book over one subordinate report: its
// items 22, 24, 25 and 37 and the rows I and II hold each amount once,
// whatever the unit and the lines it typed.
void TestBudgetOnce::countedOnceMatrix()
{
    QFETCH(QString, code);
    QFETCH(QString, unitType);
    QFETCH(QString, input);
    QFETCH(QString, level);
    QFETCH(QString, figures);
    const char *const period = "Quý II";
    dropReports(period);
    const bool estimate = code == QLatin1String("B15-") || code == QLatin1String("B15c") || code == QLatin1String("S83-");
    const char *const column = estimate ? "sodutoan" : "soquyettoan";
    const qint64 id = report("Đơn vị X", unitType.toUtf8().constData(), input.toLatin1().constData(), period);
    lines(id, figures.toLatin1().constData(), column);
    if (!level.isEmpty())
        lines(id, figures.toLatin1().constData(), (QByteArray(column) + level.toLatin1()).constData());
    const bool confederation = code.endsWith(QLatin1Char('c'));
    const bool book = code.startsWith(QLatin1Char('S'));
    MessageRecorder messages;
    NSCDSession s;
    begin(s, code.toLatin1().constData(), period, confederation ? QStringLiteral("Varonia") : QString::fromUtf8(kMe),
          QString::fromUtf8(confederation ? kConfederation : kProvince), kTonghopbaocaoNSCD, !book);
    QVERIFY2(s.consolidate(), qPrintable(messages.texts.join(" | ")));
    s.close();
    dropReports(period);
    if (book) {
        const QStringList got{QStringLiteral("22=%1").arg(bookSum("f22")),
                              QStringLiteral("24=%1").arg(bookSum("f2401+f2402")),
                              QStringLiteral("25=%1").arg(bookSum("f2501+f2502")),
                              QStringLiteral("37=%1").arg(bookSum("f3701+f3702")),
                              QStringLiteral("IA=%1").arg(bookSum("fIA")),
                              QStringLiteral("IB=%1").arg(bookSum("fIB")),
                              QStringLiteral("IIB=%1").arg(bookSum("fIIB")),
                              QStringLiteral("48=%1").arg(bookSum("f48"))};
        QCOMPARE(got, split("22=60 24=7 25=11 37=3 IA=67 IB=78 IIB=11 48=67"));
    } else {
        QCOMPARE(readLines(work(), QString::fromLatin1(estimate ? "Sodutoan" : "Soquyettoan"),
                           split("22/00 24/00 I/A 25/00 I/B II/A 37/00 II/B 48/00")),
                 split("22/00=60 24/00=7 I/A=67 25/00=11 I/B=78 II/A=8 37/00=3 II/B=11 48/00=67"));
    }
}

QTEST_MAIN(TestBudgetOnce)
#include "tst_budgetonce.moc"
