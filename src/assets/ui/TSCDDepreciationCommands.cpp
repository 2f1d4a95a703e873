/*
 * Starts, cancels and recomputes the entry or edit of a year's depreciation table. Both ways in
 * fill a work table in DulieuHT and point the view's model and total at it, so the stored table is
 * not written here. The window's state, "xem", "nap" or "sua", decides what a click means: the
 * button that opened a mode also cancels it. Cancelling goes through abandon, which returns to
 * viewing and reloads the list.
 */
#include "assets/ui/TSCDDepreciationCommands.h"

#include "assets/Depreciation.h"
#include "assets/DepreciationModel.h"
#include "assets/DepreciationSave.h"
#include "assets/ui/FrmTSCD.h"
#include "assets/ui/TSCDCommandBar.h"
#include "assets/ui/TSCDDepreciationKeys.h"
#include "assets/ui/TSCDDepreciationStore.h"
#include "assets/ui/TSCDDepreciationView.h"
#include "assets/ui/TSCDListFilter.h"
#include "common/ui/MousePointer.h"
#include "session/AppState.h"
#include "session/Thongbao.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

TSCDDepreciationCommands::TSCDDepreciationCommands(FrmTSCD *window) : QObject(window), m_window(window)
{
    // In another mode nothing is installed and the helper objects are not created. Otherwise
    // commands set under the same button names by other objects would be replaced, and the key
    // filter would run for a table not in use.
    if (!window->context().depreciationMode())
        return;
    window->commands()->setCommand(QStringLiteral("cmdAdd"), [this] { cmdAdd_Click(); });
    window->commands()->setCommand(QStringLiteral("cmdsua"), [this] { cmdsua_Click(); });
    new TSCDDepreciationStore(window);
    new TSCDDepreciationKeys(window);
    connect(window->depreciation()->recomputeButton(), &QPushButton::clicked, this,
            &TSCDDepreciationCommands::cmdtinhlaihaomon_Click);
}

void TSCDDepreciationCommands::cmdAdd_Click()
{
    FrmTSCD *w = m_window;
    TSCDContext &ctx = w->context();
    if (!w->filters()->inUseOption()->isChecked())
        return;
    // In any state but viewing the click means cancel.
    if (!ctx.viewing()) {
        abandon();
        return;
    }
    AppState &s = app();
    QString message;
    // Both tests run, and the second overwrites the first message, so when both apply the user is
    // told that the year already has a table.
    if (!hasDepreciableAssets(s.DulieuVTTS))
        message = QStringLiteral("Không có tài sản cố định nào trong diện tính hao mòn!");
    if (hasSavedTable(s.DulieuVTTS, s.Niendo))
        message = QStringLiteral("Số hao mòn của năm ") + s.Niendo + QStringLiteral(" đã được tính, không nhập mới được!")
                  + QStringLiteral("\r\n") + QStringLiteral("Chỉ có thể sửa số hao mòn đã nhập (thay đổi tỷ lệ hao mòn), ")
                  + QStringLiteral("hoặc tính lại hao mòn (bấm nút sửa rồi bấm tiếp 'Tính lại hao mòn'). ");
    if (!message.isEmpty()) {
        Hienthongbao(message, QStringLiteral("ok"));
        return;
    }
    TSCDDepreciationView *view = w->depreciation();
    view->setYearText(s.Niendo);
    w->showStatus(QStringLiteral("Tính hao mòn năm nay"), false);
    w->setState(QStringLiteral("nap"));
    TSCDCommandBar *c = w->commands();
    // The button keeps its command and only changes its label. It is missing from the list of
    // buttons disabled below because it is now the way to cancel.
    c->button(QStringLiteral("cmdAdd"))->setText(QStringLiteral("&Huỷ nhập"));
    c->setAvailable(QStringLiteral("cmdUpdate"), true);
    for (const char *name : {"cmdsua", "cmdclose", "cmdDelete", "Cmdindanhmuc", "Cmdin"})
        c->setAvailable(QLatin1String(name), false);
    view->recomputeButton()->show();
    // The year box names the year of the work table, and recomputing and saving read it from
    // there, so it must not change until the entry ends.
    view->years()->setEnabled(false);
    w->DatchedoTSCD(QStringLiteral("nap"));
    // The window is already in entry state here, so a failed build has to be taken back; build has
    // told the user the reason.
    if (!build(s.Niendo))
        abandon();
}

void TSCDDepreciationCommands::cmdsua_Click()
{
    FrmTSCD *w = m_window;
    const TSCDContext &ctx = w->context();
    if (ctx.isState(QStringLiteral("sua"))) {
        abandon();
        return;
    }
    TSCDDepreciationView *view = w->depreciation();
    if (!ctx.viewing() || view->model()->rowCount() == 0)
        return;
    AppState &s = app();
    const QString year = view->yearText().trimmed();
    QString error;
    // The copy is made before the state or any button changes, so a failure leaves the window
    // viewing, with nothing to undo.
    if (!Saobanghaomon(s.DulieuHT, s.DulieuVTTS.path(), year, &error)) {
        Hienthongbao(QStringLiteral("Gặp lỗi khi truy cập dữ liệu:") + error, QStringLiteral("ok"));
        return;
    }
    w->showStatus(QStringLiteral("Sửa bảng tính hao mòn TSCĐ"), false);
    view->model()->showWork(s.DulieuHT);
    // The total is summed from the same work copy that the model now shows, so that the two agree.
    view->totalBox()->setText(Tinhtonghaomon(s.DulieuHT, QStringLiteral("haomontscdtemp"), year));
    w->setState(QStringLiteral("sua"));
    TSCDCommandBar *c = w->commands();
    c->button(QStringLiteral("cmdsua"))->setText(QStringLiteral("&Huỷ sửa"));
    c->setAvailable(QStringLiteral("cmdsua"), true);
    c->setAvailable(QStringLiteral("cmdUpdate"), true);
    for (const char *name : {"cmdAdd", "cmdclose", "Cmdin", "Cmdindanhmuc"})
        c->setAvailable(QLatin1String(name), false);
    w->findChild<QPushButton *>(QStringLiteral("cmdtracuu"))->setEnabled(false);
    view->recomputeButton()->show();
    view->years()->setEnabled(false);
    w->DatchedoTSCD(QStringLiteral("sua"));
}

// The work table is left as it is; only the window turns away from it. cmdAdd put the fiscal year
// in the year box, so the year kept in the context is written back before the list is loaded.
void TSCDDepreciationCommands::abandon()
{
    FrmTSCD *w = m_window;
    w->setState(QStringLiteral("xem"));
    w->DatchedoTSCD(QStringLiteral("xem"));
    w->depreciation()->setYearText(w->context().Namdangxem);
    w->Napdanhsachts();
}

void TSCDDepreciationCommands::cmdtinhlaihaomon_Click()
{
    FrmTSCD *w = m_window;
    const TSCDContext &ctx = w->context();
    const QString year = w->depreciation()->yearText();
    // A table still being entered is rebuilt without a question. For an edit the user is asked
    // first, because the rebuild can change the asset list and the amounts.
    if (ctx.isState(QStringLiteral("nap"))) {
        build(year);
        return;
    }
    if (!ctx.isState(QStringLiteral("sua")))
        return;
    const QString answer = Hienthongbao(
        QStringLiteral("Việc tính lại hao mòn có thể sẽ thay đổi danh sách tài sản và số tiền hao mòn đã có trong bảng "
                       "hao mòn này. ")
            + QStringLiteral("\r\n") + QStringLiteral("Có thực sự muốn tính lại bảng hao mòn năm ") + year
            + QStringLiteral(" không ?"),
        QStringLiteral("yesno"));
    // The build runs only after a yes. If it fails it has shown its own message, so the closing
    // notice appears only after success.
    if (answer != QLatin1String("yes") || !build(year))
        return;
    Hienthongbao(QStringLiteral("Đã tính lại hao mòn năm ") + year + QStringLiteral("\r\n\r\n")
                     + QStringLiteral("Cần kiểm tra lại số hao mòn của các tài sản trước khi ghi đĩa!"),
                 QStringLiteral("ok"));
}

bool TSCDDepreciationCommands::build(const QString &year)
{
    AppState &s = app();
    if (usesOldRates(year))
        Hienthongbao(kOldRatesNotice, QStringLiteral("ok"));
    // The calculation blocks the event loop, so the window is painted now, or the place of a
    // closed message could stay unpainted until the end.
    m_window->repaint();
    setHourglass();
    const DepreciationBuild b = Taobanghaomon(s.DulieuVTTS, s.DulieuHT, year);
    TSCDDepreciationView *view = m_window->depreciation();
    // Only a successful build reloads the model and total; after a failure the view keeps the rows
    // it had.
    if (b.ok) {
        view->totalBox()->clear();
        view->model()->showWork(s.DulieuHT);
        view->totalBox()->setText(Tinhtonghaomon(s.DulieuHT, QStringLiteral("haomontscdtemp"), year));
        if (view->model()->rowCount() > 0)
            view->grid()->setCurrentIndex(view->model()->index(0, 0));
    }
    // The pointer is restored before any message, so the user does not answer one under the
    // hourglass.
    setNormalPointer();
    if (!b.ok)
        Hienthongbao(QStringLiteral("Gặp lỗi khi tính bảng hao mòn năm ") + year
                         + QStringLiteral(", bảng hao mòn đang có được giữ nguyên:") + QStringLiteral("\r\n") + b.error,
                     QStringLiteral("ok"));
    else if (!b.undated.isEmpty())
        Hienthongbao(undatedCardsMessage(year, b.undated), QStringLiteral("ok"));
    return b.ok;
}
