/*
 * Drives the window that switches to another data set, restores a single file from a copy and
 * hosts the replacement of used values, by mouse and by keyboard. init() opens one data set in a
 * temporary folder and lays out a second one for the same year with a user of its own. The tests
 * act on the window, then compare the recorded messages with the state in app() and with the files
 * on disk. A window that closes after success is seen through a QPointer turning null; after a
 * refusal the window remains and the data set in use must be open again.
 */
#include "EndRecorder.h"
#include "FocusSteps.h"
#include "FullDisk.h"
#include "SmallDisk.h"
#include "TestFolder.h"

#include "app/BackupCopies.h"
#include "app/DataSetChoice.h"
#include "app/RestoreFile.h"
#include "app/SettingsFiles.h"
#include "app/SessionHooks.h"
#include "app/Startup.h"
#include "app/ui/FrmChondulieu.h"
#include "app/ui/FrmLogin.h"
#include "common/Dsthamkhao.h"
#include "common/FormState.h"
#include "common/ui/Chonthamkhao.h"
#include "common/ui/FileChooser.h"
#include "common/ui/FrameThaythe.h"
#include "main/ui/FrmMain.h"
#include "platform/os/FileFlush.h"
#include "platform/os/OwnTemporary.h"
#include "platform/os/PresenceLock.h"
#include "session/AppState.h"
#include "session/DataSetPresence.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

namespace {
// Answers the login window as soon as it is shown.
QByteArray sha(const QString &path)
{
    // A file that cannot be read gives an empty array instead of a hash.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256) : QByteArray();
}

// Must be called before the click that brings up the login: the modal window runs its own event
// loop and the click does not return until it is closed. The timer fires inside that loop and sets
// itself again as long as the active modal widget is not the login. The function is captured by
// copy because it outlives this call.
void onLogin(std::function<void(FrmLogin *)> f)
{
    QTimer::singleShot(0, [f] {
        auto *dlg = qobject_cast<FrmLogin *>(QApplication::activeModalWidget());
        if (!dlg) {
            onLogin(f);
            return;
        }
        f(dlg);
    });
}

void typeLogin(FrmLogin *dlg, const QString &name, const QString &password)
{
    // The widgets are found by their object names, so renaming one in the form breaks this helper
    // at run time, not at build time.
    dlg->findChild<QLineEdit *>(QStringLiteral("txtUserName"))->setText(name);
    dlg->findChild<QLineEdit *>(QStringLiteral("txtPassword"))->setText(password);
    QTest::mouseClick(dlg->findChild<QPushButton *>(QStringLiteral("cmdOK")), Qt::LeftButton);
}
} // namespace

// The full-disk tests mount a small disk; without root that needs a user
// namespace, entered before Qt starts its threads.
[[maybe_unused]] static const bool s_smallDisks = SmallDisk::enterNamespaces();

// The tests share one main window, shown once, but get their own folder, databases and recorder.
// These are global or reached through app(), so init() and cleanup() have to set up and take down
// the whole state each time.
class TestDataFileWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void refusals_data();
    void refusals();
    void chooseAnotherDataSet();
    void chosenDataSetOnAFullDisk_data();
    void chosenDataSetOnAFullDisk();
    void chooseDataSetOfAnotherYear();
    void newUnitsOptionsFilterItsLists();
    void checkThatCompactedReopensDataSet();
    void refusedLoginFallsBack_data();
    void refusedLoginFallsBack();
    void restoreFromBackupCopy();
    void badCopyLeavesFileAndReopens();
    void restoreWaitsForAnotherProgram();
    void failedWriteIsToldAndKeepsTheFile_data();
    void failedWriteIsToldAndKeepsTheFile();
    void olderCopyIsBroughtUpToDate_data();
    void olderCopyIsBroughtUpToDate();
    void restoreFromTheKeyboard();
    void closeFromTheKeyboard();
    void replacementFromTheKeyboard();
    void keyboardAfterEachStep_data();
    void keyboardAfterEachStep();

private:
    QPointer<FrmChondulieu> choose(const QString &file);
    // Created in init() and deleted in cleanup(), so both are valid only during a test.
    TestFolder *m_folder = nullptr;
    MessageRecorder *m_messages = nullptr;
    // The folder of the second data set and the finance file in it, which is what a user picks to
    // switch to the whole set.
    QString m_other, m_otherFile;
    QStringList m_boxes;
    std::unique_ptr<EndRecorder> m_ends;
};

void TestDataFileWindow::initTestCase()
{
    // Collects the login window's own messages instead of showing boxes that would wait for a
    // click.
    FrmLogin::setMessageBoxHandler([this](QWidget *, const QString &text) { m_boxes << text; });
    // The window opens in the main window's work area, as in the program.
    FrmMain::build()->show();
}

void TestDataFileWindow::init()
{
    // The folder and recorder must stand before the run state is reset, the settings are read and
    // the data set is opened, as these calls work on the files and may give messages.
    m_ends = std::make_unique<EndRecorder>();
    m_folder = new TestFolder;
    m_messages = new MessageRecorder;
    initRunState();
    readSettingsFiles();
    QVERIFY(checkAndOpenDataSet());
    AppState &s = app();
    // A known user and right for the data set in use. A refused switch has to bring back exactly
    // these two values.
    s.Tennguoidung = QStringLiteral("Người cũ");
    s.Quyennguoidung = QStringLiteral("Ks");
    // Another data set of the same year, with one user.
    m_other = m_folder->path() + QStringLiteral("/khac");
    QVERIFY(QDir().mkpath(m_other));
    // The finance and reference files carry the accounting year in their names and the assets file
    // does not. A set is found by these names, so the year used here must be the current one for
    // the tests that stay within it.
    m_otherFile = m_other + "/TCCD" + s.Niendo + ".MDB";
    QVERIFY(m_folder->copyTemplate(QStringLiteral("TCCDgoc.MDB"), m_otherFile));
    QVERIFY(m_folder->copyTemplate(QStringLiteral("HTTKgoc.MDB"), m_other + "/HT" + s.Niendo + ".MDB"));
    QVERIFY(m_folder->copyTemplate(QStringLiteral("VTTSgoc.mdb"), m_other + "/VTTS.MDB"));
    Database ht;
    QVERIFY(ht.open(m_other + "/HT" + s.Niendo + ".MDB"));
    QVERIFY(ht.exec(QStringLiteral("INSERT INTO nguoidung (hoten, tentrenmang, matkhau, quyenhan) "
                                   "VALUES ('Chị Mai', 'mai', 'm1', 'Ns')")));
    // Drops what the preparation may have recorded, since the tests compare the whole list of
    // messages and not just the last one.
    m_messages->texts.clear();
    m_boxes.clear();
}

void TestDataFileWindow::cleanup()
{
    // A test that failed halfway may leave its window open. Windows are closed first, then the
    // databases they use, and the folder with the files goes last.
    for (QWidget *w : QApplication::allWidgets())
        if (auto *window = qobject_cast<FrmChondulieu *>(w))
            window->closeWindow();
    AppState &s = app();
    for (Database *db : {&s.DulieuTCCD, &s.DulieuHTTK, &s.DulieuHTTKlocal, &s.DulieuVTTS, &s.DulieuHT})
        db->close();
    delete m_messages;
    delete m_folder;
}

// Opens the window, names a file and presses accept. It gives null if the window is outside the
// work area or if accept can be pressed before a file is named. Otherwise the returned pointer
// tells the outcome: it turns null once the window has closed itself, and stays set after a
// refusal.
QPointer<FrmChondulieu> TestDataFileWindow::choose(const QString &file)
{
    QPointer<FrmChondulieu> w = FrmChondulieu::open(QStringLiteral("chonfiledulieu"));
    if (!qobject_cast<QMdiSubWindow *>(w->parentWidget()))
        return nullptr;   // not in the work area
    auto *accept = w->findChild<QPushButton *>(QStringLiteral("cmdchapnhan"));
    if (accept->isEnabled())
        return nullptr;
    w->findChild<QLineEdit *>(QStringLiteral("filechon"))->setText(file);
    QTest::mouseClick(accept, Qt::LeftButton);
    return w;
}

void TestDataFileWindow::refusals_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("removed");
    QTest::addColumn<QString>("message");
    // An empty file stands for the second data set's finance file. The third column's text must be
    // the only message, and the middle one names a file to delete from that set first: the last
    // row picks a good finance file whose folder lacks VTTS.MDB.
    QTest::newRow("not a finance file") << "/tmp/abc.MDB" << "" << "Cần phải chọn một file dữ liệu dạng 'TCCDxxxx.MDB (xxxx là niên độ của file dữ liệu)' !";
    QTest::newRow("missing file") << "/khac/TCCD1999.MDB" << "" << "Không tìm thấy file dữ liệu vừa chọn! \r\nCần dùng chức năng 'Tìm file mới' để tìm file dữ liệu định dùng!";
    QTest::newRow("no fixed-assets file") << "" << "VTTS.MDB" << "Một trong các file dữ liệu trong thư mục vừa chọn bị lỗi, không sử dụng được. ";
}

void TestDataFileWindow::refusals()
{
    QFETCH(QString, file);
    QFETCH(QString, removed);
    QFETCH(QString, message);
    if (!removed.isEmpty())
        QVERIFY(QFile::remove(m_other + "/" + removed));
    const QString before = app().FileTCCD;
    QPointer<FrmChondulieu> w = choose(file.isEmpty() ? m_otherFile : m_folder->path() + file);
    QVERIFY(w);
    QCOMPARE(m_messages->texts, QStringList{message});
    // A refusal may not touch the data set in use: same file name, connection still open.
    // Dangmohopthoai stays true as long as the window is there and is cleared when it closes.
    QCOMPARE(app().FileTCCD, before);
    QVERIFY(app().DulieuTCCD.isOpen());
    QVERIFY(app().Dangmohopthoai);
    w->closeWindow();
    QVERIFY(!app().Dangmohopthoai);

    // The file in use is refused and the box emptied.
    m_messages->texts.clear();
    w = choose(before);
    QCOMPARE(m_messages->texts, QStringList{"File dữ liệu vừa chọn chính là file đang dùng ! (" + before + ")."});
    QVERIFY(w->findChild<QLineEdit *>(QStringLiteral("filechon"))->text().isEmpty());
}

void TestDataFileWindow::chosenDataSetOnAFullDisk_data()
{
    QTest::addColumn<int>("freeKb");
    // The free room goes from none to 600 KB in small steps, so the disk fills at different points
    // of the upgrade. Every row expects the same message and the same untouched data set.
    for (int kb : {0, 4, 8, 12, 16, 24, 32, 48, 64, 96, 128, 160, 200, 256, 320, 400, 500, 600})
        QTest::addRow("%d KB free", kb) << kb;
}

// The chosen data set's upgrade cannot be written: told as a full disk,
// not as a damaged file, whatever room is left, and the data set in use stays.
void TestDataFileWindow::chosenDataSetOnAFullDisk()
{
    QFETCH(int, freeKb);
    AppState &s = app();
    // The disk has room for 8 MiB, enough for the three files and their preparation. Where such a
    // disk cannot be mounted the test is skipped, not failed.
    SmallDisk disk(8 * 1024 * 1024);
    if (!disk.isValid())
        QSKIP(qPrintable(disk.why()));
    const QString folder = disk.path() + "/khac";
    QVERIFY(QDir().mkpath(folder));
    for (const QString &name : QDir(m_other).entryList(QDir::Files))
        QVERIFY(QFile::copy(m_other + "/" + name, folder + "/" + name));
    const QString chosen = folder + "/TCCD" + s.Niendo + ".MDB";
    {
        // An older finance file: its check writes the column later versions added.
        Database db;
        QVERIFY(db.open(chosen));
        QVERIFY(db.exec(QStringLiteral("ALTER TABLE khoa DROP COLUMN ngaycapnhatchuan")));
        // Lines written before empty texts were stored as '': their upgrade rewrites every page.
        QVERIFY(db.exec(QStringLiteral("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 3000) "
                                       "INSERT INTO chitietct (Matkno, Tendoituongco) "
                                       "SELECT NULL, hex(randomblob(100)) FROM n")));
        // Sets the mark back to "not converted"; with the mark in place the check would pass over
        // these lines.
        QVERIFY(db.exec(QStringLiteral("PRAGMA user_version = 0")));
    }
    {
        // Older reference and asset files too: a column and an index to add.
        Database ht, vt;
        // The two other files need an upgrade too, so the shortage can also strike there after the
        // finance file has been dealt with.
        QVERIFY(ht.open(folder + "/HT" + s.Niendo + ".MDB"));
        QVERIFY(ht.exec(QStringLiteral("ALTER TABLE phongban DROP COLUMN masonsnn")));
        QVERIFY(vt.open(folder + "/VTTS.MDB"));
        const QString index =
            vt.scalar("SELECT name FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL").toString();
        QVERIFY(!index.isEmpty());
        QVERIFY(vt.exec("DROP INDEX \"" + index + "\""));
    }
    // Has to come after the copying and ageing above, which need room themselves.
    QVERIFY(disk.leaveFree(qint64(freeKb) * 1024));
    const QString active = s.FileTCCD;
    bool loggedIn = false;
    // The callback runs when a login is reached. A data set whose upgrade cannot be written must
    // be refused before the user is asked for a name.
    QCOMPARE(Chondulieu(chosen, {}, [&] { loggedIn = true; }), DataSetChoiceResult::Refused);
    QVERIFY(!loggedIn);
    QCOMPARE(m_messages->texts, QStringList{QStringLiteral("Gặp lỗi khi đang ghi vào các file dữ liệu trong thư mục "
                                                           "vừa chọn (đĩa đầy hoặc lỗi ghi đĩa), chưa chuyển sang "
                                                           "dùng được. ")});
    QCOMPARE(s.FileTCCD, active);
    QVERIFY(s.DulieuTCCD.isOpen() && s.DulieuHTTK.isOpen() && s.DulieuVTTS.isOpen());
    // The file reads whole and holds what it held (an upgrade step may have been written).
    Database db;
    // Opened read-only, so that looking cannot complete or change anything. The full disk may have
    // stopped an upgrade between two steps, but never inside one: the database is sound and the
    // 3000 lines are there.
    QVERIFY(db.open(chosen, Database::Mode::ReadOnly));
    QCOMPARE(db.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM chitietct")).toInt(), 3000);
}

void TestDataFileWindow::chooseAnotherDataSet()
{
    const QString previous = app().FileTCCD;
    // Queued before choose(), whose click opens the login and waits in it.
    onLogin([](FrmLogin *dlg) { typeLogin(dlg, QStringLiteral("mai"), QStringLiteral("m1")); });
    QPointer<FrmChondulieu> w = choose(m_otherFile);
    // Deleting the window may need a further turn of the event loop, hence the waiting form of the
    // check.
    QTRY_VERIFY(!w);
    AppState &s = app();
    QCOMPARE(s.FileTCCD, m_otherFile);
    QCOMPARE(s.Thumucdulieu, m_other);
    QCOMPARE(s.DulieuVTTS.path(), m_other + "/VTTS.MDB");
    QCOMPARE(s.Tennguoidung, QStringLiteral("Chị Mai"));
    QCOMPARE(s.Quyennguoidung, QStringLiteral("Ns"));
    QCOMPARE(m_messages->texts, QStringList{"Đã sử dụng file dữ liệu \r\n" + m_otherFile});
    // The file just taken into use moves to the front and the previous one follows it.
    QCOMPARE(readRecentFiles(), (QStringList{m_otherFile, previous}));
    // The settings file is written as well, so the next start opens the new set; its first line
    // begins with the finance file. The third field of that line is the year, which the test for
    // another year reads.
    QCOMPARE(readSettingsFile(sysmemPath()).value(0).value(0), m_otherFile);
    QVERIFY(!s.Dangmohopthoai);
}

void TestDataFileWindow::chooseDataSetOfAnotherYear()
{
    AppState &s = app();
    // One year less than the current one. The finance and reference files are moved under names
    // with that year, as a file named for a different year would not be found with them; VTTS.MDB
    // keeps its name.
    const QString year = QString::number(s.Niendo.toInt() - 1);
    const QString folder = m_folder->path() + QStringLiteral("/namtruoc");
    QVERIFY(QDir().mkpath(folder));
    const QString file = folder + "/TCCD" + year + ".MDB";
    QVERIFY(QFile::rename(m_otherFile, file));
    QVERIFY(QFile::rename(m_other + "/HT" + s.Niendo + ".MDB", folder + "/HT" + year + ".MDB"));
    QVERIFY(QFile::rename(m_other + "/VTTS.MDB", folder + "/VTTS.MDB"));
    // The answer has to be waiting before the click, because a file of another year raises a
    // question before the login comes.
    m_messages->answers << QStringLiteral("yes");
    onLogin([](FrmLogin *dlg) { typeLogin(dlg, QStringLiteral("mai"), QStringLiteral("m1")); });
    QPointer<FrmChondulieu> w = choose(file);
    QTRY_VERIFY(!w);
    QVERIFY(m_messages->texts.value(0).startsWith("File dữ liệu vừa chọn có niên độ kế toán là " + year));
    QCOMPARE(s.FileTCCD, file);
    QCOMPARE(s.Niendo, year);
    QCOMPARE(readSettingsFile(sysmemPath()).value(0).value(2), year);
}

// A chosen file that fails its first check is compacted, which closes the
// data set in use; it is open again after the refusal.
// The lists are built for the unit just chosen: a combined unit keeps the
// budget items of public-service accounting.
void TestDataFileWindow::newUnitsOptionsFilterItsLists()
{
    // Loads the reference lists for the unit in use first. The test then shows that the switch
    // loads them again with the new unit's options, not that they are filled for the first time.
    setReferenceSetsOpener([] { Mobangthamkhao(); });
    QVERIFY(Mobangthamkhao());
    QVERIFY(!app().Donvichung);
    Database ht;
    QVERIFY(ht.open(m_other + "/HT" + app().Niendo + ".MDB"));
    QVERIFY(ht.exec(QStringLiteral("UPDATE thongtinchung SET Ladonvichung = 1, LadonviSNCT = 1")));
    // The item is marked 0 for ketoan and 1 for ketoansnct. A list built with the old unit's
    // options would leave it out, so finding 60/01 after the switch shows that the new options
    // were read before the lists were filled.
    QVERIFY(ht.exec(QStringLiteral("INSERT INTO MLNSCD (muc, tieumuc, chitieu, ketoan, ketoansnct) "
                                   "VALUES ('60', '01', 'Chi sự nghiệp', 0, 1)")));
    ht.close();
    onLogin([](FrmLogin *dlg) { typeLogin(dlg, QStringLiteral("mai"), QStringLiteral("m1")); });
    QPointer<FrmChondulieu> w = choose(m_otherFile);
    QTRY_VERIFY(!w);
    // Taken out again so that later tests switch data sets without loading the lists.
    setReferenceSetsOpener({});
    QVERIFY(app().Donvichung);
    QVERIFY(ds().DsMLNSCD.findFirst([](const Recordset &r) {
        return r.value(QStringLiteral("muc")).toString() == QLatin1String("60")
               && r.value(QStringLiteral("tieumuc")).toString() == QLatin1String("01");
    }));
}

void TestDataFileWindow::checkThatCompactedReopensDataSet()
{
    AppState &s = app();
    {
        Database ht;
        QVERIFY(ht.open(m_other + "/HT" + s.Niendo + ".MDB"));
        // Without this table the reference file fails its check although it opens as a database.
        // The finance file chosen is intact, so the refusal comes from another file in its folder.
        QVERIFY(ht.exec(QStringLiteral("DROP TABLE phongban")));
    }
    const QString before = s.FileTCCD;
    QPointer<FrmChondulieu> w = choose(m_otherFile);
    QVERIFY(w);
    QCOMPARE(m_messages->texts,
             QStringList{"Một trong các file dữ liệu trong thư mục vừa chọn bị lỗi, không sử dụng được. "});
    QCOMPARE(s.FileTCCD, before);
    // All five connections must be open, not just the finance one, as the program goes on working
    // with the old set. The path check below rules out that one of the refused files was left open
    // in its place.
    for (Database *db : {&s.DulieuTCCD, &s.DulieuHTTK, &s.DulieuHTTKlocal, &s.DulieuVTTS, &s.DulieuHT})
        QVERIFY(db->isOpen());
    QCOMPARE(s.DulieuTCCD.path(), before);
    w->closeWindow();
}

void TestDataFileWindow::refusedLoginFallsBack_data()
{
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<QStringList>("messages");
    // Cancel is taken as a change of mind and says nothing. Closing the login window counts as a
    // failed login and is told as a missing right.
    QTest::newRow("cancelled") << true << QStringList{};
    QTest::newRow("closed") << false << QStringList{"Bạn không có quyền sử dụng file dữ liệu vừa chọn!"};
}

void TestDataFileWindow::refusedLoginFallsBack()
{
    QFETCH(bool, cancel);
    QFETCH(QStringList, messages);
    AppState &s = app();
    const QString previous = s.FileTCCD;
    const QString folder = s.Thumucdulieu;
    // Read before the attempt and compared at the end: the settings may change only after a login
    // has succeeded, or the next start would open a set the user was refused.
    const QList<QStringList> sysmem = readSettingsFile(sysmemPath());
    onLogin([cancel](FrmLogin *dlg) {
        if (cancel)
            QTest::mouseClick(dlg->findChild<QPushButton *>(QStringLiteral("cmdCancel")), Qt::LeftButton);
        else
            dlg->close();
    });
    QPointer<FrmChondulieu> w = choose(m_otherFile);
    QVERIFY(w);
    QCOMPARE(m_messages->texts, messages);
    QCOMPARE(s.FileTCCD, previous);
    QCOMPARE(s.Thumucdulieu, folder);
    // The switch has to be undone completely: file name, folder, connections, user and right all
    // go back to what init() set.
    QCOMPARE(s.DulieuTCCD.path(), previous);
    QVERIFY(s.DulieuHTTK.isOpen() && s.DulieuVTTS.isOpen());
    QCOMPARE(s.Tennguoidung, QStringLiteral("Người cũ"));
    QCOMPARE(s.Quyennguoidung, QStringLiteral("Ks"));
    QCOMPARE(readSettingsFile(sysmemPath()), sysmem);
}

void TestDataFileWindow::restoreFromBackupCopy()
{
    AppState &s = app();
    // Copies are kept in a subfolder that depends on the location of the data, so sets from
    // different folders do not mix. A copy's name is the file's name followed by a number such as
    // 01.
    const QString folder = s.Thumucchuongtrinh + "/Luudulieu/" + backupLocationKey(s.Thumucdulieu);
    QVERIFY(QDir().mkpath(folder));
    const QString copy = folder + "/TCCD" + s.Niendo + ".MDB01";
    QVERIFY(m_folder->copyTemplate(QStringLiteral("TCCDgoc.MDB"), copy));
    {
        Database db;
        QVERIFY(db.open(copy));
        // Two marker tables tell the files apart: dauvet exists only in the copy, hientai only in
        // the current file. After the restore the open database must have the first, and the file
        // set aside must have the second.
        QVERIFY(db.exec(QStringLiteral("CREATE TABLE dauvet (x INTEGER)")));
    }
    QVERIFY(s.DulieuTCCD.exec(QStringLiteral("CREATE TABLE hientai (x INTEGER)")));

    QPointer<FrmChondulieu> w = FrmChondulieu::open(QStringLiteral("khoiphucdulieuTCCD"),
                                                    QStringLiteral("Khôi phục file TCCD20xx.MDB"));
    auto *list = w->findChild<QListWidget *>(QStringLiteral("Listkhoiphuc"));
    QCOMPARE(list->count(), 1);
    QVERIFY(list->item(0)->text().startsWith(copy + " ("));
    // Item views receive the mouse on their viewport, so the click goes there, at the centre of
    // the line.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
    QCOMPARE(w->findChild<QLineEdit *>(QStringLiteral("Txttenfileluuduocchon"))->text(), list->item(0)->text());
    QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("Cmdkhoiphuc")), Qt::LeftButton);

    QCOMPARE(m_messages->texts, QStringList{QStringLiteral("Đã thực hiện xong việc khôi phục dữ liệu!")});
    QTRY_VERIFY(!w);
    QVERIFY(s.DulieuTCCD.isOpen());
    QVERIFY(s.DulieuTCCD.hasTable(QStringLiteral("dauvet")));
    Database kept;
    // The file that was replaced is kept under its name with CU added, directly in Luudulieu and
    // not in the subfolder of the copies.
    QVERIFY(kept.open(s.Thumucchuongtrinh + "/Luudulieu/TCCD" + s.Niendo + ".MDBCU"));
    QVERIFY(kept.hasTable(QStringLiteral("hientai")));
}

void TestDataFileWindow::badCopyLeavesFileAndReopens()
{
    AppState &s = app();
    // The name is right, with the current year, and only the content is bad. The file therefore
    // passes the checks on the name and is refused by the one on the content.
    const QString bad = m_folder->path() + "/TCCD" + s.Niendo + ".MDB";
    QFile f(bad);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("garbage");
    f.close();
    QVERIFY(s.DulieuTCCD.exec(QStringLiteral("CREATE TABLE hientai (x INTEGER)")));

    QPointer<FrmChondulieu> w = FrmChondulieu::open(QStringLiteral("khoiphucdulieuTCCD"));
    auto *chosen = w->findChild<QLineEdit *>(QStringLiteral("Txttenfileluuduocchon"));
    auto *restore = w->findChild<QPushButton *>(QStringLiteral("Cmdkhoiphuc"));
    QTest::mouseClick(restore, Qt::LeftButton);
    // The last eight characters are the four-digit year and ".MDB", so the path now ends in
    // TCCD1999.MDB. The three clicks meet the three refusals in turn: nothing chosen, wrong year,
    // damaged file.
    chosen->setText(m_otherFile.left(m_otherFile.size() - 8) + "1999.MDB");
    QTest::mouseClick(restore, Qt::LeftButton);
    chosen->setText(bad);
    QTest::mouseClick(restore, Qt::LeftButton);
    QCOMPARE(m_messages->texts,
             (QStringList{"Phải chọn một tên file định sử dụng trong danh sách phía dưới hoặc bấm nút chọn file khác!",
                          "Cần chọn file dữ liệu có niên độ kế toán là " + s.Niendo,
                          "File dữ liệu được chọn có lỗi, cần chọn file khác."}));
    QVERIFY(w);
    for (Database *db : {&s.DulieuTCCD, &s.DulieuHTTK, &s.DulieuHTTKlocal, &s.DulieuVTTS, &s.DulieuHT})
        QVERIFY(db->isOpen());
    // The connections are open again and the current file is the one from before, known by its
    // marker table.
    QVERIFY(s.DulieuTCCD.hasTable(QStringLiteral("hientai")));
}

// Another program has the data set open: the restore of a file refuses and
// changes nothing; once that program has ended, the same click restores.
void TestDataFileWindow::restoreWaitsForAnotherProgram()
{
    AppState &s = app();
    const QString copy = m_folder->path() + "/TCCD" + s.Niendo + ".MDB";
    QVERIFY(m_folder->copyTemplate(QStringLiteral("TCCDgoc.MDB"), copy));
    const QString folder = QFileInfo(s.FileTCCD).absolutePath();
    PresenceLock other;
    // Takes a shared lock on the folder's presence file, as another running program does. The
    // restore needs the data set to itself and has to notice this.
    QCOMPARE(int(other.lock(presenceFileOf(folder), PresenceLock::Mode::Shared)), int(PresenceLock::Result::Ok));
    const QByteArray before = sha(s.FileTCCD);

    QPointer<FrmChondulieu> w = FrmChondulieu::open(QStringLiteral("khoiphucdulieuTCCD"));
    w->findChild<QLineEdit *>(QStringLiteral("Txttenfileluuduocchon"))->setText(copy);
    auto *restore = w->findChild<QPushButton *>(QStringLiteral("Cmdkhoiphuc"));
    QTest::mouseClick(restore, Qt::LeftButton);
    QCOMPARE(m_messages->texts, QStringList{dataSetInUseText(folder)});
    QVERIFY(w);
    QCOMPARE(sha(s.FileTCCD), before);
    // The refusal comes before the first step: not even the copy of the current file has been set
    // aside.
    QVERIFY(!QFileInfo::exists(s.Thumucchuongtrinh + "/Luudulieu/TCCD" + s.Niendo + ".MDBCU"));
    for (Database *db : {&s.DulieuTCCD, &s.DulieuHTTK, &s.DulieuHTTKlocal, &s.DulieuVTTS, &s.DulieuHT})
        QVERIFY(db->isOpen());

    // The window stayed open with the chosen copy still in its box, so the second click needs no
    // new input.
    other.unlock();
    QTest::mouseClick(restore, Qt::LeftButton);
    QCOMPARE(m_messages->texts.value(1), QStringLiteral("Đã thực hiện xong việc khôi phục dữ liệu!"));
    QVERIFY(sha(s.FileTCCD) != before);
}

void TestDataFileWindow::failedWriteIsToldAndKeepsTheFile_data()
{
    QTest::addColumn<QString>("unflushed");   // the end of the name whose copy's flush fails, "" for a full disk
    // The three rows fail at different moments: while the current file is being set aside under
    // .MDBCU, while the copy is written under the data file's own name, and when there is no room
    // on the disk.
    QTest::newRow("kept copy not flushed") << ".MDBCU";
    QTest::newRow("copy not flushed") << ".MDB";
    QTest::newRow("full disk") << "";
}

// A write that fails while a file is restored is told as that, not as done
// nor as a bad copy, and the current file stays as it was.
void TestDataFileWindow::failedWriteIsToldAndKeepsTheFile()
{
    QFETCH(QString, unflushed);
    AppState &s = app();
    const QString name = "TCCD" + s.Niendo + ".MDB";
    QVERIFY(QDir().mkpath(m_folder->path() + "/cu"));
    const QString copy = m_folder->path() + "/cu/" + name;
    QVERIFY(m_folder->copyTemplate(QStringLiteral("TCCDgoc.MDB"), copy));
    {
        // An older copy: its upgrade writes.
        Database db;
        QVERIFY(db.open(copy));
        QVERIFY(db.exec(QStringLiteral("ALTER TABLE khoa DROP COLUMN ngaycapnhatchuan")));
        // Lines written before empty texts were stored as '': their upgrade rewrites every page.
        QVERIFY(db.exec(QStringLiteral("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 3000) "
                                       "INSERT INTO chitietct (Matkno, Tendoituongco) "
                                       "SELECT NULL, hex(randomblob(100)) FROM n")));
        QVERIFY(db.exec(QStringLiteral("PRAGMA user_version = 0")));
    }
    QVERIFY(s.DulieuTCCD.exec(QStringLiteral("CREATE TABLE hientai (x INTEGER)")));
    const QByteArray before = sha(s.FileTCCD);
    std::unique_ptr<FullDisk> disk;
    if (unflushed.isEmpty()) {
        disk = std::make_unique<FullDisk>(name);
        disk->arm();
    } else {
        const QString target = "TCCD" + s.Niendo + unflushed;
        // Matches only a temporary that belongs to the target. With ".MDB" the flush of the .MDBCU
        // copy still succeeds, so the restore gets one step further than in the first row.
        setFlushFault([target](const QString &path) {
            return OwnTemporary::isTemporaryOf(QFileInfo(path).fileName(), target);
        });
    }
    QPointer<FrmChondulieu> w = FrmChondulieu::open(QStringLiteral("khoiphucdulieuTCCD"));
    w->findChild<QLineEdit *>(QStringLiteral("Txttenfileluuduocchon"))->setText(copy);
    QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("Cmdkhoiphuc")), Qt::LeftButton);
    // Both faults are lifted before the checks, as a failed check leaves the function at once and
    // the fault would reach the next test.
    setFlushFault({});
    disk.reset();
    QCOMPARE(m_messages->texts, QStringList{writeFailedText(s.FileTCCD)});
    QVERIFY(w);
    // The same bytes as before the click, and below the marker table through the reopened
    // connection: neither the file nor the program's view of it has changed.
    QCOMPARE(sha(s.FileTCCD), before);
    for (Database *db : {&s.DulieuTCCD, &s.DulieuHTTK, &s.DulieuHTTKlocal, &s.DulieuVTTS, &s.DulieuHT})
        QVERIFY(db->isOpen());
    QVERIFY(s.DulieuTCCD.hasTable(QStringLiteral("hientai")));
}

void TestDataFileWindow::olderCopyIsBroughtUpToDate_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("name");       // the file's name less the year and ".MDB"
    QTest::addColumn<QString>("older");      // makes the copy as an older version left it
    QTest::addColumn<QString>("write");      // a write that needs what the upgrade adds
    QTest::newRow("finance") << "khoiphucdulieuTCCD" << "TCCD" << "ALTER TABLE khoa DROP COLUMN ngaycapnhatchuan"
                             << "UPDATE khoa SET ngaycapnhatchuan = '20260305'";
    QTest::newRow("reference") << "khoiphucdulieuHT" << "HT" << "ALTER TABLE phongban DROP COLUMN masonsnn"
                               << "INSERT INTO phongban (tenphongban, masonsnn) VALUES ('Tổ A', '123')";
}

// An older copy picked with "Chọn File khác": the restored file is brought up
// to date, the copy itself is left as it was.
void TestDataFileWindow::olderCopyIsBroughtUpToDate()
{
    QFETCH(QString, mode);
    QFETCH(QString, name);
    QFETCH(QString, older);
    QFETCH(QString, write);
    AppState &s = app();
    QVERIFY(QDir().mkpath(m_folder->path() + "/cu"));
    const QString copy = m_folder->path() + "/cu/" + name + s.Niendo + ".MDB";
    QVERIFY(m_folder->copyTemplate(name == "HT" ? QStringLiteral("HTTKgoc.MDB") : QStringLiteral("TCCDgoc.MDB"), copy));
    {
        Database db;
        QVERIFY(db.open(copy));
        QVERIFY2(db.exec(older), qPrintable(db.lastError()));
    }
    // Taken after the block has closed the copy. The upgrade has to work on the restored file,
    // because the copy may be the user's only backup and must keep its bytes.
    const QByteArray copied = sha(copy);

    QPointer<FrmChondulieu> w = FrmChondulieu::open(mode);
    w->findChild<QLineEdit *>(QStringLiteral("Txttenfileluuduocchon"))->setText(copy);
    QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("Cmdkhoiphuc")), Qt::LeftButton);
    QCOMPARE(m_messages->texts, QStringList{QStringLiteral("Đã thực hiện xong việc khôi phục dữ liệu!")});
    QCOMPARE(sha(copy), copied);
    // The program's own reopened connection is used, so the write also shows that it can be
    // written to. The statement names the column dropped from the copy and would fail if the
    // upgrade had not added it.
    Database &restored = name == "HT" ? s.DulieuHTTK : s.DulieuTCCD;
    QVERIFY(restored.isOpen());
    QVERIFY2(restored.exec(write), qPrintable(restored.lastError()));
}

// The restore of one file with the keyboard alone: the window opens with the
// cursor in its list, the arrows choose a copy, Enter takes the line the
// cursor stands on, Alt+F asks for another file, Alt+P restores.
void TestDataFileWindow::restoreFromTheKeyboard()
{
    AppState &s = app();
    const QString folder = s.Thumucchuongtrinh + "/Luudulieu/" + backupLocationKey(s.Thumucdulieu);
    QVERIFY(QDir().mkpath(folder));
    for (const char *n : {"01", "02"}) {
        const QString copy = folder + "/TCCD" + s.Niendo + ".MDB" + n;
        QVERIFY(m_folder->copyTemplate(QStringLiteral("TCCDgoc.MDB"), copy));
        Database db;
        QVERIFY(db.open(copy));
        // Gives each copy a table with its own number, so that the restored file tells which of
        // the two was taken.
        QVERIFY(db.exec(QStringLiteral("CREATE TABLE dauvet%1 (x INTEGER)").arg(QLatin1String(n))));
    }
    QPointer<FrmChondulieu> w = FrmChondulieu::open(QStringLiteral("khoiphucdulieuTCCD"),
                                                    QStringLiteral("Khôi phục file TCCD20xx.MDB"));
    w->window()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w->window()));
    auto *list = w->findChild<QListWidget *>(QStringLiteral("Listkhoiphuc"));
    auto *chosen = w->findChild<QLineEdit *>(QStringLiteral("Txttenfileluuduocchon"));
    QCOMPARE(list->count(), 2);
    QTRY_COMPARE(QApplication::focusWidget(), list);
    // Keys go to whatever widget has the keyboard at that moment, not to a named one. A wrong
    // focus therefore makes the test fail, as it would fail the user.
    auto press = [](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    };
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    // Two steps down end on the second of the two lines, row 1. The box with the chosen name
    // follows the cursor without Enter.
    QCOMPARE(list->currentRow(), 1);
    QCOMPARE(chosen->text(), list->item(1)->text());
    press(Qt::Key_Up);
    QCOMPARE(chosen->text(), list->item(0)->text());
    // Another file asked for and the dialog cancelled: the box is empty, and
    // Enter in the list takes its line again.
    bool asked = false;
    // Takes the place of the file dialog: it notes that it was asked and gives an empty name,
    // which stands for a cancelled dialog. The comma expression does both in one return.
    setFileChooserHook([&](const FileChoice &) { return asked = true, QString(); });
    press(Qt::Key_F, Qt::AltModifier);
    QTRY_VERIFY(asked);
    setFileChooserHook({});
    QCOMPARE(chosen->text(), QString());
    list->setFocus();
    press(Qt::Key_Down);
    press(Qt::Key_Return);
    QCOMPARE(chosen->text(), list->item(1)->text());
    // The order of the list is not assumed: the expected table is worked out from the name on the
    // chosen line, dauvet01 for the copy ending in .MDB01 and dauvet02 for the other.
    const QString table = list->item(1)->text().contains(QLatin1String(".MDB01")) ? "dauvet01" : "dauvet02";
    press(Qt::Key_P, Qt::AltModifier);
    QTRY_COMPARE(m_messages->texts, QStringList{QStringLiteral("Đã thực hiện xong việc khôi phục dữ liệu!")});
    QTRY_VERIFY(!w);
    QVERIFY(s.DulieuTCCD.hasTable(table));
}

void TestDataFileWindow::closeFromTheKeyboard()
{
    QPointer<FrmChondulieu> w = FrmChondulieu::open(QStringLiteral("khoiphucdulieuVTTS"),
                                                    QStringLiteral("Khôi phục file VTTS.MDB"));
    w->window()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w->window()));
    // Alt+K reaches the window only if the keyboard is inside it, so the test waits for that
    // before sending the key.
    QTRY_VERIFY(w->isAncestorOf(QApplication::focusWidget()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_K, Qt::AltModifier);
    QTRY_VERIFY(!w);
    QVERIFY(m_messages->texts.isEmpty());
}

// The replacement of a used value with the keyboard alone: the window opens
// with the cursor on the catalog list, whose list Alt+Down opens on a row; in
// the old-value box (the combo box holds the keyboard) F5 opens the pick list
// once, F4 empties the box and Alt+Down opens its list on a row.
void TestDataFileWindow::replacementFromTheKeyboard()
{
    // The one line uses two different units, which are the two entries expected in the old-value
    // box later on.
    QVERIFY(app().DulieuTCCD.exec(QStringLiteral("INSERT INTO chitietct (id, tenphongbanno, tenphongbanco) "
                                                 "VALUES (1, 'Xã An Phú', 'Xã Bình Minh')")));
    // Set before open(), which builds the frame for this mode, and removed right after it so that
    // windows of later tests are not affected.
    FrmChondulieu::setReplacementModeLoader([](FrmChondulieu &w) {
        auto *layout = new QVBoxLayout(w.replacementFrame());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new FrameThaythe(w.replacementFrame()));
    });
    QStringList calls;
    // Takes the place of the pick list: it notes the mode and the search pattern, then leaves its
    // result in the two shared fields of forms(), from which the caller takes the chosen value.
    setPickerRunner([&](const QString &mode, const Dieukien &c) {
        calls << mode + QLatin1Char(' ') + c.pattern();
        forms().Ketqua1 = QStringLiteral("1");
        forms().Ketqua2 = QStringLiteral("Xã An Phú");
    });
    QPointer<FrmChondulieu> w = FrmChondulieu::open(QStringLiteral("thaydulieuketoan"));
    FrmChondulieu::setReplacementModeLoader({});
    w->window()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w->window()));
    auto *catalog = w->findChild<QComboBox *>(QStringLiteral("Combotenbangthamkhao"));
    auto *oldValue = w->findChild<QComboBox *>(QStringLiteral("DBCombo1"));
    auto press = [](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    };
    QTRY_COMPARE(QApplication::focusWidget(), catalog);
    press(Qt::Key_Down, Qt::AltModifier);
    QTRY_VERIFY(catalog->view()->isVisible());
    // Alt+Down has to open the list with its first row selected, so that the arrows have a place
    // to start from.
    QCOMPARE(catalog->view()->selectionModel()->selectedRows(), QModelIndexList{catalog->model()->index(0, 0)});
    catalog->hidePopup();
    press(Qt::Key_Down);   // the first catalog, the units
    QCOMPARE(catalog->currentText(), QStringLiteral("Danh sách đơn vị, phòng ban"));
    QTRY_COMPARE(QApplication::focusWidget(), oldValue);
    QCOMPARE(oldValue->count(), 2);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("An"));
    press(Qt::Key_F5);
    // The typed "An" becomes the pattern *An*, a search anywhere in the name. A single entry shows
    // that F5 opened the pick list once, although the combo box and its edit field could both
    // react to the key.
    QCOMPARE(calls, QStringList{QStringLiteral("phongbanKT *An*")});
    QCOMPARE(oldValue->currentText(), QStringLiteral("Xã An Phú"));
    press(Qt::Key_F4);
    QCOMPARE(oldValue->currentText(), QString());
    QVERIFY(!oldValue->view()->isVisible());
    press(Qt::Key_Down, Qt::AltModifier);
    QTRY_VERIFY(oldValue->view()->isVisible());
    QCOMPARE(oldValue->view()->selectionModel()->selectedRows().size(), 1);
    oldValue->hidePopup();
    // The runner holds references to local variables and must not outlive this function. The last
    // check shows that F4 and Alt+Down did not call it again.
    setPickerRunner({});
    QCOMPARE(calls.size(), 1);
}

// Where the keyboard lands after each key of the data-file window: Enter and
// Esc are dropped, so the keyboard stays where it was and the window open.
void TestDataFileWindow::keyboardAfterEachStep_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("focus");
    const QString choose = QStringLiteral("chonfiledulieu"), restore = QStringLiteral("khoiphucdulieuTCCD");
    // The steps are read from left to right: click the named widget, then press the key. The third
    // column is the widget that must hold the keyboard afterwards, here the one that was clicked.
    QTest::newRow("Esc in the used files") << choose << "click:List1 Esc" << "List1";
    QTest::newRow("Enter in the used files") << choose << "click:List1 Enter" << "List1";
    QTest::newRow("Esc in the chosen file") << choose << "click:filechon Esc" << "filechon";
    QTest::newRow("Enter in the chosen file") << choose << "click:filechon Enter" << "filechon";
    QTest::newRow("Esc in the copies") << restore << "click:Listkhoiphuc Esc" << "Listkhoiphuc";
    QTest::newRow("Enter in the copy chosen") << restore << "click:Txttenfileluuduocchon Enter"
                                              << "Txttenfileluuduocchon";
}

void TestDataFileWindow::keyboardAfterEachStep()
{
    QFETCH(QString, mode);
    QFETCH(QString, steps);
    QFETCH(QString, focus);
    QPointer<FrmChondulieu> w = FrmChondulieu::open(mode, QStringLiteral("Khôi phục file TCCD.MDB"));
    w->window()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w->window()));
    QTRY_VERIFY(w->isAncestorOf(QApplication::focusWidget()));
    QString error;
    // A step that cannot be carried out is reported with its own text, which keeps a mistyped
    // widget name apart from a wrong focus.
    QVERIFY2(focussteps::run(steps, &error), qPrintable(error));
    QTRY_COMPARE(focussteps::focusName(), focus);
    // The window is still there and has said nothing, so neither key closed it or started a
    // restore.
    QVERIFY(w);
    QVERIFY(m_messages->texts.isEmpty());
}

// Builds a full application with widgets, which the windows, focus and key events here need.
QTEST_MAIN(TestDataFileWindow)
#include "tst_datafilewindow.moc"
