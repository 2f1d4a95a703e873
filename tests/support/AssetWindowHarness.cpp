#include "AssetWindowHarness.h"

#include "common/ui/WorkArea.h"
#include "session/AppState.h"

#include <QMdiArea>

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
    if (window) {
        window->setState(QStringLiteral("xem"));
        window->closeWindow();
    }
    delete area;
    area = nullptr;
    setWorkArea(nullptr);
    delete messages;
    messages = nullptr;
    delete data;
    data = nullptr;
    app().DangmoTSCD = false;
}
