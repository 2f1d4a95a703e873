#pragma once

#include <QPlainTextEdit>

// A free-text box of the asset card (model, accessories, warranty,
// origin): its text wraps over as many lines as the box is high; the card
// lays it out one line high and makes it taller while it has the focus.
// Enter and Esc go to the window: no line break is typed.
class CardTextBox : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit CardTextBox(QWidget *parent = nullptr);
    // The text with CR LF line breaks, as the card stores it.
    QString text() const;
    // Shows a text (CR LF or LF line breaks), caret at the start, not modified.
    void setText(const QString &text);
    void insert(const QString &text) { insertPlainText(text); }
    bool isModified() const;
    void setModified(bool modified);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

// The text of a card box: a line box or a free-text box.
QString cardBoxText(const QWidget *box);
// Sets it as typed (marked changed) unless the box is locked; false when
// the widget is no text box or is locked.
bool typeIntoCardBox(QWidget *box, const QString &text, bool replace);
