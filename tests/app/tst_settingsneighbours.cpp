/*
 * Runs three commands that rewrite sysmem or sysmem2 while files with similar names lie beside
 * them. A row opens a data set, plants the neighbouring files, runs its command, and first
 * confirms from the settings that the command really took effect. Then the planted files are
 * compared byte for byte, and the folder is searched for leftovers.
 */
#include "DataSetFixture.h"

#include "app/DataSetChoice.h"
#include "app/FiscalYear.h"
#include "app/SettingsFiles.h"
#include "app/Startup.h"
#include "maintenance/FolderBackup.h"
#include "session/AppState.h"
#include "session/Thongbao.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QtTest>

#include <memory>

// The commands that rewrite the settings files of the program folder leave
// the user's files beside them as they were, byte for byte, whatever their
// names.
class TestSettingsNeighbours : public QObject {
    Q_OBJECT

    static QByteArray bytesOf(const QString &path)
    {
        // The marker keeps a file that has vanished apart from one that has been emptied.
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
    }

private slots:
    void commandsLeaveTheUsersFiles_data()
    {
        QTest::addColumn<QString>("command");
        for (const char *c : {"data set", "year", "backup"})
            QTest::newRow(c) << QString::fromLatin1(c);
    }

    void commandsLeaveTheUsersFiles()
    {
        QFETCH(QString, command);
        // The year switch makes the new year's files from the program's
        // templates: the program folder's local data set, as at a start.
        std::unique_ptr<DataSetFixture> data;
        std::unique_ptr<TestFolder> program;
        // Just one of the two holders is filled. The year row works in the program folder after
        // readSettingsFiles() and checkAndOpenDataSet(); the others use a ready DataSetFixture.
        if (command == "year") {
            program = std::make_unique<TestFolder>();
            initRunState();
            readSettingsFiles();
            QVERIFY(checkAndOpenDataSet());
        } else {
            data = std::make_unique<DataSetFixture>();
            QVERIFY(data->isValid());
        }
        AppState &s = app();
        // A copy, because s refers to the live state and openAnother() comes before the command
        // that has to return to this file.
        const QString first = s.FileTCCD;
        const QStringList names{"sysmem.backup", "sysmem.2026ok", "sysmem2.ban001", "sysmem.abc123",
                                ".sysmem.backup", "sysmem~"};
        QHash<QString, QByteArray> mine;
        for (const QString &name : names) {
            const QString path = s.Thumucdata + "/" + name;
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // The content includes the file's own name, so two files swapped with each other would
            // show up as well.
            mine[path] = "my own copy of " + name.toUtf8() + "\n";
            f.write(mine[path]);
        }
        MessageRecorder messages;
        messages.answers = QStringList(8, QStringLiteral("yes"));
        if (command == "data set") {
            QVERIFY(data->openAnother("khac"));
            // Puts a user and rights straight into the state, so no login window is needed.
            const auto grant = [] {
                app().Tennguoidung = QStringLiteral("Kế toán");
                app().Quyennguoidung = QStringLiteral("QKs-Ts-Ns");
            };
            QCOMPARE(Chondulieu(first, {}, grant), DataSetChoiceResult::Accepted);
            QCOMPARE(readSettingsFile(sysmemPath()).value(0).value(0), first);
            QCOMPARE(readSettingsFile(sysmem2Path()).value(0).value(0), first);
        } else if (command == "year") {
            const QString year = QString::number(s.Niendo.toInt() + 1);
            QCOMPARE(Thaydoiniendo(year), FiscalYearResult::Finished);
            QVERIFY2(readSettingsFile(sysmemPath()).value(0).value(2) == year, qPrintable(messages.texts.join(" | ")));
        } else {
            const QString folder = data->folder() + "/../saoluu";
            QVERIFY(QDir().mkpath(folder));
            // Stands in for the folder choice; cleanPath() removes the ".." so that a plain path
            // is handed over.
            mnubackup([&](const QString &) { return QDir::cleanPath(folder); });
            QVERIFY2(readSettingsFile(sysmemPath()).value(0).value(1).contains("saoluu"),
                     qPrintable(messages.texts.join(" | ")));
        }
        for (auto it = mine.cbegin(); it != mine.cend(); ++it)
            QCOMPARE(bytesOf(it.key()), it.value());
        // Nothing of the writer's own left beside them.
        QStringList left = QDir(s.Thumucdata).entryList({"*sysmem*"}, QDir::Files | QDir::Hidden);
        left.removeAll("sysmem");
        left.removeAll("sysmem2");
        for (const QString &name : names)
            left.removeAll(name);
        QCOMPARE(left, QStringList());
        closeDataSet();
    }
};

QTEST_GUILESS_MAIN(TestSettingsNeighbours)
#include "tst_settingsneighbours.moc"
