#pragma once

#include <QString>

#include <array>

// The registered backup copy of a data file when its folder exists, else "".
// Also left in Noidungthongbao.
QString Laythumucbackup(const QString &path);

// The folder a backup or restore file dialog opens in: the registered backup
// folder, else the data set's folder of automatic copies under Luudulieu,
// else Luudulieu, else the program folder.
QString backupStartFolder();

// Location key of a data folder: no diacritics, ":" and blanks removed,
// separators turned into "-", "--" removed.
QString backupLocationKey(const QString &folder);

// The restore table: rows 0..5 (paths of a kind, then their dates),
// columns 1..7 used.
using RestoreTable = std::array<std::array<QString, 8>, 6>;
RestoreTable &Bangbansaoluu();

// Rebuilds the restore table with the existing copies of the active data
// set's three files: the registered copy, the five automatic generations,
// the ".MDBCU" copy and the plain copy in Luudulieu/<key>.
void Timbansaoluu();

// Files one existing copy into the restore table row of its kind (0 finance,
// 2 fixed assets, 4 reference), newest first, at most seven.
void Xepbansaoluu(const QString &path, int kind);
