// Drawing fewer frames changes nothing of the game and saves the drawing: two minutes of play
// replayed with every pass drawn and with one pass in 60 drawn give the same state lines, draw the
// frames they should, and the second run takes a fraction of the first's processor time.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int kFps = 60;
constexpr int kSeconds = 120;

// Two minutes of a player: games started one after another, shots from the three bases, the
// cross-hair moving, and a state line every half second.
std::string twoMinutesOfPlay()
{
    std::ostringstream script;
    script << "0.5 tap ENTER\n";
    int shot = 0;
    for (double t = 4.0; t < kSeconds - 1; t += 0.7, ++shot) {
        script << t << " tap " << "123"[shot % 3] << "\n";
        script << t + 0.1 << (shot % 2 ? " hold LEFT 0.2\n" : " hold UP 0.3\n");
        script << t + 0.5 << " state\n";
        if (shot % 15 == 14) script << t + 0.6 << " tap ENTER\n";  // a new game once the last is over
    }
    return script.str();
}

std::string slurp(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

struct ReplayRun {
    int status = -1;
    std::string state;
    std::string summary;  // the timedemo line
    double cpuSeconds = 0;
};

// Runs the replay on the script with --draw-every n, and measures the processor time it used.
ReplayRun replayDrawingEvery(int n, const fs::path& folder, const fs::path& script)
{
    const fs::path state = folder / ("state_" + std::to_string(n) + ".jsonl");
    const fs::path err = folder / ("err_" + std::to_string(n) + ".txt");
    std::vector<std::string> args = {VANTOREL_REPLAY, "--fps", std::to_string(kFps), "--until",
                                     std::to_string(kSeconds), "--timedemo", "--draw-every", std::to_string(n),
                                     "--state", state.string(), script.string()};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t child = -1;
    ReplayRun run;
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return run;
    int raw = 0;
    rusage usage{};
    if (wait4(child, &raw, 0, &usage) != child) return run;
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                     static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    run.state = slurp(state);
    run.summary = slurp(err);
    return run;
}

// The "frames N" of a timedemo line: how many frames were drawn.
long framesDrawn(const std::string& summary)
{
    std::smatch m;
    return std::regex_search(summary, m, std::regex("^frames ([0-9]+) ")) ? std::stol(m[1]) : -1;
}

TEST(DrawEvery, FewerFramesDrawnLeaveTheGameAsItIsAndCostFarLess)
{
    const fs::path folder = fs::temp_directory_path() / ("vantorel_draw_every_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const fs::path script = folder / "play.txt";
    const std::string play = twoMinutesOfPlay();
    std::ofstream(script) << play;
    std::ptrdiff_t stateEvents = 0;
    for (std::size_t at = play.find(" state\n"); at != std::string::npos; at = play.find(" state\n", at + 1))
        ++stateEvents;

    const ReplayRun every = replayDrawingEvery(1, folder, script);
    const ReplayRun sixtieth = replayDrawingEvery(60, folder, script);
    ASSERT_EQ(every.status, 0) << every.summary;
    ASSERT_EQ(sixtieth.status, 0) << sixtieth.summary;

    // One line per state event, and the last one when the time is up.
    EXPECT_EQ(std::count(every.state.begin(), every.state.end(), '\n'), stateEvents + 1);
    EXPECT_NE(every.state.find("\"mode\":\"Playing\""), std::string::npos);
    EXPECT_TRUE(every.state == sixtieth.state) << "the game's state differs when fewer frames are drawn";

    // Passes 0 to 7200 (the first at two minutes ends the run), and the first paint before them.
    constexpr long kLastPass = kSeconds * kFps;
    EXPECT_EQ(framesDrawn(every.summary), kLastPass + 2) << every.summary;
    EXPECT_EQ(framesDrawn(sixtieth.summary), kLastPass / 60 + 2) << sixtieth.summary;

    // About 15 times less work is expected; 3 times leaves room for a loaded machine.
    std::printf("processor time: every pass drawn %.2f s, one in 60 drawn %.2f s\n", every.cpuSeconds,
                sixtieth.cpuSeconds);
    EXPECT_GT(every.cpuSeconds, 3 * sixtieth.cpuSeconds);
    fs::remove_all(folder);
}

}  // namespace
