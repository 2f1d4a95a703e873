#pragma once

#include "vouchers/Ktrasodutien.h"
#include "vouchers/PaymentOrderHolder.h"
#include "vouchers/PaymentOrderPick.h"
#include "vouchers/VoucherRecords.h"
#include "vouchers/VoucherState.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

#include <array>
#include <memory>

// The state of the voucher-entry window for the voucher it works on. The
// window owns one; its parts read and change it.
struct NapState {
    QString Txtchedorieng = QStringLiteral("xem");   // edit state: "xem", "nap", "sua"
    QString Txtkiemtra;                              // origin of the list: "kiemtra", "tracuu", other
    bool Duocsua = false;                            // the user may change vouchers
    bool DachonUNC = false;                          // payment-order lines picked into the voucher
    bool Dachonloaict = false;                       // a type was applied during entry
    bool Boquaphim = false;                          // swallow the next key release
    bool Dacanhbaonam = false;                       // the data-year warning was shown
    bool Dangxoachungtu = false;                     // a whole-voucher delete is under way
    std::array<int, kLineColumns> Dorongcot{};       // design width per grid column, 0 when hidden
    int Tongdorongcot = 0;                           // sum of the visible widths
    int Cotcu = -1;                                  // grid column last seen
    std::array<int, 4> Cottrainhom{-1, -1, -1, -1};  // first column shown per column group
    QString Giatricu;                                // focused box's name and text
    QString Tenophim;                                // control remembered by the key handler
    QString Capdacanhbao;                            // account pairs warned about while the window is open
    std::array<QString, 11> Nhodauphieu;             // header when new/edit began
    std::array<QString, 26> Bangnhodong;             // previous-line memory (Dongnho), slot 25 its tag
    std::array<QString, 10> Nhophu, Nhophucu;        // bank and budget memory, and its backup
    std::array<QString, 25> Dongnhocu;               // backup of the line memory
    QVector<PaymentOrderKey> UNCdalay;               // payment-order lines this voucher took
    std::shared_ptr<PaymentOrderHolder> paymentOrderHolder = std::make_shared<PaymentOrderHolder>();   // holds them
    QString IDctdangxem;                             // id of the voucher shown
    QString Tonkhochon;                              // stock of the material picked last
    int Maphimcuoi = 0;                              // Qt key released last
    int Shiftcuoi = 0;                               // its Shift state: 1 Shift, 2 Ctrl, 4 Alt, summed
    QString Tenoentertruoc;                          // header box of the last Enter
    BalanceMemory Bangsodutien;                      // cash and bank balance check
    QString Manghiepvu;                              // business code of the panel last built
    QByteArray editBase;                             // digest of the stored voucher when its edit began

    // The starting values of a load.
    void reset();
    // The F6 memories of the run put back at a load; a unit keeping
    // double-entry accounts starts with an empty header memory and line
    // slots 0 to 24, the simplified entry keeps them all.
    void takeMemories(const NapMemories &kept, bool doubleEntry);
    NapMemories memories() const;
};

// Grid widths of a load: funding-source columns shown or not, and the
// description column widened on a wide grid (to at most 4500 twips).
struct GridWidths {
    std::array<int, kLineColumns> widths{};   // 0 for a hidden column
    int total = 0;                            // sum of the visible widths
};
GridWidths gridWidths(int gridWidthTwips, bool severalFundingSources);
