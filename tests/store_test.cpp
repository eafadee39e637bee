#include "platform/core/log.h"
#include "platform/store/store.h"

#include <bit>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <limits>
#include <poll.h>
#include <random>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using fb::Log;
using fb::PrefStore;

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string randomBytes(size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::string s(n, '\0');
    for (auto& c : s)
        c = static_cast<char>(rng());
    return s;
}

// Runs SQL on the file directly, as some other program would.
void rawSql(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* err = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
    sqlite3_free(err);
    sqlite3_close(db);
}

std::string integrity(const std::string& path) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_stmt* st = nullptr;
    std::string result = "no result";
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
        result = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
    sqlite3_close(db);
    return result;
}

class StoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char tmpl[] = "/tmp/fb-store-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        path_ = dir_ + "/prefs.sqlite";
        Log::clear();
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    std::string dir_, path_;
};

// Same semantics whether or not a file backs the store.
TEST_F(StoreTest, TypedValuesDefaultsAndReplacement) {
    PrefStore memory;
    PrefStore file(path_);
    for (PrefStore* s : {&memory, &file}) {
        EXPECT_EQ(s->getInt("coins"), 0);
        EXPECT_EQ(s->getFloat("coins"), 0.0f);
        EXPECT_EQ(s->getString("coins"), "");

        s->setString("scene", "Scene5");
        EXPECT_EQ(s->getInt("scene"), 0);
        EXPECT_EQ(s->getFloat("scene"), 0.0f);
        EXPECT_EQ(s->getString("scene"), "Scene5");

        s->setInt("coins", 7);
        EXPECT_EQ(s->getString("coins"), "");
        EXPECT_EQ(s->getFloat("coins"), 0.0f);
        EXPECT_EQ(s->getInt("COINS"), 0) << "keys are case-sensitive";
        s->setInt("COINS", 9);
        EXPECT_EQ(s->getInt("coins"), 7);

        s->setFloat("coins", 1.5f); // a set of another type replaces the value and its type
        EXPECT_EQ(s->getInt("coins"), 0);
        EXPECT_EQ(s->getFloat("coins"), 1.5f);

        auto e = s->entries();
        ASSERT_EQ(e.size(), 3u);
        EXPECT_EQ(e[0].key, "COINS");
        EXPECT_EQ(e[0].type, PrefStore::Entry::Type::Int);
        EXPECT_EQ(e[0].i, 9);
        EXPECT_EQ(e[1].key, "coins");
        EXPECT_EQ(e[1].type, PrefStore::Entry::Type::Float);
        EXPECT_EQ(e[2].key, "scene");
        EXPECT_EQ(e[2].s, "Scene5");
    }
    EXPECT_EQ(memory.path(), "");
    EXPECT_EQ(file.path(), path_);
    EXPECT_TRUE(Log::lines().empty());
}

TEST_F(StoreTest, EveryValueSurvivesReopenExactly) {
    const std::vector<float> floats = {0.7000001f,
                                       -0.0f,
                                       std::numeric_limits<float>::denorm_min(),
                                       std::numeric_limits<float>::max(),
                                       -std::numeric_limits<float>::infinity(),
                                       std::bit_cast<float>(0x7fc01234u)}; // NaN with a payload
    const std::vector<int32_t> ints = {INT32_MIN, -1, 0, INT32_MAX};
    const std::vector<std::string> strings = {"",
                                              "123", // must stay text, not become a number
                                              "1.5",
                                              "say \"hi\" and 'bye'\nline two\r\n\ttab",
                                              "Grüße, 日本語, 🎲",
                                              std::string("nul\0inside", 10),
                                              "'); DROP TABLE kv; --"};
    {
        PrefStore s(path_);
        s.setInt("will change type", 5);
        for (size_t i = 0; i < floats.size(); ++i)
            s.setFloat("f" + std::to_string(i), floats[i]);
        for (size_t i = 0; i < ints.size(); ++i)
            s.setInt("i" + std::to_string(i), ints[i]);
        for (size_t i = 0; i < strings.size(); ++i)
            s.setString("s" + std::to_string(i), strings[i]);
        s.setString("key with 'quotes' and ünïcode", "v");
        s.setString("will change type", "now text");
    }
    PrefStore s(path_);
    for (size_t i = 0; i < floats.size(); ++i)
        EXPECT_EQ(std::bit_cast<uint32_t>(s.getFloat("f" + std::to_string(i))),
                  std::bit_cast<uint32_t>(floats[i]))
            << "float " << i;
    for (size_t i = 0; i < ints.size(); ++i)
        EXPECT_EQ(s.getInt("i" + std::to_string(i)), ints[i]);
    for (size_t i = 0; i < strings.size(); ++i)
        EXPECT_EQ(s.getString("s" + std::to_string(i)), strings[i]);
    EXPECT_EQ(s.getInt("s1"), 0);
    EXPECT_EQ(s.getString("key with 'quotes' and ünïcode"), "v");
    EXPECT_EQ(s.getString("will change type"), "now text");
    EXPECT_EQ(s.getInt("will change type"), 0);
    EXPECT_EQ(s.entries().size(), floats.size() + ints.size() + strings.size() + 2);
    EXPECT_TRUE(Log::lines().empty());
}

// Everything that is not a store this code wrote gets kept aside, and a fresh store takes over.
TEST_F(StoreTest, UnreadableFileIsKeptAsideAndReplaced) {
    struct Case {
        const char* name;
        std::function<void(const std::string&)> make;
    };
    const std::vector<Case> cases = {
        {"random bytes", [](const std::string& p) { writeFile(p, randomBytes(8192, 1)); }},
        {"damaged pages",
         [](const std::string& p) {
             {
                 PrefStore s(p);
                 for (int i = 0; i < 200; ++i)
                     s.setString("k" + std::to_string(i), std::string(100, 'x'));
             }
             std::string bytes = readFile(p);
             ASSERT_GT(bytes.size(), 12000u);
             bytes.replace(4096, 8000, randomBytes(8000, 2)); // keep the header, break the pages
             writeFile(p, bytes);
         }},
        {"another program's tables",
         [](const std::string& p) { rawSql(p, "CREATE TABLE scores(n INTEGER)"); }},
        {"kv without STRICT",
         [](const std::string& p) {
             rawSql(p, "CREATE TABLE kv(key TEXT PRIMARY KEY, type INTEGER NOT NULL, value ANY)");
         }},
        {"a value not matching its type",
         [](const std::string& p) {
             rawSql(p, "CREATE TABLE kv(key TEXT PRIMARY KEY, type INTEGER NOT NULL, value ANY) STRICT;"
                       "INSERT INTO kv VALUES('coins', 0, 'lots')");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Log::clear();
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(dir_))
            fs::remove(e.path(), ec);
        c.make(path_);
        const std::string original = readFile(path_);

        {
            PrefStore s(path_);
            ASSERT_EQ(Log::lines().size(), 1u);
            EXPECT_NE(Log::lines()[0].find("kept aside at " + path_ + ".bad"), std::string::npos)
                << Log::lines()[0];
            EXPECT_TRUE(readFile(path_ + ".bad") == original) << "kept aside unchanged";
            EXPECT_EQ(s.path(), path_);
            EXPECT_EQ(s.getInt("coins"), 0);
            EXPECT_EQ(s.getString("k0"), "");
            s.setInt("coins", 42);
        }
        PrefStore again(path_);
        EXPECT_EQ(again.getInt("coins"), 42);
        EXPECT_EQ(Log::lines().size(), 1u);
    }

    // A second bad file does not overwrite the first one kept aside.
    Log::clear();
    writeFile(path_, randomBytes(4096, 3));
    PrefStore s(path_);
    ASSERT_EQ(Log::lines().size(), 1u);
    EXPECT_NE(Log::lines()[0].find(path_ + ".bad.1"), std::string::npos) << Log::lines()[0];
    EXPECT_TRUE(fs::exists(path_ + ".bad"));
}

// A killed process leaves its last writes in the WAL only; the copy kept aside must keep them too,
// unchanged, rather than have them folded in or deleted when the fresh store opens.
TEST_F(StoreTest, KeptAsideFileTakesItsWal) {
    {
        PrefStore s(path_);
        for (int i = 0; i < 200; ++i)
            s.setString("k" + std::to_string(i), std::string(100, 'x'));
    }
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        PrefStore s(path_);
        s.setInt("coins", 99);
        raise(SIGKILL);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    const std::string wal = readFile(path_ + "-wal");
    ASSERT_FALSE(wal.empty());
    std::string bytes = readFile(path_);
    bytes.replace(4096, 8000, randomBytes(8000, 4));
    writeFile(path_, bytes);

    PrefStore s(path_);
    ASSERT_EQ(Log::lines().size(), 1u);
    EXPECT_EQ(s.path(), path_) << Log::lines()[0];
    EXPECT_EQ(s.getInt("coins"), 0);
    EXPECT_EQ(s.getString("k0"), "");
    EXPECT_TRUE(readFile(path_ + ".bad") == bytes);
    EXPECT_TRUE(readFile(path_ + ".bad-wal") == wal);
    s.setInt("fresh", 1);
    EXPECT_EQ(integrity(path_), "ok");
}

TEST_F(StoreTest, WriteSurvivesKilledProcess) {
    {
        PrefStore s(path_);
        s.setString("name", "before");
    }
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        close(fds[0]);
        PrefStore s(path_);
        for (int32_t i = 1;; ++i) {
            s.setInt("counter", i);
            if (write(fds[1], &i, sizeof i) != sizeof i) _exit(1);
        }
    }
    close(fds[1]);
    int32_t last = 0, v = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
    pollfd pfd{fds[0], POLLIN, 0};
    while (std::chrono::steady_clock::now() < deadline)
        if (poll(&pfd, 1, 10) > 0 && read(fds[0], &v, sizeof v) == sizeof v) last = v;
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    while (read(fds[0], &v, sizeof v) == sizeof v)
        last = v; // values reported just before the kill
    close(fds[0]);
    ASSERT_GT(last, 0);

    PrefStore s(path_);
    EXPECT_GE(s.getInt("counter"), last);
    EXPECT_EQ(s.getString("name"), "before");
    EXPECT_TRUE(Log::lines().empty());
    EXPECT_EQ(integrity(path_), "ok");
}

TEST_F(StoreTest, UncreatableFileFallsBackToMemory) {
    writeFile(dir_ + "/plainfile", "x");
    const std::string path = dir_ + "/plainfile/prefs.sqlite"; // a parent that is a file: never creatable
    PrefStore s(path);
    EXPECT_EQ(Log::lines().size(), 1u);
    EXPECT_EQ(s.path(), "");
    s.setInt("coins", 3);
    s.setString("coins2", "x");
    EXPECT_EQ(s.getInt("coins"), 3);
    EXPECT_EQ(s.getString("coins2"), "x");
    EXPECT_EQ(Log::lines().size(), 1u);
}

// A file another process holds locked is healthy: it must not be moved aside.
TEST_F(StoreTest, LockedFileIsLeftAlone) {
    {
        PrefStore s(path_);
        s.setInt("coins", 5);
    }
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(
        sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr),
        SQLITE_OK);
    {
        PrefStore s(path_);
        EXPECT_EQ(Log::lines().size(), 1u);
        EXPECT_EQ(s.path(), "");
        s.setInt("coins", 6);
        EXPECT_EQ(s.getInt("coins"), 6);
    }
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_FALSE(fs::exists(path_ + ".bad"));
    PrefStore s(path_);
    EXPECT_EQ(s.getInt("coins"), 5);
}

// A write that fails (here: file size limit, like a full disk) stays readable, logs once, and reaches
// the file with the next write that works.
TEST_F(StoreTest, FailedWritesAreKeptAndSavedLater) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        int code = 0;
        {
            PrefStore s(path_);
            s.setInt("before", 1);
            signal(SIGXFSZ, SIG_IGN);
            rlimit lim{};
            getrlimit(RLIMIT_FSIZE, &lim);
            rlimit low = lim;
            low.rlim_cur = static_cast<rlim_t>(fs::file_size(path_ + "-wal"));
            setrlimit(RLIMIT_FSIZE, &low);
            s.setString("big", std::string(20000, 'b'));
            s.setInt("x", 2);
            if (s.getString("big").size() != 20000 || s.getInt("x") != 2) code = 10;
            if (Log::lines().size() != 1) code = 11;
            setrlimit(RLIMIT_FSIZE, &lim);
            s.setInt("after", 3);
            if (Log::lines().size() != 1) code = 12;
        }
        _exit(code);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);

    PrefStore s(path_);
    EXPECT_EQ(s.getInt("before"), 1);
    EXPECT_EQ(s.getString("big"), std::string(20000, 'b'));
    EXPECT_EQ(s.getInt("x"), 2);
    EXPECT_EQ(s.getInt("after"), 3);
    EXPECT_TRUE(Log::lines().empty());
}

// A small tmpfs over the test's folder, when the test runs as root and mounting works (as in CI).
bool mountSmallDisk(const std::string& dir) {
    return geteuid() == 0 && ::mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=256k") == 0;
}

bool remountSmallDisk(const std::string& dir, bool readOnly) {
    return ::mount("tmpfs", dir.c_str(), "tmpfs", MS_REMOUNT | (readOnly ? MS_RDONLY : 0), "size=256k") == 0;
}

void fillDisk(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return;
    const std::string block(4096, 'f');
    while (std::fwrite(block.data(), 1, block.size(), f) == block.size() && std::fflush(f) == 0) {
    }
    std::fclose(f);
}

// Files beside the store whose name says they were moved aside.
std::vector<std::string> keptAside(const std::string& dir) {
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec))
        if (e.path().filename().string().find(".bad") != std::string::npos) out.push_back(e.path());
    return out;
}

// Every fault that is not a damaged file: the game reads what it can, plays on, says so in one line, and
// the file is never moved aside. Where the fault passes within the run, everything kept reaches the file.
TEST_F(StoreTest, FaultsLeaveTheFileAndPlayOn) {
    const std::string report = dir_ + ".report";
    std::unique_ptr<PrefStore> otherCopy;
    rlimit sizeLimit{};
    getrlimit(RLIMIT_FSIZE, &sizeLimit);
    // Below the store's own size: no file of it may grow, the -shm file cannot even be made.
    auto limitFileSize = [&] {
        rlimit low = sizeLimit;
        low.rlim_cur = 4096;
        setrlimit(RLIMIT_FSIZE, &low);
    };
    auto liftFileSize = [&] { setrlimit(RLIMIT_FSIZE, &sizeLimit); };
    bool mounted = false;
    const std::string filler = dir_ + "/filler";

    struct Case {
        const char* name;
        std::function<bool()> setup;   // in the test, after the store holds AdsCount 3; false: skip
        std::function<void()> fault;   // in the copy of the game, before it opens (or after, see below)
        bool faultWhilePlaying;        // the fault comes after a good open
        std::function<void()> lift;    // in the copy of the game, after its first writes
        std::function<void()> restore; // in the test, before the restart
        int32_t readAtStart;           // AdsCount the copy reads
        const char* says;              // its one log line; nullptr: none
        int32_t afterRestart;          // AdsCount the next start reads
    };
    const bool root = geteuid() == 0;
    const std::vector<Case> cases = {
        {"full disk at start (tmpfs, or a file-size limit without root)", [&] { return true; },
         [&] { mounted ? fillDisk(filler) : limitFileSize(); }, false,
         [&] { mounted ? (void)fs::remove(filler) : liftFileSize(); }, [] {}, 3,
         "saved once writing works again", 5},
        {"disk fills while playing", [&] { return true; },
         [&] { mounted ? fillDisk(filler) : limitFileSize(); }, true,
         [&] { mounted ? (void)fs::remove(filler) : liftFileSize(); }, [] {}, 3,
         "saved once writing works again", 5},
        {"file-size limit, signal at its default", [&] { return true; },
         [&] {
             std::signal(SIGXFSZ, SIG_DFL);
             limitFileSize();
         },
         false, liftFileSize, [] {}, 3, "saved once writing works again", 5},
        {"read-only folder",
         [&] { return mounted ? remountSmallDisk(dir_, true) : !root && chmod(dir_.c_str(), 0555) == 0; },
         [] {}, false, [] {},
         [&] { mounted ? (void)remountSmallDisk(dir_, false) : (void)chmod(dir_.c_str(), 0755); }, 3,
         "cannot be written", 3},
        {"a directory at the path",
         [&] {
             fs::remove(path_);
             fs::create_directory(path_);
             writeFile(path_ + "/keep.txt", "mine");
             return true;
         },
         [] {}, false, [] {}, [] {}, 0, "is a directory", 0},
        {"another copy holds the store",
         [&] {
             otherCopy = std::make_unique<PrefStore>(path_);
             return otherCopy->path() == path_;
         },
         [] {}, false, [] {}, [&] { otherCopy.reset(); }, 3, "in use by another copy", 3},
        {"a zero-length file",
         [&] {
             writeFile(path_, "");
             return true;
         },
         [] {}, false, [] {}, [] {}, 0, nullptr, 2},
        {"a dangling symlink",
         [&] {
             fs::remove(path_);
             fs::create_symlink(dir_ + "/elsewhere.sqlite", path_);
             return true;
         },
         [] {}, false, [] {}, [] {}, 0, nullptr, 2},
        {"a symlink loop",
         [&] {
             fs::remove(path_);
             fs::create_symlink(path_, path_);
             return true;
         },
         [] {}, false, [] {}, [] {}, 0, "cannot be used", 0},
    };

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Log::clear();
        std::error_code ec;
        fs::remove_all(dir_, ec);
        fs::create_directory(dir_);
        mounted = mountSmallDisk(dir_);
        {
            PrefStore s(path_);
            s.setInt("AdsCount", 3);
        }
        if (!c.setup()) {
            if (mounted) umount2(dir_.c_str(), MNT_DETACH);
            continue; // read-only folder as root without mount: root writes anyway
        }
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // The copy of the game: reads, counts two interstitials the way the ads facade does, and
            // reports what it saw.
            std::string seen;
            {
                if (!c.faultWhilePlaying) c.fault();
                PrefStore s(path_);
                if (c.faultWhilePlaying) c.fault();
                seen += "read " + std::to_string(s.getInt("AdsCount")) + "\n";
                s.setInt("AdsCount", s.getInt("AdsCount") + 1);
                s.setString("loadScene", "Bubble");
                c.lift();
                s.setInt("AdsCount", s.getInt("AdsCount") + 1);
                seen +=
                    "memory " + std::to_string(s.getInt("AdsCount")) + " " + s.getString("loadScene") + "\n";
            }
            for (const auto& l : Log::lines())
                seen += "log " + l + "\n";
            writeFile(report, seen);
            _exit(0);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status)) << "the copy of the game was killed by signal " << WTERMSIG(status);
        const std::string seen = readFile(report);
        EXPECT_NE(seen.find("read " + std::to_string(c.readAtStart) + "\n"), std::string::npos) << seen;
        EXPECT_NE(seen.find("memory " + std::to_string(c.readAtStart + 2) + " Bubble\n"), std::string::npos)
            << seen;
        const size_t lines = static_cast<size_t>(std::count(seen.begin(), seen.end(), '\n')) - 2;
        EXPECT_EQ(lines, c.says ? 1u : 0u) << seen;
        if (c.says) {
            EXPECT_NE(seen.find(c.says), std::string::npos) << seen;
        }

        c.restore();
        EXPECT_TRUE(keptAside(dir_).empty()) << keptAside(dir_).front();
        Log::clear();
        {
            PrefStore again(path_);
            EXPECT_EQ(again.getInt("AdsCount"), c.afterRestart);
            const bool written = c.afterRestart == c.readAtStart + 2;
            EXPECT_EQ(again.getString("loadScene"), written ? "Bubble" : "");
        }
        const fs::file_status st = fs::status(path_, ec);
        if (fs::is_directory(st)) {
            EXPECT_EQ(readFile(path_ + "/keep.txt"), "mine");
        } else if (fs::is_regular_file(st)) {
            EXPECT_EQ(integrity(path_), "ok");
        } else {
            EXPECT_TRUE(fs::is_symlink(fs::symlink_status(path_))) << "the loop is left as it was";
        }
        if (mounted) umount2(dir_.c_str(), MNT_DETACH);
    }
    fs::remove(report);
}

// Two copies of the game count on one store at the same time: the second one is refused the file, so no
// increment either makes is ever overwritten by the other; the refused one says so.
TEST_F(StoreTest, TwoProcessesIncrementingLoseNothing) {
    {
        PrefStore s(path_);
        s.setInt("AdsCount", 0);
    }
    constexpr int kEach = 200;
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    pid_t pids[2];
    for (pid_t& pid : pids) {
        pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(go[1]);
            PrefStore s(path_);
            char c;
            if (read(go[0], &c, 1) != 0) _exit(3); // both are open before either counts
            for (int i = 0; i < kEach; ++i)
                s.setInt("AdsCount", s.getInt("AdsCount") + 1);
            const bool refused = Log::contains("in use by another copy");
            _exit(s.getInt("AdsCount") == kEach ? (refused ? 1 : 0) : 2);
        }
    }
    close(go[0]);
    usleep(200000);
    close(go[1]);
    int codes[2];
    for (int i = 0; i < 2; ++i) {
        int status = 0;
        waitpid(pids[i], &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        codes[i] = WEXITSTATUS(status);
    }
    EXPECT_EQ(codes[0] + codes[1], 1) << "one copy writes, the other is refused: " << codes[0] << codes[1];
    PrefStore s(path_);
    EXPECT_EQ(s.getInt("AdsCount"), kEach);

    // Once the first copy is gone, the next one writes again.
    s.setInt("AdsCount", s.getInt("AdsCount") + 1);
    EXPECT_TRUE(Log::lines().empty());
    EXPECT_EQ(s.path(), path_);
}

// The log stays small however many writes there are, so a size limit or a nearly full disk is not reached
// by the log alone.
TEST_F(StoreTest, WriteAheadLogStaysSmall) {
    PrefStore s(path_);
    uintmax_t largest = 0;
    for (int i = 0; i < 3000; ++i) {
        s.setString("k" + std::to_string(i % 50), std::string(200, static_cast<char>('a' + i % 26)));
        if (i % 50 == 0) largest = std::max(largest, fs::file_size(path_ + "-wal"));
    }
    EXPECT_LE(largest, 2u * PrefStore::kWalSizeLimit);
}

// The store lives in ~/.local/share/fidgetbox/; one left by older builds in .../fidgetbox/fidgetbox/ moves up
// with its companions, unless a store is already in the new place, and then both are kept as they are.
TEST_F(StoreTest, DefaultPathIsInTheUserDataFolder) {
    struct Env {
        const char* name;
        std::string saved;
        bool had;
    } env[] = {{"HOME", "", false}, {"XDG_DATA_HOME", "", false}};
    for (Env& e : env)
        if (const char* v = std::getenv(e.name)) e.saved = v, e.had = true;
    struct Case {
        const char* name;
        bool viaHome; // HOME only, no XDG_DATA_HOME
        int oldScore; // 0: no old store
        int newScore; // 0: no store in the new place
        int readScore;
        bool oldFolderStays;
    } cases[] = {
        {"a first start", false, 0, 0, 0, false},
        {"an old store moves up", false, 7, 0, 7, false},
        {"an old store moves up under HOME", true, 7, 0, 7, false},
        {"a store in both places", false, 7, 3, 3, true},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string root = dir_ + "/" + std::to_string(++n);
        const std::string data = c.viaHome ? root + "/.local/share" : root + "/data";
        const std::string folder = data + "/fidgetbox/", old = folder + "fidgetbox/";
        if (c.viaHome) {
            setenv("HOME", root.c_str(), 1);
            unsetenv("XDG_DATA_HOME");
        } else {
            setenv("HOME", (root + "/nohome").c_str(), 1);
            setenv("XDG_DATA_HOME", data.c_str(), 1);
        }
        auto write = [](const std::string& dir, int score) {
            fs::create_directories(dir);
            PrefStore s(dir + "prefs.sqlite");
            s.setInt("Score", score);
        };
        if (c.oldScore) write(old, c.oldScore);
        if (c.newScore) write(folder, c.newScore);
        ASSERT_EQ(PrefStore::defaultPath(), folder + "prefs.sqlite");
        EXPECT_EQ(PrefStore(PrefStore::defaultPath()).getInt("Score"), c.readScore);
        EXPECT_EQ(fs::exists(old), c.oldFolderStays);
        if (c.oldFolderStays) {
            EXPECT_EQ(PrefStore(old + "prefs.sqlite").getInt("Score"), c.oldScore);
        }
        // A second start changes nothing.
        EXPECT_EQ(PrefStore::defaultPath(), folder + "prefs.sqlite");
        EXPECT_EQ(PrefStore(PrefStore::defaultPath()).getInt("Score"), c.readScore);
    }
    for (const Env& e : env)
        if (e.had)
            setenv(e.name, e.saved.c_str(), 1);
        else
            unsetenv(e.name);
}

} // namespace
