#pragma once

// Data files with known contents for the backup and restore tests.

#include "TestFolder.h"
#include "platform/db/Database.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRandomGenerator>
#include <QtTest>

namespace backuptest {

inline QByteArray sha(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Adds vouchers of a year (with some text so the file spans many pages) and
// sets the change stamp.
inline bool addVouchers(const QString &path, int count, const QString &stamp, const QString &year = "2026")
{
    Database db;
    if (!db.open(path))
        return false;
    Transaction t(db);
    const QString pad(300, QLatin1Char('x'));
    for (int i = 0; i < count; ++i)
        if (!db.exec("INSERT INTO chungtu (soct, ngayctchuan, noidunggiaodich) VALUES (?, ?, ?)",
                     {i, year + "0115", pad}))
            return false;
    if (!stamp.isNull() && !db.exec("UPDATE khoa SET ngaycapnhatchuan = ?", {stamp}))
        return false;
    return t.commit();
}

// A finance file from the template with vouchers and a stamp.
inline bool makeFinance(const TestFolder &folder, const QString &path, int vouchers, const QString &stamp,
                        const QString &year = "2026")
{
    return folder.copyTemplate("TCCDgoc.MDB", path) && addVouchers(path, vouchers, stamp, year);
}

inline qint64 vouchers(const QString &path)
{
    Database db;
    if (!db.open(path, Database::Mode::ReadOnly))
        return -1;
    return db.scalar("SELECT count(*) FROM chungtu").toLongLong();
}

// Damages: random page in the middle, cut to half, emptied, text, or the
// fixed-assets template under this name.
inline bool damage(const TestFolder &folder, const QString &path, const QString &how)
{
    QFile f(path);
    if (how == "wrongkind")
        return folder.copyTemplate("VTTSgoc.mdb", path);
    if (how == "text") {
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        f.write("Day khong phai la file du lieu.\n");
        return true;
    }
    if (!f.open(QIODevice::ReadWrite))
        return false;
    const qint64 size = f.size();
    if (how == "truncated")
        return f.resize(size / 2);
    if (how == "empty")
        return f.resize(0);
    QByteArray noise(4096, 0);
    QRandomGenerator gen(42);
    for (char &c : noise)
        c = char(gen.bounded(256));
    f.seek((size / 2) / 4096 * 4096);
    return f.write(noise) == noise.size();
}

inline void addDamageRows()
{
    QTest::addColumn<QString>("how");
    for (const char *how : {"midpage", "truncated", "empty", "text", "wrongkind"})
        QTest::newRow(how) << QString::fromLatin1(how);
}

} // namespace backuptest
