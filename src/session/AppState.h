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

    // Texts the main window shows; it redraws them on refreshMainWindow().
    QString statusText;                 // first panel of the status bar
    QString captionInchungtu;           // menu item of the print orientation
    QString captionKhoaso;              // menu item of the book lock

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
