/*
 * Expands an abbreviation typed just before the caret into the full text found in a recordset. The
 * key decides where the word ends, the word is read backwards from there, and the row is looked up
 * by chutat first and by the second field only when that fails. Timthay is cleared on entry and
 * set only once the text has been replaced.
 */
#include "common/Thaychutat.h"

#include "platform/db/Recordset.h"
#include "session/AppState.h"

namespace {
bool isWordChar(QChar c)
{
    // Code 45 is the hyphen, so a blank (32) or a comma (44) ends a word.
    return c.unicode() >= 45;
}

bool trimmedEquals(const Recordset &rs, const QString &field, const QString &word)
{
    return rs.value(field).toString().compare(word, Qt::CaseInsensitive) == 0;
}
} // namespace

bool Thaychutat(QString &text, int &caret, int keyCode, Recordset &rs, const QString &fullField,
                const QString &secondField)
{
    AppState &s = app();
    s.Timthay = false;
    if (keyCode != PhimSpace && keyCode != PhimComma && keyCode != PhimEnter && keyCode != PhimTaicho)
        return false;
    const int c = qBound(0, caret, int(text.size()));
    if (c == 0)
        return false;
    // For space and comma the word ends one place before the caret: "a kt " with caret 5 gives e =
    // 4, word "kt" and start 2.
    const int e = (keyCode == PhimSpace || keyCode == PhimComma) ? c - 1 : c;
    const QString b = text.left(e).trimmed();
    const QString rest = text.mid(e);
    int i = e - 1;   // position e of B, 1-based
    QString word;
    while (i >= 0 && i < b.size() && isWordChar(b.at(i))) {
        word.prepend(b.at(i));
        --i;
    }
    if (word.isEmpty() || !rs.isOpen())
        return false;
    auto byAbbrev = [&](const Recordset &r) { return trimmedEquals(r, QStringLiteral("chutat"), word); };
    if (!rs.findFirst(byAbbrev)) {
        if (secondField.isEmpty() || !rs.hasField(secondField))
            return false;
        auto bySecond = [&](const Recordset &r) { return trimmedEquals(r, secondField, word); };
        if (!rs.findFirst(bySecond))
            return false;
    }
    if (!rs.hasField(fullField))
        return false;
    const QString full = rs.value(fullField).toString().trimmed();
    const int start = e - int(word.size());
    text = text.left(start) + full + rest;
    caret = qMin(int(text.size()), start + int(full.size()) + (keyCode == PhimEnter ? 3 : 1));
    s.Timthay = true;
    return true;
}
