#pragma once

#include "DataSetFixture.h"
#include "TestFolder.h"
#include "assets/ui/FrmTSCD.h"

#include <QPointer>

class QMdiArea;

// What the asset window tests share: a temporary data set, a user with the
// asset rights, recorded messages and a work area of the main window's size.
struct AssetWindowHarness {
    // False when the data set could not be made.
    bool start();
    // Closes the window (leaving any editing first) and frees everything.
    void finish();

    DataSetFixture *data = nullptr;
    MessageRecorder *messages = nullptr;
    QMdiArea *area = nullptr;
    QPointer<FrmTSCD> window;
};
