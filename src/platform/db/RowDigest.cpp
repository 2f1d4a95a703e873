#include "platform/db/RowDigest.h"

#include "platform/db/Database.h"

#include <sqlite3.h>

#include <cstring>
#include <string>
#include <vector>

// The bytes hashed: per query its tag and column names, then per row a
// mark and each value as its storage type and its bytes as stored, a
// text or blob after its length; the number of rows closes the query.
// Every value being delimited, two different sets of rows never give the
// same bytes.
namespace {
void bindAll(sqlite3_stmt *st, const QVariantList &params)
{
    for (int i = 0; i < params.size(); ++i) {
        const QVariant &v = params.at(i);
        const int at = i + 1;
        if (v.isNull()) {
            sqlite3_bind_null(st, at);
            continue;
        }
        switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::Bool:
            sqlite3_bind_int64(st, at, v.toLongLong());
            break;
        case QMetaType::Double:
            sqlite3_bind_double(st, at, v.toDouble());
            break;
        case QMetaType::QByteArray: {
            const QByteArray b = v.toByteArray();
            sqlite3_bind_blob(st, at, b.constData(), int(b.size()), SQLITE_TRANSIENT);
            break;
        }
        default: {
            const QByteArray u = v.toString().toUtf8();
            sqlite3_bind_text(st, at, u.constData(), int(u.size()), SQLITE_TRANSIENT);
            break;
        }
        }
    }
}

template <typename T>
void put(std::string &out, T value)
{
    char bytes[sizeof value];
    std::memcpy(bytes, &value, sizeof value);
    out.append(bytes, sizeof value);
}

void putBytes(std::string &out, const void *p, int n)
{
    put<qint32>(out, n);
    if (n > 0)
        out.append(static_cast<const char *>(p), size_t(n));
}
} // namespace

RowDigest::RowDigest() : m_hash(QCryptographicHash::Blake2b_256) {}

QByteArray RowDigest::result() const
{
    return m_hash.resultView().toByteArray();
}

bool RowDigest::addRows(Database &db, char tag, const QString &sql, const QVariantList &params, int *rows,
                        const QStringList &skipped)
{
    *rows = 0;
    sqlite3 *h = db.handle();
    if (!h)
        return db.noteEngineFailure(SQLITE_MISUSE);
    sqlite3_stmt *st = nullptr;
    const QByteArray text = sql.toUtf8();
    if (const int rc = sqlite3_prepare_v2(h, text.constData(), int(text.size()), &st, nullptr); rc != SQLITE_OK) {
        db.noteEngineFailure(rc);
        sqlite3_finalize(st);
        return false;
    }
    bindAll(st, params);
    std::string out(1, tag);
    std::vector<int> columns;
    for (int i = 0; i < sqlite3_column_count(st); ++i) {
        const char *name = sqlite3_column_name(st, i);
        if (skipped.contains(QString::fromUtf8(name), Qt::CaseInsensitive))
            continue;
        columns.push_back(i);
        putBytes(out, name, int(std::strlen(name)));
    }
    put<qint32>(out, qint32(columns.size()));
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        ++*rows;
        m_hash.addData(out);
        out.assign(1, '\x1e');
        for (const int i : columns) {
            const int type = sqlite3_column_type(st, i);
            out += char(type);
            switch (type) {
            case SQLITE_NULL:
                break;
            case SQLITE_INTEGER:
                put<qint64>(out, sqlite3_column_int64(st, i));
                break;
            case SQLITE_FLOAT:
                put<double>(out, sqlite3_column_double(st, i));
                break;
            case SQLITE_BLOB: {
                const void *p = sqlite3_column_blob(st, i);
                putBytes(out, p, sqlite3_column_bytes(st, i));
                break;
            }
            default: {
                const unsigned char *p = sqlite3_column_text(st, i);
                putBytes(out, p, sqlite3_column_bytes(st, i));
                break;
            }
            }
        }
    }
    out += '\x1d';
    put<qint32>(out, *rows);
    m_hash.addData(out);
    if (rc != SQLITE_DONE)
        db.noteEngineFailure(rc);
    sqlite3_finalize(st);
    return rc == SQLITE_DONE;
}
