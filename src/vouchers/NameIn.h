#pragma once

#include <QString>

#include <initializer_list>

// The name is one of the names, case ignored.
bool nameIn(const QString &name, std::initializer_list<const char *> names);
