/*
 * Applies the rules of the cells typed in the history, transfer and repair grids and writes the
 * result into the work table of the pane in use. cellCommitted() picks the rule by pane; the rule
 * checks the text, gathers the changed fields, writes the line and has showLine() reload the grid
 * and place the cursor. History dates and amounts also make the card's figures be computed again
 * from the lines. Refusals are reported through noteRefusal() and seen by the RefusalWatch
 * objects, which decide whether the keyboard may move on.
 */
#include "assets/ui/TSCDDetailEditor.h"

#include "assets/CardWork.h"
#include "assets/DetailLineRules.h"
#include "assets/ui/FrmTSCD.h"
#include "assets/ui/TSCDCard.h"
#include "assets/ui/TSCDDetailPanes.h"
#include "common/DateText.h"
#include "common/Dsthamkhao.h"
#include "common/FormState.h"
#include "common/NumberText.h"
#include "common/ui/Maytinh.h"
#include "common/ui/RuleRefusal.h"
#include "common/Thaychutat.h"
#include "platform/text/Val.h"
#include "session/AppState.h"
#include "session/Thongbao.h"

#include <QApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableView>

#include <optional>

namespace {

const QString kBreak = QStringLiteral("\r\n");

// The abbreviation before the caret of a cell's text expanded (Thaychutat);
// a caret of -1 stands at the end.
QString expanded(QString text, int caret, Recordset &list, const QString &full, const QString &second = {})
{
    if (caret < 0 || caret > text.size())
        caret = int(text.size());
    Thaychutat(text, caret, PhimTaicho, list, full, second);
    return text;
}

// Plain text cells take their abbreviations from Dschutat, while the unit cells of the transfers
// use Dsphongban.
QString freeText(const QString &text, int caret)
{
    return expanded(text, caret, ds().Dschutat, QStringLiteral("chudu"));
}

} // namespace

TSCDDetailEditor::TSCDDetailEditor(FrmTSCD *window) : QObject(window), m_window(window)
{
    // The panes must already exist with their models set: the connections below hang on the grids'
    // selection models, and a later setModel() on a grid would replace its selection model and
    // lose them.
    TSCDDetailPanes *panes = window->panes();
    connect(panes, &TSCDDetailPanes::cellCommitted, this, &TSCDDetailEditor::cellCommitted);
    // The history scrolls so that "SL mới" leads from "Tăng nguyên giá" onward (Cuonluoichitiet).
    QTableView *history = panes->grid(TSCDDetailPanes::History);
    connect(history->selectionModel(), &QItemSelectionModel::currentChanged, this, [history](const QModelIndex &now) {
        if (!now.isValid())
            return;
        history->horizontalScrollBar()->setValue(
            now.column() > 8 ? history->horizontalHeader()->sectionPosition(5) : 0);
    });
    // A new cell of the repairs: the amount typed there is regrouped again.
    QTableView *repairs = panes->grid(TSCDDetailPanes::Repairs);
    connect(repairs->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [] { forms().Khongdinhdang = false; });
    // A double-click on a transfer or repair cell, in every state: the
    // calculator with its text; its result goes to the clipboard.
    for (TSCDDetailPanes::Pane p : {TSCDDetailPanes::Transfers, TSCDDetailPanes::Repairs})
        connect(panes->grid(p), &QTableView::doubleClicked, this,
                [](const QModelIndex &at) { Momaytinh(at.data().toString()); });
}

// Any state but "sua" gives 0, whatever IDhientai holds, so a card being entered is not taken for
// a stored one.
qint64 TSCDDetailEditor::cardId() const
{
    const TSCDContext &ctx = m_window->context();
    return ctx.isState(QStringLiteral("sua")) ? ctx.IDhientai : 0;
}

// An empty result has two meanings, no date typed or a date refused. Only the second calls
// noteRefusal(), so a caller that must tell them apart asks its RefusalWatch.
QString TSCDDetailEditor::checkedDate(const QString &text)
{
    QString date = text.trimmed();
    if (date.isEmpty())
        return {};
    const QString checked = Ktrangay(date, QString(), QString(), QString(), 0);
    if (checked.isEmpty())
        noteRefusal();
    return checked;
}

// The id goes in by pointer because an added line receives its id here, and the callers then use
// it to read and show that line. The table is that of the current pane, so the pane must not
// change between the typed cell and its write.
bool TSCDDetailEditor::write(qint64 *id, const QVariantMap &changes)
{
    QString error;
    if (writeWorkLine(app().DulieuHT, m_window->panes()->Bangchitiettam(), id, cardId(), changes, &error))
        return true;
    Hienthongbao(QStringLiteral("Gặp lỗi khi ghi dòng chi tiết:") + kBreak + error, QStringLiteral("ok"));
    return false;
}

void TSCDDetailEditor::showLine(qint64 id, int column, bool accepted)
{
    TSCDDetailPanes *panes = m_window->panes();
    // The lines chosen by their record selectors stay chosen: a click on
    // "Xoá" finishes the cell before it asks which line to delete.
    const QList<qint64> chosen = panes->selectedLines();
    if (!panes->showWork(app().DulieuHT))
        Hienthongbao(QStringLiteral("Gặp lỗi khi truy cập dữ liệu:") + panes->lastError(), QStringLiteral("ok"));
    QTableView *grid = panes->currentGrid();
    // The reload puts the cursor on the last line, and a new date may have moved this one within
    // the history, so its row is looked up again by id. If it is not found, the last line is used:
    // 4 lines give row 3, no lines give row 0.
    const int row = panes->rowOf(id);
    const int at = row >= 0 ? row : std::max(0, panes->lineCount() - 1);
    grid->setCurrentIndex(grid->model()->index(at, column));
    // The selection is restored after the cursor is set, since moving the cursor replaces what was
    // selected.
    panes->selectLines(chosen);
    // A click elsewhere that closed the cell keeps the keyboard it took.
    QWidget *focused = QApplication::focusWidget();
    if (!focused || panes->isAncestorOf(focused))
        grid->setFocus();
    // Tab's move (or an arrow's, or a click's) stands: what is typed next
    // goes into the next cell. A refused cell keeps the keyboard.
    if (accepted)
        panes->followKeyboard(id);
}

void TSCDDetailEditor::cellCommitted(int row, int column, const QString &text, int caret)
{
    const TSCDContext &ctx = m_window->context();
    if (ctx.viewing())
        return;
    TSCDDetailPanes *panes = m_window->panes();
    // The new-line row has the id 0, which makes the rule's write add a line.
    const qint64 id = panes->lineId(row);
    // The watch has to exist before the rule runs to see a refusal noted inside it. Each rule also
    // keeps its own, to tell showLine() whether the cell was accepted.
    const RefusalWatch refusal;
    switch (panes->current()) {
    case TSCDDetailPanes::History:
        historyCell(id, column, text, caret);
        break;
    case TSCDDetailPanes::Transfers:
        transferCell(id, column, text, caret);
        break;
    case TSCDDetailPanes::Repairs:
        repairCell(id, column, text, caret);
        break;
    }
    // A refused cell takes the keyboard back, wherever a click had put it.
    if (refusal.refused())
        panes->currentGrid()->setFocus();
}

// Sorts the columns into three kinds: the date (1), plain texts (0, 2 and 15) and amounts (the
// others). Only an amount or an accepted date leads to recomputeCard(), the texts having no part
// in the figures.
void TSCDDetailEditor::historyCell(qint64 id, int column, QString text, int caret)
{
    const RefusalWatch refusal;
    AppState &s = app();
    const QString table = m_window->panes()->Bangchitiettam();
    QVariantMap changes;
    bool recompute = true;
    int focus = column;
    std::optional<HistoryTypedLast> typedLast;
    if (column == 1) {
        const QString date = checkedDate(text);
        changes.insert(QStringLiteral("ngayct"), date);
        if (date.isEmpty()) {
            // A refused date leaves the cell empty; nothing else is stored.
            recompute = false;
        } else {
            // The normalised date is what showWork() sorts the history by. It begins with the
            // year, so its first four characters also fill nam.
            changes.insert(QStringLiteral("ngayctchuan"), Chuanhoangay(date));
            changes.insert(QStringLiteral("nam"), Chuanhoangay(date).left(4));
        }
    } else if (column == 0 || column == 2 || column == 15) {
        changes.insert(historyTextColumn(column).toLower(), column == 2 ? freeText(text, caret) : text);
        recompute = false;
    } else {
        // A decrease in quantity is refused once the year is depreciated, but the rule goes on
        // with an empty text, so the typed figure is not kept. A database error instead ends the
        // rule with nothing written.
        if (column == 4 && Val(text) > 0) {
            QString error;
            if (yearDepreciated(s.DulieuVTTS, cardId(), s.Niendo, &error)) {
                Hienthongbao(decreaseRefusal(s.Niendo), QStringLiteral("ok"));
                noteRefusal();
                text.clear();
            } else if (!error.isEmpty()) {
                Hienthongbao(QStringLiteral("Gặp lỗi khi truy cập dữ liệu:") + error, QStringLiteral("ok"));
                return;
            }
        }
        QVariantMap line = id ? readWorkLine(s.DulieuHT, table, id) : QVariantMap();
        const QVariantMap before = line;
        QString problem;
        // This is a copy, put back into m_typedLast only after the write succeeds; a refused or
        // failed cell leaves the earlier record alone. A new line's entry is stored under the id
        // that write() gave it.
        typedLast = m_typedLast.value(id);
        if (!applyHistoryAmount(line, column, text, &problem, &*typedLast)) {
            Hienthongbao(problem, QStringLiteral("ok"));
            noteRefusal();
            showLine(id, column);
            return;
        }
        // Only fields that differ from the line as read are written. The contains() test keeps a
        // field newly added with an invalid value, which value() alone could not tell from a
        // missing one.
        for (auto it = line.cbegin(); it != line.cend(); ++it)
            if (before.value(it.key()) != it.value() || !before.contains(it.key()))
                changes.insert(it.key(), it.value());
    }
    // A new line is written by its first typed cell; the date warning comes
    // from the next cell on, as the line is written again.
    const bool newLine = id == 0;
    if (!write(&id, changes))
        return;
    if (typedLast)
        m_typedLast.insert(id, *typedLast);
    if (recompute)
        recomputeCard();
    // The line is read back so that the test sees what the table now holds, including fields
    // derived from the typed one.
    const QVariantMap written = readWorkLine(s.DulieuHT, table, id);
    if (!newLine && column > 1 && written.value(QStringLiteral("ngayct")).toString().isEmpty()
        && !written.value(QStringLiteral("strsoluongcuoinam")).toString().isEmpty()) {
        Hienthongbao(QStringLiteral("Phải nhập ngày chứng từ để xếp thứ tự các dòng chi tiết tăng giảm nguyên giá, hao mòn"),
                     QStringLiteral("ok"));
        focus = 2;
    }
    // If the reminder moved the cursor, the cell does not count as accepted; otherwise
    // followKeyboard() would carry the cursor off to where Tab had gone.
    showLine(id, focus, focus == column && !refusal.refused());
}

void TSCDDetailEditor::transferCell(qint64 id, int column, QString text, int caret)
{
    const RefusalWatch refusal;
    QVariantMap changes;
    if (column == 0) {
        const QString date = checkedDate(text);
        changes.insert(QStringLiteral("ngaygiao"), date);
        if (!date.isEmpty())
            changes.insert(QStringLiteral("ngaygiaochuan"), Chuanhoangay(date));
    } else if (column == 1 || column == 2) {
        // The expanded text is kept in the variable because the card's unit box is filled from it
        // below, once the line is written.
        text = expanded(text, caret, ds().Dsphongban, QStringLiteral("tenphongban"), QStringLiteral("Maphongban"));
        changes.insert(transferTextColumn(column).toLower(), text);
    } else {
        changes.insert(transferTextColumn(column).toLower(), freeText(text, caret));
    }
    if (!write(&id, changes))
        return;
    // The receiving unit becomes the card's unit.
    if (column == 2 && !text.trimmed().isEmpty())
        m_window->card()->box(QStringLiteral("txtTenphongban"))->setText(text.trimmed());
    showLine(id, column, !refusal.refused());
}

void TSCDDetailEditor::repairCell(qint64 id, int column, QString text, int caret)
{
    const RefusalWatch refusal;
    QVariantMap changes;
    if (column == 3 || column == 4) {
        const QString date = checkedDate(text);
        changes.insert(repairTextColumn(column).toLower(), date);
        if (!date.isEmpty())
            changes.insert(QStringLiteral("ngaysuachuan"), Chuanhoangay(date));
    } else if (column == 7) {
        qint64 amount = 0;
        if (readAmount(text, &amount) != AmountReading::Ok) {
            Hienthongbao(amountProblem(text), QStringLiteral("ok"));
            noteRefusal();
            // Nothing was written, so the reload puts the stored amount back in place of the
            // unreadable one.
            showLine(id, column);
            return;
        }
        // The amount is kept twice, as typed for display and as a number.
        changes.insert(QStringLiteral("strsotiensua"), text);
        changes.insert(QStringLiteral("sotiensua"), amount);
    } else {
        changes.insert(repairTextColumn(column).toLower(), freeText(text, caret));
    }
    if (write(&id, changes))
        showLine(id, column, !refusal.refused());
}

void TSCDDetailEditor::recomputeCard()
{
    FrmTSCD *w = m_window;
    TSCDContext &ctx = w->context();
    // The work is done on a copy read from the card's boxes. After a failure, or with no history
    // lines, that copy is dropped and the boxes keep what they show.
    QVariantMap card = w->card()->readCard(ctx.theDangsua);
    const AssetRecompute r = recomputeWorkCard(app().DulieuHT, card, cardId());
    if (r.status == AssetRecompute::Failed)
        Hienthongbao(QStringLiteral("Gặp lỗi khi tính lại tài sản:") + kBreak + r.error, QStringLiteral("ok"));
    else if (r.status != AssetRecompute::NoHistory)
        w->card()->showCard(card);
}
