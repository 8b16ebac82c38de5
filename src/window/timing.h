#pragma once

// The periods of the window's three timers and the pause between the click passes of a batch
// tick, in milliseconds. The defaults are the production values; tests use faster ones.
struct Timing
{
    int appliedScanMs = 1000; // Timer1
    int categoryPageMs = 3000; // Timer2
    int batchStepMs = 4000; // Timer3
    // Each WaitMs of a batch tick. Longer than the browser's settling of a changed page, so that
    // the page read before the submit shows what the first pass did to it.
    int batchPauseMs = 1000;
    // After the pause that follows a submit, how much longer the page is watched for the
    // service's reply before an unchanged page counts as the submit taken.
    int replyWaitMs = 1500;
    // Outside a batch, how long an opened trial page waits for its answer before it is left to
    // the user, unsubmitted.
    int answerWaitMs = 10000;
};
