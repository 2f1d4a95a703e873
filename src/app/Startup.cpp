#include "app/Startup.h"

void initRunState() {}
void warnIfReportFolderMissing() {}
void readSettingsFiles() {}
bool checkAndOpenDataSet() { return false; }
