/*
 * Checks the steps that come before a voucher is typed, calling their functions directly without a
 * window. The work-table tests run prepareEntryTables on the fixture's databases and look at the
 * rows left behind. The date tests pass the clock date or the lock date in as arguments, so their
 * results do not depend on the day they run. The template and panel tests cover how business codes
 * are grouped and which panel a code gets. The data year set in init is what the date rule works
 * with.
 */
#include "DataSetFixture.h"

#include "app/DataFileCheck.h"
#include "platform/db/Database.h"
#include "session/AppState.h"
#include "vouchers/BusinessPanels.h"
#include "vouchers/NewVoucher.h"

#include <QtTest>

// Starting a new voucher: the work tables, the proposals, the date rule
// and the business templates of simplified entry.
class TestNewVoucher : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void workTablesAreMadeAndEmptied();
    void failedPreparationChangesNothing();
    void yearWarningAndProposedDate();
    void voucherDateRule_data();
    void voucherDateRule();
    void groupsListTheirCodes_data();
    void groupsListTheirCodes();
    void panelOfACode_data();
    void panelOfACode();

private:
    qint64 count(Database &db, const char *table);
    DataSetFixture *m_data = nullptr;
    MessageRecorder *m_messages = nullptr;
};

void TestNewVoucher::init()
{
    m_data = new DataSetFixture;
    QVERIFY(m_data->isValid());
    // The expected dates of voucherDateRule_data rest on this year.
    app().Niendo = "2024";
    m_messages = new MessageRecorder;
}

void TestNewVoucher::cleanup()
{
    delete m_messages;
    delete m_data;
}

qint64 TestNewVoucher::count(Database &db, const char *table)
{
    // A table name cannot be bound as an SQL parameter, so it is joined into the text; pass fixed
    // names only.
    return db.scalar(QStringLiteral("SELECT count(*) FROM ") + QLatin1String(table)).toLongLong();
}

void TestNewVoucher::workTablesAreMadeAndEmptied()
{
    Database &work = app().DulieuHT;
    // The fixture starts without chungtutemp, so finding it later proves that the preparation made
    // it. chitietcttemp is there from the start and only needs emptying.
    QVERIFY(!Cobang("chungtutemp", work));
    // Rows another window left behind.
    QVERIFY(DataSetFixture::run(work, "INSERT INTO chitietcttemp (matkno, matkco, SotienVND) VALUES ('1111', '5111', 9)"));
    QVERIFY(prepareEntryTables(app().DulieuTCCD, work));
    QVERIFY(Cobang("chungtutemp", work));
    QVERIFY(work.hasField("chungtutemp", "sohieuct"));
    QCOMPARE(count(work, "chitietcttemp"), 0);
    // With the table now present, the second call has to empty it rather than create it.
    QVERIFY(DataSetFixture::run(work, "INSERT INTO chungtutemp (soct, loaict) VALUES (3, 'Phiếu thu')"));
    QVERIFY(prepareEntryTables(app().DulieuTCCD, work));
    QCOMPARE(count(work, "chungtutemp"), 0);
}

void TestNewVoucher::failedPreparationChangesNothing()
{
    Database &work = app().DulieuHT;
    // This first call makes chungtutemp, so that there is a row to lose when the next one fails.
    QVERIFY(prepareEntryTables(app().DulieuTCCD, work));
    QVERIFY(DataSetFixture::run(work, "INSERT INTO chungtutemp (soct) VALUES (3)"));
    // With one work table gone the preparation cannot finish.
    QVERIFY(DataSetFixture::run(work, "ALTER TABLE chitietcttemp RENAME TO chitietcttemp_off"));
    QString error;
    QVERIFY(!prepareEntryTables(app().DulieuTCCD, work, &error));
    QVERIFY(!error.isEmpty());
    // The row must survive: a failed preparation may not leave one table emptied and the other
    // untouched.
    QVERIFY(count(work, "chungtutemp") > 0);
}

void TestNewVoucher::yearWarningAndProposedDate()
{
    QCOMPARE(yearWarning("2025", QDate(2026, 12, 10)),
             QStringLiteral("Chú ý : Bạn đang nhập chứng từ vào dữ liệu năm 2025, không phải là năm hiện hành trên "
                            "máy tính là 2026"));
    QVERIFY(yearWarning("2026", QDate(2026, 12, 10)).isEmpty());
    // Day and month come from the clock and the year from the data: 10/12/2026 becomes 10/12/2025.
    QCOMPARE(proposedDate("2025", QDate(2026, 12, 10)), QStringLiteral("10/12/2025"));
}

void TestNewVoucher::voucherDateRule_data()
{
    // date is the final result, while behindMessage is the date already in the box when the lock
    // message appears. A date on or before the lock moves to the day after it, so 15/3 ends as
    // 16/03/2024.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("lock");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("behindMessage");
    const QString locked = QStringLiteral("Chỉ được nhập ngày chứng từ sau ngày khoá sổ kế toán 15/03/2024");
    QTest::newRow("on the lock date") << "15/3" << "15/03/2024" << "16/03/2024" << locked << "15/03/2024";
    QTest::newRow("before it") << "1/2" << "15/03/2024" << "16/03/2024" << locked << "01/02/2024";
    // The data year is put in before the lock is compared: 01/02/2019 becomes 01/02/2024, which is
    // still before 15/03/2024.
    QTest::newRow("another year before it") << "01/02/2019" << "15/03/2024" << "16/03/2024" << locked
                                            << "01/02/2024";
    QTest::newRow("after it") << "16/03/2024" << "15/03/2024" << "16/03/2024" << "" << "";
    // A blank lock date means that nothing is locked.
    QTest::newRow("not locked") << "01/01/2024" << " " << "01/01/2024" << "" << "";
    QTest::newRow("other year") << "05/06/2019" << "31/12/2023" << "05/06/2024" << "" << "";
    QTest::newRow("empty") << "" << "15/03/2024" << "" << "" << "";
}

void TestNewVoucher::voucherDateRule()
{
    QFETCH(QString, typed);
    QFETCH(QString, lock);
    QFETCH(QString, date);
    QFETCH(QString, message);
    QFETCH(QString, behindMessage);
    // What the box shows when the lock message comes.
    QString shown;
    // The leading :: is needed because the test slot of the same name hides the function. The
    // callback must run before the message, so no text may be recorded yet.
    const VoucherDate r = ::voucherDateRule(typed, lock, [&](const QString &checked) {
        QVERIFY(m_messages->texts.isEmpty());
        shown = checked;
    });
    QCOMPARE(r.date, date);
    // Only the lock counts as a move; a corrected year alone, as in "other year", leaves it false.
    QCOMPARE(r.moved, !message.isEmpty());
    QCOMPARE(m_messages->texts.join("|"), message);
    QCOMPARE(shown, behindMessage);
}

void TestNewVoucher::groupsListTheirCodes_data()
{
    QTest::addColumn<int>("group");
    QTest::addColumn<QString>("codes");
    // Group 0 lists every template, even x'y with its quote, in the order of stt.
    QTest::newRow("all") << 0 << "gctm,TKPTM,rt,TK,CKPTG,x'y";
    QTest::newRow("cash receipts") << 1 << "gctm,TKPTM,rt";
    QTest::newRow("bank payments") << 4 << "CKPTG";
}

void TestNewVoucher::groupsListTheirCodes()
{
    QFETCH(int, group);
    QFETCH(QString, codes);
    int stt = 0;
    // stt counts up from 1 in the order of this list, which is the order the expected codes
    // follow.
    for (const char *code : {"gctm", "TKPTM", "rt", "TK", "CKPTG", "x'y"})
        QVERIFY(DataSetFixture::run(app().DulieuTCCD, "INSERT INTO nghiepvu (stt, manv, tennv) VALUES (?, ?, ?)",
                                    {++stt, QString::fromLatin1(code), QStringLiteral("Nghiệp vụ ") + code}));
    QVector<BusinessTemplate> rows;
    QVERIFY(readBusinessTemplates(app().DulieuTCCD, group, &rows));
    QStringList listed;
    for (const BusinessTemplate &t : rows)
        listed << t.manv;
    QCOMPARE(listed.join(','), codes);
}

void TestNewVoucher::panelOfACode_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("panel");
    QTest::addColumn<QString>("item");
    QTest::addColumn<bool>("budget");
    // Codes are given in both cases, as the lookup must not depend on it; one without a panel
    // gives -1.
    QTest::newRow("tkptm") << "tkptm" << 0 << "Mục thu NSCĐ :" << true;
    QTest::newRow("GTTM") << "GTTM" << 0 << "Ghi giảm mục thu :" << true;
    QTest::newRow("RT") << "RT" << 2 << "" << false;
    QTest::newRow("CTG") << "ctg" << 3 << "Mục chi NSCĐ :" << false;
    QTest::newRow("CQXHTG") << "CQXHTG" << 6 << "" << false;
    QTest::newRow("trang") << "trang" << 7 << "" << false;
    QTest::newRow("unknown") << "TTTUCT" << -1 << "" << false;
}

void TestNewVoucher::panelOfACode()
{
    QFETCH(QString, code);
    QFETCH(int, panel);
    QFETCH(QString, item);
    QFETCH(bool, budget);
    const PanelLayout p = panelLayout(code);
    QCOMPARE(p.panel, panel);
    QCOMPARE(p.itemCaption, item);
    QCOMPARE(p.budgetRow, budget);
    // Every code of the groups has a panel.
    for (int g = 1; g <= 4; ++g)
        for (const QString &c : businessGroupCodes(g).split('-', Qt::SkipEmptyParts))
            QVERIFY2(panelLayout(c).panel >= 0, qPrintable(c));
}

// Runs on a QCoreApplication, so these tests cannot create widgets.
QTEST_GUILESS_MAIN(TestNewVoucher)
#include "tst_newvoucher.moc"
