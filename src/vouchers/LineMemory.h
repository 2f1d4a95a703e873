#pragma once

#include "vouchers/VoucherRecords.h"

#include <QString>
#include <QVector>

class Database;
struct NapState;

// F6: the memories of the voucher window and what F6 fills from them.
// The line memory is NapState::Bangnhodong (slots 0..24 by grid column,
// slot 19 the asset reference, slot 25 the tag: "", "f6cu", a position or
// "reset"), the bank and budget memory Nhophu, their backups, and the
// header memory Nhodauphieu.

// Start of an entry on the last line of the voucher shown: slots and
// Nhophu loaded (no asset reference), backups taken, tag "f6cu".
void prepareLineMemory(NapState &s, const VoucherLine &last);
// Loads the memory from a line of the work table at a position.
void loadLineMemory(NapState &s, const VoucherLine &line, const QString &IDTSCD, int position);
// Back to the backups (tag "f6cu").
void restoreLineMemory(NapState &s);
// Before an F6 in the line area, with p the current line (-1 on the new
// line) and n the lines: the backup on the first line or without lines,
// else the line above (the last on the new line), read from
// chitietcttemp only when the tag does not already name it.
bool refreshLineMemory(NapState &s, Database &work, int p, int n, QString *error = nullptr);

// One value for a control (by objectName; a box array's element in use).
struct Fill {
    QString target;
    QString text;
};

// F6 in a header box: the boxes filled. *proposeNumber when the box is
// a voucher-number box (the number after the remembered one is proposed).
QVector<Fill> f6HeaderFill(const NapState &s, const QString &focus, bool *proposeNumber);
// F6 in a business panel box (names of the box arrays).
QVector<Fill> f6PanelFill(const NapState &s, const QString &focus, const QString &Manghiepvu);
// F6 in a line box: the boxes, and the grid cells (target = column number).
QVector<Fill> f6LineBoxFill(const NapState &s, const QString &focus, QVector<Fill> *cells);

// F6 in a grid cell of the current line.
struct GridFill {
    QVector<Fill> cells;            // target: column number; in this order
    QVector<Fill> boxes;            // the line boxes that follow
    int rulesFirst = -1;            // a column whose cell rules run before the current one's
    bool setAsset = false;          // the line's IDTSCD takes assetId
    QString assetId;
    bool depreciationLookup = false;   // column 14 from the asset's accumulated depreciation
    QString lookupId;
};
GridFill f6GridFill(const NapState &s, const VoucherLine &line, int column);

// The accumulated depreciation text of the asset a link names (TSCD of
// the fixed-assets file); empty when there is none.
QString accumulatedDepreciation(Database &assets, const QString &IDCTtang, bool *found);
