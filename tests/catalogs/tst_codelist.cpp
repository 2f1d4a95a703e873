/*
 * Exercises the catalog functions directly on the databases: leaf flags, the account group update,
 * the push of rates to the assets, running numbers, the carrying of a changed budget code, and
 * printing. Each test gets a fresh data set from init, seeds a few rows, calls one function and
 * reads the tables back. The failure tests block a step with a temporary trigger or a second
 * reader, then check that no partial change remains. The print tests need the report template
 * copied into the data set's program folder first.
 */
#include "DataSetFixture.h"

#include "catalogs/BudgetIndex.h"
#include "catalogs/CatalogPrint.h"
#include "catalogs/CodeList.h"
#include "catalogs/RatePush.h"
#include "platform/report/ReportControl.h"
#include "session/AppState.h"

#include <QtTest>

// The window-free parts of the coded catalogs on a real data set.
class TestCodeList : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void leafFlagsCompareCodesLiterally();
    void leafFlagsKeptWhenAnotherMachineReads();
    void groupUpdateBindsTheParsedNumber_data();
    void groupUpdateBindsTheParsedNumber();
    void ratePushMarksAndCopies();
    void ratePushFailureChangesNothing();
    void runningNumberStartsAtOne();
    void carryIsAllOrNothing();
    void categoryPrintoutShowsTheRateWithDecimals();
    void catalogPrintOpensOnePreview_data();
    void catalogPrintOpensOnePreview();

private:
    QString flags(const QString &table, const QString &column);
    // Replaced for every test and every data row, so seeded rows and temporary triggers do not
    // outlive the test that made them.
    std::unique_ptr<DataSetFixture> m_set;
};

void TestCodeList::init()
{
    // cleanup has already released the previous data set, so two of them never exist at the same
    // time.
    m_set = std::make_unique<DataSetFixture>();
    QVERIFY(m_set->isValid());
}

void TestCodeList::cleanup()
{
    m_set.reset();
}

// Returns "code=flag" pairs in order of id, which is the order of insertion, joined by blanks. A
// flag that is null or empty shows as nothing after the sign, as in "15=". The names go into the
// SQL as they are, so they must be plain identifiers.
QString TestCodeList::flags(const QString &table, const QString &column)
{
    QStringList out;
    QSqlQuery q = app().DulieuHTTK.query("SELECT " + column + ", lachitiet FROM " + table + " ORDER BY id");
    while (q.next())
        out << q.value(0).toString() + "=" + q.value(1).toString();
    return out.join(' ');
}

// The first four pairs hold a LIKE or GLOB wildcard: read as a pattern, "1_" would cover "1a" and
// wrongly become a parent. The last two pairs are real parents that differ from their child in
// case, one of them in a letter outside ASCII. K marks a code with codes below it, CT a leaf.
void TestCodeList::leafFlagsCompareCodesLiterally()
{
    Database &db = app().DulieuHTTK;
    QVERIFY(DataSetFixture::run(db, "DELETE FROM loaivattu"));
    for (const char *code : {"1_", "1a", "15%", "157", "A*", "ab", "x?", "xy", "C1", "c12", "Đá", "đá1"})
        QVERIFY(DataSetFixture::run(db, "INSERT INTO loaivattu (mavt, tenvt) VALUES (?, 'v')", {code}));
    int changed = 0;
    QVERIFY(Capnhatlachitiet(db, "loaivattu", "mavt", nullptr, &changed));
    // None of the 12 new rows had its flag yet, so each one counts as changed.
    QCOMPARE(changed, 12);
    QCOMPARE(flags("loaivattu", "mavt"),
             QString("1_=CT 1a=CT 15%=CT 157=CT A*=CT ab=CT x?=CT xy=CT C1=K c12=CT Đá=K đá1=CT"));
    // A second run finds nothing to change; a delete turns the parent into a leaf.
    QVERIFY(Capnhatlachitiet(db, "loaivattu", "mavt", nullptr, &changed));
    QCOMPARE(changed, 0);
    // "c12" was the only code below "C1", so exactly one flag has to flip, from K to CT.
    QVERIFY(DataSetFixture::run(db, "DELETE FROM loaivattu WHERE mavt = 'c12'"));
    QVERIFY(Capnhatlachitiet(db, "loaivattu", "mavt", nullptr, &changed));
    QCOMPARE(changed, 1);
    QVERIFY(flags("loaivattu", "mavt").contains("C1=CT"));
}

// Another machine reading the file keeps the flags from being written: the
// failure names it and nothing changes; the next run stores them.
void TestCodeList::leafFlagsKeptWhenAnotherMachineReads()
{
    Database &db = app().DulieuHTTK;
    QVERIFY(DataSetFixture::run(db, "DELETE FROM loaivattu"));
    // The flags are seeded as empty text, which makes an unwanted write visible in the comparison
    // below.
    for (const char *code : {"15", "152"})
        QVERIFY(DataSetFixture::run(db, "INSERT INTO loaivattu (mavt, tenvt, lachitiet) VALUES (?, 'v', '')", {code}));
    QString error;
    // Starts at a value the function would not report, so the 0 checked after the failure must
    // have been set by the call.
    int changed = -1;
    {
        // Holds the file only inside this block; its end lets the reader go, and the second
        // attempt can write.
        FileReader other(db.path());
        QVERIFY(other.isValid());
        QVERIFY(!Capnhatlachitiet(db, "loaivattu", "mavt", &error, &changed));
    }
    QVERIFY2(error.contains(QStringLiteral("đang được một chương trình khác")), qPrintable(error));
    QCOMPARE(changed, 0);
    QCOMPARE(flags("loaivattu", "mavt"), QString("15= 152="));
    QVERIFY(Capnhatlachitiet(db, "loaivattu", "mavt", &error, &changed));
    // "15" begins "152", so the parent becomes K and the leaf CT, two changes in all.
    QCOMPARE(changed, 2);
    QCOMPARE(flags("loaivattu", "mavt"), QString("15=K 152=CT"));
}

// The third box is typed text and carry is the number expected from it: "4,5" becomes 4.5 and an
// empty box 0. The group is not always kept as typed: 5 stays 5, but 9 is expected back as 3.
void TestCodeList::groupUpdateBindsTheParsedNumber_data()
{
    QTest::addColumn<QString>("third");
    QTest::addColumn<QString>("group");
    QTest::addColumn<double>("carry");
    QTest::addColumn<QString>("stored");
    QTest::newRow("plain") << "4" << "5" << 4.0 << "5";
    QTest::newRow("decimal comma") << "4,5" << "9" << 4.5 << "3";
    QTest::newRow("empty boxes") << "" << "" << 0.0 << "";
}

// Editing account 1111 must reach the whole group of codes that begin with 111, and nothing else.
void TestCodeList::groupUpdateBindsTheParsedNumber()
{
    QFETCH(QString, third);
    QFETCH(QString, group);
    QFETCH(double, carry);
    QFETCH(QString, stored);
    Database &db = app().DulieuHTTK;
    // Two neighbours that must stay out of the group: a code with a LIKE wildcard in it, and "11",
    // which is shorter than the group's prefix. Each carries 7, hence the sum of 14 at the end.
    QVERIFY(DataSetFixture::run(db, "INSERT INTO taikhoan (mataikhoan, tentaikhoan, chuyensodu) VALUES "
                                    "('1_9', 'x', 7), ('11', 'y', 7)"));
    // Every account outside the edited group, with its settings.
    const QString others = "SELECT group_concat(mataikhoan || ':' || ifnull(chuyensodu, '') || chutat || phongban || "
                           "doituong || nganhang || loaitien || nguonkinhphi || MLNSNN, ' ') FROM (SELECT * FROM "
                           "taikhoan WHERE mataikhoan NOT LIKE '111%' ORDER BY mataikhoan)";
    // One string stands for all accounts outside the group, so a single comparison shows whether
    // any of their settings moved.
    const QString before = db.scalar(others).toString();
    // The first two of the six switches are on; the rows are then expected with -1 in phongban and
    // doituong and 0 in nganhang.
    CodeEntry e{"Tiền mặt", "1111", third, group, QString(), {true, true, false, false, false, false}};
    QString error;
    QVERIFY2(updateAccountGroup(db, e, &error), qPrintable(error));
    QCOMPARE(db.scalar(others).toString(), before);
    QSqlQuery q = db.query("SELECT mataikhoan, chuyensodu, chutat, nganhang FROM taikhoan "
                           "WHERE phongban = -1 AND doituong = -1 AND mataikhoan LIKE '111%' ORDER BY mataikhoan");
    // The checks in the loop would pass unnoticed if the query found no rows; the list of codes
    // compared afterwards rules that out.
    QStringList touched;
    while (q.next()) {
        touched << q.value(0).toString();
        QCOMPARE(q.value(1).toDouble(), carry);
        QCOMPARE(q.value(2).toString(), stored);
        QCOMPARE(q.value(3).toInt(), 0);
    }
    QCOMPARE(touched.join(' '), QString("111 1111 1112 1113"));
    QCOMPARE(db.scalar("SELECT sum(chuyensodu) FROM taikhoan WHERE mataikhoan IN ('1_9', '11')").toDouble(), 14.0);
}

// Rates are held twice, as text and as a number in thousandths: "12,5" goes with 12500.
void TestCodeList::ratePushMarksAndCopies()
{
    Database &ht = app().DulieuHTTK;
    Database &ts = app().DulieuVTTS;
    QVERIFY(DataSetFixture::run(ht, "INSERT INTO loaits (maloaits, tenloaits, strtylehaomon, tylehaomon, cothesua) "
                                    "VALUES ('211', 'Nhà', '12,5', 12500, 'K'), ('212', 'Xe', '0', 0, 'K'), "
                                    "('213', 'Máy', '20', 20000, 'C')"));
    // Only the first asset qualifies: its code is equal and its name differs only in case. The
    // others fail on one point each: another name, a rate of 0, cothesua C, and a longer code that
    // merely begins with 211. Those four are expected with 9999 in nam9 and their old rate, while
    // 711 keeps both its rate and its 0.
    QVERIFY(DataSetFixture::run(ts, "INSERT INTO tscd (MaloaiTS, TenloaiTS, StrTylehaomon, Tylehaomon, nam9) VALUES "
                                    "('211', 'nhà', '1', 1000, 5), ('211', 'Nhà cũ', '1', 1000, 0), "
                                    "('212', 'Xe', '1', 1000, 0), ('213', 'Máy', '1', 1000, 0), "
                                    "('2111', 'Nhà', '1', 1000, 0), ('711', 'Bàn', '1', 1000, 0)"));
    const QString expected = "211:12,5:12500:0 211:1:1000:9999 212:1:1000:9999 213:1:1000:9999 "
                             "2111:1:1000:9999 711:1:1000:0";
    // The second pass must give the same rows, so the marks left by the first one may not
    // influence it.
    for (int run = 0; run < 2; ++run) {
        QString error;
        QVERIFY2(Capnhattylehaomon(ts, app().FileHTTK, &error), qPrintable(error));
        QStringList rows;
        // Insertion order, which is the order of the expected string.
        QSqlQuery q = ts.query("SELECT MaloaiTS, StrTylehaomon, Tylehaomon, nam9 FROM tscd ORDER BY rowid");
        while (q.next())
            rows << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                q.value(3).toString()}
                        .join(':');
        QCOMPARE(rows.join(' '), expected);
    }
}

// Forces an error at the end of the push to show that it runs as one transaction.
void TestCodeList::ratePushFailureChangesNothing()
{
    Database &ht = app().DulieuHTTK;
    Database &ts = app().DulieuVTTS;
    QVERIFY(DataSetFixture::run(ht, "INSERT INTO loaits (maloaits, tenloaits, strtylehaomon, tylehaomon, cothesua) "
                                    "VALUES ('211', 'Nhà', '10', 10000, 'K')"));
    // The values 7 and 8 differ from the marks 0 and 9999, so a mark that survived the failure
    // would show.
    QVERIFY(DataSetFixture::run(ts, "INSERT INTO tscd (MaloaiTS, TenloaiTS, Tylehaomon, nam9) VALUES "
                                    "('211', 'Nhà', 1000, 7), ('311', 'Kho', 1000, 8)"));
    // The last step fails: the marks of the first two must not stay.
    QVERIFY(DataSetFixture::run(ts, "CREATE TEMP TRIGGER refuse BEFORE UPDATE OF TenloaiTS ON main.tscd "
                                    "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    // The trigger is temporary and belongs to the connection behind ts, so the push has to use
    // that same connection for the refusal to occur.
    QString error;
    QVERIFY(!Capnhattylehaomon(ts, app().FileHTTK, &error));
    QVERIFY(error.contains("refused"));
    QCOMPARE(ts.scalar("SELECT group_concat(nam9) FROM tscd").toString(), QString("7,8"));
}

// The number is one more than the highest in its column, or 1 in an empty table. Item 49 draws
// from ketoan and item 50 from ketoansnct, where 3 gives 4. A code that is not a number falls back
// to ketoan, where 7 gives 8.
void TestCodeList::runningNumberStartsAtOne()
{
    Database &db = app().DulieuHTTK;
    QVERIFY(DataSetFixture::run(db, "DELETE FROM MLNSCD"));
    QString column, error;
    qint64 n = 0;
    QVERIFY(budgetRunningNumber(db, "49", &column, &n, &error));
    QCOMPARE(column, QString("ketoan"));
    QCOMPARE(n, 1);
    QVERIFY(DataSetFixture::run(db, "INSERT INTO MLNSCD (muc, tieumuc, ketoan, ketoansnct) VALUES ('31', '00', 7, 3)"));
    QVERIFY(budgetRunningNumber(db, "50", &column, &n, &error));
    QCOMPARE(column, QString("ketoansnct"));
    QCOMPARE(n, 4);
    QVERIFY(budgetRunningNumber(db, "ab", &column, &n, &error));
    QCOMPARE(column, QString("ketoan"));
    QCOMPARE(n, 8);
}

void TestCodeList::carryIsAllOrNothing()
{
    Database &tc = app().DulieuTCCD;
    // The same key sits in both tables, because a carry has to change them together.
    QVERIFY(DataSetFixture::run(tc, "INSERT INTO chitietct (mucNSCD, tieumucNSCD, chitieuNSCD) VALUES ('49', '01', 'a')"));
    QVERIFY(DataSetFixture::run(tc, "INSERT INTO sodudaunam (mucNSCD, tieumucNSCD, chitieuNSCD) VALUES ('49', '01', 'a')"));
    // The update stamp, which may move only when the carry succeeds.
    const QVariant stamp = tc.scalar("SELECT solanupdate FROM khoa");
    QVERIFY(DataSetFixture::run(tc, "CREATE TEMP TRIGGER refuse BEFORE UPDATE ON main.chitietct "
                                    "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    QString error;
    // The apostrophe in the new name would break a statement that pasted the text in unescaped.
    QVERIFY(!carryBudgetEntry(tc, BudgetIndexKind::Union, "49", "01", "49", "02", "O'K", &error));
    // The refusal concerns chitietct only, yet this table must be unchanged as well, whichever of
    // the two is written first.
    QCOMPARE(tc.scalar("SELECT tieumucNSCD FROM sodudaunam").toString(), QString("01"));
    QCOMPARE(tc.scalar("SELECT solanupdate FROM khoa"), stamp);
    // With the trigger gone, the identical call has to succeed, which shows that the failure left
    // nothing behind that blocks a retry.
    QVERIFY(DataSetFixture::run(tc, "DROP TRIGGER temp.refuse"));
    QVERIFY2(carryBudgetEntry(tc, BudgetIndexKind::Union, "49", "01", "49", "02", "O'K", &error), qPrintable(error));
    QCOMPARE(tc.scalar("SELECT tieumucNSCD || chitieuNSCD FROM sodudaunam").toString(), QString("02O'K"));
    QCOMPARE(tc.scalar("SELECT tieumucNSCD || chitieuNSCD FROM chitietct").toString(), QString("02O'K"));
    QVERIFY(tc.scalar("SELECT solanupdate FROM khoa") != stamp);
}

void TestCodeList::categoryPrintoutShowsTheRateWithDecimals()
{
    QVERIFY(DataSetFixture::run(app().DulieuHTTK,
                                "INSERT INTO loaits (maloaits, tenloaits, strtylehaomon, tylehaomon) "
                                "VALUES ('211', 'Nhà cửa', '12,5', 12500)"));
    const CatalogPrint p = codeListPrint(CodeListKind::AssetCategories, QString(),
                                         {"Tên tài sản cố định", "Mã TSCĐ", "Hao mòn", "Chữ tắt", "Đơn vị tính"});
    const QString file = app().Thumucchuongtrinh + "/report/" + p.templateName;
    // QFile::copy does not overwrite, so it depends on the fresh program folder of each test.
    QVERIFY(QFile::copy(QStringLiteral(DUMARET_PROGRAM_DIR "/report/") + p.templateName, file));
    ReportControl rc;
    rc.setReportFileName(file);
    // The captions reach the template through the formulas, so these have to be set before the
    // pages are rendered.
    for (int i = 0; i < p.formulas.size(); ++i)
        rc.setFormula(i, p.formulas.at(i));
    rc.bindQuery(app().DulieuHTTK, p.source);
    report::PageModel pages;
    QVERIFY2(rc.renderPages(&pages), qPrintable(rc.lastError()));
    QStringList texts;
    for (int i = 0; i < pages.pageCount(); ++i)
        texts << pages.pageTexts(i);
    // The rate is stored as "12,5" and 12500 but must be printed with a decimal point and its
    // fraction.
    QVERIFY2(texts.contains("12.5"), qPrintable(texts.join('|')));
    QVERIFY(texts.contains("Hao mòn"));
    QVERIFY(texts.contains("danh mục TSCĐ và dụng cụ lâu bền"));
}

void TestCodeList::catalogPrintOpensOnePreview_data()
{
    // A whole print description travels as test data, so CatalogPrint has to be known to Qt's
    // meta-type system.
    QTest::addColumn<CatalogPrint>("print");
    const QStringList captions{"Tên", "Mã", "Số", "Chữ tắt", "Đơn vị tính"};
    QTest::newRow("union budget index")
        << budgetIndexPrint(BudgetIndexKind::Union, "select * from MLNSCD order by muc, tieumuc");
    QTest::newRow("state budget index")
        << budgetIndexPrint(BudgetIndexKind::State, "select * from MLNSNN order by nhom, tieunhom, muc, tieumuc");
    QTest::newRow("type/section table") << budgetIndexPrint(BudgetIndexKind::LoaiKhoan, QString());
    QTest::newRow("accounts")
        << codeListPrint(CodeListKind::Accounts, "select * from taikhoan order by mataikhoan", captions);
    QTest::newRow("asset categories") << codeListPrint(CodeListKind::AssetCategories, QString(), captions);
    // The query renames its columns to those of the accounts table, so materials are read under
    // the same field names as accounts.
    QTest::newRow("materials")
        << codeListPrint(CodeListKind::Materials,
                         "select mavt as Mataikhoan, tenvt as Tentaikhoan, chutat, Donvitinh from loaivattu", captions);
}

// One print, one preview, under the title its window gave.
void TestCodeList::catalogPrintOpensOnePreview()
{
    QFETCH(CatalogPrint, print);
    const QString file = app().Thumucchuongtrinh + "/report/" + print.templateName;
    QVERIFY(QFile::copy(QStringLiteral(DUMARET_PROGRAM_DIR "/report/") + print.templateName, file));
    QStringList opened;
    // The opener is static and the lambda refers to a local list, so it must not stay installed
    // after this function returns.
    ReportControl::setPreviewOpener([&opened](const report::PageModel &pages, int, int) { opened << pages.title; });
    ReportControl rc;
    rc.setWindowTitle("Danh mục in");
    QString error;
    const bool ran = runCatalogPrint(rc, app().DulieuHTTK, app().Thumucchuongtrinh, print, &error);
    // Removed before the result is checked, because a failing QVERIFY2 returns at once and would
    // leave the lambda pointing at a dead list.
    ReportControl::setPreviewOpener(nullptr);
    QVERIFY2(ran, qPrintable(error));
    QCOMPARE(opened, QStringList{"Danh mục in"});
}

QTEST_MAIN(TestCodeList)
#include "tst_codelist.moc"
