/*
 * Holds a report's rows as a table of variants and fills it from a query, a recordset or an item
 * model. Cells lie in equal blocks sized from the row width, so the width must be set before the
 * first row is appended. The query path compiles its SQL twice, first to learn the column names
 * and then with the columns in use, and writes straight into the blocks; the other two collect
 * lists of values and go through the constructor. The name index is built once the columns are
 * known, and the first of two equal names wins.
 */
#include "platform/report/ReportRows.h"

#include "platform/db/Database.h"
#include "platform/db/EngineError.h"
#include "platform/db/QtValues.h"
#include "platform/db/Recordset.h"

#include <QAbstractItemModel>
#include <QDateTime>

#include <sqlite3.h>

namespace report {

namespace {

// A prepared statement that finalizes itself.
struct Statement {
    sqlite3_stmt *s = nullptr;
    // sqlite3_finalize() accepts null, so a statement that was not prepared needs no test.
    ~Statement() { sqlite3_finalize(s); }
};

// `st` must be empty, because a statement it already held would be overwritten without being
// finalized.
bool prepare(sqlite3 *db, const QString &sql, Statement *st)
{
    const QByteArray u = sql.toUtf8();
    return sqlite3_prepare_v2(db, u.constData(), int(u.size()), &st->s, nullptr) == SQLITE_OK;
}

QString columnName(sqlite3_stmt *s, int c)
{
    return QString::fromUtf8(sqlite3_column_name(s, c)).remove(QLatin1Char('"'));
}

} // namespace

ReportRows::ReportRows(const QStringList &columns, QVector<QVariantList> rows) : m_columns(columns)
{
    int width = int(columns.size());
    // Rows may be longer than the column list: the widest sets the width, and shorter ones keep
    // invalid variants in the cells they lack.
    for (const QVariantList &r : std::as_const(rows))
        width = std::max(width, int(r.size()));
    setWidth(width);
    for (QVariantList &r : rows)
        std::move(r.begin(), r.end(), append());
    index();
}

void ReportRows::setWidth(int width)
{
    m_width = width;
    m_shift = 0;
    // Finds the largest power of two of rows that stays within 4096 cells, but at least one row.
    // For width 10, 256 rows make 2560 cells and 512 would make 5120, so m_shift is 8. A width of
    // 0 counts as 1, or the loop would not end.
    while ((2 << m_shift) * std::max(1, width) <= 4096)
        ++m_shift;
}

QVariant *ReportRows::append()
{
    // With width 10 and m_shift 8, row 259 is row 3 of its block, at cell 30; row 256 gives 0 and
    // starts a new block.
    const qsizetype at = qsizetype(m_count & ((1 << m_shift) - 1)) * m_width;
    if (at == 0)
        m_blocks.append(QVector<QVariant>(qsizetype(m_width) << m_shift));
    ++m_count;
    // The pointer stays good while more rows are added, since growing m_blocks moves the block
    // handles and not their cells. fromSql() relies on this for the row above.
    return m_blocks.last().data() + at;
}

void ReportRows::index()
{
    m_index.clear();
    for (int i = 0; i < m_columns.size(); ++i)
        if (!m_index.contains(m_columns[i].toLower()))
            m_index.insert(m_columns[i].toLower(), i);
}

const QVariant &ReportRows::value(int row, int column) const
{
    // One shared invalid value answers for cells outside the table, so a reference can be
    // returned.
    static const QVariant none;
    if (row < 0 || row >= m_count || column < 0 || column >= m_width)
        return none;
    return m_blocks[row >> m_shift][qsizetype(row & ((1 << m_shift) - 1)) * m_width + column];
}

void ReportRows::reorder(const QVector<int> &order)
{
    // A second table lets rows be read by their old index while the new order is written. An index
    // out of range gives a row of invalid values.
    ReportRows to;
    to.setWidth(m_width);
    for (const int r : order) {
        QVariant *cells = to.append();
        if (r >= 0 && r < m_count) {
            const QVariant *from = &value(r, 0);
            std::copy(from, from + m_width, cells);
        }
    }
    // m_shift needs no copying: it follows from the width, which is the same.
    m_blocks = std::move(to.m_blocks);
    m_count = to.m_count;
}

QString ReportRows::narrowedSql(const QString &sql, const QStringList &columns)
{
    QString inner = sql.trimmed();
    // A semicolon inside the brackets added below would be a syntax error.
    while (inner.endsWith(QLatin1Char(';')))
        inner = inner.chopped(1).trimmed();
    QStringList quoted;
    for (QString c : columns)
        quoted << QLatin1Char('"') + c.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
    const QString list = quoted.isEmpty() ? QStringLiteral("*") : quoted.join(QStringLiteral(", "));
    // The line break before the closing bracket ends a `--` comment on the query's last line,
    // which would otherwise swallow the bracket.
    return QStringLiteral("SELECT ") + list + QStringLiteral(" FROM (") + inner + QStringLiteral("\n)");
}

bool ReportRows::fromSql(Database &db, const QString &sql, const QVariantList &params, const QSet<QString> &used,
                         ReportRows *out, QString *error)
{
    *out = ReportRows();
    sqlite3 *h = db.handle();
    if (!h) {
        *error = QStringLiteral("File dữ liệu chưa được mở");
        return false;
    }
    // The query's columns first (nothing is read), then only those in use.
    QString narrowed = sql;
    {
        Statement probe;
        // A failure here is not reported: the SQL as given is compiled next, and its error is the
        // one returned.
        if (prepare(h, narrowedSql(sql, QStringList()), &probe)) {
            const int n = sqlite3_column_count(probe.s);
            QStringList keep;
            for (int i = 0; i < n; ++i)
                if (used.contains(columnName(probe.s, i).toLower()))
                    keep << columnName(probe.s, i);
            // A query none of whose columns is used still has to give its number of rows.
            if (keep.isEmpty() && n > 0)
                keep << columnName(probe.s, 0);
            if (keep.size() < n)
                narrowed = narrowedSql(sql, keep);
        }
    }
    Statement st;
    if (!prepare(h, narrowed, &st)) {
        *error = engineErrorText(h);
        return false;
    }
    // SQLite reads an unbound parameter as NULL, so a missing value must be caught here.
    if (sqlite3_bind_parameter_count(st.s) != params.size()) {
        *error = QStringLiteral("Số giá trị (%1) không khớp số tham số của câu lệnh (%2)")
                     .arg(params.size())
                     .arg(sqlite3_bind_parameter_count(st.s));
        return false;
    }
    for (int i = 0; i < params.size(); ++i)
        bindQtValue(st.s, i + 1, params.at(i));
    const int n = sqlite3_column_count(st.s);
    for (int i = 0; i < n; ++i)
        out->m_columns << columnName(st.s, i);
    out->setWidth(n);
    int rc;
    const QVariant *above = nullptr;
    while ((rc = sqlite3_step(st.s)) == SQLITE_ROW) {
        QVariant *cells = out->append();
        for (int i = 0; i < n; ++i) {
            // A text equal to the one above shares it (sorted rows repeat dates, codes, names).
            if (above && above[i].typeId() == QMetaType::QString && sqlite3_column_type(st.s, i) == SQLITE_TEXT
                && QAnyStringView::equal(*static_cast<const QString *>(above[i].constData()),
                                         QUtf8StringView(reinterpret_cast<const char *>(sqlite3_column_text(st.s, i)),
                                                         sqlite3_column_bytes(st.s, i))))
                cells[i] = above[i];
            else
                cells[i] = columnQtValue(st.s, i);
        }
        above = cells;
    }
    // An end other than SQLITE_DONE drops the rows already read, so a query that broke off cannot
    // pass for a short report.
    if (rc != SQLITE_DONE) {
        *error = engineErrorText(h);
        *out = ReportRows();
        return false;
    }
    out->index();
    return true;
}

ReportRows ReportRows::fromRecordset(const Recordset &rs)
{
    const QStringList cols = rs.fieldNames();
    Recordset copy = rs;   // leaves the caller's position alone
    QVector<QVariantList> rows;
    rows.reserve(copy.recordCount());
    for (copy.moveFirst(); !copy.eof(); copy.moveNext()) {
        QVariantList r;
        r.reserve(cols.size());
        for (int i = 0; i < cols.size(); ++i)
            r << copy.value(i);
        rows << r;
    }
    return ReportRows(cols, std::move(rows));
}

ReportRows ReportRows::fromModel(QAbstractItemModel &model)
{
    while (model.canFetchMore(QModelIndex()))
        model.fetchMore(QModelIndex());
    QStringList cols;
    for (int c = 0; c < model.columnCount(); ++c)
        cols << model.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    QVector<QVariantList> rows;
    rows.reserve(model.rowCount());
    for (int r = 0; r < model.rowCount(); ++r) {
        QVariantList row;
        for (int c = 0; c < cols.size(); ++c)
            row << model.data(model.index(r, c), Qt::DisplayRole);
        rows << row;
    }
    return ReportRows(cols, std::move(rows));
}

} // namespace report
