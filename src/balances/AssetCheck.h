#pragma once

#include <QList>
#include <QString>

#include <functional>

class Database;

// What the asset data check came to.
struct AssetCheckResult {
    bool ok = false;
    QString error;            // a failure: nothing was changed
    QList<qint64> faulty;     // the assets with a history row marked "(L)", marked idcu = 1
    QString message;          // what to tell the user
};

// "Kiểm tra dữ liệu tài sản" on the fixed-assets file vtts, with the asset
// categories of the reference file reference: fills the dates, years and
// increase vouchers missing from the history, brings the category names and
// the missing depreciation rates into line with the categories, cuts the
// category codes at their dash and the long free texts, clears the old
// fault marks, recomputes every asset marking its faulty rows, and marks the
// faulty assets (idcu) for the register to show. One transaction with the
// change stamp. progress is called for every card in id order, before it
// is recomputed (a card without history too), with its position from 1 and
// the number of cards.
AssetCheckResult Kiemtradulieutaisan(Database &vtts, Database &reference,
                                     const std::function<void(int position, int count)> &progress = {});
