#pragma once

#include "budget/NSCDContext.h"

#include <QMap>
#include <QStringList>
#include <optional>

// What a window mode does to one control; an unset part is left as the
// caller set it.
struct ControlState {
    std::optional<bool> enabled, visible, locked;
    std::optional<QString> caption;
};

// The commands that change reports, off for a user who may only view.
extern const QStringList kNSCDChangeCommands;

// The state of a mode (Datchedonhap): by control name, for the mode in
// ctx.Txtchedorieng ("xem" view, any other text editing), the register in
// use, double-entry accounts and the right to change reports. The report
// grid is "Luoibaocao" (its locked part refuses edits), whose
// "LuoibaocaoAddNew" enabled part allows new rows (horizontal layouts only).
QMap<QString, ControlState> Datchedonhap(const NSCDContext &ctx);
