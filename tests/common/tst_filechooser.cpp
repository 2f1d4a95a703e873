/*
 * Opens the real file dialog through chooseFile, reads its texts while it is modal, and rejects
 * it. A timer armed before the blocking call does the reading and copies everything into locals,
 * which are compared once chooseFile has returned. The two data rows switch between opening and
 * saving, which changes only the expected accept button. Last, the keyboard must be back in the
 * box that had it.
 */
#include "KeyboardWindow.h"
#include "common/ui/FileChooser.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

// The program's file dialog: Vietnamese texts, its title and folder, and the
// keyboard back where it was.
class TestFileChooser : public QObject {
    Q_OBJECT
private slots:
    void vietnameseDialog_data();
    void vietnameseDialog();
};

void TestFileChooser::vietnameseDialog_data()
{
    QTest::addColumn<bool>("save");
    QTest::addColumn<QString>("accept");
    QTest::newRow("open") << false << "&Mở";
    QTest::newRow("save") << true << "&Ghi";
}

void TestFileChooser::vietnameseDialog()
{
    QFETCH(bool, save);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    KeyboardWindow w;
    QVERIFY(w.giveKeyboardTo(w.first));

    FileChoice choice;
    choice.title = QStringLiteral("Chọn file báo cáo tài chính");
    choice.folder = dir.path();
    choice.filters = {QStringLiteral("File Access (*.mdb*)")};
    choice.save = save;
    QString title, folder, acceptText, rejectText;
    QStringList labels, tips;
    bool tookKeyboard = false;
    // Captures itself by reference so that it can arm itself again: every 10 ms until the modal
    // widget is a QFileDialog.
    std::function<void()> look = [&] {
        auto *dlg = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dlg) {
            QTimer::singleShot(10, look);
            return;
        }
        // Activation arrives through the event loop, so it is waited for; the result is checked
        // after the dialog has gone.
        tookKeyboard = QTest::qWaitFor([dlg] { return QApplication::activeWindow() == dlg; }, 2000);
        title = dlg->windowTitle();
        folder = dlg->directory().absolutePath();
        for (QLabel *l : dlg->findChildren<QLabel *>())
            labels << l->text();
        for (QToolButton *b : dlg->findChildren<QToolButton *>())
            tips << b->toolTip();
        auto *buttons = dlg->findChild<QDialogButtonBox *>();
        QVERIFY(buttons);
        acceptText = buttons->button(save ? QDialogButtonBox::Save : QDialogButtonBox::Open)->text();
        rejectText = buttons->button(QDialogButtonBox::Cancel)->text();
        // Ends the modal loop; a rejected dialog makes chooseFile return the empty string compared
        // below.
        dlg->reject();
    };
    QTimer::singleShot(0, look);
    QCOMPARE(chooseFile(&w.window, choice), QString());
    QVERIFY(tookKeyboard);
    QCOMPARE(title, choice.title);
    // Both sides go through QDir::absolutePath, so only the folder counts and not how its path is
    // written.
    QCOMPARE(folder, QDir(dir.path()).absolutePath());
    QVERIFY2(labels.contains(QStringLiteral("Tìm trong:")), qPrintable(labels.join('|')));
    QVERIFY(labels.contains(QStringLiteral("Tên &file:")));
    QVERIFY(labels.contains(QStringLiteral("Loại file:")));
    QVERIFY2(tips.contains(QStringLiteral("Thư mục cha")), qPrintable(tips.join('|')));
    QVERIFY(tips.contains(QStringLiteral("Tạo thư mục mới")));
    QTEST(acceptText, "accept");
    QCOMPARE(rejectText, QStringLiteral("&Thôi"));
    QTRY_COMPARE(QApplication::activeWindow(), &w.window);
    QTRY_COMPARE(QApplication::focusWidget(), w.first);
}

QTEST_MAIN(TestFileChooser)
#include "tst_filechooser.moc"
