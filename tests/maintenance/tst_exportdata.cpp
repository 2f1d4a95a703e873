/*
 * Tests the export of the three data files into a folder named after the unit and the year, and
 * the message the user gets about it. Most tests run Xuatdulieu in this process and read the
 * message from a MessageRecorder. The flush test starts this same executable with --export under
 * strace, so that a chosen fsync fails, and reads the message from the child's output.
 */
#include "BackupTestData.h"
#include "ChildProgram.h"
#include "DataSetFixture.h"
#include "maintenance/ExportData.h"
#include "session/AppState.h"
#include "session/Thongbao.h"

#include <QFileInfo>
#include <QtTest>

#include <iostream>

using namespace backuptest;

// Export of the three files into XuatDL/<short name><yyyy>.
class TestExportData : public QObject {
    Q_OBJECT

    static void setUnit(const QString &name)
    {
        QVERIFY(app().DulieuHTTK.exec("UPDATE thongtinchung SET Tendonvi = ?", {name}));
    }

private slots:
    void shortNames_data()
    {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("shortName");
        // Long names give the first two characters of each word without accents: "Công đoàn cơ sở"
        // becomes "Codocoso". Short names keep their words whole and lose only the blanks.
        QTest::newRow("long") << "Công đoàn cơ sở Trường Tiểu học Bình Minh" << "CodocosoTrTihoBiMi";
        QTest::newRow("short") << "Công đoàn Cơ quan" << "CongdoanCoquan";
        // Two characters are taken even from a one-letter word, so "A" brings its following blank
        // along: "CodoA tr".
        QTest::newRow("one letter") << "Cong doan A truong tieu hoc Binh Minh Xa" << "CodoA trtihoBiMiXa";
        // The slash and the colon are dropped, since the result is used as a folder name and a
        // slash would split the path.
        QTest::newRow("slashes") << "CĐ Phòng 1/2: Kho" << "CDPhong12Kho";
        QTest::newRow("empty") << "" << "";
    }
    void shortNames()
    {
        QFETCH(QString, unit);
        QFETCH(QString, shortName);
        QCOMPARE(exportShortName(unit), shortName);
    }

    void exportFillsTheFolder()
    {
        DataSetFixture data;
        MessageRecorder messages;
        setUnit("Công đoàn Cơ quan");
        AppState &s = app();
        QVERIFY(s.DulieuTCCD.exec("INSERT INTO chungtu (soct, ngayctchuan) VALUES (1, '20260105')"));
        Xuatdulieu();
        const QString folder = s.Thumucchuongtrinh + "/XuatDL/CongdoanCoquan2026";
        QCOMPARE(messages.texts, QStringList{"Đã chuyển xong các file dữ liệu vào thư mục \n" + folder});
        QCOMPARE(vouchers(folder + "/TCCD2026.MDB"), 1);
        QVERIFY(QFileInfo::exists(folder + "/HT2026.MDB"));
        QVERIFY(QFileInfo::exists(folder + "/VTTS.MDB"));
        // A second export overwrites the first.
        QVERIFY(s.DulieuTCCD.exec("INSERT INTO chungtu (soct, ngayctchuan) VALUES (2, '20260106')"));
        Xuatdulieu();
        QCOMPARE(vouchers(folder + "/TCCD2026.MDB"), 2);
    }

    void emptyUnitNameIsRefused()
    {
        DataSetFixture data;
        MessageRecorder messages;
        // Blanks alone count as no name, and the refusal must come before any folder is made.
        setUnit("   ");
        Xuatdulieu();
        QCOMPARE(messages.texts,
                 QStringList{"Cần phải nhập tên đơn vị vào bảng thông tin chung trước mới có thể xuất dữ liệu được!"});
        QVERIFY(!QFileInfo::exists(app().Thumucchuongtrinh + "/XuatDL"));
    }

    void failedCopiesAreNamed()
    {
        DataSetFixture data;
        MessageRecorder messages;
        setUnit("Công đoàn Cơ quan");
        const QString xuat = app().Thumucchuongtrinh + "/XuatDL";
        QVERIFY(QDir().mkpath(xuat));
        QFile blocker(xuat + "/CongdoanCoquan2026");   // a file where the folder should be
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        Xuatdulieu();
        QCOMPARE(messages.texts.size(), 1);
        QVERIFY(messages.texts.first().startsWith("Không chuyển được các file dữ liệu sau"));
        // All three files are named in one message: the first failure does not end the attempt.
        QVERIFY(messages.texts.first().contains("HT2026.MDB, TCCD2026.MDB, VTTS.MDB"));
    }

    // Each flush in turn fails in another program exporting: the export is
    // told as done only when no flush failed, the folder's after a rename too.
    void failedFlushIsNotToldAsDone()
    {
        if (!straceAvailable())
            QSKIP("strace cannot run here");
        DataSetFixture data;
        setUnit("Công đoàn Cơ quan");
        AppState &s = app();
        // The child opens the same data folder, so this process lets go of it first.
        closeDataSet();
        const QString folder = s.Thumucchuongtrinh + "/XuatDL/CongdoanCoquan2026";
        const QString done = "Đã chuyển xong các file dữ liệu vào thư mục \n" + folder;
        int failures = 0, folderFlushes = 0;
        // Run n makes the nth flush fail. The loop ends at the first n beyond the last flush,
        // where nothing is injected and the export must report success. If an export made 9
        // flushes, run 10 would be the last.
        for (int n = 1;; ++n) {
            // Each run starts without earlier output, so that the sequence of flushes stays the
            // same from run to run.
            QDir(s.Thumucchuongtrinh + "/XuatDL").removeRecursively();
            const ChildRun run = runUnderStrace({"--export", s.Thumucchuongtrinh, data.folder()}, "fsync", n,
                                                "error=EIO");
            QVERIFY(run.finished);
            // The child exits with 0 even if the export failed; the failure shows only in the
            // message.
            QCOMPARE(run.exitCode, 0);
            const QString told = QString::fromUtf8(run.output).trimmed();
            if (!run.injected) {
                QCOMPARE(told, done);
                break;
            }
            ++failures;
            // The trace line with the injected error shows the path behind the descriptor in angle
            // brackets, which tells a flush of the folder from one of a file.
            const QString at = run.trace.split('\n').filter("INJECTED").value(0);
            if (at.contains("<" + folder + ">"))
                ++folderFlushes;
            QVERIFY2(told.startsWith("Không chuyển được các file dữ liệu sau vào thư mục "),
                     qPrintable(at + " | " + told));
        }
        // At least one folder flush for each of the three files, because a rename lasts only once
        // its folder is flushed.
        QVERIFY(folderFlushes >= 3);
        qInfo() << failures << "flushes failed in turn," << folderFlushes << "of the folder";
    }
};

// The export in another program; prints the message it shows.
int exportMain(int argc, char **argv)
{
    QCoreApplication a(argc, argv);
    const QStringList args = a.arguments();
    if (!openDataSetAsProgram(args.value(2), args.value(3)))
        return 2;
    // The message goes to standard output instead of a window, and "ok" is returned as the user's
    // answer. The parent compares this output, so nothing else should be printed there.
    setMessagePresenter([](const QString &text, const QString &) {
        std::cout << text.toStdString() << std::endl;
        return QStringLiteral("ok");
    });
    Xuatdulieu();
    closeDataSet();
    return 0;
}

int main(int argc, char **argv)
{
    // Exactly four arguments: program, --export, program folder and data folder. Anything else is
    // left to QtTest.
    if (argc == 4 && qstrcmp(argv[1], "--export") == 0)
        return exportMain(argc, argv);
    QCoreApplication a(argc, argv);
    TestExportData t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_exportdata.moc"
