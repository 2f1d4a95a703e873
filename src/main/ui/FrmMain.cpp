/*
 * Builds the program's main window and routes toolbar clicks, menu picks and access keys to named
 * commands through runCommand(). Toolbar buttons and menu items register their actions by
 * lower-case name in one table, which later serves to enable, retitle or trigger them. Status
 * text, fiscal year and some captions live in the shared AppState, and showFrameState() copies
 * them into the widgets, also on demand through a hook set by the constructor. The static pointer
 * to the current window ties the hooks, build() and rebuild() together, so only one window counts
 * as current. Closing either ends the program or, when Bothoat is set, just makes way for a
 * rebuilt window.
 */
#include "main/ui/FrmMain.h"

#include "app/MainCommands.h"
#include "app/Rights.h"
#include "common/ui/WorkArea.h"
#include "session/AppState.h"
#include "session/MainFrame.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QFrame>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QStatusBar>
#include <QTime>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace {
// A QPointer turns null by itself when the window is destroyed, so the hooks and current() never
// see a dangling pointer.
QPointer<FrmMain> s_current;

// Converts twips to pixels at 15 to the pixel. The division truncates: 200 becomes 13, not 13.3.
constexpr int twips(int t) { return t / 15; }

// The key serves as object name, action data and command name; the ampersand in the caption marks
// the letter that pressToolbarKey() matches.
struct ButtonDef {
    const char *key;
    const char *caption;
    const char *tip;
    int image;   // 1-based position in the image list
};

const ButtonDef kButtons[] = {
    {"ketthuc", "&Kết thúc", "Kết thúc chương trình này", 6},
    {"nap", "&Nhập CT", "Nhập sửa chứng từ kế toán", 7},
    {"tracuu", "&Tra cứu", "Tra cứu chứng từ kế toán", 3},
    {"inso", "&In sổ KT", "In các sổ kế toán", 5},
    {"tscd", "Tài &Sản", "Nhập sửa tài sản cố định", 2},
    {"NSCD", "T.&Hợp BC", "Nhập, sửa, tổng hợp, in báo cáo NSCĐ", 4},
    {"maytinh", "&Máy tính", "", 1},
};

// The seven toolbar pictures, drawn once.
QIcon drawIcon(int image)
{
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(30, 60, 110), 2));
    switch (image) {
    case 1:   // calculator
        p.setBrush(QColor(220, 225, 235));
        p.drawRoundedRect(6, 2, 20, 28, 3, 3);
        p.setBrush(QColor(160, 200, 160));
        p.drawRect(9, 5, 14, 6);
        // The nine keys land at x 9, 14, 19 and y 14, 19, 24, inside the body drawn above.
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                p.drawRect(9 + c * 5, 14 + r * 5, 3, 3);
        break;
    case 2:   // building
        p.setBrush(QColor(235, 200, 140));
        p.drawRect(6, 12, 20, 17);
        p.drawPolygon(QPolygon({QPoint(3, 13), QPoint(16, 3), QPoint(29, 13)}));
        p.drawRect(13, 20, 6, 9);
        break;
    case 3:   // magnifier
        p.setBrush(QColor(200, 230, 250));
        p.drawEllipse(4, 4, 16, 16);
        p.setPen(QPen(QColor(30, 60, 110), 4));
        p.drawLine(18, 18, 28, 28);
        break;
    case 4:   // bar chart
        p.setBrush(QColor(120, 170, 220));
        p.drawRect(5, 16, 5, 12);
        p.drawRect(13, 8, 5, 20);
        p.drawRect(21, 12, 5, 16);
        p.drawLine(3, 29, 29, 29);
        break;
    case 5:   // book
        p.setBrush(QColor(190, 70, 60));
        p.drawRect(6, 4, 20, 24);
        p.setPen(QPen(Qt::white, 2));
        p.drawLine(10, 10, 22, 10);
        p.drawLine(10, 15, 22, 15);
        break;
    case 6:   // door with an arrow
        p.setBrush(QColor(200, 160, 110));
        p.drawRect(5, 3, 14, 26);
        p.setPen(QPen(QColor(180, 30, 30), 3));
        p.drawLine(14, 16, 29, 16);
        p.drawLine(24, 11, 29, 16);
        p.drawLine(24, 21, 29, 16);
        break;
    // Image 7 arrives here, as would any number outside 1 to 6.
    default:  // voucher and pen
        p.setBrush(Qt::white);
        p.drawRect(5, 3, 18, 26);
        p.drawLine(8, 10, 19, 10);
        p.drawLine(8, 15, 19, 15);
        p.setPen(QPen(QColor(40, 120, 40), 4));
        p.drawLine(17, 27, 29, 12);
        break;
    }
    return QIcon(pm);
}
} // namespace

// The order matters: the tile must exist before the background is painted, the toolbar and menus
// before command states are set, and the labels before showFrameState() writes to them. The window
// is left hidden for the caller to show.
FrmMain::FrmMain(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmmain"));
    // An accepted close also destroys the window, so code outside should use current() rather than
    // keep a raw pointer.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Dumaret V2012.1"));
    s_current = this;

    m_mdi = new QMdiArea(this);
    setWorkArea(m_mdi);
    m_mdi->setObjectName(QStringLiteral("MDIClient"));
    m_mdi->setBackground(palette().brush(QPalette::Dark));
    setCentralWidget(m_mdi);

    buildImages();
    buildToolbar();
    buildMenus();
    buildStatusBar();

    // Load: the status text starts as the maker line.
    app().statusText = makerLine();
    // The hook captures no window but looks up the current one at each call, so it keeps working
    // across a rebuild and does nothing when no window stands.
    setMainWindowRefresher([] {
        if (s_current)
            s_current->showFrameState();
    });
    setMainWindowProbe([] {
        if (!s_current)
            return MainWindowActivity::Unknown;
        // Hidden subwindows can remain in the list, so only a visible one counts as an active work
        // window.
        for (QMdiSubWindow *w : s_current->m_mdi->subWindowList())
            if (w->isVisible())
                return MainWindowActivity::WorkWindowActive;
        return MainWindowActivity::MainActive;
    });
    // Must precede updateCommandStates(): an opener added after that pass would leave its action
    // disabled until the next one.
    installMainWindowCommands();
    updateCommandStates();
    showFrameState();

    // Filtering on the application lets the window see keys sent to any child widget, including
    // those inside work windows. Qt removes the filter when the window is destroyed.
    qApp->installEventFilter(this);
    // Normal state, centred, large enough for the work windows it hosts.
    resize(800, 560);
    if (QScreen *screen = this->screen()) {
        const QRect free = screen->availableGeometry();
        // Takes 90% of the free screen, but at least the 800 by 560 set above and never more than
        // the screen offers. On 1024 by 600 free pixels, 922 by 540 becomes 922 by 560.
        resize((free.size() * 0.9).expandedTo(size()).boundedTo(free.size()));
        // Uses the size just set, so it has to follow the resize.
        move(free.center() - rect().center());
    }
    // Resizing a hidden widget delivers its resize event only when it is shown, so the first
    // background is painted here.
    paintBackground();
}

FrmMain::~FrmMain()
{
    // After a rebuild the old window is destroyed when the new one is already current. The test
    // keeps it from clearing the hooks the new window has installed.
    if (s_current == this) {
        setMainWindowRefresher([] {});
        setMainWindowProbe({});
    }
}

FrmMain *FrmMain::current()
{
    return s_current;
}

// Returns the standing window unchanged if there is one, so calling it repeatedly creates no
// second window.
FrmMain *FrmMain::build()
{
    if (s_current)
        return s_current;
    return new FrmMain;
}

// Case does not matter in the name. An unknown name gives null, which callers have to check.
QAction *FrmMain::commandAction(const QString &name) const
{
    return m_commands.value(name.toLower());
}

// The table keys are lower case, so openers are looked up under the lower-case name even for
// commands such as Mnusuafontmanhinh. Call it again whenever openers are added.
void FrmMain::updateCommandStates()
{
    for (auto it = m_commands.cbegin(); it != m_commands.cend(); ++it)
        it.value()->setEnabled(hasCommandOpener(it.key()));
}

void FrmMain::buildImages()
{
    m_tile = QPixmap(48, 48);
    m_tile.fill(QColor(214, 226, 240));
    {
        QPainter p(&m_tile);
        p.setPen(QColor(196, 212, 232));
        // The diagonals lie where x + y is 47, 23 and 71. As 71 is 23 plus the tile size of 48,
        // the stripes continue unbroken from tile to tile, 24 pixels apart.
        p.drawLine(0, 47, 47, 0);
        p.drawLine(0, 23, 23, 0);
        p.drawLine(24, 47, 47, 24);
    }
    m_banner = QPixmap(260, 56);
    m_banner.fill(Qt::transparent);
    QPainter p(&m_banner);
    p.setRenderHint(QPainter::Antialiasing);
    QFont f = font();
    f.setPointSize(22);
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(30, 60, 110));
    p.drawText(QRect(12, 4, 248, 48), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Dumaret"));
}

void FrmMain::buildToolbar()
{
    m_toolbar = new QToolBar(this);
    m_toolbar->setObjectName(QStringLiteral("Toolbar1"));
    m_toolbar->setMovable(false);
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_toolbar->setIconSize(QSize(32, 32));
    addToolBar(Qt::TopToolBarArea, m_toolbar);

    for (const ButtonDef &b : kButtons) {
        QAction *a = m_toolbar->addAction(drawIcon(b.image), QString::fromUtf8(b.caption));
        a->setObjectName(QLatin1String(b.key));
        // The data marks a real button. The gap and the year frame added below carry none, and
        // pressToolbarKey() skips them.
        a->setData(QLatin1String(b.key));
        // With an empty tip Qt falls back to the caption without its ampersand.
        if (*b.tip)
            a->setToolTip(QString::fromUtf8(b.tip));
        const QString key = QLatin1String(b.key);
        connect(a, &QAction::triggered, this, [key] { runCommand(key); });
        m_commands.insert(key.toLower(), a);
    }

    // The fiscal-year frame stands one button width plus 200 twips to the
    // right of the seventh button.
    auto *gap = new QWidget(m_toolbar);
    const QWidget *last = m_toolbar->widgetForAction(m_commands.value(QStringLiteral("maytinh")));
    // Falls back to 64 pixels if the toolbar has no widget for the action; the 200 twips add 13.
    gap->setFixedWidth((last ? last->sizeHint().width() : 64) + twips(200));
    m_toolbar->addWidget(gap);

    m_frame1 = new QFrame(m_toolbar);
    m_frame1->setObjectName(QStringLiteral("Frame1"));
    // Gives 67 + 8 by 25 + 16, that is 75 by 41 pixels, which leaves room around the yellow label
    // placed at 2, 8.
    m_frame1->setFixedSize(twips(1005) + 8, twips(375) + 16);
    auto *label1 = new QLabel(m_frame1);
    label1->setObjectName(QStringLiteral("Label1"));
    label1->setGeometry(twips(30), twips(120), twips(1005), twips(375));
    label1->setAutoFillBackground(true);
    label1->setStyleSheet(QStringLiteral("background-color: rgb(255, 255, 128);"));
    // The year shown until AppState supplies a non-empty Niendo.
    m_label2 = new QLabel(QStringLiteral("2000"), m_frame1);
    m_label2->setObjectName(QStringLiteral("Label2"));
    m_label2->setGeometry(twips(90), twips(150), twips(915), twips(330));
    m_label2->setAlignment(Qt::AlignCenter);
    m_label2->setStyleSheet(QStringLiteral("background-color: rgb(255, 255, 128);"));
    QFont f = m_label2->font();
    f.setPointSizeF(13.5);
    f.setBold(true);
    m_label2->setFont(f);
    m_label2->installEventFilter(this);
    m_toolbar->addWidget(m_frame1);
}

// Runs the command under the name as written but registers it in lower case. A second action with
// the same lower-case name would replace the first in the table, so names must stay unique across
// menus and toolbar.
QAction *FrmMain::addCommand(QMenu *menu, const char *name, const QString &caption)
{
    QAction *a = menu->addAction(caption);
    const QString key = QLatin1String(name);
    a->setObjectName(key);
    connect(a, &QAction::triggered, this, [key] { runCommand(key); });
    m_commands.insert(key.toLower(), a);
    return a;
}

void FrmMain::addSeparator(QMenu *menu, const char *name)
{
    menu->addSeparator()->setObjectName(QLatin1String(name));
}

// The names are live keys, not just labels: showFrameState() retitles mnuinchungtu and
// mnukhoasoketoan by name, and the year label triggers mnuniendokt. Renaming an item means
// changing those lookups and its opener too.
void FrmMain::buildMenus()
{
    QMenuBar *bar = menuBar();
    // Top-level menus are not entered in the command table, so updateCommandStates() never
    // disables them.
    auto top = [bar](const char *name, const QString &caption) {
        QMenu *m = bar->addMenu(caption);
        m->setObjectName(QLatin1String(name));
        m->menuAction()->setObjectName(QLatin1String(name));
        return m;
    };

    QMenu *m = top("mnuds", QStringLiteral("Thông tin hệ thống"));
    addCommand(m, "mnuttinchung", QStringLiteral("Nạp, sửa thông tin hệ thống"));
    addCommand(m, "mnunguoidung", QStringLiteral("Nạp sửa danh sách người dùng và quyền hạn"));
    addCommand(m, "mnuinchungtu", QStringLiteral("In chứng từ A5 ngang"));
    addCommand(m, "Mnusuafontmanhinh", QStringLiteral("Sua font man hinh"));

    m = top("dsthamkhao", QStringLiteral("Danh sách tham khảo"));
    addCommand(m, "mnuphongban", QStringLiteral("Nạp sửa danh sách các đơn vị, phòng ban"));
    addCommand(m, "mnudoituong", QStringLiteral("Nạp sửa danh sách các đối tượng quản lý"));
    addCommand(m, "mnunganhang", QStringLiteral("Nạp sửa danh sách ngân hàng, kho bạc"));
    addSeparator(m, "bar1");
    addCommand(m, "mnutaikhoan", QStringLiteral("Nạp sửa hệ thống tài khoản"));
    addCommand(m, "mnunscd", QStringLiteral("Nạp sửa mục lục ngân sách CĐ"));
    addSeparator(m, "bar02");
    addCommand(m, "mnutscd", QStringLiteral("Nạp sửa danh mục TSCĐ và dụng cụ lâu bền"));
    addSeparator(m, "bar2");
    addCommand(m, "mnuloaict", QStringLiteral("Nạp sửa danh mục loại chứng từ"));
    addCommand(m, "mnuloaitien", QStringLiteral("Nạp sửa danh mục loại tiền, tỷ giá"));
    addSeparator(m, "bar002");
    addCommand(m, "mnuchutat", QStringLiteral("Nạp sửa danh sách chữ tắt"));
    addSeparator(m, "bar9");
    addCommand(m, "mnuthayndungtkhao", QStringLiteral("Thay thế các danh mục cũ đã dùng bằng danh mục mới"));

    m = top("ketoan", QStringLiteral("Kế toán"));
    addCommand(m, "mnuniendokt", QStringLiteral("Thay đổi niên độ kế toán"));
    addSeparator(m, "bar000");
    addCommand(m, "mnunapsuasodudaunam", QStringLiteral("Nạp sửa số dư đầu năm"));
    addCommand(m, "mnuchuyensodu", QStringLiteral("Chuyển số dư sang năm sau"));
    addCommand(m, "mnukhoiphucsodu", QStringLiteral("Khôi phục số dư cũ"));
    addSeparator(m, "bar04");
    addCommand(m, "mnukhoasoketoan", QStringLiteral("Khoá sổ / Mở sổ kế toán"));
    addSeparator(m, "bar03");
    addCommand(m, "mnukiemtra", QStringLiteral("Kiểm tra dữ liệu kế toán"));

    m = top("mnuts", QStringLiteral("Tài sản cố định"));
    addCommand(m, "mnutinhhaomontscd", QStringLiteral("Tính hao mòn tài sản cố định"));
    addSeparator(m, "mnubar7");
    addCommand(m, "mnuktraTS", QStringLiteral("Kiểm tra dữ liệu tài sản"));

    m = top("mnudl", QStringLiteral("Quản lý các file dữ liệu tài chính"));
    addCommand(m, "mnuchondulieu", QStringLiteral("Thay đổi file dữ liệu đang dùng"));
    addSeparator(m, "bar5");
    addCommand(m, "mnunhapdata", QStringLiteral("Nhập dữ liệu từ máy khác"));
    addCommand(m, "mnuxuatdata", QStringLiteral("Xuất dữ liệu cho máy khác"));
    addSeparator(m, "bar7");
    addCommand(m, "mnubackup", QStringLiteral("Sao lưu dữ liệu (backup)"));
    addSeparator(m, "mnubar");
    addCommand(m, "mnukhoiphucdulieu", QStringLiteral("Khôi phục dữ liệu trong thư mục backup"));
    addCommand(m, "mnukhoiphuc3", QStringLiteral("Khôi phục file TCCD20xx.MDB"));
    addCommand(m, "mnukhoiphuc2", QStringLiteral("Khôi phục file VTTS.MDB"));
    addCommand(m, "mnukhoiphuc1", QStringLiteral("Khôi phục file HT20xx.MDB"));
}

void FrmMain::buildStatusBar()
{
    QStatusBar *sb = new QStatusBar(this);
    sb->setObjectName(QStringLiteral("sbStatusBar"));
    QFont f = sb->font();
    f.setPointSize(9);
    f.setBold(true);
    for (int i = 0; i < 3; ++i) {
        m_panels[i] = new QLabel(sb);
        m_panels[i]->setObjectName(QStringLiteral("Panel%1").arg(i + 1));
        m_panels[i]->setFont(f);
        m_panels[i]->setFrameShape(QFrame::StyledPanel);
        // Only the first panel stretches, so the status text takes the spare width while date and
        // time keep their natural size.
        sb->addPermanentWidget(m_panels[i], i == 0 ? 1 : 0);
    }
    setStatusBar(sb);
    auto *clock = new QTimer(this);
    connect(clock, &QTimer::timeout, this, &FrmMain::updateClock);
    clock->start(1000);
    // Fills date and time at once instead of leaving them blank until the first tick.
    updateClock();
}

void FrmMain::updateClock()
{
    m_panels[1]->setText(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    m_panels[2]->setText(QTime::currentTime().toString(QStringLiteral("HH:mm")));
}

// Copies shared state into the widgets and changes none of it. Empty strings are skipped for the
// year and the two captions, so these keep their previous text, while the status text is copied
// even when empty.
void FrmMain::showFrameState()
{
    const AppState &s = app();
    m_panels[0]->setText(s.statusText);
    if (!s.Niendo.isEmpty())
        m_label2->setText(s.Niendo);
    if (QAction *a = commandAction(QStringLiteral("mnuinchungtu")); a && !s.captionInchungtu.isEmpty())
        a->setText(s.captionInchungtu);
    if (QAction *a = commandAction(QStringLiteral("mnukhoasoketoan")); a && !s.captionKhoaso.isEmpty())
        a->setText(s.captionKhoaso);
    // Switches the whole toolbar, year frame included; the menus are unaffected. pressToolbarKey()
    // also respects this state.
    m_toolbar->setEnabled(mainToolbarEnabled());
}

// Returns true when the key belongs to a button, which stops it from reaching the focused widget.
// Alt must be the sole modifier, so Alt+Shift+N is left alone.
bool FrmMain::pressToolbarKey(QKeyEvent *event)
{
    if (event->modifiers() != Qt::AltModifier || !m_toolbar->isEnabled())
        return false;
    const QKeySequence pressed(event->modifiers() | event->key());
    for (QAction *a : m_toolbar->actions()) {
        // The caption "&Nhập CT" yields Alt+N and "T.&Hợp BC" yields Alt+H, so changing the
        // ampersand in a caption changes its key.
        if (!a->data().isValid() || QKeySequence::mnemonic(a->text()) != pressed)
            continue;
        // A disabled button still consumes its key; it just runs nothing.
        if (a->isEnabled())
            a->trigger();
        event->accept();
        return true;
    }
    return false;
}

// Returns false only when the key is not plain Alt plus a letter of the work window, and only then
// does eventFilter() try the toolbar.
bool FrmMain::pressWorkWindowKey(QKeyEvent *event)
{
    if (event->modifiers() != Qt::AltModifier)
        return false;
    QWidget *control = accessKeyControl(currentWorkWindow(), QKeySequence(event->modifiers() | event->key()));
    if (!control)
        return false;
    // The key is the work window's even when its control is disabled.
    if (control->isEnabled()) {
        // Focus moves before the click, so the field being left gets its focus-out event before
        // the button acts.
        control->setFocus(Qt::ShortcutFocusReason);
        if (auto *button = qobject_cast<QAbstractButton *>(control))
            button->click();
    }
    event->accept();
    return true;
}

bool FrmMain::eventFilter(QObject *watched, QEvent *event)
{
    // Alt + the marked letter of a toolbar caption presses that button,
    // wherever the focus is in this window, unless the work window shown
    // has a control of its own with that access key: the window's comes first.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()
        && static_cast<QWidget *>(watched)->window() == this
        && (pressWorkWindowKey(static_cast<QKeyEvent *>(event)) || pressToolbarKey(static_cast<QKeyEvent *>(event))))
        return true;
    // The application-wide filter runs before the label's own, and returning true ends delivery
    // there, so one double-click triggers the command once.
    if (watched == m_label2 && event->type() == QEvent::MouseButtonDblClick) {
        // The same command as the fiscal-year menu item (nothing while it is disabled).
        if (QAction *a = commandAction(QStringLiteral("mnuniendokt")))
            a->trigger();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void FrmMain::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    paintBackground();
}

// Needs buildImages() to have run: with an empty tile the step would be zero and the loops would
// not end.
void FrmMain::paintBackground()
{
    // The whole window's size is at least that of the work area, so the brush does not repeat
    // there and the banner shows once.
    const QSize canvas = size();
    QPixmap composed(canvas);
    composed.fill(palette().color(QPalette::Dark));
    QPainter p(&composed);
    const int w = m_tile.width();
    const int h = m_tile.height();
    for (int y = 0; y <= canvas.height(); y += h)
        for (int x = 0; x <= canvas.width(); x += w)
            p.drawPixmap(x, y, w, h, m_tile);
    p.drawPixmap(0, 0, m_banner.width(), m_banner.height(), m_banner);
    // Painting must be finished before the pixmap is handed over as a brush.
    p.end();
    m_mdi->setBackground(QBrush(composed));
}

void FrmMain::closeEvent(QCloseEvent *event)
{
    AppState &s = app();
    if (s.Bothoat) {
        // The window is being rebuilt, not closed for good.
        s.Bothoat = false;
        event->accept();
        return;
    }
    // The work windows close first; one that refuses keeps the program running.
    m_mdi->closeAllSubWindows();
    // A window that closed may still be listed but is hidden, so a visible one is one that
    // refused. Those that did close stay closed.
    for (QMdiSubWindow *w : m_mdi->subWindowList()) {
        if (w->isVisible()) {
            event->ignore();
            return;
        }
    }
    // Reached only once no work window is visible, so a refused close never starts the exit
    // sequence.
    runExitSequence();
    event->accept();
}

FrmMain *FrmMain::rebuild()
{
    AppState &s = app();
    if (FrmMain *old = s_current) {
        // Has to be set before close(), which calls closeEvent() directly; otherwise the program's
        // exit sequence would run.
        s.Bothoat = true;
        old->close();
        // Delete-on-close is deferred, so the old object still exists here and the pointer must be
        // cleared by hand.
        s_current = nullptr;
    }
    auto *w = new FrmMain;
    s.captionInchungtu = printOrientationCaption(s.InA5ngang);
    // Comes after the constructor, which overwrites the shared status text with the maker line.
    showIdleStatus();
    w->showMaximized();
    return w;
}
