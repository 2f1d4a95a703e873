#include "TestFolder.h"

#include "platform/db/Database.h"

#include <QtTest>

// The built template databases: the tables that mark each kind of data file,
// the built-in rows of the reference file, and work tables whose layout must
// match their permanent table column for column (rows move with "select *").
class TestTemplates : public QObject {
    Q_OBJECT
private slots:
    void markingTables_data();
    void markingTables();
    void builtInRows_data();
    void builtInRows();
    void twinLayouts_data();
    void twinLayouts();
};

void TestTemplates::markingTables_data()
{
    QTest::addColumn<QString>("tmpl");
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("rows");   // -1: any number of rows
    QTest::newRow("finance chungtu") << "TCCDgoc.MDB" << "chungtu" << 0;
    QTest::newRow("finance summary rows") << "TCCDgoc.MDB" << "TonghopchitietTHNSCD" << 0;
    QTest::newRow("finance lock") << "TCCDgoc.MDB" << "khoa" << 1;
    QTest::newRow("assets cards") << "VTTSgoc.mdb" << "TSCD" << 0;
    QTest::newRow("assets history") << "VTTSgoc.mdb" << "chitietNGHM" << 0;
    QTest::newRow("assets stamp") << "VTTSgoc.mdb" << "khoa" << 1;
    QTest::newRow("reference general info") << "HTTKgoc.MDB" << "thongtinchung" << 1;
    QTest::newRow("reference sizes") << "HTTKgoc.MDB" << "size" << 0;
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
    QVERIFY2(db.hasTable(table), qPrintable(table));
    if (rows >= 0)
        QCOMPARE(db.scalar("SELECT count(*) FROM " + dbfile::quoteIdent(table)).toInt(), rows);
}

void TestTemplates::builtInRows_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<int>("count");
    // Unit-type patterns the program tests (Jet ? and * as _ and %).
    QTest::newRow("enterprise types") << "SELECT count(*) FROM loaidonvi WHERE loaidonvi LIKE 'Doanh nghi_p %'" << 3;
    QTest::newRow("administrative types") << "SELECT count(*) FROM loaidonvi WHERE loaidonvi LIKE 'C_ s_ HCSN%'" << 2;
    QTest::newRow("grassroots types") << "SELECT count(*) FROM loaidonvi WHERE loaidonvi LIKE 'C_ s_ %'" << 2;
    QTest::newRow("confederation") << "SELECT count(*) FROM loaidonvi WHERE loaidonvi LIKE 'Varonia %'" << 1;
    QTest::newRow("province office") << "SELECT count(*) FROM loaidonvi WHERE loaidonvi LIKE 'C_ quan L_L_ t_nh,%'" << 1;
    QTest::newRow("district office") << "SELECT count(*) FROM loaidonvi WHERE loaidonvi LIKE 'C_ quan L_L_ qu_n,%'" << 1;
    QTest::newRow("foreign-invested") << "SELECT count(*) FROM loaidonvi WHERE loaidonvi LIKE '%V_T%'" << 1;
    QTest::newRow("foreign-invested item 22") << "SELECT count(*) FROM loaidonvi WHERE loaidonvi LIKE '% V_T %'" << 1;
    QTest::newRow("state enterprise exact") << "SELECT count(*) FROM loaidonvi WHERE loaidonvi LIKE 'Doanh nghi_p Nh_ n__c'" << 1;
    QTest::newRow("other enterprise exact") << "SELECT count(*) FROM loaidonvi WHERE loaidonvi LIKE 'Doanh nghi_p kh_c'" << 1;
    QTest::newRow("attached unit") << "SELECT count(*) FROM loaidonvi WHERE loaidonvi LIKE '__n v_ tr_c thu_c %'" << 1;
    QTest::newRow("unit types numbered") << "SELECT count(DISTINCT matt) FROM loaidonvi WHERE matt BETWEEN 1 AND 9" << 9;
    QTest::newRow("unit blocks") << "SELECT count(*) FROM khoidonvi WHERE cothesua = 'K'" << 4;
    QTest::newRow("default funding source") << "SELECT count(*) FROM nguonkp WHERE nguonkp = 'kinh phí cđ'" << 1;
    QTest::newRow("all voucher types") << "SELECT count(*) FROM loaict WHERE loaict = '(Tất cả CT)'" << 1;
    QTest::newRow("payment orders") << "SELECT count(*) FROM loaict WHERE loaict = 'Lập phiếu UNC'" << 1;
    QTest::newRow("closing vouchers") << "SELECT count(*) FROM loaict WHERE loaict = 'Chứng từ kết chuyển'" << 1;
    QTest::newRow("settlement vouchers") << "SELECT count(*) FROM loaict WHERE loaict LIKE 'Ch_ng t_ quy_t to_n kho_n chi'" << 1;
    QTest::newRow("depreciation vouchers") << "SELECT count(*) FROM loaict WHERE loaict = 'Chứng từ tính hao mòn TSCĐ' AND chutat = 'HM'" << 1;
    QTest::newRow("dong at rate 1") << "SELECT count(*) FROM loaitien WHERE loaitien = 'Đồng Việt Nam' AND Tygia = 1000" << 1;
    QTest::newRow("provinces") << "SELECT count(DISTINCT tendonvicap2) FROM donvidutoancap2" << 63;
    QTest::newRow("province codes") << "SELECT count(DISTINCT madonvicap2) FROM donvidutoancap2" << 63;
    QTest::newRow("Hà Nội districts") << "SELECT count(*) FROM donvidutoancap2 WHERE tendonvicap2 = 'thành phố hà nội'" << 30;
    QTest::newRow("HCM districts") << "SELECT count(*) FROM donvidutoancap2 WHERE madonvicap2 = '79'" << 22;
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
    QVERIFY2(n.isValid(), qPrintable(db.lastError()));
    QCOMPARE(n.toInt(), count);
}

void TestTemplates::twinLayouts_data()
{
    QTest::addColumn<QString>("tmplA");
    QTest::addColumn<QString>("tableA");
    QTest::addColumn<QString>("tmplB");
    QTest::addColumn<QString>("tableB");
    QTest::newRow("voucher lines") << "TCCDgoc.MDB" << "chitietct" << "HTgoc.MDB" << "chitietcttemp";
    QTest::newRow("payment-order lines") << "TCCDgoc.MDB" << "chitietct" << "TCCDgoc.MDB" << "chitietUNC";
    QTest::newRow("summary lines") << "TCCDgoc.MDB" << "chitietct" << "TCCDgoc.MDB" << "tonghopchitietct";
    QTest::newRow("summary work lines") << "TCCDgoc.MDB" << "tonghopchitietct" << "HTgoc.MDB" << "tonghopchitietcttemp";
    QTest::newRow("line scratch") << "HTgoc.MDB" << "chitietcttemp" << "HTgoc.MDB" << "tempchitietct";
    QTest::newRow("payment orders") << "TCCDgoc.MDB" << "chungtu" << "TCCDgoc.MDB" << "UNC";
    QTest::newRow("own report headers") << "TCCDgoc.MDB" << "baocaoNSCD" << "TCCDgoc.MDB" << "TonghopbaocaoNSCD";
    QTest::newRow("own vertical lines") << "TCCDgoc.MDB" << "chitieuNSCD" << "TCCDgoc.MDB" << "chitieutonghopNSCD";
    QTest::newRow("own horizontal rows") << "TCCDgoc.MDB" << "chitietTHSNCT" << "TCCDgoc.MDB" << "tonghopchitietTHSNCT";
    QTest::newRow("summary books") << "TCCDgoc.MDB" << "TonghopchitietTHNSCD" << "HTgoc.MDB" << "TonghopchitietTHNSCDtemp";
    QTest::newRow("materials book") << "TCCDgoc.MDB" << "vattuHH" << "HTgoc.MDB" << "vattuHHtemp";
    QTest::newRow("asset history") << "VTTSgoc.mdb" << "chitietNGHM" << "HTgoc.MDB" << "chitietNGHMtemp";
    QTest::newRow("asset transfers") << "VTTSgoc.mdb" << "ChuyengiaoTSCD" << "HTgoc.MDB" << "ChuyengiaoTSCDtemp";
    QTest::newRow("asset repairs") << "VTTSgoc.mdb" << "SuachuaTSCD" << "HTgoc.MDB" << "suachuaTSCDtemp";
    QTest::newRow("depreciation") << "VTTSgoc.mdb" << "haomonTSCD" << "HTgoc.MDB" << "haomontscdtemp";
}

static QStringList layout(const QString &tmpl, const QString &table, QString *error)
{
    Database db;
    if (!db.open(TestFolder::templatePath(tmpl), Database::Mode::ReadOnly) || !db.hasTable(table)) {
        *error = tmpl + QLatin1Char(' ') + table + QStringLiteral(" missing");
        return {};
    }
    QStringList cols;
    for (const FieldDef &f : db.fields(table))
        cols << f.name.toLower() + QLatin1Char(' ') + f.type.toUpper();
    return cols;
}

void TestTemplates::twinLayouts()
{
    QFETCH(QString, tmplA);
    QFETCH(QString, tableA);
    QFETCH(QString, tmplB);
    QFETCH(QString, tableB);
    QString error;
    const QStringList a = layout(tmplA, tableA, &error);
    const QStringList b = layout(tmplB, tableB, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY(a.size() > 3);
    QCOMPARE(a, b);
}

QTEST_GUILESS_MAIN(TestTemplates)
#include "tst_templates.moc"
