// The replay's command line and script: what is accepted, and the one-line reason for what is not.
#include <gtest/gtest.h>

#include <algorithm>
#include <istream>
#include <iterator>
#include <sstream>
#include <streambuf>

#include "tools/replay/Options.h"
#include "tools/replay/Script.h"

namespace {

using replay::Action;

// Checks the replay's parsers in process, without starting the executable. Single values go
// through parseSeconds, parseKey and parseEdge, which answer a refused text with nullopt; a whole
// script or argument list goes through parseScript or parseOptions, which give back either the
// parsed result or one message as a string. Tables of cases feed the parameterized tests, while
// the longer scripts are followed event by event. Messages are compared in full, so a change of
// wording, position or limit in a parser has to be made here too.
struct SecondsCase {
    const char* text;
    std::optional<std::int64_t> ns;
};

// An empty fixture that only carries the row type: the TEST_P body runs once for each row of the
// table instantiated for it, so a new case needs a row and no new code.
class Seconds : public ::testing::TestWithParam<SecondsCase> {};

TEST_P(Seconds, AreReadExactlyToTheNanosecond)
{
    // Both sides are optionals, so a refusal matches only nullopt and is not confused with a time
    // of zero: "0" must give a value that is 0. The text is streamed so that a failure names its
    // row.
    EXPECT_EQ(replay::parseSeconds(GetParam().text), GetParam().ns) << GetParam().text;
}

// The results are signed 64-bit nanoseconds. "0.0166666666" has ten decimals and stands for
// 16,666,666.6 ns, hence 16,666,667. "99999999999999" would need about 10^23 ns, beyond the type's
// largest value of about 9.22 * 10^18, so it is refused, whereas the last row has more digits but
// fits because its leading zeros carry no value.
INSTANTIATE_TEST_SUITE_P(
    Texts, Seconds,
    ::testing::Values(SecondsCase{"0", 0}, SecondsCase{"12", 12'000'000'000}, SecondsCase{"0.25", 250'000'000},
                      SecondsCase{".5", 500'000'000}, SecondsCase{"3.", 3'000'000'000},
                      SecondsCase{"0.0166666666", 16'666'667},     // past the ninth digit: rounded up
                      SecondsCase{"0.0166666660", 16'666'666},     // trailing zeros change nothing
                      SecondsCase{"-1", std::nullopt}, SecondsCase{"1e3", std::nullopt},
                      SecondsCase{"", std::nullopt}, SecondsCase{".", std::nullopt}, SecondsCase{"1.2.3", std::nullopt},
                      SecondsCase{"abc", std::nullopt}, SecondsCase{"99999999999999", std::nullopt},
                      // A number's value decides, however many zeros lead it.
                      SecondsCase{"00000000000001", 1'000'000'000}, SecondsCase{"0005", 5'000'000'000},
                      SecondsCase{"00000000000000000000.5", 500'000'000},
                      SecondsCase{"0000000000000000000009223372034", 9'223'372'034'000'000'000}));

struct KeyCase {
    const char* name;
    std::optional<int> vk;
};

class Keys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(Keys, MapToVirtualKeyCodes) { EXPECT_EQ(replay::parseKey(GetParam().name), GetParam().vk) << GetParam().name; }

// Digits and letters have their upper-case character as virtual key code, so "a" and "A" both give
// 'A'. The numbered names are tested at their ends: F1 and F12 are keys but F0 and F13 are not,
// and KP1 and KP9 are but KP0 is not. The raw form takes decimal or hexadecimal, 65 and 0x41 being
// the same code, and refuses 0 and 255.
INSTANTIATE_TEST_SUITE_P(
    Names, Keys,
    ::testing::Values(KeyCase{"1", '1'}, KeyCase{"3", '3'}, KeyCase{"UP", VK_UP}, KeyCase{"DOWN", VK_DOWN},
                      KeyCase{"LEFT", VK_LEFT}, KeyCase{"RIGHT", VK_RIGHT}, KeyCase{"ENTER", VK_RETURN},
                      KeyCase{"ESCAPE", VK_ESCAPE}, KeyCase{"A", 'A'}, KeyCase{"Z", 'Z'}, KeyCase{"0", '0'},
                      KeyCase{"9", '9'}, KeyCase{"SPACE", VK_SPACE}, KeyCase{"TAB", VK_TAB}, KeyCase{"F1", VK_F1},
                      KeyCase{"F4", VK_F4}, KeyCase{"F12", VK_F12}, KeyCase{"KP1", VK_NUMPAD0 + 1},
                      KeyCase{"KP9", VK_NUMPAD0 + 9}, KeyCase{"SHIFT", VK_SHIFT}, KeyCase{"CONTROL", VK_CONTROL},
                      KeyCase{"vk:65", 65}, KeyCase{"vk:0x41", 0x41}, KeyCase{"F13", std::nullopt},
                      KeyCase{"F0", std::nullopt}, KeyCase{"KP0", std::nullopt}, KeyCase{"vk:0", std::nullopt},
                      KeyCase{"vk:255", std::nullopt}, KeyCase{"vk:x", std::nullopt}, KeyCase{"FOO", std::nullopt},
                      KeyCase{"AB", std::nullopt},
                      // either case, for the names and the raw form alike
                      KeyCase{"enter", VK_RETURN}, KeyCase{"Escape", VK_ESCAPE}, KeyCase{"a", 'A'},
                      KeyCase{"f5", VK_F1 + 4}, KeyCase{"kp3", VK_NUMPAD0 + 3}, KeyCase{"VK:65", 65},
                      KeyCase{"Vk:0X41", 0x41}));

TEST(Edges, AllEightByNameInEitherCaseAndNothingElse)
{
    EXPECT_EQ(replay::parseEdge("left"), WMSZ_LEFT);
    EXPECT_EQ(replay::parseEdge("topright"), WMSZ_TOPRIGHT);
    EXPECT_EQ(replay::parseEdge("bottomright"), WMSZ_BOTTOMRIGHT);
    EXPECT_EQ(replay::parseEdge("RIGHT"), WMSZ_RIGHT);
    EXPECT_EQ(replay::parseEdge("TopLeft"), WMSZ_TOPLEFT);
    EXPECT_EQ(replay::parseEdge("BOTTOM"), WMSZ_BOTTOM);
    EXPECT_EQ(replay::parseEdge("middle"), std::nullopt);
    // Corner names are a single word; the hyphenated spelling is refused, not normalised.
    EXPECT_EQ(replay::parseEdge("top-left"), std::nullopt);
}

// Parses a script held in memory under the fixed name "s.txt", which is why the expected messages
// below begin with that name and a line number.
std::variant<replay::Script, std::string> parse(const std::string& text)
{
    std::istringstream in(text);
    return replay::parseScript(in, "s.txt");
}

TEST(Script, ReadsEveryActionWithItsArguments)
{
    // Fifteen lines, of which the comment and the blank one yield no event, leaving the 13 events
    // counted below. Equal times keep the order of their lines, which the indices rely on.
    const auto result = parse(
        "# a whole script\n"
        "\n"
        "0 down 1\n"
        "0.5 up 1   # trailing comment\n"
        "0.5 tap ENTER\n"
        "1 hold LEFT 0.25\n"
        "1 syskey F4\n"
        "2 state\n"
        "2 snap /tmp/x.png\n"
        "3 resize 640 360\n"
        "3 sizing topleft 800 450\n"
        "4 deactivate\n"
        "4 activate\n"
        "5 lose-device\n"
        "6 close\n");
    // Stops the test here on a refusal, since std::get on the wrong alternative would throw. The
    // streamed std::get<std::string> is evaluated only when the assertion fails, which is when the
    // variant holds the message.
    ASSERT_TRUE(std::holds_alternative<replay::Script>(result)) << std::get<std::string>(result);
    const auto& events = std::get<replay::Script>(result).events;
    // Has to be an ASSERT: the indexing below would run past the end of a shorter list.
    ASSERT_EQ(events.size(), 13u);
    EXPECT_EQ(events[0].action, Action::Down);
    EXPECT_EQ(events[0].key, '1');
    EXPECT_EQ(events[0].line, 3);
    EXPECT_EQ(events[1].timeNs, 500'000'000);
    EXPECT_EQ(events[3].action, Action::Hold);
    EXPECT_EQ(events[3].holdNs, 250'000'000);
    EXPECT_EQ(events[4].key, VK_F4);
    EXPECT_EQ(events[6].path, "/tmp/x.png");
    EXPECT_EQ(events[7].width, 640);
    EXPECT_EQ(events[8].edge, static_cast<WPARAM>(WMSZ_TOPLEFT));
    EXPECT_EQ(events[8].height, 450);
    EXPECT_EQ(events[12].action, Action::Close);
}

// A script and the entire message expected for it; the number after the file name is the offending
// line, not the first line of the script.
struct BadLine {
    const char* script;
    const char* message;
};

class BadScripts : public ::testing::TestWithParam<BadLine> {};

TEST_P(BadScripts, AreRefusedNamingFileLineAndProblem)
{
    const auto result = parse(GetParam().script);
    ASSERT_TRUE(std::holds_alternative<std::string>(result));
    EXPECT_EQ(std::get<std::string>(result), GetParam().message);
}

// The range rows sit right at the limit of 9223372034 s: one nanosecond more is refused, and so is
// a hold from 9223372000 for 35 s, since it would end at 9223372035. Times and durations are
// echoed as they were written, even when they are too large to be held as nanoseconds. A numeric
// text that is too large gets the range message, while 'soon' or '-1' is reported as not being a
// time.
INSTANTIATE_TEST_SUITE_P(
    Lines, BadScripts,
    ::testing::Values(
        BadLine{"1 state\n0.5 state\n", "s.txt:2: time 0.5 is earlier than the line before"},
        BadLine{"soon state\n", "s.txt:1: 'soon' is not a time in seconds"},
        BadLine{"-1 state\n", "s.txt:1: '-1' is not a time in seconds"},
        BadLine{"# c\n1\n", "s.txt:2: an action must follow the time"},
        BadLine{"1 jump\n", "s.txt:1: unknown action 'jump'"},
        BadLine{"1 down FOO\n", "s.txt:1: unknown key 'FOO'"},
        BadLine{"1 tap\n", "s.txt:1: 'tap' takes 1 argument, not 0"},
        BadLine{"1 state now\n", "s.txt:1: 'state' takes 0 arguments, not 1"},
        BadLine{"1 hold 1 long\n", "s.txt:1: 'long' is not a duration in seconds"},
        BadLine{"1 resize 0 360\n", "s.txt:1: the size must be two whole numbers from 1 to 32767, not '0 360'"},
        BadLine{"1 resize 640 x\n", "s.txt:1: the size must be two whole numbers from 1 to 32767, not '640 x'"},
        BadLine{"1 sizing middle 640 360\n", "s.txt:1: unknown edge 'middle'"},
        BadLine{"1 STAT\n", "s.txt:1: unknown action 'STAT'"},
        // The virtual clock counts signed 64-bit nanoseconds; a run goes on a second past its script.
        BadLine{"9223372034.000000001 state\n",
                "s.txt:1: time 9223372034.000000001 is past the virtual clock's range (9223372034 s)"},
        BadLine{"9223372035.9 state\n", "s.txt:1: time 9223372035.9 is past the virtual clock's range (9223372034 s)"},
        BadLine{"99999999999999999999 state\n",
                "s.txt:1: time 99999999999999999999 is past the virtual clock's range (9223372034 s)"},
        BadLine{"9223372000 hold ENTER 35\n",
                "s.txt:1: the hold of 35 s ends past the virtual clock's range (9223372034 s)"},
        BadLine{"1 hold ENTER 99999999999999999999\n",
                "s.txt:1: the hold of 99999999999999999999 s ends past the virtual clock's range (9223372034 s)"}));

TEST(Script, TheLatestTimeOnTheClockIsFine)
{
    // The limit is inclusive for both forms: the hold ends at 9223372000 + 34 = 9223372034 s,
    // exactly the time of the second event. One second later, 9223372035 s, still fits in signed
    // 64-bit nanoseconds, which end at about 9223372036.85 s.
    const auto result = parse("9223372000 hold ENTER 34\n9223372034 state\n");
    ASSERT_TRUE(std::holds_alternative<replay::Script>(result)) << std::get<std::string>(result);
    EXPECT_EQ(std::get<replay::Script>(result).events.back().timeNs, 9'223'372'034'000'000'000);
}

TEST(Script, LeadingZerosCountForNothingInTimesAndHolds)
{
    // The hold is padded to 17 digits and still means 34 s, so neither a digit count nor the
    // text's length may decide what is too large.
    const auto result = parse("00000000000001 state\n0009223372000 hold ENTER 00000000000000034\n");
    ASSERT_TRUE(std::holds_alternative<replay::Script>(result)) << std::get<std::string>(result);
    const auto& events = std::get<replay::Script>(result).events;
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].timeNs, 1'000'000'000);
    EXPECT_EQ(events[1].timeNs, 9'223'372'000'000'000'000);
    EXPECT_EQ(events[1].holdNs, 34'000'000'000);
    // One second past the limit once the zeros are dropped; the message keeps them, as it quotes
    // the script's own text.
    const auto late = parse("00000000000009223372035 state\n");
    ASSERT_TRUE(std::holds_alternative<std::string>(late));
    EXPECT_EQ(std::get<std::string>(late),
              "s.txt:1: time 00000000000009223372035 is past the virtual clock's range (9223372034 s)");
}

TEST(Script, ActionsAndEdgesInEitherCase)
{
    // Case is ignored in the key name as well as in the actions and the edge.
    const auto result = parse("0 TAP enter\n1 State\n2 SIZING RIGHT 640 360\n3 Lose-Device\n");
    ASSERT_TRUE(std::holds_alternative<replay::Script>(result)) << std::get<std::string>(result);
    const auto& events = std::get<replay::Script>(result).events;
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].action, Action::Tap);
    EXPECT_EQ(events[0].key, VK_RETURN);
    EXPECT_EQ(events[1].action, Action::State);
    EXPECT_EQ(events[2].action, Action::Sizing);
    EXPECT_EQ(events[2].edge, static_cast<WPARAM>(WMSZ_RIGHT));
    EXPECT_EQ(events[3].action, Action::LoseDevice);
}

// A line may hold 4096 characters; a longer one is refused without being read to its end or echoed.
TEST(Script, LinesHaveALimit)
{
    // "1 snap " takes 7 characters, so the padding brings the line to exactly 4096; the line break
    // is not counted.
    const std::string longest = "1 snap " + std::string(4096 - 7, 'x');
    EXPECT_TRUE(std::holds_alternative<replay::Script>(parse("0 state\n" + longest + "\n")));
    const auto refused = parse("0 state\n" + longest + "x\n2 state\n");
    ASSERT_TRUE(std::holds_alternative<std::string>(refused));
    EXPECT_EQ(std::get<std::string>(refused), "s.txt:2: the line is longer than 4096 characters");
    // A comment is held to the same limit, although its text would be dropped anyway.
    const auto comment = parse("# " + std::string(5000, '#') + "\n");
    ASSERT_TRUE(std::holds_alternative<std::string>(comment));
    EXPECT_EQ(std::get<std::string>(comment), "s.txt:1: the line is longer than 4096 characters");
}

// Characters without end and without a line break, as from a device.
class EndlessLine : public std::streambuf {
public:
    EndlessLine() { std::fill(std::begin(chunk_), std::end(chunk_), 'x'); }

protected:
    // Called by the stream whenever the buffer is used up. It offers the same chunk again and
    // returns its first character without consuming it, as the streambuf contract asks. End of
    // file is never reported, so a reader waiting for a line break or the end would not return.
    int_type underflow() override
    {
        setg(chunk_, chunk_, chunk_ + sizeof chunk_);
        return traits_type::to_int_type(chunk_[0]);
    }

private:
    // As long as the line limit, so reaching the first character too many takes a second refill.
    char chunk_[4096];
};

TEST(Script, AnEndlessLineIsRefused)
{
    EndlessLine endless;
    std::istream in(&endless);
    // Calls the parser directly because the helper above only takes finished text. Returning at
    // all is part of what is tested: the length has to be checked while reading, not after the
    // line is complete.
    const auto refused = replay::parseScript(in, "<stdin>");
    ASSERT_TRUE(std::holds_alternative<std::string>(refused));
    EXPECT_EQ(std::get<std::string>(refused), "<stdin>:1: the line is longer than 4096 characters");
}

TEST(Script, EqualTimesAndAnEmptyScriptAreFine)
{
    // Times may repeat but not go back: only an earlier time than the line before is refused.
    EXPECT_TRUE(std::holds_alternative<replay::Script>(parse("1 state\n1 state\n")));
    // A script of comments and blank lines is a valid one without events, not an error.
    const auto empty = parse("# nothing\n\n");
    ASSERT_TRUE(std::holds_alternative<replay::Script>(empty));
    EXPECT_TRUE(std::get<replay::Script>(empty).events.empty());
}

// The arguments exclude the program's name, so the first element is position 1 in the messages.
std::variant<replay::Options, std::string> options(std::vector<std::string> args) { return replay::parseOptions(args); }

TEST(Options, DefaultsAndEveryOption)
{
    // With no arguments, untilNs stays empty, which keeps "no end given" apart from an end at 0.
    const auto defaults = options({});
    ASSERT_TRUE(std::holds_alternative<replay::Options>(defaults));
    const auto& d = std::get<replay::Options>(defaults);
    EXPECT_EQ(d.fps, 60);
    EXPECT_EQ(d.seed, 0);
    EXPECT_EQ(d.dpi, 96.0f);
    EXPECT_FALSE(d.untilNs.has_value());
    EXPECT_EQ(d.stateFile, "-");
    EXPECT_EQ(d.script, "-");

    // --no-audio-device and --timedemo take no value, so "run.txt" right after --timedemo is read
    // as the script.
    const auto all = options({"--fps", "144", "--seed", "1700000000", "--dpi", "120", "--until", "2.5", "--state",
                              "out.jsonl", "--no-audio-device", "--draw-every", "4", "--timedemo", "run.txt"});
    ASSERT_TRUE(std::holds_alternative<replay::Options>(all)) << std::get<std::string>(all);
    const auto& o = std::get<replay::Options>(all);
    EXPECT_EQ(o.fps, 144);
    EXPECT_EQ(o.seed, 1700000000);
    EXPECT_EQ(o.dpi, 120.0f);
    EXPECT_EQ(o.untilNs, 2'500'000'000);
    EXPECT_EQ(o.stateFile, "out.jsonl");
    EXPECT_TRUE(o.noAudioDevice);
    EXPECT_EQ(o.drawEvery, 4);
    EXPECT_TRUE(o.timedemo);
    EXPECT_EQ(o.script, "run.txt");

    // Leading zeros do not switch to octal: "0060" is 60, where an octal reading would give 48.
    const auto zeros = options({"--until", "00000000000005", "--fps", "0060", "--draw-every", "0002"});
    ASSERT_TRUE(std::holds_alternative<replay::Options>(zeros)) << std::get<std::string>(zeros);
    EXPECT_EQ(std::get<replay::Options>(zeros).untilNs, 5'000'000'000);
    EXPECT_EQ(std::get<replay::Options>(zeros).fps, 60);
    EXPECT_EQ(std::get<replay::Options>(zeros).drawEvery, 2);
}

struct BadOption {
    std::vector<std::string> args;
    const char* message;
};

class BadOptions : public ::testing::TestWithParam<BadOption> {};

TEST_P(BadOptions, AreRefusedWithTheirPosition)
{
    const auto result = options(GetParam().args);
    ASSERT_TRUE(std::holds_alternative<std::string>(result));
    EXPECT_EQ(std::get<std::string>(result), GetParam().message);
}

// The number in a message is the position of the option, not of its value: in "a.txt --until
// later" the bad text is third, but position 2 is reported. "6x" shows that the whole value must
// be a number, not just its start. The 30-digit --until does not fit a 64-bit integer and still
// has to be reported as out of range, not as a malformed time.
INSTANTIATE_TEST_SUITE_P(
    Args, BadOptions,
    ::testing::Values(BadOption{{"--speed", "2"}, "command line:1: unknown option '--speed'"},
                      BadOption{{"--fps"}, "command line:1: --fps needs a value"},
                      BadOption{{"--fps", "0"}, "command line:1: --fps needs a whole number from 1 to 100000, not '0'"},
                      BadOption{{"--fps", "6x"}, "command line:1: --fps needs a whole number from 1 to 100000, not '6x'"},
                      BadOption{{"--seed", "-5"}, "command line:1: --seed needs a whole number of seconds from 0, not '-5'"},
                      BadOption{{"--dpi", "0"}, "command line:1: --dpi needs a number from 1 to 2000, not '0'"},
                      BadOption{{"a.txt", "--until", "later"},
                                "command line:2: --until needs a time in seconds, not 'later'"},
                      BadOption{{"a.txt", "b.txt"}, "command line:2: only one script may be given, 'b.txt' is a second"},
                      BadOption{{"--until", "9223372035"},
                                "command line:1: --until 9223372035 is past the virtual clock's range (9223372034 s)"},
                      BadOption{{"--until", "123456789012345678901234567890"},
                                "command line:1: --until 123456789012345678901234567890 is past the virtual clock's "
                                "range (9223372034 s)"}));

}  // namespace
