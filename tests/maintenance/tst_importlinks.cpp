#include "ImportTestData.h"
#include "maintenance/import/ImportDriver.h"
#include "maintenance/import/ImportSteps.h"
#include "session/Thongbao.h"

#include <QtTest>

using namespace importtest;

// What the import links, skips and refuses: the asset card of a voucher
// line, the lines of horizontal reports, data imported before, reports the
// target already holds; and every skip is told.
class TestImportLinks : public QObject {
    Q_OBJECT

    // The asset step, or the accounting step, from a source into the active data set.
    static StepOutcome importStep(bool assets, const Source &src, int ask)
    {
        int done = 0;
        return assets ? NhapdulieuTSCD(src.assets, app().FileVTTS, ask, done)
                      : Nhapdulieuketoan(src.finance, app().FileTCCD, ask, done);
    }

private slots:
    // Assets come first; a line whose card did not come loses its key, and that is told.
    void assetOfAVoucherLine_data()
    {
        QTest::addColumn<bool>("assets");
        QTest::addColumn<QStringList>("cards");
        QTest::newRow("cards imported before the vouchers") << true << QStringList({"O'to", "-"});
        QTest::newRow("no assets file beside the source") << false << QStringList({"-", "-"});
    }
    void assetOfAVoucherLine()
    {
        QFETCH(bool, assets);
        QFETCH(QStringList, cards);
        DataSetFixture data;
        MessageRecorder messages;
        QVERIFY(fillTarget());
        Source src;
        QVERIFY(src.ok && sharedAssetKey(src.finance, src.assets));
        int done = 0;
        if (assets)
            QCOMPARE(NhapdulieuTSCD(src.assets, app().FileVTTS, 0, done).failure, QString());
        else
            QVERIFY(QFile::remove(src.assets));
        const StepOutcome o = Nhapdulieuketoan(src.finance, app().FileTCCD, 0, done);
        QCOMPARE(o.failure, QString());
        QCOMPARE(cardsOfLines("PC01"), cards);
        // The target's own card keeps its key and its lines.
        QCOMPARE(cardsOfLines("PT01"), QStringList{"-"});
        QCOMPARE(column(app().FileVTTS, "SELECT tents FROM TSCD WHERE IDCTtang = 1"), QStringList{"May in"});
        QCOMPARE(o.notes.filter("bỏ liên kết tài sản").size(), assets ? 0 : 1);
        QVERIFY(!assets || o.notes.isEmpty());
    }

    // Two sources whose first cards are alike: the second source's assets count as imported
    // before, and its lines keep only the keys of cards that are the ones the first import
    // brought; a line naming a card of its own loses its key, and that is told.
    void assetsOfAnotherSourceAreNotLinked()
    {
        DataSetFixture data;
        MessageRecorder messages;
        Source first(QStringLiteral("mayA")), second(QStringLiteral("mayB"));
        QVERIFY(first.ok && second.ok);
        for (const Source *src : {&first, &second})
            QVERIFY(onFile(src->assets, {"UPDATE TSCD SET IDCTtang = id"}));
        QVERIFY(onFile(second.assets, {"UPDATE TSCD SET tents = 'Xe của nguồn B' WHERE id = 2"}));
        QVERIFY(onFile(second.finance, {"UPDATE chitietct SET IDTSCD = chitietctid WHERE idct = 1"}));
        int done = 0;
        QCOMPARE(NhapdulieuTSCD(first.assets, app().FileVTTS, 0, done).failure, QString());
        QVERIFY(NhapdulieuTSCD(second.assets, app().FileVTTS, 0, done).alreadyImported);
        const StepOutcome o = Nhapdulieuketoan(second.finance, app().FileTCCD, 0, done);
        QCOMPARE(o.failure, QString());
        QCOMPARE(cardsOfLines("PC01"), QStringList({"O'to", "-"}));
        QCOMPARE(o.notes.filter("Bảng chitietct: 1 dòng ghi tài sản không có tài sản tương ứng").size(), 1);
    }

    // Horizontal lines of this program's layout come with their report; a report whose lines cannot come is refused.
    void horizontalReportLines_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("lines");
        QTest::addColumn<int>("notes");
        QTest::newRow("lines of this layout") << "" << "Benh vien A:5000:5:7000:7;Truong B:2000:2:3000:3" << 0;
        QTest::newRow("no line table in the source") << "DROP TABLE chitietTHSNCT" << "" << 1;
    }
    void horizontalReportLines()
    {
        QFETCH(QString, damage);
        QFETCH(QString, lines);
        QFETCH(int, notes);
        DataSetFixture data;
        MessageRecorder messages;
        Source src;
        QVERIFY(src.ok && horizontalReport(src.finance));
        if (!damage.isEmpty())
            QVERIFY(onFile(src.finance, {damage}));
        int done = 0;
        const StepOutcome o = Nhapdulieuketoan(src.finance, app().FileTCCD, 0, done);
        QCOMPARE(o.failure, QString());
        QCOMPARE(b12Lines(app().FileTCCD), lines);
        QCOMPARE(count(app().FileTCCD, "SELECT count(*) FROM baocaoNSCD WHERE loaibaocao LIKE 'B12-%'"), lines.isEmpty() ? 0 : 1);
        QCOMPARE(count(app().FileTCCD, "SELECT count(*) FROM baocaoNSCD"), lines.isEmpty() ? 2 : 3);
        QCOMPARE(o.notes.filter("báo cáo dạng ngang").size(), notes);
        QVERIFY(o.leftOut.isEmpty() || !o.leftOut.contains("chitietTHSNCT"));
    }

    // A file counts as imported before when the target holds its first row (a copy of the target's own
    // file has no import record) or a record of its import: nothing asked or added, and said with the count.
    void importedBeforeIsTold_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("likeness");
        QTest::addColumn<QString>("counted");
        QTest::addColumn<QString>("note");
        QTest::newRow("assets, first card held") << "TSCD" << "UPDATE TSCD SET tents = 'O''TO', sohieuts = '2-0001'"
                                                 << "SELECT count(*) FROM TSCD"
                                                 << "Dữ liệu tài sản cố định (2 tài sản): dữ liệu này đã được nhập trước "
                                                    "đây, không nhập lại. Đã có trong dữ liệu: tài sản O'to - 2-0001.";
        QTest::newRow("vouchers, first voucher held")
            << "chungtu" << "UPDATE chungtu SET sohieuct = 'PC01', ngayct = '05/01/2026', Strtsovnd = '7.000'"
            << "SELECT count(*) FROM chungtu"
            << "Dữ liệu kế toán, vật tư (3 chứng từ): dữ liệu này đã được nhập trước đây, không nhập lại. "
               "Đã có trong dữ liệu: chứng từ PC01 - 05/01/2026 - 7.000.";
        QTest::newRow("reports, first report held")
            << "baocaoNSCD" << "UPDATE baocaoNSCD SET tendonvi = 'CD B', loaidonvi = 'HCSN', kybaocao = 'Nam 2026'"
            << "SELECT count(*) FROM baocaoNSCD"
            << "Dữ liệu báo cáo tài chính (2 báo cáo): dữ liệu này đã được nhập trước đây, không nhập lại. "
               "Đã có trong dữ liệu: báo cáo CD B - HCSN - Nam 2026 - B07-Quyet toan.";
        QTest::newRow("assets, imported before") << "TSCD" << "" << "SELECT count(*) FROM TSCD"
                                                 << "Dữ liệu tài sản cố định (2 tài sản): dữ liệu này đã được nhập trước "
                                                    "đây, không nhập lại.";
        QTest::newRow("vouchers, imported before") << "chungtu" << "" << "SELECT count(*) FROM chungtu"
                                                   << "Dữ liệu kế toán, vật tư (3 chứng từ): dữ liệu này đã được nhập "
                                                      "trước đây, không nhập lại.";
    }
    void importedBeforeIsTold()
    {
        QFETCH(QString, what);
        QFETCH(QString, likeness);
        QFETCH(QString, counted);
        QFETCH(QString, note);
        DataSetFixture data;
        MessageRecorder messages;
        QVERIFY(fillTarget());
        const bool assets = what == QLatin1String("TSCD");
        Source src;
        QVERIFY(src.ok);
        auto import = [&](int ask) { return importStep(assets, src, ask); };
        if (likeness.isEmpty()) {
            const StepOutcome first = import(0);
            QCOMPARE(first.failure, QString());
            QVERIFY(!first.alreadyImported);
        } else {
            QVERIFY(run(assets ? app().DulieuVTTS : app().DulieuTCCD, {likeness}));
        }
        const QString target = assets ? app().FileVTTS : app().FileTCCD;
        const qint64 before = count(target, counted);
        const QString table = "SELECT * FROM " + what + " ORDER BY id";
        const QStringList rows = column(target, table);
        messages.answers = {"yes", "yes"};
        const StepOutcome o = import(-1);
        QCOMPARE(o.failure, QString());
        QVERIFY(o.alreadyImported);
        QCOMPARE(count(target, counted), before);
        QCOMPARE(column(target, table), rows);
        QCOMPARE(o.notes.filter(note).size(), 1);
        QCOMPARE(messages.texts.filter(note).size(), 1);
        QCOMPARE(messages.texts.filter("Có nhập dữ liệu " + QString(assets ? "tài sản" : what == "chungtu" ? "kế toán" : "báo cáo")),
                 QStringList());
    }

    // Another machine imports the same file while the user answers the question: the check is made
    // again under the write lock, and the vouchers are not added twice.
    void importedMeanwhileIsNotAddedAgain()
    {
        DataSetFixture data;
        Source src;
        QVERIFY(src.ok);
        QStringList texts;
        const MessagePresenter before = setMessagePresenter([&](const QString &text, const QString &kind) {
            texts << text;
            if (text == QStringLiteral("Có nhập dữ liệu kế toán, vật tư không?")) {
                Database other;
                if (!other.open(app().FileTCCD)
                    || !run(other, {"INSERT INTO chungtu (soct, sohieuct, ngayct, ngayctchuan, Strtsovnd) "
                                    "VALUES (9, 'PC01', '05/01/2026', '20260105', '7.000')"}))
                    return QStringLiteral("no");
            }
            return kind == QLatin1String("yesno") ? QStringLiteral("yes") : QStringLiteral("ok");
        });
        int done = 0;
        const StepOutcome o = Nhapdulieuketoan(src.finance, app().FileTCCD, -1, done);
        setMessagePresenter(before);
        QCOMPARE(o.failure, QString());
        QCOMPARE(count(app().FileTCCD, "SELECT count(*) FROM chungtu"), 1);
        QCOMPARE(count(app().FileTCCD, "SELECT count(*) FROM baocaoNSCD"), 2);
        const QStringList closing = texts.filter("Đã nhập xong");
        QCOMPARE(closing.size(), 1);
        QVERIFY(closing.first().startsWith("Đã nhập xong dữ liệu báo cáo tài chính!"));
        QVERIFY(closing.first().contains("Đã có trong dữ liệu: chứng từ PC01 - 05/01/2026 - 7.000."));
    }

    // After one machine's file, another machine's file with the same tables
    // and other first rows is imported too: it was never imported before.
    void anotherMachinesFileIsImported_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QStringList>("otherFirstRows");
        QTest::addColumn<QString>("counted");
        QTest::newRow("assets") << "TSCD" << QStringList{"UPDATE TSCD SET tents = 'Xe', sohieuts = '2-0009' WHERE id = 1"}
                                << "SELECT count(*) FROM TSCD";
        QTest::newRow("vouchers") << "chungtu"
                                  << QStringList{"UPDATE chungtu SET sohieuct = 'PC11', Strtsovnd = '7.100' WHERE id = 1",
                                                 "UPDATE UNC SET sohieuct = 'UNC11' WHERE id = 1",
                                                 "UPDATE baocaoNSCD SET tendonvi = 'CD C' WHERE id = 1"}
                                  << "SELECT count(*) FROM chungtu";
    }
    void anotherMachinesFileIsImported()
    {
        QFETCH(QString, what);
        QFETCH(QStringList, otherFirstRows);
        QFETCH(QString, counted);
        DataSetFixture data;
        MessageRecorder messages;
        QVERIFY(fillTarget());
        const bool assets = what == QLatin1String("TSCD");
        const QString target = assets ? app().FileVTTS : app().FileTCCD;
        Source first, second(QStringLiteral("maythuba"));
        QVERIFY(first.ok && second.ok);
        QVERIFY(onFile(assets ? second.assets : second.finance, otherFirstRows));
        const qint64 before = count(target, counted);
        QCOMPARE(importStep(assets, first, 0).failure, QString());
        const StepOutcome o = importStep(assets, second, 0);
        QCOMPARE(o.failure, QString());
        QVERIFY(!o.alreadyImported);
        QCOMPARE(o.notes.filter(QStringLiteral("đã được nhập trước đây")), QStringList());
        QCOMPARE(count(target, counted), before + 4);
    }

    // A received report of the same unit, type and period is not imported again; its lines are not counted as lost.
    void receivedReportIsNotImportedAgain()
    {
        DataSetFixture data;
        MessageRecorder messages;
        QVERIFY(run(app().DulieuTCCD, {"INSERT INTO baocaoNSCD (id, tendonvi, loaidonvi, kybaocao, loaibaocao) VALUES "
                                       "(1, 'cd b', 'HCSN', '6 THANG', 'B14-DU TOAN')",
                                       "INSERT INTO chitieuNSCD (IDdonvi, masomuc) VALUES (1, '99')"}));
        Source src;
        QVERIFY(src.ok);
        int done = 0;
        const StepOutcome o = Nhapdulieuketoan(src.finance, app().FileTCCD, 0, done);
        QCOMPARE(o.failure, QString());
        QCOMPARE(column(app().FileTCCD, "SELECT loaibaocao || '/' || kybaocao FROM baocaoNSCD ORDER BY id"),
                 QStringList({"B14-DU TOAN/6 THANG", "B07-Quyet toan/Nam 2026"}));
        QCOMPARE(column(app().FileTCCD, "SELECT masomuc FROM chitieuNSCD ORDER BY rowid"), QStringList({"99", "22"}));
        QCOMPARE(o.notes.filter("1 báo cáo đã có trong dữ liệu (cùng đơn vị, loại báo cáo và kỳ báo cáo), không nhập lại: "
                                "B14-Du toan - CD B - 6 thang")
                     .size(),
                 1);
        QCOMPARE(o.leftOut.value("chitieuNSCD"), 1);   // the line of report 7, which the source lacks
        QCOMPARE(o.leftOut.value("chitietTHSNCT"), 0);
    }
};

QTEST_MAIN(TestImportLinks)
#include "tst_importlinks.moc"
