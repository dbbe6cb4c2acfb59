// Recording names a label table can hold: its fields are separated by tabs
// and its lines closed by line breaks, so a name holding either would break
// its line and the ones around it.
#pragma once

#include <QString>

// Any thread.
inline bool label_table_can_hold(const QString &recording)
{
    return !recording.contains(QLatin1Char('\t')) && !recording.contains(QLatin1Char('\n'))
        && !recording.contains(QLatin1Char('\r'));
}
