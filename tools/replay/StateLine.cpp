// The state line's fields, in the order replays promise, read from the game's one GameState.
#include "tools/replay/StateLine.h"

#include "battle/LevelDoneScreen.h"
#include "battle/LevelScreen.h"
#include "battle/LevelStartScreen.h"
#include "game/GameState.h"
#include "platform/core/HarnessServices.h"
#include "screens/GameOverScreen.h"
#include "screens/HighScoreScreen.h"
#include "screens/MenuScreen.h"
#include "screens/TitleScreen.h"
#include "tools/replay/Json.h"

namespace replay {
namespace {

// Writes the game's state as one JSON object. stateLine opens the object and passes one writer to
// the helpers, each of which appends exactly one value, so its key must have been written just
// before the call. Most values are read live from the single GameState; the pass, clock, window
// and sounds come from the caller. Whatever is absent is written as null, so the top-level keys
// are the same on every line.
const char* screenName(const ScreenBase* screen)
{
    // No screen gives a null pointer, which callers write as JSON null; a screen of a type not
    // listed gives "?", so the two stay distinct.
    if (screen == nullptr) return nullptr;
    // dynamic_cast also accepts derived classes and the first match wins, so a class derived from
    // another one listed must be tested before its base.
    if (dynamic_cast<const TitleScreen*>(screen)) return "TitleScreen";
    if (dynamic_cast<const HighScoreScreen*>(screen)) return "HighScoreScreen";
    if (dynamic_cast<const LevelScreen*>(screen)) return "LevelScreen";
    if (dynamic_cast<const MenuScreen*>(screen)) return "MenuScreen";
    if (dynamic_cast<const GameOverScreen*>(screen)) return "GameOverScreen";
    if (dynamic_cast<const LevelDoneScreen*>(screen)) return "LevelDoneScreen";
    if (dynamic_cast<const LevelStartScreen*>(screen)) return "LevelStartScreen";
    return "?";
}

// A position is an array of two, x first.
void point(Json& j, float x, float y) { j.beginArray().number(x).number(y).endArray(); }

// Channels go out as red, green, blue, alpha.
void colour(Json& j, const D2D1_COLOR_F& c) { j.beginArray().number(c.r).number(c.g).number(c.b).number(c.a).endArray(); }

void level(Json& j, const LevelState& l)
{
    j.beginObject();
    j.key("levelIndex").unsignedInteger(l.levelIndex);
    j.key("multiplier").integer(l.multiplier);
    j.key("missileSpeed").number(l.missileSpeed);
    j.key("missilesPerWave").unsignedInteger(l.missilesPerWave);
    j.key("score").unsignedInteger(l.score);
    j.key("highScore").unsignedInteger(l.highScore);
    j.key("ammo").beginArray().integer(l.ammo[0]).integer(l.ammo[1]).integer(l.ammo[2]).endArray();
    j.key("citiesAlive").unsignedInteger(l.citiesAlive);
    j.key("citiesAtWaveStart").unsignedInteger(l.citiesAtWaveStart);
    // The key and its value are two statements because point takes the writer itself; nothing may
    // be written between them.
    j.key("cursor");
    point(j, l.cursorX, l.cursorY);
    j.key("waveOver").boolean(l.waveOver);
    j.key("running").boolean(l.running);
    j.key("newWave").boolean(l.newWave);
    j.key("clock").number(l.clock);
    j.key("bonusCitiesAwarded").unsignedInteger(l.bonusCitiesAwarded);
    j.key("bonusCityPending").boolean(l.bonusCityPending);
    j.key("bonusCityCursor").integer(l.bonusCityCursor);
    j.key("nextTarget").integer(l.nextTarget);
    j.key("missiles").beginArray();
    // Missiles not yet launched are listed too, so the array's length is not the number in flight;
    // "launched" tells them apart.
    for (const Missile& m : l.missiles) {
        j.beginObject();
        j.key("start");
        point(j, m.startX, m.startY);
        j.key("target");
        point(j, m.targetX, m.targetY);
        // "target" is already the aimed position, so the target's number goes under a key of its
        // own.
        j.key("targetIndex").integer(m.target);
        j.key("launchTime").number(m.launchTime);
        j.key("pos");
        point(j, m.x, m.y);
        j.key("launched").boolean(m.launched);
        j.endObject();
    }
    j.endArray();
    j.key("interceptors").beginArray();
    for (const Interceptor& i : l.interceptors) {
        j.beginObject();
        j.key("start");
        point(j, i.startX, i.startY);
        j.key("target");
        point(j, i.targetX, i.targetY);
        j.key("launchTime").number(i.launchTime);
        j.key("pos");
        point(j, i.x, i.y);
        j.endObject();
    }
    j.endArray();
    j.key("blasts").beginArray();
    for (const Blast& b : l.blasts) {
        j.beginObject();
        j.key("pos");
        point(j, b.x, b.y);
        j.key("startTime").number(b.startTime);
        j.key("radius").number(b.radius);
        j.key("previousRadius").number(b.previousRadius);
        // Written by name, so a reader of the line does not depend on the numeric values of the
        // phases.
        j.key("phase").string(blastPhaseName(b.phase));
        j.key("finished").boolean(b.finished);
        j.endObject();
    }
    j.endArray();
    j.endObject();
}

// The tally screen wherever it is: the current screen first, then the stack in its own order, the
// first match winning. One that lies under another screen is still reported. The pointer is
// borrowed from the GameState and must not outlive the screen.
const LevelDoneScreen* findTally(const GameState& game)
{
    if (const auto* t = dynamic_cast<const LevelDoneScreen*>(game.currentScreen.get())) return t;
    for (const auto& s : game.screens)
        if (const auto* t = dynamic_cast<const LevelDoneScreen*>(s.get())) return t;
    return nullptr;
}

void tally(Json& j, const LevelDoneScreen* t)
{
    if (t == nullptr) {
        j.null();
        return;
    }
    j.beginObject();
    j.key("missilesLeft").integer(t->missilesLeft);
    j.key("citiesLeft").integer(t->citiesLeft);
    j.key("missilesCounted").integer(t->missilesCounted);
    j.key("citiesCounted").integer(t->citiesCounted);
    j.key("missileBonus").integer(t->missileBonus);
    j.key("cityBonus").integer(t->cityBonus);
    j.key("missilesDone").boolean(t->missilesDone);
    j.key("bonusCityShown").boolean(t->bonusCityShown);
    j.endObject();
}

void initials(Json& j, const InitialsEntry& e)
{
    j.beginObject();
    j.key("letters").string(e.letters);
    j.key("cursorSlot").integer(e.cursorSlot);
    j.key("letterIndex").unsignedInteger(e.letterIndex);
    j.key("qualifies").boolean(e.qualifies);
    j.key("entryVisible").boolean(e.entryVisible);
    j.key("confirmed").boolean(e.confirmed);
    // A number, unlike the flags around it, so readers of the line must not compare it with true
    // or false.
    j.key("inputEnabled").integer(e.inputEnabled);
    j.key("finalScore").unsignedInteger(e.finalScore);
    j.key("now").number(e.now);
    j.key("leaveAt").number(e.leaveAt);
    j.endObject();
}

// One [name, score] pair for each slot up to the capacity, so a pair's position is its slot
// number.
void highScores(Json& j, const HighScoreTable& table)
{
    j.beginArray();
    for (std::uint64_t i = 0; i < table.capacity; ++i) {
        // Both are made anew for each slot, so nothing of one row can carry over into the next.
        std::wstring name;
        std::uint32_t score = 0;
        table.getEntry(static_cast<std::int32_t>(i), name, score);
        j.beginArray().string(name).unsignedInteger(score).endArray();
    }
    j.endArray();
}

void renderer(Json& j, Renderer& r)
{
    j.beginObject();
    j.key("textRows").integer(r.textRows);
    j.key("textColour");
    colour(j, r.textColour);
    j.key("emphasisColour");
    colour(j, r.emphasisColour);
    j.key("brushes").beginArray();
    // A missing brush becomes null and is not skipped, so the others keep their positions. The
    // pointers are borrowed, and no reference is added or released.
    for (ID2D1SolidColorBrush* brush : r.brushes) {
        if (brush == nullptr) j.null();
        else colour(j, brush->GetColor());
    }
    j.endArray();
    j.endObject();
}

}  // namespace

// The result has no line break; Runner adds it. Fields appear in the order of the calls below, so
// moving a call changes the output. Runner writes its last line after WinMain has returned, so
// everything read here must still be valid then. That is why the window's sizes come in through
// facts: the GameApp that holds the frame size is gone by that time.
std::string stateLine(const PassFacts& facts)
{
    GameState& game = GameState::instance();
    Json j;
    j.beginObject();
    // Nanoseconds become seconds: 1,500,000,000 gives 1.5. A double holds whole nanoseconds
    // exactly up to 2^53, about 104 days; past that "pass" is the exact position.
    j.key("t").number(static_cast<double>(facts.clockNs) / 1e9);
    j.key("pass").integer(facts.pass);
    j.key("mode").string(gameModeName(game.mode));
    j.key("modes").beginArray();
    for (const GameMode m : game.modes) j.string(gameModeName(m));
    j.endArray();
    const ScreenBase* screen = game.currentScreen.get();
    if (const char* name = screenName(screen)) j.key("screen").string(name);
    else j.key("screen").null();
    j.key("stack").beginArray();
    // Empty entries are written as null, so the array is as long as the stack and positions match.
    for (const auto& s : game.screens) {
        if (const char* name = screenName(s.get())) j.string(name);
        else j.null();
    }
    j.endArray();
    // Both values belong to the current screen alone; without one they are null, which differs
    // from 0 and false.
    if (screen) {
        j.key("elapsed").number(screen->elapsedSeconds);
        j.key("active").boolean(screen->active);
    } else {
        j.key("elapsed").null();
        j.key("active").null();
    }
    j.key("level");
    level(j, game.level);
    j.key("tally");
    // Searched for separately, so the tally can be present while "screen" names another screen.
    tally(j, findTally(game));
    j.key("menu").beginObject();
    j.key("selected").unsignedInteger(game.menu.selected);
    j.key("labels").beginArray();
    for (const auto& label : game.menu.labels) j.string(label);
    j.endArray();
    j.endObject();
    j.key("initials");
    initials(j, game.initials);
    j.key("highScores");
    highScores(j, game.highScores);
    j.key("input").beginObject();
    j.key("current").unsignedInteger(game.input.current);
    j.key("previous").unsignedInteger(game.input.previous);
    j.endObject();
    j.key("renderer");
    renderer(j, game.renderer);
    j.key("window").beginObject();
    // The client size is asked of the window, the frame size is the one the game last measured, so
    // the two can differ. Once the window is gone, both are the last values seen.
    j.key("client").beginArray().integer(facts.window.clientWidth).integer(facts.window.clientHeight).endArray();
    j.key("frame").beginArray().integer(facts.window.frameWidth).integer(facts.window.frameHeight).endArray();
    j.endObject();
    // The clips started since the line before, in order and with repeats. Runner empties its list
    // after each line, so a start is reported once; an empty array means none.
    j.key("sounds").beginArray();
    for (const auto& s : facts.sounds) j.string(s);
    j.endArray();
    // The test is for a request being there, not for its value, so a quit with code 0 is written
    // as 0 and null means that none was made.
    if (const auto quit = platform::firstQuitRequest()) j.key("quit").integer(*quit);
    else j.key("quit").null();
    j.endObject();
    return j.text();
}

}  // namespace replay
