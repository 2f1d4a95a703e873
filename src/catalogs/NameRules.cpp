/*
 * Checks a party abbreviation or unit code against its name, escapes text for LIKE searches and
 * finds a catalog id by name. The two checks work on the texts alone and return message lines to
 * show, while the id lookup reads the given database.
 */
#include "catalogs/NameRules.h"

#include "platform/db/Database.h"

QString partyAbbreviationProblems(const QString &abbreviation, const QString &name)
{
    QString message;
    if (abbreviation.contains(QLatin1Char(' ')))
        message = QStringLiteral("- Chữ tắt chỉ là một từ liền, không được có dấu cách ở giữa");
    // The space test above sees the untrimmed text, so "AB " fails it, while the ending test
    // ignores outer spaces.
    const QString a = abbreviation.trimmed();
    if (!a.isEmpty() && name.endsWith(a, Qt::CaseInsensitive))
        message += QStringLiteral("\r\n- Không dùng chữ tắt là tên đối tượng");
    return message;
}

QString unitCodeProblems(const QString &code, const QString &name)
{
    QString message;
    if (code.contains(QLatin1Char(' ')))
        message = QStringLiteral("- Mã đơn vị phải là một từ liền, không được có dấu cách ở giữa.");
    if (!code.isEmpty()) {
        const QString blank(QLatin1Char(' '));
        // A match needs a space or an end of the name on each side: "KT" is refused for "Phòng KT
        // 1" but accepted for "PKT 1".
        const bool inName = name.contains(blank + code + blank, Qt::CaseInsensitive)
                            || name.startsWith(code + blank, Qt::CaseInsensitive)
                            || name.endsWith(blank + code, Qt::CaseInsensitive);
        if (inName)
            message += QStringLiteral("\r\n- Không được dùng mã đơn vị là '") + code
                       + QStringLiteral("' vì đã trùng với một đoạn trong tên đơn vị. Phải chọn mã khác!");
    }
    return message;
}

QString containsPattern(const QString &text)
{
    QString escaped;
    // "5%_a" becomes "%5\%\_a%", so typed wildcards match themselves, provided the query declares
    // the backslash as its escape character.
    for (const QChar c : text) {
        if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('\\'))
            escaped += QLatin1Char('\\');
        escaped += c;
    }
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

qint64 idByName(Database &db, const QString &table, const QString &nameColumn, const QString &name)
{
    if (name.trimmed().isEmpty())
        return 0;
    return db
        .scalar(QStringLiteral("SELECT coalesce(min(id), 0) FROM %1 WHERE %2 = ? COLLATE VN")
                    .arg(dbfile::quoteIdent(table), dbfile::quoteIdent(nameColumn)),
                {name})
        .toLongLong();
}
