#include "DataSetFixture.h"

#include "platform/db/Database.h"
#include "session/AppState.h"
#include "session/DataSetPresence.h"
#include "vouchers/LineMemory.h"
#include "vouchers/NapState.h"
#include "vouchers/PaymentOrderHolder.h"
#include "vouchers/PaymentOrderPick.h"

#include <QtTest>

#include <atomic>
#include <thread>

// F7 and F6 without the window: payment-order lines taken into a voucher
// with their marks, and the line and header memories with their fills.
class TestPaymentOrderPick : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void takeCopiesByNameAndMarksOnlyThePicked();
    void cancelAndSaveTouchOnlyThisVouchersLines();
    void lineTakenMeanwhileStaysTheOthers();
    void failedCommitsChangeNothing();
    void linesOfEndedEntriesOfferedAgain();
    void holderFilesOfEndedEntriesGo();
    void holderKeepsItsFileWhileFreeingRuns();
    void saveUsesItsLinesWhateverTheMark();
    void deletedCopysLineFreed();
    void memoryFollowsTheCurrentLine();
    void gridFill_data();
    void gridFill();
    void headerAndPanelFill();

private:
    static QString marks(Database &db);
    DataSetFixture *m_data = nullptr;
};

void TestPaymentOrderPick::init()
{
    m_data = new DataSetFixture;
    QVERIFY(m_data->isValid());
    Database &fin = app().DulieuTCCD;
    // Four payment-order lines: two picked now, one free, one taken by another voucher.
    QVERIFY(DataSetFixture::run(fin, "INSERT INTO chitietUNC (id, idct, chitietctid, matkno, matkco, diengiai, "
                                     "Strsotienvnd, Sotienvnd, tenvtts, donvitinh) VALUES "
                                     "(1, 50, 1, '3311', '1121', 'UNC một', '1.000', 1000000, 'x', ''),"
                                     "(1, 50, 2, '3311', '1121', 'UNC hai', '2.000', 2000000, 'x', ''),"
                                     "(3, 51, 1, '3311', '1121', 'UNC ba', '3.000', 3000000, '', ''),"
                                     "(4, 52, 1, '3311', '1121', 'UNC bốn', '4.000', 4000000, '', '2')"));
    Database &work = app().DulieuHT;
    QVERIFY(DataSetFixture::run(work, "INSERT INTO chitietcttemp (id, chitietctid, matkno, matkco, diengiai, TenVTTS, "
                                      "Donvitinh) VALUES (1, 1, '1521', '1111', 'Giấy', 'Giấy A4', 'Ram'), "
                                      "(2, 2, '', '', '', '', '')"));
}

void TestPaymentOrderPick::cleanup()
{
    delete m_data;
}

QString TestPaymentOrderPick::marks(Database &db)
{
    QSqlQuery q = db.query("SELECT coalesce(donvitinh, '') FROM chitietUNC ORDER BY rowid");
    QString m;
    while (q.next())
        m += "[" + q.value(0).toString() + "]";
    return m;
}

void TestPaymentOrderPick::takeCopiesByNameAndMarksOnlyThePicked()
{
    Database &fin = app().DulieuTCCD, &work = app().DulieuHT;
    QVector<PaymentOrderKey> taken;
    PaymentOrderHolder holder;
    QVERIFY(takePickedPaymentOrderLines(fin, work, holder, &taken));
    QCOMPARE(taken.size(), 2);
    QCOMPARE(marks(fin), QStringLiteral("[2][2][][2]"));
    // Each taken line names its holder.
    QCOMPARE(fin.scalar("SELECT count(*) FROM chitietUNC WHERE tenvtts = ?", {holder.token()}).toInt(), 2);
    QSqlQuery q = work.query("SELECT chitietctid, diengiai, TenVTTS, Donvitinh, Sotienvnd FROM chitietcttemp "
                             "ORDER BY chitietctid");
    QStringList rows;
    while (q.next())
        rows << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                            q.value(3).toString(), q.value(4).toString()}
                    .join('|');
    // The empty last line went; the material line kept its name and unit.
    QCOMPARE(rows, (QStringList{"1|Giấy|Giấy A4|Ram|0", "2|UNC một|||1000000", "3|UNC hai|||2000000"}));
}

void TestPaymentOrderPick::cancelAndSaveTouchOnlyThisVouchersLines()
{
    Database &fin = app().DulieuTCCD, &work = app().DulieuHT;
    QVector<PaymentOrderKey> taken;
    PaymentOrderHolder holder;
    QVERIFY(takePickedPaymentOrderLines(fin, work, holder, &taken));
    QVERIFY(releasePaymentOrderLines(fin, holder, taken));
    QCOMPARE(marks(fin), QStringLiteral("[][][][2]"));
    taken.clear();   // the entry holds none of them now

    QVERIFY(DataSetFixture::run(fin, "UPDATE chitietUNC SET tenvtts = 'x' WHERE diengiai = 'UNC ba'"));
    QVERIFY(takePickedPaymentOrderLines(fin, work, holder, &taken));
    QCOMPARE(taken.size(), 1);
    QVERIFY(usePaymentOrderLines(fin, taken));
    QCOMPARE(marks(fin), QStringLiteral("[][][1][2]"));
}

void TestPaymentOrderPick::lineTakenMeanwhileStaysTheOthers()
{
    Database &fin = app().DulieuTCCD, &work = app().DulieuHT;
    // Another machine takes line two between this pick's read and its mark.
    QVERIFY(DataSetFixture::run(fin, "CREATE TRIGGER other AFTER UPDATE OF donvitinh ON chitietUNC "
                                     "WHEN NEW.diengiai = 'UNC một' BEGIN "
                                     "UPDATE chitietUNC SET donvitinh = '2' WHERE diengiai = 'UNC hai'; END"));
    QVector<PaymentOrderKey> taken;
    PaymentOrderHolder holder;
    QVERIFY(takePickedPaymentOrderLines(fin, work, holder, &taken));
    QCOMPARE(taken.size(), 1);
    QCOMPARE(taken.first().chitietctid, 1);
    QCOMPARE(work.scalar("SELECT group_concat(diengiai, ',') FROM chitietcttemp WHERE diengiai LIKE 'UNC%'").toString(),
             QStringLiteral("UNC một"));
}

void TestPaymentOrderPick::failedCommitsChangeNothing()
{
    Database &fin = app().DulieuTCCD, &work = app().DulieuHT;
    QVERIFY(fin.exec("PRAGMA busy_timeout = 100"));
    auto copies = [&] { return work.scalar("SELECT count(*) FROM chitietcttemp WHERE diengiai LIKE 'UNC%'").toInt(); };
    QVector<PaymentOrderKey> taken;
    PaymentOrderHolder holder;
    {
        FileReader reader(fin.path());   // the marks cannot be committed
        QVERIFY(reader.isValid());
        QVERIFY(!takePickedPaymentOrderLines(fin, work, holder, &taken));
    }
    QVERIFY(taken.isEmpty());
    QCOMPARE(copies(), 0);
    QCOMPARE(marks(fin), QStringLiteral("[][][][2]"));

    QVERIFY(takePickedPaymentOrderLines(fin, work, holder, &taken));
    bool picked = true;
    {
        FileReader reader(fin.path());   // nor their release
        QVERIFY(reader.isValid());
        QVERIFY(!releasePaymentOrderPicks(fin, picked, holder, taken));
    }
    // The entry ended all the same: its lines are an ended entry's, freed by the next list.
    QVERIFY(!picked && taken.isEmpty() && !holder.isHeld());
    QCOMPARE(marks(fin), QStringLiteral("[2][2][][2]"));
    PresenceLock otherProgram;   // the line of an older program stays while another program runs
    QCOMPARE(int(otherProgram.lock(presenceFileOf(m_data->folder()), PresenceLock::Mode::Shared)),
             int(PresenceLock::Result::Ok));
    QVERIFY(freeAbandonedPaymentOrderLines(fin));
    Database other;   // committed, as another machine sees it
    QVERIFY(other.open(fin.path()));
    QCOMPARE(marks(other), QStringLiteral("[][][][2]"));
}

// Lines taken by an entry that ended without freeing them (its program
// killed, its release not written) come back at the next list; lines of an
// entry still running stay taken, and so does a line marked by an older
// program while another program has the data set open.
void TestPaymentOrderPick::linesOfEndedEntriesOfferedAgain()
{
    Database &fin = app().DulieuTCCD, &work = app().DulieuHT;
    QVector<PaymentOrderKey> taken, others;
    auto ended = std::make_unique<PaymentOrderHolder>();
    PaymentOrderHolder running;
    QVERIFY(takePickedPaymentOrderLines(fin, work, *ended, &taken));
    QVERIFY(DataSetFixture::run(fin, "UPDATE chitietUNC SET tenvtts = 'x' WHERE diengiai = 'UNC ba'"));
    QVERIFY(takePickedPaymentOrderLines(fin, work, running, &others));
    QCOMPARE(marks(fin), QStringLiteral("[2][2][2][2]"));
    const QString endedFile = paymentOrderHolderFile(m_data->folder(), ended->token());
    QVERIFY(QFileInfo::exists(endedFile));
    auto otherProgram = std::make_unique<PresenceLock>();
    QCOMPARE(int(otherProgram->lock(presenceFileOf(m_data->folder()), PresenceLock::Mode::Shared)),
             int(PresenceLock::Result::Ok));
    QVERIFY(freeAbandonedPaymentOrderLines(fin));
    QCOMPARE(marks(fin), QStringLiteral("[2][2][2][2]"));   // every entry still runs

    // Its lock gone as with a killed program, whose file stays behind.
    ended.reset();
    QVERIFY(QFile(endedFile).open(QIODevice::WriteOnly));
    QVERIFY(freeAbandonedPaymentOrderLines(fin));
    QCOMPARE(marks(fin), QStringLiteral("[][][2][2]"));
    QVERIFY(!QFileInfo::exists(endedFile));
    // A text that is no token names no file: it counts as an older program's mark.
    QVERIFY(DataSetFixture::run(fin, "UPDATE chitietUNC SET tenvtts = '../../x' WHERE diengiai = 'UNC bốn'"));
    QVERIFY(freeAbandonedPaymentOrderLines(fin));
    QCOMPARE(marks(fin), QStringLiteral("[][][2][2]"));
    otherProgram.reset();
    QVERIFY(freeAbandonedPaymentOrderLines(fin));
    QCOMPARE(marks(fin), QStringLiteral("[][][2][]"));
    // The freed lines are taken again.
    QVERIFY(DataSetFixture::run(fin, "UPDATE chitietUNC SET tenvtts = 'x' WHERE donvitinh = ''"));
    QVERIFY(takePickedPaymentOrderLines(fin, work, running, &others));
    QCOMPARE(others.size(), 4);   // with the line it held already
    QCOMPARE(fin.scalar("SELECT count(*) FROM chitietUNC WHERE tenvtts = ?", {running.token()}).toInt(), 4);
}

// The holder file of an ended entry goes at the next freeing though no
// line names it (its copies were deleted, then its program was killed);
// the file of an entry still running stays, as does a file of another name.
// The end of an entry, by its cancel or its save, takes its file along.
void TestPaymentOrderPick::holderFilesOfEndedEntriesGo()
{
    Database &fin = app().DulieuTCCD, &work = app().DulieuHT;
    const QDir folder(m_data->folder());
    QVERIFY(DataSetFixture::run(fin, "UPDATE chitietUNC SET donvitinh = ''"));   // no line taken
    PaymentOrderHolder running;
    QVERIFY(running.hold(folder.absolutePath()));
    const QString killed = paymentOrderHolderFile(folder.absolutePath(), QString(32, QLatin1Char('a')));
    const QString foreign = folder.filePath("unc-kept.lck");
    for (const QString &file : {killed, foreign})
        QVERIFY(QFile(file).open(QIODevice::WriteOnly));
    QVERIFY(freeAbandonedPaymentOrderLines(fin));
    QVERIFY(!QFileInfo::exists(killed));
    QVERIFY(QFileInfo::exists(foreign));
    QCOMPARE(folder.entryList({"unc-*.lck"}),
             (QStringList{QFileInfo(paymentOrderHolderFile(folder.absolutePath(), running.token())).fileName(),
                          "unc-kept.lck"}));
    QVERIFY(QFile::remove(foreign));

    // The entry's cancel, and a save (which ends the holder), leave no file.
    QVector<PaymentOrderKey> taken;
    QVERIFY(DataSetFixture::run(fin, "UPDATE chitietUNC SET tenvtts = 'x' WHERE diengiai = 'UNC một'"));
    QVERIFY(takePickedPaymentOrderLines(fin, work, running, &taken));
    bool picked = true;
    QVERIFY(releasePaymentOrderPicks(fin, picked, running, taken));
    QCOMPARE(folder.entryList({"unc-*.lck"}).join(','), QString());
    QVERIFY(DataSetFixture::run(fin, "UPDATE chitietUNC SET tenvtts = 'x' WHERE diengiai = 'UNC một'"));
    QVERIFY(takePickedPaymentOrderLines(fin, work, running, &taken));
    QVERIFY(usePaymentOrderLines(fin, taken));
    running.end();
    QCOMPARE(folder.entryList({"unc-*.lck"}).join(','), QString());
}

// Entries begin and end while another program frees the ended ones over and
// over: a running entry's file is never removed from under it (a file found
// before its holder locked it is left for a new token), and none is left.
void TestPaymentOrderPick::holderKeepsItsFileWhileFreeingRuns()
{
    const QString folder = m_data->folder();
    std::atomic<bool> stop = false;
    std::atomic<int> sweeps = 0;
    std::thread freeing([&] {
        while (!stop) {
            EndedPaymentOrderHolders ended(folder);
            ++sweeps;
        }
    });
    QString fault;
    for (int i = 0; i < 10000 && fault.isEmpty(); ++i) {
        PaymentOrderHolder holder;
        QString error;
        if (!holder.hold(folder, &error))
            fault = QStringLiteral("hold %1: %2").arg(i).arg(error);
        else if (!QFileInfo::exists(paymentOrderHolderFile(folder, holder.token())))
            fault = QStringLiteral("hold %1: its file was removed").arg(i);
        else if (EndedPaymentOrderHolders(folder).claim(holder.token()))
            fault = QStringLiteral("hold %1: taken for ended").arg(i);
    }
    stop = true;
    freeing.join();
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    QVERIFY(sweeps > 0);
    QCOMPARE(QDir(folder).entryList({"unc-*.lck"}).join(','), QString());
}

// The save marks every line its voucher took as used, whatever the file
// holds (free after a commit the disk lost, or taken by another entry
// since); a line another saved voucher used stops it, naming the line.
void TestPaymentOrderPick::saveUsesItsLinesWhateverTheMark()
{
    Database &fin = app().DulieuTCCD;
    QVERIFY(DataSetFixture::run(fin, "INSERT INTO UNC (id, sohieuct) VALUES (51, 'UNC 7')"));
    QVERIFY(DataSetFixture::run(fin, "UPDATE chitietUNC SET tenvtts = 'someone', donvitinh = '2' WHERE idct = 51"));
    const QVector<PaymentOrderKey> keys{{50, 1}, {51, 1}};
    QVERIFY(usePaymentOrderLines(fin, keys));
    QCOMPARE(marks(fin), QStringLiteral("[1][][1][2]"));
    QString error, used;
    QVERIFY(!usePaymentOrderLines(fin, {{50, 2}, {51, 1}}, &error, &used));
    QCOMPARE(used, QStringLiteral("Không ghi được chứng từ: dòng \"UNC ba\" (3.000) của phiếu UNC UNC 7 đã được lấy "
                                  "vào một chứng từ đã ghi. Cần xoá dòng này khỏi chứng từ đang nhập rồi ghi lại."));
    QCOMPARE(marks(fin), QStringLiteral("[1][][1][2]"));   // nothing marked
}

// Each key knows the row of its copy: the copy deleted from the voucher, or
// emptied and so dropped as the empty last line by the next pick, frees its
// line and leaves the keys the entry holds.
void TestPaymentOrderPick::deletedCopysLineFreed()
{
    Database &fin = app().DulieuTCCD, &work = app().DulieuHT;
    QVector<PaymentOrderKey> held;
    PaymentOrderHolder holder;
    QVERIFY(takePickedPaymentOrderLines(fin, work, holder, &held));
    QCOMPARE(held.size(), 2);
    for (const PaymentOrderKey &key : held)
        QCOMPARE(work.scalar("SELECT diengiai FROM chitietcttemp WHERE rowid = ?", {key.workRow}).toString(),
                 fin.scalar("SELECT diengiai FROM chitietUNC WHERE idct = ? AND chitietctid = ?",
                            {key.idct, key.chitietctid}).toString());
    // The last copy emptied by the user, then another line picked.
    QVERIFY(DataSetFixture::run(work, "UPDATE chitietcttemp SET matkno = '', matkco = '', strsotienvnd = '', "
                                      "diengiai = '' WHERE rowid = ?", {held.last().workRow}));
    QVERIFY(DataSetFixture::run(fin, "UPDATE chitietUNC SET tenvtts = 'x' WHERE diengiai = 'UNC ba'"));
    QVERIFY(takePickedPaymentOrderLines(fin, work, holder, &held));
    QCOMPARE(marks(fin), QStringLiteral("[2][][2][2]"));
    QCOMPARE(held.size(), 2);
    QCOMPARE(held.last().idct, 51);
    QCOMPARE(work.scalar("SELECT group_concat(diengiai, ',') FROM (SELECT diengiai FROM chitietcttemp "
                         "ORDER BY chitietctid)").toString(),
             QStringLiteral("Giấy,UNC một,UNC ba"));
    // A copy deleted from the voucher; a row that is no copy frees nothing.
    QVERIFY(DataSetFixture::run(work, "DELETE FROM chitietcttemp WHERE rowid = ?", {held.first().workRow}));
    QVERIFY(releaseDeletedPaymentOrderCopy(fin, holder, &held, held.first().workRow));
    QVERIFY(releaseDeletedPaymentOrderCopy(fin, holder, &held, 1));
    QCOMPARE(held.size(), 1);
    QCOMPARE(held.first().idct, 51);
    QCOMPARE(marks(fin), QStringLiteral("[][][2][2]"));
}

void TestPaymentOrderPick::memoryFollowsTheCurrentLine()
{
    NapState s;
    VoucherLine stored;
    stored.cell(LineColumn::Diengiai) = "stored last";
    stored.ChitieuNSNN = "cNN";
    prepareLineMemory(s, stored);
    QCOMPARE(s.Bangnhodong[25], QStringLiteral("f6cu"));
    QCOMPARE(s.Nhophu[9], QStringLiteral("cNN"));

    Database &work = app().DulieuHT;
    QVERIFY(DataSetFixture::run(work, "UPDATE chitietcttemp SET IDTSCD = 77 WHERE chitietctid = 1"));
    // Line 1 (0-based): the line above it.
    QVERIFY(refreshLineMemory(s, work, 1, 2));
    QCOMPARE(s.Bangnhodong[12], QStringLiteral("Giấy"));
    QCOMPARE(s.Bangnhodong[19], QStringLiteral("77"));
    QCOMPARE(s.Bangnhodong[25], QStringLiteral("0"));
    // The same line again reads nothing: a changed row is not seen.
    QVERIFY(DataSetFixture::run(work, "UPDATE chitietcttemp SET diengiai = 'changed' WHERE chitietctid = 1"));
    QVERIFY(refreshLineMemory(s, work, 1, 2));
    QCOMPARE(s.Bangnhodong[12], QStringLiteral("Giấy"));
    s.Bangnhodong[25] = "reset";
    QVERIFY(refreshLineMemory(s, work, -1, 2));   // new line: the last line
    QCOMPARE(s.Bangnhodong[25], QStringLiteral("1"));
    QVERIFY(refreshLineMemory(s, work, 0, 2));    // first line: the backup
    QCOMPARE(s.Bangnhodong[12], QStringLiteral("stored last"));
    QCOMPARE(s.Bangnhodong[25], QStringLiteral("f6cu"));
}

void TestPaymentOrderPick::gridFill_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("lineType");   // column 19 of the current line
    QTest::addColumn<QString>("cells");      // "column=text;..."
    QTest::addColumn<bool>("asset");
    QTest::addColumn<bool>("lookup");
    QTest::newRow("description") << 12 << "" << "12=Chi lương" << false << false;
    QTest::newRow("currency pair") << 17 << "" << "13=USD;17=25.000" << false << false;
    QTest::newRow("debit bank") << 4 << "" << "3=NH A;4=123" << false << false;
    QTest::newRow("asset fields") << 21 << "" << "20=Máy;21=M01;22=cái" << true << true;
    QTest::newRow("new asset line: no asset fields") << 21 << "Ghi tăng TS" << "" << false << true;
    QTest::newRow("posting type untouched") << 19 << "" << "" << false << false;
}

void TestPaymentOrderPick::gridFill()
{
    QFETCH(int, column);
    QFETCH(QString, lineType);
    QFETCH(QString, cells);
    QFETCH(bool, asset);
    QFETCH(bool, lookup);
    NapState s;
    const QStringList memory{"", "", "", "NH A", "123", "2111", "1111", "", "", "", "", "", "Chi lương", "USD",
                            "", "", "", "25.000", "", "42", "Máy", "M01", "cái", "", ""};
    for (int i = 0; i < 25; ++i)
        s.Bangnhodong[size_t(i)] = memory.at(i);
    VoucherLine line;
    line.cell(LineColumn::LoaibuttoanTS) = lineType;
    const GridFill g = f6GridFill(s, line, column);
    QStringList got;
    for (const Fill &f : g.cells)
        got << f.target + "=" + f.text;
    QCOMPARE(got.join(';'), cells);
    QCOMPARE(g.setAsset, asset);
    QCOMPARE(g.depreciationLookup, lookup);
    if (lookup)
        QCOMPARE(g.lookupId, QStringLiteral("42"));
}

void TestPaymentOrderPick::headerAndPanelFill()
{
    NapState s;
    s.Nhodauphieu = {"addr", "bank", "acct", "nsnn", "kb", "01/02/2026", "02/02/2026", "Người", "7", "G1", "Nội dung"};
    bool number = false;
    QVector<Fill> f = f6HeaderFill(s, "Txttaikhoan", &number);
    QCOMPARE(f.size(), 4);
    QCOMPARE(f.at(3).target + "=" + f.at(3).text, QStringLiteral("Txtmakhobac=kb"));
    QVERIFY(f6HeaderFill(s, "txtSohieuct", &number).isEmpty() && number);
    s.Bangnhodong[1] = " ";
    s.Bangnhodong[8] = "Đơn vị có";
    s.Bangnhodong[2] = "Đối tượng nợ";
    QCOMPARE(f6PanelFill(s, "Mtxttendoituongnoco", "TCDTM").first().text, QStringLiteral("Đơn vị có"));
    QCOMPARE(f6PanelFill(s, "Mtxttendoituongnoco", "CTG").first().text, QStringLiteral("Đối tượng nợ"));
    s.Nhophu = {" ", "SH nợ", "NH có", "NH nợ", "", "", "", "", "", ""};
    f = f6PanelFill(s, "Mtxttennganhangnoco", {});
    QCOMPARE(f.first().text, QStringLiteral("NH có"));   // a blank credit account still counts
    QVERIFY(f6PanelFill(s, "Mtxtdiachidienthoai", {}).isEmpty());
}

QTEST_MAIN(TestPaymentOrderPick)
#include "tst_paymentorderpick.moc"
