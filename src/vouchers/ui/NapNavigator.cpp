/*
 * Builds four move buttons around a record box and turns clicks and Enter into signals. It moves
 * no record itself and keeps no position; showPosition has to be called after a move for the box
 * to show it.
 */
#include "vouchers/ui/NapNavigator.h"

#include "common/ui/SelectOnEntry.h"
#include "vouchers/NapRules.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>

NapNavigator::NapNavigator(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Data1"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(1);
    auto button = [this, row](const char *name, const QString &text, Move move) {
        auto *b = new QToolButton(this);
        b->setObjectName(QLatin1String(name));
        b->setText(text);
        b->setAutoRaise(false);
        connect(b, &QToolButton::clicked, this, [this, move] { emit moveRequested(move); });
        row->addWidget(b);
    };
    button("Data1First", QStringLiteral("|◀"), Move::First);
    button("Data1Previous", QStringLiteral("◀"), Move::Previous);
    m_recnum = new QLineEdit(this);
    m_recnum->setObjectName(QStringLiteral("mrecnum"));
    m_recnum->setAlignment(Qt::AlignCenter);
    // The width is measured in the widget's font for seven digits on each side of the slash.
    m_recnum->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("0000000/0000000")));
    m_recnum->installEventFilter(this);
    row->addWidget(m_recnum);
    button("Data1Next", QStringLiteral("▶"), Move::Next);
    button("Data1Last", QStringLiteral("▶|"), Move::Last);
}

void NapNavigator::showPosition(int position, int count)
{
    m_recnum->setText(recordBoxText(position, count));
}

bool NapNavigator::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_recnum) {
        if (event->type() == QEvent::FocusIn)
            selectWholeOnEntry(m_recnum, event);
        if (event->type() == QEvent::KeyRelease) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            // Qt reports the main Enter key as Key_Return and the keypad one as Key_Enter, so both
            // are tested. The text goes out unparsed, just as it stands in the box.
            if (key == Qt::Key_Return || key == Qt::Key_Enter)
                emit numberEntered(m_recnum->text());
        }
    }
    // The filter only watches: it passes events on, so the box still handles its own typing and
    // focus.
    return QWidget::eventFilter(watched, event);
}
