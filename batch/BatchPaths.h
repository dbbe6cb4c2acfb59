// Path pieces the batch tasks build their output names from. Paths use '/'.
//
// Plain functions of strings: safe on any thread.
#pragma once

#include <QString>

namespace BatchPaths {

// The text between the last '/' and the last '.', formed only when the '/'
// lies after the first character and a non-empty name stands between it and
// the '.'; empty otherwise ("/x.wav", "a/b", "a/.wav").
QString formed_base_name(const QString &path);

// The last '/' of path and everything after it ("/b.wav" of "a/b.wav"); the
// whole path when it has no '/'.
QString tail(const QString &path);

// "%1/%2.wav" with folder and base.
QString wav_in(const QString &folder, const QString &base);

} // namespace BatchPaths
