#include "ImportTestData.h"
#include "maintenance/import/ImportSteps.h"

#include <QtTest>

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
    void ownCopyAddsNothing_data()
    {
        QTest::addColumn<bool>("vouchers");
        QTest::addColumn<bool>("assets");
        QTest::addColumn<QStringList>("since");
        QTest::addColumn<QString>("told");
        QTest::newRow("first voucher's amount corrected")
            << true << false
            << QStringList{"UPDATE chitietct SET Sotienvnd = 5500000, Strsotienvnd = '5.500' WHERE idct = 1",
                           "UPDATE chungtu SET Strtsovnd = '5.500' WHERE id = 1"}
            << "Dữ liệu kế toán, vật tư (3 chứng từ): 2 chứng từ đã có trong dữ liệu (cùng số, ngày, tài khoản và số "
               "tiền), dữ liệu này đã được nhập trước đây, không nhập lại.";
        QTest::newRow("first voucher deleted")
            << true << false
            << QStringList{"DELETE FROM vattuHH WHERE idct = 1", "DELETE FROM chitietct WHERE idct = 1",
                           "DELETE FROM chungtu WHERE id = 1"}
            << "Dữ liệu kế toán, vật tư (3 chứng từ): 2 chứng từ đã có trong dữ liệu";
        QTest::newRow("first card renamed")
            << true << true << QStringList{"UPDATE TSCD SET tents = 'May in laser' WHERE id = 1"}
            << "Dữ liệu tài sản cố định (3 tài sản): 2 tài sản đã có trong dữ liệu (cùng số hiệu và tên), dữ liệu này "
               "đã được nhập trước đây, không nhập lại.";
        QTest::newRow("no voucher; a balance and a stock corrected, a material added")
            << false << false
            << QStringList{"UPDATE sodudaunam SET sodudaunamvndno = 7000000 WHERE matk = '111'",
                           "UPDATE vattuHHdaunam SET soluongton = 12000, strsoluongton = '12' WHERE tenvtts = 'Giay'",
                           "INSERT INTO vattuHHdaunam (tenkho, tenvtts, soluongton) VALUES ('Kho', 'Muc', 1000)"}
            << "Dữ liệu kế toán, vật tư (4 dòng số dư và tồn kho đầu năm): 4 dòng số dư và tồn kho đầu năm đã có trong "
               "dữ liệu";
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
    }

    // Another unit's file holding a voucher and a card equal to ours: asked with the count, then imported.
    void anotherUnitsDataIsImported_data()
    {
        QTest::addColumn<QString>("ours");
        QTest::addColumn<QString>("question");
        QTest::newRow("first voucher and first card equal to ours")
            << "INSERT INTO chitietct (idct, chitietctid, Sotienvnd) VALUES (9, 1, 4000000), (9, 2, 3000000)"
            << "Dữ liệu kế toán, vật tư (3 chứng từ): 1 chứng từ đã có trong dữ liệu (cùng số, ngày, tài khoản và số "
               "tiền). Nhập thì các chứng từ này có hai lần trong dữ liệu.\nCó nhập dữ liệu kế toán, vật tư không?";
        QTest::newRow("first voucher's number, date and amount text equal, not its lines")
            << "INSERT INTO chitietct (idct, chitietctid, Sotienvnd) VALUES (9, 1, 7000000)"
            << "Có nhập dữ liệu kế toán, vật tư không?";
    }
    void anotherUnitsDataIsImported()
    {
        QFETCH(QString, ours);
        QFETCH(QString, question);
        DataSetFixture data;
        MessageRecorder messages;
        QVERIFY(fillTarget());
        QVERIFY(run(app().DulieuTCCD, {"INSERT INTO chungtu (id, soct, sohieuct, ngayct, ngayctchuan, Strtsovnd, IDloaict) "
                                       "VALUES (9, 9, 'PC01', '05/01/2026', '20260105', '7.000', 2)",
                                       ours}));
        QVERIFY(run(app().DulieuVTTS, {"INSERT INTO TSCD (tents, sohieuts, soluong) VALUES ('O''to', '2-0001', 3000)"}));
        Source src;
        QVERIFY(src.ok);
        int done = 0;
        messages.answers = {"yes", "ok"};
        const StepOutcome cards = NhapdulieuTSCD(src.assets, app().FileVTTS, -1, done);
        QCOMPARE(cards.failure, QString());
        QVERIFY(!cards.alreadyImported);
        QCOMPARE(messages.texts.value(0), "Dữ liệu tài sản cố định (2 tài sản): 1 tài sản đã có trong dữ liệu (cùng số "
                                          "hiệu và tên). Nhập thì các tài sản này có hai lần trong dữ liệu.\nCó nhập "
                                          "dữ liệu tài sản cố định không?");
        QCOMPARE(column(app().FileVTTS, "SELECT tents FROM TSCD ORDER BY id"), QStringList({"May in", "O'to", "O'to", "Ban"}));
        messages.texts.clear();
        messages.answers = {"yes", "yes", "ok", "ok"};
        const StepOutcome vouchers = Nhapdulieuketoan(src.finance, app().FileTCCD, -1, done);
        QCOMPARE(vouchers.failure, QString());
        QVERIFY(!vouchers.alreadyImported);
        QCOMPARE(messages.texts.value(0), question);
        QCOMPARE(column(app().FileTCCD, "SELECT sohieuct FROM chungtu ORDER BY id"), QStringList({"PT01", "PC01", "PC01", "PC02"}));
        QCOMPARE(count(app().FileTCCD, "SELECT count(*) FROM baocaoNSCD"), 3);
    }

    // A file without vouchers that is not a copy of ours: balances come for the keys the target
    // lacks, stock for the items it lacks; the items it holds keep their figures, and that is told.
    void fileWithoutVouchersAddsWhatIsMissing()
    {
        DataSetFixture data;
        MessageRecorder messages;
        QVERIFY(ownData(true));
        Source src;
        QVERIFY(src.ok);
        QVERIFY(onFile(src.finance,
                       {"DELETE FROM chungtu", "DELETE FROM UNC", "DELETE FROM vattuHHdaunam", "DELETE FROM sodudaunam",
                        "INSERT INTO sodudaunam (matk, tendoituong, loaitien, sodudaunamvndno) VALUES "
                        "('111', '', '', 9000000), ('112', '', 'Đồng Việt Nam', 1000000), ('331', 'Cty B', '', 0)",
                        "INSERT INTO vattuHHdaunam (tenkho, tenvtts, masovtts, donvitinh, matk, soluongton, strsoluongton) "
                        "VALUES ('Kho', 'Giay', 'G1', 'Ram', '152', 8000, '8'), ('Kho', 'Muc', 'M1', 'Hop', '152', 3000, '3')"}));
        int done = 0;
        messages.answers = {"yes", "no", "ok"};
        const StepOutcome o = Nhapdulieuketoan(src.finance, app().FileTCCD, -1, done);
        QCOMPARE(o.failure, QString());
        QCOMPARE(messages.texts.value(0),
                 "Dữ liệu kế toán, vật tư (5 dòng số dư và tồn kho đầu năm): 2 dòng số dư và tồn kho đầu năm đã có trong "
                 "dữ liệu (cùng tài khoản, đối tượng, loại tiền hoặc cùng kho, vật tư). Chỉ nhập các dòng chưa có.\nCó "
                 "nhập dữ liệu kế toán, vật tư không?");
        const QString tc = app().FileTCCD;
        QCOMPARE(column(tc, "SELECT matk || '/' || tendoituong || '/' || sodudaunamvndno FROM sodudaunam ORDER BY id"),
                 QStringList({"111//0", "331/Cty A/0", "112//1000000", "331/Cty B/0"}));
        QCOMPARE(column(tc, "SELECT tenvtts || '/' || soluongton FROM vattuHHdaunam ORDER BY id"),
                 QStringList({"Giay/10000", "But/5000", "Muc/3000"}));
        // The stock summary is made from the stock held, not taken from the file.
        QCOMPARE(column(tc, "SELECT tenvtts || '/' || soluongton FROM tonghopvattuHH ORDER BY tenvtts"),
                 QStringList({"But/5000", "Giay/10000", "Muc/3000"}));
        const QString closing = messages.texts.filter("Đã nhập xong dữ liệu kế toán, vật tư!").value(0);
        QVERIFY2(closing.contains("1 số dư đầu năm đã có trong dữ liệu") && closing.contains("Kho - Giay (đang có 10, file nguồn 8)"),
                 qPrintable(closing));
    }
};

QTEST_MAIN(TestImportHeld)
#include "tst_importheld.moc"
