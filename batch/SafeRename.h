// File moves and writes that never replace an existing file. A plain POSIX
// rename silently replaces its target; a batch run must not destroy a file
// that happens to have the name it plans to give.
//
// Any thread; paths are converted to the local 8-bit encoding.
#pragma once

#include <QString>

#include <functional>

namespace SafeRename {

// Moves from to to; fails, changing nothing, when to already exists. Uses
// renameat2 with RENAME_NOREPLACE, or link() and unlink() on file systems
// without it, or a checked rename on file systems without hard links.
bool rename_no_replace(const QString &from, const QString &to);

// Creates the file target without replacing another: write fills a fresh
// temporary file in target's folder (given its path, returning success), which
// is then moved to target with rename_no_replace. On any failure the temporary
// file is removed and nothing named target is touched.
bool write_new_file(const QString &target, const std::function<bool(const QString &)> &write);

// Replaces target (normally the source itself) by what write produces, through
// a temporary file in target's folder; target is left as it was on failure.
bool rewrite_file(const QString &target, const std::function<bool(const QString &)> &write);

// True when both paths name the same existing file.
bool same_file(const QString &a, const QString &b);

}  // namespace SafeRename
