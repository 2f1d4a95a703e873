#pragma once

#include <QString>
#include <QStringList>

// The account list of the account summary: which accounts take part and
// how many characters of the account form the group.
struct SummaryAccounts {
    enum Kind { All, NotEmpty, Prefixes };
    Kind kind = All;
    QStringList patterns;   // LIKE patterns ("111%%"), one or two
    int prefixLength = 3;   // characters of the account kept in matk
    int commaPosition = 0;  // 1-based position of the first comma, 0 when none
};

// "" (every account), "not empty", "p" or "a,b"; a prefix may end in "*"
// and may use "*" and "?" as wildcards.
SummaryAccounts parseSummaryAccounts(const QString &list);

// The grouping columns of the summary, as names of tonghoptaikhoan's
// descriptive columns. An empty list groups by matk; one leading comma is
// dropped. False with a message for an empty item or an unknown column.
bool parseSummaryGrouping(const QString &list, QStringList &columns, QString *error);

// The descriptive columns of tonghoptaikhoan.
const QStringList &summaryLabelColumns();
