/*
 * Shows the text of a one-line edit wrapped over several lines and turns mouse points back into
 * text positions. QLineEdit still holds the text, cursor and selection and handles the keyboard;
 * the height, painting and mouse handling are replaced here. Painting, line counting and hit
 * testing all go through layOut(), so they agree on where lines break. paintEvent() and
 * positionAt() must also keep the same scroll rule, or a click would land on another line than the
 * one seen.
 */
#include "catalogs/ui/WrappingNameBox.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextLayout>

namespace {
constexpr int kMargin = 3;
}

WrappingNameBox::WrappingNameBox(int lines, QWidget *parent) : QLineEdit(parent), m_lines(qMax(1, lines))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(sizeHint().height());
}

// Adds one line spacing for each line after the first: a one-line hint of 24 with a spacing of 16
// gives 24 + 2 * 16 = 56 for three lines.
QSize WrappingNameBox::sizeHint() const
{
    const QSize one = QLineEdit::sizeHint();
    return {one.width(), one.height() + (m_lines - 1) * fontMetrics().lineSpacing()};
}

QSize WrappingNameBox::minimumSizeHint() const
{
    return {QLineEdit::minimumSizeHint().width(), sizeHint().height()};
}

QRect WrappingNameBox::textArea() const
{
    QStyleOptionFrame option;
    initStyleOption(&option);
    return style()->subElementRect(QStyle::SE_LineEditContents, &option, this).adjusted(kMargin, kMargin, -kMargin, 0);
}

void WrappingNameBox::layOut(QTextLayout &layout) const
{
    QTextOption wrap;
    // A word wider than the box is broken inside, so no text runs out sideways.
    wrap.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(wrap);
    layout.setFont(font());
    const int width = textArea().width();
    qreal y = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        // The same step is used for scrolling in paintEvent() and for the division in
        // positionAt(); change all three together.
        y += fontMetrics().lineSpacing();
    }
    layout.endLayout();
}

int WrappingNameBox::lineCount() const
{
    QTextLayout layout(text());
    layOut(layout);
    return layout.lineCount();
}

void WrappingNameBox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QStyleOptionFrame option;
    initStyleOption(&option);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &option, &p, this);
    const QRect area = textArea();
    QTextLayout layout(text());
    layOut(layout);
    // The caret's line kept in view when the text is longer than the box.
    const int caretLine = qMax(0, layout.lineForTextPosition(cursorPosition()).lineNumber());
    const int first = qMax(0, caretLine - m_lines + 1);
    const qreal top = area.top() - first * fontMetrics().lineSpacing();
    QList<QTextLayout::FormatRange> selection;
    if (hasSelectedText()) {
        QTextLayout::FormatRange r;
        r.start = selectionStart();
        r.length = int(selectedText().size());
        r.format.setBackground(palette().brush(QPalette::Highlight));
        r.format.setForeground(palette().brush(QPalette::HighlightedText));
        selection << r;
    }
    // The whole layout is drawn, shifted up by the scrolled lines; without the clip those would
    // show over the frame.
    p.setClipRect(area.adjusted(0, 0, 0, 0));
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    layout.draw(&p, QPointF(area.left(), top), selection);
    if (hasFocus() && !isReadOnly())
        layout.drawCursor(&p, QPointF(area.left(), top), cursorPosition());
}

// Works from the scroll position of the present cursor, so it must be called before the cursor is
// moved.
int WrappingNameBox::positionAt(const QPoint &point) const
{
    QTextLayout layout(text());
    layOut(layout);
    if (layout.lineCount() == 0)
        return 0;
    const QRect area = textArea();
    const int caretLine = qMax(0, layout.lineForTextPosition(cursorPosition()).lineNumber());
    const int first = qMax(0, caretLine - m_lines + 1);
    const int at = qBound(0, first + (point.y() - area.top()) / fontMetrics().lineSpacing(), layout.lineCount() - 1);
    return layout.lineAt(at).xToCursor(point.x() - area.left());
}

void WrappingNameBox::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QLineEdit::mousePressEvent(event);
    const int at = positionAt(event->position().toPoint());
    if (event->modifiers() & Qt::ShiftModifier) {
        // The length may be negative: anchor 5 and position 2 give -3, which selects characters 2
        // to 4 and puts the cursor at 2. The anchor stays, so a further Shift click extends from
        // the same place.
        setSelection(m_anchor, at - m_anchor);
    } else {
        m_anchor = at;
        setCursorPosition(at);
    }
    update();
}

// Dragging selects from the anchor set by the last plain press; moves without the left button are
// ignored.
void WrappingNameBox::mouseMoveEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    setSelection(m_anchor, positionAt(event->position().toPoint()) - m_anchor);
    update();
}

void WrappingNameBox::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        selectAll();
}
