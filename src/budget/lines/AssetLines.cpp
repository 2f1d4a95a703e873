/*
 * Turns the fixed asset register into the lines of the yearly asset report. Assets with a category
 * code below 7 are marked, copied into tscdtemp and given their yearly figures; their codes are
 * then folded into report codes and summed into the layout lines whose code they begin with. One
 * fold list serves the line updates, the search for assets left out and the numbering of
 * categories, so the three agree on where a code goes. The extraction works inside its caller's
 * transaction, while orderCategoriesInUse opens its own on the reference file.
 */
#include "budget/lines/AssetLines.h"

#include "budget/NSCDContext.h"
#include "budget/lines/LineBuilder.h"
#include "common/ChangeStamp.h"
#include "common/NumberText.h"
#include "ledger/TinhtanggiamTSCD.h"
#include "platform/db/Database.h"

#include <QList>
#include <QSet>
#include <QSqlQuery>
#include <QStringList>

const char kAssetSchema[] = "nscdvtts";
const QString kNoAssetsMessage = QStringLiteral("Chưa có dữ liệu về tài sản cố định của đơn vị !");

// The extraction applies these as successive updates, so a result must not be caught by a later
// fold: 40405 becomes 40499, which the 499 rule skips by excluding 404*. The 698 rule has to come
// before the 609 rule, or 6981 would end up in 609.
const QList<CodeFold> &codeFolds()
{
    static const QList<CodeFold> folds{
        {"104", "jetlike(masomuc, '1*') and not (masomuc in ('101','102','103','104','105'))"},
        {"2", "jetlike(masomuc, '2*')"},
        {"399", "jetlike(masomuc, '3*') and not (masomuc in ('301','302','303','304','305','306','307','309'))"},
        {"40499", "jetlike(masomuc, '404*') and not (masomuc in ('40401','40402','40408'))"},
        {"499", "jetlike(masomuc, '4*') and not (jetlike(masomuc, '404*') or jetlike(masomuc, '499'))"},
        {"5", "jetlike(masomuc, '5*')"},
        {"698", "jetlike(masomuc, '698*')"},
        {"609", "jetlike(masomuc, '6*') and not (masomuc in ('601','602','605','606','608','609','698'))"}};
    return folds;
}

namespace {

// The report code an asset category code folds into, as SQL over `masomuc`
// (the folds in order: a folded code is never folded again).
QString foldedCodeSql()
{
    // CASE takes the first condition that holds, which equals the successive updates only while no
    // result is caught by a later fold. A code that no fold catches, such as 101, passes
    // unchanged.
    QString sql = QStringLiteral("CASE");
    for (const CodeFold &f : codeFolds())
        sql += QStringLiteral(" WHEN %1 THEN '%2'").arg(QLatin1String(f.where), QLatin1String(f.code));
    return sql + QStringLiteral(" ELSE masomuc END");
}

// The assets of tscdtemp whose folded code no layout line of
// chitieuNSCDtemp2 takes in: "404-0001 Máy photocopy, loại 40405: 45.000.000".
bool assetsWithoutLine(Database &db, QStringList *dropped)
{
    QSqlQuery q = db.query(
        QStringLiteral("SELECT sohieuts, tents, maloaits, figure FROM (SELECT coalesce(sohieuts,'') AS sohieuts, "
                       "coalesce(tents,'') AS tents, maloaits, %1 AS gap, coalesce(nullif(nam8,0), nullif(nam4,0), "
                       "nullif(nam6,0), nam2, 0) AS figure FROM (SELECT *, coalesce(maloaits,'') AS masomuc FROM tscdtemp)) "
                       "WHERE NOT EXISTS (SELECT 1 FROM chitieuNSCDtemp2 l WHERE trim(l.masotieumuc) <> '' AND l.stt > 0 "
                       "AND substr(gap, 1, length(trim(l.masotieumuc))) = trim(l.masotieumuc)) ORDER BY maloaits, sohieuts")
            .arg(foldedCodeSql()));
    if (!q.isActive())
        return false;
    while (q.next())
        *dropped << QStringLiteral("%1 %2, loại %3: %4")
                        .arg(q.value(0).toString().trimmed(), q.value(1).toString().trimmed(),
                             q.value(2).toString().trimmed(), Dinhdangso(q.value(3).toLongLong() / 1000.0, 0));
    return true;
}

// The columns tscdtemp shares with the register, id included (the asset's
// key, which the yearly figures read).
bool sharedColumns(Database &work, QStringList *cols)
{
    // Names are compared in lower case but returned as tscdtemp spells them. False means a failed
    // query or no column in common; the caller shows the table name when there is no database
    // error to report.
    QSet<QString> source;
    QSqlQuery q = work.query(QStringLiteral("SELECT name FROM pragma_table_info('TSCD', ?)"),
                             {QString::fromLatin1(kAssetSchema)});
    if (!q.isActive())
        return false;
    while (q.next())
        source.insert(q.value(0).toString().toLower());
    for (const FieldDef &f : work.fields(QStringLiteral("tscdtemp")))
        if (source.contains(f.name.toLower()))
            cols->append(f.name);
    return !cols->isEmpty();
}

} // namespace

QString droppedAssetsMessage(const QStringList &dropped)
{
    if (dropped.isEmpty())
        return QString();
    return QStringLiteral("Các tài sản sau không có dòng trong báo cáo tăng giảm TSCĐ nên không được đưa vào báo cáo "
                          "(loại tài sản của chúng không thuộc dòng nào của báo cáo):\n")
           + dropped.join(QLatin1Char('\n'));
}

bool orderCategoriesInUse(Database &reference, Database &assets, QString *error)
{
    auto fail = [&](Database &db) {
        if (error)
            *error = db.lastError();
        return false;
    };
    QStringList inUse;
    QSqlQuery used = assets.query(QStringLiteral("SELECT DISTINCT trim(maloaits) FROM TSCD WHERE \"Left\"(maloaits,1) < '7' "
                                                 "AND trim(coalesce(maloaits,'')) <> '' ORDER BY 1"));
    if (!used.isActive())
        return fail(assets);
    while (used.next())
        inUse << used.value(0).toString();
    if (inUse.isEmpty())
        return true;
    // The write lock is taken before the highest order number is read, so no other connection can
    // hand out the same numbers meanwhile.
    if (!reference.exec(QStringLiteral("BEGIN IMMEDIATE")))
        return fail(reference);
    bool changed = false;
    const QVariant top = reference.scalar(QStringLiteral("SELECT coalesce(max(TSCD), 0) FROM loaits"));
    bool ok = top.isValid();
    qint64 next = top.toLongLong();
    const QString folded = QStringLiteral("SELECT %1 FROM (SELECT ? AS masomuc)").arg(foldedCodeSql());
    for (int i = 0; ok && i < inUse.size(); ++i) {
        const QString &code = inUse.at(i);
        const QVariant gap = reference.scalar(folded, {code});
        if (!(ok = gap.isValid()))
            break;
        // The category whose line takes these cards in: their own when its
        // line does, else the longest code their folded code begins with.
        const QString g = gap.toString();
        // Code 4 folds to 499; if categories 4 and 499 both exist, 4 wins as the card's own code.
        // Code 40405 folds to 40499 and, with 4 and 404 present, goes to the longer 404.
        QSqlQuery q = reference.query(
            QStringLiteral("SELECT id, trim(maloaits) FROM loaits WHERE trim(maloaits) <> '' AND "
                           "substr(?, 1, length(trim(maloaits))) = trim(maloaits) "
                           "ORDER BY trim(maloaits) = ? DESC, length(trim(maloaits)) DESC, id LIMIT 1"),
            {g, code});
        if (!(ok = q.isActive()))
            break;
        if (!q.next())
            continue;
        const qint64 id = q.value(0).toLongLong();
        const QString category = q.value(1).toString();
        q.finish();
        // Several rows may bear the same category code; one with an order number is enough. A
        // category reached by two asset codes is also numbered once, because the first update is
        // already visible here.
        const QVariant ordered =
            reference.scalar(QStringLiteral("SELECT count(*) FROM loaits WHERE trim(maloaits) = ? AND TSCD > 0"), {category});
        if (!(ok = ordered.isValid()))
            break;
        if (ordered.toLongLong() > 0)
            continue;
        if (!(ok = reference.exec(QStringLiteral("UPDATE loaits SET TSCD = ? WHERE id = ?"), {++next, id})))
            break;
        changed = true;
    }
    // Runs before the commit and only after a real change, so what it writes through this
    // connection is kept or undone together with the numbers.
    int due = 0;
    if (ok && changed)
        ok = Demsolancapnhat(reference, QStringLiteral("thongtinchung"), due, 0);
    if (ok && reference.exec(QStringLiteral("COMMIT")))
        return true;
    // The error text is saved before ROLLBACK, which could replace it.
    fail(reference);
    reference.undo(QStringLiteral("ROLLBACK"));
    return false;
}

// On entry the register must be attached to the work database as nscdvtts and chitieuNSCDtemp must
// hold the layout (stt, masomuc); on success it holds the layout lines with their sums. A null
// dropped skips the search for assets without a line.
bool TrichsolieuTSCD(NSCDContext &ctx, LineTable &lines, Database &vtts, const QString &nam, bool *noAssets,
                     QStringList *dropped)
{
    const QString s = QString::fromLatin1(kAssetSchema) + QLatin1Char('.');
    *noAssets = false;
    const QVariant any = lines.db().scalar(QStringLiteral("SELECT count(*) FROM %1TSCD WHERE \"Left\"(maloaits,1) < '7'").arg(s));
    if (!any.isValid())
        return lines.fail(lines.db().lastError());
    // No assets is not a failure: the layout stays untouched and the caller learns of it through
    // noAssets.
    if (any.toLongLong() == 0) {
        *noAssets = true;
        return true;
    }
    ctx.Txtkybaocao = QStringLiteral("Cả năm");
    QStringList cols;
    // The layout moves to chitieuNSCDtemp2 so that chitieuNSCDtemp can hold one line per asset
    // until the sums are made.
    if (!lines.exec(QStringLiteral("DELETE FROM chitieuNSCDtemp2"))
        || !lines.exec(QStringLiteral("INSERT INTO chitieuNSCDtemp2 (stt, masotieumuc) SELECT stt, masomuc FROM chitieuNSCDtemp"))
        || !lines.exec(QStringLiteral("DELETE FROM chitieuNSCDtemp")) || !lines.exec(QStringLiteral("DELETE FROM tscdtemp")))
        return false;
    // The marks and the copy, inside the caller's IMMEDIATE transaction.
    const QString fixed = QStringLiteral("\"Left\"(maloaits,1) < '7' AND id IN (SELECT IDTSCD FROM %1chitietNGHM WHERE ").arg(s);
    // nam10 is the selection mark, cleared first of any earlier run. For 2024, a chitietNGHM
    // record of an earlier or empty year with soluongcuoinam above zero gives 1 and a record of
    // 2024 gives 2; an asset with both ends as 2 because that update comes last. The shared
    // condition leaves its subquery open, and each statement adds the closing bracket.
    if (!lines.exec(QStringLiteral("UPDATE %1TSCD SET nam10 = 0").arg(s))
        || !lines.exec(QStringLiteral("UPDATE %1TSCD SET nam10 = 1 WHERE %2soluongcuoinam > 0 AND "
                                      "(coalesce(nam,'') < ? OR coalesce(nam,'') = ''))")
                           .arg(s, fixed),
                       {nam})
        || !lines.exec(QStringLiteral("UPDATE %1TSCD SET nam10 = 2 WHERE %2nam = ?)").arg(s, fixed), {nam}))
        return false;
    if (!sharedColumns(lines.db(), &cols))
        return lines.fail(lines.db().lastError().isEmpty() ? QStringLiteral("tscdtemp") : lines.db().lastError());
    const QString list = cols.join(QLatin1Char(','));
    if (!lines.exec(QStringLiteral("INSERT INTO main.tscdtemp (%1) SELECT %1 FROM %2TSCD WHERE nam10 > 0 ORDER BY id")
                        .arg(list, s)))
        return false;
    QString error;
    if (!TinhtanggiamTSCD(lines.db(), vtts, nam, &error))
        return lines.fail(error);
    if (!lines.exec(QStringLiteral("INSERT INTO chitieuNSCDtemp (masomuc, sodutoan, soquyettoan, sodutoancoso, soquyettoancoso, "
                                   "sodutoancqqh, soquyettoancqqh, sodutoancqtn, soquyettoancqtn) SELECT coalesce(maloaits,''), "
                                   "nam1, nam2, nam3, nam4, nam5, nam6, nam7, nam8 FROM tscdtemp")))
        return false;
    for (const CodeFold &f : codeFolds())
        if (!lines.exec(QStringLiteral("UPDATE chitieuNSCDtemp SET masomuc = '%1' WHERE %2")
                            .arg(QLatin1String(f.code), QLatin1String(f.where))))
            return false;
    if (dropped && !assetsWithoutLine(lines.db(), dropped))
        return lines.fail(lines.db().lastError());
    // Each layout line (code, order) sums the asset lines whose code begins with its code.
    QSqlQuery layout = lines.db().query(QStringLiteral("SELECT DISTINCT trim(masotieumuc), stt FROM chitieuNSCDtemp2 "
                                                       "WHERE masotieumuc <> '' AND stt > 0"));
    if (!layout.isActive())
        return lines.fail(lines.db().lastError());
    // The pairs are read out in full first, since the loop below inserts into the very table the
    // query reads.
    QList<QPair<QString, qint64>> pairs;
    while (layout.next())
        pairs.append({layout.value(0).toString(), layout.value(1).toLongLong()});
    layout.finish();
    for (const auto &[code, stt] : pairs)
        if (!lines.exec(QStringLiteral("INSERT INTO chitieuNSCDtemp2 (masotieumuc, stt, %1) SELECT ?, ?, %2 FROM chitieuNSCDtemp "
                                       "WHERE jetlike(masomuc, ? || '*')")
                            .arg(sumColumns(), amountSumList()),
                        {code, stt, code}))
            return false;
    // Bare layout rows and sum rows are grouped together by stt and code, so a line without a code
    // or without assets still comes out in the result.
    return lines.exec(QStringLiteral("DELETE FROM chitieuNSCDtemp"))
           && lines.exec(QStringLiteral("INSERT INTO chitieuNSCDtemp (stt, masomuc, %1) SELECT stt, masotieumuc, %2 "
                                        "FROM chitieuNSCDtemp2 GROUP BY stt, masotieumuc")
                             .arg(amountColumns(), amountReSumList()));
}
