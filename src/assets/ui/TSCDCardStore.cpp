/*
 * Saves the card being entered or edited, and deletes either a whole card or one of its detail
 * lines, depending on the window's state. A save runs in a fixed order: pending typing is
 * finished, the boxes are read into a map, the map is checked, prepared and written, and only a
 * successful write takes the window back to viewing. Detail lines are changed in the work database
 * DulieuHT, whose path is handed to the write together with the card. Refusals raised by cell and
 * box rules are noticed through RefusalWatch objects created just before the rule can run.
 */
#include "assets/ui/TSCDCardStore.h"

#include "assets/CardSave.h"
#include "assets/CardWork.h"
#include "assets/ui/FrmTSCD.h"
#include "assets/ui/TSCDCard.h"
#include "assets/ui/TSCDCardRules.h"
#include "assets/ui/TSCDCommandBar.h"
#include "assets/ui/TSCDDetailEditor.h"
#include "assets/ui/TSCDDetailPanes.h"
#include "common/ui/RuleRefusal.h"
#include "platform/db/CommitFailure.h"
#include "session/AppState.h"
#include "session/Thongbao.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>

namespace {
const QString kBreak = QStringLiteral("\r\n");
}

TSCDCardStore::TSCDCardStore(FrmTSCD *window, TSCDDetailEditor *editor)
    : QObject(window), m_window(window), m_editor(editor)
{
    // The bar keeps one function per button name, so installing these replaces whatever was held
    // under the same two names.
    window->commands()->setCommand(QStringLiteral("cmdUpdate"), [this] { cmdUpdate_Click(); });
    window->commands()->setCommand(QStringLiteral("cmdDelete"), [this] { cmdDelete_Click(); });
}

void TSCDCardStore::cmdUpdate_Click()
{
    FrmTSCD *w = m_window;
    TSCDContext &ctx = w->context();
    const bool adding = ctx.isState(QStringLiteral("nap"));
    if (!adding && !ctx.isState(QStringLiteral("sua")))
        return;
    // This has to come before readCard, because a rule run on leaving a box may change its text
    // and the map must hold the final one.
    if (!finishTyping())
        return;
    TSCDCard *boxes = w->card();
    QVariantMap card = boxes->readCard(ctx.theDangsua);
    const QString problems = Kiemtrathetscd(card, adding);
    if (!problems.isEmpty()) {
        Hienthongbao(QStringLiteral("(căn trái)") + problems, QStringLiteral("ok"));
        return;
    }
    Chuanbithetscd(card, adding);
    // The box is refreshed from the prepared map, so it shows the value sent to the write even
    // when the write fails and the entry stays open.
    boxes->box(QStringLiteral("Txtstrsoluong"))->setText(card.value(QStringLiteral("strsoluong")).toString());
    AppState &s = app();
    TSCDDetailPanes *panes = w->panes();
    // An id of 0 stands for a new card; an edit passes the id of the card on show.
    const CardWrite r = Ghithetscd(s.DulieuVTTS, s.DulieuHT.path(), card, adding ? 0 : ctx.IDhientai,
                                   panes->Bangchitiet(), panes->Bangchitiettam());
    // A refusal brings its own text and is tested before the general failure. Either way the state
    // is left alone, so the user can correct the entry and save again.
    if (!r.refused.isEmpty()) {
        Hienthongbao(r.refused, QStringLiteral("ok"));
        return;
    }
    if (!r.ok) {
        // The entry stays open with what was typed; a commit the disk
        // failed may have stored the card (a second save is refused by its number).
        Hienthongbao(failedChangeText(s.DulieuVTTS, kCardSaveFailed + kBreak,
                                      QStringLiteral("thẻ tài sản ") + card.value(QStringLiteral("sohieuts")).toString(),
                                      r.error),
                     QStringLiteral("ok"));
        return;
    }
    ctx.IDhientai = r.id;
    ctx.theDangsua.clear();
    w->DatchedoTSCD(QStringLiteral("xem"));
    w->showAssetWithId(r.id);
    w->NapdslocTSCD();
    // A warning does not undo anything: the card is stored and shown by now, so it is told last.
    if (!r.warning.isEmpty())
        Hienthongbao(r.warning, QStringLiteral("ok"));
}

// Only one place can hold unfinished typing, so the detail cell is tried first, and when
// finishCell reports true the card boxes are not looked at.
bool TSCDCardStore::finishTyping()
{
    FrmTSCD *w = m_window;
    const RefusalWatch cell;
    if (w->panes()->finishCell())
        return !cell.refused();   // a refused cell stops the save
    // A card box that still holds the keyboard (the save not started by a
    // click or its Alt+letter) is left, so that its rule runs; a rule that
    // refused the text stops the save.
    QWidget *focused = QApplication::focusWidget();
    auto *rules = w->findChild<TSCDCardRules *>();
    // With the focus outside the card there is no box to leave, and the save may go on.
    if (!focused || !rules || !w->card()->isAncestorOf(focused))
        return true;
    const RefusalWatch box;
    // Moving the focus away makes the box lose it, which is what starts its leave rule. The watch
    // made just above then tells whether that rule refused the text.
    w->commands()->button(QStringLiteral("cmdUpdate"))->setFocus(Qt::OtherFocusReason);
    return !box.refused();
}

void TSCDCardStore::cmdDelete_Click()
{
    if (m_window->context().viewing())
        deleteCard();
    else
        Xoadongchitiet();
}

void TSCDCardStore::deleteCard()
{
    FrmTSCD *w = m_window;
    QLineEdit *name = w->card()->box(QStringLiteral("Txttents"));
    AssetList &list = w->list();
    // An empty list ends here without a question, because the second operand is not evaluated.
    if (list.count() == 0
        || Hienthongbao(QStringLiteral("Có thực sự muốn xoá bản ghi này không ?"), QStringLiteral("yesno"))
               != QLatin1String("yes")) {
        name->setFocus();
        return;
    }
    // Taken before the deletion, since afterwards the list no longer has this record to ask about;
    // the list is reopened from this position.
    const int position = list.position();
    QString error, refused;
    if (!XoaTSCD(app().DulieuVTTS, list.currentId(), &error, &refused)) {
        const bool disk = refused.isEmpty() && lastCommitMayHaveStored(app().DulieuVTTS);
        // The message box runs its own event loop, so the window may be destroyed while it is
        // open. The pointer then becomes null, and neither the window nor the name box may be
        // touched.
        const QPointer<FrmTSCD> alive(w);
        Hienthongbao(!refused.isEmpty() ? refused
                                        : failedChangeText(disk, QStringLiteral("Gặp lỗi khi xoá tài sản, dữ liệu được giữ nguyên:") + kBreak,
                                                           QStringLiteral("việc xoá tài sản"), error),
                     QStringLiteral("ok"));
        if (!alive)
            return;
        // What the file holds is shown.
        if (disk)
            w->reopenList(position);
    } else {
        w->reopenList(position);
    }
    name->setFocus();
}

void TSCDCardStore::Xoadongchitiet()
{
    TSCDDetailPanes *panes = m_window->panes();
    QTableView *grid = panes->currentGrid();
    // The line chosen is held by its id: the cell being typed, finished
    // first, may write a date that sorts the lines again.
    const QModelIndexList selected = grid->selectionModel()->selectedRows();
    // 0 stands for no selected line, and is turned into row -1 below.
    const qint64 chosen = selected.isEmpty() ? 0 : panes->lineId(selected.first().row());
    const RefusalWatch refusal;
    panes->finishCell();
    // Taking the focus to the grid also leaves a card box being typed in, so the watch covers the
    // cell and the box alike and is read only after both steps.
    grid->setFocus();
    if (refusal.refused())
        return;   // the cell or box refused stays to be typed again
    if (panes->lineCount() == 0)
        return;
    // The row is looked up again from the id. If the line was at row 2 and its new date sorted it
    // to row 0, this gives 0, and the right line is asked about.
    const int row = chosen ? panes->rowOf(chosen) : -1;
    if (row < 0) {
        Hienthongbao(QStringLiteral("Phải chọn dòng định xoá trước."), QStringLiteral("ok"));
        return;
    }
    // The first selected line only, shown as the line asked about.
    grid->selectRow(row);
    const QString question = QStringLiteral("Có thực sự muốn xoá dòng này không ?") + kBreak + QStringLiteral("( ")
                             + panes->rowTexts(row, 5).join(QStringLiteral(", ")) + QStringLiteral(" )");
    if (Hienthongbao(question, QStringLiteral("yesno")) != QLatin1String("yes"))
        return;
    Database &ht = app().DulieuHT;
    QString error;
    // The line is removed by id from the work database only; the asset database is not part of
    // this call.
    if (!deleteWorkLine(ht, panes->Bangchitiettam(), chosen, &error)) {
        Hienthongbao(QStringLiteral("Không xoá được dòng này:") + kBreak + error, QStringLiteral("ok"));
        return;
    }
    // The editor is told of a removed history line before the pane is reloaded, while
    // recomputeCard waits until the remaining lines have been loaded.
    if (panes->current() == TSCDDetailPanes::History)
        m_editor->lineDeleted(chosen);
    if (!panes->showWork(ht))
        Hienthongbao(QStringLiteral("Gặp lỗi khi truy cập dữ liệu:") + panes->lastError(), QStringLiteral("ok"));
    if (panes->lineCount() > 0)
        grid->setCurrentIndex(grid->model()->index(0, 0));
    if (panes->current() == TSCDDetailPanes::History)
        m_editor->recomputeCard();
}
