/*
 * Looks after the work database: connection settings for speed, the lock that keeps a second
 * program off the same folder, and the check that the file is intact. The two text functions build
 * messages for the user, and takeWorkFileLock uses both when it fails.
 */
#include "app/WorkFile.h"

#include "platform/db/Database.h"
#include "platform/os/PresenceLock.h"

#include <QDir>

namespace {
PresenceLock &workLock()
{
    // One lock object serves the whole process; being static, it lives until the program ends.
    static PresenceLock lock;
    return lock;
}
} // namespace

void Lamviecnhanh(Database &ht)
{
    // No sync to disk, the journal in memory, and room for a whole book in
    // the page cache.
    ht.exec(QStringLiteral("PRAGMA main.synchronous = OFF"));
    ht.exec(QStringLiteral("PRAGMA main.journal_mode = MEMORY"));
    // SQLite reads a negative cache size as KiB, so this is 32 MiB whatever the page size.
    ht.exec(QStringLiteral("PRAGMA main.cache_size = -32768"));
}

bool takeWorkFileLock(const QString &dataFolder, QString *error)
{
    const QString file = QDir::cleanPath(dataFolder) + QStringLiteral("/work.lck");
    QString reason;
    switch (workLock().lock(file, PresenceLock::Mode::Exclusive, &reason)) {
    case PresenceLock::Result::Ok:
        return true;
    case PresenceLock::Result::HeldElsewhere:
        // Replaces the lock's own reason, whereas the two cases below wrap it in a longer message.
        reason = workFileBusyText(dataFolder);
        break;
    case PresenceLock::Result::CannotOpen:
        reason = folderNotWritableText(reason);
        break;
    case PresenceLock::Result::Failed:
        reason = QStringLiteral("Không khóa được các bảng làm việc trong thư mục ")
                 + QDir::toNativeSeparators(QDir::cleanPath(dataFolder)) + QStringLiteral(" (") + reason
                 + QStringLiteral("). Chương trình không thể tiếp tục được !");
        break;
    }
    if (error)
        *error = reason;
    return false;
}

QString folderNotWritableText(const QString &problem)
{
    return QStringLiteral("Không ghi được vào thư mục dữ liệu (") + problem + QLatin1Char(')') + QLatin1Char('\n')
           + QStringLiteral(" Chương trình không thể tiếp tục được !");
}

QString workFileBusyText(const QString &dataFolder)
{
    return QStringLiteral("Chương trình đang chạy từ thư mục ") + QDir::toNativeSeparators(QDir::cleanPath(dataFolder))
           + QStringLiteral(": các bảng làm việc của thư mục này đang được dùng.") + QLatin1Char('\n')
           + QStringLiteral("Không chạy hai chương trình cùng một thư mục chương trình một lúc!");
}

bool workFileWhole(const QString &path, QString *error)
{
    Database db;
    if (!db.open(path, Database::Mode::ReadOnly)) {
        if (error)
            *error = db.lastError();
        return false;
    }
    // SQLite answers with the single row "ok" for an intact file and otherwise with problem
    // descriptions, of which the first is reported. An empty answer means the query gave nothing,
    // so the database's last error is used instead.
    const QString check = db.scalar(QStringLiteral("PRAGMA integrity_check")).toString();
    if (check == QLatin1String("ok"))
        return true;
    if (error)
        *error = check.isEmpty() ? db.lastError() : check;
    return false;
}
