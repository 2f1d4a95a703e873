/*
 * Tests the dialog that switches the accounting year and, in a second mode, sets the date up to
 * which the books are locked. For each run a new folder with an open data set is prepared; a test
 * then types into the dialog's box, confirms, and compares three things: the shared application
 * state, the messages recorded and the files on disk. The mode is chosen by a word placed in the
 * application state before the dialog is built. Some tests move the data set to a small, nearly
 * full disk, or make a flush fail, to show that a failed switch leaves the old year in use.
 */
#include "DataSetFixture.h"
#include "EndRecorder.h"
#include "FileLock.h"
#include "SmallDisk.h"
#include "TestFolder.h"

#include "app/DataSetFiles.h"
#include "app/FiscalYear.h"
#include "app/SettingsFiles.h"
#include "app/Startup.h"
#include "app/ui/FrmNiendoketoan.h"
#include "platform/os/FileFlush.h"
#include "platform/os/OwnTemporary.h"
#include "platform/os/PresenceLock.h"
#include "session/AppState.h"
#include "session/DataSetPresence.h"
#include "session/Thongbao.h"

#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QScopeGuard>
#include <QtTest>

#include <memory>

// The full-disk tests mount a small disk; without root that needs a user
// namespace, entered before Qt starts its threads.
[[maybe_unused]] static const bool s_smallDisks = SmallDisk::enterNamespaces();

// Qt Test runs the private slots in the order declared here. A slot ending in _data supplies the
// rows for the test of the same name, and init() and cleanup() run around each row rather than
// once per test, so no row sees files or messages left by another.
class TestFiscalYearDialog : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void typedYearReplacesTheOld_data();
    void typedYearReplacesTheOld();
    void refusedYears_data();
    void refusedYears();
    void yearRangeBounds_data();
    void yearRangeBounds();
    void switchCreatesNewYearFiles();
    void damagedYearIsSetAsideAndRemade();
    void newYearOnAFullDisk_data();
    void newYearOnAFullDisk();
    void olderYearFileOnAFullDisk();
    void damagedYearOnAFullDisk_data();
    void damagedYearOnAFullDisk();
    void yearFileIsKept_data();
    void yearFileIsKept();
    void lockDateList_data();
    void lockDateList();
    void lockDateAnswers_data();
    void lockDateAnswers();
    void enterInTheBoxConfirms_data();
    void enterInTheBoxConfirms();

private:
    // Object names are the only link to the dialog's widgets. If one is renamed there, findChild()
    // returns null and the test crashes instead of failing with a message.
    void press(FrmNiendoketoan &dlg, const QString &text);
    TestFolder *m_folder = nullptr;
    MessageRecorder *m_messages = nullptr;
    // The year that init() found open. Tests derive the neighbouring years from it and compare
    // against it to show that a refused or failed switch changed nothing.
    QString m_year;
    std::unique_ptr<EndRecorder> m_ends;
};

// The folder and the message recorder must exist before the data set is opened, since opening
// creates or reads files and may show messages.
void TestFiscalYearDialog::init()
{
    m_ends = std::make_unique<EndRecorder>();
    m_folder = new TestFolder;
    m_messages = new MessageRecorder;
    initRunState();
    readSettingsFiles();
    QVERIFY(checkAndOpenDataSet());
    m_year = app().Niendo;
    // A single space means that no lock date is set. It also makes a dialog built now open in year
    // mode; the tests for the other mode overwrite it with the mode word.
    app().Ngaykhoaso = QStringLiteral(" ");
    // Messages from opening are dropped, so that a test can compare the whole list with what its
    // own steps should produce.
    m_messages->texts.clear();
}

void TestFiscalYearDialog::cleanup()
{
    // The databases are closed first because their files lie in the folder that is deleted below.
    AppState &s = app();
    for (Database *db : {&s.DulieuTCCD, &s.DulieuHTTK, &s.DulieuHTTKlocal, &s.DulieuVTTS, &s.DulieuHT})
        db->close();
    delete m_messages;
    delete m_folder;
}

// Sets the text as if typed instead of picking a list entry, so values that the list does not
// offer can be tried too. Despite its name, cmdCancel is the button that confirms: pressing it
// switches the year or stores the lock date.
void TestFiscalYearDialog::press(FrmNiendoketoan &dlg, const QString &text)
{
    dlg.findChild<QComboBox *>(QStringLiteral("Combonamlamviec"))->setEditText(text);
    QTest::mouseClick(dlg.findChild<QPushButton *>(QStringLiteral("cmdCancel")), Qt::LeftButton);
}

void TestFiscalYearDialog::typedYearReplacesTheOld_data()
{
    QTest::addColumn<bool>("lockMode");
    QTest::addColumn<QString>("typed");
    QTest::newRow("year") << false << "2031";
    QTest::newRow("lock date") << true << "15/03";
}

void TestFiscalYearDialog::typedYearReplacesTheOld()
{
    QFETCH(bool, lockMode);
    QFETCH(QString, typed);
    // The word must be in place before the dialog is constructed, because the mode is already
    // settled when lockDateMode() is asked on the next lines.
    if (lockMode)
        app().Ngaykhoaso = QStringLiteral("datlaikhoasoketoan");
    FrmNiendoketoan dlg;
    QCOMPARE(dlg.lockDateMode(), lockMode);
    auto *box = dlg.findChild<QComboBox *>(QStringLiteral("Combonamlamviec"));
    const QString shown = box->currentText();
    QVERIFY(!shown.isEmpty());
    dlg.show();
    QVERIFY(QTest::qWaitForWindowActive(&dlg));
    // The old text has to be fully selected once the window is active, otherwise typed keys would
    // be added to it instead of replacing it. The comparison is retried because focus and
    // selection may arrive only after some events have been handled.
    QTRY_COMPARE(box->lineEdit()->selectedText(), shown);
    // Keys go to whichever widget has the focus, not to the box by name, so this also proves that
    // the box has the focus when the dialog opens.
    QTest::keyClicks(QApplication::focusWidget(), typed);
    QCOMPARE(box->currentText(), typed);
    dlg.hide();
    // The title bar names the dialog.
    QCOMPARE(dlg.windowTitle(), dlg.findChild<QLabel *>(QStringLiteral("lbltrangthai"))->text());
}

void TestFiscalYearDialog::refusedYears_data()
{
    QTest::addColumn<QString>("text");
    const int now = QDate::currentDate().year();
    // Starts with a year that would be accepted alone, so a check that reads just the leading
    // digits would let it through.
    QTest::newRow("letters after digits") << QString::number(now + 1) + "abc";
    // The year becomes part of the file names, so text that could lead out of the data folder has
    // to be refused.
    QTest::newRow("path characters") << "../" + QString::number(now).right(2);
    QTest::newRow("too early") << "1979";
    QTest::newRow("too late") << "2101";
    QTest::newRow("16 years away") << QString::number(now - 16);
}

void TestFiscalYearDialog::refusedYears()
{
    QFETCH(QString, text);
    // Compared again at the end: a refused year must not leave even one new file in the data
    // folder.
    const QStringList before = QDir(m_folder->data()).entryList(QDir::Files);
    FrmNiendoketoan dlg;
    QVERIFY(!dlg.lockDateMode());
    press(dlg, text);
    // A refusal in year mode is handed to the caller through askAgain(), which stays false after a
    // successful switch.
    QVERIFY(dlg.askAgain());
    QCOMPARE(m_messages->texts, QStringList{QStringLiteral("Phải nhập niên độ kế toán có nghĩa !")});
    QCOMPARE(app().Niendo, m_year);
    QCOMPARE(QDir(m_folder->data()).entryList(QDir::Files), before);
}

// Fifteen years either side of the computer's year, and not one more.
void TestFiscalYearDialog::yearRangeBounds_data()
{
    QTest::addColumn<int>("offset");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("15 years back") << -15 << true;
    QTest::newRow("16 years back") << -16 << false;
    QTest::newRow("15 years ahead") << 15 << true;
    QTest::newRow("16 years ahead") << 16 << false;
    QTest::newRow("this year") << 0 << true;
}

void TestFiscalYearDialog::yearRangeBounds()
{
    QFETCH(int, offset);
    QFETCH(bool, accepted);
    // Counted from the clock at the time of the run. With a computer year of 2030, offset -15
    // gives 2015, which is accepted, and -16 gives 2014, which is refused.
    QCOMPARE(fiscalYearAcceptable(QString::number(QDate::currentDate().year() + offset)), accepted);
}

void TestFiscalYearDialog::switchCreatesNewYearFiles()
{
    AppState &s = app();
    // A marker row in the current reference file. Finding it again after the switch tells a copy
    // of this file from one made out of the empty template.
    QVERIFY(s.DulieuHTTK.exec(QStringLiteral("INSERT INTO nguoidung (hoten, quyenhan) VALUES ('Kế toán', 'Ks')")));
    const QString next = QString::number(m_year.toInt() + 1);
    {
        FrmNiendoketoan dlg;
        auto *box = dlg.findChild<QComboBox *>(QStringLiteral("Combonamlamviec"));
        QCOMPARE(box->currentText(), m_year);
        QCOMPARE(box->itemText(0), m_year);
        QCOMPARE(dlg.findChild<QLabel *>(QStringLiteral("lbltrangthai"))->text(), QStringLiteral("Chọn niên độ kế toán"));
        press(dlg, next);
        QVERIFY(!dlg.askAgain());
    }
    QVERIFY(m_messages->texts.isEmpty());
    QCOMPARE(s.Niendo, next);
    QCOMPARE(s.FileTCCD, m_folder->data() + "/TCCD" + next + ".MDB");
    // Here the local path follows the switch together with the main one; if it kept the old year,
    // the two would name different files.
    QCOMPARE(s.FileTCCDlocal, s.FileTCCD);
    QVERIFY(QFile::exists(s.FileTCCD));
    QVERIFY(QFile::exists(m_folder->data() + "/HT" + next + ".MDB"));
    QCOMPARE(s.DulieuTCCD.path(), s.FileTCCD);
    // A later year starts from a copy of the current reference file.
    QCOMPARE(s.DulieuHTTK.scalar(QStringLiteral("SELECT count(*) FROM nguoidung WHERE hoten = 'Kế toán'")).toInt(), 1);
    // The new year must also reach the settings file, in the third field of its first entry, not
    // just the state in memory.
    QCOMPARE(readSettingsFile(sysmemPath()).value(0).value(2), next);

    // And back: the old year's files are used as they are.
    FrmNiendoketoan back;
    // The first list entry is the year in use at the time the dialog is built, so after the switch
    // it is the new one.
    QCOMPARE(back.findChild<QComboBox *>(QStringLiteral("Combonamlamviec"))->itemText(0), next);
    press(back, m_year);
    QCOMPARE(s.Niendo, m_year);
    QCOMPARE(s.DulieuTCCD.path(), m_folder->data() + "/TCCD" + m_year + ".MDB");
}

void TestFiscalYearDialog::newYearOnAFullDisk_data()
{
    // Three amounts of room, so that writing can run out at different points while the year's
    // files are being made.
    QTest::addColumn<int>("freeKb");
    for (int kb : {20, 100, 300})
        QTest::newRow(qPrintable(QString::number(kb) + " KB free")) << kb;
}

// The new year's files do not fit on the disk: told as that, nothing of the
// year left behind, the old year still in use.
void TestFiscalYearDialog::newYearOnAFullDisk()
{
    QFETCH(int, freeKb);
    AppState &s = app();
    const qint64 used = QFileInfo(s.FileTCCD).size() + QFileInfo(s.FileHTTK).size() + QFileInfo(s.FileVTTS).size();
    // Room for the three current files plus 2 MiB, so that moving the data set succeeds. The disk
    // is filled only afterwards, down to the amount of the row.
    SmallDisk disk(used + 2 * 1024 * 1024);
    if (!disk.isValid())
        QSKIP(qPrintable(disk.why()));
    const QString folder = disk.path() + "/dulieu";
    QVERIFY(moveDataSetInto(folder));
    QVERIFY(disk.leaveFree(qint64(freeKb) * 1024));
    const QString next = QString::number(m_year.toInt() + 1);
    // Finished is returned although the year was not switched, so the result alone does not tell
    // success. The message and Niendo below do.
    QCOMPARE(Thaydoiniendo(next), FiscalYearResult::Finished);
    QCOMPARE(m_messages->texts, QStringList{"Không tạo được các file dữ liệu của niên độ " + next
                                            + " (đĩa đầy hoặc lỗi ghi đĩa). Niên độ kế toán không thay đổi."});
    QCOMPARE(s.Niendo, m_year);
    QCOMPARE(s.DulieuTCCD.path(), folder + "/TCCD" + m_year + ".MDB");
    QVERIFY(s.DulieuTCCD.isOpen() && s.DulieuHTTK.isOpen());
    // Hidden files are listed too, so that a half-written temporary file whose name starts with a
    // dot would be found as well.
    QCOMPARE(QDir(folder).entryList({"*" + next + "*", "*.tmp"}, QDir::Files | QDir::Hidden), QStringList());
    // The disk object ends with this function, before cleanup() runs, so the databases on it have
    // to be closed here.
    closeDataSet();
}

// A year file of an older layout whose upgrade does not fit on the disk:
// it reads whole, so it is told as a write failure and kept, never set aside.
void TestFiscalYearDialog::olderYearFileOnAFullDisk()
{
    AppState &s = app();
    SmallDisk disk(8 * 1024 * 1024);
    if (!disk.isValid())
        QSKIP(qPrintable(disk.why()));
    const QString folder = disk.path() + "/dulieu";
    QVERIFY(moveDataSetInto(folder));
    const QString prev = QString::number(m_year.toInt() - 1);
    const QString older = folder + "/TCCD" + prev + ".MDB";
    QVERIFY(m_folder->copyTemplate(QStringLiteral("TCCDgoc.MDB"), older));
    QVERIFY(m_folder->copyTemplate(QStringLiteral("HTTKgoc.MDB"), folder + "/HT" + prev + ".MDB"));
    {
        Database db;
        QVERIFY(db.open(older));
        // A known document number, 7, is read back at the end to prove that the failed upgrade
        // lost no data. It is written before the disk is filled, because the change itself needs
        // room.
        QVERIFY(db.exec("INSERT INTO chungtu (id, soct, ngayctchuan) VALUES (1, 7, '" + prev + "0105')"));
        // Dropping a column gives the file the older layout. The closing brace then ends this
        // connection before the switch opens the file.
        QVERIFY(db.exec("ALTER TABLE chitietct DROP COLUMN IDnguonkinhphino"));
    }
    QVERIFY(disk.leaveFree(0));
    QCOMPARE(Thaydoiniendo(prev), FiscalYearResult::Finished);
    QCOMPARE(m_messages->texts, QStringList{"Gặp lỗi khi đang ghi vào file dữ liệu của niên độ " + prev
                                            + " (đĩa đầy hoặc lỗi ghi đĩa). Chưa chuyển niên độ kế toán."});
    QCOMPARE(s.Niendo, m_year);
    // The question mark asks for at least one character after .MDB. The year file itself therefore
    // does not match, while a dated copy of it would.
    QCOMPARE(QDir(folder).entryList({"TCCD" + prev + ".MDB?*"}, QDir::Files), QStringList());
    Database db;
    // Opened for reading only, so that the check cannot change the file it is checking.
    QVERIFY(db.open(older, Database::Mode::ReadOnly));
    QCOMPARE(db.scalar("PRAGMA integrity_check").toString(), QString("ok"));
    QCOMPARE(db.scalar("SELECT soct FROM chungtu").toInt(), 7);
    db.close();
    closeDataSet();
}

// Each damaged file is 256 KiB. With 64 KB free not even one copy fits. With 400 KB the first copy
// fits and leaves about 144 KB, too little for the second, so the first one has to be taken away
// again for the test to find no copies.
void TestFiscalYearDialog::damagedYearOnAFullDisk_data()
{
    QTest::addColumn<QStringList>("damaged");   // file name prefixes of the year
    QTest::addColumn<int>("freeKb");
    QTest::newRow("finance, no room") << QStringList{"TCCD"} << 64;
    QTest::newRow("reference, no room") << QStringList{"HT"} << 64;
    QTest::newRow("both, no room") << QStringList{"TCCD", "HT"} << 64;
    QTest::newRow("both, room for one copy") << QStringList{"TCCD", "HT"} << 400;
}

// Damaged files of the next year whose dated copies do not fit on the disk:
// told as a write failure, every file left as it was, the year unchanged.
// Once the disk has room, the same choice keeps the copies and switches.
void TestFiscalYearDialog::damagedYearOnAFullDisk()
{
    QFETCH(QStringList, damaged);
    QFETCH(int, freeKb);
    AppState &s = app();
    const qint64 used = QFileInfo(s.FileTCCD).size() + QFileInfo(s.FileHTTK).size() + QFileInfo(s.FileVTTS).size();
    SmallDisk disk(used + 4 * 1024 * 1024);
    if (!disk.isValid())
        QSKIP(qPrintable(disk.why()));
    const QString folder = disk.path() + "/dulieu";
    QVERIFY(moveDataSetInto(folder));
    // The local data set lies there: damaged files of a year are set aside.
    closeDataSet();
    // The paths are changed while the data set is closed, so that it is reopened with the local
    // paths already equal to the main ones.
    s.FileTCCDlocal = s.FileTCCD;
    s.FileHTTKlocal = s.FileHTTK;
    QVERIFY(reopenDataSet());
    const QString next = QString::number(m_year.toInt() + 1);
    const QString finance = folder + "/TCCD" + next + ".MDB";
    const QString reference = folder + "/HT" + next + ".MDB";
    // Maps the path of each damaged file to its bytes. The undamaged file of a pair is not
    // entered; for that one the test just checks that it still exists.
    QMap<QString, QByteArray> before;   // the damaged files
    for (const QString &prefix : {QStringLiteral("TCCD"), QStringLiteral("HT")}) {
        const QString path = prefix == QLatin1String("TCCD") ? finance : reference;
        if (damaged.contains(prefix)) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // Padded with x to exactly 262144 bytes, the size on which the free-space rows are
            // based.
            QVERIFY(f.write(QByteArray("not a data file").leftJustified(256 * 1024, 'x')) == 256 * 1024);
        } else {
            QVERIFY(m_folder->copyTemplate(prefix == QLatin1String("TCCD") ? QStringLiteral("TCCDgoc.MDB")
                                                                            : QStringLiteral("HTTKgoc.MDB"),
                                           path));
        }
        if (damaged.contains(prefix)) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            before[path] = f.readAll();
        }
    }
    // Gives empty bytes when the file cannot be opened, so a missing file shows up as a difference
    // from the 256 KiB expected.
    auto contentOf = [](const QString &path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    // Files of the next year with something after .MDB, in practice the dated copies. Evaluated
    // anew at each call, so it serves both before and after the disk has room.
    auto copies = [&] {
        return QDir(folder).entryList({"TCCD" + next + ".MDB?*", "HT" + next + ".MDB?*"}, QDir::Files);
    };
    QVERIFY(disk.leaveFree(qint64(freeKb) * 1024));

    FrmNiendoketoan dlg;
    press(dlg, next);
    QCOMPARE(m_messages->texts, QStringList{"Gặp lỗi khi đang ghi vào file dữ liệu của niên độ " + next
                                            + " (đĩa đầy hoặc lỗi ghi đĩa). Chưa chuyển niên độ kế toán."});
    QCOMPARE(s.Niendo, m_year);
    QVERIFY(s.DulieuTCCD.isOpen());
    QCOMPARE(s.DulieuTCCD.path(), folder + "/TCCD" + m_year + ".MDB");
    QCOMPARE(copies(), QStringList());
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        QVERIFY2(contentOf(it.key()) == it.value(), qPrintable(it.key()));
    QVERIFY(QFile::exists(finance) && QFile::exists(reference));

    // Room made on the disk; the same year chosen again.
    QVERIFY(QFile::remove(disk.path() + "/.day"));
    m_messages->texts.clear();
    FrmNiendoketoan again;
    press(again, next);
    // One message covers both files when both are damaged. It calls the reference file HTTK plus
    // the year, while on disk the name is HT plus the year, so the text cannot be built from the
    // paths.
    const QString named = damaged.size() == 2 ? "File TCCD" + next + ".MDB và file HTTK" + next + ".MDB"
                          : damaged.contains("TCCD") ? "File TCCD" + next + ".MDB"
                                                     : "File HTTK" + next + ".MDB";
    QCOMPARE(m_messages->texts,
             QStringList{named + " đã bị lỗi và đã được đổi tên và lưu trong thư mục Data."
                         + " Dùng chức năng khôi phục dữ liệu để khôi phục lại dữ liệu kế toán và các bảng tham khảo."});
    const QString today = QDate::currentDate().toString(QStringLiteral("ddMMyyyy"));
    QStringList kept;
    for (const QString &prefix : damaged) {
        const QString path = prefix == QLatin1String("TCCD") ? finance : reference;
        // The date follows the path without a separator: on 5 March 2030 the copy of TCCD2031.MDB
        // is TCCD2031.MDB05032030. Its bytes must equal those saved before the first attempt.
        QCOMPARE(contentOf(path + today), before.value(path));
        kept << QFileInfo(path + today).fileName();
    }
    // Both lists are sorted because the rows name TCCD before HT, which is not the alphabetical
    // order.
    std::sort(kept.begin(), kept.end());
    QStringList found = copies();
    std::sort(found.begin(), found.end());
    QCOMPARE(found, kept);
    QCOMPARE(s.Niendo, next);
    QCOMPARE(s.DulieuTCCD.path(), finance);
    QCOMPARE(s.DulieuTCCD.scalar("PRAGMA integrity_check").toString(), QStringLiteral("ok"));
    QCOMPARE(s.DulieuHTTK.path(), reference);
    closeDataSet();
}

void TestFiscalYearDialog::damagedYearIsSetAsideAndRemade()
{
    const QString prev = QString::number(m_year.toInt() - 1);
    const QString damaged = m_folder->data() + "/TCCD" + prev + ".MDB";
    // The reference file is a good one, so the finance file is the only one to be set aside and
    // named in the message.
    QVERIFY(m_folder->copyTemplate(QStringLiteral("HTTKgoc.MDB"), m_folder->data() + "/HT" + prev + ".MDB"));
    QFile f(damaged);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("not a data file");
    f.close();

    // The compaction of the damaged file closes the databases, never the
    // data set's mark: no restore can take the folder while its year's files
    // are set aside and made again.
    QList<int> restoreCouldClaim;
    // Setting an empty presenter returns the one in force, here the recorder. The wrapper below
    // can then probe the lock and still pass each message on to it.
    const MessagePresenter recorder = setMessagePresenter({});
    setMessagePresenter([&](const QString &text, const QString &kind) {
        PresenceLock restore;
        // Tries to take the folder as a restore would, at the very moment the message is shown.
        // HeldElsewhere means that the data set's mark was still in place.
        restoreCouldClaim << int(restore.lock(presenceFileOf(m_folder->data()), PresenceLock::Mode::Exclusive));
        return recorder(text, kind);
    });
    FrmNiendoketoan dlg;
    press(dlg, prev);
    // The wrapper refers to local variables, so it must be removed before the function ends.
    // Removing it here also keeps the second round below from adding entries to the list.
    setMessagePresenter(recorder);
    QCOMPARE(restoreCouldClaim, QList<int>{int(PresenceLock::Result::HeldElsewhere)});
    // Kept as its path and today's date, day, month and four-digit year.
    const QDate today = QDate::currentDate();
    // Day and month are padded to two digits, so 5 March 2030 gives 05032030. The arg() calls
    // apply to the literal alone, so a percent sign in the folder path does no harm.
    const QString kept = damaged + QStringLiteral("%1%2%3").arg(today.day(), 2, 10, QLatin1Char('0'))
                                       .arg(today.month(), 2, 10, QLatin1Char('0')).arg(today.year());
    QCOMPARE(QDir(m_folder->data()).entryList({"TCCD" + prev + ".MDB[0-9]*"}, QDir::Files), QStringList{QFileInfo(kept).fileName()});
    auto contentOf = [](const QString &path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    QCOMPARE(contentOf(kept), QByteArray("not a data file"));
    QCOMPARE(m_messages->texts.value(0),
             "File TCCD" + prev + ".MDB đã bị lỗi và đã được đổi tên và lưu trong thư mục Data."
                 + " Dùng chức năng khôi phục dữ liệu để khôi phục lại dữ liệu kế toán và các bảng tham khảo.");
    QCOMPARE(app().Niendo, prev);
    QVERIFY(app().DulieuTCCD.isOpen());
    QCOMPARE(app().DulieuTCCD.path(), damaged);

    // Damaged again the same day: set aside beside the first, which stays.
    FrmNiendoketoan back;
    // Back to the first year, so that the file made again for the earlier year is no longer in use
    // when it is overwritten.
    press(back, m_year);
    QCOMPARE(app().Niendo, m_year);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("damaged again");
    f.close();
    m_messages->texts.clear();
    FrmNiendoketoan again;
    press(again, prev);
    QCOMPARE(app().Niendo, prev);
    QCOMPARE(contentOf(kept), QByteArray("not a data file"));
    // The dated name is already taken on this day, so the second copy gets _2 at its end instead
    // of replacing the first.
    QCOMPARE(contentOf(kept + "_2"), QByteArray("damaged again"));
    QVERIFY(m_messages->texts.value(0).startsWith("File TCCD" + prev + ".MDB đã bị lỗi"));
}

void TestFiscalYearDialog::yearFileIsKept_data()
{
    QTest::addColumn<bool>("busy");
    QTest::newRow("its dated copy fails") << false;
    QTest::newRow("another program holds it") << true;
}

// A year file is deleted only after its dated copy was made, and never
// while another program holds it.
void TestFiscalYearDialog::yearFileIsKept()
{
    QFETCH(bool, busy);
    const QString prev = QString::number(m_year.toInt() - 1);
    const QString file = m_folder->data() + "/TCCD" + prev + ".MDB";
    QVERIFY(m_folder->copyTemplate(QStringLiteral("HTTKgoc.MDB"), m_folder->data() + "/HT" + prev + ".MDB"));
    std::unique_ptr<FileLock> other;
    if (busy) {
        QVERIFY(m_folder->copyTemplate(QStringLiteral("TCCDgoc.MDB"), file));
        // A sound file, held by a second connection with a deletion under way. It must be reported
        // as in use, not treated as damaged.
        other = std::make_unique<FileLock>(file, FileLock::Exclusive, QStringLiteral("DELETE FROM khoa;"));
        QVERIFY2(other->isHeld(), qPrintable(other->error()));
        // Keeps the wait for the held file short. The setting is not tied to one database object,
        // so it is put back to 5000 below for the tests that follow.
        Database::setBusyTimeout(50);
    } else {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not a data file");
    }
    const QString kept = file + QDate::currentDate().toString(QStringLiteral("ddMMyyyy"));
    // The dated copy fails: the disk refuses its flush.
    setFlushFault([kept](const QString &path) {
        return OwnTemporary::isTemporaryOf(QFileInfo(path).fileName(), QFileInfo(kept).fileName());
    });
    // A failing QVERIFY or QCOMPARE returns from the function at once. The guard removes the fault
    // even then, so later tests do not inherit it.
    auto noFault = qScopeGuard([] { setFlushFault({}); });
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    f.close();

    FrmNiendoketoan dlg;
    press(dlg, prev);
    // The lock has to be given up before the file is opened again for checking.
    other.reset();
    Database::setBusyTimeout(5000);
    if (busy) {
        // The other program's change landed in the file.
        Database db;
        QVERIFY(db.open(file));
        QCOMPARE(db.scalar("SELECT count(*) FROM khoa").toInt(), 0);
    } else {
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
    }
    QVERIFY(!QFile::exists(kept));
    QCOMPARE(app().Niendo, m_year);
    QVERIFY(app().DulieuTCCD.isOpen());
    QCOMPARE(app().DulieuTCCD.path(), app().FileTCCD);
    // The open path matching FileTCCD is not enough, since both could have moved to the refused
    // year together. This rules that out.
    QVERIFY(!app().FileTCCD.contains(prev));
    if (busy)
        QVERIFY(m_messages->texts.contains("File dữ liệu của niên độ " + prev
                                           + " đang được chương trình khác sử dụng. Chưa chuyển niên độ kế toán."));
}

void TestFiscalYearDialog::lockDateList_data()
{
    QTest::addColumn<QString>("year");
    QTest::addColumn<QString>("february");
    QTest::newRow("common year") << "2023" << "28/02/2023";
    QTest::newRow("leap year") << "2024" << "29/02/2024";
}

void TestFiscalYearDialog::lockDateList()
{
    QFETCH(QString, year);
    QFETCH(QString, february);
    // The year is set in the state alone, without switching files, which is enough for a dialog
    // that builds its dates from it.
    app().Niendo = year;
    app().Ngaykhoaso = QStringLiteral("datlaikhoasoketoan");
    FrmNiendoketoan dlg;
    QVERIFY(dlg.lockDateMode());
    auto *box = dlg.findChild<QComboBox *>(QStringLiteral("Combonamlamviec"));
    // One entry for each month's last day: index 1 is the end of February, which depends on the
    // leap year, and index 11 is 31 December.
    QCOMPARE(box->count(), 12);
    QCOMPARE(box->itemText(1), february);
    QCOMPARE(box->itemText(11), "31/12/" + year);
    // The box proposes today's day and month in the accounting year, not in the computer's: on 5
    // March it shows 05/03/2023 for the year 2023.
    QCOMPARE(box->currentText(), QDate::currentDate().toString(QStringLiteral("dd/MM/")) + year);
    dlg.show();
    dlg.close();   // closing without the button leaves no mode word
    QCOMPARE(app().Ngaykhoaso, QStringLiteral(" "));
}

// The lockDate column is what Ngaykhoaso must hold afterwards. Blank text clears the lock and
// leaves a single space. The accounting year always wins, so 15/03/2001 becomes 15/03/2023. Text
// that is no date leaves the mode word in place and the dialog open.
void TestFiscalYearDialog::lockDateAnswers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("lockDate");
    QTest::addColumn<bool>("closes");
    QTest::newRow("empty") << "  " << " " << true;
    QTest::newRow("day and month") << "15/03" << "15/03/2023" << true;
    QTest::newRow("other year") << "15/03/2001" << "15/03/2023" << true;
    QTest::newRow("no date") << "abc" << "datlaikhoasoketoan" << false;
}

void TestFiscalYearDialog::lockDateAnswers()
{
    QFETCH(QString, text);
    QFETCH(QString, lockDate);
    QFETCH(bool, closes);
    app().Niendo = QStringLiteral("2023");
    app().Ngaykhoaso = QStringLiteral("datlaikhoasoketoan");
    FrmNiendoketoan dlg;
    // Has to be shown first, since a dialog that was never visible would pass the check for
    // closing without having closed.
    dlg.show();
    press(dlg, text);
    QCOMPARE(app().Ngaykhoaso, lockDate);
    QCOMPARE(dlg.isVisible(), !closes);
    // A message appears exactly when the answer is refused and the dialog stays open.
    QCOMPARE(m_messages->texts.isEmpty(), closes);
}

void TestFiscalYearDialog::enterInTheBoxConfirms_data()
{
    QTest::addColumn<bool>("lockMode");
    QTest::addColumn<QString>("typed");
    QTest::newRow("lock date") << true << "15/03";
    QTest::newRow("refused year") << false << "1979";
}

// Return in the box must do the same as the button. The two modes treat a refusal differently: a
// refused year closes the dialog and sets askAgain(), whereas a refused lock date, as
// lockDateAnswers() shows, keeps it open.
void TestFiscalYearDialog::enterInTheBoxConfirms()
{
    QFETCH(bool, lockMode);
    QFETCH(QString, typed);
    if (lockMode) {
        app().Niendo = QStringLiteral("2023");
        app().Ngaykhoaso = QStringLiteral("datlaikhoasoketoan");
    }
    FrmNiendoketoan dlg;
    dlg.show();
    QVERIFY(QTest::qWaitForWindowActive(&dlg));
    auto *box = dlg.findChild<QComboBox *>(QStringLiteral("Combonamlamviec"));
    box->setEditText(typed);
    QTest::keyClick(box->lineEdit(), Qt::Key_Return);
    QVERIFY(!dlg.isVisible());
    if (lockMode) {
        QCOMPARE(app().Ngaykhoaso, QStringLiteral("15/03/2023"));
    } else {
        QVERIFY(dlg.askAgain());
        QCOMPARE(m_messages->texts, QStringList{QStringLiteral("Phải nhập niên độ kế toán có nghĩa !")});
    }
}

// The class with Q_OBJECT is declared in this source file, so the moc file has to be included
// after it for the program to link.
QTEST_MAIN(TestFiscalYearDialog)
#include "tst_fiscalyeardialog.moc"
