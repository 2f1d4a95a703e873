/*
 * Turns dates as shown into UTF-8 keys that sort by year, month and day. Plain digit dates are
 * rearranged byte by byte; other texts take the slower way through QString and Chuanhoangay. The
 * functions share no state.
 */
#include "ledger/AssetDateKey.h"

#include "common/DateText.h"

#include <QString>

#include <algorithm>
#include <string_view>

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isAscii(std::string_view s)
{
    return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

QString toQString(const std::string &s)
{
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

std::string toUtf8(const QString &s)
{
    const QByteArray b = s.toUtf8();
    return std::string(b.constData(), size_t(b.size()));
}

// The digits "dd/mm/yyyy" as "yyyymmdd", what Chuanhoangay makes of them.
std::optional<std::string> digitDate(const std::string &d)
{
    // Checks shape, not calendar: "05/03/2024" gives "20240305", and "99/99/2024" would give
    // "20249999".
    if (d.size() == 10 && d[2] == '/' && d[5] == '/' && isDigit(d[0]) && isDigit(d[1]) && isDigit(d[3])
        && isDigit(d[4]) && std::all_of(d.begin() + 6, d.end(), isDigit))
        return std::string{d[6], d[7], d[8], d[9], d[3], d[4], d[0], d[1]};
    return std::nullopt;
}

} // namespace

std::optional<std::string> historyDateKey(const std::optional<std::string> &shown)
{
    if (!shown)
        return std::nullopt;
    const std::string &d = *shown;
    // In ASCII a byte is a character, so the length and slashes can be tested without a
    // conversion.
    if (isAscii(d)) {
        if (d.size() != 10 || d[2] != '/' || d[5] != '/')
            return std::nullopt;
        if (auto key = digitDate(d))
            return key;
    }
    const QString q = toQString(d);
    if (q.size() != 10 || q.at(2) != QLatin1Char('/') || q.at(5) != QLatin1Char('/'))
        return std::nullopt;
    // A date of separators alone has no key: it becomes "".
    return toUtf8(Chuanhoangay(q));
}

std::optional<std::string> cardDateKey(const std::optional<std::string> &shown)
{
    if (shown)
        if (auto key = digitDate(*shown))
            return key;
    const QString key = Chuanhoangay(shown ? toQString(*shown) : QString());
    // A null result becomes nullopt, while an empty one stays "".
    return key.isNull() ? std::nullopt : std::optional(toUtf8(key));
}

std::string keyYear(const std::string &key)
{
    // Four ASCII bytes are four characters; otherwise a cut by bytes could split one, so QString
    // counts them.
    if (key.size() >= 4 && isAscii(std::string_view(key).substr(0, 4)))
        return key.substr(0, 4);
    return toUtf8(toQString(key).left(4));
}
