#pragma once

// Window-free steps of the start-up. The window layer strings them together
// with the login, the main window and the font.

// Month names, program folder, calendar year and the local paths.
void initRunState();
// Warns when the report folder is missing; the start-up goes on.
void warnIfReportFolderMissing();
// Reads sysmem (rewriting it with the defaults when it is missing, incomplete
// or inconsistent) and brings sysmem2 in step with the active finance file.
void readSettingsFiles();
// Checks and repairs the work database and the local files, verifies a data
// set of another folder, opens the five databases, falling back once to the
// local data set. False when the program must end (the message was shown).
bool checkAndOpenDataSet();
