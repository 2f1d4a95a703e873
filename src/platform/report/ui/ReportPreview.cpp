#include "platform/report/ui/ReportPreview.h"

#include "platform/report/ReportControl.h"
#include "platform/report/ReportPainter.h"
#include "platform/report/ui/ReportPageView.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QScrollArea>
#include <QShortcut>
#include <QSpinBox>
#include <QSplitter>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// A modal window on the screen takes every key and click from a window that
// is not its own: the preview opened from it belongs to it, so it opens in
// front of it and takes input while it waits. A preview of a modeless window
// belongs to the window in use (a preview's own owner when a preview is in
// use), else to the main window. The window manager keeps a preview in front
// of its owner.
QWidget *previewOwner()
{
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    QWidget *active = QApplication::activeWindow();
    if (auto *preview = qobject_cast<ReportPreview *>(active))
        active = preview->parentWidget() ? preview->parentWidget()->window() : nullptr;
    if (active)
        return active;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow *>(w) && w->isVisible())
            return w;
    return nullptr;
}

QPointer<ReportPreview> &tellingPreview()
{
    static QPointer<ReportPreview> p;
    return p;
}

int s_opened = 0;
} // namespace

void ReportPreview::install()
{
    ReportControl::setPreviewOpener([](const report::PageModel &pages, int left, int top) {
        auto *w = new ReportPreview(pages, previewOwner());
        // Placed as asked, but never past the screen's right edge: the
        // buttons at the right end stay in reach.
        if (const QScreen *screen = w->screen()) {
            const QRect room = screen->availableGeometry();
            left = std::clamp(left, room.left(), std::max(room.left(), room.right() + 1 - w->width()));
        }
        w->move(left, top);
        w->show();
        w->raise();
        w->activateWindow();
    });
}

ReportPreview::ReportPreview(const report::PageModel &model, QWidget *parent)
    // A dialog-type window: the window manager sees it as its owner's own
    // (transient) window and keeps it in front of it.
    : QWidget(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                          | Qt::WindowCloseButtonHint),
      m_model(model), m_opened(++s_opened)
{
    // The keyboard goes back where it was when the preview closes; a preview
    // opened while another has it (a report of several volumes) gives it
    // back where that one does.
    m_returnControl = QApplication::focusWidget();
    m_returnWindow = m_returnControl ? m_returnControl->window() : QApplication::activeWindow();
    if (!m_returnWindow)
        m_returnWindow = parent ? parent->window() : nullptr;
    if (const auto *other = qobject_cast<const ReportPreview *>(m_returnWindow.data())) {
        m_returnWindow = other->m_returnWindow;
        m_returnControl = other->m_returnControl;
    }
    setObjectName(QStringLiteral("frmReportPreview"));
    setAttribute(Qt::WA_DeleteOnClose);
    if (parent)
        parent->window()->installEventFilter(this);
    setWindowTitle(m_model.title);

    auto button = [this](const QString &name, const QString &text, auto slot) {
        auto *b = new QToolButton(this);
        b->setObjectName(name);
        b->setText(text);
        b->setAutoRaise(true);
        connect(b, &QToolButton::clicked, this, slot);
        return b;
    };
    auto *bar = new QHBoxLayout;
    bar->addWidget(button(QStringLiteral("cmdFirst"), QStringLiteral("|<"), &ReportPreview::firstPage));
    bar->addWidget(button(QStringLiteral("cmdPrevious"), QStringLiteral("<"), &ReportPreview::previousPage));
    m_pageBox = new QSpinBox(this);
    m_pageBox->setObjectName(QStringLiteral("txtPage"));
    m_pageBox->setRange(1, std::max(1, m_model.pageCount()));
    bar->addWidget(m_pageBox);
    m_pageCount = new QLabel(QStringLiteral("/ %1").arg(m_model.pageCount()), this);
    m_pageCount->setObjectName(QStringLiteral("lblPageCount"));
    bar->addWidget(m_pageCount);
    bar->addWidget(button(QStringLiteral("cmdNext"), QStringLiteral(">"), &ReportPreview::nextPage));
    bar->addWidget(button(QStringLiteral("cmdLast"), QStringLiteral(">|"), &ReportPreview::lastPage));
    m_zoomBox = new QComboBox(this);
    m_zoomBox->setObjectName(QStringLiteral("cboZoom"));
    for (int z : {50, 75, 100, 125, 150, 200})
        m_zoomBox->addItem(QStringLiteral("%1%").arg(z), z / 100.0);
    m_zoomBox->setCurrentIndex(2);
    bar->addWidget(m_zoomBox);
    bar->addStretch();
    bar->addWidget(button(QStringLiteral("cmdPrint"), QStringLiteral("&In..."), &ReportPreview::print));
    bar->addWidget(button(QStringLiteral("cmdExport"), QStringLiteral("&Xuất PDF..."), &ReportPreview::exportWithDialog));
    bar->addWidget(button(QStringLiteral("cmdClose"), QStringLiteral("Đó&ng"), &QWidget::close));

    m_view = new ReportPageView(&m_model, this);
    m_view->setObjectName(QStringLiteral("pageView"));
    m_scroll = new QScrollArea(this);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_scroll->setAlignment(Qt::AlignHCenter);
    m_scroll->setWidget(m_view);
    m_groups = new QTreeWidget(this);
    m_groups->setObjectName(QStringLiteral("treeGroups"));
    m_groups->setHeaderHidden(true);
    auto *split = new QSplitter(this);
    split->addWidget(m_groups);
    split->addWidget(m_scroll);
    split->setStretchFactor(1, 1);
    buildGroupTree();
    m_groups->setVisible(m_model.groupTree);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(bar);
    layout->addWidget(split, 1);

    connect(m_pageBox, &QSpinBox::valueChanged, this, [this](int v) { setPage(v - 1); });
    connect(m_zoomBox, &QComboBox::currentIndexChanged, this,
            [this](int i) { setZoom(m_zoomBox->itemData(i).toDouble()); });
    connect(m_groups, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem *item) { setPage(item->data(0, Qt::UserRole).toInt()); });
    new QShortcut(QKeySequence(Qt::Key_PageDown), this, this, &ReportPreview::nextPage);
    new QShortcut(QKeySequence(Qt::Key_PageUp), this, this, &ReportPreview::previousPage);
    new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Home), this, this, &ReportPreview::firstPage);
    new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_End), this, this, &ReportPreview::lastPage);
    new QShortcut(QKeySequence(Qt::Key_Escape), this, this, &QWidget::close);
    // The keyboard starts on the page: the arrows scroll it and the page keys
    // turn the pages; the page-number box takes them only when chosen.
    m_scroll->setFocusPolicy(Qt::StrongFocus);
    m_scroll->setFocus();
    int width = m_view->sizeHint().width() + (m_model.groupTree ? 260 : 60);
    if (const QScreen *s = screen())
        width = std::min(width, s->availableGeometry().width());
    resize(width, 760);
}

void ReportPreview::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    if (!event->isAccepted())
        return;
    // Only the window that has the keyboard gives it back: a preview closed
    // while another window was in use leaves that window as it is.
    QWidget *window = m_returnWindow;
    const QWidget *active = QApplication::activeWindow();
    if (active && active != this)
        return;
    // Another preview of the same print comes to the front; the keyboard
    // goes back only when the last one closes.
    if (ReportPreview *next = nextOfTheSamePrint()) {
        next->raise();
        next->activateWindow();
        return;
    }
    if (!window || window == this || !window->isVisible())
        return;
    if (m_returnControl && m_returnControl->window() == window && m_returnControl->isVisible()
        && m_returnControl->isEnabled())
        m_returnControl->setFocus(Qt::ActiveWindowFocusReason);
    window->activateWindow();
}

bool ReportPreview::eventFilter(QObject *watched, QEvent *event)
{
    // The owner made active (a click on it): the window manager may stack it
    // over its previews (a modal owner is raised with its own owner), so its
    // previews come back in front of it, in the order they were opened. The
    // latest one does it for all.
    if (event->type() == QEvent::WindowActivate && isVisible() && parentWidget()
        && watched == parentWidget()->window()) {
        QList<ReportPreview *> own;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *p = qobject_cast<ReportPreview *>(w);
                p && p->isVisible() && p->parentWidget() && p->parentWidget()->window() == watched)
                own << p;
        std::sort(own.begin(), own.end(),
                  [](const ReportPreview *a, const ReportPreview *b) { return a->m_opened < b->m_opened; });
        // The window manager's own restack may come after the activation
        // when the machine is busy: raised again a few times within a second.
        if (own.constLast() == this)
            for (int after : {0, 150, 500, 1200})
                QTimer::singleShot(after, this, [own = QList<QPointer<ReportPreview>>(own.begin(), own.end())] {
                    for (const QPointer<ReportPreview> &p : own)
                        if (p && p->isVisible())
                            p->raise();
                });
    }
    return QWidget::eventFilter(watched, event);
}

ReportPreview *ReportPreview::nextOfTheSamePrint() const
{
    ReportPreview *next = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        auto *p = qobject_cast<ReportPreview *>(w);
        if (p && p != this && p->isVisible() && p->m_returnWindow == m_returnWindow
            && (!next || p->m_opened > next->m_opened))
            next = p;
    }
    return next;
}

void ReportPreview::tell(const QString &text)
{
    const QPointer<ReportPreview> before = tellingPreview();
    tellingPreview() = this;
    ReportControl::tellUser(text);
    tellingPreview() = before;
}

QWidget *ReportPreview::telling()
{
    ReportPreview *p = tellingPreview();
    return p && p->isVisible() ? p : nullptr;
}

void ReportPreview::buildGroupTree()
{
    QVector<QTreeWidgetItem *> parents;
    for (const report::GroupMark &g : std::as_const(m_model.groups)) {
        parents.resize(g.level - 1);
        QTreeWidgetItem *item = parents.isEmpty() || !parents.last()
                                    ? new QTreeWidgetItem(m_groups)
                                    : new QTreeWidgetItem(parents.last());
        item->setText(0, g.value);
        item->setData(0, Qt::UserRole, g.page);
        parents.append(item);
    }
}

int ReportPreview::page() const
{
    return m_view->page();
}

void ReportPreview::setPage(int page)
{
    page = std::clamp(page, 0, std::max(0, m_model.pageCount() - 1));
    m_view->setPage(page);
    const QSignalBlocker block(m_pageBox);
    m_pageBox->setValue(page + 1);
    m_scroll->ensureVisible(0, 0);
}

double ReportPreview::zoom() const
{
    return m_view->zoom();
}

void ReportPreview::setZoom(double zoom)
{
    m_view->setZoom(std::clamp(zoom, 0.1, 8.0));
}

bool ReportPreview::exportPdf(const QString &path)
{
    QString why;
    if (report::writePdf(m_model, path, &why))
        return true;
    tell(why);
    return false;
}

void ReportPreview::exportWithDialog()
{
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Xuất PDF"), m_model.title + QStringLiteral(".pdf"),
                                                      QStringLiteral("PDF (*.pdf)"));
    if (!path.isEmpty())
        exportPdf(path);
}

bool ReportPreview::printTo(QPrinter &printer)
{
    int from = 1, to = m_model.pageCount();
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        from = std::max(1, printer.fromPage());
        to = std::min(to, printer.toPage() > 0 ? printer.toPage() : to);
    }
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
        // Printed to a file: written whole, or told as not written.
        QString why;
        if (report::writePdf(m_model, printer.outputFileName(), &why, from - 1, to - 1))
            return true;
        tell(why);
        return false;
    }
    QPainter painter;
    if (!painter.begin(&printer)) {
        tell(QStringLiteral("Không in được: máy in không sẵn sàng."));
        return false;
    }
    const double dotsPerMm = printer.resolution() / 25.4;
    for (int p = from; p <= to; ++p) {
        if (p > from)
            printer.newPage();
        report::drawPage(painter, m_model, p - 1, QPointF(0, 0), dotsPerMm);
    }
    if (painter.end())
        return true;
    tell(QStringLiteral("Không in hết được báo cáo: máy in báo lỗi."));
    return false;
}

void ReportPreview::print()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setFullPage(true);
    printer.setPageLayout(QPageLayout(QPageSize(m_model.paper), m_model.orientation, QMarginsF(0, 0, 0, 0)));
    printer.setDocName(m_model.title);
    printer.setFromTo(1, m_model.pageCount());
    QPrintDialog dialog(&printer, this);
    dialog.setMinMax(1, m_model.pageCount());
    if (dialog.exec() == QDialog::Accepted)
        printTo(printer);
}
