// make-sounds on a disk that fills up: every file it cannot write in full fails the run and is named.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

const char* const kFiles[] = {"bonus.wav", "explosion.wav", "fire.wav", "warning.wav", "count.wav"};

struct Outcome {
    int status = -1;
    std::string err;
};

fs::path scratchFolder()
{
    static std::atomic<int> counter{0};
    const fs::path dir = fs::temp_directory_path() /
                         ("vantorel_sounds_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    fs::remove_all(dir);
    fs::create_directories(dir / "out");
    return dir;
}

// Runs make-sounds into dir/out; `environment` goes before the command (variables for it).
Outcome makeSounds(const fs::path& dir, const std::string& environment = "")
{
    const std::string command = environment + " '" MAKE_SOUNDS "' '" + (dir / "out").string() + "' 2> '" +
                                (dir / "err.txt").string() + "'";
    const int raw = std::system(command.c_str());
    Outcome run;
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::ifstream in(dir / "err.txt");
    std::ostringstream text;
    text << in.rdbuf();
    run.err = text.str();
    return run;
}

TEST(MakeSounds, WritesFiveWaveFiles)
{
    const fs::path dir = scratchFolder();
    const Outcome run = makeSounds(dir);
    EXPECT_EQ(run.status, 0) << run.err;
    for (const char* file : kFiles) {
        std::ifstream in(dir / "out" / file, std::ios::binary);
        std::string head(4, '\0');
        in.read(head.data(), 4);
        EXPECT_EQ(head, "RIFF") << file;
    }
    fs::remove_all(dir);
}

// A file that cannot be written in full: on a full disk a write fails at once; where the disk fills
// while the last bytes are written back, only the close reports it. Either way the run fails, names
// the file and leaves no truncated file behind for the next build to take as done.
struct Failure {
    const char* name;
    const char* file;
    bool atClose;  // the close fails (else every write does)
};

class CannotWrite : public ::testing::TestWithParam<Failure> {};

TEST_P(CannotWrite, FailsTheRunAndNamesTheFile)
{
    const Failure& c = GetParam();
    const fs::path dir = scratchFolder();
    std::string environment;
    if (c.atClose) {
        environment = "VANTOREL_CLOSE_FAILS='/" + std::string(c.file) + "' ASAN_OPTIONS=verify_asan_link_order=0 "
                      "LD_PRELOAD='" CLOSE_FAILS "'";
    } else {
        if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
        fs::create_symlink("/dev/full", dir / "out" / c.file);
    }
    const Outcome run = makeSounds(dir, environment);
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.err.find(c.file), std::string::npos) << run.err;
    if (c.atClose) {
        EXPECT_FALSE(fs::exists(dir / "out" / c.file)) << "the file it could not finish is removed";
    }
    fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Cases, CannotWrite,
                         ::testing::Values(Failure{"WriteFails", "bonus.wav", false},
                                           Failure{"CloseFailsForTheLastFile", "count.wav", true},
                                           Failure{"CloseFailsForTheFirstFile", "bonus.wav", true}),
                         [](const ::testing::TestParamInfo<Failure>& info) { return std::string(info.param.name); });

}  // namespace
