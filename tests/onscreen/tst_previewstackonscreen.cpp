#include "AssetRows.h"
#include "ScreenInput.h"
#include "SmallDisk.h"
#include "VoucherWindowHarness.h"
#include "WindowStacking.h"

#include "assets/ui/FrmTSCD.h"
#include "books/ui/FrmInso.h"
#include "catalogs/ui/ListOpeners.h"
#include "catalogs/ui/NamePickers.h"
#include "common/ui/FrmTbao.h"
#include "common/ui/KeyboardReturn.h"
#include "platform/report/ui/ReportPreview.h"
#include "session/AppState.h"
#include "session/Thongbao.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

// The full-disk case mounts a small disk; without root that needs a user
// namespace, entered before Qt starts its threads.
[[maybe_unused]] static const bool s_smallDisks = SmallDisk::enterNamespaces();

namespace {
QList<ReportPreview *> previews()
{
    QList<ReportPreview *> open;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *p = qobject_cast<ReportPreview *>(w); p && p->isVisible())
            open << p;
    return open;
}

ReportPreview *previewTitled(const QString &title)
{
    for (ReportPreview *p : previews())
        if (p->windowTitle() == title)
            return p;
    return nullptr;
}

// With PREVIEW_SHOTS naming a folder, the screen as it stands, for a look.
void shot(const QString &name)
{
    const QString folder = qEnvironmentVariable("PREVIEW_SHOTS");
    if (!folder.isEmpty())
        QGuiApplication::primaryScreen()->grabWindow(0).save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

QString activeName()
{
    QWidget *w = QApplication::activeWindow();
    return w ? w->objectName() + QLatin1Char(' ') + w->windowTitle() : QStringLiteral("nothing");
}
} // namespace

// Previews on a real screen, stacked by the window manager: each stays in
// front of the window it belongs to until the user closes it, closing one of
// several brings the next to the front, and a message about a preview is
// its own and leaves it in front.
class TestPreviewStackOnScreen : public QObject, protected VoucherWindowHarness {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void closingOnePreviewBringsTheNext_data();
    void closingOnePreviewBringsTheNext();
    void closingOneVolumeBringsTheNext();
    void failedExportLeavesThePreviewInFront_data();
    void failedExportLeavesThePreviewInFront();

private:
    QString closeInTurn(const QStringList &titles, const QString &way);
};

void TestPreviewStackOnScreen::init()
{
    keepKeyboardAroundDialogs();
    QVERIFY(start({.activeArea = true}));
    installNamePickers();
    ReportPreview::install();
    const QString dir = app().Thumucchuongtrinh + QStringLiteral("/report/");
    QVERIFY(QDir().mkpath(dir));
    const QDir shipped(QStringLiteral(DUMARET_PROGRAM_DIR "/report"));
    for (const QString &file : shipped.entryList({QStringLiteral("*.rpt")}, QDir::Files))
        if (!QFile::exists(dir + file))
            QVERIFY(QFile::copy(shipped.filePath(file), dir + file));
}

void TestPreviewStackOnScreen::cleanup()
{
    qDeleteAll(previews());
    releaseNamePickers();
    if (auto *assets = m_area->findChild<FrmTSCD *>())
        assets->closeWindow();
    app().DangmoTSCD = false;
    finish();
}

// The previews titled `titles` (the one in front first) closed one after
// another by `way` ("Esc" or "Đóng"): each time the one in front has the
// keyboard and stands above the others and the main window. Empty when all
// went so, else what did not.
QString TestPreviewStackOnScreen::closeInTurn(const QStringList &titles, const QString &way)
{
    for (int i = 0; i < titles.size(); ++i) {
        QPointer<ReportPreview> front = previewTitled(titles[i]);
        if (!front)
            return titles[i] + QStringLiteral(" is not open");
        if (!QTest::qWaitFor([&] { return QApplication::activeWindow() == front; }))
            return titles[i] + QStringLiteral(" is not active: ") + activeName();
        if (!QTest::qWaitFor([&] { return QApplication::focusWidget() && QApplication::focusWidget()->window() == front; }))
            return titles[i] + QStringLiteral(" has not the keyboard");
        QList<QWidget *> behind{m_area};
        for (ReportPreview *p : previews())
            if (p != front)
                behind << p;
        QString why;
        if (!QTest::qWaitFor([&] { return (why = stacking::inFront(front, behind)).isEmpty(); }))
            return why;
        for (ReportPreview *p : previews())
            if (!QTest::qWaitFor([&] { return (why = stacking::inFront(p, {m_area})).isEmpty(); }))
                return why;
        shot(QStringLiteral("%1-%2").arg(QTest::currentDataTag()).arg(i));
        if (way == QLatin1String("Esc")) {
            if (!screeninput::key(QStringLiteral("Escape")))
                return QStringLiteral("no Esc");
        } else {
            auto *close = front->findChild<QToolButton *>(QStringLiteral("cmdClose"));
            if (!screeninput::click(close, close->rect().center()))
                return QStringLiteral("no click on \"Đóng\"");
        }
        if (!QTest::qWaitFor([&] { return !front; }))
            return titles[i] + QStringLiteral(" did not close");
    }
    if (!QTest::qWaitFor([&] { return QApplication::activeWindow() == m_area; }))
        return QStringLiteral("the main window is not active again: ") + activeName();
    return {};
}

void TestPreviewStackOnScreen::closingOnePreviewBringsTheNext_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("Esc") << QStringLiteral("Esc");
    QTest::newRow("Đóng") << QStringLiteral("Đóng");
}

// "In Thẻ TS" opens the card, its repairs and its transfers. Each one closed
// leaves the one opened before it in front, with the keyboard; the last one
// closed gives the keyboard back to the asset list.
void TestPreviewStackOnScreen::closingOnePreviewBringsTheNext()
{
    QFETCH(QString, way);
    AssetCard card;
    card.id = 1;
    card.sohieuts = QStringLiteral("211-0001");
    card.tents = QStringLiteral("Máy tính");
    card.nguyengia = 12000000;
    QVERIFY(addAsset(card));
    QPointer<FrmTSCD> window = FrmTSCD::open(QStringLiteral("tscd"));
    QVERIFY(window);
    auto *list = window->findChild<QTableView *>(QStringLiteral("DBGrid1"));
    QVERIFY(list);
    const QModelIndex cell = list->model()->index(0, 1);
    QVERIFY(screeninput::click(list->viewport(), list->visualRect(cell).center()));
    QTRY_VERIFY(list->hasFocus());
    QVERIFY(screeninput::key(QStringLiteral("alt+t")));
    QTRY_COMPARE(previews().size(), 3);
    const QString outcome = closeInTurn({QStringLiteral("Qua trinh chuyen giao tai san"),
                                         QStringLiteral("Qua trinh sua chua,bao duong thiet bi"),
                                         QStringLiteral("The tai san")},
                                        way);
    QVERIFY2(outcome.isEmpty(), qPrintable(outcome));
    QTRY_VERIFY(list->hasFocus());
}

// "Sổ thu chi ngân sách công đoàn cơ sở" of a quarter prints three volumes
// from the book window; they close in turn the same way, and the keyboard
// goes back to the book window's print command.
void TestPreviewStackOnScreen::closingOneVolumeBringsTheNext()
{
    Database &tc = app().DulieuTCCD;
    QVERIFY(DataSetFixture::run(tc, "INSERT INTO sodudaunam (matk, sodudaunamvndno) VALUES ('1111', 5000000)"));
    app().Niendo = QStringLiteral("2026");
    QPointer<FrmInso> window = FrmInso::open();
    QVERIFY(window);
    auto *books = window->findChild<QListWidget *>(QStringLiteral("List1"));
    const auto found = books->findItems(QStringLiteral("Sổ thu chi ngân sách công đoàn cơ sở"), Qt::MatchExactly);
    QCOMPARE(found.size(), 1);
    books->scrollToItem(found.first());
    QVERIFY(screeninput::click(books->viewport(), books->visualItemRect(found.first()).center()));
    auto *period = window->findChild<QLineEdit *>(QStringLiteral("Txtthang"));
    QVERIFY(screeninput::click(period, period->rect().center()));
    QTRY_VERIFY(period->hasFocus());
    QVERIFY(screeninput::type(QStringLiteral("q2")));
    QVERIFY(screeninput::key(QStringLiteral("Return")));
    auto *print = window->findChild<QPushButton *>(QStringLiteral("Cmdin"));
    QVERIFY(screeninput::click(print, print->rect().center()));
    QTRY_COMPARE(previews().size(), 3);
    QCOMPARE(m_messages->texts, QStringList());
    const QString title = QStringLiteral("So thu chi ngan sach cong doan co so (Tap %1)");
    const QString outcome = closeInTurn({title.arg(3), title.arg(2), title.arg(1)}, QStringLiteral("Esc"));
    QVERIFY2(outcome.isEmpty(), qPrintable(outcome));
    QTRY_VERIFY(print->hasFocus());
    if (window)
        window->close();
}

void TestPreviewStackOnScreen::failedExportLeavesThePreviewInFront_data()
{
    QTest::addColumn<QString>("then");   // what the user does after the message
    QTest::newRow("click on the editor") << "click";
    QTest::newRow("Esc") << "Esc";
}

// A preview opened from a modal editor: its export to PDF on a full disk
// fails. The message belongs to the preview and stands in front of it; once
// answered the preview is in front of the editor and the main window, with
// the keyboard: a click on the editor leaves it there, and Esc closes the
// preview alone, the editor taking the keyboard back.
void TestPreviewStackOnScreen::failedExportLeavesThePreviewInFront()
{
    QFETCH(QString, then);
    SmallDisk disk(256 * 1024);
    if (!disk.isValid())
        QSKIP(qPrintable(disk.why()));
    QVERIFY(disk.leaveFree(0));
    const QString pdf = disk.path() + QStringLiteral("/Danh sach don vi.pdf");
    QString outcome = QStringLiteral("the editor never opened");
    bool ran = false;
    QTimer poll;
    poll.setInterval(50);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *editor = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (ran || !editor || editor->objectName() != QLatin1String("frmphongban"))
            return;
        ran = true;
        poll.stop();
        outcome = [&]() -> QString {
            if (!QTest::qWaitForWindowActive(editor))
                return QStringLiteral("the editor never became active");
            auto *print = editor->findChild<QPushButton *>(QStringLiteral("Cmdin"));
            if (!print || !screeninput::click(print, print->rect().center()))
                return QStringLiteral("no click on the print command");
            if (!QTest::qWaitFor([] { return previews().size() == 1; }))
                return QStringLiteral("no preview opened");
            QPointer<ReportPreview> preview = previews().constFirst();
            if (!QTest::qWaitFor([&] { return QApplication::activeWindow() == preview; }))
                return QStringLiteral("the preview is not active: ") + activeName();
            if (stacking::transientFor(preview) != editor->winId())
                return QStringLiteral("the preview does not belong to the editor");
            // Dragged aside by the user, so that a part of the editor shows.
            preview->setGeometry(700, 500, 500, 400);
            QTest::qWait(200);
            // The file dialog and then the message run in event loops of
            // their own, inside the click on the export: each is answered by
            // a timer of its own.
            QString typed = QStringLiteral("no file dialog"), answered = QStringLiteral("no message");
            QTimer fileDialog, message;
            fileDialog.setInterval(50);
            message.setInterval(50);
            QObject::connect(&fileDialog, &QTimer::timeout, [&] {
                if (!qobject_cast<QFileDialog *>(QApplication::activeModalWidget()) || !QApplication::focusWidget())
                    return;
                fileDialog.stop();
                message.start();
                typed = screeninput::key(QStringLiteral("ctrl+a BackSpace")) && screeninput::type(pdf)
                                && screeninput::key(QStringLiteral("Return"))
                            ? QString()
                            : QStringLiteral("the file name was not typed");
            });
            QObject::connect(&message, &QTimer::timeout, [&] {
                QPointer<QDialog> shown = qobject_cast<QDialog *>(QApplication::activeModalWidget());
                if (!shown || shown->objectName() != QLatin1String("frmtbao") || !shown->isActiveWindow())
                    return;
                message.stop();
                QString why;
                if (stacking::transientFor(shown) != preview->winId())
                    answered = QStringLiteral("the message does not belong to the preview");
                else if (!QTest::qWaitFor([&] { return (why = stacking::inFront(shown, {preview, editor, m_area})).isEmpty(); }))
                    answered = QStringLiteral("the message: ") + why;
                else
                    answered.clear();
                shot(QStringLiteral("message"));
                // Answered by a user who has read it: a key in a message's
                // first second goes to the window behind it.
                QTest::qWait(1200);
                if (!screeninput::key(QStringLiteral("Return")) || !QTest::qWaitFor([&] { return !shown || !shown->isVisible(); }))
                    answered += QStringLiteral(" | the message was not answered");
            });
            fileDialog.start();
            auto *exportButton = preview->findChild<QToolButton *>(QStringLiteral("cmdExport"));
            if (!screeninput::click(exportButton, exportButton->rect().center()))
                return QStringLiteral("no click on the export");
            if (!QTest::qWaitFor([&] { return !fileDialog.isActive() && !message.isActive(); }))
                fileDialog.stop(), message.stop();
            if (!typed.isEmpty())
                return typed;
            if (!answered.isEmpty())
                return answered;
            QString why;
            if (!QTest::qWaitFor([&] { return QApplication::activeWindow() == preview; }))
                return QStringLiteral("after the message the preview is not active: ") + activeName();
            if (!QTest::qWaitFor([&] { return (why = stacking::inFront(preview, {editor, m_area})).isEmpty(); }))
                return QStringLiteral("after the message: ") + why;
            // The keys go to the preview in front, not to the editor behind it.
            if (!QTest::qWaitFor([&] { return screeninput::keyboardWindow() == preview->winId(); }))
                return QStringLiteral("after the message the keys go to window ")
                       + QString::number(screeninput::keyboardWindow()) + QStringLiteral(", not the preview");
            if (then == QLatin1String("Esc")) {
                if (!screeninput::key(QStringLiteral("Escape")))
                    return QStringLiteral("no Esc");
                if (!QTest::qWaitFor([&] { return !preview || !preview->isVisible(); }))
                    return QStringLiteral("Esc left the preview open");
                QTest::qWait(500);
                if (!editor->isVisible())
                    return QStringLiteral("Esc closed the editor too");
                if (!QTest::qWaitFor([&] { return QApplication::activeWindow() == editor; }))
                    return QStringLiteral("after Esc the editor is not active: ") + activeName();
                if (QFile::exists(pdf))
                    return QStringLiteral("a file was left");
                if (auto *end = editor->findChild<QPushButton *>(QStringLiteral("cmdclose")))
                    screeninput::click(end, end->rect().center());
                if (!QTest::qWaitFor([&] { return !editor->isVisible(); }, 2000))
                    editor->done(0);
                return {};
            }
            // A click on the editor, beside the preview.
            const QPoint at = editor->mapFromGlobal(QPoint(editor->frameGeometry().left() + 20, editor->geometry().top() + 20));
            if (preview->frameGeometry().contains(editor->mapToGlobal(at)))
                return QStringLiteral("the preview covers the editor's corner");
            if (!screeninput::click(editor, at))
                return QStringLiteral("no click on the editor");
            QTest::qWait(300);
            if (!QTest::qWaitFor([&] { return (why = stacking::inFront(preview, {editor, m_area})).isEmpty(); }))
                return QStringLiteral("after a click on the editor: ") + why;
            shot(QStringLiteral("editor-clicked"));
            if (QFile::exists(pdf))
                return QStringLiteral("a file was left");
            preview->close();
            if (auto *end = editor->findChild<QPushButton *>(QStringLiteral("cmdclose")))
                screeninput::click(end, end->rect().center());
            if (!QTest::qWaitFor([&] { return !editor->isVisible(); }, 2000))
                editor->done(0);
            return {};
        }();
        if (editor && editor->isVisible())
            editor->done(0);
    });
    poll.start();
    // A window that never takes the keys it waits for fails the row instead
    // of holding the test: every modal window still open is closed.
    QString stood;
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
        for (int i = 0; i < 10 && QApplication::activeModalWidget(); ++i) {
            QWidget *modal = QApplication::activeModalWidget();
            stood += (stood.isEmpty() ? QString() : QStringLiteral(", ")) + QString::fromLatin1(modal->metaObject()->className())
                     + QLatin1Char(' ') + modal->objectName();
            if (auto *dialog = qobject_cast<QDialog *>(modal))
                dialog->reject();
            else
                modal->close();
        }
    });
    watchdog.start(90000);
    const MessagePresenter before = setMessagePresenter(&FrmTbao::present);
    Napsuaphongban();
    setMessagePresenter(before);
    QVERIFY2(stood.isEmpty(), qPrintable(QStringLiteral("still open after 90 s (active window: ") + activeName()
                                         + QStringLiteral("): ") + stood + QStringLiteral("; ") + outcome));
    QVERIFY2(outcome.isEmpty(), qPrintable(outcome));
}

QTEST_MAIN(TestPreviewStackOnScreen)
#include "tst_previewstackonscreen.moc"
