#include "common/ui/SelectOnEntry.h"

#include <QFocusEvent>
#include <QLineEdit>
#include <QTimer>

void selectWholeOnEntry(QLineEdit *box, const QEvent *focusIn, bool trimmed)
{
    const auto select = [box, trimmed] {
        if (trimmed)
            box->setSelection(0, box->text().trimmed().size());
        else
            box->selectAll();
    };
    select();
    if (static_cast<const QFocusEvent *>(focusIn)->reason() == Qt::MouseFocusReason)
        QTimer::singleShot(0, box, select);
}
