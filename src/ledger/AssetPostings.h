#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class Database;

// The pending card action a voucher line carries in IDloaitien.
constexpr qint64 kCategoryPicked = 6666;   // a category picked: a new card is to be made
constexpr qint64 kAssetPicked = 9999;      // an existing card picked

// The asset columns of a voucher line.
struct AssetLine {
    QString matkno, matkco, masovtts, tenvtts, linkCTTS, loaibuttoanTS;
};

// A line that posted to an asset's history, whatever its accounts (a
// depreciation line posts to 214 only): an item, a history link and a
// posting type.
bool isAssetLine(const AssetLine &line);
// The posting type that made the asset ("Ghi tăng TS").
bool createsAsset(const QString &loaibuttoanTS);

// A row of the asset-category catalog (loaits).
struct AssetCategory {
    QString maloaits, tenloaits, donvitinh;
    qint64 tylehaomon = 0;   // yearly rate, thousandths of a percent
};
// The category whose code is exactly `code`, in loaits of the reference
// file as `schema` holds it; nullopt when there is none or no catalog.
std::optional<AssetCategory> assetCategory(Database &db, const QString &schema, const QString &code);
// The code of an asset-increase line names a category rather than an
// asset: a code without "-", or exactly the code of a category.
bool isCategoryCode(Database &db, const QString &schema, const QString &code);

// The code of the next asset of category maloai ("K-0001", then the largest
// sots + 1). False with a message in *error when the category has used its
// last number (9999).
bool Masotaisanmoi(Database &db, const QString &schema, const QString &maloai, QString *code,
                   QString *error = nullptr);
// A link number read from its digits, raised to five digits or more where
// leading zeros left it shorter: a key of at most four digits is one voucher
// entry did not make.
qint64 linkNumberOfDigits(const QString &digits);
// The link number of a card a voucher line makes (IDCTtang): the last three
// digits of the line's idct, the last two of its chitietctid and the time's
// minutes and seconds (mmss), counted up until no card (TSCD of `schema`) and
// no voucher line (chitietct of `lines`) holds it.
qint64 Solienkettaisanmoi(Database &db, const QString &schema, const QString &lines, qint64 idct, qint64 chitietctid,
                          int mmss);
// A history link key for a line: idct "-" chitietctid followed by the time
// stamp (mmss), counted up until no history row holds it.
QString Khoalienketmoi(Database &db, const QString &schema, qint64 idct, qint64 chitietctid, int mmss);

// Removes an asset with its repairs, transfers and whole history.
bool Xoataisan(Database &db, const QString &schema, qint64 card);

// The refusal of taking back an asset's purchase while its card holds
// other records: the history rows but the given ones (other vouchers,
// rows typed for the card), its repairs and transfers. Empty when the card
// holds nothing else; a failed read refuses with its reason.
QString purchaseKeptMessage(Database &db, const QString &schema, qint64 card, const QList<qint64> &ownRows);

// Removes the history rows that the link keys made (the first row of each;
// with card, the first of that card's rows) and recomputes each asset from
// what remains. Inside the caller's transaction when it has one; nothing
// changes on a failure.
bool Xoabuttoantaisan(Database &db, const QString &schema, const QStringList &links, QString *error = nullptr,
                      qint64 card = 0);

// The question before a line of the voucher being entered is deleted; with
// assetSentence (a saved asset line other than "Ghi tăng TS" deleted while
// editing) it begins with the asset sentence. The history row of such a
// line goes when the edit is saved (Xoabuttoantaisan), not before.
QString Cauhoixoadong(const QString &matkno, const QString &matkco, const QString &diengiai,
                      const QString &strsotienvnd, bool assetSentence);

// The refusal of a voucher line whose asset no card holds; F5 on the name
// picks the category of a new asset (increase) or an asset in use.
QString lineWithoutCardMessage(qint64 chitietctid, const QString &tenvtts, const QString &masovtts,
                               bool increase = false);
