#include "ChildProgram.h"

#include "app/SettingsFiles.h"
#include "platform/os/WholeFile.h"
#include "session/AppState.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <sys/file.h>
#include <unistd.h>

namespace {
QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
}

bool put(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// Content of several blocks, so that a write is several calls.
QByteArray content(char mark)
{
    return QByteArray(3 * 65536, mark) + "\nend\n";
}

QString reason(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

bool writeWhole(const QString &path, const QByteArray &bytes, QString *why = nullptr)
{
    WholeFile f(path);
    bool ok = f.open();
    for (qsizetype at = 0; ok && at < bytes.size(); at += 65536)
        ok = f.device()->write(bytes.mid(at, 65536)) >= 0;
    if (ok && f.commit())
        return true;
    if (why)
        *why = f.errorString();
    return false;
}

// The number of the first call of `calls` that the child's write makes on
// a file of the folder: the calls before it are the child's start.
int firstCallOn(const QString &calls, const QStringList &args, const QString &folder)
{
    const ChildRun run = runUnderStrace(args, calls, 65535, "signal=KILL");
    int n = 0;
    for (const QString &line : run.trace.split('\n')) {
        if (line.isEmpty() || line.contains("resumed>") || line.contains("+++") || line.contains("---"))
            continue;
        ++n;
        if (line.contains(folder + "/"))
            return n;
    }
    return -1;
}

// What a folder holds besides the given names.
QStringList others(const QString &folder, const QStringList &known)
{
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &k : known)
        names.removeAll(k);
    return names;
}
} // namespace

class TestWholeFile : public QObject {
    Q_OBJECT
private slots:
    void userFilesBesideTheTargetStay_data();
    void userFilesBesideTheTargetStay();
    void onlyAnAbandonedTemporaryGoes();
    void killedAtEveryStep_data();
    void killedAtEveryStep();
    void failedWriteToldWithItsReason_data();
    void failedWriteToldWithItsReason();
    void folderWithoutLocks();
    void twoProgramsWriteTheSettingsFile();
};

// Files of the user beside the target, named like it: each stays byte for
// byte, whatever its name.
void TestWholeFile::userFilesBesideTheTargetStay_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("neighbour");
    for (const char *name : {"So quy.pdf.backup", "So quy.pdf.ban001", "So quy.pdf.200901", "So quy.pdf.XXXXXX",
                             ".So quy.pdf.backup", ".So quy.pdf.abcdef", "So quy.pdf.0123456789abcdef.dumaret-tmp",
                             ".So quy.pdf.0123456789abcdef.dumaret-tmp.cu", ".So quy.pdf.0123456789ABCDEF.dumaret-tmp",
                             ".So quy.pdf.ban.dumaret-tmp", "So quy.pdf~", "So quy"})
        QTest::newRow(name) << "So quy.pdf" << QString::fromUtf8(name);
    QTest::newRow("PC1.pdf.backup") << "PC1.pdf" << "PC1.pdf.backup";
    for (const char *name : {"sysmem.backup", "sysmem.2026ok", "sysmem2", "sysmem.abc123"})
        QTest::newRow(name) << "sysmem" << QString::fromUtf8(name);
}

void TestWholeFile::userFilesBesideTheTargetStay()
{
    QFETCH(QString, target);
    QFETCH(QString, neighbour);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(target);
    const QByteArray mine("my own notes\n");
    QVERIFY(put(dir.filePath(neighbour), mine));
    for (const bool earlier : {false, true}) {
        if (earlier)
            QVERIFY(put(path, "an earlier file\n"));
        QString why;
        QVERIFY2(writeWhole(path, content('a'), &why), qPrintable(why));
        QCOMPARE(bytesOf(path), content('a'));
        QCOMPARE(bytesOf(dir.filePath(neighbour)), mine);
        QCOMPARE(others(dir.path(), {target, neighbour}), QStringList());
    }
}

// A temporary of this writer whose writer is gone goes at the next write; a
// live writer's stays, and both writers end with a whole file.
void TestWholeFile::onlyAnAbandonedTemporaryGoes()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("sysmem");
    const QString left = dir.filePath(".sysmem.00000000deadbeef.dumaret-tmp");
    QVERIFY(OwnTemporary::isTemporaryOf(QFileInfo(left).fileName(), "sysmem"));
    QVERIFY(put(left, "half"));
    WholeFile live(path);
    QVERIFY(live.open());
    QVERIFY(live.device()->write("first\n") == 6);
    QCOMPARE(others(dir.path(), {}).size(), 1);   // the abandoned one went
    QVERIFY(!QFile::exists(left));
    QVERIFY(writeWhole(path, "second\n"));
    QCOMPARE(bytesOf(path), QByteArray("second\n"));
    QCOMPARE(others(dir.path(), {"sysmem"}).size(), 1);   // the live writer's
    QVERIFY2(live.commit(), qPrintable(live.errorString()));
    QCOMPARE(bytesOf(path), QByteArray("first\n"));
    QCOMPARE(others(dir.path(), {"sysmem"}), QStringList());
}

// Another program writes over an earlier file and is killed at each call of
// the write in turn: the target holds the earlier file or the new one,
// whole; a user's file beside it stays; written again, nothing of the
// writer's own is left.
void TestWholeFile::killedAtEveryStep_data()
{
    QTest::addColumn<QString>("calls");
    QTest::newRow("create") << "openat";
    QTest::newRow("lock") << "flock";
    QTest::newRow("write") << "write";
    QTest::newRow("flush") << "fsync,fdatasync";
    QTest::newRow("rename") << "rename,renameat,renameat2";
    QTest::newRow("close") << "close";
}

void TestWholeFile::killedAtEveryStep()
{
    QFETCH(QString, calls);
    if (!straceAvailable())
        QSKIP("strace cannot run here");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("So quy.pdf");
    const QString neighbour = dir.filePath("So quy.pdf.backup");
    QVERIFY(put(neighbour, "my own notes\n"));
    // Killed from the write's first call on the folder's files on.
    const QStringList args{"--write", path, "n"};
    QVERIFY(put(path, content('o')));
    const int first = firstCallOn(calls, args, dir.path());
    QVERIFY(first > 0);
    int killed = 0;
    for (int n = first;; ++n) {
        QVERIFY(put(path, content('o')));
        const ChildRun run = runUnderStrace(args, calls, n, "signal=KILL");
        QVERIFY(run.finished);
        if (!run.killed) {
            QVERIFY2(run.output.contains("ghi xong"), run.output.constData());
            QCOMPARE(bytesOf(path), content('n'));
            break;
        }
        ++killed;
        const QByteArray now = bytesOf(path);
        QVERIFY2(now == content('o') || now == content('n'), qPrintable(QString("%1 %2").arg(calls).arg(n)));
        QCOMPARE(bytesOf(neighbour), QByteArray("my own notes\n"));
        QString why;
        QVERIFY2(writeWhole(path, content('a'), &why), qPrintable(why));
        QCOMPARE(bytesOf(path), content('a'));
        QCOMPARE(bytesOf(neighbour), QByteArray("my own notes\n"));
        QCOMPARE(others(dir.path(), {"So quy.pdf", "So quy.pdf.backup"}), QStringList());
    }
    QVERIFY(killed >= 1);
}

// A call of the write refused by the system: told with its reason, the
// earlier file kept, nothing left beside it.
void TestWholeFile::failedWriteToldWithItsReason_data()
{
    QTest::addColumn<QString>("calls");
    QTest::addColumn<QString>("error");
    QTest::addColumn<int>("code");
    QTest::newRow("no room") << "write" << "ENOSPC" << ENOSPC;
    QTest::newRow("disk error on write") << "write" << "EIO" << EIO;
    QTest::newRow("disk error on flush") << "fsync,fdatasync" << "EIO" << EIO;
    QTest::newRow("quota on flush") << "fsync,fdatasync" << "EDQUOT" << EDQUOT;
    QTest::newRow("rename refused") << "rename,renameat,renameat2" << "EPERM" << EPERM;
    QTest::newRow("create refused") << "openat" << "EACCES" << EACCES;
}

void TestWholeFile::failedWriteToldWithItsReason()
{
    QFETCH(QString, calls);
    QFETCH(QString, error);
    QFETCH(int, code);
    if (!straceAvailable())
        QSKIP("strace cannot run here");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("sysmem");
    QVERIFY(put(path, content('o')));
    const QStringList args{"--write", path, "n"};
    const int first = firstCallOn(calls, args, dir.path());
    QVERIFY(first > 0);
    QCOMPARE(bytesOf(path), content('n'));
    QVERIFY(put(path, content('o')));
    const ChildRun run = runUnderStrace(args, calls, first, "error=" + error);
    QVERIFY(run.finished);
    QVERIFY(run.injected);
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(QString::fromUtf8(run.output).contains(reason(code)), run.output.constData());
    QCOMPARE(bytesOf(path), content('o'));
    QCOMPARE(others(dir.path(), {"sysmem"}), QStringList());
}

// A folder whose file system keeps no locks (a network share mounted
// without them): the write goes on unlocked.
void TestWholeFile::folderWithoutLocks()
{
    if (!straceAvailable())
        QSKIP("strace cannot run here");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("sysmem");
    QVERIFY(put(path, content('o')));
    const ChildRun run = runUnderStrace({"--write", path, "n"}, "flock", "1+", "error=ENOLCK");
    QVERIFY(run.finished);
    QVERIFY2(run.output.contains("ghi xong"), run.output.constData());
    QCOMPARE(bytesOf(path), content('n'));
    QCOMPARE(others(dir.path(), {"sysmem"}), QStringList());
}

// Two programs write the settings file of one program folder, each many
// times over: every write succeeds, the file is always one of them whole,
// and nothing is left beside it.
void TestWholeFile::twoProgramsWriteTheSettingsFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkpath("data"));
    QVERIFY(put(dir.filePath("data/sysmem.backup"), "my own copy\n"));
    const int times = 2000;
    QProcess a, b;
    for (QProcess *p : {&a, &b})
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    a.start(QCoreApplication::applicationFilePath(), {"--sysmem", dir.path(), "A", QString::number(times)});
    b.start(QCoreApplication::applicationFilePath(), {"--sysmem", dir.path(), "B", QString::number(times)});
    QVERIFY(a.waitForFinished(240000));
    QVERIFY(b.waitForFinished(240000));
    const QString outA = QString::fromUtf8(a.readAllStandardOutput()), outB = QString::fromUtf8(b.readAllStandardOutput());
    QCOMPARE(a.exitCode(), 0);
    QCOMPARE(b.exitCode(), 0);
    QVERIFY2(outA.contains(QString("ghi xong %1").arg(times)), qPrintable(outA));
    QVERIFY2(outB.contains(QString("ghi xong %1").arg(times)), qPrintable(outB));
    app().Thumucdata = dir.filePath("data");
    const QStringList values = readSettingsFile(sysmemPath()).value(0);
    QCOMPARE(values.size(), 3);
    QVERIFY2(values.at(0) == "A" || values.at(0) == "B", qPrintable(values.join('|')));
    QCOMPARE(bytesOf(dir.filePath("data/sysmem.backup")), QByteArray("my own copy\n"));
    QCOMPARE(others(dir.filePath("data"), {"sysmem", "sysmem.backup"}), QStringList());
}

// In a child: writes the named file once ("--write <path> <mark>"), or the
// settings file of a program folder many times ("--sysmem <folder> <name>
// <times>"), each checked whole after its write; prints what happened.
int childMain(int argc, char **argv)
{
    QCoreApplication a(argc, argv);
    const QStringList args = a.arguments();
    if (args.at(1) == "--write") {
        QString why;
        if (!writeWhole(args.at(2), content(args.at(3).at(0).toLatin1()), &why)) {
            std::cout << why.toStdString() << std::endl;
            return 1;
        }
        std::cout << "ghi xong" << std::endl;
        return 0;
    }
    app().Thumucdata = args.at(2) + "/data";
    const QString name = args.at(3);
    const int times = args.at(4).toInt();
    int done = 0;
    for (int i = 0; i < times; ++i) {
        QString why;
        const QString tccd = name + QString::number(i);
        if (!writeSysmem(name, tccd, "2026", &why)) {
            std::cout << "loi: " << why.toStdString() << std::endl;
            continue;
        }
        ++done;
    }
    std::cout << "ghi xong " << done << std::endl;
    return done == times ? 0 : 1;
}

int main(int argc, char **argv)
{
    if (argc >= 4 && (qstrcmp(argv[1], "--write") == 0 || qstrcmp(argv[1], "--sysmem") == 0))
        return childMain(argc, argv);
    QCoreApplication app(argc, argv);
    TestWholeFile t;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&t, argc, argv);
}

#include "tst_wholefile.moc"
