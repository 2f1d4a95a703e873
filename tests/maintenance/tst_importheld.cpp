#include "ImportTestData.h"
#include "maintenance/import/ImportSteps.h"

#include <QtTest>

#include <memory>

using namespace importtest;

// Whether a file was imported before is told by how much of it the target
// holds: a copy of the data set's own files made before a correction adds
// nothing; another unit's data that shares a row with ours is imported after
// the user is told; a file without vouchers adds only the balances and stock
// the target lacks.
class TestImportHeld : public QObject {
    Q_OBJECT

    // The data set's own rows: three vouchers with lines, balances, opening stock, three cards.
    static bool ownData(bool vouchers)
    {
        return fillTarget()
               && run(app().DulieuTCCD,
                      {"INSERT INTO chungtu (id, soct, sohieuct, ngayct, ngayctchuan, Strtsovnd, IDloaict) VALUES "
                       "(2, 2, 'PC01', '03/01/2026', '20260103', '2.000', 2), (3, 3, 'PC02', '04/01/2026', '20260104', '1.500', 2)",
                       "INSERT INTO chitietct (id, idct, chitietctid, Matkno, Matkco, Sotienvnd) VALUES "
                       "(2, 2, 1, '6612', '1111', 2000000), (3, 3, 1, '6612', '1111', 1000000), (4, 3, 2, '6613', '1111', 500000)",
                       "INSERT INTO sodudaunam (matk, tendoituong, loaitien, sodudaunamvndco, strsodudaunamvndco) VALUES "
                       "('331', 'Cty A', 'Đồng Việt Nam', 2000000, '2.000')",
                       "INSERT INTO vattuHHdaunam (tenkho, tenvtts, masovtts, donvitinh, matk, soluongton, strsoluongton) VALUES "
                       "('Kho', 'Giay', 'G1', 'Ram', '152', 10000, '10'), ('Kho', 'But', 'B1', 'Cai', '152', 5000, '5')"})
               && (vouchers || run(app().DulieuTCCD, {"DELETE FROM vattuHH", "DELETE FROM chitietct", "DELETE FROM chungtu"}))
               && run(app().DulieuVTTS, {"INSERT INTO TSCD (id, tents, sohieuts, soluong) VALUES "
                                         "(2, 'Ban', '7-0001', 1000), (3, 'Ghe', '7-0002', 1000)"});
    }

    // A copy of the active files as a backup makes it, in a folder of its own.
    static bool ownCopy(const QString &folder)
    {
        AppState &s = app();
        return QDir().mkpath(folder)
               && s.DulieuTCCD.exec(QStringLiteral("VACUUM INTO ?"), {folder + QStringLiteral("/TCCD2026.MDB")})
               && s.DulieuVTTS.exec(QStringLiteral("VACUUM INTO ?"), {folder + QStringLiteral("/VTTS.MDB")});
    }

private slots:
    // A copy that holds only rows the target holds adds nothing and asks nothing, and says the rows are held.
    void ownCopyAddsNothing_data()
    {
        QTest::addColumn<bool>("vouchers");
        QTest::addColumn<bool>("assets");
        QTest::addColumn<QStringList>("since");
        QTest::addColumn<QString>("told");
        QTest::newRow("vouchers, balances and stock as they were")
            << true << false << QStringList{}
            << "Dữ liệu kế toán, vật tư (3 chứng từ, 2 dòng số dư đầu năm, 2 dòng tồn kho đầu năm): 3 chứng từ đã có trong "
               "dữ liệu (cùng số, ngày, tài khoản và số tiền); 2 dòng số dư đầu năm đã có trong dữ liệu (cùng tài khoản, "
               "đối tượng, loại tiền); 2 dòng tồn kho đầu năm đã có trong dữ liệu (cùng kho, vật tư), không nhập lại.";
        QTest::newRow("cards as they were")
            << true << true << QStringList{}
            << "Dữ liệu tài sản cố định (3 tài sản): 3 tài sản đã có trong dữ liệu (cùng số hiệu, tên và ngày ghi tăng), "
               "không nhập lại.";
        QTest::newRow("no voucher; a balance and a stock corrected, a material added")
            << false << false
            << QStringList{"UPDATE sodudaunam SET sodudaunamvndno = 7000000 WHERE matk = '111'",
                           "UPDATE vattuHHdaunam SET soluongton = 12000, strsoluongton = '12' WHERE tenvtts = 'Giay'",
                           "INSERT INTO vattuHHdaunam (tenkho, tenvtts, soluongton) VALUES ('Kho', 'Muc', 1000)"}
            << "Dữ liệu kế toán, vật tư (2 dòng số dư đầu năm, 2 dòng tồn kho đầu năm): 2 dòng số dư đầu năm đã có trong "
               "dữ liệu (cùng tài khoản, đối tượng, loại tiền); 2 dòng tồn kho đầu năm đã có trong dữ liệu (cùng kho, vật "
               "tư), không nhập lại.";
    }
    void ownCopyAddsNothing()
    {
        QFETCH(bool, vouchers);
        QFETCH(bool, assets);
        QFETCH(QStringList, since);
        QFETCH(QString, told);
        DataSetFixture data;
        MessageRecorder messages;
        QVERIFY(ownData(vouchers));
        const QString folder = app().Thumucchuongtrinh + QStringLiteral("/saoluu");
        QVERIFY(ownCopy(folder));
        QVERIFY(run(assets ? app().DulieuVTTS : app().DulieuTCCD, since));
        const QStringList before = targetSnapshot();
        int done = 0;
        const StepOutcome o = assets ? NhapdulieuTSCD(folder + "/VTTS.MDB", app().FileVTTS, -1, done)
                                     : Nhapdulieuketoan(folder + "/TCCD2026.MDB", app().FileTCCD, -1, done);
        QCOMPARE(o.failure, QString());
        QVERIFY(o.alreadyImported);
        QCOMPARE(done, 0);
        QCOMPARE(targetSnapshot(), before);
        QCOMPARE(messages.kinds.filter("yesno"), QStringList());
        QVERIFY2(messages.texts.join('\n').contains(told), qPrintable(messages.texts.join('\n')));
        QCOMPARE(messages.texts.filter("nhập trước đây"), QStringList());
    }

    // A copy of ours that also holds rows we lack (deleted here since, or made on the other
    // machine): asked about those with their count and first numbers, even by a step that asks
    // nothing otherwise; "yes" adds only them, never a held row again, and tells both. A voucher
    // or card changed here since (its number held here) is the same row: never offered, never
    // added beside ours, named apart as left as it is.
    void ownCopyWithRowsWeLack_data()
    {
        QTest::addColumn<bool>("assets");
        QTest::addColumn<QStringList>("here");
        QTest::addColumn<QStringList>("onCopy");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("asked");   // "" when nothing is asked
        QTest::addColumn<QString>("told");
        QTest::addColumn<QStringList>("after");
        const QStringList ours{"PT01", "PC01", "PC02"};
        const QStringList twoNew{
            "INSERT INTO chungtu (id, soct, sohieuct, ngayct, ngayctchuan, Strtsovnd, IDloaict) VALUES "
            "(4, 4, 'PC03', '09/01/2026', '20260109', '1.000', 4), (5, 5, 'PC04', '10/01/2026', '20260110', '2.000', 5)",
            "INSERT INTO chitietct (id, idct, chitietctid, Matkno, Matkco, Sotienvnd) VALUES "
            "(5, 4, 1, '6612', '1111', 1000000), (6, 5, 1, '6612', '1111', 2000000)"};
        const QStringList corrected{"UPDATE chitietct SET Sotienvnd = 5500000, Strsotienvnd = '5.500' WHERE idct = 1",
                                    "UPDATE chungtu SET Strtsovnd = '5.500' WHERE id = 1"};
        const QStringList deleted{"DELETE FROM vattuHH WHERE idct = 1", "DELETE FROM chitietct WHERE idct = 1",
                                  "DELETE FROM chungtu WHERE id = 1"};
        const QString correctedTold = "1 chứng từ đã có số nhưng khác số liệu, giữ nguyên như đang có, không nhập: "
                                      "PT01 02/01/2026";
        const QString renamedTold = "Dữ liệu tài sản cố định (3 tài sản): 2 tài sản đã có trong dữ liệu (cùng số hiệu, tên "
                                    "và ngày ghi tăng), không nhập lại. 1 tài sản đã có số hiệu nhưng khác số liệu, giữ "
                                    "nguyên như đang có, không nhập: 1-0001 May in (đang có 1-0001 May in laser) (tài sản nào khác với "
                                    "tài sản đang có cùng số hiệu thì đổi số hiệu của nó trong file nguồn rồi nhập lại).";
        const QString deletedAsked = "Chưa có trong dữ liệu: 1 chứng từ (PT01 02/01/2026).";
        for (const QString answer : {"yes", "no"}) {
            QTest::addRow("two vouchers made on the other machine, %s", qPrintable(answer))
                << false << QStringList{} << twoNew << answer
                << "Chưa có trong dữ liệu: 2 chứng từ (PC03 09/01/2026; PC04 10/01/2026)."
                << (answer == "yes" ? "đã nhập 2 chứng từ; không nhập lại 3 chứng từ" : "")
                << (answer == "yes" ? QStringList(ours) << "PC03" << "PC04" : ours);
            QTest::addRow("first voucher's amount corrected here, %s", qPrintable(answer))
                << false << corrected << QStringList{} << answer << "" << correctedTold << ours;
            QTest::addRow("first voucher deleted here, %s", qPrintable(answer))
                << false << deleted << QStringList{} << answer << deletedAsked
                << (answer == "yes" ? "đã nhập 1 chứng từ; không nhập lại 2 chứng từ" : "")
                << (answer == "yes" ? QStringList{"PC01", "PC02", "PT01"} : QStringList{"PC01", "PC02"});
            QTest::addRow("first card renamed here, %s", qPrintable(answer))
                << true << QStringList{"UPDATE TSCD SET tents = 'May in laser' WHERE id = 1"} << QStringList{} << answer << ""
                << renamedTold << QStringList{"May in laser", "Ban", "Ghe"};
        }
    }
    void ownCopyWithRowsWeLack()
    {
        QFETCH(bool, assets);
        QFETCH(QStringList, here);
        QFETCH(QStringList, onCopy);
        QFETCH(QString, answer);
        QFETCH(QString, asked);
        QFETCH(QString, told);
        QFETCH(QStringList, after);
        DataSetFixture data;
        MessageRecorder messages;
        QVERIFY(ownData(true));
        const QString folder = app().Thumucchuongtrinh + QStringLiteral("/saoluu");
        QVERIFY(ownCopy(folder));
        QVERIFY(run(assets ? app().DulieuVTTS : app().DulieuTCCD, here));
        QVERIFY(onFile(folder + "/TCCD2026.MDB", onCopy));
        const QStringList before = targetSnapshot();
        int done = 0;
        messages.answers = {answer};
        // Silent, as the import of a whole folder runs it: asked all the same.
        const StepOutcome o = assets ? NhapdulieuTSCD(folder + "/VTTS.MDB", app().FileVTTS, 0, done)
                                     : Nhapdulieuketoan(folder + "/TCCD2026.MDB", app().FileTCCD, 0, done);
        QCOMPARE(o.failure, QString());
        QCOMPARE(messages.kinds.filter("yesno").size(), asked.isEmpty() ? 0 : 1);
        QVERIFY2(messages.texts.value(0).contains(asked), qPrintable(messages.texts.value(0)));
        const QString target = assets ? app().FileVTTS : app().FileTCCD;
        QCOMPARE(column(target, assets ? "SELECT tents FROM TSCD ORDER BY id" : "SELECT sohieuct FROM chungtu ORDER BY id"), after);
        // Never a voucher number twice, nor a card number.
        QCOMPARE(count(target, assets ? "SELECT count(*) FROM (SELECT 1 FROM TSCD GROUP BY sohieuts HAVING count(*) > 1)"
                                      : "SELECT count(*) FROM (SELECT 1 FROM chungtu GROUP BY sohieuct HAVING count(*) > 1)"),
                 0);
        QVERIFY2(o.notes.join('\n').contains(told), qPrintable(o.notes.join('\n')));
        if (answer == QLatin1String("no") || asked.isEmpty()) {
            QCOMPARE(targetSnapshot(), before);
            QVERIFY(!o.imported);
            QCOMPARE(done, 0);
            return;
        }
        QVERIFY(o.imported);
        // Lines of held vouchers are not doubled either.
        QCOMPARE(count(target, "SELECT count(*) FROM chitietct"), count(folder + "/TCCD2026.MDB", "SELECT count(*) FROM chitietct"));
    }

    // A copy of ours mixing every kind of row: a voucher and a card changed here, a voucher and a
    // card deleted here, rows made on the other machine since, rows as they are. The question
    // names the changed ones apart; "yes" adds the rows we lack once and leaves the changed ones as
    // they are here (a returned voucher's line names our renamed card); "no" adds nothing. The same
    // file again adds nothing and asks nothing.
    void mixedOwnCopy_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::newRow("yes") << "yes";
        QTest::newRow("no") << "no";
    }
    void mixedOwnCopy()
    {
        QFETCH(QString, answer);
        DataSetFixture data;
        MessageRecorder messages;
        QVERIFY(ownData(true));
        // PC02's first line names the card "May in" by its key.
        QVERIFY(run(app().DulieuVTTS, {"UPDATE TSCD SET IDCTtang = id, Ngaycttangchuan = '2025010' || id"}));
        QVERIFY(run(app().DulieuTCCD, {"UPDATE chitietct SET IDTSCD = 1 WHERE idct = 3 AND chitietctid = 1"}));
        const QString folder = app().Thumucchuongtrinh + QStringLiteral("/saoluu");
        QVERIFY(ownCopy(folder));
        // Here since: PT01's amount corrected, PC02 deleted; "May in" renamed, "Ghe" deleted.
        QVERIFY(run(app().DulieuTCCD, {"UPDATE chitietct SET Sotienvnd = 5500000 WHERE idct = 1",
                                       "DELETE FROM chitietct WHERE idct = 3", "DELETE FROM chungtu WHERE id = 3"}));
        QVERIFY(run(app().DulieuVTTS, {"UPDATE TSCD SET tents = 'May in laser' WHERE id = 1", "DELETE FROM TSCD WHERE id = 3"}));
        // On the other machine since: a voucher and a card.
        QVERIFY(onFile(folder + "/TCCD2026.MDB",
                       {"INSERT INTO chungtu (id, soct, sohieuct, ngayct, ngayctchuan, Strtsovnd, IDloaict) VALUES "
                        "(4, 4, 'PC03', '09/01/2026', '20260109', '1.000', 4)",
                        "INSERT INTO chitietct (id, idct, chitietctid, Matkno, Matkco, Sotienvnd) VALUES (5, 4, 1, '6612', '1111', 1000000)"}));
        QVERIFY(onFile(folder + "/VTTS.MDB", {"INSERT INTO TSCD (id, tents, sohieuts, soluong, IDCTtang, Ngaycttangchuan) "
                                              "VALUES (4, 'Tu', '7-0003', 1000, 4, '20260105')"}));
        const QStringList before = targetSnapshot();
        int done = 0;
        messages.answers = {answer};
        const StepOutcome cards = NhapdulieuTSCD(folder + "/VTTS.MDB", app().FileVTTS, -1, done);
        QCOMPARE(cards.failure, QString());
        QCOMPARE(messages.texts.value(0),
                 "Dữ liệu tài sản cố định (4 tài sản): 1 tài sản đã có trong dữ liệu (cùng số hiệu, tên và ngày ghi tăng), "
                 "không nhập lại. 1 tài sản là cùng một tài sản với tài sản đang có nhưng khác số hiệu, tên hoặc số liệu, giữ "
                 "nguyên như đang có, không nhập: 1-0001 May in 01/01/2025 (đang có 1-0001 May in laser 01/01/2025). Chưa có "
                 "trong dữ liệu: 2 tài sản (7-0002 Ghe; 7-0003 "
                 "Tu).\nCó nhập các dữ liệu chưa có này không?");
        messages.texts.clear();
        messages.answers = {answer};
        const StepOutcome vouchers = Nhapdulieuketoan(folder + "/TCCD2026.MDB", app().FileTCCD, -1, done);
        QCOMPARE(vouchers.failure, QString());
        QVERIFY2(messages.texts.value(0).startsWith(
                     "Dữ liệu kế toán, vật tư (4 chứng từ, 2 dòng số dư đầu năm, 2 dòng tồn kho đầu năm): 1 chứng từ đã có "
                     "trong dữ liệu (cùng số, ngày, tài khoản và số tiền); 2 dòng số dư đầu năm đã có trong dữ liệu (cùng tài "
                     "khoản, đối tượng, loại tiền); 2 dòng tồn kho đầu năm đã có trong dữ liệu (cùng kho, vật tư), không nhập "
                     "lại. 1 chứng từ đã có số nhưng khác số liệu, giữ nguyên như đang có, không nhập: PT01 02/01/2026 "
                     "(muốn nhập các chứng từ này: chứng từ khác chỉ trùng số thì đổi số chứng từ trong file nguồn rồi nhập "
                     "lại; chứng từ đã sửa ở file nguồn thì xoá chứng từ đang có ở đây rồi nhập lại). "
                     "Chưa có trong dữ liệu: 2 chứng từ (PC02 04/01/2026; PC03 09/01/2026)."),
                 qPrintable(messages.texts.value(0)));
        if (answer == QLatin1String("no")) {
            QCOMPARE(targetSnapshot(), before);
            QCOMPARE(done, 0);
            return;
        }
        QCOMPARE(column(app().FileVTTS, "SELECT tents FROM TSCD ORDER BY id"), QStringList({"May in laser", "Ban", "Ghe", "Tu"}));
        QCOMPARE(column(app().FileTCCD, "SELECT sohieuct || ' ' || ngayct FROM chungtu ORDER BY id"),
                 QStringList({"PT01 02/01/2026", "PC01 03/01/2026", "PC02 04/01/2026", "PC03 09/01/2026"}));
        QCOMPARE(column(app().FileTCCD, "SELECT group_concat(Sotienvnd) FROM chitietct WHERE idct = 1"), QStringList{"5500000"});
        QCOMPARE(cardsOfLines("PC02"), QStringList({"May in laser", "-"}));
        QVERIFY2(messages.texts.value(1).contains("1 chứng từ đã có số nhưng khác số liệu, giữ nguyên như đang có, "
                                                  "không nhập: PT01 02/01/2026"),
                 qPrintable(messages.texts.value(1)));
        // The same file again: nothing to add, nothing asked.
        messages.texts.clear();
        messages.kinds.clear();
        const QStringList imported = targetSnapshot();
        NhapdulieuTSCD(folder + "/VTTS.MDB", app().FileVTTS, -1, done);
        Nhapdulieuketoan(folder + "/TCCD2026.MDB", app().FileTCCD, -1, done);
        QCOMPARE(messages.kinds.filter("yesno"), QStringList());
        QCOMPARE(targetSnapshot(), imported);
        QVERIFY2(messages.texts.join('\n').contains("1 tài sản là cùng một tài sản với tài sản đang có nhưng khác số hiệu"),
                 qPrintable(messages.texts.join('\n')));
    }

    // Another machine's file holding a voucher and a card equal to ours: asked with the count, and
    // "yes" imports only the others; a voucher of our number with other lines, or a card of our
    // number bought on another day, is never added beside ours: named with ours, left as it is.
    void anotherUnitsDataIsImported_data()
    {
        QTest::addColumn<QString>("ours");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QStringList>("vouchers");
        QTest::addColumn<int>("lines");
        QTest::newRow("first voucher equal to ours")
            << "INSERT INTO chitietct (idct, chitietctid, Sotienvnd) VALUES (9, 1, 4000000), (9, 2, 3000000)"
            << "Dữ liệu kế toán, vật tư (2 chứng từ, 1 ủy nhiệm chi, 1 dòng số dư đầu năm, 1 dòng tồn kho đầu năm): 1 chứng "
               "từ đã có trong dữ liệu (cùng số, ngày, tài khoản và số tiền), không nhập lại. Chưa có trong dữ liệu: 1 chứng "
               "từ (PC02 06/01/2026), 1 ủy nhiệm chi (UNC01 08/01/2026), 1 dòng số dư đầu năm (112), 1 dòng tồn kho đầu năm "
               "(Muc in).\nCó nhập các dữ liệu chưa có này không?"
            << QStringList{"PT01", "PC01", "PC02"} << 4;
        QTest::newRow("first voucher's number, date and amount text equal, not its lines")
            << "INSERT INTO chitietct (idct, chitietctid, Sotienvnd) VALUES (9, 1, 7000000)"
            << "Dữ liệu kế toán, vật tư (2 chứng từ, 1 ủy nhiệm chi, 1 dòng số dư đầu năm, 1 dòng tồn kho đầu năm): 1 chứng "
               "từ đã có số nhưng khác số liệu, giữ nguyên như đang có, không nhập: PC01 05/01/2026 (muốn nhập các chứng từ "
               "này: chứng từ khác chỉ trùng số thì đổi số chứng từ trong file nguồn rồi nhập lại; chứng từ đã sửa ở file "
               "nguồn thì xoá chứng từ đang có ở đây rồi nhập lại). Chưa có trong dữ "
               "liệu: 1 chứng từ (PC02 06/01/2026), 1 ủy nhiệm chi (UNC01 08/01/2026), 1 dòng số dư đầu năm (112), 1 dòng tồn "
               "kho đầu năm (Muc in).\nCó nhập các dữ liệu chưa có này không?"
            << QStringList{"PT01", "PC01", "PC02"} << 3;
    }
    void anotherUnitsDataIsImported()
    {
        QFETCH(QString, ours);
        QFETCH(QString, question);
        QFETCH(QStringList, vouchers);
        QFETCH(int, lines);
        DataSetFixture data;
        MessageRecorder messages;
        QVERIFY(fillTarget());
        QVERIFY(run(app().DulieuTCCD, {"INSERT INTO chungtu (id, soct, sohieuct, ngayct, ngayctchuan, Strtsovnd, IDloaict) "
                                       "VALUES (9, 9, 'PC01', '05/01/2026', '20260105', '7.000', 2)",
                                       ours}));
        // Our "O'to" is the file's card, its figures and history; our "Ban" has its number and name, bought on another day.
        QVERIFY(run(app().DulieuVTTS, {"INSERT INTO TSCD (tents, sohieuts, soluong, Nguyengia, Ngaycttangchuan) VALUES "
                                       "('O''to', '2-0001', 3000, 1000000, '20200101'), ('Ban', '7-0001', 2000, 0, '20150601')",
                                       "INSERT INTO chitietNGHM (IDTSCD, ngayct, ngayctchuan, LoaichitietNGHM, soluongtang, "
                                       "Nguyengiatang) VALUES (2, '01/01/2020', '20200101', 'Ghi tăng TS', 3000, 1000000)"}));
        Source src;
        QVERIFY(src.ok);
        int done = 0;
        messages.answers = {"yes", "ok"};
        const StepOutcome cards = NhapdulieuTSCD(src.assets, app().FileVTTS, -1, done);
        QCOMPARE(cards.failure, QString());
        // Every card of the file is held here: nothing asked, nothing added.
        QVERIFY(cards.alreadyImported);
        QCOMPARE(messages.kinds, QStringList{"ok"});
        QCOMPARE(messages.texts.value(0), "Dữ liệu tài sản cố định (2 tài sản): 1 tài sản đã có trong dữ liệu (cùng số "
                                          "hiệu, tên và ngày ghi tăng), không nhập lại. 1 tài sản đã có số hiệu nhưng khác "
                                          "số liệu, giữ nguyên như đang có, không nhập: 7-0001 Ban 01/01/2021 (đang có "
                                          "7-0001 Ban 01/06/2015) (tài sản nào khác với tài sản đang có cùng số hiệu thì "
                                          "đổi số hiệu của nó trong file nguồn rồi nhập lại).");
        QCOMPARE(column(app().FileVTTS, "SELECT tents || '/' || Ngaycttangchuan FROM TSCD ORDER BY id"),
                 QStringList({"May in/", "O'to/20200101", "Ban/20150601"}));
        messages.texts.clear();
        messages.answers = {"yes", "yes", "ok", "ok"};
        const StepOutcome o = Nhapdulieuketoan(src.finance, app().FileTCCD, -1, done);
        QCOMPARE(o.failure, QString());
        QVERIFY(!o.alreadyImported);
        QCOMPARE(messages.texts.value(0), question);
        QCOMPARE(column(app().FileTCCD, "SELECT sohieuct FROM chungtu ORDER BY id"), vouchers);
        QCOMPARE(count(app().FileTCCD, "SELECT count(*) FROM chitietct"), lines);
        QCOMPARE(count(app().FileTCCD, "SELECT count(*) FROM baocaoNSCD"), 3);
    }

    // A voucher or card whose number is held here with another date (corrected here since the
    // copy was taken, or another machine's row that only shares our number) is never added beside
    // ours, whatever the answer: named with ours and left out, with its material movements or
    // history rows. "yes" adds the rows we lack; the same file again, answered "yes", adds nothing
    // more, and no number is ever held twice.
    void numberHeldHereIsNeverAddedAgain_data()
    {
        QTest::addColumn<bool>("assets");
        QTest::addColumn<bool>("own");           // a copy of our files, or another machine's
        QTest::addColumn<QStringList>("here");   // on our file
        QTest::addColumn<QStringList>("there");  // on the file imported
        QTest::addColumn<QString>("kept");       // the row left out, named with ours
        QTest::addColumn<QString>("fresh");      // the rows we lack
        QTest::addColumn<QStringList>("after");  // ours after "yes"
        QTest::addColumn<int>("details");        // movements (history rows) after "yes"
        for (const QString answer : {"yes", "no"}) {
            // Ours: PT01 (a movement), PC01, PC02; the copy adds PC03 with a movement: 1 + 1.
            QTest::addRow("voucher's date corrected here, %s", qPrintable(answer))
                << false << true << QStringList{"UPDATE chungtu SET ngayct = '09/01/2026', ngayctchuan = '20260109' WHERE id = 1"}
                << QStringList{"INSERT INTO chungtu (id, soct, sohieuct, ngayct, ngayctchuan, Strtsovnd, IDloaict) VALUES "
                               "(4, 4, 'PC03', '09/01/2026', '20260109', '1.000', 4)",
                               "INSERT INTO chitietct (id, idct, chitietctid, Matkno, Matkco, Sotienvnd) VALUES "
                               "(5, 4, 1, '152', '1111', 1000000)",
                               "INSERT INTO vattuHH (idct, IDchitietct, tenvtts) VALUES (4, 1, 'Muc')"}
                << "1 chứng từ đã có số nhưng khác số liệu, giữ nguyên như đang có, không nhập: PT01 02/01/2026 (đang có "
                   "PT01 09/01/2026)"
                << "Chưa có trong dữ liệu: 1 chứng từ (PC03 09/01/2026)."
                << QStringList{"PT01 09/01/2026", "PC01 03/01/2026", "PC02 04/01/2026", "PC03 09/01/2026"} << 2;
            // Ours: May in (2 history rows), Ban, Ghe; the copy adds Tu with a history row: 2 + 1.
            QTest::addRow("card's increase date corrected here, %s", qPrintable(answer))
                << true << true
                << QStringList{"UPDATE TSCD SET Ngaycttang = '05/01/2026', Ngaycttangchuan = '20260105' WHERE id = 1"}
                << QStringList{"UPDATE TSCD SET Ngaycttang = '02/01/2026', Ngaycttangchuan = '20260102' WHERE id = 1",
                               "INSERT INTO TSCD (id, tents, sohieuts, soluong, Ngaycttang, Ngaycttangchuan) VALUES "
                               "(4, 'Tu', '7-0003', 1000, '05/01/2026', '20260105')",
                               "INSERT INTO chitietNGHM (IDTSCD, ngayctchuan) VALUES (4, '20260105')"}
                << "1 tài sản đã có số hiệu nhưng khác số liệu, giữ nguyên như đang có, không nhập: 1-0001 May in 02/01/2026 "
                   "(đang có 1-0001 May in 05/01/2026)"
                << "Chưa có trong dữ liệu: 1 tài sản (7-0003 Tu)."
                << QStringList{"1-0001 05/01/2026", "7-0001", "7-0002", "7-0003 05/01/2026"} << 3;
            // Ours: PT01 (a movement) and a PC01 of our own; the file's PC01 and its movement stay out: 1.
            QTest::addRow("another machine's voucher of our number, %s", qPrintable(answer))
                << false << false
                << QStringList{"INSERT INTO chungtu (id, soct, sohieuct, ngayct, ngayctchuan, Strtsovnd, IDloaict) VALUES "
                               "(9, 9, 'PC01', '20/01/2026', '20260120', '5.000', 2)",
                               "INSERT INTO chitietct (idct, chitietctid, Sotienvnd) VALUES (9, 1, 5000000)"}
                << QStringList{}
                << "1 chứng từ đã có số nhưng khác số liệu, giữ nguyên như đang có, không nhập: PC01 05/01/2026 (đang có "
                   "PC01 20/01/2026)"
                << "Chưa có trong dữ liệu: 1 chứng từ (PC02 06/01/2026), 1 ủy nhiệm chi (UNC01 08/01/2026)"
                << QStringList{"PT01 02/01/2026", "PC01 20/01/2026", "PC02 06/01/2026"} << 1;
            // Ours: May in (2 history rows) and a Xe numbered 2-0001 (1); the file's Ban comes with its row: 2 + 1 + 1.
            QTest::addRow("another machine's card of our number, %s", qPrintable(answer))
                << true << false
                << QStringList{"INSERT INTO TSCD (id, tents, sohieuts, soluong, Ngaycttang, Ngaycttangchuan) VALUES "
                               "(5, 'Xe', '2-0001', 1000, '01/06/2015', '20150601')",
                               "INSERT INTO chitietNGHM (IDTSCD, ngayctchuan) VALUES (5, '20150601')"}
                << QStringList{}
                << "1 tài sản đã có số hiệu nhưng khác số liệu, giữ nguyên như đang có, không nhập: 2-0001 O'to 01/01/2020 "
                   "(đang có 2-0001 Xe 01/06/2015)"
                << "Chưa có trong dữ liệu: 1 tài sản (7-0001 Ban)."
                << QStringList{"1-0001", "2-0001 01/06/2015", "7-0001 01/01/2021"} << 4;
        }
    }
    void numberHeldHereIsNeverAddedAgain()
    {
        QFETCH(bool, assets);
        QFETCH(bool, own);
        QFETCH(QStringList, here);
        QFETCH(QStringList, there);
        QFETCH(QString, kept);
        QFETCH(QString, fresh);
        QFETCH(QStringList, after);
        QFETCH(int, details);
        const bool yes = QString::fromLatin1(QTest::currentDataTag()).endsWith(QLatin1String("yes"));
        DataSetFixture data;
        MessageRecorder messages;
        QString file;
        std::unique_ptr<Source> src;
        if (own) {
            QVERIFY(ownData(true));
            const QString folder = app().Thumucchuongtrinh + QStringLiteral("/saoluu");
            QVERIFY(ownCopy(folder));
            file = folder + (assets ? "/VTTS.MDB" : "/TCCD2026.MDB");
        } else {
            QVERIFY(fillTarget());
            src = std::make_unique<Source>();
            QVERIFY(src->ok);
            file = assets ? src->assets : src->finance;
        }
        QVERIFY(run(assets ? app().DulieuVTTS : app().DulieuTCCD, here));
        QVERIFY(onFile(file, there));
        const QString target = assets ? app().FileVTTS : app().FileTCCD;
        const QString rows = assets ? "SELECT trim(sohieuts || ' ' || coalesce(Ngaycttang, '')) FROM TSCD ORDER BY id"
                                    : "SELECT sohieuct || ' ' || ngayct FROM chungtu ORDER BY id";
        const QString detail = assets ? "SELECT count(*) FROM chitietNGHM" : "SELECT count(*) FROM vattuHH";
        const QString twice = assets ? "SELECT count(*) FROM (SELECT 1 FROM TSCD GROUP BY sohieuts HAVING count(*) > 1)"
                                     : "SELECT count(*) FROM (SELECT 1 FROM chungtu GROUP BY sohieuct HAVING count(*) > 1)";
        const QStringList ours = column(target, rows);
        const qint64 ourDetails = count(target, detail);
        const auto importFile = [&](const QStringList &answers) {
            messages.texts.clear();
            messages.kinds.clear();
            messages.answers = answers;
            int done = 0;
            return assets ? NhapdulieuTSCD(file, app().FileVTTS, -1, done) : Nhapdulieuketoan(file, app().FileTCCD, -1, done);
        };

        const StepOutcome first = importFile({yes ? "yes" : "no"});
        QCOMPARE(first.failure, QString());
        QCOMPARE(messages.kinds.value(0), QStringLiteral("yesno"));
        // Each row kept out is told with how to bring it in.
        const QString wayOut = assets ? " (tài sản nào khác với tài sản đang có cùng số hiệu thì đổi số hiệu của nó trong file "
                                        "nguồn rồi nhập lại)"
                                      : " (muốn nhập các chứng từ này: chứng từ khác chỉ trùng số thì đổi số chứng từ trong "
                                        "file nguồn rồi nhập lại; chứng từ đã sửa ở file nguồn thì xoá chứng từ đang có ở đây "
                                        "rồi nhập lại)";
        QVERIFY2(messages.texts.value(0).contains(kept + wayOut + ". " + fresh), qPrintable(messages.texts.value(0)));
        QCOMPARE(count(target, twice), 0);
        QCOMPARE(column(target, rows), yes ? after : ours);
        QCOMPARE(count(target, detail), yes ? qint64(details) : ourDetails);
        if (yes)
            QVERIFY2(first.notes.join('\n').contains(kept), qPrintable(first.notes.join('\n')));

        // Again, "yes" to what is asked: after "yes" nothing is left to ask or add.
        const QStringList before = targetSnapshot();
        const StepOutcome second = importFile(yes ? QStringList{} : QStringList{"yes"});
        QCOMPARE(second.failure, QString());
        QCOMPARE(count(target, twice), 0);
        QCOMPARE(column(target, rows), after);
        QCOMPARE(count(target, detail), qint64(details));
        QVERIFY2(messages.texts.join('\n').contains(kept), qPrintable(messages.texts.join('\n')));
        if (yes) {
            QCOMPARE(targetSnapshot(), before);
            QCOMPARE(messages.texts.filter(fresh), QStringList());
        }
    }

    // A file without vouchers: balances come for the keys the target lacks, stock for the items
    // it lacks; those it holds keep their figures and are named with ours and the file's. Mostly
    // held, it is asked about even when the step asks nothing; wholly held, it says so.
    void fileWithoutVouchersAddsWhatIsMissing_data()
    {
        QTest::addColumn<int>("ask");
        QTest::addColumn<QStringList>("balances");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<QString>("kept");
        QTest::newRow("a few held, asked")
            << -1
            << QStringList{"('111', '', '', 9000000, 0)", "('112', '', 'Đồng Việt Nam', 1000000, 0)", "('331', 'Cty B', '', 0, 0)"}
            << "Dữ liệu kế toán, vật tư (3 dòng số dư đầu năm, 2 dòng tồn kho đầu năm): 1 dòng số dư đầu năm đã có trong "
               "dữ liệu (cùng tài khoản, đối tượng, loại tiền); 1 dòng tồn kho đầu năm đã có trong dữ liệu (cùng kho, vật "
               "tư), không nhập lại. Chưa có trong dữ liệu: 2 dòng số dư đầu năm (112; 331 - Cty B), 1 dòng tồn kho đầu năm "
               "(Kho - Muc).\nCó nhập các dữ liệu chưa có này không?"
            << QStringList{"111//0", "331/Cty A/0", "112//1000000", "331/Cty B/0"}
            << "1 số dư đầu năm đã có trong dữ liệu (cùng tài khoản, đơn vị, đối tượng, loại tiền, nguồn kinh phí, ngân hàng "
               "và mục), không nhập lại, giữ số đang có: 111 (đang có 0, file nguồn Nợ 9.000)";
        QTest::newRow("mostly our accounts, silent")
            << 0
            << QStringList{"('111', '', '', 9000000, 0)", "('331', 'Cty A', '', 0, 2500000)", "('3388', '', '', 0, 400000)"}
            << "Chưa có trong dữ liệu: 1 dòng số dư đầu năm (3388), 1 dòng tồn kho đầu năm (Kho - Muc)."
            << QStringList{"111//0", "331/Cty A/0", "3388//0"}
            << "2 số dư đầu năm đã có trong dữ liệu (cùng tài khoản, đơn vị, đối tượng, loại tiền, nguồn kinh phí, ngân hàng "
               "và mục), không nhập lại, giữ số đang có: 111 (đang có 0, file nguồn Nợ 9.000); 331 - Cty A (đang có Có "
               "2.000, file nguồn Có 2.500)";
    }
    void fileWithoutVouchersAddsWhatIsMissing()
    {
        QFETCH(int, ask);
        QFETCH(QStringList, balances);
        QFETCH(QString, question);
        QFETCH(QStringList, after);
        QFETCH(QString, kept);
        DataSetFixture data;
        MessageRecorder messages;
        QVERIFY(ownData(true));
        Source src;
        QVERIFY(src.ok);
        QVERIFY(onFile(src.finance,
                       {"DELETE FROM chungtu", "DELETE FROM UNC", "DELETE FROM vattuHHdaunam", "DELETE FROM sodudaunam",
                        "INSERT INTO sodudaunam (matk, tendoituong, loaitien, sodudaunamvndno, sodudaunamvndco) VALUES "
                            + balances.join(", "),
                        "INSERT INTO vattuHHdaunam (tenkho, tenvtts, masovtts, donvitinh, matk, soluongton, strsoluongton) "
                        "VALUES ('Kho', 'Giay', 'G1', 'Ram', '152', 8000, '8'), ('Kho', 'Muc', 'M1', 'Hop', '152', 3000, '3')"}));
        int done = 0;
        messages.answers = {"yes", "no", "ok"};
        const StepOutcome o = Nhapdulieuketoan(src.finance, app().FileTCCD, ask, done);
        QCOMPARE(o.failure, QString());
        QVERIFY2(messages.texts.value(0).contains(question), qPrintable(messages.texts.value(0)));
        const QString tc = app().FileTCCD;
        QCOMPARE(column(tc, "SELECT matk || '/' || tendoituong || '/' || sodudaunamvndno FROM sodudaunam ORDER BY id"), after);
        QCOMPARE(column(tc, "SELECT tenvtts || '/' || soluongton FROM vattuHHdaunam ORDER BY id"),
                 QStringList({"Giay/10000", "But/5000", "Muc/3000"}));
        // The stock summary is made from the stock held, not taken from the file.
        QCOMPARE(column(tc, "SELECT tenvtts || '/' || soluongton FROM tonghopvattuHH ORDER BY tenvtts"),
                 QStringList({"But/5000", "Giay/10000", "Muc/3000"}));
        const QString closing = o.notes.join('\n');
        QVERIFY2(closing.contains(kept) && closing.contains("Kho - Giay (đang có 10, file nguồn 8)"), qPrintable(closing));
        QVERIFY2(closing.contains("đã nhập " + QString::number(after.size() - 2) + " dòng số dư đầu năm, 1 dòng tồn kho đầu năm"),
                 qPrintable(closing));
        if (ask)
            QVERIFY(messages.texts.filter("Đã nhập xong dữ liệu kế toán, vật tư!").value(0).contains(kept));
        // The same file again: every row is held now, and it is told as held.
        messages.texts.clear();
        const QStringList before = targetSnapshot();
        const StepOutcome again = Nhapdulieuketoan(src.finance, app().FileTCCD, -1, done);
        QVERIFY(again.alreadyImported);
        QCOMPARE(targetSnapshot(), before);
        QVERIFY2(messages.texts.join('\n').contains("Dữ liệu kế toán, vật tư (3 dòng số dư đầu năm, 2 dòng tồn kho đầu năm): 3 "
                                                   "dòng số dư đầu năm đã có trong dữ liệu"),
                 qPrintable(messages.texts.join('\n')));
        QCOMPARE(messages.texts.filter("nhập trước đây"), QStringList());
    }

    // Balances left out are named five at most, then "...".
    void manyHeldBalancesNamedFive()
    {
        DataSetFixture data;
        MessageRecorder messages;
        QStringList ours, theirs;
        for (int a = 111; a <= 117; ++a) {
            ours << QStringLiteral("('%1', 'Đồng Việt Nam', %2)").arg(a).arg(a * 1000);
            theirs << QStringLiteral("('%1', '', 0)").arg(a);
        }
        theirs << "('3388', '', 5000)";
        QVERIFY(run(app().DulieuTCCD, {"INSERT INTO sodudaunam (matk, loaitien, sodudaunamvndno) VALUES " + ours.join(", ")}));
        Source src;
        QVERIFY(src.ok);
        QVERIFY(onFile(src.finance, {"DELETE FROM chungtu", "DELETE FROM UNC", "DELETE FROM vattuHHdaunam", "DELETE FROM sodudaunam",
                                     "INSERT INTO sodudaunam (matk, loaitien, sodudaunamvndno) VALUES " + theirs.join(", ")}));
        int done = 0;
        messages.answers = {"yes"};
        const StepOutcome o = Nhapdulieuketoan(src.finance, app().FileTCCD, 0, done);
        QCOMPARE(o.failure, QString());
        QVERIFY2(messages.texts.value(0).contains("Chưa có trong dữ liệu: 1 dòng số dư đầu năm (3388)."), qPrintable(messages.texts.value(0)));
        QCOMPARE(count(app().FileTCCD, "SELECT count(*) FROM sodudaunam"), 8);
        QVERIFY2(o.notes.join('\n').contains("7 số dư đầu năm đã có trong dữ liệu (cùng tài khoản, đơn vị, đối tượng, loại tiền, "
                                             "nguồn kinh phí, ngân hàng và mục), không nhập lại, giữ số đang có: 111 (đang có Nợ "
                                             "111, file nguồn 0); 112 (đang có Nợ 112, file nguồn 0); 113 (đang có Nợ 113, file "
                                             "nguồn 0); 114 (đang có Nợ 114, file nguồn 0); 115 (đang có Nợ 115, file nguồn 0); "
                                             "...\n"),
                 qPrintable(o.notes.join('\n')));
    }
};

QTEST_MAIN(TestImportHeld)
#include "tst_importheld.moc"
