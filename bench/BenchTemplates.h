#pragma once

#include <QCoreApplication>
#include <QFile>
#include <QString>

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
