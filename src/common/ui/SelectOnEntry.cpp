#include "common/ui/SelectOnEntry.h"

#include <QFocusEvent>
#include <QLineEdit>
#include <QTimer>

void selectWholeOnEntry(QLineEdit *box, const QEvent *focusIn)
{
    box->selectAll();
    if (static_cast<const QFocusEvent *>(focusIn)->reason() == Qt::MouseFocusReason)
        QTimer::singleShot(0, box, [box] { box->selectAll(); });
}
