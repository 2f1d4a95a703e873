/*
 * Shows a pick list for a catalog key and passes the outcome to the calling window. Party and unit
 * keys go to the installed runner; for other keys a list is prepared, positioned and shown modal,
 * and Ghilaithamkhao then writes to the caller. The exchange goes through the result fields of
 * forms(), which are reset at the start of each call.
 */
#include "common/FormState.h"
#include "common/ui/Chonthamkhao.h"

#include "common/Ghilaithamkhao.h"
#include "common/Thamkhao.h"
#include "common/ui/CuasoGoiTheoTen.h"
#include "common/ui/FrmThamkhao.h"
#include "session/AppState.h"

#include <QLineEdit>
#include <QPointer>
#include <QScreen>

namespace {
// Empty until setPickerRunner() is called, so it is tested before use.
PickerRunner &pickerRunner()
{
    static PickerRunner r;
    return r;
}

// The window is a child of the caller's window and may be deleted with it; the QPointer then turns
// null.
QPointer<FrmThamkhao> &lastWindow()
{
    static QPointer<FrmThamkhao> w;
    return w;
}

bool eq(const QString &a, const char *b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

// Chooses the runner's mode and sets Ketqua4 before the runner starts. With the scope "dadung",
// Bangdoituong gives doituongKT, and a unit key gives phongbanKT, or phongbanNSCD when the caller
// is frmNSCD. A unit key with a scope other than "dadung" or "bangthamkhao" shows nothing.
void pickPartyOrUnit(const QString &key, const QString &scope, const Dieukien &c1, QWidget *caller)
{
    FormState &s = forms();
    const bool dadung = eq(scope, "dadung");
    QString mode;
    if (eq(key, "Bangdoituong")) {
        mode = dadung ? QStringLiteral("doituongKT") : QStringLiteral("bangdoituong");
        s.Ketqua4 = dadung ? QStringLiteral("qrdoituongtrongchitietct") : QString();
    } else if (dadung) {
        const bool nscd = caller && eq(caller->objectName(), "frmNSCD");
        mode = nscd ? QStringLiteral("phongbanNSCD") : QStringLiteral("phongbanKT");
        s.Ketqua4 = nscd ? QStringLiteral("qrphongbantrongbaocaonscd") : QStringLiteral("qrphongbantrongchitietct");
    } else if (eq(scope, "bangthamkhao")) {
        mode = QStringLiteral("bangphongban");
        s.Ketqua4.clear();
    } else {
        return;
    }
    if (pickerRunner())
        pickerRunner()(mode, c1);
    if (caller)
        caller->update();
}
} // namespace

void setPickerRunner(PickerRunner runner)
{
    pickerRunner() = std::move(runner);
}

FrmThamkhao *Cuasothamkhao()
{
    return lastWindow();
}

void Chonthamkhao(const QString &key, const QString &scope, const Dieukien &c1, const Dieukien &c2,
                  const Dieukien &c3, QWidget *caller, QWidget *target)
{
    FormState &s = forms();
    s.Ketqua1 = QStringLiteral("frmthamkhaodat");
    s.Ketqua2.clear();
    s.Ketqua5.clear();
    s.Ketqua6.clear();
    if (laKhoaDoituongPhongban(key)) {
        pickPartyOrUnit(key, scope, c1, caller);
        return;
    }
    const QString targetName = target ? target->objectName() : QString();
    DanhsachThamkhao list;
    if (!chuanbiDanhsach(list, key, scope, targetName))
        return;
    // A list shown in DBGrid1 is not positioned by the criteria.
    if (list.grid != QLatin1String("DBGrid1"))
        dinhviDanhsach(*list.rows(), c1, c2, c3);

    // The previous window is deleted only once a new list is ready; the returns above leave it
    // available to Cuasothamkhao().
    delete lastWindow();
    auto *win = new FrmThamkhao(caller ? caller->window() : nullptr);
    lastWindow() = win;
    if (caller)
        if (auto *state = caller->findChild<QLineEdit *>(QStringLiteral("Txtchedorieng")))
            win->setChedoriengfrmgoi(state->text());
    win->hienDanhsach(std::move(list));
    win->setChedo(QStringLiteral("bangthamkhao"));
    // Where the last list was closed (the screen's corner at first), whole
    // on the screen.
    QPoint at(s.Vitritrai / 15, s.Vitritren / 15);
    if (const QScreen *screen = win->screen())
        at = keepOnScreen(at, win->frameGeometry().size().expandedTo(win->size()), screen->availableGeometry());
    win->move(at);
    win->setModal(true);
    win->exec();
    const QString shown = win->luoiDangHien();

    if (!caller)
        return;
    // -1 stands for a target outside a box array, or for no target.
    DieukhienDich dich{targetName, target && target->property("chiso").isValid() ? target->property("chiso").toInt() : -1};
    if (auto *own = dynamic_cast<CuasoGoi *>(caller)) {
        Ghilaithamkhao(*own, key, dich, shown);
    } else {
        CuasoGoiTheoTen byName(caller);
        Ghilaithamkhao(byName, key, dich, shown);
    }
}

QPoint keepOnScreen(const QPoint &at, const QSize &window, const QRect &screen)
{
    // On a screen from 0 to 1919, a window 500 wide asked for at 1700 moves to 1420. The outer
    // qMax makes a window larger than the screen start at its left edge, and likewise at the top.
    const int x = qMax(screen.left(), qMin(at.x(), screen.right() + 1 - window.width()));
    const int y = qMax(screen.top(), qMin(at.y(), screen.bottom() + 1 - window.height()));
    return {x, y};
}
