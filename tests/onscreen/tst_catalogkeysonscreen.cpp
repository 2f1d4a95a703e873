#include "CommandWays.h"
#include "DataSetFixture.h"
#include "ScreenInput.h"

#include "catalogs/ui/FrmDoituong.h"
#include "catalogs/ui/FrmPhongban.h"
#include "catalogs/ui/NamePickers.h"
#include "common/ui/KeyboardReturn.h"
#include "session/AppState.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {
// What a command given after typing left: the box's text, the messages in
// order, the window's mode and what the catalog holds.
struct Outcome {
    QString text;
    QStringList messages;
    QString mode;
    QString stored;
    bool operator==(const Outcome &o) const = default;
};

char *toString(const Outcome &o)
{
    return QTest::toString(QStringLiteral("text '%1', messages [%2], mode '%3', stored %4")
                               .arg(o.text, o.messages.join(QStringLiteral(" | ")), o.mode, o.stored));
}

QString all(const QString &sql)
{
    return app().DulieuHTTK.scalar("select group_concat(v, ' | ') from (" + sql + ")").toString();
}

// A name typed into a box clicked with the mouse.
bool typeInto(QLineEdit *box, const QString &text)
{
    if (!box || !screeninput::click(box, box->rect().center()) || !QTest::qWaitFor([box] { return box->hasFocus(); }))
        return false;
    return screeninput::key(QStringLiteral("ctrl+a BackSpace")) && screeninput::type(text)
           && QTest::qWaitFor([box, text] { return box->text() == text; });
}
} // namespace

// The party and unit catalogs on a real screen: a text typed in a box whose
// rule refuses or changes it, then a command given by its Alt+letter or by
// a mouse click on its button. Both ways leave the box first: a refused
// abbreviation or code stops the save in adding, and a name filter is
// applied before the command.
class TestCatalogKeysOnScreen : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { keepKeyboardAroundDialogs(); }
    void init();
    void cleanup();
    void parties_data();
    void parties();
    void units_data();
    void units();
    void unitPickedByKeyboard();

private:
    template <class W> W *open(W *window);
    DataSetFixture *m_set = nullptr;
    QPointer<QWidget> m_w;
};

void TestCatalogKeysOnScreen::init()
{
    m_set = new DataSetFixture;
    QVERIFY(m_set->isValid());
    installNamePickers();
    Database &ht = app().DulieuHTTK;
    QVERIFY(DataSetFixture::run(ht, "insert into phongban (id, tenphongban, maphongban, loaidonvi, khoidonvi, matt) "
                                    "values (3, 'Phong A', 'PA', 'Loại 1', 'Giáo dục', 'phong a'), "
                                    "(4, 'Kho B', 'KB', 'Loại 2', 'Y tế', 'kho b')"));
    QVERIFY(DataSetFixture::run(ht, "insert into loaidoituong (id, loaidoituong, matt) values (2, 'Khách hàng', 'k')"));
    QVERIFY(DataSetFixture::run(ht, "insert into doituong (id, tendoituong, tenphongban, idphongban, loaidoituong, "
                                    "idloaidoituong, chutat, matt) values (1, 'Nguyễn Văn An', 'Phong A', 3, "
                                    "'Khách hàng', 2, 'nva', 'nguyen van an')"));
}

void TestCatalogKeysOnScreen::cleanup()
{
    delete m_w;
    releaseNamePickers();
    delete m_set;
    m_set = nullptr;
}

template <class W> W *TestCatalogKeysOnScreen::open(W *window)
{
    m_w = window;
    if (!window->load())
        return nullptr;
    window->show();
    window->activateWindow();
    return QTest::qWaitForWindowActive(window) ? window : nullptr;
}

void TestCatalogKeysOnScreen::parties_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("abbreviation");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("stored");
    const QString blank = QStringLiteral("- Chữ tắt chỉ là một từ liền, không được có dấu cách ở giữa");
    const QString ending = QStringLiteral("\r\n- Không dùng chữ tắt là tên đối tượng");
    const QString before = QStringLiteral("Nguyễn Văn An/nva");
    for (const QString &way : commandway::ways()) {
        const QByteArray w = way.toUtf8();
        QTest::addRow("abbreviation with a blank, %s", w.constData())
            << way << "cmdUpdate" << "Cong ty Song Hong" << "hoa binh" << "" << QStringList{blank} << "nap" << before;
        QTest::addRow("abbreviation ending the name, %s", w.constData())
            << way << "cmdUpdate" << "Tran Van An" << "an" << "" << QStringList{ending} << "nap" << before;
        QTest::addRow("abbreviation, %s", w.constData())
            << way << "cmdUpdate" << "Cong ty Song Da" << "csd" << "csd" << QStringList() << ""
            << before + " | Cong ty Song Da/csd";
    }
}

// A new party: its name and abbreviation typed, then "&Ghi đĩa".
void TestCatalogKeysOnScreen::parties()
{
    QFETCH(QString, way);
    QFETCH(QString, command);
    QFETCH(QString, name);
    QFETCH(QString, abbreviation);
    auto *w = open(new FrmDoituong(QString(), true));
    QVERIFY(w);
    auto *add = w->findChild<QPushButton *>(QStringLiteral("cmdAdd"));
    QVERIFY(screeninput::click(add, add->rect().center()));
    QTRY_COMPARE(w->mode(), QStringLiteral("nap"));
    auto *nameBox = w->findChild<QLineEdit *>(QStringLiteral("Mtendoituong"));
    auto *abbr = w->findChild<QLineEdit *>(QStringLiteral("Mchutat"));
    QVERIFY(typeInto(nameBox, name));
    QVERIFY(typeInto(abbr, abbreviation));
    Outcome seen;
    QVERIFY(commandway::giveAnswering(w->findChild<QPushButton *>(command), way, &seen.messages));
    seen.text = abbr->text();
    seen.mode = w->mode();
    seen.stored = all("select tendoituong || '/' || chutat as v from doituong order by id");
    Outcome expected;
    QFETCH(QString, text);
    QFETCH(QStringList, messages);
    QFETCH(QString, mode);
    QFETCH(QString, stored);
    expected = {text, messages, mode, stored};
    QCOMPARE(seen, expected);
    if (!messages.isEmpty())
        QTRY_VERIFY(abbr->hasFocus());
}

void TestCatalogKeysOnScreen::units_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("stored");
    const QString blank = QStringLiteral("- Mã đơn vị phải là một từ liền, không được có dấu cách ở giữa.");
    const QString before = QStringLiteral("Phong A/PA/Loại 1/Giáo dục | Kho B/KB/Loại 2/Y tế");
    for (const QString &way : commandway::ways()) {
        const QByteArray w = way.toUtf8();
        // In adding: the code typed after the name "Tram Moi"; the new unit
        // starts with the type and block of the first row, "Kho B".
        QTest::addRow("code with a blank, %s", w.constData())
            << way << "Mmaphongban" << "A B" << "cmdUpdate" << "" << QStringList{blank} << "nap" << before;
        QTest::addRow("code, %s", w.constData())
            << way << "Mmaphongban" << "TM" << "cmdUpdate" << "TM" << QStringList() << ""
            << before + " | Tram Moi/TM/Loại 2/Y tế";
        // In viewing: the name filter typed, then a command. The list is
        // filtered first: the new unit takes the type and block of "Phong A",
        // not of "Kho B", the first row unfiltered; the edit and the deletion
        // are of "Phong A".
        QTest::addRow("name filter, add, %s", w.constData())
            << way << "Txtphongbandanhap" << "Phong" << "cmdAdd" << "Phong" << QStringList() << "nap"
            << "Loại 1/Giáo dục";
        QTest::addRow("name filter, edit, %s", w.constData())
            << way << "Txtphongbandanhap" << "Phong" << "cmdsua" << "Phong" << QStringList() << "sua" << "Phong A";
        QTest::addRow("name filter, delete, %s", w.constData())
            << way << "Txtphongbandanhap" << "Phong" << "cmdDelete" << "Phong" << QStringList() << ""
            << "Kho B/KB/Loại 2/Y tế";
    }
}

void TestCatalogKeysOnScreen::units()
{
    QFETCH(QString, way);
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, command);
    auto *w = open(new FrmPhongban(QString(), true));
    QVERIFY(w);
    const bool adding = box == QLatin1String("Mmaphongban");
    if (adding) {
        auto *add = w->findChild<QPushButton *>(QStringLiteral("cmdAdd"));
        QVERIFY(screeninput::click(add, add->rect().center()));
        QTRY_COMPARE(w->mode(), QStringLiteral("nap"));
        QVERIFY(typeInto(w->findChild<QLineEdit *>(QStringLiteral("Mtenphongban")), QStringLiteral("Tram Moi")));
    }
    auto *b = w->findChild<QLineEdit *>(box);
    QVERIFY(typeInto(b, typed));
    Outcome seen;
    QVERIFY(commandway::giveAnswering(w->findChild<QPushButton *>(command), way, &seen.messages));
    seen.text = b->text();
    seen.mode = w->mode();
    const QString rows = all("select tenphongban || '/' || maphongban || '/' || loaidonvi || '/' || khoidonvi as v "
                             "from phongban order by id");
    if (command == QLatin1String("cmdAdd"))
        seen.stored = w->findChild<QLineEdit *>(QStringLiteral("Mloaidonvi"))->text() + QLatin1Char('/')
                      + w->findChild<QLineEdit *>(QStringLiteral("Mkhoidonvi"))->text();
    else if (command == QLatin1String("cmdsua"))
        seen.stored = w->findChild<QLineEdit *>(QStringLiteral("Mtenphongban"))->text();
    else
        seen.stored = rows;
    Outcome expected;
    QFETCH(QString, text);
    QFETCH(QStringList, messages);
    QFETCH(QString, mode);
    QFETCH(QString, stored);
    expected = {text, messages, mode, stored};
    QCOMPARE(seen, expected);
    if (!adding)
        QVERIFY(w->findChild<QCheckBox *>(QStringLiteral("Checkphongban"))->isChecked());
}

// A unit picked in the drop-down list by the keyboard while editing: Enter
// chooses it and the keyboard goes on to the party's name, as after a pick
// by the mouse; the release of that Enter moves it no further.
void TestCatalogKeysOnScreen::unitPickedByKeyboard()
{
    auto *w = open(new FrmDoituong(QString(), true));
    QVERIFY(w);
    auto *edit = w->findChild<QPushButton *>(QStringLiteral("cmdsua"));
    QVERIFY(screeninput::click(edit, edit->rect().center()));
    QTRY_COMPARE(w->mode(), QStringLiteral("sua"));
    auto *units = w->findChild<QComboBox *>(QStringLiteral("DBCombophongban"));
    QVERIFY(units);
    QVERIFY(screeninput::click(units, units->rect().center()));
    QTRY_VERIFY(units->view()->isVisible());
    const int kho = units->findData(QStringLiteral("Kho B"), Qt::UserRole);
    QVERIFY(kho >= 0);
    QString keys;
    for (int i = units->view()->currentIndex().row(); i < kho; ++i)
        keys += QStringLiteral("Down ");
    for (int i = units->view()->currentIndex().row(); i > kho; --i)
        keys += QStringLiteral("Up ");
    QVERIFY(screeninput::key(keys + QStringLiteral("Return")));
    QTRY_VERIFY(!units->view()->isVisible());
    QTest::qWait(200);
    QCOMPARE(w->findChild<QLineEdit *>(QStringLiteral("Mphongban"))->text(), QStringLiteral("Kho B"));
    QCOMPARE(QApplication::focusWidget(), w->findChild<QLineEdit *>(QStringLiteral("Mtendoituong")));
}

QTEST_MAIN(TestCatalogKeysOnScreen)
#include "tst_catalogkeysonscreen.moc"
