/*
 * Fills both codes and the description from one row of the list. Two numeric codes with an empty
 * description are looked up directly; a typed description goes to Thaychutat instead.
 */
#include "ledger/Timmuclucns.h"

#include "common/Thaychutat.h"
#include "platform/db/Recordset.h"
#include "platform/text/Wildcard.h"
#include "session/AppState.h"

namespace {

bool isNumeric(const QString &text)
{
    bool ok = false;
    text.trimmed().toDouble(&ok);
    return ok;
}

bool sameText(const QVariant &stored, const QString &typed)
{
    // Codes compare as text, so "00" does not match "0000" although both are numeric.
    return !stored.isNull() && stored.toString().compare(typed, Qt::CaseInsensitive) == 0;
}

} // namespace

void Timmuclucns(QString &ma1, const QString &tenhop1, QString &ma2, QString &chitieu, int &caret,
                 Recordset &danhsach)
{
    AppState &s = app();
    s.Timthay = false;
    // The list's own fields decide which pair of code columns is searched.
    const bool budgetIndex = danhsach.hasField(QStringLiteral("muc"));
    const QString first = budgetIndex ? QStringLiteral("muc") : QStringLiteral("loai");
    const QString second = budgetIndex ? QStringLiteral("tieumuc") : QStringLiteral("khoan");

    // A first code typed alone gets a zero second code, so the look-up by both can run. The box's
    // name sets its width: two digits for names ending in nscd, otherwise four.
    if (!ma1.isEmpty() && ma2.isEmpty())
        ma2 = matchesPattern(tenhop1, QStringLiteral("*nscd")) ? QStringLiteral("00") : QStringLiteral("0000");

    if (isNumeric(ma2) && isNumeric(ma1) && chitieu.isEmpty()) {
        const QString a = ma1, b = ma2;
        if (danhsach.findFirst([&](const Recordset &r) {
                return sameText(r.value(first), a) && sameText(r.value(second), b);
            })) {
            ma1 = danhsach.value(first).toString();
            ma2 = danhsach.value(second).toString();
            chitieu = danhsach.value(QStringLiteral("chitieu")).toString();
            s.Timthay = true;
        }
        // A miss keeps the typed codes, with any zero code added above, and leaves Timthay false.
        return;
    }
    if (chitieu.isEmpty())
        return;
    if (Thaychutat(chitieu, caret, PhimTaicho, danhsach, QStringLiteral("chitieu"), QString())) {
        ma1 = danhsach.value(first).toString();
        ma2 = danhsach.value(second).toString();
    }
}
