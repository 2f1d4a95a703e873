#pragma once

#include "common/Dieukien.h"

#include <QRect>
#include <QString>

#include <functional>

class FrmThamkhao;
class QWidget;

// Shows the parties or units picker of a mode ("doituongKT", "bangdoituong",
// "phongbanKT", "phongbanNSCD", "bangphongban") modal, positioned by the
// criterion; installed by the parties and units forms.
using PickerRunner = std::function<void(const QString &mode, const Dieukien &criterion)>;
void setPickerRunner(PickerRunner runner);

// F5 in a catalog-bound box or grid cell: shows the list of the key (the
// whole catalog, or with the scope "dadung" the values in use) positioned
// on the first row meeting the first non-empty criterion, and after a
// choice writes it into the calling window. The caller is the calling
// window: when it implements CuasoGoi that is used, else its controls are
// found by objectName. The target is the control that held the typed text
// (an element of a box array carries the property "chiso").
void Chonthamkhao(const QString &key, const QString &scope, const Dieukien &c1, const Dieukien &c2,
                  const Dieukien &c3, QWidget *caller, QWidget *target);

// The pick-list window of the last call (kept until the next call).
FrmThamkhao *Cuasothamkhao();

// Where a window of the given size placed at `at` (global) stands once
// kept whole on the screen's free area.
QPoint keepOnScreen(const QPoint &at, const QSize &window, const QRect &screen);
