/*
 * Supports tests that run their own executable again as a child. The child calls
 * openDataSetAsProgram() to fill the state's paths and open the files; the parent calls
 * runUnderStrace(), which injects a fault and reads the result from the exit status, the output
 * and strace's trace file.
 */
#include "ChildProgram.h"

#include "app/OpenDataSet.h"
#include "session/AppState.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

bool openDataSetAsProgram(const QString &programFolder, const QString &dataFolder, const QString &backupMap)
{
    AppState &s = app();
    s.Thumucchuongtrinh = programFolder;
    // With program folder /p the local files are /p/data/HT2026.MDB and /p/data/HT.MDB. The paths
    // have to be set before Mofiledulieu() runs.
    s.Thumucdata = s.Thumucchuongtrinh + "/data";
    s.Thumucdulieu = dataFolder;
    s.Niendo = "2026";
    s.FileTCCD = s.Thumucdulieu + "/TCCD2026.MDB";
    s.FileHTTK = s.Thumucdulieu + "/HT2026.MDB";
    s.FileVTTS = s.Thumucdulieu + "/VTTS.MDB";
    s.FileHTTKlocal = s.Thumucdata + "/HT2026.MDB";
    s.FileHT = s.Thumucdata + "/HT.MDB";
    s.Dsthumucbackup = backupMap;
    return Mofiledulieu();
}

bool straceAvailable()
{
    if (QStandardPaths::findExecutable("strace").isEmpty())
        return false;
    QProcess p;
    // A trial run, since strace may be installed and still not be permitted to trace.
    p.start("strace", {"-qq", "-o", "/dev/null", "true"});
    return p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

ChildRun runUnderStrace(const QStringList &args, const QString &calls, int n, const QString &fault,
                        const QStringList &paths)
{
    return runUnderStrace(args, calls, QString::number(n), fault, paths);
}

ChildRun runUnderStrace(const QStringList &args, const QString &calls, const QString &when, const QString &fault,
                        const QStringList &paths)
{
    ChildRun run;
    QTemporaryDir dir;
    const QString trace = dir.path() + "/trace";
    // For fsync, error=EIO and 3 this gives inject=fsync:error=EIO:when=3. The trace goes to its
    // own file, which keeps it out of the child's output.
    QStringList straceArgs{"-f", "-qq", "-y", "-o", trace, "-e", "trace=" + calls, "-e",
                           QString("inject=%1:%2:when=%3").arg(calls, fault, when)};
    for (const QString &path : paths)
        straceArgs << "-P" << path;
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start("strace", straceArgs + QStringList{QCoreApplication::applicationFilePath()} + args);
    run.finished = child.waitForFinished(120000);
    if (!run.finished)
        child.kill();
    // After a kill this waits for the process to end, so that its exit state can be read.
    child.waitForFinished();
    run.exitCode = child.exitCode();
    run.output = child.readAllStandardOutput();
    QFile f(trace);
    if (f.open(QIODevice::ReadOnly))
        run.trace = QString::fromUtf8(f.readAll());
    // strace ends itself with the signal that ended its program. The time limit's kill() also
    // gives CrashExit, so the trace must name SIGKILL as well.
    run.killed = child.exitStatus() == QProcess::CrashExit && run.trace.contains("killed by SIGKILL");
    run.injected = run.trace.contains("INJECTED");
    return run;
}
