#include "common/FormState.h"
#include "common/ui/Chonthamkhao.h"

#include "common/Ghilaithamkhao.h"
#include "common/Thamkhao.h"
#include "common/ui/CuasoGoiTheoTen.h"
#include "common/ui/FrmThamkhao.h"
#include "session/AppState.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QPointer>
#include <QScreen>

namespace {
PickerRunner &pickerRunner()
{
    static PickerRunner r;
    return r;
}

QPointer<FrmThamkhao> &lastWindow()
{
    static QPointer<FrmThamkhao> w;
    return w;
}

bool eq(const QString &a, const char *b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

// The global rectangle of the box a list serves: a grid's current cell, a
// box itself; empty when it is not on the screen.
QRect boxRect(QWidget *box)
{
    if (!box || !box->isVisible())
        return {};
    if (auto *view = qobject_cast<QAbstractItemView *>(box)) {
        const QRect cell = view->visualRect(view->currentIndex());
        if (cell.isValid())
            return {view->viewport()->mapToGlobal(cell.topLeft()), cell.size()};
    }
    return {box->mapToGlobal(QPoint(0, 0)), box->size()};
}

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
    if (list.grid != QLatin1String("DBGrid1"))
        dinhviDanhsach(*list.rows(), c1, c2, c3);

    delete lastWindow();
    auto *win = new FrmThamkhao(caller ? caller->window() : nullptr);
    lastWindow() = win;
    if (caller)
        if (auto *state = caller->findChild<QLineEdit *>(QStringLiteral("Txtchedorieng")))
            win->setChedoriengfrmgoi(state->text());
    win->hienDanhsach(std::move(list));
    win->setChedo(QStringLiteral("bangthamkhao"));
    // Beside the box that asked; without one where the last list closed.
    QPoint at(s.Vitritrai / 15, s.Vitritren / 15);
    const QRect box = boxRect(target ? target : caller ? caller->focusWidget() : nullptr);
    if (const QScreen *screen = win->screen()) {
        const QRect free = screen->availableGeometry();
        const QSize size = win->frameGeometry().size().expandedTo(win->size());
        at = box.isValid() ? besideBox(box, size, free) : besideBox(QRect(at, QSize(1, 0)), size, free);
    }
    win->move(at);
    win->setModal(true);
    win->exec();
    const QString shown = win->luoiDangHien();

    if (!caller)
        return;
    DieukhienDich dich{targetName, target && target->property("chiso").isValid() ? target->property("chiso").toInt() : -1};
    if (auto *own = dynamic_cast<CuasoGoi *>(caller)) {
        Ghilaithamkhao(*own, key, dich, shown);
    } else {
        CuasoGoiTheoTen byName(caller);
        Ghilaithamkhao(byName, key, dich, shown);
    }
}

QPoint besideBox(const QRect &box, const QSize &list, const QRect &screen)
{
    int y = box.bottom() + 1;
    if (y + list.height() > screen.bottom() + 1 && box.top() - list.height() >= screen.top())
        y = box.top() - list.height();
    const int x = qMax(screen.left(), qMin(box.left(), screen.right() + 1 - list.width()));
    return {x, qMax(screen.top(), qMin(y, screen.bottom() + 1 - list.height()))};
}
