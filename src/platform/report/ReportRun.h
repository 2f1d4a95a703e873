#pragma once

class ReportControl;

// Runs the report set up in the control into its preview (action 1). A run
// that fails is told to the user with the control's reason; a missing
// template is told once, by the control's own test of the file. False when
// nothing was shown.
bool runReportOrTell(ReportControl &report);
