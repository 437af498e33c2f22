// The schema version of Brisko.vtl and the steps that raise an older file to
// it. Neither function commits: the upgrade becomes durable with the next
// commit of start-up.
#pragma once

#include "objstore/objstore.h"

constexpr int kSchemaVersion = 8;

// Inserts the AboutConfig row with version 1 when there is none.
bool ensureSchemaVersionRecord(dbDatabase& database);

// Runs every upgrade step the stored version still needs, in order (the
// first is ensureSchemaVersionRecord). False when a database call failed;
// the caller then rolls back.
bool upgradeSchema(dbDatabase& database);

// The stored version, 0 when there is no AboutConfig row.
int storedSchemaVersion(dbDatabase& database);
