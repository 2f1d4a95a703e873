#include "ChildProgram.h"
#include "EndRecorder.h"
#include "FullDisk.h"
#include "ImportTestData.h"
#include "maintenance/import/ImportDriver.h"
#include "maintenance/import/ImportRun.h"
#include "maintenance/import/ImportSteps.h"
#include "app/DataSetFiles.h"
#include "session/Thongbao.h"

#include <QtTest>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include <iostream>

using namespace importtest;

// The card a voucher line names across the import: through an assets step
// that failed on the disk and the import run again, and when two cards of
// the source share one key.
class TestImportCardLinks : public QObject {
    Q_OBJECT

    static ImportUi chooser(QStringList *paths)
    {
        return {[paths] { return paths->isEmpty() ? QString() : paths->takeFirst(); }, [](const QString &) {}};
    }

    // The source's cards with their link keys and figures, and a voucher PC05 whose lines post
    // them: the cost of "O'to" (key 1, which the target's "May in" holds too) and of "Ban" to 211,
    // the depreciation of "O'to" to 214, and a line naming a key no card holds.
    static bool cardsWithTheirVoucher(const Source &src)
    {
        return onFile(src.assets, {"UPDATE TSCD SET IDCTtang = 1, Sotienhaomonluyke = 100000 WHERE id = 1",
                                   "UPDATE TSCD SET IDCTtang = 20002, Sotienhaomonluyke = 0 WHERE id = 2"})
               && onFile(src.finance,
                         {"INSERT INTO chungtu (id, soct, sohieuct, ngayct, ngayctchuan, Strtsovnd, IDloaict) VALUES "
                          "(5, 5, 'PC05', '09/01/2026', '20260109', '1.600', 5)",
                          "INSERT INTO chitietct (id, idct, chitietctid, Matkno, Matkco, Sotienvnd, IDTSCD) VALUES "
                          "(11, 5, 1, '2111', '1111', 1000000, 1), (12, 5, 2, '2112', '1111', 500000, 20002),"
                          "(13, 5, 3, '6612', '2141', 100000, 1), (14, 5, 4, '2111', '1111', 0, 777)"})
               && run(app().DulieuVTTS, {"UPDATE TSCD SET IDCTtang = 1 WHERE tents = 'May in'"});
    }

private slots:
    // The assets file fails every write: the user, told why and what going on means for the lines,
    // goes on; the lines wait for their cards. Run again with room, the import brings the cards and
    // links every line to its card, each card equal to its 211 and 214.
    // A waiting line whose amount the user changed meanwhile is not linked: the run names it
    // with its voucher and card and why, and links the others.
    void failedAssetsStepRunAgain_data()
    {
        QTest::addColumn<bool>("older");
        QTest::addColumn<bool>("changed");
        QTest::newRow("cards with their history") << false << false;
        QTest::newRow("cards of the older layout") << true << false;
        QTest::newRow("a waiting line changed meanwhile") << false << true;
    }
    void failedAssetsStepRunAgain()
    {
        QFETCH(bool, older);
        QFETCH(bool, changed);
        DataSetFixture data;
        QVERIFY(fillTarget());
        Source src(QStringLiteral("maykhac"), older);
        QVERIFY(src.ok && cardsWithTheirVoucher(src));
        const QStringList assets = fileSnapshot(app().FileVTTS);
        FullDisk disk(QStringLiteral("/") + QFileInfo(app().Thumucdulieu).fileName() + QStringLiteral("/VTTS.MDB"));
        {
            MessageRecorder messages;
            messages.answers = QStringList(30, QStringLiteral("yes"));
            EndRecorder ends;
            disk.arm();
            QStringList paths{src.finance};
            mnunhapdata_Click(chooser(&paths));
            // The assets file cannot be opened again while it fails: the program ends, and the
            // user starts it again once the disk has room.
            QCOMPARE(ends.codes, QList<int>{0});
            QCOMPARE(messages.texts.last(), "Gặp lỗi khi mở lại các file dữ liệu đang dùng. Phải chạy lại chương trình này.");
            disk.arm(false);
            closeDataSet();
            QVERIFY(reopenDataSet());
            const QStringList failures = messages.texts.filter("Gặp lỗi khi đang nhập dữ liệu tài sản");
            QVERIFY2(!failures.isEmpty(), qPrintable(messages.texts.join("\n")));
            QVERIFY2(failures.first().contains("Ổ đĩa đã đầy"), qPrintable(failures.first()));
            const QStringList questions = messages.texts.filter("Có tiếp tục nhập các phần còn lại");
            QCOMPARE(questions.size(), 1);
            QVERIFY(questions.first().contains("các dòng chứng từ ghi tài sản của những tài sản chưa nhập được sẽ chưa có "
                                               "liên kết tài sản"));
            QCOMPARE(messages.texts.filter("3 dòng ghi tài sản chưa có liên kết tài sản, chờ tài sản của file tài sản "
                                           "nguồn").size(),
                     1);
        }
        QCOMPARE(fileSnapshot(app().FileVTTS), assets);
        QCOMPARE(cardsOfLines("PC05"), QStringList({"-", "-", "-", "-"}));
        QVERIFY(hasWaitingLines());
        if (changed)
            QVERIFY(run(app().DulieuTCCD, {"UPDATE chitietct SET Sotienvnd = 1200000 WHERE chitietctid = 1 AND idct = "
                                           "(SELECT id FROM chungtu WHERE sohieuct = 'PC05')"}));
        {
            MessageRecorder messages;
            messages.answers = QStringList(30, QStringLiteral("yes"));
            QStringList paths{src.finance};
            mnunhapdata_Click(chooser(&paths));
            const QString told = messages.texts.join("\n");
            QVERIFY2(told.contains(QStringLiteral("%1 dòng chứng từ ghi tài sản của file TCCD2026.MDB đã được liên kết")
                                       .arg(changed ? 2 : 3)),
                     qPrintable(told));
            QCOMPARE(told.contains("PC05 09/01/2026 dòng 1, tài sản 2-0001 O'to: dòng đã được sửa sau khi nhập"), changed);
        }
        QCOMPARE(cardsOfLines("PC05"), QStringList({changed ? "-" : "O'to", "Ban", "O'to", "-"}));
        QCOMPARE(count(app().FileTCCD, "SELECT count(*) FROM chungtu WHERE sohieuct = 'PC05'"), 1);
        auto [cards, accounts] = cardsAndAccounts();
        QCOMPARE(cards.size(), 3);
        if (changed) {
            // The card the changed line no longer names stands apart from 211 by that line, told above.
            QCOMPARE(cards.takeAt(1), "O'to|1000000|100000");
            QCOMPARE(accounts.takeAt(1), "O'to|0|100000");
        }
        QCOMPARE(accounts, cards);
        QCOMPARE(keysOfTwoCards(), QStringList());
        QVERIFY(!hasWaitingLines());
    }

    // The same with the assets file's every write failing in the operating system (EIO), in a
    // second program that ends when it cannot open its files again; this one opens them again.
    void assetsFileFailingEveryWrite()
    {
        if (!straceAvailable())
            QSKIP("strace cannot run here");
        DataSetFixture data;
        MessageRecorder messages;
        QVERIFY(fillTarget());
        Source src;
        QVERIFY(src.ok && cardsWithTheirVoucher(src));
        AppState &s = app();
        const QString vtts = s.FileVTTS;
        closeDataSet();
        const ChildRun child = runUnderStrace({"--import", s.Thumucchuongtrinh, QFileInfo(vtts).absolutePath(), src.finance},
                                              QStringLiteral("pwrite64,write"), QStringLiteral("1+"),
                                              QStringLiteral("error=EIO"), {vtts});
        const QString out = QString::fromUtf8(child.output);
        QVERIFY2(child.finished && child.exitCode == 0 && child.injected, qPrintable(out));
        QVERIFY2(out.contains("VTTS.MDB") && out.contains("Lỗi đọc ghi ổ đĩa (disk I/O error)"), qPrintable(out));
        QVERIFY2(out.contains("sẽ chưa có liên kết tài sản"), qPrintable(out));
        QVERIFY2(out.contains("3 dòng ghi tài sản chưa có liên kết tài sản"), qPrintable(out));
        QVERIFY(reopenDataSet());
        QCOMPARE(cardsOfLines("PC05"), QStringList({"-", "-", "-", "-"}));
        QCOMPARE(count(vtts, "SELECT count(*) FROM TSCD"), 1);
        messages.answers = QStringList(30, QStringLiteral("yes"));
        QStringList paths{src.finance};
        mnunhapdata_Click(chooser(&paths));
        QCOMPARE(cardsOfLines("PC05"), QStringList({"O'to", "Ban", "O'to", "-"}));
        const auto [cards, accounts] = cardsAndAccounts();
        QCOMPARE(cards.size(), 3);
        QCOMPARE(accounts, cards);
        QCOMPARE(keysOfTwoCards(), QStringList());
        QVERIFY(!hasWaitingLines());
    }

    // The program killed after the assets step's commit, before the waiting lines took their cards:
    // the lines still wait, and the assets step run again (its cards now held) links them; also
    // when the source renamed and renumbered its first card meanwhile: the record of the killed
    // run still names it, and no card comes twice.
    void killBetweenTheCardsAndTheirLines_data()
    {
        QTest::addColumn<QStringList>("meanwhile");
        QTest::newRow("source unchanged") << QStringList{};
        QTest::newRow("first card renamed and renumbered there")
            << QStringList{"UPDATE TSCD SET tents = 'O''to con', sohieuts = '2-0003' WHERE id = 1"};
    }
    void killBetweenTheCardsAndTheirLines()
    {
        QFETCH(QStringList, meanwhile);
        DataSetFixture data;
        MessageRecorder messages;
        QVERIFY(fillTarget());
        Source src;
        QVERIFY(src.ok && cardsWithTheirVoucher(src));
        int done = 0;
        QCOMPARE(Nhapdulieuketoan(src.finance, app().FileTCCD, 0, done).failure, QString());
        QVERIFY(hasWaitingLines());
        closeDataSet();
        const pid_t child = fork();
        if (child == 0) {
            setImportFault([](const QString &step, const QString &) {
                if (step == QStringLiteral("liên kết tài sản của các dòng chứng từ"))
                    ::kill(::getpid(), SIGKILL);
                return false;
            });
            int childDone = 0;
            NhapdulieuTSCD(src.assets, app().FileVTTS, 0, childDone);
            ::_exit(3);   // not reached: killed before the lines were linked
        }
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        QCOMPARE(count(app().FileVTTS, "SELECT count(*) FROM TSCD"), 3);
        QCOMPARE(cardsOfLines("PC05"), QStringList({"-", "-", "-", "-"}));
        QVERIFY(hasWaitingLines());
        QVERIFY(onFile(src.assets, meanwhile));
        const StepOutcome again = NhapdulieuTSCD(src.assets, app().FileVTTS, 0, done);
        QVERIFY(again.alreadyImported);
        QCOMPARE(count(app().FileVTTS, "SELECT count(*) FROM TSCD"), 3);
        QCOMPARE(cardsOfLines("PC05"), QStringList({"O'to", "Ban", "O'to", "-"}));
        const auto [cards, accounts] = cardsAndAccounts();
        QCOMPARE(accounts, cards);
        QVERIFY(!hasWaitingLines());
    }

    // Two unrelated cards of the source hold one key, which a line of PC05 names: each card gets a
    // key of its own, the line is linked to neither, and both steps name the cards of the key.
    void cardsSharingAKey_data()
    {
        QTest::addColumn<bool>("heldHere");
        QTest::newRow("no card here holds the key") << false;
        QTest::newRow("a card here holds it too") << true;
    }
    void cardsSharingAKey()
    {
        QFETCH(bool, heldHere);
        DataSetFixture data;
        MessageRecorder messages;
        QVERIFY(fillTarget());
        Source src;
        QVERIFY(src.ok && cardsWithTheirVoucher(src));
        QVERIFY(onFile(src.assets, {"UPDATE TSCD SET IDCTtang = 20002"}));
        QVERIFY(onFile(src.finance, {"UPDATE chitietct SET IDTSCD = 20002 WHERE idct = 5 AND chitietctid = 1"}));
        QVERIFY(run(app().DulieuVTTS, {QStringLiteral("UPDATE TSCD SET IDCTtang = %1 WHERE tents = 'May in'")
                                           .arg(heldHere ? 20002 : 1)}));
        int done = 0;
        const StepOutcome cards = NhapdulieuTSCD(src.assets, app().FileVTTS, 0, done);
        QCOMPARE(cards.failure, QString());
        QCOMPARE(cards.notes.filter("các tài sản 2-0001 O'to, 7-0001 Ban (số liên kết 20002) cùng một số liên kết").size(), 1);
        QCOMPARE(count(app().FileVTTS, "SELECT count(DISTINCT IDCTtang) FROM TSCD"), 3);
        QCOMPARE(count(app().FileVTTS, "SELECT min(IDCTtang) FROM TSCD WHERE tents <> 'May in'"), heldHere ? 20003 : 20002);
        const StepOutcome lines = Nhapdulieuketoan(src.finance, app().FileTCCD, 0, done);
        QCOMPARE(lines.failure, QString());
        QCOMPARE(cardsOfLines("PC05"), QStringList({"-", "-", "-", "-"}));
        QCOMPARE(lines.notes.filter("Bảng chitietct: 2 dòng ghi tài sản mang số liên kết mà nhiều tài sản của file tài sản "
                                    "nguồn cùng có (2-0001 O'to, 7-0001 Ban (số liên kết 20002)), không liên kết các dòng "
                                    "này với tài sản nào (chọn tài sản cho các dòng này khi sửa chứng từ nếu cần): PC05 09/01/2026 dòng 1, tài sản số liên kết 20002: nhiều tài sản "
                                    "của file tài sản nguồn cùng mang số liên kết này; PC05 09/01/2026 dòng 2")
                     .size(),
                 1);
        QCOMPARE(keysOfTwoCards(), QStringList());
        QVERIFY(!hasWaitingLines());
    }
};

// In the child: the import of a finance file of another machine on the data set of the parent's
// folders, every question answered yes; each message on a line of its own.
int importMain(int argc, char **argv)
{
    QCoreApplication a(argc, argv);
    const QStringList args = a.arguments();
    if (!openDataSetAsProgram(args.value(2), args.value(3)))
        return 2;
    setMessagePresenter([](const QString &text, const QString &kind) {
        std::cout << text.toStdString() << std::endl;
        return kind == QLatin1String("yesno") ? QStringLiteral("yes") : QStringLiteral("ok");
    });
    EndRecorder ends;
    QStringList paths{args.value(4)};
    mnunhapdata_Click({[&paths] { return paths.isEmpty() ? QString() : paths.takeFirst(); }, [](const QString &) {}});
    closeDataSet();
    return 0;
}

int main(int argc, char **argv)
{
    if (argc >= 5 && qstrcmp(argv[1], "--import") == 0)
        return importMain(argc, argv);
    QCoreApplication a(argc, argv);
    TestImportCardLinks t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_importcardlinks.moc"
