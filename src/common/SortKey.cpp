/*
 * Builds sort keys for Vietnamese text and cleans typed text. Taomasapxep looks up each character
 * in a table that letterCodes builds on first use, and writes either the full code or just its
 * base letter. Chuanhoachuoi removes quotes and leaves the blanks to collapseBlanks, which can
 * also be called alone.
 */
#include "common/SortKey.h"

#include <QHash>

namespace {

// Letter -> three-character code: base letter, variant (0 plain, 1 circumflex
// or crossed d, 2 breve, 3 horn), tone (0 none, 1 grave, 2 acute, 3 hook
// above, 4 tilde, 5 dot below). Capitals with a tone take their small
// letter's code with the base letter in capitals.
const QHash<QChar, QString> &letterCodes()
{
    static const QHash<QChar, QString> table = [] {
        struct Family {
            char base;
            char variant;
            const char *small;     // untoned, then grave, acute, hook, tilde, dot
            const char *capital;
        };
        static const Family families[] = {
            {'a', '0', "aàáảãạ", "AÀÁẢÃẠ"}, {'a', '1', "âầấẩẫậ", "ÂẦẤẨẪẬ"},
            {'a', '2', "ăằắẳẵặ", "ĂẰẮẲẴẶ"}, {'e', '0', "eèéẻẽẹ", "EÈÉẺẼẸ"},
            {'e', '1', "êềếểễệ", "ÊỀẾỂỄỆ"}, {'i', '0', "iìíỉĩị", "IÌÍỈĨỊ"},
            {'o', '0', "oòóỏõọ", "OÒÓỎÕỌ"}, {'o', '1', "ôồốổỗộ", "ÔỒỐỔỖỘ"},
            {'o', '3', "ơờớởỡợ", "ƠỜỚỞỠỢ"}, {'u', '0', "uùúủũụ", "UÙÚỦŨỤ"},
            {'u', '3', "ưừứửữự", "ƯỪỨỬỮỰ"}, {'y', '0', "yỳýỷỹỵ", "YỲÝỶỸỴ"},
        };
        QHash<QChar, QString> t;
        for (const Family &f : families) {
            const QString small = QString::fromUtf8(f.small);
            const QString capital = QString::fromUtf8(f.capital);
            const QChar lower = QLatin1Char(f.base);
            const QChar upper = lower.toUpper();
            // The place of a letter in its string is its tone digit, so both strings must keep the
            // same order of six letters: "ấ" stands at index 2 of the family a, variant 1, and
            // gets "a12".
            for (int tone = 0; tone < 6; ++tone) {
                const QString rest = QString(QLatin1Char(f.variant)) + QChar(u'0' + tone);
                t.insert(small.at(tone), lower + rest);
                t.insert(capital.at(tone), upper + rest);
            }
        }
        t.insert(QLatin1Char('d'), QStringLiteral("d00"));
        t.insert(QLatin1Char('D'), QStringLiteral("D00"));
        t.insert(QChar(0x0111), QStringLiteral("d10"));   // đ
        t.insert(QChar(0x0110), QStringLiteral("D10"));   // Đ
        return t;
    }();
    return table;
}

} // namespace

QString Taomasapxep(const QString &text, int mode)
{
    if (text.trimmed().isEmpty())
        return {};
    const QHash<QChar, QString> &codes = letterCodes();
    // The table is keyed by single composed characters. Without this step an "a" followed by a
    // combining accent would be coded as plain "a" and the accent copied behind it.
    const QString composed = text.normalized(QString::NormalizationForm_C);
    QString out;
    out.reserve(composed.size() * 3);
    for (QChar c : composed) {
        const auto it = codes.constFind(c);
        if (it == codes.constEnd())
            out += c;
        else if (mode == -1)
            out += it->at(0);
        else
            out += *it;
    }
    return out;
}

QString Chuanhoachuoi(const QString &text)
{
    QString t = text;
    t.remove(QLatin1Char('\''));
    t.remove(QLatin1Char('"'));
    return collapseBlanks(t);
}

QString collapseBlanks(const QString &text)
{
    QString t = text;
    // Line ends go first so that the blanks they leave are shortened too. A replacement is not
    // scanned again: four blanks become two and then one, but five become three and then two.
    t.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    t.replace(QStringLiteral("   "), QStringLiteral(" "));
    t.replace(QStringLiteral("  "), QStringLiteral(" "));
    while (t.startsWith(QLatin1Char(' ')))
        t.remove(0, 1);
    while (t.endsWith(QLatin1Char(' ')))
        t.chop(1);
    return t;
}
