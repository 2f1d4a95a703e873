/*
 * Decides whether a data file can be used, and brings older files up to the present structure on
 * the way. checkDataFile runs attempt, which opens, verifies and upgrades the file and then looks
 * for the tables of its kind; a failure leads to one compaction and a second attempt, a lock leads
 * to a question to the user. The upgrades are chosen by file name, the required tables by the kind
 * passed in. Errors of the helpers arrive through Noidungthongbao in app(), which is therefore
 * cleared before it is tested.
 */
#include "app/DataFileCheck.h"

#include "app/ActivityLog.h"
#include "app/DataFileRepair.h"
#include "app/DataFileTexts.h"
#include "app/DataFileUpgrade.h"
#include "app/DataSetFiles.h"
#include "app/datafiles/DataFileCopy.h"
#include "platform/db/Database.h"
#include "platform/text/Wildcard.h"
#include "session/AppState.h"
#include "session/Thongbao.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>

#include <sqlite3.h>

namespace {

// A field that must exist in a table. Only the field can be added; a missing table makes the
// attempt fail.
struct Upgrade {
    QString table;
    FieldDef field;
};

FieldDef textField(const QString &name, int size)
{
    FieldDef f;
    f.name = name;
    f.type = QStringLiteral("VARCHAR(%1)").arg(size);
    f.size = size;
    // The default is SQL text, so the empty string has to carry its own quotes.
    f.defaultValue = QStringLiteral("''");
    return f;
}

FieldDef numberField(const QString &name)
{
    FieldDef f;
    f.name = name;
    f.type = QStringLiteral("INTEGER");
    f.defaultValue = QStringLiteral("0");
    return f;
}

// The upgrades a file needs, by its name.
QList<Upgrade> upgradesFor(const QString &path)
{
    const QString p = path.toLower();
    QList<Upgrade> list;
    // The four question marks stand for the year. For example, ht2024.mdb gets ngaycapnhatchuan in
    // thongtinchung and masonsnn in phongban; a name that fits no pattern gets an empty list and
    // no new fields.
    const bool yearly = matchesPattern(p, QStringLiteral("*ht????.mdb"));
    if (matchesPattern(p, QStringLiteral("*tccd????.MDB")) || matchesPattern(p, QStringLiteral("*vtts.mdb")))
        list << Upgrade{QStringLiteral("khoa"), textField(QStringLiteral("ngaycapnhatchuan"), 8)};
    else if (yearly)
        list << Upgrade{QStringLiteral("thongtinchung"), textField(QStringLiteral("ngaycapnhatchuan"), 8)};
    if (matchesPattern(p, QStringLiteral("*vtts.mdb")))
        list << Upgrade{QStringLiteral("khoa"), textField(QStringLiteral("madulieu"), 40)};
    if (yearly)
        list << Upgrade{QStringLiteral("phongban"), textField(QStringLiteral("masonsnn"), 50)};
    if (matchesPattern(p, QStringLiteral("*tccd????.mdb")))
        list << Upgrade{QStringLiteral("chitietct"), numberField(QStringLiteral("IDnguonkinhphino"))}
             << Upgrade{QStringLiteral("chitietUNC"), numberField(QStringLiteral("IDnguonkinhphino"))};
    return list;
}

// TC and VTTS need both of their tables, while HT and HTTK are accepted with either one. An
// unknown kind is refused, whatever the file holds.
bool kindHolds(Database &db, const QString &kind)
{
    const QString k = kind.toUpper();
    if (k == QLatin1String("TC"))
        return Cobang(QStringLiteral("TonghopchitietTHNSCD"), db) && Cobang(QStringLiteral("chungtu"), db);
    if (k == QLatin1String("VTTS"))
        return Cobang(QStringLiteral("TSCD"), db) && Cobang(QStringLiteral("chitietNGHM"), db);
    if (k == QLatin1String("HT"))
        return Cobang(QStringLiteral("chitietcttemp"), db) || Cobang(QStringLiteral("TonghopchitietTHNSCDtemp"), db);
    if (k == QLatin1String("HTTK"))
        return Cobang(QStringLiteral("thongtinchung"), db) || Cobang(QStringLiteral("size"), db);
    return false;
}

// The indexes of the kind's template that a file made before them lacks,
// as statements that make them (the tables must exist in the file).
QStringList missingIndexes(Database &db, const QString &path)
{
    const QString p = path.toLower();
    QString templateName;
    if (matchesPattern(p, QStringLiteral("*tccd????.mdb")))
        templateName = QStringLiteral("/TCCDgoc.MDB");
    else if (matchesPattern(p, QStringLiteral("*vtts.mdb")))
        templateName = QStringLiteral("/VTTSgoc.mdb");
    else if (matchesPattern(QFileInfo(p).fileName(), QStringLiteral("ht????.mdb")))
        templateName = QStringLiteral("/HTTKgoc.MDB");
    const QString templatePath = app().Thumucdata + templateName;
    // Without a template there is nothing to compare with; the empty list means no index work and
    // is not an error.
    if (templateName.isEmpty() || !fileExists(templatePath))
        return {};
    Database tpl;
    if (!tpl.open(templatePath, Database::Mode::ReadOnly))
        return {};
    QStringList statements;
    // SQLite stores no sql text for the indexes it makes itself for PRIMARY KEY and UNIQUE, and
    // these cannot be created by a statement.
    QSqlQuery q = tpl.query(QStringLiteral("SELECT name, tbl_name, sql FROM sqlite_master "
                                           "WHERE type = 'index' AND sql IS NOT NULL"));
    while (q.next()) {
        const QVariant there = db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'index' "
                                                        "AND name = ?"),
                                         {q.value(0)});
        // Indexes are compared by name alone, so one of the same name over other columns counts as
        // present.
        if (there.toInt() == 0 && Cobang(q.value(1).toString(), db))
            statements << q.value(2).toString();
    }
    return statements;
}

// The result steers checkDataFile: Failed leads to a compaction and another attempt, Busy to a
// question to the user, while Refused, a file that reads well but lacks the tables of its kind,
// ends the check without a repair.
enum class Attempt { Passed, Refused, Failed, Busy };

// One attempt: open, verify, upgrade, look for the kind's tables.
Attempt attempt(const QString &path, const QString &kind, QString &errorText)
{
    errorText = QStringLiteral("Sub KiemtraMDB : Gặp lỗi khi đang mở file ") + path;
    Database db;
    if (!db.open(path, Database::Mode::ReadOnly))
        return db.lastErrorWasBusy() ? Attempt::Busy : Attempt::Failed;
    // A lock can also show up only at this first real read. The scalar is then not "ok", so the
    // busy state is asked for before the file is taken as damaged.
    if (db.scalar(QStringLiteral("PRAGMA quick_check")).toString() != QLatin1String("ok"))
        return db.lastErrorWasBusy() ? Attempt::Busy : Attempt::Failed;
    const QList<Upgrade> upgrades = upgradesFor(path);
    // All tables are looked up before the first change, so a file that lacks one is left
    // unwritten.
    for (const Upgrade &u : upgrades)
        if (!Cobang(u.table, db))
            return db.lastErrorWasBusy() ? Attempt::Busy : Attempt::Failed;
    // Tells whether db has been reopened for writing. The steps below share it, so the file is
    // reopened once at most, and a file that lacks nothing stays on the read-only connection to
    // the end.
    bool writable = false;
    for (const Upgrade &u : upgrades) {
        // Makes the upgrade repeatable: after an attempt that stopped halfway, the next one adds
        // only the fields still missing.
        if (db.hasField(u.table, u.field.name))
            continue;
        if (!writable) {
            if (!db.open(path, Database::Mode::ReadWrite))
                return db.lastErrorWasBusy() ? Attempt::Busy : Attempt::Failed;
            writable = true;
        }
        if (!db.addField(u.table, u.field))
            return db.lastErrorWasBusy() ? Attempt::Busy : Attempt::Failed;
    }
    if (matchesPattern(path.toLower(), QStringLiteral("*tccd????.mdb")) && needsMaterialsId(db)) {
        if (!writable && !db.open(path, Database::Mode::ReadWrite))
            return db.lastErrorWasBusy() ? Attempt::Busy : Attempt::Failed;
        writable = true;
        if (!addMaterialsId(db))
            return db.lastErrorWasBusy() ? Attempt::Busy : Attempt::Failed;
    }
    if (matchesPattern(path.toLower(), QStringLiteral("*vtts.mdb")) && needsDataSetIdentity(db)) {
        if (!writable && !db.open(path, Database::Mode::ReadWrite))
            return db.lastErrorWasBusy() ? Attempt::Busy : Attempt::Failed;
        writable = true;
        if (!giveDataSetIdentity(db))
            return db.lastErrorWasBusy() ? Attempt::Busy : Attempt::Failed;
    }
    const QStringList indexes = missingIndexes(db, path);
    if (!indexes.isEmpty()) {
        if (!writable && !db.open(path, Database::Mode::ReadWrite))
            return db.lastErrorWasBusy() ? Attempt::Busy : Attempt::Failed;
        writable = true;
        // A constraint error undoes only its own CREATE INDEX in SQLite and leaves the transaction
        // open, so the other indexes can still be committed together.
        Transaction tr(db);
        for (const QString &statement : indexes)
            // A unique key the older rows break is left out; the file stays usable.
            if (!db.exec(statement) && db.lastErrorCode() != SQLITE_CONSTRAINT)
                return db.lastErrorWasBusy() ? Attempt::Busy : Attempt::Failed;
        if (!tr.commit())
            return db.lastErrorWasBusy() ? Attempt::Busy : Attempt::Failed;
    }
    // Older finance files: NULL where an empty text now is ''.
    if (matchesPattern(path.toLower(), QStringLiteral("*tccd????.mdb")) && Cobang(QStringLiteral("chitietct"), db)
        && needsEmptyTexts(db)) {
        if (!writable && !db.open(path, Database::Mode::ReadWrite))
            return db.lastErrorWasBusy() ? Attempt::Busy : Attempt::Failed;
        writable = true;
        if (!storeEmptyTexts(db))
            return db.lastErrorWasBusy() ? Attempt::Busy : Attempt::Failed;
    }
    errorText = QStringLiteral("Sub KiemtraMDB : Gặp lỗi khi đang kiểm tra cấu trúc file ") + path;
    return kindHolds(db, kind) ? Attempt::Passed : Attempt::Refused;
}

} // namespace

QString busyFileText(const QString &path)
{
    return QStringLiteral("File dữ liệu ") + path + QStringLiteral(" đang được một chương trình khác sử dụng.");
}

bool askRetryBusyFile(const QString &path, const QString &context)
{
    const QString answer = Hienthongbao(
        busyFileText(path) + QLatin1Char('\n')
            + QStringLiteral("Có muốn đợi chương trình đó dùng xong rồi thử lại không ? ")
            + QStringLiteral("(Chọn 'Không' để dừng lại, file dữ liệu không bị thay đổi.)"),
        QStringLiteral("yesno"));
    // Callers read a text in this slot as an error report, so nothing of the dialog may stay in
    // it.
    app().Noidungthongbao.clear();
    // Any answer other than yes, an empty one included, counts as giving up and is logged.
    if (answer.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0)
        return true;
    Ghilog(QStringLiteral("File dang duoc chuong trinh khac su dung ") + path + QStringLiteral(" -  ") + context);
    return false;
}

// The open question is the wait; there is no timer. True means only that the file is not locked: a
// missing file, or any result of lockFree other than Busy, returns true as well.
bool waitWhileBusy(const QString &path, const QString &context)
{
    while (fileExists(path) && dbfile::lockFree(path) == dbfile::Result::Busy)
        if (!askRetryBusyFile(path, context))
            return false;
    return true;
}

DataFileState checkDataFile(const QString &path, const QString &kind, const QString &context)
{
    AppState &s = app();
    if (Timfile(path).isEmpty()) {
        s.Noidungthongbao.clear();
        return DataFileState::Unusable;
    }
    s.Noidungthongbao.clear();
    // Names that fit *goc.mdb skip this step. For the others, a text left by SuaReadonly means the
    // file could not be made writable, and the check ends before anything is opened.
    if (!matchesPattern(path, QStringLiteral("*goc.mdb"))) {
        SuaReadonly(path);
        if (!s.Noidungthongbao.isEmpty()) {
            Ghilog(s.Noidungthongbao + QStringLiteral(" -  ") + context);
            s.Noidungthongbao.clear();
            return DataFileState::ReadOnly;
        }
    }
    QString errorText;
    // The loop has no step of its own, because a retry after a lock must not use up a round. A
    // file that fails twice goes through round 1, the compaction, round 2 and then the break
    // below.
    for (int round = 1; round <= 2;) {
        switch (attempt(path, kind, errorText)) {
        case Attempt::Passed:
            return DataFileState::Usable;
        case Attempt::Refused:
            return DataFileState::Unusable;
        case Attempt::Busy:
            // Another program's lock is not damage: wait, never repair.
            if (!askRetryBusyFile(path, context))
                return DataFileState::Busy;
            continue;
        case Attempt::Failed:
            break;
        }
        if (round == 2)
            break;
        ++round;
        const dbfile::Result compacted = compactMDB(path, QStringLiteral("cosua"));
        if (compacted == dbfile::Result::Busy) {
            if (!askRetryBusyFile(path, context))
                return DataFileState::Busy;
            // The compaction did not take place, so the count goes back to 1; otherwise the next
            // failure would end the loop without a repair.
            round = 1;
            continue;
        }
        // compactMDB reports its failure through the message slot; a second attempt on the
        // unchanged file would be pointless.
        if (s.Noidungthongbao == QLatin1String("loicompact"))
            break;
    }
    Ghilog(errorText + QStringLiteral(" -  ") + context);
    // A file that reads whole, its journal rolled back as the engine would,
    // failed to be written, not to be read; so did one whose rollback could
    // not be written elsewhere either.
    const auto whole = [&](const QString &readable) {
        // The file read here may be a copy under another name, so the tables to look for are
        // chosen by the original path.
        return dataFileReadable(readable, kind) && holdsUpgradeTables(readable, path);
    };
    if (readAsTheEngine(path, whole) != EngineReading::Damaged) {
        Ghilog(QStringLiteral("Sub KiemtraMDB : Loi ghi file (dia day hoac loi ghi dia), file duoc giu nguyen ") + path
               + QStringLiteral(" -  ") + context);
        return DataFileState::WriteFailed;
    }
    return DataFileState::Unusable;
}

QString writeFailedFileText(const QString &path)
{
    return QStringLiteral("Gặp lỗi khi đang ghi vào file dữ liệu ") + path
           + QStringLiteral(" (đĩa đầy hoặc lỗi ghi đĩa). File dữ liệu được giữ nguyên (xem file log.txt).");
}

// Folds every other state into false. A caller that must tell a locked, read-only or unwritable
// file from an unusable one has to use checkDataFile.
bool KiemtraMDB(const QString &path, const QString &kind, const QString &context)
{
    return checkDataFile(path, kind, context) == DataFileState::Usable;
}

// Judges a file without upgrading or repairing it. The text in error is set only on failure, and
// error may be null.
bool dataFileReadable(const QString &path, const QString &kind, QString *error)
{
    auto fail = [error](const QString &message) {
        if (error)
            *error = message;
        return false;
    };
    if (!QFileInfo(path).isFile())
        return fail(QStringLiteral("File not found"));
    Database db;
    if (!db.open(path, Database::Mode::ReadOnly))
        return fail(db.lastError());
    // The limit is 1 GiB. The result is not looked at, since the check works without the mapping
    // too.
    db.exec(QStringLiteral("PRAGMA mmap_size = 1073741824"));   // reads the file faster
    const QString check = db.scalar(QStringLiteral("PRAGMA quick_check")).toString();
    // An empty answer means the query itself failed, so the database's error is reported;
    // otherwise the answer names the damage found.
    if (check != QLatin1String("ok"))
        return fail(check.isEmpty() ? db.lastError() : check);
    if (!kindHolds(db, kind))
        return fail(QStringLiteral("Not a data file of kind %1").arg(kind));
    return true;
}

bool holdsUpgradeTables(const QString &path, const QString &asNamed)
{
    Database db;
    if (!db.open(path, Database::Mode::ReadOnly))
        return false;
    // A name that needs no upgrades yields an empty list, so such a file passes as soon as it
    // opens.
    for (const Upgrade &u : upgradesFor(asNamed))
        if (!Cobang(u.table, db))
            return false;
    return true;
}

bool dataFileHoldsKind(Database &db, const QString &kind)
{
    return kindHolds(db, kind);
}

bool Cobang(const QString &table, Database &db)
{
    // A closed database counts as one without the table, so callers need not test for it first.
    return db.isOpen() && db.hasTable(table);
}

bool Coquery(const QString &query, Database &db)
{
    return db.isOpen() && db.hasView(query);
}

// Returns names without their folder, each followed by ";", as in "a.mdb;b.mdb;"; callers mostly
// test only whether the result is empty. Wildcards work in the last part of the path alone.
// Folders count as found too, which Laythumucbackup relies on.
QString Timfile(const QString &path)
{
    if (path.isEmpty())
        return {};
    const QFileInfo info(path);
    const QString name = info.fileName();
    // Without a wildcard the entry is looked up directly. An existing folder written with a
    // trailing slash has an empty file name and gives ";", which still counts as found.
    if (!name.contains(QLatin1Char('*')) && !name.contains(QLatin1Char('?')))
        return info.exists() ? name + QLatin1Char(';') : QString();
    const QStringList matches =
        QDir(info.path()).entryList({name}, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    QString out;
    for (const QString &m : matches)
        out += m + QLatin1Char(';');
    return out;
}
