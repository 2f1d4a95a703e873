#pragma once

#include "budget/NSCDContext.h"

#include <QMap>
#include <optional>

// What a window mode does to one control; an unset part is left as the
// caller set it.
struct ControlState {
    std::optional<bool> enabled, visible, locked;
    std::optional<QString> caption;
};

// The state of a mode (Datchedonhap): by control name, for the mode in
// ctx.Txtchedorieng ("xem" view, any other text editing), the register in
// use and double-entry accounts. The report grid is "Luoibaocao" (its
// locked part refuses edits), whose "LuoibaocaoAddNew" enabled part
// allows new rows (horizontal layouts only).
QMap<QString, ControlState> Datchedonhap(const NSCDContext &ctx);
