/*
 * Keeps the copies of an asset card that are worked on while it is entered or edited.
 * startCardWork comes first: it makes sure TSCDtemp exists and fills the detail's work table from
 * the assets file, attached to the work file's connection so that one statement can copy across.
 * recomputeWorkCard then writes the card buffer into TSCDtemp, runs TinhlaiTSCD and reads the row
 * back into the buffer. Both empty TSCDtemp before using it.
 */
#include "assets/CardWork.h"

#include "app/TableCopy.h"
#include "assets/AttachedFiles.h"
#include "platform/db/Database.h"
#include "platform/db/StoredText.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

namespace {

const QString kCards = QStringLiteral("TSCDtemp");
const QString kSource = QStringLiteral("thecard");

QStringList columnNames(Database &db, const QString &table)
{
    QStringList c;
    for (const FieldDef &f : db.fields(table))
        c << f.name;
    return c;
}

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

bool ensureCardTable(Database &ht, Database &vtts, QString *error)
{
    if (ht.hasTable(kCards) || Copycautrucbang(vtts, ht, QStringLiteral("TSCD"), kCards))
        return true;
    // The work file's error is preferred; when it is empty, the one vtts holds is reported.
    setError(error, ht.lastError().isEmpty() ? vtts.lastError() : ht.lastError());
    return false;
}

} // namespace

bool startCardWork(Database &ht, Database &vtts, qint64 id, const QString &detail, const QString &detailTemp,
                   QString *error)
{
    if (!ensureCardTable(ht, vtts, error))
        return false;
    // The columns both tables have, in the work table's order.
    const QStringList source = columnNames(vtts, detail);
    // Names match without regard to case: work columns id, IDTSCD and x against ID and IDTSCD give
    // id and IDTSCD, and x is left out of the copy.
    QStringList shared;
    for (const QString &c : columnNames(ht, detailTemp))
        if (source.contains(c, Qt::CaseInsensitive))
            shared << dbfile::quoteIdent(c);
    AttachedFiles files(ht);
    if (shared.isEmpty() || !files.attach(vtts.path(), kSource)) {
        setError(error, shared.isEmpty() ? QStringLiteral("Không đọc được bảng ") + detailTemp : ht.lastError());
        return false;
    }
    {
        // The deletes come before the copy so that a second start does not double the lines. For
        // id 0 the copy is skipped and the work table stays empty. The inner block makes the
        // transaction end before files is destroyed.
        Transaction tr(ht);
        const QString list = shared.join(QStringLiteral(", "));
        const bool ok = tr.isActive() && ht.exec(QStringLiteral("DELETE FROM %1").arg(kCards))
                        && ht.exec(QStringLiteral("DELETE FROM %1").arg(detailTemp))
                        && (id == 0
                            || ht.exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3.%4 WHERE IDTSCD = ?")
                                           .arg(detailTemp, list, kSource, detail),
                                       {id}))
                        && tr.commit();
        if (!ok) {
            setError(error, ht.lastError());
            return false;
        }
    }
    return true;
}

bool deleteWorkLine(Database &ht, const QString &detailTemp, qint64 lineId, QString *error)
{
    if (ht.exec(QStringLiteral("DELETE FROM %1 WHERE id = ?").arg(detailTemp), {lineId}))
        return true;
    setError(error, ht.lastError());
    return false;
}

AssetRecompute recomputeWorkCard(Database &ht, QVariantMap &card, qint64 id)
{
    AssetRecompute out;
    const auto failed = [&out, &ht] {
        out = AssetRecompute();
        out.status = AssetRecompute::Failed;
        out.error = ht.lastError();
        return out;
    };
    Transaction tr(ht);
    if (!tr.isActive() || !ht.exec(QStringLiteral("DELETE FROM %1").arg(kCards)))
        return failed();
    // The id comes from the parameter and the loop skips the card's own, so the column is not
    // named twice and the row can be read back under the id passed in.
    QStringList names{QStringLiteral("id")}, marks{QStringLiteral("?")};
    QVariantList values{id};
    for (const QString &c : columnNames(ht, kCards)) {
        const auto it = card.constFind(c.toLower());
        if (it == card.constEnd() || c.compare(QLatin1String("id"), Qt::CaseInsensitive) == 0)
            continue;
        names << dbfile::quoteIdent(c);
        marks << QStringLiteral("?");
        values << (it->typeId() == QMetaType::QString ? QVariant(storedText(it->toString())) : *it);
    }
    if (!ht.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                     .arg(kCards, names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                 values))
        return failed();
    out = TinhlaiTSCD(ht, id, 0, QStringLiteral("sua"));
    if (out.status == AssetRecompute::Failed)
        return out;
    QSqlQuery q = ht.query(QStringLiteral("SELECT * FROM %1 WHERE id = ?").arg(kCards), {id});
    if (!q.isActive() || !q.next())
        return failed();
    // The row is gathered apart and reaches the card only after the commit, so a failed commit
    // leaves the buffer as it was.
    QVariantMap figures;
    const QSqlRecord r = q.record();
    for (int i = 0; i < r.count(); ++i)
        figures.insert(r.fieldName(i).toLower(), q.value(i));
    if (!tr.commit())
        return failed();
    // A column the card already holds is overwritten even by null; one it lacks is added only when
    // it has a value, so the buffer does not fill with empty keys.
    if (out.status != AssetRecompute::NoHistory)
        for (auto it = figures.cbegin(); it != figures.cend(); ++it)
            if (card.contains(it.key()) || !it.value().isNull())
                card.insert(it.key(), it.value());
    return out;
}

QVariantMap rememberedCardValues(const QVariantMap &card)
{
    // Each listed name gets a key, with an empty text where the card lacks the column or holds
    // null.
    QVariantMap kept;
    for (const char *c : {"baohanh", "donvitinh", "tenloaits", "maloaits", "namsudung", "phukien", "quycach",
                          "sohieuts", "sots", "strsotienhaomondauso", "strnguyengia", "strgiatriconlai",
                          "strtylehaomon", "strsoluong", "tenphongban", "bophan", "tents", "xuatxu"}) {
        const QVariant v = card.value(QLatin1String(c));
        const QString shown = v.isNull() ? QString() : v.toString();
        kept.insert(QLatin1String(c), QByteArray(c) == "sots" ? shown.trimmed() : shown);
    }
    return kept;
}
