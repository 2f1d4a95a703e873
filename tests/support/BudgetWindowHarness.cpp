#include "BudgetWindowHarness.h"

#include "app/MainCommands.h"
#include "common/ui/WorkArea.h"
#include "session/AppState.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QMdiArea>
#include <QTableView>
#include <QTest>

bool BudgetWindowHarness::open(const QString &rights)
{
    app().Quyennguoidung = rights;
    app().Dungtaikhoan = true;
    messages = new MessageRecorder;
    area = new QMdiArea;
    area->resize(1260, 900);
    area->show();
    area->activateWindow();
    if (!QTest::qWaitForWindowActive(area))
        return false;
    setWorkArea(area);
    if (!runCommand(QStringLiteral("NSCD")))
        return false;
    window = FrmNSCD::current();
    return window;
}

void BudgetWindowHarness::close()
{
    if (window) {
        window->setMode(NSCDMode::Xem);
        window->closeWindow();
    }
    delete area;
    area = nullptr;
    setWorkArea(nullptr);
    delete messages;
    messages = nullptr;
    setCommandOpener(QStringLiteral("NSCD"), {});
}

void BudgetWindowHarness::typeRecord(const QString &position) const
{
    QLineEdit *record = box("mrecnum");
    record->setFocus();
    record->setText(position);
    QTest::keyClick(record, Qt::Key_Return);
}

bool BudgetWindowHarness::choose(const char *combo, const QString &entry) const
{
    auto *c = child<QComboBox>(combo);
    const int i = c->findText(entry);
    if (i < 0)
        return false;
    c->setCurrentIndex(i);
    emit c->activated(i);
    return true;
}

void BudgetWindowHarness::typeUnit(const QString &typed) const
{
    QLineEdit *unit = box("Mtxttendonvi");
    unit->setFocus();
    QCoreApplication::processEvents();
    unit->setText(typed);
    QTest::keyClick(unit, Qt::Key_Return);
}

QTableView *BudgetWindowHarness::shownReportGrid() const
{
    for (QTableView *g : window->findChildren<QTableView *>())
        if (g->objectName() != QLatin1String("DBGrid1") && g->objectName() != QLatin1String("DBGrid2")
            && g->isVisibleTo(window))
            return g;
    return nullptr;
}
