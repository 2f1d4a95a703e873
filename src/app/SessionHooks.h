#pragma once

#include <functional>

// Steps that later parts of the program plug in: the shared reference
// recordsets (opened after every change of data set) and the hidden
// calculator made at start-up. Until they are installed the steps do nothing.
void setReferenceSetsOpener(std::function<void()> opener);
void openReferenceSets();

void setCalculatorCreator(std::function<void()> creator);
void createCalculator();
