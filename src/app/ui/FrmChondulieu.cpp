/*
 * A work window with three uses, picked by a mode string: choosing the finance data file,
 * restoring a file from a saved copy, or showing a frame filled by a loader registered from
 * elsewhere. open() stores the mode in a static member before it creates the window, because the
 * constructor reads it to decide which panel to show. It also raises the application's open-dialog
 * flag, which unload() lowers again. The choice is carried out by Chondulieu and the restore by
 * Khoiphucfile; after either, the window closes only on success and otherwise stays for another
 * try.
 */
#include "app/ui/FrmChondulieu.h"

#include "app/BackupCopies.h"
#include "app/DataSetChoice.h"
#include "app/RestoreFile.h"
#include "app/SettingsFiles.h"
#include "app/ui/FrmLogin.h"
#include "common/ui/FileChooser.h"
#include "common/ui/MousePointer.h"
#include "common/ui/WorkArea.h"
#include "session/AppState.h"
#include "session/MainFrame.h"
#include "session/Thongbao.h"

#include <QCloseEvent>
#include <QDir>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QPushButton>

namespace {
const QString kFindFileTitle = QStringLiteral("Chọn file dữ liệu tài chính *.MDB");

int tw(int twips)
{
    // Fifteen twips make one pixel at 96 dots per inch, and the remainder is dropped: 9165 gives
    // 611 and 2950 gives 196.
    return twips / 15;
}

FrmChondulieu::ModeLoader &replacementLoader()
{
    // One loader for the whole program, built at first use so that it can be registered during
    // start-up.
    static FrmChondulieu::ModeLoader loader;
    return loader;
}

QLabel *caption(const QString &text, QWidget *parent, int left, int top, int width)
{
    auto *l = new QLabel(text, parent);
    // The height is fixed at one line, 19 pixels; a text that wraps has to be resized by its
    // caller, as the hint in buildChoice is.
    l->setGeometry(tw(left), tw(top), tw(width), tw(285));
    return l;
}

QString restoreFilter(const QString &mode)
{
    // Only the end of the mode counts: "khoiphucdulieuHT" gets the HT filter, and an ending not
    // listed gets the VTTS one. The parts are joined with ";;", where onRestoreFindFile splits
    // them.
    if (mode.endsWith(QLatin1String("HT"), Qt::CaseInsensitive))
        return QStringLiteral("File HT*.MDB (HT*.*);;All (*.*)");
    if (mode.endsWith(QLatin1String("TCCD"), Qt::CaseInsensitive))
        return QStringLiteral("File TCCD*.MDB (TCCD*.*);;All (*.*)");
    return QStringLiteral("File VTTS.MDB (VTTS*.*);;All (*.*)");
}
} // namespace

FrmChondulieu::FrmChondulieu(const QString &title, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmchondulieu"));
    // The window deletes itself when closed, so the pointer open() returns must not be used after
    // that.
    setAttribute(Qt::WA_DeleteOnClose);
    // Copied because the static member changes with the next open(), while this window still needs
    // its own mode when it restores.
    m_mode = Chedochondulieu;
    // Controls stand at fixed places: the window never shrinks below them.
    setMinimumSize(tw(9165), tw(5130));
    resize(minimumSize());

    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("lbltieude"));
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setGeometry(tw(120), tw(120), tw(8900), tw(360));
    QFont big = m_title->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() + 2);
    m_title->setFont(big);

    // Both panels are built hidden in every mode: the end of the constructor and resizeEvent use
    // their controls whichever one is shown.
    buildChoice();
    buildRestore();
    m_frame1 = new QFrame(this);
    m_frame1->setObjectName(QStringLiteral("Frame1"));
    m_frame1->hide();

    if (m_mode.compare(QLatin1String("chonfiledulieu"), Qt::CaseInsensitive) == 0) {
        setWindowTitle(QStringLiteral("Chọn file dữ liệu tài chính"));
        m_title->setText(QStringLiteral("Chọn file dữ liệu tài chính"));
        m_choice->show();
        m_current->setText(app().FileTCCD);
        NapDsachfiledadung();
    } else if (m_mode.startsWith(QLatin1String("khoiphucdulieu"), Qt::CaseInsensitive)) {
        loadRestoreMode(title);
    } else {
        setWindowTitle(QStringLiteral("Thay thế nội dung tham khảo đã dùng"));
        m_title->setText(QStringLiteral("Thay thế nội dung tham khảo đã dùng"));
        m_frame1->setGeometry(tw(120), tw(550), width() - tw(240), height() - tw(670));
        m_frame1->show();
        // Without a registered loader the frame stays empty.
        if (replacementLoader())
            replacementLoader()(*this);
    }
    m_chosen->clear();
    // Clearing a field that is already empty sends no textChanged, so the button has to be
    // disabled here as well.
    m_accept->setEnabled(false);
}

FrmChondulieu::~FrmChondulieu()
{
    unload();
}

void FrmChondulieu::unload()
{
    // Runs on the close event and again on destruction, so each step must bear being repeated. The
    // destructor covers a window that is deleted without having been closed.
    setMainToolbarEnabled(true);
    app().Dangmohopthoai = false;
    refreshMainWindow();
}

void FrmChondulieu::closeEvent(QCloseEvent *event)
{
    unload();
    QWidget::closeEvent(event);
}

void FrmChondulieu::buildChoice()
{
    m_choice = new QWidget(this);
    m_choice->setGeometry(0, tw(500), tw(9165), tw(4600));
    m_choice->hide();

    caption(QStringLiteral("Tên file đang dùng"), m_choice, 240, 60, 3000);
    m_current = new QLineEdit(m_choice);
    m_current->setObjectName(QStringLiteral("filedangdung"));
    m_current->setReadOnly(true);
    m_current->setGeometry(tw(240), tw(360), tw(8600), tw(345));

    caption(QStringLiteral("Danh sách các file đã dùng trước đây"), m_choice, 240, 800, 5000);
    m_used = new QListWidget(m_choice);
    m_used->setObjectName(QStringLiteral("List1"));
    connect(m_used, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem *item) { m_chosen->setText(item->text()); });

    // The hint takes the lines it needs below the list.
    auto *hint = caption(QStringLiteral("Bấm đúp vào tên file trong danh sách trên để chọn, hoặc bấm nút "
                                        "'Tìm file mới' để tìm file dữ liệu khác."),
                         m_choice, 240, 0, 8600);
    hint->setObjectName(QStringLiteral("lblhuongdan"));
    hint->setWordWrap(true);
    // The hint grows upwards from a fixed bottom edge and the list gets what is left. With a hint
    // of 19 pixels its top is 196 - 19 = 177, and the list is 177 - 4 - 73 = 100 pixels high.
    const int hintHeight = qMax(tw(285), hint->heightForWidth(hint->width()));
    const int hintTop = tw(2950) - hintHeight;
    hint->move(tw(240), hintTop);
    hint->resize(hint->width(), hintHeight);
    m_used->setGeometry(tw(240), tw(1100), tw(8600), hintTop - tw(60) - tw(1100));

    caption(QStringLiteral("Tên file được chọn"), m_choice, 240, 3000, 3000);
    m_chosen = new QLineEdit(m_choice);
    m_chosen->setObjectName(QStringLiteral("filechon"));
    m_chosen->setGeometry(tw(240), tw(3300), tw(8600), tw(345));
    // The handler uses m_accept, which is created further down, so the text must not be set before
    // then. Text of blanks alone keeps the button disabled.
    connect(m_chosen, &QLineEdit::textChanged, this,
            [this](const QString &t) { m_accept->setEnabled(!t.trimmed().isEmpty()); });

    auto *find = new QPushButton(QStringLiteral("&Tìm file mới"), m_choice);
    find->setObjectName(QStringLiteral("cmdchon"));
    find->setGeometry(tw(1200), tw(3900), tw(1800), tw(420));
    connect(find, &QPushButton::clicked, this, &FrmChondulieu::onFindFile);
    m_accept = new QPushButton(QStringLiteral("&Chấp nhận"), m_choice);
    m_accept->setObjectName(QStringLiteral("cmdchapnhan"));
    m_accept->setGeometry(tw(3700), tw(3900), tw(1800), tw(420));
    connect(m_accept, &QPushButton::clicked, this, &FrmChondulieu::onAccept);
    auto *cancel = new QPushButton(QStringLiteral("&Không chọn"), m_choice);
    cancel->setObjectName(QStringLiteral("cmdhuychon"));
    cancel->setGeometry(tw(6200), tw(3900), tw(1800), tw(420));
    connect(cancel, &QPushButton::clicked, this, &FrmChondulieu::closeWindow);

    // Must stay last: only controls that already exist are found, and one added later would let
    // Enter and Escape through.
    for (QWidget *w : m_choice->findChildren<QWidget *>())
        w->installEventFilter(this);
}

void FrmChondulieu::buildRestore()
{
    m_frame2 = new QFrame(this);
    m_frame2->setObjectName(QStringLiteral("Frame2"));
    m_frame2->setFrameShape(QFrame::StyledPanel);
    m_frame2->hide();

    m_copies = new QListWidget(m_frame2);
    m_copies->setObjectName(QStringLiteral("Listkhoiphuc"));
    connect(m_copies, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { m_copyChosen->setText(item->text()); });
    // From the keyboard: the arrows select a line as a click does, Enter
    // takes the line the cursor stands on.
    connect(m_copies, &QListWidget::itemSelectionChanged, this, [this] {
        // The selection is also reported when it becomes empty; the chosen text is then kept.
        const QList<QListWidgetItem *> chosen = m_copies->selectedItems();
        if (!chosen.isEmpty())
            m_copyChosen->setText(chosen.first()->text());
    });
    m_copies->installEventFilter(this);
    caption(QStringLiteral("File được chọn:"), m_frame2, 300, 2500, 1500);
    m_copyChosen = new QLineEdit(m_frame2);
    m_copyChosen->setObjectName(QStringLiteral("Txttenfileluuduocchon"));

    auto *other = new QPushButton(QStringLiteral("Chọn &File khác"), m_frame2);
    other->setObjectName(QStringLiteral("Cmdchonfilekhac"));
    connect(other, &QPushButton::clicked, this, &FrmChondulieu::onRestoreFindFile);
    auto *restore = new QPushButton(QStringLiteral("Khôi &phục"), m_frame2);
    restore->setObjectName(QStringLiteral("Cmdkhoiphuc"));
    connect(restore, &QPushButton::clicked, this, &FrmChondulieu::onRestore);
    auto *cancel = new QPushButton(QStringLiteral("&Không khôi phục"), m_frame2);
    cancel->setObjectName(QStringLiteral("Cmdhuykhoiphuc"));
    connect(cancel, &QPushButton::clicked, this, &FrmChondulieu::closeWindow);
    other->setGeometry(tw(600), tw(3200), tw(1800), tw(420));
    restore->setGeometry(tw(3000), tw(3200), tw(1800), tw(420));
    cancel->setGeometry(tw(5400), tw(3200), tw(1800), tw(420));
}

void FrmChondulieu::loadRestoreMode(const QString &title)
{
    setWindowTitle(title);
    m_title->setText(title);
    // Fills the work area less two pixels each way, though not below the minimum size.
    if (QMdiArea *area = workArea())
        resize(area->viewport()->size() - QSize(tw(30), tw(30)));
    // Has to follow the resize, since the frame takes its width from the window.
    layoutRestoreFrame();
    m_frame2->show();
    m_copies->setFocus();

    Timbansaoluu();
    m_copies->clear();
    // The mode leads to the restore target, whose row selects the lines to list.
    m_copies->addItems(restoreListLines(restoreTargetFor(m_mode).row));
}

void FrmChondulieu::layoutRestoreFrame()
{
    // The order matters: the list is measured from the frame and the field from the list. For a
    // window 611 wide the frame is 591 and the list 551, ending at 570, which leaves the field 570
    // - 16 - 126 = 428.
    m_frame2->setGeometry(tw(120), tw(550), width() - tw(300), tw(3900));
    m_copies->setGeometry(tw(300), tw(240), m_frame2->width() - tw(600), tw(2100));
    m_copyChosen->setGeometry(tw(1900), tw(2460), m_copies->geometry().right() - tw(240) - tw(1900), tw(345));
}

void FrmChondulieu::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The title and the restore frame follow the window's width.
    if (m_title)
        m_title->resize(qMax(tw(8900), width() - tw(240)), m_title->height());
    if (m_copyChosen)
        layoutRestoreFrame();
}

void FrmChondulieu::NapDsachfiledadung()
{
    m_used->addItems(readRecentFiles());
}

void FrmChondulieu::onFindFile()
{
    FileChoice choice;
    choice.title = kFindFileTitle;
    choice.folder = app().Thumucdata;
    choice.filters = {QStringLiteral("File *.MDB (*.MDB *.mdb)"), QStringLiteral("Tất cả các file (*)")};
    const QString path = chooseFile(this, choice);
    repaint();
    // Taken over as it comes: an empty path empties the field, and the textChanged handler then
    // disables the accept button.
    m_chosen->setText(path);
}

void FrmChondulieu::onAccept()
{
    setNormalPointer();
    // A copy of the text, because the message at the end still needs it after the window has been
    // closed.
    const QString chosen = m_chosen->text();
    QStringList recent;
    // The list on screen is passed on as the recent files, in the order shown.
    for (int i = 0; i < m_used->count(); ++i)
        recent << m_used->item(i)->text();
    setHourglass();
    // The login runs from inside Chondulieu, so the callback first takes away the hourglass set
    // for the work around it.
    const DataSetChoiceResult result = Chondulieu(chosen, recent, [this] {
        setNormalPointer();
        FrmLogin::runUserLogin(window());
        repaint();
    });
    setNormalPointer();
    // A refused file that is the one in use already is cleared from the field, which also disables
    // the accept button. Other refused names stay so that the user can correct them.
    if (result == DataSetChoiceResult::Refused
        && chosen.compare(app().FileTCCD, Qt::CaseInsensitive) == 0)
        m_chosen->clear();
    if (result != DataSetChoiceResult::Accepted)
        return;
    app().Dangmohopthoai = false;
    closeWindow();
    Hienthongbao(QStringLiteral("Đã sử dụng file dữ liệu ") + QStringLiteral("\r\n") + chosen, QStringLiteral("ok"));
}

void FrmChondulieu::onRestoreFindFile()
{
    FileChoice choice;
    choice.title = kFindFileTitle;
    choice.folder = backupStartFolder();
    choice.filters = restoreFilter(m_mode).split(QStringLiteral(";;"));
    const QString path = chooseFile(this, choice);
    m_copyChosen->setText(path);
}

void FrmChondulieu::onRestore()
{
    // Any other result leaves the window open with the chosen name in place.
    if (Khoiphucfile(m_mode, m_copyChosen->text()) == RestoreResult::Restored)
        closeWindow();
}

void FrmChondulieu::closeWindow()
{
    closeWorkWindow(this);
}

bool FrmChondulieu::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // In the list of copies only Enter is handled here; the arrows and Escape go on to the
        // list.
        if (watched == m_copies) {
            if (key != Qt::Key_Return && key != Qt::Key_Enter)
                return false;
            if (QListWidgetItem *item = m_copies->currentItem()) {
                // Selecting fills the field only if the selection changes. The text is set again
                // for a line that was selected already, since the field may hold another name by
                // now.
                item->setSelected(true);
                m_copyChosen->setText(item->text());
            }
            return true;
        }
        // For the controls of the choice panel Enter and Escape are swallowed, so neither key
        // presses a button there.
        if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter)
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

FrmChondulieu *FrmChondulieu::open(const QString &mode, const QString &title)
{
    // Set before the constructor runs, which reads the mode from here.
    Chedochondulieu = mode;
    app().Dangmohopthoai = true;
    auto *w = new FrmChondulieu(title);
    showWorkWindow(w, mode.compare(QLatin1String("chonfiledulieu"), Qt::CaseInsensitive) == 0
                          ? WorkWindowPlace::Centred
                          : WorkWindowPlace::TopLeft);
    return w;
}

QString FrmChondulieu::Chedochondulieu;

void FrmChondulieu::setReplacementModeLoader(ModeLoader loader)
{
    // Register the loader before a window opens in that mode: the constructor calls it once and
    // does not come back to it.
    replacementLoader() = std::move(loader);
}
