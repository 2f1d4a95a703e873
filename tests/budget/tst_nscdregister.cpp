/*
 * Exercises the budget report code against a small seeded data set, with Qt Test calling the slots
 * in declaration order. One fixture holds the databases for the whole run, and every test reaches
 * them through app(), so the seeded ids and texts are the basis of the expected values further
 * down. Expected lists are mostly joined into one comma-separated string, which checks membership
 * and order together. Order between tests matters too: typeList empties the TonghopbaocaoNSCD
 * table, so registerTexts and lines, which read it, have to run earlier.
 */
#include "DataSetFixture.h"

#include "budget/NSCDModes.h"
#include "budget/NSCDRegister.h"
#include "budget/NSCDWorkTables.h"
#include "budget/ReportGrids.h"
#include "budget/ReportTypes.h"
#include "session/AppState.h"

#include <QSqlQuery>
#include <QtTest>

// Lets a whole RegisterFilter travel through QVariant, which addColumn and QFETCH need in the
// filter test. The macro has to stand at global scope, outside any namespace.
Q_DECLARE_METATYPE(RegisterFilter)

// The budget report register: types, layouts and grids, the register and
// filter queries, the lines of a report, the type list and the profile.
class TestNSCDRegister : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs initTestCase once before the tests and cleanupTestCase once after them. A slot
    // ending in _data fills the table for the slot of the same name, which then runs once per row.
    void initTestCase();
    void cleanupTestCase();
    void layouts_data();
    void layouts();
    void typeSlots();
    void filter_data();
    void filter();
    void registerTexts();
    void lines_data();
    void lines();
    void typeList();
    void profile();
    void modes_data();
    void modes();

private:
    // Runs q on DulieuTCCD and gives one result column as texts, in the order the query returns
    // them.
    static QStringList column(const BoundQuery &q, int col);
    // Owned by this class: created in initTestCase and deleted in cleanupTestCase.
    DataSetFixture *m_data = nullptr;
};

namespace {
// Turns a code such as B07- into the full type text. Seed rows and expectations both go through
// it, so the tests depend on the codes and not on the wording of the names.
QString ten(const char *code)
{
    return tenLoaiTheoMa(QString::fromLatin1(code));
}
} // namespace

// Seeds two databases: DulieuTCCD gets the reports and their lines, DulieuHTTK the chart, the
// asset type and the unit's own profile. The callback returns false at the first statement that
// fails. Taoquerynscd is called only once the fixture has proved valid.
void TestNSCDRegister::initTestCase()
{
    m_data = new DataSetFixture(QStringLiteral("dulieu"), [] {
        AppState &s = app();
        struct H {
            int id;
            const char *code, *period, *unit, *type, *block, *cap2, *cap3;
            int temp;
        };
        // Each row serves particular tests. Ids 4 and 5 run against the order of their types
        // (B14-, B12-), so sorting by id and sorting by type give different lists. Id 3 is the one
        // with a non-zero IDphongban, an apostrophe in its unit name and Tỉnh Y; id 2 differs from
        // 1 and 3 only in the last character of its type code.
        const H rows[] = {
            {1, "B07-", "Cả năm", "CĐ Trường A", "Cơ sở HCSN TW", "Giáo dục", "Tỉnh X", "Huyện 1", 0},
            {2, "B07b", "Cả năm", "CĐ Công ty B", "Doanh nghiệp khác", "Sản xuất", "Tỉnh X", "Huyện 2", 0},
            {3, "B07-", "Quý I", "CĐ Nhà O'Brien", "Doanh nghiệp khác", "Sản xuất", "Tỉnh Y", "Huyện 3", 1111},
            {4, "B14-", "Cả năm", "CĐ Trường A", "Cơ sở HCSN TW", "Giáo dục", "Tỉnh X", "Huyện 1", 0},
            {5, "B12-", "Cả năm", "LĐLĐ Huyện 1", "Cơ quan LĐLĐ quận", "", "Tỉnh X", "", 0},
            {6, "B20-", "Cả năm", "CĐ Trường A", "Cơ sở HCSN TW", "Giáo dục", "Tỉnh X", "Huyện 1", 0},
        };
        for (const H &h : rows)
            if (!DataSetFixture::run(s.DulieuTCCD,
                                     QStringLiteral("insert into baocaoNSCD (id, loaibaocao, kybaocao, tendonvi, "
                                                    "loaidonvi, khoidonvi, tendonvicap2, tendonvicap3, IDphongban) "
                                                    "values (?,?,?,?,?,?,?,?,?)"),
                                     {h.id, ten(h.code), QString::fromUtf8(h.period), QString::fromUtf8(h.unit),
                                      QString::fromUtf8(h.type), QString::fromUtf8(h.block),
                                      QString::fromUtf8(h.cap2), QString::fromUtf8(h.cap3), h.temp}))
                return false;
        // Item 99/00 is left out of the chart on purpose, because report 1 gets a line with that
        // code to show what an unknown item looks like.
        const char *chart[][4] = {{"01", "00", "Số CĐCS", "1"}, {"22", "00", "Thu KPCĐ", "1"},
                                  {"22", "01", "Thu KPCĐ HCSN", "1"}};
        // Clears the chart first, so that the three rows above are its entire content.
        if (!DataSetFixture::run(s.DulieuHTTK, QStringLiteral("delete from MLNSCD")))
            return false;
        for (auto &c : chart)
            if (!DataSetFixture::run(s.DulieuHTTK,
                                     QStringLiteral("insert into MLNSCD (muc, tieumuc, chitieu, ploaibc) values (?,?,?,?)"),
                                     {c[0], c[1], QString::fromUtf8(c[2]), c[3]}))
                return false;
        // The && chain stops at the first failed statement. Lines of report 1 go in with STT 2
        // before STT 1, so insertion order cannot pass for STT order. Report 4 gets a row called
        // other, which must not turn up among those of report 5. In TonghopchitietTHNSCD the codes
        // 01, 02 carry the names Z, Y, so sorting by code and by name give opposite results.
        // Diadanh is set to NULL for the profile test.
        return DataSetFixture::run(s.DulieuHTTK,
                                   QStringLiteral("insert into loaits (maloaits, tenloaits, donvitinh) values "
                                                  "('211', 'Nhà cửa', 'cái')"))
               && DataSetFixture::run(s.DulieuTCCD,
                                      QStringLiteral("insert into chitieuNSCD (IDdonvi, ploaibc, STT, masomuc, "
                                                     "masotieumuc, StrSoquyettoan) values (1,'1',2,'22','00','5.000'),"
                                                     "(1,'1',1,'01','00','3'),(1,'1',3,'22','01','2.000'),"
                                                     "(1,'1',4,'99','00','lost'),(6,'',1,'211','cái','1')"))
               && DataSetFixture::run(s.DulieuTCCD,
                                      QStringLiteral("insert into chitietTHSNCT (IDdonvi, STT, tendonvibc) values "
                                                     "(5, 1, 'ĐV 1'), (5, 2, 'ĐV 2'), (4, 1, 'other')"))
               && DataSetFixture::run(s.DulieuTCCD,
                                      QStringLiteral("insert into TonghopbaocaoNSCD (id, loaibaocao, kybaocao) "
                                                     "values (1, ?, 'Cả năm'), (2, ?, 'Quý I')"),
                                      {ten("S84-"), ten("B08-")})
               && DataSetFixture::run(s.DulieuTCCD,
                                      QStringLiteral("insert into TonghopchitietTHNSCD (IDdonvi, tendonvi, tinhnganh) "
                                                     "values (1,'02','Y'), (1,'01','Z')"))
               && DataSetFixture::run(s.DulieuHTTK,
                                      QStringLiteral("update thongtinchung set Tendonvi = 'LĐLĐ Tỉnh X', "
                                                     "Loaidonvi = 'Cơ quan LĐLĐ tỉnh', Diadanh = NULL"));
    });
    QVERIFY(m_data->isValid());
    AppState &s = app();
    QVERIFY(Taoquerynscd(s.DulieuTCCD, s.DulieuHT, s.FileTCCD, s.FileHTTK));
}

void TestNSCDRegister::cleanupTestCase()
{
    delete m_data;
}

QStringList TestNSCDRegister::column(const BoundQuery &q, int col)
{
    QStringList out;
    QSqlQuery r = app().DulieuTCCD.query(q.sql, q.values);
    // A failed query gives a marker text instead of an empty list, so it cannot be mistaken for a
    // query that found nothing.
    if (!r.isActive())
        return {QStringLiteral("<error>")};
    while (r.next())
        out << r.value(col).toString();
    return out;
}

// Each row ties a type to its layout, its grid and the column indexes to hide. The fourth
// character of a code counts: B08- and B08c share a grid, but only B08- hides column 8.
void TestNSCDRegister::layouts_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QString>("grid");
    QTest::addColumn<QList<int>>("hidden");
    const struct {
        const char *code, *layout, *grid;
        QList<int> hidden;
    } rows[] = {
        {"B05-", "doc", "DBGridkhoanchi", {}},          {"B07-", "doc", "DBGridquyettoan", {}},
        {"B07b", "doc", "DBGridquyettoan", {}},         {"B08b", "doc", "DBGridquyettoan", {5, 6}},
        {"B25-", "doc", "DBGridquyettoan", {}},         {"B08-", "doc", "DBGridtonghopquyettoan", {8}},
        {"B08c", "doc", "DBGridtonghopquyettoan", {}},  {"B09-", "doc", "DBGridquyettoanDVSN", {}},
        {"B17-", "doc", "DBGridquyettoanDVSN", {}},     {"B14-", "doc", "DBGriddutoan", {}},
        {"B15b", "doc", "DBGriddutoan", {5}},           {"B15-", "doc", "DBGridtonghopdutoan", {8}},
        {"B15c", "doc", "DBGridtonghopdutoan", {}},     {"B20-", "doc", "DBGridTSCDdoc", {}},
        {"B12-", "ngang", "DBGridchitietSNCT", {}},     {"B19-", "ngang", "DBGridchitietSNCT", {}},
        {"B13-", "ngang", "DBGridchitietDN", {}},       {"B21-", "ngang", "DBGridchitietTSCD", {}},
        {"S84-", "ngang", "DBGridsotonghopQTNSCD", {}}, {"S83-", "ngang", "DBGridsotonghopQTNSCD", {}},
    };
    // Qt Test stores a streamed const char * as a QString, which is why the layout and grid
    // columns are declared with that type.
    for (const auto &r : rows)
        QTest::newRow(r.code) << ten(r.code) << r.layout << r.grid << r.hidden;
    // The text after the code is not a real type name, so the row shows that the code at the start
    // decides, in either case.
    QTest::newRow("lower case b12-") << QStringLiteral("b12-tổng hợp") << "ngang" << "DBGridchitietSNCT" << QList<int>{};
    // An empty type still has a layout, doc, but no grid.
    QTest::newRow("empty") << QString() << "doc" << "" << QList<int>{};
}

void TestNSCDRegister::layouts()
{
    QFETCH(QString, type);
    QFETCH(QString, layout);
    QFETCH(QString, grid);
    QFETCH(QList<int>, hidden);
    QCOMPARE(Kieubaocao(type), layout);
    const GridChoice c = Hienluoibaocao(type);
    QCOMPARE(c.grid, grid);
    QCOMPARE(c.hidden, hidden);
    // Without a grid name there is no definition to look up. Otherwise laLuoiNgang, which judges
    // by grid, has to agree with Kieubaocao, which judges by type, and each hidden index must lie
    // inside the grid's columns.
    if (!grid.isEmpty()) {
        QVERIFY(gridDef(grid));
        QCOMPARE(laLuoiNgang(grid), layout == QLatin1String("ngang"));
        for (int h : hidden)
            QVERIFY(h < gridDef(grid)->columns.size());
    }
}

// Pins the fixed positions in the type and code lists. The slots named here must stay blank in
// both lists, since entries are addressed by index, as with S84- at 25.
void TestNSCDRegister::typeSlots()
{
    QCOMPARE(Tenloaibaocao().size(), kSoloaibaocao);
    for (int slot : {11, 12, 13, 14, 15, 16, 17, 18, 20, 24, 30})
        QVERIFY(Tenloaibaocao()[slot].isEmpty() && Maloaibaocao()[slot].isEmpty());
    QCOMPARE(Maloaibaocao()[25], QStringLiteral("S84-"));
    // The same number as the distinct grids named in layouts_data; a new grid needs this count and
    // a row there.
    QCOMPARE(reportGrids().size(), 11);
    // Looked up in lower case to show that gridDef ignores case.
    const GridDef *book = gridDef(QStringLiteral("dbgridsotonghopqtnscd"));
    QVERIFY(book);
    QCOMPARE(book->columns.size(), 60);
    QCOMPARE(book->columns[59].field, QStringLiteral("strf49"));
    QCOMPARE(gridDef(QStringLiteral("DBGridkhoanchi"))->columns[6].caption, QStringLiteral("Chênh lệch"));
    QCOMPARE(maKyTam(QStringLiteral("Quý II")), 2222);
    QCOMPARE(mauTrangthai(kBaocaoNSCD), QColor(128, 128, 255));
}

// One filter object is changed step by step, and newRow stores a copy of its current state.
// Conditions therefore carry over from row to row until f = {} resets them; moving a row can
// change what it tests.
void TestNSCDRegister::filter_data()
{
    QTest::addColumn<RegisterFilter>("f");
    QTest::addColumn<QString>("ids");
    auto tick = [](const char *v) { return FilterCondition{true, QString::fromUtf8(v)}; };
    RegisterFilter f;
    QTest::newRow("off: everything") << f << "1,3,2,5,4,6";
    // No seeded type matches x, so the full list can only come back if the ticked box is ignored
    // while Checkloc is off.
    f.loaibaocao = tick("x");
    QTest::newRow("off ignores boxes") << f << "1,3,2,5,4,6";
    f = {};
    f.Checkloc = true;
    QTest::newRow("on, nothing ticked") << f << "1,3,2,5,4,6";
    f.loaibaocao = FilterCondition{true, ten("B07-")};
    QTest::newRow("B07- keeps out B07b") << f << "1,3";
    // Adds to the B07- condition still set from the row before: of reports 1 and 3, only 3 has a
    // non-zero IDphongban.
    f.DVchuaQT = true;
    QTest::newRow("temporary only") << f << "3";
    f = {};
    f.Checkloc = true;
    f.tendonvi = tick("o'brien");
    QTest::newRow("name with apostrophe, any case") << f << "3";
    // Replaces the earlier name. The units of reports 1, 4 and 6 contain this text, and all three
    // have the period Cả năm.
    f.tendonvi = tick("trường");
    f.kybaocao = tick("Cả năm");
    QTest::newRow("name and period") << f << "1,4,6";
    f = {};
    f.Checkloc = true;
    // Only report 3 lies in Tỉnh Y, yet the condition counts only once panelVisible is set.
    f.cap2 = tick("Tỉnh Y");
    QTest::newRow("level 2 only with the panel") << f << "1,3,2,5,4,6";
    f.panelVisible = true;
    QTest::newRow("level 2 with the panel") << f << "3";
    f = {};
    f.Checkloc = true;
    // Type and block alone would leave reports 2 and 3; level 3 narrows that to 2. Unlike level 2,
    // it works here without the panel.
    f.cap3 = tick("Huyện 2");
    f.loaidonvi = tick("Doanh nghiệp khác");
    f.khoidonvi = tick("Sản xuất");
    QTest::newRow("level 3, type and block") << f << "2";
    // Blanks count as no value. Taken literally, this block would match no seeded report.
    f.khoidonvi = tick("   ");
    QTest::newRow("blank value leaves a condition out") << f << "2";
}

void TestNSCDRegister::filter()
{
    QFETCH(RegisterFilter, f);
    QFETCH(QString, ids);
    QCOMPARE(column(Locdanhsachbaocao(f), 0).join(QLatin1Char(',')), ids);
}

// The register lists ids 1, 3, 2, and so on, so texts 0 and 1 belong to reports 1 and 3. The (T)
// appears for report 3, whose IDphongban is 1111. Using value(i) on the list means a short result
// fails the comparison instead of reading out of range.
void TestNSCDRegister::registerTexts()
{
    BoundQuery q = Locdanhsachbaocao({});
    QSqlQuery r = app().DulieuTCCD.query(q.sql, q.values);
    QStringList texts;
    while (r.next())
        texts << r.value(QStringLiteral("Tendonvimoi")).toString();
    QCOMPARE(texts.value(1), QStringLiteral("B07-(T) CĐ Nhà O'Brien"));
    QCOMPARE(texts.value(0), QStringLiteral("B07- CĐ Trường A"));
    // A default context selects the report book, where danhsachSo must build the very query
    // Locdanhsachbaocao gives for the same filter.
    NSCDContext ctx;
    ctx.filter.Checkloc = true;
    ctx.filter.DVchuaQT = true;
    QVERIFY(danhsachSo(ctx).sameAs(Locdanhsachbaocao(ctx.filter)));
    // The filter is still switched on, but both rows of the summary book come back, so it does not
    // narrow this list.
    ctx.Txtkieudulieu = kTonghopbaocaoNSCD;
    QCOMPARE(column(danhsachSo(ctx), 0).join(QLatin1Char(',')), QStringLiteral("2,1"));
}

void TestNSCDRegister::lines_data()
{
    QTest::addColumn<QString>("book");
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("id");
    QTest::addColumn<bool>("byCode");
    QTest::addColumn<QString>("names");
    // Traced by STT: 1 is 01/00, 2 is 22/00, 3 is 22/01, and 4 is 99/00, which has no chart entry
    // and takes its text from tenDongNgoaiMucluc.
    QTest::newRow("vertical, chart names, stt order, unknown item last under its code")
        << kBaocaoNSCD << ten("B07-") << 1 << true
        << "Số CĐCS,Thu KPCĐ,Thu KPCĐ HCSN," + tenDongNgoaiMucluc(QStringLiteral("99"), QStringLiteral("00"));
    // The line's code 211 is found in loaits, not in the chart.
    QTest::newRow("B20- names from asset types") << kBaocaoNSCD << ten("B20-") << 6 << true << "Nhà cửa";
    QTest::newRow("horizontal rows of the report") << kBaocaoNSCD << ten("B12-") << 5 << true << "ĐV 1,ĐV 2";
    QTest::newRow("summary book by code") << kTonghopbaocaoNSCD << ten("S84-") << 1 << true << "01,02";
    // Sorted by tinhnganh, Y comes before Z, so unit 02 precedes 01.
    QTest::newRow("summary book by name") << kTonghopbaocaoNSCD << ten("S84-") << 1 << false << "02,01";
}

void TestNSCDRegister::lines()
{
    QFETCH(QString, book);
    QFETCH(QString, type);
    QFETCH(int, id);
    QFETCH(bool, byCode);
    QFETCH(QString, names);
    const BoundQuery q = dongBaocao(book, type, id, byCode);
    QSqlQuery r = app().DulieuTCCD.query(q.sql, q.values);
    QVERIFY2(r.isActive(), qPrintable(app().DulieuTCCD.lastError()));
    QStringList got;
    // The name sits in a different column for each kind of report. S84- must be tested first: its
    // layout is horizontal as well, so laNgang would otherwise send it to tendonvibc.
    const bool summary = laLoai(type, QStringLiteral("S84-"));
    while (r.next())
        got << r.value(summary ? QStringLiteral("tendonvi") : laNgang(type) ? QStringLiteral("tendonvibc")
                                                                             : QStringLiteral("chitieu"))
                   .toString();
    QCOMPARE(got.join(QLatin1Char(',')), names);
}

// Follows the type list through one context as its mode changes. In the default mode it holds the
// types present in the register, each once: reports 1 and 3 share B07-, so six reports give five
// entries.
void TestNSCDRegister::typeList()
{
    AppState &s = app();
    NSCDContext ctx;
    QStringList list;
    QVERIFY(Napdsloaibaocao(s.DulieuTCCD, ctx, list));
    QCOMPARE(list, QStringList({ten("B07-"), ten("B07b"), ten("B12-"), ten("B14-"), ten("B20-")}));
    // In this mode the caller's list stays as it is, and the optional flag reports that.
    ctx.Txtchedorieng = QStringLiteral("sua");
    bool unchanged = false;
    QStringList kept = list;
    QVERIFY(Napdsloaibaocao(s.DulieuTCCD, ctx, kept, &unchanged));
    QVERIFY(unchanged);
    QCOMPARE(kept, list);
    // When adding, the types come from a fixed offer and not from the register: six entries,
    // although five types are stored.
    ctx.Txtchedorieng = QStringLiteral("nap");
    ctx.Dungtaikhoan = false;
    QVERIFY(Napdsloaibaocao(s.DulieuTCCD, ctx, list));
    QVERIFY(list.contains(ten("B07b")) && !list.contains(ten("B08b")) && !list.contains(ten("B05-")));
    QCOMPARE(list.size(), 6);
    // An empty register offers the add-mode list.
    QVERIFY(DataSetFixture::run(s.DulieuTCCD, QStringLiteral("delete from TonghopbaocaoNSCD")));
    // Drops the mode and the Dungtaikhoan setting left over from the steps above.
    ctx = {};
    ctx.Txtkieudulieu = kTonghopbaocaoNSCD;
    QVERIFY(Napdsloaibaocao(s.DulieuTCCD, ctx, list));
    QCOMPARE(list, dsLoaibaocaoNap(kTonghopbaocaoNSCD, true));
    QCOMPARE(list.first(), ten("S83-"));
}

// Diadanh is NULL in the seeded profile, so the value already in p must survive, while the other
// two fields are filled in.
void TestNSCDRegister::profile()
{
    Hosodonvi p;
    p.diadanh = QStringLiteral("kept");
    QVERIFY(Napthongtindonvi(app().DulieuHTTK, p));
    QCOMPARE(p.tendonvi, QStringLiteral("LĐLĐ Tỉnh X"));
    QCOMPARE(p.loaidonvi, QStringLiteral("Cơ quan LĐLĐ tỉnh"));
    QCOMPARE(p.diadanh, QStringLiteral("kept"));
}

// Each row lists only the controls it cares about. The unset mark matters as much as 0 and 1: it
// says that Datchedonhap leaves that property alone in this mode. One row spells the mode in
// capitals to show that case is ignored.
void TestNSCDRegister::modes_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("book");
    QTest::addColumn<bool>("dungTaikhoan");
    QTest::addColumn<QString>("type");
    // control:part=value, ...; "-" for a part left unset
    QTest::addColumn<QString>("expected");
    QTest::newRow("view, received") << "xem" << kBaocaoNSCD << true << ten("B07-")
        << "cmdchon:e=1,Cmdnhapfile:e=1,mrecnum:e=1,Combotenkybaocao:e=0,Txtkhoidonvi:l=1,TxtloaiTS:l=1,"
           "Luoibaocao:l=1,LuoibaocaoAddNew:e=-,cmdUpdate:e=0,Checkloc:v=-";
    QTest::newRow("view, own summaries") << "XEM" << kTonghopbaocaoNSCD << true << ten("S84-")
        << "cmdchon:e=0,Cmdnhapfile:e=0,Cmdchuyenchedo:e=1,LuoibaocaoAddNew:e=0";
    QTest::newRow("editing a horizontal report") << "sua" << kBaocaoNSCD << true << ten("B12-")
        << "cmdchon:e=0,Cmdchuyenchedo:e=0,mrecnum:e=0,Combotenkybaocao:e=1,Txtkhoidonvi:l=0,TxtloaiTS:l=1,"
           "Luoibaocao:l=0,LuoibaocaoAddNew:e=1,cmdUpdate:e=-,CmdlapBCchuaQT:e=0";
    QTest::newRow("adding without double entry") << "nap" << kTonghopbaocaoNSCD << false << ten("B07-")
        << "cmdchon:e=0,Cmdnhapfile:e=1,Checkloc:v=0,Checkloc:e=0";
}

// Builds a context from the row, asks Datchedonhap for the control states and checks the expected
// items one at a time. The first mismatch ends the row, so later items then go unchecked.
void TestNSCDRegister::modes()
{
    QFETCH(QString, mode);
    QFETCH(QString, book);
    QFETCH(bool, dungTaikhoan);
    QFETCH(QString, type);
    QFETCH(QString, expected);
    NSCDContext ctx;
    ctx.Txtchedorieng = mode;
    ctx.Txtkieudulieu = book;
    ctx.Dungtaikhoan = dungTaikhoan;
    ctx.Duocsua = true;   // a user who may change reports
    ctx.Txtloaibaocao = type;
    const QMap<QString, ControlState> s = Datchedonhap(ctx);
    for (const QString &item : expected.split(QLatin1Char(','))) {
        // For Checkloc:v=0 this gives control Checkloc, part v and wanted text 0. An item needs
        // its colon and part letter, since at(0) must not be called on an empty string.
        const QString control = item.section(QLatin1Char(':'), 0, 0);
        const QChar part = item.section(QLatin1Char(':'), 1).at(0);
        const QString want = item.section(QLatin1Char('='), 1);
        // A control that is not in the map gives a default ControlState, not an error.
        const ControlState c = s.value(control);
        // Letters are e for enabled and l for locked; anything else is read as visible.
        const std::optional<bool> got = part == QLatin1Char('e') ? c.enabled : part == QLatin1Char('l') ? c.locked : c.visible;
        const QString gotText = got ? QString::number(int(*got)) : QStringLiteral("-");
        QVERIFY2(gotText == want, qPrintable(item + QStringLiteral(" got ") + gotText));
    }
}

// Supplies main(). The moc file is included below because the Q_OBJECT class is defined in this
// .cpp and not in a header.
QTEST_MAIN(TestNSCDRegister)
#include "tst_nscdregister.moc"
