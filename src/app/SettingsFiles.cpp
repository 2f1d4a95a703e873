/*
 * Turns lists of values into lines of quoted text and back, and builds on that pair the one-line
 * sysmem file (finance file, backup map, year) and the sysmem2 list of recent files. Every save
 * goes through writeSettingsFile, which replaces the whole file, so changing one entry means
 * writing the full list again. The backup map functions work on strings alone, and saving their
 * result is left to the caller. app().Thumucdata has to be set before sysmem or sysmem2 is read or
 * written.
 */
#include "app/SettingsFiles.h"

#include "app/DataFileRepair.h"
#include "app/DataSetFiles.h"
#include "platform/os/WholeFile.h"
#include "session/AppState.h"

#include <QFile>

QStringList readQuotedValues(const QString &line)
{
    QStringList values;
    int i = 0;
    const int n = int(line.size());
    while (i < n) {
        while (i < n && line.at(i) == QLatin1Char(' '))
            ++i;
        // Anything but an opening quotation mark ends the reading, and the values found so far are
        // kept. The same holds for an unclosed value: "a","b gives only a.
        if (i >= n || line.at(i) != QLatin1Char('"'))
            break;
        const int close = int(line.indexOf(QLatin1Char('"'), i + 1));
        if (close < 0)
            break;
        values << line.mid(i + 1, close - i - 1);
        i = close + 1;
        while (i < n && line.at(i) != QLatin1Char(','))
            ++i;
        ++i;   // past the comma
    }
    return values;
}

QString quotedLine(const QStringList &values)
{
    // Nothing is escaped, so a value must not hold a quotation mark itself.
    QStringList quoted;
    for (const QString &v : values)
        quoted << QLatin1Char('"') + v + QLatin1Char('"');
    return quoted.join(QLatin1Char(','));
}

QList<QStringList> readSettingsFile(const QString &path, int maxLines)
{
    QList<QStringList> lines;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return lines;
    while (!f.atEnd() && (maxLines < 0 || lines.size() < maxLines)) {
        QString line = QString::fromUtf8(f.readLine());
        while (line.endsWith(QLatin1Char('\n')) || line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        // A blank line is stored as an empty list and counts towards maxLines, so callers read
        // values with value(0) or check the size first.
        lines << readQuotedValues(line);
    }
    return lines;
}

bool writeSettingsFile(const QString &path, const QList<QStringList> &lines, QString *why)
{
    SuaReadonly(path);
    // Written beside and renamed over it once every byte is on the disk: a
    // failed write or flush leaves the earlier file as it was.
    WholeFile f(path);
    bool written = f.open();
    // The first failed write stops the loop, and commit is then not reached.
    for (int i = 0; written && i < lines.size(); ++i)
        written = f.device()->write((quotedLine(lines.at(i)) + QStringLiteral("\r\n")).toUtf8()) >= 0;
    if (written && f.commit())
        return true;
    if (why)
        *why = f.errorString();
    return false;
}

QString sysmemPath()
{
    return app().Thumucdata + QStringLiteral("/sysmem");
}

QString sysmem2Path()
{
    return app().Thumucdata + QStringLiteral("/sysmem2");
}

bool sysmemConsistent(const QString &fileTCCD, const QString &year)
{
    // An empty year is refused first, since otherwise a file named just tccd.mdb would match. Year
    // 2024 accepts a path ending in TCCD2024.MDB.
    return !year.isEmpty()
           && fileTCCD.toLower().endsWith(QStringLiteral("tccd") + year.toLower() + QStringLiteral(".mdb"));
}

bool writeSysmem(const QString &fileTCCD, const QString &backupMap, const QString &year, QString *why)
{
    return writeSettingsFile(sysmemPath(), {{fileTCCD, backupMap, year}}, why);
}

QStringList readRecentFiles(int maxLines)
{
    QStringList files;
    for (const QStringList &values : readSettingsFile(sysmem2Path(), maxLines))
        files << values.value(0);
    return files;
}

void syncRecentFilesAtStartup(const QString &activeFile)
{
    if (!QFile::exists(sysmem2Path())) {
        writeSettingsFile(sysmem2Path(), {{activeFile}});
        return;
    }
    const QStringList read = readRecentFiles(21);
    if (!read.isEmpty() && read.first().compare(activeFile, Qt::CaseInsensitive) == 0)
        return;
    // With B active and A, B, C on file, the result is B, A, C.
    QList<QStringList> lines{{activeFile}};
    for (const QString &entry : read) {
        if (entry.isEmpty())
            break;
        if (entry.compare(activeFile, Qt::CaseInsensitive) != 0)
            lines << QStringList{entry};
    }
    writeSettingsFile(sysmem2Path(), lines);
}

bool writeRecentFilesAfterChoice(const QString &chosenFile, const QStringList &recent, QString *why)
{
    QList<QStringList> lines{{chosenFile}};
    // The list is cut to 21 before filtering, so blanks and the chosen file use up places; with
    // the chosen file in front at most 22 lines are written.
    for (const QString &entry : recent.mid(0, 21)) {
        if (entry.trimmed().isEmpty() || entry.compare(chosenFile, Qt::CaseInsensitive) == 0)
            continue;
        lines << QStringList{entry};
    }
    return writeSettingsFile(sysmem2Path(), lines, why);
}

namespace {
// One entry of the backup map: where its text starts and ends (past its
// ";"), and its backup file.
struct MapEntry {
    // A start of -1 means that no entry was found.
    int start = -1, end = -1;
    QString target;
};

// The first entry whose data file is the file itself (whole paths compared,
// never a path that only ends like it).
MapEntry findMapEntry(const QString &map, const QString &file)
{
    int from = 0;
    const int n = int(map.size());
    while (from < n) {
        int semi = int(map.indexOf(QLatin1Char(';'), from));
        // A last entry without its ";" is still accepted and ends at the end of the map.
        const int end = semi < 0 ? n : semi + 1;
        const QString entry = map.mid(from, (semi < 0 ? n : semi) - from);
        int lead = 0;
        while (lead < entry.size() && entry.at(lead).isSpace())
            ++lead;
        // The data file's own path may hold "--": try each separator.
        for (int sep = int(entry.indexOf(QStringLiteral("--"), lead)); sep >= 0;
             sep = int(entry.indexOf(QStringLiteral("--"), sep + 1))) {
            // In "A--X;B--Y;" the file B gives start 5, end 10 and target Y. The start lies after
            // any leading blanks, so backupMapSet leaves those in place.
            if (samePath(entry.mid(lead, sep - lead), file))
                return {from + lead, end, entry.mid(sep + 2)};
        }
        from = end;
    }
    return {};
}
} // namespace

QString backupMapTarget(const QString &map, const QString &file)
{
    if (map.trimmed().isEmpty() || file.isEmpty())
        return {};
    return findMapEntry(map, file).target;
}

QString backupMapSet(const QString &map, const QString &file, const QString &target)
{
    const QString entry = file + QStringLiteral("--") + target + QLatin1Char(';');
    const MapEntry found = findMapEntry(map, file);
    // For a new file the entry goes at the end; trimming first turns a map of one blank into just
    // this entry.
    if (found.start < 0)
        return map.trimmed() + entry;
    return map.left(found.start) + entry + map.mid(found.end);
}

QString backupMapAppendYear(const QString &map, const QString &newFile, const QString &previousTarget,
                            const QString &previousYear, const QString &newYear)
{
    QString target = previousTarget;
    // Every occurrence of the year is replaced, folder names included: from 2023 to 2024,
    // E:/2023/TCCD2023.MDB becomes E:/2024/TCCD2024.MDB. The entry is appended without a search
    // for an older one, and lookups return the first match.
    target.replace(previousYear, newYear, Qt::CaseInsensitive);
    return map + newFile + QStringLiteral("--") + target + QLatin1Char(';');
}
