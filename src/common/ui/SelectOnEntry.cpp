/*
 * Selects a box's text when it gets the focus and, if a mouse click brought the focus, selects
 * again at the button's release. The click itself places the caret after the focus event and so
 * drops the first selection. A short-lived SelectAfterClick child waits for that release.
 */
#include "common/ui/SelectOnEntry.h"

#include <QFocusEvent>
#include <QLineEdit>

namespace {

// Watches a box from the click that gave it the keyboard to the release of
// that click, then goes.
class SelectAfterClick : public QObject {
public:
    static constexpr const char *kName = "selectAfterClick";

    SelectAfterClick(QLineEdit *box, std::function<void()> select)
        : QObject(box), m_box(box), m_text(box->text()), m_select(std::move(select))
    {
        setObjectName(QLatin1String(kName));
        box->installEventFilter(this);
    }

    // deleteLater leaves the object a child of the box for a while; without its name,
    // selectOnEntry no longer finds it.
    void done()
    {
        setObjectName(QString());
        m_box->removeEventFilter(this);
        deleteLater();
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonRelease:
            // A selection dragged by the user, or a text changed since the click, is left alone.
            if (m_box->text() == m_text && !m_box->hasSelectedText())
                m_select();
            done();
            break;
        case QEvent::KeyPress:
        case QEvent::FocusOut:
            done();
            break;
        default:
            break;
        }
        return false;
    }

private:
    QLineEdit *m_box;
    QString m_text;
    std::function<void()> m_select;
};

} // namespace

void selectOnEntry(QLineEdit *box, const QEvent *focusIn, std::function<void()> select)
{
    select();
    if (static_cast<const QFocusEvent *>(focusIn)->reason() != Qt::MouseFocusReason)
        return;
    // Ends a watch still waiting, so one release does not select twice.
    if (QObject *earlier = box->findChild<QObject *>(QLatin1String(SelectAfterClick::kName),
                                                     Qt::FindDirectChildrenOnly))
        static_cast<SelectAfterClick *>(earlier)->done();
    new SelectAfterClick(box, std::move(select));
}

void selectWholeOnEntry(QLineEdit *box, const QEvent *focusIn, bool trimmed)
{
    // With trimmed set, "ab" followed by three blanks has 2 of its 5 characters selected.
    selectOnEntry(box, focusIn, [box, trimmed] {
        if (trimmed)
            box->setSelection(0, int(box->text().trimmed().size()));
        else
            box->selectAll();
    });
}
