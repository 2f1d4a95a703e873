#include "ChildProgram.h"
#include "DataSetFixture.h"
#include "TestFolder.h"

#include "app/RestoreFile.h"
#include "platform/db/Database.h"
#include "session/AppState.h"
#include "session/Thongbao.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QtTest>

#include <iostream>

// The restore of one file with a flush of the disk failing for real: each
// flush in turn fails in another program doing the restore.
class TestRestoreFileWrites : public QObject {
    Q_OBJECT
    DataSetFixture *m_data = nullptr;

    static bool holdsTable(const QString &path, const QString &table)
    {
        Database db;
        return db.open(path, Database::Mode::ReadOnly) && db.hasTable(table);
    }

private slots:
    void init()
    {
        m_data = new DataSetFixture;
        QVERIFY(m_data->isValid());
    }
    void cleanup()
    {
        delete m_data;
        m_data = nullptr;
    }

    // A failed flush is told as a failed write, and the file in use keeps
    // its data; only a restore with every flush done is told as done.
    void failedFlushIsToldAsAFailedWrite()
    {
        if (!straceAvailable())
            QSKIP("strace cannot run here");
        AppState &s = app();
        QVERIFY(s.DulieuTCCD.exec("CREATE TABLE hientai (x INTEGER)"));
        const QString copy = m_data->folder() + "/../cu/TCCD2026.MDB";
        QVERIFY(QDir().mkpath(m_data->folder() + "/../cu"));
        QVERIFY(TestFolder::copyTemplate("TCCDgoc.MDB", copy));
        closeDataSet();
        const QString pristine = s.FileTCCD + ".truoc";
        QVERIFY(QFile::copy(s.FileTCCD, pristine));
        const QString kept = s.Thumucchuongtrinh + "/Luudulieu/TCCD2026.MDBCU";
        int failures = 0;
        for (int n = 1;; ++n) {
            QFile::remove(s.FileTCCD);
            QFile::remove(kept);
            QVERIFY(QFile::copy(pristine, s.FileTCCD));
            const ChildRun run = runUnderStrace({"--restorefile", s.Thumucchuongtrinh, m_data->folder(), copy}, "fsync",
                                                n, "error=EIO");
            QVERIFY(run.finished);
            const QStringList told = QString::fromUtf8(run.output).split('\n', Qt::SkipEmptyParts);
            if (!run.injected) {
                QCOMPARE(told, QStringList{"Đã thực hiện xong việc khôi phục dữ liệu!"});
                QVERIFY(!holdsTable(s.FileTCCD, "hientai"));
                QVERIFY(holdsTable(kept, "hientai"));
                break;
            }
            ++failures;
            const QString at = QString("fsync %1: ").arg(n) + run.trace.split('\n').filter("INJECTED").value(0);
            QCOMPARE(run.exitCode, 0);
            QVERIFY2(told == QStringList{writeFailedText(s.FileTCCD)}, qPrintable(at + " | " + told.join(" | ")));
            QVERIFY2(holdsTable(s.FileTCCD, "hientai"), qPrintable(at));
        }
        QVERIFY(failures > 0);
        qInfo() << failures << "flushes failed in turn";
    }
};

// The restore of the finance file from a copy, in another program; prints
// each message it shows.
int restoreFileMain(int argc, char **argv)
{
    QCoreApplication a(argc, argv);
    const QStringList args = a.arguments();
    if (!openDataSetAsProgram(args.value(2), args.value(3)))
        return 2;
    setMessagePresenter([](const QString &text, const QString &) {
        std::cout << text.toStdString() << std::endl;
        return QStringLiteral("ok");
    });
    Khoiphucfile(QStringLiteral("khoiphucdulieuTCCD"), args.value(4));
    closeDataSet();
    return 0;
}

int main(int argc, char **argv)
{
    if (argc == 5 && qstrcmp(argv[1], "--restorefile") == 0)
        return restoreFileMain(argc, argv);
    QCoreApplication a(argc, argv);
    TestRestoreFileWrites t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_restorefilewrites.moc"
