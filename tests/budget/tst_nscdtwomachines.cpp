#include "DataSetFixture.h"
#include "FileLock.h"
#include "NSCDWorkTables.h"
#include "SecondMachine.h"

#include "budget/NSCDRegister.h"
#include "budget/NSCDWorkTables.h"
#include "budget/ReportTypes.h"
#include "budget/exchange/ReportExport.h"
#include "budget/exchange/ReportImport.h"
#include "budget/save/ClosingVoucher.h"
#include "budget/save/ReportDelete.h"
#include "budget/save/ReportDigest.h"
#include "budget/save/ReportSave.h"

#include <QtTest>

using namespace nscdwork;

// Two machines, each with its program folder, on one data folder: what one
// of them asked or read before its write lock may have changed meanwhile.
// An edit saves only over the report it opened; a new report, or one
// received as a file, never gives the unit a second report of a type and
// period; a report gone already is not deleted twice.
class TestNSCDTwoMachines : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void editOfReportChangedElsewhere_data();
    void editOfReportChangedElsewhere();
    void newReportSavedElsewhere();
    void newReportSavedUnderAnotherLock();
    void fileReceivedElsewhere();
    void deleteOfReportGoneElsewhere();

private:
    qint64 storedReport(const QString &period);
    DataSetFixture *m_data = nullptr;
    SecondMachine *m_other = nullptr;
};

namespace {
const QString kWorking = QStringLiteral("LĐLĐ Huyện Nam");
const QString kUnit = QStringLiteral("CĐ Trường A");
const QString kGrassroots = QStringLiteral("Cơ sở HCSN TW");

QString ten(const char *code)
{
    return tenLoaiTheoMa(QString::fromLatin1(code));
}

// The machine's work database attached to the data set, with the buffers.
bool prepareMachine()
{
    AppState &s = app();
    return Taoquerynscd(s.DulieuTCCD, s.DulieuHT, s.FileTCCD, s.FileHTTK) && makeTables() && clear();
}

NSCDContext context(const char *mode, const QString &unit, const QString &period, qint64 id = 0)
{
    NSCDContext c;
    c.Txtchedorieng = QString::fromLatin1(mode);
    c.Txtloaibaocao = ten("B07-");
    c.Txtkybaocao = period;
    c.Mtxttendonvi = unit;
    c.IDbaocao = id;
    return c;
}

NSCDSaveHeader header()
{
    NSCDSaveHeader h;
    h.Txtloaidonvi = kGrassroots;
    return h;
}

// "&Sửa" on this machine: the work lines of the stored report, one settlement typed.
bool startEdit(NSCDContext &ctx, const QString &typed)
{
    const WorkTablesResult r = Taobangtamchitieu(app().DulieuTCCD, app().DulieuHT, ctx, ctx.IDbaocao);
    return r.error.isEmpty() && !ctx.editBase.isEmpty()
        && app().DulieuHT.exec(QStringLiteral("UPDATE ChitieuNSCDtemp SET StrSoquyettoan = ? WHERE masomuc = '22'"), {typed});
}

QString settlement(qint64 id)
{
    return app().DulieuTCCD.scalar(QStringLiteral("SELECT group_concat(Soquyettoan) FROM chitieuNSCD WHERE IDdonvi = ? "
                                                  "AND masomuc = '22'"),
                                   {id})
        .toString();
}

qint64 reportsOf(const QString &unit)
{
    return count(app().DulieuTCCD, QStringLiteral("SELECT count(*) FROM baocaoNSCD WHERE tendonvi = ?"), {unit});
}
} // namespace

void TestNSCDTwoMachines::init()
{
    m_data = new DataSetFixture;
    QVERIFY(m_data->isValid());
    AppState &s = app();
    QVERIFY(DataSetFixture::run(s.DulieuHTTK, QStringLiteral("UPDATE thongtinchung SET tendonvi = ?"), {kWorking}));
    QVERIFY(DataSetFixture::run(s.DulieuHTTK, QStringLiteral("INSERT INTO phongban (tenphongban, loaidonvi) VALUES (?, ?)"),
                                {kUnit, kGrassroots}));
    QVERIFY(DataSetFixture::run(s.DulieuHTTK, QStringLiteral("DELETE FROM MLNSCD")));
    QVERIFY(DataSetFixture::run(s.DulieuHTTK, QStringLiteral("INSERT INTO MLNSCD (muc, tieumuc, chitieu, ploaibc, quyettoan) "
                                                             "VALUES ('22', '00', 'Thu', '1', 1), ('23', '00', 'Chi', '1', 2)")));
    QVERIFY(prepareMachine());
    m_other = new SecondMachine;
    QVERIFY(m_other->isValid());
    QVERIFY(m_other->programFolder() != s.Thumucchuongtrinh);
    bool ready = false;
    m_other->run([&] { ready = prepareMachine(); });
    QVERIFY(ready);
}

void TestNSCDTwoMachines::cleanup()
{
    delete m_other;
    m_other = nullptr;
    delete m_data;
    m_data = nullptr;
}

qint64 TestNSCDTwoMachines::storedReport(const QString &period)
{
    Database &f = app().DulieuTCCD;
    f.exec(QStringLiteral("INSERT INTO baocaoNSCD (loaibaocao, kybaocao, tendonvi, loaidonvi) VALUES (?,?,?,?)"),
           {ten("B07-"), period, kWorking, kGrassroots});
    const qint64 id = f.scalar(QStringLiteral("SELECT last_insert_rowid()")).toLongLong();
    f.exec(QStringLiteral("INSERT INTO chitieuNSCD (IDdonvi, ploaibc, STT, masomuc, masotieumuc, StrSoquyettoan, Soquyettoan) "
                          "VALUES (?, '1', 1, '22', '00', '1', 1000), (?, '1', 2, '23', '00', '2', 2000)"),
           {id, id});
    return id;
}

void TestNSCDTwoMachines::editOfReportChangedElsewhere_data()
{
    QTest::addColumn<QString>("elsewhere");   // what the second machine does meanwhile
    QTest::addColumn<QString>("message");     // "" when the edit is saved
    QTest::addColumn<QString>("kept");        // the stored settlement of item 22 after the first save
    QTest::addColumn<int>("vouchers");        // closing vouchers then
    QTest::newRow("nothing") << "" << "" << "8000" << 1;
    QTest::newRow("saved an edit") << "save" << reportChangedMessage() << "7000" << 1;
    QTest::newRow("changed the header only") << "header" << reportChangedMessage() << "1000" << 0;
    QTest::newRow("deleted it") << "delete" << reportGoneMessage() << "" << 0;
}

// Both machines "&Sửa" the report of the working unit's own settlement; the
// second saves 7 (with its closing voucher) or deletes the report, then the
// first saves 8: it writes nothing and says why.
void TestNSCDTwoMachines::editOfReportChangedElsewhere()
{
    QFETCH(QString, elsewhere);
    QFETCH(QString, message);
    QFETCH(QString, kept);
    QFETCH(int, vouchers);
    const qint64 id = storedReport(QStringLiteral("Quý I"));
    NSCDContext mine = context("sua", kWorking, QStringLiteral("Quý I"), id);
    QVERIFY(startEdit(mine, QStringLiteral("8")));
    m_other->run([&] {
        NSCDContext theirs = context("sua", kWorking, QStringLiteral("Quý I"), id);
        if (elsewhere == QLatin1String("save")) {
            QVERIFY(startEdit(theirs, QStringLiteral("7")));
            QCOMPARE(int(Ghibaocao(theirs, header(), {}).outcome), int(NSCDSaveOutcome::Saved));
        } else if (elsewhere == QLatin1String("header")) {
            QVERIFY(app().DulieuTCCD.exec(QStringLiteral("UPDATE baocaoNSCD SET thuyetminh = 'Máy B' WHERE id = ?"), {id}));
        } else if (elsewhere == QLatin1String("delete")) {
            QString error;
            QVERIFY2(Xoabaocao(kBaocaoNSCD, id, kWorking, &error), qPrintable(error));
        }
    });
    // A mark of the import is no edit of the report.
    QVERIFY(app().DulieuTCCD.exec(QStringLiteral("UPDATE baocaoNSCD SET idcu = 5")));
    const QStringList written = DataSetFixture::snapshot({&app().DulieuTCCD}).filter(QRegularExpression("^chungtu: "));
    const NSCDSaveResult r = Ghibaocao(mine, header(), {});
    QCOMPARE(r.message, message);
    QCOMPARE(int(r.outcome), int(message.isEmpty() ? NSCDSaveOutcome::Saved : NSCDSaveOutcome::Refused));
    QCOMPARE(settlement(id), kept);
    if (!message.isEmpty())   // the other machine's closing voucher stays as it wrote it
        QCOMPARE(DataSetFixture::snapshot({&app().DulieuTCCD}).filter(QRegularExpression("^chungtu: ")), written);
    QCOMPARE(count(app().DulieuTCCD, QStringLiteral("SELECT count(*) FROM chungtu")), vouchers);
}

// Both machines enter the same new report; the second saves first while
// the first reads its review question: the first is refused with the
// duplicate check's message.
void TestNSCDTwoMachines::newReportSavedElsewhere()
{
    QVERIFY(line(1, QStringLiteral("22"), QStringLiteral("00"), QStringLiteral("5")));
    QVERIFY(line(2, QStringLiteral("49"), QStringLiteral("00"), QString()));   // asks the review question
    int asked = 0;
    const NSCDSaveResult r = Ghibaocao(context("nap", kUnit, QStringLiteral("Quý II")), header(), {[&](const QString &) {
                                           ++asked;
                                           m_other->run([&] {
                                               QVERIFY(line(1, QStringLiteral("22"), QStringLiteral("00"), QStringLiteral("6")));
                                               QVERIFY(line(2, QStringLiteral("49"), QStringLiteral("00"), QStringLiteral("1")));
                                               const NSCDSaveResult theirs =
                                                   Ghibaocao(context("nap", kUnit, QStringLiteral("Quý II")), header(), {});
                                               QCOMPARE(int(theirs.outcome), int(NSCDSaveOutcome::Saved));
                                           });
                                           return false;   // "no": go on saving
                                       }});
    QCOMPARE(asked, 1);
    QCOMPARE(int(r.outcome), int(NSCDSaveOutcome::Refused));
    QCOMPARE(r.message, QStringLiteral("Đã có báo cáo '") + ten("B07-") + QStringLiteral("' trùng tên đơn vị (") + kUnit
                            + QStringLiteral("), kỳ báo cáo (Quý II). Cần kiểm tra, sửa lại các yếu tố tên báo cáo, tên "
                                             "đơn vị, kỳ báo cáo  để không bị trùng báo cáo!"));
    QCOMPARE(reportsOf(kUnit), 1);
    QCOMPARE(count(app().DulieuTCCD, QStringLiteral("SELECT Soquyettoan FROM chitieuNSCD WHERE masomuc = '22'")), 6000);
}

// The other machine is writing the same new report when this one saves: its
// write lock is let go only after this save's checks have read the file.
// The save waits for the lock and finds the duplicate under its own.
void TestNSCDTwoMachines::newReportSavedUnderAnotherLock()
{
    QVERIFY(line(1, QStringLiteral("22"), QStringLiteral("00"), QStringLiteral("5")));
    auto quoted = [](QString t) {
        return QLatin1Char('\'') + t.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
    };
    FileLock theirs(app().DulieuTCCD.path(), FileLock::Write,
                    QStringLiteral("INSERT INTO baocaoNSCD (loaibaocao, kybaocao, tendonvi, loaidonvi) VALUES (%1, %2, %3, %4);")
                        .arg(quoted(ten("B07-")), quoted(QStringLiteral("Quý II")), quoted(kUnit), quoted(kGrassroots)));
    QVERIFY2(theirs.isHeld(), qPrintable(theirs.error()));
    theirs.release(500);
    const NSCDSaveResult r = Ghibaocao(context("nap", kUnit, QStringLiteral("Quý II")), header(), {});
    QCOMPARE(int(r.outcome), int(NSCDSaveOutcome::Refused));
    QVERIFY2(r.message.startsWith(QStringLiteral("Đã có báo cáo '")), qPrintable(r.message));
    QCOMPARE(reportsOf(kUnit), 1);
    QCOMPARE(count(app().DulieuTCCD, QStringLiteral("SELECT count(*) FROM chitieuNSCD")), 0);
}

// Both machines receive the same settlement file of a unit that sent it
// before; the second replaces the earlier copy while the first reads its
// question: the first asks again about the copy now stored, and the unit
// keeps one received report.
void TestNSCDTwoMachines::fileReceivedElsewhere()
{
    Database &f = app().DulieuTCCD;
    QVERIFY(f.exec(QStringLiteral("INSERT INTO baocaoNSCD (loaibaocao, kybaocao, tendonvi) VALUES (?, 'Quý I', ?)"),
                   {ten("B07-"), kUnit}));
    const qint64 sentId = f.scalar(QStringLiteral("SELECT last_insert_rowid()")).toLongLong();
    QVERIFY(f.exec(QStringLiteral("INSERT INTO chitieuNSCD (IDdonvi, ploaibc, masomuc, masotieumuc, Soquyettoan, "
                                  "StrSoquyettoan) VALUES (?, '1', '22', '00', 7000, '7'), (?, '1', '23', '00', 3000, '3')"),
                   {sentId, sentId}));
    const GuifileResult file = Guifilebaocao(kUnit, ten("B07-"), QStringLiteral("Quý I"), sentId, kBaocaoNSCD, QDate(2026, 4, 2));
    QVERIFY2(file.ok, qPrintable(file.message));
    QStringList asked;
    const NhapfileResult r = Nhapfilebaocao(file.path, [&](const QString &text) {
        if (asked.isEmpty())
            m_other->run([&] {
                const NhapfileResult theirs = Nhapfilebaocao(file.path, [](const QString &) { return true; });
                QCOMPARE(theirs.outcome, NhapfileOutcome::Imported);
            });
        asked << text;
        return true;
    });
    QCOMPARE(r.outcome, NhapfileOutcome::Imported);
    QCOMPARE(asked.size(), 2);
    QCOMPARE(reportsOf(kUnit), 1);
    QCOMPARE(count(f, QStringLiteral("SELECT count(*) FROM chitieuNSCD")), 2);
    QCOMPARE(count(f, QStringLiteral("SELECT IDdonvi FROM chitieuNSCD LIMIT 1")), r.id);
    // Each machine keeps the file in its own program folder.
    for (const QString &folder : {app().Thumucchuongtrinh, m_other->programFolder()})
        QVERIFY(QFileInfo::exists(folder + QStringLiteral("/BCnhan/2026/") + QFileInfo(file.path).fileName()));
}

// A report the other machine deleted while this one showed it: "&Xoá" says
// so, deletes nothing more and does not count a change of the file.
void TestNSCDTwoMachines::deleteOfReportGoneElsewhere()
{
    const qint64 id = storedReport(QStringLiteral("Cả năm"));
    const qint64 other = storedReport(QStringLiteral("Quý II"));
    m_other->run([&] { QVERIFY(Xoabaocao(kBaocaoNSCD, id, kWorking)); });
    const QStringList before = DataSetFixture::snapshot({&app().DulieuTCCD});
    QString error;
    bool gone = false;
    QVERIFY(!Xoabaocao(kBaocaoNSCD, id, kWorking, &error, &gone));
    QVERIFY(gone);
    QCOMPARE(error, reportDeletedMessage());
    QCOMPARE(DataSetFixture::snapshot({&app().DulieuTCCD}), before);
    QCOMPARE(settlement(other), QStringLiteral("1000"));
}

QTEST_MAIN(TestNSCDTwoMachines)
#include "tst_nscdtwomachines.moc"
