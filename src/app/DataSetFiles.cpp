#include "app/DataSetFiles.h"

#include "app/DataFileCheck.h"
#include "app/DataFileRepair.h"
#include "app/OpenDataSet.h"
#include "app/SessionHooks.h"
#include "app/SettingsFiles.h"
#include "session/AppState.h"

#include <QFile>
#include <QFileInfo>

#include <filesystem>

bool fileExists(const QString &path)
{
    return !path.isEmpty() && !Timfile(path).isEmpty();
}

bool sameFileName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString dataFolderOf(const QString &financeFile)
{
    return financeFile.left(qMax(0, int(financeFile.size()) - 13));
}

QString referenceFileOf(const QString &financeFile)
{
    QString name = financeFile.right(12);
    name.replace(QStringLiteral("TCCD"), QStringLiteral("HT"), Qt::CaseInsensitive);
    return dataFolderOf(financeFile) + QLatin1Char('/') + name;
}

bool copyOver(const QString &source, const QString &target)
{
    const QString temp = target + QStringLiteral(".tmp");
    QFile::remove(temp);
    if (!QFile::copy(source, temp))
        return false;
    QFile::setPermissions(temp, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    std::error_code ec;
    std::filesystem::rename(QFile::encodeName(temp).toStdString(), QFile::encodeName(target).toStdString(), ec);
    if (ec) {
        QFile::remove(temp);
        return false;
    }
    return true;
}

bool reopenDataSet()
{
    if (!Mofiledulieu())
        return false;
    Napthongtinchung();
    openReferenceSets();
    return true;
}

void saveSysmem()
{
    AppState &s = app();
    SuaReadonly(sysmemPath());
    writeSysmem(s.FileTCCD, s.Dsthumucbackup, s.Niendo);
}
