/*
 * Turns typed dates into the shown and the sortable form and checks them against the fiscal year
 * and a limit. splitDate cuts a text into raw parts without judging them; Ngayhople adds padding,
 * century and a calendar check, while Chuanhoangay only rearranges. Ktrangay validates with the
 * first and compares with the second. The month-name conversions read AppState::Tenthang, so
 * loadMonthNames must have run before them.
 */
#include "common/DateText.h"

#include "session/AppState.h"
#include "session/Thongbao.h"

#include <QLocale>

namespace {

struct DateParts {
    QString day, month, year;
};

bool isSeparator(QChar c)
{
    return c == QLatin1Char('/') || c == QLatin1Char('-') || c == QLatin1Char('.');
}

// Read from the end: the last separator closes the year, every earlier one
// the month (so the month is the part between the first two separators).
DateParts splitDate(const QString &text)
{
    // "5/3/24" gives year 24, month 3 and day 5. With a single separator, as in "5/2024", month
    // stays empty; with none, the whole text lands in day.
    DateParts p;
    QString current;
    bool yearSeen = false;
    for (int i = int(text.size()) - 1; i >= 0; --i) {
        const QChar c = text.at(i);
        if (!isSeparator(c)) {
            current.prepend(c);
            continue;
        }
        if (!yearSeen) {
            p.year = current;
            yearSeen = true;
        } else {
            p.month = current;
        }
        current.clear();
    }
    p.day = current;
    return p;
}

// A two-digit year becomes the year ending in those digits that lies no more
// than 20 years after and no more than 80 years before this year.
QString completeYear(const QString &twoDigits)
{
    // In 2025, "45" gives 2045, exactly 20 years ahead, and stays, while "46" would be 21 ahead
    // and becomes 1946. The upward step matters late in a century: in 2090, "05" first gives 2005,
    // 85 years back, and becomes 2105.
    const int thisYear = QDate::currentDate().year();
    QString y = QString::number(thisYear).left(2) + twoDigits;
    bool ok = false;
    int n = y.toInt(&ok);
    if (!ok)
        return y;
    if (n > thisYear && n - thisYear > 20)
        n -= 100;
    else if (n <= thisYear && thisYear - n > 80)
        n += 100;
    return QString::number(n);
}

bool allDigits(const QString &s)
{
    // Takes only 0 to 9, where toInt would also accept a sign; an empty text fails.
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return !s.isEmpty();
}

const char *const monthNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

} // namespace

void loadMonthNames()
{
    for (int m = 1; m <= 12; ++m)
        app().Tenthang[m] = QLatin1String(monthNames[m - 1]);
}

QString Ngayhople(const QString &text)
{
    const QString t = text.trimmed();
    if (t.size() < 4)
        return {};
    DateParts p = splitDate(t);
    p.day = p.day.trimmed();
    p.month = p.month.trimmed();
    p.year = p.year.trimmed();
    if (p.year.size() == 2)
        p.year = completeYear(p.year);
    else if (p.year.size() == 3)
        p.year.clear();
    if (p.day.size() == 1)
        p.day.prepend(QLatin1Char('0'));
    if (p.month.size() == 1)
        p.month.prepend(QLatin1Char('0'));
    // The length tests also catch a missing part, which is an empty string here; the QDate test
    // below then refuses days such as 31/02.
    if (p.day.size() != 2 || p.month.size() != 2 || p.year.size() != 4
        || !allDigits(p.day + p.month + p.year))
        return {};
    if (!QDate(p.year.toInt(), p.month.toInt(), p.day.toInt()).isValid())
        return {};
    return p.day + QLatin1Char('/') + p.month + QLatin1Char('/') + p.year;
}

QString Chuanhoangay(const QString &text)
{
    if (text.size() < 4)
        return {};
    // "5/3/2024" becomes "20240305". Parts are neither trimmed nor tested, so a caller that needs
    // a real date runs Ngayhople first.
    DateParts p = splitDate(text);
    if (p.day.size() == 1)
        p.day.prepend(QLatin1Char('0'));
    if (p.month.size() == 1)
        p.month.prepend(QLatin1Char('0'));
    if (p.year.size() == 2)
        p.year = completeYear(p.year);
    return p.year + p.month + p.day;
}

QString Ngaythangchu(const QString &text)
{
    bool ok = false;
    // Parts are taken by fixed position, so the text must already be padded: "05/03/2024" gives
    // "05/Mar/2024", but in "5/3/2024" these two characters are "/2" and the result is empty.
    const QString mm = text.mid(3, 2);
    const int m = mm.toInt(&ok);
    if (!ok || mm.size() != 2 || !allDigits(mm) || m < 1 || m > 12)
        return {};
    return text.left(2) + QLatin1Char('/') + app().Tenthang[m] + QLatin1Char('/') + text.mid(6, 4);
}

QString Ngaythangso(const QDate &date)
{
    // The C locale gives English month names on every machine, which is what the table holds. An
    // invalid date formats to an empty text and fails the length test.
    const QString shown = QLocale::c().toString(date, QStringLiteral("dd/MMM/yyyy"));
    if (shown.size() < 10)
        return {};
    const QString name = shown.mid(3, 3);
    for (int m = 1; m <= 12; ++m) {
        if (!app().Tenthang[m].isEmpty() && app().Tenthang[m].compare(name, Qt::CaseInsensitive) == 0)
            return shown.left(2) + QLatin1Char('/') + QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0'))
                   + QLatin1Char('/') + shown.right(4);
    }
    return {};
}

QString Ktrangay(QString &date, const QString &relation, const QString &limit, const QString &label,
                 int fiscalYearFlag)
{
    const QString typed = date.trimmed();
    if (typed.isEmpty())
        return {};
    const QString niendo = app().Niendo;
    QString result;
    const QString withYear = Ngayhople(typed + QLatin1Char('/') + niendo);
    // The length limit keeps full dates out of this branch. splitDate lets earlier parts overwrite
    // the month, so "05/03/2023" with fiscal year 2024 appended would otherwise pass as 05/03/2024
    // and lose its typed year.
    if (typed.size() <= 5 && !withYear.isEmpty()) {
        result = withYear;
    } else {
        QString candidate = date;
        // One move into the fiscal year at most; the moved date is checked again.
        for (int round = 0;; ++round) {
            result = Ngayhople(candidate);
            if (result.isEmpty() || round > 1) {
                Hienthongbao(QStringLiteral("Cần nhập lại ngày tháng năm cho đúng!"), QStringLiteral("ok"));
                return {};
            }
            if (fiscalYearFlag != -1 || result.endsWith(niendo))
                break;
            // Keeps "dd/mm/" and swaps the year. The next round can still refuse the outcome:
            // 29/02/2024 moved to 2023 is no real date.
            candidate = result.left(6) + niendo;
        }
    }
    // Written before the limit test, so a date refused for its limit still leaves the caller's
    // text normalised, while one refused above leaves it as typed.
    date = result;

    if (!relation.isEmpty() && !limit.trimmed().isEmpty()) {
        // Both keys have the year first, so text order is date order; a date equal to the limit
        // passes under either relation.
        const QString key = Chuanhoangay(result);
        const QString limitKey = Chuanhoangay(limit);
        QString message;
        if (relation.compare(QLatin1String("sau"), Qt::CaseInsensitive) == 0 && key > limitKey)
            message = QStringLiteral("Phải chọn thời gian ") + label + QStringLiteral(" bằng hoặc trước ngày ") + limit;
        else if (relation.compare(QLatin1String("truoc"), Qt::CaseInsensitive) == 0 && key < limitKey)
            message = QStringLiteral("Phải chọn thời gian ") + label + QStringLiteral(" bằng hoặc sau ngày ") + limit;
        if (!message.isEmpty()) {
            Hienthongbao(message, QStringLiteral("ok"));
            return {};
        }
    }
    return result;
}

PeriodDates Ngaydaucuoiky(const QString &period, const QString &year)
{
    struct Period {
        const char *name;
        const char *first;
        const char *last;
    };
    static const Period periods[] = {
        {"Cả năm", "0101", "1231"},          {"9 tháng đầu năm", "0101", "0930"},
        {"6 tháng đầu năm", "0101", "0630"}, {"6 tháng cuối năm", "0701", "1231"},
        {"Quý I", "0101", "0331"},           {"Quý II", "0401", "0630"},
        {"Quý III", "0701", "0930"},         {"Quý IV", "1001", "1231"},
        {"Tháng 1", "0101", "0131"},         {"Tháng 2", "0201", "0229"},
        {"Tháng 3", "0301", "0331"},         {"Tháng 4", "0401", "0430"},
        {"Tháng 5", "0501", "0531"},         {"Tháng 6", "0601", "0630"},
        {"Tháng 7", "0701", "0731"},         {"Tháng 8", "0801", "0831"},
        {"Tháng 9", "0901", "0930"},         {"Tháng 10", "1001", "1031"},
        {"Tháng 11", "1101", "1130"},        {"Tháng 12", "1201", "1231"},
    };
    PeriodDates out;
    for (const Period &p : periods) {
        if (period.compare(QString::fromUtf8(p.name), Qt::CaseInsensitive) != 0)
            continue;
        const QString first = QLatin1String(p.first);
        QString last = QLatin1String(p.last);
        // February is listed with 29 days and cut to 28 only for a given year that is no leap
        // year; without a year it stays 29/02.
        if (last == QLatin1String("0229") && !year.isEmpty() && !QDate::isLeapYear(year.toInt()))
            last = QStringLiteral("0228");
        const auto shown = [&](const QString &mmdd) {
            QString s = mmdd.right(2) + QLatin1Char('/') + mmdd.left(2);
            return year.isEmpty() ? s : s + QLatin1Char('/') + year;
        };
        // "Quý I" with year 2024 gives 01/01/2024 to 31/03/2024, with keys 20240101 to 20240331.
        out.firstDay = shown(first);
        out.lastDay = shown(last);
        out.firstKey = year + first;
        out.lastKey = year + last;
        break;
    }
    return out;
}
