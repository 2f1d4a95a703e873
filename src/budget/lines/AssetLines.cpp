#include "budget/lines/AssetLines.h"

#include "budget/NSCDContext.h"
#include "budget/lines/LineBuilder.h"
#include "ledger/TinhtanggiamTSCD.h"
#include "platform/db/Database.h"

#include <QList>
#include <QSet>
#include <QStringList>

const char kAssetSchema[] = "nscdvtts";
const QString kNoAssetsMessage = QStringLiteral("Chưa có dữ liệu về tài sản cố định của đơn vị !");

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

// The columns tscdtemp shares with the register, id included (the asset's
// key, which the yearly figures read).
bool sharedColumns(Database &work, QStringList *cols)
{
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

bool TrichsolieuTSCD(NSCDContext &ctx, LineTable &lines, Database &vtts, const QString &nam, bool *noAssets)
{
    const QString s = QString::fromLatin1(kAssetSchema) + QLatin1Char('.');
    *noAssets = false;
    const QVariant any = lines.db().scalar(QStringLiteral("SELECT count(*) FROM %1TSCD WHERE \"Left\"(maloaits,1) < '7'").arg(s));
    if (!any.isValid())
        return lines.fail(lines.db().lastError());
    if (any.toLongLong() == 0) {
        *noAssets = true;
        return true;
    }
    ctx.Txtkybaocao = QStringLiteral("Cả năm");
    QStringList cols;
    if (!lines.exec(QStringLiteral("DELETE FROM chitieuNSCDtemp2"))
        || !lines.exec(QStringLiteral("INSERT INTO chitieuNSCDtemp2 (stt, masotieumuc) SELECT stt, masomuc FROM chitieuNSCDtemp"))
        || !lines.exec(QStringLiteral("DELETE FROM chitieuNSCDtemp")) || !lines.exec(QStringLiteral("DELETE FROM tscdtemp")))
        return false;
    // The marks and the copy, inside the caller's IMMEDIATE transaction.
    const QString fixed = QStringLiteral("\"Left\"(maloaits,1) < '7' AND id IN (SELECT IDTSCD FROM %1chitietNGHM WHERE ").arg(s);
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
    // Each layout line (code, order) sums the asset lines whose code begins with its code.
    QSqlQuery layout = lines.db().query(QStringLiteral("SELECT DISTINCT trim(masotieumuc), stt FROM chitieuNSCDtemp2 "
                                                       "WHERE masotieumuc <> '' AND stt > 0"));
    if (!layout.isActive())
        return lines.fail(lines.db().lastError());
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
    return lines.exec(QStringLiteral("DELETE FROM chitieuNSCDtemp"))
           && lines.exec(QStringLiteral("INSERT INTO chitieuNSCDtemp (stt, masomuc, %1) SELECT stt, masotieumuc, %2 "
                                        "FROM chitieuNSCDtemp2 GROUP BY stt, masotieumuc")
                             .arg(amountColumns(), amountReSumList()));
}
