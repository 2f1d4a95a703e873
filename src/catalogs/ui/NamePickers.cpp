/*
 * Keeps at most one current window per list mode and shows it modally when the pick-list service
 * asks. run() finds the mode's entry, has the window made anew if needed, loads or rebuilds its
 * list, stands on the wanted row and waits in exec(). reset() may replace a window during that
 * wait; the replaced one then belongs to run(), which deletes it afterwards. The QPointers become
 * null when their window is deleted.
 */
#include "catalogs/ui/NamePickers.h"

#include "catalogs/ui/FrmDoituong.h"
#include "catalogs/ui/FrmPhongban.h"
#include "common/Dadung.h"
#include "common/ui/Chonthamkhao.h"
#include "session/AppState.h"

#include <QPointer>

#include <array>

namespace {
struct Picker {
    const char *mode;
    const char *kind;
    bool units;
    QPointer<NameListWindow> window;
    bool loaded = false;
    QString file;   // the reference file the list was read from
};

std::array<Picker, 5> &pickers()
{
    // An empty kind makes usedKind() false, so those two modes list the whole catalog; the other
    // three list the names used in the data.
    static std::array<Picker, 5> p{{{"doituongKT", "qrdoituongtrongchitietct", false, {}, false, {}},
                                    {"bangdoituong", "", false, {}, false, {}},
                                    {"phongbanKT", "qrphongbantrongchitietct", true, {}, false, {}},
                                    {"phongbanNSCD", "qrphongbantrongbaocaonscd", true, {}, false, {}},
                                    {"bangphongban", "", true, {}, false, {}}}};
    return p;
}

// Ignores case and gives null for an unknown mode, on which the callers do nothing.
Picker *find(const QString &mode)
{
    for (Picker &p : pickers())
        if (mode.compare(QLatin1String(p.mode), Qt::CaseInsensitive) == 0)
            return &p;
    return nullptr;
}

// A new instance, not loaded; one on the screen stays until it is closed.
void reset(const QString &mode)
{
    Picker *p = find(mode);
    if (!p)
        return;
    // A visible window is still inside its exec(), so deleting it here would pull it from under
    // run().
    if (p->window && !p->window->isVisible())
        delete p->window;
    const QString kind = QLatin1String(p->kind);
    p->window = p->units ? static_cast<NameListWindow *>(new FrmPhongban(kind, false))
                         : static_cast<NameListWindow *>(new FrmDoituong(kind, false));
    p->loaded = false;
}

// Needs a window made by reset(), which picks the class by the same units flag; the casts rely on
// that.
bool load(Picker &p)
{
    if (p.loaded)
        return true;
    p.loaded = p.units ? static_cast<FrmPhongban *>(p.window.data())->load()
                       : static_cast<FrmDoituong *>(p.window.data())->load();
    p.file = app().FileHTTK;
    return p.loaded;
}

void run(const QString &mode, const Dieukien &criterion)
{
    Picker *p = find(mode);
    if (!p)
        return;
    // Made anew when missing, empty, or read from another data set.
    if (!p->window || (p->loaded && (p->window->rows().recordCount() == 0 || p->file != app().FileHTTK)))
        Taoquerydadung(mode);
    if (!p->window)
        return;
    if (p->loaded)
        p->window->buildList();   // reopens a list whose remembered source was emptied
    else if (!load(*p))
        return;
    p->window->positionOn(criterion);
    // Keeps hold of the window shown, since p->window may point to a new one when exec() returns.
    QPointer<NameListWindow> shown = p->window;
    shown->exec();
    if (shown && shown != p->window)
        delete shown;   // replaced while it was on the screen
}
} // namespace

void installNamePickers()
{
    setPickerReset(reset);
    setPickerRunner(run);
}

NameListWindow *namePicker(const QString &mode)
{
    Picker *p = find(mode);
    return p ? p->window.data() : nullptr;
}

// Deleting nulls the QPointers, so the next run() has the windows made anew.
void releaseNamePickers()
{
    for (Picker &p : pickers()) {
        delete p.window;
        p.loaded = false;
    }
}
