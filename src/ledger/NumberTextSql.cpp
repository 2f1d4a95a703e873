/*
 * Makes Dinhdangso callable from SQL as dinhdangso(value, decimals), with a shorter path for whole
 * values below 1e15.
 */
#include "ledger/NumberTextSql.h"

#include "common/NumberText.h"
#include "platform/db/Database.h"

#include <sqlite3.h>

#include <cmath>

namespace {

// A whole value is its digits grouped by dots (what Dinhdangso gives it at
// any number of decimals), written without going through QString.
bool wholeText(sqlite3_context *ctx, double v)
{
    // The negated comparison turns NaN away too, and the bound keeps the cast to qint64 in range.
    if (!(std::fabs(v) < 1e15) || v != std::trunc(v))
        return false;
    qint64 n = qint64(v);
    char buf[32];
    char *p = buf + sizeof buf;
    const bool negative = n < 0;
    if (negative)
        n = -n;
    // Writes from the buffer's end, with a dot after every three digits: 1234567 gives
    // "1.234.567". Zero skips the loop and gives an empty text.
    for (int digits = 0; n > 0; ++digits, n /= 10) {
        if (digits > 0 && digits % 3 == 0)
            *--p = '.';
        *--p = char('0' + n % 10);
    }
    if (negative && p != buf + sizeof buf)
        *--p = '-';
    // SQLite must copy the text, since buf ends with this call.
    sqlite3_result_text(ctx, p, int(buf + sizeof buf - p), SQLITE_TRANSIENT);
    return true;
}

void fnDinhdangso(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    // NULL counts as 0 and so gives the empty text.
    const double v = sqlite3_value_type(argv[0]) == SQLITE_NULL ? 0.0 : sqlite3_value_double(argv[0]);
    if (wholeText(ctx, v))
        return;
    const int decimals = sqlite3_value_int(argv[1]);
    const QByteArray text = Dinhdangso(v, decimals).toUtf8();
    sqlite3_result_text(ctx, text.constData(), int(text.size()), SQLITE_TRANSIENT);
}

} // namespace

bool registerNumberText(Database &db)
{
    sqlite3 *h = db.handle();
    return h && sqlite3_create_function_v2(h, "dinhdangso", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                           fnDinhdangso, nullptr, nullptr, nullptr) == SQLITE_OK;
}
