#pragma once

#include <QStringList>
#include <QVariantMap>

class Database;
class ReportControl;
struct ThongtinIn;

// Twips of the top and bottom margins from the margin box: its leading
// number in millimetres; 0 (the template's own margins) when the text does
// not begin with a number or the value does not fit.
int marginFromText(const QString &text);

// An amount text followed by " đồng"; an empty text stays empty.
QString amountWithUnit(const QString &amount);

// Up to three printed lines of a text, cut at the widths given.
QStringList printedLines(const QString &text, const QList<int> &widths);

// The formula texts of the asset card template, slots 0 to 24. Slot 19 (the
// accumulated depreciation) is empty when the asset has no history line.
QStringList assetCardFormulas(Database &vtts, const QVariantMap &card, const ThongtinIn &tt);

// The three papers of one asset, each set up on the report control with its
// rows bound: the card with its history lines, its repairs and its transfers.
// Nothing is written to any file.
void setAssetCardReport(ReportControl &r, Database &vtts, const QVariantMap &card, const ThongtinIn &tt, int margin);
void setAssetRepairsReport(ReportControl &r, Database &vtts, qint64 id);
void setAssetTransfersReport(ReportControl &r, Database &vtts, qint64 id);
