#include "maintenance/import/StepFinish.h"

#include "app/ActivityLog.h"
#include "app/DataFileRepair.h"
#include "maintenance/import/ImportRun.h"
#include "session/AppState.h"
#include "session/Thongbao.h"

#include <QDate>
#include <QSqlQuery>

void finishStep(ImportRun &run, const QString &stampTable, StepOutcome &outcome, int &done)
{
    if (run.changedRows() && run.targetHas(stampTable)) {
        const QStringList cols = run.columns(QStringLiteral("main"), stampTable);
        QString set = QStringLiteral("solanupdate = coalesce(solanupdate, 0) + 1");
        QVariantList params;
        if (cols.contains(QStringLiteral("ngaycapnhatchuan"), Qt::CaseInsensitive)) {
            set += QStringLiteral(", ngaycapnhatchuan = ?");
            params << QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
        }
        if (cols.contains(QStringLiteral("solanupdate"), Qt::CaseInsensitive))
            run.exec(stampTable, QStringLiteral("UPDATE main.%1 SET %2").arg(stampTable, set), params);
    }
    const bool committed = run.commit();
    outcome.leftOut = run.leftOutRows();
    outcome.failure = run.failure();
    const QString target = run.targetPath();
    run.close();
    if (!committed)
        return;
    outcome.imported = true;
    compactMDB(target, QString());
    if (app().Noidungthongbao == QLatin1String("loicompact")) {
        Ghilog(QStringLiteral("Khong nen duoc file ") + target + QStringLiteral(" sau khi nhap du lieu"));
        app().Noidungthongbao.clear();
    }
    done = -1;
}

bool firstRowPresent(ImportRun &run, const QString &table, const QStringList &columns, bool *found,
                     bool *sourceHasRows)
{
    *found = false;
    *sourceHasRows = false;
    for (const QString &schema : {QStringLiteral("src"), QStringLiteral("main")}) {
        const QStringList there = run.columns(schema, table);
        for (const QString &c : columns)
            if (!there.contains(c, Qt::CaseInsensitive))
                return run.fail(table, QStringLiteral("không có cột %1 để kiểm tra dữ liệu đã nhập trước đây chưa").arg(c));
    }
    QSqlQuery first = run.db().query(QStringLiteral("SELECT %1 FROM src.%2 ORDER BY rowid LIMIT 1")
                                         .arg(quotedList(columns), dbfile::quoteIdent(table)));
    if (!first.isActive())
        return run.fail(table, run.db().lastError());
    if (!first.next())
        return true;
    *sourceHasRows = true;
    QStringList tests;
    QVariantList params;
    for (int i = 0; i < columns.size(); ++i) {
        // An empty text is '' in this program and may be NULL in older files.
        tests << QStringLiteral("coalesce(%1, '') = coalesce(?, '')").arg(dbfile::quoteIdent(columns.at(i)));
        params << first.value(i);
    }
    bool ok = false;
    *found = run.scalar(table,
                        QStringLiteral("SELECT 1 FROM main.%1 WHERE %2 LIMIT 1")
                            .arg(dbfile::quoteIdent(table), tests.join(QStringLiteral(" AND "))),
                        params, &ok)
                 .isValid();
    return ok;
}

bool askYes(const QString &question)
{
    return Hienthongbao(question, QStringLiteral("yesno")).compare(QLatin1String("no"), Qt::CaseInsensitive) != 0;
}

QString leftOutText(const QMap<QString, qint64> &leftOut)
{
    if (leftOut.isEmpty())
        return {};
    QStringList parts;
    for (auto it = leftOut.cbegin(); it != leftOut.cend(); ++it)
        parts << QStringLiteral("%1: %2").arg(it.key()).arg(it.value());
    return QStringLiteral("\nKhông nhập các dòng chi tiết không có dòng gốc đi kèm trong file nguồn (")
           + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
}
