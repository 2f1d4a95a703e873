#include "ImportTestData.h"
#include "maintenance/import/ImportDriver.h"

#include <QtTest>

using namespace importtest;

// The command "Nhập dữ liệu từ máy khác": choice of file, name rules,
// companions, years of a folder, reopening.
class TestImportCommand : public QObject {
    Q_OBJECT

    static ImportUi chooser(QStringList *paths)
    {
        return {[paths] { return paths->isEmpty() ? QString() : paths->takeFirst(); }, [](const QString &) {}};
    }

private slots:
    void kindByFileName_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("kind");
        QTest::newRow("finance") << "/m/TCCD2026.MDB" << "TC";
        QTest::newRow("backup generation") << "/m/HT2010.MDB01" << "HTTK";
        QTest::newRow("older reference") << "/m/HT.MDB" << "HTTK";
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
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(QByteArray(4096, 'x')) == 4096);
        f.close();
        QStringList paths{src.folder + "/data.mdb", broken, other};
        mnunhapdata_Click(chooser(&paths));
        QCOMPARE(messages.texts,
                 QStringList({"Cần chọn đúng loại file dữ liệu của chương trình như TCCD2008.mdb, HT2010.MDB01,VTTS.MDB v.v..",
                              "File vừa chọn không phải file dữ liệu của phần mềm hoặc đã bị hỏng không dùng được."
                              "Cần chọn lại file khác hoặc bấm nút Cancel để kết thúc",
                              // two years could be imported: offered, declined
                              "Có muốn chương trình tự động nhập dữ liệu của cả 2 năm đã có trong thư mục vừa chọn không ?",
                              "Cần chọn file dữ liệu có cùng niên độ kế toán 2026"}));
        QCOMPARE(count(app().FileTCCD, "SELECT count(*) FROM chungtu"), 0);
    }

    void financeFileWithItsCompanions()
    {
        DataSetFixture data;
        MessageRecorder messages;
        Source src;
        QVERIFY(src.ok);
        messages.answers = {"yes", "yes", "ok", "ok", "yes", "ok", "yes", "ok"};
        QStringList paths{src.finance};
        mnunhapdata_Click(chooser(&paths));
        QCOMPARE(messages.texts.filter("Đã nhập xong").size(), 4);
        QVERIFY(app().DulieuTCCD.isOpen() && app().DulieuVTTS.isOpen() && app().DulieuHTTK.isOpen());
        QCOMPARE(app().DulieuTCCD.scalar("SELECT count(*) FROM chungtu").toInt(), 2);
        QCOMPARE(app().DulieuVTTS.scalar("SELECT count(*) FROM TSCD").toInt(), 2);
        QCOMPARE(app().DulieuHTTK.scalar("SELECT count(*) FROM doituong").toInt(), 3);
    }

    void everyImportableYearOfAFolder()
    {
        DataSetFixture data;
        MessageRecorder messages;
        QVERIFY(fillTarget());
        Source src(QStringLiteral("nhieunam"));
        QVERIFY(src.ok);
        QVERIFY(QFile::copy(src.finance, src.folder + "/TCCD2024.MDB"));
        QVERIFY(QFile::copy(src.finance, src.folder + "/tccd2025.mdb"));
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
        QVERIFY(QFile::exists(dir + "/HT2025.MDB"));
        QCOMPARE(count(app().FileVTTS, "SELECT count(*) FROM TSCD"), 3);
        QCOMPARE(digest(app().FileTCCD), active);
        QVERIFY(app().DulieuTCCD.isOpen());
    }
};

QTEST_MAIN(TestImportCommand)
#include "tst_importcommand.moc"
