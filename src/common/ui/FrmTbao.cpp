/*
 * Shows the program's messages in one borderless window, either as a question that waits for an
 * answer or as a notice that stands while the program works on. install() registers present() and
 * closeNotice() as callbacks. present() removes a standing notice, then either runs a dialog on
 * the stack and returns its answer, or leaves a notice on the heap in s_notice. In both cases
 * prepare() must come before centreOnScreen(), because it settles the size. The text travels
 * through app().Noidungthongbao, and a button's answer goes to app().Traloi as well as to the
 * dialog.
 */
#include "common/ui/FrmTbao.h"

#include "common/LastError.h"
#include "common/ui/KeyboardReturn.h"
#include "common/ui/MousePointer.h"
#include "platform/report/ui/ReportPreview.h"
#include "session/AppState.h"
#include "session/Thongbao.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

namespace {
// Layout measures are kept in twips; 15 twips make one pixel.
int tw(double twips)
{
    // Rounds to the nearest pixel: 200 twips are 13.33 and give 13, 2670 give 178.
    return int(twips / 15.0 + 0.5);
}

// A text starting with this mark is aligned left; prepare() cuts the mark off before the text is
// shown.
const QString kLeftPrefix = QStringLiteral("(căn trái)");

// What a window's title bar and border may take of the screen's height.
const int kFrameRoom = tw(600);

bool sameKind(const QString &a, const char *b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

// These kinds block until answered; any other kind becomes a notice without buttons. A new kind of
// question needs an entry here and a branch in prepare().
bool isModalKind(const QString &kind)
{
    return sameKind(kind, "ok") || sameKind(kind, "yesno") || sameKind(kind, "chonkybaocao");
}

// Null when no such window exists; the message then has no parent.
QWidget *mainWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName().compare(QLatin1String("frmmain"), Qt::CaseInsensitive) == 0)
            return w;
    return nullptr;
}

// Whether `w` is `owner` or one of its windows (a preview it opened).
bool belongsTo(const QWidget *w, const QWidget *owner)
{
    for (; w; w = w->parentWidget())
        if (w == owner)
            return true;
    return false;
}

// Picks the window the message must stay in front of. The order matters: a preview that is telling
// something, then the running modal window or the active window opened from it, then the active
// window, and last the main window.
QWidget *ownerForModal()
{
    // A message about a preview belongs to the preview, which stays in front.
    if (QWidget *w = ReportPreview::telling())
        return w;
    if (QWidget *w = QApplication::activeModalWidget()) {
        QWidget *active = QApplication::activeWindow();
        return active && belongsTo(active, w) ? active : w;
    }
    if (QWidget *w = QApplication::activeWindow())
        return w;
    return mainWindow();
}
} // namespace

// A QPointer turns null by itself when the notice is destroyed, so the static functions do not
// reach a dead window.
QPointer<FrmTbao> FrmTbao::s_notice;
KeyboardReturn FrmTbao::s_noticeReturn;

FrmTbao::FrmTbao(QWidget *parent)
    // A border and nothing else: no title bar, no window buttons.
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint)
{
    setObjectName(QStringLiteral("frmtbao"));
    setFixedSize(tw(6105), tw(2670));

    QFont textFont = font();
    textFont.setPointSizeF(9.75);
    QFont buttonFont = font();
    buttonFont.setPointSizeF(9);
    buttonFont.setBold(true);

    // OK overlaps the two others: it spans pixels 171 to 238, Yes 126 to 193 and No 216 to 283. It
    // is therefore shown alone, unless prepare() first moves the others aside.
    m_no = new QPushButton(QStringLiteral("&Không"), this);
    m_no->setObjectName(QStringLiteral("cmdno"));
    m_no->setGeometry(tw(3240), tw(2250), tw(1005), tw(330));
    m_ok = new QPushButton(QStringLiteral("&OK"), this);
    m_ok->setObjectName(QStringLiteral("cmdOK"));
    m_ok->setGeometry(tw(2565), tw(2250), tw(1005), tw(330));
    m_yes = new QPushButton(QStringLiteral("&Có"), this);
    m_yes->setObjectName(QStringLiteral("cmdyes"));
    m_yes->setGeometry(tw(1890), tw(2250), tw(1005), tw(330));
    m_period = new QComboBox(this);
    m_period->setObjectName(QStringLiteral("Combokybaocaodanhap"));
    m_period->setGeometry(tw(1515), tw(1470), tw(3075), tw(345));
    QFont periodFont = font();
    periodFont.setPointSizeF(8.25);
    periodFont.setBold(true);
    m_period->setFont(periodFont);

    for (QPushButton *b : {m_no, m_ok, m_yes}) {
        b->setFont(buttonFont);
        b->setDefault(false);
        b->setAutoDefault(true);   // Enter presses the button that has the focus
        b->hide();
    }
    m_period->hide();
    setTabOrder(m_no, m_ok);
    setTabOrder(m_ok, m_yes);
    setTabOrder(m_yes, m_period);

    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("Label1"));
    m_label->setFont(textFont);
    m_label->setWordWrap(true);
    // Plain text, so that "<" or "&lt;" in a message appears as written and is not read as markup.
    m_label->setTextFormat(Qt::PlainText);
    m_label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_label->setGeometry(tw(232), tw(765), tw(5640), tw(225));

    connect(m_yes, &QPushButton::clicked, this, &FrmTbao::onYes);
    connect(m_ok, &QPushButton::clicked, this, &FrmTbao::onOk);
    connect(m_no, &QPushButton::clicked, this, &FrmTbao::onNo);

    // Keys reach the window before its controls.
    for (QWidget *w : {static_cast<QWidget *>(m_no), static_cast<QWidget *>(m_ok),
                       static_cast<QWidget *>(m_yes), static_cast<QWidget *>(m_period)})
        w->installEventFilter(this);
}

// Sets the window up for one message. The text goes into the application state first, since
// sizeToText() reads it from there, and the focus comes last, when it is settled which controls
// are shown.
void FrmTbao::prepare(const QString &text, const QString &kind)
{
    m_kind = kind;
    m_answered = false;
    m_answer.clear();
    AppState &s = app();
    s.Noidungthongbao = text;

    if (sameKind(kind, "chonkybaocao")) {
        m_period->clear();
        m_period->setEditable(false);
        m_period->addItems({QStringLiteral("Cả năm"), QStringLiteral("9 tháng đầu năm"),
                            QStringLiteral("6 tháng đầu năm"), QStringLiteral("6 tháng cuối năm"),
                            QStringLiteral("Quý I"), QStringLiteral("Quý II"), QStringLiteral("Quý III"),
                            QStringLiteral("Quý IV")});
        // No period is chosen at the start; until one is, both the making and the deleting button
        // answer "no".
        m_period->setCurrentIndex(-1);
        m_period->show();
        m_yes->setText(QStringLiteral("Lập BC"));
        m_no->setText(QStringLiteral("Thôi"));
        m_ok->setText(QStringLiteral("Xoá BC"));
        // Yes and No are spaced 22 pixels to either side of OK, giving x = 82, 171 and 260, so the
        // three no longer overlap.
        m_yes->move(m_ok->x() - m_yes->width() - tw(330), m_yes->y());
        m_no->move(m_ok->x() + m_ok->width() + tw(330), m_no->y());
        m_yes->show();
        m_ok->show();
        m_no->show();
    } else if (sameKind(kind, "yesno")) {
        m_yes->show();
        m_no->show();
        m_ok->hide();
    } else if (sameKind(kind, "ok")) {
        m_ok->show();
        m_yes->hide();
        m_no->hide();
    }

    sizeToText();

    if (s.Noidungthongbao.left(kLeftPrefix.size()).compare(kLeftPrefix, Qt::CaseInsensitive) == 0) {
        m_label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        s.Noidungthongbao = s.Noidungthongbao.mid(kLeftPrefix.size());
    }
    m_label->setText(s.Noidungthongbao);
    // The scroll area does not resize its widget, so the label must be given the full height of
    // the final text itself.
    if (m_scroll)
        m_label->resize(m_label->width(), m_label->heightForWidth(m_label->width()));
    repaint();
    setNormalPointer();
    // With nothing saved, the first Ctrl+End shows the error detail.
    m_saved.clear();
    focusFirstButton();
}

// Enlarges the window step by step until the text fits above the buttons. Each round adds 2 to n:
// the first gives f = 1.2 and g = 1.1, a window of 393 by 221 pixels with the buttons at 180.
// Growth ends when the text fits, when the next width would pass the screen's, or when the height
// reaches six tenths of the screen's. On a screen 768 high that limit is 460, so the window stops
// at 478.
void FrmTbao::sizeToText()
{
    const QString text = app().Noidungthongbao;
    const int screenHeight = screen() ? screen()->geometry().height() : 768;
    const int screenWidth = (screen() ? screen()->availableGeometry().width() : 1024) - kFrameRoom / 4;
    int n = 0;
    for (;;) {
        m_label->setText(text);
        const int h = m_label->heightForWidth(m_label->width());
        m_label->resize(m_label->width(), h);
        const int room = m_ok->y() - tw(200);
        // The text is centred in the room above the buttons: with the buttons at 150 the room is
        // 137, and a text 17 high starts at 60.
        if (room > h) {
            m_label->move(m_label->x(), (room - h) / 2);
            return;
        }
        n += 2;
        const double f = 1.0 + n / 10.0;
        const double g = 1.0 + (n - 1) / 10.0;
        // A window as wide as the screen grows no further.
        const bool wide = tw(5355 * g) > screenWidth;
        if (!wide) {
            setFixedSize(tw(5355 * g), tw(2760 * f));
            m_label->resize(tw(4860 * g), m_label->height());
            m_no->move(tw(2790 * g), m_no->y());
            m_yes->move(tw(1440 * g), m_yes->y());
            m_ok->move(tw(2115 * g), m_ok->y());
            for (QPushButton *b : {m_no, m_yes, m_ok})
                b->move(b->x(), tw(2250 * f));
        }
        if (wide || !(screenHeight * 6 / 10 > height())) {
            // At the limit the text still shows whole: the buttons go below
            // it, and the window stays within the screen, where a text taller
            // than the room left scrolls.
            const int h2 = m_label->heightForWidth(m_label->width());
            m_label->resize(m_label->width(), h2);
            int top = m_label->y() + h2 + tw(200);
            if (top > m_ok->y()) {
                const int most = roomOnScreen();
                // Below the text come a gap of 13, the button of 22 and a margin of 20. If that
                // passes the limit, the buttons are fixed at the lowest place that fits and the
                // text scrolls in what is left: with 688 pixels allowed, the buttons stand at 646.
                if (top + m_ok->height() + tw(300) > most) {
                    top = most - m_ok->height() - tw(300);
                    scrollText(top - tw(200) - m_label->y());
                }
                for (QPushButton *b : {m_no, m_yes, m_ok})
                    b->move(b->x(), top);
                setFixedSize(width(), top + m_ok->height() + tw(300));
            }
            return;
        }
    }
}

// The height a window may have: the screen without its task bars, less 40 pixels for a frame.
int FrmTbao::roomOnScreen() const
{
    const int free = screen() ? screen()->availableGeometry().height() : 768;
    return free - kFrameRoom;
}

void FrmTbao::scrollText(int height)
{
    // The label moves into a frameless scrolling area of its place, as wide
    // as before, its lines wrapped beside the scroll bar.
    const QRect place(m_label->x(), m_label->y(), m_label->width(), qMax(height, tw(330)));
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("Label1cuon"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    // The keyboard stays with the buttons; eventFilter() passes Page Up and Page Down on to the
    // scroll bar.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_scroll->setWidgetResizable(false);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_scroll->setGeometry(place);
    // This makes the label a child of the scroll area, so its position no longer refers to the
    // window. The place had to be read before, and toggleErrorDetail() must not move the label
    // afterwards.
    m_scroll->setWidget(m_label);
    // The scroll bar is always shown, so its width is taken off before the lines are wrapped.
    const int w = place.width() - m_scroll->verticalScrollBar()->sizeHint().width();
    m_label->resize(w, m_label->heightForWidth(w));
    m_scroll->show();
}

// The order decides what Enter does: where Yes and No are shown, No has the focus. isHidden() is
// asked because the window is not on the screen yet, and isVisible() would be false for every
// control.
void FrmTbao::focusFirstButton()
{
    for (QWidget *w : {static_cast<QWidget *>(m_no), static_cast<QWidget *>(m_ok),
                       static_cast<QWidget *>(m_yes), static_cast<QWidget *>(m_period)}) {
        if (!w->isHidden()) {
            w->setFocus();
            return;
        }
    }
}

// The buttons' answers all pass here. They are stored before accept() ends the dialog, because
// present() reads them right after.
void FrmTbao::answerWith(const QString &answer)
{
    m_answered = true;
    m_answer = answer;
    app().Traloi = answer;
    accept();
}

void FrmTbao::onYes()
{
    if (sameKind(m_kind, "chonkybaocao")) {
        // The answer joins the action and the period, such as "lap Quý I"; onOk() builds "xoa Quý
        // I" in the same way.
        const QString period = m_period->currentText();
        answerWith(period.isEmpty() ? QStringLiteral("no") : QStringLiteral("lap ") + period);
    } else {
        answerWith(QStringLiteral("yes"));
    }
}

void FrmTbao::onOk()
{
    if (sameKind(m_kind, "chonkybaocao")) {
        const QString period = m_period->currentText();
        answerWith(period.isEmpty() ? QStringLiteral("no") : QStringLiteral("xoa ") + period);
    } else {
        answerWith(QStringLiteral("ok"));
    }
}

void FrmTbao::onNo()
{
    answerWith(QStringLiteral("no"));
}

// Switches between the message and the last error's number and description. A filled m_saved means
// that the detail is showing and holds the message to return to.
void FrmTbao::toggleErrorDetail()
{
    AppState &s = app();
    if (!m_saved.isEmpty()) {
        s.Noidungthongbao = m_saved;
        m_saved.clear();
    } else {
        m_saved = s.Noidungthongbao;
        s.Noidungthongbao = QStringLiteral("Lỗi ") + QString::number(lastErrorNumber())
                            + QStringLiteral(" (") + lastErrorDescription() + QStringLiteral(").");
    }
    const int len = int(s.Noidungthongbao.trimmed().size());
    // A longer text starts higher: 59 characters start at 850 twips (57 pixels), 60 at 700 (47),
    // and 240 or more at 200 (13).
    const int top = len < 60 ? 850 : len < 120 ? 700 : len < 180 ? 550 : len < 240 ? 400 : 200;
    if (!m_scroll)
        m_label->move(m_label->x(), tw(top));
    m_label->setText(s.Noidungthongbao);
    m_label->resize(m_label->width(), m_label->heightForWidth(m_label->width()));
    setNormalPointer();
    repaint();
}

bool FrmTbao::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyRelease) {
        auto *k = static_cast<QKeyEvent *>(event);
        // Ctrl+End is swallowed for all kinds but switches the text only in a one-button message.
        // Because the event stops here, keyReleaseEvent() does not switch it back; that handler
        // serves keys sent to the window itself.
        if (k->key() == Qt::Key_End && (k->modifiers() & Qt::ControlModifier)) {
            if (sameKind(m_kind, "ok"))
                toggleErrorDetail();
            return true;
        }
    }
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        escape();
        return true;
    }
    if (event->type() == QEvent::KeyPress && m_scroll) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_PageDown || key == Qt::Key_PageUp) {
            QScrollBar *bar = m_scroll->verticalScrollBar();
            bar->triggerAction(key == Qt::Key_PageDown ? QAbstractSlider::SliderPageStepAdd
                                                       : QAbstractSlider::SliderPageStepSub);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void FrmTbao::keyPressEvent(QKeyEvent *event)
{
    // QDialog would reject the dialog on Esc and so close a question without an answer.
    if (event->key() == Qt::Key_Escape) {
        escape();
        return;
    }
    QDialog::keyPressEvent(event);
}

void FrmTbao::escape()
{
    // Esc closes a message of one button; a question stays open until one
    // of its answers is chosen (no answer is the cancel), a notice stays.
    if (sameKind(m_kind, "ok"))
        onOk();
}

void FrmTbao::paintEvent(QPaintEvent *event)
{
    QDialog::paintEvent(event);
    // A frame of its own, also where no window manager draws one.
    QPainter p(this);
    p.setPen(QPen(palette().color(QPalette::Shadow), 2));
    // The pen is 2 pixels wide, so the rectangle is drawn 1 pixel inside the edge to keep the line
    // within the window.
    p.drawRect(rect().adjusted(1, 1, -1, -1));
}

void FrmTbao::keyReleaseEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_End && (event->modifiers() & Qt::ControlModifier)) {
        if (sameKind(m_kind, "ok"))
            toggleErrorDetail();
        return;
    }
    QDialog::keyReleaseEvent(event);
}

// Both accept() and closeNotice() end the window through here.
void FrmTbao::done(int result)
{
    m_yes->hide();
    m_ok->hide();
    m_no->hide();
    setNormalPointer();
    QDialog::done(result);
}

void FrmTbao::changeEvent(QEvent *event)
{
    // Minimised by the window manager, it comes straight back: a question
    // hidden from the user would hold the whole program.
    if (event->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMinimized))
        QTimer::singleShot(0, this, [this] {
            if (!(windowState() & Qt::WindowMinimized))
                return;
            setWindowState(windowState() & ~Qt::WindowMinimized);
            show();
            raise();
            activateWindow();
        });
    QDialog::changeEvent(event);
}

void FrmTbao::closeEvent(QCloseEvent *event)
{
    // A notice is closed by the program only, a question by one of its answers.
    if (!sameKind(m_kind, "ok")) {
        event->ignore();
        return;
    }
    // A one-button message closed this way has no answer recorded, so present() returns the
    // earlier one.
    QDialog::closeEvent(event);
}

QString FrmTbao::present(const QString &text, const QString &kind)
{
    // A notice still standing goes before any further message.
    closeNotice();
    // Kept because answerWith() overwrites Traloi; it is what a notice or an unanswered message
    // returns.
    const QString previous = app().Traloi;
    if (isModalKind(kind)) {
        FrmTbao dlg(ownerForModal());
        dlg.prepare(text, kind);
        dlg.centreOnScreen();
        execKeepingKeyboard(dlg);
        return dlg.answered() ? dlg.answer() : previous;
    }
    // The keyboard's place is noted before the notice appears; closeNotice() gives it back.
    s_noticeReturn = KeyboardReturn::now(mainWindow());
    s_notice = new FrmTbao(mainWindow());
    s_notice->setAttribute(Qt::WA_DeleteOnClose);
    s_notice->prepare(text, kind);
    s_notice->centreOnScreen();
    s_notice->setModal(false);
    s_notice->show();
    s_notice->raise();
    s_notice->repaint();
    // The caller works on without returning to the event loop, so pending events run here to get
    // the notice drawn. Other waiting events are handled too.
    QCoreApplication::processEvents();
    return previous;
}

void FrmTbao::centreOnScreen()
{
    const QScreen *sc = screen();
    if (!sc)
        return;
    QPoint at = sc->geometry().center() - rect().center();
    const QRect free = sc->availableGeometry();
    // Keeps a tall window within the free height: on a 768 screen with 728 free, a window of 688
    // would be centred at 40 but is moved up to 0. The top edge wins if both limits cannot be met.
    at.setY(qMax(free.top(), qMin(at.y(), free.top() + roomOnScreen() - height())));
    move(at);
}

void FrmTbao::closeNotice()
{
    if (s_notice) {
        FrmTbao *n = s_notice;
        // Cleared first, so that a call arriving while done() runs finds no notice. The window is
        // then deleted at once, without waiting for the event loop.
        s_notice = nullptr;
        n->done(QDialog::Accepted);
        delete n;
        s_noticeReturn.restore();
    }
}

FrmTbao *FrmTbao::notice()
{
    return s_notice;
}

// Replaces the text of a standing notice, for instance to show progress, and does nothing without
// one. The size stays as prepare() set it for the first text.
void FrmTbao::setNoticeText(const QString &text)
{
    if (!s_notice)
        return;
    s_notice->m_label->setText(text);
    s_notice->m_label->repaint();
    QCoreApplication::processEvents();
}

// Hands over plain static functions, so no FrmTbao has to exist until a message is shown.
void FrmTbao::install()
{
    setMessagePresenter(&FrmTbao::present);
    setNoticeCloser(&FrmTbao::closeNotice);
}
