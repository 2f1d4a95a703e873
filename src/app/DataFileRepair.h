#pragma once

#include "platform/db/Database.h"

#include <QList>
#include <QString>

// The template of a kind ("HT", "HTTK", "TC", "VTTS"), or "" for another word.
QString templatePath(const QString &kind);

// Puts the kind's template in the place of a damaged or missing data file,
// keeping the damaged file under path + "ddmmyy" (a later copy of the same
// day gets a suffix and never overwrites an earlier one). Does not touch the
// file when its safety copy fails or while another program holds it locked.
// Ends the program when the template itself fails its check. True when the
// file was replaced.
bool Khoiphuctudbgoc(const QString &path, const QString &kind, const QString &flag, const QString &context);

// Replaces a data file by a chosen copy after checking the copy, keeping the
// current file at savePath first when one is given. The copy is checked and
// upgraded (KiemtraMDB) under the current file's name in a folder of its
// own, so the current file receives it up to date and the chosen copy is
// left as it is. Sets Timthay only when the file really was replaced; never
// replaces a file another program holds locked. A current file that fails
// the check never goes over an existing kept copy: it is kept under its
// dated name instead. Unless Replaced, the current file is as it was.
enum class ReplaceResult {
    Replaced,
    BadCopy,       // the chosen copy fails the check
    Busy,          // another program holds the current file
    WriteFailed,   // a write or flush failed (a full disk, a disk error)
    Unflushed,     // the current file holds the copy, but its flush failed and the file was not put back
};
ReplaceResult Thaydulieu(const QString &current, const QString &chosen, const QString &kind, const QString &savePath);

// path + today's date as dateFormat ("ddMMyy": six digits, as a repair
// names its kept copy; the year switch gives "ddMMyyyy"), or with "_2",
// "_3"... when a file of that name exists.
QString datedCopyName(const QString &path, const QString &dateFormat = QStringLiteral("ddMMyy"));

// A damaged data file to be set aside, with the log contexts of the copy
// and the deletion.
struct SetAsideFile {
    QString path, copyContext, deleteContext;
    QString kept;           // its dated copy, once made
    bool deleted = false;
};
enum class SetAsideResult {
    Done,           // every file kept under its dated name and deleted
    CopyFailed,     // a copy could not be written: the copies made are removed, every file stays
    DeleteFailed,   // a file could not be deleted: it and the files after it stay, their copies removed
};
// Keeps each file under path + today's date as dateFormat (never over an
// earlier copy), then deletes them, in their order, once all are kept.
SetAsideResult setAsideFiles(QList<SetAsideFile> &files, const QString &dateFormat);

// Compacts a file in place under the engine's lock (a temporary file
// path + "TMP" left by an earlier version is removed). Closes the five
// databases first. Leaves "loicompact" in Noidungthongbao
// on failure, with the original file untouched; Busy when another program
// held it locked.
dbfile::Result compactMDB(const QString &path, const QString &mode);

// Makes a file writable; on failure shows and leaves the message in
// Noidungthongbao.
void SuaReadonly(const QString &path);

// "copy": source over target (written beside it, then renamed over it);
// "xoa": deletes the source unless it is read-only. Failures are logged.
bool Copyxoafile(const QString &source, const QString &target, const QString &mode, const QString &context);
