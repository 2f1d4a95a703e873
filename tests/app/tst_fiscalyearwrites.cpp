#include "ChildProgram.h"
#include "DataSetFixture.h"
#include "TestFolder.h"

#include "app/DataFileCheck.h"
#include "app/FiscalYear.h"
#include "app/Startup.h"
#include "platform/db/Database.h"
#include "session/AppState.h"
#include "session/Thongbao.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QtTest>

#include <iostream>
#include <memory>

// The year switch over every state of the chosen year's two files: one
// missing and the other damaged, both damaged, and a switch cut between the
// deletes of its damaged files.
class TestFiscalYearWrites : public QObject {
    Q_OBJECT

    std::unique_ptr<TestFolder> m_folder;
    std::unique_ptr<MessageRecorder> m_messages;
    QString m_year;

    static QByteArray damagedBytes(const QString &path) { return "not a data file: " + path.toUtf8(); }
    static QByteArray contentOf(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static bool damage(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(damagedBytes(path)) > 0;
    }
    // The files of a data folder whose names start with a year's file name.
    static QStringList filesOfYear(const QString &folder, const QString &year)
    {
        QStringList files = QDir(folder).entryList({"TCCD" + year + ".MDB*", "HT" + year + ".MDB*"},
                                                               QDir::Files | QDir::Hidden);
        files.sort();
        return files;
    }
    static bool usable(const QString &path, const QString &kind)
    {
        return dataFileReadable(path, kind);
    }
    static QString setAsideText(const QString &named)
    {
        return named + " đã bị lỗi và đã được đổi tên và lưu trong thư mục Data."
               + " Dùng chức năng khôi phục dữ liệu để khôi phục lại dữ liệu kế toán và các bảng tham khảo.";
    }
    static bool openAsAtStart()
    {
        initRunState();
        readSettingsFiles();
        return checkAndOpenDataSet();
    }

private slots:
    void init()
    {
        m_folder = std::make_unique<TestFolder>();
        m_messages = std::make_unique<MessageRecorder>();
        QVERIFY(openAsAtStart());
        m_year = app().Niendo;
        // A user of the current year's reference file, carried into a later year.
        QVERIFY(app().DulieuHTTK.exec("INSERT INTO nguoidung (hoten, quyenhan) VALUES ('Kế toán', 'Ks')"));
    }
    void cleanup()
    {
        closeDataSet();
        m_messages.reset();
        m_folder.reset();
    }

    void oneFileDamagedWhateverTheOther_data()
    {
        QTest::addColumn<QString>("finance");   // "missing" or "damaged"
        QTest::addColumn<QString>("reference");
        QTest::addColumn<int>("offset");   // the year chosen, from the current one
        QTest::newRow("finance missing, reference damaged") << "missing" << "damaged" << 1;
        QTest::newRow("finance missing, reference damaged, earlier year") << "missing" << "damaged" << -1;
        QTest::newRow("finance damaged, reference missing") << "damaged" << "missing" << 1;
        QTest::newRow("both damaged, earlier year") << "damaged" << "damaged" << -1;
    }

    // Each damaged file is kept, told and made again as a missing one is;
    // the year opens on two usable files.
    void oneFileDamagedWhateverTheOther()
    {
        QFETCH(QString, finance);
        QFETCH(QString, reference);
        QFETCH(int, offset);
        AppState &s = app();
        const QString year = QString::number(m_year.toInt() + offset);
        const QString financeFile = s.Thumucdulieu + "/TCCD" + year + ".MDB";
        const QString referenceFile = s.Thumucdulieu + "/HT" + year + ".MDB";
        if (finance == "damaged")
            QVERIFY(damage(financeFile));
        if (reference == "damaged")
            QVERIFY(damage(referenceFile));

        QCOMPARE(Thaydoiniendo(year), FiscalYearResult::Finished);
        const QString named = finance == "damaged" && reference == "damaged"
                                  ? "File TCCD" + year + ".MDB và file HTTK" + year + ".MDB"
                              : finance == "damaged" ? "File TCCD" + year + ".MDB"
                                                     : "File HTTK" + year + ".MDB";
        QCOMPARE(m_messages->texts, QStringList{setAsideText(named)});
        QCOMPARE(s.Niendo, year);
        QCOMPARE(s.DulieuTCCD.path(), financeFile);
        QCOMPARE(s.DulieuHTTK.path(), referenceFile);
        QVERIFY(usable(financeFile, "TC"));
        QVERIFY(usable(referenceFile, "HTTK"));
        // A later year's reference file is the current one's copy; an earlier year's the template.
        QCOMPARE(s.DulieuHTTK.scalar("SELECT count(*) FROM nguoidung WHERE hoten = 'Kế toán'").toInt(),
                 offset > 0 ? 1 : 0);
        const QString today = QDate::currentDate().toString("ddMMyyyy");
        QStringList expected{"HT" + year + ".MDB", "TCCD" + year + ".MDB"};
        for (const QString &file : {financeFile, referenceFile}) {
            if (contentOf(file + today).isEmpty())
                continue;
            QCOMPARE(contentOf(file + today), damagedBytes(file));
            expected << QFileInfo(file + today).fileName();
        }
        expected.sort();
        QCOMPARE(filesOfYear(s.Thumucdulieu, year), expected);
    }

    void switchThatCannotBeCompleted_data()
    {
        QTest::addColumn<QString>("why");
        QTest::addColumn<QStringList>("keptCopies");   // of the damaged reference file
        QTest::newRow("data set in another folder") << "network" << QStringList{};
        QTest::newRow("finance template broken") << "finance template" << QStringList{"HT"};
        QTest::newRow("reference made from a broken template") << "reference template" << QStringList{};
    }

    // The year's finance file missing, its reference file damaged (or, for
    // the broken reference template, missing too): the switch tells why it
    // is not made and leaves no file made for the year.
    void switchThatCannotBeCompleted()
    {
        QFETCH(QString, why);
        QFETCH(QStringList, keptCopies);
        AppState &s = app();
        if (why == "network")
            QVERIFY(moveDataSetInto(m_folder->path() + "/dulieu"));
        // The broken reference template serves an earlier year only.
        const QString year = QString::number(m_year.toInt() + (why == "reference template" ? -1 : 1));
        const QString referenceFile = s.Thumucdulieu + "/HT" + year + ".MDB";
        if (why != "reference template")
            QVERIFY(damage(referenceFile));
        const QString financeTemplate = s.Thumucdata + "/TCCDgoc.MDB";
        const QString referenceTemplate = s.Thumucdata + "/HTTKgoc.MDB";
        if (why == "finance template")
            QVERIFY(damage(financeTemplate));
        if (why == "reference template")
            QVERIFY(damage(referenceTemplate));
        const QString oldFinance = s.FileTCCD;

        QCOMPARE(Thaydoiniendo(year), FiscalYearResult::Finished);
        QStringList told;
        if (why == "network")
            told << "Không chuyển được niên độ kế toán vì dữ liệu trên mạng bị lỗi. "
                    "Cần trực tiếp chuyển niên độ kế toán trên máy chủ trước!";
        if (why == "finance template")
            told << setAsideText("File HTTK" + year + ".MDB")
                 << "File dữ liệu gốc " + financeTemplate
                        + " bị hỏng. Cần copy file này từ đĩa gốc mới có thể tạo niên độ kế toán mới được!";
        if (why == "reference template")
            told << "Gặp lỗi khi đang mở các file dữ liệu của niên độ " + year + ". Chưa chuyển niên độ kế toán.";
        QCOMPARE(m_messages->texts, told);
        QCOMPARE(s.Niendo, m_year);
        QCOMPARE(s.DulieuTCCD.path(), oldFinance);
        QVERIFY(s.DulieuTCCD.isOpen() && s.DulieuHTTK.isOpen());
        QStringList left;
        if (why == "network")
            left << "HT" + year + ".MDB";
        for (const QString &prefix : keptCopies)
            left << prefix + year + ".MDB" + QDate::currentDate().toString("ddMMyyyy");
        QCOMPARE(filesOfYear(s.Thumucdulieu, year), left);
        if (why == "network")
            QCOMPARE(contentOf(referenceFile), damagedBytes(referenceFile));
    }

    void cutBetweenTheDeletes_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::newRow("killed") << "signal=KILL";
        QTest::newRow("failed delete") << "error=EIO";
    }

    // Both files of the year damaged; the switch, in another program, stops
    // at the delete of the second one. The finance file is gone and kept; the
    // switch made again sets the reference file aside and opens the year.
    void cutBetweenTheDeletes()
    {
        QFETCH(QString, fault);
        if (!straceAvailable())
            QSKIP("strace cannot run here");
        AppState &s = app();
        // A program folder this program never opened: it would hold the
        // folder's work tables for as long as it runs.
        closeDataSet();
        m_folder = std::make_unique<TestFolder>();
        const QString year = QString::number(m_year.toInt() + 1);
        const QString financeFile = m_folder->data() + "/TCCD" + year + ".MDB";
        const QString referenceFile = m_folder->data() + "/HT" + year + ".MDB";
        QVERIFY(damage(financeFile));
        QVERIFY(damage(referenceFile));

        const ChildRun run = runUnderStrace({"--switch", year}, "unlink,unlinkat", 2, fault,
                                            {financeFile, referenceFile});
        QVERIFY(run.finished);
        // The finance file was deleted; the delete of the reference file was stopped.
        const QStringList deletes = run.trace.split('\n').filter("unlink");
        QVERIFY2(deletes.size() == 2 && deletes[0].contains(financeFile) && deletes[0].endsWith("= 0")
                     && deletes[1].contains(referenceFile),
                 qPrintable(run.trace));
        const QString today = QDate::currentDate().toString("ddMMyyyy");
        const QString financeKept = financeFile + today;
        QVERIFY(!QFile::exists(financeFile));
        QCOMPARE(contentOf(financeKept), damagedBytes(financeFile));
        QCOMPARE(contentOf(referenceFile), damagedBytes(referenceFile));
        QStringList referenceKept;
        if (fault == "signal=KILL") {
            QVERIFY(run.killed);
            referenceKept << "HT" + year + ".MDB" + today;
        } else {
            const QString told = QString::fromUtf8(run.output);
            QVERIFY2(told.startsWith(setAsideText("File TCCD" + year + ".MDB") + "\nKhông xoá được file dữ liệu bị lỗi "
                                     + referenceFile + ". Chưa chuyển niên độ kế toán.\n"),
                     qPrintable(told));
            QVERIFY2(told.contains("niendo: " + m_year), qPrintable(told));
        }
        QStringList left = QStringList{"HT" + year + ".MDB", "TCCD" + year + ".MDB" + today} + referenceKept;
        left.sort();
        QCOMPARE(filesOfYear(m_folder->data(), year), left);

        // The next start opens the current year; the switch is made again.
        QVERIFY(openAsAtStart());
        QCOMPARE(s.Niendo, m_year);
        m_messages->texts.clear();
        QCOMPARE(Thaydoiniendo(year), FiscalYearResult::Finished);
        QCOMPARE(m_messages->texts, QStringList{setAsideText("File HTTK" + year + ".MDB")});
        QCOMPARE(s.Niendo, year);
        QCOMPARE(s.DulieuTCCD.path(), financeFile);
        QVERIFY(usable(financeFile, "TC"));
        QVERIFY(usable(referenceFile, "HTTK"));
        // Every damaged file kept, none over another.
        const QString secondKept = "HT" + year + ".MDB" + today + (referenceKept.isEmpty() ? "" : "_2");
        QStringList expected = QStringList{"HT" + year + ".MDB", "TCCD" + year + ".MDB", "TCCD" + year + ".MDB" + today,
                                           secondKept}
                               + referenceKept;
        expected.sort();
        QCOMPARE(filesOfYear(m_folder->data(), year), expected);
        QCOMPARE(contentOf(financeKept), damagedBytes(financeFile));
        for (const QString &kept : referenceKept + QStringList{secondKept})
            QCOMPARE(contentOf(m_folder->data() + "/" + kept), damagedBytes(referenceFile));
    }
};

// Switches to a year in another program, the local data set of the folder
// in DUMARET_HOME opened as at a start; prints each message it shows.
int switchMain(int argc, char **argv)
{
    QCoreApplication a(argc, argv);
    initRunState();
    readSettingsFiles();
    if (!checkAndOpenDataSet())
        return 2;
    setMessagePresenter([](const QString &text, const QString &) {
        std::cout << text.toStdString() << std::endl;
        return QStringLiteral("ok");
    });
    Thaydoiniendo(a.arguments().value(2));
    std::cout << "niendo: " << app().Niendo.toStdString() << std::endl;
    closeDataSet();
    return 0;
}

int main(int argc, char **argv)
{
    if (argc == 3 && qstrcmp(argv[1], "--switch") == 0)
        return switchMain(argc, argv);
    QCoreApplication a(argc, argv);
    TestFiscalYearWrites t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_fiscalyearwrites.moc"
