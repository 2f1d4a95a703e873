#pragma once

#include "ledger/AssetAccount.h"
#include "ledger/AssetBooks.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <memory>
#include <optional>

class Database;

// A card against 211 (213, 005)/214 as the read-only form of the guard
// judges it once lines are written: its figures, what the lines post to its
// link key, and whether it then parts from them.
struct CardAccountsGap {
    qint64 cost = 0, postedCost = 0, dep = 0, postedDep = 0;
    bool apart = false;
};

// The one judge of every write of asset cards' rows: a voucher's save, edit
// and delete, a year's depreciation table saved or deleted, the asset
// window's save and delete of a card, and the import's rows of a card. A writer
// names the cards it will touch before it writes, and asks for the refusal
// once its rows are written and recomputed, inside its own transaction and
// before the commit; on a refusal it stores nothing.
//
// The rule, for every card touched: each history row a voucher line wrote
// takes what its lines post (over every year's finance file) and each
// depreciation row what its year's table holds; no running units, cost or
// depreciation below 0; a card of no units holds no cost or depreciation;
// the card equals 211 (213, 005)/214; a table is saved only as computed from
// what its cards hold. A voucher's lines that no card is linked to are held
// to the register's totals instead: a change of theirs that parts the cards
// from 211 (213, 005)/214 at the voucher's year end, where they agreed, is
// refused. Only what the write breaks is held against it. The
// refusal names everything that stands in the way at once, with a way out.
class CardGuard {
public:
    enum class Writer { Voucher, TableSave, TableDelete, CardSave, CardDelete, Import };

    // assets: the schema of the fixed-assets file on db. A voucher's writer
    // has the finance file as db's main schema.
    CardGuard(Database &db, Writer writer, const QString &assets = QStringLiteral("main"), qint64 voucher = 0);
    ~CardGuard();
    CardGuard(const CardGuard &) = delete;
    CardGuard &operator=(const CardGuard &) = delete;

    // A voucher's change: its id, once a new one has it.
    void setVoucher(qint64 voucher);
    // A voucher's change: the cards whose link keys the query's lines carry
    // (its first column), read before the change.
    bool beforeLines(const QString &keysSql, const QVariantList &values, QString *error);
    // A voucher's change: what its lines that no card is linked to post, and
    // the register against the accounts, read before the change (the
    // register only when it has such lines).
    bool beforeBooks(QString *error);
    // True once beforeBooks found such lines: their change must be judged.
    bool judgesBooks() const { return m_unlinkedBefore.any; }
    // The cards the write will touch, read before it.
    bool before(const QSet<qint64> &cards, QString *error = nullptr);
    // Cards the write touched besides those read before.
    void touched(const QList<qint64> &cards);
    // The import: what the card must hold once it took the source's rows (the
    // source's card: units, cost, depreciation).
    void expect(qint64 card, qint64 units, qint64 cost, qint64 dep) { m_expected.insert(card, {units, cost, dep}); }
    // A table's save: the cards (named) whose rows were computed from a cost
    // or residual they no longer hold.
    void computedFromOld(const QStringList &cards) { m_stale = cards; }

    // A writer of lines only, the card rows read only (the import's
    // vouchers step): the rows of the cards, each against the lines that
    // post to it, read before the lines are written.
    bool beforeLinesOnly(const QSet<qint64> &cards, QString *error);
    // After those lines are written: each row they part from its lines, a
    // phrase; empty when every row takes what its lines post.
    bool linesOnlyRefusal(QStringList *faults, QString *error);
    // The read-only form: the gap (card less accounts) the card may keep on
    // a figure, the gap it had where it came from; none: only 0.
    void allowGap(qint64 card, std::optional<qint64> cost, std::optional<qint64> dep)
    {
        m_allowedGap.insert(card, {cost, dep});
    }
    // After those lines are written: the card against 211 (213, 005)/214.
    // On each figure the lines moved, it parts unless its gap is 0 or the
    // gap allowed.
    bool linesOnlyAccounts(qint64 card, CardAccountsGap *gap, QString *error);
    // The rows still to come to the card (`rows`: a table of history rows,
    // the source's rows its lines take): the saved depreciation tables
    // (years, in order) under which they take units or cost off it, as a
    // voucher's own rows are judged; reduced: the year of the first such
    // row. Empty when they take nothing off under a table.
    bool linesOnlyTables(qint64 card, const QString &rows, QString *reduced, QStringList *years, QString *error);

    // After the write: the refusal, empty when the books stay sound. change:
    // a voucher's; year: a table's.
    bool refusal(QString *message, QString *error = nullptr, AssetChange change = AssetChange::NewVoucher,
                 const QString &year = {});

private:
    // What a card holds that the rule looks at.
    struct CardState {
        bool found = false;
        QString name, turned;              // "sohieuts tents", "tents sohieuts"
        qint64 key = 0;                    // its purchase's link key (0: none)
        qint64 units = 0, cost = 0, dep = 0;
        QHash<QString, QString> linked;    // link key of a voucher's row -> what it moves
        QHash<QString, QString> vouchers;  // link key -> "PC 1 (dd/mm/yyyy)"
        QStringList linkOrder;             // link keys in the recompute's order
        qint64 freeCost = 0, freeDep = 0;  // what rows of no voucher and no table move
        bool below = false;                // a running figure below 0
        QString belowDate;                 // yyyymmdd of the first such row
        // The first date the card holds no units but cost or depreciation,
        // hidden by units that come later (yyyymmdd), and those figures.
        QString leftDate;
        qint64 leftCost = 0, leftDep = 0;
        QStringList tableApart;            // years whose depreciation row differs from the table
        QStringList tabled;                // years whose saved table holds depreciation of the card
        bool counted = false;              // its history holds its units (not brought in with figures only)
        bool idle() const { return found && counted && units == 0 && (cost != 0 || dep != 0); }
    };
    bool read(qint64 card, CardState *state);
    // The faults the write brings to one card, each a phrase.
    QStringList faults(qint64 card, const CardState &was, const CardState &now, QStringList *vouchers) const;
    bool tableRefusal(const QString &year, bool deleting, QString *message);
    // The register against the accounts when the voucher's lines of no card
    // changed: a phrase for each total the change parts.
    bool booksRefusal(AssetChange change, QStringList *faults);

    Database &m_db;
    Writer m_writer;
    QString m_assets;
    std::unique_ptr<AssetAccountCheck> m_voucher;
    QList<qint64> m_order;             // the cards, in the order first named
    QHash<qint64, CardState> m_before;
    QHash<qint64, QString> m_tableRowsBefore;   // a table's writer: row id -> what it moves
    QStringList m_stale;
    QHash<qint64, QList<qint64>> m_expected;   // card -> units, cost, depreciation
    qint64 m_voucherId = 0;
    QString m_year;                    // the voucher's year
    bool m_tableVoucher = false;       // the voucher of that year's saved depreciation table
    UnlinkedPosting m_unlinkedBefore;
    // Lines waiting for their card without the import's record that cancel
    // out are left out of the register's check, before and after the change.
    bool m_unrecordedAside = false;
    QHash<qint64, QHash<QString, QPair<QString, QString>>> m_rowsBefore;   // beforeLinesOnly's rows apart
    QHash<qint64, CardAccountsGap> m_accountsBefore;                     // beforeLinesOnly's card and accounts
    QHash<qint64, QPair<std::optional<qint64>, std::optional<qint64>>> m_allowedGap;
    bool cardAccounts(qint64 card, CardAccountsGap *gap);
    AssetBooks m_booksBefore;
};
