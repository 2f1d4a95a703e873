/*
 * Reads amounts written as text in Vietnamese notation into whole thousandths and applies them to
 * the number columns of a report table. docsoThousandths tries a fast byte scan and falls back to
 * wholeThousandths; fnDocso offers that to SQL as docso1000. For the update, tableColumns feeds
 * numberColumns, whose result becomes one UPDATE, so registerDocso must have run on the same
 * connection before it executes.
 */
#include "budget/save/NumberColumns.h"

#include "budget/ReportTypes.h"
#include "common/NumberText.h"
#include "platform/db/Database.h"

#include <sqlite3.h>

namespace {

// The plain forms the grids write ("-1.234,5", "", "12") read straight from
// the bytes: an optional "-", digits with "." between groups, an optional ","
// and at most three decimals. Anything else goes through wholeThousandths.
bool plainThousandths(const unsigned char *p, int size, qint64 &value)
{
    // An empty text is a real zero, unlike NULL, so clearing a cell sets its number to 0.
    if (size == 0) {
        value = 0;
        return true;
    }
    int i = 0;
    const bool negative = p[0] == '-';
    if (negative)
        ++i;
    qint64 whole = 0;
    int digits = 0;
    for (; i < size && p[i] != ','; ++i) {
        if (p[i] == '.')
            continue;
        // At most 15 digits keep whole * 1000 + fraction below 10^18, inside qint64. False here
        // means "not a plain form", not a bad amount; the caller then tries the slower reader.
        if (p[i] < '0' || p[i] > '9' || ++digits > 15)
            return false;
        whole = whole * 10 + (p[i] - '0');
    }
    qint64 fraction = 0;
    int decimals = 0;
    if (i < size)
        for (++i; i < size; ++i) {
            if (p[i] < '0' || p[i] > '9' || ++decimals > 3)
                return false;
            fraction = fraction * 10 + (p[i] - '0');
        }
    // A lone "-" or "," holds no digit and is left to the fallback.
    if (digits + decimals == 0)
        return false;
    // Pads the decimals to thousandths: "1,5" has fraction 5, which becomes 500, giving 1500.
    for (int d = decimals; d < 3; ++d)
        fraction *= 10;
    // The sign comes last so that it covers the fraction too: "-1.234,5" gives -(1234 * 1000 +
    // 500) = -1234500.
    value = (whole * 1000 + fraction) * (negative ? -1 : 1);
    return true;
}

void fnDocso(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    // NULL must stay NULL, because the coalesce in docsoValue relies on it to keep the stored
    // number.
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    qint64 value = 0;
    if (!docsoThousandths(sqlite3_value_text(argv[0]), sqlite3_value_bytes(argv[0]), &value)) {
        // The error fails the whole statement, so no row is updated with a cut-off amount.
        sqlite3_result_error(ctx, "số quá lớn", -1);
        return;
    }
    sqlite3_result_int64(ctx, value);
}

QStringList range(int from, int to)
{
    // Both ends are included and numbers are padded to two digits: 66 to 74 gives f66 to f74.
    QStringList out;
    for (int i = from; i <= to; ++i)
        out << QStringLiteral("f%1").arg(i, 2, 10, QLatin1Char('0'));
    return out;
}

} // namespace

bool docsoThousandths(const unsigned char *text, int size, qint64 *value)
{
    if (plainThousandths(text, size, *value))
        return true;
    bool ok = true;
    *value = wholeThousandths(QString::fromUtf8(reinterpret_cast<const char *>(text), size), &ok);
    return ok;
}

bool registerDocso(Database &db)
{
    sqlite3 *h = db.handle();
    return h && sqlite3_create_function_v2(h, "docso1000", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, fnDocso,
                                           nullptr, nullptr, nullptr) == SQLITE_OK;
}

QStringList tableColumns(Database &db, const QString &schema, const QString &table)
{
    QStringList out;
    // A table that does not exist yields no rows, hence an empty list. The schema goes in unquoted
    // and must be a plain identifier.
    QSqlQuery q = db.query(QStringLiteral("PRAGMA %1.table_info(%2)").arg(schema, dbfile::quoteIdent(table)));
    while (q.next())
        out << q.value(1).toString();
    return out;
}

QStringList numberColumns(const QString &type, const QStringList &columns)
{
    QStringList wanted;
    if (!laNgang(type)) {
        for (const char *c : {"Sodutoan", "Sodutoancoso", "Sodutoancqqh", "Sodutoancqtn", "Soquyettoan",
                              "Soquyettoancoso", "Soquyettoancqqh", "Soquyettoancqtn", "Soluyke", "Soduyetdutoan",
                              "Soduyetquyettoan", "SouocTHnamtruoc"})
            wanted << QLatin1String(c);
    } else if (laLoai(type, QStringLiteral("B21-"))) {
        wanted = range(66, 74);
    } else if (laLoai(type, QStringLiteral("B13-"))) {
        wanted = QStringList{QStringLiteral("f55"), QStringLiteral("f62"), QStringLiteral("f65")} + range(66, 76);
    } else if (laLoai(type, QStringLiteral("S84-")) || laLoai(type, QStringLiteral("S83-"))) {
        // Takes every "f" column as a candidate; the twin test below drops those without a Str
        // column.
        for (const QString &c : columns)
            if (c.startsWith(QLatin1Char('f'), Qt::CaseInsensitive))
                wanted << c;
    } else {
        wanted = QStringList{QStringLiteral("f05"), QStringLiteral("chiKDDV"), QStringLiteral("f50"),
                             QStringLiteral("f52"), QStringLiteral("f55"), QStringLiteral("f62")}
               + range(65, 76);
    }
    QStringList out;
    // Both the number and its Str twin must exist, or the UPDATE would name an unknown column.
    for (const QString &c : wanted)
        if (columns.contains(c, Qt::CaseInsensitive) && columns.contains(QStringLiteral("Str") + c, Qt::CaseInsensitive))
            out << c;
    return out;
}

QString docsoValue(const QString &column)
{
    return QStringLiteral("coalesce(docso1000(Str%1), %1)").arg(column);
}

QString DocsongangSql(const QString &schema, const QString &table, const QString &type, const QStringList &all)
{
    const QStringList columns = numberColumns(type, all);
    if (columns.isEmpty())
        return {};
    QStringList sets;
    for (const QString &c : columns)
        sets << c + QStringLiteral(" = ") + docsoValue(c);
    return QStringLiteral("UPDATE %1.%2 SET ").arg(schema, dbfile::quoteIdent(table)) + sets.join(QStringLiteral(", "));
}

bool Docsongang(Database &db, const QString &schema, const QString &table, const QString &type)
{
    // A table with no matching columns gives an empty statement, which counts as success.
    const QString sql = DocsongangSql(schema, table, type, tableColumns(db, schema, table));
    return sql.isEmpty() || db.exec(sql);
}
