#include "BudgetWindowHarness.h"

#include "app/MainCommands.h"
#include "common/ui/WorkArea.h"
#include "session/AppState.h"

#include <QMdiArea>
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
        window->setMode(QStringLiteral("xem"));
        window->closeWindow();
    }
    delete area;
    area = nullptr;
    setWorkArea(nullptr);
    delete messages;
    messages = nullptr;
    setCommandOpener(QStringLiteral("NSCD"), {});
}
