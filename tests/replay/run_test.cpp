// The replay executable end to end: refusals before anything runs, and the game's flows as state lines.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <regex>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "tests/support/TempDirectory.h"

namespace {

namespace fs = std::filesystem;

struct Outcome {
    fs::path dir;  // the scratch folder it ran in
    int status = -1;
    std::string out;
    std::string err;
    std::vector<std::string> lines() const
    {
        std::vector<std::string> result;
        std::istringstream in(out);
        for (std::string line; std::getline(in, line);) result.push_back(line);
        return result;
    }
};

std::string slurp(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A new folder for each call, all removed when the test process ends.
fs::path scratch(const std::string& name)
{
    static std::deque<testdir::TempDirectory> folders;
    const auto& dir = folders.emplace_back();
    if (dir.path().empty()) throw std::runtime_error("cannot make a scratch folder");
    return fs::path(dir.path()) / name;
}

// Runs this replay executable with these arguments (and this standard input, from in.txt) in a scratch
// folder, after the shell command `setup` if one is given; `output` redirects standard output, and
// may also take standard input from elsewhere (it comes after in.txt's redirection).
Outcome runReplay(const std::string& executable, const std::string& args, const std::string& input,
                  const std::string& setup = "", const std::string& output = "> out.txt")
{
    const fs::path out = scratch("out.txt");
    const fs::path dir = out.parent_path();
    std::ofstream(dir / "in.txt") << input;
    const std::string command = "cd '" + dir.string() + "' && " + (setup.empty() ? "" : setup + " && ") + "'" +
                                executable + "' " + args + " < in.txt " + output + " 2> err.txt";
    const int raw = std::system(command.c_str());
    Outcome run;
    run.dir = dir;
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = slurp(dir / "out.txt");
    run.err = slurp(dir / "err.txt");
    return run;
}

// The replay of this build, with these arguments (and this standard input), from a scratch folder.
Outcome replayWith(const std::string& args, const std::string& input = "", const std::string& setup = "",
                   const std::string& output = "> out.txt")
{
    return runReplay(VANTOREL_REPLAY, args, input, setup, output);
}

std::string script(const char* name) { return std::string("'") + REPLAY_SCRIPTS + "/" + name + "'"; }

// The value text of a top-level field of a state line, up to the next field (enough for flat values).
std::string field(const std::string& line, const std::string& name)
{
    const std::string key = "\"" + name + "\":";
    const auto at = line.find(key);
    if (at == std::string::npos) return "<missing>";
    const auto begin = at + key.size();
    int depth = 0;
    for (auto i = begin; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '[' || c == '{') ++depth;
        if (c == ']' || c == '}') {
            if (depth == 0) return line.substr(begin, i - begin);
            --depth;
        }
        if (c == ',' && depth == 0) return line.substr(begin, i - begin);
    }
    return line.substr(begin);
}

int countLines(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

struct Refusal {
    const char* args;
    std::string input;
    const char* message;  // the whole of standard error, one line
};

class Refusals : public ::testing::TestWithParam<Refusal> {};

TEST_P(Refusals, PrintOneLineExitTwoAndRunNothing)
{
    const Outcome run = replayWith(GetParam().args, GetParam().input);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, std::string(GetParam().message) + "\n");
    EXPECT_EQ(run.out, "") << "nothing is run, so no state line is written";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Refusals,
    ::testing::Values(Refusal{"--bogus", "", "command line:1: unknown option '--bogus'"},
                      Refusal{"--fps 0", "", "command line:1: --fps needs a whole number from 1 to 100000, not '0'"},
                      Refusal{"-", "0 state\n0.5 jump\n", "<stdin>:2: unknown action 'jump'"},
                      Refusal{"-", "1 state\n0.5 state\n", "<stdin>:2: time 0.5 is earlier than the line before"},
                      Refusal{"-", "0 down NOPE\n", "<stdin>:1: unknown key 'NOPE'"},
                      Refusal{"no-such-script.txt", "", "no-such-script.txt:0: the script cannot be opened"},
                      Refusal{"--state /no/such/dir/s.jsonl -", "0 state\n",
                              "/no/such/dir/s.jsonl:0: the state file cannot be written"},
                      // Without the refusal the default end, a second past the script, would not fit the clock.
                      Refusal{"-", "9223372035.5 state\n",
                              "<stdin>:1: time 9223372035.5 is past the virtual clock's range (9223372034 s)"},
                      Refusal{"-", "0 state\n1 snap " + std::string(8000, 'x') + "\n",
                              "<stdin>:2: the line is longer than 4096 characters"}));

// The state lines may not go into the script, under its own name or any other: a state file would
// overwrite it, and standard output appended to it would add to it.
struct StateOnScript {
    const char* setup;  // shell command run first in the folder, where in.txt holds the script
    const char* args;
    const char* output;   // where standard output goes
    const char* message;  // the one line on standard error
};

constexpr const char* kStateNamesScript = "command line:1: --state names the script itself";
constexpr const char* kStdoutIsScript = "<stdout>:0: standard output is the script itself";

class StateOnTheScript : public ::testing::TestWithParam<StateOnScript> {};

TEST_P(StateOnTheScript, IsRefusedAndTheScriptKept)
{
    const std::string input = "0.5 tap ENTER\n1 state\n";
    const Outcome run = replayWith(GetParam().args, input, GetParam().setup, GetParam().output);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, std::string(GetParam().message) + "\n");
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(slurp(run.dir / "in.txt"), input);
}

INSTANTIATE_TEST_SUITE_P(
    Names, StateOnTheScript,
    ::testing::Values(StateOnScript{"", "--state in.txt in.txt", "> out.txt", kStateNamesScript},
                      StateOnScript{"", "--state ./in.txt in.txt", "> out.txt", kStateNamesScript},
                      StateOnScript{"", "--state in.txt -", "> out.txt", kStateNamesScript},
                      StateOnScript{"ln in.txt hard.txt", "--state hard.txt in.txt", "> out.txt", kStateNamesScript},
                      StateOnScript{"ln -s in.txt soft.txt", "--state in.txt soft.txt", "> out.txt", kStateNamesScript},
                      StateOnScript{"", "in.txt", ">> in.txt", kStdoutIsScript},
                      StateOnScript{"", "--state - in.txt", ">> in.txt", kStdoutIsScript},
                      StateOnScript{"", "-", ">> in.txt", kStdoutIsScript},
                      StateOnScript{"ln -s in.txt soft.txt", "soft.txt", ">> in.txt", kStdoutIsScript}));

// A script read from the device that also takes the state lines (a terminal; here /dev/null) is
// not a file they could harm: the run goes on.
TEST(Replay, AScriptFromTheDeviceStandardOutputWritesToRuns)
{
    const Outcome run = replayWith("--until 0.1 /dev/null", "", "", "> /dev/null");
    EXPECT_EQ(run.status, 0) << run.err;
    const Outcome piped = replayWith("--until 0.1 -", "", "", "> /dev/null 0< /dev/null");
    EXPECT_EQ(piped.status, 0) << piped.err;
}

// Output that cannot be written fails the run: one line on standard error names the file, and the
// status is not 0. The rest of the run still happens.
struct LostOutput {
    const char* args;
    const char* script;
    const char* file;
};

class LostOutputs : public ::testing::TestWithParam<LostOutput> {};

// Standard error without the leak checker's closing note on the suppressions it used (sanitized builds).
std::string withoutLeakReport(const std::string& err)
{
    return err.substr(0, err.find("-----------------------------------------------------\nSuppressions used:"));
}

TEST_P(LostOutputs, FailTheRunNamingTheFile)
{
    const Outcome run = replayWith(GetParam().args, GetParam().script);
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.status, 2) << "the run happened: it was not refused";
    const std::string err = withoutLeakReport(run.err);
    EXPECT_EQ(countLines(err), 1) << err;
    EXPECT_NE(err.find(GetParam().file), std::string::npos) << err;
}

INSTANTIATE_TEST_SUITE_P(Files, LostOutputs,
                         ::testing::Values(LostOutput{"--state /dev/full -", "0.5 tap ENTER\n1 state\n", "/dev/full"},
                                           LostOutput{"-", "0.5 snap /dev/full\n", "/dev/full"},
                                           LostOutput{"-", "0.5 snap missing/shot.png\n", "missing/shot.png"}));

TEST(Replay, TitleAndHighScoresTakeTurnsEveryFiveSeconds)
{
    const Outcome run = replayWith("--until 11 " + script("title_cycle.txt"));
    ASSERT_EQ(run.status, 0) << run.err;
    const auto lines = run.lines();
    ASSERT_EQ(lines.size(), 3u) << "1 s, 6 s, and the last line at 11 s, which stands for the third request";
    EXPECT_EQ(field(lines[0], "screen"), "\"TitleScreen\"");
    EXPECT_EQ(field(lines[1], "screen"), "\"HighScoreScreen\"");
    EXPECT_EQ(field(lines[2], "screen"), "\"TitleScreen\"");
    EXPECT_EQ(field(lines[0], "t"), "1");
    EXPECT_EQ(field(lines[1], "pass"), "360");
    EXPECT_EQ(field(lines[2], "t"), "11");
    for (const auto& line : lines) {
        EXPECT_EQ(field(line, "mode"), "\"Title\"");
        EXPECT_EQ(field(line, "quit"), "null");
    }
}

TEST(Replay, EnterOnTheTitleAnnouncesTheLevelOverTheBattle)
{
    const Outcome run = replayWith("--until 1 " + script("new_game.txt"));
    ASSERT_EQ(run.status, 0) << run.err;
    const auto lines = run.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(field(lines[0], "mode"), "\"LevelStart\"");
    EXPECT_EQ(field(lines[0], "screen"), "\"LevelStartScreen\"");
    EXPECT_EQ(field(lines[0], "stack"), "[\"LevelScreen\"]");
}

TEST(Replay, EscapeOnTheTitleQuitsWithCodeZero)
{
    const Outcome run = replayWith(script("escape_quits.txt"));
    ASSERT_EQ(run.status, 0) << run.err;
    const auto lines = run.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(field(lines[0], "quit"), "0");
    // The tap is taken at pass 30; the game ends long before the default end at 1.5 s.
    EXPECT_LT(std::stoi(field(lines[0], "pass")), 40);
}

TEST(Replay, ClosingAndAltF4EndTheGameThroughItsWindow)
{
    for (const char* input : {"0.2 close\n", "0.2 syskey F4\n"}) {
        const Outcome run = replayWith("-", input);
        ASSERT_EQ(run.status, 0) << run.err;
        const auto lines = run.lines();
        ASSERT_EQ(lines.size(), 1u) << input;
        EXPECT_EQ(field(lines[0], "quit"), "0") << input;
        EXPECT_LT(std::stoi(field(lines[0], "pass")), 30) << input;
    }
}

TEST(Replay, ResizeAndSizingReachTheGameWhichKeepsSixteenByNine)
{
    const Outcome run = replayWith("-",
                               "0.1 resize 640 360\n0.2 state\n"
                               "0.3 sizing right 1000 720\n0.4 state\n"
                               "0.5 sizing topleft 100 100\n0.6 state\n");
    ASSERT_EQ(run.status, 0) << run.err;
    const auto lines = run.lines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_NE(lines[0].find("\"window\":{\"client\":[640,360],\"frame\":[16,39]}"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("\"client\":[1000,562]"), std::string::npos) << lines[1];
    EXPECT_NE(lines[2].find("\"client\":[400,225]"), std::string::npos) << "never below 400 x 225: " << lines[2];
}

TEST(Replay, TheSameScriptGivesTheSameBytesAndStateGoesToItsFile)
{
    const std::string input = "0.5 tap ENTER\n3 tap 1\n3 hold RIGHT 0.5\n4 tap 2\n5 state\n6 lose-device\n6.5 state\n";
    const Outcome first = replayWith("--seed 1234 --until 7 -", input);
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(countLines(first.out), 3);

    const fs::path stateFile = scratch("state.jsonl");
    const Outcome second = replayWith("--seed 1234 --until 7 --state '" + stateFile.string() + "' -", input);
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(second.out, "");
    EXPECT_EQ(slurp(stateFile), first.out);
}

TEST(Replay, TheSeedChangesTheWave)
{
    const std::string input = "0.5 tap ENTER\n4 state\n";
    const Outcome a = replayWith("--seed 1 --until 4 -", input);
    const Outcome b = replayWith("--seed 2 --until 4 -", input);
    ASSERT_EQ(a.status, 0);
    ASSERT_EQ(b.status, 0);
    EXPECT_NE(a.out, b.out);
}

}  // namespace

namespace {

TEST(Replay, SnapWritesTheClientAreaAsRgbaPng)
{
    const fs::path png = scratch("frame.png");
    const Outcome run = replayWith("--until 0.5 -", "0.1 resize 640 360\n0.5 snap " + png.string() + "\n");
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string bytes = slurp(png);
    ASSERT_GT(bytes.size(), 33u);
    EXPECT_EQ(bytes.substr(1, 3), "PNG");
    const auto word = [&](std::size_t at) {
        return (static_cast<unsigned char>(bytes[at]) << 24) | (static_cast<unsigned char>(bytes[at + 1]) << 16) |
               (static_cast<unsigned char>(bytes[at + 2]) << 8) | static_cast<unsigned char>(bytes[at + 3]);
    };
    EXPECT_EQ(word(16), 640);  // IHDR width
    EXPECT_EQ(word(20), 360);  // IHDR height
    EXPECT_EQ(bytes[24], 8);   // bits per channel
    EXPECT_EQ(bytes[25], 6);   // colour type: RGBA
}

}  // namespace

namespace {

TEST(Replay, DrawEveryAndTimedemoRunAndTheTimedemoSummarises)
{
    const Outcome sparse = replayWith("--draw-every 1000 --until 0.5 -", "0.2 state\n");
    ASSERT_EQ(sparse.status, 0) << sparse.err;
    EXPECT_EQ(countLines(sparse.out), 2);

    const Outcome demo = replayWith("--timedemo --until 0.5 -", "");
    ASSERT_EQ(demo.status, 0) << demo.err;
    EXPECT_EQ(countLines(demo.out), 1);
    // 31 passes and the first paint before them; no frame takes anything like a second here.
    EXPECT_TRUE(std::regex_search(demo.err, std::regex(R"(frames 3[0-3]  wall [0-9.]+ s  draw [0-9.]+ ms \(p99 [0-9.]+ ms\)  present [0-9.]+ ms  fps [0-9.]+)")))
        << demo.err;
    EXPECT_FALSE(std::regex_search(demo.err, std::regex(R"(p99 [0-9]{4,}\.)"))) << demo.err;
}

}  // namespace

namespace {

TEST(Replay, SoundsAreListedOnceEachByTheLineAfterTheirStart)
{
    const Outcome run = replayWith("--until 3.5 -", "0.5 tap ENTER\n3 tap 1\n3.2 state\n3.4 state\n");
    ASSERT_EQ(run.status, 0) << run.err;
    const auto lines = run.lines();
    ASSERT_EQ(lines.size(), 3u);
    const std::string firstSounds = field(lines[0], "sounds");
    EXPECT_NE(firstSounds.find("\"SoundFire\""), std::string::npos) << firstSounds;
    EXPECT_EQ(field(lines[1], "sounds").find("\"SoundFire\""), std::string::npos) << "already listed";
}

// The game shows its folder with backslashes and opens files through that form; a backslash in a
// real folder name must come back as itself, or the sounds would be looked for in another folder.
TEST(Replay, SoundsComeFromBesideTheExecutableWhateverItsFolderIsCalled)
{
    for (const char* name : {"a\\b", "ends\\", "\\starts"}) {
        SCOPED_TRACE(name);
        const fs::path root = scratch("home").parent_path();
        const fs::path home = root / name;
        fs::create_directories(home);
        fs::copy(fs::path(VANTOREL_REPLAY).parent_path() / "sounds", home / "sounds", fs::copy_options::recursive);
        fs::copy_file(VANTOREL_REPLAY, home / "vantorel-replay");
        fs::permissions(home / "vantorel-replay", fs::perms::owner_all);
        // Where a plain '\\'-to-'/' reading leads: a folder of the same shape without sounds.
        std::string decoy = home.string();
        std::replace(decoy.begin(), decoy.end(), '\\', '/');
        fs::create_directories(fs::path(decoy) / "sounds");

        const Outcome run = runReplay((home / "vantorel-replay").string(), "--until 3.5 -", "0.5 tap ENTER\n3.2 state\n");
        ASSERT_EQ(run.status, 0) << run.err;
        ASSERT_EQ(run.lines().size(), 2u);
        const std::string sounds = field(run.lines()[0], "sounds");
        EXPECT_NE(sounds.find("\"SoundWarning\""), std::string::npos) << sounds;
        fs::remove_all(root);
    }
}

TEST(Replay, WithoutAnAudioDeviceTheGameDoesNotStartAndOneLineIsWritten)
{
    const Outcome run = replayWith("--no-audio-device -", "0.5 tap ENTER\n1 state\n");
    ASSERT_EQ(run.status, 0) << run.err;
    const auto lines = run.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(field(lines[0], "pass"), "0");
}

}  // namespace
