/*
 * Turns the typed arguments of the account summary into checked values. The account list becomes a
 * kind, LIKE patterns and a group length. The grouping list becomes names in the spelling of
 * summaryLabelColumns, so no other text comes out of it.
 */
#include "ledger/SummaryArguments.h"

namespace {

QString likePattern(QString prefix)
{
    // The star is added before the replacing, so each pattern ends in "%": "111" gives "111%" and
    // "1?1" gives "1_1%".
    prefix += QLatin1Char('*');
    prefix.replace(QLatin1Char('*'), QLatin1Char('%'));
    prefix.replace(QLatin1Char('?'), QLatin1Char('_'));
    return prefix;
}

} // namespace

SummaryAccounts parseSummaryAccounts(const QString &list)
{
    SummaryAccounts a;
    a.commaPosition = int(list.indexOf(QLatin1Char(','))) + 1;
    if (list.isEmpty())
        return a;
    if (list == QLatin1String("not empty")) {
        a.kind = SummaryAccounts::NotEmpty;
        return a;
    }
    a.kind = SummaryAccounts::Prefixes;
    QStringList prefixes;
    // Only the first comma splits: in "111,112" it is at position 4, so left(3) gives "111" and
    // mid(4) gives "112". Later commas stay in the second pattern.
    if (a.commaPosition == 0)
        prefixes << list;
    else
        prefixes << list.left(a.commaPosition - 1) << list.mid(a.commaPosition);
    // The first prefix alone sets the group length: "11,334" groups by 2 characters.
    a.prefixLength = int(prefixes.first().trimmed().size());
    for (const QString &p : prefixes)
        a.patterns << likePattern(p);
    return a;
}

const QStringList &summaryLabelColumns()
{
    static const QStringList columns = {
        QStringLiteral("matk"), QStringLiteral("tenphongban"), QStringLiteral("tendoituong"),
        QStringLiteral("loaitien"), QStringLiteral("tennguonkinhphi"), QStringLiteral("tennganhang"),
        QStringLiteral("SHtaikhoannganhang"), QStringLiteral("mucNSNN"), QStringLiteral("tieumucNSNN"),
        QStringLiteral("chitieuNSNN"), QStringLiteral("IDNSNN"), QStringLiteral("loai"), QStringLiteral("khoan"),
        QStringLiteral("mucNSCD"), QStringLiteral("tieumucNSCD"), QStringLiteral("chitieuNSCD"),
        QStringLiteral("IDNSCD")};
    return columns;
}

bool parseSummaryGrouping(const QString &list, QStringList &columns, QString *error)
{
    columns.clear();
    QString text = list.trimmed();
    if (text.isEmpty())
        text = QStringLiteral("matk");
    if (text.startsWith(QLatin1Char(',')))
        text.remove(0, 1);
    // Empty parts are kept, so "matk,,loai" fails at its empty name.
    for (const QString &item : text.split(QLatin1Char(','))) {
        const QString name = item.trimmed();
        QString found;
        for (const QString &c : summaryLabelColumns())
            if (c.compare(name, Qt::CaseInsensitive) == 0)
                found = c;
        if (found.isEmpty()) {
            if (error)
                *error = QStringLiteral("Cột nhóm không hợp lệ: \"%1\"").arg(name);
            return false;
        }
        // A repeated name counts once, at its first place: "matk,MATK" gives one column.
        if (!columns.contains(found))
            columns << found;
    }
    return true;
}
