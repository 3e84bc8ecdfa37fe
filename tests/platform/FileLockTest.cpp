#include "platform/FileLock.h"

#include "platform/FileError.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#ifndef _WIN32
#include "tests/support/ChildProcess.h"
#include "tests/support/ProgramRun.h"

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace korvane {
namespace {

using namespace std::chrono_literals;
using testing::readBytes;
using testing::TemporaryFolder;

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

TEST_F(FileLockTest, LockWithinWaitsForTheHolderToLetGoButNoLonger) {
    std::optional<FileLock> holder = FileLock::tryLock(path);
    ASSERT_TRUE(holder);
    EXPECT_FALSE(FileLock::lockWithin(path, 300ms));
    std::thread lettingGo([&] {
        std::this_thread::sleep_for(300ms);
        holder.reset();
    });
    EXPECT_TRUE(FileLock::lockWithin(path, 20s));
    lettingGo.join();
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

// Across processes, with flock(1), fork and the process helpers of Linux.
#ifndef _WIN32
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

TEST_F(FileLockTest, OtherProgramsSeeItAsFlockDoes) {
    {
        const auto lock = FileLock::tryLock(path);
        ASSERT_TRUE(lock);
        EXPECT_EQ(testing::runProgram({"flock", "-n", path, "true"}).exitCode, 1);
    }
    EXPECT_EQ(testing::runProgram({"flock", "-n", path, "true"}).exitCode, 0);

    testing::ChildProcess holder({"flock", path, "sleep", "30"});
    ASSERT_TRUE(heldElsewhere(path));
    EXPECT_FALSE(FileLock::tryLock(path));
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
    testing::ChildProcess started({"sleep", "30"});
    lock.reset();
    EXPECT_TRUE(FileLock::tryLock(path)) << "the program started meanwhile keeps no hold on it";
}

#endif

} // namespace
} // namespace korvane
