/*
 * Builds a year's depreciation table through the asset window, saves it, computes it again and
 * compares what the databases then hold. Two of the four tests start from saveFirstTable(), which
 * puts in three assets and saves their table, and go on through recomputeAndSave(), which drives
 * the same window. Their results are read from three places: the stored table, the cards and the
 * voucher HM 1. The other two tests also look at the work table haomontscdtemp, which holds a
 * build before it is saved. Amounts lie in the databases as thousandths, so 100.000 is stored as
 * 100000000.
 */
#include "AssetRows.h"
#include "AssetWindowHarness.h"
#include "DataSetFixture.h"

#include "assets/CardSave.h"
#include "assets/Depreciation.h"
#include "assets/ui/FrmTSCD.h"
#include "ledger/TinhlaiTSCD.h"
#include "platform/db/Database.h"
#include "session/AppState.h"

#include <QApplication>
#include <QPushButton>
#include <QSqlQuery>
#include <QtTest>

// A year's saved depreciation table computed again: from the history
// without the year's own depreciation lines, so that nothing changed gives
// the same table, residuals and voucher, and a change gives its new figures.
class TestDepreciationRecompute : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void recomputedWithNothingChanged();
    void recomputedAfterASale();
    void ownLinesLeftOutOfTheHistory();
    void undatedCardNamedAtTheBuild();

private:
    // Three assets of 10 %: cost 1.000.000 (two units), 500.000 with 50.000
    // left, 1.000.000 with 180.000 left; the table of the fiscal year made,
    // saved with its voucher.
    void saveFirstTable();
    // "Sửa", "Tính lại hao mòn", "Ghi đĩa", every question answered yes.
    void recomputeAndSave();
    // Per asset of the stored table: the residual and the amount, in whole units.
    static QMap<qint64, QPair<qint64, qint64>> storedTable();
    static QMap<qint64, qint64> cardResiduals();
    static qint64 voucher();
    static void click(const QString &name);
    // Shared by the tests and their helpers: window is the window under test, messages keeps the
    // texts shown and the answers queued for the coming questions.
    AssetWindowHarness m_h;
};

void TestDepreciationRecompute::init()
{
    QVERIFY(m_h.start());
}

// Qt Test runs this after each test method, also when a check in it failed, so the harness is
// finished either way.
void TestDepreciationRecompute::cleanup()
{
    m_h.finish();
}

// The residual in a row is the one before the year's amount is taken off, while the card holds the
// one after it: asset 1 has 1.000.000 here and 900.000 on its card. Keyed by asset, the map
// compares equal whatever order the rows come in.
QMap<qint64, QPair<qint64, qint64>> TestDepreciationRecompute::storedTable()
{
    QMap<qint64, QPair<qint64, qint64>> rows;
    QSqlQuery q = app().DulieuVTTS.query(QStringLiteral("SELECT idtscd, giatriconlai, sohaomonnam FROM haomonTSCD "
                                                        "WHERE namhaomon = ?"),
                                         {app().Niendo});
    while (q.next())
        rows.insert(q.value(0).toLongLong(), {q.value(1).toLongLong() / 1000, q.value(2).toLongLong() / 1000});
    return rows;
}

QMap<qint64, qint64> TestDepreciationRecompute::cardResiduals()
{
    QMap<qint64, qint64> r;
    QSqlQuery q = app().DulieuVTTS.query(QStringLiteral("SELECT id, giatriconlai FROM TSCD"));
    while (q.next())
        r.insert(q.value(0).toLongLong(), q.value(1).toLongLong() / 1000);
    return r;
}

// Gives -1 unless exactly one voucher HM 1 exists, so a missing or doubled voucher fails the same
// comparison as a wrong amount.
qint64 TestDepreciationRecompute::voucher()
{
    if (app().DulieuTCCD.scalar(QStringLiteral("SELECT count(*) FROM chungtu WHERE sohieuct = 'HM 1'")).toLongLong() != 1)
        return -1;
    return app().DulieuTCCD.scalar(QStringLiteral("SELECT tsovnd FROM chungtu WHERE sohieuct = 'HM 1'")).toLongLong()
           / 1000;
}

// Finds the button by its object name in the active window, so the window must have been activated
// first. A hidden or disabled button fails the check with its name instead of being pressed
// without effect.
void TestDepreciationRecompute::click(const QString &name)
{
    QWidget *top = QApplication::activeWindow();
    QVERIFY(top);
    QWidget *b = top->findChild<QWidget *>(name);
    QVERIFY2(b && b->isVisible() && b->isEnabled(), qPrintable(name));
    QTest::mousePress(b, Qt::LeftButton, Qt::NoModifier, b->rect().center());
    QTest::mouseRelease(b, Qt::LeftButton, Qt::NoModifier, b->rect().center());
    // Lets the events queued by the click run before the caller looks at the result.
    QCoreApplication::processEvents();
}

void TestDepreciationRecompute::saveFirstTable()
{
    // Chosen so that the last years of an asset are met: asset 2 has 50.000 left and 10 % of
    // 500.000 is just that, asset 3 has 180.000 left and keeps 80.000 after its 100.000.
    const double costs[] = {1000000, 500000, 1000000};
    const double worn[] = {0, 450000, 820000};
    for (qint64 id = 1; id <= 3; ++id) {
        AssetCard c;
        c.id = id;
        c.sohieuts = QStringLiteral("211-000%1").arg(id);
        c.tents = QStringLiteral("Tài sản %1").arg(id);
        c.soluong = id == 1 ? 2 : 1;
        c.nguyengia = costs[id - 1];
        c.giatriconlai = costs[id - 1] - worn[id - 1];
        c.tylehaomon = 10;
        QVERIFY(addAsset(c));
        QVERIFY(addHistory(id, QStringLiteral("20200101"), c.soluong, c.nguyengia, c.giatriconlai, c.soluong,
                           c.nguyengia, QStringLiteral("Ghi tăng TS"), QStringLiteral("T%1").arg(id)));
        // The recompute works from the history line, so the line needs its unit price and the wear
        // it brings along. For asset 1 the price is 1.000.000 / 2 units = 500.000, stored as
        // 500000000; for asset 2 the wear is 450000000.
        QVERIFY(DataSetFixture::run(app().DulieuVTTS,
                                    QStringLiteral("UPDATE chitietNGHM SET dongiatang = ?, sohaomontang = ? "
                                                   "WHERE IDTSCD = ?"),
                                    {qint64(costs[id - 1] / c.soluong * 1000), qint64(worn[id - 1] * 1000), id}));
        QCOMPARE(TinhlaiTSCD(app().DulieuVTTS, id).status, AssetRecompute::Ok);
    }
    m_h.window = FrmTSCD::open(QStringLiteral("haomon"));
    QVERIFY(m_h.window);
    QVERIFY(m_h.activate());
    // Both answers are for the save: a question, then a notice. Building the table asks nothing
    // here because the three assets have dated lines.
    m_h.messages->answers = QStringList{QStringLiteral("yes"), QStringLiteral("ok")};
    AssetWindowHarness::command(Qt::Key_N);
    AssetWindowHarness::command(Qt::Key_G);
    QCOMPARE(m_h.window->context().state, QStringLiteral("xem"));
    // A first build: the card figures as the history leaves them.
    const QMap<qint64, QPair<qint64, qint64>> first = {{1, {1000000, 100000}}, {2, {50000, 50000}}, {3, {180000, 100000}}};
    QCOMPARE(storedTable(), first);
    // 100.000 + 50.000 + 100.000, the amounts of the three rows.
    QCOMPARE(voucher(), 250000);
    QCOMPARE(cardResiduals(), (QMap<qint64, qint64>{{1, 900000}, {2, 0}, {3, 80000}}));
}

// Expects the window to show a saved table, as saveFirstTable() or an earlier call leaves it, and
// leaves it in the same viewing state, so it can be called repeatedly.
void TestDepreciationRecompute::recomputeAndSave()
{
    m_h.messages->texts.clear();
    // Used in order: the first pair answers the recompute button, the second pair the save. The
    // texts are cleared first so that the count of two below covers the button alone.
    m_h.messages->answers = QStringList{QStringLiteral("yes"), QStringLiteral("ok"), QStringLiteral("yes"),
                                        QStringLiteral("ok")};
    AssetWindowHarness::command(Qt::Key_S);
    QCOMPARE(m_h.window->context().state, QStringLiteral("sua"));
    click(QStringLiteral("cmdtinhlaihaomon"));
    QVERIFY2(m_h.messages->texts.size() == 2, qPrintable(m_h.messages->texts.join(QLatin1Char('|'))));
    QVERIFY(m_h.messages->texts.at(1).startsWith(QStringLiteral("Đã tính lại hao mòn năm ")));
    AssetWindowHarness::command(Qt::Key_G);
    QCOMPARE(m_h.window->context().state, QStringLiteral("xem"));
    // An answer left over would mean that the save asked less than expected, for instance that it
    // no longer asked before replacing the stored table.
    QVERIFY(m_h.messages->answers.isEmpty());
}

void TestDepreciationRecompute::recomputedWithNothingChanged()
{
    saveFirstTable();
    const auto table = storedTable();
    const auto cards = cardResiduals();
    recomputeAndSave();
    QCOMPARE(storedTable(), table);
    QCOMPARE(cardResiduals(), cards);
    QCOMPARE(voucher(), 250000);
    // One line per asset: the second save must replace the lines of the first, otherwise there
    // would be six and the residuals would fall twice.
    QCOMPARE(app().DulieuVTTS.scalar(QStringLiteral("SELECT count(*) FROM chitietNGHM WHERE LoaichitietNGHM = "
                                                    "'haomonnam'"))
                 .toLongLong(),
             3);
    // And once more: still the same.
    recomputeAndSave();
    QCOMPARE(storedTable(), table);
    QCOMPARE(voucher(), 250000);
}

void TestDepreciationRecompute::recomputedAfterASale()
{
    saveFirstTable();
    // One of the two units of the first asset sold in June of the year.
    QVERIFY(addHistory(1, app().Niendo + QStringLiteral("0601"), 1, 500000, 500000, 0, 0, QStringLiteral("Ghi giảm TS"),
                       QStringLiteral("GG1")));
    // Quantities are in thousandths as well, so 1000 is the one unit sold.
    QVERIFY(DataSetFixture::run(app().DulieuVTTS,
                                QStringLiteral("UPDATE chitietNGHM SET soluonggiam = 1000 WHERE sohieuct = 'GG1'")));
    // The sale was written straight into the history, so the card has to be brought up to date
    // here before the window computes the year again.
    QCOMPARE(TinhlaiTSCD(app().DulieuVTTS, 1).status, AssetRecompute::Ok);
    recomputeAndSave();
    // Asset 1 now has one unit of 500.000 with nothing worn off before the year: 10 % gives 50.000
    // and leaves 450.000 on the card. Assets 2 and 3 keep their figures, so the voucher falls from
    // 250.000 to 200.000.
    const QMap<qint64, QPair<qint64, qint64>> after = {{1, {500000, 50000}}, {2, {50000, 50000}}, {3, {180000, 100000}}};
    QCOMPARE(storedTable(), after);
    QCOMPARE(voucher(), 200000);
    QCOMPARE(cardResiduals(), (QMap<qint64, qint64>{{1, 450000}, {2, 0}, {3, 80000}}));
}

// Calls Taobanghaomon() directly, without a window, on a history with depreciation lines of two
// years, and reads the work table it fills.
void TestDepreciationRecompute::ownLinesLeftOutOfTheHistory()
{
    m_h.window = nullptr;
    AssetCard c;
    c.id = 1;
    c.tents = QStringLiteral("TS 1");
    c.nguyengia = 1000000;
    c.giatriconlai = 800000;
    c.tylehaomon = 10;
    QVERIFY(addAsset(c));
    const QString y = app().Niendo, before = QString::number(y.toInt() - 1);
    QVERIFY(addHistory(1, QStringLiteral("20200101"), 1, 1000000, 1000000, 1, 1000000, QStringLiteral("Ghi tăng TS")));
    QVERIFY(addHistory(1, before + QStringLiteral("1231"), 1, 1000000, 900000, 0, 0, QStringLiteral("haomonnam")));
    // The year's own line carries a suffix here; it has to be recognised as the year's
    // depreciation just like the plain 'haomonnam'.
    QVERIFY(addHistory(1, y + QStringLiteral("1231"), 1, 1000000, 800000, 0, 0, QStringLiteral("haomonnam(L)")));
    // A revaluation on the last day entered after the table's save: the
    // depreciation of the year before it is given back.
    QVERIFY(addHistory(1, y + QStringLiteral("1231"), 1, 1500000, 1300000));
    // The pattern catches both depreciation lines, so each takes off 100.000.
    QVERIFY(DataSetFixture::run(app().DulieuVTTS,
                                QStringLiteral("UPDATE chitietNGHM SET sohaomontang = 100000000 WHERE LoaichitietNGHM "
                                               "LIKE 'haomonnam%'")));
    QVERIFY(Taobanghaomon(app().DulieuVTTS, app().DulieuHT, y).ok);
    QSqlQuery q = app().DulieuHT.query(QStringLiteral("SELECT strnguyengia, giatriconlai, strgiatriconlai, "
                                                      "strsohaomonnam FROM haomontscdtemp"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("1.500.000"));
    // The last line leaves 1.300.000, but that figure already has the year's 100.000 taken off.
    // Giving it back makes 1.400.000, while the amount follows the new cost: 10 % of 1.500.000 =
    // 150.000.
    QCOMPARE(q.value(1).toLongLong(), qint64(1400000000));
    QCOMPARE(q.value(2).toString(), QStringLiteral("1.400.000"));
    QCOMPARE(q.value(3).toString(), QStringLiteral("150.000"));
    // The year before: its own line left out, the earlier history read.
    QVERIFY(Taobanghaomon(app().DulieuVTTS, app().DulieuHT, before).ok);
    // With the line of that year left out, the opening line of 1.000.000 is the last one that
    // counts; the later year's lines must not reach back into this table.
    QCOMPARE(app().DulieuHT.scalar(QStringLiteral("SELECT giatriconlai FROM haomontscdtemp")).toLongLong(),
             qint64(1000000000));
}

// Two cards typed as a new unit types its opening assets, with the year it
// entered them; one has the voucher date of its first line, the other none.
// The table of the year holds the dated one and names the other with what
// to type; the date typed there, the table computed again holds both.
void TestDepreciationRecompute::undatedCardNamedAtTheBuild()
{
    const QString year = app().Niendo;
    for (int i = 1; i <= 2; ++i) {
        // The two cards differ in what the test turns on: the first has a voucher date, the second
        // an empty one. Both carry the bare year in idchitietctgiam, which must not pass for a
        // date.
        QVariantMap card = {{"maloaits", "211"},
                            {"tenloaits", "Máy móc thiết bị"},
                            {"tents", i == 1 ? QStringLiteral("Máy tính") : QStringLiteral("Máy điều hoà")},
                            {"donvitinh", "Cái"},
                            {"strsoluong", "1"},
                            {"strnguyengia", i == 1 ? QStringLiteral("20.000.000") : QStringLiteral("12.000.000")},
                            {"strtylehaomon", "10"},
                            {"strsotienhaomondauso", ""},
                            {"strgiatriconlai", i == 1 ? QStringLiteral("20.000.000") : QStringLiteral("12.000.000")},
                            {"sohieuts", QStringLiteral("211-000%1").arg(i)},
                            {"sots", i},
                            {"sohieucttang", QString()},
                            {"ngaycttang", i == 1 ? QStringLiteral("01/01/") + year : QString()},
                            {"idchitietctgiam", year},
                            {"tenphongban", "Văn phòng"},
                            {"bophan", QString()}};
        Chuanbithetscd(card, true);
        const CardWrite w = Ghithetscd(app().DulieuVTTS, app().DulieuHT.path(), card, 0, "chitietNGHM", "chitietNGHMtemp");
        QVERIFY2(w.ok, qPrintable(w.error));
    }
    const qint64 dated = app().DulieuVTTS.scalar(QStringLiteral("SELECT id FROM TSCD WHERE sohieuts = '211-0001'")).toLongLong();
    const qint64 undated = app().DulieuVTTS.scalar(QStringLiteral("SELECT id FROM TSCD WHERE sohieuts = '211-0002'")).toLongLong();
    // Makes sure the second card really has no date before the build; ifnull lets NULL and the
    // empty text count alike.
    QCOMPARE(app().DulieuVTTS.scalar(QStringLiteral("SELECT ifnull(Ngaycttangchuan, '') FROM TSCD WHERE id = ?"), {undated})
                 .toString(),
             QString());
    // Reads the unsaved work table, so a build can be checked before the save, in whole units per
    // asset.
    auto built = [] {
        QMap<qint64, qint64> rows;
        QSqlQuery q = app().DulieuHT.query(QStringLiteral("SELECT idtscd, sohaomonnam FROM haomontscdtemp"));
        while (q.next())
            rows.insert(q.value(0).toLongLong(), q.value(1).toLongLong() / 1000);
        return rows;
    };
    // Compared as a whole, line breaks included, so a change to the wording in the program has to
    // be made here too. The year stands in it twice.
    const QString told =
        QStringLiteral("Các tài sản sau chưa có ngày chứng từ ghi tăng nên không có trong bảng hao mòn năm ") + year
        + QStringLiteral(":\r\n - 211-0002 Máy điều hoà\r\n"
                         "Để tính hao mòn cho tài sản nào: mở cửa sổ tài sản (nút 'Tài Sản'), chọn tài sản đó, bấm 'Sửa', "
                         "nhập ngày vào cột 'Ngày CT' của dòng đầu tiên trong 'Chi tiết nguyên giá, hao mòn', bấm "
                         "'Ghi đĩa'; rồi tính lại bảng hao mòn năm ")
        + year + QStringLiteral(" (bấm nút sửa rồi bấm tiếp 'Tính lại hao mòn').");

    m_h.window = FrmTSCD::open(QStringLiteral("haomon"));
    QVERIFY(m_h.window);
    QVERIFY(m_h.activate());
    m_h.messages->texts.clear();
    AssetWindowHarness::command(Qt::Key_N);
    // A list of one: the build must tell this once and show nothing else.
    QCOMPARE(m_h.messages->texts, QStringList{told});
    QCOMPARE(built(), (QMap<qint64, qint64>{{dated, 2000000}}));
    m_h.messages->answers = QStringList{QStringLiteral("yes"), QStringLiteral("ok")};
    AssetWindowHarness::command(Qt::Key_G);
    QCOMPARE(m_h.window->context().state, QStringLiteral("xem"));

    // What the message says to type: the date of the card's first line,
    // which the card's save carries to the card.
    QVERIFY(DataSetFixture::run(app().DulieuVTTS, QStringLiteral("UPDATE chitietNGHM SET ngayct = ? WHERE IDTSCD = ?"),
                                {QStringLiteral("01/01/") + year, undated}));
    // The date was written past the card window, so the recompute that carries it to the card is
    // called by hand; it must come before the table is computed again.
    QCOMPARE(TinhlaiTSCD(app().DulieuVTTS, undated).status, AssetRecompute::Ok);
    m_h.messages->texts.clear();
    m_h.messages->answers = QStringList{QStringLiteral("yes"), QStringLiteral("ok"), QStringLiteral("yes"),
                                        QStringLiteral("ok")};
    AssetWindowHarness::command(Qt::Key_S);
    click(QStringLiteral("cmdtinhlaihaomon"));
    QVERIFY2(m_h.messages->texts.filter(QStringLiteral("chưa có ngày")).isEmpty(),
             qPrintable(m_h.messages->texts.join(QLatin1Char('|'))));
    // 10 % of 20.000.000 and of 12.000.000; the voucher below holds their sum, 3.200.000.
    QCOMPARE(built(), (QMap<qint64, qint64>{{dated, 2000000}, {undated, 1200000}}));
    AssetWindowHarness::command(Qt::Key_G);
    QCOMPARE(m_h.window->context().state, QStringLiteral("xem"));
    QCOMPARE(voucher(), 3200000);
}

// The test class is declared in this source file, so the moc output has to be included at its end.
QTEST_MAIN(TestDepreciationRecompute)
#include "tst_depreciationrecompute.moc"
