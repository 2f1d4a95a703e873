#include "FocusSteps.h"
#include "UserKeys.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QHash>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextEdit>

namespace focussteps {

bool run(const QString &steps, QString *error)
{
    static const QHash<QString, int> keys{
        {QStringLiteral("Enter"), Qt::Key_Return}, {QStringLiteral("Tab"), Qt::Key_Tab},
        {QStringLiteral("Esc"), Qt::Key_Escape},   {QStringLiteral("F2"), Qt::Key_F2},
        {QStringLiteral("F3"), Qt::Key_F3},        {QStringLiteral("F4"), Qt::Key_F4},
        {QStringLiteral("F5"), Qt::Key_F5},        {QStringLiteral("F6"), Qt::Key_F6},
        {QStringLiteral("F8"), Qt::Key_F8},        {QStringLiteral("F9"), Qt::Key_F9},
        {QStringLiteral("Up"), Qt::Key_Up},        {QStringLiteral("Down"), Qt::Key_Down},
        {QStringLiteral("Delete"), Qt::Key_Delete}, {QStringLiteral("Home"), Qt::Key_Home},
        {QStringLiteral("End"), Qt::Key_End},      {QStringLiteral("PageUp"), Qt::Key_PageUp},
        {QStringLiteral("PageDown"), Qt::Key_PageDown}};
    for (const QString &step : steps.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        bool ok = false;
        if (step.startsWith(QLatin1String("click:"))) {
            QWidget *top = QApplication::activeWindow();
            QWidget *box = top ? top->findChild<QWidget *>(step.mid(6)) : nullptr;
            ok = box && userkeys::clickInto(box);
        } else if (step.startsWith(QLatin1String("dblclick:"))) {
            QWidget *top = QApplication::activeWindow();
            QWidget *box = top ? top->findChild<QWidget *>(step.mid(9)) : nullptr;
            auto *area = qobject_cast<QAbstractScrollArea *>(box);
            ok = box && box->isVisible();
            if (ok)
                QTest::mouseDClick(area ? area->viewport() : box, Qt::LeftButton);
        } else if (step.startsWith(QLatin1String("type:")))
            ok = userkeys::typeText(step.mid(5).replace(QLatin1Char('_'), QLatin1Char(' ')));
        else if (step.startsWith(QLatin1String("Alt+")) && step.size() == 5)
            ok = userkeys::alt(step.at(4).toLatin1());
        else if (step == QLatin1String("Ctrl+A"))
            ok = userkeys::press(Qt::Key_A, Qt::ControlModifier);
        else if (step == QLatin1String("Ctrl+Tab"))
            ok = userkeys::press(Qt::Key_Tab, Qt::ControlModifier);
        else if (step == QLatin1String("Shift+Tab"))
            ok = userkeys::press(Qt::Key_Backtab, Qt::ShiftModifier);
        else if (keys.contains(step))
            ok = userkeys::press(keys.value(step));
        QTest::qWait(20);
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
    for (QWidget *w = QApplication::focusWidget(); w; w = w->parentWidget())
        if (!w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_")))
            return w->objectName();
    return {};
}

bool wholeTextSelected()
{
    QWidget *w = QApplication::focusWidget();
    if (auto *list = qobject_cast<QComboBox *>(w); list && list->lineEdit())
        w = list->lineEdit();
    if (auto *box = qobject_cast<QLineEdit *>(w))
        return box->text().isEmpty() || box->selectedText() == box->text();
    if (auto *edit = qobject_cast<QPlainTextEdit *>(w))
        return edit->toPlainText().isEmpty()
               || edit->textCursor().selectedText().size() == edit->toPlainText().size();
    if (auto *edit = qobject_cast<QTextEdit *>(w))
        return edit->toPlainText().isEmpty()
               || edit->textCursor().selectedText().size() == edit->toPlainText().size();
    return false;
}

} // namespace focussteps
