/*
 * Writes the row picked from a reference list back into the window that asked for it. The values
 * must already be in the Ketqua slots of the shared FormState. Ghilaithamkhao decides by window
 * name and state whether to write, fills the target control, then fills the related boxes and grid
 * columns that the list key calls for. It reaches the window only through CuasoGoi, so it depends
 * on control names and column numbers rather than on a window class.
 */
#include "common/FormState.h"
#include "common/Ghilaithamkhao.h"

#include "common/NumberText.h"
#include "session/AppState.h"

namespace {
// Window names, list keys and states are compared without regard to case.
bool eq(const QString &a, const char *b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

const QString kGrid = QStringLiteral("DBGridchitietct");

void voucherSearch(CuasoGoi &w, const QString &key, const DieukhienDich &t, const FormState &s)
{
    // Picks accumulate in the target: a box showing "A" becomes "A; B" after picking "B", while a
    // blank box takes the pick alone.
    const QString old = w.textCua(t.name, t.index);
    w.datText(t.name, old.trimmed().isEmpty() ? s.Ketqua1 : old + QStringLiteral("; ") + s.Ketqua1, t.index);
    struct Pair { const char *key, *first, *second; };
    static const Pair pairs[] = {
        {"Bangnganhang", "Txttennganhang", "TxtSHtaikhoannganhang"},
        {"BangMLNSNN", "TxtmucNSNN", "TxttieumucNSNN"},
        {"BangMLNSCD", "TxtmucNSCD", "TxttieumucNSCD"},
        {"Bangloaikhoan", "Txtloai", "Txtkhoan"},
        {"BangloaiTS", "Txttenloaits", "TxtmasoVTTS"},
    };
    // The two boxes of a matching key are replaced, not appended to. A key outside the table
    // changes the target alone.
    for (const Pair &p : pairs)
        if (eq(key, p.key)) {
            w.datText(QLatin1String(p.first), s.Ketqua1);
            w.datText(QLatin1String(p.second), s.Ketqua2);
        }
}

void bankCompanions(CuasoGoi &w, const DieukhienDich &t, bool isNap, bool isSodu, const FormState &s)
{
    const QString &k1 = s.Ketqua1, &k2 = s.Ketqua2;
    const int line = s.Chisodong;
    if (isSodu) {
        // Here the setting Dungtaikhoan decides between two grid columns and two single boxes. The
        // first slot goes to the name, the second to the account number.
        if (app().Dungtaikhoan) {
            w.datCotLuoi(8, k1);
            w.datCotLuoi(9, k2);
        } else {
            w.datText(QStringLiteral("MtxtSHtaikhoannganhangnoco"), k2);
            w.datText(QStringLiteral("Mtxttennganhangnoco"), k1);
        }
        return;
    }
    if (!isNap)
        return;
    // This test must come before the "Mtxt" one: "Mtxttennganhangnoco" fits both and would
    // otherwise be written to the wrong pair of boxes.
    if (t.name.endsWith(QLatin1String("noco"), Qt::CaseInsensitive)) {
        w.datText(QStringLiteral("MtxtSHtaikhoannganhangnoco"), k2, line);
        w.datText(QStringLiteral("Mtxttennganhangnoco"), k1, line);
    } else if (t.name.startsWith(QLatin1String("Mtxt"), Qt::CaseInsensitive)) {
        w.datText(QStringLiteral("MtxttaikhoanNH"), k2, line);
        w.datText(QStringLiteral("Mtxttennganhang"), k1, line);
    } else {
        // The side's name and account columns, then its two line boxes. The
        // columns take the picked values themselves: the boxes show the
        // current line and follow each column written.
        const bool credit = t.name.contains(QLatin1String("nganhangco"), Qt::CaseInsensitive) || w.cotHientai() > 9;
        // Columns 10 and 11 are taken when the target's name contains "nganhangco" or the current
        // column is past 9. When the grid is the target its name says nothing, so the column
        // decides.
        w.datCotLuoi(credit ? 10 : 3, k1);
        w.datCotLuoi(credit ? 11 : 4, k2);
        w.datText(credit ? QStringLiteral("TxtTennganhangco") : QStringLiteral("TxtTennganhangno"), k1);
        w.datText(credit ? QStringLiteral("TxtSHtaikhoannganhangco") : QStringLiteral("TxtSHtaikhoannganhangno"), k2);
    }
}
} // namespace

void Ghilaithamkhao(CuasoGoi &w, const QString &key, const DieukhienDich &t, const QString &shownGrid)
{
    FormState &s = forms();
    // In these two cases the window stays untouched, focus included.
    if (s.Ketqua1 == QLatin1String("frmthamkhaodat") || eq(key, "UNC"))
        return;
    const QString name = w.tenCuaso();
    // The windows named from here on are settled before the state test, so their Txtchedorieng is
    // not consulted.
    if (eq(name, "frmtracuu")) {
        voucherSearch(w, key, t, s);
        return;
    }
    if (eq(name, "frmNSCD") || eq(name, "frminso")) {
        w.datText(t.name, s.Ketqua1, t.index);
        return;
    }
    if (eq(name, "frmTSCD") || eq(name, "frmvattu"))
        return;
    const QString state = w.chedorieng();
    // A window without a state box gives a null text, which matches neither state, so nothing is
    // written.
    if (!eq(state, "nap") && !eq(state, "sua"))
        return;
    if (eq(shownGrid, "DBGrid1"))
        return;
    const bool isNap = eq(name, "frmnap");
    const bool isSodu = eq(name, "frmsodudaunam");
    w.datText(t.name, s.Ketqua1, t.index);
    // Set only when the grid itself was the target; the column writes below do not set it.
    if (t.name.compare(kGrid, Qt::CaseInsensitive) == 0)
        s.Capnhatluoi = QStringLiteral("cancapnhatdbgrid");

    // These are references to the shared slots, not copies, so anything that changes the slots
    // during a write also changes what the later lines write.
    const QString &k1 = s.Ketqua1, &k2 = s.Ketqua2, &k5 = s.Ketqua5;
    if (eq(key, "Bangnganhang")) {
        bankCompanions(w, t, isNap, isSodu, s);
    } else if (eq(key, "BangMLNSNN")) {
        w.datText(QStringLiteral("TxtmucNSNN"), k1);
        w.datText(QStringLiteral("TxttieumucNSNN"), k2);
        w.datText(QStringLiteral("TxtchitieuNSNN"), k5);
    } else if (eq(key, "Bangloaikhoan")) {
        w.datText(QStringLiteral("Txtloai"), k1);
        w.datText(QStringLiteral("Txtkhoan"), k2);
        w.datText(QStringLiteral("Txtchitieuloaikhoan"), k5);
    } else if (eq(key, "BangMLNSCD")) {
        // An "Mtxt" target is one element of a box array, so its companions are the boxes with the
        // same line index, Chisodong.
        if (t.name.startsWith(QLatin1String("Mtxt"), Qt::CaseInsensitive)) {
            w.datText(QStringLiteral("MtxtmucNSCD"), k1, s.Chisodong);
            w.datText(QStringLiteral("MtxttieumucNSCD"), k2, s.Chisodong);
            w.datText(QStringLiteral("MtxtchitieuNSCD"), k5, s.Chisodong);
        } else {
            w.datText(QStringLiteral("TxtmucNSCD"), k1);
            w.datText(QStringLiteral("TxttieumucNSCD"), k2);
            w.datText(QStringLiteral("TxtchitieuNSCD"), k5);
        }
        if (isNap) {
            w.datCotLuoi(15, k1);
            w.datCotLuoi(16, k2);
        } else if (isSodu) {
            w.datCotLuoi(11, k1);
            w.datCotLuoi(12, k2);
        }
    } else if (eq(key, "Bangloaitien")) {
        if (isNap) {
            w.datCotLuoi(13, k1);
            w.datCotLuoi(17, k2);
        }
    } else if (eq(key, "BangloaiVT")) {
        w.datCotLuoi(20, k1);
        w.datCotLuoi(21, k2);
        w.datCotLuoi(22, k5);
    } else if (eq(key, "BangloaiTS")) {
        w.datCotLuoi(20, k1);
        w.datText(QStringLiteral("TxttenloaiVTTS"), k1);
        w.datCotLuoi(21, k2);
        w.datCotLuoi(22, k5);
        // The rate goes out in whole thousandths: "12,5" in Ketqua6 is written as "12500".
        w.datText(QStringLiteral("Txttylehaomon"), QString::number(wholeThousandths(s.Ketqua6)));
        w.datCotLuoi(23, QStringLiteral("1"));
    }
    // Focus returns to the target after the related writes; the early returns above leave it where
    // it was.
    w.datFocus(t.name, t.index);
}
