/*
 * Checks the rights lookup Ktraquyen() and the busy guard Ktradanglam() with table-driven rows. A
 * row puts rights or open-window flags into the shared state behind app(), makes one call, and
 * compares both the result and the messages caught by a MessageRecorder. That state and the two
 * installed callbacks outlive a row, so cleanup() puts them back before the next one starts.
 */
#include "TestFolder.h"

#include "app/Rights.h"
#include "session/AppState.h"

#include <QtTest>

namespace {
const QString kGuard = QStringLiteral("Phải kết thúc công việc đang làm mới có thể thực hiện chức năng này được!");
const QString kNoRight = QStringLiteral("Bạn không có quyền thực hiện công việc này!");
const QString kViewOnly = QStringLiteral("Bạn chỉ có quyền xem, không có quyền nạp sửa số liệu!");
const QString kNoAdmin = QStringLiteral("Phải có quyền quản trị mới được phép sử dụng chức năng này!");

void clearFlags()
{
    AppState &s = app();
    s.Dangmonap = s.DangmoTSCD = s.DangmoNSCD = s.Dangmosodudaunam = s.Dangmovattu = s.Dangmohopthoai = false;
}
} // namespace

class TestRights : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void areaRights_data();
    void areaRights();
    void adminCheck_data();
    void adminCheck();
    void guard_data();
    void guard();
};

// Qt Test runs this slot after every data row, passed or failed. The callbacks must go because the
// lambdas installed by adminCheck() and guard() capture locals by reference, and these are gone
// once the row ends.
void TestRights::cleanup()
{
    clearFlags();
    setMainWindowProbe({});
    setAdminLoginHandler({});
    app().Quyennguoidung.clear();
}

void TestRights::areaRights_data()
{
    QTest::addColumn<QString>("rights");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("message");
    QTest::newRow("built-in user k") << "QKs-Ts-Ns" << "k" << "s" << "";
    QTest::newRow("built-in user t") << "QKs-Ts-Ns" << "t" << "s" << "";
    QTest::newRow("built-in user n") << "QKs-Ts-Ns" << "n" << "s" << "";
    // The letter after the area letter is the expected result: "Kx" gives "x" for code k, with the
    // view-only message, while "Ks" gives "s" and no message.
    QTest::newRow("view only") << "Q-Kx" << "k" << "x" << kViewOnly;
    QTest::newRow("area missing") << "Q-Kx" << "t" << "" << kNoRight;
    QTest::newRow("upper-case code") << "Q-Kx" << "K" << "x" << kViewOnly;
    QTest::newRow("lower-case rights") << "ks-nx" << "n" << "x" << kViewOnly;
    // View stands before change here, so taking the first K found would give "x"; the expected
    // result is "s".
    QTest::newRow("change wins over view") << "Kx-Ks" << "k" << "s" << "";
    QTest::newRow("empty rights") << "" << "k" << "" << kNoRight;
    QTest::newRow("unknown code") << "QKs-Ts-Ns" << "z" << "" << kNoRight;
}

void TestRights::areaRights()
{
    QFETCH(QString, rights);
    QFETCH(QString, code);
    QFETCH(QString, result);
    QFETCH(QString, message);
    MessageRecorder rec;
    app().Quyennguoidung = rights;
    QCOMPARE(Ktraquyen(code), result);
    // An empty message cell means that no message at all may be shown, not a message with empty
    // text.
    QCOMPARE(rec.texts, message.isEmpty() ? QStringList() : QStringList{message});
}

void TestRights::adminCheck_data()
{
    QTest::addColumn<bool>("installed");
    QTest::addColumn<QString>("answer");          // what the login returns
    QTest::addColumn<QString>("adminRights");     // what it leaves in Quyenquantri
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("message");
    QTest::newRow("no login window") << false << "" << "" << "" << kNoAdmin;
    QTest::newRow("administrator") << true << "" << "qKs-Ts" << "q" << "";
    QTest::newRow("not an administrator") << true << "" << "Ks-Ts-Ns" << "" << kNoAdmin;
    // A cancelled login is refused without a message, even though the rights left behind hold Q.
    QTest::newRow("cancelled") << true << "thoi" << "QKs" << "" << "";
}

void TestRights::adminCheck()
{
    QFETCH(bool, installed);
    QFETCH(QString, answer);
    QFETCH(QString, adminRights);
    QFETCH(QString, result);
    QFETCH(QString, message);
    MessageRecorder rec;
    app().Quyennguoidung = QStringLiteral("QKs-Ts-Ns");
    // The old value begins with Q, so a check that trusted it would pass without any login.
    app().Quyenquantri = QStringLiteral("Q left from an earlier check");
    bool cleared = false;
    if (installed)
        setAdminLoginHandler([&] {
            // Sampled before the new rights go in, this shows that the old ones were wiped ahead
            // of the login. The flag starts as false, so a handler that is not called fails the
            // row too.
            cleared = app().Quyenquantri.isEmpty();
            app().Quyenquantri = adminRights;
            return answer;
        });
    QCOMPARE(Ktraquyen(QStringLiteral("q")), result);
    QCOMPARE(rec.texts, message.isEmpty() ? QStringList() : QStringList{message});
    if (installed)
        QVERIFY(cleared);
    else
        QVERIFY(app().Quyenquantri.isEmpty());
}

void TestRights::guard_data()
{
    QTest::addColumn<QString>("flag");
    QTest::addColumn<int>("activity");
    QTest::addColumn<bool>("refused");
    const int unknown = int(MainWindowActivity::Unknown);
    const int mainActive = int(MainWindowActivity::MainActive);
    const int work = int(MainWindowActivity::WorkWindowActive);
    QTest::newRow("no flag, work window") << "" << work << false;
    QTest::newRow("entry open, main active") << "Dangmonap" << mainActive << false;
    QTest::newRow("entry open and active") << "Dangmonap" << work << true;
    QTest::newRow("assets open and active") << "DangmoTSCD" << work << true;
    QTest::newRow("reports open and active") << "DangmoNSCD" << work << true;
    QTest::newRow("balances open and active") << "Dangmosodudaunam" << work << true;
    QTest::newRow("dialog open and active") << "Dangmohopthoai" << work << true;
    // Dangmovattu refuses even while the main window is active; Dangmonap with the same activity
    // is let through.
    QTest::newRow("materials, main active") << "Dangmovattu" << mainActive << true;
    QTest::newRow("no active window") << "Dangmonap" << unknown << false;
}

void TestRights::guard()
{
    QFETCH(QString, flag);
    QFETCH(int, activity);
    QFETCH(bool, refused);
    MessageRecorder rec;
    AppState &s = app();
    // flags and names are paired by index: a flag added to one needs the same place in the other,
    // and the loop bound of 6 must grow with them. An empty flag cell matches no name and leaves
    // all six false.
    bool *flags[] = {&s.Dangmonap, &s.DangmoTSCD, &s.DangmoNSCD, &s.Dangmosodudaunam, &s.Dangmovattu,
                     &s.Dangmohopthoai};
    const char *names[] = {"Dangmonap", "DangmoTSCD", "DangmoNSCD", "Dangmosodudaunam", "Dangmovattu",
                           "Dangmohopthoai"};
    for (int i = 0; i < 6; ++i)
        *flags[i] = flag == QLatin1String(names[i]);
    int asked = 0;
    setMainWindowProbe([&] {
        ++asked;
        return MainWindowActivity(activity);
    });
    QCOMPARE(Ktradanglam(), refused);
    QCOMPARE(rec.texts, refused ? QStringList{kGuard} : QStringList());
    // With no flag set, the guard has to answer without asking about the active window.
    if (flag.isEmpty())
        QCOMPARE(asked, 0);
}

QTEST_GUILESS_MAIN(TestRights)
#include "tst_rights.moc"
