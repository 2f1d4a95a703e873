#include "ChildProgram.h"
#include "DataSetFixture.h"

#include "app/Startup.h"
#include "app/WorkFile.h"
#include "common/Dsthamkhao.h"
#include "ledger/Xoachungtu.h"
#include "platform/db/CommitFailure.h"
#include "platform/db/Database.h"
#include "session/AppState.h"
#include "vouchers/VoucherDigest.h"
#include "vouchers/VoucherState.h"
#include "vouchers/WorkLines.h"
#include "vouchers/save/VoucherSave.h"
#include "vouchers/save/VoucherWrite.h"

#include <QCryptographicHash>
#include <QtTest>

#include <iostream>

// A voucher's save ended by a kill, a failed flush after its commit, or a
// second program on the same program folder: the work file stays whole, the
// user is told what the files hold, and no voucher is stored without lines.
class TestVoucherWriteFailures : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void killDuringSaveLeavesWorkFileWhole();
    void failedFlushToldAsMaybeStored_data();
    void failedFlushToldAsMaybeStored();
    void secondProgramOnTheFolderRefused();
    void workLinesGoneBeforeTheLockWriteNothing();

private:
    DataSetFixture *m_set = nullptr;
    MessageRecorder *m_messages = nullptr;
};

namespace {

// The session settings and the accounts the saves use, in either program.
bool prepareSession(bool accounts)
{
    AppState &s = app();
    s.Dungtaikhoan = true;
    s.DonviDNHCSN = false;
    s.Ngaykhoaso = QStringLiteral(" ");
    s.Nguonmacdinh = QStringLiteral("Kinh phí CĐ");
    if (accounts) {
        for (const char *account : {"6612", "2111"})
            if (!DataSetFixture::run(s.DulieuHTTK,
                                     "INSERT INTO taikhoan (mataikhoan, tentaikhoan, lachitiet) VALUES (?, 'x', 'CT')",
                                     {QString::fromLatin1(account)}))
                return false;
        if (!DataSetFixture::run(s.DulieuHTTK, "INSERT INTO qhetaikhoan (matkno, matkco) VALUES ('661', '111'), ('211', '111')"))
            return false;
    }
    return Mobangthamkhao();
}

VoucherLine line(const QString &no, const QString &amount, const QString &text)
{
    VoucherLine l;
    l.cell(LineColumn::TKno) = no;
    l.cell(LineColumn::TKco) = QStringLiteral("1111");
    l.cell(LineColumn::SotienVND) = amount;
    l.cell(LineColumn::Diengiai) = text;
    l.cell(LineColumn::Loaitien) = QStringLiteral("Đồng Việt Nam");
    l.cell(LineColumn::KPno) = QStringLiteral("Kinh phí CĐ");
    l.cell(LineColumn::KPco) = QStringLiteral("Kinh phí CĐ");
    l.cell(LineColumn::MucCD) = QStringLiteral("31");
    l.cell(LineColumn::TieumucCD) = QStringLiteral("01");
    l.ChitieuNSCD = QStringLiteral("Chi");
    return l;
}

// A purchase of a printer: its asset line posts an increase "Ghi tăng TS".
VoucherLine purchase()
{
    VoucherLine asset = line(QStringLiteral("2111"), QStringLiteral("5.000"), QStringLiteral("Mua máy in"));
    asset.cell(LineColumn::LoaibuttoanTS) = QStringLiteral("Ghi tăng TS");
    asset.cell(LineColumn::MasoVTTS) = QStringLiteral("1");
    asset.cell(LineColumn::TenVTTS) = QStringLiteral("Máy in");
    asset.cell(LineColumn::Soluong) = QStringLiteral("1");
    return asset;
}

bool workLines(const QList<VoucherLine> &lines)
{
    QString error;
    if (!DataSetFixture::run(app().DulieuHT, QStringLiteral("DELETE FROM chitietcttemp")))
        return false;
    for (VoucherLine l : lines)
        if (!writeWorkLine(app().DulieuHT, l, &error))
            return false;
    return true;
}

SaveRequest request(const QString &code)
{
    SaveRequest r;
    r.mode = QStringLiteral("nap");
    r.header.loaict = QStringLiteral("Phiếu chi");
    r.header.sohieuct = code;
    r.header.ngayct = QStringLiteral("05/03/2026");
    r.header.Ngaynhap = QStringLiteral("05/03/2026");
    r.soct = QStringLiteral("1");
    return r;
}

qint64 count(const QString &file, const QString &sql, const QVariantList &params = {})
{
    Database db;
    if (!db.open(file))
        return -1;
    return db.scalar(sql, params).toLongLong();
}

// integrity_check of a file, through a connection that first rolls back a journal left by a kill.
QString integrity(const QString &file)
{
    Database db;
    if (!db.open(file))
        return db.lastError();
    return db.scalar(QStringLiteral("PRAGMA integrity_check")).toString();
}

// In the child: the data set of the parent's folders, the save of one
// voucher (new, or the edit of the voucher given), then what it was told.
int saveMain(int argc, char **argv)
{
    QApplication a(argc, argv);
    const QStringList args = a.arguments();
    if (!openDataSetAsProgram(args.value(2), args.value(3)) || !prepareSession(false))
        return 2;
    MessageRecorder messages;
    SaveRequest r = request(args.value(4));
    if (args.size() > 6) {
        r.mode = QStringLiteral("sua");
        r.header.id = args.value(5).toLongLong();
        r.editBase = QByteArray::fromHex(args.value(6).toLatin1());
    }
    ChannelSaveDialog dialog;
    const SaveResult res = Ghichungtu(r, dialog);
    std::cout << "saved=" << (res.outcome == SaveResult::Outcome::Saved ? 1 : 0) << std::endl
              << messages.texts.join(QLatin1Char('\n')).toStdString() << std::endl;
    closeDataSet();
    return 0;
}

// In the child: the data set of the parent's folders, the delete of a
// voucher (its id and code), then what the voucher window tells of it.
int deleteMain(int argc, char **argv)
{
    QApplication a(argc, argv);
    const QStringList args = a.arguments();
    if (!openDataSetAsProgram(args.value(2), args.value(3)) || !prepareSession(false))
        return 2;
    AppState &s = app();
    QString message;
    const bool ok = Xoachungtu(s.DulieuTCCD, s.FileVTTS, args.value(4).toLongLong(), false, s.Niendo, &message);
    std::cout << "deleted=" << (ok ? 1 : 0) << std::endl;
    if (!ok)
        std::cout << deleteFailedMessage(lastCommitMayHaveStored(s.DulieuTCCD), args.value(5), message).toStdString()
                  << std::endl;
    closeDataSet();
    return 0;
}

// In the child: the program's start on the program folder of DUMARET_HOME.
int startMain(int argc, char **argv)
{
    QApplication a(argc, argv);
    MessageRecorder messages;
    setProgramEndHandler([](int) {});
    initRunState();
    readSettingsFiles();
    const bool started = checkAndOpenDataSet();
    std::cout << "started=" << (started ? 1 : 0) << std::endl
              << messages.texts.join(QLatin1Char('\n')).toStdString() << std::endl;
    closeDataSet();
    return 0;
}

} // namespace

void TestVoucherWriteFailures::init()
{
    m_set = new DataSetFixture;
    QVERIFY(m_set->isValid());
    QVERIFY(prepareSession(true));
    m_messages = new MessageRecorder;
}

void TestVoucherWriteFailures::cleanup()
{
    setVoucherWriteStepHook({});
    delete m_messages;
    delete m_set;
    vouchers() = VoucherState();
}

// Killed at each write, flush and delete of the work file, the finance
// file and their journals during a save: the work file passes the
// integrity check after every kill, and the voucher is stored whole or not at all.
void TestVoucherWriteFailures::killDuringSaveLeavesWorkFileWhole()
{
    if (!straceAvailable())
        QSKIP("strace cannot run here");
    AppState &s = app();
    const QString work = s.FileHT, finance = s.FileTCCD;
    const QString folder = QFileInfo(finance).absolutePath();
    int kills = 0;
    for (int n = 1;; ++n) {
        QVERIFY(workLines({line("6612", "1.000", "Chi tiền"), line("6612", "2.000", "Mua bút")}));
        const QString code = QStringLiteral("PC %1").arg(n);
        const ChildRun run = runUnderStrace({"--save", s.Thumucchuongtrinh, folder, code}, "pwrite64,fdatasync,fsync,unlink,ftruncate",
                                            n, "signal=KILL",
                                            {work, work + "-journal", finance, finance + "-journal"});
        QVERIFY(run.finished);
        // A killed child's trace ends with the call it was killed at.
        const QString at = QStringLiteral("call %1: ").arg(n) + run.trace.split('\n').filter(" = ?").value(0);
        QVERIFY2(integrity(work) == QLatin1String("ok"), qPrintable(at + " | " + integrity(work)));
        QVERIFY2(integrity(finance) == QLatin1String("ok"), qPrintable(at));
        const qint64 stored = count(finance, "SELECT count(*) FROM chungtu WHERE sohieuct = ?", {code});
        const qint64 lines = count(finance, "SELECT count(*) FROM chitietct AS l JOIN chungtu AS v ON v.id = l.idct "
                                            "WHERE v.sohieuct = ?", {code});
        QVERIFY2((stored == 0 && lines == 0) || (stored == 1 && lines == 2), qPrintable(at));
        if (!run.killed) {
            QVERIFY2(run.output.startsWith("saved=1"), run.output.constData());
            QCOMPARE(stored, 1);
            break;
        }
        ++kills;
    }
    QVERIFY(kills > 5);
    qInfo() << kills << "kills during the save";
}

void TestVoucherWriteFailures::failedFlushToldAsMaybeStored_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("new voucher") << "new";
    QTest::newRow("edit") << "edit";
    QTest::newRow("delete") << "delete";
}

// A voucher with a purchase line "Ghi tăng TS" saved new, edited to drop
// that line, or deleted, while the flush of the data folder fails in turn
// at each of its flushes: the finance and assets files change together or
// not at all; a change the files hold is told as saved, and as may be
// stored when the disk failed its commit; one the files lack is never told
// as done, and a commit the disk failed is told as may be stored, never as
// nothing changed.
void TestVoucherWriteFailures::failedFlushToldAsMaybeStored()
{
    QFETCH(QString, change);
    if (!straceAvailable())
        QSKIP("strace cannot run here");
    AppState &s = app();
    const QString finance = s.FileTCCD, assets = s.FileVTTS;
    const QString folder = QFileInfo(finance).absolutePath();
    int failures = 0, toldMaybe = 0, storedTold = 0;
    for (int n = 1;; ++n) {
        const QString code = QStringLiteral("PC %1").arg(n);
        QVERIFY(workLines({line("6612", "1.000", "Chi tiền"), purchase()}));
        const qint64 history = count(assets, "SELECT count(*) FROM chitietNGHM");
        QStringList args{"--save", s.Thumucchuongtrinh, folder, code};
        qint64 id = 0;
        if (change != QLatin1String("new")) {
            ChannelSaveDialog dialog;
            const SaveResult first = Ghichungtu(request(code), dialog);
            QVERIFY2(first.outcome == SaveResult::Outcome::Saved, qPrintable(m_messages->texts.join('\n')));
            id = first.id;
            QByteArray base;
            QVERIFY(storedVoucherDigest(s.DulieuTCCD, QStringLiteral("main"), false, id, &base));
            QVERIFY(workLines({line("6612", "1.000", "Chi tiền")}));
            if (change == QLatin1String("edit"))
                args << QString::number(id) << QString::fromLatin1(base.toHex());
            else
                args = QStringList{"--delete", s.Thumucchuongtrinh, folder, QString::number(id), code};
        }
        const qint64 assetsBefore = count(assets, "SELECT count(*) FROM chitietNGHM");
        const ChildRun run = runUnderStrace(args, "fdatasync", n, "error=EIO",
                                            {folder, finance, finance + "-journal", assets, assets + "-journal"});
        QVERIFY(run.finished);
        QCOMPARE(run.exitCode, 0);
        const QStringList out = QString::fromUtf8(run.output).split('\n');
        const QString at = QStringLiteral("fdatasync %1: ").arg(n) + run.trace.split('\n').filter("INJECTED").value(0)
                           + " | " + out.join(" | ");
        // What the files hold: the change whole, or nothing of it.
        const qint64 vouchers = count(finance, "SELECT count(*) FROM chungtu WHERE sohieuct = ?", {code});
        const qint64 lines = count(finance, "SELECT count(*) FROM chitietct AS l JOIN chungtu AS v ON v.id = l.idct "
                                            "WHERE v.sohieuct = ?", {code});
        const qint64 assetRows = count(assets, "SELECT count(*) FROM chitietNGHM");
        bool stored = false;
        if (change == QLatin1String("new")) {
            stored = vouchers == 1;
            QVERIFY2(stored ? lines == 2 && assetRows == history + 1 : vouchers == 0 && assetRows == history, qPrintable(at));
        } else if (change == QLatin1String("edit")) {
            stored = lines == 1;
            QVERIFY2(vouchers == 1 && (lines == 1 || lines == 2), qPrintable(at));
            QVERIFY2(assetRows == (stored ? assetsBefore - 1 : assetsBefore), qPrintable(at));
        } else {
            stored = vouchers == 0;
            QVERIFY2(stored ? lines == 0 && assetRows == assetsBefore - 1 : lines == 2 && assetRows == assetsBefore,
                     qPrintable(at));
        }
        const QString done = change == QLatin1String("delete") ? QStringLiteral("deleted=1") : QStringLiteral("saved=1");
        const QString told = out.mid(1).join('\n').trimmed();
        // Told as done only when done; a save the files hold is told as saved.
        QVERIFY2(out.value(0) == done ? stored : !told.isEmpty(), qPrintable(at));
        if (change != QLatin1String("delete"))
            QVERIFY2(!stored || out.value(0) == done, qPrintable(at));
        const QString maybe = QStringLiteral("Ổ đĩa bị lỗi khi ghi ")
                              + (change == QLatin1String("delete") ? QStringLiteral("việc xoá chứng từ ") : QStringLiteral("chứng từ "))
                              + code + QStringLiteral(": thay đổi có thể đã được lưu, cũng có thể chưa. Cần kiểm tra ổ đĩa, rồi xem lại ");
        if (!told.isEmpty()) {
            // Every failure here is the disk's, at the commit.
            QVERIFY2(told.startsWith(maybe), qPrintable(at));
            ++toldMaybe;
            storedTold += stored ? 1 : 0;
        }
        // A change the files lack is told.
        QVERIFY2(stored || !told.isEmpty(), qPrintable(at));
        if (!run.injected) {
            QVERIFY2(stored && told.isEmpty(), qPrintable(at));
            break;
        }
        ++failures;
    }
    QVERIFY(failures > 0);
    // Some flushes come after the commit point: those changes are stored, and the disk's failure told.
    QVERIFY(storedTold > 0);
    qInfo() << failures << "flushes failed in turn," << toldMaybe << "told as may be stored," << storedTold << "of them stored";
}

// A program running on this program folder holds its work tables: a second
// program started on the same folder is refused with a message, and leaves
// the work file as it was.
void TestVoucherWriteFailures::secondProgramOnTheFolderRefused()
{
    AppState &s = app();
    QVERIFY(takeWorkFileLock(s.Thumucdata));
    QVERIFY(workLines({line("6612", "1.000", "Chi tiền")}));
    auto digest = [&] {
        QFile f(s.FileHT);
        return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256) : QByteArray();
    };
    const QByteArray before = digest();
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {"--start"});
    QVERIFY(child.waitForFinished(60000));
    QCOMPARE(child.exitCode(), 0);
    const QStringList out = QString::fromUtf8(child.readAllStandardOutput()).split('\n');
    QCOMPARE(out.value(0), QStringLiteral("started=0"));
    QCOMPARE(out.mid(1).join('\n').trimmed(), workFileBusyText(s.Thumucdata));
    QCOMPARE(digest(), before);
    QCOMPARE(count(s.FileHT, "SELECT count(*) FROM chitietcttemp"), 1);
}

// The work lines emptied by another program after the save's checks and
// before its write lock: nothing is stored, and the save says why.
void TestVoucherWriteFailures::workLinesGoneBeforeTheLockWriteNothing()
{
    AppState &s = app();
    QVERIFY(workLines({line("6612", "1.000", "Chi tiền")}));
    const QStringList before = DataSetFixture::snapshot({&s.DulieuTCCD, &s.DulieuVTTS});
    setVoucherWriteStepHook([&](const QString &step) {
        if (step == QStringLiteral("mở tệp")) {
            Database other;
            return other.open(s.FileHT) && other.exec(QStringLiteral("DELETE FROM chitietcttemp"));
        }
        return true;
    });
    ChannelSaveDialog dialog;
    const SaveResult res = Ghichungtu(request(QStringLiteral("PC 1")), dialog);
    QCOMPARE(int(res.outcome), int(SaveResult::Outcome::Failed));
    QCOMPARE(DataSetFixture::snapshot({&s.DulieuTCCD, &s.DulieuVTTS}), before);
    QCOMPARE(m_messages->texts.size(), 1);
    QVERIFY2(m_messages->texts.first().startsWith(QStringLiteral("Không ghi được chứng từ: chứng từ không còn dòng chi tiết")),
             qPrintable(m_messages->texts.first()));
}

int main(int argc, char **argv)
{
    if (argc >= 5 && qstrcmp(argv[1], "--save") == 0)
        return saveMain(argc, argv);
    if (argc >= 6 && qstrcmp(argv[1], "--delete") == 0)
        return deleteMain(argc, argv);
    if (argc >= 2 && qstrcmp(argv[1], "--start") == 0)
        return startMain(argc, argv);
    QApplication a(argc, argv);
    TestVoucherWriteFailures t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_voucherwritefailures.moc"
