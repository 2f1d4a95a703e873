#include "AssetRows.h"
#include "AssetWindowHarness.h"
#include "CloseBox.h"
#include "CommandWays.h"
#include "RealMessages.h"
#include "ScreenInput.h"
#include "VoucherWindowHarness.h"

#include "assets/ui/FrmTSCD.h"
#include "assets/ui/FrmtracuuTS.h"
#include "common/ui/KeyboardReturn.h"
#include "search/ui/FrmKetquatracuu.h"
#include "search/ui/FrmTracuu.h"
#include "search/ui/SearchCommands.h"
#include "session/AppState.h"

#include <QApplication>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

namespace {
const QString kBadDate = QStringLiteral("Cần nhập lại ngày tháng năm cho đúng!");

// What a command given after typing left: the box's text, whether it has
// the keyboard, the messages in order and what the search found ("-" when
// it did not run).
struct Outcome {
    QString text;
    bool keyboard = false;
    QStringList messages;
    QString found;
    bool operator==(const Outcome &o) const = default;
};

char *toString(const Outcome &o)
{
    return QTest::toString(QStringLiteral("text '%1'%2, messages [%3], found %4")
                               .arg(o.text, o.keyboard ? QStringLiteral(" with the keyboard") : QString(),
                                    o.messages.join(QStringLiteral(" | ")), o.found));
}
} // namespace

// The search windows on a real screen: a date typed in a box, then a
// command given by its Alt+letter or by a mouse click on its button. Both
// ways leave the box first, as the click's press does: the date is
// completed before the search reads it, and a refused date stops the
// command. A close command leaves no box.
class TestSearchKeysOnScreen : public QObject, public VoucherWindowHarness {
    Q_OBJECT
private slots:
    void initTestCase() { keepKeyboardAroundDialogs(); }
    void cleanup();
    void voucherSearch_data();
    void voucherSearch();
    void assetSearch_data();
    void assetSearch();

private:
    AssetWindowHarness m_assets;
};

void TestSearchKeysOnScreen::cleanup()
{
    if (FrmtracuuTS::current())
        delete FrmtracuuTS::current();
    if (m_assets.data)
        m_assets.finish();
    if (m_data)
        finish();
}

void TestSearchKeysOnScreen::voucherSearch_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("found");
    struct Row {
        const char *name, *box, *typed, *command, *text;
        QStringList messages;
        const char *found;
    };
    const Row rows[] = {
        {"day and month", "Txtngayct1", "15/3", "cmdtracuu", "15/03/2026", {}, "PC 2, PC 3"},
        {"upper end", "Txtngayct2", "15/3", "cmdtracuu", "15/03/2026", {}, "PC 1, PC 2"},
        {"day and month, early", "Txtngayct1", "3/1", "cmdtracuu", "03/01/2026", {}, "PC 2, PC 3"},
        {"entry date", "Txtngaynhap2", "1/2", "cmdtracuu", "01/02/2026", {}, "PC 1"},
        {"no such day", "Txtngayct1", "31/4", "cmdtracuu", "", {kBadDate}, "-"},
        {"no such day, clear", "Txtngayct2", "31/4", "cmdxoa", "", {kBadDate}, "-"},
    };
    for (const QString &way : commandway::ways())
        for (const Row &r : rows)
            QTest::addRow("%s, %s", r.name, qPrintable(way))
                << way << r.box << r.typed << r.command << r.text << r.messages << r.found;
    // Closing takes no keyboard: the window goes, with no message, and the
    // date as typed is there when it comes back.
    const QStringList closing = commandway::ways() << QStringLiteral("close box");
    for (const QString &way : closing)
        QTest::addRow("no such day, close, %s", qPrintable(way))
            << way << "Txtngayct1" << "31/4" << "cmdclose" << "31/4" << QStringList() << "-";
}

void TestSearchKeysOnScreen::voucherSearch()
{
    QFETCH(QString, way);
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, command);
    QVERIFY(start({.area = {1400, 900}, .activeArea = true}));
    installSearchCommands();
    Database &tc = app().DulieuTCCD;
    struct V { int id; const char *number, *date, *stamp, *entered; };
    for (const V &v : {V{1, "PC 1", "02/01/2026", "20260102", "20260105"}, V{2, "PC 2", "15/03/2026", "20260315", "20260316"},
                       V{3, "PC 3", "20/04/2026", "20260420", "20260421"}}) {
        QVERIFY(DataSetFixture::run(tc, QStringLiteral("INSERT INTO chungtu (id, loaict, soct, sohieuct, ngayct, "
                                                       "ngayctchuan, ngaynhapchuan) VALUES (?, 'Phiếu chi', ?, ?, ?, ?, ?)"),
                                    {v.id, v.id, QLatin1String(v.number), QLatin1String(v.date), QLatin1String(v.stamp),
                                     QLatin1String(v.entered)}));
        QVERIFY(DataSetFixture::run(tc, QStringLiteral("INSERT INTO chitietct (id, idct, chitietctid, matkno, matkco, "
                                                       "sotienvnd, loaitien, diengiai) VALUES (?, ?, 1, '6612', '1111', "
                                                       "1000000, 'Đồng Việt Nam', 'Chi')"),
                                    {v.id, v.id}));
    }
    QVERIFY(FrmTracuu::open());
    FrmTracuu *w = FrmTracuu::current();
    QVERIFY(w);
    QTRY_VERIFY(w->isActiveWindow());
    QLineEdit *b = w->box(box);
    QVERIFY(screeninput::click(b, b->rect().center()));
    QTRY_VERIFY(b->hasFocus());
    QVERIFY(screeninput::type(typed));
    QTRY_COMPARE(b->text(), typed);
    QPointer<QMdiSubWindow> frame = qobject_cast<QMdiSubWindow *>(w->parentWidget());
    QVERIFY(frame);
    Outcome seen;
    {
        RealMessages shown;
        if (way == QLatin1String("close box"))
            QVERIFY(screeninput::click(frame, closeBoxCentre(frame)));
        else
            QVERIFY(commandway::give(w->findChild<QPushButton *>(command), way));
        commandway::settle();
        seen.messages = shown.texts;
    }
    seen.text = b->text();
    seen.keyboard = b->hasFocus();
    seen.found = QStringLiteral("-");
    if (FrmKetquatracuu *r = FrmKetquatracuu::current()) {
        const QAbstractItemModel *m = r->findChild<QTableView *>(QStringLiteral("DBGridchitietct"))->model();
        QStringList numbers;
        for (int i = 0; i < m->rowCount(); ++i)
            numbers << m->index(i, 2).data().toString();
        numbers.removeDuplicates();
        numbers.sort();
        seen.found = numbers.join(QStringLiteral(", "));
    }
    Outcome expected;
    QFETCH(QString, text);
    QFETCH(QStringList, messages);
    QFETCH(QString, found);
    expected.text = text;
    expected.messages = messages;
    expected.found = found;
    // A refused date keeps the keyboard in its box; closing keeps it nowhere in sight.
    expected.keyboard = !messages.isEmpty();
    QCOMPARE(seen, expected);
    if (command == QLatin1String("cmdclose")) {
        QVERIFY(!frame || !frame->isVisible());
        QVERIFY(!app().Dangmohopthoai);
    }
}

void TestSearchKeysOnScreen::assetSearch_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("found");
    struct Row {
        const char *name, *box, *typed, *command, *text;
        QStringList messages;
        const char *found;
    };
    const Row rows[] = {
        {"upper end", "Txtngayct2", "31/3", "cmdtracuu", "31/03/2026", {}, "211-0001"},
        {"lower end", "Txtngayct1", "1/4", "cmdtracuu", "01/04/2026", {}, "211-0002"},
        {"repair date", "Txtngayctsua1", "1/3", "cmdtracuu", "01/03/2026", {}, "211-0002"},
        {"transfer date", "TxtNgaygiao2", "1/3", "cmdtracuu", "01/03/2026", {}, "211-0001"},
        {"acceptance date", "TxtNgaynghiemthu", "15/3", "cmdtracuu", "15/03/2026", {}, "211-0002"},
        {"no such day", "Txtngayct2", "31/4", "cmdtracuu", "", {kBadDate}, "-"},
        {"no such day, clear", "TxtNgaynghiemthu", "30/2", "cmdxoa", "", {kBadDate}, "-"},
        {"no such day, close", "Txtngayct1", "31/4", "cmdclose", "31/4", {}, "-"},
    };
    for (const QString &way : commandway::ways())
        for (const Row &r : rows)
            QTest::addRow("%s, %s", r.name, qPrintable(way))
                << way << r.box << r.typed << r.command << r.text << r.messages << r.found;
}

void TestSearchKeysOnScreen::assetSearch()
{
    QFETCH(QString, way);
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, command);
    QVERIFY(m_assets.start());
    for (int id : {1, 2}) {
        AssetCard c;
        c.id = id;
        c.sohieuts = QStringLiteral("211-000%1").arg(id);
        c.tents = QStringLiteral("Máy %1").arg(id);
        c.soluong = 1;
        c.nguyengia = 10000000;
        c.giatriconlai = 10000000;
        QVERIFY(addAsset(c));
    }
    QVERIFY(addHistory(1, QStringLiteral("20260315"), 1, 10000000, 10000000, 1, 10000000));
    QVERIFY(addHistory(2, QStringLiteral("20260420"), 1, 10000000, 10000000, 1, 10000000));
    QVERIFY(addRepair(2, QStringLiteral("20260310"), QStringLiteral("Sửa"), 100000));
    QVERIFY(DataSetFixture::run(app().DulieuVTTS,
                                "UPDATE suachuaTSCD SET Ngaynghiemthu = '15/03/2026' WHERE IDTSCD = 2"));
    QVERIFY(addTransfer(1, QStringLiteral("20260220"), QStringLiteral("Văn phòng"), QStringLiteral("Kho")));
    QVERIFY(addTransfer(2, QStringLiteral("20260520"), QStringLiteral("Văn phòng"), QStringLiteral("Kho")));
    m_assets.window = FrmTSCD::open(QStringLiteral("tscd"));
    QVERIFY(m_assets.window);
    FrmtracuuTS *s = FrmtracuuTS::prepare(m_assets.window);
    QVERIFY(s);
    s->show();
    s->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(s));
    auto *b = s->findChild<QLineEdit *>(box);
    QVERIFY(b);
    QVERIFY(screeninput::click(b, b->rect().center()));
    QTRY_VERIFY(b->hasFocus());
    QVERIFY(screeninput::type(typed));
    QTRY_COMPARE(b->text(), typed);
    Outcome seen;
    QVERIFY(commandway::giveAnswering(s->findChild<QPushButton *>(command), way, &seen.messages));
    seen.text = b->text();
    seen.keyboard = b->hasFocus();
    seen.found = QStringLiteral("-");
    if (!s->isVisible() && command == QLatin1String("cmdtracuu"))
        seen.found = app().DulieuVTTS.scalar("SELECT group_concat(sohieuts, ', ') FROM "
                                             "(SELECT sohieuts FROM tscd WHERE idcu = 1 ORDER BY sohieuts)")
                         .toString();
    Outcome expected;
    QFETCH(QString, text);
    QFETCH(QStringList, messages);
    QFETCH(QString, found);
    expected.text = text;
    expected.messages = messages;
    expected.found = found;
    expected.keyboard = !messages.isEmpty();
    QCOMPARE(seen, expected);
}

QTEST_MAIN(TestSearchKeysOnScreen)
#include "tst_searchkeysonscreen.moc"
