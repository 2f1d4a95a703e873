/*
 * Supplies SQLite with the text, number and date functions that Jet queries call, and with the
 * "VN" collation. registerJetFunctions walks a table of names, argument counts and callbacks and
 * installs each on one connection; SQLite then calls them while it runs statements. The callbacks
 * read arguments through a few small helpers and leave their answer in the context. Apart from the
 * pattern that jetlike keeps with a statement, no state lasts between calls.
 */
#include "platform/db/JetFunctions.h"

#include "platform/text/FoldedText.h"
#include "platform/text/Val.h"
#include "platform/text/Wildcard.h"

#include <QDate>
#include <QRegularExpression>

#include <cmath>

// Built into the program, this file calls SQLite directly; built into the
// loadable extension, it calls it through the routines the loader hands over.
#ifdef DUMARET_SQLITE_EXTENSION
#include <sqlite3ext.h>
// Only declares the pointer to SQLite's routines; the extension's source file with
// SQLITE_EXTENSION_INIT1 has to define and fill it before a call is made here.
SQLITE_EXTENSION_INIT3
#else
#include <sqlite3.h>
#endif

namespace {

// The text has to be asked for before its length: sqlite3_value_text may convert the value, and
// sqlite3_value_bytes then counts the converted form. NULL gives a null QString.
QString argText(sqlite3_value *v)
{
    const auto *p = reinterpret_cast<const char *>(sqlite3_value_text(v));
    return p ? QString::fromUtf8(p, sqlite3_value_bytes(v)) : QString();
}

bool isNull(sqlite3_value *v)
{
    return sqlite3_value_type(v) == SQLITE_NULL;
}

void resultText(sqlite3_context *ctx, const QString &s)
{
    // The bytes die with this function, so SQLITE_TRANSIENT has SQLite copy them. A null QString
    // ends up as empty text, not as NULL, which is why the callers test for NULL themselves.
    const QByteArray b = s.toUtf8();
    sqlite3_result_text(ctx, b.constData(), b.size(), SQLITE_TRANSIENT);
}

// Decides a condition for IIf. Text counts as true when it reads "true" in either case or is a
// number other than zero: "0.5" is true, "0" and "abc" are false.
bool truthy(sqlite3_value *v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL: return false;
    case SQLITE_INTEGER: return sqlite3_value_int64(v) != 0;
    case SQLITE_FLOAT: return sqlite3_value_double(v) != 0.0;
    default: {
        const QString s = argText(v).trimmed();
        if (s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return true;
        bool ok = false;
        const double d = s.toDouble(&ok);
        return ok && d != 0.0;
    }
    }
}


// Avoids a QString for comparisons that work on UTF-8. The pointer belongs to the SQLite value, so
// it must not be kept after the callback returns or used after the value is converted to another
// form.
const char *argUtf8(sqlite3_value *v, int &bytes)
{
    const auto *p = reinterpret_cast<const char *>(sqlite3_value_text(v));
    bytes = sqlite3_value_bytes(v);
    return p ? p : "";
}

// Indexes declared with "VN" are stored in this order. If the comparison changes, such indexes in
// existing files need a REINDEX, or lookups can miss rows. The texts come with lengths and need
// not end in a zero byte.
int collateVN(void *, int len1, const void *p1, int len2, const void *p2)
{
    return compareFoldedUtf8(static_cast<const char *>(p1), len1, static_cast<const char *>(p2), len2);
}

// Registered as like, this also serves the LIKE operator. SQLite passes X LIKE Y ESCAPE Z as
// like(Y, X, Z), so the pattern is the first argument and the text the second.
void fnLike(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (isNull(argv[0]) || isNull(argv[1])) { sqlite3_result_null(ctx); return; }
    char32_t esc = 0;
    if (argc == 3) {
        const QString e = argText(argv[2]);
        // The size counts UTF-16 units, so a character that needs a surrogate pair is refused too,
        // as is a NULL or empty ESCAPE.
        if (e.size() != 1) { sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1); return; }
        esc = e.at(0).unicode();
    }
    int np = 0, ns = 0;
    const char *pat = argUtf8(argv[0], np);
    const char *str = argUtf8(argv[1], ns);
    sqlite3_result_int(ctx, likeFoldedUtf8(pat, np, str, ns, esc) ? 1 : 0);
}

// The UTF-16 length of well-formed UTF-8; -1 for anything else, whose
// length only the conversion knows.
qsizetype utf16Length(const unsigned char *p, int bytes)
{
    // Counts one unit per sequence and a second one for four-byte sequences, so "aă" in three
    // bytes gives 2.
    qsizetype units = 0;
    for (const unsigned char *end = p + bytes; p < end; ++units) {
        const unsigned char c = *p++;
        if (c < 0x80)
            continue;
        // The lead byte tells how many bytes must follow. 0xC0, 0xC1, anything above 0xF4 and a
        // stray continuation byte cannot start a sequence and end the count.
        const int more = c >= 0xC2 && c <= 0xDF ? 1 : c >= 0xE0 && c <= 0xEF ? 2 : c >= 0xF0 && c <= 0xF4 ? 3 : -1;
        if (more < 0 || end - p < more)
            return -1;
        const unsigned char c1 = p[0];
        // These lead bytes narrow the range of the second byte; outside it lie overlong forms,
        // encoded surrogates and code points above U+10FFFF.
        if ((c == 0xE0 && c1 < 0xA0) || (c == 0xED && c1 >= 0xA0) || (c == 0xF0 && c1 < 0x90) || (c == 0xF4 && c1 >= 0x90))
            return -1;
        for (int k = 0; k < more; ++k)
            if ((p[k] & 0xC0) != 0x80)
                return -1;
        p += more;
        units += more == 3;   // a surrogate pair
    }
    return units;
}

// The pattern is read once per statement; a text of a length it cannot
// match is refused before it is decoded.
void fnJetLike(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (isNull(argv[0]) || isNull(argv[1])) { sqlite3_result_null(ctx); return; }
    // SQLite keeps this object between rows only while the pattern argument is constant; for a
    // pattern taken from a column the pointer is null and the pattern is built again.
    auto *pattern = static_cast<JetPattern *>(sqlite3_get_auxdata(ctx, 1));
    const bool kept = pattern != nullptr;
    if (!kept)
        pattern = new JetPattern(argText(argv[1]));
    const auto *text = sqlite3_value_text(argv[0]);
    const qsizetype units = utf16Length(text, sqlite3_value_bytes(argv[0]));
    const bool hit = (units < 0 || pattern->fitsLength(units)) && pattern->matches(argText(argv[0]));
    // Handed over only after the match, because SQLite may call the deleter before
    // sqlite3_set_auxdata returns. From here on SQLite owns the pattern.
    if (!kept)
        sqlite3_set_auxdata(ctx, 1, pattern, [](void *p) { delete static_cast<JetPattern *>(p); });
    sqlite3_result_int(ctx, hit ? 1 : 0);
}

// Takes the place of SQLite's own lower, which by default folds ASCII letters only; here "Đ"
// becomes "đ".
void fnLower(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (isNull(argv[0])) { sqlite3_result_null(ctx); return; }
    resultText(ctx, argText(argv[0]).toLower());
}

void fnUpper(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (isNull(argv[0])) { sqlite3_result_null(ctx); return; }
    resultText(ctx, argText(argv[0]).toUpper());
}

// SQLite has worked out both branches before this call, and the chosen one keeps its type. A NULL
// condition picks the third argument.
void fnIIf(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    sqlite3_result_value(ctx, truthy(argv[0]) ? argv[1] : argv[2]);
}

// Without a second argument NULL becomes the integer 0, even where the column holds text.
void fnNz(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (!isNull(argv[0])) sqlite3_result_value(ctx, argv[0]);
    else if (argc > 1) sqlite3_result_value(ctx, argv[1]);
    else sqlite3_result_int(ctx, 0);
}

// Numbers pass through with their type, so an integer stays an integer; text, blobs and NULL go
// through Val and come back as a double.
void fnVal(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const int t = sqlite3_value_type(argv[0]);
    if (t == SQLITE_INTEGER || t == SQLITE_FLOAT) { sqlite3_result_value(ctx, argv[0]); return; }
    sqlite3_result_double(ctx, Val(argText(argv[0])));
}

// Positions count from 1: mid('abcdef', 3, 2) becomes s.mid(2, 2) and gives "cd". A start below 1
// is taken as 1 and a negative length as 0; without a length, -1 asks QString::mid for the rest.
void fnMid(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (isNull(argv[0])) { sqlite3_result_null(ctx); return; }
    const QString s = argText(argv[0]);
    const int start = qMax(1, sqlite3_value_int(argv[1]));
    const int len = argc > 2 ? qMax(0, sqlite3_value_int(argv[2])) : -1;
    resultText(ctx, s.mid(start - 1, len));
}

void fnLeft(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (isNull(argv[0])) { sqlite3_result_null(ctx); return; }
    resultText(ctx, argText(argv[0]).left(qMax(0, sqlite3_value_int(argv[1]))));
}

void fnRight(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (isNull(argv[0])) { sqlite3_result_null(ctx); return; }
    resultText(ctx, argText(argv[0]).right(qMax(0, sqlite3_value_int(argv[1]))));
}

// Counts UTF-16 units, so a character outside the basic plane counts as 2.
void fnLen(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (isNull(argv[0])) { sqlite3_result_null(ctx); return; }
    sqlite3_result_int(ctx, int(argText(argv[0]).size()));
}

// InStr([start,] text, sought): 1-based position, 0 when absent; case-insensitive.
void fnInStr(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    int start = 1, a = 0;
    // With three arguments the start comes first, and a shifts the text and the sought text by one
    // place.
    if (argc == 3) { start = qMax(1, sqlite3_value_int(argv[0])); a = 1; }
    if (isNull(argv[a]) || isNull(argv[a + 1])) { sqlite3_result_null(ctx); return; }
    // For instr(3, 'abcabc', 'A') the search begins at index 2, finds index 3 and returns 4. An
    // absent text gives -1, which the added 1 turns into 0.
    const int pos = int(argText(argv[a]).indexOf(argText(argv[a + 1]), start - 1, Qt::CaseInsensitive));
    sqlite3_result_int(ctx, pos + 1);
}

void fnTrim(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (isNull(argv[0])) { sqlite3_result_null(ctx); return; }
    resultText(ctx, argText(argv[0]).trimmed());
}

void fnCStr(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (isNull(argv[0])) { sqlite3_result_null(ctx); return; }
    resultText(ctx, argText(argv[0]));
}

// Text is read by Val, other values by SQLite's own conversion, under which NULL is 0.0.
void fnCDbl(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    sqlite3_result_double(ctx, sqlite3_value_type(argv[0]) == SQLITE_TEXT ? Val(argText(argv[0]))
                                                                          : sqlite3_value_double(argv[0]));
}

void fnCLng(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const double d = sqlite3_value_type(argv[0]) == SQLITE_TEXT ? Val(argText(argv[0]))
                                                                : sqlite3_value_double(argv[0]);
    sqlite3_result_int64(ctx, sqlite3_int64(std::nearbyint(d)));   // half to even
}

// Format(value, pattern): zero-padded numbers ("00"), dates given as
// "dd/mm/yyyy" or "yyyymmdd" reformatted with d/m/y patterns; else the text.
void fnFormat(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (isNull(argv[0])) { sqlite3_result_null(ctx); return; }
    const QString value = argText(argv[0]);
    const QString pattern = argText(argv[1]);
    static const QRegularExpression zeros(QStringLiteral("^0+$"));
    if (zeros.match(pattern).hasMatch()) {
        const qint64 n = qint64(std::nearbyint(sqlite3_value_type(argv[0]) == SQLITE_TEXT ? Val(value)
                                                                                          : sqlite3_value_double(argv[0])));
        // The pattern's length is the least width: 7 with "000" gives "007", while 123 with "00"
        // stays "123".
        resultText(ctx, QStringLiteral("%1").arg(n, int(pattern.size()), 10, QLatin1Char('0')));
        return;
    }
    QDate d = QDate::fromString(value, QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid()) d = QDate::fromString(value, QStringLiteral("yyyyMMdd"));
    if (d.isValid()) {
        QString p = pattern;
        // Qt writes the month as a capital M, so "mm/yyyy" has to become "MM/yyyy"; 05/03/2024
        // then gives "03/2024".
        p.replace(QLatin1Char('m'), QLatin1Char('M'));
        resultText(ctx, d.toString(p));
        return;
    }
    resultText(ctx, value);
}

struct Fn {
    const char *name;
    int args;
    void (*fn)(sqlite3_context *, int, sqlite3_value **);
};

// SQLite picks a function by name and argument count, so a name with an optional argument needs a
// row for each count.
const Fn functions[] = {
    {"like", 2, fnLike}, {"like", 3, fnLike}, {"jetlike", 2, fnJetLike}, {"lower", 1, fnLower}, {"upper", 1, fnUpper},
    {"iif", 3, fnIIf}, {"nz", 1, fnNz}, {"nz", 2, fnNz}, {"val", 1, fnVal},
    {"mid", 2, fnMid}, {"mid", 3, fnMid}, {"left", 2, fnLeft}, {"right", 2, fnRight},
    {"len", 1, fnLen}, {"instr", 2, fnInStr}, {"instr", 3, fnInStr}, {"trim", 1, fnTrim},
    {"ucase", 1, fnUpper}, {"lcase", 1, fnLower}, {"cstr", 1, fnCStr}, {"cdbl", 1, fnCDbl},
    {"clng", 1, fnCLng}, {"cint", 1, fnCLng}, {"format", 2, fnFormat},
};

} // namespace

// Goes through the same UTF-8 comparison as collateVN, so lists sorted in memory agree with ORDER
// BY ... COLLATE VN.
int compareFolded(const QString &a, const QString &b)
{
    const QByteArray x = a.toUtf8(), y = b.toUtf8();
    return compareFoldedUtf8(x.constData(), x.size(), y.constData(), y.size());
}

// Has to run on each connection before it uses these names, since SQLite keeps functions and
// collations per connection. On failure, those installed earlier stay.
bool registerJetFunctions(sqlite3 *db)
{
    if (sqlite3_create_collation_v2(db, "VN", SQLITE_UTF8, nullptr, collateVN, nullptr) != SQLITE_OK)
        return false;
    for (const Fn &f : functions) {
        // SQLITE_DETERMINISTIC promises equal results for equal arguments, which lets SQLite
        // evaluate constant calls once and accept the functions in indexes. A function that reads
        // the clock or a setting must not be added with this flag.
        if (sqlite3_create_function_v2(db, f.name, f.args, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, f.fn,
                                       nullptr, nullptr, nullptr) != SQLITE_OK)
            return false;
    }
    return true;
}
