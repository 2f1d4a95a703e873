#pragma once

#include "common/BoundQuery.h"

#include <QString>
#include <QVariantMap>

using AssetListQuery = BoundQuery;

// One filter of the asset list: its check box and its text box.
struct AssetFilter {
    bool ticked = false;
    QString text;
    // Ticked and its text not blank.
    bool active() const { return ticked && !text.trimmed().isEmpty(); }
};

// What the asset window holds that the window-free routines read: the
// mode, the edit state, the list choice and filters, the year shown and the
// list on show. The window fills it from its controls.
struct TSCDContext {
    QString mode = QStringLiteral("tscd");   // ChedoTSCD: "tscd" or "haomon"
    QString state = QStringLiteral("xem");   // Txtchedorieng: "xem", "nap", "sua"
    bool Duocsua = false;                    // the user may change asset data
    QString caption;                         // the status label lbltrangthai

    // List choice (register mode)
    bool dangsudung = true;   // Optiondangsudung, else Optiondathanhly
    bool chon = false;        // Checkloc: the assets marked by the last search
    AssetFilter phongban, bophan, loaits, nguyengia, giatriconlai;
    QString comboPhongban, comboBophan;   // texts of DBCombophongban, DBCombobophan

    // Depreciation mode
    QString namhaomon;    // text of the year list Combonamhaomon
    QString Namdangxem;   // the year whose saved table is shown

    AssetListQuery Nguondanhsach;   // the list last opened
    QString IDtscdhientai;          // id of the asset on show, as text

    // A card being entered or edited (register mode)
    qint64 IDhientai = 0;    // the card to show after the entry or edit; 0: none
    QVariantMap Thetruoc;    // the remembered card values F6 offers, by lower-case column
    QVariantMap theDangsua;  // the card's columns as loaded (empty for a new card)

    bool depreciationMode() const;
    bool viewing() const;
    bool isState(const QString &word) const;
    // The status label reads as the chosen assets ("* ch?n").
    bool showsChosen() const;
};

// The status captions.
extern const QString kXemdanhmuc;      // "Xem danh mục TSCĐ"
extern const QString kXemdachon;       // "Xem tài sản đã chọn"
extern const QString kXembanghaomon;   // "Xem bảng tính hao mòn TSCĐ"

bool matchesChosenCaption(const QString &caption);
