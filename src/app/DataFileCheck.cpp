#include "app/DataFileCheck.h"

#include "app/ActivityLog.h"
#include "app/DataFileRepair.h"
#include "platform/db/Database.h"
#include "platform/text/Wildcard.h"
#include "session/AppState.h"

#include <QDir>
#include <QFileInfo>

namespace {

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
    f.defaultValue = QStringLiteral("''");
    return f;
}

// The upgrades a file needs, by its name.
QList<Upgrade> upgradesFor(const QString &path)
{
    const QString p = path.toLower();
    QList<Upgrade> list;
    const bool yearly = matchesPattern(p, QStringLiteral("*ht????.mdb"));
    if (matchesPattern(p, QStringLiteral("*tccd????.MDB")) || matchesPattern(p, QStringLiteral("*vtts.mdb")))
        list << Upgrade{QStringLiteral("khoa"), textField(QStringLiteral("ngaycapnhatchuan"), 8)};
    else if (yearly)
        list << Upgrade{QStringLiteral("thongtinchung"), textField(QStringLiteral("ngaycapnhatchuan"), 8)};
    if (yearly)
        list << Upgrade{QStringLiteral("phongban"), textField(QStringLiteral("masonsnn"), 50)};
    return list;
}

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

enum class Attempt { Passed, Refused, Failed };

// One attempt: open, verify, upgrade, look for the kind's tables.
Attempt attempt(const QString &path, const QString &kind, QString &errorText)
{
    errorText = QStringLiteral("Sub KiemtraMDB : Gặp lỗi khi đang mở file ") + path;
    Database db;
    if (!db.open(path, Database::Mode::ReadOnly)
        || db.scalar(QStringLiteral("PRAGMA quick_check")).toString() != QLatin1String("ok"))
        return Attempt::Failed;
    const QList<Upgrade> upgrades = upgradesFor(path);
    for (const Upgrade &u : upgrades)
        if (!Cobang(u.table, db))
            return Attempt::Failed;
    bool writable = false;
    for (const Upgrade &u : upgrades) {
        if (db.hasField(u.table, u.field.name))
            continue;
        if (!writable) {
            if (!db.open(path, Database::Mode::ReadWrite))
                return Attempt::Failed;
            writable = true;
        }
        if (!db.addField(u.table, u.field))
            return Attempt::Failed;
    }
    errorText = QStringLiteral("Sub KiemtraMDB : Gặp lỗi khi đang kiểm tra cấu trúc file ") + path;
    return kindHolds(db, kind) ? Attempt::Passed : Attempt::Refused;
}

} // namespace

bool KiemtraMDB(const QString &path, const QString &kind, const QString &context)
{
    AppState &s = app();
    if (Timfile(path).isEmpty()) {
        s.Noidungthongbao.clear();
        return false;
    }
    s.Noidungthongbao.clear();
    if (!matchesPattern(path, QStringLiteral("*goc.mdb"))) {
        SuaReadonly(path);
        if (!s.Noidungthongbao.isEmpty()) {
            Ghilog(s.Noidungthongbao + QStringLiteral(" -  ") + context);
            s.Noidungthongbao.clear();
            return false;
        }
    }
    QString errorText;
    for (int round = 1; round <= 2; ++round) {
        switch (attempt(path, kind, errorText)) {
        case Attempt::Passed:
            return true;
        case Attempt::Refused:
            return false;
        case Attempt::Failed:
            break;
        }
        if (round == 2)
            break;
        compactMDB(path, QStringLiteral("cosua"));
        if (s.Noidungthongbao == QLatin1String("loicompact"))
            break;
    }
    Ghilog(errorText + QStringLiteral(" -  ") + context);
    return false;
}

bool dataFileHoldsKind(Database &db, const QString &kind)
{
    return kindHolds(db, kind);
}

bool Cobang(const QString &table, Database &db)
{
    return db.isOpen() && db.hasTable(table);
}

bool Coquery(const QString &query, Database &db)
{
    return db.isOpen() && db.hasView(query);
}

QString Timfile(const QString &path)
{
    if (path.isEmpty())
        return {};
    const QFileInfo info(path);
    const QString name = info.fileName();
    if (!name.contains(QLatin1Char('*')) && !name.contains(QLatin1Char('?')))
        return info.exists() ? name + QLatin1Char(';') : QString();
    const QStringList matches =
        QDir(info.path()).entryList({name}, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    QString out;
    for (const QString &m : matches)
        out += m + QLatin1Char(';');
    return out;
}
