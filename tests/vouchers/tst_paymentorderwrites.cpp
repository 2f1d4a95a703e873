#include "ChildProgram.h"
#include "FileLock.h"
#include "SecondMachine.h"
#include "UserKeys.h"
#include "VoucherWindowHarness.h"

#include "common/Dsthamkhao.h"
#include "common/ui/FrmThamkhao.h"
#include "platform/db/Database.h"
#include "session/AppState.h"
#include "vouchers/PaymentOrderHolder.h"
#include "vouchers/PaymentOrderPick.h"
#include "vouchers/save/VoucherSave.h"
#include "vouchers/ui/NapLineGrid.h"

#include <QLineEdit>
#include <QMdiArea>
#include <QProcess>
#include <QTableView>
#include <QtTest>

#include <iostream>
#include <string>

// Payment-order lines taken by F7 into a voucher of another machine whose
// program is killed, or whose disk fails the flush of the pick's or the
// save's commit: every line ends free and offered, taken by an entry that
// still runs, or used by exactly one saved voucher, and the user goes on
// from there (F7 again, save).
class TestPaymentOrderWrites : public QObject, protected VoucherWindowHarness {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void killedEntrysLinesOfferedAgain();
    void killedEntryWithoutLinesLeavesNoHolderFile();
    void pickAndSaveEndedAtEachWrite_data();
    void pickAndSaveEndedAtEachWrite();
    void lineUsedByAnotherVoucherStopsTheSave();
    void deletedCopysLineOfferedAgain_data();
    void deletedCopysLineOfferedAgain();
    void deletedCopysReleaseFailed();

public:
    static void useSettings() { useTestSettings(); }

private:
    // The keyboard in the voucher's line grid, as a click there puts it.
    bool focusLines()
    {
        m_area->activateWindow();
        lineGrid()->setFocus(Qt::MouseFocusReason);
        return QTest::qWaitFor([this] { return QApplication::focusWidget() == lineGrid(); }, 5000);
    }
    // Each line once: free, or used and posted once. Empty when it holds.
    static QString linesFault();
    // A new voucher, F7 there and the list's first `take` rows marked: how
    // many rows the list offered.
    int pickInNewVoucher(int take);
    // The payment-order line's mark.
    static QString mark(const QString &line);
};

namespace {

const char *const kLines[] = {"UNC một", "UNC hai"};

// What a payment voucher holding the picked lines sends to the save.
SaveRequest request(const QString &code, const QVector<PaymentOrderKey> &picked)
{
    SaveRequest r;
    r.mode = QStringLiteral("nap");
    r.header.loaict = QStringLiteral("Phiếu chi");
    r.header.sohieuct = code;
    r.header.ngayct = QStringLiteral("05/03/2026");
    r.header.Ngaynhap = QStringLiteral("05/03/2026");
    r.soct = code.section(QLatin1Char(' '), -1);
    r.picked = picked;
    return r;
}

// F7 on this machine: lines of ended entries freed, every free line marked
// in the list and taken into the emptied voucher lines.
bool pickAll(PaymentOrderHolder &holder, QVector<PaymentOrderKey> *taken, QString *error)
{
    AppState &s = app();
    return s.DulieuHT.exec(QStringLiteral("DELETE FROM chitietcttemp")) && freeAbandonedPaymentOrderLines(s.DulieuTCCD, error)
        && s.DulieuTCCD.exec(QStringLiteral("UPDATE chitietUNC SET tenvtts = 'x' WHERE coalesce(donvitinh, '') = ''"))
        && takePickedPaymentOrderLines(s.DulieuTCCD, s.DulieuHT, holder, taken, error);
}

// In the child, on the machine's own program folder: the data set of the
// parent's data folder opened as the program does, the settings of the tests.
bool openAsSecondMachine(const QStringList &args)
{
    if (!openDataSetAsProgram(args.value(2), args.value(3)))
        return false;
    TestPaymentOrderWrites::useSettings();
    return Mobangthamkhao() && app().DulieuHT.exec(QStringLiteral("DELETE FROM chitietcttemp"));
}

// In the child: F7 takes the lines the list marked (with "deleted", the
// copies are deleted from the voucher again), then the entry stays open
// until the program is killed.
int holdMain(int argc, char **argv)
{
    QApplication a(argc, argv);
    if (!openAsSecondMachine(a.arguments()))
        return 2;
    AppState &s = app();
    PaymentOrderHolder holder;
    QVector<PaymentOrderKey> taken;
    if (!takePickedPaymentOrderLines(s.DulieuTCCD, s.DulieuHT, holder, &taken))
        return 3;
    const int took = int(taken.size());
    if (a.arguments().value(4) == QLatin1String("deleted")) {
        const QVector<PaymentOrderKey> copies = taken;
        for (const PaymentOrderKey &key : copies)
            if (!s.DulieuHT.exec(QStringLiteral("DELETE FROM chitietcttemp WHERE rowid = ?"), {key.workRow})
                || !releaseDeletedPaymentOrderCopy(s.DulieuTCCD, holder, &taken, key.workRow))
                return 4;
    }
    std::cout << "taken=" << took << " held=" << taken.size() << std::endl;
    std::string line;
    std::getline(std::cin, line);   // the parent never answers
    return 0;
}

// In the child: F7 takes the lines the list marked, and the voucher
// holding them is saved; then what it was told.
int pickSaveMain(int argc, char **argv)
{
    QApplication a(argc, argv);
    const QStringList args = a.arguments();
    if (!openAsSecondMachine(args))
        return 2;
    AppState &s = app();
    MessageRecorder messages;
    PaymentOrderHolder holder;
    QVector<PaymentOrderKey> taken;
    QString error;
    const bool took = takePickedPaymentOrderLines(s.DulieuTCCD, s.DulieuHT, holder, &taken, &error);
    std::cout << "taken=" << (took ? taken.size() : -1) << std::endl << error.toStdString() << std::endl;
    if (!took || taken.isEmpty())
        return 0;
    ChannelSaveDialog dialog;
    const SaveResult res = Ghichungtu(request(args.value(4), taken), dialog);
    std::cout << "saved=" << (res.outcome == SaveResult::Outcome::Saved ? 1 : 0) << std::endl
              << messages.texts.join(QLatin1Char('\n')).toStdString() << std::endl;
    return 0;
}

// The next pick list: its rows counted into *offered, the first `take` of
// them marked with Enter, then closed with Esc, all by keys.
void answerNextList(int take, int *offered)
{
    *offered = -1;
    QTimer::singleShot(0, [take, offered] {
        auto *w = qobject_cast<FrmThamkhao *>(QApplication::activeModalWidget());
        auto *grid = w ? w->findChild<QTableView *>(QStringLiteral("DBGridUNC")) : nullptr;
        // The keyboard comes to the list once it is shown.
        if (!grid || !QTest::qWaitFor([w] { return w->isAncestorOf(QApplication::focusWidget()); }, 5000)) {
            if (w)
                w->done(0);
            return;
        }
        *offered = grid->model()->rowCount();
        for (int i = 0; i < take; ++i) {
            if (i > 0)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    });
}

} // namespace

void TestPaymentOrderWrites::init()
{
    auto seed = [] {
        Database &ht = app().DulieuHTTK;
        return DataSetFixture::run(ht, "INSERT INTO taikhoan (mataikhoan, tentaikhoan, lachitiet) "
                                       "VALUES ('6612', 'Chi', 'CT')")
               && DataSetFixture::run(ht, "INSERT INTO qhetaikhoan (matkno, matkco) VALUES ('661', '111')");
    };
    QVERIFY(start({.seed = seed, .area = {1200, 800}, .activeArea = true}));
    Database &tc = app().DulieuTCCD;
    QVERIFY(DataSetFixture::run(tc, "INSERT INTO chungtu (loaict, soct, sohieuct, ngayct, ngayctchuan) "
                                    "VALUES ('Phiếu chi', 1, 'PC 1', '02/01/2026', '20260102')"));
    // A payment order of two lines, none of them taken.
    QVERIFY(DataSetFixture::run(tc, "INSERT INTO UNC (id, loaict, sohieuct, ngayct) "
                                    "VALUES (50, 'Lập phiếu UNC', 'UNC 1', '03/01/2026')"));
    QVERIFY(DataSetFixture::run(tc, "INSERT INTO chitietUNC (idct, chitietctid, matkno, matkco, Strsotienvnd, Sotienvnd, "
                                    "diengiai, loaitien, tenvtts, donvitinh) VALUES "
                                    "(50, 1, '6612', '1111', '2.000', 2000000, 'UNC một', 'Đồng Việt Nam', '', ''), "
                                    "(50, 2, '6612', '1111', '3.000', 3000000, 'UNC hai', 'Đồng Việt Nam', '', '')"));
}

void TestPaymentOrderWrites::cleanup()
{
    finish();
}

QString TestPaymentOrderWrites::linesFault()
{
    Database db;   // as another machine reads the file
    if (!db.open(app().FileTCCD))
        return db.lastError();
    QString fault;
    for (const char *line : kLines) {
        const QString mark = db.scalar("SELECT coalesce(donvitinh, '') FROM chitietUNC WHERE diengiai = ?", {line}).toString();
        const int posted = db.scalar("SELECT count(*) FROM chitietct WHERE diengiai = ?", {line}).toInt();
        if (!((mark.isEmpty() && posted == 0) || (mark == QLatin1String("1") && posted == 1)))
            fault += QStringLiteral("%1: mark [%2], posted %3; ").arg(QString::fromUtf8(line), mark).arg(posted);
    }
    return fault;
}

// Another machine's F7 took both lines, and its program is killed before
// the save or the cancel: while it runs the list here does not offer them;
// once it is gone the list offers them again, and the voucher saved here
// with them uses them.
void TestPaymentOrderWrites::killedEntrysLinesOfferedAgain()
{
    AppState &s = app();
    Database &tc = s.DulieuTCCD;
    SecondMachine machine;
    QVERIFY(machine.isValid());
    QVERIFY(DataSetFixture::run(tc, "UPDATE chitietUNC SET tenvtts = 'x'"));   // its list marked both
    QProcess other;
    other.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    other.start(QCoreApplication::applicationFilePath(),
                {"--hold", machine.programFolder(), QFileInfo(s.FileTCCD).absolutePath()});
    QVERIFY(other.waitForStarted());
    QVERIFY(QTest::qWaitFor([&] { return other.canReadLine() || other.state() == QProcess::NotRunning; }, 60000));
    QCOMPARE(other.readLine().trimmed(), QByteArray("taken=2 held=2"));

    QVERIFY(openWindow());
    QVERIFY(pressCommand("cmdAdd", Qt::Key_N));
    QCOMPARE(text("Txtchedorieng"), QStringLiteral("nap"));
    QVERIFY(focusLines());
    int offered = 0;
    answerNextList(0, &offered);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F7);
    QCOMPARE(offered, 0);   // both held by the entry running there
    QCOMPARE(tc.scalar("SELECT group_concat(donvitinh, ',') FROM chitietUNC").toString(), QStringLiteral("2,2"));

    other.kill();
    QVERIFY(other.waitForFinished());
    QVERIFY(focusLines());
    answerNextList(2, &offered);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F7);
    QCOMPARE(offered, 2);
    QVERIFY(focusLines());
    QCOMPARE(s.DulieuHT.scalar("SELECT group_concat(diengiai, ',') FROM chitietcttemp WHERE diengiai LIKE 'UNC%'")
                 .toString(),
             QStringLiteral("UNC một,UNC hai"));
    m_messages->texts.clear();
    QVERIFY(pressCommand("cmdUpdate", Qt::Key_G));
    QCOMPARE(text("Txtchedorieng"), QStringLiteral("xem"));
    QCOMPARE(tc.scalar("SELECT group_concat(donvitinh, ',') FROM chitietUNC").toString(), QStringLiteral("1,1"));
    QCOMPARE(linesFault(), QString());
    // The entry's holder went with the save: no lock file stays here.
    QCOMPARE(QDir(QFileInfo(s.FileTCCD).absolutePath()).entryList({"unc-*.lck"}).join(','), QString());
}

// Another machine's F7 took both lines and its user deleted both copies
// again, then its program is killed: no line names its holder any more,
// yet its file goes with the next F7 here; while it runs, the file stays.
void TestPaymentOrderWrites::killedEntryWithoutLinesLeavesNoHolderFile()
{
    AppState &s = app();
    Database &tc = s.DulieuTCCD;
    const QDir folder(QFileInfo(s.FileTCCD).absolutePath());
    SecondMachine machine;
    QVERIFY(machine.isValid());
    QVERIFY(DataSetFixture::run(tc, "UPDATE chitietUNC SET tenvtts = 'x'"));
    QProcess other;
    other.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    other.start(QCoreApplication::applicationFilePath(),
                {"--hold", machine.programFolder(), folder.absolutePath(), "deleted"});
    QVERIFY(other.waitForStarted());
    QVERIFY(QTest::qWaitFor([&] { return other.canReadLine() || other.state() == QProcess::NotRunning; }, 60000));
    QCOMPARE(other.readLine().trimmed(), QByteArray("taken=2 held=0"));
    QCOMPARE(tc.scalar("SELECT group_concat(coalesce(donvitinh, '') || '/' || coalesce(tenvtts, ''), ',') "
                       "FROM chitietUNC").toString(),
             QStringLiteral("/,/"));
    const QStringList holders = folder.entryList({"unc-*.lck"});
    QCOMPARE(holders.size(), 1);

    QVERIFY(openWindow());
    QCOMPARE(pickInNewVoucher(0), 2);
    QCOMPARE(folder.entryList({"unc-*.lck"}), holders);   // its entry still runs

    other.kill();
    QVERIFY(other.waitForFinished());
    QVERIFY(QFileInfo::exists(folder.filePath(holders.first())));
    QVERIFY(focusLines());
    int offered = 0;
    answerNextList(0, &offered);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F7);
    QCOMPARE(offered, 2);
    QCOMPARE(folder.entryList({"unc-*.lck"}).join(','), QString());
    // Taken here, the cancel of the entry takes its file along, and so does the save.
    QVERIFY(focusLines());
    answerNextList(2, &offered);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F7);
    QCOMPARE(offered, 2);
    QCOMPARE(folder.entryList({"unc-*.lck"}).size(), 1);   // this entry's own
    QVERIFY(focusLines());
    QVERIFY(pressCommand("cmdAdd", Qt::Key_H));
    QCOMPARE(text("Txtchedorieng"), QStringLiteral("xem"));
    QCOMPARE(folder.entryList({"unc-*.lck"}).join(','), QString());
    QCOMPARE(pickInNewVoucher(2), 2);
    QCOMPARE(folder.entryList({"unc-*.lck"}).size(), 1);
    QVERIFY(pressCommand("cmdUpdate", Qt::Key_G));
    QVERIFY2(text("Txtchedorieng") == QStringLiteral("xem"), qPrintable(m_messages->texts.join('\n')));
    QCOMPARE(linesFault(), QString());
    QCOMPARE(tc.scalar("SELECT group_concat(donvitinh, ',') FROM chitietUNC").toString(), QStringLiteral("1,1"));
    QCOMPARE(folder.entryList({"unc-*.lck"}).join(','), QString());
}

void TestPaymentOrderWrites::pickAndSaveEndedAtEachWrite_data()
{
    QTest::addColumn<QString>("calls");
    QTest::addColumn<QString>("fault");
    QTest::newRow("killed") << "pwrite64,fdatasync,fsync,unlink,ftruncate" << "signal=KILL";
    QTest::newRow("flush failed") << "fdatasync" << "error=EIO";
}

// Another machine's F7 takes both lines and its voucher is saved, while
// its program is killed at each write, flush and delete of the finance
// file and its journal in turn, or the disk fails each flush in turn (the
// pick's commit told as may be stored, the save going on): after each,
// every line is free or used by exactly one saved voucher, and F7 here
// takes the free ones into a voucher whose save uses them.
void TestPaymentOrderWrites::pickAndSaveEndedAtEachWrite()
{
    QFETCH(QString, calls);
    QFETCH(QString, fault);
    if (!straceAvailable())
        QSKIP("strace cannot run here");
    AppState &s = app();
    Database &tc = s.DulieuTCCD;
    const QString finance = s.FileTCCD, folder = QFileInfo(finance).absolutePath();
    SecondMachine machine;
    QVERIFY(machine.isValid());
    int ended = 0, pickFailed = 0;
    for (int n = 1;; ++n) {
        QVERIFY(DataSetFixture::run(tc, "DELETE FROM chungtu WHERE sohieuct <> 'PC 1'"));
        QVERIFY(DataSetFixture::run(tc, "DELETE FROM chitietct"));
        QVERIFY(DataSetFixture::run(tc, "DELETE FROM tonghopchitietct"));
        QVERIFY(DataSetFixture::run(tc, "UPDATE chitietUNC SET tenvtts = 'x', donvitinh = ''"));
        const ChildRun run = runUnderStrace({"--picksave", machine.programFolder(), folder, "PC 2"}, calls, n, fault,
                                            {folder, finance, finance + "-journal"});
        QVERIFY(run.finished);
        const QString at = QStringLiteral("call %1: ").arg(n) + run.trace.split('\n').filter(" = ?").value(0)
                           + run.trace.split('\n').filter("INJECTED").value(0) + " | "
                           + QString::fromUtf8(run.output).replace('\n', " | ");
        if (run.output.contains("dấu đã lấy"))
            ++pickFailed;
        // F7 here: the lines of the ended entry come back.
        PaymentOrderHolder holder;
        QVector<PaymentOrderKey> taken;
        QString error;
        QVERIFY2(pickAll(holder, &taken, &error), qPrintable(at + " | " + error));
        QVERIFY2(error.isEmpty(), qPrintable(at + " | " + error));
        const int posted = tc.scalar("SELECT count(*) FROM chitietct").toInt();
        QVERIFY2(taken.size() + posted == 2, qPrintable(at));
        if (!taken.isEmpty()) {
            m_messages->texts.clear();
            ChannelSaveDialog dialog;
            const SaveResult res = Ghichungtu(request(QStringLiteral("PC 3"), taken), dialog);
            QVERIFY2(res.outcome == SaveResult::Outcome::Saved, qPrintable(at + " | " + m_messages->texts.join('\n')));
        }
        holder.end();
        QCOMPARE(tc.scalar("SELECT group_concat(donvitinh, ',') FROM chitietUNC").toString(), QStringLiteral("1,1"));
        const QString lines = linesFault();
        QVERIFY2(lines.isEmpty(), qPrintable(at + " | " + lines));
        if (!run.killed && !run.injected) {
            QVERIFY2(run.output.contains("saved=1"), qPrintable(at));
            break;
        }
        ++ended;
    }
    QVERIFY(ended > 3);
    if (fault.startsWith(QLatin1String("error")))
        QVERIFY(pickFailed > 0);   // the pick's own commit failed too
    qInfo() << ended << "ended runs," << pickFailed << "picks told as may be stored";
}

// The marks of a pick lost with its commit (the disk failed it, the file
// rolled it back): another machine takes the same lines and saves its
// voucher first. This voucher's save is refused, naming the line, and
// stores nothing; without that line it saves and uses the other one.
void TestPaymentOrderWrites::lineUsedByAnotherVoucherStopsTheSave()
{
    AppState &s = app();
    Database &tc = s.DulieuTCCD;
    PaymentOrderHolder holder;
    QVector<PaymentOrderKey> taken;
    QString error;
    QVERIFY(pickAll(holder, &taken, &error));
    QCOMPARE(taken.size(), 2);
    QVERIFY(DataSetFixture::run(tc, "UPDATE chitietUNC SET tenvtts = '', donvitinh = ''"));   // the lost commit
    SecondMachine machine;
    QVERIFY(machine.isValid());
    machine.run([&] {
        PaymentOrderHolder other;
        QVector<PaymentOrderKey> its;
        QString why;
        QVERIFY(DataSetFixture::run(s.DulieuHT, "DELETE FROM chitietcttemp"));
        QVERIFY(DataSetFixture::run(tc, "UPDATE chitietUNC SET tenvtts = 'x' WHERE chitietctid = 2"));
        QVERIFY(takePickedPaymentOrderLines(tc, s.DulieuHT, other, &its, &why));
        QCOMPARE(its.size(), 1);
        ChannelSaveDialog dialog;
        QCOMPARE(int(Ghichungtu(request(QStringLiteral("PC 3"), its), dialog).outcome), int(SaveResult::Outcome::Saved));
    });
    const QStringList before = DataSetFixture::snapshot({&s.DulieuTCCD});
    m_messages->texts.clear();
    ChannelSaveDialog dialog;
    QCOMPARE(int(Ghichungtu(request(QStringLiteral("PC 2"), taken), dialog).outcome), int(SaveResult::Outcome::Refused));
    QCOMPARE(m_messages->texts,
             QStringList{"Không ghi được chứng từ: dòng \"UNC hai\" (3.000) của phiếu UNC UNC 1 đã được lấy vào một "
                         "chứng từ đã ghi. Cần xoá dòng này khỏi chứng từ đang nhập rồi ghi lại."});
    QCOMPARE(DataSetFixture::snapshot({&s.DulieuTCCD}), before);
    QVERIFY(DataSetFixture::run(s.DulieuHT, "DELETE FROM chitietcttemp WHERE diengiai = 'UNC hai'"));
    QCOMPARE(int(Ghichungtu(request(QStringLiteral("PC 2"), {taken.first()}), dialog).outcome),
             int(SaveResult::Outcome::Saved));
    QCOMPARE(linesFault(), QString());
}

int TestPaymentOrderWrites::pickInNewVoucher(int take)
{
    if (!pressCommand("cmdAdd", Qt::Key_N) || !focusLines())
        return -2;
    int offered = 0;
    answerNextList(take, &offered);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F7);
    return focusLines() ? offered : -3;
}

QString TestPaymentOrderWrites::mark(const QString &line)
{
    return app().DulieuTCCD.scalar("SELECT coalesce(donvitinh, '') || '/' || coalesce(tenvtts, '') FROM chitietUNC "
                                   "WHERE diengiai = ?", {line}).toString();
}

void TestPaymentOrderWrites::deletedCopysLineOfferedAgain_data()
{
    QTest::addColumn<QString>("deleted");   // the line whose copy the user deletes
    QTest::addColumn<bool>("moved");        // the copy first moved to the other line's place (Ctrl+X, Ctrl+L)
    QTest::addColumn<bool>("added");        // a line typed in after the delete
    QTest::newRow("first copy") << "UNC một" << false << false;
    QTest::newRow("last copy") << "UNC hai" << false << false;
    QTest::newRow("first copy, a line added") << "UNC một" << false << true;
    QTest::newRow("last copy, a line added in its row") << "UNC hai" << false << true;
    QTest::newRow("first copy moved, a line added") << "UNC một" << true << true;
    QTest::newRow("last copy moved, a line added") << "UNC hai" << true << true;
}

// F7 takes both lines, the user deletes one copy from the voucher (and may
// type a line in after it) and saves: the line still in the voucher is
// used, the other is free at once and a new voucher's F7 offers it.
void TestPaymentOrderWrites::deletedCopysLineOfferedAgain()
{
    QFETCH(QString, deleted);
    QFETCH(bool, moved);
    QFETCH(bool, added);
    const QString kept = deleted == QStringLiteral("UNC một") ? QStringLiteral("UNC hai") : QStringLiteral("UNC một");
    Database &ht = app().DulieuHT;
    QVERIFY(openWindow());
    QCOMPARE(pickInNewVoucher(2), 2);
    QCOMPARE(mark(deleted).left(2), QStringLiteral("2/"));
    const auto rowOf = [this](const QString &description) {
        const QAbstractItemModel *lines = lineGrid()->model();
        for (int r = 0; r < lines->rowCount(); ++r)
            if (lines->index(r, int(LineColumn::Diengiai)).data().toString() == description)
                return r;
        return -1;
    };
    int row = rowOf(deleted);
    QVERIFY(row >= 0 && row < 2);
    QVERIFY(clickCell(row, LineColumn::Diengiai));
    if (moved) {
        QVERIFY(userkeys::press(row == 0 ? Qt::Key_X : Qt::Key_L, Qt::ControlModifier));
        row = 1 - row;
        QCOMPARE(rowOf(deleted), row);
    }
    QCOMPARE(lineGrid()->currentIndex().row(), row);
    QCOMPARE(lineGrid()->currentIndex().siblingAtColumn(int(LineColumn::Diengiai)).data().toString(), deleted);
    m_messages->answers = {QStringLiteral("yes")};
    QVERIFY(userkeys::press(Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier));
    QCOMPARE(ht.scalar("SELECT group_concat(diengiai, ',') FROM chitietcttemp").toString(), kept);
    QCOMPARE(mark(deleted), QStringLiteral("/"));   // free at once
    if (added) {
        const std::pair<LineColumn, QString> cells[] = {{LineColumn::TKno, "6612"}, {LineColumn::TKco, "1111"},
                                                        {LineColumn::SotienVND, "1.000"},
                                                        {LineColumn::Diengiai, "Chi thêm"}};
        for (const auto &[column, typed] : cells)
            QVERIFY(typeCell(1, column, typed));
        QCOMPARE(ht.scalar("SELECT count(*) FROM chitietcttemp").toInt(), 2);
    }
    m_messages->texts.clear();
    QVERIFY(pressCommand("cmdUpdate", Qt::Key_G));
    QVERIFY2(text("Txtchedorieng") == QStringLiteral("xem"), qPrintable(m_messages->texts.join('\n')));
    QCOMPARE(mark(kept), QStringLiteral("1/"));
    QCOMPARE(mark(deleted), QStringLiteral("/"));
    QCOMPARE(linesFault(), QString());

    QCOMPARE(pickInNewVoucher(1), 1);
    QCOMPARE(ht.scalar("SELECT group_concat(diengiai, ',') FROM chitietcttemp").toString(), deleted);
    QVERIFY(pressCommand("cmdUpdate", Qt::Key_G));
    QVERIFY2(text("Txtchedorieng") == QStringLiteral("xem"), qPrintable(m_messages->texts.join('\n')));
    QCOMPARE(app().DulieuTCCD.scalar("SELECT group_concat(donvitinh, ',') FROM chitietUNC").toString(),
             QStringLiteral("1,1"));
    QCOMPARE(linesFault(), QString());
}

// The release of a deleted copy's line fails (another program holds the
// finance file's write lock past the wait): the user is told, the save
// leaves that line unused, and once the entry ended the next F7 offers it.
void TestPaymentOrderWrites::deletedCopysReleaseFailed()
{
    Database &tc = app().DulieuTCCD;
    QVERIFY(openWindow());
    QCOMPARE(pickInNewVoucher(2), 2);
    QVERIFY(clickCell(1, LineColumn::Diengiai));
    const QString deleted = lineGrid()->currentIndex().siblingAtColumn(int(LineColumn::Diengiai)).data().toString();
    const QString kept = deleted == QStringLiteral("UNC một") ? QStringLiteral("UNC hai") : QStringLiteral("UNC một");
    m_messages->texts.clear();
    m_messages->answers = {QStringLiteral("yes")};
    {
        FileLock other(app().FileTCCD, FileLock::Write);
        QVERIFY2(other.isHeld(), qPrintable(other.error()));
        QVERIFY(userkeys::press(Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier));
    }
    QCOMPARE(app().DulieuHT.scalar("SELECT group_concat(diengiai, ',') FROM chitietcttemp").toString(), kept);
    QVERIFY2(m_messages->texts.filter(QStringLiteral("Gặp lỗi khi truy cập dữ liệu")).size() == 1,
             qPrintable(m_messages->texts.join('\n')));
    QCOMPARE(mark(deleted).left(2), QStringLiteral("2/"));   // the release was not stored
    QVERIFY(pressCommand("cmdUpdate", Qt::Key_G));
    QVERIFY2(text("Txtchedorieng") == QStringLiteral("xem"), qPrintable(m_messages->texts.join('\n')));
    QCOMPARE(mark(kept), QStringLiteral("1/"));
    QCOMPARE(mark(deleted).left(2), QStringLiteral("2/"));   // not used: its entry ended

    QCOMPARE(pickInNewVoucher(1), 1);
    QCOMPARE(app().DulieuHT.scalar("SELECT group_concat(diengiai, ',') FROM chitietcttemp").toString(), deleted);
    QVERIFY(pressCommand("cmdUpdate", Qt::Key_G));
    QVERIFY2(text("Txtchedorieng") == QStringLiteral("xem"), qPrintable(m_messages->texts.join('\n')));
    QCOMPARE(linesFault(), QString());
    QCOMPARE(tc.scalar("SELECT group_concat(donvitinh, ',') FROM chitietUNC").toString(), QStringLiteral("1,1"));
}

int main(int argc, char **argv)
{
    if (argc >= 4 && qstrcmp(argv[1], "--hold") == 0)
        return holdMain(argc, argv);
    if (argc >= 5 && qstrcmp(argv[1], "--picksave") == 0)
        return pickSaveMain(argc, argv);
    QApplication a(argc, argv);
    TestPaymentOrderWrites t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_paymentorderwrites.moc"
