/*
 * Builds the row of command buttons and runs the function that other objects install for each.
 * Functions are stored by button name and looked up at the moment of the click, so one can be
 * installed, replaced or removed without reconnecting a signal. Buttons start disabled, and
 * setAvailable enables one only if its command is present.
 */
#include "assets/ui/TSCDCommandBar.h"

#include "common/ui/BoxFocus.h"

#include <QHBoxLayout>
#include <QPushButton>

TSCDCommandBar::TSCDCommandBar(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Frame2"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    // Each pair is the object name, which is also the key for the command, and the UTF-8 label.
    const char *buttons[][2] = {{"cmdAdd", "&Nhập mới"}, {"cmdsua", "&Sửa"},           {"cmdUpdate", "&Ghi đĩa"},
                                {"cmdDelete", "&Xoá"},   {"Cmdin", "In &Thẻ TS"},    {"Cmdindanhmuc", "In &Danh mục TS"},
                                {"cmdclose", "&Kết thúc"}};
    for (const auto &b : buttons) {
        auto *button = new QPushButton(QString::fromUtf8(b[1]), this);
        button->setObjectName(QLatin1String(b[0]));
        button->setAutoDefault(false);
        button->setEnabled(false);
        const QString name = QLatin1String(b[0]);
        connect(button, &QPushButton::clicked, this, [this, name] {
            if (const auto it = m_commands.constFind(name); it != m_commands.constEnd() && *it)
                (*it)();
        });
        row->addWidget(button);
    }
    closeWithoutLeaving(this->button(QStringLiteral("cmdclose")));
}

QPushButton *TSCDCommandBar::button(const QString &name) const
{
    return findChild<QPushButton *>(name);
}

void TSCDCommandBar::setCommand(const QString &name, std::function<void()> command)
{
    // An empty function is removed rather than stored, so hasCommand stays a plain key test.
    // Installing does not enable the button; setAvailable must follow.
    if (command)
        m_commands.insert(name, std::move(command));
    else
        m_commands.remove(name);
    if (!hasCommand(name))
        if (QPushButton *b = button(name))
            b->setEnabled(false);
}

bool TSCDCommandBar::hasCommand(const QString &name) const
{
    return m_commands.contains(name);
}

void TSCDCommandBar::setAvailable(const QString &name, bool enabled)
{
    if (QPushButton *b = button(name))
        b->setEnabled(enabled && hasCommand(name));
}
