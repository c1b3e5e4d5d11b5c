#pragma once

#include <QString>

// The files we ship beside the program (scripts, presets, icons, help documents) were always
// named as on a file system that ignores case, and the names we look them up by come from
// stored recognitions and from display names whose first letter was upper-cased. So a name is
// found without regard to case. Only a plain file name is looked up: a name with a folder
// separator or a "." / ".." name could reach outside the folder, and stored recognitions come
// from the server, so such a name is simply not found.

// True when aFileName is a plain name that stays inside its folder.
bool IsPlainFileName(const QString& aFileName);

// Full path of the regular file aFileName in aFolder: the exact name when it exists, else the
// first file (in name order) whose name equals it without regard to case; empty when none does.
QString FindFileInFolder(const QString& aFolder, const QString& aFileName);

// aFolder with exactly one trailing separator.
QString WithTrailingSeparator(const QString& aFolder);
