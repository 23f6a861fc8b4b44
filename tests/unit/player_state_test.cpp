// SPDX-License-Identifier: MIT
#include "shell/player_state.h"

#include "test_support.h"

namespace {

// A file of 800 frames, open and playing.
PlayerState playingFile() {
    // Calls follow the order of an open: the length first, then ready, then playing. The playing
    // flag is a separate field set by hand, so a test can clear it alone to stand for a stop.
    PlayerState state;
    state.opened(800);
    state.enterReady();
    state.disableStop();
    state.enterPlaying();
    state.playing = true;
    return state;
}

TEST(PlayerState, CommandsDoNothingWithNoFileOpen) {
    PlayerState state;
    // Armed beforehand so the last check can show that commands refused for want of a file leave
    // it armed, unlike a refused seek in an open file.
    state.exitAfterPlayArmed = true;
    state.enterNoFile();
    EXPECT_FALSE(state.canPlay || state.canPause || state.canStop);
    EXPECT_FALSE(state.pause());
    EXPECT_FALSE(state.stepForward(0));
    EXPECT_FALSE(state.stepBack(0));
    EXPECT_FALSE(state.lineOrPage(0));
    EXPECT_FALSE(state.seekPending);
    EXPECT_TRUE(state.exitAfterPlayArmed);
}

TEST(PlayerState, StepsMoveByAnEighthWithinTheFile) {
    struct Case {
        int32_t bar;
        std::optional<int32_t> forward, back;
    };
    // An eighth of 800 is 100. Back from 50 would give -50 and is held at 0, while forward from
    // 700 would reach 800, the length itself, and is refused rather than shortened.
    const Case cases[] = {
        {0, 100, 0},        // the first eighth steps back to 0
        {50, 150, 0},
        {400, 500, 300},
        {699, 799, 599},
        {700, std::nullopt, 600},  // the last eighth does not step forward
    };
    for (const Case& c : cases) {
        // Each direction gets a fresh state, because an accepted step leaves seekPending set and
        // would spoil the other check.
        PlayerState forward = playingFile();
        EXPECT_EQ(forward.stepForward(c.bar), c.forward) << c.bar;
        EXPECT_EQ(forward.seekPending, c.forward.has_value()) << c.bar;
        PlayerState back = playingFile();
        EXPECT_EQ(back.stepBack(c.bar), c.back) << c.bar;
        // Stepping back asks for a seek even from 0, where the target equals the bar.
        EXPECT_TRUE(back.seekPending);
    }
}

TEST(PlayerState, OnlyTheThumbDragKeepsExitAfterPlayArmed) {
    PlayerState state = playingFile();
    state.exitAfterPlayArmed = true;
    state.thumbTrack();
    EXPECT_TRUE(state.exitAfterPlayArmed);
    EXPECT_TRUE(state.seekPending);
    // The refused request still disarms exit-after-play.
    EXPECT_EQ(state.lineOrPage(801), std::nullopt);  // beyond the length: no seek
    EXPECT_FALSE(state.exitAfterPlayArmed);
    for (auto request : {&PlayerState::stepForward, &PlayerState::stepBack}) {
        PlayerState stepped = playingFile();
        stepped.exitAfterPlayArmed = true;
        (stepped.*request)(0);
        EXPECT_FALSE(stepped.exitAfterPlayArmed);
    }
    PlayerState paused = playingFile();
    paused.exitAfterPlayArmed = true;
    EXPECT_TRUE(paused.pause());
    EXPECT_FALSE(paused.exitAfterPlayArmed);
    EXPECT_FALSE(paused.pause());  // pause while paused does nothing
}

TEST(PlayerState, PositionReportsMoveTheBarOnlyWhilePlayingWithNoSeekPending) {
    PlayerState state = playingFile();
    EXPECT_TRUE(state.positionMovesBar(800));
    EXPECT_FALSE(state.positionMovesBar(801));
    ASSERT_TRUE(state.lineOrPage(400));
    // 16 lies well within the length, so only the pending seek holds this report back.
    EXPECT_FALSE(state.positionMovesBar(16));
    EXPECT_TRUE(state.seekDone());
    EXPECT_TRUE(state.positionMovesBar(400));
    state.playing = false;  // a report that arrives after a stop
    EXPECT_FALSE(state.positionMovesBar(416));
    EXPECT_FALSE(state.seekDone());
}

// A seek asked for before the drag may be done during it: the thumb stays where the
// user holds it, and the release seeks there.
TEST(PlayerState, AHeldThumbIgnoresReportsUntilReleased) {
    PlayerState state = playingFile();
    ASSERT_TRUE(state.lineOrPage(100));
    state.thumbTrack();
    // This clears the pending seek, leaving the held thumb as the one reason the next two reports
    // are refused; 900 would otherwise grow the length of 800.
    EXPECT_TRUE(state.seekDone());
    EXPECT_FALSE(state.positionMovesBar(112));
    EXPECT_FALSE(state.growLength(900));
    state.thumbReleased();
    EXPECT_TRUE(state.positionMovesBar(112));
    state.thumbTrack();
    // Losing the file must also let go of the thumb, since a thumb left held keeps reports off the
    // bar.
    state.enterNoFile();
    EXPECT_FALSE(state.thumbHeld);
}

TEST(PlayerState, PlayPastTheEstimatedLengthGrowsIt) {
    PlayerState state = playingFile();
    EXPECT_FALSE(state.growLength(800));
    EXPECT_TRUE(state.growLength(1040));
    EXPECT_EQ(state.length, 1040u);
    // The page is recomputed with the length: 1040 / 8 = 130. The step back below relies on it,
    // giving 1040 - 130 = 910, and leaves a seek pending that blocks the next growth.
    EXPECT_EQ(state.page, 130u);
    EXPECT_TRUE(state.positionMovesBar(1040));
    EXPECT_EQ(state.stepBack(1040), 910);
    // A report from before a seek, or after a stop, leaves it alone.
    EXPECT_FALSE(state.growLength(2000));
    // With the seek finished, the cleared playing flag alone must stop the growth.
    EXPECT_TRUE(state.seekDone());
    state.playing = false;
    EXPECT_FALSE(state.growLength(2000));
    EXPECT_EQ(state.length, 1040u);
}

TEST(PlayerState, TheEndOfAFileRepeatsExitsOrStops) {
    struct Case {
        bool repeat, armed, setting;
        PlayerState::EndAction action;
    };
    using A = PlayerState::EndAction;
    // Exit needs both the armed flag and the setting, and Repeat wins over both.
    const Case cases[] = {
        {false, false, false, A::kStop}, {false, true, false, A::kStop},
        {false, false, true, A::kStop},  {false, true, true, A::kExit},
        {true, true, true, A::kRepeat},
    };
    for (const Case& c : cases) {
        PlayerState state = playingFile();
        state.repeat = c.repeat;
        state.exitAfterPlayArmed = c.armed;
        EXPECT_EQ(state.endOfPlay(c.setting), c.action) << c.repeat << c.armed << c.setting;
    }
    PlayerState state = playingFile();
    state.exitAfterPlayArmed = true;
    // toggleRepeat returns the new state, and turning Repeat on disarms exit-after-play.
    EXPECT_TRUE(state.toggleRepeat());
    EXPECT_FALSE(state.exitAfterPlayArmed);
    EXPECT_FALSE(state.toggleRepeat());
}

}  // namespace
