#pragma once

#include "platform/db/Database.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>

// The unit's general information: the one row of thongtinchung in the
// active reference file, and the preparer's name kept in the local one.

// A text column edited through one box of the form.
struct GeneralInfoField {
    const char *column;
    const char *box;
    int maxLength;   // 0: no limit
};
// The plain text boxes, in the order of the form.
const QList<GeneralInfoField> &generalInfoFields();

struct GeneralInfo {
    bool hasRow = false;
    QHash<QString, QString> texts;   // by column name (generalInfoFields)
    QString address, budgetCode;     // Diachidienthoai: address ";" code
    QString rateKP, rateDP;          // Chucdanhthutruong: KP " - " DP
    QString preparer;                // nguoilapphieu (local file, else the active one)
    // Options, as the form shows them.
    bool withAccounts = false;       // Codungtaikhoan
    bool autoDate = true;            // Capdutoan "ConhapngayCT=1"
    bool combinedIndex = false;      // Ladonvichung (and LadonviSNCT)
    bool printSummary = false;       // Inphieutonghop
    bool twoLinesOnly = true;        // pin "0"
    bool directPaymentOrder = true;  // InphieuUNC
    bool severalSources = true;      // DungnhieunguonKP
};

// Packed columns.
void unpackAddress(const QVariant &stored, QString *address, QString *code);
QString packAddress(const QString &address, const QString &code);
void unpackRates(const QVariant &stored, QString *kp, QString *dp);
QString packRates(const QString &kp, const QString &dp);
// The budget-index list the unit's options choose.
QString budgetIndexListQuery(bool donvichung, bool donviSNCT, bool donviDNHCSN);

// Adds a row of single blanks when the table is empty.
bool ensureGeneralInfoRow(Database &active);
// Reads the form's values: the first row of the active file (or the initial
// choices when it has none) and the preparer's name of the local file.
GeneralInfo loadGeneralInfo(Database &active, Database &local);
// Writes every box into the first row of the active file (the close button).
bool saveGeneralInfoTexts(Database &active, const GeneralInfo &info);
// Writes the options into the first row and the preparer's name into the
// local file (every close of the form). False when the active file has no
// row (nothing is written then); a failing write leaves its file and error
// in *writeError.
bool saveGeneralInfoOptions(Database &active, Database &local, const GeneralInfo &info,
                            QString *writeError = nullptr);
// Brings the saved row's unit kind, budget-index list and default funding
// source into effect.
void applySavedGeneralInfo(Database &active);

// The shared budget-index list is reopened through this hook with the query
// of budgetIndexListQuery.
void setBudgetIndexListReloader(std::function<void(const QString &sql)> reloader);

// Picker lists of the form: what the list shows and the value it gives.
struct PickItem {
    QString shown;
    QString value;
};
QList<PickItem> provinceList(Database &active);
QList<PickItem> districtList(Database &active, const QString &province);
// Unit types and unit blocks as "abbreviation - name", funding sources by name.
QList<PickItem> unitTypeList(Database &active);
QList<PickItem> unitBlockList(Database &active);
QList<PickItem> fundingSourceList(Database &active);
// The stored Diachidienthoai of the first row.
QVariant storedAddress(Database &active);

// The voucher print orientation of this machine (local reference file).
bool savePrintOrientation(Database &local, bool landscape);
