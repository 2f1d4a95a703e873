/*
 * The test program plays two parts: started plainly it runs the Qt tests, and started with --carry
 * it performs the year-end carry as a separate process. The split lets strace fail the flushes of
 * the carrying process alone, while the test process prepares the files and checks the outcome.
 * The two share only the files on disk, the command line, the exit code and the printed messages.
 * The test therefore closes its own data set before it starts the child, and afterwards reopens
 * the next year's file read-only to compare it.
 */
#include "ChildProgram.h"
#include "DataSetFixture.h"

#include "app/DataFileCheck.h"
#include "balances/YearEndCarry.h"
#include "platform/db/Database.h"
#include "session/AppState.h"
#include "session/Thongbao.h"

#include <QFile>
#include <QSqlQuery>
#include <QtTest>

#include <iostream>

// The carry into the next year when that year's file, of an older layout,
// cannot be upgraded for failing flushes: the file reads whole, so the
// carry tells a write failure and writes nothing; a flush that fails once
// is got over and the carry completes.
class TestYearEndWrites : public QObject {
    Q_OBJECT

    static QStringList rowsOf(const QString &path)
    {
        Database db;
        QStringList rows;
        // A file that will not open yields one row with the reason, so a failed comparison shows
        // it.
        if (!db.open(path, Database::Mode::ReadOnly))
            return {"cannot open: " + db.lastError()};
        QSqlQuery q = db.query("SELECT matk, sodudaunamvndno, sodudaunamvndco FROM sodudaunam ORDER BY matk");
        while (q.next())
            rows << q.value(0).toString() + "|" + q.value(1).toString() + "|" + q.value(2).toString();
        // The integrity result always comes last, which lets the caller check rows.last() against
        // "ok".
        rows << db.scalar("PRAGMA integrity_check").toString();
        return rows;
    }

    // The test drops this column from the next year's file beforehand, so finding it again means
    // the upgrade was written.
    static bool upgraded(const QString &path)
    {
        Database db;
        return db.open(path, Database::Mode::ReadOnly) && db.hasField("chitietct", "IDnguonkinhphino");
    }

private slots:
    void failingFlushesOfTheNextYear_data()
    {
        QTest::addColumn<QString>("when");
        QTest::addColumn<bool>("carried");
        // The first column is strace's "when" expression: "1" fails just the first matching call,
        // "1+" fails that one and all later ones.
        QTest::newRow("the first flush") << "1" << true;
        QTest::newRow("every flush") << "1+" << false;
    }

    void failingFlushesOfTheNextYear()
    {
        QFETCH(QString, when);
        QFETCH(bool, carried);
        if (!straceAvailable())
            QSKIP("strace cannot run here");
        DataSetFixture data;
        QVERIFY(data.isValid());
        AppState &s = app();
        const QString next = data.folder() + "/TCCD2027.MDB";
        QVERIFY(TestFolder::copyTemplate("TCCDgoc.MDB", next));
        {
            QVERIFY(DataSetFixture::run(s.DulieuTCCD, "INSERT INTO chungtu (id, ngayctchuan) VALUES (1, '20260105')"));
            QVERIFY(DataSetFixture::run(s.DulieuTCCD, "INSERT INTO chitietct (idct, Matkno, Matkco, Sotienvnd, Loaitien) "
                                                      "VALUES (1, '1111', '5111', 5000000, 'Đồng Việt Nam')"));
            Database older;
            QVERIFY(older.open(next));
            QVERIFY(older.exec("ALTER TABLE chitietct DROP COLUMN IDnguonkinhphino"));
            QVERIFY(older.exec("ALTER TABLE chitietUNC DROP COLUMN IDnguonkinhphino"));
            // The 7000 is an old opening balance: a completed carry must replace it, a refused one
            // must leave it.
            QVERIFY(older.exec("INSERT INTO sodudaunam (matk, sodudaunamvndno) VALUES ('1111', 7000)"));
        }
        const QStringList before = rowsOf(next);
        closeDataSet();
        const ChildRun run = runUnderStrace({"--carry", s.Thumucchuongtrinh, data.folder()}, "fsync,fdatasync", when,
                                            "error=EIO", {next, next + "-journal"});
        QVERIFY(run.finished);
        // The child returns 0 even when the carry is refused; only a data set that does not open
        // gives 2. Refusal shows in the output.
        QCOMPARE(run.exitCode, 0);
        // Without an injected error the run would pass having proved nothing.
        QVERIFY2(run.injected, qPrintable(run.trace));
        const QString output = QString::fromUtf8(run.output);
        QVERIFY2(!output.contains("bị lỗi"), qPrintable(output));
        if (carried) {
            QVERIFY2(output.contains("Đã chuyển xong số dư năm 2026 sang năm sau!"), qPrintable(output));
            QVERIFY(upgraded(next));
            const QStringList rows = rowsOf(next);
            QCOMPARE(rows.last(), QString("ok"));
            // The 5000000 debited to 1111 in 2026 must appear once as an opening debit,
            // "1111|5000000|0", with the old 7000 gone.
            QVERIFY2(rows.filter("|5000000|0").size() == 1 && rows.filter("|7000|").isEmpty(),
                     qPrintable(rows.join(' ')));
        } else {
            // The whole output is compared, and questions are printed too, so this also proves
            // that nothing else was shown or asked.
            QCOMPARE(output, writeFailedFileText(next) + "\r\nChưa chuyển số dư sang năm 2027, "
                                                         "số dư đầu năm của năm này không thay đổi.\n");
            QVERIFY(!upgraded(next));
            QCOMPARE(rowsOf(next), before);
            // Run again on a sound disk: the file is upgraded and the carry completes.
            const ChildRun again = runUnderStrace({"--carry", s.Thumucchuongtrinh, data.folder()}, "fsync,fdatasync",
                                                  "65535", "error=EIO", {next, next + "-journal"});
            QVERIFY2(again.finished && QString::fromUtf8(again.output).contains("Đã chuyển xong số dư năm 2026"),
                     qPrintable(QString::fromUtf8(again.output)));
            QVERIFY(upgraded(next));
        }
    }
};

// The carry in another program: answers "yes", prints each message.
int carryMain(int argc, char **argv)
{
    QCoreApplication a(argc, argv);
    const QStringList args = a.arguments();
    if (!openDataSetAsProgram(args.value(2), args.value(3)))
        return 2;
    app().Tennguoidung = QStringLiteral("Kế toán");
    app().Quyennguoidung = QStringLiteral("QKs-Ts-Ns");
    // Questions get "yes" so that the carry never waits for a user; the text goes to standard
    // output, where the test reads it.
    setMessagePresenter([](const QString &text, const QString &kind) {
        std::cout << text.toStdString() << std::endl;
        return kind == QLatin1String("yesno") ? QStringLiteral("yes") : QStringLiteral("ok");
    });
    chuyensodu(QStringLiteral("taikhoan"));
    closeDataSet();
    return 0;
}

int main(int argc, char **argv)
{
    // This must come before QTest::qExec, which would reject --carry as an unknown option.
    if (argc == 4 && qstrcmp(argv[1], "--carry") == 0)
        return carryMain(argc, argv);
    QCoreApplication a(argc, argv);
    TestYearEndWrites t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_yearendwrites.moc"
