/*
 * Checks how ListStore saves, deletes, renumbers and looks up list rows, using two database files
 * copied from one template for each test. A store is built from the database holding the list, a
 * description of its table and the database whose update stamp it raises; the last may be another
 * file. Both stamps start at 5, so a stamp of 6 means one counted change and 5 means none. The
 * position tests first replace khoidonvi with five known rows through fillFive() and then read the
 * sequence back with order().
 */
#include "TestFolder.h"

#include "catalogs/ListStore.h"
#include "common/SortKey.h"
#include "platform/db/Database.h"

#include <QtTest>

// Saves and deletes of the list editors against copies of the reference template.
class TestListStore : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void addsAndRewritesByName();
    void duplicateAbbreviationWithApostrophe();
    void renumbers_data();
    void renumbers();
    void deleteClosesGapOnlyWhenAsked();
    void failedRenumberWritesNothing_data();
    void failedRenumberWritesNothing();
    void readOnlyFileWritesNothing();
    void stampGoesToActiveFile();
    void readPosition_data();
    void readPosition();

private:
    int stamp(Database &db) { return db.scalar("SELECT solanupdate FROM thongtinchung").toInt(); }
    // Names of khoidonvi by position, "A B C".
    QString order();
    void fillFive();
    std::unique_ptr<TestFolder> m_folder;
    Database m_db, m_local;
    // A list kept in the order of the number in matt, unlike the two-value descriptions used in
    // other tests, where matt holds a sort key made from the name.
    const ListTable m_blocks{"khoidonvi", "khoidonvi", "chutat", ListTable::Order::Position};
};

void TestListStore::init()
{
    m_folder = std::make_unique<TestFolder>(false);
    QVERIFY(m_folder->copyTemplate("HTTKgoc.MDB", m_folder->data() + "/HT2026.MDB"));
    QVERIFY(m_folder->copyTemplate("HTTKgoc.MDB", m_folder->data() + "/HTlocal.MDB"));
    QVERIFY(m_db.open(m_folder->data() + "/HT2026.MDB"));
    QVERIFY(m_local.open(m_folder->data() + "/HTlocal.MDB"));
    // A fixed starting value lets the tests compare the stamps with plain numbers.
    QVERIFY(m_db.exec("UPDATE thongtinchung SET solanupdate = 5"));
    QVERIFY(m_local.exec("UPDATE thongtinchung SET solanupdate = 5"));
}

void TestListStore::cleanup()
{
    // Both databases are closed before the object that holds their folder is released.
    m_db.close();
    m_local.close();
    m_folder.reset();
}

QString TestListStore::order()
{
    QStringList names;
    QSqlQuery q = m_db.query("SELECT khoidonvi, matt FROM khoidonvi ORDER BY matt");
    int expected = 1;
    while (q.next()) {
        names << q.value(0).toString();
        // The expected number goes up for each row, matching or not. One missing position
        // therefore marks all rows after it: positions 1, 2, 4, 5 give "A B (gap after each later
        // row)", that is "A B D (gap) E (gap)". Duplicate positions are marked in the same way.
        if (q.value(1).toInt() != expected++)
            names << "(gap)";
    }
    return names.join(' ');
}

void TestListStore::fillFive()
{
    QVERIFY(m_db.exec("DELETE FROM khoidonvi"));
    // Row i gets id and position i + 1, name A to E and abbreviation a to e, so an id used in a
    // test is also the row's original position.
    for (int i = 0; i < 5; ++i)
        QVERIFY(m_db.exec("INSERT INTO khoidonvi (id, khoidonvi, chutat, matt, cothesua) VALUES (?, ?, ?, ?, 'C')",
                          {i + 1, QString(QChar('A' + i)), QString(QChar('a' + i)), i + 1}));
}

void TestListStore::addsAndRewritesByName()
{
    ListStore store(m_db, {"loaidoituong", "loaidoituong"}, m_db);
    // Id 0 asks for a new row and the result is its id; a result of 0 reports failure.
    const qint64 id = store.save(0, {{"loaidoituong", "Cá nhân"}, {"chutat", "CN"}});
    QVERIFY2(id > 0, qPrintable(store.lastError()));
    QSqlQuery q = m_db.query("SELECT loaidoituong, chutat, matt, cothesua FROM loaidoituong WHERE id = ?", {id});
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QString("Cá nhân"));
    QCOMPARE(q.value(1).toString(), QString("CN"));
    // The sort key is derived from the name by the store; the caller did not pass it.
    QCOMPARE(q.value(2).toString(), Taomasapxep("Cá nhân", 0));
    QCOMPARE(q.value(3).toString(), QString("C"));
    QCOMPARE(stamp(m_db), 6);

    // A save with an id writes just the fields given: the sort key follows the new name, while the
    // abbreviation CN stays.
    QCOMPARE(store.save(id, {{"loaidoituong", "Tổ chức"}}), id);
    QCOMPARE(m_db.scalar("SELECT matt FROM loaidoituong WHERE id = ?", {id}).toString(), Taomasapxep("Tổ chức", 0));
    QCOMPARE(m_db.scalar("SELECT chutat FROM loaidoituong WHERE id = ?", {id}).toString(), QString("CN"));
    QCOMPARE(stamp(m_db), 7);

    // A row gone meanwhile is reported, not counted as written.
    QCOMPARE(store.save(id + 100, {{"loaidoituong", "X"}}), 0);
    QVERIFY(!store.lastError().isEmpty());
    QCOMPARE(stamp(m_db), 7);
}

void TestListStore::duplicateAbbreviationWithApostrophe()
{
    ListStore store(m_db, {"nguonkp", "nguonkp"}, m_db);
    // The apostrophes would end an SQL string early if the values were pasted into the statement
    // text.
    QVERIFY(store.save(0, {{"nguonkp", "Quỹ O'Neil"}, {"chutat", "O'K"}}) > 0);
    QVariantMap row;
    QVERIFY(store.findAbbreviation("o'k", &row));
    QCOMPARE(row.value("nguonkp").toString(), QString("Quỹ O'Neil"));
    QCOMPARE(row.value("chutat").toString(), QString("O'K"));
    // The abbreviation has to match as a whole, so the beginning of "O'K" finds nothing. Finding
    // nothing is a normal answer and leaves lastError() empty.
    QVERIFY(!store.findAbbreviation("O'", &row));
    QVERIFY(store.lastError().isEmpty());
    QVERIFY(store.findAbbreviation("kpcđ", &row));   // Vietnamese letters without regard to case
}

void TestListStore::renumbers_data()
{
    QTest::addColumn<int>("id");   // 0: a new row "N"
    // The place the row has when the save is done, counted from 1. Values outside the list are
    // drawn to its ends: 0 puts a row first, 99 puts it last.
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("expected");
    QTest::newRow("add at 3") << 0 << 3 << "A B N C D E";
    QTest::newRow("add at 1") << 0 << 1 << "N A B C D E";
    QTest::newRow("add last") << 0 << 6 << "A B C D E N";
    QTest::newRow("add beyond the end") << 0 << 99 << "A B C D E N";
    QTest::newRow("add at 0") << 0 << 0 << "N A B C D E";
    // E takes position 2, and B, C and D move up by one to 3, 4 and 5.
    QTest::newRow("move 5 to 2") << 5 << 2 << "A E B C D";
    QTest::newRow("move 2 to 3") << 2 << 3 << "A C B D E";
    // A ends at position 4 itself, so B, C and D move down to 1, 2 and 3 and E keeps 5.
    QTest::newRow("move 1 to 4") << 1 << 4 << "B C D A E";
    QTest::newRow("move 2 beyond the end") << 2 << 99 << "A C D E B";
}

void TestListStore::renumbers()
{
    QFETCH(int, id);
    QFETCH(int, position);
    QFETCH(QString, expected);
    fillFive();
    ListStore store(m_db, m_blocks, m_db);
    // A moved row is saved under its own name, so its position is the one thing that changes.
    const QString name = id ? m_db.scalar("SELECT khoidonvi FROM khoidonvi WHERE id = ?", {id}).toString() : "N";
    QVERIFY2(store.save(id, {{"khoidonvi", name}}, position) > 0, qPrintable(store.lastError()));
    QCOMPARE(order(), expected);
}

void TestListStore::deleteClosesGapOnlyWhenAsked()
{
    fillFive();
    ListStore blocks(m_db, m_blocks, m_db);
    QVERIFY(blocks.remove(3));
    // C is gone, but D and E keep positions 4 and 5, where order() expects 3 and 4.
    QCOMPARE(order(), QString("A B D (gap) E (gap)"));
    QCOMPARE(stamp(m_db), 6);

    ListTable renumbered = m_blocks;
    renumbered.renumberAfterDelete = true;
    ListStore store(m_db, renumbered, m_db);
    QVERIFY(store.remove(1));
    // Removing A closes the old gap as well: B, D and E go from 2, 4, 5 to 1, 2, 3.
    QCOMPARE(order(), QString("B D E"));
    QCOMPARE(stamp(m_db), 7);
}

// A step fails after the row was written or deleted: nothing of the change stays.
void TestListStore::failedRenumberWritesNothing_data()
{
    QTest::addColumn<QString>("refuse");   // when the trigger refuses a renumbering; null: no trigger
    QTest::addColumn<bool>("extraFails");
    QTest::addColumn<bool>("deleting");
    // Adding at position 2 pushes B to E one place on. D going from 4 to 5 meets the condition and
    // stops the save.
    QTest::newRow("renumbering of a save") << "WHEN NEW.matt = 5" << false << false;
    QTest::newRow("extra write of a save") << QString() << true << false;
    QTest::newRow("renumbering of a delete") << "" << false << true;
}

void TestListStore::failedRenumberWritesNothing()
{
    QFETCH(QString, refuse);
    QFETCH(bool, extraFails);
    QFETCH(bool, deleting);
    fillFive();
    // The trigger reacts to updates that set matt. Inserting or deleting a row passes, so the
    // failure falls in the renumbering.
    if (!refuse.isNull())
        QVERIFY(m_db.exec("CREATE TRIGGER refuse BEFORE UPDATE OF matt ON khoidonvi " + refuse
                          + " BEGIN SELECT RAISE(ABORT, 'row locked'); END"));
    ListTable table = m_blocks;
    table.renumberAfterDelete = true;
    ListStore store(m_db, table, m_db);
    if (extraFails)
        store.setExtraWrite([](Database &db, qint64, QString *error) {
            // Changes all abbreviations before reporting failure, so the test can tell whether
            // this write is undone together with the saved row.
            db.exec("UPDATE khoidonvi SET chutat = 'z'");
            *error = "refused";
            return false;
        });
    if (deleting)
        QVERIFY(!store.remove(1));
    else
        QCOMPARE(store.save(0, {{"khoidonvi", "N"}, {"chutat", "n"}}, 2), 0);
    QVERIFY(!store.lastError().isEmpty());
    // The trigger's own text must reach the caller through lastError().
    if (!refuse.isNull())
        QVERIFY2(store.lastError().contains("row locked"), qPrintable(store.lastError()));
    QCOMPARE(order(), QString("A B C D E"));
    // "abcde" shows that neither the 'z' of the extra write nor the 'n' of the new row has stayed.
    QCOMPARE(m_db.scalar("SELECT group_concat(chutat, '') FROM (SELECT chutat FROM khoidonvi ORDER BY id)").toString(),
             QString("abcde"));
    QCOMPARE(stamp(m_db), 5);
}

void TestListStore::readOnlyFileWritesNothing()
{
    Database ro;
    // A second connection to the file that m_db has open, so the checks below can read through
    // m_db what is really stored.
    QVERIFY(ro.open(m_folder->data() + "/HT2026.MDB", Database::Mode::ReadOnly));
    ListStore store(ro, {"loaitien", "loaitien", "chutat", ListTable::Order::Position}, ro);
    QCOMPARE(store.save(0, {{"loaitien", "Euro"}, {"chutat", "EUR"}}, 1), 0);
    QVERIFY(!store.lastError().isEmpty());
    QVERIFY(!store.remove(1));
    QCOMPARE(m_db.scalar("SELECT count(*) FROM loaitien").toInt(), 2);
    // The refused save asked for position 1, which would have pushed this row to 2.
    QCOMPARE(m_db.scalar("SELECT loaitien FROM loaitien WHERE matt = 1").toString(), QString("Đồng Việt Nam"));
    QCOMPARE(stamp(m_db), 5);
}

// A list of the local file stamps the active reference file, not its own.
void TestListStore::stampGoesToActiveFile()
{
    // The list lives in m_local while the stamp belongs to m_db, so the two files can be told
    // apart by their stamps.
    ListStore store(m_local, {"chutat", "chudu"}, m_db);
    const qint64 id = store.save(0, {{"chudu", "ví dụ"}, {"chutat", "vd"}});
    QVERIFY(id > 0);
    QCOMPARE(m_local.scalar("SELECT chudu FROM chutat WHERE chutat = 'vd'").toString(), QString("ví dụ"));
    QCOMPARE(stamp(m_db), 6);
    QCOMPARE(stamp(m_local), 5);
    QVERIFY(store.remove(id));
    // A delete through the store raises the stamp too, from 6 to 7.
    QCOMPARE(stamp(m_db), 7);
    QCOMPARE(m_local.scalar("SELECT count(*) FROM chutat").toInt(), 0);
}

void TestListStore::readPosition_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<qint64>("position");
    // An empty text means one past the 7 rows that the test passes in, hence 8.
    QTest::newRow("empty: last") << " " << true << qint64(8);
    QTest::newRow("number") << " 3 " << true << qint64(3);
    QTest::newRow("zero") << "0" << true << qint64(0);
    // Whole numbers come back as they are, even below 1; bringing them into range is left to the
    // save, as "add at 0" above shows.
    QTest::newRow("negative") << "-2" << true << qint64(-2);
    QTest::newRow("decimal") << "2,5" << false << qint64(0);
    QTest::newRow("text") << "ba" << false << qint64(0);
}

void TestListStore::readPosition()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(qint64, position);
    qint64 p = 0;
    // The leading :: is needed because this test method has the same name and would hide the free
    // function.
    QCOMPARE(::readPosition(text, 7, &p), ok);
    // The position is compared just for accepted texts; for a refused one the expected 0 is a
    // filler.
    if (ok)
        QCOMPARE(p, position);
}

// No widgets are involved, so the tests run without a GUI application.
QTEST_GUILESS_MAIN(TestListStore)
#include "tst_liststore.moc"
