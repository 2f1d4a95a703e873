/*
 * Types dates into the voucher and asset search windows with real keyboard and mouse input, gives
 * a command, and compares what is left with what the row expects. The _data methods cross a table
 * of inputs with the ways of giving a command; the test methods seed three vouchers or two assets,
 * drive the window and gather an Outcome that is compared whole. Voucher results are read from the
 * results window, asset results from a mark in the database. Where the asset search is shown
 * modally, a timer drives it, since a modal window holds up the code that opened it. cleanup()
 * takes windows and data down after each row, so no row builds on another.
 */
#include "AssetRows.h"
#include "AssetWindowHarness.h"
#include "CloseBox.h"
#include "CommandWays.h"
#include "RealMessages.h"
#include "ScreenInput.h"
#include "VoucherWindowHarness.h"

#include "app/MainCommands.h"
#include "assets/ui/FrmTSCD.h"
#include "assets/ui/TSCDListFilter.h"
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
#include <QTimer>
#include <QtTest>

namespace {
// Compared letter for letter with the message shown, so a change of the program's wording has to
// be made here too.
const QString kBadDate = QStringLiteral("Cần nhập lại ngày tháng năm cho đúng!");

// What a command given after typing left: the box's text, whether it has
// the keyboard, the messages in order and what the search found ("-" when
// it did not run).
struct Outcome {
    // Read after the command, so it shows whether the date was completed ("15/3" to "15/03/2026")
    // or left as typed.
    QString text;
    bool keyboard = false;
    QStringList messages;
    // "-" and an empty text differ: the first means no search result was there to read, the second
    // a search that found nothing.
    QString found;
    // Compares the four fields together, so one QCOMPARE covers the command's whole effect and a
    // failure shows the fields side by side.
    bool operator==(const Outcome &o) const = default;
};

// QCOMPARE finds this by argument-dependent lookup, so it has to stay in the namespace of Outcome;
// without it a failure could not print the two values. QtTest frees the returned text.
char *toString(const Outcome &o)
{
    // The four values go into one arg() call, which fills the places in a single pass: a "%1"
    // inside a box's text or a message is not filled again.
    return QTest::toString(QStringLiteral("text '%1'%2, messages [%3], found %4")
                               .arg(o.text, o.keyboard ? QStringLiteral(" with the keyboard") : QString(),
                                    o.messages.join(QStringLiteral(" | ")), o.found));
}

// Whether `box` has the keyboard after a command. After a message it comes
// back once the window manager has given its window the focus again.
bool keyboardAfter(QWidget *box, const QStringList &messages)
{
    // With no message there is no focus to wait for, and the state is read at once. A wait that
    // runs out does not fail here: the method returns false and the comparison of outcomes reports
    // it.
    if (!messages.isEmpty())
        QTest::qWaitFor([box] { return box->hasFocus(); }, 5000);
    return box->hasFocus();
}

// Three payment vouchers: PC 1 of 02/01 (entered 05/01), PC 2 of 15/03
// (entered 16/03), PC 3 of 20/04 (entered 21/04), one line each.
bool seedVouchers()
{
    // Comes before the data because the shown-again test opens the search through
    // runCommand("tracuu") rather than directly.
    installSearchCommands();
    Database &tc = app().DulieuTCCD;
    // Each date is held twice, as shown (02/01/2026) and as a year-month-day stamp (20260102)
    // whose text order is also its date order. The entry date has the stamp only, and differs from
    // the voucher's date so that a search on one cannot pass for the other.
    struct V { int id; const char *number, *date, *stamp, *entered; };
    for (const V &v : {V{1, "PC 1", "02/01/2026", "20260102", "20260105"}, V{2, "PC 2", "15/03/2026", "20260315", "20260316"},
                       V{3, "PC 3", "20/04/2026", "20260420", "20260421"}}) {
        // The voucher goes in before its line, which refers to it through idct. The first insert
        // that fails ends the seeding with false, and the QVERIFY around the call stops the test.
        if (!DataSetFixture::run(tc, QStringLiteral("INSERT INTO chungtu (id, loaict, soct, sohieuct, ngayct, "
                                                    "ngayctchuan, ngaynhapchuan) VALUES (?, 'Phiếu chi', ?, ?, ?, ?, ?)"),
                                 {v.id, v.id, QLatin1String(v.number), QLatin1String(v.date), QLatin1String(v.stamp),
                                  QLatin1String(v.entered)})
            || !DataSetFixture::run(tc, QStringLiteral("INSERT INTO chitietct (id, idct, chitietctid, matkno, matkco, "
                                                       "sotienvnd, loaitien, diengiai) VALUES (?, ?, 1, '6612', '1111', "
                                                       "1000000, 'Đồng Việt Nam', 'Chi')"),
                                    {v.id, v.id}))
            return false;
    }
    return true;
}

// The voucher numbers the results window lists, "-" when it is not shown.
QString vouchersFound()
{
    FrmKetquatracuu *r = FrmKetquatracuu::current();
    // The window may exist and be hidden, so both are checked: a hidden one counts as a search
    // that did not run.
    if (!r || !r->isVisible())
        return QStringLiteral("-");
    // The grid lists voucher lines, not vouchers, so one number could fill several rows; hence the
    // duplicates are removed below. The column is taken by position, so moving the grid's columns
    // breaks the 2 used in the loop.
    const QAbstractItemModel *m = r->findChild<QTableView *>(QStringLiteral("DBGridchitietct"))->model();
    QStringList numbers;
    for (int i = 0; i < m->rowCount(); ++i)
        numbers << m->index(i, 2).data().toString();
    numbers.removeDuplicates();
    // Sorted as text, so the expected lists do not depend on the grid's order. This suits "PC 1"
    // to "PC 3"; "PC 10" would come before "PC 2".
    numbers.sort();
    return numbers.join(QStringLiteral(", "));
}

// Two assets in use: 211-0001 increased 15/03, transferred 20/02; 211-0002
// increased 20/04, repaired 10/03 (accepted 15/03), transferred 20/05.
bool seedAssets()
{
    // The same id names the asset in the history, repair and transfer rows below, and gives its
    // number: id 2 becomes 211-0002.
    for (int id : {1, 2}) {
        AssetCard c;
        c.id = id;
        c.sohieuts = QStringLiteral("211-000%1").arg(id);
        c.tents = QStringLiteral("Máy %1").arg(id);
        c.soluong = 1;
        c.nguyengia = 10000000;
        c.giatriconlai = 10000000;
        if (!addAsset(c))
            return false;
    }
    // The chain stops at the first step that fails. The acceptance date is set by an UPDATE after
    // addRepair() because the repair row must exist by then. Asset 1 gets no repair, so a search
    // by repair or acceptance date can find 211-0002 alone.
    return addHistory(1, QStringLiteral("20260315"), 1, 10000000, 10000000, 1, 10000000)
           && addHistory(2, QStringLiteral("20260420"), 1, 10000000, 10000000, 1, 10000000)
           && addRepair(2, QStringLiteral("20260310"), QStringLiteral("Sửa"), 100000)
           && DataSetFixture::run(app().DulieuVTTS,
                                  "UPDATE suachuaTSCD SET Ngaynghiemthu = '15/03/2026' WHERE IDTSCD = 2")
           && addTransfer(1, QStringLiteral("20260220"), QStringLiteral("Văn phòng"), QStringLiteral("Kho"))
           && addTransfer(2, QStringLiteral("20260520"), QStringLiteral("Văn phòng"), QStringLiteral("Kho"));
}

// The asset window's "Tra cứu TS" clicked, as the user shows the search:
// the search window is shown modally, `steps` run in it, and it is hidden
// when they leave it shown. False when it was not shown.
bool whileSearchShown(QPushButton *open, const std::function<void(FrmtracuuTS *)> &steps)
{
    // Set once the steps have returned, not once they have passed: a QVERIFY that fails inside
    // them leaves only the steps. Callers therefore check QTest::currentTestFailed() afterwards.
    bool ran = false;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // Being visible is not enough: real keys go to the active window, so the steps wait until
        // the search is that window.
        FrmtracuuTS *s = FrmtracuuTS::current();
        if (!s || !s->isVisible() || !s->isActiveWindow())
            return;
        // Stopped before the steps, which wait in event loops of their own; a timer still running
        // would fire there and start the steps a second time.
        poll.stop();
        steps(s);
        ran = true;
        if (s->isVisible())
            s->hide();
    });
    poll.start();
    // The timer is already running by now, since the modal window may hold up this call or the
    // wait below until the steps have closed it.
    const bool clicked = screeninput::click(open, open->rect().center());
    // The 30 seconds cover both the window's appearing and the whole run of the steps.
    const bool done = QTest::qWaitFor([&ran] { return ran; }, 30000);
    poll.stop();
    return clicked && done;
}

// The assets the last search marked.
QString assetsMarked()
{
    // Reads the marks left in tscd (idcu = 1), not a window. The inner SELECT sorts first so that
    // the joined numbers come in a fixed order; with no asset marked, group_concat gives NULL,
    // which reads as an empty text and not as "-".
    return app().DulieuVTTS.scalar("SELECT group_concat(sohieuts, ', ') FROM "
                                   "(SELECT sohieuts FROM tscd WHERE idcu = 1 ORDER BY sohieuts)")
        .toString();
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
    // QtTest calls this once before the first row, so the handling is in place before any search
    // window opens.
    void initTestCase() { keepKeyboardAroundDialogs(); }
    void cleanup();
    void voucherSearch_data();
    void voucherSearch();
    void assetSearch_data();
    void assetSearch();
    void voucherSearchShownAgain_data();
    void voucherSearchShownAgain();
    void assetSearchShownAgain_data();
    void assetSearchShownAgain();

private:
    // The asset harness is a member while the voucher harness is a base class, so start() and
    // finish() of the two do not clash. A row starts one of them, and cleanup() tells which by its
    // data.
    AssetWindowHarness m_assets;
};

void TestSearchKeysOnScreen::cleanup()
{
    // QtTest runs this after a failed row too. The asset search keeps its typed text when hidden,
    // so it is deleted, or the next row would meet the old date; it goes before the asset window
    // it was prepared for.
    if (FrmtracuuTS::current())
        delete FrmtracuuTS::current();
    if (m_assets.data)
        m_assets.finish();
    if (m_data)
        finish();
}

void TestSearchKeysOnScreen::voucherSearch_data()
{
    // The values streamed into a row must follow this order and these types. QtTest stores a plain
    // literal as a QString, which is why the const char * fields of Row fit QString columns.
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
    // Both ends of a range count: from 15/3, PC 2 of 15/03 is found with PC 3; up to 15/3, it is
    // found with PC 1. "3/1" is 3 January, which leaves out PC 1 of 02/01. The entry date up to
    // 1/2 leaves PC 1 alone, entered 05/01. April has 30 days, so 31/4 is refused.
    const Row rows[] = {
        {"day and month", "Txtngayct1", "15/3", "cmdtracuu", "15/03/2026", {}, "PC 2, PC 3"},
        {"upper end", "Txtngayct2", "15/3", "cmdtracuu", "15/03/2026", {}, "PC 1, PC 2"},
        {"day and month, early", "Txtngayct1", "3/1", "cmdtracuu", "03/01/2026", {}, "PC 2, PC 3"},
        {"entry date", "Txtngaynhap2", "1/2", "cmdtracuu", "01/02/2026", {}, "PC 1"},
        {"no such day", "Txtngayct1", "31/4", "cmdtracuu", "", {kBadDate}, "-"},
        {"no such day, clear", "Txtngayct2", "31/4", "cmdxoa", "", {kBadDate}, "-"},
    };
    // The way is part of the row's name, so a failure tells which input brought it and the names
    // stay distinct.
    for (const QString &way : commandway::ways())
        for (const Row &r : rows)
            QTest::addRow("%s, %s", r.name, qPrintable(way))
                << way << r.box << r.typed << r.command << r.text << r.messages << r.found;
    // Closing takes no keyboard: the window goes, with no message, and the
    // date as typed is there when it comes back.
    const QStringList closing = commandway::ways() << QStringLiteral("close box");
    // The close box is a way of closing only, as it has no button to press; the test clicks the
    // frame for it. The expected text is still "31/4" because closing neither completes nor
    // refuses the date.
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
    QVERIFY(seedVouchers());
    QVERIFY(FrmTracuu::open());
    FrmTracuu *w = FrmTracuu::current();
    QVERIFY(w);
    // Real clicks and keys reach whatever is in front on the screen, so each step waits for the
    // window or box to be ready before the next input is sent.
    QTRY_VERIFY(w->isActiveWindow());
    QLineEdit *b = w->box(box);
    QVERIFY(screeninput::click(b, b->rect().center()));
    QTRY_VERIFY(b->hasFocus());
    QVERIFY(screeninput::type(typed));
    // Keys arrive through the event loop, hence the waiting comparison. It also shows that typing
    // alone completes nothing: the box holds "15/3" until it is left.
    QTRY_COMPARE(b->text(), typed);
    // A QPointer, as closing may delete the frame; the check at the end accepts a frame that is
    // gone as well as one that is hidden.
    QPointer<QMdiSubWindow> frame = qobject_cast<QMdiSubWindow *>(w->parentWidget());
    QVERIFY(frame);
    Outcome seen;
    {
        // Lives around the command alone, so messages from opening the window are not counted. The
        // texts are copied out before the block ends and takes the object with it.
        RealMessages shown;
        if (way == QLatin1String("close box"))
            QVERIFY(screeninput::click(frame, closeBoxCentre(frame)));
        else
            QVERIFY(commandway::give(w->findChild<QPushButton *>(command), way));
        // Lets the command's effects come through before the messages are read; read sooner, a
        // message still on its way would be missed.
        commandway::settle();
        seen.messages = shown.texts;
    }
    seen.text = b->text();
    seen.keyboard = keyboardAfter(b, seen.messages);
    seen.found = vouchersFound();
    Outcome expected;
    QFETCH(QString, text);
    QFETCH(QStringList, messages);
    QFETCH(QString, found);
    expected.text = text;
    expected.messages = messages;
    // Follows from the messages: the rows that bring one are those with a refused date, so no
    // column is needed for it.
    expected.found = found;
    // A refused date keeps the keyboard in its box; closing keeps it nowhere in sight.
    expected.keyboard = !messages.isEmpty();
    QCOMPARE(seen, expected);
    if (command == QLatin1String("cmdclose")) {
        // Closing must also leave the program's open-dialog flag down, not just take the window
        // off the screen.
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
    // Each date parts the two assets. Up to 31/3 keeps the increase of 15/03, from 1/4 the one of
    // 20/04; the transfer up to 1/3 keeps 211-0001, moved 20/02, and leaves out 20/05. The
    // acceptance date is a single box, met by 15/03 exactly.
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
    QVERIFY(seedAssets());
    m_assets.window = FrmTSCD::open(QStringLiteral("tscd"));
    QVERIFY(m_assets.window);
    // Prepared and shown directly, not through the asset window's button, so the steps can run in
    // line here without whileSearchShown().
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
    // Collects the messages straight into seen while answering them, since a message left standing
    // would hold up the test.
    QVERIFY(commandway::giveAnswering(s->findChild<QPushButton *>(command), way, &seen.messages));
    seen.text = b->text();
    seen.keyboard = keyboardAfter(b, seen.messages);
    seen.found = QStringLiteral("-");
    // Closing hides the window as a finished search does, so visibility alone does not tell them
    // apart; the command is checked too, and other cases keep "-".
    if (!s->isVisible() && command == QLatin1String("cmdtracuu"))
        seen.found = assetsMarked();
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

// A date typed and never left: the window closed (which leaves no box) and
// shown again by its command. The search reads the date finished, completed
// or refused, by Alt+letter as by a click, whether the box is left again
// (another date typed after it) or not.
void TestSearchKeysOnScreen::voucherSearchShownAgain_data()
{
    QTest::addColumn<QString>("closeWay");
    QTest::addColumn<QString>("searchWay");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("later");
    QTest::addColumn<QString>("laterTyped");
    QTest::addColumn<bool>("reenter");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("found");
    // reenter: the box clicked into and left for the later one before it is typed in.
    struct Row {
        const char *name, *box, *typed, *later, *laterTyped, *text;
        QStringList messages;
        const char *found;
        // Last and with a default, so that most rows can leave it out.
        bool reenter = false;
    };
    // With both ends typed, 3/1 to 31/3, PC 1 of 02/01 falls before and PC 3 of 20/04 after,
    // leaving PC 2. This also shows that the later box's date was used, since the first date alone
    // gives PC 2 and PC 3.
    const Row rows[] = {
        {"day and month", "Txtngayct1", "3/1", "", "", "03/01/2026", {}, "PC 2, PC 3"},
        {"entry date", "Txtngaynhap2", "1/2", "", "", "01/02/2026", {}, "PC 1"},
        {"no such day", "Txtngayct1", "31/4", "", "", "", {kBadDate}, "-"},
        {"no such month", "Txtngayct2", "32/13/2026", "", "", "", {kBadDate}, "-"},
        {"then the other end", "Txtngayct1", "3/1", "Txtngayct2", "31/3", "03/01/2026", {}, "PC 2"},
        {"entered again", "Txtngayct1", "3/1", "Txtngayct2", "31/3", "03/01/2026", {}, "PC 2", true},
    };
    // Pairs of closing way and searching way. The close box stands only in first place, as it
    // cannot start a search.
    const QList<QStringList> ways = {{"Alt+letter", "Alt+letter"}, {"Alt+letter", "click"}, {"click", "Alt+letter"},
                                     {"click", "click"},           {"close box", "Alt+letter"}};
    // The values go in the order of the columns, not of Row: reenter is last in the struct but
    // comes before text here.
    for (const QStringList &way : ways)
        for (const Row &r : rows)
            QTest::addRow("%s, closed by %s, searched by %s", r.name, qPrintable(way.at(0)), qPrintable(way.at(1)))
                << way.at(0) << way.at(1) << r.box << r.typed << r.later << r.laterTyped << r.reenter << r.text
                << r.messages << r.found;
}

void TestSearchKeysOnScreen::voucherSearchShownAgain()
{
    QFETCH(QString, closeWay);
    QFETCH(QString, searchWay);
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, later);
    QFETCH(QString, laterTyped);
    QFETCH(bool, reenter);
    // Fetched early because the box is compared with it midway, before the search is given.
    QFETCH(QString, text);
    QVERIFY(start({.area = {1400, 900}, .activeArea = true}));
    QVERIFY(seedVouchers());
    QVERIFY(runCommand(QStringLiteral("tracuu")));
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
    {
        RealMessages shown;
        if (closeWay == QLatin1String("close box"))
            QVERIFY(screeninput::click(frame, closeBoxCentre(frame)));
        else
            QVERIFY(commandway::give(w->findChild<QPushButton *>(QStringLiteral("cmdclose")), closeWay));
        commandway::settle();
        // Checked before the window is shown again, so a message brought by closing cannot be
        // taken for one of the search.
        QCOMPARE(shown.texts, QStringList());
    }
    QTRY_VERIFY(!frame->isVisible());
    QCOMPARE(b->text(), typed);

    QVERIFY(runCommand(QStringLiteral("tracuu")));
    // The command must bring back the same window, not a new one; b and frame, taken before the
    // closing, are used again below.
    QCOMPARE(FrmTracuu::current(), w);
    QTRY_VERIFY(frame->isVisible() && w->isActiveWindow());
    if (reenter) {
        QVERIFY(screeninput::click(b, b->rect().center()));
        QTRY_VERIFY(b->hasFocus());
    }
    // Rows with no later box go straight to the search, which then has to finish the date by
    // itself.
    if (!later.isEmpty()) {
        QLineEdit *l = w->box(later);
        QVERIFY(screeninput::click(l, l->rect().center()));
        QTRY_VERIFY(l->hasFocus());
        // Left, the box holds its date finished.
        if (reenter)
            QCOMPARE(b->text(), text);
        QVERIFY(screeninput::type(laterTyped));
        QTRY_COMPARE(l->text(), laterTyped);
    }
    Outcome seen;
    QVERIFY(commandway::giveAnswering(w->findChild<QPushButton *>(QStringLiteral("cmdtracuu")), searchWay,
                                      &seen.messages));
    seen.text = b->text();
    seen.keyboard = keyboardAfter(b, seen.messages);
    seen.found = vouchersFound();
    Outcome expected;
    QFETCH(QStringList, messages);
    QFETCH(QString, found);
    expected.text = text;
    expected.messages = messages;
    expected.found = found;
    expected.keyboard = !messages.isEmpty();
    QCOMPARE(seen, expected);
}

// The same in the asset search, shown modally by the asset window's button.
void TestSearchKeysOnScreen::assetSearchShownAgain_data()
{
    QTest::addColumn<QString>("closeWay");
    QTest::addColumn<QString>("searchWay");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("later");
    QTest::addColumn<QString>("laterTyped");
    QTest::addColumn<bool>("reenter");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("found");
    const QString reversedRange = QStringLiteral("Phải sửa lại điều kiện thời gian chọn ngày chứng từ (mút thời gian "
                                                 "đầu phải sớm hơn mút cuối)!");
    // reenter: the box clicked into and left for the later one before it is typed in.
    struct Row {
        const char *name, *box, *typed, *later, *laterTyped, *text;
        QStringList messages;
        const char *found;
        bool reenter = false;
    };
    // 5/1 and 2/1 are both good dates, so the first is completed to 05/01/2026 before the range is
    // refused: 5 January comes after 2 January. The keyboard is then expected in the first box,
    // the one the outcome is read from.
    const Row rows[] = {
        {"upper end", "Txtngayct2", "31/3", "", "", "31/03/2026", {}, "211-0001"},
        {"acceptance date", "TxtNgaynghiemthu", "15/3", "", "", "15/03/2026", {}, "211-0002"},
        {"no such day", "Txtngayct2", "31/4", "", "", "", {kBadDate}, "-"},
        {"no such month", "Txtngayctsua1", "32/13/2026", "", "", "", {kBadDate}, "-"},
        {"reversed range", "Txtngayct1", "5/1", "Txtngayct2", "2/1", "05/01/2026", {reversedRange}, "-"},
        {"entered again", "Txtngayct1", "5/1", "Txtngayct2", "2/1", "05/01/2026", {reversedRange}, "-", true},
    };
    const QList<QStringList> ways = {{"Alt+letter", "Alt+letter"}, {"Alt+letter", "click"}, {"click", "Alt+letter"},
                                     {"click", "click"}};
    for (const QStringList &way : ways)
        for (const Row &r : rows)
            QTest::addRow("%s, closed by %s, searched by %s", r.name, qPrintable(way.at(0)), qPrintable(way.at(1)))
                << way.at(0) << way.at(1) << r.box << r.typed << r.later << r.laterTyped << r.reenter << r.text
                << r.messages << r.found;
}

void TestSearchKeysOnScreen::assetSearchShownAgain()
{
    QFETCH(QString, closeWay);
    QFETCH(QString, searchWay);
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, later);
    QFETCH(QString, laterTyped);
    QFETCH(bool, reenter);
    QFETCH(QString, text);
    QVERIFY(m_assets.start());
    QVERIFY(seedAssets());
    m_assets.window = FrmTSCD::open(QStringLiteral("tscd"));
    QVERIFY(m_assets.window);
    // The asset window must be in front before the click on its button, which is a real one at a
    // place on the screen.
    QVERIFY(m_assets.activate());
    // Looked up under filters() because the search window's own button has the same object name,
    // "cmdtracuu".
    auto *open = m_assets.window->filters()->findChild<QPushButton *>(QStringLiteral("cmdtracuu"));
    QVERIFY(open);
    QStringList closingMessages;
    // A QVERIFY in here returns from the lambda, not from the test, so the test goes on until
    // currentTestFailed() is checked below.
    QVERIFY(whileSearchShown(open, [&](FrmtracuuTS *s) {
        auto *b = s->box(box);
        QVERIFY(screeninput::click(b, b->rect().center()));
        QTRY_VERIFY(b->hasFocus());
        QVERIFY(screeninput::type(typed));
        QTRY_COMPARE(b->text(), typed);
        QVERIFY(commandway::giveAnswering(s->findChild<QPushButton *>(QStringLiteral("cmdclose")), closeWay,
                                          &closingMessages));
        QTRY_VERIFY(!s->isVisible());
    }));
    QVERIFY(!QTest::currentTestFailed());
    QCOMPARE(closingMessages, QStringList());
    // The window is hidden but still there, with the date as typed; this is the state the second
    // showing starts from.
    QCOMPARE(FrmtracuuTS::current()->box(box)->text(), typed);

    Outcome seen;
    // The boxes are looked up afresh from the window handed in, so nothing is carried over from
    // the first showing.
    QVERIFY(whileSearchShown(open, [&](FrmtracuuTS *s) {
        if (reenter) {
            QLineEdit *b = s->box(box);
            QVERIFY(screeninput::click(b, b->rect().center()));
            QTRY_VERIFY(b->hasFocus());
        }
        if (!later.isEmpty()) {
            QLineEdit *l = s->box(later);
            QVERIFY(screeninput::click(l, l->rect().center()));
            QTRY_VERIFY(l->hasFocus());
            if (reenter)
                QCOMPARE(s->box(box)->text(), text);
            QVERIFY(screeninput::type(laterTyped));
            QTRY_COMPARE(l->text(), laterTyped);
        }
        QVERIFY(commandway::giveAnswering(s->findChild<QPushButton *>(QStringLiteral("cmdtracuu")), searchWay,
                                          &seen.messages));
        seen.text = s->box(box)->text();
        seen.keyboard = keyboardAfter(s->box(box), seen.messages);
        // Read inside the steps, because whileSearchShown() hides a window they leave shown:
        // afterwards a refused search would look like a finished one.
        seen.found = s->isVisible() ? QStringLiteral("-") : assetsMarked();
    }));
    QVERIFY(!QTest::currentTestFailed());
    Outcome expected;
    QFETCH(QStringList, messages);
    QFETCH(QString, found);
    expected.text = text;
    expected.messages = messages;
    expected.found = found;
    expected.keyboard = !messages.isEmpty();
    QCOMPARE(seen, expected);
}

// Makes a main() with a QApplication, which the widgets need. The .moc include after it is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestSearchKeysOnScreen)
#include "tst_searchkeysonscreen.moc"
