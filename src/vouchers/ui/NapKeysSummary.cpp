#include "vouchers/ui/NapKeys.h"

#include "common/Thaychutat.h"
#include "common/ui/CellCommitDelegate.h"
#include "vouchers/GridLookup.h"
#include "vouchers/TypeAhead.h"
#include "vouchers/VoucherLinesModel.h"
#include "vouchers/ui/FrmNap.h"
#include "vouchers/ui/NapLineGrid.h"

#include <QLineEdit>

// The keys of the line grid while it shows the summary rows: a key changes
// nothing but a row's description, and that through the summary's own
// cell commit (the rows' work table); nothing reaches the voucher's lines.
bool NapKeys::summaryKey(NapKeyAction action, int key)
{
    auto *cells = qobject_cast<CellCommitDelegate *>(m_grid->itemDelegate());
    const QModelIndex at = m_grid->currentIndex();
    const bool description = at.isValid() && at.column() == int(LineColumn::Diengiai);
    switch (action) {
    case NapKeyAction::Clear:
        if (cells && at.isValid()) {
            cells->closeOpenEditor(false);
            cells->commitText(at.row(), at.column(), QStringLiteral(""));   // stored as '', never NULL
        }
        return true;
    case NapKeyAction::Lookup:
        m_target = m_grid;
        if (cells && description) {
            cells->closeOpenEditor(false);
            const auto text = [&](const char *n) {
                auto *b = m_w->findChild<QLineEdit *>(QLatin1String(n));
                return b ? b->text() : QString();
            };
            cells->commitText(at.row(), at.column(),
                              composeDescription(text("Txtnguoigiaodich"), text("Txtdiachidienthoai"),
                                                 text("Txtnoidunggiaodich")));
        }
        m_grid->setFocus();
        return true;
    case NapKeyAction::Expand: {
        auto *editor = cells ? qobject_cast<QLineEdit *>(cells->editor()) : nullptr;
        if (!editor)
            return true;
        const int code = key == Qt::Key_Return || key == Qt::Key_Enter ? PhimEnter : key == Qt::Key_Space ? PhimSpace : PhimComma;
        QString text = editor->text();
        int caret = editor->cursorPosition();
        if (description && expandDescription(text, caret, code)) {
            editor->setText(text);
            editor->setCursorPosition(caret);
        } else if (code == PhimEnter) {
            cells->closeOpenEditor(true);   // the description typed is taken
        }
        return true;
    }
    case NapKeyAction::MoveLineUp:
    case NapKeyAction::MoveLineDown:
    case NapKeyAction::ChoosePostingType:
        return true;
    default:
        return false;
    }
}
