#pragma once

#include "common/BoundQuery.h"

#include <QByteArray>
#include <QString>


// One condition of the register filter: its box and its value.
struct FilterCondition {
    bool ticked = false;
    QString value;
    bool active() const { return ticked && !value.trimmed().isEmpty(); }
};

// The register filter panel (received reports only).
struct RegisterFilter {
    bool Checkloc = false;          // the master box
    bool panelVisible = false;      // Framedieukiendonvidutoan is shown
    FilterCondition cap2, cap3, loaidonvi, khoidonvi, tendonvi, loaibaocao, kybaocao;
    bool DVchuaQT = false;          // CheckDVchuaQT
    // At least one of the eight condition boxes is ticked.
    bool anyTicked() const;
};

// The working unit's profile: the fifteen columns of thongtinchung.
struct Hosodonvi {
    QString tencaptrenTT, tendonvi, tentinhnganh, tenquanhuyen, loaidonvi, diadanh, Nguoilapbaocao, Phutrachketoan,
        TenThutruong, Khoidonvi, chucdanhphutrachketoan, dekybc1, dekybc2, dekybc3, tennguoikybc;
};

// The bound header boxes of the report on show (the register row's, or the
// new report's buffer row): what the save writes into the header row.
struct NSCDHeaderText {
    QString Txttendonvi, Txtloaidonvi, Txtkhoidonvi, Txtmadonvi, txtmatt, TxttencaptrenTT, TxtTendonvicap2,
        TxtTendonvicap3, Txtthuyetminh, Txtnhanxet;
};

// The mode of the report window: viewing, adding a report, editing one.
enum class NSCDMode { Xem, Nap, Sua };

// What the report session (NSCDSession) holds of the report on show, which
// the window-free routines, the line engine, the consolidation and the
// printing read. The budget report window keeps it up to date from its
// controls.
struct NSCDContext {
    QString Txtchedorieng = QStringLiteral("xem");      // "xem", "nap", "sua"
    QString Txtkieudulieu = QStringLiteral("baocaoNSCD");
    bool Duocsua = false;
    bool Dungtaikhoan = true;

    // Header of the report on show: its one home. The window's header boxes
    // show these values and write what is typed straight back; an engine
    // step that sets one (the unit's profile, a year-long period, a renamed
    // unit) is shown by the boxes after the step and written by the save.
    QString Txtloaibaocao, Txtkybaocao, Mtxttendonvi, TxtloaiTS;
    NSCDHeaderText header;          // the bound boxes (MtxtMadonvi is header.Txtmadonvi)
    bool CheckDaduyet = false;      // "Chưa quyết toán"
    qint64 IDbaocao = 0;
    QByteArray editBase;            // digest of the stored report when its edit began

    // Register
    RegisterFilter filter;
    BoundQuery Sqldanhsachcu;       // the received-report query last read
    qint64 IDtrove = 0, IDtrovetonghop = 0;
    QString Trangthaikhungloc = QStringLiteral("dong");
    bool Optionmadonvi = true;      // summary books ordered by unit code
    QString Tenluoihientai;

    Hosodonvi profile;
    QString Dieukienky, Dieukiendonvi;  // period and unit conditions of the engines

    QString Bangtam, Banggoc;       // horizontal work table and its permanent table
    // Line engine: the recalculation flag ("tinhlaidong40" asks for the
    // total rows) and the recalculation the session asks of the total rows:
    // scope "tatca" (the whole report) or "donghienhanh" with the typed
    // line's id, item and sub-item.
    QString Trangthai;
    QString Phamvitinh = QStringLiteral("tatca"), Mucsua, Tieumucsua;
    qint64 Iddongsua = 0;
    // Reference columns: the unit, type and period of the last fill (a
    // caller that must refetch clears it) and the question switch
    // ("khonghoi": the cumulative column is overwritten without asking).
    QString Khoathamchieu, Hoi;

    bool isMode(const char *mode) const;
    NSCDMode mode() const;
    // Txtchedorieng takes the mode's text ("xem", "nap", "sua").
    void setMode(NSCDMode mode);
    bool viewing() const { return isMode("xem"); }
    bool receivedBook() const;
};

// Zero sums the total-row roll-up reads (Dstong): constants, so a fresh work
// database gives them too.
struct Dstong {
    static constexpr qint64 sumsodutoan = 0, sumsoquyettoan = 0, sumsoluyke = 0;
};
