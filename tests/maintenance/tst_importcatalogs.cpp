/*
 * Runs the reference-file import step on two small catalogs and compares what the target file
 * holds afterwards. Each data row gives a year, the SQL that fills the target and the source, a
 * query and the list it must return. The test function copies one template to both places, empties
 * the catalog tables, applies the row's statements, calls the step and then reads the target only.
 * Most queries sort by id, so the expected lists fix the order of the rows as well as their
 * content.
 */
#include "ImportTestData.h"
#include "maintenance/import/ImportSteps.h"

#include <QtTest>

using namespace importtest;

// Catalogs of another machine's reference file merged by their natural keys,
// with the rules of the charts by the target's year.
class TestImportCatalogs : public QObject {
    Q_OBJECT

private slots:
    void merge_data()
    {
        QTest::addColumn<QString>("year");
        QTest::addColumn<QStringList>("target");
        QTest::addColumn<QStringList>("source");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("expected");
        // The same two account lists serve both years, so any difference between the next two
        // results comes from the year alone.
        const QStringList accountsTarget{"INSERT INTO taikhoan (mataikhoan, chutat, cothesua) VALUES ('111', '1', 'K'), "
                                         "('343', '3', 'K')"};
        const QStringList accountsSource{"INSERT INTO taikhoan (mataikhoan, chutat, cothesua) VALUES ('111', '2', 'K'), "
                                         "('5111', '5', 'C'), ('344', '3', 'C'), ('3338', '3', 'K')"};
        const QString accounts = "SELECT mataikhoan || '/' || chutat FROM taikhoan ORDER BY id";
        // For 2010 the target loses its own 343 and 344 is not brought in, though it is marked 'C'
        // just like 5111, which is. 3338, marked 'K' and unknown to the target, stays out in both
        // years, while 111 takes the source's abbreviation: 1 becomes 2.
        QTest::newRow("accounts 2010") << "2010" << accountsTarget << accountsSource << accounts
                                       << QStringList({"111/2", "5111/5"});
        QTest::newRow("accounts 2006") << "2006" << accountsTarget << accountsSource << accounts
                                       << QStringList({"111/2", "343/3", "5111/5", "344/3"});
        // The abbreviations differ only in case, so a comparison that ignores case would leave
        // 'tm' in place and fail this row.
        QTest::newRow("account abbreviation in another case")
            << "2010" << QStringList{"INSERT INTO taikhoan (mataikhoan, chutat, cothesua) VALUES ('111', 'tm', 'K')"}
            << QStringList{"INSERT INTO taikhoan (mataikhoan, chutat, cothesua) VALUES ('111', 'TM', 'K')"} << accounts
            << QStringList({"111/TM"});
        const QStringList stateTarget{"INSERT INTO MLNSNN (muc, tieumuc) VALUES ('1000', '00'), ('100', '01')"};
        const QStringList stateSource{"INSERT INTO MLNSNN (muc, tieumuc) VALUES ('200', '00'), ('2000', '00')"};
        const QString state = "SELECT muc || '/' || tieumuc FROM MLNSNN ORDER BY id";
        // The length of muc decides here: for 2008 the target's 1000 goes and 200 comes in, for
        // 2010 1000 stays and 200 is left out. 2000 arrives in both.
        QTest::newRow("state index 2008") << "2008" << stateTarget << stateSource << state
                                          << QStringList({"100/01", "200/00", "2000/00"});
        QTest::newRow("state index 2010") << "2010" << stateTarget << stateSource << state
                                          << QStringList({"1000/00", "100/01", "2000/00"});
        const QStringList typesTarget{"INSERT INTO loaits (maloaits, cothesua) VALUES ('1', 'K'), ('2', 'C')"};
        const QStringList typesSource{"INSERT INTO loaits (maloaits, cothesua) VALUES ('1', 'K'), ('3', 'K'), ('4', 'C')"};
        const QString types = "SELECT maloaits FROM loaits ORDER BY id";
        // Type 1 comes after 2 because the target's 'K' row is replaced by the source's, which
        // gets a later id. In 2010 the row keeps its place and the source's new 'K' type 3 is not
        // added.
        QTest::newRow("asset types 2008") << "2008" << typesTarget << typesSource << types
                                          << QStringList({"2", "1", "3", "4"});
        QTest::newRow("asset types 2010") << "2010" << typesTarget << typesSource << types
                                          << QStringList({"1", "2", "4"});
        // 'p1' matches 'P1' despite the case, so no second unit appears and M1 stays. 'Ke toan'
        // has an empty code and receives its abbreviation KT instead.
        QTest::newRow("unit codes") << "2010" << QStringList{"INSERT INTO phongban (tenphongban, chutat, maphongban) VALUES ('P1', 'p', 'M1')"}
                                    << QStringList{"INSERT INTO phongban (tenphongban, chutat, maphongban) VALUES ('Ke toan', 'KT', ''), ('p1', 'x', 'X')"}
                                    << "SELECT tenphongban || '/' || maphongban FROM phongban ORDER BY id"
                                    << QStringList({"P1/M1", "Ke toan/KT"});
        // Only 31/01 passes, and its abbreviation 'ca' arrives empty. The others differ from it in
        // dutoan (3), cothesua ('K') and ketoan (0) respectively.
        QTest::newRow("budget items") << "2010" << QStringList{}
                                      << QStringList{"INSERT INTO MLNSCD (muc, tieumuc, chitieu, ketoan, dutoan, cothesua, chutat) VALUES "
                                                     "('31', '01', 'Chi A', 1, 0, 'C', 'ca'), ('32', '00', 'Chi B', 1, 3, 'C', ''),"
                                                     "('33', '00', 'Chi C', 1, 0, 'K', ''), ('34', '00', 'Chi D', 0, 0, 'C', '')"}
                                      << "SELECT muc || '/' || tieumuc || '/' || chutat FROM MLNSCD ORDER BY id"
                                      << QStringList({"31/01/"});
        // ' CD ' with its spaces counts as no name, so the source's name and Thuquy are both
        // taken.
        QTest::newRow("unit without a name") << "2010" << QStringList{"UPDATE thongtinchung SET Tendonvi = ' CD '"}
                                             << QStringList{"UPDATE thongtinchung SET Tendonvi = 'Công đoàn B', Thuquy = 'Lan'"}
                                             << "SELECT Tendonvi || '/' || Thuquy FROM thongtinchung"
                                             << QStringList({"Công đoàn B/Lan"});
        QTest::newRow("unit without a name, in another case")
            << "2010" << QStringList{"UPDATE thongtinchung SET Tendonvi = 'cđ b', Thuquy = 'Lan'"}
            << QStringList{"UPDATE thongtinchung SET Tendonvi = 'CĐ B', Thuquy = 'Lan'"}
            << "SELECT Tendonvi || '/' || Thuquy FROM thongtinchung" << QStringList({"CĐ B/Lan"});
        // A real name in the target blocks the whole record: even the empty Thuquy is not filled
        // with 'Lan'.
        QTest::newRow("unit with a name") << "2010" << QStringList{"UPDATE thongtinchung SET Tendonvi = 'Công đoàn A', Thuquy = ''"}
                                          << QStringList{"UPDATE thongtinchung SET Tendonvi = 'Công đoàn B', Thuquy = 'Lan'"}
                                          << "SELECT Tendonvi || '/' || Thuquy FROM thongtinchung"
                                          << QStringList({"Công đoàn A/"});
    }
    void merge()
    {
        QFETCH(QString, year);
        QFETCH(QStringList, target);
        QFETCH(QStringList, source);
        QFETCH(QString, query);
        QFETCH(QStringList, expected);
        DataSetFixture data;
        MessageRecorder messages;
        // The row's year goes into the target's file name and nowhere else; the source is HT2026
        // in every row.
        const QString to = app().Thumucdulieu + "/HT" + year + ".MDB";
        const QString from = app().Thumucchuongtrinh + "/HT2026.MDB";
        QVERIFY(TestFolder::copyTemplate("HTTKgoc.MDB", to));
        QVERIFY(TestFolder::copyTemplate("HTTKgoc.MDB", from));
        // The template's own catalog rows must go first, or they would show up in the expected
        // lists. thongtinchung is not emptied, since the rows change it with UPDATE, which needs
        // an existing record. db goes out of scope after each file, before the step works on them.
        for (const auto &[file, rows] : {std::pair{to, target}, std::pair{from, source}}) {
            Database db;
            QVERIFY(db.open(file));
            QVERIFY(run(db, QStringList{"DELETE FROM taikhoan", "DELETE FROM MLNSNN", "DELETE FROM loaits",
                                        "DELETE FROM MLNSCD", "DELETE FROM phongban"}
                                + rows));
        }
        int done = 0;
        const StepOutcome o = Nhapbangthamkhao(from, to, 0, done);
        // Checked before the content, so that a failed step reports its own message rather than a
        // list that differs.
        QCOMPARE(o.failure, QString());
        QCOMPARE(column(to, query), expected);
    }
};

QTEST_MAIN(TestImportCatalogs)
#include "tst_importcatalogs.moc"
