/*
 * Builds a map from control name to the state the current mode wants, without touching a window.
 * Rules are laid down from general to overriding, a later one replacing what an earlier one set
 * for the same control, so their order matters.
 */
#include "budget/NSCDModes.h"

#include "budget/ReportTypes.h"

const QStringList kNSCDChangeCommands{QStringLiteral("cmdAdd"),      QStringLiteral("cmdDelete"),
                                      QStringLiteral("cmdsua"),      QStringLiteral("Cmdcapnhatdulieu"),
                                      QStringLiteral("Cmdnhapfile"), QStringLiteral("Cmdxuatfile"),
                                      QStringLiteral("CmdlapBCchuaQT")};

QMap<QString, ControlState> Datchedonhap(const NSCDContext &ctx)
{
    const bool xem = ctx.viewing();
    const bool received = ctx.receivedBook();
    QMap<QString, ControlState> s;
    // Writing through s[...] creates the entry on first use; parts not written stay unset.
    auto enable = [&](std::initializer_list<const char *> names, bool on) {
        for (const char *n : names)
            s[QLatin1String(n)].enabled = on;
    };
    auto lock = [&](std::initializer_list<const char *> names, bool on) {
        for (const char *n : names)
            s[QLatin1String(n)].locked = on;
    };
    enable({"Data1", "mrecnum", "Checkloc", "DBGrid1", "DBGrid2"}, xem);
    enable({"Cmdchuyenchedo", "Cmdxuatfile", "CmdlapBCchuaQT"}, xem);
    enable({"Combotenkybaocao"}, !xem);
    enable({"cmdchon", "Cmdnhapfile"}, xem && received);
    lock({"Txtkhoidonvi", "TxttencaptrenTT", "TxtTendonvicap2", "TxtTendonvicap3", "Txtnhanxet", "Txtthuyetminh"}, xem);
    lock({"TxtloaiTS"}, true);
    lock({"Luoibaocao"}, xem);
    // Other layouts get no entry for new rows at all, rather than a disabled one.
    if (laNgang(ctx.Txtloaibaocao))
        enable({"LuoibaocaoAddNew"}, !xem);
    // Editing modes set none of these captions or buttons, apart from the rules further down, so
    // the caller's own settings stand.
    if (xem) {
        s[QStringLiteral("cmdAdd")].caption = QStringLiteral("&Nhập mới");
        s[QStringLiteral("cmdsua")].caption = QStringLiteral("&Sửa");
        enable({"cmdUpdate", "Cmdcapnhatdulieu"}, false);
        enable({"cmdAdd", "cmdsua", "cmdclose", "Cmdin", "Combotenloaibaocao"}, true);
        s[QStringLiteral("lbltrangthai")].caption =
            received ? QStringLiteral("Nhập BC của cấp dưới") : QStringLiteral("Tổng hợp BC gửi cấp trên");
    }
    // Without double-entry accounts, last: over every other rule.
    if (!ctx.Dungtaikhoan) {
        // File import is opened here even while editing or in the summary register, but the rights
        // rule below closes it again for a user who may only view, since Cmdnhapfile is among the
        // change commands.
        enable({"cmdchon"}, false);
        enable({"Cmdnhapfile"}, true);
        s[QStringLiteral("Checkloc")].visible = false;
    }
    // A user who may only view, over everything.
    if (!ctx.Duocsua)
        for (const QString &n : kNSCDChangeCommands)
            s[n].enabled = false;
    return s;
}
