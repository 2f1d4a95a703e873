#include "DataSetFixture.h"

#include "budget/ReportTypes.h"
#include "budget/exchange/ExchangeFile.h"
#include "budget/NSCDEntryChecks.h"
#include "budget/exchange/ReportExport.h"
#include "budget/exchange/ReportImport.h"
#include "budget/save/NSCDConnection.h"
#include "platform/db/Database.h"
#include "session/AppState.h"

#include <QCryptographicHash>
#include <QtTest>

// Report exchange files: the name and content of an export, and the import
// of a received file, which refuses every damaged or hostile file before
// writing and replaces an earlier copy in one transaction.
class TestNSCDExchange : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void fileName_data();
    void fileName();
    void exportReport();
    void importAndReplace();
    void damagedFiles_data();
    void damagedFiles();
    void shownAmountsAsWritten_data();
    void shownAmountsAsWritten();
    void failedWriteChangesNothing_data();
    void failedWriteChangesNothing();
    void chosenFromReceivedFolder();
    void copyNotKeptIsTold();
    void longTextIsNotSent();

private:
    DataSetFixture *m_data = nullptr;
};

namespace {
const QString kWorking = QStringLiteral("LĐLĐ Huyện Nam");
const QString kUnit = QStringLiteral("CĐ Trường O'Neil");
const QDate kDay(2026, 3, 5);

QString ten(const char *code)
{
    return tenLoaiTheoMa(QString::fromLatin1(code));
}

qint64 count(const QString &sql, const QVariantList &params = {})
{
    return app().DulieuTCCD.scalar(sql, params).toLongLong();
}

// A received report of `unit` with two lines, straight into the finance file.
qint64 report(const char *code, const QString &period, const QString &unit = kUnit)
{
    Database &f = app().DulieuTCCD;
    f.exec(QStringLiteral("INSERT INTO baocaoNSCD (loaibaocao, kybaocao, tendonvi, Madonvi, thuyetminh) VALUES (?,?,?,'M1','')"),
           {ten(code), period, unit});
    const qint64 id = f.scalar(QStringLiteral("SELECT last_insert_rowid()")).toLongLong();
    if (laNgang(ten(code)))
        f.exec(QStringLiteral("INSERT INTO chitietTHSNCT (IDdonvi, tendonvibc, fIA, strfIA) VALUES (?, 'A', 5000, '5'), "
                              "(?, 'B', 7000, '7')"),
               {id, id});
    else
        f.exec(QStringLiteral("INSERT INTO chitieuNSCD (IDdonvi, ploaibc, masomuc, masotieumuc, Soquyettoan, StrSoquyettoan) "
                              "VALUES (?, '1', '22', '00', 7000, '7'), (?, '1', '23', '00', 3000, '3')"),
               {id, id});
    return id;
}

QByteArray digest(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Exports a report and removes it from the finance file: the file another unit sends.
QString sent(const char *code, const QString &period = QStringLiteral("Quý I"), const QString &unit = kUnit)
{
    const qint64 id = report(code, period, unit);
    const GuifileResult r = Guifilebaocao(unit, ten(code), period, id, kBaocaoNSCD, kDay);
    app().DulieuTCCD.exec(QStringLiteral("DELETE FROM baocaoNSCD"));
    app().DulieuTCCD.exec(QStringLiteral("DELETE FROM chitieuNSCD"));
    app().DulieuTCCD.exec(QStringLiteral("DELETE FROM chitietTHSNCT"));
    return r.path;
}

bool yes(const QString &)
{
    return true;
}
} // namespace

void TestNSCDExchange::initTestCase()
{
    m_data = new DataSetFixture(QStringLiteral("dulieu"), [] {
        return DataSetFixture::run(app().DulieuHTTK, QStringLiteral("UPDATE thongtinchung SET tendonvi = ?"), {kWorking});
    });
    QVERIFY(m_data->isValid());
}

void TestNSCDExchange::cleanupTestCase()
{
    delete m_data;
}

void TestNSCDExchange::init()
{
    delete m_data;
    m_data = new DataSetFixture;
    QVERIFY(m_data->isValid());
    setNSCDWriteHook({});
    QDir(app().Thumucchuongtrinh + QStringLiteral("/BCgui")).removeRecursively();
    QDir(app().Thumucchuongtrinh + QStringLiteral("/BCnhan")).removeRecursively();
}

void TestNSCDExchange::fileName_data()
{
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("period");
    QTest::addColumn<QString>("year");
    QTest::addColumn<QDate>("day");
    QTest::addColumn<QString>("name");
    QTest::newRow("quarter") << "Công đoàn cơ sở Trường A" << ten("B07-") << "Quý I" << "2024" << QDate(2024, 3, 5)
                             << "CongdoancosoTruongA-B07--QI.mdb532024";
    QTest::newRow("nine months") << "Đơn vị" << ten("B08-") << "9 tháng đầu năm" << "2024" << QDate(2024, 11, 12)
                                 << "Donvi-B08-.mdb12112024";
    QTest::newRow("whole year") << "X" << ten("B07-") << "Cả năm" << "2024" << QDate(2025, 2, 1) << "X-B07--2024.mdb122025";
    QTest::newRow("slash and dots dropped") << "Công ty 19/5 ../.." << ten("B14-") << "6 tháng cuối năm" << "2024"
                                            << QDate(2024, 7, 1) << "Congty195-B14--6C.mdb172024";
    QTest::newRow("cut to 50") << QString(60, QLatin1Char('a')) << ten("B07-") << "Quý IV" << "2024" << QDate(2024, 1, 1)
                               << QString(50, QLatin1Char('a')) + "-B07--QIV.mdb112024";
}

void TestNSCDExchange::fileName()
{
    QFETCH(QString, unit);
    QFETCH(QString, type);
    QFETCH(QString, period);
    QFETCH(QString, year);
    QFETCH(QDate, day);
    QFETCH(QString, name);
    QCOMPARE(tenFileBaocao(unit, type, period, year, day), name);
}

void TestNSCDExchange::exportReport()
{
    QCOMPARE(kiemtraGuifile(QStringLiteral(" "), QString()), QStringLiteral("Cần phải bổ sung : Tên đơn vị  - Loại báo cáo"));
    const qint64 id = report("B12-", QStringLiteral("Quý I"));
    report("B12-", QStringLiteral("Quý II"));
    GuifileResult r = Guifilebaocao(kUnit, ten("B12-"), QStringLiteral("Quý I"), id, kBaocaoNSCD, kDay);
    QVERIFY2(r.ok, qPrintable(r.message));
    QCOMPARE(r.path, app().Thumucchuongtrinh + QStringLiteral("/BCgui/2026/CDTruongONeil-B12--QI.mdb532026"));
    QVERIFY(r.message.startsWith(QStringLiteral("Đã chuyển xong báo cáo đang xem vào file có tên là ")));
    // Twice on one day: one file, no temporary left.
    r = Guifilebaocao(kUnit, ten("B12-"), QStringLiteral("Quý I"), id, kBaocaoNSCD, kDay);
    QVERIFY(r.ok);
    QCOMPARE(QDir(app().Thumucchuongtrinh + QStringLiteral("/BCgui/2026")).entryList(QDir::Files).size(), 1);
    QCOMPARE(QDir(app().Thumucchuongtrinh + QStringLiteral("/BCgui")).entryList(QDir::Files).size(), 0);
    Database file;
    QVERIFY(file.open(r.path, Database::Mode::ReadOnly));
    QCOMPARE(file.tables().size(), 2);
    QVERIFY(!file.hasTable(QStringLiteral("chitieutonghopNSCD")));
    QCOMPARE(file.scalar(QStringLiteral("SELECT count(*) || ' ' || sum(fIA) FROM tonghopchitietTHSNCT WHERE IDdonvi = ?"), {id})
                 .toString(),
             QStringLiteral("2 12000"));
    // An own summary book sends its unit rows.
    Database &f = app().DulieuTCCD;
    QVERIFY(f.exec(QStringLiteral("INSERT INTO TonghopbaocaoNSCD (id, loaibaocao, kybaocao, tendonvi) VALUES (50, ?, 'Cả năm', ?)"),
                   {ten("S84-"), kWorking}));
    QVERIFY(f.exec(QStringLiteral("INSERT INTO TonghopchitietTHNSCD (IDdonvi, tendonvibc, fIA) VALUES (50, 'A', 1), (50, 'B', 2)")));
    r = Guifilebaocao(kWorking, ten("S84-"), QStringLiteral("Cả năm"), 50, kTonghopbaocaoNSCD, kDay);
    QVERIFY(r.ok);
    Database book;
    QVERIFY(book.open(r.path, Database::Mode::ReadOnly));
    QCOMPARE(book.scalar(QStringLiteral("SELECT sum(fIA) FROM tonghopchitietTHSNCT")).toInt(), 3);
}

void TestNSCDExchange::importAndReplace()
{
    const QString path = sent("B07-");
    QVERIFY(!path.isEmpty());
    NhapfileResult r = Nhapfilebaocao(path, {});
    QVERIFY2(r.outcome == NhapfileOutcome::Imported, qPrintable(r.message));
    QCOMPARE(r.message, QStringLiteral("Đã nhập xong dữ liệu trong file báo cáo được chọn!"));
    QCOMPARE(count(QStringLiteral("SELECT sum(Soquyettoan) FROM chitieuNSCD WHERE IDdonvi = ?"), {r.id}), 10000);
    QVERIFY(QFileInfo::exists(app().Thumucchuongtrinh + QStringLiteral("/BCnhan/2026/") + QFileInfo(path).fileName()));
    // The unit's name with an apostrophe finds its earlier copy; "no" keeps it.
    QStringList asked;
    r = Nhapfilebaocao(path, [&](const QString &t) { return asked << t, false; });
    QCOMPARE(r.outcome, NhapfileOutcome::Declined);
    QCOMPARE(asked, QStringList{QStringLiteral("Đã có báo cáo ") + ten("B07-") + QStringLiteral(" của đơn vị ") + kUnit
                                + QStringLiteral(". Có tiếp tục nhập báo cáo này và xoá báo cáo cũ không ?")});
    const qint64 first = r.id;
    r = Nhapfilebaocao(path, yes);
    QCOMPARE(r.outcome, NhapfileOutcome::Imported);
    QVERIFY(r.id != first);
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM baocaoNSCD")), 1);
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM chitieuNSCD")), 2);
    // A horizontal report lands in the horizontal lines; B25 is kept as a B07 settlement.
    r = Nhapfilebaocao(sent("B12-", QStringLiteral("Quý II"), QStringLiteral("Bệnh viện C")), {});
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM chitietTHSNCT WHERE IDdonvi = ?"), {r.id}), 2);
    r = Nhapfilebaocao(sent("B25-", QStringLiteral("Quý III"), QStringLiteral("CĐ Khác")), {});
    QCOMPARE(app().DulieuTCCD.scalar(QStringLiteral("SELECT loaibaocao FROM baocaoNSCD WHERE id = ?"), {r.id}).toString(), ten("B07-"));
}

void TestNSCDExchange::damagedFiles_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("damage");     // statements run on the file; "jet", "truncate" replace it
    QTest::addColumn<QString>("refusal");    // a part of the message
    QTest::newRow("trigger") << "B07-"
                             << "CREATE TRIGGER t AFTER UPDATE ON chitieutonghopNSCD BEGIN "
                                "INSERT INTO chitieutonghopNSCD SELECT * FROM chitieutonghopNSCD; END"
                             << "không được phép";
    QTest::newRow("view") << "B07-" << "CREATE VIEW v AS SELECT * FROM chitieutonghopNSCD" << "không được phép";
    QTest::newRow("generated column") << "B07-" << "ALTER TABLE chitieutonghopNSCD ADD COLUMN g INTEGER AS (Soquyettoan * 2)"
                                      << "cột tính sẵn";
    QTest::newRow("two header rows") << "B07-" << "INSERT INTO tonghopbaocaoNSCD SELECT * FROM tonghopbaocaoNSCD"
                                     << "nhiều hơn một";
    QTest::newRow("quotes in column names")
        << "B07-" << "ALTER TABLE chitieutonghopNSCD ADD COLUMN \"Soquyettoan\"\", (SELECT 1) AS \"\"x\" INTEGER"
        << "tên cột";
    QTest::newRow("text in amounts") << "B07-" << "UPDATE chitieutonghopNSCD SET Soquyettoan = 'abc' WHERE masomuc = '23'"
                                     << "cột Số quyết toán (Soquyettoan), 1 dòng";
    QTest::newRow("real in amounts") << "B12-" << "UPDATE tonghopchitietTHSNCT SET fIA = 12.5" << "cột fIA, 2 dòng";
    QTest::newRow("huge amounts") << "B12-" << "UPDATE tonghopchitietTHSNCT SET fIA = 9000000000000000000" << "fIA";
    QTest::newRow("lines of another report") << "B07-" << "UPDATE chitieutonghopNSCD SET IDdonvi = IDdonvi + 1 WHERE masomuc = '23'"
                                             << "không thuộc";
    QTest::newRow("duplicate items") << "B07-" << "UPDATE chitieutonghopNSCD SET masomuc = '22'" << "trùng";
    QTest::newRow("wrong line table") << "B12-"
                                      << "CREATE TABLE chitieutonghopNSCD (IDdonvi INTEGER, masomuc TEXT)" << "không đúng";
    QTest::newRow("unknown type")
        << "B07-" << "UPDATE tonghopbaocaoNSCD SET loaibaocao = 'X99-Báo cáo'"
        << "File báo cáo này không nhập được: loại báo cáo 'X99-Báo cáo' không có trong danh sách.";
    QTest::newRow("known code, other name")
        << "B07-" << "UPDATE tonghopbaocaoNSCD SET loaibaocao = 'B07-'' OR 1=1; DROP TABLE chungtu; --'" << "loại báo cáo";
    QTest::newRow("unknown period") << "B07-" << "UPDATE tonghopbaocaoNSCD SET kybaocao = 'Quý V'"
                                    << "File báo cáo này không nhập được: kỳ báo cáo 'Quý V' không có trong danh sách.";
    QTest::newRow("no type") << "B07-" << "UPDATE tonghopbaocaoNSCD SET loaibaocao = ' '"
                             << "File báo cáo này không nhập được: thiếu tên đơn vị hoặc loại báo cáo.";
    QTest::newRow("no header table") << "B07-" << "DROP TABLE tonghopbaocaoNSCD" << "không có các bảng";
    QTest::newRow("jet file") << "B07-" << "jet" << "không có các bảng";
    QTest::newRow("truncated file") << "B07-" << "truncate" << "không có các bảng";
    QTest::newRow("another year") << "B07-" << "rename 2025" << "niên độ";
    QTest::newRow("unit name longer than its column")
        << "B07-" << "UPDATE tonghopbaocaoNSCD SET tendonvi = 'CĐ ' || printf('%.117c', 'x')"
        << "File báo cáo này không nhập được: Tên đơn vị (tendonvi) dài 120 ký tự, quá độ dài 100 ký tự cho phép.";
    QTest::newRow("item code longer than its column")
        << "B07-" << "UPDATE chitieutonghopNSCD SET masomuc = printf('%.5000c', '9') WHERE masomuc = '23'"
        << "dòng thứ 2 (mục 9999999999999999999999999999999999999999, tiểu mục 00), cột Mục (masomuc) dài 5000 ký tự, "
           "quá độ dài 20 ký tự cho phép.";
    QTest::newRow("unit of a line longer than its column")
        << "B12-" << "UPDATE tonghopchitietTHSNCT SET tendonvibc = printf('%.300c', 'x')"
        << "cột Tên đơn vị (tendonvibc) dài 300 ký tự, quá độ dài 255 ký tự cho phép, 2 dòng như vậy.";
    QTest::newRow("shown amount in words")
        << "B07-" << "UPDATE chitieutonghopNSCD SET StrSoquyettoan = 'mười' WHERE masomuc = '23'"
        << "dòng thứ 2 (mục 23, tiểu mục 00), cột Số quyết toán (StrSoquyettoan) ghi \"mười\", không đúng với số 3 của "
           "cột Số quyết toán (Soquyettoan).";
    QTest::newRow("shown amount of another number")
        << "B12-" << "UPDATE tonghopchitietTHSNCT SET strfIA = '7.001' WHERE tendonvibc = 'B'"
        << "dòng thứ 2 (B), cột strfIA ghi \"7.001\", không đúng với số 7 của cột fIA.";
    QTest::newRow("amount shown empty")
        << "B07-" << "UPDATE chitieutonghopNSCD SET StrSoquyettoan = NULL WHERE masomuc = '22'"
        << "dòng thứ 1 (mục 22, tiểu mục 00), cột Số quyết toán (StrSoquyettoan) ghi \"\", không đúng với số 7 của "
           "cột Số quyết toán (Soquyettoan).";
}

void TestNSCDExchange::shownAmountsAsWritten_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("change");
    QTest::addColumn<qint64>("total");
    QTest::newRow("rounded to whole units") << "B07-"
                                            << "UPDATE chitieutonghopNSCD SET Soquyettoan = 3499 WHERE masomuc = '23'"
                                            << qint64(10499);
    QTest::newRow("decimals") << "B07-" << "UPDATE chitieutonghopNSCD SET Soquyettoan = 3250, StrSoquyettoan = '3,25' "
                                           "WHERE masomuc = '23'"
                              << qint64(10250);
    QTest::newRow("note in the approved column")
        << "B07-" << "UPDATE chitieutonghopNSCD SET StrSoduyetquyettoan = 'Đã duyệt', Soduyetquyettoan = 0" << qint64(10000);
}

// What the program itself writes beside an amount is received.
void TestNSCDExchange::shownAmountsAsWritten()
{
    QFETCH(QString, code);
    QFETCH(QString, change);
    QFETCH(qint64, total);
    const QString path = sent(code.toLatin1().constData());
    {
        Database file;
        QVERIFY(file.open(path));
        QVERIFY2(file.exec(change), qPrintable(file.lastError()));
    }
    const NhapfileResult r = Nhapfilebaocao(path, {});
    QVERIFY2(r.outcome == NhapfileOutcome::Imported, qPrintable(r.message));
    QCOMPARE(count(QStringLiteral("SELECT sum(Soquyettoan) FROM chitieuNSCD WHERE IDdonvi = ?"), {r.id}), total);
}

void TestNSCDExchange::damagedFiles()
{
    QFETCH(QString, code);
    QFETCH(QString, damage);
    QFETCH(QString, refusal);
    // An earlier copy is there to be replaced: a refusal must leave it.
    QString path = sent(code.toLatin1().constData());
    const NhapfileResult first = Nhapfilebaocao(path, {});
    QVERIFY2(first.outcome == NhapfileOutcome::Imported, qPrintable(first.message));
    const QDir received(app().Thumucchuongtrinh + QStringLiteral("/BCnhan/2026"));
    const QString kept = received.filePath(QFileInfo(path).fileName());
    const QByteArray good = digest(kept);
    if (damage == QLatin1String("jet")) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("\x00\x01\x00\x00Standard Jet DB\x00", 20) + QByteArray(4000, 'j'));
    } else if (damage == QLatin1String("truncate")) {
        QVERIFY(QFile::resize(path, QFileInfo(path).size() / 2 + 100));
    } else if (damage.startsWith(QLatin1String("rename "))) {
        const QString other = QFileInfo(path).path() + QStringLiteral("/CD26-B07--") + damage.mid(7) + QStringLiteral(".mdb1112026");
        QVERIFY(QFile::rename(path, other));
        path = other;
    } else {
        Database file;
        QVERIFY(file.open(path));
        QVERIFY2(file.exec(damage), qPrintable(file.lastError()));
    }
    const QString finance = app().DulieuTCCD.path();
    const QByteArray before = digest(finance);
    const NhapfileResult r = Nhapfilebaocao(path, yes);
    QCOMPARE(r.outcome, NhapfileOutcome::Refused);
    QVERIFY2(r.message.contains(refusal), qPrintable(r.message));
    // A refusal of the values leads with its reason.
    if (refusal.startsWith(QLatin1String("File báo cáo")))
        QCOMPARE(r.message, refusal);
    QCOMPARE(digest(finance), before);
    // The copy received before stays as it was, and nothing of the refused file.
    QCOMPARE(received.entryList(QDir::Files), QStringList{QFileInfo(kept).fileName()});
    QCOMPARE(digest(kept), good);
}

void TestNSCDExchange::failedWriteChangesNothing_data()
{
    QTest::addColumn<QString>("refused");   // the header, or a line the finance file refuses
    QTest::newRow("header") << "header";
    QTest::newRow("second line") << "line";
}

// The old report is deleted, then the new header or one of the lines
// fails: nothing stays changed, not even a report short of a line.
void TestNSCDExchange::failedWriteChangesNothing()
{
    QFETCH(QString, refused);
    const QString path = sent("B07-");
    QVERIFY(Nhapfilebaocao(path, {}).outcome == NhapfileOutcome::Imported);
    if (refused == QLatin1String("header"))
        setNSCDWriteHook([](const QString &sql) { return !sql.startsWith(QLatin1String("INSERT INTO main.baocaoNSCD")); });
    else
        QVERIFY(app().DulieuTCCD.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON chitieuNSCD WHEN "
                                                     "NEW.masomuc = '23' BEGIN SELECT RAISE(ABORT, 'refused'); END")));
    const QByteArray before = digest(app().DulieuTCCD.path());
    const NhapfileResult r = Nhapfilebaocao(path, yes);
    setNSCDWriteHook({});
    QCOMPARE(r.outcome, NhapfileOutcome::Failed);
    QCOMPARE(digest(app().DulieuTCCD.path()), before);
}

void TestNSCDExchange::chosenFromReceivedFolder()
{
    const QString path = sent("B07-");
    QVERIFY(Nhapfilebaocao(path, {}).outcome == NhapfileOutcome::Imported);
    const QString copy = app().Thumucchuongtrinh + QStringLiteral("/BCnhan/2026/") + QFileInfo(path).fileName();
    const QByteArray content = digest(copy);
    const NhapfileResult r = Nhapfilebaocao(copy, yes);
    QCOMPARE(r.outcome, NhapfileOutcome::Imported);
    QVERIFY(QFileInfo::exists(copy));
    QCOMPARE(digest(copy), content);
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM chitieuNSCD")), 2);
}

// A folder stands where the copy would be kept: the report is imported, the
// message says the copy was not kept, and no temporary copy is left.
void TestNSCDExchange::copyNotKeptIsTold()
{
    const QString path = sent("B07-");
    const QDir received(app().Thumucchuongtrinh + QStringLiteral("/BCnhan/2026"));
    const QString kept = received.filePath(QFileInfo(path).fileName());
    QVERIFY(QDir().mkpath(kept + QStringLiteral("/trong")));
    const NhapfileResult r = Nhapfilebaocao(path, {});
    QCOMPARE(r.outcome, NhapfileOutcome::Imported);
    QVERIFY2(r.message.startsWith(QStringLiteral("Đã nhập xong dữ liệu trong file báo cáo được chọn!\r\n(Không lưu được bản sao "
                                                 "của file vào ")
                                  + kept),
             qPrintable(r.message));
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM chitieuNSCD WHERE IDdonvi = ?"), {r.id}), 2);
    QVERIFY(QFileInfo(kept).isDir());
    QCOMPARE(received.entryList(QDir::Files), QStringList());
}

// A header the level above would refuse is not sent: the field and its length are named.
void TestNSCDExchange::longTextIsNotSent()
{
    const QString unit = QStringLiteral("CĐ ") + QString(98, QLatin1Char('x'));
    const qint64 id = report("B07-", QStringLiteral("Quý I"), unit);
    const GuifileResult r = Guifilebaocao(unit, ten("B07-"), QStringLiteral("Quý I"), id, kBaocaoNSCD, kDay);
    QVERIFY(!r.ok);
    QCOMPARE(r.message, QStringLiteral("Chưa gửi được báo cáo, cấp trên sẽ không nhận được file này: Tên đơn vị (tendonvi) "
                                       "dài 101 ký tự, quá độ dài 100 ký tự cho phép. Cần sửa lại cho ngắn hơn!"));
    QVERIFY(QDir(app().Thumucchuongtrinh + QStringLiteral("/BCgui/2026")).entryList(QDir::Files).isEmpty());
    // At its column's length the report goes.
    QVERIFY(app().DulieuTCCD.exec(QStringLiteral("UPDATE baocaoNSCD SET tendonvi = substr(tendonvi, 1, 100)")));
    QVERIFY(Guifilebaocao(unit.left(100), ten("B07-"), QStringLiteral("Quý I"), id, kBaocaoNSCD, kDay).ok);
}

QTEST_MAIN(TestNSCDExchange)
#include "tst_nscdexchange.moc"
