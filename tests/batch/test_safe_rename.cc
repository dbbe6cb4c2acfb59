// Moves and writes that never replace an existing file.
#include "batch/SafeRename.h"
#include "text_files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Exercises the no-replace rename, the new-file and in-place writes and the same-file check on
// real files, with a QTemporaryDir created inside each test so that no test sees another's files.
// Contents are seeded and read back as text, where an unreadable file reads as "<missing>" and so
// cannot pass for an empty one. Writers are callbacks that get a path and report success as a
// bool.
TEST(SafeRename, MovesToAFreeName)
{
    QTemporaryDir dir;
    const QString a = dir.filePath(QString::fromUtf8("a_人声.wav")), b = dir.filePath("b.wav");
    write_text(a, "A");
    ASSERT_TRUE(SafeRename::rename_no_replace(a, b));
    EXPECT_FALSE(QFile::exists(a));
    EXPECT_EQ(read_text(b), QByteArray("A"));
}

TEST(SafeRename, RefusesAnExistingTarget)
{
    QTemporaryDir dir;
    const QString a = dir.filePath("a.wav"), b = dir.filePath("b.wav");
    write_text(a, "A");
    write_text(b, "B");
    EXPECT_FALSE(SafeRename::rename_no_replace(a, b));
    EXPECT_EQ(read_text(a), QByteArray("A"));
    EXPECT_EQ(read_text(b), QByteArray("B"));
    // A missing source must fail as well, even though the target name is free.
    EXPECT_FALSE(SafeRename::rename_no_replace(dir.filePath("missing.wav"), dir.filePath("c.wav")));
}

TEST(SafeRename, WritesANewFileOnlyWhereNoneIs)
{
    QTemporaryDir dir;
    const QString target = dir.filePath("new.wav");
    auto writer = [](const QByteArray &text) {
        // Captured by value, because the returned lambda outlives the reference parameter.
        return [text](const QString &path) {
            QFile f(path);
            return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(text) == text.size();
        };
    };
    ASSERT_TRUE(SafeRename::write_new_file(target, writer("first")));
    EXPECT_EQ(read_text(target), QByteArray("first"));
    EXPECT_FALSE(SafeRename::write_new_file(target, writer("second")));
    EXPECT_EQ(read_text(target), QByteArray("first"));
    // A failed write leaves nothing behind, not even its temporary file.
    EXPECT_FALSE(SafeRename::write_new_file(dir.filePath("other.wav"), [](const QString &) { return false; }));
    // Hidden files are listed too, so a leftover whose name starts with a dot would show.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"new.wav"});
    // Rewriting a file in place replaces only that file.
    ASSERT_TRUE(SafeRename::rewrite_file(target, writer("third")));
    EXPECT_EQ(read_text(target), QByteArray("third"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"new.wav"});
}

TEST(SafeRename, WritesIntoAFolderWhoseNameHoldsPlaceholders)
{
    QTemporaryDir dir;
    // QString::arg would replace %1 and %2 if this name became part of its pattern, and the file
    // would miss the folder.
    const QString folder = dir.filePath("take %1 and %2");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString target = folder + "/new.wav";
    ASSERT_TRUE(SafeRename::write_new_file(target, [](const QString &path) {
        write_text(path, "N");
        return true;
    }));
    EXPECT_EQ(read_text(target), QByteArray("N"));
}

TEST(SafeRename, SameFile)
{
    QTemporaryDir dir;
    const QString a = dir.filePath("a.wav");
    write_text(a, "A");
    // The two spellings differ as strings, so comparing the text of the paths is not enough.
    EXPECT_TRUE(SafeRename::same_file(a, dir.path() + "/./a.wav"));
    EXPECT_FALSE(SafeRename::same_file(a, dir.filePath("b.wav")));
}

}  // namespace
