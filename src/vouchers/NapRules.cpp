/*
 * Holds the decisions of the voucher window as functions of their arguments, with no stored state.
 * Duocsua gives the general right to change vouchers and afterLockDate the check for one voucher;
 * viewingCommands joins them with the list's origin to set the buttons. The small mode and origin
 * tests keep the spelling of these states in one place.
 */
#include "vouchers/NapRules.h"

#include "common/DateText.h"

bool Duocsua(const QString &rights, const QString &Ngaykhoaso, const QString &Niendo, bool *yearLocked)
{
    // For fiscal year 2023 only a lock date that normalizes to 20231231 locks the year; an earlier
    // one is left to afterLockDate, voucher by voucher.
    const bool locked = Chuanhoangay(Ngaykhoaso).compare(Niendo + QStringLiteral("1231"), Qt::CaseInsensitive) == 0;
    if (yearLocked)
        *yearLocked = locked;
    return rights.contains(QLatin1String("ks"), Qt::CaseInsensitive) && !locked;
}

QString yearLockedMessage(const QString &Niendo)
{
    return QStringLiteral("Sổ kế toán năm ") + Niendo + QStringLiteral(" đã bị khoá, không cho phép nhập sửa!");
}

bool afterLockDate(const QString &ngayct, const QString &Ngaykhoaso)
{
    // The normalized dates run year, month, day, so comparing them as text follows date order. A
    // voucher dated on the lock date itself is closed.
    return Chuanhoangay(ngayct) > Chuanhoangay(Ngaykhoaso) || ngayct.trimmed().isEmpty();
}

bool isViewing(const QString &mode)
{
    return mode.compare(QLatin1String("xem"), Qt::CaseInsensitive) == 0;
}

bool isEntering(const QString &mode)
{
    return mode.compare(QLatin1String("nap"), Qt::CaseInsensitive) == 0;
}

bool isEditing(const QString &mode)
{
    return mode.compare(QLatin1String("sua"), Qt::CaseInsensitive) == 0;
}

bool isInEntry(const QString &mode)
{
    return isEntering(mode) || isEditing(mode);
}

bool isSummaryEdit(const QString &mode)
{
    return mode.endsWith(QLatin1String("suatonghopct"), Qt::CaseInsensitive);
}

bool isMarkedListOrigin(const QString &origin)
{
    return origin.compare(QLatin1String("kiemtra"), Qt::CaseInsensitive) == 0
        || origin.compare(QLatin1String("tracuu"), Qt::CaseInsensitive) == 0;
}

CommandStates viewingCommands(const BrowseView &v)
{
    CommandStates c;
    if (!isViewing(v.mode))
        return c;
    c.close = true;
    c.add = v.duocSua && !isMarkedListOrigin(v.origin);
    c.summary = v.duocSua;
    // An empty list has no voucher to act on, so edit, delete, print and search stay off.
    if (v.count > 0) {
        c.edit = c.remove = v.duocSua && afterLockDate(v.ngayct, v.Ngaykhoaso);
        c.print = true;
        c.search = !isMarkedListOrigin(v.origin);
    }
    return c;
}

QString viewingCaption(const QString &origin)
{
    if (origin.compare(QLatin1String("kiemtra"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Xem chứng từ có lỗi");
    if (origin.compare(QLatin1String("tracuu"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Xem chứng từ đã chọn");
    return QStringLiteral("Xem chứng từ");
}

QString recordBoxText(int position, int count)
{
    // An empty list, with position -1 and count 0, gives "0/0".
    return QString::number(position + 1) + QLatin1Char('/') + QString::number(count);
}

int recordBoxNumber(const QString &text)
{
    const QString t = text.trimmed();
    int end = 0;
    // Stopping at nine digits keeps the value within an int; "5/20" gives 5.
    while (end < t.size() && t.at(end).isDigit() && end < 9)
        ++end;
    return t.left(end).toInt();
}

QString lineLabel(int row)
{
    return row < 0 ? QStringLiteral("Dòng mới") : QStringLiteral("Dòng : ") + QString::number(row + 1);
}

ReductionBox reductionBox(const QString &budgetItem, bool ticked)
{
    ReductionBox r;
    // Spaces go first so that "6 000" reads as 6000, not 6. Without an item the result is unticked
    // and asks for no flag to be written.
    const int item = recordBoxNumber(QString(budgetItem).remove(QLatin1Char(' ')));
    if (item > 0) {
        r.ticked = ticked;
        r.writeFlag = true;
        r.flag = ticked ? 1 : 0;
    }
    return r;
}
