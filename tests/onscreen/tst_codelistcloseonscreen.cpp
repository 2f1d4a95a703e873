#include "CommandWays.h"
#include "DataSetFixture.h"
#include "FullDisk.h"
#include "RealMessages.h"
#include "ScreenInput.h"

#include "catalogs/ui/FrmTaikhoan.h"
#include "catalogs/ui/ListOpeners.h"
#include "common/Dsthamkhao.h"
#include "common/ui/KeyboardReturn.h"
#include "common/ui/TypedAheadKeys.h"
#include "session/AppState.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

namespace {
QString flags()
{
    return app().DulieuHTTK.scalar("select group_concat(v, ' ') from (select maloaits || ':' || "
                                   "coalesce(lachitiet, '') as v from loaits order by maloaits)")
        .toString();
}

bool typeInto(QLineEdit *box, const QString &text)
{
    if (!box || !screeninput::click(box, box->rect().center()) || !QTest::qWaitFor([box] { return box->hasFocus(); }))
        return false;
    return screeninput::key(QStringLiteral("ctrl+a BackSpace")) && screeninput::type(text)
           && QTest::qWaitFor([box, text] { return box->text() == text; });
}
} // namespace

// The asset categories' list on a real screen: a category added, then the
// list closed while the disk refuses the leaf flags' write. The failure is
// told with its cause, and the next close of the list stores the flags.
class TestCodeListCloseOnScreen : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { keepKeyboardAroundDialogs(); }
    void failedFlushIsToldAndDoneAtTheNextClose_data();
    void failedFlushIsToldAndDoneAtTheNextClose();

private:
    // The list opened by its menu command, modal as the program opens it,
    // `steps` run while it shows; they end with its close. False when the
    // window did not open or stayed open (it is then closed).
    bool withList(const std::function<void(FrmTaikhoan *)> &steps);
    bool close(FrmTaikhoan *w, const QString &way);
};

bool TestCodeListCloseOnScreen::withList(const std::function<void(FrmTaikhoan *)> &steps)
{
    bool opened = false, closed = false;
    QTimer::singleShot(0, [&] {
        auto *w = qobject_cast<FrmTaikhoan *>(QApplication::activeModalWidget());
        // The user goes on once the list has the keyboard: a key typed
        // before belongs to the window behind it.
        if (!w || !QTest::qWaitFor([w] {
                return QGuiApplication::focusWindow() == w->windowHandle()
                    && w->isAncestorOf(QApplication::focusWidget()) && !keysTypedAheadWaiting();
            }))
            return;
        opened = true;
        QPointer<FrmTaikhoan> window = w;
        steps(w);
        closed = !window || !window->isVisible();
        if (!closed)
            window->done(0);
    });
    Napsualoaits();
    return opened && closed;
}

bool TestCodeListCloseOnScreen::close(FrmTaikhoan *w, const QString &way)
{
    QPointer<FrmTaikhoan> window = w;
    const bool given = way == QLatin1String("Esc")
                           ? screeninput::key(QStringLiteral("Escape"))
                           : commandway::give(w->findChild<QPushButton *>(QStringLiteral("cmdclose")), way);
    return given && QTest::qWaitFor([&window] { return !window || !window->isVisible(); });
}

void TestCodeListCloseOnScreen::failedFlushIsToldAndDoneAtTheNextClose_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("Esc") << "Esc";
    for (const QString &way : commandway::ways())
        QTest::newRow(qPrintable(way)) << way;
}

void TestCodeListCloseOnScreen::failedFlushIsToldAndDoneAtTheNextClose()
{
    QFETCH(QString, way);
    FullDisk disk(QStringLiteral("HT2026.MDB"));
    auto set = std::make_unique<DataSetFixture>();
    QVERIFY(set->isValid());
    QVERIFY(DataSetFixture::run(app().DulieuHTTK, "insert into loaits (maloaits, tenloaits, lachitiet, cothesua) "
                                                  "values ('211', 'Nhà cửa', 'CT', 'C')"));
    QVERIFY(Mobangthamkhao());
    QWidget main;
    main.resize(900, 700);
    main.show();
    QVERIFY(QTest::qWaitForWindowActive(&main));

    QStringList told;
    QVERIFY(withList([&](FrmTaikhoan *w) {
        auto *add = w->findChild<QPushButton *>(QStringLiteral("cmdAdd"));
        QVERIFY(commandway::give(add, QStringLiteral("click")));
        QTRY_COMPARE(w->mode(), QStringLiteral("nap"));
        QVERIFY(typeInto(w->findChild<QLineEdit *>(QStringLiteral("Mtentaikhoan")), QStringLiteral("Nha lam viec")));
        QVERIFY(typeInto(w->findChild<QLineEdit *>(QStringLiteral("Mmataikhoan")), QStringLiteral("2111")));
        QStringList messages;
        QVERIFY(commandway::giveAnswering(w->findChild<QPushButton *>(QStringLiteral("cmdUpdate")),
                                          QStringLiteral("click"), &messages));
        QCOMPARE(messages, QStringList());
        QTRY_COMPARE(w->mode(), QString());
        QCOMPARE(flags(), QStringLiteral("211:CT 2111:"));
        disk.arm();
        RealMessages shown;
        QVERIFY(close(w, way));
        commandway::settle();
        told = shown.texts;
        // Room made on the disk once the message is read.
        disk.arm(false);
    }));
    QCOMPARE(told.size(), 1);
    QVERIFY2(told.at(0).contains(QStringLiteral("Ổ đĩa đã đầy")), qPrintable(told.at(0)));
    QVERIFY2(!told.at(0).contains(QStringLiteral("cannot rollback")), qPrintable(told.at(0)));
    QVERIFY2(told.at(0).endsWith(QStringLiteral("khi đóng danh mục này lần sau.")), qPrintable(told.at(0)));
    QCOMPARE(flags(), QStringLiteral("211:CT 2111:"));

    // Opened and closed again, with no change: the flags are stored.
    QVERIFY(withList([&](FrmTaikhoan *w) {
        RealMessages shown;
        QVERIFY(close(w, way));
        commandway::settle();
        told = shown.texts;
    }));
    QCOMPARE(told, QStringList());
    QCOMPARE(flags(), QStringLiteral("211:K 2111:CT"));
    // The session's list, which the asset card and the pick lists read, too.
    Recordset &types = ds().Dsloaits;
    QVERIFY(types.findFirst(QStringLiteral("maloaits"), QStringLiteral("2111")));
    QCOMPARE(types.value(QStringLiteral("lachitiet")).toString(), QStringLiteral("CT"));
}

QTEST_MAIN(TestCodeListCloseOnScreen)
#include "tst_codelistcloseonscreen.moc"
