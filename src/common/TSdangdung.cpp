#include "common/TSdangdung.h"

#include "app/AppState.h"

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

QString likePattern(const QString &part)
{
    QString p = part;
    p.replace(QLatin1Char('*'), QLatin1Char('%')).replace(QLatin1Char('?'), QLatin1Char('_'));
    return QLatin1Char('%') + p + QLatin1Char('%');
}

QString cleaned(const QString &text)
{
    QString t = text;
    t.remove(QLatin1Char('\'')).remove(QLatin1Char('"'));
    return t.simplified();
}
} // namespace

void dieukienChuoi(const QString &typed, const QString &field, const QString &field2, QString &cond,
                   QVariantList &params, int &count)
{
    const QString text = cleaned(typed);
    if (text.isEmpty())
        return;
    QStringList itemConds;
    QVariantList itemParams;
    for (const QString &rawItem : text.split(QLatin1Char(';'))) {
        QStringList tests;
        for (QString part : rawItem.split(QLatin1Char('+'))) {
            part = part.trimmed();
            bool negated = false;
            if (part.startsWith(QLatin1Char('!')) || part.startsWith(QLatin1Char('#'))) {
                negated = true;
                part = part.mid(1).trimmed();
            }
            if (part.isEmpty())
                continue;
            tests << QStringLiteral("%1 %2 ?").arg(QStringLiteral("%F%"),
                                                    negated ? QStringLiteral("NOT LIKE") : QStringLiteral("LIKE"));
            itemParams << likePattern(part);
        }
        if (!tests.isEmpty())
            itemConds << QLatin1Char('(') + tests.join(QStringLiteral(" and ")) + QLatin1Char(')');
    }
    if (itemConds.isEmpty())
        return;
    const QString whole = QLatin1Char('(') + itemConds.join(QStringLiteral(" or ")) + QLatin1Char(')');
    if (count > 0)
        cond += QStringLiteral(" and ");
    const QString f1 = dbfile::quoteIdent(field);
    if (field2.isEmpty()) {
        cond += QString(whole).replace(QStringLiteral("%F%"), f1);
        params += itemParams;
    } else {
        cond += QLatin1Char('(') + QString(whole).replace(QStringLiteral("%F%"), f1) + QStringLiteral(" or ")
                + QString(whole).replace(QStringLiteral("%F%"), dbfile::quoteIdent(field2)) + QLatin1Char(')');
        params += itemParams;
        params += itemParams;
    }
    ++count;
}

Recordset NapdsTSdangdung(const LocTSdangdung &loc)
{
    QString sql = QStringLiteral("select * from tscd where (soluong>0) ");
    QVariantList params;
    int count = 1;
    if (loc.theoPhongban && !loc.phongban.isEmpty())
        dieukienChuoi(loc.phongban, QStringLiteral("tenphongban"), {}, sql, params, count);
    if (loc.theoLoaits && !loc.loaits.isEmpty()) {
        count = 1;
        if (startsWithPositiveNumber(loc.loaits))
            dieukienChuoi(loc.loaits, QStringLiteral("sohieuts"), {}, sql, params, count);
        else
            dieukienChuoi(loc.loaits, QStringLiteral("tenloaits"), QStringLiteral("tents"), sql, params, count);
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
    s.Ketqua1 = QString::number(rs.value(QStringLiteral("id")).toLongLong());
    s.VTTSdachon = Recordset::fromQuery(s.DulieuVTTS, QStringLiteral("select * from tscd where id = ?"),
                                        {rs.value(QStringLiteral("id"))});
    s.Ketqua1 = QStringLiteral("TSCD");
    return true;
}
