/*
 * Checks, on a data set built afresh for each test, that renaming a bank account, a party or a
 * unit rewrites the matching names in the finance and assets files, and that the relinks fill in
 * ids and codes by name. init() gives the change counters known values, so a test can tell whether
 * a carry was counted. The rules for abbreviations and unit codes need no rows and are tested as
 * plain string functions. The program has two roles: main() normally runs the tests, but with
 * --carryunit it does one carry and prints the outcome, which the failed-flush test reads while
 * strace makes disk calls fail.
 */
#include "ChildProgram.h"
#include "DataSetFixture.h"

#include "catalogs/NameCarry.h"
#include "catalogs/NameRules.h"
#include "platform/db/CommitFailure.h"
#include "session/AppState.h"

#include <QtTest>

#include <iostream>

// Carries of renamed catalog entries into the data and the id relinks, on
// a real data set.
class TestNameCarry : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void bankCarryTakesOnlyTheOldPair();
    void partyCarryMovesTheOldUnitOnly();
    void unitCarryReachesAllFilesAndStamps();
    void failedCarryChangesNothing();
    void failedFlushToldAsMaybeStored();
    void relinkPartiesByName();
    void relinkReportUnitsWritesOnlyTheCode();
    void abbreviationRules_data();
    void abbreviationRules();
    void codeRules_data();
    void codeRules();

private:
    // Puts a whole result into one string, so that a single compare covers every row. The inner
    // select must name its column v. Selects that can give several rows sort inside the subselect,
    // because the compare depends on their order. A row whose v is null drops out of group_concat,
    // and so does one joined with || from a null column.
    static QString all(Database &db, const QString &sql)
    {
        return db.scalar("select group_concat(v, '|') from (" + sql + ")").toString();
    }
    // The change counter of one file. A carry raises it by one however many tables it touches; the
    // relink of parties leaves it alone.
    static int stamp(Database &db) { return db.scalar("select solanupdate from khoa").toInt(); }
    DataSetFixture *m_set = nullptr;
};

void TestNameCarry::init()
{
    m_set = new DataSetFixture;
    QVERIFY(m_set->isValid());
    Database &tc = app().DulieuTCCD;
    // The counters start at different values so that the files can't be mistaken for each other: a
    // counted carry gives 3 here and 8 in the assets file.
    QVERIFY(tc.exec("update khoa set solanupdate = 2"));
    QVERIFY(app().DulieuVTTS.exec("update khoa set solanupdate = 7"));
}

void TestNameCarry::cleanup()
{
    delete m_set;
    // The pointer is cleared so that it never points at the deleted set between two tests.
    m_set = nullptr;
}

void TestNameCarry::bankCarryTakesOnlyTheOldPair()
{
    Database &tc = app().DulieuTCCD;
    // Both tables have the same four columns, so one set of rows serves for both. Row 1 holds the
    // old pair on its "no" side, and on its "co" side the same name with another number. Row 2
    // holds the pair only on the "co" side, in capitals.
    for (const char *table : {"chitietct", "chitietUNC"}) {
        QVERIFY(DataSetFixture::run(tc, QString("insert into %1 (id, tennganhangno, SHtaikhoannganhangno, "
                                                "tennganhangco, SHtaikhoannganhangco) values (1, 'KB Huyện', '931', "
                                                "'kb huyện', '932'), (2, 'Ngân hàng A', '1', 'KB HUYỆN', '931')")
                                            .arg(table)));
    }
    QVERIFY(DataSetFixture::run(tc, "insert into sodudaunam (tennganhang, SHtaikhoannganhang) values ('KB Huyện', "
                                    "'931'), ('KB Huyện', '999')"));
    QString error;
    // The new name has an apostrophe, which would end the SQL literal early if the name were
    // pasted into the statement as it is.
    QVERIFY2(carryBankAccount("KB Huyện", "931", "Kho bạc O'Neil", "9310", &error), qPrintable(error));
    const QString lines = "select tennganhangno||'/'||SHtaikhoannganhangno||'/'||tennganhangco||'/'||"
                          "SHtaikhoannganhangco as v from %1 order by id";
    // Name and number must both match, and the name matches whatever its case, Vietnamese letters
    // included: 'KB HUYỆN'/931 is carried while 'kb huyện'/932 keeps even its spelling.
    const QString expected = "Kho bạc O'Neil/9310/kb huyện/932|Ngân hàng A/1/Kho bạc O'Neil/9310";
    QCOMPARE(all(tc, lines.arg("chitietct")), expected);
    QCOMPARE(all(tc, lines.arg("chitietUNC")), expected);
    QCOMPARE(all(tc, "select tennganhang||'/'||SHtaikhoannganhang as v from sodudaunam order by id"),
             QString("Kho bạc O'Neil/9310|KB Huyện/999"));
    // Three tables changed, yet the counter goes from 2 to 3 only: it counts the carry, not the
    // statements.
    QCOMPARE(stamp(tc), 3);
}

void TestNameCarry::partyCarryMovesTheOldUnitOnly()
{
    Database &tc = app().DulieuTCCD;
    // Row 1 names the party on both sides, once in its old unit and once in another. Row 2 has
    // another party in the same unit, which a carry matching on the unit alone would move by
    // mistake.
    QVERIFY(DataSetFixture::run(tc, "insert into chitietct (id, tendoituongno, tenphongbanno, tendoituongco, "
                                    "tenphongbanco) values (1, 'Nguyễn An', 'Phòng A', 'nguyễn an', 'Phòng B'), "
                                    "(2, 'Lê Bình', 'Phòng A', '', '')"));
    QVERIFY(DataSetFixture::run(tc, "insert into sodudaunam (tendoituong, tenphongban) values ('Nguyễn An', "
                                    "'phòng a'), ('Nguyễn An', 'Phòng C')"));
    QString error;
    QVERIFY2(carryParty("Nguyễn An", "Phòng A", "Nguyễn Văn An", "Phòng D", &error), qPrintable(error));
    // The party's name changes wherever it stands, but its unit changes only where it was the old
    // one. So 'nguyễn an'/'Phòng B' becomes 'Nguyễn Văn An'/'Phòng B', and Lê Bình stays in Phòng
    // A.
    QCOMPARE(all(tc, "select tendoituongno||'/'||tenphongbanno||'/'||tendoituongco||'/'||tenphongbanco as v "
                     "from chitietct order by id"),
             QString("Nguyễn Văn An/Phòng D/Nguyễn Văn An/Phòng B|Lê Bình/Phòng A//"));
    // The opening balances follow the same rule: 'phòng a' matches in spite of its case and
    // becomes Phòng D, while Phòng C is kept.
    QCOMPARE(all(tc, "select tendoituong||'/'||tenphongban as v from sodudaunam order by id"),
             QString("Nguyễn Văn An/Phòng D|Nguyễn Văn An/Phòng C"));
    QCOMPARE(stamp(tc), 3);
}

void TestNameCarry::unitCarryReachesAllFilesAndStamps()
{
    Database &tc = app().DulieuTCCD, &ts = app().DulieuVTTS;
    QVERIFY(DataSetFixture::run(tc, "insert into chitietUNC (id, tenphongbanno, tenphongbanco) values "
                                    "(1, 'Trường A', 'TRƯỜNG A')"));
    QVERIFY(DataSetFixture::run(tc, "insert into sodudaunam (tenphongban) values ('trường a')"));
    // The second report belongs to another unit and must come through untouched. The 3333 in the
    // first shows that the carry writes the name and its three companions but not IDphongban.
    QVERIFY(DataSetFixture::run(tc, "insert into baocaoNSCD (id, tendonvi, madonvi, loaidonvi, khoidonvi, IDphongban) "
                                    "values (1, 'Trường A', 'TA', 'x', 'y', 3333), (2, 'Trường B', 'TB', 'x', 'y', 0)"));
    // The report's lines hold its unit name too, one of them in another case.
    QVERIFY(DataSetFixture::run(tc, "insert into chitieuNSCD (IDdonvi, masomuc, tendonvi) values "
                                    "(1, '22', 'Trường A'), (1, '23', 'TRƯỜNG A'), (2, '22', 'Trường B')"));
    QVERIFY(DataSetFixture::run(ts, "insert into tscd (sohieuts, tenphongban) values ('1', 'Trường A')"));
    QString error;
    // The four values land in tendonvi, madonvi, loaidonvi and khoidonvi of the report header, in
    // this order. The other tables checked here take only the name.
    QVERIFY2(carryUnit("Trường A", {"Trường Mầm non A", "MNA", "Loại 1", "Giáo dục"}, &error), qPrintable(error));
    QCOMPARE(all(tc, "select tenphongbanno||'/'||tenphongbanco as v from chitietUNC"),
             QString("Trường Mầm non A/Trường Mầm non A"));
    QCOMPARE(all(tc, "select tenphongban as v from sodudaunam"), QString("Trường Mầm non A"));
    QCOMPARE(all(tc, "select tendonvi||'/'||madonvi||'/'||loaidonvi||'/'||khoidonvi||'/'||IDphongban as v "
                     "from baocaoNSCD order by id"),
             QString("Trường Mầm non A/MNA/Loại 1/Giáo dục/3333|Trường B/TB/x/y/0"));
    QCOMPARE(all(tc, "select tendonvi as v from chitieuNSCD order by rowid"),
             QString("Trường Mầm non A|Trường Mầm non A|Trường B"));
    QCOMPARE(all(ts, "select tenphongban as v from tscd"), QString("Trường Mầm non A"));
    QCOMPARE(stamp(tc), 3);
    // The assets file has a counter of its own, raised from 7 to 8 by the same carry.
    QCOMPARE(stamp(ts), 8);
}

// A carry that fails in its last file leaves every file as it was.
void TestNameCarry::failedCarryChangesNothing()
{
    Database &tc = app().DulieuTCCD, &ts = app().DulieuVTTS;
    QVERIFY(DataSetFixture::run(tc, "insert into chitietct (id, tenphongbanno) values (1, 'Trường A')"));
    // Without this table the update of the assets file must fail, while the one in the finance
    // file could succeed by itself. Only a transaction over both files can then bring the finance
    // row back.
    QVERIFY(DataSetFixture::run(ts, "drop table tscd"));
    QString error;
    QVERIFY(!carryUnit("Trường A", {"Trường B", "", "", ""}, &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(all(tc, "select tenphongbanno as v from chitietct"), QString("Trường A"));
    QCOMPARE(stamp(tc), 2);
    QCOMPARE(stamp(ts), 7);
    // The carry reaches the assets file as a database attached under the name ts. After a failure
    // it must be detached again, or it would stay on the finance connection.
    QCOMPARE(tc.scalar("select count(*) from pragma_database_list where name = 'ts'").toInt(), 0);
}

namespace {
// Opens the message for a carry that changed nothing. The failed-flush test looks for its words
// "chưa thay đổi" to recognise that claim, so the two texts must stay in step.
const QString kUnchanged = QStringLiteral("Không cập nhật được, dữ liệu chưa thay đổi: ");
// Names the change inside the message; the text expected for a carry that may be stored contains
// these words twice.
const QString kChange = QStringLiteral("tên đơn vị mới");
} // namespace

// The flush of the data folder fails, in turn at each of its flushes, while
// another program carries a unit's new name into the finance and assets
// files: a carry that failed after the files took it is told as may be
// stored with the disk's failure, never as nothing changed; one told as
// nothing changed changed nothing.
void TestNameCarry::failedFlushToldAsMaybeStored()
{
    if (!straceAvailable())
        QSKIP("strace cannot run here");
    AppState &s = app();
    Database &tc = s.DulieuTCCD, &ts = s.DulieuVTTS;
    QVERIFY(DataSetFixture::run(tc, "insert into chitietct (id, tenphongbanno) values (1, 'Trường A')"));
    QVERIFY(DataSetFixture::run(tc, "insert into baocaoNSCD (id, tendonvi, madonvi) values (1, 'Trường A', 'TA')"));
    QVERIFY(DataSetFixture::run(ts, "insert into tscd (sohieuts, tenphongban) values ('1', 'Trường A')"));
    const QString folder = QFileInfo(s.FileTCCD).absolutePath();
    int afterStore = 0;
    // Run n fails the n-th fdatasync of the child. The loop has no fixed end: once n is larger
    // than the number of flushes in a carry, nothing is injected, the carry must succeed and the
    // loop breaks.
    for (int n = 1;; ++n) {
        // An earlier run may have stored the new name, so the old values are put back first.
        // Otherwise the next child would find no "Trường A" to carry, and stored would be true
        // from the start.
        QVERIFY(tc.exec("update chitietct set tenphongbanno = 'Trường A'"));
        QVERIFY(tc.exec("update baocaoNSCD set tendonvi = 'Trường A', madonvi = 'TA'"));
        QVERIFY(ts.exec("update tscd set tenphongban = 'Trường A'"));
        // The child gets the arguments that main() hands to carryUnitMain(): the switch, the
        // program folder and the data folder.
        const ChildRun run = runUnderStrace({"--carryunit", s.Thumucchuongtrinh, folder}, QStringLiteral("fdatasync"), n,
                                            QStringLiteral("error=EIO"), {folder});
        QVERIFY(run.finished);
        // The child ends with 0 whether its carry went through or not, and with 2 when it could
        // not open the data set. So this checks only that the carry was tried.
        QCOMPARE(run.exitCode, 0);
        const QString out = QString::fromUtf8(run.output).trimmed();
        // Put into the failure messages: which flush was hit, the traced call, and what the child
        // printed.
        const QString at = QStringLiteral("fdatasync %1: ").arg(n) + run.trace.split('\n').filter("INJECTED").value(0)
                           + " | " + out;
        const bool ok = out.startsWith(QStringLiteral("ok=1"));
        // The two files change together or not at all.
        const bool stored = all(tc, "select tenphongbanno as v from chitietct") == QStringLiteral("Trường B");
        QCOMPARE(all(ts, "select tenphongban as v from tscd") == QStringLiteral("Trường B"), stored);
        QCOMPARE(all(tc, "select tendonvi||'/'||madonvi as v from baocaoNSCD"),
                 stored ? QStringLiteral("Trường B/TB") : QStringLiteral("Trường A/TA"));
        if (!ok) {
            // The first line is the ok= line; all after it is the text for the user.
            const QString told = out.section(QLatin1Char('\n'), 1);
            if (stored) {
                ++afterStore;
                QVERIFY2(told.startsWith(QStringLiteral("Ổ đĩa bị lỗi khi ghi tên đơn vị mới: thay đổi có thể đã được "
                                                        "lưu, cũng có thể chưa. Cần kiểm tra ổ đĩa, rồi xem lại tên "
                                                        "đơn vị mới trước khi làm lại.\r\n")),
                         qPrintable(at));
            }
            // One direction only: a text that says nothing changed is wrong if the new name is in
            // the files. The cautious text is allowed even when nothing was stored.
            QVERIFY2(!told.contains(QStringLiteral("chưa thay đổi")) || !stored, qPrintable(at));
        } else {
            QVERIFY2(stored, qPrintable(at));
        }
        if (!run.injected) {
            QVERIFY2(ok, qPrintable(at));
            break;
        }
    }
    // Without at least one failure after the store, the check of the cautious text would never
    // have run and the test would pass without proving it.
    QVERIFY(afterStore > 0);
    qInfo() << afterStore << "carries stored before the flush that failed";
}

void TestNameCarry::relinkPartiesByName()
{
    Database &tc = app().DulieuTCCD, &ht = app().DulieuHTTK;
    // Two entries differ only in case, ids 5 and 4, with the larger inserted first. The expected
    // link is 4, so the order of insertion does not decide.
    QVERIFY(DataSetFixture::run(ht, "insert into doituong (id, tendoituong, loaidoituong) values "
                                    "(5, 'Công ty X', 'KH'), (4, 'CÔNG TY X', 'KH'), (9, 'Bà Y', 'NV')"));
    QVERIFY(DataSetFixture::run(tc, "insert into chitietct (id, tendoituongno, iddoituongno, tendoituongco, "
                                    "iddoituongco) values (1, 'công ty x', 0, 'Bà Y', 0), (2, 'Ông Z', 77, '', 5)"));
    QVERIFY(DataSetFixture::run(tc, "insert into chitietUNC (id, tendoituongno) values (1, 'Bà Y')"));
    QString error;
    QVERIFY2(relinkParties(&error), qPrintable(error));
    // 'công ty x' gets 4 and 'Bà Y' gets 9. Ids with no entry behind them are cleared: 77 for the
    // unknown 'Ông Z' and 5 beside an empty name both become 0.
    QCOMPARE(all(tc, "select iddoituongno||'/'||iddoituongco as v from chitietct order by id"),
             QString("4/9|0/0"));
    QCOMPARE(all(tc, "select iddoituongno as v from chitietUNC"), QString("9"));
    // Relinking is not counted as a change of the data: the counter keeps the 2 from init().
    QCOMPARE(stamp(tc), 2);
}

// Budget-report headers get the code of their unit; the column that marks
// temporary reports stays as it was.
void TestNameCarry::relinkReportUnitsWritesOnlyTheCode()
{
    Database &tc = app().DulieuTCCD, &ht = app().DulieuHTTK;
    QVERIFY(DataSetFixture::run(ht, "insert into phongban (id, tenphongban, maphongban) values (3, 'Trường A', "
                                    "'TA'), (8, 'Trường C', 'TC')"));
    QVERIFY(DataSetFixture::run(tc, "insert into baocaoNSCD (tendonvi, madonvi, IDphongban) values "
                                    "('trường a', '', 4444), ('Trường Z', 'Z', 0)"));
    QString error;
    QVERIFY2(relinkReportUnits(&error), qPrintable(error));
    // 'trường a' finds its unit without regard to case and gets the code TA, but keeps 4444 and
    // does not take the unit's id 3. A report whose unit is not in the catalog keeps its code Z;
    // it is not emptied, unlike the party ids.
    QCOMPARE(all(tc, "select madonvi||'/'||IDphongban as v from baocaoNSCD order by id"), QString("TA/4444|Z/0"));
}

void TestNameCarry::abbreviationRules_data()
{
    QTest::addColumn<QString>("abbreviation");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("problems");
    const QString blank = "- Chữ tắt chỉ là một từ liền, không được có dấu cách ở giữa";
    // The line break belongs to this message even when it stands alone, so a text with only this
    // problem starts with an empty line. The compare is exact and relies on it.
    const QString ending = "\r\n- Không dùng chữ tắt là tên đối tượng";
    QTest::newRow("first word") << "Công" << "Công ty Hoà Bình" << "";
    QTest::newRow("last word") << "bình" << "Công ty Hoà Bình" << ending;
    // The end of the name is compared letter by letter, not by word: "nh" is refused because
    // "Bình" ends with it.
    QTest::newRow("ending") << "nh" << "Công ty Hoà Bình" << ending;
    QTest::newRow("blank and ending") << "hoà bình" << "Công ty Hoà Bình" << blank + ending;
    // Taken as a wildcard, "?" would match the last letter of any name and be refused. It has to
    // count as an ordinary character, as does the star below.
    QTest::newRow("wildcard is a letter") << "?" << "Công ty" << "";
    QTest::newRow("star is a letter") << "*" << "Công ty" << "";
    QTest::newRow("empty") << "" << "Công ty" << "";
}

void TestNameCarry::abbreviationRules()
{
    QFETCH(QString, abbreviation);
    QFETCH(QString, name);
    QFETCH(QString, problems);
    QCOMPARE(partyAbbreviationProblems(abbreviation, name), problems);
}

void TestNameCarry::codeRules_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("blank");
    QTest::addColumn<bool>("inName");
    // Stricter than for abbreviations: a code may not equal a word of the name at its start,
    // middle or end, whereas an abbreviation may be the first word.
    QTest::newRow("first word") << "trường" << "Trường Tiểu học" << false << true;
    QTest::newRow("middle word") << "TIỂU" << "Trường Tiểu học" << false << true;
    QTest::newRow("last word") << "học" << "Trường Tiểu học" << false << true;
    QTest::newRow("two last words") << "Tiểu học" << "Trường Tiểu học" << true << true;
    // A name of a single word may serve as its own code.
    QTest::newRow("one-word name") << "Xã" << "Xã" << false << false;
    // Only whole words count, so "Tiể" passes although "Tiểu" begins with it.
    QTest::newRow("part of a word") << "Tiể" << "Trường Tiểu học" << false << false;
    // The name has the one-letter word "A", which "?" would match if it were read as a wildcard.
    QTest::newRow("wildcard") << "?" << "Trường A học" << false << false;
}

void TestNameCarry::codeRules()
{
    QFETCH(QString, code);
    QFETCH(QString, name);
    QFETCH(bool, blank);
    QFETCH(bool, inName);
    const QString p = unitCodeProblems(code, name);
    // Each problem is recognised by a piece of its message, so the rest of the wording may change
    // without breaking the test.
    QCOMPARE(p.contains("một từ liền"), blank);
    QCOMPARE(p.contains("trùng với một đoạn"), inName);
}

// In another program: carries "Trường A" to "Trường B" and prints whether
// it went through, then what the user is told of a failure.
int carryUnitMain(int argc, char **argv)
{
    QCoreApplication a(argc, argv);
    const QStringList args = a.arguments();
    if (!openDataSetAsProgram(args.value(2), args.value(3)))
        return 2;
    QString error;
    const bool ok = carryUnit(QStringLiteral("Trường A"), {QStringLiteral("Trường B"), QStringLiteral("TB"), {}, {}}, &error);
    // The parent takes "ok=1" at the start of the output as success, so this line has to come
    // first.
    std::cout << "ok=" << ok << std::endl;
    if (!ok)
        std::cout << failedChangeText(app().DulieuTCCD, kUnchanged, kChange, error).toStdString() << std::endl;
    closeDataSet();
    return 0;
}

int main(int argc, char **argv)
{
    // Decided before any application object is made, because carryUnitMain() creates its own and a
    // process may have only one QCoreApplication at a time.
    if (argc >= 4 && qstrcmp(argv[1], "--carryunit") == 0)
        return carryUnitMain(argc, argv);
    QCoreApplication a(argc, argv);
    TestNameCarry t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_namecarry.moc"
