#pragma once

#include <QString>

class Database;

// Sets the work database's connection for building many rows fast: the
// work file holds only tables that every command rebuilds, and start-up
// replaces it when damaged.
void Lamviecnhanh(Database &ht);

// The work file of a program folder serves one running program: takes a
// lock of this program on "<data folder>/work.lck", held until it ends.
// False, with the reason in error, when another program holds it or the
// lock's file cannot be opened or made (a data folder this user may not write).
bool takeWorkFileLock(const QString &dataFolder, QString *error = nullptr);
// "Chương trình đang chạy ..." : why a second program on the folder ends.
QString workFileBusyText(const QString &dataFolder);

// "Không ghi được vào thư mục dữ liệu (<problem>) ...": why the program ends.
QString folderNotWritableText(const QString &problem);

// Whether a work file reads whole (integrity_check); the reason in error.
bool workFileWhole(const QString &path, QString *error = nullptr);
