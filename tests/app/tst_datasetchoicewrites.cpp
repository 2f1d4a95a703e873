#include "ChildProgram.h"
#include "DataSetFixture.h"
#include "FullDisk.h"
#include "TestFolder.h"

#include "app/DataSetChoice.h"
#include "app/SettingsFiles.h"
#include "platform/db/Database.h"
#include "session/AppState.h"
#include "session/Thongbao.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

#include <cerrno>
#include <cstring>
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

    // Makes the data set's files older ones, which each check upgrades, and
    // keeps them in "truoc" beside their folder; opens another data set.
    static bool olderDataSet(DataSetFixture &data, QStringList *chosen, QString *pristine)
    {
        AppState &s = app();
        *chosen = {s.FileTCCD, s.FileHTTK, s.FileVTTS};
        if (!data.openAnother("khac"))
            return false;
        {
            // Older files: each check writes what later versions added.
            Database tc, ht;
            if (!tc.open(chosen->at(0)) || !tc.exec("ALTER TABLE khoa DROP COLUMN ngaycapnhatchuan")
                || !tc.exec("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 1000) "
                            "INSERT INTO chitietct (Matkno, Tendoituongco) SELECT NULL, hex(randomblob(100)) FROM n")
                || !tc.exec("PRAGMA user_version = 0") || !ht.open(chosen->at(1))
                || !ht.exec("ALTER TABLE phongban DROP COLUMN masonsnn"))
                return false;
        }
        closeDataSet();
        *pristine = QFileInfo(chosen->at(0)).absolutePath() + "/../truoc";
        if (!QDir().mkpath(*pristine))
            return false;
        for (const QString &file : *chosen)
            if (!QFile::copy(file, *pristine + "/" + QFileInfo(file).fileName()))
                return false;
        return true;
    }

    static bool putBack(const QStringList &chosen, const QString &pristine)
    {
        for (const QString &file : chosen) {
            QFile::remove(file);
            QFile::remove(file + "-journal");
            if (!QFile::copy(pristine + "/" + QFileInfo(file).fileName(), file))
                return false;
        }
        return true;
    }

    static QByteArray bytesOf(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private slots:
    // The disk refuses each fsync of the choice in turn (EIO): a refused
    // flush of a settings file is told, and that file keeps what it held.
    void settingsFileFlushFailureIsTold()
    {
        if (!straceAvailable())
            QSKIP("strace cannot run here");
        DataSetFixture data;
        QVERIFY(data.isValid());
        AppState &s = app();
        const QString chosen = s.FileTCCD;
        QVERIFY(data.openAnother("khac"));
        const QString active = s.FileTCCD;
        closeDataSet();
        const QStringList args{"--choose", s.Thumucchuongtrinh, data.folder(), chosen};
        const QString sysmem = s.Thumucchuongtrinh + "/data/sysmem";
        const QString sysmem2 = s.Thumucchuongtrinh + "/data/sysmem2";
        const QString sysmemTold = "Không ghi được file " + sysmem + " (";
        const QString sysmem2Told = "Không ghi được danh sách file dữ liệu đã dùng vào file " + sysmem2 + " (";
        QSet<QString> told;
        for (int n = 1;; ++n) {
            QVERIFY(writeSettingsFile(sysmem, {{active, " ", "2026"}}));
            QVERIFY(writeSettingsFile(sysmem2, {{active}}));
            const QByteArray before = bytesOf(sysmem), before2 = bytesOf(sysmem2);
            const ChildRun run = runUnderStrace(args, "fsync", n, "error=EIO");
            QVERIFY(run.finished);
            QCOMPARE(run.exitCode, 0);
            if (!run.injected)
                break;
            const QString output = QString::fromUtf8(run.output);
            const QString at = run.trace.split('\n').filter("INJECTED").value(0);
            // The settings files are written through temporaries of their own beside them.
            if (!at.contains(s.Thumucchuongtrinh + "/data/.sysmem"))
                continue;
            const bool first = output.contains(sysmemTold), second = output.contains(sysmem2Told);
            QVERIFY2(first != second, qPrintable(at + " | " + output));
            // Told with the system's reason.
            QVERIFY2(output.contains(QString::fromLocal8Bit(std::strerror(EIO))), qPrintable(output));
            QCOMPARE(bytesOf(first ? sysmem : sysmem2), first ? before : before2);
            told << (first ? sysmem : sysmem2);
            QCOMPARE(QDir(s.Thumucchuongtrinh + "/data").entryList({"sysmem*"}, QDir::Files),
                     (QStringList{"sysmem", "sysmem2"}));
        }
        QCOMPARE(told.size(), 2);
        // Run again with the disk sound: both name the chosen data set.
        const ChildRun again = runUnderStrace(args, "fsync", "65535", "error=EIO");
        QVERIFY(QString::fromUtf8(again.output).contains("ketqua: chon"));
        QCOMPARE(readSettingsFile(sysmem).value(0).value(0), chosen);
        QCOMPARE(readSettingsFile(sysmem2).value(0).value(0), chosen);
    }

    void failedWriteIsNotToldAsDamage()
    {
        if (!straceAvailable())
            QSKIP("strace cannot run here");
        DataSetFixture data;
        QVERIFY(data.isValid());
        AppState &s = app();
        QStringList chosen;
        QString pristine;
        QVERIFY(olderDataSet(data, &chosen, &pristine));
        QStringList paths;
        for (const QString &file : chosen)
            paths << file << file + "-journal";
        int failures = 0;
        for (int n = 1;; n += 9) {
            QVERIFY(putBack(chosen, pristine));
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

    // The upgrade's own page writes into the data files fail from each
    // point on (the journals are written whole): told as a write failure,
    // every file whole after its journal rolls back, and the choice run
    // again, with the disk free, completes.
    void pageWritesFailFromEachPoint()
    {
        if (!straceAvailable())
            QSKIP("strace cannot run here");
        DataSetFixture data;
        QVERIFY(data.isValid());
        AppState &s = app();
        QStringList chosen;
        QString pristine;
        QVERIFY(olderDataSet(data, &chosen, &pristine));
        const QStringList args{"--choose", s.Thumucchuongtrinh, data.folder(), chosen[0]};
        int failures = 0;
        for (int n = 1;; ++n) {
            QVERIFY(putBack(chosen, pristine));
            const ChildRun run = runUnderStrace(args, "pwrite64,write", QString("%1+").arg(n), "error=ENOSPC", chosen);
            QVERIFY(run.finished);
            QCOMPARE(run.exitCode, 0);
            const QString told = QString::fromUtf8(run.output);
            if (!run.injected) {
                QVERIFY2(told.contains("ketqua: chon"), qPrintable(told));
                break;
            }
            ++failures;
            const QString at = QString("write %1: ").arg(n) + run.trace.split('\n').filter("INJECTED").value(0);
            QVERIFY2(told.startsWith("Gặp lỗi khi đang ghi vào các file dữ liệu trong thư mục vừa chọn (đĩa đầy hoặc lỗi ghi "
                                     "đĩa), chưa chuyển sang dùng được."),
                     qPrintable(at + " | " + told));
            QVERIFY2(told.contains("ketqua: khong chon"), qPrintable(at + " | " + told));
            for (const QString &file : chosen)
                QVERIFY2(readsWhole(file), qPrintable(at + " | " + file));
            const ChildRun again = runUnderStrace(args, "pwrite64,write", "65535", "error=ENOSPC", chosen);
            QVERIFY2(again.finished && QString::fromUtf8(again.output).contains("ketqua: chon"),
                     qPrintable(at + " | " + QString::fromUtf8(again.output)));
        }
        QVERIFY(failures > 0);
        qInfo() << failures << "points of failing page writes";
    }

    // The disk fills under the check: every write of a finance file fails, a
    // copy of it made to roll its journal back elsewhere too. Told as a write
    // failure, never as damage; every file whole after its journal rolls back
    // at the next opening; the choice made again completes.
    void fullDiskUnderTheCheck()
    {
        DataSetFixture data;
        QVERIFY(data.isValid());
        AppState &s = app();
        QStringList chosen;
        QString pristine;
        QVERIFY(olderDataSet(data, &chosen, &pristine));
        QVERIFY(openDataSetAsProgram(s.Thumucchuongtrinh, data.folder()));
        const auto grant = [] {
            app().Tennguoidung = QStringLiteral("Kế toán");
            app().Quyennguoidung = QStringLiteral("QKs-Ts-Ns");
        };
        MessageRecorder messages;
        {
            FullDisk full(QFileInfo(chosen[0]).fileName());
            full.arm();
            QCOMPARE(Chondulieu(chosen[0], {}, grant), DataSetChoiceResult::Refused);
        }
        QCOMPARE(messages.texts.size(), 1);
        QVERIFY2(messages.texts[0].startsWith("Gặp lỗi khi đang ghi vào các file dữ liệu trong thư mục vừa chọn"),
                 qPrintable(messages.texts[0]));
        QVERIFY(QFile::exists(chosen[0] + "-journal"));
        for (const QString &file : chosen)
            QVERIFY2(readsWhole(file), qPrintable(file));
        QCOMPARE(Chondulieu(chosen[0], {}, grant), DataSetChoiceResult::Accepted);
        QCOMPARE(s.FileTCCD, chosen[0]);
        closeDataSet();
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
    const DataSetChoiceResult result = Chondulieu(args.value(4), {}, [] {
        app().Tennguoidung = QStringLiteral("Kế toán");
        app().Quyennguoidung = QStringLiteral("QKs-Ts-Ns");
    });
    std::cout << (result == DataSetChoiceResult::Accepted ? "ketqua: chon" : "ketqua: khong chon") << std::endl;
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
