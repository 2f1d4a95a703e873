/*
 * Writes the depreciation table being entered or edited into the asset data, and deletes the
 * stored table of the fiscal year. A save runs the same write twice: first as a judgement only,
 * then for real once the user has answered about the voucher. Both commands run under an hourglass
 * and a counting notice, which are cleared before a result is told. After success showStored
 * returns the window to viewing and loads the list from stored data; a failed save normally leaves
 * the entry open.
 */
#include "assets/ui/TSCDDepreciationStore.h"

#include "assets/Depreciation.h"
#include "assets/DepreciationModel.h"
#include "assets/DepreciationSave.h"
#include "assets/ui/FrmTSCD.h"
#include "assets/ui/TSCDCommandBar.h"
#include "assets/ui/TSCDDepreciationView.h"
#include "common/ui/CountingNotice.h"
#include "common/ui/MousePointer.h"
#include "platform/db/CommitFailure.h"
#include "session/AppState.h"
#include "session/Thongbao.h"

#include <QLineEdit>

#include <optional>

namespace {

const QString kYes = QStringLiteral("yes");

// Surrounding spaces do not count, so "2021 " and "2021" are the same year.
bool sameYear(const QString &a, const QString &b)
{
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

} // namespace

TSCDDepreciationStore::TSCDDepreciationStore(FrmTSCD *window) : QObject(window), m_window(window)
{
    window->commands()->setCommand(QStringLiteral("cmdUpdate"), [this] { cmdUpdate_Click(); });
    window->commands()->setCommand(QStringLiteral("cmdDelete"), [this] { cmdDelete_Click(); });
}

void TSCDDepreciationStore::cmdUpdate_Click()
{
    FrmTSCD *w = m_window;
    const TSCDContext &ctx = w->context();
    const bool adding = ctx.isState(QStringLiteral("nap"));
    if (!adding && !ctx.isState(QStringLiteral("sua")))
        return;
    AppState &s = app();
    TSCDDepreciationView *view = w->depreciation();
    // Whatever way the command came, the cell being typed is finished first.
    view->finishCell();
    const QString year = view->yearText().trimmed();
    const OverResidualCheck check = clearOverResidual(s.DulieuHT);
    if (!check.ok) {
        Hienthongbao(QStringLiteral("Gặp lỗi khi truy cập dữ liệu:") + check.error, QStringLiteral("ok"));
        return;
    }
    // When amounts over the residual value were found, the save ends here. The table and total are
    // shown again from the work data, and the user has to start the save anew after looking at
    // them.
    if (check.found) {
        view->model()->showWork(s.DulieuHT);
        view->totalBox()->setText(Tinhtonghaomon(s.DulieuHT, QStringLiteral("haomontscdtemp"), year));
        Hienthongbao(kOverResidualSaved, QStringLiteral("ok"));
        return;
    }
    // The voucher goes in the same write as the table, so it is asked
    // first, and only for a table that will be stored.
    // The judgement runs under the hourglass alone; the write shows its notice.
    const auto write = [&](bool voucher, bool judgeOnly) {
        w->repaint();
        setHourglass();
        // The notice is optional because the judging pass shows none; the progress callback is
        // passed in both passes and therefore tests for it.
        std::optional<CountingNotice> notice;
        if (!judgeOnly)
            notice.emplace(QStringLiteral("Đang cập nhật hao mòn vào dữ liệu tài sản..."));
        const DepreciationWrite r = Ghibanghaomon(
            s.DulieuVTTS, s.DulieuHT.path(), s.DulieuTCCD.path(), year, !adding, voucher,
            [&notice](int position, int) {
                if (notice)
                    notice->reach(position);
            },
            judgeOnly);
        // Pointer and notice are cleared inside the helper, so each message box shown after either
        // pass stands alone.
        setNormalPointer();
        if (notice)
            closeNotice();
        return r;
    };
    const auto failedText = [&](const QString &error) {
        return failedChangeText(s.DulieuVTTS,
                                QStringLiteral("Gặp lỗi khi ghi bảng hao mòn năm ") + year
                                    + QStringLiteral(", dữ liệu tài sản và chứng từ được giữ nguyên:") + QStringLiteral("\r\n"),
                                QStringLiteral("bảng hao mòn năm ") + year, error);
    };
    const DepreciationWrite judged = write(false, true);
    // A refusal text wins over the general failure text. Up to here nothing has been asked, and
    // the entry stays open.
    if (!judged.refused.isEmpty() || !judged.ok) {
        Hienthongbao(judged.refused.isEmpty() ? failedText(judged.error) : judged.refused, QStringLiteral("ok"));
        return;
    }
    const bool fiscalYear = sameYear(year, s.Niendo);
    bool voucher = false;
    // With fiscal year 2023, a new table asks about making the voucher and an edit of 2023 about
    // correcting it. An edit of 2021 asks nothing, and its user is reminded further down to check
    // that year's voucher by hand.
    if (adding)
        voucher = Hienthongbao(QStringLiteral("Có muốn lập chứng từ tính hao mòn cho năm ") + s.Niendo
                                   + QStringLiteral(" không?"),
                               QStringLiteral("yesno"))
                  == kYes;
    else if (fiscalYear)
        voucher = Hienthongbao(QStringLiteral("Có muốn sửa lại chứng từ tính hao mòn cho năm ") + year
                                   + QStringLiteral(" không?"),
                               QStringLiteral("yesno"))
                  == kYes;
    // Whatever was answered, a voucher is written only when the table's year is the fiscal year.
    voucher = voucher && fiscalYear;

    const DepreciationWrite r = write(voucher, false);
    // The real write can still be refused after a good judgement, for instance if the data changed
    // while the question was open.
    if (!r.refused.isEmpty()) {
        Hienthongbao(r.refused, QStringLiteral("ok"));
        return;
    }
    if (!r.ok) {
        Hienthongbao(failedText(r.error), QStringLiteral("ok"));
        // A commit that may have stored the table: the window shows what is
        // stored, so that the next "Ghi" does not store it twice.
        if (adding && hasSavedTable(s.DulieuVTTS, year))
            showStored(true);
        return;
    }
    if (r.recomputed > 0)
        Hienthongbao(QStringLiteral("Đã cập nhật xong hao mòn vào dữ liệu tài sản!"), QStringLiteral("ok"));
    if (!adding && !fiscalYear)
        Hienthongbao(QStringLiteral("Cần kiểm tra, sửa lại chứng từ tính hao mòn của năm ") + year, QStringLiteral("ok"));
    // Only a new table can add a year to the year list, so an edit does not refill it.
    showStored(adding);
}

void TSCDDepreciationStore::cmdDelete_Click()
{
    FrmTSCD *w = m_window;
    if (!w->context().viewing())
        return;
    AppState &s = app();
    TSCDDepreciationView *view = w->depreciation();
    const QString year = view->yearText().trimmed();
    // A year without a stored table has nothing to delete.
    if (year.isEmpty() || view->model()->rowCount() == 0)
        return;
    // Only the fiscal year's table can be deleted: with fiscal year 2023, the table of 2021 is
    // refused and the user is told to switch the year first.
    if (!sameYear(year, s.Niendo)) {
        Hienthongbao(QStringLiteral("Phải chuyển niên độ KT về năm ") + year
                         + QStringLiteral(" mới xoá được bảng hao mòn này."),
                     QStringLiteral("ok"));
        return;
    }
    if (Hienthongbao(QStringLiteral("Có thực sự muốn xoá bảng tính hao mòn năm ") + year + QStringLiteral(" không ?"),
                     QStringLiteral("yesno"))
        != kYes)
        return;
    w->repaint();
    setHourglass();
    // Deleting has no judging pass, so the notice is shown at once.
    CountingNotice notice(QStringLiteral("Đang cập nhật dữ liệu tài sản sau khi xoá hao mòn..."));
    const DepreciationWrite r = Xoabanghaomon(s.DulieuVTTS, year,
                                              [&notice](int position, int) { notice.reach(position); });
    setNormalPointer();
    closeNotice();
    if (!r.refused.isEmpty()) {
        Hienthongbao(r.refused, QStringLiteral("ok"));
        return;
    }
    if (!r.ok) {
        Hienthongbao(failedChangeText(s.DulieuVTTS,
                                      QStringLiteral("Gặp lỗi khi xoá bảng hao mòn năm ") + year
                                          + QStringLiteral(", dữ liệu tài sản được giữ nguyên:") + QStringLiteral("\r\n"),
                                      QStringLiteral("việc xoá bảng hao mòn năm ") + year, r.error),
                     QStringLiteral("ok"));
        return;
    }
    // If no asset was recomputed, both the success message and the voucher question are skipped.
    if (r.recomputed > 0) {
        Hienthongbao(QStringLiteral("Đã xoá bảng hao mòn năm ") + year
                         + QStringLiteral(" và cập nhật lại dữ liệu tài sản!"),
                     QStringLiteral("ok"));
        if (Hienthongbao(QStringLiteral("Có muốn xoá chứng từ tính hao mòn của năm ") + year + QStringLiteral(" không?"),
                         QStringLiteral("yesno"))
            == kYes) {
            QString error;
            // The voucher is in another database, DulieuTCCD, so this is a separate write. If it
            // fails, the table stays deleted, and the window is refreshed below all the same.
            if (!Xoachungtuhaomon(s.DulieuTCCD, nullptr, &error))
                Hienthongbao(failedChangeText(s.DulieuTCCD,
                                              QStringLiteral("Gặp lỗi khi xoá chứng từ tính hao mòn năm ") + year
                                                  + QStringLiteral(", chứng từ được giữ nguyên:") + QStringLiteral("\r\n"),
                                              QStringLiteral("việc xoá chứng từ tính hao mòn năm ") + year, error),
                             QStringLiteral("ok"));
        }
    }
    showStored(true);
}

void TSCDDepreciationStore::showStored(bool refillYears)
{
    FrmTSCD *w = m_window;
    // The years are read again before the list is loaded, so that a year just stored or deleted is
    // reflected in the year list first.
    if (refillYears) {
        QString error;
        const QStringList years = Napnamhaomon(app().DulieuVTTS, &error);
        if (!error.isEmpty())
            Hienthongbao(QStringLiteral("Gặp lỗi khi truy cập dữ liệu:") + error, QStringLiteral("ok"));
        w->depreciation()->setYears(years);
    }
    w->setState(QStringLiteral("xem"));
    // Viewing first: the list then says whether "&Sửa" has a table to edit.
    w->DatchedoTSCD(QStringLiteral("xem"));
    w->Napdanhsachts();
}
