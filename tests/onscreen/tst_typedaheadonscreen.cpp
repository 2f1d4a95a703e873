#include "DataSetFixture.h"
#include "ScreenInput.h"

#include "app/MainCommands.h"
#include "app/Rights.h"
#include "common/ui/FileChooser.h"
#include "common/ui/FrmTbao.h"
#include "common/ui/KeyboardReturn.h"
#include "common/ui/TypedAheadKeys.h"
#include "main/ui/FrmMain.h"
#include "maintenance/ui/MaintenanceCommands.h"
#include "session/AppState.h"
#include "session/Thongbao.h"

#include <QApplication>
#include <QCompleter>
#include <QDialog>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QShortcut>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

namespace {
// A window of two boxes and the kinds of command a program window has: a
// key that brings the program's message (F9), a delete asked first (Alt+D),
// a save refused (Alt+G), a pick list (F5), a dialog, a file chooser and a
// menu's command followed at once by a message (F7, Ctrl+O, Alt+M); the
// program's backup and import, each opening a file chooser (Ctrl+B, Ctrl+I).
class Window : public QWidget {
public:
    Window()
    {
        setObjectName(QStringLiteral("window"));
        auto *layout = new QVBoxLayout(this);
        first = new QLineEdit(this);
        first->setObjectName(QStringLiteral("first"));
        second = new QLineEdit(this);
        second->setObjectName(QStringLiteral("second"));
        layout->addWidget(first);
        layout->addWidget(second);
        connect(first, &QLineEdit::returnPressed, this, [this] { ++enters; });
        connect(second, &QLineEdit::returnPressed, this, [this] { ++enters; });
        command(Qt::Key_F9, [] { Hienthongbao(QStringLiteral("Tin nhắn"), QStringLiteral("ok")); });
        command(Qt::ALT | Qt::Key_D, [this] {
            ++questions;
            if (Hienthongbao(QStringLiteral("Xoá chứng từ này?"), QStringLiteral("yesno")) == QLatin1String("yes"))
                ++deleted;
        });
        command(Qt::ALT | Qt::Key_G, [this] {
            ++refusals;
            Hienthongbao(QStringLiteral("Chưa ghi được"), QStringLiteral("ok"));
        });
        command(Qt::Key_F5, [this] { pick(); });
        command(Qt::Key_F6, [this] { complete(); });
        command(Qt::Key_F7, [this] {
            QDialog dialog(this);
            auto *box = new QLineEdit(&dialog);
            (new QVBoxLayout(&dialog))->addWidget(box);
            connect(box, &QLineEdit::returnPressed, &dialog, &QDialog::accept);
            execKeepingKeyboard(dialog);
            Hienthongbao(QStringLiteral("Sau hộp"), QStringLiteral("ok"));
        });
        command(Qt::CTRL | Qt::Key_O, [this] {
            chooseFile(this, {QStringLiteral("Chọn tệp"), QDir::tempPath(), {}, {}, false, true});
            Hienthongbao(QStringLiteral("Sau chọn tệp"), QStringLiteral("ok"));
        });
        command(Qt::CTRL | Qt::Key_B, [] { runCommand(QStringLiteral("mnubackup")); });
        command(Qt::CTRL | Qt::Key_I, [] { runCommand(QStringLiteral("mnunhapdata")); });
        auto *bar = new QMenuBar(this);
        QMenu *menu = bar->addMenu(QStringLiteral("&Menu"));
        connect(menu->addAction(QStringLiteral("Khoá sổ")), &QAction::triggered, this,
                [] {
                    QThread::msleep(600);   // reads a while before its message
                    Hienthongbao(QStringLiteral("Sau menu"), QStringLiteral("ok"));
                });
        connect(menu->addAction(QStringLiteral("Tin")), &QAction::triggered, this,
                [] { Hienthongbao(QStringLiteral("Ngay sau menu"), QStringLiteral("ok")); });
        connect(menu, &QMenu::aboutToShow, this, [this] { QThread::msleep(busyBeforeMenu); });
        layout->setMenuBar(bar);
        resize(400, 200);
    }

    void command(QKeySequence keys, std::function<void()> run)
    {
        auto *s = new QShortcut(keys, this);
        connect(s, &QShortcut::activated, this, std::move(run));
    }

    void pick()
    {
        QPointer<QLineEdit> box = qobject_cast<QLineEdit *>(focusWidget());
        if (busyBeforeList)
            QThread::msleep(busyBeforeList);
        QDialog dialog(this);
        auto *list = new QListWidget(&dialog);
        list->addItems({QStringLiteral("151"), QStringLiteral("152"), QStringLiteral("153"), QStringLiteral("155")});
        list->setCurrentRow(0);
        (new QVBoxLayout(&dialog))->addWidget(list);
        connect(list, &QListWidget::itemActivated, &dialog, &QDialog::accept);
        if (execKeepingKeyboard(dialog) == QDialog::Accepted && box)
            box->setText(list->currentItem()->text());
    }

    // A box that completes from a list, in a dialog (as a file chooser's
    // name box): the list shows over the dialog as the keys go on.
    void complete()
    {
        QThread::msleep(busyBeforeList);
        QDialog dialog(this);
        dialog.setObjectName(QStringLiteral("completing"));
        auto *box = new QLineEdit(&dialog);
        box->setCompleter(new QCompleter({QStringLiteral("tai lieu"), QStringLiteral("tai san 2025.pdf"),
                                          QStringLiteral("tai san 2026.pdf"), QStringLiteral("tai san.pdf")},
                                         box));
        (new QVBoxLayout(&dialog))->addWidget(box);
        execKeepingKeyboard(dialog);
    }

    QLineEdit *first = nullptr;
    QLineEdit *second = nullptr;
    int enters = 0;
    int questions = 0;
    int deleted = 0;
    int refusals = 0;
    int busyBeforeList = 0;
    int busyBeforeMenu = 0;   // the program busy as the menu opens
};

QDialog *message()
{
    auto *dlg = qobject_cast<QDialog *>(QApplication::activeModalWidget());
    return dlg && dlg->objectName() == QLatin1String("frmtbao") && dlg->isVisible() ? dlg : nullptr;
}

// Clicks in the tool's words, in place of "%menu" (the bar's first title),
// "%item" and "%second" (its menu's first and second commands).
void placeMenuClicks(QString &keys, QMenuBar *bar)
{
    const auto clickAt = [](QPoint at) {
        return QStringLiteral("mousemove %1 %2 click 1").arg(at.x()).arg(at.y());
    };
    const QRect title = bar->actionGeometry(bar->actions().constFirst());
    const QMenu *menu = bar->actions().constFirst()->menu();
    const QPoint under = bar->mapToGlobal(title.bottomLeft());
    keys.replace(QLatin1String("%menu"), clickAt(bar->mapToGlobal(title.center())));
    keys.replace(QLatin1String("%item"), clickAt(under + menu->actionGeometry(menu->actions().at(0)).center()));
    keys.replace(QLatin1String("%second"), clickAt(under + menu->actionGeometry(menu->actions().at(1)).center()));
}

// The message has the keyboard: the user sees it.
bool messageHasKeyboard()
{
    QDialog *dlg = message();
    return dlg && dlg->isAncestorOf(QApplication::focusWidget());
}
// A user at the program's messages: once one has had the keyboard for
// `firstAt` ms, types `first` (if any); if it still stands `readFor` ms
// later, answers it with `answer`. The messages run in event loops of their
// own, inside the key that brought them: the user acts from a timer.
class MessageUser {
public:
    MessageUser(const QString &answer, int readFor, const QString &first = {}, int firstAt = 0)
        : m_answer(answer), m_first(first), m_readFor(readFor), m_firstAt(firstAt)
    {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { look(); });
        m_timer.start();
    }
    int answered = 0;   // messages that stood until the user answered them

private:
    void look()
    {
        QDialog *dlg = message();
        if (dlg != m_seen) {
            m_seen = dlg;
            m_since.invalidate();
            m_firstSent = false;
        }
        if (!dlg || !messageHasKeyboard())
            return;
        if (!m_since.isValid())
            m_since.start();
        m_timer.stop();
        if (!m_first.isEmpty() && !m_firstSent && m_since.elapsed() >= m_firstAt) {
            m_firstSent = true;
            screeninput::key(m_first);
        } else if (m_since.elapsed() >= m_firstAt + m_readFor) {
            ++answered;
            m_since.invalidate();
            m_seen = nullptr;
            screeninput::key(m_answer);
            QTest::qWaitFor([dlg = QPointer<QDialog>(dlg)] { return !dlg || !dlg->isVisible(); }, 2000);
        }
        m_timer.start();
    }

    QString m_answer, m_first;
    int m_readFor, m_firstAt;
    QTimer m_timer;
    QPointer<QDialog> m_seen;
    QElapsedTimer m_since;
    bool m_firstSent = false;
};
} // namespace

// Keys typed ahead on a real screen: into the window the user's key opened,
// into the box when the program's message interrupts, to the message once
// it can be read; a command runs once.
class TestTypedAheadOnScreen : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void keyAtAMessage_data();
    void keyAtAMessage();
    void commandAtItsQuestion_data();
    void commandAtItsQuestion();
    void keysBetweenTheButtons_data();
    void keysBetweenTheButtons();
    void keysIntoThePickList_data();
    void keysIntoThePickList();
    void keysIntoACompletingBox_data();
    void keysIntoACompletingBox();
    void messageRightAfterAWindowCloses_data();
    void messageRightAfterAWindowCloses();
    void messageRightAfterTheMainMenu_data();
    void messageRightAfterTheMainMenu();
    void aLongBurstIsNotKeptLong();

private:
    std::unique_ptr<Window> m_w;
    std::unique_ptr<DataSetFixture> m_set;
    MessagePresenter m_before;
};

void TestTypedAheadOnScreen::initTestCase()
{
    keepKeyboardAroundDialogs();
    installMaintenanceCommands();
    m_before = setMessagePresenter(&FrmTbao::present);
}

void TestTypedAheadOnScreen::init()
{
    m_w = std::make_unique<Window>();
    m_w->show(); if (qEnvironmentVariableIsSet("NOWM")) m_w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_w.get()));
    QVERIFY(screeninput::click(m_w->first, m_w->first->rect().center()));
    QTRY_VERIFY(m_w->first->hasFocus());
    QVERIFY(screeninput::type(QStringLiteral("abc")));
    QTRY_COMPARE(m_w->first->text(), QStringLiteral("abc"));
}

void TestTypedAheadOnScreen::cleanup()
{
    // A test that failed with a message standing leaves no window behind.
    for (int i = 0; i < 5 && message(); ++i) {
        message()->done(QDialog::Rejected);
        QTest::qWait(100);
    }
    m_w.reset();
    m_set.reset();
    QTRY_VERIFY(!keysTypedAheadWaiting());
}

void TestTypedAheadOnScreen::keyAtAMessage_data()
{
    // A key typed at a message 0.3 s in, before it can be read, goes to the
    // box once the message is answered; from 1 s on, one that answers it
    // answers it and one that does not goes nowhere.
    QTest::addColumn<int>("at");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("answers");
    QTest::addColumn<QString>("text");   // the box's text at the end
    QTest::addColumn<int>("enters");     // Enters the box took
    for (const int at : {300, 1000, 3000}) {
        const bool read = at >= 1000;
        const QByteArray when = QByteArray::number(at) + " ms, ";
        QTest::newRow(when + "Enter") << at << "Return" << read << "abc" << (read ? 0 : 1);
        QTest::newRow(when + "Space") << at << "space" << read << (read ? "abc" : "abc ") << 0;
        QTest::newRow(when + "Esc") << at << "Escape" << read << "abc" << 0;
        // The button's letter: a command before the message can be read.
        QTest::newRow(when + "button's letter") << at << "alt+o" << read << "abc" << 0;
        QTest::newRow(when + "a letter") << at << "x" << false << (read ? "abc" : "abcx") << 0;
    }
}

void TestTypedAheadOnScreen::keyAtAMessage()
{
    QFETCH(int, at);
    QFETCH(QString, key);
    QFETCH(bool, answers);
    QFETCH(QString, text);
    QFETCH(int, enters);
    if (at < 1000) {
        // One burst from the tool: the key comes 0.3 s after the key that brings it.
        MessageUser user(QStringLiteral("Return"), 1500);
        QVERIFY(screeninput::run(QStringLiteral("key F9 sleep %1 key %2").arg(at / 1000.0).arg(key)));
        QTRY_VERIFY(!message());
        QCOMPARE(user.answered, answers ? 0 : 1);
    } else {
        MessageUser user(QStringLiteral("Return"), 1200, key, at);
        QVERIFY(screeninput::key(QStringLiteral("F9")));
        QTRY_VERIFY(!message());
        QCOMPARE(user.answered, answers ? 0 : 1);
    }
    QTRY_VERIFY(!keysTypedAheadWaiting());
    QTest::qWait(300);
    QCOMPARE(m_w->first->text(), text);
    QCOMPARE(m_w->enters, enters);
    QVERIFY(m_w->first->hasFocus());
    QVERIFY(!message());
}

void TestTypedAheadOnScreen::commandAtItsQuestion_data()
{
    QTest::addColumn<QString>("keys");   // the tool's words
    QTest::addColumn<bool>("question");  // the delete's question, or the save's refusal
    QTest::newRow("delete, twice") << "key alt+d sleep 0.3 key alt+d" << true;
    QTest::newRow("delete, held") << "keydown alt+d sleep 1 keyup alt+d" << true;
    QTest::newRow("save, twice") << "key alt+g sleep 0.3 key alt+g" << false;
    QTest::newRow("save, held") << "keydown alt+g sleep 1 keyup alt+g" << false;
    // Alt let go while G is still down: the server repeats a bare "g", typed
    // at the refusal once it can be read, so it goes nowhere.
    QTest::newRow("save, held, Alt let go first") << "keydown alt+g sleep 1 keyup alt sleep 0.4 keyup g" << false;
}

// A command pressed twice or held down at its own question runs once.
void TestTypedAheadOnScreen::commandAtItsQuestion()
{
    QFETCH(QString, keys);
    QFETCH(bool, question);
    MessageUser user(question ? QStringLiteral("alt+c") : QStringLiteral("Return"), 2000);
    QVERIFY(screeninput::run(keys));
    QTRY_VERIFY(!message());
    QTest::qWait(1500);
    QVERIFY(!message());
    QCOMPARE(user.answered, 1);
    QTRY_VERIFY(!keysTypedAheadWaiting());
    if (question) {
        QCOMPARE(m_w->questions, 1);
        QCOMPARE(m_w->deleted, 1);
    } else {
        QCOMPARE(m_w->refusals, 1);
    }
    QCOMPARE(m_w->first->text(), QStringLiteral("abc"));
}

void TestTypedAheadOnScreen::keysBetweenTheButtons_data()
{
    QTest::addColumn<QString>("move");     // typed once the question can be read
    QTest::addColumn<QString>("answer");   // then, half a second on
    QTest::addColumn<bool>("deleted");
    QTest::newRow("Tab, Space") << "Tab" << "space" << true;
    QTest::newRow("Tab twice, Space") << "Tab Tab" << "space" << false;
    QTest::newRow("Right, Enter") << "Right" << "Return" << true;
    QTest::newRow("Right, Left, Enter") << "Right Left" << "Return" << false;
    QTest::newRow("shift+Tab, Enter") << "shift+Tab" << "Return" << true;
}

// Tab and the arrows move between the question's buttons; Space or Enter
// then answers with the one that has the keyboard, and nothing reaches the box.
void TestTypedAheadOnScreen::keysBetweenTheButtons()
{
    QFETCH(QString, move);
    QFETCH(QString, answer);
    QFETCH(bool, deleted);
    MessageUser user(answer, 500, move, 1000);
    // A question its keys never answered fails the test instead of holding it.
    QTimer guard;
    guard.setSingleShot(true);
    connect(&guard, &QTimer::timeout, [] {
        if (QDialog *dlg = message())
            dlg->reject();
    });
    guard.start(15000);
    QVERIFY(screeninput::key(QStringLiteral("alt+d")));
    QTRY_VERIFY(!message());
    QCOMPARE(user.answered, 1);
    QTRY_VERIFY(!keysTypedAheadWaiting());
    QTest::qWait(300);
    QCOMPARE(m_w->questions, 1);
    QCOMPARE(m_w->deleted, deleted ? 1 : 0);
    QCOMPARE(m_w->first->text(), QStringLiteral("abc"));
    QCOMPARE(m_w->enters, 0);
    QVERIFY(m_w->first->hasFocus());
}

void TestTypedAheadOnScreen::keysIntoThePickList_data()
{
    QTest::addColumn<int>("delay");
    QTest::addColumn<int>("busy");          // the program busy as the list opens
    QTest::addColumn<int>("busyBetween");   // and busy this long between keys
    QTest::newRow("burst") << 30 << 0 << 0;
    QTest::newRow("burst, busy as it opens") << 30 << 700 << 0;
    QTest::newRow("person's speed, busy as it opens") << 300 << 700 << 0;
    QTest::newRow("burst, busy between keys") << 30 << 0 << 700;
    QTest::newRow("person's speed, busy between keys") << 300 << 700 << 600;
}

// F5 and the keys after it as one burst: the keys before the list could
// take them choose in it, those after its Enter go on in the box.
void TestTypedAheadOnScreen::keysIntoThePickList()
{
    QFETCH(int, delay);
    QFETCH(int, busy);
    QFETCH(int, busyBetween);
    m_w->busyBeforeList = busy;
    QVERIFY(screeninput::click(m_w->second, m_w->second->rect().center()));
    QTRY_VERIFY(m_w->second->hasFocus());
    // A list its keys never closed fails the test instead of holding it.
    QTimer guard;
    guard.setSingleShot(true);
    connect(&guard, &QTimer::timeout, [] {
        if (auto *list = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
            list->reject();
    });
    guard.start(20000);
    const QString keys = QStringLiteral("F5 Down Down Down Return x y");
    QVERIFY(busyBetween ? screeninput::keyWhileBusy(keys, delay, busyBetween) : screeninput::key(keys, delay));
    QTRY_VERIFY(!QApplication::activeModalWidget() && !keysTypedAheadWaiting());
    QTRY_COMPARE(m_w->second->text(), QStringLiteral("155xy"));
    QCOMPARE(m_w->first->text(), QStringLiteral("abc"));
    QCOMPARE(m_w->enters, 0);
    QVERIFY(m_w->second->hasFocus());
}

void TestTypedAheadOnScreen::keysIntoACompletingBox_data()
{
    QTest::addColumn<int>("delay");
    QTest::addColumn<int>("busy");   // the program busy as the dialog opens
    QTest::newRow("burst") << 30 << 0;
    QTest::newRow("burst, busy as it opens") << 30 << 700;
    QTest::newRow("person's speed, busy as it opens") << 150 << 700;
}

// F6 and a name as one burst: the keys typed before the dialog could take
// them, and those typed while the box's list stands over it, all reach the
// box in the order typed.
void TestTypedAheadOnScreen::keysIntoACompletingBox()
{
    QFETCH(int, delay);
    QFETCH(int, busy);
    m_w->busyBeforeList = busy;
    const QString name = QStringLiteral("tai san 2026.pdf");
    // The dialog runs in an event loop of its own, inside F6: its box is
    // read from a timer, and the dialog closed once the name is in or the
    // keys have long stopped.
    QString got = QStringLiteral("no dialog");
    QTimer look;
    look.setInterval(50);
    QElapsedTimer since;
    connect(&look, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog || dialog->objectName() != QLatin1String("completing"))
            return;
        if (!since.isValid())
            since.start();
        got = dialog->findChild<QLineEdit *>()->text();
        if (got != name && since.elapsed() < 15000)
            return;
        look.stop();
        dialog->reject();
    });
    look.start();
    QStringList keys{QStringLiteral("F6")};
    for (const QChar c : name)
        keys << (c == u' ' ? QStringLiteral("space") : c == u'.' ? QStringLiteral("period") : QString(c));
    QVERIFY(screeninput::key(keys.join(QLatin1Char(' ')), delay));
    QTRY_VERIFY_WITH_TIMEOUT(!look.isActive(), 20000);
    QCOMPARE(got, name);
    QTRY_VERIFY(!QApplication::activeModalWidget() && !keysTypedAheadWaiting());
    QCOMPARE(m_w->first->text(), QStringLiteral("abc"));
}

void TestTypedAheadOnScreen::messageRightAfterAWindowCloses_data()
{
    QTest::addColumn<QString>("keys");   // the tool's words: opened, closed, Enter 0.4 s later
    QTest::newRow("dialog") << "key F7 sleep 0.5 key Return sleep 0.4 key Return";
    QTest::newRow("file chooser") << "key ctrl+o sleep 1 key Escape sleep 0.4 key Return";
    QTest::newRow("menu") << "key alt+m sleep 0.5 key Return sleep 0.4 key Return";
    QTest::newRow("menu, by the mouse") << "%menu sleep 0.5 %item sleep 0.4 key Return";
    // A command whose message comes at once, the Enter 0.4 s and 0.1 s on.
    QTest::newRow("menu, message at once") << "key alt+m sleep 0.5 key Down Return sleep 0.4 key Return";
    QTest::newRow("menu, message at once, Enter at 0.1 s") << "key alt+m sleep 0.5 key Down Return sleep 0.1 key Return";
    QTest::newRow("menu, message at once, as one burst") << "key alt+m Down Return Return";
    QTest::newRow("menu by the mouse, message at once") << "%menu sleep 0.5 %second sleep 0.1 key Return";
    QTest::newRow("menu, busy as it opens, message at once, as one burst") << "%busy key alt+m Down Return Return";
    QTest::newRow("menu by the mouse, busy as it opens, message at once") << "%busy %menu sleep 0.2 %second sleep 0.1 key Return";
    // The backup's folder as offered.
    QTest::newRow("backup") << "key ctrl+b sleep 1 key Return sleep 0.4 key Return";
    // A reference file's path typed into the chooser's name box.
    QTest::newRow("import") << "key ctrl+i sleep 1 key %file sleep 0.3 key Return sleep 0.4 key Return";
    // A finance file of a folder holding two years: whether to bring both is
    // asked (Enter gives "Không": this year's file alone, with nothing to bring, told).
    QTest::newRow("import, two years") << "key ctrl+i sleep 1 key %years sleep 0.3 key Return sleep 0.4 key Return";
}

// A message that comes as a window closes is not answered by an Enter
// typed before it could be read: the Enter goes to the box.
void TestTypedAheadOnScreen::messageRightAfterAWindowCloses()
{
    QFETCH(QString, keys);
    setFileChooserHook({});
    QTemporaryDir folder;
    if (keys.contains(QLatin1String("ctrl+b")) || keys.contains(QLatin1String("ctrl+i"))) {
        m_set = std::make_unique<DataSetFixture>();
        QVERIFY(m_set->isValid());
        // The administrator's password taken.
        setAdminLoginHandler([] {
            app().Quyenquantri = QStringLiteral("Q");
            return QStringLiteral("ok");
        });
    }
    // A file's path as the keys that type it, in the one burst.
    const auto typed = [](const QString &path) {
        static const QHash<QChar, QString> names{{u'/', QStringLiteral("slash")}, {u'-', QStringLiteral("minus")},
                                                {u'.', QStringLiteral("period")}, {u'_', QStringLiteral("underscore")}};
        QStringList keys;
        for (const QChar c : path)
            keys << names.value(c, QString(c));
        return keys.join(QLatin1Char(' '));
    };
    if (keys.contains(QLatin1String("%file"))) {
        QFile empty(folder.filePath(QStringLiteral("HT.MDB")));
        QVERIFY(empty.open(QIODevice::WriteOnly));
        keys.replace(QLatin1String("%file"), typed(empty.fileName()));
    }
    // The finance file alone with nothing to bring is told so after the question.
    const int messages = keys.contains(QLatin1String("%years")) ? 2 : 1;
    if (keys.contains(QLatin1String("%years"))) {
        // This year's finance file and last year's, neither holding vouchers here.
        const QString finance = m_set->folder() + QStringLiteral("/TCCD2026.MDB");
        for (const char *year : {"2025", "2026"})
            QVERIFY(QFile::copy(finance, folder.filePath(QStringLiteral("TCCD%1.MDB").arg(QLatin1String(year)))));
        keys.replace(QLatin1String("%years"), typed(folder.filePath(QStringLiteral("TCCD2026.MDB"))));
    }
    if (keys.startsWith(QLatin1String("%busy "))) {
        m_w->busyBeforeMenu = 700;
        keys.remove(0, 6);
    }
    const auto noLogin = qScopeGuard([] { setAdminLoginHandler({}); });
    placeMenuClicks(keys, m_w->findChild<QMenuBar *>());
    MessageUser user(QStringLiteral("Return"), 1500);
    QVERIFY(screeninput::run(keys));
    QTRY_VERIFY(!message());
    QCOMPARE(user.answered, messages);
    QTRY_VERIFY(!keysTypedAheadWaiting());
    QTRY_COMPARE(m_w->enters, 1);
    QCOMPARE(m_w->first->text(), QStringLiteral("abc"));
    QVERIFY(m_w->first->hasFocus());
}

void TestTypedAheadOnScreen::messageRightAfterTheMainMenu_data()
{
    QTest::addColumn<QString>("keys");   // the tool's words: the menu opened, its command, an Enter
    QTest::newRow("clicks, Enter at 0.4 s") << "%menu sleep 0.5 %item sleep 0.4 key Return";
    QTest::newRow("clicks, Enter at 0.1 s") << "%menu sleep 0.5 %item sleep 0.1 key Return";
    QTest::newRow("keys in the clicked menu") << "%menu sleep 0.5 key Down Return sleep 0.4 key Return";
    QTest::newRow("keys in the clicked menu, as one burst") << "%menu key --delay 30 Down Return Return";
    QTest::newRow("by Alt and keys") << "key alt sleep 0.3 key Down sleep 0.3 key Return sleep 0.4 key Return";
}

// The program's main window: a menu command refused at once for want of
// the right. An Enter typed before the refusal could be read does not
// answer it, and opens nothing.
void TestTypedAheadOnScreen::messageRightAfterTheMainMenu()
{
    QFETCH(QString, keys);
    m_set = std::make_unique<DataSetFixture>();
    QVERIFY(m_set->isValid());
    installMainWindowCommands();
    app().Quyennguoidung = QString();
    FrmMain *main = FrmMain::build();
    main->updateCommandStates();
    main->show();
    main->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(main));
    const auto hide = qScopeGuard([main] { main->hide(); });
    QMenu *menu = main->menuBar()->actions().constFirst()->menu();
    QCOMPARE(menu->actions().constFirst()->objectName(), QStringLiteral("mnuttinchung"));
    placeMenuClicks(keys, main->menuBar());
    const QList<QWidget *> windows = QApplication::topLevelWidgets();
    MessageUser user(QStringLiteral("Return"), 1500);
    QVERIFY(screeninput::run(keys));
    QTRY_VERIFY(!message() && !menu->isVisible());
    QCOMPARE(user.answered, 1);
    QTRY_VERIFY(!keysTypedAheadWaiting());
    QTest::qWait(500);
    QVERIFY(!QApplication::activeModalWidget());
    for (QWidget *w : QApplication::topLevelWidgets())
        QVERIFY2(windows.contains(w) || !w->isVisible(), qPrintable(w->objectName()));
}

// Thousands of keys typed before the message could be read: a few reach
// the box once it is answered, at once, and nothing waits afterwards.
void TestTypedAheadOnScreen::aLongBurstIsNotKeptLong()
{
    {
        MessageUser user(QStringLiteral("Return"), 3000);
        QVERIFY(screeninput::run(QStringLiteral("key F9 key --delay 0 ") + QStringLiteral("x ").repeated(500)));
        QTRY_VERIFY(!message());
        QCOMPARE(user.answered, 1);
    }
    QElapsedTimer since;
    since.start();
    QTRY_VERIFY_WITH_TIMEOUT(!keysTypedAheadWaiting(), 5000);
    QVERIFY(since.elapsed() < 4000);
    const qsizetype typed = m_w->first->text().size() - 3;
    QVERIFY2(typed > 0 && typed <= 64, qPrintable(QString::number(typed)));
    // Further messages and lists bring nothing back.
    const QString text = m_w->first->text();
    MessageUser user(QStringLiteral("Return"), 1200);
    QVERIFY(screeninput::key(QStringLiteral("F9")));
    QTRY_VERIFY(!message());
    QTest::qWait(500);
    QCOMPARE(m_w->first->text(), text);
}

QTEST_MAIN(TestTypedAheadOnScreen)
#include "tst_typedaheadonscreen.moc"
