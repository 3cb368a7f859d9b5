/*
 * Checks how WritableFolder chooses where settings files go. A folder holding the installed-copy
 * marker, or one the user cannot write, sends files to a tessaly folder under the user's config
 * location. Any other folder is used as it is.
 */
#include "platform/settings_file.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace tessaly;

namespace {

// The user folder the tests expect: the generic config location plus "/tessaly".
QString UserFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/tessaly");
}

void WriteMarker(const QString &folder)
{
    // The marker is an empty file; only its presence matters.
    QFile marker(folder + u'/' + InstalledCopyMarker());
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
}

TEST(WritableFolder, a_build_folder_keeps_its_files_beside_the_program)
{
    QTemporaryDir folder;
    EXPECT_FALSE(IsInstalledCopy(folder.path()));
    EXPECT_EQ(WritableFolder(folder.path()), folder.path());
}

TEST(WritableFolder, an_installed_copy_uses_the_user_folder_even_when_it_can_be_written)
{
    QTemporaryDir folder;
    WriteMarker(folder.path());
    // This confirms the folder is writable, so only the marker can explain the switch to the user
    // folder.
    ASSERT_EQ(access(QFile::encodeName(folder.path()).constData(), W_OK), 0);
    EXPECT_TRUE(IsInstalledCopy(folder.path()));
    EXPECT_EQ(WritableFolder(folder.path()), UserFolder());
    EXPECT_TRUE(QDir(UserFolder()).exists()) << "the user's folder is made when it is chosen";
}

TEST(WritableFolder, a_folder_the_user_cannot_write_uses_the_user_folder)
{
    // Root ignores permission bits, so the read-only folder would still be writable for root.
    if (geteuid() == 0)
        GTEST_SKIP() << "root can write every folder";
    QTemporaryDir folder;
    // Read and execute only, with no write permission for the owner.
    QFile::setPermissions(folder.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    EXPECT_FALSE(IsInstalledCopy(folder.path()));
    EXPECT_EQ(WritableFolder(folder.path()), UserFolder());
    // Write permission is restored so that QTemporaryDir can delete the folder.
    QFile::setPermissions(folder.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

} // namespace
