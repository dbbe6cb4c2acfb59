// Merging of speech segments across short pauses, shared by the VAD and SAD
// step curves.
#pragma once

#include <vector>

// For every odd i with 3 <= i <= size - 2, the pause from the speech end
// xs[i-1] to the next start xs[i], truncated to whole samples, is short when
// it is below min_gap (samples). Every pause is measured before any removal;
// then points i - 1 and i of each short pause leave xs and ys, so the speech
// around it becomes one segment and chains of short pauses merge into one.
// The leading and trailing non-speech are never removed.
void step_curve_merge_short_gaps(std::vector<double>& xs, std::vector<double>& ys, long long min_gap);
