/*
 * Seeds report data and works the budget window by keyboard and mouse. open() sets the user's
 * rights and the accounting mode, shows an active work area and runs the NSCD command; the other
 * helpers then find controls under the window by object name. Keys pass through keyTarget(), which
 * picks the receiver anew for each one, as a pop-up may open or close between two keys. Helpers
 * that return bool report a step that did not take effect, while retype() fails the test through
 * QVERIFY2.
 */
#include "BudgetWindowHarness.h"

#include "DataSetFixture.h"
#include "app/MainCommands.h"
#include "budget/ReportTypes.h"
#include "common/ui/WorkArea.h"
#include "session/AppState.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QSignalSpy>
#include <QCoreApplication>
#include <QMdiArea>
#include <QTableView>
#include <QTest>

bool BudgetWindowHarness::seedReports()
{
    AppState &s = app();
    const char *headers[][3] = {{"B07-", "CĐ Trường A", "Cả năm"}, {"B07-", "CĐ Nhà O'Brien", "Quý I"},
                                {"B15-", "LĐLĐ Tỉnh X", "Cả năm"}};
    // The reports get ids 1, 2 and 3 in the order listed. Their names are passed as values apart
    // from the SQL text, so the apostrophe in the second one does not end a string.
    int id = 0;
    for (auto &h : headers)
        if (!DataSetFixture::run(s.DulieuTCCD,
                                 QStringLiteral("insert into baocaoNSCD (id, loaibaocao, tendonvi, kybaocao, "
                                                "tendonvicap2, thuyetminh) values (?,?,?,?, 'Tỉnh X', 'ghi chú')"),
                                 {++id, tenLoaiTheoMa(QString::fromLatin1(h[0])), QString::fromUtf8(h[1]), QString::fromUtf8(h[2])}))
            return false;
    const char *chart[][3] = {{"01", "Số CĐCS", "1"}, {"22", "Thu KPCĐ", "2"}, {"31", "Chi lương", "3"}};
    // The chart is emptied first, so that the three items below are all it holds.
    if (!DataSetFixture::run(s.DulieuHTTK, QStringLiteral("delete from MLNSCD")))
        return false;
    // The third text of an item is turned into a number and stored twice: item 22 gets 2 in
    // quyettoan and 2 in THdutoan.
    for (auto &c : chart)
        if (!DataSetFixture::run(s.DulieuHTTK,
                                 QStringLiteral("insert into MLNSCD (muc, tieumuc, chitieu, ploaibc, quyettoan, "
                                                "THdutoan) values (?, '00', ?, '1', ?, ?)"),
                                 {c[0], QString::fromUtf8(c[1]), QString::fromLatin1(c[2]).toInt(),
                                  QString::fromLatin1(c[2]).toInt()}))
            return false;
    // The chain stops at the first statement that fails. The figures and the chart differ on
    // purpose to the tests' data: 99 has a figure but no chart item, and 31 has a chart item but
    // no figure. Likewise CĐ Trường A is both a report's unit and a listed unit, while CĐ Trường C
    // is listed without a report.
    return DataSetFixture::run(s.DulieuTCCD,
                               QStringLiteral("insert into chitieuNSCD (IDdonvi, ploaibc, masomuc, masotieumuc, STT, "
                                              "StrSoquyettoan) values (1, '1', '01', '00', 1, '10'), "
                                              "(1, '1', '22', '00', 2, '20'), (1, '1', '99', '00', 3, '30')"))
           && DataSetFixture::run(s.DulieuHTTK,
                                  QStringLiteral("insert into phongban (tenphongban, chutat, maphongban, matt, "
                                                 "loaidonvi, khoidonvi) values "
                                                 "('CĐ Trường A', 'TA', 'M01', '001', 'Cơ sở HCSN TW', 'Giáo dục'),"
                                                 "('CĐ Trường C', 'TC', 'M03', '003', 'Cơ sở HCSN TW', 'Y tế')"))
           && DataSetFixture::run(s.DulieuHTTK,
                                  QStringLiteral("update thongtinchung set tendonvi = 'LĐLĐ Huyện 1', loaidonvi = "
                                                 "'Cơ quan LĐLĐ quận', tencaptrenTT = 'LĐLĐ Tỉnh X', "
                                                 "tentinhnganh = 'Tỉnh X', tenquanhuyen = 'Huyện 1'"));
}

bool BudgetWindowHarness::open(const QString &rights, bool doubleEntry)
{
    // Rights and accounting mode are in the state before the command runs, so they are in place
    // while the window is being opened.
    app().Quyennguoidung = rights;
    app().Dungtaikhoan = doubleEntry;
    messages = new MessageRecorder;
    area = new QMdiArea;
    area->resize(1260, 900);
    area->show();
    area->activateWindow();
    // On this early return window is still null, and close() can free the area and the recorder
    // made so far.
    if (!QTest::qWaitForWindowActive(area))
        return false;
    setWorkArea(area);
    if (!runCommand(QStringLiteral("NSCD")))
        return false;
    window = FrmNSCD::current();
    return window;
}

void BudgetWindowHarness::close()
{
    if (window) {
        window->setMode(NSCDMode::Xem);
        window->closeWindow();
    }
    // The area is deleted before the recorder, so windows still inside it go while messages can be
    // recorded.
    delete area;
    area = nullptr;
    setWorkArea(nullptr);
    delete messages;
    messages = nullptr;
    setCommandOpener(QStringLiteral("NSCD"), {});
}

namespace {
// Where the keyboard's keys go: the focus widget, or an open pop-up (a
// list's completions) that does not hold it. A closed pop-up gives the
// window its activation back, as a window manager does (offscreen does not).
QWidget *keyTarget(QMdiArea *area)
{
    if (QWidget *active = QApplication::activeWindow(); area && active && !active->isVisible())
        QApplication::setActiveWindow(area);
    QWidget *at = QApplication::focusWidget();
    // A pop-up gets the key when the focus lies outside it. When the focus is the pop-up or a
    // widget inside it, such as its list, that widget gets the key itself.
    if (QWidget *popup = QApplication::activePopupWidget(); popup && !(at && (at == popup || popup->isAncestorOf(at))))
        return popup;
    return at ? at : QApplication::activeWindow();
}
} // namespace

void BudgetWindowHarness::key(int key, Qt::KeyboardModifiers mods) const
{
    QTest::keyClick(keyTarget(area), Qt::Key(key), mods);
}

void BudgetWindowHarness::typeKeys(const QString &text) const
{
    // A key at a time, letters beyond Latin-1 included.
    for (const QChar c : text) {
        // Looked up for each letter: the first one may open a completion list, and the next then
        // goes by the new state.
        QWidget *at = keyTarget(area);
        QTest::sendKeyEvent(QTest::Press, at, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, at, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

bool BudgetWindowHarness::clickInto(QWidget *box) const
{
    // A null box, as child() gives for an unknown name, is refused here too. Further down, a box
    // that is no list is clicked near its left edge: one of 200 by 24 at (8, 12), one only 10 wide
    // at x = 5.
    if (!box || !box->isVisible() || !box->isEnabled())
        return false;
    // A click outside an open pop-up closes it first.
    if (QWidget *popup = QApplication::activePopupWidget(); popup && popup != box && !popup->isAncestorOf(box)) {
        // The point is in the pop-up's own coordinates, so (-4, -4) lies just outside its top left
        // corner.
        QTest::mouseClick(popup, Qt::LeftButton, {}, QPoint(-4, -4));
        QTest::qWaitFor([popup] { return !popup->isVisible(); }, 500);
    }
    // A list is clicked on the row it stands on, which leaves it there.
    if (auto *list = qobject_cast<QAbstractItemView *>(box); list && list->currentIndex().isValid())
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->currentIndex()).center());
    else
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(qMin(8, box->width() / 2), box->height() / 2));
    // A box whose keyboard goes to another (an editable list's line) counts as it.
    return QTest::qWaitFor(
        [box] {
            QWidget *at = QApplication::focusWidget();
            return at && (at == box || at == box->focusProxy() || at->focusProxy() == box);
        },
        1000);
}

void BudgetWindowHarness::retype(const char *name, const QString &typed) const
{
    // A box that did not get the keyboard ends the helper here, before Ctrl+A and the text could
    // land in another one.
    QVERIFY2(clickInto(name), name);
    key(Qt::Key_A, Qt::ControlModifier);
    if (typed.isEmpty())
        key(Qt::Key_Delete);
    else
        typeKeys(typed);
}

bool BudgetWindowHarness::press(const char *name) const
{
    auto *b = child<QAbstractButton>(name);
    if (!b || !b->isVisible() || !b->isEnabled())
        return false;
    // The spy is in place before the press, so a click signalled while the key is still being
    // handled is counted; otherwise up to a second is waited for it.
    QSignalSpy pressed(b, &QAbstractButton::clicked);
    // A button text "&In" gives Alt+I; a text without a marked letter gives an empty sequence, and
    // the mouse is used.
    const QKeySequence access = QKeySequence::mnemonic(b->text());
    if (access.isEmpty())
        QTest::mouseClick(b, Qt::LeftButton);
    else
        key(access[0].key(), access[0].keyboardModifiers());
    return !pressed.isEmpty() || pressed.wait(1000);
}

void BudgetWindowHarness::typeRecord(const QString &position) const
{
    retype("mrecnum", position);
    key(Qt::Key_Return);
}

bool BudgetWindowHarness::choose(const char *combo, const QString &entry) const
{
    auto *c = child<QComboBox>(combo);
    // A missing list and a missing entry both give -1, so c is not touched when it is null. The
    // index also tells how many times Down is pressed.
    const int i = c ? c->findText(entry) : -1;
    if (i < 0 || !c->isEnabled())
        return false;
    if (c->isEditable()) {
        if (!clickInto(c->lineEdit()))
            return false;
    } else {
        QWidget *before = c->previousInFocusChain();
        // Goes back past widgets that are hidden, disabled or not reached by Tab, and ends at c
        // itself if the chain comes full circle.
        while (before && before != c && !(before->isVisible() && before->isEnabled() && (before->focusPolicy() & Qt::TabFocus)))
            before = before->previousInFocusChain();
        if (!before || !clickInto(before))
            return false;
        key(Qt::Key_Tab);
        // Alt+Down and the arrows would work another control if Tab had led elsewhere.
        if (QApplication::focusWidget() != c)
            return false;
    }
    key(Qt::Key_Down, Qt::AltModifier);
    if (!QTest::qWaitFor([c] { return c->view()->isVisible(); }, 1000))
        return false;
    // Home makes the count start from the first row whatever was current: entry 2 takes Home,
    // Down, Down.
    key(Qt::Key_Home);
    for (int k = 0; k < i; ++k)
        key(Qt::Key_Down);
    // The pick is the list's; its handler may refuse it and show the former entry.
    QSignalSpy picked(c, &QComboBox::activated);
    key(Qt::Key_Return);
    // activated carries the row picked, so success needs the list closed and exactly one signal,
    // with row i.
    return QTest::qWaitFor([c] { return !c->view()->isVisible(); }, 1000) && picked.size() == 1
           && picked.first().first().toInt() == i;
}

void BudgetWindowHarness::typeUnit(const QString &typed) const
{
    retype("Mtxttendonvi", typed);
    key(Qt::Key_Return);
}

bool BudgetWindowHarness::clickCell(int row, int column) const
{
    QTableView *g = shownReportGrid();
    if (!g)
        return false;
    const QModelIndex at = g->model()->index(row, column);
    g->scrollTo(at);
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(at).center());
    return g->currentIndex() == at && QApplication::focusWidget() == g;
}

QTableView *BudgetWindowHarness::shownReportGrid() const
{
    // The first grid visible within the window counts, apart from the two named ones. The window
    // has to be open, as it is used without a check.
    for (QTableView *g : window->findChildren<QTableView *>())
        if (g->objectName() != QLatin1String("DBGrid1") && g->objectName() != QLatin1String("DBGrid2")
            && g->isVisibleTo(window))
            return g;
    return nullptr;
}

bool BudgetWindowHarness::typeCell(int row, int column, const QString &typed) const
{
    if (!clickCell(row, column))
        return false;
    // The text goes straight to the clicked grid, with no key sent to open an editor; for an empty
    // text Enter alone is sent.
    typeKeys(typed);
    key(Qt::Key_Return);
    // The grid takes Enter's text in once the key's event is done.
    QTableView *g = shownReportGrid();
    // The focus back on the grid shows that the cell's editor has let go of the keyboard.
    return QTest::qWaitFor([g] { return QApplication::focusWidget() == g; }, 1000);
}

// Compares the shown text of columns 1 and 2, so itemRow("22") finds the first row reading 22 and
// 00. With no grid on show the loop does not run and -1 is returned.
int BudgetWindowHarness::itemRow(const QString &item, const QString &subItem) const
{
    QTableView *g = shownReportGrid();
    for (int r = 0; g && r < g->model()->rowCount(); ++r)
        if (g->model()->index(r, 1).data().toString() == item && g->model()->index(r, 2).data().toString() == subItem)
            return r;
    return -1;
}
