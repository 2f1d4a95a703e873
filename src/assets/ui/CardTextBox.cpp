/*
 * Gives the asset card a plain-text box that can be handled like a line edit, with two helpers
 * that read or fill either kind, so callers need not know which one they hold.
 */
#include "assets/ui/CardTextBox.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QTextCursor>

CardTextBox::CardTextBox(QWidget *parent) : QPlainTextEdit(parent)
{
    setTabChangesFocus(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    document()->setDocumentMargin(2);
}

QString CardTextBox::text() const
{
    // toPlainText separates lines with LF alone, so the replacement cannot double a CR.
    QString t = toPlainText();
    t.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return t;
}

void CardTextBox::setText(const QString &text)
{
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    setPlainText(t);
    moveCursor(QTextCursor::Start);
    setModified(false);
}

bool CardTextBox::isModified() const
{
    return document()->isModified();
}

void CardTextBox::setModified(bool modified)
{
    document()->setModified(modified);
}

void CardTextBox::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Escape) {
        // An ignored key event passes on to the parent widget, which is how Enter and Esc get to
        // the window.
        event->ignore();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

QString cardBoxText(const QWidget *box)
{
    if (auto *line = qobject_cast<const QLineEdit *>(box))
        return line->text();
    if (auto *free = qobject_cast<const CardTextBox *>(box))
        return free->text();
    return {};
}

bool typeIntoCardBox(QWidget *box, const QString &text, bool replace)
{
    if (auto *line = qobject_cast<QLineEdit *>(box); line && !line->isReadOnly()) {
        replace ? line->setText(text) : line->insert(text);
        // Setting the text clears the modified mark in both kinds of box, so the mark must be made
        // afterwards.
        line->setModified(true);
        return true;
    }
    if (auto *free = qobject_cast<CardTextBox *>(box); free && !free->isReadOnly()) {
        if (replace)
            free->setText(text);
        else
            free->insert(text);
        free->setModified(true);
        return true;
    }
    return false;
}
