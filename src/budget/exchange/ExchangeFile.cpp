/*
 * Vets a report file, itself a SQLite database, before its contents are taken over, and supplies
 * the SQL check that is run over its lines. kiemtra goes through opening, schema, header and line
 * columns in that order and stops at the first refusal text, an empty text meaning accepted; each
 * step needs what the one before left in m_db, m_tables or the BaocaoNhan. The values of the lines
 * are not judged there: checkLines only records column names, kinds and sizes. bieuthucKiemtraDong
 * turns these into an expression over the SQL function that dangkyKiemtraDong registers, and
 * loiDong evaluates the same expression again to word the failure for the user.
 */
#include "budget/exchange/ExchangeFile.h"

#include "budget/HeaderLengths.h"
#include "budget/ReportTypes.h"
#include "budget/save/NumberColumns.h"
#include "common/NumberText.h"
#include "platform/db/Database.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QUrl>

#include <sqlite3.h>

#include <functional>
#include <vector>

const QString kFileKhongdung = QStringLiteral("File báo cáo này không có các bảng dữ liệu cần nhập, không dùng được!");

// Percent-encoding keeps a '?', '#' or '%' in the path from being read as part of the URI: "a
// b?.db" becomes "a%20b%3F.db", while "/" stays as it is. With immutable=1 SQLite takes no locks
// and does not look for changes, so the file must not be written to while it is open.
QString immutableUri(const QString &path)
{
    return QStringLiteral("file:") + QString::fromLatin1(QUrl::toPercentEncoding(QFileInfo(path).absoluteFilePath(), "/"))
         + QStringLiteral("?mode=ro&immutable=1");
}

// The order matters: readHeader fills out->header in this order, takes the unit name from place 0
// and reads the period from the place right after loaibaocao. A column may be added at the end,
// but those neighbours must stay together.
const QStringList &cotTieudeNhan()
{
    static const QStringList columns = {
        QStringLiteral("tendonvi"),  QStringLiteral("Madonvi"),   QStringLiteral("tendonvicap2"),
        QStringLiteral("Madonvicap2"), QStringLiteral("tendonvicap3"), QStringLiteral("matt"),
        QStringLiteral("loaidonvi"), QStringLiteral("khoidonvi"), QStringLiteral("loaibaocao"),
        QStringLiteral("kybaocao"),  QStringLiteral("loaits"),    QStringLiteral("thuyetminh"),
        QStringLiteral("nhanxet")};
    return columns;
}

namespace {
// Upper limit for one text: header values are held to it directly, and line columns get it when
// the receiving column declares no size or a larger one.
constexpr int kMaxText = 65536;
const QString kHeaderTable = QStringLiteral("tonghopbaocaoNSCD");
const QString kVertical = QStringLiteral("chitieutonghopNSCD");
const QString kHorizontal = QStringLiteral("tonghopchitietTHSNCT");

// The general sentence comes first and the reason follows in brackets on a second line, for files
// that do not have the expected shape.
QString refuse(const QString &why)
{
    return kFileKhongdung + QStringLiteral("\r\n(") + why + QLatin1Char(')');
}

// A file of the right shape whose values cannot be taken: the reason leads.
QString notImported(const QString &why)
{
    return QStringLiteral("File báo cáo này không nhập được: ") + why + QLatin1Char('.');
}

QString q(const QString &name)
{
    return dbfile::quoteIdent(name);
}

// Runs a statement on the file; each row goes to `row`. False on an error.
bool each(sqlite3 *db, const QString &sql, const QVariantList &binds, const std::function<bool(sqlite3_stmt *)> &row,
          QString *error = nullptr)
{
    sqlite3_stmt *st = nullptr;
    // Held in a variable because the prepare call reads through its pointer.
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &st, nullptr) != SQLITE_OK) {
        if (error)
            *error = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_finalize(st);
        return false;
    }
    for (int i = 0; i < binds.size(); ++i) {
        const QVariant &v = binds.at(i);
        // Integers keep their type; any other value is bound as text, which is enough for the
        // table names passed here.
        if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int)
            sqlite3_bind_int64(st, i + 1, v.toLongLong());
        else {
            const QByteArray b = v.toString().toUtf8();
            // SQLITE_TRANSIENT makes SQLite take its own copy, since b is gone at the end of this
            // pass while the statement runs later.
            sqlite3_bind_text(st, i + 1, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        }
    }
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW)
        if (row && !row(st))
            break;
    // A callback that returns false leaves rc at SQLITE_ROW, so stopping early counts as success;
    // any code other than ROW or DONE is an error raised while stepping.
    const bool ok = rc == SQLITE_ROW || rc == SQLITE_DONE;
    if (!ok && error)
        *error = QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_finalize(st);
    return ok;
}

// The text is fetched before its byte count, so the count is that of the UTF-8 form. NULL gives a
// null QString, and passing the length keeps text that has a zero byte inside it whole.
QString textOf(sqlite3_stmt *st, int i)
{
    const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(st, i));
    return p ? QString::fromUtf8(p, sqlite3_column_bytes(st, i)) : QString();
}

// The name in `names` equal to `name` without regard to case, "" when none.
QString named(const QStringList &names, const QString &name)
{
    for (const QString &n : names)
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return n;
    return {};
}

// The item in `list` equal to `text` without regard to case, "" when none.
QString known(const QStringList &list, const QString &text)
{
    // Returns the list's own spelling, so callers can store that in place of the text in the file.
    // Empty list items are skipped, so an empty text never matches.
    for (const QString &k : list)
        if (!k.isEmpty() && k.compare(text.trimmed(), Qt::CaseInsensitive) == 0)
            return k;
    return {};
}

// Goes by the declared type, so INTEGER and BIGINT both count. The answer decides whether
// checkLines marks a column 'I' or 'T' and which columns can have a text twin.
bool isInteger(const FieldDef &f)
{
    return f.type.contains(QLatin1String("INT"), Qt::CaseInsensitive);
}
} // namespace

ExchangeFile::~ExchangeFile()
{
    close();
}

// Clearing the pointer lets this be called repeatedly: by kiemtra before each file, after a failed
// open, and by the destructor.
void ExchangeFile::close()
{
    if (m_db)
        sqlite3_close_v2(m_db);
    m_db = nullptr;
}

QString ExchangeFile::openChecked(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return refuse(QStringLiteral("không đọc được file"));
    // The size is tested before SQLite touches the file, because quick_check below reads through
    // the whole of it.
    if (info.size() > kMaxBytes)
        return refuse(QStringLiteral("file quá lớn"));
    const QString uri = immutableUri(path);
    if (sqlite3_open_v2(uri.toUtf8().constData(), &m_db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) != SQLITE_OK) {
        // SQLite normally hands back a handle even when opening fails, and it has to be closed all
        // the same.
        close();
        return refuse(QStringLiteral("không mở được file"));
    }
    // These settings come before the first statement, so that they already hold when the file's
    // schema is read. Triggers, views and extension loading are off, and functions named in the
    // schema are restricted to those SQLite marks as harmless.
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
    // A string, blob or row above 1 MiB (1 << 20 bytes) makes the statement fail instead of being
    // loaded.
    sqlite3_limit(m_db, SQLITE_LIMIT_LENGTH, 1 << 20);
    sqlite3_limit(m_db, SQLITE_LIMIT_ATTACHED, 0);
    QString verdict;
    // A sound database yields the single row "ok", otherwise each row names a problem, so the
    // first row decides. A file that is not a database fails already when the statement is
    // prepared or stepped, which leaves read false.
    const bool read = each(m_db, QStringLiteral("PRAGMA quick_check"), {}, [&](sqlite3_stmt *st) {
        verdict = textOf(st, 0);
        return false;
    });
    if (!read || verdict != QLatin1String("ok"))
        return refuse(QStringLiteral("file hỏng hoặc không phải file báo cáo"));
    return {};
}

// Allows ordinary tables and indexes only, and collects the table names in m_tables for
// readHeader. The first other object ends the scan and is named in the refusal.
QString ExchangeFile::checkSchema()
{
    QString bad;
    const bool read = each(m_db, QStringLiteral("SELECT type, name, ifnull(sql, '') FROM sqlite_schema"), {},
                           [&](sqlite3_stmt *st) {
                               const QString type = textOf(st, 0), name = textOf(st, 1), sql = textOf(st, 2);
                               // A virtual table also has the type "table" and is told apart only
                               // by its SQL; it then falls to the second branch and is refused
                               // like a view or trigger.
                               if (type == QLatin1String("table") && !sql.startsWith(QLatin1String("CREATE VIRTUAL"), Qt::CaseInsensitive))
                                   m_tables << name;
                               else if (type != QLatin1String("index"))
                                   bad = type + QLatin1Char(' ') + name;
                               return bad.isEmpty();
                           });
    if (!read)
        return refuse(QStringLiteral("file hỏng hoặc không phải file báo cáo"));
    if (!bad.isEmpty())
        return refuse(QStringLiteral("file có thành phần không được phép: ") + bad.left(60));
    for (const QString &table : std::as_const(m_tables)) {
        bool generated = false;
        if (!each(m_db, QStringLiteral("SELECT hidden FROM pragma_table_xinfo(?)"), {table}, [&](sqlite3_stmt *st) {
                // In table_xinfo, hidden is 2 for a virtual generated column and 3 for a stored
                // one; their values would be computed from expressions in the file.
                generated = generated || sqlite3_column_int(st, 0) >= 2;
                return true;
            }))
            return refuse(QStringLiteral("file hỏng hoặc không phải file báo cáo"));
        if (generated)
            return refuse(QStringLiteral("file có cột tính sẵn trong bảng ") + table.left(60));
    }
    return {};
}

// Fills the file's report id, the header values, the type, the period and the choice of line
// table. On a refusal, out may be partly filled and must not be used.
QString ExchangeFile::readHeader(Database &finance, BaocaoNhan *out)
{
    // The lookups ignore case but return the file's own spelling, which the later statements then
    // use.
    const QString header = named(m_tables, kHeaderTable);
    const QString vertical = named(m_tables, kVertical), horizontal = named(m_tables, kHorizontal);
    if (header.isEmpty() || (vertical.isEmpty() && horizontal.isEmpty()))
        return kFileKhongdung;
    QStringList have;
    each(m_db, QStringLiteral("SELECT name FROM pragma_table_xinfo(?)"), {header}, [&](sqlite3_stmt *st) {
        have << textOf(st, 0);
        return true;
    });
    for (const QString &c : cotTieudeNhan() + QStringList{QStringLiteral("id")})
        if (named(have, c).isEmpty())
            return refuse(QStringLiteral("thiếu cột ") + shownColumnName(c));
    qint64 rows = 0;
    each(m_db, QStringLiteral("SELECT count(*) FROM ") + q(header), {}, [&](sqlite3_stmt *st) {
        rows = sqlite3_column_int64(st, 0);
        return false;
    });
    // Exactly one row is required, because the select below reads only the first. A failed count
    // leaves rows at 0 and is refused as well.
    if (rows != 1)
        return refuse(rows == 0 ? QStringLiteral("không có báo cáo") : QStringLiteral("có nhiều hơn một báo cáo"));
    // Fixes the places read below: id and its type at 0 and 1, then column i at 2 + 2i and its
    // type at 3 + 2i. For loaibaocao, i is 8, so its value is at 18 and its type at 19. The type
    // is asked from SQL because textOf would turn a blob into text unnoticed.
    QStringList select{QStringLiteral("id"), QStringLiteral("typeof(id)")};
    for (const QString &c : cotTieudeNhan())
        select << q(c) << QStringLiteral("typeof(") + q(c) + QLatin1Char(')');
    QString problem;
    const QList<FieldDef> target = finance.fields(QStringLiteral("baocaoNSCD"));
    each(m_db, QStringLiteral("SELECT ") + select.join(QLatin1Char(',')) + QStringLiteral(" FROM ") + q(header), {},
         [&](sqlite3_stmt *st) {
             // The id has to be a stored integer, since loidongnhan later compares it with the
             // IDdonvi of each line.
             if (textOf(st, 1) != QLatin1String("integer"))
                 problem = refuse(QStringLiteral("mã báo cáo không phải số nguyên"));
             out->fileId = sqlite3_column_int64(st, 0);
             for (int i = 0; i < cotTieudeNhan().size(); ++i) {
                 const QString &name = cotTieudeNhan().at(i);
                 const QString kind = textOf(st, 3 + 2 * i), value = textOf(st, 2 + 2 * i);
                 // A text longer than the receiver's column: the field and the length are named.
                 const QString over = vuotDodai(target, name, value);
                 // A value of the wrong kind overrides any earlier problem, while a length message
                 // is kept only when nothing was found before it.
                 if (kind == QLatin1String("blob") || value.size() > kMaxText)
                     problem = refuse(QStringLiteral("giá trị không hợp lệ ở cột ") + shownColumnName(name));
                 else if (!over.isEmpty() && problem.isEmpty())
                     problem = notImported(over);
                 out->header << value;
             }
             return false;
         });
    if (!problem.isEmpty())
        return problem;
    const int at = int(cotTieudeNhan().indexOf(QStringLiteral("loaibaocao")));
    out->tendonvi = out->header.at(0).toString();
    out->loaibaocao = out->header.at(at).toString();
    out->kybaocao = out->header.at(at + 1).toString();
    if (out->tendonvi.trimmed().isEmpty() || out->loaibaocao.trimmed().isEmpty())
        return notImported(QStringLiteral("thiếu tên đơn vị hoặc loại báo cáo"));
    // Only the exact name of a type: the name goes into the register and
    // into the consolidation's conditions on the types.
    const QString type = known(Tenloaibaocao(), out->loaibaocao);
    if (type.isEmpty())
        return notImported(QStringLiteral("loại báo cáo '") + out->loaibaocao
                           + QStringLiteral("' không có trong danh sách"));
    // The list's spelling replaces the file's in both places, so a type written with other case or
    // outer spaces is stored under its exact name and the two copies agree.
    out->loaibaocao = type;
    out->header[at] = type;
    const QString period = known(Kybaocao(), out->kybaocao);
    if (period.isEmpty())
        return notImported(QStringLiteral("kỳ báo cáo '") + out->kybaocao + QStringLiteral("' không có trong danh sách"));
    out->kybaocao = period;
    out->header[at + 1] = period;
    // The line table is the one the type asks for; a file with both or the other is refused.
    out->ngang = laNgang(out->loaibaocao);
    out->lineTable = out->ngang ? horizontal : vertical;
    // Refused when the table for this type is absent, and also when the other one is present
    // beside it.
    if (out->lineTable.isEmpty() || !(out->ngang ? vertical : horizontal).isEmpty())
        return refuse(QStringLiteral("bảng chi tiết không đúng với loại báo cáo"));
    return {};
}

// Settles which columns of the line table are used, and in what order, kind and size. Of the
// values it tests only the number of lines and, for a vertical report, the item codes.
QString ExchangeFile::checkLines(Database &finance, BaocaoNhan *out)
{
    const QList<FieldDef> target = finance.fields(out->ngang ? QStringLiteral("chitietTHSNCT") : QStringLiteral("chitieuNSCD"));
    QStringList fileColumns;
    each(m_db, QStringLiteral("SELECT name FROM pragma_table_xinfo(?)"), {out->lineTable}, [&](sqlite3_stmt *st) {
        fileColumns << textOf(st, 0);
        return true;
    });
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    QList<FieldDef> used;
    for (const QString &c : fileColumns) {
        // Applies to every column of the file's table, including those left out below, so the
        // chosen names are plain identifiers when they are put into SQL.
        if (!plain.match(c).hasMatch())
            return refuse(QStringLiteral("tên cột không hợp lệ"));
        if (c.compare(QLatin1String("id"), Qt::CaseInsensitive) == 0)
            continue;
        // The receiver's definition is taken, with its spelling and size. A column the receiver
        // does not have is left out without a refusal.
        for (const FieldDef &f : target)
            if (f.name.compare(c, Qt::CaseInsensitive) == 0)
                used << f;
    }
    bool linked = false;
    for (const FieldDef &f : used)
        linked = linked || f.name.compare(QLatin1String("IDdonvi"), Qt::CaseInsensitive) == 0;
    if (!linked)
        return refuse(QStringLiteral("thiếu cột IDdonvi"));
    // Every value is checked as the lines are copied (bieuthucKiemtraDong); the count here.
    const bool read = each(m_db, QStringLiteral("SELECT count(*) FROM ") + q(out->lineTable) + QStringLiteral(" NOT INDEXED"),
                           {}, [&](sqlite3_stmt *st) {
                               out->lines = sqlite3_column_int64(st, 0);
                               return false;
                           });
    if (!read)
        return refuse(QStringLiteral("file hỏng hoặc không phải file báo cáo"));
    // The limit depends on the layout, so this comes after readHeader has set ngang.
    if (out->lines > (out->ngang ? kMaxHorizontal : kMaxVertical))
        return refuse(QStringLiteral("quá nhiều dòng"));
    if (!out->ngang) {
        for (const char *c : {"masomuc", "masotieumuc", "ploaibc"})
            if (named(fileColumns, QLatin1String(c)).isEmpty())
                return refuse(QStringLiteral("thiếu cột ") + shownColumnName(QLatin1String(c), out->loaibaocao));
        bool twice = false;
        // Finds an item that occurs twice or has a blank masomuc. GROUP BY puts NULLs together, so
        // two lines that both lack masotieumuc and are otherwise alike count as a repeat; within a
        // group masomuc has one value, and max only reads it.
        each(m_db,
             QStringLiteral("SELECT 1 FROM ") + q(out->lineTable)
                 + QStringLiteral(" GROUP BY masomuc, masotieumuc, ploaibc HAVING count(*) > 1 OR "
                                  "max(trim(ifnull(masomuc, ''))) = '' LIMIT 1"),
             {}, [&](sqlite3_stmt *) {
                 twice = true;
                 return false;
             });
        if (twice)
            return refuse(QStringLiteral("có mục trùng nhau hoặc thiếu mã mục"));
    }
    // Each text twin right after its number, so that one call of the check sees both.
    auto twinOf = [&](int i) {
        // Gives the place in used of the text column named "Str" plus the integer column's name,
        // or -1 when column i is no integer or has no such partner.
        if (!isInteger(used.at(i)))
            return -1;
        for (int j = 0; j < used.size(); ++j)
            if (!isInteger(used.at(j)) && used.at(j).name.compare(QStringLiteral("Str") + used.at(i).name, Qt::CaseInsensitive) == 0)
                return j;
        return -1;
    };
    QList<int> twins;
    for (int i = 0; i < used.size(); ++i)
        twins << twinOf(i);
    // Keeps lineColumns, lineKinds and lineSizes in step, one entry each per column. Numbers get
    // size 0, which is not consulted; texts get the receiver's size capped at kMaxText, or
    // kMaxText when none is declared.
    auto add = [&](const FieldDef &f, QChar kind) {
        out->lineColumns << f.name;
        out->lineKinds += kind;
        out->lineSizes << (kind == QLatin1Char('T') || kind == QLatin1Char('S') ? (f.size > 0 ? qMin(f.size, kMaxText) : kMaxText)
                                                                                : 0);
    };
    // A twin is skipped at its own place and added right after its number. With columns IDdonvi,
    // StrA and A, where A is an integer, the order becomes IDdonvi, A, StrA and the kinds "LIS".
    for (int i = 0; i < used.size(); ++i) {
        if (twins.contains(i))
            continue;
        const FieldDef &f = used.at(i);
        add(f, f.name.compare(QLatin1String("IDdonvi"), Qt::CaseInsensitive) == 0 ? QLatin1Char('L')
               : isInteger(f)                                                   ? QLatin1Char('I')
                                                                                : QLatin1Char('T'));
        if (twins.at(i) >= 0)
            add(used.at(twins.at(i)), QLatin1Char('S'));
    }
    // A vertical line is found by its item (both columns are there), a horizontal one by its unit.
    if (!out->ngang)
        out->lineNames << named(fileColumns, QStringLiteral("masomuc")) << named(fileColumns, QStringLiteral("masotieumuc"));
    else if (!named(fileColumns, QStringLiteral("tendonvibc")).isEmpty())
        out->lineNames << named(fileColumns, QStringLiteral("tendonvibc"));
    return {};
}

namespace {
// A call takes at most this many values (the engine's limit of arguments is 127).
constexpr int kValuesPerCall = 120;
// The code of a failed check: the check times this, plus the column's place.
constexpr int kCheckStep = 1000;
// The values are multiplied by kCheckStep in the result, so BadValue being 0 does not clash with
// success: places count from 1, and a bad first column gives 1.
enum LineCheck { BadValue = 0, TooLong = 1, ShownOtherwise = 2 };

// The sizes argument ("20,0,50"), read once a statement.
const std::vector<int> *sizesOf(sqlite3_context *ctx, sqlite3_value *arg)
{
    // SQLite can keep auxiliary data from row to row while the argument is constant, and
    // bieuthucKiemtraDong writes the sizes as a literal.
    if (const auto *kept = static_cast<const std::vector<int> *>(sqlite3_get_auxdata(ctx, 2)))
        return kept;
    thread_local std::vector<int> sizes;
    sizes.clear();
    const auto *p = reinterpret_cast<const char *>(sqlite3_value_text(arg));
    for (const QByteArray &n : QByteArray(p ? p : "").split(','))
        sizes.push_back(n.toInt());
    // SQLite may discard the stored copy at once, even during this call, so the function returns
    // its own thread_local list and not the pointer handed over here.
    sqlite3_set_auxdata(ctx, 2, new std::vector<int>(sizes), [](void *v) { delete static_cast<std::vector<int> *>(v); });
    return &sizes;
}

// A text longer than `size` characters (UTF-8: one byte a character is no continuation byte).
bool tooLong(sqlite3_value *v, int size)
{
    const int bytes = sqlite3_value_bytes(v);
    // A text has at least as many bytes as characters, so most short texts are settled without
    // counting.
    if (bytes <= size)
        return false;
    const auto *p = sqlite3_value_text(v);
    int chars = 0;
    // "Quý" has 4 bytes, but the second byte of ý is a continuation byte, so it counts 3
    // characters and fits a size of 3.
    for (int k = 0; k < bytes; ++k)
        chars += (p[k] & 0xC0) != 0x80;
    return chars > size;
}

// A shown amount agrees with its number when it reads, as the save reads
// it, as the number or as the number rounded to whole units (NULL as '',
// and as 0).
bool shownAs(sqlite3_value *twin, sqlite3_value *number)
{
    qint64 shown = 0;
    if (!docsoThousandths(sqlite3_value_text(twin), sqlite3_value_bytes(twin), &shown))
        return false;
    const qint64 value = sqlite3_value_type(number) == SQLITE_NULL ? 0 : sqlite3_value_int64(number);
    // Both sides are in thousandths, so 500 is half a unit. For a stored 1234567, that is
    // 1234.567, a twin reading 1235 gives 1235000, which is 433 away and passes; 1236 is 1433 away
    // and fails.
    return shown >= value - 500 && shown <= value + 500;
}

// loidongnhan(link, kinds, sizes, first, value...): 0, -1, or the check
// that failed times kCheckStep plus first + the 1-based place among the
// values of the first bad one.
void loidongnhan(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    const auto *kinds = reinterpret_cast<const char *>(sqlite3_value_text(argv[1]));
    const int n = argc - 4;
    const std::vector<int> *sizes = n >= 0 ? sizesOf(ctx, argv[2]) : nullptr;
    // The loop indexes the kinds and the sizes by value place, so both must have exactly n
    // entries; anything else is an error of the statement and not of a line.
    if (!kinds || !sizes || sqlite3_value_bytes(argv[1]) != n || int(sizes->size()) != n) {
        sqlite3_result_error(ctx, "loidongnhan: wrong arguments", -1);
        return;
    }
    const sqlite3_int64 link = sqlite3_value_int64(argv[0]);
    const int first = sqlite3_value_int(argv[3]);
    for (int i = 0; i < n; ++i) {
        sqlite3_value *v = argv[i + 4];
        const int type = sqlite3_value_type(v);
        int failed = -1;
        if (kinds[i] == 'L') {
            // A line of another report gets -1, which carries no column place; loiDong has a
            // separate message for it.
            if (type != SQLITE_INTEGER || sqlite3_value_int64(v) != link) {
                sqlite3_result_int(ctx, -1);
                return;
            }
        } else if (type == SQLITE_NULL) {
            // Stored as '' or 0: a twin must still agree with its number.
            if (kinds[i] == 'S' && i > 0 && !shownAs(v, argv[i + 3]))
                failed = ShownOtherwise;
        } else if (kinds[i] == 'I') {
            // The stored type itself must be integer: a real or a numeric text in an integer
            // column fails, whatever its value.
            if (type != SQLITE_INTEGER || sqlite3_value_int64(v) < -kAmountLimit || sqlite3_value_int64(v) > kAmountLimit)
                failed = BadValue;
        } else if (type == SQLITE_BLOB) {
            failed = BadValue;
        } else if (tooLong(v, (*sizes)[i])) {
            failed = TooLong;
        } else if (kinds[i] == 'S' && i > 0 && !shownAs(v, argv[i + 3])) {
            failed = ShownOtherwise;
        }
        if (failed >= 0) {
            // Adding first makes the place count over all columns and not just this call. A too
            // long text at i = 2 in a call that starts at 120 gives 1000 + 120 + 2 + 1 = 1123.
            sqlite3_result_int(ctx, failed * kCheckStep + first + i + 1);
            return;
        }
    }
    sqlite3_result_int(ctx, 0);
}
} // namespace

// Must be called on the connection that will run the expression of bieuthucKiemtraDong, and before
// it does. The -1 admits calls of differing length, and SQLITE_DIRECTONLY keeps the function from
// being used inside schema objects such as views and triggers.
bool dangkyKiemtraDong(sqlite3 *db)
{
    return sqlite3_create_function_v2(db, "loidongnhan", -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_DIRECTONLY,
                                      nullptr, loidongnhan, nullptr, nullptr, nullptr)
           == SQLITE_OK;
}

// Splits the columns over several calls when there are too many for one. nullif turns a passing 0
// into NULL, so coalesce moves on to the next call and yields the first failure, or the final 0
// when every call passes.
QString bieuthucKiemtraDong(const BaocaoNhan &r)
{
    QStringList calls;
    const int n = int(r.lineColumns.size());
    for (int first = 0; first < n;) {
        // With 130 columns and a twin at place 120, counted from 0, the first call takes only
        // places 0 to 118, and the second starts with the number at 119 followed by its twin.
        int size = qMin(kValuesPerCall, n - first);
        if (first + size < n && r.lineKinds.at(first + size) == QLatin1Char('S'))
            --size;   // a twin goes with its number
        QStringList sizes;
        for (int i = first; i < first + size; ++i)
            sizes << QString::number(r.lineSizes.at(i));
        // These arguments go in as literals without escaping: the kinds consist of the letters
        // checkLines assigns, and the rest are numbers.
        QStringList args{QString::number(r.fileId), QLatin1Char('\'') + r.lineKinds.mid(first, size) + QLatin1Char('\''),
                         QLatin1Char('\'') + sizes.join(QLatin1Char(',')) + QLatin1Char('\''), QString::number(first)};
        for (const QString &c : r.lineColumns.mid(first, size))
            args << q(c);
        calls << QStringLiteral("nullif(loidongnhan(%1), 0)").arg(args.join(QLatin1Char(',')));
        first += size;
    }
    return QStringLiteral("coalesce(%1, 0)").arg(calls.join(QLatin1Char(',')));
}

// Words the refusal for lines that failed the check. It needs the file reachable in db under the
// name schema, and loidongnhan registered on that connection.
QString loiDong(Database &db, const BaocaoNhan &r, const QString &schema)
{
    const QString table = schema + QLatin1Char('.') + q(r.lineTable);
    const QString check = bieuthucKiemtraDong(r);
    // Groups the failing lines by code and takes the lowest: lines of another report (-1) come
    // first, then bad values, too long texts and twins that disagree, each by column. NOT INDEXED
    // reads the table itself, since quick_check does not compare index entries with the rows.
    QSqlQuery failed = db.query(QStringLiteral("SELECT %1 AS loi, count(*) FROM %2 NOT INDEXED WHERE loi <> 0 "
                                               "GROUP BY loi ORDER BY loi LIMIT 1")
                                    .arg(check, table));
    // When no row comes back, the code is -1 and the function ends in the first refusal below.
    const int code = failed.next() ? failed.value(0).toInt() : -1;
    const qint64 rows = failed.value(1).toLongLong();
    failed.finish();
    // Undoes the coding of loidongnhan: 1123 gives column 122, counted from 0, and kind 1,
    // TooLong. This holds as long as places stay below kCheckStep.
    const int column = code % kCheckStep - 1, kind = code / kCheckStep;
    if (code < 1 || column >= r.lineColumns.size() || (kind == ShownOtherwise && column < 1))
        return refuse(QStringLiteral("có dòng không thuộc báo cáo"));
    const QString name = r.lineColumns.at(column), shown = shownColumnName(name, r.loaibaocao);
    if (kind == BadValue)
        return refuse(QStringLiteral("giá trị không hợp lệ ở cột %1, %2 dòng").arg(shown).arg(rows));
    // The first line that failed, as the user finds it: its place in the file and its item or unit.
    QStringList select{QStringLiteral("(SELECT count(*) FROM %1 AS o NOT INDEXED WHERE o.rowid <= l.rowid)").arg(table),
                       QStringLiteral("length(l.%1)").arg(q(name)), QStringLiteral("l.%1").arg(q(name)),
                       QStringLiteral("l.%1").arg(q(r.lineColumns.at(qMax(0, column - 1))))};
    // The four fixed fields come first, so the names land at places 4 and 5, where the wording
    // below reads them.
    for (const QString &c : r.lineNames)
        select << QStringLiteral("substr(l.%1, 1, 40)").arg(q(c));
    // Comparing with the same code finds a line with exactly this fault in this column, and the
    // order by rowid makes it the first one in the file.
    QSqlQuery line = db.query(QStringLiteral("SELECT %1 FROM %2 AS l NOT INDEXED WHERE %3 = ? ORDER BY l.rowid LIMIT 1")
                                  .arg(select.join(QLatin1Char(',')), table, check),
                              {code});
    if (!line.next())
        return refuse(QStringLiteral("giá trị không hợp lệ ở cột %1, %2 dòng").arg(shown).arg(rows));
    QString where = QStringLiteral("dòng thứ %1").arg(line.value(0).toLongLong());
    if (r.ngang && r.lineNames.size() == 1)
        where += QStringLiteral(" (%1)").arg(line.value(4).toString());
    else if (!r.ngang && r.lineNames.size() == 2)
        where += QStringLiteral(" (mục %1, tiểu mục %2)").arg(line.value(4).toString(), line.value(5).toString());
    const QString more = rows > 1 ? QStringLiteral(", %1 dòng như vậy").arg(rows) : QString();
    if (kind == TooLong)
        return QStringLiteral("File báo cáo này không nhập được: %1, cột %2 dài %3 ký tự, quá độ dài %4 ký tự cho phép%5.")
            .arg(where, shown)
            .arg(line.value(1).toLongLong())
            .arg(r.lineSizes.at(column))
            .arg(more);
    // Field 3 is the column just before the twin, its number in thousandths, so 1234567 is shown
    // from 1234.567. A NULL number reads as 0 here, as it does in shownAs.
    return QStringLiteral("File báo cáo này không nhập được: %1, cột %2 ghi \"%3\", không đúng với số %4 của cột %5%6.")
        .arg(where, shown, line.value(2).toString().left(40),
             Dinhdangso(double(line.value(3).toLongLong()) / 1000.0, 103),
             shownColumnName(r.lineColumns.at(column - 1), r.loaibaocao), more);
}

// Drops the handle and table list of an earlier file and resets out, so one object can check
// several files in turn. After the checks the file stays open until the next call, close or the
// destructor.
QString ExchangeFile::kiemtra(const QString &path, Database &finance, BaocaoNhan *out)
{
    close();
    m_tables.clear();
    *out = BaocaoNhan();
    QString refusal = openChecked(path);
    if (refusal.isEmpty())
        refusal = checkSchema();
    if (refusal.isEmpty())
        refusal = readHeader(finance, out);
    if (refusal.isEmpty())
        refusal = checkLines(finance, out);
    return refusal;
}
