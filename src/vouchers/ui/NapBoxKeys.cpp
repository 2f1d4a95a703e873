/*
 * Completes abbreviations and moves the caret when the window's key scheme reports a key on a
 * focused box. The constructor plugs expand into NapKeys; expand then picks a branch by the box's
 * object name. The type and number boxes come first because they are handled outside entry too,
 * then the boxes that need an unlocked voucher in entry, and last the bank and budget boxes, which
 * react to Enter alone. NapBoxRules and NapBusinessPanels are looked up among the window's
 * children at each key, so their branches do nothing while those objects are absent.
 */
#include "vouchers/ui/NapBoxKeys.h"

#include "common/Dsthamkhao.h"
#include "common/FormState.h"
#include "common/Thaychutat.h"
#include "common/ui/ThaychutatDieukhien.h"
#include "session/AppState.h"
#include "vouchers/NameIn.h"
#include "vouchers/NapRules.h"
#include "vouchers/ui/FrmNap.h"
#include "vouchers/ui/NapBoxRules.h"
#include "vouchers/ui/NapBusinessPanels.h"
#include "vouchers/ui/NapKeys.h"

#include <QLineEdit>

NapBoxKeys::NapBoxKeys(FrmNap *window) : QObject(window), m_w(window)
{
    // keys() is used at once, so the window must have made its NapKeys before this object is
    // constructed.
    m_w->keys()->setBoxExpandHook([this](QWidget *focused, int keyCode) { expand(focused, keyCode); });
}

QLineEdit *NapBoxKeys::box(const char *name) const
{
    return m_w->findChild<QLineEdit *>(QLatin1String(name));
}

QLineEdit *NapBoxKeys::panelBox(const char *name) const
{
    auto *panels = m_w->findChild<NapBusinessPanels *>();
    return panels ? panels->el(name) : nullptr;
}

void NapBoxKeys::focus(QWidget *w)
{
    if (w && w->isVisible() && w->isEnabled())
        w->setFocus(Qt::OtherFocusReason);
}

void NapBoxKeys::expand(QWidget *focused, int keyCode)
{
    auto *b = qobject_cast<QLineEdit *>(focused);
    if (!b)
        return;
    const QString name = b->objectName();
    const QString &mode = m_w->state().Txtchedorieng;
    const bool enter = keyCode == PhimEnter;

    if (name == QLatin1String("TxtloaiCT")) {
        if ((isEntering(mode) || isViewing(mode)) && !b->isReadOnly()
            && Thaychutat(b, keyCode, ds().Dsloaict, QStringLiteral("loaict"), {})) {
            // Chonloaict reads the type from the box, so the comma that asked for the completion
            // must be gone first: "PT," becomes "PT".
            b->setText(b->text().trimmed().remove(QLatin1Char(',')));
            m_w->Chonloaict();
        }
        return;
    }
    if (name == QLatin1String("Txtsoct")) {
        // Only a number the user typed moves the caret on; on an untouched one it stays.
        if (b->isModified())
            focus(box("txtSohieuct"));
        return;
    }
    // The type and number boxes are handled above this test; everything below would alter the
    // voucher and so needs entry and an unlocked box.
    if (!isInEntry(mode) || b->isReadOnly())
        return;

    if (name.contains(QLatin1String("nguoigiaodich"), Qt::CaseInsensitive)) {
        if (name == QLatin1String("Txtnguoigiaodich")) {
            if (auto *rules = m_w->findChild<NapBoxRules *>())
                rules->Diennguoigiaodich(keyCode);
        } else if (auto *panels = m_w->findChild<NapBusinessPanels *>()) {
            panels->payerFromHeader(b, keyCode);
        }
        return;
    }
    if (name.startsWith(QLatin1String("MtxtSH"), Qt::CaseInsensitive)) {
        focus(panelBox("Mtxttennganhangnoco"));
        return;
    }
    if (nameIn(name, {"Txtdiachidienthoai", "Txtnoidunggiaodich"})) {
        Thaychutat(b, keyCode, ds().Dschutat, QStringLiteral("chudu"), {});
        return;
    }
    if (name == QLatin1String("Txtngayct") || name == QLatin1String("Txtngaynhap")) {
        if (b->isModified())
            focus(box(name == QLatin1String("Txtngayct") ? "Txtngaynhap" : "Txtnguoigiaodich"));
        return;
    }
    if (name == QLatin1String("Mtxttendoituongnoco")) {
        if (auto *panels = m_w->findChild<NapBusinessPanels *>())
            panels->leaveRules(b);
        return;
    }
    if (!enter)
        return;
    if (nameIn(name, {"TxtTennganhangco", "TxtSHtaikhoannganhangco", "TxtTennganhangno", "TxtSHtaikhoannganhangno"}))
        lineBank(b);
    else if (nameIn(name, {"TxtmucNSNN", "TxttieumucNSNN"}))
        focus(box("TxtchitieuNSNN"));
    else if (name == QLatin1String("TxtchitieuNSNN"))
        focus(box("TxttieumucNSNN"));
    else if (nameIn(name, {"TxtmucNSCD", "TxttieumucNSCD"}))
        focus(box("TxtchitieuNSCD"));
    else if (name == QLatin1String("TxtchitieuNSCD"))
        focus(box("TxttieumucNSCD"));
}

void NapBoxKeys::lineBank(QLineEdit *b)
{
    Recordset &banks = ds().Dsnganhang;
    if (!Thaychutat(b, PhimEnter, banks, QStringLiteral("tennganhang"), {}))
        return;
    // The name's ending picks the side: TxtTennganhangco is credit, TxtSHtaikhoannganhangno is
    // debit. Either box of a side fills both from the matched bank.
    const bool credit = b->objectName().endsWith(QLatin1String("co"));
    QLineEdit *account = box(credit ? "TxtSHtaikhoannganhangco" : "TxtSHtaikhoannganhangno");
    box(credit ? "TxtTennganhangco" : "TxtTennganhangno")->setText(banks.value(QStringLiteral("tennganhang")).toString());
    account->setText(banks.value(QStringLiteral("sohieutaikhoannganhang")).toString());
    if (auto *rules = m_w->findChild<NapBoxRules *>())
        rules->storeDetail();
    focus(account);
}
