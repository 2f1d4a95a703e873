#pragma once

#include <QtGlobal>

// How many messages and questions (not notices) have been shown so far: a
// caller tells whether one came while it ran.
quint64 messagesShown();
