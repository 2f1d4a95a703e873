/*
 * Runs each edit of a line through one path: the text from the delegate, a completion or a fill
 * reaches applyLine, which runs the cell rules, completes the line, writes it to the work table
 * and then updates the grid's model. The total is summed from the work table, so it is refreshed
 * after a write or a delete, not before. begin() has to turn entry on in the model first, because
 * the committing methods return false without it. m_state carries the mode, the balance table and
 * the cursor memory between calls. Moves and deletions change the work table by rowid and then
 * bring the model into line with it.
 */
#include "vouchers/ui/NapLineEntry.h"

#include "common/FormState.h"
#include "common/Thaychutat.h"
#include "common/ui/CellCommitDelegate.h"
#include "common/ui/RuleRefusal.h"
#include "ledger/AssetPostings.h"
#include "session/AppState.h"
#include "session/Thongbao.h"
#include "vouchers/LineMoves.h"
#include "vouchers/NapRules.h"
#include "vouchers/NapState.h"
#include "vouchers/Numbering.h"
#include "vouchers/PaymentOrderPick.h"
#include "vouchers/PickFill.h"
#include "vouchers/TypeAhead.h"
#include "vouchers/VoucherLinesModel.h"
#include "vouchers/WorkLines.h"
#include "vouchers/ui/NapLineGrid.h"

#include <QApplication>
#include <QLineEdit>
#include <QSet>
#include <QSqlQuery>

namespace {
const QString kPlaceCursor = QStringLiteral(
    "Cần đưa con trỏ đánh máy vào dòng định xoá và bấm nút 'Xoá' hoặc gõ Ctrl+Shift+D để xoá.");

// A saved purchase line takes its card with it at the save: refused (the
// reason) while the card holds anything the voucher did not write. The rows
// of this voucher's lines deleted earlier in the edit go with it too.
QString purchaseRefusal(const QString &link, qint64 rowid)
{
    Database &vtts = app().DulieuVTTS;
    QSqlQuery q = vtts.query(QStringLiteral("SELECT id, IDTSCD FROM chitietNGHM WHERE linkCTTS = ? ORDER BY id"), {link});
    if (!q.isActive())
        return QStringLiteral("Không đọc được file tài sản: ") + vtts.lastError();
    // Holds every asset row with this link; the card is the first non-zero IDTSCD among them, in
    // id order.
    QList<qint64> rows;
    qint64 card = 0;
    while (q.next()) {
        rows << q.value(0).toLongLong();
        if (!card)
            card = q.value(1).toLongLong();
    }
    q.finish();
    // Without a card there is nothing to protect, and the empty text lets the deletion go on.
    if (!card)
        return {};
    // The voucher's links start with its id; those of the lines still in
    // the work table are kept by the save.
    const QString prefix = link.section(QLatin1Char('-'), 0, 0) + QLatin1Char('-');
    // Links are held in lower case here and lowered again in the look-up below, so a difference in
    // case cannot make a kept line look deleted.
    QSet<QString> kept;
    QSqlQuery w = app().DulieuHT.query(
        QStringLiteral("SELECT linkCTTS FROM chitietcttemp WHERE rowid <> ? AND ifnull(linkCTTS, '') <> ''"), {rowid});
    while (w.next())
        kept.insert(w.value(0).toString().toLower());
    // Voucher ids start again in each year's file: the rows of this year only.
    const QString year = app().Niendo;
    // The dash is part of the prefix so that one id cannot match a longer one: link "12-3" gives
    // "12-", which takes "12-7" but not "123-1". The year matches through either nam or the first
    // four characters of ngayctchuan.
    QSqlQuery own = vtts.query(QStringLiteral("SELECT id, linkCTTS FROM chitietNGHM WHERE IDTSCD = ? "
                                              "AND substr(linkCTTS, 1, ?) = ? AND (nam = ? OR substr(ngayctchuan, 1, 4) = ?)"),
                               {card, prefix.size(), prefix, year, year});
    if (!own.isActive())
        return QStringLiteral("Không đọc được file tài sản: ") + vtts.lastError();
    // Adds the card's rows from this voucher that no remaining work line claims. Rows found by the
    // link itself are already in the list and are not added twice.
    while (own.next())
        if (!kept.contains(own.value(1).toString().toLower()) && !rows.contains(own.value(0).toLongLong()))
            rows << own.value(0).toLongLong();
    return purchaseKeptMessage(vtts, QStringLiteral("main"), card, rows);
}
} // namespace

NapLineEntry::NapLineEntry(NapLineGrid *grid, NapState &state, Context context, QObject *parent)
    : QObject(parent), m_grid(grid), m_state(state), m_context(std::move(context)),
      m_catalogs(std::make_unique<LineCatalogs>())
{
    // The lambda drops commitCell's result, so a caller that needs to know of a refusal goes
    // through leaveCell instead.
    m_delegate = new CellCommitDelegate([this](int r, int c, const QString &t) { commitCell(r, c, t); }, this);
    // Its painting serves the viewing too: a cell cut by the left edge shows
    // its text from the start. The grid opens no editor while viewing.
    grid->setItemDelegate(m_delegate);
    connect(grid, &NapLineGrid::cellMoved, this, &NapLineEntry::cellMoved);
}

NapLineEntry::~NapLineEntry() = default;

void NapLineEntry::begin()
{
    QVector<VoucherLine> lines;
    QString error;
    if (!readWorkLines(app().DulieuHT, &lines, &error))
        Hienthongbao(QStringLiteral("Không đọc được các dòng chứng từ: ") + error);
    VoucherLinesModel *model = m_grid->lines();
    model->setLines(std::move(lines));
    model->setEntry(true);
    m_grid->setItemDelegate(m_delegate);
    m_grid->setEditable(true);
    m_state.Cotcu = -1;
}

void NapLineEntry::end()
{
    // The open editor is closed without commit while the model still has entry on; text not yet
    // committed is lost here, so a caller that wants it kept calls leaveCell first.
    m_delegate->closeOpenEditor(false);
    m_grid->lines()->setEntry(false);
    m_grid->setEditable(false);
}

QLineEdit *NapLineEntry::editor() const
{
    // Also null when the delegate's editor is some other kind of widget, so callers test the
    // result even while a cell is being edited.
    return qobject_cast<QLineEdit *>(m_delegate->editor());
}

void NapLineEntry::closeEditor(bool commit)
{
    m_delegate->closeOpenEditor(commit);
}

bool NapLineEntry::leaveCell()
{
    QLineEdit *e = editor();
    const QModelIndex at = m_grid->currentIndex();
    if (!e || !at.isValid())
        return true;
    // The text is copied before the editor closes, and the close does not commit. The one commit
    // is the call below, whose result can be returned; a commit through the delegate would lose
    // it.
    const QString text = e->text();
    closeEditor(false);
    return commitCell(at.row(), at.column(), text);
}

bool NapLineEntry::ruleChangedAsFocusWentTo(const QWidget *control)
{
    const bool changed = control && m_ruleChangeFocus == control;
    m_ruleChangeFocus = nullptr;   // told once
    return changed;
}

VoucherLine NapLineEntry::currentLine(int *row, int *column) const
{
    // With no current cell the index is invalid, and row and column are both given as -1.
    const QModelIndex at = m_grid->currentIndex();
    if (row)
        *row = at.row();
    if (column)
        *column = at.column();
    const VoucherLine *l = m_grid->lines()->line(at.row());
    // Works on a copy, so neither the boxes typed on the new-line row nor the editor's pending
    // text reach the model from here.
    VoucherLine line = l ? *l : VoucherLine();
    if (!l && at.isValid() && at.row() == m_grid->lines()->newLineRow())
        m_grid->lines()->takeTyped(line);
    if (QLineEdit *e = editor(); e && at.isValid())
        line.cell(at.column()) = e->text();
    return line;
}

bool NapLineEntry::commitCell(int row, int column, const QString &text)
{
    VoucherLinesModel *model = m_grid->lines();
    if (!model->entry() || column < 0 || column >= kLineColumns)
        return false;
    const VoucherLine *current = model->line(row);
    // Unchanged text on an existing line counts as accepted without running any rule. On the
    // new-line row there is no line to compare with, so even an empty text goes on to applyLine.
    if (current && current->cell(column) == text)
        return true;
    VoucherLine line = current ? *current : VoucherLine();
    line.cell(column) = text;
    return applyLine(row, column, std::move(line));
}

bool NapLineEntry::runCellRules(int column, bool quantityPicked)
{
    const QModelIndex at = m_grid->currentIndex();
    const VoucherLine *l = m_grid->lines()->line(at.row());
    if (!at.isValid() || !m_grid->lines()->entry() || column < 0 || column >= kLineColumns)
        return false;
    // Skips the unchanged-text test of commitCell on purpose: the cell already holds its value and
    // the rules still have to run on it.
    return applyLine(at.row(), column, l ? *l : VoucherLine(), quantityPicked);
}

bool NapLineEntry::writeLine(int row, const VoucherLine &given)
{
    VoucherLine line = given;
    VoucherLinesModel *model = m_grid->lines();
    if (!model->line(row) && row == model->newLineRow())
        model->takeTyped(line);
    QString error;
    // The work table is written before the model, so after a failed write the grid still shows the
    // line as it was.
    if (!writeWorkLine(app().DulieuHT, line, &error)) {
        Hienthongbao(QStringLiteral("Không ghi được dòng chứng từ: ") + error);
        return false;
    }
    model->setLine(row, line);
    return true;
}

bool NapLineEntry::applyLine(int row, int column, VoucherLine line, bool quantityPicked)
{
    VoucherLinesModel *model = m_grid->lines();
    if (!model->entry() || column < 0 || column >= kLineColumns)
        return false;
    // Noted before writeLine stores the line, since the total below depends on whether the row was
    // new.
    const bool isNew = !model->line(row);
    // The line made on the new-line row takes the boxes typed before it, for its rules too.
    if (isNew && row == model->newLineRow())
        model->takeTyped(line);
    CellContext ctx = m_context ? m_context() : CellContext();
    ctx.quantityPicked = quantityPicked;
    // An issue from stock is held to the stock of its item, picked or typed;
    // only a voucher edited leaves its own stored lines out.
    if (line.cell(LineColumn::TKco).startsWith(QLatin1String("15")))
        ctx.Tonkhochon = Tonkhocuadong(app().DulieuTCCD, line, isEditing(ctx.mode) ? ctx.voucherId : 0);
    forms().Khongdinhdang = false;
    // The rules may rewrite the cell in place; this copy of what was typed is what shows it
    // afterwards.
    const QString typed = line.cell(column);
    const CellOutcome out = Kiemtraoluoi(line, column, ctx, *m_catalogs);
    // A cell committed as its editor loses the keyboard: the focus already
    // stands on the control that takes it.
    m_ruleChangeFocus = nullptr;
    // A message alone does not count: the cell must also have been refused or come back different.
    // If "5" stays "5" and a message is shown, ruleChanges() does not move. The focus is recorded
    // before the messages below are shown, as they could move it.
    if (!out.message.isEmpty() && (out.refused || line.cell(column) != typed)) {
        ++m_ruleChanges;
        m_ruleChangeFocus = QApplication::focusWidget();
        if (QWidget *to = m_ruleChangeFocus)
            untilNextKey(this, [this, to] {
                if (m_ruleChangeFocus == to)
                    m_ruleChangeFocus = nullptr;
            });
    }
    if (!out.notice.isEmpty())
        Hienthongbao(out.notice);
    // These checks run even when the cell is then refused, and they use the line before
    // completeLine has filled it.
    if (out.reachedBalance())
        for (const BalanceCall &call : liveBalanceCalls(line, column))
            checkBalance(call, line, false);
    if (!out.message.isEmpty())
        Hienthongbao(out.message);
    // Nothing has been written to the work table at this point, so putting the stored line back
    // into the model undoes the whole edit.
    if (out.refused) {
        // The line as stored comes back.
        if (const VoucherLine *stored = model->line(row))
            model->setLine(row, *stored);
        m_grid->setCurrentIndex(model->index(row, column));
        return false;
    }
    const QString notNeeded = budgetItemNotNeeded(line, column);
    if (!notNeeded.isEmpty())
        Hienthongbao(notNeeded);
    // Completion comes before the write so that the cells it fills are stored together with the
    // typed one.
    completeLine(line, column, app().Nhieunguon);
    if (!writeLine(row, line))
        return false;
    // A new line can bring an amount with it whichever column was typed, so it refreshes the total
    // too. The balance shown is checked only when the typed column itself bears on the total.
    if (changesTotal(column) || isNew) {
        updateTotal();
        if (changesTotal(column))
            if (const auto call = lineBalanceCall(line))
                checkBalance(*call, line, true);
    }
    return true;
}

void NapLineEntry::checkBalance(const BalanceCall &call, const VoucherLine &line, bool show)
{
    const CellContext ctx = m_context ? m_context() : CellContext();
    BalanceContext c;
    c.mode = m_state.Txtchedorieng;
    c.voucherId = ctx.voucherId;
    c.voucherNgayctchuan = ctx.ngayctchuan;
    c.Niendo = app().Niendo;
    c.doubleEntry = app().Dungtaikhoan;
    c.lineDebit = line.cell(LineColumn::TKno);
    c.lineDebitBank = line.cell(LineColumn::TaikhoanNHno);
    c.lineCredit = line.cell(LineColumn::TKco);
    c.lineCreditBank = line.cell(LineColumn::TaikhoanNHco);
    // Ktrasodutien gets local copies of the currency and the flag, so the call passed in stays as
    // it was.
    QString currency = call.currency;
    QString flag = show ? QStringLiteral("co") : QStringLiteral("khong");
    const BalanceResult r = Ktrasodutien(m_state.Bangsodutien, call.account, currency, call.bank, flag, c);
    if (!r.display.isEmpty())
        emit balanceShown(r.display);
}

void NapLineEntry::updateTotal()
{
    const qint64 total = workTotal(app().DulieuHT);
    emit totalChanged(total, totalText(total));
}

void NapLineEntry::cellMoved(int previousRow, int previousColumn, int row, int column)
{
    // The line memory of F6 is loaded again once the current line moved.
    if (row != previousRow)
        m_state.Bangnhodong[25] = QStringLiteral("reset");
    // Joins the grid's name, the column and the shown text: column 5 showing 1000 gives
    // "DBGridchitietctCOT5COT1000".
    if (column >= 0)
        m_state.Giatricu = m_grid->objectName() + QStringLiteral("COT") + QString::number(column)
                         + QStringLiteral("COT") + m_grid->currentIndex().data().toString();
    // The currency default and the account checks are for lines being
    // entered or edited: neither viewing nor the summary's rows.
    if (!isInEntry(m_state.Txtchedorieng) || !m_grid->hasFocus() || !m_grid->lines()->entry())
        return;
    VoucherLinesModel *model = m_grid->lines();
    forms().Khongdinhdang = false;
    // The default goes through commitCell, so it meets the same rules as typed text. It is given
    // only to a line already there, so passing over the new-line row does not create one.
    if (column == int(LineColumn::Loaitien)) {
        if (const VoucherLine *l = model->line(row); l && l->cell(LineColumn::Loaitien).trimmed().isEmpty())
            commitCell(row, column, QStringLiteral("Đồng Việt Nam"));
    }
    // Fetched after the currency default, which may have replaced the line in the model. Null when
    // the cursor comes from no cell or from the new-line row, and then there are no accounts to
    // check.
    const VoucherLine *left = model->line(previousRow);
    if (!left)
        return;
    const bool pickListOpen = forms().Ketqua1 == QLatin1String("frmthamkhaodat");
    const QString message =
        cellMoveMessage(*left, previousColumn, column, previousRow == row, m_state.Capdacanhbao, pickListOpen);
    if (!message.isEmpty())
        Hienthongbao(message);
}

void NapLineEntry::expandKey(int keyCode)
{
    int row = -1, column = -1;
    if (!m_grid->lines()->entry() || !m_grid->currentIndex().isValid())
        return;
    if (m_grid->currentIndex().column() == int(LineColumn::Diengiai)) {
        // The description expands at the caret and stays in editing.
        if (QLineEdit *e = editor()) {
            QString text = e->text();
            int caret = e->cursorPosition();
            if (expandDescription(text, caret, keyCode)) {
                // The text is set before the caret, because setText moves the caret to the end.
                e->setText(text);
                e->setCursorPosition(caret);
            } else if (keyCode == PhimEnter) {
                closeEditor(true);   // nothing to expand: the text is taken
            }
        }
        // The description never takes the word completion below, even when no editor is open.
        return;
    }
    if (keyCode != PhimEnter)
        return;
    // Read before the editor closes without commit, as the pending text would otherwise be gone.
    VoucherLine line = currentLine(&row, &column);
    const bool editing = editor() != nullptr;
    closeEditor(false);
    const TypeAheadResult r = Tudongdien(line, column);
    if (!r.message.isEmpty())
        Hienthongbao(r.message);
    const VoucherLine *stored = m_grid->lines()->line(row);
    // Applied after a match, after an open editor, or when the completed line differs from the
    // stored one; a plain Enter on an untouched cell writes nothing. On a refusal the cursor stays
    // where applyLine put it.
    if (r.found || editing || (stored && stored->cells != line.cells))
        if (!applyLine(row, column, line))
            return;
    if (r.found && column + 1 < kLineColumns) {
        // Hidden columns are stepped over: from column 4 with 5 hidden, the cursor goes to 6. If
        // the rest are all hidden it stays.
        int next = column + 1;
        while (next < kLineColumns && m_grid->isColumnHidden(next))
            ++next;
        if (next < kLineColumns)
            m_grid->setCurrentIndex(m_grid->lines()->index(row, next));
    }
}

void NapLineEntry::reload(qint64 rowid, int column)
{
    QVector<VoucherLine> lines;
    QString error;
    if (!readWorkLines(app().DulieuHT, &lines, &error)) {
        Hienthongbao(QStringLiteral("Không đọc được các dòng chứng từ: ") + error);
        return;
    }
    // The line is found again by rowid because its place may have changed; when it is not there,
    // the cursor falls to the first row.
    int row = 0;
    for (int i = 0; i < lines.size(); ++i)
        if (lines[i].rowid == rowid)
            row = i;
    VoucherLinesModel *model = m_grid->lines();
    model->setLines(std::move(lines));
    m_grid->setCurrentIndex(model->index(row, qMax(column, 0)));
}

void NapLineEntry::showWorkLines()
{
    const QModelIndex at = m_grid->currentIndex();
    const QVector<VoucherLine> &shown = m_grid->lines()->lines();
    // The new-line row and a missing cursor have no stored line and give rowid 0.
    const qint64 rowid = at.isValid() && at.row() < shown.size() ? shown.at(at.row()).rowid : 0;
    reload(rowid, at.isValid() ? at.column() : 0);
}

void NapLineEntry::moveLine(bool up)
{
    if (!isInEntry(m_state.Txtchedorieng) || !m_grid->lines()->entry())
        return;
    const QModelIndex at = m_grid->currentIndex();
    // Committing first can store the line being typed, so the line and its rowid are looked up
    // only afterwards.
    closeEditor(true);
    const VoucherLine *l = m_grid->lines()->line(at.row());
    if (!l || l->rowid <= 0)
        return;
    const qint64 rowid = l->rowid;
    QString error;
    if (!Chuyendong(app().DulieuHT, rowid, up, &error))
        Hienthongbao(QStringLiteral("Không chuyển được dòng chứng từ: ") + error);
    // Reloads after a failed move too, so the grid shows what the work table really holds.
    reload(rowid, at.column());
}

void NapLineEntry::Xoadongchungtu()
{
    VoucherLinesModel *model = m_grid->lines();
    if (!model->entry())
        return;
    m_grid->setFocus();
    // The pending cell is committed before the line is read, so the question below shows the
    // amounts and accounts as they now stand.
    closeEditor(true);
    if (model->lines().isEmpty())
        return;
    const QModelIndex at = m_grid->currentIndex();
    const VoucherLine *l = model->line(at.row());
    if (!l || l->rowid <= 0) {
        Hienthongbao(kPlaceCursor);
        return;
    }
    // A copy, because the model's lines are replaced further down while this line's rowid and
    // cells are still needed.
    const VoucherLine line = *l;
    const QString link =
        app().DulieuHT.scalar(QStringLiteral("SELECT linkCTTS FROM chitietcttemp WHERE rowid = ?"), {line.rowid})
            .toString();
    const bool assetSide = isEditing(m_state.Txtchedorieng) && isAssetPostingLine(line, link);
    // Only a line that creates an asset, in a voucher being edited, can be refused for its card;
    // other asset lines just get a different question.
    if (assetSide && createsAsset(line.cell(LineColumn::LoaibuttoanTS))) {
        const QString refusal = purchaseRefusal(link, line.rowid);
        if (!refusal.isEmpty()) {
            Hienthongbao(refusal);
            return;
        }
    }
    const QString question = Cauhoixoadong(line.cell(LineColumn::TKno), line.cell(LineColumn::TKco),
                                           line.cell(LineColumn::Diengiai), line.cell(LineColumn::SotienVND), assetSide);
    if (Hienthongbao(question, QStringLiteral("yesno")) != QLatin1String("yes"))
        return;
    if (!app().DulieuHT.exec(QStringLiteral("DELETE FROM chitietcttemp WHERE rowid = ?"), {line.rowid})) {
        Hienthongbao(QStringLiteral("Không xoá được dòng chứng từ: ") + app().DulieuHT.lastError());
        return;
    }
    // A line copied from a payment order: that line is no longer this voucher's.
    QString error;
    // Comes after the delete has succeeded, so a failed delete leaves the payment order untouched.
    // A failure here is reported, but the line stays deleted.
    if (!releaseDeletedPaymentOrderCopy(app().DulieuTCCD, *m_state.paymentOrderHolder, &m_state.UNCdalay, line.rowid,
                                        &error))
        Hienthongbao(dataAccessMessage(error));
    const int row = at.row();
    QVector<VoucherLine> lines = model->lines();
    lines.removeAt(row);
    const bool remain = !lines.isEmpty();
    // The line that moves up into the gap becomes current, or the new last one: deleting row 2 of
    // three lines gives min(2, 1) = 1, deleting row 0 gives 0.
    const int now = qMin(row, int(lines.size()) - 1);
    model->setLines(std::move(lines));
    if (remain) {
        m_grid->setCurrentIndex(model->index(now, int(LineColumn::SotienVND)));
        // Runs the amount rules on the neighbour although its text did not change, which
        // commitCell would have skipped.
        runCellRules(int(LineColumn::SotienVND));
    }
    // Needed in its own right: with no line left, or if the neighbour's rules refuse, nothing
    // above has refreshed the total.
    updateTotal();
}
