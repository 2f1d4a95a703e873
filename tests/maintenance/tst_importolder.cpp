/*
 * Each slot builds its own data set, sets rows in an older form with SQL, runs one import step or
 * the file check on it, and compares what the written file holds through queries on its path. The
 * two import slots edit a source file, close it and hand its path to Nhapdulieuketoan or
 * NhapdulieuTSCD; idcu then ties a written row to its source id. The third slot takes a current
 * template back to an older layout and has KiemtraMDB upgrade it in place. No state passes from
 * one slot to the next.
 */
#include "ImportTestData.h"
#include "app/DataFileCheck.h"
#include "maintenance/import/ImportSteps.h"

#include <QtTest>

using namespace importtest;

// Data of older layouts converted on import, and the upgrade of older
// finance files for the import's columns.
class TestImportOlder : public QObject {
    Q_OBJECT

private slots:
    void olderReportsAreConverted()
    {
        DataSetFixture data;
        MessageRecorder messages;
        Source src(QStringLiteral("baocaocu"));
        QVERIFY(src.ok);
        Database tc;
        QVERIFY(tc.open(src.finance));
        // The report tables are emptied first so that the fixed ids 1 to 3 are free and the
        // comparisons below can list whole tables. IDdonvi ties each line to its report's id.
        QVERIFY(run(tc, {"DELETE FROM baocaoNSCD", "DELETE FROM chitieuNSCD", "DELETE FROM TonghopbaocaoNSCD",
                         "DELETE FROM chitieutonghopNSCD",
                         "INSERT INTO baocaoNSCD (id, tendonvi, loaidonvi, loaibaocao) VALUES "
                         "(1, 'CD', 'Cơ sở SXKD TW 1', 'Báo cáo quyết toán thu - chi ngân sách công đoàn'),"
                         "(2, 'CD', 'HCSN', 'Báo cáo kết quả hoạt động sự nghiệp có thu'),"
                         "(3, 'CD', 'HCSN', 'Báo cáo tổng hợp quyết toán thu - chi ngân sách công đoàn')",
                         "INSERT INTO chitieuNSCD (IDdonvi, masomuc, masotieumuc) VALUES (1, '03', '00'), (1, '15', '00'),"
                         "(1, 'IV', ''), (1, '22', '01'), (1, '06', '00'), (1, '07', '00'), (2, '01', '00'),"
                         "(3, '37', '00'), (3, '24', '00')",
                         "INSERT INTO TonghopbaocaoNSCD (id, loaibaocao) VALUES (1, 'Báo cáo tổng hợp QT thu - chi 2025'),"
                         "(2, 'Sổ tổng hợp thu chi')",
                         "INSERT INTO chitieutonghopNSCD (IDdonvi, masomuc) VALUES (1, '01'), (2, '02')"}));
        // The step is given a path, not this connection, so the edits must be finished and closed
        // before it runs.
        tc.close();
        int done = 0;
        const StepOutcome o = Nhapdulieuketoan(src.finance, app().FileTCCD, 0, done);
        QCOMPARE(o.failure, QString());
        const QString f = app().FileTCCD;
        // Report 2 is of a kind that is not brought in. The other two gain the code of their form,
        // B07 or B08, and report 1's unit kind is replaced by a newer name while HCSN stays.
        QCOMPARE(column(f, "SELECT idcu, loaidonvi, loaibaocao FROM baocaoNSCD ORDER BY id"),
                 QStringList({"1|Doanh nghiệp Nhà nước|B07-Báo cáo quyết toán thu - chi ngân sách công đoàn",
                              "3|HCSN|B08-Báo cáo tổng hợp quyết toán thu - chi ngân sách công đoàn"}));
        // The join goes through the new report id, so a line left on its source id would show up
        // under the wrong report or not at all. Report 1's six lines come out as four, report 3's
        // 37/00 and 24/00 as 37/01 and 24/02, and report 2's line goes with its report.
        QCOMPARE(column(f, "SELECT p.idcu, masomuc, masotieumuc FROM chitieuNSCD JOIN baocaoNSCD AS p ON p.id = IDdonvi "
                           "ORDER BY chitieuNSCD.rowid"),
                 QStringList({"1|01|01", "1|45|00", "1|06|021", "1|06|022", "3|37|01", "3|24|02"}));
        QCOMPARE(column(f, "SELECT loaibaocao FROM TonghopbaocaoNSCD"), QStringList{"Báo cáo tổng hợp QT thu - chi 2025"});
        QCOMPARE(column(f, "SELECT masomuc FROM chitieutonghopNSCD"), QStringList{"01"});
    }

    void cardsWithoutHistoryGetTheirHistory()
    {
        DataSetFixture data;
        MessageRecorder messages;
        Source src(QStringLiteral("taisancu"), true);
        QVERIFY(src.ok);
        Database ts;
        QVERIFY(ts.open(src.assets));
        // A unit price half way between two thousandths goes to the even one.
        QVERIFY(run(ts, {"UPDATE TSCD SET soluong = 2000, Strsoluong = '2', Nguyengia = 1000001, dongia = 7 WHERE id = 1",
                         "UPDATE TSCD SET Ngayctgiam = '30/06/2026', Ngayctgiamchuan = '20260630', Lydogiam = 'Thanh ly' "
                         "WHERE id = 2"}));
        ts.close();
        int done = 0;
        const StepOutcome o = NhapdulieuTSCD(src.assets, app().FileVTTS, 0, done);
        QCOMPARE(o.failure, QString());
        const QString f = app().FileVTTS;
        // Card 1's price comes from cost over quantity, not from its stored 7: 1000001 / 2 =
        // 500000,5, which goes to 500000. Card 2 has a decrease date, so it also gets a closing
        // row with that date, its year and its Lydogiam.
        QCOMPARE(column(f, "SELECT c.idcu, LoaichitietNGHM, lydotanggiam, nam, ngayct, Dongiatang FROM chitietNGHM AS h "
                           "JOIN TSCD AS c ON c.id = h.IDTSCD ORDER BY c.idcu, h.ngayctchuan"),
                 QStringList({"1|Ghi tăng TS|Nhập TS cũ|2020|01/01/2020|500000",
                              "1|haomonnam|Tính hao mòn TS năm 2025|2025|31/12/2025|0",
                              "2|Ghi tăng TS|Nhập TS cũ|2021|01/01/2021|500000",
                              "2|Ghi giảm GT còn lại|Thanh ly|2026|30/06/2026|0"}));
        // The card keeps its cost 1.000,001, not the 1.000 its rounded unit price gives back.
        QCOMPARE(column(f, "SELECT idcu, Sotienhaomonluyke, Giatriconlai FROM TSCD WHERE idcu > 0 ORDER BY idcu"),
                 QStringList({"1|100000|900001", "2|0|0"}));
    }

    void olderFinanceFileIsUpgraded()
    {
        DataSetFixture data;
        const QString file = app().Thumucdulieu + QStringLiteral("/TCCD2020.MDB");
        QVERIFY(TestFolder::copyTemplate(QStringLiteral("TCCDgoc.MDB"), file));
        {
            // The block closes this connection before KiemtraMDB works on the same file.
            Database db;
            QVERIFY(db.open(file));
            // SQLite refuses to drop a primary key column, so vattuHH is rebuilt through CREATE
            // TABLE AS, which carries over no key or index. Deleting 'a' leaves a gap: 'b' and 'c'
            // sit at rowids 2 and 3.
            QVERIFY(run(db, {"ALTER TABLE chitietct DROP COLUMN IDnguonkinhphino",
                             "ALTER TABLE chitietUNC DROP COLUMN IDnguonkinhphino",
                             "CREATE TABLE v2 AS SELECT * FROM vattuHH", "ALTER TABLE v2 DROP COLUMN ID",
                             "DROP TABLE vattuHH", "ALTER TABLE v2 RENAME TO vattuHH",
                             "INSERT INTO vattuHH (idct, IDchitietct, tenvtts) VALUES (5, 1, 'a'), (6, 2, 'b')",
                             "DELETE FROM vattuHH WHERE tenvtts = 'a'",
                             "INSERT INTO vattuHH (idct, IDchitietct, tenvtts) VALUES (7, 3, 'c')"}));
        }
        QVERIFY(KiemtraMDB(file, QStringLiteral("TC"), QString()));
        // The new ID takes over the rowid, gap included; numbering afresh would give 1 and 2.
        QCOMPARE(column(file, "SELECT ID, idct, tenvtts FROM vattuHH ORDER BY ID"), QStringList({"2|6|b", "3|7|c"}));
        QCOMPARE(count(file, "SELECT count(*) FROM pragma_table_info('chitietUNC') WHERE name = 'IDnguonkinhphino'"), 1);
        // The rebuilt table had no index, so this one can only come from the upgrade.
        QCOMPARE(count(file, "SELECT count(*) FROM sqlite_master WHERE name = 'vattuHH_idct'"), 1);
        Database db;
        QVERIFY(db.open(file));
        // No ID is given, so the upgraded column must number the row itself: 3 + 1 = 4.
        QVERIFY(db.exec("INSERT INTO vattuHH (idct) VALUES (8)"));
        QCOMPARE(db.scalar("SELECT max(ID) FROM vattuHH").toInt(), 4);
    }
};

QTEST_MAIN(TestImportOlder)
#include "tst_importolder.moc"
