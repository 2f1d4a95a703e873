#pragma once

#include "vouchers/BusinessPanels.h"
#include "vouchers/PaymentOrderPick.h"
#include "vouchers/VoucherRecords.h"

#include <QList>
#include <QString>

// The business panel on show (simplified entry): the texts of its boxes,
// which of them are shown, and the captions the checks quote.
struct PanelInput {
    QString nguoigiaodich, diachidienthoai, noidunggiaodich, strsotienvnd, strsotienvndthuathieu;
    QString taikhoanNH, tennganhang, masonsnn, SHtaikhoannganhangnoco, tennganhangnoco;
    QString mucNSCD, tieumucNSCD, chitieuNSCD, tendoituongnoco;
    bool nguoigiaodichShown = false, noidungShown = false, taikhoanNHShown = false, SHnocoShown = false;
    bool mucShown = false, tendoituongShown = false, thuathieuShown = false;
    QString lblnguoigiaodich, lbltaikhoanNH, lbltaikhoanNHnoco, lblmuc;
    QString Manghiepvu;   // code of the panel built
};

// The unit's options and the lock date the save follows.
struct SaveSettings {
    bool Dungtaikhoan = true;
    bool DonviDNHCSN = false;
    QString Ngaykhoaso = QStringLiteral(" ");
    QString Niendo;
    QString Nguonmacdinh;
    // Those of the open data set.
    static SaveSettings current();
};

// What "&Ghi đĩa" saves: the window's header boxes, its state and, in the
// simplified entry, the panel and the business template. The lines are
// those of the work table chitietcttemp.
struct SaveRequest {
    QString mode;                  // Txtchedorieng: "nap", "sua", or ending in "suatonghopct"
    VoucherHeader header;          // boxes; loaict is TxtloaiCT; id: the voucher edited (or shown)
    QString soct;                  // Txtsoct as typed
    bool simplified = false;       // the panel is shown and the unit keeps no double-entry accounts
    PanelInput panel;
    BusinessTemplate business;     // the template row chosen (the voucher's own while editing)
    QString Quanhedacanhbao;       // account pairs warned about while the window was open
    QVector<PaymentOrderKey> picked; // payment-order lines taken into the voucher (F7)
    QByteArray editBase;           // editing: the stored voucher's digest when the edit began
    SaveSettings settings = SaveSettings::current();
};

// Messages and questions of the save. A question answered "yes" means the
// user goes back to the voucher.
class SaveDialog {
public:
    virtual ~SaveDialog() = default;
    virtual void tell(const QString &text) = 0;
    virtual bool wantsToCheck(const QString &text) = 0;
    // A yes/no question about the voucher's assets: true for "yes".
    virtual bool ask(const QString &text) { return wantsToCheck(text); }
    // The asset chosen from the assets in use, as the link key its card
    // carries (given one for voucher idct when it has none); 0 for none.
    virtual qint64 pickAsset(qint64 idct) { Q_UNUSED(idct); return 0; }
};

// Through the program's message dialog.
class ChannelSaveDialog : public SaveDialog {
public:
    void tell(const QString &text) override;
    bool wantsToCheck(const QString &text) override;
};

struct SaveResult {
    enum class Outcome {
        Saved,     // written and committed
        Refused,   // a check or a question stopped it; nothing written
        NoLines,   // no line: the entry is to be cancelled
        Failed     // the write failed; every file as it was
    };
    Outcome outcome = Outcome::Refused;
    qint64 id = 0;       // the saved voucher
    QString message;     // what was shown
    int line = -1;       // the line refused by the line checks, else -1
};
