#include "batch/SafeRename.h"

#include <QFile>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray local_path(const QString &path)
{
    return QFile::encodeName(path);
}

// A new empty file next to target, created exclusively with the usual
// permissions (0666 less the umask); its path, or empty.
QByteArray make_temporary(const QString &target)
{
    static std::atomic<unsigned> counter{0};
    const int slash = target.lastIndexOf(QLatin1Char('/'));
    const QString folder = slash < 0 ? QStringLiteral(".") : target.left(slash);
    for (int attempt = 0; attempt < 100; ++attempt) {
        // Hidden, so that a folder listing never shows a half-written file.
        // The folder is joined outside the pattern, so a '%' in its name
        // is never taken for a placeholder.
        const QByteArray path =
            local_path(folder + QStringLiteral("/.zorvel-write-%1-%2")
                                    .arg(::getpid())
                                    .arg(counter.fetch_add(1)));
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            return path;
        }
        if (errno != EEXIST)
            break;
    }
    return QByteArray();
}

bool fill_temporary(const QString &target, const std::function<bool(const QString &)> &write,
                    QByteArray *temporary)
{
    *temporary = make_temporary(target);
    if (temporary->isEmpty())
        return false;
    if (!write(QFile::decodeName(*temporary))) {
        ::unlink(temporary->constData());
        return false;
    }
    return true;
}

}  // namespace

namespace SafeRename {

bool rename_no_replace(const QString &from, const QString &to)
{
    const QByteArray a = local_path(from);
    const QByteArray b = local_path(to);
    if (::renameat2(AT_FDCWD, a.constData(), AT_FDCWD, b.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP && errno != EOPNOTSUPP)
        return false;  // EEXIST among them: the target stays as it is

    // No RENAME_NOREPLACE here: a hard link fails on an existing target too.
    if (::link(a.constData(), b.constData()) == 0) {
        ::unlink(a.constData());
        return true;
    }
    if (errno != EPERM && errno != ENOTSUP && errno != EOPNOTSUPP && errno != ENOSYS)
        return false;

    // No hard links either (FAT and the like): check, then rename.
    struct stat st;
    if (::lstat(b.constData(), &st) == 0 || errno != ENOENT)
        return false;
    return ::rename(a.constData(), b.constData()) == 0;
}

bool write_new_file(const QString &target, const std::function<bool(const QString &)> &write)
{
    QByteArray temporary;
    if (!fill_temporary(target, write, &temporary))
        return false;
    if (!rename_no_replace(QFile::decodeName(temporary), target)) {
        ::unlink(temporary.constData());
        return false;
    }
    return true;
}

bool rewrite_file(const QString &target, const std::function<bool(const QString &)> &write)
{
    QByteArray temporary;
    if (!fill_temporary(target, write, &temporary))
        return false;
    if (::rename(temporary.constData(), local_path(target).constData()) != 0) {
        ::unlink(temporary.constData());
        return false;
    }
    return true;
}

bool same_file(const QString &a, const QString &b)
{
    struct stat sa, sb;
    if (::stat(local_path(a).constData(), &sa) != 0 || ::stat(local_path(b).constData(), &sb) != 0)
        return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

}  // namespace SafeRename
