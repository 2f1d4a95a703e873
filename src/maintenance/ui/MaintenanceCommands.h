#pragma once

// The main-window commands of the data maintenance (backup to a folder,
// restore from it, export) and the exit sequence.
void installMaintenanceCommands();

// The exit sequence as the main window runs it: hourglass, backups, every
// window but the main one closed, databases closed, log and compaction.
void runProgramExit();
