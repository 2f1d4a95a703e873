#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

#include "ledger/CardGuard.h"

class ImportRun;

// A card stands with its accounts when its cost is what the finance file's
// lines post to its link key on 211 (213, 005), and its depreciation what
// they post to 214. An import links lines to a card here only where the
// card then stands with them: each figure's gap to its account is 0, is
// what it was before, or is what the source's card had in the source.

// What a line under `alias` posts to its card's cost, and to its
// depreciation: an SQL expression.
QString postedCostOf(const QString &alias);
QString postedDepOf(const QString &alias);

// Accounting step, once temp.assetkeys is made ("srcts", "tgtts" and the
// source finance file "src" attached): drops the keys whose card here the
// source's lines to be imported would part from its accounts. They go into
// temp.apartkeys (old, new, card: the card here named, and its cost,
// depreciation and accounts after), where the lines are told why.
bool keepCardsWithTheirAccounts(ImportRun &run);

// After keepCardsWithTheirAccounts: why the card here of source key `key`
// (an SQL expression) was not taken, "" when it was not judged apart.
QString apartWhy(const QString &key);

// "liên kết vào tài sản <card> ở đây thì tài sản đó lệch với tài khoản:
// nguyên giá trên thẻ ..., trên tài khoản 211 (213, 005) ..." with the
// figures that would differ, and how to bring the lines in.
QString apartText(const QString &card, qint64 cost, qint64 postedCost, qint64 dep, qint64 postedDep);

// Likewise for lines waiting on a card that lacks history rows the source
// wrote since: they wait for the assets' import to bring those rows.
QString sourceRowsText(const QString &card, qint64 cost, qint64 postedCost, qint64 dep, qint64 postedDep);

// Likewise for lines waiting on a card that the source's own vouchers, not
// all here yet, bring to its figures: they wait for those vouchers.
QString sourceVouchersText(const QString &card, qint64 cost, qint64 postedCost, qint64 dep, qint64 postedDep);

// What a trial of lines on a card found: each row of the card the lines
// would part from what they post, and the card against 211 (213, 005)/214.
// With the rows still to come: the saved tables (years) under which they
// take units or cost off the card, and the year of the first.
struct LinesTrialOutcome {
    QStringList faults;
    CardAccountsGap accounts;
    QStringList tables;
    QString reduced;
};

// The source's card (its id in the assets schema `schema`) whose history
// rows the card here lacks still come to it, after the lines.
struct RowsToCome {
    QString schema;
    qint64 card = 0;
};

// Inside the run's transaction, a trial taken back: the card (its id in the
// assets schema `assets`) judged by the card guard, read only, against the
// lines `write` brings or links to it (it tells whether it wrote any): each
// row against its lines, and the card against its accounts (a figure's gap
// may be 0 or the one `allowed` gives). The lines of main.chitietct that
// wait for a card are no card's lines: their link text is set aside for the
// trial, in temp.asidelinks (line: the line's rowid, link: its text), from
// where `write` gives it back to a line it links. With `rows`, once the
// lines are judged, the source's rows the card lacks (those the lines take)
// are given to the guard, in temp.rowstocome, and judged under the card's
// saved depreciation tables. Without the link column here (an older layout)
// no line names a row: the card is judged on its accounts and its tables.
bool linesOnTrial(ImportRun &run, const QString &assets, qint64 card, const std::function<bool(bool *wrote)> &write,
                  LinesTrialOutcome *outcome,
                  const QPair<std::optional<qint64>, std::optional<qint64>> &allowed = {}, const RowsToCome &rows = {});

// "liên kết vào tài sản <card> ở đây thì tài sản đó bị ghi giảm trong năm
// ...", named by its name turned (`named`), from such a trial's tables; ""
// when the rows took nothing off under a table.
QString tabledWhy(const QString &card, const QString &named, const LinesTrialOutcome &outcome);

// "liên kết vào tài sản <card> ở đây thì sổ tài sản không khớp với các dòng
// chứng từ: <faults>" and how to bring the lines in.
QString rowsApartText(const QString &card, const QStringList &faults);
