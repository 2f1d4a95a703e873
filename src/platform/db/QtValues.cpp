/*
 * Carries values between QVariant and a raw SQLite statement. Binding chooses the storage from the
 * variant's type, with text for types that have no case of their own; reading chooses the variant
 * from what the column holds. The type is therefore not always restored: a date is bound as text
 * and read back as text.
 */
#include "platform/db/QtValues.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <sqlite3.h>

int bindQtValue(sqlite3_stmt *s, int at, const QVariant &v)
{
    const int type = v.typeId();
    // In Qt 6 a variant holding a null QString is not itself null, so the contained value is
    // tested as well. An empty but non-null text passes and is stored as ''.
    const bool null = v.isNull() || (type == QMetaType::QString && v.toString().isNull())
                      || (type == QMetaType::QByteArray && v.toByteArray().isNull())
                      || (type == QMetaType::QDate && !v.toDate().isValid())
                      || (type == QMetaType::QDateTime && !v.toDateTime().isValid())
                      || (type == QMetaType::QTime && !v.toTime().isValid());
    if (null)
        return sqlite3_bind_null(s, at);
    switch (type) {
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        // The array is local, so SQLite has to copy it; the text below needs the same.
        return sqlite3_bind_blob(s, at, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    }
    case QMetaType::Int:
    case QMetaType::Bool:
    case QMetaType::UInt:
    case QMetaType::LongLong:
        // An unsigned int goes through toLongLong because a value such as 3000000000 does not fit
        // an int.
        return sqlite3_bind_int64(s, at, type == QMetaType::Int || type == QMetaType::Bool ? v.toInt() : v.toLongLong());
    case QMetaType::Double:
        return sqlite3_bind_double(s, at, v.toDouble());
    default:
        break;
    }
    // Dates and times become ISO-style text that keeps milliseconds, such as 08:30:00.000 for a
    // time.
    const QString text = type == QMetaType::QDateTime ? v.toDateTime().toString(Qt::ISODateWithMs)
                         : type == QMetaType::QTime   ? v.toTime().toString(QStringLiteral("hh:mm:ss.zzz"))
                                                      : v.toString();
    const QByteArray u = text.toUtf8();
    return sqlite3_bind_text(s, at, u.constData(), int(u.size()), SQLITE_TRANSIENT);
}

QVariant columnQtValue(sqlite3_stmt *s, int column)
{
    switch (sqlite3_column_type(s, column)) {
    case SQLITE_INTEGER:
        return qint64(sqlite3_column_int64(s, column));
    case SQLITE_FLOAT:
        return sqlite3_column_double(s, column);
    case SQLITE_NULL:
        return QVariant(QMetaType::fromType<QString>());
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char *>(sqlite3_column_blob(s, column)), sqlite3_column_bytes(s, column));
    default: {
        const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(s, column));
        const QString t = QString::fromUtf8(p, sqlite3_column_bytes(s, column));
        // An empty text must stay apart from NULL, which is returned as a null QString.
        return t.isNull() ? QString(QLatin1String("")) : t;
    }
    }
}
