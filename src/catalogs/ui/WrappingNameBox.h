#pragma once

#include <QLineEdit>

class QTextLayout;

// A name box several lines high: a long name wraps over its lines instead
// of scrolling sideways. It edits as a one-line box (no line breaks).
class WrappingNameBox : public QLineEdit {
    Q_OBJECT
public:
    explicit WrappingNameBox(int lines = 3, QWidget *parent = nullptr);
    // The lines the text takes at the box's width.
    int lineCount() const;
    // The lines the box shows at once.
    int visibleLines() const { return m_lines; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    QRect textArea() const;
    void layOut(QTextLayout &layout) const;
    int positionAt(const QPoint &point) const;
    int m_lines;
    int m_anchor = 0;
};
