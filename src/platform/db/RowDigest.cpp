#include "platform/db/RowDigest.h"

#include "platform/db/Database.h"
#include "platform/db/QtValues.h"

#include <QtEndian>

#include <sqlite3.h>

#include <algorithm>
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

// A seeded 64-bit hash of a run of bytes (the XXH64 scheme): the same in
// every run of the program, for digests two processes compare.
constexpr quint64 kP1 = 0x9E3779B185EBCA87ull, kP2 = 0xC2B2AE3D27D4EB4Full, kP3 = 0x165667B19E3779F9ull,
                  kP4 = 0x85EBCA77C2B2AE63ull, kP5 = 0x27D4EB2F165667C5ull;

quint64 rotl(quint64 v, int r)
{
    return (v << r) | (v >> (64 - r));
}

quint64 read64(const uchar *p)
{
    quint64 v;
    std::memcpy(&v, p, sizeof v);
    return qFromLittleEndian(v);
}

quint64 read32(const uchar *p)
{
    quint32 v;
    std::memcpy(&v, p, sizeof v);
    return qFromLittleEndian(v);
}

quint64 round64(quint64 acc, quint64 input)
{
    return rotl(acc + input * kP2, 31) * kP1;
}

quint64 merge64(quint64 acc, quint64 v)
{
    return (acc ^ round64(0, v)) * kP1 + kP4;
}

quint64 hash64(const void *data, size_t len, quint64 seed)
{
    const auto *p = static_cast<const uchar *>(data);
    const uchar *const end = p + len;
    quint64 h;
    if (len >= 32) {
        quint64 v1 = seed + kP1 + kP2, v2 = seed + kP2, v3 = seed, v4 = seed - kP1;
        for (; end - p >= 32; p += 32) {
            v1 = round64(v1, read64(p));
            v2 = round64(v2, read64(p + 8));
            v3 = round64(v3, read64(p + 16));
            v4 = round64(v4, read64(p + 24));
        }
        h = rotl(v1, 1) + rotl(v2, 7) + rotl(v3, 12) + rotl(v4, 18);
        h = merge64(merge64(merge64(merge64(h, v1), v2), v3), v4);
    } else {
        h = seed + kP5;
    }
    h += quint64(len);
    for (; end - p >= 8; p += 8)
        h = rotl(h ^ round64(0, read64(p)), 27) * kP1 + kP4;
    if (end - p >= 4) {
        h = rotl(h ^ (read32(p) * kP1), 23) * kP2 + kP3;
        p += 4;
    }
    for (; p < end; ++p)
        h = rotl(h ^ (*p * kP5), 11) * kP1;
    h ^= h >> 33;
    h *= kP2;
    h ^= h >> 29;
    h *= kP3;
    return h ^ (h >> 32);
}
} // namespace

RowDigest::RowDigest() : m_lane{0x243f6a8885a308d3ull, 0x13198a2e03707344ull} {}

void RowDigest::add(const char *bytes, size_t size)
{
    // Each lane chained through the rows, seeded by what came before.
    for (quint64 &lane : m_lane)
        lane = hash64(bytes, size, lane);
}

QByteArray RowDigest::result() const
{
    return QByteArray(reinterpret_cast<const char *>(m_lane), sizeof m_lane);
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
