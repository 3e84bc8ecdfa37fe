#include "platform/FileLock.h"

#include "platform/FileError.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace korvane {
namespace {

using namespace std::chrono_literals;
using testing::ChildProcess;
using testing::readBytes;
using testing::runProgram;
using testing::TemporaryFolder;

// Waits until another process holds the lock; each lock taken meanwhile is let go at once.
bool heldElsewhere(const std::string& path) {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (FileLock::tryLock(path))
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        else
            std::this_thread::sleep_for(10ms);
    return true;
}

class FileLockTest : public ::testing::Test {
protected:
    TemporaryFolder folder;
    const std::string path = folder.file("backup.ini.lock");
};

TEST_F(FileLockTest, OneHolderAtATimeAndTheNextOnceItLetsGo) {
    std::optional<FileLock> first = FileLock::tryLock(path);
    ASSERT_TRUE(first);
    EXPECT_EQ(readBytes(path), "") << "the file is made, empty";
    EXPECT_FALSE(FileLock::tryLock(path));

    std::optional<FileLock> moved = std::move(first);
    first.reset();
    EXPECT_FALSE(FileLock::tryLock(path)) << "a moved lock is still held";
    moved.reset();
    EXPECT_TRUE(FileLock::tryLock(path));
    EXPECT_TRUE(std::filesystem::exists(path)) << "the file stays";
}

TEST_F(FileLockTest, OtherProgramsSeeItAsFlockDoes) {
    {
        const auto lock = FileLock::tryLock(path);
        ASSERT_TRUE(lock);
        EXPECT_EQ(runProgram({"flock", "-n", path, "true"}).exitCode, 1);
    }
    EXPECT_EQ(runProgram({"flock", "-n", path, "true"}).exitCode, 0);

    ChildProcess holder({"flock", path, "sleep", "30"});
    ASSERT_TRUE(heldElsewhere(path));
    EXPECT_FALSE(FileLock::tryLock(path));
}

TEST_F(FileLockTest, LockWithinWaitsForTheHolderToLetGoButNoLonger) {
    {
        ChildProcess brief({"flock", path, "sleep", "0.5"});
        ASSERT_TRUE(heldElsewhere(path));
        EXPECT_TRUE(FileLock::lockWithin(path, 20s));
    }
    ChildProcess keeps({"flock", path, "sleep", "30"});
    ASSERT_TRUE(heldElsewhere(path));
    EXPECT_FALSE(FileLock::lockWithin(path, 300ms));
}

TEST_F(FileLockTest, AProcessKilledWhileHoldingItLetsGo) {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const auto lock = FileLock::tryLock(path);
        const char held = lock ? '1' : '0';
        (void)!::write(ready[1], &held, 1);
        ::pause();
        ::_exit(0);
    }
    ::close(ready[1]);
    char held = 0;
    ASSERT_EQ(::read(ready[0], &held, 1), 1);
    ::close(ready[0]);
    ASSERT_EQ(held, '1');
    EXPECT_FALSE(FileLock::tryLock(path));

    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(FileLock::tryLock(path));
}

TEST_F(FileLockTest, ProgramsStartedWhileItIsHeldAreNotHandedIt) {
    std::optional<FileLock> lock = FileLock::tryLock(path);
    ASSERT_TRUE(lock);
    ChildProcess started({"sleep", "30"});
    lock.reset();
    EXPECT_TRUE(FileLock::tryLock(path)) << "the program started meanwhile keeps no hold on it";
}

TEST_F(FileLockTest, TheHolderSaysWhoItIs) {
    const auto lock = FileLock::tryLock(path);
    ASSERT_TRUE(lock);
    EXPECT_TRUE(lock->describeHolder("KorvaneService 41235\n"));
    EXPECT_EQ(readBytes(path), "KorvaneService 41235\n");
    EXPECT_TRUE(lock->describeHolder("KorvaneConsole 7\n"));
    EXPECT_EQ(readBytes(path), "KorvaneConsole 7\n") << "the old text is replaced whole";
}

TEST_F(FileLockTest, AFileThatCannotBeMadeIsAnError) {
    const std::string missing = folder.file("no such folder/backup.ini.lock");
    try {
        FileLock::tryLock(missing);
        FAIL() << "a lock file was made in a missing folder";
    } catch (const FileError& error) {
        EXPECT_EQ(error.path(), missing);
        EXPECT_NE(std::string(error.what()).find("No such file or directory"), std::string::npos)
            << error.what();
    }
}

} // namespace
} // namespace korvane
