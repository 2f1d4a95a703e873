/*
 * Builds a horizontal summary in a temporary copy of its work table, then moves the rows back
 * numbered. tonghopNgang creates temp.ngang from the table's own definition, has the row builder
 * append rows from the input reports and chepCungloai append the stored same-type rows, and only
 * then empties the work table. The S83- and S84- books are grouped and totalled in the stage
 * before the move. B21- leaves this path early: bangTaisan orders its asset lines and the staged
 * copies together in a second temporary table. The caller must have attached tc and dm and filled
 * temp.cand.
 */
#include "budget/consolidation/TonghopNgang.h"

#include "budget/ReportTypes.h"
#include "budget/consolidation/Ghisongang.h"
#include "budget/consolidation/Gopdongdonvi.h"
#include "budget/consolidation/Taobangngang.h"
#include "platform/db/Database.h"

#include <QRegularExpression>
#include <QSqlQuery>

namespace {

// tonghopNgang creates this table as ngang, and several statements below spell temp.ngang out, so
// a new name has to be put in all of them.
const char *const kStage = "temp.ngang";

QStringList cot(Database &db, const QString &schema, const QString &table)
{
    QStringList names;
    QSqlQuery q = db.query(QStringLiteral("SELECT name FROM pragma_table_info(?, ?) ORDER BY cid"), {table, schema});
    while (q.next())
        names << q.value(0).toString();
    return names;
}

// The input type whose reports the row builder reads ("" for none).
QString dauvao(const QString &code)
{
    // B13- and B21- fall through to the empty result: B13- has only copied rows, and bangTaisan
    // reads the B20- lines of B21- itself.
    if (code == QLatin1String("B19-"))
        return QStringLiteral("B17-");
    if (code == QLatin1String("B12-"))
        return QStringLiteral("B09-");
    if (code == QLatin1String("S84-") || code == QLatin1String("S83-"))
        return code;
    return {};
}

// Numbering order of a summary's rows (the stage's id breaks ties).
QString thutu(const QString &code)
{
    // Both orders end in the stage's id, so rows with equal keys keep the order they were appended
    // in, built rows before copied ones, and the numbering has no ties.
    if (code == QLatin1String("B12-") || code == QLatin1String("B19-"))
        return QStringLiteral("tinhnganh, quanhuyen, id");
    return QStringLiteral("PloaiBC, quanhuyen, tinhnganh, id");
}

// The stored rows of same-type input reports; a row without a unit name
// takes its report's names.
bool chepCungloai(Database &work, const QString &code, const BoundQuery &phamvi, const QStringList &tableCols)
{
    // SQLite ignores the letter case of column names while QSet does not, hence the lower-case
    // copies on both sides.
    QSet<QString> source;
    for (const QString &c : cot(work, QStringLiteral("tc"), QStringLiteral("chitietTHSNCT")))
        source.insert(c.toLower());
    QStringList into, from;
    for (const QString &c : tableCols) {
        const QString l = c.toLower();
        // id is left out so that the stage gives its own, following the rows already built. A
        // column that the finance table lacks is left out too and takes the stage's default.
        if (l == QLatin1String("id") || !source.contains(l))
            continue;
        into << c;
        // The row's unit name decides for all three columns at once: a row with its own unit name
        // keeps its own office names even when those are blank.
        if (l == QLatin1String("tendonvi") || l == QLatin1String("tinhnganh") || l == QLatin1String("quanhuyen")) {
            const QString head = l == QLatin1String("tendonvi")    ? QStringLiteral("b.tendonvi")
                                 : l == QLatin1String("tinhnganh") ? QStringLiteral("b.Tendonvicap2")
                                                                   : QStringLiteral("b.Tendonvicap3");
            from << QStringLiteral("CASE WHEN r.tendonvi = '' THEN coalesce(%1, '') ELSE r.%2 END").arg(head, c);
        } else {
            from << QStringLiteral("r.") + c;
        }
    }
    // The scope is applied inside the subquery because its column names are unqualified and
    // tendonvi exists in both tables. The type condition is plain text, so the scope's values are
    // the only ones bound. An empty scope becomes 1, which takes every report of the type.
    return work.exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM tc.chitietTHSNCT r JOIN (SELECT id, tendonvi, "
                                    "Tendonvicap2, Tendonvicap3 FROM tc.baocaoNSCD WHERE %4 AND (%5)) b "
                                    "ON r.IDdonvi = b.id ORDER BY b.id, r.rowid")
                         .arg(QLatin1String(kStage), into.join(QStringLiteral(", ")), from.join(QStringLiteral(", ")),
                              dieukienMaLoai({code}), phamvi.sql.isEmpty() ? QStringLiteral("1") : phamvi.sql),
                     phamvi.values);
}

// Four statements are needed because an UPDATE reads the values a row had before it: fIA needs the
// new f22, fIB and fIIB need the new fIA and fIIA, and f48 needs both of those. With f2201 = 5,
// f22021 = 2 and the other parts 0, the first gives f22 = 7, the second fIA = 7, the third fIB = 7
// and the last f48 = 7.
bool tongSocai(Database &work)
{
    const QString t = QLatin1String(kStage);
    return work.exec(QStringLiteral("UPDATE %1 SET f01=f01011+f01012+f01021+f01022+f01023, "
                                    "f05=f05011+f05012+f05021+f05022+f05023, f11=f11011+f11012+f11021+f11022+f11023, "
                                    "f17=f18+f19+f20+f21, f22=f2201+f22021+f22022+f22023")
                         .arg(t))
           && work.exec(QStringLiteral("UPDATE %1 SET fIA=f22+f23+f2401+f2402, "
                                       "fIIA=f27+f28+f29+f30+f31+f32+f33+f34+f35")
                            .arg(t))
           && work.exec(QStringLiteral("UPDATE %1 SET fIIB=fIIA+f36+f3701+f3702+f43+f47, "
                                       "fIB=fIA+f2501+f2502+f44+f45+f46+f26")
                            .arg(t))
           && work.exec(QStringLiteral("UPDATE %1 SET f48=fIB-fIIB").arg(t));
}

// The columns a row is copied with (not id and STT) and what each takes:
// the column itself, or its new text for a twin whose number the table has.
void chepCot(const QStringList &cols, const QHash<QString, QString> &twins, QStringList &into, QStringList &from)
{
    // into and from stay parallel, one source expression for each target column. A twin is its
    // number's name with three letters in front, so strf67 is rebuilt only if the table has f67;
    // otherwise its stored text is copied.
    QSet<QString> have;
    for (const QString &c : cols)
        have.insert(c.toLower());
    for (const QString &c : cols) {
        const QString l = c.toLower();
        if (l == QLatin1String("id") || l == QLatin1String("stt"))
            continue;
        into << c;
        const auto it = twins.constFind(l);
        from << (it != twins.constEnd() && have.contains(l.mid(3)) ? it.value() : c);
    }
}

QStringList tu(const char *prefix, int from, int to)
{
    QStringList l;
    for (int i = from; i <= to; ++i)
        l << QLatin1String(prefix) + QString::number(i);
    return l;
}

// B21-: one row per asset line. The rows are many: they are put in their
// order once, in a narrow table whose row ids are their numbers, and go
// from there straight into the work table, their ids following their
// numbers; the copied rows (in the stage) are numbered with them.
bool bangTaisan(Database &work, const QString &type, const BoundQuery &phamvi, const QString &table,
                const QStringList &cols)
{
    const QStringList amounts = tu("f", 67, 74), texts = tu("strf", 67, 74);
    const QString names = QStringLiteral("tendonvi, tendonvibc, strtongthuhdtx, strtongchihdtx, ")
                          + amounts.join(QStringLiteral(", "));
    // Copied rows go into the order table with zero amounts, since their real ones are read from
    // the stage at the end. The blank columns let a text column without a twin expression still
    // resolve by its own name.
    QStringList zeros, blanks;
    for (qsizetype i = 0; i < amounts.size(); ++i) {
        zeros << QStringLiteral("0");
        blanks << QStringLiteral("'' AS ") + texts.at(i);
    }
    const qint64 copies = work.scalar(QStringLiteral("SELECT count(*) FROM temp.ngang")).toLongLong();
    // Every row in its order; src 0 the built rows, 1 the copies.
    const QString rows =
        chonDongTaisan(phamvi)
        + (copies == 0 ? QString()
                       : QStringLiteral(" UNION ALL SELECT 1, id, tendonvi, tendonvibc, strtongthuhdtx, strtongchihdtx, "
                                        "%1, id, 0 FROM temp.ngang")
                             .arg(zeros.join(QStringLiteral(", "))));
    // Rows inserted in sorted order get rn 1, 2, 3 and so on from the integer primary key. src
    // comes before t1 and t2 in the sort, so among equal names the built rows precede the copies.
    if (!work.exec(QStringLiteral("DROP TABLE IF EXISTS temp.thututaisan"))
        || !work.exec(QStringLiteral("CREATE TEMP TABLE thututaisan (rn INTEGER PRIMARY KEY, src, ref, %1)").arg(names))
        || !work.exec(QStringLiteral("INSERT INTO temp.thututaisan (src, ref, %1) SELECT src, ref, %1 FROM (%2) "
                                     "ORDER BY strtongthuhdtx COLLATE VN, tendonvi COLLATE VN, src, t1, t2")
                          .arg(names, rows),
                      phamvi.values))
        return false;
    // Ids continue above both the recorded sequence and the highest id present. If the last id
    // used was 120, the row with rn 1 gets id 121 and STT 1.
    const qint64 base = work.scalar(QStringLiteral("SELECT max(coalesce((SELECT seq FROM main.sqlite_sequence WHERE "
                                                   "lower(name) = lower(?)), 0), coalesce((SELECT max(id) FROM main.%1), 0))")
                                        .arg(table),
                                    {table})
                            .toLongLong();
    const QHash<QString, QString> twins = Ghisongang(type);
    QStringList built;
    for (const QString &t : texts)
        built << twins.value(t.toLower(), t);
    // The twin expressions are filled in by the last arg call, so a percent sign inside them
    // cannot be taken for a place marker.
    if (!work.exec(QStringLiteral("INSERT INTO main.%1 (id, STT, %2, %3) SELECT %4 + rn, rn, %2, %5 FROM "
                                  "(SELECT *, %6 FROM temp.thututaisan WHERE src = 0) ORDER BY rn")
                       .arg(table, names, texts.join(QStringLiteral(", ")))
                       .arg(base)
                       .arg(built.join(QStringLiteral(", ")), blanks.join(QStringLiteral(", ")))))
        return false;
    QStringList into, from;
    chepCot(cols, twins, into, from);
    // src = 1 is essential: ref holds a line's rowid for built rows and a stage id for copies, and
    // the two can be equal. The aliases knr and kref keep the unqualified copied columns from
    // clashing with the order table's.
    return (copies == 0
            || work.exec(QStringLiteral("INSERT INTO main.%1 (id, STT, %2) SELECT %3 + k.knr, k.knr, %4 FROM temp.ngang n "
                                        "JOIN (SELECT rn AS knr, ref AS kref FROM temp.thututaisan WHERE src = 1) k "
                                        "ON n.id = k.kref")
                             .arg(table, into.join(QStringLiteral(", ")))
                             .arg(base)
                             .arg(from.join(QStringLiteral(", ")))))
           && work.exec(QStringLiteral("DROP TABLE temp.thututaisan")) && work.exec(QStringLiteral("DROP TABLE temp.ngang"));
}

} // namespace

bool tonghopNgang(Database &work, const QString &type, const BoundQuery &phamvi, const QString &table, QString &error)
{
    const QString code = maLoai(type).toUpper();
    const bool book = code == QLatin1String("S84-") || code == QLatin1String("S83-");
    const QStringList cols = cot(work, QStringLiteral("main"), table);
    QStringList amounts;
    for (const QString &c : cols) {
        const QString l = c.toLower();
        if (l.startsWith(QLatin1Char('f')) || l == QLatin1String("chikddv"))
            amounts << l;
    }
    // Only the text up to the first bracket is replaced, so the stage keeps the columns, defaults
    // and id rule of the work table.
    QString ddl = work.tableSql(table);
    ddl.replace(QRegularExpression(QStringLiteral("^\\s*CREATE\\s+TABLE\\s+[^(]*\\("),
                                   QRegularExpression::CaseInsensitiveOption),
                QStringLiteral("CREATE TEMP TABLE ngang ("));
    // A message already set by the row builder is kept; otherwise the connection's last error is
    // used.
    auto fail = [&]() {
        if (error.isEmpty())
            error = work.lastError();
        return false;
    };
    if (cols.isEmpty() || !work.exec(QStringLiteral("DROP TABLE IF EXISTS temp.ngang")) || !work.exec(ddl))
        return fail();
    const QString input = dauvao(code);
    if (!input.isEmpty() && !Taobangngang(work, input, phamvi, QLatin1String(kStage), amounts, error))
        return fail();
    if (!book && !chepCungloai(work, code, phamvi, cols))
        return fail();
    if (!work.exec(QStringLiteral("DELETE FROM main.") + table))
        return fail();
    // This has to come before the test for an empty stage, because the built rows of B21- are
    // never put there.
    if (code == QLatin1String("B21-"))
        return bangTaisan(work, type, phamvi, table, cols) || fail();
    // No row: the summary stays empty.
    if (!work.scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM temp.ngang)")).toBool())
        return work.exec(QStringLiteral("DROP TABLE temp.ngang")) || fail();
    // Totals come after the grouping, so that they are worked out from the parts of the merged
    // rows.
    if (book && (!Gopdongdonvi(work, QLatin1String(kStage), QStringLiteral("dm.phongban")) || !tongSocai(work)))
        return fail();
    // Numbered and given their text twins on the way into the work table.
    QStringList into, from;
    chepCot(cols, Ghisongang(type), into, from);
    const QString order = thutu(code);
    // The window and the insert use the same order, so STT and the new ids rise together.
    return (work.exec(QStringLiteral("INSERT INTO main.%1 (%2, STT) SELECT %3, row_number() OVER (ORDER BY %4) "
                                     "FROM temp.ngang ORDER BY %4")
                          .arg(table, into.join(QStringLiteral(", ")), from.join(QStringLiteral(", ")), order))
            && work.exec(QStringLiteral("DROP TABLE temp.ngang")))
           || fail();
}
