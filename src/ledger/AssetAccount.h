#pragma once

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

#include <optional>

class Database;

// A card's figures against what the finance file's lines post to its link
// key: its cost against 211 (213, 005), its depreciation against 214.
struct AssetStanding {
    qint64 card = 0, key = 0;
    QString sohieuts, tents;
    qint64 units = 0, cost = 0, dep = 0;   // the card, thousandths
    qint64 postedCost = 0, postedDep = 0;  // the accounts, thousandths
    bool negative = false;                 // a row of its history falls below 0 units
};

// The figures of a change to a voucher's asset lines, read before it and
// after it inside the change's own transaction. The finance file is the
// connection's main schema, the fixed-assets file the schema `assets`.
class AssetAccountCheck {
public:
    AssetAccountCheck(Database &db, const QString &assets, qint64 voucher)
        : m_db(db), m_assets(assets), m_voucher(voucher)
    {
    }

    // The voucher, once a new one has its id.
    void setVoucher(qint64 voucher) { m_voucher = voucher; }
    // Adds the cards whose link keys the lines of the query carry (its
    // first column), recomputes them from their history and reads their
    // figures before the change.
    bool before(const QString &keysSql, const QVariantList &values, QString *error);
    // The cards the change touched, besides those read before.
    void touched(const QList<qint64> &cards);
    // After the change, inside its transaction: the refusal when a card
    // parts from its accounts further than before the change, or holds
    // units, cost or depreciation below 0; empty when the change keeps
    // every card with its accounts. The later vouchers of each such card
    // are named (those whose history rows come after the changed voucher's
    // first row, in the order of the card's recompute), with the figures of
    // its accounts over every year's finance file of the folder; saving:
    // the message of a save, else of a delete.
    bool refusal(bool saving, QString *message, QString *error);

private:
    bool cardsOf(const QString &keysSql, const QVariantList &values, QList<qint64> *cards);
    bool standing(qint64 card, AssetStanding *s, bool *found);
    bool readDate();
    // A card's accounts in another year's finance file of the folder.
    struct YearFigure {
        QString year;
        qint64 cost = 0, dep = 0;
        bool open = false;   // the year of the open file: its figures are read apart
    };
    using YearFigures = QList<YearFigure>;
    // The years whose files hold lines of the key, the open one among
    // them; none when only the open year's file does.
    YearFigures otherYears(qint64 key);
    static QString overYears(const YearFigures &years, qint64 thisYear, bool cost);
    static qint64 otherYearsPosted(const YearFigures &years, bool cost);
    static QString asBefore(qint64 gapNow, qint64 card, qint64 account);
    QStringList laterVouchers(qint64 card);
    QStringList saleLines(qint64 card);
    QStringList writeOffLines(qint64 card);

    Database &m_db;
    QString m_assets;
    qint64 m_voucher;
    // A history row's place in the order a card's recompute reads them.
    struct RowPlace {
        QString date;   // yyyymmdd
        qint64 id = 0;
        bool operator<(const RowPlace &o) const { return date != o.date ? date < o.date : id < o.id; }
    };
    std::optional<RowPlace> m_first;   // the changed voucher's first row, before or after
    QSet<QString> m_own;   // the link keys of its lines, before and after (lower case)
    QMap<qint64, AssetStanding> m_before;
    QList<qint64> m_touched;
};
