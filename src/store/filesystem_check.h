// Which file systems may hold the database: local disks, removable disks and
// memory file systems. A network file system (its locks and syncs cannot be
// trusted) and a read-only optical disc are refused.
#pragma once

#include <string>

enum class DatabaseFolderVerdict { Usable, Network, ReadOnlyOptical, Unknown };

// The verdict for a file system of type `magic` (statfs f_type).
DatabaseFolderVerdict classifyFileSystem(long magic, bool readOnly);

// The verdict for the file system holding `folder`; Unknown when it cannot
// be examined.
DatabaseFolderVerdict checkDatabaseFolder(const std::string& folder);
