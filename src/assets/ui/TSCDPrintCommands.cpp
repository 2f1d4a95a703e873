/*
 * Adds a margin box to the asset window's command bar and prints one asset's card or the list on
 * show into preview windows. Each button notes the previews already open, runs its print, then has
 * listAfterPreviews watch the ones that are new. The print paths share m_report, so each report
 * must be set up and run before the next one is set up.
 */
#include "assets/ui/TSCDPrintCommands.h"

#include "assets/print/AssetBookPrint.h"
#include "assets/print/AssetCardPrint.h"
#include "assets/ui/FrmTSCD.h"
#include "assets/ui/TSCDCommandBar.h"
#include "assets/ui/TSCDDepreciationView.h"
#include "assets/ui/TSCDListFilter.h"
#include "books/Inso.h"
#include "common/ui/MousePointer.h"
#include "platform/report/ReportRun.h"
#include "session/AppState.h"
#include "session/Thongbao.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <memory>

namespace {
// Previews are found by object name among the top-level widgets, so those opened from other
// windows are in the list too; hidden ones are left out.
QList<QWidget *> openPreviews()
{
    QList<QWidget *> open;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("frmReportPreview") && w->isVisible())
            open << w;
    return open;
}
} // namespace

TSCDPrintCommands::TSCDPrintCommands(FrmTSCD *window) : QObject(window), m_window(window)
{
    // The command bar must already exist when this object is built; label and box become its
    // children, so it also deletes them.
    TSCDCommandBar *bar = window->commands();
    auto *label = new QLabel(QStringLiteral("Đặt lề (mm)"), bar);
    m_margin = new QLineEdit(QStringLiteral("10"), bar);
    m_margin->setObjectName(QStringLiteral("Txtmargin"));
    m_margin->setMaxLength(2);
    m_margin->setFixedWidth(m_margin->fontMetrics().horizontalAdvance(QStringLiteral("000")) + 12);
    if (auto *row = qobject_cast<QHBoxLayout *>(bar->layout())) {
        row->addWidget(label);
        row->addWidget(m_margin);
    }
    connect(m_margin, &QLineEdit::editingFinished, this, &TSCDPrintCommands::correctMargin);
    bar->setCommand(QStringLiteral("Cmdin"), [this] { Cmdin_Click(); });
    bar->setCommand(QStringLiteral("Cmdindanhmuc"), [this] { Cmdindanhmuc_Click(); });
}

void TSCDPrintCommands::correctMargin()
{
    bool ok = false;
    const double v = m_margin->text().trimmed().toDouble(&ok);
    // Empty or unreadable text, 0 and negatives become 10; 45 becomes 30; 5 stays as typed.
    if (!ok || v <= 0)
        m_margin->setText(QStringLiteral("10"));
    else if (v > 30)
        m_margin->setText(QStringLiteral("30"));
}

void TSCDPrintCommands::listAfterPreviews(const QList<QWidget *> &before)
{
    // Once the last of the previews this command opened is closed, the
    // keyboard goes back to the list of the window.
    auto left = std::make_shared<int>(0);
    for (QWidget *preview : openPreviews()) {
        if (before.contains(preview))
            continue;
        // The handlers share the count: with three new previews it goes 3, 2, 1, 0, and only the
        // last one destroyed moves the focus.
        ++*left;
        connect(preview, &QObject::destroyed, this, [this, left] {
            if (--*left > 0 || !m_window->isVisible())
                return;
            // The mode is read when the last preview goes, not when printing began, so the focus
            // goes to the grid in use by then.
            const char *name = m_window->context().depreciationMode() ? "DBGridhaomon" : "DBGrid1";
            if (auto *list = m_window->findChild<QWidget *>(QLatin1String(name)); list && list->isEnabled()) {
                list->activateWindow();
                list->setFocus(Qt::OtherFocusReason);
            }
        });
    }
}

void TSCDPrintCommands::Cmdin_Click()
{
    // Taken before printing: afterwards a new preview could not be told from one already open.
    const QList<QWidget *> before = openPreviews();
    printCard();
    listAfterPreviews(before);
}

void TSCDPrintCommands::Cmdindanhmuc_Click()
{
    const QList<QWidget *> before = openPreviews();
    printList();
    listAfterPreviews(before);
}

void TSCDPrintCommands::printCard()
{
    AssetList &list = m_window->list();
    // With no asset listed there is nothing to print.
    if (list.count() == 0)
        return;
    AppState &s = app();
    const qint64 id = list.currentId();
    QString error;
    const QVariantMap card = readAssetCard(s.DulieuVTTS, id, &error);
    // Tested before the empty card, so that a failed read is not told as a deleted asset.
    if (!error.isEmpty()) {
        Hienthongbao(QStringLiteral("Gặp lỗi khi truy cập dữ liệu:") + error, QStringLiteral("ok"));
        return;
    }
    if (card.isEmpty()) {
        // Deleted on another machine since the list was read.
        Hienthongbao(QStringLiteral("Tài sản này không còn trong dữ liệu (có thể đã bị xoá trên máy khác)."),
                     QStringLiteral("ok"));
        return;
    }
    const ThongtinIn tt = Docthongtinin();
    // The card report takes the fields read above, while repairs and transfers are set up from the
    // asset's id alone.
    setAssetCardReport(m_report, s.DulieuVTTS, card, tt, marginFromText(m_margin->text()));
    run();
    setAssetRepairsReport(m_report, s.DulieuVTTS, id);
    run();
    setAssetTransfersReport(m_report, s.DulieuVTTS, id);
    run();
}

void TSCDPrintCommands::run()
{
    runReportOrTell(m_report);
}

void TSCDPrintCommands::printList()
{
    AppState &s = app();
    TSCDContext &ctx = m_window->context();
    const ThongtinIn tt = Docthongtinin();
    if (ctx.depreciationMode()) {
        const QString year = m_window->depreciation()->yearText().trimmed();
        if (year.isEmpty())
            return;
        QString error;
        setHourglass();
        const bool built = buildDepreciationPrint(s.DulieuHT, s.DulieuVTTS.path(), s.DulieuHTTK.path(), year, &error);
        // Put back before the result is tested, so neither the message nor the early return leaves
        // the hourglass on.
        setNormalPointer();
        if (!built) {
            Hienthongbao(QStringLiteral("Có lỗi khi lập bảng tính hao mòn để in:") + QStringLiteral("\r\n") + error,
                         QStringLiteral("ok"));
            return;
        }
        setDepreciationReport(m_report, s.DulieuHT, tt);
        run();
        return;
    }
    const bool dangsudung = m_window->filters()->inUseOption()->isChecked();
    const BoundQuery book = officeBookQuery(ctx.Nguondanhsach, dangsudung);
    // The question is put only when the list has sections; an answer other than yes leaves
    // perSection false.
    const bool perSection =
        listHasSections(s.DulieuVTTS, ctx.Nguondanhsach)
        && Hienthongbao(QStringLiteral("Có muốn in riêng cho từng phòng, bộ phận không ?"), QStringLiteral("yesno"))
               == QLatin1String("yes");
    if (!setOfficeBookReport(m_report, s.DulieuVTTS, book, perSection, tt, marginFromText(m_margin->text()))) {
        setNormalPointer();
        return;
    }
    run();
}
