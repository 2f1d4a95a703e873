#pragma once

#include <QString>
#include <QStringList>

class Database;

// Fills temp.stage with the lines of the chosen reports (temp.cand joined
// with the finance file's chitieuNSCD, attached as "tc") summed per report
// class (type code, earliest/latest/own flags, unit type) and line key
// (item, sub-item, class), the given amount columns summed. One streamed
// read, summed in memory: the keys are compared as stored bytes. Items 22,
// 24, 25 and 37 of the reports of `onceCodes` (an SQL list of type codes),
// items 25 and 37 of those of `lateCodes`, count once: the item line where
// its `onceColumn` holds a figure, else its sub-item lines (each of those
// where it holds a figure, else its three-digit lines). rollUps: the
// summary's roll-ups make the item lines and 22/02 from the lines under
// them, and each report's lines of those items count as tieumucCong places
// them. itemLines: each report's figures of an item above 21 that stand on
// its sub-item lines only are added to its item line as well, as the item
// counts in that report's totals.
bool napStage(Database &work, const QStringList &amounts, QString &error, const QString &onceCodes = {},
              const QString &onceColumn = {}, const QString &lateCodes = {}, bool rollUps = false,
              bool itemLines = false);
