/*
 * Sets up, drives and takes down the voucher window for a test. start() builds the data set, the
 * application state, the message recorder and the work area in that order, and an opening helper
 * then creates the window; finish() undoes this in reverse. Between the two, the helpers find
 * controls by object name and act on them with real key and mouse events, or with bare focus
 * events where only a control's enter and leave handling matters.
 */
#include "VoucherWindowHarness.h"

#include "NextPickList.h"
#include "UserKeys.h"

#include "common/Dsthamkhao.h"
#include "common/FormState.h"
#include "common/ui/BoxFocus.h"
#include "common/ui/Chonthamkhao.h"
#include "common/ui/WorkArea.h"
#include "platform/report/ReportControl.h"
#include "session/AppState.h"
#include "vouchers/VoucherState.h"
#include "vouchers/ui/NapCommandBar.h"
#include "vouchers/ui/NapLineGrid.h"

#include <QApplication>
#include <QDate>
#include <QDebug>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

namespace {

// Returns false so that a caller can report the step and give up in one expression.
bool failed(const QString &step)
{
    qWarning().noquote() << "Voucher window set-up failed:" << step;
    return false;
}

} // namespace

bool VoucherWindowHarness::start(const VoucherWindowSetup &setup)
{
    m_data = new DataSetFixture;
    if (!m_data->isValid())
        return failed(QStringLiteral("the data set"));
    if (setup.seed && !setup.seed())
        return failed(QStringLiteral("the reference rows"));
    QString error;
    if (!Mobangthamkhao(&error))
        return failed(QStringLiteral("the reference lists: ") + error);
    AppState &s = app();
    if (setup.thisYear)
        s.Niendo = QString::number(QDate::currentDate().year());
    useTestSettings();
    m_messages = new MessageRecorder;
    m_area = new QMdiArea;
    m_area->resize(setup.area);
    m_area->show();
    if (setup.activeArea) {
        m_area->activateWindow();
        if (!QTest::qWaitForWindowActive(m_area))
            return failed(QStringLiteral("the work area never became active"));
    }
    setWorkArea(m_area);
    return true;
}

void VoucherWindowHarness::useTestSettings()
{
    // A user with every right, the books open, double-entry accounts, one
    // fund source with none proposed, and voucher dates typed.
    AppState &s = app();
    s.Quyennguoidung = QStringLiteral("QKs-Ts-Ns");
    s.Ngaykhoaso = QStringLiteral(" ");
    s.Dungtaikhoan = true;
    s.Nhieunguon = false;
    s.Nguonmacdinh.clear();
    s.Nhapngayct = true;
}

void VoucherWindowHarness::finish()
{
    // A test may have opened the window without openWindow(); then the current one is closed
    // instead.
    FrmNap *w = m_window ? m_window.data() : FrmNap::current();
    if (w) {
        // The window goes back to viewing before it closes, so that it is not closed in the middle
        // of an entry.
        w->setMode(QStringLiteral("xem"));
        w->closeWindow();
    }
    // The recorder and the data set outlive the windows, which may still show messages or use the
    // databases while they are destroyed. Deleting null is harmless, so this also works after a
    // start() that stopped halfway.
    delete m_area;   // takes the windows with it
    m_area = nullptr;
    setWorkArea(nullptr);
    delete m_messages;
    m_messages = nullptr;
    delete m_data;
    m_data = nullptr;
    vouchers() = VoucherState();
    setPickerRunner({});
    NapCommandBar::setSearchOpener({});
    ReportControl::setPreviewOpener({});
}

FrmNap *VoucherWindowHarness::openWindow()
{
    // m_window is a QPointer: it turns null when the window is destroyed, and child() then returns
    // null.
    m_window = FrmNap::open();
    return m_window;
}

bool VoucherWindowHarness::openOnSecondOfThreePayments()
{
    // The rows are inserted before the window opens, so that they are there when it first reads
    // the vouchers.
    Database &tc = app().DulieuTCCD;
    if (!DataSetFixture::run(tc, "INSERT INTO chungtu (id, ngayct, ngayctchuan, ngaynhap, ngaynhapchuan, loaict, "
                                 "soct, sohieuct) VALUES "
                                 "(1, '02/01/2026', '20260102', '02/01/2026', '20260102', 'Phiếu chi', '1', 'PC 1'), "
                                 "(2, '03/01/2026', '20260103', '03/01/2026', '20260103', 'Phiếu chi', '2', 'PC 2'), "
                                 "(3, '04/01/2026', '20260104', '04/01/2026', '20260104', 'Phiếu chi', '3', 'PC 3')")
        || !DataSetFixture::run(tc, "INSERT INTO chitietct (idct, chitietctid, Matkno, Matkco, Strsotienvnd, Sotienvnd) "
                                    "VALUES (1, 1, '6612', '1111', '1.000', 1000000), (2, 1, '6612', '1111', '2.000', "
                                    "2000000), (3, 1, '6612', '1111', '3.000', 3000000)")
        || !openWindow())
        return failed(QStringLiteral("three payment vouchers"));
    // Positions count from 0, so 1 is the second voucher; the check of the number below confirms
    // that the window shows it.
    m_window->list().moveTo(1);
    m_window->Data1_Reposition();
    return text("txtSohieuct") == QLatin1String("PC 2") || failed(QStringLiteral("PC 2 not shown"));
}

NapLineGrid *VoucherWindowHarness::openEnteringOneLine()
{
    Database &ht = app().DulieuHT;
    // The work table is emptied first, so the inserted line is the only one in the grid.
    if (!DataSetFixture::run(ht, "DELETE FROM chitietcttemp")
        || !DataSetFixture::run(ht, "INSERT INTO chitietcttemp (chitietctid, Matkno, Matkco, Diengiai, Strsotienvnd, "
                                    "Sotienvnd) VALUES (1, '6612', '1111', 'Chi', '2.000', 2000000)")
        || !openWindow())
        return nullptr;
    m_window->setMode(QStringLiteral("nap"));
    m_window->Datchedochungtu(QStringLiteral("nap"));
    return lineGrid();
}

QString VoucherWindowHarness::text(const char *name) const
{
    const auto *box = child<QLineEdit>(name);
    // A missing box fails the test here, and the marker text lets the caller's comparison go on
    // without a null pointer.
    if (!box) {
        QTest::qFail(qPrintable(QStringLiteral("no box %1").arg(QLatin1String(name))), __FILE__, __LINE__);
        return QStringLiteral("<no box>");
    }
    return box->text();
}

QPushButton *VoucherWindowHarness::button(const char *name) const
{
    return child<QPushButton>(name);
}

QLineEdit *VoucherWindowHarness::panelBox(const char *name) const
{
    if (!m_window)
        return nullptr;
    // Several boxes can share one object name; their "chiso" property tells them apart, and the
    // one equal to the current Chisodong is taken. A box without the property reads as 0.
    for (QLineEdit *b : m_window->findChildren<QLineEdit *>(QLatin1String(name)))
        if (b->property("chiso").toInt() == forms().Chisodong)
            return b;
    return nullptr;
}

void VoucherWindowHarness::chooseInNextPickList(bool *chose)
{
    ::chooseInNextPickList(chose);
}

bool VoucherWindowHarness::pressCommand(const char *name, Qt::Key letter)
{
    QPushButton *b = button(name);
    QWidget *focus = QApplication::focusWidget();
    if (!b || !focus) {
        qWarning() << "no button or no keyboard for" << name << focus << QApplication::activeWindow();
        return false;
    }
    // The spy is connected before the key is sent, so a click that arrives during keyClick is
    // counted too. A disabled button sends no click, and the wait ends after 5 seconds.
    QSignalSpy pressed(b, &QPushButton::clicked);
    QTest::keyClick(focus, letter, Qt::AltModifier);
    const bool ok = QTest::qWaitFor([&pressed] { return pressed.count() > 0; }, 5000);
    if (!ok)
        qWarning() << "not pressed:" << name << focus << QApplication::activeWindow() << b->isEnabled() << b->isVisible();
    return ok;
}

void VoucherWindowHarness::enter(QWidget *w)
{
    // The event goes straight to the widget, so its focus handling runs although the application's
    // focus widget stays as it was. leave() allows for a box entered this way.
    QFocusEvent in(QEvent::FocusIn, Qt::MouseFocusReason);
    QApplication::sendEvent(w, &in);
}

void VoucherWindowHarness::leave(QWidget *w, Qt::FocusReason reason)
{
    QWidget *window = controlWindow(w);
    // The helper control is created once per window and found again by its name; the window owns
    // it. It is shown, if only one pixel in size, because a hidden widget cannot take the
    // keyboard.
    auto *other = window->findChild<QWidget *>(QStringLiteral("anotherControl"));
    if (!other) {
        other = new QWidget(window);
        other->setObjectName(QStringLiteral("anotherControl"));
        other->setFocusPolicy(Qt::StrongFocus);
        other->resize(1, 1);
        other->show();
    }
    // In an inactive window setFocus() only notes the wish, and no focus events follow until the
    // window is active.
    if (!window->isActiveWindow()) {
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window))
            qWarning("the voucher window did not become active");
    }
    // Read before the focus moves. A box that really had the keyboard gets its FocusOut from Qt;
    // sending another would run its leaving rules twice.
    const bool had = w->hasFocus();
    other->setFocus(reason);
    if (!had) {
        // The box was entered by an event alone: it hears the keyboard go.
        QFocusEvent out(QEvent::FocusOut, reason);
        QApplication::sendEvent(w, &out);
    }
}

NapLineGrid *VoucherWindowHarness::lineGrid() const
{
    return child<NapLineGrid>("DBGridchitietct");
}

QLineEdit *VoucherWindowHarness::openEditor(int row, LineColumn column)
{
    NapLineGrid *grid = lineGrid();
    if (!grid)
        return nullptr;
    // The cell is made current and its editor opened directly, without a click. Editors are
    // children of the viewport, and a closed one can linger hidden until it is deleted, so only a
    // visible one is returned.
    const QModelIndex at = grid->model()->index(row, int(column));
    grid->setFocus();
    grid->setCurrentIndex(at);
    grid->edit(at);
    for (QLineEdit *e : grid->viewport()->findChildren<QLineEdit *>())
        if (e->isVisible())
            return e;
    return nullptr;
}

bool VoucherWindowHarness::clickCell(int row, LineColumn column)
{
    NapLineGrid *grid = lineGrid();
    const QModelIndex at = grid->model()->index(row, int(column));
    if (!at.isValid())
        return false;
    // A cell scrolled out of view has a rectangle outside the viewport, where the click would miss
    // it.
    grid->scrollTo(at);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(at).center());
    return QApplication::focusWidget() == grid && grid->currentIndex() == at;
}

bool VoucherWindowHarness::typeCell(int row, LineColumn column, const QString &text)
{
    // The cell is only selected here, so the first character typed is what has to open its editor.
    return clickCell(row, column) && userkeys::typeText(text) && userkeys::press(Qt::Key_Return);
}

bool VoucherWindowHarness::type(int row, LineColumn column, const QString &text)
{
    QLineEdit *editor = openEditor(row, column);
    if (!editor)
        return false;
    // Replaces the whole text at once, without the key events that typeCell() sends for each
    // character.
    editor->setText(text);
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();   // the editor commits queued
    return true;
}
