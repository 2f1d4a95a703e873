/*
 * Builds a row of eight push buttons that are looked up by object name, and holds three handlers
 * installed through static setters. The handlers live in function-local statics, so all bars share
 * them. apply() reads them when it enables the buttons, so a handler installed later shows only
 * after the next apply(). Two buttons are passed on as signals and two run their handler directly;
 * the other four are not connected here and are reached through button().
 */
#include "vouchers/ui/NapCommandBar.h"

#include "common/ui/BoxFocus.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace {
// Created on the first call, so a handler can be installed before a bar exists, even during static
// initialisation.
std::function<void()> &printHandler()
{
    static std::function<void()> h;
    return h;
}

std::function<void()> &summaryHandler()
{
    static std::function<void()> h;
    return h;
}
std::function<bool()> &searchHandler()
{
    static std::function<bool()> h;
    return h;
}
} // namespace

void NapCommandBar::setSearchOpener(std::function<bool()> opener)
{
    searchHandler() = std::move(opener);
}

const std::function<bool()> &NapCommandBar::searchOpener()
{
    return searchHandler();
}

void NapCommandBar::setPrintHandler(std::function<void()> handler)
{
    printHandler() = std::move(handler);
}

void NapCommandBar::setSummaryHandler(std::function<void()> handler)
{
    summaryHandler() = std::move(handler);
}

NapCommandBar::NapCommandBar(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Framecommands"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    struct Def {
        const char *name, *caption;
    };
    static const Def defs[] = {
        {"cmdAdd", "&Nhập mới"}, {"cmdsua", "&Sửa"},     {"cmdUpdate", "&Ghi đĩa"},
        {"cmdDelete", "&Xoá"},   {"Cmdin", "&In"},       {"cmdtracuu", "&Tìm đến..."},
        {"Cmdsuabangtonghop", "Sửa bảng tổng hợp"},      {"cmdclose", "&Kết thúc"},
    };
    for (const Def &d : defs) {
        auto *b = new QPushButton(QString::fromUtf8(d.caption), this);
        b->setObjectName(QLatin1String(d.name));
        // In a dialog an auto-default button could be pressed by Enter typed in a box.
        b->setAutoDefault(false);
        b->setEnabled(false);
        row->addWidget(b);
    }
    row->addStretch(1);
    closeWithoutLeaving(button("cmdclose"));
    connect(button("cmdclose"), &QPushButton::clicked, this, &NapCommandBar::closeClicked);
    connect(button("cmdtracuu"), &QPushButton::clicked, this, &NapCommandBar::searchClicked);
    // The handler is looked up at the click, so a replaced one works without reconnecting; calling
    // an empty std::function would throw.
    connect(button("Cmdin"), &QPushButton::clicked, this, [] {
        if (printHandler())
            printHandler()();
    });
    connect(button("Cmdsuabangtonghop"), &QPushButton::clicked, this, [] {
        if (summaryHandler())
            summaryHandler()();
    });
}

// Null for an unknown name. The constructor and apply() use the result unchecked, so a name
// changed in the table must change there too.
QPushButton *NapCommandBar::button(const char *name) const
{
    return findChild<QPushButton *>(QLatin1String(name));
}

void NapCommandBar::apply(const CommandStates &s)
{
    button("cmdAdd")->setEnabled(s.add);
    button("cmdsua")->setEnabled(s.edit);
    button("cmdUpdate")->setEnabled(s.save);
    button("cmdDelete")->setEnabled(s.remove);
    // With s.print true but no handler installed the button stays disabled.
    button("Cmdin")->setEnabled(s.print && printHandler());
    button("cmdtracuu")->setEnabled(s.search && searchHandler());
    button("Cmdsuabangtonghop")->setEnabled(s.summary && summaryHandler());
    button("cmdclose")->setEnabled(s.close);
}
