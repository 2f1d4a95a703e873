/*
 * Shows through locks on one file in a data folder whether the folder is in use. A running program
 * holds a shared lock, and replacing the data needs the exclusive one. The free functions share a
 * single lock for the whole process, while DataSetMarkHold uses its own.
 */
#include "session/DataSetPresence.h"

#include <QDir>
#include <QElapsedTimer>
#include <QThread>

namespace {
PresenceLock &presence()
{
    static PresenceLock lock;
    return lock;
}

int &presenceWait()
{
    static int ms = 5000;
    return ms;
}

// Takes a shared lock on the folder's mark, waiting a moment for a replacement.
DataSetMark markWith(PresenceLock &lock, const QString &dataFolder, QString *error)
{
    const QString file = presenceFileOf(dataFolder);
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        const PresenceLock::Result r = lock.lock(file, PresenceLock::Mode::Shared, error);
        if (r == PresenceLock::Result::Ok)
            return DataSetMark::Marked;
        // Only a lock held elsewhere is worth waiting for; other failures end at once.
        if (r != PresenceLock::Result::HeldElsewhere)
            return DataSetMark::Failed;
        // Tested after an attempt, so even a wait of 0 tries once. With 5000 ms it tries about
        // every 50 ms.
        if (waited.elapsed() >= presenceWait())
            return DataSetMark::HeldByRestore;
        QThread::msleep(50);
    }
}
} // namespace

QString presenceFileOf(const QString &dataFolder)
{
    return QDir::cleanPath(dataFolder) + QStringLiteral("/inuse.lck");
}

DataSetMark tryMarkDataSetInUse(const QString &dataFolder, QString *error)
{
    return markWith(presence(), dataFolder, error);
}

DataSetMark DataSetMarkHold::take(const QString &dataFolder, QString *error)
{
    return markWith(m_lock, dataFolder, error);
}

bool markDataSetInUse(const QString &dataFolder, QString *error)
{
    return tryMarkDataSetInUse(dataFolder, error) == DataSetMark::Marked;
}

void releaseDataSetMark()
{
    // An exclusive claim is kept, so closing the databases through closeDataSet() does not give it
    // up.
    if (presence().mode() == PresenceLock::Mode::Shared)
        presence().unlock();
}

bool claimDataSetAlone(const QString &dataFolder)
{
    return presence().lock(presenceFileOf(dataFolder), PresenceLock::Mode::Exclusive) == PresenceLock::Result::Ok;
}

bool holdsDataSetAlone(const QString &dataFolder)
{
    return presence().isLocked() && presence().mode() == PresenceLock::Mode::Exclusive
           && presence().file() == presenceFileOf(dataFolder);
}

bool dataSetOpenElsewhere(const QString &dataFolder)
{
    const QString file = presenceFileOf(dataFolder);
    PresenceLock &own = presence();
    if (own.isLocked() && own.file() == file) {
        if (own.mode() == PresenceLock::Mode::Exclusive)
            return false;
        // The shared mark turns sole only while no other holds one, and back.
        if (own.lock(file, PresenceLock::Mode::Exclusive) != PresenceLock::Result::Ok)
            return true;
        // Failing to get the shared mark back also counts as open elsewhere.
        return own.lock(file, PresenceLock::Mode::Shared) != PresenceLock::Result::Ok;
    }
    // With no lock of its own on this folder, a temporary one tests it and leaves the process-wide
    // lock untouched.
    PresenceLock probe;
    return probe.lock(file, PresenceLock::Mode::Exclusive) != PresenceLock::Result::Ok;
}

DataSetClaim::~DataSetClaim()
{
    // The folder is set only by a successful claim, so a failed one marks nothing here. After a
    // success the exclusive lock turns back into the shared mark.
    if (!m_folder.isEmpty())
        markDataSetInUse(m_folder);
}

bool DataSetClaim::claim(const QString &dataFolder)
{
    if (!claimDataSetAlone(dataFolder))
        return false;
    m_folder = dataFolder;
    return true;
}

QString dataSetInUseText(const QString &dataFolder)
{
    return QStringLiteral("Các file dữ liệu trong thư mục ") + QDir::cleanPath(dataFolder)
           + QStringLiteral(" đang được một chương trình khác (trên máy tính này hoặc một máy tính khác) sử dụng, ")
           + QStringLiteral("việc khôi phục dữ liệu không thực hiện được. Cần thoát chương trình trên các máy đó ")
           + QStringLiteral("rồi thực hiện lại.");
}

void setPresenceWait(int ms)
{
    presenceWait() = ms;
}
