/*
 * Opens data files in the sqlite3 shell with the extension loaded and compares the printed text
 * with what is expected. Template files get an integrity check; a made data set is first filled
 * through the program's own Database, so that the shell must agree with it on text order and
 * functions. The shell helper itself only warns, and the comparison of its output decides.
 */
#include "DataSetFixture.h"

#include "platform/db/Database.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

// The data files opened in the sqlite3 shell with the program's extension.
class TestSqliteExtension : public QObject {
    Q_OBJECT
private slots:
    void templatePassesIntegrityCheck_data();
    void templatePassesIntegrityCheck();
    void madeDataSetInTheShell();

private:
    // Output of the shell on a file after loading the extension; fails on an error.
    static QString shell(const QString &file, const QString &sql);
};

QString TestSqliteExtension::shell(const QString &file, const QString &sql)
{
    const QString exe = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (exe.isEmpty()) {
        qWarning("the sqlite3 shell is not installed");
        // Equals no expected output, so a missing shell fails the comparison.
        return QStringLiteral("no shell");
    }
    QProcess p;
    p.start(exe, {QStringLiteral("-bail"), QStringLiteral("-readonly"), file});
    // A dot command runs to the end of its line, so the SQL has to start on the next one.
    p.write(QStringLiteral(".load " DUMARET_PROGRAM_DIR "/dumaret_sqlite\n%1\n").arg(sql).toUtf8());
    // End of input makes the shell quit; without it the wait below would run its full 30 seconds.
    p.closeWriteChannel();
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        qWarning().noquote() << "sqlite3 failed:" << p.readAllStandardError();
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

void TestSqliteExtension::templatePassesIntegrityCheck_data()
{
    QTest::addColumn<QString>("file");
    for (const char *t : {"HTgoc.MDB", "HTTKgoc.MDB", "TCCDgoc.MDB", "VTTSgoc.mdb"})
        QTest::newRow(t) << TestFolder::templatePath(QString::fromLatin1(t));
}

void TestSqliteExtension::templatePassesIntegrityCheck()
{
    QFETCH(QString, file);
    QCOMPARE(shell(file, QStringLiteral("pragma integrity_check;")), QStringLiteral("ok"));
}

void TestSqliteExtension::madeDataSetInTheShell()
{
    DataSetFixture fx;
    QVERIFY(fx.isValid());
    {
        Database vtts;
        QVERIFY(vtts.open(fx.folder() + QStringLiteral("/VTTS.MDB")));
        QVERIFY(vtts.execScript(QStringLiteral(
            "INSERT INTO TSCD (id, sohieuts, tents) VALUES (1, 'TS01', 'Máy tính để bàn'), (2, 'ts02', 'Ô tô');"
            // the index orders these by case-folded text, unlike a byte order
            "INSERT INTO chitietNGHM (IDTSCD, ngayctchuan) VALUES (1, 'b'), (1, 'A'), (1, 'đ'), (1, 'E'), (1, 'Đa');")));
    }
    const QStringList files = QDir(fx.folder()).entryList({QStringLiteral("*.MDB")}, QDir::Files);
    // Keeps the loop below from passing over an empty list.
    QCOMPARE(files.size(), 3);
    for (const QString &f : files)
        QCOMPARE(shell(fx.folder() + QLatin1Char('/') + f, QStringLiteral("pragma integrity_check;")),
                 QStringLiteral("ok"));
    // One printed line per query. Byte order would give A E b Đa đ in the third, and Left has to
    // count characters, since Đ takes two bytes in UTF-8.
    QCOMPARE(shell(fx.folder() + QStringLiteral("/VTTS.MDB"),
                   QStringLiteral("SELECT id FROM TSCD WHERE tents = 'MÁY TÍNH ĐỂ BÀN';"
                                  "SELECT id FROM TSCD WHERE tents LIKE 'ô%' AND sohieuts = 'TS02';"
                                  "SELECT group_concat(ngayctchuan, ' ') FROM "
                                  "(SELECT ngayctchuan FROM chitietNGHM WHERE IDTSCD = 1 ORDER BY ngayctchuan);"
                                  "SELECT IIf(1, \"Left\"('Đức', 1), 'x');")),
             QStringLiteral("1\n2\nA b E đ Đa\nĐ"));
}

QTEST_MAIN(TestSqliteExtension)
#include "tst_sqliteextension.moc"
