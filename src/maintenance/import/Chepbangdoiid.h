#pragma once

#include <QString>

class ImportRun;

// Copies one copy group of the attached source into the target: "chungtu",
// "UNC", "tscd", "baocaoNSCD" or "tonghopbaocaoNSCD" (case ignored; another
// name copies nothing). Parents are appended in the source's id order with
// new ids, their source id kept in idcu (0 in every earlier row); child rows
// are re-linked through an old-to-new map, given new ids where the table
// numbers its rows, and left out (counted) when their parent was not
// appended. Parents the target holds with the same key, or in another
// form (countHeld), are never appended again. Horizontal reports whose lines cannot come, and received reports
// the target already holds for the same unit, type and period, are left out
// and noted on the run; voucher lines take the key of their imported asset
// card (temp.assetkeys) or none. Data of older layouts is converted on the
// way. Runs inside the caller's transaction; false once a statement failed.
bool Chepbangdoiid(ImportRun &run, const QString &group);

// The map of a group's parents after a copy: TEMP table "map_<parent>"
// with columns old (source id, key) and new (target id).
QString parentMap(const QString &parentTable);

// Parents a copy left out on purpose (refused, or held by the target):
// TEMP table "skip_<parent>" with column old (source id).
QString skippedParents(const QString &parentTable);
