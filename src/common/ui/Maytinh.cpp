/*
 * Keeps one calculator window and hands it values. Momaytinh makes the window when there is none,
 * while taoBangtinh replaces the existing one. Copymomaytinh goes through the clipboard and lets
 * sodau judge whether the copied text is worth passing on.
 */
#include "common/FormState.h"
#include "common/ui/Maytinh.h"

#include "common/ui/FrmThamkhao.h"
#include "session/AppState.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPointer>

namespace {
// The QPointer turns null when the window is destroyed, for instance with its parent, so Bangtinh
// returns null then.
QPointer<FrmThamkhao> &instance()
{
    static QPointer<FrmThamkhao> p;
    return p;
}
} // namespace

FrmThamkhao *Bangtinh()
{
    return instance();
}

FrmThamkhao *taoBangtinh(QWidget *mainWindow)
{
    // Pointers handed out earlier are invalid after this; with no window the delete does nothing.
    delete instance();
    auto *w = new FrmThamkhao(mainWindow);
    w->setWindowFlag(Qt::Tool);
    w->setModal(false);
    w->setChedo(QStringLiteral("tinhtoan"));
    w->setWindowTitle(QStringLiteral("Bang tinh"));
    w->chuanbiMaytinh();
    instance() = w;
    return w;
}

void Momaytinh(const QString &value)
{
    if (!instance())
        taoBangtinh(QApplication::activeWindow());
    instance()->Momaytinh(value);
}

// Collects the longest numeric start, then converts it: "-1 234.5.6" becomes "-1234.5" as the
// second point ends the scan, and "1,5" gives 1. A lone sign fails to convert and gives 0.
double sodau(const QString &text)
{
    QString t = text;
    t.remove(QLatin1Char(' '));
    QString num;
    int i = 0;
    if (i < t.size() && (t.at(i) == QLatin1Char('-') || t.at(i) == QLatin1Char('+')))
        num += t.at(i++);
    bool dot = false;
    for (; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (c.isDigit() && c.unicode() < 128)
            num += c;
        else if (c == QLatin1Char('.') && !dot) {
            dot = true;
            num += c;
        } else
            break;
    }
    bool ok = false;
    const double d = num.toDouble(&ok);
    return ok ? d : 0.0;
}

void Copymomaytinh(QWidget *control)
{
    QClipboard *cb = QApplication::clipboard();
    cb->clear();
    if (auto *box = qobject_cast<QLineEdit *>(control)) {
        cb->setText(box->hasSelectedText() ? box->selectedText() : box->text());
    } else if (auto *grid = qobject_cast<QAbstractItemView *>(control);
               grid && control->objectName().startsWith(QLatin1String("Dbgrid"), Qt::CaseInsensitive)) {
        cb->setText(grid->currentIndex().data().toString());
    } else {
        // The clipboard is already cleared here, so an unsupported control leaves it empty.
        return;
    }
    const QString text = cb->text();
    // Text that reads as 0, such as "0.00" or "abc", is copied but not passed on.
    if (sodau(text) != 0 && forms().Dangmobangtinh) {
        // The window copied from keeps the keyboard.
        QWidget *back = control->window();
        Momaytinh(text);
        if (back && back != instance() && back->isVisible())
            back->activateWindow();
    }
}
