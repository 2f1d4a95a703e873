#include "search/SearchRun.h"

#include "platform/db/Database.h"

#include <QSet>
#include <QSqlRecord>

namespace {
const QString kReference = QStringLiteral("httk");

// The reference file attached to the finance connection for one statement.
class ReferenceAttached {
public:
    ReferenceAttached(Database &db, const QString &file, bool needed) : m_db(db)
    {
        if (!needed)
            return;
        m_db.detach(kReference);
        m_ok = m_db.attach(file, kReference);
        m_attached = m_ok;
    }
    ~ReferenceAttached()
    {
        if (m_attached)
            m_db.detach(kReference);
    }
    bool ok() const { return m_ok; }

private:
    Database &m_db;
    bool m_ok = true;
    bool m_attached = false;
};

bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}
} // namespace

int SearchRows::column(const QString &name) const
{
    for (int i = 0; i < columns.size(); ++i)
        if (columns.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant SearchRows::value(int row, const QString &name) const
{
    const int c = column(name);
    return c < 0 || row < 0 || row >= rows.size() ? QVariant() : rows.at(row).at(c);
}

bool Chaytracuu(Database &tccd, const QString &referenceFile, const Qrtracuu &q, SearchRows *out, QString *error)
{
    *out = SearchRows();
    ReferenceAttached ref(tccd, referenceFile, q.readsReference);
    if (!ref.ok())
        return fail(error, tccd.lastError());
    QSqlQuery query = tccd.query(q.sql, q.values);
    if (!query.isActive())
        return fail(error, tccd.lastError());
    const QSqlRecord rec = query.record();
    for (int i = 0; i < rec.count(); ++i)
        out->columns << rec.fieldName(i);
    const int id = out->column(QStringLiteral("idct"));
    const int vnd = out->column(QStringLiteral("Sotienvnd"));
    const int foreign = out->column(QStringLiteral("Sotienngoaite"));
    QSet<qint64> vouchers;
    const int n = rec.count();
    while (query.next()) {
        QVariantList row;
        row.reserve(n);
        for (int i = 0; i < n; ++i)
            row << query.value(i);
        if (id >= 0)
            vouchers.insert(row.at(id).toLongLong());
        if (vnd >= 0)
            out->tsovnd += row.at(vnd).toLongLong();
        if (foreign >= 0)
            out->tsongoaite += row.at(foreign).toLongLong();
        out->rows << row;
    }
    if (query.lastError().isValid()) {
        const QString text = query.lastError().text();
        *out = SearchRows();
        return fail(error, text);
    }
    out->vouchers = int(vouchers.size());
    return true;
}

bool markVouchersWithoutSummary(Database &tccd, QString *error)
{
    Transaction t(tccd);
    if (!t.isActive()
        || !tccd.exec(QStringLiteral("UPDATE chungtu SET idcu = CASE WHEN EXISTS (SELECT 1 FROM tonghopchitietct "
                                     "WHERE tonghopchitietct.idct = chungtu.id) THEN 0 ELSE 1 END"))
        || !t.commit())
        return fail(error, tccd.lastError());
    return true;
}

bool markListedVouchers(Database &tccd, const QString &referenceFile, const Qrtracuu &q, QString *error)
{
    ReferenceAttached ref(tccd, referenceFile, q.readsReference);
    if (!ref.ok())
        return fail(error, tccd.lastError());
    Transaction t(tccd);
    if (!t.isActive()
        || !tccd.exec(QStringLiteral("UPDATE chungtu SET idcu = CASE WHEN id IN (SELECT idct FROM (%1)) THEN 1 "
                                     "ELSE 0 END")
                          .arg(q.sql),
                      q.values)
        || !t.commit())
        return fail(error, tccd.lastError());
    return true;
}

QString searchFailedMessage(const QString &engineText)
{
    return QStringLiteral("Gặp lỗi khi đang tìm kiếm chứng từ, không có kết quả tìm kiếm!") + QStringLiteral("\r\n")
           + engineText;
}
