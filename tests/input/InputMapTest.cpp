// The keyboard map: the nine bindings, the four edge states, activation loss and foreign keys.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "input/InputMap.h"
#include "platform/win32.h"

namespace {

// Messages go into a map through handleMessage, which sets or clears bits in current, and poll
// turns them into one KeyState per action by comparing them with previous, the bits of the poll
// before. Down now but not before is Pressed, down both times Held, down only before Released, and
// neither is Idle. States therefore exist only from poll to poll, and a test that drops the result
// of poll does so to move the map on by one frame.
constexpr std::uint64_t kKey1 = 0x31;
constexpr std::uint64_t kKey2 = 0x32;
constexpr std::uint64_t kKey3 = 0x33;

// Only the message and the key are passed on, so an auto-repeat looks exactly like a first key
// down.
void press(InputMap& map, std::uint64_t key) { map.handleMessage(WM_KEYDOWN, key); }
void release(InputMap& map, std::uint64_t key) { map.handleMessage(WM_KEYUP, key); }

// The state of every action in bit order, so one comparison checks all nine.
std::vector<KeyState> states(const InputEvent& e)
{
    // Index i here is the action with bit 1 << i, so fire3 at index 2 is bit 4. The key list in
    // EachKeyReachesItsOwnField relies on the same order.
    return {e.fire1, e.fire2, e.fire3, e.up, e.down, e.left, e.right, e.enter, e.escape};
}

TEST(InputMap, HoldsExactlyTheNineBindingsInBitOrder)
{
    const InputMap map;
    const std::vector<std::pair<std::int32_t, std::int32_t>> expected = {
        {1, 0x31}, {2, 0x32}, {4, 0x33}, {8, VK_UP}, {16, VK_DOWN},
        {32, VK_LEFT}, {64, VK_RIGHT}, {128, VK_RETURN}, {256, VK_ESCAPE}};
    // Copied into a vector of pairs so that one comparison covers the number of bindings, their
    // order and their values.
    const std::vector<std::pair<std::int32_t, std::int32_t>> actual(map.bindings.begin(), map.bindings.end());
    EXPECT_EQ(actual, expected);
    EXPECT_EQ(map.current, 0u);
    EXPECT_EQ(map.previous, 0u);
}

TEST(InputMap, EachKeyReachesItsOwnField)
{
    const std::uint64_t keys[] = {kKey1, kKey2, kKey3, VK_UP, VK_DOWN, VK_LEFT, VK_RIGHT, VK_RETURN, VK_ESCAPE};
    for (std::size_t i = 0; i < std::size(keys); ++i) {
        // A fresh map for each key, or the key before it would show up as Held.
        InputMap map;
        press(map, keys[i]);
        const InputEvent event = map.poll();
        std::vector<KeyState> expected(9, KeyState::Idle);
        expected[i] = KeyState::Pressed;
        EXPECT_EQ(states(event), expected) << "key " << keys[i];
        EXPECT_TRUE(event.anyActivity);
    }
}

TEST(InputMap, HeldKeyIsPressedOnceThenHeldDespiteAutoRepeat)
{
    InputMap map;
    press(map, VK_UP);
    EXPECT_EQ(map.poll().up, KeyState::Pressed);
    for (int frame = 0; frame < 5; ++frame) {
        press(map, VK_UP);  // auto-repeat
        // The repeat sets a bit that is already set, so current and previous agree and no new edge
        // appears.
        EXPECT_EQ(map.poll().up, KeyState::Held);
    }
}

TEST(InputMap, ReleaseIsReportedOnceAndStillCountsAsActivity)
{
    InputMap map;
    press(map, VK_RETURN);
    // This poll records the key as down. Without it the release would fall into the same interval
    // as the press and leave no edge to report.
    map.poll();
    release(map, VK_RETURN);
    const InputEvent released = map.poll();
    EXPECT_EQ(released.enter, KeyState::Released);
    EXPECT_TRUE(released.anyActivity);
    const InputEvent idle = map.poll();
    EXPECT_EQ(idle.enter, KeyState::Idle);
    EXPECT_FALSE(idle.anyActivity);
}

// The map keeps only whether a key is down, not that it was struck. The release clears the bit
// before poll looks, so both sides of the comparison are 0.
TEST(InputMap, DownAndUpBetweenTwoPollsIsNotSeen)
{
    InputMap map;
    press(map, kKey2);
    release(map, kKey2);
    const InputEvent event = map.poll();
    EXPECT_EQ(event.fire2, KeyState::Idle);
    EXPECT_FALSE(event.anyActivity);
}

TEST(InputMap, KeysOutsideTheTableChangeNothing)
{
    // Several of these are near misses: '4' follows the last bound digit, the numpad's 1 and 2
    // have codes of their own, and 0x131 would pass for key 1 if it were cut to its low byte.
    const std::uint64_t foreign[] = {'A', 'Z', '0', '4', VK_SPACE, VK_F1, VK_F10, VK_NUMPAD0 + 1,
                                     VK_NUMPAD0 + 2, VK_SHIFT, VK_MENU, 0, 0x131, ~0ull};
    for (const std::uint64_t key : foreign) {
        InputMap map;
        press(map, VK_LEFT);
        map.poll();
        map.handleMessage(WM_KEYDOWN, key);
        map.handleMessage(WM_SYSKEYDOWN, key);
        map.handleMessage(WM_KEYUP, key);
        // Left is down beforehand, so this also catches a foreign key up that clears a bound key's
        // bit.
        EXPECT_EQ(map.current, static_cast<std::uint32_t>(InputAction::Left)) << "key " << key;
    }
}

TEST(InputMap, OtherMessagesChangeNothing)
{
    InputMap map;
    for (const UINT message : {WM_CHAR, WM_SYSCHAR, WM_PAINT, WM_SIZE, WM_NULL}) {
        // Return is a bound key, so only the kind of message can be why it is ignored.
        map.handleMessage(message, VK_RETURN);
        EXPECT_EQ(map.current, 0u) << "message " << message;
    }
}

TEST(InputMap, LosingActivationDropsEverythingWithoutReleases)
{
    InputMap map;
    press(map, VK_LEFT);
    map.poll();
    // A parameter of 0 means the application lost activation. Clearing current alone would make
    // Left Released at the next poll, so previous has to be cleared as well.
    map.handleMessage(WM_ACTIVATEAPP, 0);
    const InputEvent event = map.poll();
    EXPECT_EQ(states(event), std::vector<KeyState>(9, KeyState::Idle));
    EXPECT_FALSE(event.anyActivity);
}

TEST(InputMap, RegainingActivationChangesNothing)
{
    InputMap map;
    press(map, VK_LEFT);
    map.poll();
    map.handleMessage(WM_ACTIVATEAPP, 1);
    EXPECT_EQ(map.poll().left, KeyState::Held);
}

TEST(InputMap, KeyStillHeldAfterReactivationNeedsAFreshKeyDown)
{
    InputMap map;
    press(map, VK_RIGHT);
    map.handleMessage(WM_ACTIVATEAPP, 0);
    map.handleMessage(WM_ACTIVATEAPP, 1);
    // Right went down before the loss, and regaining activation does not bring its bit back.
    EXPECT_EQ(map.poll().right, KeyState::Idle);
    press(map, VK_RIGHT);
    EXPECT_EQ(map.poll().right, KeyState::Pressed);
}

TEST(InputMap, SystemKeyMessagesActLikePlainOnes)
{
    InputMap map;
    map.handleMessage(WM_SYSKEYDOWN, VK_DOWN);
    EXPECT_EQ(map.poll().down, KeyState::Pressed);
    // Pressed normally, released while Alt is held: must not stay down.
    press(map, kKey3);
    map.poll();
    // A plain key down has to be matched by a system key up, since both kinds work on the same
    // bit.
    map.handleMessage(WM_SYSKEYUP, kKey3);
    EXPECT_EQ(map.poll().fire3, KeyState::Released);
}

TEST(InputMap, TwoKeysTogetherAreBothHeld)
{
    InputMap map;
    press(map, VK_UP);
    press(map, VK_RIGHT);
    map.poll();
    // The second poll is the one that counts: in the first both keys were still Pressed.
    const InputEvent event = map.poll();
    EXPECT_EQ(event.up, KeyState::Held);
    EXPECT_EQ(event.right, KeyState::Held);
    EXPECT_EQ(event.left, KeyState::Idle);
}

TEST(InputMap, AllNineCanBeDownAtOnce)
{
    InputMap map;
    for (const std::uint64_t key : {kKey1, kKey2, kKey3, std::uint64_t{VK_UP}, std::uint64_t{VK_DOWN},
                                    std::uint64_t{VK_LEFT}, std::uint64_t{VK_RIGHT}, std::uint64_t{VK_RETURN},
                                    std::uint64_t{VK_ESCAPE}})
        press(map, key);
    // The bits add up to 511, so no two actions share one.
    EXPECT_EQ(states(map.poll()), std::vector<KeyState>(9, KeyState::Pressed));
}

TEST(KeyState, DownMeansPressedOrHeld)
{
    EXPECT_FALSE(isDown(KeyState::Idle));
    EXPECT_TRUE(isDown(KeyState::Pressed));
    EXPECT_TRUE(isDown(KeyState::Held));
    // The key is already up in the frame that reports its release, although that frame still
    // counts as activity.
    EXPECT_FALSE(isDown(KeyState::Released));
}

}  // namespace
