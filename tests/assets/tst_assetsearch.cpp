/*
 * Checks the asset search from the typed boxes to the marks it leaves in the assets file.
 * Taocautracuuts turns the boxes into a statement or refuses them with a message and the box to
 * focus; markFoundAssets then sets idcu to 1 for the assets found and to 0 for the rest. A search
 * that finds nothing or fails leaves the earlier marks alone. The last test covers Lapdshaomonsai,
 * which corrects rates from the type catalog and marks the assets it could not settle. The tests
 * change marks, rates and even triggers, so each one gets its own data set.
 */
#include "AssetRows.h"
#include "DataSetFixture.h"

#include "assets/AssetSearch.h"
#include "session/AppState.h"

#include <QSqlQuery>
#include <QtTest>

// The asset search: its statement, its refusals, the marks it leaves and
// the wrong-rate list.
class TestAssetSearch : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void marks_data();
    void marks();
    void joinsOnlyTablesUsed();
    void refusals_data();
    void refusals();
    void nothingFoundKeepsMarks();
    void staleMarksCleared();
    void refusedWriteKeepsMarks();
    void wrongRateList();

private:
    static QList<qint64> marked();
    static AssetMarkOutcome search(const QHash<QString, QString> &boxes, bool inUse = true);
    DataSetFixture *m_data = nullptr;
};

void TestAssetSearch::init()
{
    m_data = new DataSetFixture;
    QVERIFY(m_data->isValid());
    struct A {
        qint64 id;
        const char *number, *name, *code, *type;
        double qty, decreased, cost, rate;
    };
    // Asset 2 has its type in small letters, to show that type names are matched in any case.
    // Asset 6 has no pieces left and is the only one disposed. Assets 4 and 5 are both tools and
    // differ in the rate, 0 against 20.
    const A rows[] = {
        {1, "211-0001", "Máy tính O'Neil", "211", "Máy móc thiết bị", 5, 0, 10000000, 10},
        {2, "211-0002", "Máy in", "211", "máy móc thiết bị", 1, 0, 5000000, 0},
        {3, "212-0001", "Ô tô", "212", "Xe", 1, 0, 800000000, 10},
        {4, "711-0001", "Bàn", "711", "Dụng cụ", 1, 0, 3000000, 0},
        {5, "711-0002", "Ghế", "711", "Dụng cụ", 1, 0, 3000000, 20},
        {6, "211-0003", "Tủ", "211", "Máy móc thiết bị", 0, 1, 1000000, 10},
    };
    for (const A &a : rows) {
        AssetCard c;
        c.id = a.id;
        c.sohieuts = QLatin1String(a.number);
        c.tents = QString::fromUtf8(a.name);
        c.maloaits = QLatin1String(a.code);
        c.tenloaits = QString::fromUtf8(a.type);
        c.soluong = a.qty;
        c.soluonggiam = a.decreased;
        c.nguyengia = a.cost;
        c.tylehaomon = a.rate;
        QVERIFY(addAsset(c));
    }
    // Asset 1 has two history lines in 2020 and must still be found once. The 0.005 on the second
    // serves the box that compares stored numbers: in thousandths it is 5, while the 5 of the
    // first line is 5000.
    QVERIFY(addHistory(1, "20200105", 5, 0, 0, 5, 10000000, QStringLiteral("Ghi tăng TS")));
    QVERIFY(addHistory(1, "20200210", 5, 0, 0, 0.005, 0));
    QVERIFY(addHistory(3, "20210101", 1, 0, 0, 1, 0, QStringLiteral("Ghi tăng TS")));
    QVERIFY(addRepair(1, "20220101", QStringLiteral("Thay ổ cứng")));
    QVERIFY(addRepair(3, "20220101", QStringLiteral("Thay lốp"), 2000000));
    QVERIFY(addTransfer(3, "20230101", QStringLiteral("Văn phòng"), QStringLiteral("Kho")));
}

void TestAssetSearch::cleanup()
{
    delete m_data;
    m_data = nullptr;
}

QList<qint64> TestAssetSearch::marked()
{
    QList<qint64> ids;
    // Only the value 1 counts as a mark here; staleMarksCleared reads the column itself to see
    // other values.
    QSqlQuery q = app().DulieuVTTS.query(QStringLiteral("SELECT id FROM tscd WHERE idcu = 1 ORDER BY id"));
    while (q.next())
        ids << q.value(0).toLongLong();
    return ids;
}

AssetMarkOutcome TestAssetSearch::search(const QHash<QString, QString> &boxes, bool inUse)
{
    AssetSearchForm f;
    f.boxes = boxes;
    f.dangsudung = inUse;
    const AssetSearchBuild b = Taocautracuuts(f);
    // A refused form never reaches the database: its message is printed and a default outcome
    // returned.
    if (!b.ok) {
        qWarning() << b.message;
        return {};
    }
    return markFoundAssets(app().DulieuVTTS, b.found);
}

void TestAssetSearch::marks_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("inUse");
    QTest::addColumn<QList<qint64>>("expected");
    using L = QList<qint64>;
    // With no box filled, the list kind is the one condition left, so every asset of that kind is
    // marked.
    QTest::newRow("nothing typed, in use") << "" << "" << true << L{1, 2, 3, 4, 5};
    QTest::newRow("nothing typed, disposed") << "" << "" << false << L{6};
    QTest::newRow("quantity in shown units") << "Txtsoluong" << "5" << true << L{1};
    QTest::newRow("history quantity as stored") << "Txtsoluongtang" << "5" << true << L{1};
    // Rates are stored in thousandths and this box does not convert: 10 % is 10000, so a typed 10
    // finds nothing and the next row has to type 10000.
    QTest::newRow("rate as stored: 10 is not 10 %") << "Txttylehaomon" << "10" << true << L{};
    QTest::newRow("rate stored") << "Txttylehaomon" << "10000" << true << L{1, 3};
    // The second end, 31/12/2020, is added in marks(). Both lines of asset 1 fall into the range,
    // and the line of asset 3, in 2021, does not.
    QTest::newRow("history date range, two lines") << "Txtngayct1" << "01/01/2020" << true << L{1};
    QTest::newRow("repair note, any case") << "TxtghichusuaTS" << "THAY" << true << L{1, 3};
    // Both assets have a repair, but asset 1's was added without an amount.
    QTest::newRow("repair amount as stored") << "TxtSotiensua" << ">0" << true << L{3};
    QTest::newRow("transfer receiver") << "TxtTenphongbannhan" << "kho" << true << L{3};
    // SQLite's own LIKE ignores case for ASCII letters only, so Á against á needs a comparison
    // that knows the other letters as well.
    QTest::newRow("name, any case") << "Txttents" << "MÁY TÍNH" << true << L{1};
    QTest::newRow("history kind") << "TxtLoaibuttoanTS" << "Ghi tăng" << true << L{1, 3};
}

void TestAssetSearch::marks()
{
    QFETCH(QString, box);
    QFETCH(QString, text);
    QFETCH(bool, inUse);
    QFETCH(QList<qint64>, expected);
    QHash<QString, QString> boxes;
    if (!box.isEmpty())
        boxes.insert(box, text);
    if (box == QLatin1String("Txtngayct1"))
        boxes.insert(QStringLiteral("Txtngayct2"), QStringLiteral("31/12/2020"));
    const AssetMarkOutcome o = search(boxes, inUse);
    // When nothing is expected the status is the whole result; no mark is looked at, as none has
    // been written.
    if (expected.isEmpty()) {
        QCOMPARE(o.status, AssetMarkOutcome::Status::NothingFound);
        return;
    }
    QCOMPARE(o.status, AssetMarkOutcome::Status::Marked);
    // The count is of assets and not of joined lines: asset 1 with two history lines in the range
    // counts as 1.
    QCOMPARE(o.found, expected.size());
    QCOMPARE(marked(), expected);
}

void TestAssetSearch::joinsOnlyTablesUsed()
{
    AssetSearchForm f;
    // The text looks like a column of the history table. It must not bring that table into the
    // statement, nor appear in the statement itself, because the tables follow from the boxes
    // filled and not from what is typed.
    f.boxes.insert(QStringLiteral("Txttents"), QStringLiteral("chitietNGHM.x"));
    AssetSearchBuild b = Taocautracuuts(f);
    QVERIFY(b.ok);
    QVERIFY(b.query.sql.startsWith(QLatin1String("SELECT tscd.* FROM tscd ")));
    QVERIFY(!b.query.sql.contains(QLatin1String("suachuaTSCD"), Qt::CaseInsensitive));
    QVERIFY(!b.query.sql.contains(QLatin1String("chitietNGHM.x")));
    f.boxes.insert(QStringLiteral("TxtghichusuaTS"), QStringLiteral("x"));
    b = Taocautracuuts(f);
    QVERIFY(b.query.sql.contains(QLatin1String("from suachuaTSCD where")));
    // The name box still holds the history table's name, yet the repair box brings in the repairs
    // alone.
    QVERIFY(!b.query.sql.contains(QLatin1String("from chitietNGHM")));
}

void TestAssetSearch::refusals_data()
{
    // Box names and their texts alternate in one flat list, which refusals() reads in pairs.
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    QTest::newRow("reversed range")
        << QStringList{"Txtngayct1", "05/03/2020", "Txtngayct2", "01/03/2020"}
        << "Phải sửa lại điều kiện thời gian chọn ngày chứng từ (mút thời gian đầu phải sớm hơn mút cuối)!"
        << "Txtngayct1";
    // Both ranges are reversed, and the message and the focus belong to the transfer date, the
    // later of the two checks to speak.
    QTest::newRow("two reversed: the last one")
        << QStringList{"Txtngayct1", "05/03/2020", "Txtngayct2", "01/03/2020", "TxtNgaygiao1", "05/03/2020",
                       "TxtNgaygiao2", "01/03/2020"}
        << "Phải sửa lại điều kiện thời gian chọn ngày chuyển giao TS (mút thời gian đầu phải sớm hơn mút cuối)!"
        << "TxtNgaygiao1";
    // The message quotes the condition without its outer blanks: " ; " is shown as ';'.
    QTest::newRow("the first bad number box")
        << QStringList{"Txtgiatriconlai", "abc", "Txtdongia", " ; "}
        << "Điều kiện  ';'  không hợp lệ!\r\nCần dùng đúng các ký hiệu '<','>','-','!' và '#' như sau : <a ; >a ; a-b "
           "(các số từ a đến b) ; !a hoặc #a (khác a)"
        << "Txtdongia";
}

void TestAssetSearch::refusals()
{
    QFETCH(QStringList, boxes);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    AssetSearchForm f;
    for (int i = 0; i + 1 < boxes.size(); i += 2)
        f.boxes.insert(boxes.at(i), boxes.at(i + 1));
    const AssetSearchBuild b = Taocautracuuts(f);
    QVERIFY(!b.ok);
    QCOMPARE(b.message, message);
    QCOMPARE(b.focusBox, focus);
    // Both second ends are moved to 05/03/2020, the day of the first ends, so a range of a single
    // day is accepted. In the first data row the transfer range then has a second end only, which
    // passes too.
    f.boxes.insert(QStringLiteral("Txtngayct2"), QStringLiteral("05/03/2020"));
    f.boxes.insert(QStringLiteral("TxtNgaygiao2"), QStringLiteral("05/03/2020"));
    if (focus != QLatin1String("Txtdongia"))   // equal ends pass
        QVERIFY(Taocautracuuts(f).ok);
}

void TestAssetSearch::nothingFoundKeepsMarks()
{
    QCOMPARE(search({{QStringLiteral("Txttents"), QStringLiteral("Ô tô")}}).status, AssetMarkOutcome::Status::Marked);
    QCOMPARE(marked(), QList<qint64>{3});
    QCOMPARE(search({{QStringLiteral("Txttents"), QStringLiteral("không có")}}).status,
             AssetMarkOutcome::Status::NothingFound);
    QCOMPARE(marked(), QList<qint64>{3});
    // A statement the database rejects changes no mark.
    const AssetMarkOutcome o = markFoundAssets(app().DulieuVTTS, {QStringLiteral("SELECT id FROM nosuchtable"), {}});
    QCOMPARE(o.status, AssetMarkOutcome::Status::Failed);
    QCOMPARE(marked(), QList<qint64>{3});
}

// Marks of an earlier search and an import's old ids all give way to 0.
void TestAssetSearch::staleMarksCleared()
{
    Database &vtts = app().DulieuVTTS;
    // Sets up a plain mark, an unrelated number and a negative one. Asset 6 is disposed and
    // outside the in-use search that follows, but its value has to be cleared too.
    QVERIFY(DataSetFixture::run(vtts, QStringLiteral("UPDATE tscd SET idcu = CASE id WHEN 2 THEN 1 WHEN 4 THEN 7 "
                                                     "WHEN 6 THEN -1 ELSE 0 END")));
    QCOMPARE(search({{QStringLiteral("Txttents"), QStringLiteral("Ô tô")}}).status, AssetMarkOutcome::Status::Marked);
    // Lists every value other than 0 as id:value, so "3:1" says that asset 3 is marked and the
    // whole rest of the table is 0.
    QCOMPARE(vtts.scalar(QStringLiteral("SELECT group_concat(id || ':' || idcu) FROM (SELECT id, idcu FROM tscd "
                                        "WHERE idcu <> 0 ORDER BY id)"))
                 .toString(),
             QStringLiteral("3:1"));
}

// A mark the file refuses undoes the whole click.
void TestAssetSearch::refusedWriteKeepsMarks()
{
    Database &vtts = app().DulieuVTTS;
    QCOMPARE(search({{QStringLiteral("Txttents"), QStringLiteral("Ô tô")}}).status, AssetMarkOutcome::Status::Marked);
    // The trigger stops writes of 1 but lets writes of 0 through, so old marks can be cleared
    // before the new ones fail. That asset 3 is still marked afterwards shows the clearing was
    // undone too. The trigger has to come after the first search, which it would otherwise stop.
    QVERIFY(DataSetFixture::run(vtts, QStringLiteral("CREATE TRIGGER stop BEFORE UPDATE OF idcu ON tscd "
                                                     "WHEN new.idcu = 1 BEGIN SELECT RAISE(ABORT, 'stop'); END")));
    const AssetMarkOutcome o = search({{QStringLiteral("Txttents"), QStringLiteral("Máy")}});
    QCOMPARE(o.status, AssetMarkOutcome::Status::Failed);
    QVERIFY(o.error.contains(QStringLiteral("stop")));
    QCOMPARE(marked(), QList<qint64>{3});
}

void TestAssetSearch::wrongRateList()
{
    Database &ht = app().DulieuHTTK;
    // Type 211 matches the assets' type name except for capitals and has another rate, so it
    // corrects them. Type 212 has the same rate as asset 3 but another name. No asset uses 2111,
    // and its rate must not reach those of 211.
    QVERIFY(DataSetFixture::run(ht, QStringLiteral("INSERT INTO loaits (maloaits, tenloaits, strtylehaomon, tylehaomon, "
                                                   "cothesua) VALUES ('211', 'Máy Móc Thiết Bị', '12,5', 12500, 'K'), "
                                                   "('212', 'Ô tô con', '10', 10000, 'K'), "
                                                   "('2111', 'Máy tính', '20', 20000, 'C')")));
    // The counter is read before the run, because the test looks at its change and not at its
    // value.
    const qint64 before = app().DulieuVTTS.scalar(QStringLiteral("SELECT solanupdate FROM khoa")).toLongLong();
    AssetMarkOutcome o = Lapdshaomonsai(app().DulieuVTTS, ht);
    QCOMPARE(o.status, AssetMarkOutcome::Status::Marked);
    QCOMPARE(o.ratesChanged, 3);   // 1, 2 and the disposed 6
    // 3: type name differs from the catalog's; 4: a tool without a rate.
    QCOMPARE(marked(), (QList<qint64>{3, 4}));
    QSqlQuery q = app().DulieuVTTS.query(QStringLiteral("SELECT strtylehaomon, tylehaomon, tenloaits, nam9 FROM tscd "
                                                        "WHERE id IN (1, 2, 6)"));
    // All three assets take the rate as text and number, and also the catalog's spelling of the
    // type name.
    while (q.next()) {
        QCOMPARE(q.value(0).toString(), QStringLiteral("12,5"));
        QCOMPARE(q.value(1).toLongLong(), qint64(12500));
        QCOMPARE(q.value(2).toString(), QStringLiteral("Máy Móc Thiết Bị"));
        QCOMPARE(q.value(3).toLongLong(), qint64(0));
    }
    const qint64 after = app().DulieuVTTS.scalar(QStringLiteral("SELECT solanupdate FROM khoa")).toLongLong();
    // The counter rises once for the whole run, although three assets were changed.
    QCOMPARE(after, before + 1);
    // Nothing to change the second time: the stamp stays.
    o = Lapdshaomonsai(app().DulieuVTTS, ht);
    QCOMPARE(o.ratesChanged, 0);
    QCOMPARE(app().DulieuVTTS.scalar(QStringLiteral("SELECT solanupdate FROM khoa")).toLongLong(), after);
}

QTEST_GUILESS_MAIN(TestAssetSearch)
#include "tst_assetsearch.moc"
