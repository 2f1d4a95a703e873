#include "assets/ui/TSCDCardCommands.h"

#include "assets/CardSave.h"
#include "assets/ui/FrmTSCD.h"
#include "assets/ui/TSCDCard.h"
#include "assets/ui/TSCDCommandBar.h"
#include "session/AppState.h"
#include "session/Thongbao.h"

#include <QLineEdit>

TSCDCardCommands::TSCDCardCommands(FrmTSCD *window) : QObject(window), m_window(window)
{
    window->commands()->setCommand(QStringLiteral("cmdDelete"), [this] { cmdDelete_Click(); });
}

void TSCDCardCommands::cmdDelete_Click()
{
    FrmTSCD *w = m_window;
    // Deleting a detail line belongs to entering or editing a card.
    if (!w->context().viewing())
        return;
    QLineEdit *name = w->card()->box(QStringLiteral("Txttents"));
    AssetList &list = w->list();
    if (list.count() == 0
        || Hienthongbao(QStringLiteral("Có thực sự muốn xoá bản ghi này không ?"), QStringLiteral("yesno"))
               != QLatin1String("yes")) {
        name->setFocus();
        return;
    }
    const int position = list.position();
    QString error;
    if (!XoaTSCD(app().DulieuVTTS, list.currentId(), &error))
        Hienthongbao(QStringLiteral("Gặp lỗi khi xoá tài sản, dữ liệu được giữ nguyên:") + QStringLiteral("\r\n") + error,
                     QStringLiteral("ok"));
    else
        w->reopenList(position);
    name->setFocus();
}
