/*
 * Cuts names out of slash-separated paths and builds WAV paths by string work alone.
 */
#include "batch/BatchPaths.h"

namespace BatchPaths {

QString formed_base_name(const QString &path)
{
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    const int dot = path.lastIndexOf(QLatin1Char('.'));
    if (slash < 1 || dot <= slash + 1)
        return QString();
    return path.mid(slash + 1, dot - slash - 1);
}

QString tail(const QString &path)
{
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? path : path.mid(slash);
}

QString wav_in(const QString &folder, const QString &base)
{
    // The two-argument arg() substitutes both at once, so a "%2" inside folder stays as it is.
    return QStringLiteral("%1/%2.wav").arg(folder, base);
}

} // namespace BatchPaths
