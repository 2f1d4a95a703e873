#include "platform/db/RowDigest.h"

#include "platform/db/Database.h"

#include <QCryptographicHash>

#include <sqlite3.h>

#include <charconv>
#include <vector>

// Each value goes in as the Qt SQL driver would hand it over as a QVariant
// (type id, ':', the variant's text), read straight from the statement.
namespace {
// The type ids of the variants, with the ':' after them.
static_assert(QMetaType::LongLong == 4 && QMetaType::Double == 6 && QMetaType::QString == 10
              && QMetaType::QByteArray == 12);
constexpr char kInteger[] = "4:", kReal[] = "6:", kText[] = "10:", kBlob[] = "12:";

// Whether the bytes are well-formed UTF-8 (no overlong form, surrogate or
// code point past U+10FFFF): then the driver's trip through UTF-16 and back
// gives the same bytes.
bool wellFormedUtf8(const unsigned char *p, int n)
{
    const unsigned char *end = p + n;
    while (p < end) {
        const unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int more = 0;
        unsigned int cp = 0, min = 0;
        if ((c & 0xE0) == 0xC0) {
            more = 1, cp = c & 0x1F, min = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            more = 2, cp = c & 0x0F, min = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            more = 3, cp = c & 0x07, min = 0x10000;
        } else {
            return false;
        }
        if (end - p <= more)
            return false;
        for (int i = 1; i <= more; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (p[i] & 0x3F);
        }
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        p += more + 1;
    }
    return true;
}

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

void addInteger(QByteArray &out, qint64 v)
{
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, v).ptr;
    out += kInteger;
    out.append(digits, end - digits);
}
} // namespace

bool addRowsToDigest(Database &db, QCryptographicHash &hash, char tag, const QString &sql, const QVariantList &params,
                     int *rows, const QStringList &skipped)
{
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
    // The columns taken, each with its "name=" as the driver names it.
    std::vector<std::pair<int, QByteArray>> columns;
    for (int i = 0; i < sqlite3_column_count(st); ++i) {
        QByteArray name(sqlite3_column_name(st, i));
        name.replace('"', QByteArray());
        if (!skipped.contains(QString::fromUtf8(name), Qt::CaseInsensitive))
            columns.emplace_back(i, name + '=');
    }
    *rows = 0;
    QByteArray row;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        ++*rows;
        row.resize(0);
        row += tag;
        for (const auto &[i, name] : columns) {
            row += name;
            switch (sqlite3_column_type(st, i)) {
            case SQLITE_NULL:
                row += '\x01';
                break;
            case SQLITE_INTEGER:
                addInteger(row, sqlite3_column_int64(st, i));
                break;
            case SQLITE_FLOAT:
                row += kReal;
                row += QString::number(sqlite3_column_double(st, i), 'g', QLocale::FloatingPointShortest).toUtf8();
                break;
            case SQLITE_BLOB: {
                const QByteArray blob(static_cast<const char *>(sqlite3_column_blob(st, i)), sqlite3_column_bytes(st, i));
                row += kBlob;
                row += QString::fromUtf8(blob).toUtf8();
                break;
            }
            default: {
                const auto *p = sqlite3_column_text(st, i);
                const int n = sqlite3_column_bytes(st, i);
                row += kText;
                if (wellFormedUtf8(p, n)) {
                    row.append(reinterpret_cast<const char *>(p), n);
                } else {
                    const auto *w = static_cast<const QChar *>(sqlite3_column_text16(st, i));
                    row += QString(w, sqlite3_column_bytes16(st, i) / int(sizeof(QChar))).toUtf8();
                }
                break;
            }
            }
            row += '\x1f';
        }
        hash.addData(row);
    }
    if (rc != SQLITE_DONE)
        db.noteEngineFailure(rc);
    sqlite3_finalize(st);
    return rc == SQLITE_DONE;
}
