/*
 * Prepares the paths and files a run needs, working on the shared AppState throughout.
 * initRunState fills in the local defaults, readSettingsFiles may then switch the active data set
 * to the one saved in sysmem, and checkAndOpenDataSet checks, repairs and opens what the paths
 * name, so they have to run in that order. "Local" paths lie in the program's data folder, while
 * FileTCCD, FileHTTK and FileVTTS name the active set, which may be elsewhere. A step that cannot
 * go on calls requestProgramEnd and returns false.
 */
#include "app/Startup.h"

#include "app/DataFileCheck.h"
#include "app/DataFileRepair.h"
#include "app/DataSetFiles.h"
#include "app/OpenDataSet.h"
#include "app/SettingsFiles.h"
#include "app/WorkFile.h"
#include "common/DateText.h"
#include "session/AppState.h"
#include "session/Thongbao.h"

#include <QDate>
#include <QFileInfo>

namespace {

void setLocalPaths()
{
    // Both names contain Niendo, so this must run again after each change of year: 2024 gives
    // TCCD2024.MDB and HT2024.MDB.
    AppState &s = app();
    s.FileTCCDlocal = s.Thumucdata + QStringLiteral("/TCCD") + s.Niendo + QStringLiteral(".MDB");
    s.FileHTTKlocal = s.Thumucdata + QStringLiteral("/HT") + s.Niendo + QStringLiteral(".MDB");
}

// Folder, reference file and fixed-assets file follow the finance file.
void deriveDataSetPaths()
{
    AppState &s = app();
    // The folder is set first because the FileVTTS path is built from it.
    s.Thumucdulieu = dataFolderOf(s.FileTCCD);
    s.FileHTTK = referenceFileOf(s.FileTCCD);
    s.FileVTTS = s.Thumucdulieu + QStringLiteral("/VTTS.MDB");
}

void useLocalDataSet()
{
    // Copies the local paths as they stand, so setLocalPaths has to have run for the current year.
    AppState &s = app();
    s.FileTCCD = s.FileTCCDlocal;
    s.FileHTTK = s.FileHTTKlocal;
    s.FileVTTS = s.FileVTTSlocal;
    s.Thumucdulieu = s.Thumucdata;
}

// Rewrites sysmem with the local data set of the calendar year.
void rewriteSysmemWithDefaults()
{
    AppState &s = app();
    // The order matters: the year shapes the local paths, these become the active ones, and only
    // then is the result saved.
    s.Niendo = QString::number(QDate::currentDate().year());
    setLocalPaths();
    useLocalDataSet();
    // A single blank stands for a map without entries; backupMapTarget trims it and finds nothing.
    s.Dsthumucbackup = QStringLiteral(" ");
    writeSysmem(s.FileTCCD, s.Dsthumucbackup, s.Niendo);
}

bool activeIsLocal()
{
    return sameFileName(app().FileTCCD, app().FileTCCDlocal);
}

// A local file that reads damaged (or is missing) is replaced by its
// template; a busy one ends the start-up (the user chose to stop); a
// read-only one, or one whose upgrade could not be written, is kept as it is
// (the next start with room upgrades it).
bool checkOrRepairLocal(const QString &path, const QString &kind, const QString &firstRun,
                        const QString &checkContext, const QString &repairContext)
{
    switch (checkDataFile(path, kind, checkContext)) {
    case DataFileState::Busy:
        requestProgramEnd(0);
        return false;
    case DataFileState::Unusable:
        // The outcome of the repair is not looked at here; the return value below depends only on
        // whether an end of the program has been requested by then.
        Khoiphuctudbgoc(path, kind, firstRun, repairContext);
        break;
    case DataFileState::WriteFailed:
        Hienthongbao(writeFailedFileText(path), QStringLiteral("ok"));
        break;
    case DataFileState::Usable:
    case DataFileState::ReadOnly:
        break;
    }
    return !app().endRequested;
}

QString cannotGoOnMessage()
{
    AppState &s = app();
    QString text = QStringLiteral("Gặp lỗi khi đang ") + QStringLiteral("mở các file dữ liệu ") + QLatin1Char('\n')
                   + QStringLiteral(" Chương trình không thể tiếp tục được !");
    // The reason is added only when the data folder turns out not to be writable; otherwise the
    // general text stands alone.
    const QString problem = folderWriteProblem(s.Thumucdata);
    if (!problem.isEmpty())
        text += QLatin1Char('\n') + QStringLiteral("Không ghi được vào thư mục dữ liệu (") + problem + QLatin1Char(')');
    return text;
}

} // namespace

void initRunState()
{
    AppState &s = app();
    s.Chisotam = 0;
    loadMonthNames();
    s.Thumucchuongtrinh = programFolder();
    // Niendo and Thumucdata must be set before setLocalPaths, and FileVTTSlocal before
    // useLocalDataSet, which copies it.
    s.Niendo = QString::number(QDate::currentDate().year());
    s.Thumucdata = s.Thumucchuongtrinh + QStringLiteral("/data");
    s.FileHT = s.Thumucdata + QStringLiteral("/HT.MDB");
    s.FileVTTSlocal = s.Thumucdata + QStringLiteral("/VTTS.MDB");
    s.FileTCCDgoc = s.Thumucdata + QStringLiteral("/TCCDgoc.MDB");
    setLocalPaths();
    useLocalDataSet();
    s.Tenbangchungtu = QStringLiteral("chungtu");
    s.Tenbangchitiet = QStringLiteral("chitietct");
    s.Dangmonap = s.DangmoTSCD = s.DangmoNSCD = s.Dangmosodudaunam = s.Dangmovattu = s.Dangmohopthoai = false;
}

void warnIfReportFolderMissing()
{
    const QString folder = app().Thumucchuongtrinh + QStringLiteral("/report");
    // An ordinary file named report also counts as missing.
    if (QFileInfo(folder).isDir())
        return;
    Hienthongbao(QStringLiteral("Không tìm thấy thư mục Report, việc in ấn sẽ bị lỗi,cần copy toàn bộ thư mục ")
                     + QStringLiteral("'Report' trong đĩa chương trình gốc vào thư mục chứa phần mềm này là :")
                     + QLatin1Char('\n') + app().Thumucchuongtrinh,
                 QStringLiteral("ok"));
}

void readSettingsFiles()
{
    AppState &s = app();
    const QList<QStringList> lines = readSettingsFile(sysmemPath(), 1);
    // A missing or empty file gives an empty list here, which fails the size test and leads to the
    // defaults.
    const QStringList values = lines.value(0);
    if (values.size() >= 3 && sysmemConsistent(values.at(0), values.at(2))) {
        s.FileTCCD = values.at(0);
        s.Dsthumucbackup = values.at(1);
        s.Niendo = values.at(2);
        // The year is taken over before the local paths are rebuilt, so these follow the saved
        // data set's year and not the calendar's.
        setLocalPaths();
        deriveDataSetPaths();
    } else {
        rewriteSysmemWithDefaults();
    }
    // Runs after both branches, when FileTCCD has its final value for this step.
    syncRecentFilesAtStartup(s.FileTCCD);
}

bool checkAndOpenDataSet()
{
    AppState &s = app();
    // A second program on this program folder would share its work tables.
    // Their lock lives in the data folder: without that folder the work
    // database's own check tells what to copy there.
    bool workLocked = false;
    // Called again before each step that may replace local files, because without a data folder it
    // lets the start-up go on unlocked. Once the lock is held, workLocked makes later calls return
    // true at once.
    const auto lockWorkTables = [&] {
        QString busy;
        if (workLocked || !QFileInfo(s.Thumucdata).isDir())
            return true;
        // This is an assignment: it records that the lock is held and returns true.
        if (takeWorkFileLock(s.Thumucdata, &busy))
            return workLocked = true;
        Hienthongbao(busy, QStringLiteral("ok"));
        requestProgramEnd(0);
        return false;
    };
    if (!lockWorkTables())
        return false;
    bool localVerified = false;
    // The loop is left only by a return. A pass that cannot use the active set switches to the
    // local set of the calendar year and goes round again; if opening fails on that second pass
    // too, the program ends.
    for (int fallbacks = 0;; ++fallbacks) {
        // Nothing of the data set is checked or repaired while a restore holds it.
        if (!takeDataSetMark(QFileInfo(s.FileTCCD).absolutePath(),
                             QStringLiteral("(Chọn 'Không' để kết thúc chương trình.)"))) {
            requestProgramEnd(0);
            return false;
        }
        // Must be worked out before the work database is replaced, because the copy creates
        // FileHT. It is "landau" only when both FileHT and the local VTTS file are missing.
        const QString firstRun =
            (!fileExists(s.FileHT) && !fileExists(s.FileVTTSlocal)) ? QStringLiteral("landau") : QString();

        // Work database: replaced by its template when damaged or too large.
        QString state;
        switch (checkDataFile(s.FileHT, QStringLiteral("HT"), QStringLiteral("SubMain, kiem tra HT local"))) {
        case DataFileState::Busy:
            requestProgramEnd(0);
            return false;
        case DataFileState::Usable:
            // A work file kept is checked whole, not only quickly.
            state = QFileInfo(s.FileHT).size() >= 1000000 ? QStringLiteral("copyHTgoc")
                    : workFileWhole(s.FileHT)            ? QStringLiteral("coHTtot")
                                                         : QStringLiteral("HongHTlocal");
            break;
        // Kept whatever its size, and without the whole check.
        case DataFileState::ReadOnly:
            state = QStringLiteral("coHTtot");
            break;
        case DataFileState::WriteFailed:   // work tables only: the template serves
        case DataFileState::Unusable:
            state = QStringLiteral("HongHTlocal");
            break;
        }
        if (state != QLatin1String("coHTtot")) {
            const QString tpl = templatePath(QStringLiteral("HT"));
            // A missing template matters only for a damaged file. One that is merely too large
            // ("copyHTgoc") stays in use and the start-up goes on.
            if (fileExists(tpl)) {
                if (!lockWorkTables())
                    return false;
                // The copy must wait until nobody uses the old file; giving up the wait ends the
                // program.
                if (!waitWhileBusy(s.FileHT, QStringLiteral("Sub Main, thay HT local"))) {
                    requestProgramEnd(0);
                    return false;
                }
                Copyxoafile(tpl, s.FileHT, QStringLiteral("copy"),
                            QStringLiteral("Sub Main, copy file goc thanh file hien hanh"));
            } else if (state == QLatin1String("HongHTlocal")) {
                Hienthongbao(QStringLiteral("Không tìm thấy file gốc ") + tpl + QLatin1Char('\n')
                                 + QStringLiteral("Cần copy file này từ đĩa CD gốc vào thư mục ") + s.Thumucdata
                                 + QStringLiteral(" và chạy lại chương trình!"),
                             QStringLiteral("ok"));
                requestProgramEnd(0);
                return false;
            }
        }

        if (!lockWorkTables())
            return false;
        // The local reference file is checked on every pass, even when the active data set lies in
        // another folder.
        if (!checkOrRepairLocal(s.FileHTTKlocal, QStringLiteral("HTTK"), firstRun,
                                QStringLiteral("SubMain, kiem tra HT tham khao local"),
                                QStringLiteral("SubMain,hong HT tham khao local")))
            return false;

        // The local finance and VTTS files are checked at most once per start, so a second pass
        // after a failed opening does not repeat this.
        if (activeIsLocal() && !localVerified) {
            if (!checkOrRepairLocal(s.FileTCCDlocal, QStringLiteral("TC"), firstRun,
                                    QStringLiteral("SubMain, kiem tra DB tai chinh local"),
                                    QStringLiteral("Submain,Hong DB tai chinh local"))
                || !checkOrRepairLocal(s.FileVTTSlocal, QStringLiteral("VTTS"), firstRun,
                                       QStringLiteral("SubMain, kiem tra DB VTTS local"),
                                       QStringLiteral("SubMain,Hong DB VTTS local")))
                return false;
            localVerified = true;
        }

        bool fallBack = false;
        if (!activeIsLocal()) {
            struct Check {
                QString path;
                const char *kind, *context;
            };
            const Check checks[] = {{s.FileHTTK, "HTTK", "SubMain, kiem tra HT tham khao active"},
                                    {s.FileTCCD, "TC", "SubMain, kiem tra DB tai chinh active"},
                                    {s.FileVTTS, "VTTS", "SubMain, kiem tra DB VTTS active"}};
            bool ok = true, busy = false;
            // A busy file ends the loop at once, while an unusable one lets the remaining files be
            // checked, so each file with a failed upgrade gets its own message.
            for (const Check &c : checks) {
                const DataFileState st =
                    checkDataFile(c.path, QLatin1String(c.kind), QLatin1String(c.context));
                busy = busy || st == DataFileState::Busy;
                // A file whose upgrade could not be written is whole: told, and the set stays.
                if (st == DataFileState::WriteFailed)
                    Hienthongbao(writeFailedFileText(c.path), QStringLiteral("ok"));
                // The trailing "&& ok" keeps an earlier failure: if the first file is unusable and
                // the next two are usable, ok stays false.
                ok = (st == DataFileState::Usable || st == DataFileState::ReadOnly
                      || st == DataFileState::WriteFailed)
                     && ok;
                if (busy)
                    break;
            }
            if (busy) {
                requestProgramEnd(0);
                return false;
            }
            if (!ok) {
                const QString answer = Hienthongbao(
                    QStringLiteral("Không mở được các file dữ liệu trong thư mục ") + s.Thumucdulieu + QLatin1Char('.')
                        + QLatin1Char('\n') + QStringLiteral("Có đồng ý dùng các file dữ liệu trong thư mục ")
                        + s.Thumucdata + QStringLiteral(" không ?"),
                    QStringLiteral("yesno"));
                // Only "no" ends the program; any other answer accepts the local data set.
                if (answer.compare(QLatin1String("no"), Qt::CaseInsensitive) == 0) {
                    requestProgramEnd(0);
                    return false;
                }
                fallBack = true;
            }
        }

        // After an agreed fallback nothing is opened in this pass, since the paths still name the
        // rejected set.
        if (!fallBack) {
            if (Mofiledulieu())
                return true;
            // Reached when opening failed. On the first pass (fallbacks 0) control drops to the
            // switch below; from 1 on there is nothing left to fall back to.
            if (fallbacks >= 1) {
                Hienthongbao(cannotGoOnMessage(), QStringLiteral("ok"));
                requestProgramEnd(0);
                return false;
            }
        }
        // Moves the active paths to the local set and saves them in sysmem; the recent list
        // follows, as it needs the new FileTCCD.
        rewriteSysmemWithDefaults();
        syncRecentFilesAtStartup(s.FileTCCD);
    }
}
