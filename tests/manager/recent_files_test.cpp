/*
 * Tests the recent-files list kept in a QSettings group named RECENT, with entries added through
 * recent_files::Add and read back through recent_files::Newest. Each test gets a fresh temporary
 * folder holding both the database files and an INI settings file, so entries are isolated per
 * test. Timestamps come from a fixed base time plus a number of seconds, so the order of entries
 * is deterministic.
 */
#include "recent_files.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tessaly;

namespace {

class RecentFilesTest : public ::testing::Test {
protected:
    // Creates an empty file in the temporary folder and returns its path, so the path names a file
    // that really exists on disk.
    QString file(const QString &name)
    {
        const QString path = folder.filePath(name);
        QFile touch(path);
        touch.open(QIODevice::WriteOnly);
        return path;
    }
    // Returns a fixed base time moved forward by the given number of seconds, so a larger argument
    // always means a newer entry.
    QDateTime at(int second) const { return QDateTime(QDate(2026, 1, 2), QTime(3, 4, 0)).addSecs(second); }

    QTemporaryDir folder;
    // Declared after folder, so the temporary directory is created before the INI file path is
    // taken from it; this keeps the test away from the user's own settings.
    QSettings settings{folder.filePath(QStringLiteral("recent.ini")), QSettings::IniFormat};
};

TEST_F(RecentFilesTest, opening_the_same_database_twice_keeps_one_entry_with_the_newer_stamp)
{
    const QString db = file(QStringLiteral("a.db3"));
    recent_files::Add(settings, db, at(0));
    // The second Add of the same path is expected to replace the first entry rather than add
    // another one; the key is built from the newer stamp.
    recent_files::Add(settings, db, at(5));
    settings.beginGroup(QStringLiteral("RECENT"));
    EXPECT_EQ(settings.childKeys(), QStringList{QStringLiteral("20260102030405000")});
    settings.endGroup();
}

TEST_F(RecentFilesTest, twenty_entries_are_all_listed_newest_first)
{
    QStringList expected;
    for (int i = 0; i < 20; ++i) {
        const QString db = file(QStringLiteral("db%1.db3").arg(i));
        recent_files::Add(settings, db, at(i));
        // Prepending builds the expected list newest first, so all twenty entries are expected
        // back in that order.
        expected.prepend(db);
    }
    EXPECT_EQ(recent_files::Newest(settings), expected);
}

TEST_F(RecentFilesTest, only_the_newest_eight_are_compared)
{
    const QString old = file(QStringLiteral("old.db3"));
    recent_files::Add(settings, old, at(0));
    for (int i = 1; i <= 8; ++i)
        recent_files::Add(settings, file(QStringLiteral("db%1.db3").arg(i)), at(i));
    // Re-adding old after eight newer entries is expected to leave two copies, because only the
    // newest eight entries are checked for duplicates.
    recent_files::Add(settings, old, at(20));
    EXPECT_EQ(recent_files::Newest(settings).count(old), 2);
}

TEST_F(RecentFilesTest, blank_or_missing_paths_are_not_recorded)
{
    // A path of spaces only and a path to a file that does not exist are both expected to be
    // ignored.
    recent_files::Add(settings, QStringLiteral("  "), at(0));
    recent_files::Add(settings, folder.filePath(QStringLiteral("missing.db3")), at(1));
    EXPECT_TRUE(recent_files::Newest(settings).isEmpty());
}

} // namespace
