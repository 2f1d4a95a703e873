#pragma once

#include <QString>

// Short unit name of the export folder: the name without diacritics and
// blanks when that has at most 20 characters, else the first two characters
// of each word; characters a folder name cannot hold are left out; at most
// 20 characters.
QString exportShortName(const QString &unitName);

// program/XuatDL/<short name><yyyy>.
QString exportFolder(const QString &unitName);

// The export command: the three active files into the export folder, each
// through the checked copy; the message names the files not copied.
void Xuatdulieu();
