/*
 * Stores and deletes a year's depreciation table by direct calls, without a window, and checks the
 * rows left behind. fill() sets up two equal assets in DulieuVTTS and the year's work table in
 * DulieuHT; save() hands them to Ghibanghaomon(), which writes the stored table, the history lines
 * and the card residuals, and on request a voucher in DulieuTCCD. The tests then compare residuals
 * with m_opening, the value fill() read before any depreciation, so fill() has to run before
 * save(). Amounts in the databases are thousandths, while fill() takes whole units.
 */
#include "AssetRows.h"
#include "DataSetFixture.h"

#include "assets/DepreciationSave.h"
#include "ledger/TinhlaiTSCD.h"
#include "platform/db/Database.h"
#include "session/AppState.h"

#include <QSqlQuery>
#include <QtTest>

// Storing and deleting a year's depreciation table: the rows, the history
// lines, the recomputation, the voucher, and all or nothing on failure.
class TestDepreciationSave : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void overResidualAmountsAreCleared();
    void saveStoresTableLinesRecomputeAndVoucher();
    void zeroTotalIsTheEmptyText();
    void savingAgainReplacesAndRecomputesVanishedLines();
    void failedStepChangesNothing_data();
    void failedStepChangesNothing();
    void deleteYearRecomputesAndVoucherOnRequest();
    void yearAndAssetAreUnique();

private:
    // Two assets with an opening line; a work table of the year.
    void fill(qint64 amount1, qint64 amount2);
    // replace allows a table already stored for the year to be written over; voucher says whether
    // the voucher is written too.
    DepreciationWrite save(bool replace, bool voucher);
    static qint64 residual(qint64 id);
    static qint64 count(Database &db, const QString &sql);
    // Created in init() and deleted in cleanup(), so each test has its own fixture.
    DataSetFixture *m_data = nullptr;
    QString m_year;
    // Residual of either asset before the year's depreciation, in thousandths as stored.
    qint64 m_opening = 0;
};

void TestDepreciationSave::init()
{
    m_data = new DataSetFixture;
    QVERIFY(m_data->isValid());
    // Read after the fixture is made, since the year is taken from the application state that the
    // tests work on.
    m_year = app().Niendo;
}

void TestDepreciationSave::cleanup()
{
    delete m_data;
    m_data = nullptr;
}

qint64 TestDepreciationSave::residual(qint64 id)
{
    return app().DulieuVTTS.scalar(QStringLiteral("SELECT giatriconlai FROM TSCD WHERE id = ?"), {id}).toLongLong();
}

// Returns the first value of the query as a number, so it serves for amounts such as tsovnd as
// well as for counts.
qint64 TestDepreciationSave::count(Database &db, const QString &sql)
{
    return db.scalar(sql).toLongLong();
}

void TestDepreciationSave::fill(qint64 amount1, qint64 amount2)
{
    for (qint64 id : {1, 2}) {
        AssetCard c;
        c.id = id;
        c.tents = QStringLiteral("TS %1").arg(id);
        c.nguyengia = 1000000;
        c.giatriconlai = 1000000;
        c.tylehaomon = 10;
        QVERIFY(addAsset(c));
        QVERIFY(addHistory(id, QStringLiteral("20200101"), 1, 1000000, 1000000, 1, 1000000, QStringLiteral("Ghi tăng TS")));
        // The recompute takes the cost from the line's unit price, so the price must be there
        // before TinhlaiTSCD() runs: 1.000.000 stored as 1000000000.
        QVERIFY(DataSetFixture::run(app().DulieuVTTS,
                                    QStringLiteral("UPDATE chitietNGHM SET dongiatang = 1000000000, "
                                                   "strdongiatang = '1.000.000' WHERE IDTSCD = ?"),
                                    {id}));
        QCOMPARE(TinhlaiTSCD(app().DulieuVTTS, id).status, AssetRecompute::Ok);
    }
    // Both assets are set up alike, so the residual of the first serves for both. It is read back
    // rather than written as a constant, and must be above zero for the later subtractions to show
    // anything.
    m_opening = residual(1);
    QVERIFY(m_opening > 0);
    // Leaves the work table with just the two rows below, whatever it held before.
    QVERIFY(DataSetFixture::run(app().DulieuHT, QStringLiteral("DELETE FROM haomontscdtemp")));
    const qint64 amounts[] = {amount1, amount2};
    for (qint64 id : {1, 2})
        QVERIFY(DataSetFixture::run(
            app().DulieuHT,
            QStringLiteral("INSERT INTO haomontscdtemp (namhaomon, idtscd, tents, nguyengia, giatriconlai, sohaomonnam, "
                           "strsohaomonnam) VALUES (?, ?, ?, 1000000000, ?, ?, ?)"),
            {m_year, id, QStringLiteral("TS %1").arg(id), m_opening, amounts[id - 1] * 1000,
             amounts[id - 1] ? QString::number(amounts[id - 1]) : QString()}));
}

DepreciationWrite TestDepreciationSave::save(bool replace, bool voucher)
{
    return Ghibanghaomon(app().DulieuVTTS, app().DulieuHT.path(), app().DulieuTCCD.path(), m_year, replace, voucher);
}

void TestDepreciationSave::overResidualAmountsAreCleared()
{
    fill(100000, 0);
    // The smallest excess there is: one thousandth above the residual. The other row gets a
    // negative amount, which must be cleared just the same.
    QVERIFY(DataSetFixture::run(app().DulieuHT,
                                QStringLiteral("UPDATE haomontscdtemp SET sohaomonnam = giatriconlai + 1 WHERE idtscd = 1")));
    QVERIFY(DataSetFixture::run(app().DulieuHT,
                                QStringLiteral("UPDATE haomontscdtemp SET sohaomonnam = -5000 WHERE idtscd = 2")));
    OverResidualCheck c = clearOverResidual(app().DulieuHT);
    QVERIFY(c.ok && c.found);
    QCOMPARE(count(app().DulieuHT, "SELECT count(*) FROM haomontscdtemp WHERE sohaomonnam = 0 AND strsohaomonnam = ''"),
             2);
    // The first pass left nothing to clear, so the second succeeds and reports nothing found.
    c = clearOverResidual(app().DulieuHT);
    QVERIFY(c.ok && !c.found);
}

void TestDepreciationSave::saveStoresTableLinesRecomputeAndVoucher()
{
    fill(100000, 0);
    // A voucher of an earlier save is replaced, another voucher stays.
    QVERIFY(DataSetFixture::run(app().DulieuTCCD,
                                QStringLiteral("INSERT INTO chungtu (loaict, sohieuct, noidunggiaodich) VALUES "
                                               "('Chứng từ tính hao mòn TSCĐ', 'HM 1', 'Tính hao mòn TSCĐ năm cũ'), "
                                               "('Phiếu thu', 'PT 1', 'Thu tiền')")));
    int calls = 0;
    // The callback reports progress over the cards to recompute: n is their number, position
    // counts from 1. Asset 2 has no amount, so there is a single step, and calls ends up holding
    // the last position.
    const DepreciationWrite w =
        Ghibanghaomon(app().DulieuVTTS, app().DulieuHT.path(), app().DulieuTCCD.path(), m_year, false, true,
                      [&calls](int position, int n) {
                          QCOMPARE(n, 1);
                          calls = position;
                      });
    QVERIFY2(w.ok, qPrintable(w.error));
    QCOMPARE(w.recomputed, 1);
    QCOMPARE(calls, 1);
    QCOMPARE(w.total, QStringLiteral("100.000"));
    Database &vtts = app().DulieuVTTS;
    // Both assets get a row in the stored table, the one with amount 0 too; the history line
    // checked next exists for asset 1 alone.
    QCOMPARE(count(vtts, "SELECT count(*) FROM haomonTSCD WHERE namhaomon = '" + m_year + "'"), 2);
    QSqlQuery line = vtts.query(QStringLiteral("SELECT IDTSCD, Sohaomontang, Strsohaomontang, nam, lydotanggiam, "
                                               "ngayctchuan, ngayct, sohieuct FROM chitietNGHM WHERE "
                                               "LoaichitietNGHM = 'haomonnam'"));
    QVERIFY(line.next());
    QCOMPARE(line.value(0).toLongLong(), 1);
    QCOMPARE(line.value(1).toLongLong(), 100000000);
    QCOMPARE(line.value(2).toString(), QStringLiteral("100.000"));
    QCOMPARE(line.value(3).toString(), m_year);
    QCOMPARE(line.value(4).toString(), "Tính hao mòn TS năm " + m_year);
    // The line is dated the last day of the year, in sortable form here and in display form in
    // ngayct.
    QCOMPARE(line.value(5).toString(), m_year + "1231");
    QCOMPARE(line.value(6).toString(), "31/12/" + m_year);
    QCOMPARE(line.value(7).toString(), QString(""));
    QVERIFY(!line.next());
    QCOMPARE(residual(1), m_opening - 100000000);
    QCOMPARE(residual(2), m_opening);

    Database &tc = app().DulieuTCCD;
    QCOMPARE(count(tc, "SELECT count(*) FROM chungtu WHERE sohieuct = 'HM 1'"), 1);
    QCOMPARE(count(tc, "SELECT count(*) FROM chungtu WHERE sohieuct = 'PT 1'"), 1);
    // The joins return one row only if the voucher has a single detail line and a single summary
    // row; a leftover of either would add rows and fail the last next().
    QSqlQuery v = tc.query(QStringLiteral("SELECT c.loaict, c.soct, c.ngayct, c.ngayctchuan, c.ngaynhap, c.noidunggiaodich, "
                                          "c.tsovnd, c.Strtsovnd, d.matkno, d.matkco, d.sotienvnd, d.diengiai, t.matkco, "
                                          "t.Strsotienvnd, c.nguoigiaodich FROM chungtu c JOIN chitietct d ON d.idct = c.id "
                                          "JOIN tonghopchitietct t ON t.idct = c.id WHERE c.sohieuct = 'HM 1'"));
    QVERIFY(v.next());
    QCOMPARE(v.value(0).toString(), QStringLiteral("Chứng từ tính hao mòn TSCĐ"));
    QCOMPARE(v.value(1).toInt(), 1);
    QCOMPARE(v.value(2).toString(), "31/12/" + m_year);
    QCOMPARE(v.value(3).toString(), m_year + "1231");
    QCOMPARE(v.value(4).toString(), "31/12/" + m_year);
    QCOMPARE(v.value(5).toString(), "Tính hao mòn TSCĐ năm " + m_year);
    QCOMPARE(v.value(6).toLongLong(), 100000000);
    QCOMPARE(v.value(7).toString(), QStringLiteral("100.000"));
    QCOMPARE(v.value(8).toString(), QStringLiteral("466"));
    QCOMPARE(v.value(9).toString(), QStringLiteral("2141"));
    QCOMPARE(v.value(10).toLongLong(), 100000000);
    QCOMPARE(v.value(11).toString(), "Tính hao mòn TSCĐ năm " + m_year);
    // The summary holds the three-digit account 214, the detail line above the account 2141.
    QCOMPARE(v.value(12).toString(), QStringLiteral("214"));
    QCOMPARE(v.value(13).toString(), QStringLiteral("100.000"));
    QCOMPARE(v.value(14).toString(), QString(""));
    QVERIFY(!v.next());
    // No detail line may point to a voucher that is gone, which would happen if the replaced
    // voucher went without its lines.
    QCOMPARE(count(tc, "SELECT count(*) FROM chitietct WHERE idct NOT IN (SELECT id FROM chungtu)"), 0);
}

// A year without depreciation: the voucher's amount text is '', not NULL.
void TestDepreciationSave::zeroTotalIsTheEmptyText()
{
    fill(0, 0);
    const DepreciationWrite w = Ghibanghaomon(app().DulieuVTTS, app().DulieuHT.path(), app().DulieuTCCD.path(),
                                              m_year, false, true, [](int, int) {});
    QVERIFY2(w.ok, qPrintable(w.error));
    // In SQL a comparison of NULL with '' is not true, so the count is 1 only when the text is
    // really empty. It also shows that a voucher is written for a total of zero.
    QCOMPARE(count(app().DulieuTCCD, "SELECT count(*) FROM chungtu WHERE Strtsovnd = ''"), 1);
}

void TestDepreciationSave::savingAgainReplacesAndRecomputesVanishedLines()
{
    fill(100000, 50000);
    QVERIFY(save(false, true).ok);
    QCOMPARE(residual(2), m_opening - 50000000);
    // Asset 2's amount taken away: its line goes and its card is recomputed.
    QVERIFY(DataSetFixture::run(app().DulieuHT,
                                QStringLiteral("UPDATE haomontscdtemp SET sohaomonnam = 0, strsohaomonnam = '' "
                                               "WHERE idtscd = 2")));
    const DepreciationWrite w = save(true, true);
    QVERIFY2(w.ok, qPrintable(w.error));
    // Asset 1 has a new line and asset 2 lost its old one. Counting only assets with an amount
    // would give 1 and leave asset 2 at the lowered residual.
    QCOMPARE(w.recomputed, 2);
    QCOMPARE(residual(1), m_opening - 100000000);
    QCOMPARE(residual(2), m_opening);
    Database &vtts = app().DulieuVTTS;
    QCOMPARE(count(vtts, "SELECT count(*) FROM haomonTSCD"), 2);
    QCOMPARE(count(vtts, "SELECT count(*) FROM chitietNGHM WHERE LoaichitietNGHM = 'haomonnam'"), 1);
    QCOMPARE(count(app().DulieuTCCD, "SELECT count(*) FROM chungtu WHERE sohieuct = 'HM 1'"), 1);
    QCOMPARE(count(app().DulieuTCCD, "SELECT tsovnd FROM chungtu WHERE sohieuct = 'HM 1'"), 100000000);
    // The detail line of the first voucher went with it, otherwise there would be two.
    QCOMPARE(count(app().DulieuTCCD, "SELECT count(*) FROM chitietct"), 1);
    // Without the voucher the stored one keeps its amount.
    QVERIFY(DataSetFixture::run(app().DulieuHT, QStringLiteral("UPDATE haomontscdtemp SET sohaomonnam = 1000")));
    QVERIFY(save(true, false).ok);
    QCOMPARE(count(app().DulieuTCCD, "SELECT tsovnd FROM chungtu WHERE sohieuct = 'HM 1'"), 100000000);
}

// One row per statement that can fail in a save. finance picks the database in which the trigger
// is created: true for the voucher tables, false for the asset tables.
void TestDepreciationSave::failedStepChangesNothing_data()
{
    QTest::addColumn<bool>("finance");
    QTest::addColumn<QString>("trigger");
    QTest::newRow("old table") << false << "BEFORE DELETE ON haomonTSCD";
    QTest::newRow("old lines") << false << "BEFORE DELETE ON chitietNGHM";
    QTest::newRow("table") << false << "BEFORE INSERT ON haomonTSCD";
    QTest::newRow("lines") << false << "BEFORE INSERT ON chitietNGHM";
    QTest::newRow("recompute") << false << "BEFORE UPDATE ON TSCD";
    QTest::newRow("old voucher lines") << true << "BEFORE DELETE ON chitietct";
    QTest::newRow("old voucher summary") << true << "BEFORE DELETE ON tonghopchitietct";
    QTest::newRow("old voucher") << true << "BEFORE DELETE ON chungtu";
    QTest::newRow("voucher") << true << "BEFORE INSERT ON chungtu";
    QTest::newRow("voucher line") << true << "BEFORE INSERT ON chitietct";
    QTest::newRow("voucher summary") << true << "BEFORE INSERT ON tonghopchitietct";
}

void TestDepreciationSave::failedStepChangesNothing()
{
    QFETCH(bool, finance);
    QFETCH(QString, trigger);
    // The first save has to succeed before the trigger exists: the triggers on DELETE fire per
    // row, so they need stored rows to refuse.
    fill(100000, 50000);
    QVERIFY(save(false, true).ok);
    // Different amounts from those saved, so a save that stopped halfway and kept part of its work
    // would change the snapshot.
    QVERIFY(DataSetFixture::run(app().DulieuHT, QStringLiteral("UPDATE haomontscdtemp SET sohaomonnam = 20000000")));
    Database &db = finance ? app().DulieuTCCD : app().DulieuVTTS;
    // RAISE(ABORT) undoes the refused statement but not the earlier ones of the transaction. Equal
    // snapshots therefore show that the save rolled back the steps before it, in both databases.
    QVERIFY(DataSetFixture::run(db, "CREATE TRIGGER refuse " + trigger + " BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    const QStringList before = DataSetFixture::snapshot({&app().DulieuVTTS, &app().DulieuTCCD});
    const DepreciationWrite w = save(true, true);
    QVERIFY(!w.ok);
    QVERIFY2(w.error.contains("refused"), qPrintable(w.error));
    QCOMPARE(DataSetFixture::snapshot({&app().DulieuVTTS, &app().DulieuTCCD}), before);
    // The delete of the year is all or nothing too.
    if (!finance && !trigger.contains("INSERT")) {
        QVERIFY(!Xoabanghaomon(app().DulieuVTTS, m_year).ok);
        QCOMPARE(DataSetFixture::snapshot({&app().DulieuVTTS, &app().DulieuTCCD}), before);
    } else if (finance) {
        QString error;
        const bool deleted = Xoachungtuhaomon(app().DulieuTCCD, nullptr, &error);
        // Deleting the voucher inserts nothing, so it goes through under the three INSERT triggers
        // and must fail, with nothing changed, under the three DELETE ones.
        QCOMPARE(deleted, trigger.startsWith("BEFORE INSERT"));
        if (!deleted)
            QCOMPARE(DataSetFixture::snapshot({&app().DulieuVTTS, &app().DulieuTCCD}), before);
    }
}

void TestDepreciationSave::deleteYearRecomputesAndVoucherOnRequest()
{
    fill(100000, 50000);
    QVERIFY(save(false, true).ok);
    // A row of another year, which must survive the delete: it is the one row counted in
    // haomonTSCD afterwards.
    QVERIFY(addSavedDepreciation(QStringLiteral("2019"), 1, QStringLiteral("211"), 10, 1000));
    const DepreciationWrite w = Xoabanghaomon(app().DulieuVTTS, m_year);
    QVERIFY2(w.ok, qPrintable(w.error));
    QCOMPARE(w.recomputed, 2);
    Database &vtts = app().DulieuVTTS;
    QCOMPARE(count(vtts, "SELECT count(*) FROM haomonTSCD"), 1);
    QCOMPARE(count(vtts, "SELECT count(*) FROM chitietNGHM WHERE LoaichitietNGHM LIKE 'haomonnam%'"), 0);
    QCOMPARE(residual(1), m_opening);
    QCOMPARE(residual(2), m_opening);
    // Xoabanghaomon() leaves the voucher alone; it goes by the separate call below.
    QCOMPARE(count(app().DulieuTCCD, "SELECT count(*) FROM chungtu"), 1);
    bool found = false;
    QVERIFY(Xoachungtuhaomon(app().DulieuTCCD, &found));
    QVERIFY(found);
    QCOMPARE(count(app().DulieuTCCD, "SELECT count(*) FROM chungtu"), 0);
    QCOMPARE(count(app().DulieuTCCD, "SELECT count(*) FROM chitietct"), 0);
    QCOMPARE(count(app().DulieuTCCD, "SELECT count(*) FROM tonghopchitietct"), 0);
    // With no voucher left the call still succeeds and tells the difference through found alone.
    QVERIFY(Xoachungtuhaomon(app().DulieuTCCD, &found));
    QVERIFY(!found);
}

void TestDepreciationSave::yearAndAssetAreUnique()
{
    // This row must be in first: the same year and asset inserted again is what the table has to
    // refuse.
    QVERIFY(addSavedDepreciation(QStringLiteral("2019"), 1, QStringLiteral("211"), 10, 1000));
    QVERIFY(!app().DulieuVTTS.exec(QStringLiteral("INSERT INTO haomonTSCD (namhaomon, idtscd) VALUES ('2019', 1)")));
}

QTEST_MAIN(TestDepreciationSave)
#include "tst_depreciationsave.moc"
