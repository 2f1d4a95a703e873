#pragma once

#include <QList>
#include <QMap>
#include <QSet>
#include <QHash>
#include <QString>

#include "ledger/TinhlaiTSCD.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>

class Database;

// The change an asset check judges.
enum class AssetChange { NewVoucher, Edit, Delete };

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
    ~AssetAccountCheck();

    // The voucher, once a new one has its id.
    void setVoucher(qint64 voucher) { m_voucher = voucher; }
    // Adds the cards whose link keys the lines of the query carry (its
    // first column), recomputes them from their history and reads their
    // figures before the change.
    bool before(const QString &keysSql, const QVariantList &values, QString *error);
    // The cards the change touched, besides those read before.
    void touched(const QList<qint64> &cards);
    // The cards read before and those touched.
    QList<qint64> cards() const;
    // Read only, without a recompute: the card's history rows that part from
    // the lines posting to them or run below 0, each row's key -> what it
    // takes and what its lines post, and the row named with those figures.
    bool rowsApart(qint64 card, QHash<QString, QPair<QString, QString>> *apart);
    // Read only: the saved depreciation tables (their years, in order) under
    // which the rows of `rows` (a table of history rows of the card, still to
    // come to it) take units or cost off the card, each row judged as a new
    // voucher's own rows are; reduced: the year of the first such row. None
    // when no row takes anything off under a table.
    bool rowsToComeUnderTables(qint64 card, const QString &rows, QString *reduced, QStringList *years);
    // After the change, inside its transaction: the refusal when a card
    // parts from its accounts further than before the change, holds units,
    // cost or depreciation below 0, or a history row of it no longer takes
    // what its voucher lines post (units, cost, depreciation) or runs below
    // 0; empty when the change keeps every card with its accounts and each
    // row with its lines. The message names what fails with true figures
    // and one way out: the lines of the voucher when its own rows fail
    // (the amounts they may take, or the units, cost or depreciation the
    // card holds at its date), else the later vouchers of the card
    // (those whose rows come after the changed voucher's first row, in the
    // order of the card's recompute; or earlier ones whose rows the change
    // moves) to delete first, or a later date for a new voucher; the
    // accounts are quoted over every year's finance file of the folder.
    bool refusal(AssetChange change, QString *message, QString *error);

private:
    // The refusal's rows and accounts part, for the cards given (refusal()
    // less the tabled cards' own words).
    bool judgeRows(AssetChange change, const QList<qint64> &cards, QString *message, QString *error);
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
    // A history row with a link key against what the lines of that key post.
    struct RowTake {
        qint64 id = 0;
        QString link, voucher, date;   // date yyyymmdd
        qint64 units = 0, cost = 0, dep = 0;            // the row's movements
        qint64 postedUnits = 0, postedCost = 0, postedDep = 0;
        QList<qint64> lines;                            // chitietctid of its lines
        bool hasLines = false, below = false;           // below: a running figure under 0
        bool negative = false;                          // its running units under 0: the pass stopped there
        bool increase = false;                          // the card's purchase ("Ghi tăng TS")
        qint64 held = 0;                                // the units after it
        qint64 costAfter = 0, depAfter = 0;             // the cost and depreciation after it
        // It takes the card's last units and, once its date's rows that move
        // no units are taken too, leaves cost or depreciation on the card,
        // which later units hide: leftCost, leftDep.
        bool leftAfter = false;
        qint64 leftCost = 0, leftDep = 0;
        // Lines that move the cost or the depreciation of a card holding no units.
        bool idle() const { return hasLines && held == 0 && units == 0 && (cost || dep || postedCost || postedDep); }
        bool apart() const
        {
            return below || idle() || leftAfter || (hasLines && (units != postedUnits || cost != postedCost || dep != postedDep));
        }
        QString key() const;         // the link key, or the id of a row without one
        QString signature() const;   // what it takes and what its lines post
    };
    bool rowTakes(qint64 card, QList<RowTake> *rows);
    // key: the card's link number; only lines linked to it made its row (a
    // line of its link text but another number, or none, did not).
    bool linesOf(const QString &link, const QString &date, qint64 key, RowTake *row);
    QString thisYear();
    QStringList laterVouchers(qint64 card, bool withPurchase);
    QStringList saleLines(qint64 card, const QList<AssetRecompute::UnitsTaken> &taken);
    QStringList writeOffLines(qint64 card);
    QString figureHeld(qint64 card, const QList<RowTake> &rows, bool dep);
    // What the voucher's own rows put on the card (units, cost) under a
    // saved depreciation table of their year or a later one; years: those
    // tables' years in order, year the latest.
    struct TableNet {
        qint64 units = 0, cost = 0;
        QString year;
        QStringList years;
        QString reduced;   // the year of the first such row that takes units or cost off
    };
    bool tableNet(qint64 card, TableNet *net);
    // Likewise for the rows of the table `rows` that `own` names: a key for
    // each row (link text and rowid given; rows of one key count once), empty
    // for a row not counted.
    bool tableNetOf(qint64 card, const QString &rows, const std::function<QString(const QString &link, qint64 row)> &own,
                    TableNet *net);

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
    std::optional<RowPlace> m_stored;  // its first row as stored (none for a new voucher)
    bool m_read = false;
    QSet<QString> m_own;   // the link keys of its lines, before and after (lower case)
    QMap<qint64, AssetStanding> m_before;
    QMap<qint64, TableNet> m_tableBefore;   // per card: tableNet before the change
    QMap<qint64, QHash<QString, QString>> m_apartBefore;   // per card: link -> signature
    QList<qint64> m_touched;
    QString m_year;   // the open finance file's year
    std::optional<bool> m_linkColumn;   // the finance file's lines carry their link text (not an older layout)
    std::map<QString, std::unique_ptr<Database>> m_yearFiles;   // other years' files, opened to read lines
};
