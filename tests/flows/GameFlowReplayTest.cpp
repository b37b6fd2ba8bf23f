// A whole game through vantorel-replay: title, announcement, battle, tally, the next level,
// game over, the title again, and then the title and the high-score table taking turns while no
// key is pressed; the mode machine's shape on every state line, and the frames it snapped.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

#include "flows/MiniJson.h"
#include "screens/FrameProbe.h"

namespace {

namespace fs = std::filesystem;
using minijson::Value;
using namespace frameprobe;

// Spacing of the merged state lines, and so the error a time read from them can have: a change
// shows up to half a second after it happened. 0.5 is exact in binary, so adding it up again and
// again does not drift.
constexpr double kStateEvery = 0.5;
// Both the last moment asked for a state and the `--until` of the run, which gives 90 / 0.5 = 180
// merged state lines.
constexpr double kRunSeconds = 90.0;

// Owns its folder on disk: destruction removes it. A copy would name the same folder and lose its
// files with whichever object goes first, so the tests keep one static object and refer to it.
struct Replay {
    // Stays -1 until `std::system` has answered; 0 is what the tests take for a run that ended
    // well.
    int status = -1;
    std::vector<Value> states;
    fs::path folder;
    // The run's files go with it, unless VANTOREL_FLOWS_KEEP asks to keep them for looking.
    ~Replay()
    {
        // With an error code given, `remove_all` reports a failure there instead of throwing,
        // which inside a destructor would end the whole test program.
        std::error_code ignored;
        if (!folder.empty() && std::getenv("VANTOREL_FLOWS_KEEP") == nullptr) fs::remove_all(folder, ignored);
    }
};

// The script with @OUT@ made the output folder and a state line every half second merged in.
std::string scriptWithStates(const fs::path& source, const fs::path& folder)
{
    // Each line is paired with its time, so that sorting need not parse the text again.
    std::vector<std::pair<double, std::string>> lines;
    std::ifstream in(source);
    for (std::string line; std::getline(in, line);) {
        // Blank lines and remarks must go before `std::stod`, which throws on text that does not
        // begin with a number.
        if (line.empty() || line[0] == '#') continue;
        // The search starts from the front after every replacement, so a line may hold several
        // marks; the folder's own path must not contain the mark, or this would not end.
        for (std::size_t at; (at = line.find("@OUT@")) != std::string::npos;) line.replace(at, 5, folder.string());
        // `std::stod` reads the leading number and stops there, while the line is stored whole,
        // its time included.
        lines.emplace_back(std::stod(line), line);
    }
    // Runs from 0.5 to 90.0 inclusive; nothing is asked at 0. The sums are exact, so the last line
    // is not lost to rounding.
    for (double t = kStateEvery; t <= kRunSeconds; t += kStateEvery) {
        std::ostringstream state;
        state << t << " state";
        lines.emplace_back(t, state.str());
    }
    // Only times are compared, so the sort has to be stable: script lines of the same instant keep
    // their order, and a state line for that instant, added later, follows them. A key at 0.5
    // stands before "0.5 state".
    std::stable_sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::string text;
    for (const auto& [t, line] : lines) text += line + "\n";
    return text;
}

// Runs one script of this folder (with state lines every half second when `withStates`) until `until`.
Replay runScript(const std::string& name, double until, bool withStates)
{
    Replay r;
    // The process id keeps test processes running side by side apart, and the script's name keeps
    // two runs of one process apart.
    r.folder = fs::temp_directory_path() / ("vantorel_flows_" + std::to_string(::getpid()) + "_" + name);
    fs::create_directories(r.folder);
    const fs::path script = r.folder / "script.txt";
    if (withStates) {
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the script before the replay is started.
        std::ofstream(script) << scriptWithStates(fs::path(FLOW_SCRIPTS) / (name + ".txt"), r.folder);
    } else {
        // Here the lines keep their order and the remarks and blank lines stay in; only the folder
        // is filled in. `outScript` closes with this block, again before the command runs.
        std::ifstream in(fs::path(FLOW_SCRIPTS) / (name + ".txt"));
        std::ofstream outScript(script);
        for (std::string line; std::getline(in, line);) {
            for (std::size_t at; (at = line.find("@OUT@")) != std::string::npos;) line.replace(at, 5, r.folder.string());
            outScript << line << "\n";
        }
    }
    const fs::path out = r.folder / "states.jsonl";
    // The quotes let paths hold spaces. Standard error goes to a file of its own, so that messages
    // do not end up among the lines parsed as JSON. `std::to_string` writes 3.2 as 3.200000.
    const std::string command = std::string("'") + VANTOREL_REPLAY + "' --until " + std::to_string(until) + " '" +
                                script.string() + "' > '" + out.string() + "' 2> '" + (r.folder / "err.txt").string() + "'";
    // Waits for the replay to end, so the state lines and snapped frames can be read from here on.
    r.status = std::system(command.c_str());
    std::ifstream in(out);
    for (std::string line; std::getline(in, line);) r.states.push_back(Value::parse(line));
    return r;
}

// The 90 second script runs on the first call, and later calls in the same process share the
// result. Being static, it also keeps the folder with the snapped frames until the process exits.
const Replay& fullGame()
{
    static const Replay once = runScript("full_game", kRunSeconds, true);
    return once;
}

std::vector<std::string> names(const Value& array)
{
    std::vector<std::string> result;
    for (const Value& v : array.items()) result.push_back(v.str());
    return result;
}

// The screens the players sees, in order, with repeats folded: "mode/screen".
std::vector<std::string> phases(const std::vector<Value>& states)
{
    // Only neighbours are folded, so a phase that comes back is listed again: Playing, Playing,
    // Menu, Playing gives Playing, Menu, Playing. A phase that falls wholly between two state
    // lines does not appear.
    std::vector<std::string> result;
    for (const Value& s : states) {
        const std::string phase = s["mode"].str() + "/" + s["screen"].str();
        if (result.empty() || result.back() != phase) result.push_back(phase);
    }
    return result;
}

}  // namespace

TEST(GameFlowReplay, RunsToTheEndWithoutProblems)
{
    const Replay& r = fullGame();
    EXPECT_EQ(0, r.status);
    // At least 180 lines. Without this count, an empty run would pass the loop below and the other
    // tests that only loop over the states.
    EXPECT_GE(r.states.size(), static_cast<std::size_t>(kRunSeconds / kStateEvery));
    for (const Value& s : r.states) EXPECT_FALSE(s.isNull()) << "a state line does not read as JSON";
}

TEST(GameFlowReplay, AGamePassesThroughEveryPhaseInOrder)
{
    const std::vector<std::string> seen = phases(fullGame().states);
    const std::vector<std::string> game = {
        "Title/TitleScreen",        "LevelStart/LevelStartScreen", "Playing/LevelScreen",
        "Menu/MenuScreen",          "Playing/LevelScreen",
        "LevelDone/LevelDoneScreen", "LevelStart/LevelStartScreen", "Playing/LevelScreen",
        "GameOver/GameOverScreen",  "Title/TitleScreen",           "Title/HighScoreScreen",
        "Title/TitleScreen"};
    // Must stop the test when it fails: the range taken below would otherwise reach past the end
    // of `seen`.
    ASSERT_GE(seen.size(), game.size());
    // Only the first twelve phases are compared, since title and table go on taking turns until
    // the run ends.
    EXPECT_EQ(game, std::vector<std::string>(seen.begin(), seen.begin() + static_cast<std::ptrdiff_t>(game.size())));
}

TEST(GameFlowReplay, EveryStateLineKeepsTheModeMachineInShape)
{
    for (const Value& s : fullGame().states) {
        const std::string mode = s["mode"].str();
        const std::string screen = s["screen"].str();
        const std::vector<std::string> stack = names(s["stack"]);
        const std::string at = "at t=" + std::to_string(s["t"].num()) + " in " + mode;
        ASSERT_FALSE(s["screen"].isNull()) << at;
        EXPECT_LE(stack.size(), 2u) << at;
        EXPECT_LE(s["modes"].size(), 1u) << at;
        if (mode == "Playing") {
            EXPECT_EQ("LevelScreen", screen) << at;
            EXPECT_TRUE(stack.empty()) << at;
        } else if (mode == "LevelStart" || mode == "LevelDone") {
            EXPECT_EQ(mode + "Screen", screen) << at;
            // The battle's screen waits beneath the announcement and the tally, whereas in Playing
            // it is the current screen and the stack is empty.
            EXPECT_EQ(std::vector<std::string>{"LevelScreen"}, stack) << at;
        } else if (mode == "Menu") {
            EXPECT_EQ("MenuScreen", screen) << at;
            EXPECT_FALSE(stack.empty()) << at;
            EXPECT_EQ(1u, s["modes"].size()) << at;
            EXPECT_FALSE(s["active"].isNull()) << at;
        } else if (mode == "GameOver") {
            EXPECT_EQ("GameOverScreen", screen) << at;
            EXPECT_TRUE(stack.empty()) << at;
        } else if (mode == "Title") {
            // The unbraced `else` belongs to this `if`: the gtest macros are written so that they
            // do not capture it.
            if (screen == "HighScoreScreen") EXPECT_EQ(std::vector<std::string>{"TitleScreen"}, stack) << at;
            else EXPECT_EQ("TitleScreen", screen) << at;
        }
        const Value& level = s["level"];
        // Checked in every mode, so a state line must carry the level even on the title: three
        // stocks of ammunition and a cursor given as fractions from 0 to 1, both ends allowed.
        for (std::size_t b = 0; b < 3; ++b) EXPECT_GE(level["ammo"][b].num(), 0) << at;
        EXPECT_GE(level["cursor"][0].num(), 0) << at;
        EXPECT_LE(level["cursor"][0].num(), 1) << at;
        EXPECT_GE(level["cursor"][1].num(), 0) << at;
        EXPECT_LE(level["cursor"][1].num(), 1) << at;
        EXPECT_TRUE(s["quit"].isNull()) << at;
    }
}

TEST(GameFlowReplay, TheTallyScoresWhatWasLeftAndTheNextLevelBeginsFasterAndWhole)
{
    const auto& states = fullGame().states;
    // These point into the states of the shared run, which stay in place because nothing changes
    // that vector afterwards.
    const Value* lastBattle = nullptr;
    const Value* firstTally = nullptr;
    const Value* nextStart = nullptr;
    for (const Value& s : states) {
        const std::string mode = s["mode"].str();
        // Overwritten on each battle line until the first tally is found, which leaves the last
        // state before the tally.
        if (!firstTally && mode == "Playing") lastBattle = &s;
        if (!firstTally && mode == "LevelDone") firstTally = &s;
        // Asking for the tally first skips the announcement that opens the game.
        if (firstTally && !nextStart && mode == "LevelStart") nextStart = &s;
    }
    ASSERT_TRUE(lastBattle && firstTally && nextStart);
    EXPECT_FALSE((*firstTally)["level"]["running"].boolean());
    EXPECT_FALSE((*firstTally)["tally"].isNull());
    // The next level: one further, the ammunition refilled, the survivors standing again.
    const Value& level = (*nextStart)["level"];
    // The index counts from zero, so 1 is the second level.
    EXPECT_EQ(1, level["levelIndex"].integer());
    for (std::size_t b = 0; b < 3; ++b) EXPECT_EQ(10, level["ammo"][b].integer());
    EXPECT_EQ(level["citiesAtWaveStart"].integer(), level["citiesAlive"].integer());
    // Needed beside the equality above, which would also hold with no city at all.
    EXPECT_NE(0, level["citiesAlive"].integer());
    EXPECT_GT(level["missileSpeed"].num(), (*lastBattle)["level"]["missileSpeed"].num());
    EXPECT_GT(level["score"].integer(), (*lastBattle)["level"]["score"].integer());
}

TEST(GameFlowReplay, TitleAndTableTakeTurnsWhileNoKeyIsPressed)
{
    // After the game: the title again, then every little over 5 s the table and back.
    const auto& states = fullGame().states;
    std::vector<std::pair<double, std::string>> turns;
    bool backOnTitle = false;
    for (const Value& s : states) {
        if (s["mode"].str() == "GameOver") backOnTitle = false;
        // The time limit leaves out the title shown before the game, so the first turn recorded is
        // the title that follows it.
        if (!backOnTitle && s["mode"].str() == "Title" && s["t"].num() > 10) backOnTitle = true;
        if (!backOnTitle) continue;
        const std::string screen = s["screen"].str();
        if (turns.empty() || turns.back().second != screen) turns.emplace_back(s["t"].num(), screen);
    }
    ASSERT_GE(turns.size(), 5u);
    for (std::size_t i = 1; i < turns.size(); ++i) {
        EXPECT_NE(turns[i - 1].second, turns[i].second);
        // The length measured is that of turn `i - 1`, so starting at 2 leaves the first title
        // after the game untimed.
        if (i >= 2) {
            const double length = turns[i].first - turns[i - 1].first;
            // Both ends of a turn are only known to the state line, hence the half second either
            // way: 4.5, 5.0 and 5.5 s pass, 4.0 and 6.0 do not.
            EXPECT_GE(length, 5.0 - kStateEvery) << "turn " << i;
            EXPECT_LE(length, 5.1 + kStateEvery) << "turn " << i;
        }
    }
    // Before the game too: the title alone until Enter at 0.5 s.
    EXPECT_EQ("TitleScreen", states.front()["screen"].str());
}

TEST(GameFlowReplay, TheMenuFreezesTheBattleBeneathIt)
{
    const Value* menu = nullptr;
    for (const Value& s : fullGame().states)
        if (!menu && s["mode"].str() == "Menu") menu = &s;
    ASSERT_NE(nullptr, menu);
    EXPECT_EQ(std::vector<std::string>{"LevelScreen"}, names((*menu)["stack"]));
    EXPECT_EQ(std::vector<std::string>{"Playing"}, names((*menu)["modes"]));
    EXPECT_EQ(0, (*menu)["menu"]["selected"].integer());
}

TEST(GameFlowReplay, EachAnnouncementBeepsSixTimesAndTheTallyCounts)
{
    int announcement = 0;
    bool inTally = false;
    int warnings[3] = {0, 0, 0};
    int counts = 0;
    std::string lastMode;
    for (const Value& s : fullGame().states) {
        const std::string mode = s["mode"].str();
        // Counts entries into the mode, not lines in it. Index 0 therefore collects what sounds
        // before the first announcement, and a beep reported after the mode has changed still
        // belongs to the latest one.
        if (mode == "LevelStart" && lastMode != "LevelStart") ++announcement;
        if (mode == "LevelDone") inTally = true;
        if (mode == "LevelStart" && inTally) inTally = false;
        for (const Value& sound : s["sounds"].items()) {
            // The bound keeps a fourth announcement from writing past the array.
            if (sound.str() == "SoundWarning" && announcement < 3) ++warnings[announcement];
            if (sound.str() == "SoundCount" && inTally) ++counts;
        }
        lastMode = mode;
    }
    EXPECT_EQ(0, warnings[0]);
    EXPECT_EQ(6, warnings[1]);
    EXPECT_EQ(6, warnings[2]);
    EXPECT_GE(counts, 1);
}

TEST(GameFlowReplay, EachScreenLeavesTheDrawingSettingsItsWayAndTheTrailBrushBlue)
{
    struct Expected {
        const char* screen;
        int textRows;
        std::vector<double> textColour;
    };
    const std::vector<double> red{1, 0, 0, 1}, white{1, 1, 1, 1}, blue{0, 0, 1, 1}, black{0, 0, 0, 1};
    const Expected table[] = {
        {"TitleScreen", 24, red},      {"HighScoreScreen", 24, white}, {"LevelStartScreen", 24, blue},
        {"LevelScreen", 24, white},    {"LevelDoneScreen", 24, white}, {"MenuScreen", 16, red},
        {"GameOverScreen", 4, black},  // the score did not qualify: no entry texts
    };
    const auto colour = [](const Value& v) {
        std::vector<double> c;
        for (const Value& x : v.items()) c.push_back(x.num());
        return c;
    };
    std::size_t checked = 0;
    for (const Value& s : fullGame().states) {
        const Value& renderer = s["renderer"];
        const std::string at = s["screen"].str() + " at t=" + std::to_string(s["t"].num());
        // Holds on every line whatever the screen, so it stands outside the table.
        EXPECT_EQ(blue, colour(renderer["brushes"][3])) << at;
        for (const Expected& e : table) {
            if (s["screen"].str() != e.screen) continue;
            EXPECT_EQ(e.textRows, renderer["textRows"].integer()) << at;
            EXPECT_EQ(e.textColour, colour(renderer["textColour"])) << at;
            ++checked;
        }
        if (s["screen"].str() == "MenuScreen") {
            EXPECT_EQ(white, colour(renderer["emphasisColour"])) << at;
        }
        if (s["screen"].str() == "GameOverScreen") {
            EXPECT_EQ(red, colour(renderer["brushes"][2])) << at;
        }
    }
    // Screens not in the table are passed over silently; this makes sure that more than 100 lines
    // were really compared.
    EXPECT_GT(checked, 100u);
}

TEST(GameFlowReplay, HalfSizeWindowScalesTheBattleButNotTheCursor)
{
    static const Replay small = runScript("small_window", 3.2, false);
    ASSERT_EQ(0, small.status);
    const auto image = readPng((small.folder / "small_battle.png").string());
    ASSERT_TRUE(image.has_value());
    ASSERT_EQ(640, image->width);
    ASSERT_EQ(360, image->height);
    // The ground from 0.9 of the height, the score's digit in cell 6 of 15-pixel cells.
    EXPECT_GT(count(*image, Box{0, 0.91f, 1, 0.08f}, Ink::Yellow), 10000);
    // The strip just above the ground, 0.70 to 0.79 of the height, must have no yellow, which pins
    // the ground's upper edge from the other side.
    EXPECT_EQ(0, count(*image, Box{0, 0.7f, 1, 0.09f}, Ink::Yellow));
    // 0.0234375 of 640 is 15 pixels, so the digit starts at pixel 90.
    EXPECT_EQ("", checkLine(*image, L"0", 6 * 0.0234375f, 0, 24, Ink::White));
    // The cursor is still 16 DIPs across: white 6 pixels from the centre, nothing at 10.
    for (int d : {-6, 6}) {
        // Sixteen across reaches 8 from the centre, so 6 is inside and 10 outside. Halved with the
        // window it would reach only 4, and 6 would no longer be white.
        EXPECT_TRUE(isInk(image->at(320 + d, 180), Ink::White)) << d;
        EXPECT_TRUE(isInk(image->at(320, 180 + d), Ink::White)) << d;
    }
    EXPECT_TRUE(isInk(image->at(320 + 10, 180), Ink::Black));
    EXPECT_TRUE(isInk(image->at(320, 180 + 10), Ink::Black));
}

TEST(GameFlowReplay, SnappedFramesShowEachScreen)
{
    const fs::path folder = fullGame().folder;
    const auto title = readPng((folder / "title.png").string());
    ASSERT_TRUE(title.has_value());
    EXPECT_EQ(1280, title->width);
    EXPECT_EQ(720, title->height);
    EXPECT_EQ("", checkLine(*title, L"VANTOREL DEMO", centred(12, 13), 0.4f, 12, Ink::Red));

    const auto start = readPng((folder / "level_start.png").string());
    ASSERT_TRUE(start.has_value());
    EXPECT_EQ("", checkLine(*start, L"DEFEND CITIES", centred(24, 13), 0.6f, 24, Ink::Blue));

    const auto menu = readPng((folder / "menu.png").string());
    ASSERT_TRUE(menu.has_value());
    EXPECT_EQ("", checkLine(*menu, L"RESUME", centred(16, 6), 0.25f, 16, Ink::White));
    // With 16 text rows, 0.25 is row 4 and 0.4375 is seven rows more, so this entry stands in row
    // 11. It has the menu's red text colour, while the selected entry above has the white
    // emphasis.
    EXPECT_EQ("", checkLine(*menu, L"QUIT", centred(16, 4), 0.25f + 0.4375f, 16, Ink::Red));

    const auto battle = readPng((folder / "battle.png").string());
    ASSERT_TRUE(battle.has_value());
    // Blasts over (0.338, 0.696): white there; the ground yellow.
    EXPECT_GT(count(*battle, Box{0.31f, 0.64f, 0.06f, 0.1f}, Ink::White), 300);
    // The box covers about 1280 x 65 = 83,000 pixels, so well over half of it must be yellow.
    EXPECT_GT(count(*battle, Box{0, 0.905f, 1, 0.09f}, Ink::Yellow), 50000);

    const auto tally = readPng((folder / "tally.png").string());
    ASSERT_TRUE(tally.has_value());
    EXPECT_EQ("", checkLine(*tally, L"BONUS POINTS", centred(16, 12), 0.2f, 16, Ink::Blue));

    const auto over = readPng((folder / "game_over.png").string());
    ASSERT_TRUE(over.has_value());
    EXPECT_GT(count(*over, cell(*over, 0.0078125f, 0.375f, 4, 0), Ink::Black), 100);  // the T, black on red
    EXPECT_GT(count(*over, cell(*over, 0.0078125f, 0.375f, 4, 0), Ink::Red), 1000);

    const auto table = readPng((folder / "high_scores.png").string());
    ASSERT_TRUE(table.has_value());
    EXPECT_EQ("", checkLine(*table, L"HIGH SCORES:", 0.21875f, 0.05f, 12, Ink::Red));
    EXPECT_EQ("", checkLine(*table, L"   5000", 0.4296875f, 0.15f, 12, Ink::White));
}
