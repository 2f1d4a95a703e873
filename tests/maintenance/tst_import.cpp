/*
 * Runs the finance, asset and reference import steps on a data set and compares the target files'
 * rows, snapshots and digests with what is expected. A test sets up a DataSetFixture and a Source,
 * fills the target where rows already there matter, then calls one step directly or all three
 * through importAll, which merges their outcomes. The cases cover new ids and links, repeated
 * imports, differing table layouts, a competing writer, a killed process and a failure at a chosen
 * statement. The fault hook, the compaction hook and the busy timeout outlive the call that sets
 * them, so a test using them in its own process puts them back before its checks.
 */
#include "FileLock.h"
#include "ImportTestData.h"
#include "maintenance/import/ImportRun.h"
#include "maintenance/import/ImportSteps.h"

#include <QtTest>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace importtest;

// The three import steps on the active data set, one transaction each.
class TestImport : public QObject {
    Q_OBJECT

    static StepOutcome importAll(const Source &src, int &done)
    {
        AppState &s = app();
        // The steps run in this order whatever the earlier ones return, so a failure in finance
        // does not keep assets and reference from being imported into their own files.
        StepOutcome a = Nhapdulieuketoan(src.finance, s.FileTCCD, 0, done);
        StepOutcome b = NhapdulieuTSCD(src.assets, s.FileVTTS, 0, done);
        StepOutcome c = Nhapbangthamkhao(src.reference, s.FileHTTK, 0, done);
        // The finance outcome collects the other two: the first failure in step order wins, and
        // left-out counts add up per table. Other fields, such as alreadyImported, still speak for
        // the finance step alone.
        for (const StepOutcome &o : {b, c}) {
            if (a.failure.isEmpty())
                a.failure = o.failure;
            for (auto it = o.leftOut.cbegin(); it != o.leftOut.cend(); ++it)
                a.leftOut[it.key()] += it.value();
        }
        return a;
    }

private slots:
    void vouchersComeWithNewIdsAndLinks()
    {
        DataSetFixture data;
        MessageRecorder messages;
        // The target gets rows of its own first, so source ids clash with ids in use. PT01 holds
        // voucher id 1 here, which forces the source's voucher 1 to become 2.
        QVERIFY(fillTarget());
        Source src;
        QVERIFY(src.ok);
        int done = 0;
        const StepOutcome o = Nhapdulieuketoan(src.finance, app().FileTCCD, 0, done);
        QCOMPARE(o.failure, QString());
        // A step that went through leaves done at -1; one that finds its data already there leaves
        // it untouched, as the second run below shows.
        QCOMPARE(done, -1);
        const QString tc = app().FileTCCD;
        // Appended in the source's id order; the voucher without lines stays out.
        QCOMPARE(column(tc, "SELECT id, idcu, IDloaict, sohieuct FROM chungtu ORDER BY id"),
                 QStringList({"1|0|1|PT01", "2|1|2|PC01", "3|2|3|PC02"}));
        // The filter skips the lines of the target's own voucher, id 1. The remaining idct values
        // must be the new voucher ids: the source's vouchers 1 and 2 are 2 and 3 here.
        QCOMPARE(column(tc, "SELECT idct, chitietctid, MucNSCD, TieumucNSCD, IDnguonkinhphino FROM chitietct "
                            "WHERE idct > 1 ORDER BY idct, chitietctid"),
                 QStringList({"2|1|22|01|1", "2|2|24|02|1", "3|1|31|00|1"}));
        QCOMPARE(column(tc, "SELECT idct FROM tonghopchitietct"), QStringList{"2"});
        // The movement follows its line's voucher; those without a line stay out.
        QCOMPARE(column(tc, "SELECT ID, idct, IDchitietct, tenvtts FROM vattuHH ORDER BY ID"),
                 QStringList({"1|1|1|Giay", "2|2|2|Muc in"}));
        // Rows kept out are not dropped silently: the outcome counts them under their table's
        // name, so these numbers must agree with the rows missing from the lists above.
        QCOMPARE(o.leftOut.value("chitietct"), 1);
        QCOMPARE(o.leftOut.value("tonghopchitietct"), 1);
        QCOMPARE(o.leftOut.value("vattuHH"), 2);
        QCOMPARE(column(tc, "SELECT id, matk, loaitien FROM sodudaunam ORDER BY id"),
                 QStringList({"1|111|Đồng Việt Nam", "2|112|Đồng Việt Nam"}));
        QCOMPARE(column(tc, "SELECT IDloaict, idcu FROM UNC"), QStringList{"1|1"});
        QCOMPARE(column(tc, "SELECT TieumucNSCD, IDnguonkinhphino FROM chitietUNC"), QStringList{"01|1"});
        // As with vouchers, idcu keeps the id the row had in the source and id is the new one,
        // with 0 for the target's own report.
        QCOMPARE(column(tc, "SELECT id, idcu FROM baocaoNSCD ORDER BY id"), QStringList({"1|0", "2|1", "3|2"}));
        // IDdonvi has to follow the renumbering: 2 and 3 are the new report ids from the check
        // above, while 1 belongs to the report that was here before.
        QCOMPARE(column(tc, "SELECT IDdonvi, masomuc FROM chitieuNSCD ORDER BY rowid"),
                 QStringList({"1|01", "2|22", "3|31"}));
        QCOMPARE(o.leftOut.value("chitieuNSCD"), 1);
        // Horizontal lines of this layout come with their report.
        QCOMPARE(column(tc, "SELECT IDdonvi FROM chitietTHSNCT ORDER BY id"), QStringList({"1", "2"}));
        QCOMPARE(column(tc, "SELECT IDdonvi FROM chitieutonghopNSCD"), QStringList{"1"});
        // The expected counter is one more than the source's, with a null in the source read as 0.
        QCOMPARE(count(tc, "SELECT solanupdate FROM khoa"), 1 + count(src.finance, "SELECT coalesce(solanupdate, 0) FROM khoa"));

        // The same file again adds nothing.
        const QStringList before = targetSnapshot();
        // The first run left -1 here. Without the reset, the check that a repeated import does not
        // touch done would compare against that old value.
        done = 0;
        const StepOutcome again = Nhapdulieuketoan(src.finance, app().FileTCCD, 0, done);
        QVERIFY(again.alreadyImported);
        QCOMPARE(done, 0);
        QCOMPARE(targetSnapshot(), before);
    }

    // Runs all three steps together, checks ids and links in the asset file and key matching in
    // the reference file, then repeats the import to show that nothing is added.
    void assetsAndCatalogs()
    {
        DataSetFixture data;
        MessageRecorder messages;
        QVERIFY(fillTarget());
        Source src;
        QVERIFY(src.ok);
        // Taken before the import, so that the comparison further down covers the whole run of the
        // three steps over the source files.
        const QByteArray sourceDigests = digest(src.finance) + digest(src.assets) + digest(src.reference);
        int done = 0;
        const StepOutcome o = importAll(src, done);
        QCOMPARE(o.failure, QString());
        const QString ts = app().FileVTTS, ht = app().FileHTTK;
        // Every child row with a new id, linked to its card's new id; the orphan transfer stays out.
        QCOMPARE(column(ts, "SELECT id, idcu, tents FROM TSCD ORDER BY id"), QStringList({"1|0|May in", "2|1|O'to", "3|2|Ban"}));
        // The second number is the card's id in the target. Source cards 1 and 2 became 2 and 3
        // above, so their rows must point to 2 and 3, and card 1 keeps its own.
        QCOMPARE(column(ts, "SELECT id, IDTSCD FROM chitietNGHM ORDER BY id"), QStringList({"1|1", "2|1", "3|2", "4|3"}));
        QCOMPARE(column(ts, "SELECT ID, IDTSCD FROM ChuyengiaoTSCD ORDER BY ID"), QStringList({"1|1", "2|2"}));
        QCOMPARE(column(ts, "SELECT ID, IDTSCD FROM SuachuaTSCD ORDER BY ID"), QStringList({"1|1", "2|3"}));
        QCOMPARE(column(ts, "SELECT namhaomon, idtscd FROM haomonTSCD ORDER BY idtscd"), QStringList({"2025|1", "2025|2"}));
        QCOMPARE(o.leftOut.value("ChuyengiaoTSCD"), 1);
        // Catalog keys compared column by column; one source row per key; null key parts never match.
        QCOMPARE(column(ht, "SELECT tendoituong || '/' || tenphongban FROM doituong ORDER BY id"),
                 QStringList({"An/P1", "A/nP1", "Binh/P2"}));
        QCOMPARE(column(ht, "SELECT matkno || '/' || matkco FROM qhetaikhoan ORDER BY rowid"),
                 QStringList({"111/511"}));
        // The source file is never written.
        QCOMPARE(digest(src.finance) + digest(src.assets) + digest(src.reference), sourceDigests);

        const QStringList before = targetSnapshot();
        QCOMPARE(importAll(src, done).failure, QString());
        QCOMPARE(targetSnapshot(), before);
    }

    // Columns are those both files have; a test that cannot be made is an error.
    void sourceLayouts_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("failure");
        // The count tells a commit from a rollback: 3 is the target's own voucher plus the two
        // imported ones, 1 is the target's own alone, so not even the vouchers of a failed step
        // may stay.
        QTest::addColumn<int>("vouchers");
        QTest::newRow("column the target lacks") << "ALTER TABLE chungtu ADD COLUMN ghichukhac TEXT" << "" << 3;
        QTest::newRow("column the source lacks") << "ALTER TABLE chungtu DROP COLUMN noidunggiaodich" << "" << 3;
        // The data is still there under another name, but the step looks for id by name. It must
        // fail and name the table rather than import without its test.
        QTest::newRow("test column missing") << "ALTER TABLE chungtu RENAME COLUMN id TO sothutu" << "chungtu" << 1;
        QTest::newRow("line without its link") << "ALTER TABLE tonghopchitietct RENAME COLUMN idct TO idctcu" << "tonghopchitietct" << 1;
    }
    void sourceLayouts()
    {
        QFETCH(QString, change);
        QFETCH(QString, failure);
        QFETCH(int, vouchers);
        DataSetFixture data;
        MessageRecorder messages;
        QVERIFY(fillTarget());
        Source src;
        QVERIFY(src.ok);
        {
            // The layout change is made through a handle that lives only in this block, so it is
            // gone before the step reads the same file.
            Database db;
            QVERIFY(db.open(src.finance));
            QVERIFY(db.exec(change));
        }
        int done = 0;
        const StepOutcome o = Nhapdulieuketoan(src.finance, app().FileTCCD, 0, done);
        // Only the presence of a failure is compared here; the next check asks for the table's
        // name in its text, not for the exact wording.
        QCOMPARE(o.failure.isEmpty(), failure.isEmpty());
        QVERIFY(o.failure.contains(failure));
        QVERIFY(!o.alreadyImported);
        QCOMPARE(count(app().FileTCCD, "SELECT count(*) FROM chungtu"), vouchers);
    }

    void balancesOfAFileWithoutVouchersComeOnce()
    {
        DataSetFixture data;
        MessageRecorder messages;
        QVERIFY(fillTarget());
        Source src;
        QVERIFY(src.ok);
        {
            Database db;
            QVERIFY(db.open(src.finance));
            // With no vouchers or UNC rows left in the source, a repeated import cannot be
            // recognised by them, yet the balances must still not double.
            QVERIFY(run(db, {"DELETE FROM chungtu", "DELETE FROM UNC"}));
        }
        // Both rounds must succeed, and whether the second reports alreadyImported is left open. A
        // second copy would show below as repeated accounts, since the query does not use
        // DISTINCT.
        for (int round = 0; round < 2; ++round) {
            int done = 0;
            QCOMPARE(Nhapdulieuketoan(src.finance, app().FileTCCD, 0, done).failure, QString());
        }
        QCOMPARE(column(app().FileTCCD, "SELECT matk FROM sodudaunam ORDER BY id"), QStringList({"111", "112"}));
        QCOMPARE(column(app().FileTCCD, "SELECT tenvtts FROM vattuHHdaunam"), QStringList{"Muc in"});
    }

    // After a step the target is compacted while another machine writes to it: the other
    // machine's voucher stays, whether it commits during the compaction or holds its lock past
    // the wait (then the file is left as it is); the step is told as imported either way.
    void anotherMachineWritesDuringTheCompaction_data()
    {
        QTest::addColumn<int>("wait");         // the compaction's wait for a lock, ms
        QTest::addColumn<int>("releaseAfter"); // the other machine commits after this, ms
        QTest::newRow("commits while it waits") << 5000 << 300;
        QTest::newRow("holds its lock past the wait") << 100 << -1;
    }
    void anotherMachineWritesDuringTheCompaction()
    {
        QFETCH(int, wait);
        QFETCH(int, releaseAfter);
        DataSetFixture data;
        MessageRecorder messages;
        Source src;
        QVERIFY(src.ok);
        std::unique_ptr<FileLock> other;
        // The hook runs inside the step, once the imported rows are in and the compaction is
        // starting. It takes a write lock on the same file and inserts PC1007 under it, playing
        // the other machine.
        dbfile::setCompactionHook([&](const QString &path) {
            other = std::make_unique<FileLock>(path, FileLock::Write,
                                               "INSERT INTO chungtu (soct, sohieuct, ngayct, ngayctchuan, Strtsovnd, "
                                               "IDloaict) VALUES (1007, 'PC1007', '09/01/2026', '20260109', '1', 2);");
            QVERIFY2(other->isHeld(), qPrintable(other->error()));
            // With 300 the lock ends well inside the 5000 ms wait. With -1 no release is asked
            // for, so the 100 ms wait runs out while the lock is still held.
            if (releaseAfter >= 0)
                other->release(releaseAfter);
        });
        Database::setBusyTimeout(wait);
        int done = 0;
        const StepOutcome o = Nhapdulieuketoan(src.finance, app().FileTCCD, 0, done);
        // The hook captures locals of this test by reference and must not outlive it. It and the
        // timeout are put back before the checks, because a failing check returns from the
        // function at once.
        dbfile::setCompactionHook({});
        Database::setBusyTimeout(5000);
        // Proves that the hook ran at all; without it the test could pass with no competing
        // writer.
        QVERIFY(other);
        // In the second case the lock is still held up to here. It has to go before the file is
        // read back, and PC1007 is expected among the vouchers in both cases.
        other.reset();
        QCOMPARE(o.failure, QString());
        QVERIFY(o.imported);
        QCOMPARE(done, -1);
        // The target was not filled in this test, so only the two imported vouchers and the other
        // machine's one are there. PC1007 comes last because it was inserted after the import.
        QCOMPARE(column(app().FileTCCD, "SELECT sohieuct FROM chungtu ORDER BY id"), QStringList({"PC01", "PC02", "PC1007"}));
        QCOMPARE(column(app().FileTCCD, "PRAGMA quick_check"), QStringList{"ok"});
    }

    // The program killed in the middle of a step: the next opening of the file rolls the step back.
    void killDuringAStep_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("table");
        QTest::newRow("vouchers") << "dữ liệu kế toán, vật tư và báo cáo tài chính" << "vattuHH";
        QTest::newRow("reports") << "dữ liệu kế toán, vật tư và báo cáo tài chính" << "chitieuNSCD";
        QTest::newRow("assets") << "dữ liệu tài sản" << "SuachuaTSCD";
        QTest::newRow("catalogs") << "các bảng tham khảo" << "taikhoan";
    }
    void killDuringAStep()
    {
        QFETCH(QString, step);
        QFETCH(QString, table);
        DataSetFixture data;
        MessageRecorder messages;
        QVERIFY(fillTarget());
        Source src;
        QVERIFY(src.ok);
        // Open SQLite connections must not be carried across a fork, so the data set is closed
        // before the child is made.
        closeDataSet();
        // Each step writes one file, so only the file of the step to be killed is compared. Steps
        // before it have already committed to theirs.
        const QString file = step == QStringLiteral("dữ liệu tài sản")     ? app().FileVTTS
                             : step == QStringLiteral("các bảng tham khảo") ? app().FileHTTK
                                                                            : app().FileTCCD;
        const QStringList before = fileSnapshot(file);
        const pid_t child = fork();
        if (child == 0) {
            // Set in the child only, so the parent has nothing to clear. SIGKILL cannot be caught:
            // no destructor or rollback runs, and the file stays just as the interrupted
            // transaction left it.
            setImportFault([&](const QString &s, const QString &t) {
                if (s == step && t == table)
                    ::kill(::getpid(), SIGKILL);
                // False lets the statement go ahead as usual, so the step does real work up to the
                // chosen table.
                return false;
            });
            int done = 0;
            importAll(src, done);
            ::_exit(3);   // not reached: the step was killed
        }
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        // If the chosen step and table never came up, the child would exit with 3 instead, and
        // this check would fail rather than let the test pass without a kill.
        QVERIFY(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        {
            Database db;   // a writer's first reading rolls the interrupted step back
            QVERIFY(db.open(file));
            QVERIFY(db.scalar("SELECT count(*) FROM sqlite_master").isValid());
        }
        QCOMPARE(fileSnapshot(file), before);
        // Scratch tables made by the step belong to the rolled-back work, so none may be left in
        // the file.
        QCOMPARE(count(file, "SELECT count(*) FROM sqlite_master WHERE name LIKE 'temp%' OR name LIKE 'map%'"), 0);
    }

    void readOnlySourceIsImported()
    {
        DataSetFixture data;
        MessageRecorder messages;
        Source src;
        QVERIFY(src.ok);
        // Removes write permission from the three source files, so a step that needs to write to
        // its source would fail here.
        for (const QString &f : {src.finance, src.assets, src.reference})
            QVERIFY(QFile::setPermissions(f, QFile::ReadOwner));
        int done = 0;
        QCOMPARE(importAll(src, done).failure, QString());
        // The target was not filled, so 2 is exactly the source's two imported vouchers.
        QCOMPARE(count(app().FileTCCD, "SELECT count(*) FROM chungtu"), 2);
    }

    // Every statement of the three steps, in turn, made to fail.
    void failureLeavesTheTargetAsItWas_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("occurrence");
        DataSetFixture data;
        MessageRecorder messages;
        QVERIFY(fillTarget());
        Source src;
        QList<QPair<QString, QString>> seen;
        // A trial import records each step and table pair the hook is asked about and fails none
        // of them. The rows therefore follow the steps' own statements and need no list kept by
        // hand.
        setImportFault([&](const QString &step, const QString &table) {
            seen << qMakePair(step, table);
            return false;
        });
        int done = 0;
        importAll(src, done);
        setImportFault({});
        QHash<QString, int> n;
        for (const auto &p : seen) {
            // A table may be touched by several statements of a step. Numbering them by
            // occurrence, so that the second one becomes #2, gives each its own row.
            const int k = ++n[p.first + p.second];
            QTest::addRow("%s %s #%d", qPrintable(p.first), qPrintable(p.second), k) << p.first << p.second << k;
        }
    }
    void failureLeavesTheTargetAsItWas()
    {
        QFETCH(QString, step);
        QFETCH(QString, table);
        QFETCH(int, occurrence);
        DataSetFixture data;
        MessageRecorder messages;
        // Target and source must be set up as in the trial import. Otherwise the statements could
        // differ and the chosen occurrence might never be reached.
        QVERIFY(fillTarget());
        Source src;
        QVERIFY(src.ok);
        const QString file = step == QStringLiteral("dữ liệu tài sản")     ? app().FileVTTS
                             : step == QStringLiteral("các bảng tham khảo") ? app().FileHTTK
                                                                            : app().FileTCCD;
        const QStringList before = fileSnapshot(file);
        int hits = 0;
        // The counter moves only when step and table both match, because && stops early. For
        // occurrence 2 the first match passes, the second fails, and later ones pass again since
        // hits has gone beyond it.
        setImportFault([&](const QString &s, const QString &t) { return s == step && t == table && ++hits == occurrence; });
        int done = 0;
        const StepOutcome o = importAll(src, done);
        setImportFault({});
        // The outcome is merged over three steps, so the text must name the step as well as the
        // table to show that the failure is the one asked for.
        QVERIFY(o.failure.contains(step));
        QVERIFY(o.failure.contains(table));
        // The failed step changed nothing of its file, and no scratch table is left in any file.
        QCOMPARE(fileSnapshot(file), before);
        // The other two steps may have committed rows of their own, so their files are checked for
        // leftover scratch tables only, not against a snapshot.
        for (const QString &f : {app().FileTCCD, app().FileVTTS, app().FileHTTK})
            QCOMPARE(count(f, "SELECT count(*) FROM sqlite_master WHERE name LIKE 'temp%' OR name LIKE 'map%'"), 0);
    }
};

QTEST_MAIN(TestImport)
#include "tst_import.moc"
