/*
 * Exercises the copying of a voucher's lines into the work tables, the summary rows built from
 * lines, and the lookup of a budget item. DulieuTCCD holds the stored vouchers and DulieuHT the
 * work tables with names ending in temp. Each test gets a new data set, writes its own rows with
 * line(), calls one of the free functions and reads the tables back with SQL. Where a write can
 * fail halfway, a trigger forces the failure and the test checks that the earlier rows are still
 * there.
 */
#include "DataSetFixture.h"

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "session/AppState.h"
#include "vouchers/PairSummary.h"
#include "vouchers/VoucherEdit.h"
#include "vouchers/save/SaveStatements.h"
#include "vouchers/save/SaveSummary.h"

#include <QtTest>

// Editing a stored voucher without the window: the copy of its lines, the
// summary by account pair (one voucher, and every listed voucher), and the
// budget item of a business template.
class TestVoucherEdit : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void copyEmptiesFirstAndKeepsOrder();
    void failedCopyLeavesTheWorkRows();
    void joinDescriptions_data();
    void joinDescriptions();
    void summaryOfTheWorkLines();
    void rebuildReplacesAndIsAllOrNothing();
    void storeReplacesTheVoucherRows();
    void summaryRowsNumbered_data();
    void summaryRowsNumbered();
    void templateBudgetItem_data();
    void templateBudgetItem();

private:
    static void line(Database &db, const char *table, qint64 idct, qint64 no, const QString &no_, const QString &co,
                     qint64 amount, const QString &text);
    // A NULL or missing value becomes 0 through toInt.
    static int count(Database &db, const QString &sql, const QVariantList &p = {})
    {
        return db.scalar(sql, p).toInt();
    }
    DataSetFixture *m_data = nullptr;
};

void TestVoucherEdit::init()
{
    m_data = new DataSetFixture;
    QVERIFY(m_data->isValid());
}

void TestVoucherEdit::cleanup()
{
    delete m_data;
}

void TestVoucherEdit::line(Database &db, const char *table, qint64 idct, qint64 no, const QString &no_,
                           const QString &co, qint64 amount, const QString &text)
{
    QVERIFY(DataSetFixture::run(db, QStringLiteral("INSERT INTO %1 (id, idct, chitietctid, matkno, matkco, Sotienvnd, "
                                                   "Strsotienvnd, diengiai) VALUES (?, ?, ?, ?, ?, ?, ?, ?)")
                                        .arg(QLatin1String(table)),
                                {idct * 100 + no, idct, no, no_, co, amount, QString::number(amount / 1000), text}));
}

void TestVoucherEdit::copyEmptiesFirstAndKeepsOrder()
{
    Database &fin = app().DulieuTCCD, &work = app().DulieuHT;
    line(fin, "chitietct", 7, 2, "6612", "1111", 2000000, "second");
    line(fin, "chitietct", 7, 1, "6612", "1111", 1000000, "first");
    line(fin, "chitietct", 8, 1, "1111", "4612", 5000, "other voucher");
    // Has the same voucher id as the lines above but sits in the payment order table, so each copy
    // below shows which table it read.
    line(fin, "chitietUNC", 7, 1, "3311", "1121", 9000, "payment order");
    // Belongs to voucher 99. It must be gone after the copy, which shows that the whole work table
    // is emptied and not just the rows of voucher 7.
    line(work, "chitietcttemp", 99, 1, "1111", "5111", 1, "left by another window");

    QVERIFY(copyLinesForEdit(fin, work, 7, false));
    QSqlQuery q = work.query("SELECT idct, diengiai, Sotienvnd FROM chitietcttemp ORDER BY rowid");
    QStringList rows;
    while (q.next())
        rows << q.value(0).toString() + "/" + q.value(1).toString() + "/" + q.value(2).toString();
    QCOMPARE(rows, (QStringList{"7/first/1000000", "7/second/2000000"}));

    // With true the lines come from chitietUNC. The two rows of the previous copy are replaced,
    // which leaves exactly one.
    QVERIFY(copyLinesForEdit(fin, work, 7, true));
    QCOMPARE(count(work, "SELECT count(*) FROM chitietcttemp WHERE diengiai = 'payment order'"), 1);
    QCOMPARE(count(work, "SELECT count(*) FROM chitietcttemp"), 1);
}

void TestVoucherEdit::failedCopyLeavesTheWorkRows()
{
    Database &fin = app().DulieuTCCD, &work = app().DulieuHT;
    line(fin, "chitietct", 7, 1, "6612", "1111", 1000, "line");
    // Stored before the trigger exists, because the trigger would refuse this row as well.
    line(work, "chitietcttemp", 99, 1, "1111", "5111", 1, "kept");
    // A row the work table refuses: the copy stops after emptying.
    QVERIFY(DataSetFixture::run(work, "CREATE TRIGGER refuse BEFORE INSERT ON chitietcttemp "
                                      "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    QString error;
    QVERIFY(!copyLinesForEdit(fin, work, 7, false, &error));
    QVERIFY(error.contains("refused"));
    // The emptying has to be undone together with the failed insert, so the old row is back.
    QCOMPARE(count(work, "SELECT count(*) FROM chitietcttemp WHERE diengiai = 'kept'"), 1);
}

// A description is trimmed, then skipped if the text joined so far already contains it, whatever
// the case. The others are linked with " + ", and a result longer than 250 characters is cut to
// 250 and given three dots.
void TestVoucherEdit::joinDescriptions_data()
{
    QTest::addColumn<QStringList>("descriptions");
    QTest::addColumn<QString>("joined");
    QTest::newRow("contained, case ignored") << QStringList{"AB", "ab", "A"} << "AB";
    // The test for containment looks backwards only: "A" is already in the result when "AB"
    // arrives, and "AB" is not contained in "A", so both stay.
    QTest::newRow("joined") << QStringList{"A", "AB"} << "A + AB";
    QTest::newRow("blank adds nothing") << QStringList{" ", "", " Thu  "} << "Thu";
    QTest::newRow("none") << QStringList{"", "  "} << "";
    const QString a250(250, 'a');
    QTest::newRow("exactly 250 kept, reading goes on") << QStringList{a250, "a"} << a250;
    // 240 + 3 + 20 makes 263 characters. The cut at 250 leaves 240 a, the 3 of " + " and 7 b, and
    // the dots bring it to 253.
    QTest::newRow("longer cut") << QStringList{QString(240, 'a'), QString(20, 'b'), "c"}
                                << QString(240, 'a') + " + " + QString(7, 'b') + "...";
}

void TestVoucherEdit::joinDescriptions()
{
    QFETCH(QStringList, descriptions);
    QFETCH(QString, joined);
    // The leading :: is needed, since inside the class the plain name means this test method.
    QCOMPARE(::joinDescriptions(descriptions), joined);
    QVERIFY(::joinDescriptions(descriptions).size() <= 253);
}

void TestVoucherEdit::summaryOfTheWorkLines()
{
    Database &work = app().DulieuHT;
    line(work, "chitietcttemp", 7, 1, "6612", "1111", 1000000, "Mua VPP");
    line(work, "chitietcttemp", 7, 2, "6612", "1111", 2500000, "mua vpp");
    line(work, "chitietcttemp", 7, 3, "3311", "1111", 500, "Trả nợ");
    line(work, "chitietcttemp", 7, 4, "3311", "1111", -500, "");
    // Gives one line of the 6612/1111 pair another party, to show that only the accounts decide
    // the grouping.
    QVERIFY(DataSetFixture::run(work, "UPDATE chitietcttemp SET Tendoituongno = 'X' WHERE chitietctid = 2"));
    // This row must be cleared by the rebuild; otherwise the result would hold a third row.
    QVERIFY(DataSetFixture::run(work, "INSERT INTO tonghopchitietcttemp (idct, matkno) VALUES (1, 'stale')"));

    KeptStatements kept;
    QVERIFY(rebuildSavedSummary(kept, work, nullptr));
    kept.clear();
    QSqlQuery q = work.query("SELECT matkno, matkco, idct, SotienVND, tylehaomon, StrsotienVND, diengiai "
                             "FROM tonghopchitietcttemp ORDER BY matkno");
    QStringList rows;
    while (q.next()) {
        QStringList r;
        // toString gives the same empty text for NULL and for '', which is why the empty amount
        // text is checked again by a separate query.
        for (int i = 0; i < 7; ++i)
            r << q.value(i).toString();
        rows << r.join('|');
    }
    // The fourth and fifth values are equal because the summary row carries the sum in tylehaomon
    // as well as in SotienVND.
    QCOMPARE(rows, (QStringList{"3311|1111|7|0|0||Trả nợ", "6612|1111|7|3500000|3500000|3.500|Mua VPP"}));
    // The zero sum's text is the empty text, not NULL.
    QCOMPARE(count(work, "SELECT count(*) FROM tonghopchitietcttemp WHERE StrsotienVND = ''"), 1);
}

void TestVoucherEdit::rebuildReplacesAndIsAllOrNothing()
{
    Database &fin = app().DulieuTCCD;
    line(fin, "chitietct", 1, 1, "6612", "1111", 1000, "A");
    line(fin, "chitietct", 1, 2, "6612", "1111", 2000, "B");
    line(fin, "chitietct", 3, 1, "1111", "4612", 7000, "C");
    // Voucher 9 is not in the list of ids, so its row must survive each rebuild.
    QVERIFY(DataSetFixture::run(fin, "INSERT INTO tonghopchitietct (idct, matkno, diengiai) VALUES (9, '1', 'other')"));

    const QVector<qint64> ids{1, 2, 3};   // 2 has no lines
    QVERIFY(rebuildSummaries(fin, ids));
    // The second run must replace the rows of the first. If it only added, voucher 1 would have
    // two.
    QVERIFY(rebuildSummaries(fin, ids));
    QCOMPARE(count(fin, "SELECT count(*) FROM tonghopchitietct WHERE idct = 1"), 1);
    QCOMPARE(fin.scalar("SELECT diengiai FROM tonghopchitietct WHERE idct = 1").toString(), QStringLiteral("A + B"));
    QCOMPARE(count(fin, "SELECT count(*) FROM tonghopchitietct WHERE idct = 2"), 0);
    QCOMPARE(count(fin, "SELECT count(*) FROM tonghopchitietct WHERE idct IN (3, 9)"), 2);

    // Line D would turn the text of voucher 1 into "A + B + D". Voucher 1 can be rebuilt, but the
    // trigger stops voucher 3.
    line(fin, "chitietct", 1, 3, "6612", "1111", 4000, "D");
    QVERIFY(DataSetFixture::run(fin, "CREATE TRIGGER refuse BEFORE INSERT ON tonghopchitietct WHEN NEW.idct = 3 "
                                     "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    QVERIFY(!rebuildSummaries(fin, ids));
    // The old text shows that the finished work on voucher 1 was undone too, so one failing
    // voucher rolls back the whole list.
    QCOMPARE(fin.scalar("SELECT diengiai FROM tonghopchitietct WHERE idct = 1").toString(), QStringLiteral("A + B"));
    // The old row of voucher 3 is still there, although a rebuild replaces it.
    QCOMPARE(count(fin, "SELECT count(*) FROM tonghopchitietct WHERE idct = 3"), 1);
}

void TestVoucherEdit::storeReplacesTheVoucherRows()
{
    Database &fin = app().DulieuTCCD, &work = app().DulieuHT;
    QVERIFY(DataSetFixture::run(fin, "INSERT INTO tonghopchitietct (idct, diengiai) VALUES (5, 'old'), (6, 'kept')"));
    // The work rows carry idct 0; the count below finds them under 5, the id handed to
    // storeSavedSummary.
    QVERIFY(DataSetFixture::run(work, "INSERT INTO tonghopchitietcttemp (idct, matkno, diengiai) "
                                      "VALUES (0, '6612', 'new 1'), (0, '3311', 'new 2')"));
    // On one connection with the work file attached, as the save has it.
    QVERIFY(fin.attach(work.path(), QStringLiteral("ht")));
    KeptStatements kept;
    QVERIFY(storeSavedSummary(kept, fin, 5, true, nullptr));
    // Cleared before the detach, because SQLite refuses to detach a database that an open
    // statement is still using.
    kept.clear();
    QVERIFY(fin.detach(QStringLiteral("ht")));
    // Passing true as the fourth argument must set IDnganhangno to 9999 on both stored rows.
    QCOMPARE(count(fin, "SELECT count(*) FROM tonghopchitietct WHERE idct = 5 AND IDnganhangno = 9999"), 2);
    QCOMPARE(count(fin, "SELECT count(*) FROM tonghopchitietct WHERE diengiai = 'old'"), 0);
    QCOMPARE(count(fin, "SELECT count(*) FROM tonghopchitietct WHERE idct = 6"), 1);
}

// Pairs are sorted by debit and then by credit account: 3311/1111 comes before 6612/1111, which
// comes before 6612/1121. The number restarts at 1 for each voucher.
void TestVoucherEdit::summaryRowsNumbered_data()
{
    QTest::addColumn<QString>("writer");
    QTest::addColumn<QStringList>("rows");   // voucher/pair/amount/number in the order stored
    // Lines of voucher 7: 6612/1121 2.000; 6612/1111 1.000 + 500 = 1.500; 3311/1111 700.
    QTest::newRow("the save's summary of the work lines")
        << "work" << QStringList{"7/3311-1111/700000/1", "7/6612-1111/1500000/2", "7/6612-1121/2000000/3"};
    // Voucher 8 (line 1111/4612 9.000) is numbered from 1 again.
    QTest::newRow("summaries of two vouchers rebuilt")
        << "rebuild"
        << QStringList{"7/3311-1111/700000/1", "7/6612-1111/1500000/2", "7/6612-1121/2000000/3", "8/1111-4612/9000000/1"};
    // Work rows numbered 0, 0, 5, 2 (an earlier version's rows edited): stored by number, then as written.
    QTest::newRow("summary rows stored from the work table")
        << "store" << QStringList{"5/6612-1121/1000/1", "5/3311-1111/2000/2", "5/1111-4612/4000/3", "5/6612-1111/3000/4"};
}

// A voucher's summary rows are numbered 1, 2, ... in the order stored, by
// every writer of them.
void TestVoucherEdit::summaryRowsNumbered()
{
    QFETCH(QString, writer);
    QFETCH(QStringList, rows);
    Database &fin = app().DulieuTCCD, &work = app().DulieuHT;
    // The lines go where the writer under test reads them: the work table for "work", the stored
    // table for "rebuild". The "store" case reads no lines, as it starts from summary rows.
    Database &lines = writer == QLatin1String("work") ? work : fin;
    const char *table = writer == QLatin1String("work") ? "chitietcttemp" : "chitietct";
    line(lines, table, 7, 1, "6612", "1121", 2000000, "A");
    line(lines, table, 7, 2, "6612", "1111", 1000000, "B");
    line(lines, table, 7, 3, "3311", "1111", 700000, "C");
    line(lines, table, 7, 4, "6612", "1111", 500000, "D");
    line(lines, table, 8, 1, "1111", "4612", 9000000, "E");
    KeptStatements kept;
    Database *stored = &fin;
    if (writer == QLatin1String("work")) {
        // The work table stands for a single voucher here, so the line of voucher 8 is taken out
        // before its summary is built.
        QVERIFY(DataSetFixture::run(work, "DELETE FROM chitietcttemp WHERE idct = 8"));
        QVERIFY(rebuildSavedSummary(kept, work, nullptr));
        stored = &work;
    } else if (writer == QLatin1String("rebuild")) {
        QVERIFY(rebuildSummaries(fin, {7, 8}));
    } else {
        // Sorting the numbers 0, 0, 5, 2 gives the amounts 1000, 2000, 4000, 3000. The tie at 0
        // keeps the order of writing, and the rows are then numbered 1 to 4.
        QVERIFY(DataSetFixture::run(work, "INSERT INTO tonghopchitietcttemp (idct, chitietctid, matkno, matkco, Sotienvnd) "
                                          "VALUES (0, 0, '6612', '1121', 1000), (0, 0, '3311', '1111', 2000), "
                                          "(0, 5, '6612', '1111', 3000), (0, 2, '1111', '4612', 4000)"));
        QVERIFY(fin.attach(work.path(), QStringLiteral("ht")));
        QVERIFY(storeSavedSummary(kept, fin, 5, false, nullptr));
        kept.clear();
        QVERIFY(fin.detach(QStringLiteral("ht")));
    }
    kept.clear();
    // Sorting by rowid gives the order of storing, so the sequence is tested as well as the
    // numbers in chitietctid.
    QSqlQuery q = stored->query(QStringLiteral("SELECT idct || '/' || matkno || '-' || matkco || '/' || Sotienvnd || '/' || "
                                               "chitietctid FROM %1 ORDER BY rowid")
                                    .arg(stored == &work ? QStringLiteral("tonghopchitietcttemp")
                                                         : QStringLiteral("tonghopchitietct")));
    QStringList found;
    while (q.next())
        found << q.value(0).toString();
    QCOMPARE(found, rows);
}

void TestVoucherEdit::templateBudgetItem_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("item");   // muc/tieumuc/chitieu written, "" for none
    QTest::newRow("item and sub-item") << "nap" << "TKPTM" << "31/02/Phụ cấp";
    QTest::newRow("code in any case") << "sua" << "tkptm" << "31/02/Phụ cấp";
    // The template names item 31 without a sub-item, so the first index row with 31 is taken,
    // which is 01.
    QTest::newRow("item only: first row of it") << "nap" << "CTG" << "31/01/Lương";
    QTest::newRow("item not in the unit's index") << "nap" << "GTTM" << "";
    QTest::newRow("template without item") << "nap" << "NKPTM" << "";
    QTest::newRow("no template") << "nap" << "XYZ" << "";
    QTest::newRow("viewing") << "xem" << "TKPTM" << "";
}

void TestVoucherEdit::templateBudgetItem()
{
    QFETCH(QString, mode);
    QFETCH(QString, code);
    QFETCH(QString, item);
    Database &fin = app().DulieuTCCD, &work = app().DulieuHT;
    QVERIFY(DataSetFixture::run(fin, "INSERT INTO nghiepvu (manv, mucNSCD, tieumucNSCD) VALUES "
                                     "('TKPTM', '31', '02'), ('CTG', '31', ''), ('GTTM', '99', ''), ('NKPTM', '', '')"));
    // A small index made from constants; SQLite names the columns of a VALUES list column1,
    // column2 and so on.
    Recordset index = Recordset::fromQuery(
        work, "SELECT column1 AS muc, column2 AS tieumuc, column3 AS chitieu FROM "
              "(VALUES ('29', '00', 'Khác'), ('31', '01', 'Lương'), ('31', '02', 'Phụ cấp'))");
    QCOMPARE(index.recordCount(), 3);
    // Puts the index on its third row, bookmark 2 counted from 0. The check after the call can
    // then tell whether the search put the position back.
    index.moveLast();
    line(work, "chitietcttemp", 0, 1, "6612", "1111", 1000, "first");
    line(work, "chitietcttemp", 0, 2, "6612", "1111", 1000, "generated");
    // Both lines start with m/t/c, so a line that was not written can be recognised by these
    // marks.
    QVERIFY(DataSetFixture::run(work, "UPDATE chitietcttemp SET MucNSCD = 'm', TieumucNSCD = 't', ChitieuNSCD = 'c'"));

    const bool written = Laymucnghiepvu(fin, work, index, code, mode);
    QCOMPARE(written, !item.isEmpty());
    QCOMPARE(index.bookmark(), 2);   // the shared list keeps its row
    const QString last = work.scalar("SELECT MucNSCD || '/' || TieumucNSCD || '/' || ChitieuNSCD FROM chitietcttemp "
                                     "WHERE diengiai = 'generated'").toString();
    QCOMPARE(last, item.isEmpty() ? QStringLiteral("m/t/c") : item);
    // Only the last line may receive the item; the first keeps its marks in all the cases.
    QCOMPARE(count(work, "SELECT count(*) FROM chitietcttemp WHERE MucNSCD = 'm' AND diengiai = 'first'"), 1);
}

QTEST_MAIN(TestVoucherEdit)
#include "tst_voucheredit.moc"
