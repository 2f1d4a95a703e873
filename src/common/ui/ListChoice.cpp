/*
 * Separates picks from a combo's list from other activations, since the combo reports both through
 * one signal. A ListWatch child keeps a flag that goes up when the list shows or a navigation key
 * reaches the combo, and comes down one event loop turn later. The handler connected to activated
 * reads that flag before it passes the index on.
 */
#include "common/ui/ListChoice.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>

namespace {

// Tells whether an activation of the combo comes from its list.
class ListWatch : public QObject {
public:
    explicit ListWatch(QComboBox *combo) : QObject(combo), m_combo(combo)
    {
        // onListChoice finds the watch by this name, so several handlers on one combo share one
        // watch.
        setObjectName(kName);
        combo->view()->installEventFilter(this);
        combo->installEventFilter(this);   // keys the typed text's box passes on
    }
    static constexpr const char *kName = "listChoiceWatch";
    bool fromList() const { return m_fromList; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_combo->view()) {
            if (event->type() == QEvent::Show)
                m_fromList = true;
            else if (event->type() == QEvent::Hide)
                endSoon();   // the pick is reported just after the list closes
        } else if (event->type() == QEvent::KeyPress) {
            switch (static_cast<QKeyEvent *>(event)->key()) {
            case Qt::Key_Up:
            case Qt::Key_Down:
            case Qt::Key_PageUp:
            case Qt::Key_PageDown:
            case Qt::Key_Home:
            case Qt::Key_End:
                m_fromList = true;
                endSoon();
                break;
            default:
                break;
            }
        }
        return false;
    }

private:
    void endSoon()
    {
        // The zero timer runs after the current event, so an activation sent during it still finds
        // the flag up. A list that is open again by then keeps the flag.
        QTimer::singleShot(0, this, [this] {
            if (!m_combo->view()->isVisible())
                m_fromList = false;
        });
    }
    QComboBox *m_combo;
    bool m_fromList = false;
};

} // namespace

void onListChoice(QComboBox *combo, QObject *context, std::function<void(int)> chosen)
{
    auto *watch = static_cast<ListWatch *>(
        combo->findChild<QObject *>(QLatin1String(ListWatch::kName), Qt::FindDirectChildrenOnly));
    if (!watch)
        watch = new ListWatch(combo);
    // Goes null if the watch is destroyed before the connection ends.
    QPointer<ListWatch> w = watch;
    QObject::connect(combo, &QComboBox::activated, context, [w, chosen = std::move(chosen)](int index) {
        if (w && w->fromList())
            chosen(index);
    });
}
