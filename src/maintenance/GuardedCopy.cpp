/*
 * Decides from change stamps and row counts whether a backup copy may be overwritten, and keeps
 * five staggered generations of each active file. Saoluufile judges and copies one file;
 * Tudongsaoluu calls it for the generations in turn with one shared done flag, so that a single
 * copy is made per run.
 */
#include "maintenance/GuardedCopy.h"

#include "app/ActivityLog.h"
#include "app/BackupCopies.h"
#include "app/datafiles/DataFileCopy.h"
#include "platform/text/Wildcard.h"
#include "session/AppState.h"

#include <QDir>
#include <QFileInfo>

CopyOutcome Saoluufile(const QString &source, const QString &copy, int threshold, bool &done, const QString &kind)
{
    if (done)
        return CopyOutcome::Skipped;
    const QString k = kind.isEmpty() ? dataKindOf(source) : kind;
    if (QFileInfo::exists(copy)) {
        DataFileFacts src;
        QString why;
        // Without facts about the source the two files cannot be compared, so the existing copy is
        // left alone.
        if (!readDataFileFacts(source, k, src, &why)) {
            Ghilog(QStringLiteral("Khong doc duoc file ") + source + QStringLiteral(" de sao luu : ") + why);
            return CopyOutcome::Unreadable;
        }
        DataFileFacts old;
        // A copy that cannot be read protects nothing: the comparison is skipped and it is
        // overwritten.
        if (readDataFileFacts(copy, k, old)) {
            // Three more rows in the source are enough for generation 5, even when the stamps are
            // equal.
            const bool financeFifth =
                matchesPattern(copy.toLower(), QStringLiteral("*tccd????.mdb05")) && src.rows - old.rows > 2;
            const bool behind = stampNumber(src.stamp) - stampNumber(old.stamp) >= threshold;
            // For a source of 100 rows, a copy of 125 passes (1000 <= 1000) and one of 126 does
            // not (1008).
            const bool notLarger = old.rows * 8 <= src.rows * 10;
            if (!financeFifth && !(behind && notLarger)) {
                const bool later = stampNumber(old.stamp) > stampNumber(src.stamp);
                return (later || !notLarger) ? CopyOutcome::Kept : CopyOutcome::Current;
            }
        }
    }
    // Set before the result is known, so a failed copy does not send the caller on to the next
    // generation.
    done = true;
    const bool ok = copyDataFile(source, copy, k,
                                 QStringLiteral("Tu dong sao luu du lieu, copy file ") + source
                                     + QStringLiteral(" thanh file ") + copy);
    return ok ? CopyOutcome::Copied : CopyOutcome::Failed;
}

QString generationFolder()
{
    AppState &s = app();
    return s.Thumucchuongtrinh + QStringLiteral("/Luudulieu/") + backupLocationKey(s.Thumucdulieu);
}

void Tudongsaoluu(const QString &kind, const QString &key)
{
    AppState &s = app();
    const QString folder = s.Thumucchuongtrinh + QStringLiteral("/Luudulieu/") + key + QLatin1Char('/');
    QString source, base, dataKind;
    if (kind.compare(QLatin1String("TCCD"), Qt::CaseInsensitive) == 0) {
        source = s.FileTCCD;
        base = folder + QStringLiteral("TCCD") + s.Niendo + QStringLiteral(".MDB");
        dataKind = QStringLiteral("TC");
    } else if (kind.compare(QLatin1String("HT"), Qt::CaseInsensitive) == 0) {
        source = s.FileHTTK;
        base = folder + QStringLiteral("HT") + s.Niendo + QStringLiteral(".MDB");
        dataKind = QStringLiteral("HTTK");
    } else {
        source = s.FileVTTS;
        base = folder + kind + QStringLiteral(".MDB");
        dataKind = QStringLiteral("VTTS");
    }
    // Falling thresholds spread the generations in age. With copies 20, 16, 3, 1 and 1 behind, 01
    // is not due (20 < 31), 02 is replaced (16 >= 15) and the rest are skipped. In an empty folder
    // the first run makes 01 and later runs fill the others.
    static const int thresholds[5] = {31, 15, 7, 4, 1};
    bool done = false;
    for (int g = 1; g <= 5; ++g)
        Saoluufile(source, base + QStringLiteral("0%1").arg(g), thresholds[g - 1], done, dataKind);
}
