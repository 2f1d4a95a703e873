/*
 * Turns SQLite result codes into the Vietnamese sentences the user reads. The overloads for a Qt
 * error and for a raw connection gather a code and a text and hand both to the first overload,
 * which picks the sentence through wordsFor. No state is kept here, so a raw connection has to be
 * asked before another call on it replaces its last error.
 */
#include "platform/db/EngineError.h"

#include <QSqlError>

#include <sqlite3.h>

namespace {
QString wordsFor(int primary)
{
    switch (primary) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("File dữ liệu đang được một chương trình khác hoặc máy khác sử dụng, hãy thử lại sau");
    case SQLITE_FULL:
        return QStringLiteral("Ổ đĩa đã đầy, không ghi thêm được dữ liệu");
    case SQLITE_READONLY:
        return QStringLiteral("File dữ liệu chỉ cho phép đọc, không ghi được");
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return QStringLiteral("Không có quyền truy cập file dữ liệu");
    case SQLITE_IOERR:
        return QStringLiteral("Lỗi đọc ghi ổ đĩa");
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return QStringLiteral("File dữ liệu bị hỏng");
    case SQLITE_CANTOPEN:
        return QStringLiteral("Không mở được file dữ liệu");
    case SQLITE_NOMEM:
        return QStringLiteral("Máy tính không đủ bộ nhớ");
    case SQLITE_TOOBIG:
        return QStringLiteral("Dữ liệu quá lớn");
    case SQLITE_CONSTRAINT:
        return QStringLiteral("Dữ liệu không hợp lệ với ràng buộc của bảng");
    case SQLITE_MISMATCH:
    case SQLITE_RANGE:
        return QStringLiteral("Dữ liệu không đúng kiểu");
    case SQLITE_SCHEMA:
        return QStringLiteral("Cấu trúc file dữ liệu vừa thay đổi, hãy thử lại");
    case SQLITE_INTERRUPT:
    case SQLITE_ABORT:
        return QStringLiteral("Thao tác trên dữ liệu bị dừng giữa chừng");
    default:
        return QStringLiteral("Lỗi khi truy cập dữ liệu");
    }
}
} // namespace

QString engineErrorText(int code, const QString &engineText)
{
    if (code == 0 || code == SQLITE_OK)
        return engineText;
    // The low byte of an extended code is its primary code: SQLITE_CONSTRAINT_UNIQUE, 2067, gives
    // 2067 & 0xff = 19, which is SQLITE_CONSTRAINT.
    const QString words = wordsFor(code & 0xff);
    const QString text = engineText.trimmed();
    return text.isEmpty() ? words : words + QStringLiteral(" (") + text + QLatin1Char(')');
}

// An empty or non-numeric native code converts to 0, and the text then comes back without
// Vietnamese words.
QString engineErrorText(const QSqlError &error)
{
    // The engine's own words; the driver's ("Unable to fetch row") add nothing for support.
    return engineErrorText(error.nativeErrorCode().toInt(),
                           error.databaseText().isEmpty() ? error.text() : error.databaseText());
}

QString engineErrorText(sqlite3 *db)
{
    // SQLite answers a null handle with its out-of-memory error, which would mislead the user, so
    // the general sentence is given instead.
    if (!db)
        return wordsFor(SQLITE_ERROR);
    return engineErrorText(sqlite3_extended_errcode(db), QString::fromUtf8(sqlite3_errmsg(db)));
}
