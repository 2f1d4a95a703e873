#pragma once

#include "app/TableCopy.h"
#include "session/AppState.h"

#include <QSqlQuery>
#include <QVariant>

// The work tables a new or edited budget report fills, as the entry modes
// make them: the header buffers and the horizontal work table copied from
// the finance file's definitions (the vertical ones come with the work
// database), and helpers that put a report's lines into them.
namespace nscdwork {

inline bool makeTables()
{
    AppState &s = app();
    return Copycautrucbang(s.DulieuTCCD, s.DulieuHT, QStringLiteral("baocaoNSCD"), QStringLiteral("baocaoNSCDtemp"))
        && Copycautrucbang(s.DulieuTCCD, s.DulieuHT, QStringLiteral("TonghopbaocaoNSCD"),
                           QStringLiteral("TonghopbaocaoNSCDtemp"))
        && Copycautrucbang(s.DulieuTCCD, s.DulieuHT, QStringLiteral("chitietTHSNCT"), QStringLiteral("chitietTHSNCTtemp"));
}

inline bool clear()
{
    Database &w = app().DulieuHT;
    return w.exec(QStringLiteral("DELETE FROM ChitieuNSCDtemp")) && w.exec(QStringLiteral("DELETE FROM chitietTHSNCTtemp"))
        && w.exec(QStringLiteral("DELETE FROM TonghopchitietTHNSCDtemp"))
        && w.exec(QStringLiteral("DELETE FROM baocaoNSCDtemp"));
}

// A vertical work line with its settlement text (and number, left stale).
inline bool line(int stt, const QString &item, const QString &sub, const QString &text, qint64 stale = 0,
                 const QString &note = {})
{
    return app().DulieuHT.exec(QStringLiteral("INSERT INTO ChitieuNSCDtemp (ploaibc, STT, masomuc, masotieumuc, "
                                              "chitieu, StrSoquyettoan, Soquyettoan, StrSoduyetquyettoan) "
                                              "VALUES ('1',?,?,?,?,?,?,?)"),
                               {stt, item, sub, QStringLiteral("Mục ") + item, text, stale,
                                note.isNull() ? QStringLiteral("") : note});
}

// A horizontal work row (one unit) of a report.
inline bool row(const QString &table, const QString &unit, const QString &f05)
{
    return app().DulieuHT.exec(QStringLiteral("INSERT INTO %1 (tendonvibc, strf05, f05) VALUES (?, ?, 0)").arg(table),
                               {unit, f05});
}

inline qint64 count(Database &db, const QString &sql, const QVariantList &params = {})
{
    return db.scalar(sql, params).toLongLong();
}

} // namespace nscdwork
