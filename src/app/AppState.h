#pragma once

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"

#include <QString>

#include <array>
#include <functional>

// Run-time state of the program: paths of the data set, the five open
// databases, the user, the unit's options and the shared slots.
struct AppState {
    // Paths
    QString Thumucchuongtrinh;   // program folder
    QString Thumucdata;          // program folder + "/data"
    QString Thumucdulieu;        // folder of the active data set
    QString Niendo;              // fiscal year, four digits
    QString FileTCCD, FileHTTK, FileVTTS;
    QString FileTCCDlocal, FileHTTKlocal, FileVTTSlocal;
    QString FileHT, FileTCCDgoc;
    QString Dsthumucbackup = QStringLiteral(" ");
    std::array<QString, 13> Tenthang;   // elements 1..12

    // The five databases
    Database DulieuTCCD, DulieuHTTK, DulieuHTTKlocal, DulieuVTTS, DulieuHT;

    // Book lock and print orientation
    QString Ngaykhoaso = QStringLiteral(" ");
    bool InA5ngang = false;

    // Unit options
    bool Dungtaikhoan = true, DonviSNCT = false, Donvichung = false, DonviDNHCSN = false;
    QString Nguonmacdinh;
    bool Nhieunguon = false, Nhapngayct = true, Intonghop = false, InUNC = false, InPIN = false;
    QString Tylemuc22 = QStringLiteral("0"), Tylemuc23 = QStringLiteral("0");

    // User and work windows
    QString Tennguoidung, Quyennguoidung, Quyenquantri;
    bool Dangmonap = false, DangmoTSCD = false, DangmoNSCD = false, Dangmosodudaunam = false,
         Dangmovattu = false, Dangmohopthoai = false;
    bool Bothoat = false;
    bool endRequested = false;          // set once the program was asked to end
    QString Tenbangchungtu = QStringLiteral("chungtu"), Tenbangchitiet = QStringLiteral("chitietct");

    // Message dialog slots
    QString Noidungthongbao, Kieuthongbao, Traloi;

    // General slots
    bool Timthay = false;
    qint64 Chisotam = 0;

    // Restore table: rows 0..5, columns 0..7 (columns 1..7 used)
    std::array<std::array<QString, 8>, 6> Bangbansaoluu;

    // Texts the main window shows; it redraws them on refreshMainWindow().
    QString statusText;                 // first panel of the status bar
    QString captionInchungtu;           // menu item of the print orientation
    QString captionKhoaso;              // menu item of the book lock

    // Shared form services: amount typing
    bool Khongdinhdang = false;   // do not regroup the amount being typed
    bool Daxulyphim = false;      // the last key release was handled by GosoText

    // Session dialogs: the mode of the data-file window
    QString Chedochondulieu;

    // Reference lists and pick lists: result slots and pick-list state
    QString Ketqua1, Ketqua2, Ketqua3, Ketqua4, Ketqua5, Ketqua6;
    QString Capnhatluoi;
    int Chisodong = 0;
    Recordset VTTSdachon;          // the asset chosen in the assets-in-use list
    int Vitritren = 0, Vitritrai = 0;   // twips, where the next pick list opens
    bool Dangmobangtinh = false;   // the calculator is showing
};

AppState &app();

// Closes the five databases.
void closeDataSet();

// The maker line of the main window's status bar.
QString makerLine();

// Asks the main window (when there is one) to show the texts of the state.
void refreshMainWindow();
void setMainWindowRefresher(std::function<void()> refresher);

// Program folder: $DUMARET_HOME when set, else the folder of the executable.
QString programFolder();

// Ends the program (the handler can be replaced by tests and by the UI).
void requestProgramEnd(int code = 0);
void setProgramEndHandler(std::function<void(int)> handler);
