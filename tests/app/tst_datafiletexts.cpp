/*
 * Checks that the first KiemtraMDB of an older finance file replaces NULL by an empty text in
 * chosen columns, leaves NULL elsewhere, and marks the file so that the work is not repeated. The
 * test writes rows with NULLs, runs the check, counts the converted rows, then checks again and
 * compares the file's time.
 */
#include "TestFolder.h"

#include "app/DataFileCheck.h"
#include "app/Startup.h"
#include "platform/db/Database.h"
#include "session/AppState.h"

#include <QFileInfo>
#include <QtTest>

#include <memory>

// The data-file check of an older finance file turns NULL into '' in the
// text columns the ledgers group and match on, once per file.
class TestDataFileTexts : public QObject {
    Q_OBJECT
private slots:
    void init();
    void olderFinanceFileGetsEmptyTexts();

private:
    std::unique_ptr<TestFolder> m_folder;
    std::unique_ptr<MessageRecorder> m_messages;
};

void TestDataFileTexts::init()
{
    m_folder = std::make_unique<TestFolder>();
    QVERIFY(m_folder->isValid());
    m_messages = std::make_unique<MessageRecorder>();
    initRunState();
}

void TestDataFileTexts::olderFinanceFileGetsEmptyTexts()
{
    const QString path = m_folder->data() + "/TCCD2013.MDB";
    QVERIFY(m_folder->copyTemplate("TCCDgoc.MDB", path));
    {
        Database db;
        QVERIFY(db.open(path));
        // The NULLs are written explicitly into the columns to be converted, in four tables with
        // one row each, so every count below must be exactly 1.
        QVERIFY(db.exec("INSERT INTO chitietct (idct, Matkno, Matkco, Tendoituongno, Tennganhangco, "
                        "SHtaikhoannganhangco, tennguonkinhphino, MucNSNN, Donvitinh, Diengiai) "
                        "VALUES (1, '331', '1121', NULL, NULL, NULL, NULL, NULL, NULL, 'Trả nợ')"));
        QVERIFY(db.exec("INSERT INTO vattuHH (idct, tenkho, tenvtts, masovtts, donvitinh, strdongia, strsoluongton) "
                        "VALUES (1, 'Kho 1', 'Giấy', NULL, NULL, '2.000', NULL)"));
        QVERIFY(db.exec("INSERT INTO sodudaunam (matk, tendoituong, tenphongban, loaitien, mucNSNN) "
                        "VALUES ('331', NULL, NULL, NULL, NULL)"));
        QVERIFY(db.exec("INSERT INTO chungtu (id, loaict, sohieuct, SoCTgoc) VALUES (1, 'Phiếu chi', NULL, NULL)"));
    }
    QVERIFY(KiemtraMDB(path, "TC", "test"));
    Database db;
    QVERIFY(db.open(path));
    // Conditions are joined with AND, so a single column still NULL makes its row drop out and the
    // count 0: in SQL, NULL = '' is not true.
    auto count = [&db](const QString &sql) { return db.scalar(sql).toInt(); };
    QCOMPARE(count("SELECT count(*) FROM chitietct WHERE Tendoituongno = '' AND Tennganhangco = '' AND "
                   "SHtaikhoannganhangco = '' AND tennguonkinhphino = '' AND MucNSNN = '' AND Donvitinh = ''"),
             1);
    QCOMPARE(count("SELECT count(*) FROM vattuHH WHERE masovtts = '' AND donvitinh = ''"), 1);
    QCOMPARE(count("SELECT count(*) FROM sodudaunam WHERE tendoituong = '' AND tenphongban = '' AND loaitien = '' "
                   "AND mucNSNN = ''"),
             1);
    QCOMPARE(count("SELECT count(*) FROM chungtu WHERE sohieuct = ''"), 1);
    // Other columns keep their NULL: the stock card reads a missing running
    // figure's text as "not yet written".
    QCOMPARE(count("SELECT count(*) FROM vattuHH WHERE strsoluongton IS NULL"), 1);
    QCOMPARE(count("SELECT count(*) FROM chungtu WHERE SoCTgoc IS NULL"), 1);
    // This number in the file marks the conversion as done; a file with 0 is still to be
    // converted.
    QCOMPARE(count("PRAGMA user_version"), 1);

    // Done once: a later check leaves the file as it is.
    const QDateTime written = QFileInfo(path).lastModified();
    db.close();
    // Lets the clock move on, so that a second write would give the file a different time. Without
    // the pause it might fall on the same one and go unseen.
    QTest::qWait(20);
    QVERIFY(KiemtraMDB(path, "TC", "test"));
    QCOMPARE(QFileInfo(path).lastModified(), written);
}

QTEST_GUILESS_MAIN(TestDataFileTexts)
#include "tst_datafiletexts.moc"
