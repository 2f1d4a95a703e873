#include "ChildProgram.h"
#include "DataSetFixture.h"

#include "assets/CardSave.h"
#include "balances/BookLock.h"
#include "balances/Sodudaunam.h"
#include "balances/YearEndCarry.h"
#include "main/Thongtinchung.h"
#include "platform/db/CommitFailure.h"
#include "session/AppState.h"

#include <QtTest>

#include <iostream>

// Saves that commit one data file through the session's connection, each
// run by another program while the flush of the data folder fails in turn
// at each of its flushes: the change is stored whole or not at all; a save
// that failed after the file took it is known as may be stored (so its
// window tells the disk's failure), and one known as unchanged changed
// nothing.
class TestFlushFailedSaves : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void failedFlushKnownAsMaybeStored_data();
    void failedFlushKnownAsMaybeStored();

private:
    DataSetFixture *m_set = nullptr;
};

namespace {

QString all(Database &db, const QString &sql)
{
    return db.scalar("select ifnull(group_concat(v, '|'), '') from (" + sql + ")").toString();
}

// The file before each run.
bool prepare(const QString &save)
{
    AppState &s = app();
    Database &tc = s.DulieuTCCD, &ts = s.DulieuVTTS;
    if (save == QLatin1String("book lock"))
        return DataSetFixture::run(tc, "DELETE FROM khoa") && DataSetFixture::run(tc, "INSERT INTO khoa (khoa) VALUES (' ')");
    if (save == QLatin1String("general info"))
        return DataSetFixture::run(s.DulieuHTTK, "UPDATE thongtinchung SET Diachidienthoai = ''");
    if (save == QLatin1String("opening balance"))
        return DataSetFixture::run(tc, "DELETE FROM sodudaunam");
    if (save == QLatin1String("card delete"))
        return DataSetFixture::run(ts, "DELETE FROM TSCD") && DataSetFixture::run(ts, "DELETE FROM chitietNGHM")
               && DataSetFixture::run(ts, "INSERT INTO TSCD (id, SohieuTS) VALUES (77, '00077')")
               && DataSetFixture::run(ts, "INSERT INTO chitietNGHM (IDTSCD) VALUES (77)");
    // Carried balances replace the one there, kept in a copy made for them.
    return DataSetFixture::run(tc, "DROP TABLE IF EXISTS sodudaunamluu") && DataSetFixture::run(tc, "DELETE FROM sodudaunam")
           && DataSetFixture::run(tc, "INSERT INTO sodudaunam (matk, sodudaunamvndno, strsodudaunamvndno) VALUES "
                                      "('111', 1000000, '1.000')");
}

// Whether the file holds the change; false with a failure when it holds part of it.
bool stored(const QString &save, bool *whole)
{
    AppState &s = app();
    Database &tc = s.DulieuTCCD, &ts = s.DulieuVTTS;
    *whole = true;
    if (save == QLatin1String("book lock"))
        return all(tc, "SELECT khoa AS v FROM khoa") == QLatin1String("31/12/2026");
    if (save == QLatin1String("opening balance"))
        return all(tc, "SELECT matk AS v FROM sodudaunam") == QLatin1String("1111");
    if (save == QLatin1String("general info"))
        return all(s.DulieuHTTK, "SELECT Diachidienthoai AS v FROM thongtinchung").startsWith(QStringLiteral("Số 1 phố A;"));
    if (save == QLatin1String("card delete")) {
        const QString cards = all(ts, "SELECT id AS v FROM TSCD"), lines = all(ts, "SELECT IDTSCD AS v FROM chitietNGHM");
        *whole = cards == lines;
        return cards.isEmpty();
    }
    const bool carried = all(tc, "SELECT matk AS v FROM sodudaunam") == QLatin1String("112");
    // The balance replaced is in its copy whenever the carry is stored.
    if (carried)
        *whole = all(tc, "SELECT matk AS v FROM sodudaunamluu") == QLatin1String("111");
    else
        *whole = all(tc, "SELECT matk AS v FROM sodudaunam") == QLatin1String("111");
    return carried;
}

// In the child: one save on the data set of the parent's folders, then
// whether it went through and whether a failure may have stored it.
int saveMain(int argc, char **argv)
{
    QCoreApplication a(argc, argv);
    const QStringList args = a.arguments();
    if (!openDataSetAsProgram(args.value(2), args.value(3)))
        return 2;
    AppState &s = app();
    const QString save = args.value(4);
    QString error;
    bool ok = false;
    Database *db = &s.DulieuTCCD;
    Database next;
    if (save == QLatin1String("book lock")) {
        ok = Ghikhoaso(s.DulieuTCCD, QStringLiteral("31/12/2026"), &error);
    } else if (save == QLatin1String("general info")) {
        // A write run alone: its own commit.
        db = &s.DulieuHTTK;
        GeneralInfo info = loadGeneralInfo(s.DulieuHTTK, s.DulieuHTTKlocal);
        info.address = QStringLiteral("Số 1 phố A");
        ok = saveGeneralInfoTexts(s.DulieuHTTK, info);
        std::cout << "ok=" << ok << " maybe=" << lastWriteMayHaveStored(*db) << std::endl;
        closeDataSet();
        return 0;
    } else if (save == QLatin1String("opening balance")) {
        DongSodu r;
        r.matk = QStringLiteral("1111");
        QVector<DongSodu> rows{r};
        ok = ghiSodu(s.DulieuTCCD, rows, {}, &error);
    } else if (save == QLatin1String("card delete")) {
        db = &s.DulieuVTTS;
        ok = XoaTSCD(s.DulieuVTTS, 77, &error);
    } else {
        // The next year's file stands in as a second connection to this one.
        if (!next.open(s.FileTCCD))
            return 3;
        db = &next;
        CarriedBalance b;
        b.matk = QStringLiteral("112");
        b.vndno = 2000000;
        ok = writeCarriedBalances(next, {b}, &error);
    }
    std::cout << "ok=" << ok << " maybe=" << lastCommitMayHaveStored(*db) << std::endl;
    next.close();
    closeDataSet();
    return 0;
}

} // namespace

void TestFlushFailedSaves::init()
{
    m_set = new DataSetFixture;
    QVERIFY(m_set->isValid());
}

void TestFlushFailedSaves::cleanup()
{
    delete m_set;
    m_set = nullptr;
}

void TestFlushFailedSaves::failedFlushKnownAsMaybeStored_data()
{
    QTest::addColumn<QString>("save");
    for (const char *save : {"book lock", "general info", "opening balance", "card delete", "carried balances"})
        QTest::newRow(save) << QString::fromLatin1(save);
}

void TestFlushFailedSaves::failedFlushKnownAsMaybeStored()
{
    QFETCH(QString, save);
    if (!straceAvailable())
        QSKIP("strace cannot run here");
    AppState &s = app();
    const QString folder = QFileInfo(s.FileTCCD).absolutePath();
    int maybe = 0;
    for (int n = 1;; ++n) {
        QVERIFY(prepare(save));
        const ChildRun run = runUnderStrace({"--save", s.Thumucchuongtrinh, folder, save}, QStringLiteral("fdatasync"), n,
                                            QStringLiteral("error=EIO"),
                                            {folder, s.FileTCCD, s.FileTCCD + "-journal", s.FileVTTS, s.FileVTTS + "-journal",
                                             s.FileHTTK, s.FileHTTK + "-journal"});
        QVERIFY(run.finished);
        QCOMPARE(run.exitCode, 0);
        const QString out = QString::fromUtf8(run.output).trimmed();
        const QString at = QStringLiteral("fdatasync %1: ").arg(n) + run.trace.split('\n').filter("INJECTED").value(0)
                           + " | " + out;
        bool whole = false;
        const bool done = stored(save, &whole);
        QVERIFY2(whole, qPrintable(at));
        const bool ok = out.startsWith(QLatin1String("ok=1"));
        const bool mayBe = out.endsWith(QLatin1String("maybe=1"));
        if (ok)
            QVERIFY2(done, qPrintable(at));
        // Stored but failed: known as may be stored, never as unchanged.
        else if (done)
            QVERIFY2(mayBe, qPrintable(at));
        maybe += !ok && mayBe ? 1 : 0;
        if (!run.injected) {
            QVERIFY2(ok, qPrintable(at));
            break;
        }
    }
    // The disk's failure at the commit is known as such.
    QVERIFY(maybe > 0);
}

int main(int argc, char **argv)
{
    if (argc >= 5 && qstrcmp(argv[1], "--save") == 0)
        return saveMain(argc, argv);
    QCoreApplication a(argc, argv);
    TestFlushFailedSaves t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_flushfailedsaves.moc"
