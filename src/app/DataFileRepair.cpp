/*
 * Puts good data files in the place of damaged, missing or outdated ones and keeps what was there
 * before. Khoiphuctudbgoc works from a template and Thaydulieu from a chosen copy; both wait until
 * no other program holds the file, check the replacement apart from it and overwrite it last, so
 * an early failure leaves it as it was. Copyxoafile does the copies and deletions that need a log
 * line, with a context naming the caller. Results also travel through the session state:
 * Noidungthongbao holds a message or failure word, Timthay a completed replacement.
 */
#include "app/DataFileRepair.h"

#include "app/ActivityLog.h"
#include "app/DataFileCheck.h"
#include "app/DataFileUpgrade.h"
#include "app/DataSetFiles.h"
#include "platform/db/Database.h"
#include "platform/os/FileFlush.h"
#include "session/AppState.h"
#include "session/Thongbao.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>


QString templatePath(const QString &kind)
{
    const QString k = kind.toUpper();
    QString name;
    if (k == QLatin1String("HT")) name = QStringLiteral("HTgoc.MDB");
    else if (k == QLatin1String("HTTK")) name = QStringLiteral("HTTKgoc.MDB");
    else if (k == QLatin1String("TC")) name = QStringLiteral("TCCDgoc.MDB");
    else if (k == QLatin1String("VTTS")) name = QStringLiteral("VTTSgoc.mdb");
    else return {};
    return app().Thumucchuongtrinh + QStringLiteral("/data/") + name;
}

namespace {
bool isWritableFile(const QString &path)
{
    // Looks at the owner's write bit, the same bit SuaReadonly turns on; it does not tell whether
    // the folder lets a file be written or removed.
    return QFile::permissions(path) & QFileDevice::WriteOwner;
}

} // namespace

QString datedCopyName(const QString &path, const QString &dateFormat)
{
    const QString base = path + QDate::currentDate().toString(dateFormat);
    QString name = base;
    // The first copy has no number, so counting starts at 2: with base and base_2 taken, n = 3
    // gives base_3. The name is not reserved, so the caller has to create the file straight away.
    for (int n = 2; QFileInfo::exists(name); ++n)
        name = base + QStringLiteral("_%1").arg(n);
    return name;
}

SetAsideResult setAsideFiles(QList<SetAsideFile> &files, const QString &dateFormat)
{
    // The first pass copies and deletes no original. If the third copy fails, the copies of the
    // first two are removed and the folder is as it was before the call.
    for (int i = 0; i < files.size(); ++i) {
        SetAsideFile &f = files[i];
        f.kept = datedCopyName(f.path, dateFormat);
        if (!Copyxoafile(f.path, f.kept, QStringLiteral("copy"), f.copyContext)) {
            for (int j = 0; j < i; ++j)
                QFile::remove(files[j].kept);
            return SetAsideResult::CopyFailed;
        }
    }
    // Deletion starts once every file has its copy. If the second of three cannot be deleted, the
    // first stays deleted with its copy kept, while the second and third stay and lose theirs. A
    // copy whose original is gone is not removed, since it is then the one left.
    for (int i = 0; i < files.size(); ++i) {
        SetAsideFile &f = files[i];
        // A file that is already gone counts as deleted, although Copyxoafile returns false for a
        // missing source and logs it.
        f.deleted = Copyxoafile(f.path, QString(), QStringLiteral("xoa"), f.deleteContext)
                    || !QFileInfo::exists(f.path);
        if (f.deleted)
            continue;
        // The files still in place need no copy.
        for (int j = i; j < files.size(); ++j)
            if (QFileInfo::exists(files[j].path))
                QFile::remove(files[j].kept);
        return SetAsideResult::DeleteFailed;
    }
    return SetAsideResult::Done;
}

bool Copyxoafile(const QString &source, const QString &target, const QString &mode, const QString &context)
{
    bool ok = false;
    if (mode.compare(QLatin1String("copy"), Qt::CaseInsensitive) == 0) {
        ok = QFileInfo(source).isFile() && copyOver(source, target);
    } else if (mode.compare(QLatin1String("xoa"), Qt::CaseInsensitive) == 0) {
        // The write bit is tested first because some systems let a read-only file be deleted when
        // its folder is writable.
        ok = QFileInfo(source).isFile() && isWritableFile(source) && QFile::remove(source);
    } else {
        // Any other mode does nothing and returns true, without a log line.
        return true;
    }
    if (!ok)
        Ghilog(QStringLiteral("Co loi khi dang copy file tu ") + source + QStringLiteral(" den ") + target
               + QStringLiteral(" -  ") + context);
    return ok;
}

void SuaReadonly(const QString &path)
{
    // A missing file is no failure here: nothing is shown.
    if (Timfile(path).isEmpty())
        return;
    const QFileDevice::Permissions perms = QFile::permissions(path);
    // The bit is added to the permissions already there, and nothing is written when it is set.
    bool ok = (perms & QFileDevice::WriteOwner) || QFile::setPermissions(path, perms | QFileDevice::WriteOwner);
    // The owner's bit is not enough: this user and the folder (the journal)
    // must be writable too.
    const QString problem = writeProblemOf(path);
    if (ok && problem.isEmpty())
        return;
    Hienthongbao(QStringLiteral("Gặp lỗi khi đang sửa tính chất Readonly của file ") + path.trimmed()
                     + (problem.isEmpty() ? QString() : QStringLiteral("\n(") + problem + QLatin1Char(')')),
                 QStringLiteral("ok"));
}

bool Khoiphuctudbgoc(const QString &path, const QString &kind, const QString &flag, const QString &context)
{
    AppState &s = app();
    // The wait comes before the safety copy, so a refusal by the user leaves neither a copy nor a
    // change behind.
    if (!waitWhileBusy(path, context))
        return false;
    // Stays empty when there was no file to keep; the closing message uses this to tell a missing
    // file from a damaged one.
    QString damagedCopy;
    if (!Timfile(path).isEmpty()) {
        damagedCopy = datedCopyName(path);
        if (!Copyxoafile(path, damagedCopy,
                         QStringLiteral("copy"),
                         QStringLiteral("Sub Khoiphuctudbgoc, copy luu file hong -  ") + context)) {
            Hienthongbao(QStringLiteral("Không lưu được bản sao của file dữ liệu bị lỗi ") + path
                             + QStringLiteral(", file chưa được thay thế."),
                         QStringLiteral("ok"));
            return false;
        }
    }
    const QString tpl = templatePath(kind);
    // The template is checked before it goes over the data file. On failure the program is asked
    // to end, yet control still returns to the caller with false; the damaged file is in place and
    // its dated copy stays.
    if (!KiemtraMDB(tpl, kind,
                    QStringLiteral("Sub KhoiphuctuDBgoc, kiem tra file goc ") + kind + QStringLiteral("-  ") + context)) {
        Hienthongbao(QStringLiteral("file gốc ") + tpl + QStringLiteral(" đã bị hỏng.") + QLatin1Char('\n')
                         + QStringLiteral("Cần copy lại file này từ đĩa gốc !"),
                     QStringLiteral("ok"));
        Ghilog(QStringLiteral("Hong file goc ") + tpl + QStringLiteral(" -  ") + context);
        requestProgramEnd(0);
        return false;
    }
    // No journal of the damaged file stays to be rolled into the new one.
    if (!copyOver(tpl, path, true)) {
        Ghilog(QStringLiteral("Co loi khi dang copy file tu ") + tpl + QStringLiteral(" den ") + path
               + QStringLiteral(" -  Sub Khoiphuctudbgoc, copy tao file moi tu file goc -  ") + context);
        return false;
    }
    // The write bit has to be on before the identity is written below. A failure is shown to the
    // user but does not change the result.
    SuaReadonly(path);
    // An assets file made here carries its identity from the start, so that
    // every copy of it is this data set; a failed write leaves it to the next check.
    if (kind.compare(QLatin1String("VTTS"), Qt::CaseInsensitive) == 0) {
        Database db;
        if (db.open(path, Database::Mode::ReadWrite) && needsDataSetIdentity(db) && !giveDataSetIdentity(db))
            Ghilog(QStringLiteral("Chua ghi duoc ma du lieu vao file ") + path + QStringLiteral(" -  ") + context);
    }
    // With "landau" the new file is no loss to report: the notice, the log line and the clearing
    // of Noidungthongbao are all skipped.
    if (flag.compare(QLatin1String("landau"), Qt::CaseInsensitive) == 0)
        return true;
    const QString what = damagedCopy.isEmpty()
                             ? QStringLiteral("Không tìm thấy file dữ liệu đang dùng ") + path + QLatin1Char('.')
                             : QStringLiteral("File dữ liệu đang dùng ") + path + QStringLiteral(" đã bị lỗi.");
    Hienthongbao(what + QLatin1Char('\n') + QStringLiteral("Cần sử dụng chức năng 'Khôi phục file ...' ")
                     + QStringLiteral("trong thực đơn 'Quản lý các file dữ liệu tài chính' để khôi phục lại dữ liệu. "),
                 QStringLiteral("ok"));
    Ghilog(QStringLiteral("Thong bao mat du lieu file ") + path + QStringLiteral(" -  ") + context);
    // Emptied after the notices, so that a caller reading Noidungthongbao after success finds no
    // message of the repair in it.
    s.Noidungthongbao.clear();
    return true;
}

ReplaceResult Thaydulieu(const QString &current, const QString &chosen, const QString &kind, const QString &savePath)
{
    QString why;
    // This read-only check comes first because KiemtraMDB may upgrade or compact what it is given,
    // and the chosen copy must not change.
    if (!dataFileReadable(chosen, kind, &why)) {
        Ghilog(QStringLiteral("Sub Thaydulieu, kiem tra file du lieu cu : ") + chosen + QStringLiteral(" : ") + why);
        return ReplaceResult::BadCopy;
    }
    // The chosen copy, under the current file's name, is checked and brought
    // up to date apart: the copy itself stays as it is.
    QTemporaryDir stage;
    // The staged file takes the current file's name because the upgrade checks depend on how a
    // file is named.
    const QString staged = stage.path() + QLatin1Char('/') + QFileInfo(current).fileName();
    if (!stage.isValid() || !copyOver(chosen, staged)) {
        Ghilog(QStringLiteral("Co loi khi dang copy file tu ") + chosen + QStringLiteral(" den ") + staged
               + QStringLiteral(" -  Sub Thaydulieu, kiem tra file du lieu cu"));
        return ReplaceResult::WriteFailed;
    }
    // A copy made before assets files carried an identity is this data set: it keeps the current one.
    const QString identity = kind.compare(QLatin1String("VTTS"), Qt::CaseInsensitive) == 0 && dataSetIdentityOf(staged).isEmpty()
                                 ? dataSetIdentityOf(current)
                                 : QString();
    // The identity above is read before this check, since the check may give the staged file a new
    // one. When it fails, the untouched chosen copy decides the result: if it holds the tables the
    // upgrades need, the fault was in writing.
    if (!KiemtraMDB(staged, kind, QStringLiteral("Sub Thaydulieu, kiem tra file du lieu cu")))
        return holdsUpgradeTables(chosen, staged) ? ReplaceResult::WriteFailed : ReplaceResult::BadCopy;
    // With an empty identity this writes nothing and returns true, as for kinds other than VTTS or
    // a copy that carries its own.
    if (!takeDataSetIdentity(staged, identity))
        return ReplaceResult::WriteFailed;
    if (!waitWhileBusy(current, QStringLiteral("Sub Thaydulieu, file dang dung")))
        return ReplaceResult::Busy;
    QString keepAs = savePath;
    // A damaged current file never takes the place of the copy kept before.
    if (!keepAs.isEmpty() && QFileInfo::exists(keepAs) && QFileInfo::exists(current)
        && !dataFileReadable(current, kind))
        keepAs = datedCopyName(current);
    // Without a savePath no copy is kept. With one, a missing current file ends in WriteFailed,
    // because Copyxoafile needs a source.
    if (!keepAs.isEmpty()
        && !Copyxoafile(current, keepAs, QStringLiteral("copy"),
                        QStringLiteral("Sub thay du lieu, copy luu file dang dung voi duoi TMP")))
        return ReplaceResult::WriteFailed;
    // Tells two failures of copyOver apart. If it stays false, the current file was not replaced:
    // WriteFailed. If true, the new content is in place but may not be on the disk: the kept file
    // is copied back, giving WriteFailed, or Unflushed when there is none or that copy fails too.
    bool replaced = false;
    if (!copyOver(staged, current, true, &replaced)) {
        Ghilog(QStringLiteral("Co loi khi dang copy file tu ") + staged + QStringLiteral(" den ") + current
               + QStringLiteral(" -  Sub thay du lieu, copy file cu thanh file hien hanh"));
        // Replaced but not known to be on the disk: the kept file goes back.
        if (replaced
            && (keepAs.isEmpty()
                || !Copyxoafile(keepAs, current, QStringLiteral("copy"),
                                QStringLiteral("Sub thay du lieu, tra lai file dang dung tu file luu"))))
            return ReplaceResult::Unflushed;
        return ReplaceResult::WriteFailed;
    }
    app().Timthay = true;
    return ReplaceResult::Replaced;
}

dbfile::Result compactMDB(const QString &path, const QString &mode)
{
    Q_UNUSED(mode);   // SQLite has no separate repair: compaction rebuilds the file
    AppState &s = app();
    // Cleared first, so a "loicompact" found after the call belongs to this file.
    s.Noidungthongbao.clear();
    QFile::remove(path + QStringLiteral("TMP"));
    // The program goes on with its data set: its databases close, its mark stays.
    for (Database *db : {&s.DulieuTCCD, &s.DulieuHTTK, &s.DulieuHTTKlocal, &s.DulieuVTTS, &s.DulieuHT})
        db->close();
    QString error;
    const dbfile::Result result = dbfile::compact(path, &error);
    if (result != dbfile::Result::Ok) {
        Ghilog(QStringLiteral("Sub compactMDB : Khong compact duoc file ") + path + QStringLiteral(" : ") + error);
        s.Noidungthongbao = QStringLiteral("loicompact");
    }
    // The databases stay closed on success and on failure alike; the caller has to reopen them.
    return result;
}
