#pragma once

// Installs the opener of "Nhập dữ liệu từ máy khác": the file dialog and
// the notice of the years around the window-free import.
void installImportCommand();

// The file dialog and the notice of the years the command shows.
struct ImportUi;
ImportUi importWindows();
