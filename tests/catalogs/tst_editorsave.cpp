/*
 * Drives three list editors with real key events and checks that saving by access key still
 * applies the rules of the box being edited. Each data row names an editor, the box and the text
 * typed into it; open() builds the window, and the test presses Add, types and sends Alt+G. Every
 * row ends in a refusal, so the recorded message, the unchanged mode and a row count together show
 * that nothing was saved.
 */
#include "DataSetFixture.h"
#include "UserKeys.h"

#include "catalogs/ui/FrmDoituong.h"
#include "catalogs/ui/FrmKhoidonvi.h"
#include "catalogs/ui/FrmPhongban.h"
#include "catalogs/ui/NamePickers.h"
#include "session/AppState.h"

#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

// A save started through the access key Alt+G, while a box still has the
// focus, runs that box's leave rules first, in every list editor.
class TestEditorSave : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void accessKeySaveLeavesTheBoxFirst_data();
    void accessKeySaveLeavesTheBoxFirst();

private:
    ListEditorWindow *open(const QString &editor);
    DataSetFixture *m_set = nullptr;
    MessageRecorder *m_messages = nullptr;
    // Turns null if the window deletes itself, which keeps the delete in cleanup valid.
    QPointer<ListEditorWindow> m_w;
};

void TestEditorSave::init()
{
    m_set = new DataSetFixture;
    QVERIFY(m_set->isValid());
    // Has to exist before a window can show a message, since the test reads the refusal from it.
    m_messages = new MessageRecorder;
    installNamePickers();
}

void TestEditorSave::cleanup()
{
    // The window goes first, while the pickers, the message recorder and the data set it was
    // opened with still exist.
    delete m_w;
    releaseNamePickers();
    delete m_messages;
    delete m_set;
    m_set = nullptr;
}

ListEditorWindow *TestEditorSave::open(const QString &editor)
{
    if (editor == "loaict") {
        // Voucher types have no form of their own here: this form is relabelled, and the query
        // returns loaict under the column name khoidonvi.
        auto *w = new FrmKhoidonvi;
        const ListTable t{"loaict", "loaict", "chutat", ListTable::Order::Position};
        w->setListName("loại chứng từ");
        w->setLabelText("Lblloaidoituong", "Loại chứng từ");
        if (!w->openList(app().DulieuHTTK, t, app().DulieuHTTK,
                         "select id, chutat, matt, loaict as khoidonvi, cothesua from loaict order by matt"))
            return w;
        m_w = w;
    } else if (editor == "doituong") {
        auto *w = new FrmDoituong(QString(), true);
        w->load();
        m_w = w;
    } else {
        auto *w = new FrmPhongban(QString(), true);
        w->load();
        m_w = w;
    }
    // Key events need an active window, so a window that cannot be activated gives null and the
    // test stops there.
    return userkeys::activate(m_w) ? m_w.data() : nullptr;
}

// An empty name means that the box under test is the name box itself. The voucher type expects 1
// row because the reserved name is already in the data set; a second one would mean that the save
// went through.
void TestEditorSave::accessKeySaveLeavesTheBoxFirst_data()
{
    QTest::addColumn<QString>("editor");
    QTest::addColumn<QString>("nameBox");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("count");     // rows that hold what was typed, after the save
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("message");   // the refusal
    // Cleaned on leaving, the name is the reserved one, which the save refuses.
    QTest::newRow("voucher type, blank after") << "loaict" << "Mkhoidonvi" << "" << "Mkhoidonvi" << "Lập phiếu UNC "
        << "select count(*) from loaict where trim(loaict) = 'Lập phiếu UNC'" << 1
        << "Không được đặt tên phiếu là 'Lập phiếu UNC'.";
    QTest::newRow("party abbreviation of two words") << "doituong" << "Mtendoituong" << "Công ty Hoà Bình" << "Mchutat"
        << "hoà bình" << "select count(*) from doituong where chutat = 'hoà bình'" << 0
        << "(căn trái)- Chữ tắt chỉ là một từ liền";
    QTest::newRow("unit code inside the name") << "phongban" << "Mtenphongban" << "Phòng Tài vụ" << "Mmaphongban"
        << "Tài vụ" << "select count(*) from phongban where maphongban = 'Tài vụ'" << 0
        << "(căn trái)- Mã đơn vị phải là một từ liền";
}

void TestEditorSave::accessKeySaveLeavesTheBoxFirst()
{
    QFETCH(QString, editor);
    QFETCH(QString, nameBox);
    QFETCH(QString, name);
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, count);
    QFETCH(int, rows);
    QFETCH(QString, message);
    ListEditorWindow *w = open(editor);
    QVERIFY(w);
    QVERIFY(userkeys::pressButton(w->findChild<QPushButton *>("cmdAdd")));
    QCOMPARE(w->mode(), QString("nap"));
    if (!name.isEmpty())
        QVERIFY(userkeys::typeInto(w->findChild<QLineEdit *>(nameBox), name));
    auto *b = w->findChild<QLineEdit *>(box);
    QVERIFY(userkeys::clickInto(b));
    // Selects whatever the box already holds, so that the typed text replaces it.
    QVERIFY(userkeys::press(Qt::Key_A, Qt::ControlModifier));
    for (const QChar c : typed)   // typed as keys: the box counts as edited
        QTest::sendKeyEvent(QTest::Click, b, c == ' ' ? Qt::Key_Space : Qt::Key_unknown, QString(c), Qt::NoModifier);
    // The focus is still in the box, unlike with a mouse click on the button, which would move it
    // first.
    QTest::keyClick(b, Qt::Key_G, Qt::AltModifier);
    QTRY_COMPARE(m_messages->texts.size(), 1);
    QVERIFY2(m_messages->texts.first().startsWith(message), qPrintable(m_messages->texts.first()));
    // Gives a late second message time to appear; the refusal must come exactly once.
    QTest::qWait(200);
    QCOMPARE(m_messages->texts.size(), 1);
    // Still in the mode that Add started, so the entry stays open for correction.
    QCOMPARE(w->mode(), QString("nap"));
    QCOMPARE(app().DulieuHTTK.scalar(count).toInt(), rows);
}

QTEST_MAIN(TestEditorSave)
#include "tst_editorsave.moc"
