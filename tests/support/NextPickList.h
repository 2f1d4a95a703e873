#pragma once

// The next pick list that opens takes the row it stands on (*chose tells).
void chooseInNextPickList(bool *chose);
