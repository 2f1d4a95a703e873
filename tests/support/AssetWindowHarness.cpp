/*
 * Drives a window in a work area with Qt Test key and mouse events. start() makes the data set,
 * the message recorder and the shown area, and finish() takes down what is there. Keys go to the
 * widget that has the focus, so activate() has to succeed first and a click has to put the focus
 * in place. A failed QVERIFY or QCOMPARE marks the test failed and leaves the helper it stands in.
 */
#include "AssetWindowHarness.h"

#include "common/ui/WorkArea.h"
#include "session/AppState.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiArea>
#include <QTableView>
#include <QtTest>

bool AssetWindowHarness::start()
{
    data = new DataSetFixture;
    if (!data->isValid())
        return false;
    app().Quyennguoidung = QStringLiteral("QKs-Ts-Ns");
    messages = new MessageRecorder;
    area = new QMdiArea;
    area->resize(1200, 800);
    area->show();
    setWorkArea(area);
    return true;
}

void AssetWindowHarness::finish()
{
    // A QPointer reads null once its window is destroyed, so a window already gone is skipped.
    if (window) {
        window->setState(QStringLiteral("xem"));
        window->closeWindow();
    }
    // The area goes before the recorder and the data set, so windows still inside it are destroyed
    // while both exist.
    delete area;
    area = nullptr;
    setWorkArea(nullptr);
    delete messages;
    messages = nullptr;
    delete data;
    data = nullptr;
    app().DangmoTSCD = false;
}

void AssetWindowHarness::press(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QWidget *w = QApplication::focusWidget();
    QVERIFY(w);
    QTest::keyClick(w, key, modifiers);
    QCoreApplication::processEvents();
}

void AssetWindowHarness::command(Qt::Key letter)
{
    press(letter, Qt::AltModifier);
}

void AssetWindowHarness::typeKeys(const QString &text)
{
    for (const QChar c : text) {
        QWidget *w = QApplication::focusWidget();
        QVERIFY(w);
        if (c.unicode() < 128)
            QTest::keyClicks(w, QString(c));
        else   // letters beyond ASCII, as a keyboard layout gives them
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

void AssetWindowHarness::typeOver(QWidget *box, const QString &typed)
{
    clickInto(box);
    // Typed text replaces the selection; an empty text types nothing, so Delete has to clear it.
    press(Qt::Key_A, Qt::ControlModifier);
    if (typed.isEmpty())
        press(Qt::Key_Delete);
    else
        typeKeys(typed);
}

void AssetWindowHarness::clickInto(QWidget *box)
{
    QVERIFY(box);
    QTest::mouseClick(box, Qt::LeftButton);
    // The box, or the list box it is the text of.
    QTRY_VERIFY(box->hasFocus() || (QApplication::focusWidget() && QApplication::focusWidget()->isAncestorOf(box)));
}

void AssetWindowHarness::clickCell(QAbstractItemView *grid, int row, int column)
{
    QVERIFY(grid);
    const QModelIndex at = grid->model()->index(row, column);
    // Scrolled first, since visualRect() is in viewport coordinates and a cell out of view would
    // give a point the click misses.
    grid->scrollTo(at);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(at).center());
    QTRY_VERIFY(grid->hasFocus());
    QCOMPARE(grid->currentIndex(), at);
}

void AssetWindowHarness::typeCell(QTableView *grid, int row, int column, const QString &text)
{
    clickCell(grid, row, column);
    press(Qt::Key_F2);
    // Without an open editor the keys that follow would go to the grid.
    QVERIFY(grid->viewport()->findChild<QLineEdit *>());
    press(Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty())
        press(Qt::Key_Delete);
    else
        typeKeys(text);
    press(Qt::Key_Return);
    // The delegate commits queued, and the rules run after the editor closed.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

void AssetWindowHarness::clickRowSelector(QTableView *grid, int row)
{
    QVERIFY(grid);
    QHeaderView *rows = grid->verticalHeader();
    QVERIFY(rows->isVisible());
    // A row whose section starts at 40 and is 20 high is clicked at y = 50, half way across the
    // header.
    const QPoint at(rows->width() / 2, rows->sectionViewportPosition(row) + rows->sectionSize(row) / 2);
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, at);
    QVERIFY(grid->selectionModel()->isRowSelected(row, QModelIndex()));
}

bool AssetWindowHarness::activate()
{
    area->activateWindow();
    return QTest::qWaitForWindowActive(area);
}
