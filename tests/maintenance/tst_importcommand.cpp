/*
 * Runs the import command mnunhapdata_Click as a user would, with file choices and dialog answers
 * prepared beforehand, and checks what the user is told and what the data files hold afterwards. A
 * typical test sets up the active data set and a message recorder, builds a source folder, queues
 * answers, and runs the command with the paths handed out by chooser. It then compares the
 * recorded texts, row counts and file snapshots. Answers and paths have to be queued before the
 * call, because the dialogs are served while it runs. The file-name rules are tested apart,
 * directly through importKindOf.
 */
#include "FileLock.h"
#include "ImportTestData.h"
#include "maintenance/import/ImportDriver.h"
#include "app/BackupCopies.h"
#include "maintenance/GuardedCopy.h"
#include "maintenance/import/ImportSteps.h"

#include <QtTest>

using namespace importtest;

// The command "Nhập dữ liệu từ máy khác": choice of file, name rules,
// companions, years of a folder, reopening.
class TestImportCommand : public QObject {
    Q_OBJECT

    static ImportUi chooser(QStringList *paths)
    {
        // Each request for a file takes the next path off the list, and an empty list gives an
        // empty string, which stands for Cancel and ends the reopening of the dialog. The callback
        // keeps only the pointer, so the caller's list must outlive the command. The second
        // callback ignores its text.
        return {[paths] { return paths->isEmpty() ? QString() : paths->takeFirst(); }, [](const QString &) {}};
    }

private slots:
    void kindByFileName_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("kind");
        QTest::newRow("finance") << "/m/TCCD2026.MDB" << "TC";
        // The digits after MDB mark a backup copy and must not stop the file from being
        // recognised.
        QTest::newRow("backup generation") << "/m/HT2010.MDB01" << "HTTK";
        QTest::newRow("older reference") << "/m/HT.MDB" << "HTTK";
        // This row and the last one put "ht" in the folder part: the kind comes from the file name
        // alone, so this is TC and /ht/data.mdb has no kind.
        QTest::newRow("folder named ht") << "/m/htdata/TCCD2011.MDB" << "TC";
        QTest::newRow("assets") << "/m/vtts.MDB" << "VTTS";
        QTest::newRow("other") << "/ht/data.mdb" << "";
    }
    void kindByFileName()
    {
        QFETCH(QString, path);
        QFETCH(QString, kind);
        QCOMPARE(importKindOf(path), kind);
    }

    // Feeds three unusable choices in a row. Each refusal has to open the dialog again, or the
    // later messages would be missing; the fourth request finds the list empty and ends the
    // command.
    void refusedChoicesOpenTheDialogAgain()
    {
        DataSetFixture data;
        MessageRecorder messages;
        Source src;
        QVERIFY(src.ok);
        const QString other = src.folder + "/TCCD2025.MDB";
        QVERIFY(QFile::copy(src.finance, other));
        const QString broken = src.folder + "/HT2024.MDB";
        QFile f(broken);
        // The name HT2024.MDB passes the name rule, so this refusal has to come from the content:
        // 4096 bytes of 'x' are no database.
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(QByteArray(4096, 'x')) == 4096);
        f.close();
        QStringList paths{src.folder + "/data.mdb", broken, other};
        mnunhapdata_Click(chooser(&paths));
        // Three choices give four messages, because the last one brings both the offer to import
        // the years of the folder and, once that is declined, the refusal for the wrong year. The
        // whole list is compared, so order and absence of extra messages count too.
        QCOMPARE(messages.texts,
                 QStringList({"Cần chọn đúng loại file dữ liệu của chương trình như TCCD2008.mdb, HT2010.MDB01,VTTS.MDB v.v..",
                              "File vừa chọn không phải file dữ liệu của phần mềm hoặc đã bị hỏng không dùng được."
                              "Cần chọn lại file khác hoặc bấm nút Cancel để kết thúc",
                              // two years could be imported: offered, declined
                              "Có muốn chương trình tự động nhập dữ liệu của cả 2 năm đã có trong thư mục vừa chọn không ?",
                              "Cần chọn file dữ liệu có cùng niên độ kế toán 2026"}));
        // The target was never filled in this test, so a single voucher here would have come from
        // a refused file.
        QCOMPARE(count(app().FileTCCD, "SELECT count(*) FROM chungtu"), 0);
    }

    // Only the finance file is chosen; the assets and reference files beside it have to be found
    // and imported by the command itself.
    void financeFileWithItsCompanions()
    {
        DataSetFixture data;
        MessageRecorder messages;
        Source src;
        QVERIFY(src.ok);
        messages.answers = {"yes", "yes", "ok", "ok", "yes", "ok", "yes", "ok"};
        QStringList paths{src.finance};
        mnunhapdata_Click(chooser(&paths));
        // Four closings from three files: the finance file is reported twice, once for vouchers
        // and materials and once for the financial reports.
        QCOMPARE(messages.texts.filter("Đã nhập xong").size(), 4);
        // The counts below go through the application's own connections, so they show both that
        // the command opened the files again and that these connections see the imported rows.
        QVERIFY(app().DulieuTCCD.isOpen() && app().DulieuVTTS.isOpen() && app().DulieuHTTK.isOpen());
        QCOMPARE(app().DulieuTCCD.scalar("SELECT count(*) FROM chungtu").toInt(), 2);
        QCOMPARE(app().DulieuVTTS.scalar("SELECT count(*) FROM TSCD").toInt(), 2);
        QCOMPARE(app().DulieuHTTK.scalar("SELECT count(*) FROM doituong").toInt(), 3);
    }

    // A source folder of empty templates brings nothing, and the user is told so: the assets
    // file chosen, or the finance file with its assets file beside it.
    void emptyTemplatesAreTold_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("told");
        QTest::newRow("assets file") << "VTTS.MDB" << "Không có dữ liệu tài sản cố định trong file VTTS.MDB.";
        QTest::newRow("finance file") << "TCCD2026.MDB"
                                      << "Không có dữ liệu kế toán, vật tư và báo cáo tài chính trong file được chọn!";
    }
    void emptyTemplatesAreTold()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, told);
        DataSetFixture data;
        // The target gets rows of its own first, so the comparison at the end also covers data
        // that was there before.
        QVERIFY(fillTarget());
        MessageRecorder messages;
        // More "yes" answers than needed: whatever might be asked is accepted, so an unchanged
        // target cannot be the result of a "no".
        messages.answers = QStringList(10, QStringLiteral("yes"));
        const QString folder = app().Thumucchuongtrinh + QStringLiteral("/trong");
        // The templates are copied under data file names, since the name decides how a chosen file
        // is treated.
        QVERIFY(QDir().mkpath(folder) && TestFolder::copyTemplate(QStringLiteral("TCCDgoc.MDB"), folder + "/TCCD2026.MDB")
                && TestFolder::copyTemplate(QStringLiteral("VTTSgoc.mdb"), folder + "/VTTS.MDB"));
        const QByteArray finance = digest(app().FileTCCD), assets = digest(app().FileVTTS);
        QStringList paths{folder + QLatin1Char('/') + chosen};
        mnunhapdata_Click(chooser(&paths));
        // Exactly one message in both cases: with the finance file chosen, the empty assets file
        // beside it gets no message of its own.
        QCOMPARE(messages.texts, QStringList{told});
        QCOMPARE(digest(app().FileTCCD), finance);
        QCOMPARE(digest(app().FileVTTS), assets);
    }

    // Imports the other years found in the chosen file's folder, each into its own year's files,
    // and leaves the active year's finance file as it was.
    void everyImportableYearOfAFolder()
    {
        DataSetFixture data;
        MessageRecorder messages;
        QVERIFY(fillTarget());
        Source src(QStringLiteral("nhieunam"));
        QVERIFY(src.ok);
        QVERIFY(QFile::copy(src.finance, src.folder + "/TCCD2024.MDB"));
        // The lower-case name checks that years are found whatever the case; the target file is
        // still expected as TCCD2025.MDB.
        QVERIFY(QFile::copy(src.finance, src.folder + "/tccd2025.mdb"));
        // The reference file is renamed, not copied, so 2024 has one and this test provides none
        // for 2025.
        QVERIFY(QFile::rename(src.reference, src.folder + "/HT2024.MDB"));
        QCOMPARE(importableYears(src.folder), QStringList({"2024", "2025"}));
        const QByteArray active = digest(app().FileTCCD);
        messages.answers = {"yes"};
        QStringList paths{src.finance};
        mnunhapdata_Click(chooser(&paths));
        QCOMPARE(messages.texts.last(), "Đã nhập xong dữ liệu của các năm có trong thư mục :\r\n" + src.folder);
        const QString dir = app().Thumucdulieu;
        QCOMPARE(count(dir + "/TCCD2024.MDB", "SELECT count(*) FROM chungtu"), 2);
        QCOMPARE(count(dir + "/TCCD2025.MDB", "SELECT count(*) FROM chungtu"), 2);
        QCOMPARE(count(dir + "/HT2024.MDB", "SELECT count(*) FROM doituong"), 3);
        // HT2025.MDB has to exist in the data folder even though no reference file was provided
        // for that year.
        QVERIFY(QFile::exists(dir + "/HT2025.MDB"));
        // The assets file is shared by all years: one card from fillTarget plus the source's two
        // make 3. Adding the source's cards once per year would give 5.
        QCOMPARE(count(app().FileVTTS, "SELECT count(*) FROM TSCD"), 3);
        QCOMPARE(digest(app().FileTCCD), active);
        QVERIFY(app().DulieuTCCD.isOpen());
    }

    // A backup generation of the data set's own files chosen as another machine's: nothing is added
    // (vouchers, lines, balances, reports, consolidated reports, cards), nothing asked, and the user is told.
    void backupGenerationChangesNothing_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("told");
        QTest::newRow("finance") << "TCCD" << "TCCD2026.MDB01"
                                 << QStringList{"Dữ liệu kế toán, vật tư (1 chứng từ, 1 dòng số dư đầu năm): 1 chứng từ đã "
                                                "có trong dữ liệu (cùng số, ngày, tài khoản và số tiền); 1 dòng số dư đầu năm "
                                                "đã có trong dữ liệu (cùng tài khoản, đối tượng, loại tiền), không nhập lại.",
                                                "Dữ liệu báo cáo tài chính (1 báo cáo, 1 báo cáo tổng hợp): 1 báo cáo đã có "
                                                "trong dữ liệu (cùng đơn vị, kỳ và loại báo cáo); 1 báo cáo tổng hợp đã có "
                                                "trong dữ liệu (cùng đơn vị, kỳ và loại báo cáo), không nhập lại."};
        QTest::newRow("assets") << "VTTS" << "VTTS.MDB01"
                                << QStringList{"Dữ liệu tài sản cố định (1 tài sản): 1 tài sản đã có trong dữ liệu (cùng số "
                                               "hiệu, tên và ngày ghi tăng), không nhập lại."};
    }
    void backupGenerationChangesNothing()
    {
        QFETCH(QString, kind);
        QFETCH(QString, file);
        QFETCH(QStringList, told);
        DataSetFixture data;
        MessageRecorder messages;
        QVERIFY(fillTarget());
        // The consolidated report has to be in place before the backup is taken, since the
        // expected text counts one in the copy.
        QVERIFY(run(app().DulieuTCCD, {"INSERT INTO TonghopbaocaoNSCD (id, loaibaocao) VALUES (1, 'B08-Tong hop')",
                                       "INSERT INTO chitieutonghopNSCD (IDdonvi, masomuc) VALUES (1, '01')"}));
        QVERIFY(QDir().mkpath(generationFolder()));
        Tudongsaoluu(kind, backupLocationKey(app().Thumucdulieu));
        const QString generation = generationFolder() + QLatin1Char('/') + file;
        QVERIFY(QFile::exists(generation));
        // Taken after the insert and the backup, so any difference later can come only from the
        // import.
        const QStringList before = targetSnapshot();
        // "yes" is ready for any question, so the unchanged target does not depend on a refusal;
        // the check on "yesno" below then shows that nothing was asked.
        messages.answers = {"yes", "yes", "yes", "yes"};
        QStringList paths{generation};
        mnunhapdata_Click(chooser(&paths));
        QCOMPARE(targetSnapshot(), before);
        QCOMPARE(messages.kinds.filter("yesno"), QStringList());
        QCOMPARE(messages.texts.filter("Đã nhập xong"), QStringList());
        const QString shown = messages.texts.join(QLatin1Char('\n'));
        for (const QString &text : told)
            QVERIFY2(shown.contains(text), qPrintable(shown));
        QVERIFY(app().DulieuTCCD.isOpen());
    }

    // The finance file held by another program: the step fails, and the user is asked before the rest.
    void failedStepAsksBeforeGoingOn()
    {
        DataSetFixture data;
        MessageRecorder messages;
        Source src;
        QVERIFY(src.ok);
        const QStringList finance = fileSnapshot(app().FileTCCD), catalogs = fileSnapshot(app().FileHTTK);
        const int timeout = Database::busyTimeout();
        // A short wait makes the step give up quickly on the held file. The setting is static and
        // outlives this test, so the former value is kept and put back.
        Database::setBusyTimeout(200);
        {
            // The lock lives only in this block, so it is released before the finance file is read
            // again for the comparison below.
            FileLock other(app().FileTCCD, FileLock::Write);
            QVERIFY(other.isHeld());
            // assets asked and done; vouchers and reports asked, then the failure; "no" to going on
            messages.answers = {"yes", "ok", "yes", "yes", "ok", "no"};
            QStringList paths{src.finance};
            mnunhapdata_Click(chooser(&paths));
        }
        // Restored before the checks, because a failing check returns from the test at once.
        Database::setBusyTimeout(timeout);
        const QStringList questions = messages.texts.filter("Có tiếp tục nhập các phần còn lại");
        QCOMPARE(questions.size(), 1);
        QVERIFY(questions.first().contains("Phần dữ liệu kế toán, vật tư và báo cáo tài chính không nhập được"));
        QVERIFY(questions.first().endsWith("(các bảng tham khảo) không ?"));
        // The summary sorts the parts into done, failed and not started; the reference tables come
        // under the last because the answer was "no".
        QCOMPARE(messages.texts.last(), "Kết quả nhập dữ liệu từ máy khác:\r\nĐã nhập: dữ liệu tài sản"
                                        "\r\nKhông nhập được: dữ liệu kế toán, vật tư và báo cáo tài chính"
                                        "\r\nChưa nhập: các bảng tham khảo");
        QCOMPARE(fileSnapshot(app().FileTCCD), finance);
        QCOMPARE(fileSnapshot(app().FileHTTK), catalogs);
        // A finished step is kept when a later one fails: the target began without cards, and the
        // source's two are there.
        QCOMPARE(count(app().FileVTTS, "SELECT count(*) FROM TSCD"), 2);
        QVERIFY(app().DulieuTCCD.isOpen());
    }

    // One import as the user runs it: the source's assets came in an earlier import, a report of it was
    // received before by "Nhập file BC"; its B12- report and its asset-linked voucher come as the source
    // holds them, and every skip is told.
    void wholeImportAsTheSourceHoldsIt()
    {
        DataSetFixture data;
        MessageRecorder messages;
        QVERIFY(fillTarget());
        Source src;
        QVERIFY(src.ok && sharedAssetKey(src.finance, src.assets) && horizontalReport(src.finance));
        // Same unit, period and type as a report of the source, which is what makes that one count
        // as already held.
        QVERIFY(run(app().DulieuTCCD, {"INSERT INTO baocaoNSCD (tendonvi, loaidonvi, kybaocao, loaibaocao) VALUES "
                                       "('CD B', 'HCSN', '6 thang', 'B14-Du toan')"}));
        int done = 0;
        QCOMPARE(NhapdulieuTSCD(src.assets, app().FileVTTS, 0, done).failure, QString());
        // Taken after the first import of the assets, so that the comparison below shows the whole
        // command adding no card a second time.
        const QStringList assets = fileSnapshot(app().FileVTTS);
        // assets told as imported before; vouchers and reports asked, two closing messages; catalogs asked and done
        messages.answers = {"ok", "yes", "yes", "ok", "ok", "yes", "ok"};
        QStringList paths{src.finance};
        mnunhapdata_Click(chooser(&paths));
        // Vouchers, reports and reference tables are asked about, one question each; the assets
        // are all held, so they bring a message but no question.
        QCOMPARE(messages.kinds.filter("yesno").size(), 3);
        QCOMPARE(messages.texts.filter("Có nhập dữ liệu tài sản cố định không?").size(), 0);
        QCOMPARE(messages.texts.filter("Dữ liệu tài sản cố định (2 tài sản): 2 tài sản đã có trong dữ liệu (cùng số "
                                       "hiệu, tên và ngày ghi tăng), không nhập lại.").size(),
                 1);
        const QStringList reports = messages.texts.filter("Đã nhập xong dữ liệu báo cáo tài chính!");
        QCOMPARE(reports.size(), 1);
        QVERIFY(reports.first().contains("không nhập lại 1 báo cáo đã có trong dữ liệu (cùng đơn vị, kỳ và loại báo cáo): "
                                         "B14-Du toan - CD B - 6 thang"));
        // Lines the source holds without their voucher or report are told as left out.
        QVERIFY(reports.first().contains("chitietct: 1") && reports.first().contains("vattuHH: 2"));
        QCOMPARE(messages.texts.filter("Đã nhập xong các bảng tham khảo!").size(), 1);
        QCOMPARE(fileSnapshot(app().FileVTTS), assets);
        // As the source holds them: vouchers with their lines, the line naming its own card, the B12- lines.
        const QString tc = app().FileTCCD;
        // Run on both files and compared as a whole. It selects no row ids, since imported rows
        // may get new ones, and the PC filter leaves out the target's own voucher PT01.
        const char *vouchers = "SELECT v.sohieuct, v.ngayct, v.Strtsovnd, l.chitietctid, l.Sotienvnd FROM chitietct AS l "
                               "JOIN chungtu AS v ON v.id = l.idct WHERE v.sohieuct LIKE 'PC%' ORDER BY v.sohieuct, l.chitietctid";
        QCOMPARE(column(tc, vouchers), column(src.finance, vouchers));
        // Compared by card name, not key: the target already held a card of its own, so a key
        // copied unchanged could point to the wrong card. "-" is a line without a card.
        QCOMPARE(cardsOfLines("PC01"), QStringList({"O'to", "-"}));
        QCOMPARE(b12Lines(tc), b12Lines(src.finance));
        QCOMPARE(count(tc, "SELECT count(*) FROM baocaoNSCD WHERE tendonvi = 'CD B' AND loaibaocao = 'B14-Du toan'"), 1);
        // The B14- report inserted above sets no idcu, so this filter leaves the reports brought
        // by the import; B14- must not be among them.
        QCOMPARE(column(tc, "SELECT loaibaocao FROM baocaoNSCD WHERE idcu > 0 ORDER BY id"),
                 QStringList({"B07-Quyet toan", tenLoaiTheoMa("B12-")}));
    }
};

QTEST_MAIN(TestImportCommand)
#include "tst_importcommand.moc"
