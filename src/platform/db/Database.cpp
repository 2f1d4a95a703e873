#include "platform/db/Database.h"

#include "platform/db/JetFunctions.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>

#include <atomic>
#include <filesystem>
#include <sqlite3.h>

namespace {
std::atomic<int> connectionCounter{0};

int sizeOfType(const QString &type)
{
    static const QRegularExpression re(QStringLiteral("\\((\\d+)\\)"));
    const auto m = re.match(type);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

bool isTextType(const QString &type)
{
    const QString t = type.toUpper();
    return t.contains(QLatin1String("CHAR")) || t.contains(QLatin1String("TEXT"))
           || t.contains(QLatin1String("CLOB"));
}
} // namespace

Database::Database() = default;

Database::~Database()
{
    close();
}

bool Database::fail(const QString &message)
{
    m_error = message;
    return false;
}

bool Database::open(const QString &path, Mode mode)
{
    close();
    m_error.clear();
    if (mode != Mode::Create && !QFileInfo(path).isFile())
        return fail(QStringLiteral("File not found: %1").arg(path));
    m_connection = QStringLiteral("dumaret-%1").arg(++connectionCounter);
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    m_db.setDatabaseName(path);
    QString options = QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000");
    if (mode == Mode::ReadOnly)
        options += QStringLiteral(";QSQLITE_OPEN_READONLY");
    m_db.setConnectOptions(options);
    if (!m_db.open()) {
        const QString err = m_db.lastError().text();
        close();
        return fail(err);
    }
    m_path = path;
    sqlite3 *h = handle();
    if (!h || !registerJetFunctions(h)) {
        close();
        return fail(QStringLiteral("Cannot register functions on %1").arg(path));
    }
    // A file that is not a database fails on its first read.
    QSqlQuery q(m_db);
    if (!q.exec(QStringLiteral("PRAGMA schema_version"))) {
        const QString err = q.lastError().text();
        q.finish();
        close();
        return fail(err);
    }
    return true;
}

void Database::close()
{
    if (m_connection.isEmpty())
        return;
    if (m_db.isOpen())
        m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connection);
    m_connection.clear();
    m_path.clear();
}

void Database::swap(Database &other) noexcept
{
    std::swap(m_db, other.m_db);
    std::swap(m_connection, other.m_connection);
    std::swap(m_path, other.m_path);
    std::swap(m_error, other.m_error);
}

bool Database::isOpen() const
{
    return !m_connection.isEmpty() && m_db.isOpen();
}

sqlite3 *Database::handle() const
{
    if (!m_db.isValid() || !m_db.driver())
        return nullptr;
    const QVariant v = m_db.driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(v.constData());
}

QSqlQuery Database::query(const QString &statement, const QVariantList &params)
{
    QSqlQuery q(m_db);
    if (!isOpen()) {
        m_error = QStringLiteral("Database is not open");
        return q;
    }
    q.setForwardOnly(true);
    if (!q.prepare(statement)) {
        m_error = q.lastError().text();
        return q;
    }
    for (const QVariant &p : params)
        q.addBindValue(p);
    if (!q.exec())
        m_error = q.lastError().text();
    return q;
}

bool Database::exec(const QString &statement, const QVariantList &params)
{
    QSqlQuery q = query(statement, params);
    return q.isActive();
}

bool Database::execScript(const QString &script)
{
    sqlite3 *h = handle();
    if (!h)
        return fail(QStringLiteral("Database is not open"));
    char *err = nullptr;
    if (sqlite3_exec(h, script.toUtf8().constData(), nullptr, nullptr, &err) != SQLITE_OK) {
        m_error = QString::fromUtf8(err ? err : "unknown error");
        sqlite3_free(err);
        return false;
    }
    return true;
}

QVariant Database::scalar(const QString &statement, const QVariantList &params)
{
    QSqlQuery q = query(statement, params);
    if (q.isActive() && q.next())
        return q.value(0);
    return {};
}

QStringList Database::tables()
{
    QStringList names;
    QSqlQuery q = query(QStringLiteral(
        "SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite_%' ORDER BY name"));
    while (q.next())
        names << q.value(0).toString();
    return names;
}

bool Database::hasTable(const QString &name)
{
    return scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='table' AND lower(name)=lower(?)"),
                  {name}).toInt() > 0;
}

bool Database::hasView(const QString &name)
{
    return scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='view' AND lower(name)=lower(?)"),
                  {name}).toInt() > 0;
}

QString Database::tableSql(const QString &table)
{
    return scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE type='table' AND lower(name)=lower(?)"),
                  {table}).toString();
}

QList<FieldDef> Database::fields(const QString &table)
{
    QList<FieldDef> list;
    QSqlQuery q = query(QStringLiteral("SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_info(?)"),
                        {table});
    while (q.next()) {
        FieldDef f;
        f.name = q.value(0).toString();
        f.type = q.value(1).toString();
        f.size = sizeOfType(f.type);
        f.notNull = q.value(2).toInt() != 0;
        f.defaultValue = q.value(3).toString();
        f.primaryKey = q.value(4).toInt() != 0;
        list << f;
    }
    return list;
}

QList<IndexDef> Database::indexes(const QString &table)
{
    QList<IndexDef> list;
    QSqlQuery q = query(QStringLiteral("SELECT name, \"unique\", origin FROM pragma_index_list(?) ORDER BY seq DESC"),
                        {table});
    while (q.next()) {
        IndexDef d;
        d.name = q.value(0).toString();
        d.unique = q.value(1).toInt() != 0;
        d.primary = q.value(2).toString() == QLatin1String("pk");
        list << d;
    }
    for (IndexDef &d : list) {
        QSqlQuery c = query(QStringLiteral("SELECT name FROM pragma_index_info(?) ORDER BY seqno"), {d.name});
        while (c.next())
            d.fields << c.value(0).toString();
    }
    return list;
}

bool Database::hasField(const QString &table, const QString &field)
{
    for (const FieldDef &f : fields(table))
        if (f.name.compare(field, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool Database::addField(const QString &table, const FieldDef &field)
{
    QString sql = QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
                      .arg(dbfile::quoteIdent(table), dbfile::quoteIdent(field.name), field.type);
    if (isTextType(field.type))
        sql += QStringLiteral(" COLLATE VN");
    if (!field.defaultValue.isEmpty())
        sql += QStringLiteral(" DEFAULT ") + field.defaultValue;
    return exec(sql);
}

bool Database::attach(const QString &file, const QString &schema)
{
    if (!QFileInfo(file).isFile())
        return fail(QStringLiteral("File not found: %1").arg(file));
    return exec(QStringLiteral("ATTACH DATABASE ? AS %1").arg(dbfile::quoteIdent(schema)), {file});
}

bool Database::detach(const QString &schema)
{
    return exec(QStringLiteral("DETACH DATABASE %1").arg(dbfile::quoteIdent(schema)));
}

bool Database::begin()
{
    if (!isOpen() || !m_db.transaction())
        return fail(m_db.lastError().text());
    return true;
}

bool Database::commit()
{
    if (!m_db.commit()) {
        m_error = m_db.lastError().text();
        m_db.rollback();
        return false;
    }
    return true;
}

bool Database::rollback()
{
    return m_db.rollback();
}

namespace dbfile {

QString quoteIdent(const QString &name)
{
    QString n = name;
    n.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

bool verify(const QString &path, QString *error)
{
    Database db;
    if (!db.open(path, Database::Mode::ReadOnly)) {
        if (error) *error = db.lastError();
        return false;
    }
    const QString answer = db.scalar(QStringLiteral("PRAGMA quick_check")).toString();
    if (answer != QLatin1String("ok")) {
        if (error) *error = answer.isEmpty() ? db.lastError() : answer;
        return false;
    }
    return true;
}

bool compact(const QString &path, QString *error)
{
    const QString tmp = path + QStringLiteral("TMP");
    auto failWith = [&](const QString &message) {
        if (error) *error = message;
        QFile::remove(tmp);
        return false;
    };
    QFile::remove(tmp);
    {
        Database db;
        if (!db.open(path, Database::Mode::ReadWrite))
            return failWith(db.lastError());
        if (!db.exec(QStringLiteral("VACUUM INTO ?"), {tmp}))
            return failWith(db.lastError());
    }
    QString err;
    if (!verify(tmp, &err))
        return failWith(err);
    std::error_code ec;
    std::filesystem::rename(tmp.toStdString(), path.toStdString(), ec);
    if (ec)
        return failWith(QString::fromStdString(ec.message()));
    return true;
}

} // namespace dbfile
