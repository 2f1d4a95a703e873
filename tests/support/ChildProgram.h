#pragma once

#include <QString>
#include <QStringList>

// A second program, started from a test program as a child: it opens the
// data set of the parent's folders as the program does, and may run under
// strace with a system call made to fail or to kill it.

// In the child: the data set of a program folder and a data folder (year
// 2026) opened into the state; the backup map as given.
bool openDataSetAsProgram(const QString &programFolder, const QString &dataFolder, const QString &backupMap = {});

// Whether strace can run here.
bool straceAvailable();

struct ChildRun {
    bool finished = false;   // ended within the time
    bool killed = false;     // killed by SIGKILL
    int exitCode = -1;
    QByteArray output;       // its standard output
    bool injected = false;   // the fault was made
    QString trace;           // the traced calls, one a line
};

// Runs this test program with `args` under strace: the n-th call of one of
// `calls` (as "fsync,fdatasync") gets `fault` ("error=EIO", "signal=KILL").
// paths: only the calls on these paths count, when given.
ChildRun runUnderStrace(const QStringList &args, const QString &calls, int n, const QString &fault,
                        const QStringList &paths = {});
// The same with strace's own "when" ("5+": the 5th call and every later one).
ChildRun runUnderStrace(const QStringList &args, const QString &calls, const QString &when, const QString &fault,
                        const QStringList &paths = {});
