#include "CloseBox.h"
#include "CommandWays.h"
#include "DataSetFixture.h"
#include "FocusSteps.h"
#include "RealMessages.h"
#include "ScreenInput.h"

#include "books/ui/FrmInso.h"
#include "common/ui/FrmTbao.h"
#include "common/ui/KeyboardReturn.h"
#include "common/ui/WorkArea.h"
#include "platform/report/ReportControl.h"
#include "session/AppState.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>

namespace {
// The work area of the main window: closing it closes the work windows
// first, and one that stays keeps it open.
class MainArea : public QMdiArea {
protected:
    void closeEvent(QCloseEvent *event) override
    {
        closeAllSubWindows();
        for (QMdiSubWindow *w : subWindowList())
            if (w->isVisible())
                return event->ignore();
        event->accept();
    }
};
} // namespace

// The book window in a work area on a real screen: the keys come from the X
// server, the program's own message dialog is shown and answered, and the
// window manager gives the window back its activation when it likes.
class TestFrmInsoOnScreen : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void refusedAccountIsTypedOver();
    void closesWhateverTheAccountHolds_data();
    void closesWhateverTheAccountHolds();
    void clickBackIntoTheWindowIsNoLeaving_data();
    void clickBackIntoTheWindowIsNoLeaving();
    void printLeavesTheBox_data();
    void printLeavesTheBox();
    void helpClearsTheOptions_data();
    void helpClearsTheOptions();

private:
    // Why the period's help or a control of the window is drawn over
    // another one; empty when every shown control stands clear.
    QString overlap() const;
    // "Sổ chi tiết các tài khoản", the whole year, "9999" typed in the account box.
    void typeUnusedAccount();
    // Tab: the refusal, answered; the keyboard back in the account box.
    void refuseAndAnswer();
    template <class T> T *c(const char *name) { return m_w->findChild<T *>(QLatin1String(name)); }
    std::unique_ptr<DataSetFixture> m_set;
    std::unique_ptr<MainArea> m_area;
    QPointer<FrmInso> m_w;
};

void TestFrmInsoOnScreen::init()
{
    keepKeyboardAroundDialogs();
    m_set = std::make_unique<DataSetFixture>();
    QVERIFY(m_set->isValid());
    app().Niendo = "2026";
    app().Dungtaikhoan = true;
    app().DonviDNHCSN = false;
    Database &tc = app().DulieuTCCD;
    QVERIFY(DataSetFixture::run(tc, "INSERT INTO sodudaunam (matk, sodudaunamvndno) VALUES ('1111', 5000000)"));
    QVERIFY(DataSetFixture::run(tc, "INSERT INTO chungtu (ngayct, ngayctchuan, IDloaict, sohieuct) "
                                    "VALUES ('12/05/2026', '20260512', 1, 'PT09')"));
    QVERIFY(DataSetFixture::run(tc, "INSERT INTO chitietct (idct, chitietctid, Matkno, Matkco, Diengiai, Sotienvnd) "
                                    "SELECT max(id), 1, '1111', '5111', 'Thu đoàn phí', 750000 FROM chungtu"));
    m_area = std::make_unique<MainArea>();
    m_area->resize(1200, 900);
    m_area->show();
    QVERIFY(QTest::qWaitForWindowActive(m_area.get()));
    setWorkArea(m_area.get());
    m_w = FrmInso::open();
    QVERIFY(m_w);
}

void TestFrmInsoOnScreen::cleanup()
{
    delete m_w;
    setWorkArea(nullptr);
    m_area.reset();
    m_set.reset();
}

void TestFrmInsoOnScreen::typeUnusedAccount()
{
    auto *list = c<QListWidget>("List1");
    const auto found = list->findItems(QStringLiteral("Sổ chi tiết các tài khoản"), Qt::MatchExactly);
    QCOMPARE(found.size(), 1);
    list->scrollToItem(found.first());
    QVERIFY(screeninput::click(list->viewport(), list->visualItemRect(found.first()).center()));
    QTRY_COMPARE(list->currentItem(), found.first());
    auto *period = c<QLineEdit>("Txtthang");
    QVERIFY(screeninput::click(period, period->rect().center()));
    QTRY_VERIFY(period->hasFocus());
    QVERIFY(screeninput::type(QStringLiteral("cn")));
    QVERIFY(screeninput::key(QStringLiteral("Return")));
    QTRY_COMPARE(period->text(), QStringLiteral("Cả năm"));
    auto *account = c<QComboBox>("DBCombotaikhoan");
    QVERIFY(account->isVisible());
    QVERIFY(screeninput::click(account->lineEdit(), account->lineEdit()->rect().center()));
    QTRY_VERIFY(account->hasFocus());
    QVERIFY(screeninput::type(QStringLiteral("9999")));
    QTRY_COMPARE(account->currentText(), QStringLiteral("9999"));
}

void TestFrmInsoOnScreen::refuseAndAnswer()
{
    RealMessages shown;
    QVERIFY(screeninput::key(QStringLiteral("Tab")));
    QTRY_COMPARE(shown.texts, QStringList{QStringLiteral("Phải chọn đúng tài khoản đã sử dụng !")});
    // The window has the keyboard back from the window manager.
    QTRY_VERIFY(m_area->isActiveWindow());
    QString error;
    QVERIFY2(focussteps::reached(QStringLiteral("DBCombotaikhoan"), QStringLiteral("all"), &error), qPrintable(error));
}

// "9999" left with Tab is refused; once the message is answered the account
// box has the keyboard with its text selected, so "111" typed replaces it
// and Tab takes it.
void TestFrmInsoOnScreen::refusedAccountIsTypedOver()
{
    typeUnusedAccount();
    refuseAndAnswer();
    if (QTest::currentTestFailed())
        return;
    RealMessages shown;
    auto *account = c<QComboBox>("DBCombotaikhoan");
    QVERIFY(screeninput::type(QStringLiteral("111")));
    QTRY_COMPARE(account->currentText(), QStringLiteral("111"));
    QVERIFY(screeninput::key(QStringLiteral("Tab")));
    QTRY_VERIFY(!account->hasFocus());
    QTest::qWait(200);
    QCOMPARE(shown.texts, QStringList());
    QCOMPARE(account->currentText(), QStringLiteral("111"));
}

void TestFrmInsoOnScreen::closesWhateverTheAccountHolds_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<bool>("refused");
    for (const char *way : {"close box", "Kết thúc", "Alt+F4"}) {
        QTest::addRow("%s, still typed", way) << QString::fromUtf8(way) << false;
        QTest::addRow("%s, after the refusal", way) << QString::fromUtf8(way) << true;
    }
}

// The window closes at once by every way of closing, whatever the account
// box holds, with no message.
void TestFrmInsoOnScreen::closesWhateverTheAccountHolds()
{
    QFETCH(QString, way);
    QFETCH(bool, refused);
    typeUnusedAccount();
    if (refused)
        refuseAndAnswer();
    if (QTest::currentTestFailed())
        return;
    QPointer<QMdiSubWindow> frame = qobject_cast<QMdiSubWindow *>(m_w->parentWidget());
    QVERIFY(frame);
    RealMessages shown;
    if (way == QLatin1String("close box")) {
        QVERIFY(screeninput::click(frame, closeBoxCentre(frame)));
    } else if (way == QLatin1String("Kết thúc")) {
        auto *close = c<QPushButton>("cmdclose");
        QVERIFY(screeninput::click(close, close->rect().center()));
    } else {
        QVERIFY(screeninput::key(QStringLiteral("alt+F4")));
    }
    QTRY_VERIFY(!frame);
    QVERIFY(!m_w);
    QTest::qWait(200);
    QCOMPARE(shown.texts, QStringList());
    QVERIFY(!app().Dangmohopthoai);
}

void TestFrmInsoOnScreen::clickBackIntoTheWindowIsNoLeaving_data()
{
    QTest::addColumn<QString>("target");
    QTest::newRow("title bar") << QStringLiteral("title bar");
    QTest::newRow("label") << QStringLiteral("lbltaikhoan");
    QTest::newRow("disabled In") << QStringLiteral("Cmdin");
    QTest::newRow("maximise box") << QStringLiteral("maximise box");
}

// After the refusal, a click on the work area outside the window and then
// back into it (its title bar, a label, the disabled "In", the maximise box) leaves no box:
// no message, the keyboard and "9999" still in the account box, which is
// refused again when it is left for another control.
void TestFrmInsoOnScreen::clickBackIntoTheWindowIsNoLeaving()
{
    QFETCH(QString, target);
    typeUnusedAccount();
    refuseAndAnswer();
    if (QTest::currentTestFailed())
        return;
    auto *frame = qobject_cast<QMdiSubWindow *>(m_w->parentWidget());
    QVERIFY(frame);
    RealMessages shown;
    QWidget *outside = m_area->viewport();
    QVERIFY(!frame->geometry().contains(QPoint(outside->width() - 20, outside->height() - 20)));
    if (target != QLatin1String("maximise box"))
        QVERIFY(screeninput::click(outside, QPoint(outside->width() - 20, outside->height() - 20)));
    if (target == QLatin1String("title bar")) {
        QVERIFY(screeninput::click(frame, QPoint(frame->width() / 2, closeBoxCentre(frame).y())));
    } else if (target == QLatin1String("maximise box")) {
        QVERIFY(screeninput::click(frame, maximiseBoxCentre(frame)));
        QTRY_VERIFY(frame->isMaximized());
    } else {
        auto *w = c<QWidget>(target.toLatin1().constData());
        QVERIFY(w && w->isVisible());
        QVERIFY(!w->isEnabled() || qobject_cast<QLabel *>(w));
        QVERIFY(screeninput::click(w, w->rect().center()));
    }
    QTest::qWait(300);
    QCOMPARE(shown.texts, QStringList());
    QTRY_VERIFY(m_area->isActiveWindow());
    QTRY_COMPARE(focussteps::focusName(), QStringLiteral("DBCombotaikhoan"));
    QCOMPARE(c<QComboBox>("DBCombotaikhoan")->currentText(), QStringLiteral("9999"));
    QVERIFY(screeninput::key(QStringLiteral("Tab")));
    QTRY_COMPARE(shown.texts, QStringList{QStringLiteral("Phải chọn đúng tài khoản đã sử dụng !")});
}

void TestFrmInsoOnScreen::printLeavesTheBox_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<int>("previews");
    const QString account = QStringLiteral("Phải chọn đúng tài khoản đã sử dụng !");
    for (const QString &way : commandway::ways()) {
        const QByteArray w = way.toUtf8();
        QTest::addRow("account not used, %s", w.constData())
            << way << "DBCombotaikhoan" << "9999" << "9999" << QStringList{account} << 0;
        QTest::addRow("account, %s", w.constData()) << way << "DBCombotaikhoan" << "1111" << "1111" << QStringList() << 1;
    }
}

// "Sổ chi tiết các tài khoản" for the whole year: a box typed, then "&In".
void TestFrmInsoOnScreen::printLeavesTheBox()
{
    QFETCH(QString, way);
    QFETCH(QString, box);
    QFETCH(QString, typed);
    const QString dir = app().Thumucchuongtrinh + QStringLiteral("/report/");
    QVERIFY(QDir().mkpath(dir));
    const QDir shipped(QStringLiteral(DUMARET_PROGRAM_DIR "/report"));
    for (const QString &mau : shipped.entryList({QStringLiteral("*.rpt")}, QDir::Files))
        if (!QFile::exists(dir + mau))
            QVERIFY(QFile::copy(shipped.filePath(mau), dir + mau));
    int previews = 0;
    ReportControl::setPreviewOpener([&previews](const report::PageModel &, int, int) { ++previews; });
    typeUnusedAccount();
    if (QTest::currentTestFailed())
        return;
    QWidget *b = c<QWidget>(box.toLatin1().constData());
    QVERIFY(b);
    auto *line = qobject_cast<QLineEdit *>(b);
    if (auto *combo = qobject_cast<QComboBox *>(b))
        line = combo->lineEdit();
    QVERIFY(line);
    QVERIFY(screeninput::click(line, line->rect().center()));
    QTRY_VERIFY(line->hasFocus());
    QVERIFY(screeninput::key(QStringLiteral("ctrl+a BackSpace")));
    QVERIFY(screeninput::type(typed));
    QTRY_COMPARE(line->text(), typed);
    QStringList messages;
    QVERIFY(commandway::giveAnswering(c<QPushButton>("Cmdin"), way, &messages));
    ReportControl::setPreviewOpener(nullptr);
    QTEST(line->text(), "text");
    QTEST(messages, "messages");
    QTEST(previews, "previews");
}

namespace {
// The controls a user sees and uses; the parts of a list box are its own.
QList<QWidget *> controls(QWidget *window)
{
    QList<QWidget *> out;
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (!w->isVisibleTo(window))
            continue;
        bool part = false;
        for (QWidget *p = w->parentWidget(); p && p != window; p = p->parentWidget())
            part = part || qobject_cast<QComboBox *>(p) || qobject_cast<QListWidget *>(p);
        if (part)
            continue;
        if (qobject_cast<QLabel *>(w) || qobject_cast<QAbstractButton *>(w) || qobject_cast<QLineEdit *>(w)
            || qobject_cast<QComboBox *>(w) || qobject_cast<QListWidget *>(w))
            out << w;
    }
    return out;
}

// The part of a control that shows: its rectangle in the window, cut by
// every widget around it (a scrolled area shows only its view).
QRect shown(QWidget *w, QWidget *window)
{
    QRect r(w->mapTo(window, QPoint(0, 0)), w->size());
    for (QWidget *p = w->parentWidget(); p && p != window; p = p->parentWidget())
        r &= QRect(p->mapTo(window, QPoint(0, 0)), p->size());
    return r;
}

QString describe(QWidget *w)
{
    QString text;
    if (auto *l = qobject_cast<QLabel *>(w))
        text = l->text().left(24);
    else if (auto *b = qobject_cast<QAbstractButton *>(w))
        text = b->text();
    return QStringLiteral("%1 '%2'").arg(w->objectName(), text);
}
} // namespace

QString TestFrmInsoOnScreen::overlap() const
{
    const QList<QWidget *> all = controls(m_w);
    for (QWidget *w : all) {
        // Each one as tall as its text needs: nothing squeezed.
        const int needs = w->hasHeightForWidth() ? w->heightForWidth(w->width()) : w->minimumSizeHint().height();
        if (w->height() < needs)
            return QStringLiteral("%1 is %2 high, needs %3").arg(describe(w)).arg(w->height()).arg(needs);
    }
    for (int i = 0; i < all.size(); ++i)
        for (int j = i + 1; j < all.size(); ++j) {
            const QRect a = shown(all[i], m_w), b = shown(all[j], m_w);
            if (!a.isEmpty() && !b.isEmpty() && a.intersects(b))
                return QStringLiteral("%1 at (%2,%3 %4x%5) over %6 at (%7,%8 %9x%10)")
                    .arg(describe(all[i])).arg(a.x()).arg(a.y()).arg(a.width()).arg(a.height())
                    .arg(describe(all[j])).arg(b.x()).arg(b.y()).arg(b.width()).arg(b.height());
        }
    // The help's last line stands apart from the option under it.
    QLabel *help = nullptr;
    for (QLabel *l : m_w->findChildren<QLabel *>())
        if (l->text().startsWith(QStringLiteral("(Có thể gõ chữ tắt")))
            help = l;
    auto *option = m_w->findChild<QRadioButton *>(QStringLiteral("Optiontuychon"));
    if (!help || !option)
        return QStringLiteral("no help text or no 'Tùy chọn'");
    if (help->isVisibleTo(m_w)) {
        const int textBottom = help->mapTo(m_w, QPoint(0, help->heightForWidth(help->width()))).y();
        if (textBottom > option->mapTo(m_w, QPoint(0, 0)).y())
            return QStringLiteral("the help's text ends at %1, 'Tùy chọn' begins at %2")
                .arg(textBottom).arg(option->mapTo(m_w, QPoint(0, 0)).y());
    }
    return {};
}

void TestFrmInsoOnScreen::helpClearsTheOptions_data()
{
    QTest::addColumn<bool>("accounts");   // the unit keeps double-entry accounts
    QTest::addColumn<QString>("way");     // how a book is chosen
    QTest::addColumn<QString>("size");    // the window's size while books are chosen
    QTest::newRow("accounts, clicks, as opened") << true << "click" << "as opened";
    QTest::newRow("accounts, keys, least") << true << "keys" << "least";
    QTest::newRow("accounts, clicks, maximised in a small main window") << true << "click" << "small maximised";
    QTest::newRow("no accounts, keys, as opened") << false << "keys" << "as opened";
    QTest::newRow("no accounts, clicks, least") << false << "click" << "least";
    QTest::newRow("no accounts, keys, maximised in a small main window") << false << "keys" << "small maximised";
}

// Every book chosen in turn, by clicks or by the arrow keys and Enter, at
// the size the window opens at, at the least size its frame can be dragged
// to, and maximised in a small main window: the period's help shows whole
// above "Tùy chọn" and no control is drawn over another.
void TestFrmInsoOnScreen::helpClearsTheOptions()
{
    QFETCH(bool, accounts);
    QFETCH(QString, way);
    QFETCH(QString, size);
    if (!accounts) {
        delete m_w;
        app().Dungtaikhoan = false;
        m_w = FrmInso::open();
        QVERIFY(m_w);
    }
    auto *frame = qobject_cast<QMdiSubWindow *>(m_w->parentWidget());
    QVERIFY(frame);
    QTRY_VERIFY(m_w->isVisible());
    if (size == QLatin1String("small maximised")) {
        // Maximised by its box, then the main window made small.
        QVERIFY(screeninput::click(frame, maximiseBoxCentre(frame)));
        QTRY_VERIFY(frame->isMaximized());
        m_area->resize(640, 420);
        QTRY_COMPARE(frame->size(), m_area->viewport()->size());
    }
    const QString shots = qEnvironmentVariable("FRMINSO_SHOTS");
    auto *list = c<QListWidget>("List1");
    const auto bottomRight = [&] { return QPoint(frame->width() - 2, frame->height() - 2); };
    for (int row = 0; row < list->count(); ++row) {
        QListWidgetItem *item = list->item(row);
        const QByteArray book = item->text().toUtf8();
        if (way == QLatin1String("click") || row == 0) {
            list->scrollToItem(item);
            const QRect r = list->visualItemRect(item);
            QVERIFY(screeninput::click(list->viewport(), QPoint(qMin(r.center().x(), list->viewport()->width() / 2),
                                                                r.center().y())));
        } else {
            QTRY_VERIFY(list->hasFocus());
            QVERIFY(screeninput::key(QStringLiteral("Down Return")));
        }
        QTRY_COMPARE(c<QLineEdit>("Txttenso")->text(), item->text());
        if (size == QLatin1String("least")) {
            // Dragged by its corner as far up and left as it goes.
            QVERIFY(screeninput::drag(frame, bottomRight(), QPoint(40, 40)));
        }
        QTest::qWait(50);
        const QString why = overlap();
        if (!shots.isEmpty() && (!why.isEmpty() || row == 0 || item->text().startsWith(QStringLiteral("Sổ chi tiết các"))))
            m_area->screen()->grabWindow(0).save(QStringLiteral("%1/%2-%3-%4.png").arg(shots, QTest::currentDataTag()).arg(row).arg(way));
        QVERIFY2(why.isEmpty(), qPrintable(QStringLiteral("%1 (%2x%3): %4").arg(QString::fromUtf8(book)).arg(frame->width())
                                               .arg(frame->height()).arg(why)));
        // Where the work area has room, the window shows all the book's options.
        if (size == QLatin1String("as opened"))
            QVERIFY2(!m_w->findChild<QScrollArea *>()->verticalScrollBar()->isVisible(), book.constData());
    }
}

QTEST_MAIN(TestFrmInsoOnScreen)
#include "tst_frminsoonscreen.moc"
