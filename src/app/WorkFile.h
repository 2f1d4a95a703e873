#pragma once

class Database;

// Sets the work database's connection for building many rows fast: the
// work file holds only tables that every command rebuilds, and start-up
// replaces it when damaged.
void Lamviecnhanh(Database &ht);
