#include "platform/db/RowDigest.h"

#include "platform/db/Database.h"
#include "platform/db/QtValues.h"

#include <sqlite3.h>

#include <cstring>
#include <string>
#include <vector>

// The bytes hashed: per query its tag and column names, then per row a
// mark and each value as its storage type and then an integer as a
// number, a real as its 8 bytes, a text or blob as its length and its
// bytes as stored; the number of rows closes the query. Every value being
// delimited, two different sets of rows never give the same bytes.
namespace {
// A whole number in groups of 7 bits, all but the last with the high bit set.
void putNumber(std::string &out, quint64 v)
{
    char bytes[10];
    int n = 0;
    for (; v >= 0x80; v >>= 7)
        bytes[n++] = char(v | 0x80);
    bytes[n++] = char(v);
    out.append(bytes, size_t(n));
}

void putBytes(std::string &out, const void *p, int n)
{
    putNumber(out, quint64(n));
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
    const bool ok = addRows(db, st, tag, params, rows, skipped);
    sqlite3_finalize(st);
    return ok;
}

bool RowDigest::addRows(Database &db, sqlite3_stmt *st, char tag, const QVariantList &params, int *rows,
                        const QStringList &skipped)
{
    *rows = 0;
    for (int i = 0; i < params.size(); ++i)
        bindQtValue(st, i + 1, params.at(i));
    std::string out(1, tag);
    std::vector<int> columns;
    for (int i = 0; i < sqlite3_column_count(st); ++i) {
        const char *name = sqlite3_column_name(st, i);
        if (skipped.contains(QString::fromUtf8(name), Qt::CaseInsensitive))
            continue;
        columns.push_back(i);
        putBytes(out, name, int(std::strlen(name)));
    }
    putNumber(out, columns.size());
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        ++*rows;
        m_hash.addData(out);
        out.assign(1, '\x1e');
        // Each value read once: the connections are opened without a mutex,
        // so a column's value may be read as it stands.
        for (const int i : columns) {
            sqlite3_value *v = sqlite3_column_value(st, i);
            const int type = sqlite3_value_type(v);
            out += char(type);
            switch (type) {
            case SQLITE_NULL:
                break;
            case SQLITE_INTEGER: {
                const qint64 n = sqlite3_value_int64(v);
                putNumber(out, (quint64(n) << 1) ^ quint64(n >> 63));   // small negatives stay short
                break;
            }
            case SQLITE_FLOAT: {
                const double d = sqlite3_value_double(v);
                char bytes[sizeof d];
                std::memcpy(bytes, &d, sizeof d);
                out.append(bytes, sizeof d);
                break;
            }
            case SQLITE_BLOB: {
                const void *p = sqlite3_value_blob(v);
                putBytes(out, p, sqlite3_value_bytes(v));
                break;
            }
            default: {
                const unsigned char *p = sqlite3_value_text(v);
                putBytes(out, p, sqlite3_value_bytes(v));
                break;
            }
            }
        }
    }
    out += '\x1d';
    putNumber(out, quint64(*rows));
    m_hash.addData(out);
    if (rc != SQLITE_DONE)
        db.noteEngineFailure(rc);
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    return rc == SQLITE_DONE;
}
