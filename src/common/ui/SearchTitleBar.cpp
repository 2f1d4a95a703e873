/*
 * Builds a title label and three buttons in one row and wires each button to the caller's
 * function. The widgets belong to the owner, while the layout is returned without a parent for the
 * caller to place.
 */
#include "common/ui/SearchTitleBar.h"

#include "common/ui/BoxFocus.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

QHBoxLayout *searchTitleBar(QWidget *owner, const QString &caption, const std::function<void()> &search,
                            const std::function<void()> &clear, const std::function<void()> &close,
                            QLabel **title)
{
    auto *top = new QHBoxLayout;
    auto *label = new QLabel(caption, owner);
    QFont big = label->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.3);
    label->setFont(big);
    top->addWidget(label, 1);
    if (title)
        *title = label;
    struct Button {
        const char *name, *caption;
        // A reference, not a copy: its address still tells below which entry is the close button.
        // The connection stores its own copy of the function.
        const std::function<void()> &slot;
    };
    for (const Button &b : {Button{"cmdtracuu", "&Tra cứu", search}, Button{"cmdxoa", "&Xoá ĐKiện", clear},
                            Button{"cmdclose", "&Kết thúc", close}}) {
        auto *button = new QPushButton(QString::fromUtf8(b.caption), owner);
        button->setObjectName(QLatin1String(b.name));
        // Otherwise Enter in a dialog could press one of these buttons.
        button->setAutoDefault(false);
        if (&b.slot == &close)
            closeWithoutLeaving(button);
        QObject::connect(button, &QPushButton::clicked, owner, b.slot);
        top->addWidget(button);
    }
    return top;
}
