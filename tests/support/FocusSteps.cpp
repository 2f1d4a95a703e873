/*
 * Plays a row of written steps against the active window and tells where the keyboard ended up and
 * what is selected there. run() cuts the text at blanks and sends the steps one by one, stopping
 * at the first that fails. reached() then waits for the focus and compares what focusName() and
 * selection() report with what the row expects. Nothing is kept between calls; the state lies in
 * the widgets themselves.
 */
#include "FocusSteps.h"
#include "UserKeys.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QAbstractItemView>
#include <QComboBox>
#include <QHash>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextEdit>

namespace focussteps {

bool run(const QString &steps, QString *error)
{
    // Serves both the plain keys and the "Shift+" steps. A name not in this table and with no
    // branch of its own below makes run() fail.
    static const QHash<QString, int> keys{
        {QStringLiteral("Enter"), Qt::Key_Return}, {QStringLiteral("Tab"), Qt::Key_Tab},
        {QStringLiteral("Esc"), Qt::Key_Escape},   {QStringLiteral("F2"), Qt::Key_F2},
        {QStringLiteral("F3"), Qt::Key_F3},        {QStringLiteral("F4"), Qt::Key_F4},
        {QStringLiteral("F5"), Qt::Key_F5},        {QStringLiteral("F6"), Qt::Key_F6},
        {QStringLiteral("F8"), Qt::Key_F8},        {QStringLiteral("F9"), Qt::Key_F9},
        {QStringLiteral("Up"), Qt::Key_Up},        {QStringLiteral("Down"), Qt::Key_Down},
        {QStringLiteral("Delete"), Qt::Key_Delete}, {QStringLiteral("Home"), Qt::Key_Home},
        {QStringLiteral("End"), Qt::Key_End},      {QStringLiteral("PageUp"), Qt::Key_PageUp},
        {QStringLiteral("PageDown"), Qt::Key_PageDown}, {QStringLiteral("Left"), Qt::Key_Left},
        {QStringLiteral("Right"), Qt::Key_Right},  {QStringLiteral("Backspace"), Qt::Key_Backspace},
        {QStringLiteral("Space"), Qt::Key_Space}};
    // Extra blanks do no harm, and a text with no steps succeeds at once.
    const QStringList all = steps.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < all.size(); ++i) {
        // The mark belongs to the step that carries it but acts on the one before. In "F4 >type:pt
        // Enter", F4 is sent with settle false, and type:pt with settle true because Enter has no
        // mark.
        QString step = all.at(i);
        if (step.startsWith(QLatin1Char('>')))
            step.remove(0, 1);
        // The next key follows at once: nothing runs between the two.
        const bool settle = i + 1 == all.size() || !all.at(i + 1).startsWith(QLatin1Char('>'));
        bool ok = false;
        // The click calls take no settle argument, so they cannot hold events back for a key that
        // follows. Steps before this one have already been sent.
        if (!settle && (step.startsWith(QLatin1String("click:")) || step.startsWith(QLatin1String("dblclick:")))) {
            if (error)
                *error = QStringLiteral("step \"%1\" is a click: no key follows it at once").arg(step);
            return false;
        }
        // The order of the branches matters. "Alt+S" has 5 characters and is taken as a letter,
        // while "Alt+Down" has 8 and falls through to its own branch. "Shift+Tab" must come before
        // the general "Shift+" branch, because Qt reports that key as Key_Backtab and not as
        // Key_Tab.
        if (step.startsWith(QLatin1String("click:"))) {
            QWidget *top = QApplication::activeWindow();
            QWidget *box = top ? top->findChild<QWidget *>(step.mid(6)) : nullptr;
            ok = box && userkeys::clickInto(box);
            // A click on a closed drop-down opens its list, which takes the keyboard.
            if (auto *list = qobject_cast<QComboBox *>(box); list && !ok)
                ok = QTest::qWaitFor([list] { return list->view()->isVisible(); }, 1000);
        } else if (step.startsWith(QLatin1String("dblclick:"))) {
            QWidget *top = QApplication::activeWindow();
            QWidget *box = top ? top->findChild<QWidget *>(step.mid(9)) : nullptr;
            // A scroll area gets its mouse events through its viewport, so the double-click has to
            // go there.
            auto *area = qobject_cast<QAbstractScrollArea *>(box);
            ok = box && box->isVisible();
            if (ok)
                QTest::mouseDClick(area ? area->viewport() : box, Qt::LeftButton);
        } else if (step.startsWith(QLatin1String("type:")))
            ok = userkeys::typeText(step.mid(5).replace(QLatin1Char('_'), QLatin1Char(' ')), settle);
        else if (step.startsWith(QLatin1String("Alt+")) && step.size() == 5)
            ok = userkeys::alt(step.at(4).toLatin1(), settle);
        else if (step == QLatin1String("Ctrl+A"))
            ok = userkeys::press(Qt::Key_A, Qt::ControlModifier, settle);
        else if (step == QLatin1String("Alt+Down"))
            ok = userkeys::press(Qt::Key_Down, Qt::AltModifier, settle);
        else if (step == QLatin1String("Ctrl+Shift+D"))
            ok = userkeys::press(Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier, settle);
        else if (step == QLatin1String("Ctrl+Tab"))
            ok = userkeys::press(Qt::Key_Tab, Qt::ControlModifier, settle);
        else if (step == QLatin1String("Shift+Tab"))
            ok = userkeys::press(Qt::Key_Backtab, Qt::ShiftModifier, settle);
        else if (step.startsWith(QLatin1String("Shift+")) && keys.contains(step.mid(6)))
            ok = userkeys::press(keys.value(step.mid(6)), Qt::ShiftModifier, settle);
        else if (keys.contains(step))
            ok = userkeys::press(keys.value(step), Qt::NoModifier, settle);
        // Waiting runs events, so it is left out when the next step must find them still in the
        // queue.
        if (settle)
            QTest::qWait(20);
        // A step that matched no branch also ends here, since `ok` was never set.
        if (!ok) {
            if (error)
                *error = QStringLiteral("step \"%1\" not sent (focus on \"%2\")").arg(step, focusName());
            return false;
        }
    }
    return true;
}

QString focusName()
{
    // Names starting with "qt_" are those Qt gives its inner widgets. A grid's
    // "qt_scrollarea_viewport" is passed over, and the grid's own name is returned.
    for (QWidget *w = QApplication::focusWidget(); w; w = w->parentWidget())
        if (!w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_")))
            return w->objectName();
    return {};
}

QString selection()
{
    QWidget *w = QApplication::focusWidget();
    // The edit box of an editable combo hands its focus to the combo, so the text has to be
    // fetched from inside. A combo without an edit box ends as "none".
    if (auto *list = qobject_cast<QComboBox *>(w); list && list->lineEdit())
        w = list->lineEdit();
    QString text;
    QString part;
    if (auto *box = qobject_cast<QLineEdit *>(w)) {
        text = box->text();
        part = box->selectedText();
    } else if (auto *edit = qobject_cast<QPlainTextEdit *>(w)) {
        text = edit->toPlainText();
        part = edit->textCursor().selectedText();
    } else if (auto *edit = qobject_cast<QTextEdit *>(w)) {
        text = edit->toPlainText();
        part = edit->textCursor().selectedText();
    } else
        return QStringLiteral("none");
    // A text edit's selection ends its lines with U+2029.
    part.replace(QChar(0x2029), QLatin1Char('\n'));
    // Tested first, because an empty box also has an empty selection and would otherwise come out
    // as "none". With the text "abc", no selection gives "none", "abc" gives "all" and "b" gives
    // "b".
    if (text.isEmpty())
        return QStringLiteral("empty");
    if (part.isEmpty())
        return QStringLiteral("none");
    if (part == text)
        return QStringLiteral("all");
    return part;
}

bool reached(const QString &focus, const QString &selected, QString *error)
{
    // The result is not used: the focus is read again after a further 30 ms, so a focus that moves
    // on in that time counts as not reached.
    QTest::qWaitFor([&] { return focusName() == focus; }, 5000);
    QTest::qWait(30);
    const QString seenFocus = focusName();
    const QString seen = selection();
    if (seenFocus == focus && seen == selected)
        return true;
    if (error)
        *error = QStringLiteral("expected \"%1\" with \"%2\" selected, seen \"%3\" with \"%4\"")
                     .arg(focus, selected, seenFocus, seen);
    return false;
}

} // namespace focussteps
