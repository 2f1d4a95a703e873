/*
 * Checks how the settings files sysmem and sysmem2 are read, repaired and written, and how the
 * backup map inside sysmem is searched and changed. Tests on the files put content on disk, call
 * the reader or writer, and then look at the resulting bytes, the list read back or the shared
 * state behind app(). Tests on the map mostly pass plain strings through the functions. init()
 * gives every row a new TestFolder and then calls initRunState(), so files and state from one row
 * do not reach the next.
 */
#include "TestFolder.h"

#include "app/BackupCopies.h"
#include "app/DataSetFiles.h"
#include "app/SettingsFiles.h"
#include "app/Startup.h"
#include "session/AppState.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QtTest>

class TestSettingsFiles : public QObject {
    Q_OBJECT
private slots:
    void init();
    void quotedValues_data();
    void quotedValues();
    void freshInstallationWritesBothFiles();
    void sysmemRewrite_data();
    void sysmemRewrite();
    void recentFilesAtStartup_data();
    void recentFilesAtStartup();
    void recentFilesAfterChoice();
    void backupMapLookup_data();
    void backupMapLookup();
    void backupMapChanges();
    void registeredCopyNeedsItsFolder();
    void linkedFolderIsTheSameFile();
    void unwritableSysmemIsTold();
private:
    QByteArray readAll(const QString &path);
    void writeRaw(const QString &path, const QByteArray &content);
    std::unique_ptr<TestFolder> m_folder;
};

// A missing file and an empty one both come back as empty bytes; comparing with non-empty content
// fails for either.
QByteArray TestSettingsFiles::readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A failed QVERIFY leaves just this helper: the failure is recorded, but the calling test goes on.
// The file is closed on return, so its content is on disk before the caller reads the settings.
void TestSettingsFiles::writeRaw(const QString &path, const QByteArray &content)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
}

void TestSettingsFiles::init()
{
    // The new folder is built before the assignment destroys the one from the previous row;
    // initRunState() runs after both.
    m_folder = std::make_unique<TestFolder>();
    QVERIFY(m_folder->isValid());
    initRunState();
}

void TestSettingsFiles::quotedValues_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("values");
    QTest::newRow("three") << R"("a","b c","2013")" << QStringList{"a", "b c", "2013"};
    QTest::newRow("blank value") << R"("x"," ","y")" << QStringList{"x", " ", "y"};
    // Blanks between the comma and the opening mark are dropped, while a blank inside the marks is
    // a value of its own, as in the row above.
    QTest::newRow("blanks before mark") << R"(  "x",  "y")" << QStringList{"x", "y"};
    QTest::newRow("comma inside") << R"("a,b","c")" << QStringList{"a,b", "c"};
    // Text without quotation marks yields no values at all, not "a" and "b".
    QTest::newRow("unquoted") << "a,b" << QStringList{};
    QTest::newRow("empty") << "" << QStringList{};
}

void TestSettingsFiles::quotedValues()
{
    QFETCH(QString, line);
    QFETCH(QStringList, values);
    QCOMPARE(readQuotedValues(line), values);
}

void TestSettingsFiles::freshInstallationWritesBothFiles()
{
    readSettingsFiles();
    const QString year = QString::number(QDate::currentDate().year());
    const QString local = m_folder->data() + "/TCCD" + year + ".MDB";
    // The three values are the finance file, the backup map and the year. An empty map is stored
    // as a single blank, and lines end in CR LF.
    QCOMPARE(readAll(m_folder->data() + "/sysmem"), ("\"" + local + "\",\" \",\"" + year + "\"\r\n").toUtf8());
    QCOMPARE(readAll(m_folder->data() + "/sysmem2"), ("\"" + local + "\"\r\n").toUtf8());
    QCOMPARE(app().FileTCCD, local);
    QCOMPARE(app().FileHTTK, m_folder->data() + "/HT" + year + ".MDB");
}

// A line is kept when it has three values and the year in the TCCD file name equals the third.
// TCCD2012.MDB with "2013" fails this and is replaced by the local data set of the current year.
void TestSettingsFiles::sysmemRewrite_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("kept");
    QTest::newRow("consistent") << QByteArray("\"/srv/kt/TCCD2012.MDB\",\" \",\"2012\"\r\n") << true;
    QTest::newRow("case differs") << QByteArray("\"/srv/kt/tccd2012.mdb\",\"m\",\"2012\"\r\n") << true;
    QTest::newRow("year differs") << QByteArray("\"/srv/kt/TCCD2012.MDB\",\" \",\"2013\"\r\n") << false;
    QTest::newRow("not a finance file") << QByteArray("\"/srv/kt/HT2012.MDB\",\" \",\"2012\"\r\n") << false;
    QTest::newRow("two values") << QByteArray("\"/srv/kt/TCCD2012.MDB\",\" \"\r\n") << false;
    QTest::newRow("empty") << QByteArray() << false;
}

void TestSettingsFiles::sysmemRewrite()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, kept);
    writeRaw(m_folder->data() + "/sysmem", content);
    readSettingsFiles();
    if (kept) {
        QCOMPARE(readAll(m_folder->data() + "/sysmem"), content);
        QCOMPARE(app().Niendo, QString("2012"));
        QCOMPARE(app().Thumucdulieu, QString("/srv/kt"));
        // Compared in lower case because the "case differs" row keeps the spelling of its own
        // path, tccd2012.mdb, and the derived name may follow it.
        QCOMPARE(app().FileHTTK.toLower(), QString("/srv/kt/ht2012.mdb"));
        QCOMPARE(app().FileVTTS, QString("/srv/kt/VTTS.MDB"));
    } else {
        const QString year = QString::number(QDate::currentDate().year());
        QCOMPARE(app().Niendo, year);
        QCOMPARE(app().FileTCCD, m_folder->data() + "/TCCD" + year + ".MDB");
        QCOMPARE(app().Dsthumucbackup, QString(" "));
        QVERIFY(readAll(m_folder->data() + "/sysmem").contains("\" \""));
    }
}

void TestSettingsFiles::recentFilesAtStartup_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QStringList>("after");
    const QString a = "/x/TCCD2013.MDB";
    QStringList thirty;
    for (int i = 0; i < 30; ++i)
        thirty << QString("/old%1/TCCD2013.MDB").arg(i);
    // A first entry differing only in letter case counts as the active file, so the list stays as
    // it was, old spelling included.
    QTest::newRow("first differs only in case") << QStringList{"/X/tccd2013.mdb", "/b"} << QStringList{"/X/tccd2013.mdb", "/b"};
    QTest::newRow("active moved to front") << QStringList{"/b", a, "/c"} << QStringList{a, "/b", "/c"};
    // An empty line ends the list: "/c" behind it is lost, and the active file goes in front of
    // "/b".
    QTest::newRow("empty line cuts the rest") << QStringList{"/b", "", "/c"} << QStringList{a, "/b"};
    // The active file is added to the first 21 old entries, /old0 to /old20, which makes 22 lines.
    QTest::newRow("thirty lines keep 21") << thirty << (QStringList{a} + thirty.mid(0, 21));
}

void TestSettingsFiles::recentFilesAtStartup()
{
    QFETCH(QStringList, before);
    QFETCH(QStringList, after);
    // The writer takes a list of values for each line; sysmem2 has one path per line.
    QList<QStringList> lines;
    for (const QString &l : before)
        lines << QStringList{l};
    QVERIFY(writeSettingsFile(sysmem2Path(), lines));
    syncRecentFilesAtStartup("/x/TCCD2013.MDB");
    QCOMPARE(readRecentFiles(), after);
}

void TestSettingsFiles::recentFilesAfterChoice()
{
    // The cut comes before the filtering. Of these 29 entries the first 21 are the four here and
    // /r0 to /r16; without the blank and "/chosen", which matches "/CHOSEN" despite its case, 19
    // remain, and the chosen file in front makes 20.
    QStringList recent{"/a", " ", "/chosen", "/b"};
    for (int i = 0; i < 25; ++i)
        recent << QString("/r%1").arg(i);
    QVERIFY(writeRecentFilesAfterChoice("/CHOSEN", recent));
    const QStringList out = readRecentFiles();
    QCOMPARE(out.mid(0, 4), (QStringList{"/CHOSEN", "/a", "/b", "/r0"}));
    QCOMPARE(out.size(), 1 + 2 + 17);   // first 21 entries less the blank and the chosen file
}

// A map is a run of entries of the form file--target; and an empty expected target means that no
// entry belongs to the file.
void TestSettingsFiles::backupMapLookup_data()
{
    QTest::addColumn<QString>("map");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("target");
    QTest::newRow("blank map") << " " << "/d/TCCD2012.MDB" << "";
    QTest::newRow("one entry") << "/d/TCCD2012.MDB--/bk/TCCD2012.MDB;" << "/d/TCCD2012.MDB" << "/bk/TCCD2012.MDB";
    QTest::newRow("blank in front") << " /d/TCCD2012.MDB--/bk/x.MDB;" << "/d/TCCD2012.MDB" << "/bk/x.MDB";
    // This file system tells letter cases apart: another case is another file.
    QTest::newRow("other case") << "/D/tccd2012.mdb--/bk/x.MDB;" << "/d/TCCD2012.MDB" << "";
    QTest::newRow("tail of an entry") << "/srv/kt/d/TCCD2012.MDB--/bk/one.MDB;" << "/kt/d/TCCD2012.MDB" << "";
    // The first entry merely ends in the wanted path, so the search has to pass over it and go on
    // to the second.
    QTest::newRow("tail, then its own") << "/srv/d/T.MDB--/one/T.MDB;/d/T.MDB--/two/T.MDB;" << "/d/T.MDB"
                                        << "/two/T.MDB";
    QTest::newRow("dots in the path") << "/d/x/../T.MDB--/one/T.MDB;" << "/d/T.MDB" << "/one/T.MDB";
    // The dividing dashes cannot be taken as the first pair in the entry, since here that pair is
    // inside the folder name a--b. The next row rules out the last pair as well, because there it
    // belongs to the target /bk--2.
    QTest::newRow("dashes in the path") << "/d/a--b/T.MDB--/one/T.MDB;" << "/d/a--b/T.MDB" << "/one/T.MDB";
    QTest::newRow("dashes in the target") << "/d/T.MDB--/bk--2/T.MDB;" << "/d/T.MDB" << "/bk--2/T.MDB";
    QTest::newRow("first of two") << "/d/T.MDB--/one/T.MDB;/d/T.MDB--/two/T.MDB;" << "/d/T.MDB" << "/one/T.MDB";
    QTest::newRow("other file") << "/e/T.MDB--/one/T.MDB;" << "/d/T.MDB" << "";
}

void TestSettingsFiles::backupMapLookup()
{
    QFETCH(QString, map);
    QFETCH(QString, file);
    QFETCH(QString, target);
    QCOMPARE(backupMapTarget(map, file), target);
}

// Map strings are changed without touching the disk. In the last case the year is replaced
// throughout the target: /bk2012/TCCD2012.MDB becomes /bk2013/TCCD2013.MDB, folder name included.
void TestSettingsFiles::backupMapChanges()
{
    // The backup command: a blank map becomes the entry alone; an entry is replaced in place.
    QString map = backupMapSet(" ", "/d/TCCD2012.MDB", "/bk/TCCD2012.MDB");
    QCOMPARE(map, QString("/d/TCCD2012.MDB--/bk/TCCD2012.MDB;"));
    // The second entry is appended by hand so that the result shows the replaced entry keeping its
    // place in front of it.
    map = backupMapSet(map + "/e/T.MDB--/z;", "/d/TCCD2012.MDB", "/new/TCCD2012.MDB");
    QCOMPARE(map, QString("/d/TCCD2012.MDB--/new/TCCD2012.MDB;/e/T.MDB--/z;"));
    // A file whose path is the end of another entry's path gets an entry of its own.
    QCOMPARE(backupMapSet("/srv/d/TCCD2012.MDB--/bk/TCCD2012.MDB;", "/d/TCCD2012.MDB", "/b2/TCCD2012.MDB"),
             QString("/srv/d/TCCD2012.MDB--/bk/TCCD2012.MDB;/d/TCCD2012.MDB--/b2/TCCD2012.MDB;"));
    // The fiscal-year change keeps the blank in front and replaces the year in the target.
    QCOMPARE(backupMapAppendYear(" ", "/d/TCCD2013.MDB", "/bk2012/TCCD2012.MDB", "2012", "2013"),
             QString(" /d/TCCD2013.MDB--/bk2013/TCCD2013.MDB;"));
}

void TestSettingsFiles::registeredCopyNeedsItsFolder()
{
    const QString folder = m_folder->path() + "/backup";
    QVERIFY(QDir().mkpath(folder));
    // Neither backup copy exists as a file. The entries differ in their folders: the first one was
    // just made, while /gone is expected to be absent, and that alone decides whether a path is
    // returned.
    app().Dsthumucbackup = "/d/TCCD2012.MDB--" + folder + "/TCCD2012.MDB;/e/TCCD2012.MDB--/gone/TCCD2012.MDB;";
    QCOMPARE(Laythumucbackup("/d/TCCD2012.MDB"), folder + "/TCCD2012.MDB");
    // The path is also left in Noidungthongbao, which is compared here before the next lookup can
    // change it.
    QCOMPARE(app().Noidungthongbao, folder + "/TCCD2012.MDB");
    QCOMPARE(Laythumucbackup("/e/TCCD2012.MDB"), QString());
}

// The entry written through a link to the data folder is the data file's own.
void TestSettingsFiles::linkedFolderIsTheSameFile()
{
    const QString real = m_folder->path() + "/kt/dulieu";
    QVERIFY(QDir().mkpath(real));
    QFile f(real + "/TCCD2012.MDB");
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    QVERIFY(QFile::link(real, m_folder->path() + "/lienket"));
    const QString map = m_folder->path() + "/lienket/TCCD2012.MDB--/bk/TCCD2012.MDB;";
    QCOMPARE(backupMapTarget(map, real + "/TCCD2012.MDB"), QString("/bk/TCCD2012.MDB"));
    // The same file name one folder higher is another path, so the linked entry must not answer
    // for it.
    QCOMPARE(backupMapTarget(map, m_folder->path() + "/kt/TCCD2012.MDB"), QString());
}

// A settings file that cannot be written is told, never passed over.
void TestSettingsFiles::unwritableSysmemIsTold()
{
    QFile::remove(sysmemPath());
    // sysmem itself becomes a folder, and the one inside keeps it from being empty, so a plain
    // removal of an empty folder fails too. Unlike withdrawn write permission, this also stops a
    // run as root. A file already there has to be removed first, or mkpath() would fail.
    QVERIFY(QDir().mkpath(sysmemPath() + "/in-the-way"));   // a folder where the file goes
    MessageRecorder rec;
    QVERIFY(!saveSysmem());
    QCOMPARE(rec.texts.size(), 1);
    QVERIFY(rec.texts.at(0).contains("Không ghi được file " + sysmemPath()));
}

QTEST_GUILESS_MAIN(TestSettingsFiles)
#include "tst_settingsfiles.moc"
