#include "ChildProgram.h"
#include "DataSetFixture.h"

#include "app/DataSetChoice.h"
#include "platform/db/Database.h"
#include "session/AppState.h"
#include "session/Thongbao.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

#include <iostream>

// Choosing an older data set whose upgrade cannot be written: the disk
// fills up at a write after another, in another program choosing it (that
// write and every later one fail). A file that still reads whole is never
// told as damaged.
class TestDataSetChoiceWrites : public QObject {
    Q_OBJECT

    static bool readsWhole(const QString &path)
    {
        Database db;
        return db.open(path) && db.scalar("PRAGMA integrity_check").toString() == QLatin1String("ok");
    }

private slots:
    void failedWriteIsNotToldAsDamage()
    {
        if (!straceAvailable())
            QSKIP("strace cannot run here");
        DataSetFixture data;
        QVERIFY(data.isValid());
        AppState &s = app();
        const QString chosenFolder = data.folder();
        const QStringList chosen{s.FileTCCD, s.FileHTTK, s.FileVTTS};
        QVERIFY(data.openAnother("khac"));
        {
            // Older files: each check writes what later versions added.
            Database tc, ht;
            QVERIFY(tc.open(chosen[0]));
            QVERIFY(tc.exec("ALTER TABLE khoa DROP COLUMN ngaycapnhatchuan"));
            QVERIFY(tc.exec("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 1000) "
                            "INSERT INTO chitietct (Matkno, Tendoituongco) SELECT NULL, hex(randomblob(100)) FROM n"));
            QVERIFY(tc.exec("PRAGMA user_version = 0"));
            QVERIFY(ht.open(chosen[1]));
            QVERIFY(ht.exec("ALTER TABLE phongban DROP COLUMN masonsnn"));
        }
        closeDataSet();
        const QString pristine = chosenFolder + "/../truoc";
        QVERIFY(QDir().mkpath(pristine));
        for (const QString &file : chosen)
            QVERIFY(QFile::copy(file, pristine + "/" + QFileInfo(file).fileName()));
        QStringList paths;
        for (const QString &file : chosen)
            paths << file << file + "-journal";
        int failures = 0;
        for (int n = 1;; n += 9) {
            for (const QString &file : chosen) {
                QFile::remove(file);
                QFile::remove(file + "-journal");
                QVERIFY(QFile::copy(pristine + "/" + QFileInfo(file).fileName(), file));
            }
            const ChildRun run = runUnderStrace({"--choose", s.Thumucchuongtrinh, data.folder(), chosen[0]},
                                                "pwrite64,write", QString("%1+").arg(n), "error=ENOSPC", paths);
            QVERIFY(run.finished);
            QCOMPARE(run.exitCode, 0);
            const QString told = QString::fromUtf8(run.output);
            if (!run.injected)
                break;
            ++failures;
            const QString at = QString("write %1: ").arg(n) + run.trace.split('\n').filter("INJECTED").value(0);
            bool whole = true;
            for (const QString &file : chosen)
                whole = readsWhole(file) && whole;
            QVERIFY2(whole, qPrintable(at));
            QVERIFY2(!told.contains("bị lỗi"), qPrintable(at + " | " + told));
        }
        QVERIFY(failures > 0);
        qInfo() << failures << "fillings of the disk";
    }
};

// Chooses a data set in another program; prints each message it shows.
int chooseMain(int argc, char **argv)
{
    QCoreApplication a(argc, argv);
    const QStringList args = a.arguments();
    if (!openDataSetAsProgram(args.value(2), args.value(3)))
        return 2;
    setMessagePresenter([](const QString &text, const QString &kind) {
        std::cout << text.toStdString() << std::endl;
        return kind == QLatin1String("yesno") ? QStringLiteral("no") : QStringLiteral("ok");
    });
    Chondulieu(args.value(4), {}, [] {});
    closeDataSet();
    return 0;
}

int main(int argc, char **argv)
{
    if (argc == 5 && qstrcmp(argv[1], "--choose") == 0)
        return chooseMain(argc, argv);
    QCoreApplication a(argc, argv);
    TestDataSetChoiceWrites t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_datasetchoicewrites.moc"
