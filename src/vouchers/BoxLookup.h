#pragma once

#include "common/Dieukien.h"

#include <QString>

#include <functional>

// F5 in a box of the voucher window (header, detail strip or business
// panel): which list opens, positioned how, and what is written back.

struct BoxLookupInput {
    QString box;          // the focused box (a panel element answers to its array's name)
    QString mode;         // Txtchedorieng
    QString Manghiepvu;   // business code of the panel shown
    QString loaict;       // the voucher type box TxtloaiCT
    bool shiftOnly = false;
    // The text of a box by name (panel names: the element of the panel shown).
    std::function<QString(const QString &)> text;
};

enum class LookupAction {
    None,         // no rule: the common end only
    Ignore,       // nothing at all
    NextNumber,   // the next voucher code of the type
    Today,        // today's date into the box
    Pick,         // a pick list
};

enum class LookupWrite {
    Picker,               // the pick list writes back itself
    Unit,                 // the unit fill of the payer
    Party,                // the payer's name and unit
    PartyToCounterpart,   // the payer's name and unit, then the box gets the name
    UnitName,             // the box gets the unit's name
};

struct BoxLookup {
    LookupAction action = LookupAction::None;
    QString key;                       // list key of the pick
    Dieukien c1, c2, c3;
    LookupWrite write = LookupWrite::Picker;
    bool payerToHeaderFirst = false;   // the panel payer goes into Txtnguoigiaodich first
    QString budgetPart;                // "thu"/"chi" for the panel's union budget list
    QString balanceBox;                // then the bank balance of this box's account
};

BoxLookup boxLookup(const BoxLookupInput &in);

// A unit chosen for the payer: the address and bank details that come
// joined by "; " in the pick's first result.
struct UnitFill {
    QString address, account, bank, budgetCode, treasury;
};
UnitFill splitUnitFill(const QString &joined);
