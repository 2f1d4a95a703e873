#include "ledger/NumberTextSql.h"

#include "common/NumberText.h"
#include "platform/db/Database.h"

#include <sqlite3.h>

namespace {

void fnDinhdangso(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const double v = sqlite3_value_type(argv[0]) == SQLITE_NULL ? 0.0 : sqlite3_value_double(argv[0]);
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
