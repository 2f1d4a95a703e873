#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QString>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>

// The template databases for the benchmarks: the build's program/data folder
// beside the benchmark, else $DUMARET_HOME/data.
inline QString templateFolder()
{
    const QString here = QCoreApplication::applicationDirPath() + QStringLiteral("/program/data");
    if (QFile::exists(here + QStringLiteral("/TCCDgoc.MDB")))
        return here;
    return qEnvironmentVariable("DUMARET_HOME") + QStringLiteral("/data");
}

// A writable copy of the template name at target.
inline bool copyTemplate(const QString &name, const QString &target)
{
    QFile::remove(target);
    return QFile::copy(templateFolder() + QLatin1Char('/') + name, target)
           && QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
}

// The middle of the figures measured (0 for none).
template <class Figures>
double median(Figures v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

inline double ms(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

// One statement on a raw connection; its error printed.
inline bool exec(sqlite3 *db, const char *sql)
{
    char *error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) == SQLITE_OK)
        return true;
    std::fprintf(stderr, "%s\n", error ? error : "");
    sqlite3_free(error);
    return false;
}
