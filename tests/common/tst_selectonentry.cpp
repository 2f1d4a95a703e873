#include "KeyboardWindow.h"
#include "UserKeys.h"
#include "common/ui/SelectOnEntry.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {
// The box selects its whole text whenever it gets the keyboard.
class SelectWhole : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn)
            selectWholeOnEntry(static_cast<QLineEdit *>(watched), event);
        return false;
    }
};
} // namespace

// A box selects its text as the keyboard enters it, before any key that
// follows is handled: keys typed faster than the program handles them
// replace the text, and nothing typed after the entry is selected.
class TestSelectOnEntry : public QObject {
    Q_OBJECT
private slots:
    void keysRightAfterEntryReplaceTheText_data();
    void keysRightAfterEntryReplaceTheText();
    void clickThatSelectsKeepsItsSelection();
};

void TestSelectOnEntry::keysRightAfterEntryReplaceTheText_data()
{
    QTest::addColumn<QString>("entry");
    QTest::newRow("Tab") << "Tab";
    QTest::newRow("a command's access key") << "Alt+N";
    QTest::newRow("a click") << "click";
}

void TestSelectOnEntry::keysRightAfterEntryReplaceTheText()
{
    QFETCH(QString, entry);
    KeyboardWindow w;
    w.second->setText(QStringLiteral("15/12/2026"));
    SelectWhole rule;
    w.second->installEventFilter(&rule);
    auto *add = new QPushButton(QStringLiteral("&Nhập mới"), &w.window);
    add->move(0, 80);
    connect(add, &QPushButton::clicked, w.second, [&w] { w.second->setFocus(); });
    QVERIFY(w.giveKeyboardTo(w.first));

    // No events run between the entry and the keys: they wait in the queue.
    if (entry == QLatin1String("Tab"))
        QVERIFY(userkeys::press(Qt::Key_Tab, Qt::NoModifier, false));
    else if (entry == QLatin1String("Alt+N"))
        QVERIFY(userkeys::alt('n', false));
    else {
        QTest::mousePress(w.second, Qt::LeftButton, {}, QPoint(4, 4));
        QTest::mouseRelease(w.second, Qt::LeftButton, {}, QPoint(4, 4));
    }
    QVERIFY(userkeys::typeText(QStringLiteral("pt"), false));
    QTest::qWait(50);

    QCOMPARE(QApplication::focusWidget(), w.second);
    QCOMPARE(w.second->text(), QStringLiteral("pt"));
    QVERIFY(!w.second->hasSelectedText());
}

// A press dragged over part of the text: the release keeps that part.
void TestSelectOnEntry::clickThatSelectsKeepsItsSelection()
{
    KeyboardWindow w;
    w.second->setText(QStringLiteral("15/12/2026"));
    SelectWhole rule;
    w.second->installEventFilter(&rule);
    QVERIFY(w.giveKeyboardTo(w.first));
    const int from = 4;   // before the first character
    const int to = from + w.second->fontMetrics().horizontalAdvance(QStringLiteral("15"));
    QTest::mousePress(w.second, Qt::LeftButton, {}, QPoint(from, 8));
    QTest::mouseMove(w.second, QPoint(to, 8));
    QTest::mouseRelease(w.second, Qt::LeftButton, {}, QPoint(to, 8));
    QTest::qWait(50);
    QCOMPARE(w.second->selectedText(), QStringLiteral("15"));
}

QTEST_MAIN(TestSelectOnEntry)
#include "tst_selectonentry.moc"
