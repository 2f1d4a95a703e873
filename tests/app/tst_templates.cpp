/*
 * Checks the template databases as files, without starting the program. Each test function takes
 * one data row at a time, opens the template it names read-only and keeps the connection only for
 * that row, so rows do not depend on each other or on their order. Three of the tests look into a
 * single template for tables, row counts and query results. The fourth, copies, turns two tables
 * into lists of text through layout() and compares the lists, so that a column changed in one
 * table but not in its counterpart shows up as a differing line.
 */
#include "TestFolder.h"

#include "platform/db/Database.h"

#include <QtTest>

#include <sqlite3.h>

// The built template databases: the tables that mark each kind of data file,
// the tables the code opens in each, the built-in rows of the reference file,
// and the tables made with the columns of another table.
class TestTemplates : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls the slot ending in _data first, then the slot of the same name once for each
    // row it added.
    void markingTables_data();
    void markingTables();
    void codeTables_data();
    void codeTables();
    void builtInRows_data();
    void builtInRows();
    void copies_data();
    void copies();
};

void TestTemplates::markingTables_data()
{
    QTest::addColumn<QString>("tmpl");
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("rows");   // -1: any number of rows
    // A count of 0 asks for more than the table being there: the template must also ship it empty.
    QTest::newRow("finance chungtu") << "TCCDgoc.MDB" << "chungtu" << 0;
    QTest::newRow("finance summary rows") << "TCCDgoc.MDB" << "TonghopchitietTHNSCD" << 0;
    // The tables with a count of 1 must come with exactly one row. An UPDATE without a WHERE, as
    // the start-up write tests run on khoa, would change nothing in an empty table.
    QTest::newRow("finance lock") << "TCCDgoc.MDB" << "khoa" << 1;
    QTest::newRow("assets cards") << "VTTSgoc.mdb" << "TSCD" << 0;
    QTest::newRow("assets history") << "VTTSgoc.mdb" << "chitietNGHM" << 0;
    QTest::newRow("assets stamp") << "VTTSgoc.mdb" << "khoa" << 1;
    QTest::newRow("reference general info") << "HTTKgoc.MDB" << "thongtinchung" << 1;
    QTest::newRow("reference sizes") << "HTTKgoc.MDB" << "size" << 1;
    QTest::newRow("reference units") << "HTTKgoc.MDB" << "phongban" << 0;
    QTest::newRow("work voucher lines") << "HTgoc.MDB" << "chitietcttemp" << 0;
    QTest::newRow("work summary rows") << "HTgoc.MDB" << "TonghopchitietTHNSCDtemp" << 0;
}

void TestTemplates::markingTables()
{
    QFETCH(QString, tmpl);
    QFETCH(QString, table);
    QFETCH(int, rows);
    Database db;
    QVERIFY(db.open(TestFolder::templatePath(tmpl), Database::Mode::ReadOnly));
    // Checked before counting, because a failed query would give an invalid value that toInt turns
    // into 0, the very count many rows expect.
    QVERIFY2(db.hasTable(table), qPrintable(table));
    // The table name is part of the SQL text, as a name cannot be bound as a parameter, hence the
    // quoting.
    if (rows >= 0)
        QCOMPARE(db.scalar("SELECT count(*) FROM " + dbfile::quoteIdent(table)).toInt(), rows);
}

void TestTemplates::codeTables_data()
{
    QTest::addColumn<QString>("tmpl");
    QTest::addColumn<QStringList>("tables");
    // The tables src/ names in each kind of file, found by a search for every
    // table name of the templates.
    QTest::newRow("finance") << "TCCDgoc.MDB"
                             << QStringList{"khoa", "chungtu", "chitietct", "UNC", "chitietUNC",
                                            "tonghopchitietct", "sodudaunam", "vattuHH", "vattuHHdaunam",
                                            "tonghopvattuHH", "baocaoNSCD", "chitieuNSCD", "TonghopchitietTHNSCD"};
    QTest::newRow("reference") << "HTTKgoc.MDB"
                               << QStringList{"thongtinchung", "size", "nguoidung", "taikhoan", "loaits",
                                              "loaivattu", "nguonkp", "loaidoituong", "chutat", "khoidonvi",
                                              "loaidonvi", "loaict", "loaitien", "MLNSCD", "MLNSNN", "loaikhoan",
                                              "doituong", "phongban", "nganhang", "qhetaikhoan", "donvidutoancap2"};
    QTest::newRow("fixed assets") << "VTTSgoc.mdb" << QStringList{"khoa", "TSCD", "chitietNGHM"};
    QTest::newRow("work") << "HTgoc.MDB" << QStringList{"chitietcttemp", "TonghopchitietTHNSCDtemp"};
}

void TestTemplates::codeTables()
{
    QFETCH(QString, tmpl);
    QFETCH(QStringList, tables);
    Database db;
    QVERIFY(db.open(TestFolder::templatePath(tmpl), Database::Mode::ReadOnly));
    // Only presence is checked, so further tables in a template do no harm. The first missing
    // table ends the row, with its name as the message.
    for (const QString &t : tables)
        QVERIFY2(db.hasTable(t), qPrintable(t));
}

void TestTemplates::builtInRows_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<int>("count");
    // Unit-type patterns the program tests (Jet ? and * as _ and %).
    QTest::newRow("enterprise types") << "SELECT count(*) FROM loaidonvi WHERE loaidonvi LIKE 'Doanh nghi_p %'" << 3;
    // Each _ matches exactly one character, whichever accented letter it is. This needs the
    // accented letters stored as single characters, not as a base letter followed by a combining
    // mark.
    QTest::newRow("administrative types") << "SELECT count(*) FROM loaidonvi WHERE loaidonvi LIKE 'C_ s_ HCSN%'" << 2;
    // This pattern covers everything the HCSN pattern above matches. Both counts being 2 means
    // that no type starting this way lies outside HCSN.
    QTest::newRow("grassroots types") << "SELECT count(*) FROM loaidonvi WHERE loaidonvi LIKE 'C_ s_ %'" << 2;
    QTest::newRow("confederation") << "SELECT count(*) FROM loaidonvi WHERE loaidonvi LIKE 'Varonia %'" << 1;
    QTest::newRow("province office") << "SELECT count(*) FROM loaidonvi WHERE loaidonvi LIKE 'C_ quan L_L_ t_nh,%'" << 1;
    QTest::newRow("district office") << "SELECT count(*) FROM loaidonvi WHERE loaidonvi LIKE 'C_ quan L_L_ qu_n,%'" << 1;
    QTest::newRow("foreign-invested") << "SELECT count(*) FROM loaidonvi WHERE loaidonvi LIKE '%V_T%'" << 1;
    // Narrower than the pattern above, as it wants a space on both sides of the three letters.
    // With both counts at 1, the two patterns find the same row.
    QTest::newRow("foreign-invested item 22") << "SELECT count(*) FROM loaidonvi WHERE loaidonvi LIKE '% V_T %'" << 1;
    // Without a % the pattern must cover the whole name. This row and the next are two of the 3
    // enterprise types counted first, which leaves one with a longer or different name.
    QTest::newRow("state enterprise exact") << "SELECT count(*) FROM loaidonvi WHERE loaidonvi LIKE 'Doanh nghi_p Nh_ n__c'" << 1;
    QTest::newRow("other enterprise exact") << "SELECT count(*) FROM loaidonvi WHERE loaidonvi LIKE 'Doanh nghi_p kh_c'" << 1;
    QTest::newRow("attached unit") << "SELECT count(*) FROM loaidonvi WHERE loaidonvi LIKE '__n v_ tr_c thu_c %'" << 1;
    // Nine different whole numbers from 1 to 9 leave no gap. A number used twice would not raise
    // the count, so repeats are not caught here.
    QTest::newRow("unit types numbered") << "SELECT count(DISTINCT matt) FROM loaidonvi WHERE matt BETWEEN 1 AND 9" << 9;
    QTest::newRow("unit blocks") << "SELECT count(*) FROM khoidonvi WHERE cothesua = 'K'" << 4;
    QTest::newRow("default funding source") << "SELECT count(*) FROM nguonkp WHERE nguonkp = 'kinh phí cđ'" << 1;
    QTest::newRow("all voucher types") << "SELECT count(*) FROM loaict WHERE loaict = '(Tất cả CT)'" << 1;
    QTest::newRow("payment orders") << "SELECT count(*) FROM loaict WHERE loaict = 'Lập phiếu UNC'" << 1;
    QTest::newRow("closing vouchers") << "SELECT count(*) FROM loaict WHERE loaict = 'Chứng từ kết chuyển'" << 1;
    QTest::newRow("settlement vouchers") << "SELECT count(*) FROM loaict WHERE loaict LIKE 'Ch_ng t_ quy_t to_n kho_n chi'" << 1;
    QTest::newRow("depreciation vouchers") << "SELECT count(*) FROM loaict WHERE loaict = 'Chứng từ tính hao mòn TSCĐ' AND chutat = 'HM'" << 1;
    QTest::newRow("dong at rate 1") << "SELECT count(*) FROM loaitien WHERE loaitien = 'Đồng Việt Nam' AND Tygia = 1000" << 1;
    // The province is repeated on the rows of its districts, so only DISTINCT counts provinces.
    // The next row expects the same 63 for the codes.
    QTest::newRow("provinces") << "SELECT count(DISTINCT tendonvicap2) FROM donvidutoancap2" << 63;
    QTest::newRow("province codes") << "SELECT count(DISTINCT madonvicap2) FROM donvidutoancap2" << 63;
    // The = comparison is case-sensitive in SQLite by default, so the name has to be stored in
    // lower case just as written here.
    QTest::newRow("Hà Nội districts") << "SELECT count(*) FROM donvidutoancap2 WHERE tendonvicap2 = 'thành phố hà nội'" << 30;
    QTest::newRow("HCM districts") << "SELECT count(*) FROM donvidutoancap2 WHERE madonvicap2 = '79'" << 22;
    // The inner query lists each pair of province and district code that occurs more than once, so
    // 0 means no repeats. Two rows with the same pair would give 1, while one district code under
    // two provinces is accepted. Rows without a district code are left out, since GROUP BY puts
    // NULLs together and would report them as repeats.
    QTest::newRow("district codes unique") << "SELECT count(*) FROM (SELECT madonvicap2, madonvicap3 FROM donvidutoancap2 "
                                              "WHERE madonvicap3 IS NOT NULL GROUP BY 1, 2 HAVING count(*) > 1)" << 0;
    QTest::newRow("no users") << "SELECT count(*) FROM nguoidung" << 0;
}

void TestTemplates::builtInRows()
{
    QFETCH(QString, sql);
    QFETCH(int, count);
    Database db;
    QVERIFY(db.open(TestFolder::templatePath(QStringLiteral("HTTKgoc.MDB")), Database::Mode::ReadOnly));
    const QVariant n = db.scalar(sql);
    // A failed query must not pass as a count: its invalid value would convert to 0, which the
    // rows for unique district codes and for no users expect.
    QVERIFY2(n.isValid(), qPrintable(db.lastError()));
    QCOMPARE(n.toInt(), count);
}

void TestTemplates::copies_data()
{
    QTest::addColumn<QString>("tmplA");
    QTest::addColumn<QString>("tableA");
    QTest::addColumn<QString>("tmplB");
    QTest::addColumn<QString>("tableB");
    QTest::addColumn<QStringList>("extra");   // columns only the second table has
    QTest::addColumn<bool>("indexes");        // the second has the first's indexes
    const QString tc = "TCCDgoc.MDB", ht = "HTgoc.MDB", ts = "VTTSgoc.mdb";
    QTest::newRow("payment orders") << tc << "chungtu" << tc << "UNC" << QStringList{} << true;
    QTest::newRow("payment-order lines") << tc << "chitietct" << tc << "chitietUNC" << QStringList{} << true;
    QTest::newRow("summary lines") << tc << "chitietct" << tc << "tonghopchitietct" << QStringList{} << true;
    QTest::newRow("voucher work lines") << tc << "chitietct" << ht << "chitietcttemp" << QStringList{} << true;
    // The first table here is itself compared with chitietct two rows above, so a new column in
    // chitietct has to reach the whole chain.
    QTest::newRow("summary work lines") << tc << "tonghopchitietct" << ht << "tonghopchitietcttemp" << QStringList{} << true;
    QTest::newRow("line scratch") << ht << "chitietcttemp" << ht << "tempchitietct" << QStringList{} << true;
    QTest::newRow("own report headers") << tc << "baocaoNSCD" << tc << "TonghopbaocaoNSCD" << QStringList{} << true;
    QTest::newRow("own vertical lines") << tc << "chitieuNSCD" << tc << "chitieutonghopNSCD" << QStringList{} << true;
    QTest::newRow("own horizontal rows") << tc << "chitietTHSNCT" << tc << "tonghopchitietTHSNCT" << QStringList{} << true;
    // The two named columns are dropped from the second table before comparing. A further column
    // there that is not listed still fails the row.
    QTest::newRow("summary books") << tc << "chitietTHSNCT" << tc << "TonghopchitietTHNSCD"
                                   << QStringList{"delaidonvi", "trichlapquy"} << true;
    // Here the summary book is the first table, so its two additional columns must be in the work
    // table as well.
    QTest::newRow("summary book work rows") << tc << "TonghopchitietTHNSCD" << ht << "TonghopchitietTHNSCDtemp"
                                            << QStringList{} << true;
    // The work table adds columns of its own and its indexes are not compared.
    QTest::newRow("report work lines") << tc << "chitieuNSCD" << ht << "ChitieuNSCDtemp"
                                       << QStringList{"id", "chitieu", "loaidonvi", "n1", "n2", "n3"} << false;
    QTest::newRow("materials book") << tc << "vattuHH" << ht << "vattuHHtemp" << QStringList{} << true;
    QTest::newRow("lock stamp") << tc << "khoa" << ts << "khoa" << QStringList{} << true;
    QTest::newRow("asset history") << ts << "chitietNGHM" << ht << "chitietNGHMtemp" << QStringList{} << true;
    QTest::newRow("asset transfers") << ts << "ChuyengiaoTSCD" << ht << "ChuyengiaoTSCDtemp" << QStringList{} << true;
    QTest::newRow("asset repairs") << ts << "SuachuaTSCD" << ht << "suachuaTSCDtemp" << QStringList{} << true;
    QTest::newRow("depreciation") << ts << "haomonTSCD" << ht << "haomontscdtemp" << QStringList{} << true;
}

namespace {
// Columns as "name type collation flags default", extra columns left out;
// indexes as "name: fields", named after `as`.
struct Layout {
    // The columns stay in table order, so a column in another position counts as a difference. The
    // indexes are sorted, so the order in which they were made does not.
    QStringList columns, indexes;
};

// Appends to error instead of replacing it, so when both tables of a pair are missing, both are
// named.
Layout layout(const QString &tmpl, const QString &table, const QStringList &extra, const QString &as,
              QString *error)
{
    Database db;
    if (!db.open(TestFolder::templatePath(tmpl), Database::Mode::ReadOnly) || !db.hasTable(table)) {
        *error += tmpl + QLatin1Char(' ') + table + QStringLiteral(" missing. ");
        // Two empty layouts would compare equal, so the caller has to look at error before it
        // compares.
        return {};
    }
    Layout l;
    for (const FieldDef &f : db.fields(table)) {
        if (extra.contains(f.name, Qt::CaseInsensitive))
            continue;
        const char *type = nullptr, *collation = nullptr;
        int notNull = 0, key = 0, autoinc = 0;
        // Asks SQLite itself for the declared type, collation and key flags. The text behind type
        // and collation belongs to SQLite, so it is copied into strings right below.
        sqlite3_table_column_metadata(db.handle(), "main", table.toUtf8(), f.name.toUtf8(), &type, &collation,
                                      &notNull, &key, &autoinc);
        // The three flags stand together as digits: a NOT NULL key column without autoincrement
        // reads 110. The default value goes in last, so a percent sign in it cannot be taken for a
        // placeholder.
        l.columns << QStringLiteral("%1 %2 %3 %4%5%6 %7")
                         .arg(f.name.toLower(), QString::fromUtf8(type).toUpper(), QString::fromUtf8(collation))
                         .arg(notNull).arg(key).arg(autoinc)
                         .arg(f.defaultValue);
    }
    for (const IndexDef &i : db.indexes(table)) {
        QString name = i.name;
        // Swaps the table's name at the front for the common one, so that copies can match. With
        // as set to UNC, an index chungtu_soct becomes UNC_soct, in lower case below. An index
        // without that prefix keeps its name and must be called the same in both tables.
        if (name.startsWith(table + QLatin1Char('_'), Qt::CaseInsensitive))
            name = as + name.mid(table.size());
        // The fields keep their order within the index, so an index on the same fields in another
        // order is a difference, as is a missing unique.
        l.indexes << name.toLower() + QStringLiteral(": ") + i.fields.join(QLatin1Char(','))
                         + (i.unique ? QStringLiteral(" unique") : QString());
    }
    l.indexes.sort();
    return l;
}
} // namespace

void TestTemplates::copies()
{
    QFETCH(QString, tmplA);
    QFETCH(QString, tableA);
    QFETCH(QString, tmplB);
    QFETCH(QString, tableB);
    QFETCH(QStringList, extra);
    QFETCH(bool, indexes);
    QString error;
    // Both layouts name their indexes after the second table. No columns are left out of the
    // first, so everything it has must also be in the second.
    const Layout a = layout(tmplA, tableA, {}, tableB, &error);
    const Layout b = layout(tmplB, tableB, extra, tableB, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // Guards against two nearly empty column lists that would agree without proving anything.
    QVERIFY(a.columns.size() > 2);
    QCOMPARE(b.columns, a.columns);
    if (indexes)
        QCOMPARE(b.indexes, a.indexes);
}

// Provides a main with a QCoreApplication, so these tests run without a display.
QTEST_GUILESS_MAIN(TestTemplates)
#include "tst_templates.moc"
