#pragma once

#include "platform/db/Recordset.h"

#include <QString>

// State of the shared form services: the result slots of the reference
// lists and pick lists, the pick list's position and the amount typing.
struct FormState {
    QString Ketqua1, Ketqua2, Ketqua3, Ketqua4, Ketqua5, Ketqua6;
    QString Capnhatluoi;
    int Chisodong = 0;
    Recordset VTTSdachon;               // the asset chosen in the assets-in-use list
    int Vitritren = 0, Vitritrai = 0;   // twips, where the next pick list opens
    bool Dangmobangtinh = false;        // the calculator is showing

    bool Khongdinhdang = false;   // do not regroup the amount being typed
    bool Daxulyphim = false;      // the last key release was handled by GosoText
};

FormState &forms();
