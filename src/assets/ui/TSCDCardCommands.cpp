/*
 * Starts and cancels the entry of a new card and the edit of a saved one. Each command is a
 * switch: pressed while viewing, it reads the card, prepares the working detail lines, and only
 * then changes the window's state; pressed again in its own state, it goes back to viewing. The
 * window's context carries what the other card classes need meanwhile: the asset's id, the saved
 * card and the values offered from an earlier card.
 */
#include "assets/ui/TSCDCardCommands.h"

#include "assets/AssetList.h"
#include "assets/AssetNumber.h"
#include "assets/CardWork.h"
#include "assets/ui/FrmTSCD.h"
#include "assets/ui/TSCDCard.h"
#include "assets/ui/TSCDCardRules.h"
#include "assets/ui/TSCDCardStore.h"
#include "assets/ui/TSCDCommandBar.h"
#include "assets/ui/TSCDDetailEditor.h"
#include "assets/ui/TSCDDetailPanes.h"
#include "assets/ui/TSCDKeys.h"
#include "assets/ui/TSCDListFilter.h"
#include "session/AppState.h"
#include "session/Thongbao.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {
void dataError(const QString &error)
{
    Hienthongbao(QStringLiteral("Gặp lỗi khi truy cập dữ liệu:") + error, QStringLiteral("ok"));
}
} // namespace

TSCDCardCommands::TSCDCardCommands(FrmTSCD *window) : QObject(window), m_window(window)
{
    window->commands()->setCommand(QStringLiteral("cmdAdd"), [this] { cmdAdd_Click(); });
    window->commands()->setCommand(QStringLiteral("cmdsua"), [this] { cmdsua_Click(); });
    // The editor is made first because both the store and the key handling are given it.
    m_editor = new TSCDDetailEditor(window);
    auto *store = new TSCDCardStore(window, m_editor);
    new TSCDKeys(window, new TSCDCardRules(window), store, m_editor);
}

void TSCDCardCommands::enterState(const QString &state, const QString &caption)
{
    FrmTSCD *w = m_window;
    w->showStatus(caption, false);
    w->setState(state);
    TSCDCommandBar *c = w->commands();
    // The button that started the work becomes its cancel button and stays available, while the
    // other of the two is disabled.
    const bool adding = state == QLatin1String("nap");
    if (adding)
        c->button(QStringLiteral("cmdAdd"))->setText(QStringLiteral("&Huỷ nhập"));
    else
        c->button(QStringLiteral("cmdsua"))->setText(QStringLiteral("&Huỷ sửa"));
    c->setAvailable(QStringLiteral("cmdUpdate"), true);
    c->setAvailable(QStringLiteral("cmdsua"), !adding);
    for (const char *name : {"cmdclose", "Cmdin"})
        c->setAvailable(QLatin1String(name), false);
    if (!adding)
        c->setAvailable(QStringLiteral("cmdAdd"), false);
    w->findChild<QPushButton *>(QStringLiteral("cmdtracuu"))->setEnabled(false);
    w->DatchedoTSCD(state);
}

void TSCDCardCommands::cmdAdd_Click()
{
    FrmTSCD *w = m_window;
    TSCDContext &ctx = w->context();
    if (!w->filters()->inUseOption()->isChecked())
        return;
    if (ctx.isState(QStringLiteral("nap"))) {
        // "&Huỷ nhập": the list as it was, on the card shown before.
        w->DatchedoTSCD(QStringLiteral("xem"));
        w->showAssetWithId(ctx.IDhientai);
        return;
    }
    if (!ctx.viewing())
        return;
    AppState &s = app();
    AssetList &list = w->list();
    // Remembered for the cancel branch above, which returns to this asset. It is 0 when the list
    // is empty, and then no card is read.
    ctx.IDhientai = list.count() > 0 ? list.currentId() : 0;
    QString error;
    const QVariantMap shown = ctx.IDhientai > 0 ? readAssetCard(s.DulieuVTTS, ctx.IDhientai, &error) : QVariantMap();
    TSCDDetailPanes *panes = w->panes();
    // The history pane is needed for an entry: TSCDCardRules refuses a typed quantity or amount
    // while another pane is current.
    panes->choose(TSCDDetailPanes::History);
    // A failure up to here leaves the window in the viewing state, with the card's boxes not yet
    // touched.
    if (!error.isEmpty()
        || !startCardWork(s.DulieuHT, s.DulieuVTTS, 0, panes->Bangchitiet(), panes->Bangchitiettam(), &error)) {
        dataError(error);
        return;
    }
    m_editor->startWork();
    ctx.Thetruoc = rememberedCardValues(shown);
    // A new card has no saved values, so an amount box put back by TSCDCardRules becomes empty.
    ctx.theDangsua.clear();
    enterState(QStringLiteral("nap"), QStringLiteral("Nhập tài sản"));
    TSCDCard *card = w->card();
    // Empties the hidden boxes too, so that no number or amount of the card shown before stays
    // behind the new one.
    card->showCard({});
    const auto take = [&](const char *box, const char *column) {
        card->box(QLatin1String(box))->setText(ctx.Thetruoc.value(QLatin1String(column)).toString());
    };
    take("txtTenphongban", "tenphongban");
    take("Txtbophan", "bophan");
    take("TxtloaiTS", "tenloaits");
    take("TxtMaloaiTS", "maloaits");
    take("Txtdonvitinh", "donvitinh");
    take("TxtStrtylehaomon", "strtylehaomon");
    card->box(QStringLiteral("Txtstrsoluong"))->setText(QStringLiteral("1"));
    // The number is made from the type name and code, so both boxes must be filled by now. An
    // error is reported but does not end the entry.
    const AssetNumber n = Taosohieuts(s.DulieuVTTS, card->box(QStringLiteral("TxtloaiTS"))->text(),
                                      card->box(QStringLiteral("TxtMaloaiTS"))->text());
    if (!n.error.isEmpty())
        dataError(n.error);
    card->box(QStringLiteral("Txtsohieuts"))->setText(n.sohieuts);
    if (n.sots > 0)
        card->box(QStringLiteral("Txtsots"))->setText(QString::number(n.sots));
    if (!panes->showWork(s.DulieuHT))
        dataError(panes->lastError());
    // The focus comes last: TSCDCardRules remembers the type's text on entry, and the pre-filled
    // type then counts as unchanged.
    card->box(QStringLiteral("TxtloaiTS"))->setFocus();
}

void TSCDCardCommands::cmdsua_Click()
{
    FrmTSCD *w = m_window;
    TSCDContext &ctx = w->context();
    QLineEdit *name = w->card()->box(QStringLiteral("Txttents"));
    if (ctx.isState(QStringLiteral("sua"))) {
        // "&Huỷ sửa": the saved card and lines shown again.
        w->DatchedoTSCD(QStringLiteral("xem"));
        ctx.theDangsua.clear();
        w->Data1_Reposition();
        return;
    }
    AssetList &list = w->list();
    if (list.count() == 0)
        return;
    // During an entry the command starts nothing and just moves the focus to the name.
    if (!ctx.viewing()) {
        name->setFocus();
        return;
    }
    AppState &s = app();
    const qint64 id = list.currentId();
    QString error;
    const QVariantMap saved = readAssetCard(s.DulieuVTTS, id, &error);
    TSCDDetailPanes *panes = w->panes();
    // The working lines are prepared only once the card has been read. An asset that is not found
    // without an error gets a message of its own.
    if (!error.isEmpty() || saved.isEmpty()
        || !startCardWork(s.DulieuHT, s.DulieuVTTS, id, panes->Bangchitiet(), panes->Bangchitiettam(), &error)) {
        dataError(error.isEmpty() ? QStringLiteral("không tìm thấy tài sản này.") : error);
        return;
    }
    // The card before this one in the list, offered through F6.
    const int at = list.position();
    // At position 3 this is row 2; the first card of the list has none before it and gives an
    // empty map.
    ctx.Thetruoc = rememberedCardValues(at > 0 ? readAssetCard(s.DulieuVTTS, list.row(at - 1).id) : QVariantMap());
    m_editor->startWork();
    ctx.IDhientai = id;
    // The saved card is the reference for the edit: TSCDCardRules takes the old quantity and the
    // values it puts back from here.
    ctx.theDangsua = saved;
    enterState(QStringLiteral("sua"),
               matchesChosenCaption(ctx.caption) ? QStringLiteral("Sửa tài sản đã chọn") : QStringLiteral("Sửa tài sản"));
    if (!panes->showWork(s.DulieuHT))
        dataError(panes->lastError());
    name->setFocus();
}
