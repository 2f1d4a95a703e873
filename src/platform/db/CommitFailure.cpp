/*
 * Words the message for a failed change, choosing between the caller's unchanged text and the
 * doubtful-write text. The Database overload reads the connection's last failure, so it must run
 * before another statement on it can fail.
 */
#include "platform/db/CommitFailure.h"

#include "platform/db/Database.h"

QString mayBeStoredText(const QString &change, const QString &error)
{
    return QStringLiteral("Ổ đĩa bị lỗi khi ghi ") + change
           + QStringLiteral(": thay đổi có thể đã được lưu, cũng có thể chưa. Cần kiểm tra ổ đĩa, rồi xem lại ") + change
           + QStringLiteral(" trước khi làm lại.\r\n") + error;
}

QString failedChangeText(bool mayBeStored, const QString &unchanged, const QString &change, const QString &error)
{
    return mayBeStored ? mayBeStoredText(change, error) : unchanged + error;
}

QString failedChangeText(const Database &db, const QString &unchanged, const QString &change, const QString &error)
{
    return failedChangeText(lastCommitMayHaveStored(db), unchanged, change, error);
}
