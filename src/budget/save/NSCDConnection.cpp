#include "budget/save/NSCDConnection.h"

#include "budget/save/NumberColumns.h"
#include "ledger/NumberTextSql.h"
#include "platform/db/EngineError.h"
#include "session/AppState.h"

#include <QDate>

namespace {
std::function<bool(const QString &)> &writeHook()
{
    static std::function<bool(const QString &)> h;
    return h;
}
} // namespace

void setNSCDWriteHook(std::function<bool(const QString &)> hook)
{
    writeHook() = std::move(hook);
}

NSCDConnection::~NSCDConnection()
{
    rollback();
    m_prepared.clear();
}

bool NSCDConnection::open()
{
    AppState &s = app();
    // A bounded page cache whose pages are reused: a batch that rewrites
    // more than it holds writes pages out before the commit (the journal
    // synced first) instead of asking the system for fresh memory per page.
    // The work file keeps its journal on disk, so a killed save leaves it
    // whole, but is not synced (the start checks it whole): only the
    // shared files are synced, and a commit needs no journal over both.
    return m_db.open(s.DulieuTCCD.path()) && m_db.attach(s.DulieuHT.path(), QStringLiteral("ht"))
        && m_db.attach(s.DulieuHTTK.path(), QStringLiteral("tk"))
        && m_db.exec(QStringLiteral("PRAGMA main.cache_size = -8192"))
        && m_db.exec(QStringLiteral("PRAGMA ht.cache_size = -32768"))
        && m_db.exec(QStringLiteral("PRAGMA ht.synchronous = OFF"))
        && m_db.exec(QStringLiteral("PRAGMA ht.journal_mode = TRUNCATE")) && registerDocso(m_db)
        && registerNumberText(m_db);
}

bool NSCDConnection::refuse(const QString &message)
{
    m_error = m_refusal = message;
    return false;
}

bool NSCDConnection::begin()
{
    m_error.clear();
    m_refusal.clear();
    m_inTransaction = m_db.exec(QStringLiteral("BEGIN IMMEDIATE"));
    return m_inTransaction;
}

bool NSCDConnection::commit()
{
    if (!m_inTransaction)
        return false;
    m_inTransaction = false;
    if (m_db.exec(QStringLiteral("COMMIT")))
        return true;
    m_db.undo(QStringLiteral("ROLLBACK"));
    return false;
}

void NSCDConnection::rollback()
{
    if (!m_inTransaction)
        return;
    m_inTransaction = false;
    m_db.undo(QStringLiteral("ROLLBACK"));
}

bool NSCDConnection::savepoint(const QString &name)
{
    return m_db.exec(QStringLiteral("SAVEPOINT ") + name);
}

bool NSCDConnection::release(const QString &name)
{
    return m_db.exec(QStringLiteral("RELEASE ") + name);
}

void NSCDConnection::rollbackTo(const QString &name)
{
    m_db.undo(QStringLiteral("ROLLBACK TO ") + name);
    m_db.exec(QStringLiteral("RELEASE ") + name);
}

bool NSCDConnection::exec(const QString &sql, const QVariantList &params)
{
    if (writeHook() && !writeHook()(sql)) {
        m_error = QStringLiteral("lỗi thử: ") + sql;
        return false;
    }
    auto it = m_prepared.find(sql);
    if (it == m_prepared.end()) {
        QSqlQuery q(m_db.sql());
        if (!q.prepare(sql))
            return failed(q);
        it = m_prepared.insert(sql, q);
    }
    QSqlQuery &q = *it;
    for (int i = 0; i < params.size(); ++i)
        q.bindValue(i, params.at(i));
    const bool ok = q.exec();
    if (!ok)
        failed(q);
    q.finish();
    return ok;
}

bool NSCDConnection::failed(const QSqlQuery &q)
{
    m_error = engineErrorText(q.lastError());
    return false;
}

qint64 NSCDConnection::lastInsertId()
{
    return m_db.scalar(QStringLiteral("SELECT last_insert_rowid()")).toLongLong();
}

const QStringList &NSCDConnection::columns(const QString &schema, const QString &table)
{
    const QString key = schema + QLatin1Char('.') + table.toLower();
    auto it = m_columns.find(key);
    if (it == m_columns.end())
        it = m_columns.insert(key, tableColumns(m_db, schema, table));
    return *it;
}

bool NSCDConnection::stamp()
{
    return exec(QStringLiteral("UPDATE main.khoa SET solanupdate = ifnull(solanupdate, 0) + 1, ngaycapnhatchuan = ?"),
                {QDate::currentDate().toString(QStringLiteral("yyyyMMdd"))});
}
