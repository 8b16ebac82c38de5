#pragma once

// The periods of the window's timers and the batch's waits, in milliseconds. The defaults are the
// production values; tests use faster ones.
struct Timing
{
    int appliedScanMs = 1000; // Timer1
    int categoryPageMs = 3000; // Timer2
    // A list page still loading this long (counted in Timer2's ticks) ends its category; until
    // then, however slow it is, the collection waits for it.
    int listPageLoadLimitMs = 60000;
    // Timer3, the batch's pace: from a trial settled (or the press) to the next trial opened. An
    // opened trial's page and answer get as long to come.
    int batchStepMs = 4000;
    // The pause between the batch's first pass and its submit, and the least time that a trial
    // page the user opened is watched before its submit. Longer than the longest settling of a
    // page that keeps changing in the browser (1200 ms), so that the page read at the submit shows
    // what the first pass did to it, and the reply is told from that page and its clocks.
    int batchPauseMs = 1500;
    // The service's reply to a submit is watched for from the click for batchPauseMs and this
    // long again, before an unchanged page counts as the submit taken.
    int replyWaitMs = 1500;
    // Outside a batch, how long an opened trial page waits for its answer before it is left to
    // the user, unsubmitted.
    int answerWaitMs = 10000;
};
