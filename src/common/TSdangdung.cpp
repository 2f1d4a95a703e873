/*
 * Lists the assets in use from tscd and records the one chosen. NapdsTSdangdung adds the optional
 * filters to a fixed query through Taodieukienchuoi, the two ds functions supply the values to
 * filter by, and chonTSdangdung puts the current row of such a list into the form state.
 */
#include "common/FormState.h"
#include "common/TSdangdung.h"

#include "common/SearchCondition.h"
#include "session/AppState.h"

#include <QRegularExpression>

namespace {
// A text that begins with a number above 0 (blanks skipped).
bool startsWithPositiveNumber(const QString &text)
{
    static const QRegularExpression re(QStringLiteral("^\\s*([-+]?\\d*(?:\\.\\d*)?)"));
    bool ok = false;
    const double d = re.match(text).captured(1).toDouble(&ok);
    return ok && d > 0;
}

} // namespace

Recordset NapdsTSdangdung(const LocTSdangdung &loc)
{
    QString sql = QStringLiteral("select * from tscd where (soluong>0) ");
    QVariantList params;
    // The query already holds one condition, so counting from 1 makes the first filter start with
    // " and ".
    int count = 1;
    if (loc.theoPhongban && !loc.phongban.isEmpty())
        Taodieukienchuoi(loc.phongban, QStringLiteral("[tenphongban]"), {}, sql, count, params, false);
    if (loc.theoLoaits && !loc.loaits.isEmpty()) {
        count = 1;
        // The start of the text decides for the whole of it: "211;ban" is searched in sohieuts,
        // "ban;211" in tenloaits or tents.
        if (startsWithPositiveNumber(loc.loaits))
            Taodieukienchuoi(loc.loaits, QStringLiteral("[sohieuts]"), {}, sql, count, params, false);
        else
            Taodieukienchuoi(loc.loaits, QStringLiteral("[tenloaits]"), QStringLiteral("[tents]"), sql, count,
                             params, false);
    }
    sql += loc.theoPhongban ? QStringLiteral(" order by tenphongban, sohieuts") : QStringLiteral(" order by sohieuts");
    Recordset rs = Recordset::fromQuery(app().DulieuVTTS, sql, params);
    if (rs.recordCount() > 0)
        rs.moveLast();
    return rs;
}

Recordset dsPhongbanTSdangdung()
{
    return Recordset::fromQuery(app().DulieuVTTS,
                                QStringLiteral("select distinct tenphongban from tscd where soluong>0 order by tenphongban"));
}

Recordset dsLoaitsTSdangdung(bool theoPhongban, const QString &phongbanShown)
{
    // With the filter off or no unit shown the pattern is just "%", which lets through every row
    // whose tenphongban is not NULL. Otherwise the name is matched as a beginning.
    const QString unit = theoPhongban ? phongbanShown.trimmed() : QString();
    return Recordset::fromQuery(
        app().DulieuVTTS,
        QStringLiteral("select distinct maloaits || '  ' || tenloaits as taisandanhap, maloaits, tenloaits from tscd "
                       "where soluong>0 and tenphongban like ? order by maloaits "),
        {unit + QLatin1Char('%')});
}

bool chonTSdangdung(const Recordset &rs)
{
    AppState &s = app();
    if (rs.eof() || rs.bof())
        return false;
    forms().Ketqua1 = QString::number(rs.value(QStringLiteral("id")).toLongLong());
    // The row is read again by id into a recordset of its own, so moving rs later does not change
    // the chosen asset.
    forms().VTTSdachon = Recordset::fromQuery(s.DulieuVTTS, QStringLiteral("select * from tscd where id = ?"),
                                        {rs.value(QStringLiteral("id"))});
    forms().Ketqua1 = QStringLiteral("TSCD");
    return true;
}
