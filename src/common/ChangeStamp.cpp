/*
 * Keeps a change counter in the first row of the given table: ordinary calls add one and stamp the
 * date, and the exit call compares the counter with a threshold chosen by the file name.
 */
#include "common/ChangeStamp.h"

#include "platform/db/Recordset.h"
#include "platform/text/Wildcard.h"

#include <QDate>
#include <QFileInfo>

bool Demsolancapnhat(Database &db, const QString &table, int &dueFlag, int mode)
{
    const QString name = QFileInfo(db.path()).fileName();
    const int threshold = (name.isEmpty() || matchesPattern(name, QStringLiteral("*TCCD????.*"))) ? 5 : 1;
    if (!db.isOpen())
        return false;
    Recordset rs = Recordset::fromTable(db, table);
    if (!rs.isOpen())
        return false;
    if (rs.recordCount() == 0)
        return true;
    rs.moveFirst();
    const QVariant counter = rs.value(QStringLiteral("solanupdate"));
    if (!rs.edit())
        return false;
    // A counter still NULL starts at 1 in whatever mode, and dueFlag stays as the caller set it.
    if (counter.isNull()) {
        rs.setValue(QStringLiteral("solanupdate"), 1);
    } else if (mode == -1) {
        if (counter.toLongLong() >= threshold) {
            dueFlag = -1;
            // Starting again at 1, four more changes reach a threshold of 5.
            rs.setValue(QStringLiteral("solanupdate"), 1);
        } else {
            dueFlag = 0;
        }
    } else {
        rs.setValue(QStringLiteral("solanupdate"), counter.toLongLong() + 1);
        rs.setValue(QStringLiteral("ngaycapnhatchuan"), QDate::currentDate().toString(QStringLiteral("yyyyMMdd")));
    }
    return rs.update();
}
