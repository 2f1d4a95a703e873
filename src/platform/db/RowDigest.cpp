#include "platform/db/RowDigest.h"

#include "platform/db/Database.h"
#include "platform/db/QtValues.h"

#include <sqlite3.h>
#include <xxhash.h>

#include <algorithm>
#include <new>
#include <cstring>
#include <string>
#include <vector>

// The bytes hashed: per query its tag and column names, then per row a
// mark and each value as its storage type and then an integer as a
// number, a real as its 8 bytes, a text or blob as its length and its
// bytes as stored; the number of rows closes the query. Every value being
// delimited, two different sets of rows never give the same bytes.
namespace {
// A whole number in groups of 7 bits, all but the last with the high bit
// set, written at p (at most 10 bytes); returns the byte after it.
char *putNumber(char *p, quint64 v)
{
    for (; v >= 0x80; v >>= 7)
        *p++ = char(v | 0x80);
    *p++ = char(v);
    return p;
}

// The bytes of a row, written in place: room is made before each value.
class Bytes {
public:
    char *room(size_t n)
    {
        if (m_used + n > m_data.size())
            m_data.resize(std::max(m_data.size() * 2, m_used + n));
        return m_data.data() + m_used;
    }
    void end(const char *at) { m_used = size_t(at - m_data.data()); }
    void append(const void *data, size_t n)
    {
        std::memcpy(room(n), data, n);
        m_used += n;
    }
    void restart(char mark)
    {
        m_used = 0;
        append(&mark, 1);
    }
    void number(quint64 v) { end(putNumber(room(10), v)); }
    void bytes(char type, const void *data, int n)
    {
        char *p = room(size_t(n) + 11);
        *p++ = type;
        p = putNumber(p, quint64(n));
        if (n > 0)
            std::memcpy(p, data, size_t(n));
        end(p + qMax(n, 0));
    }
    const char *data() const { return m_data.data(); }
    size_t size() const { return m_used; }

private:
    std::string m_data;
    size_t m_used = 0;
};

} // namespace

RowDigest::RowDigest() : m_state(XXH3_createState())
{
    if (!m_state)
        throw std::bad_alloc();
    XXH3_128bits_reset(m_state);
}

RowDigest::~RowDigest()
{
    XXH3_freeState(m_state);
}

void RowDigest::add(const char *bytes, size_t size)
{
    XXH3_128bits_update(m_state, bytes, size);
}

QByteArray RowDigest::result() const
{
    XXH128_canonical_t out;
    XXH128_canonicalFromHash(&out, XXH3_128bits_digest(m_state));
    return QByteArray(reinterpret_cast<const char *>(out.digest), sizeof out.digest);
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
    Bytes out;
    out.restart(tag);
    std::vector<int> columns;
    for (int i = 0; i < sqlite3_column_count(st); ++i) {
        const char *name = sqlite3_column_name(st, i);
        if (skipped.contains(QString::fromUtf8(name), Qt::CaseInsensitive))
            continue;
        columns.push_back(i);
        const size_t n = std::strlen(name);
        out.number(n);
        out.append(name, n);
    }
    out.number(columns.size());
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        ++*rows;
        add(out.data(), out.size());
        out.restart('\x1e');
        // Each value read once: the connections are opened without a mutex,
        // so a column's value may be read as it stands.
        for (const int i : columns) {
            sqlite3_value *v = sqlite3_column_value(st, i);
            const int type = sqlite3_value_type(v);
            switch (type) {
            case SQLITE_NULL: {
                const char mark = char(type);
                out.append(&mark, 1);
                break;
            }
            case SQLITE_INTEGER: {
                const qint64 n = sqlite3_value_int64(v);
                char *p = out.room(11);
                *p++ = char(type);
                out.end(putNumber(p, (quint64(n) << 1) ^ quint64(n >> 63)));   // small negatives stay short
                break;
            }
            case SQLITE_FLOAT: {
                const double d = sqlite3_value_double(v);
                char *p = out.room(1 + sizeof d);
                *p++ = char(type);
                std::memcpy(p, &d, sizeof d);
                out.end(p + sizeof d);
                break;
            }
            case SQLITE_BLOB:
                out.bytes(char(type), sqlite3_value_blob(v), sqlite3_value_bytes(v));
                break;
            default:
                out.bytes(char(type), sqlite3_value_text(v), sqlite3_value_bytes(v));
                break;
            }
        }
    }
    out.append("\x1d", 1);
    out.number(quint64(*rows));
    add(out.data(), out.size());
    if (rc != SQLITE_DONE)
        db.noteEngineFailure(rc);
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    return rc == SQLITE_DONE;
}
