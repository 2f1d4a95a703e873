#pragma once

// The hourglass while a long step runs, and back to the normal arrow.
void setHourglass();
void setNormalPointer();
