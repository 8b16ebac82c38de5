#pragma once

// Lets the program's events run for `ms` milliseconds and returns then: timers, clicks and browser
// notifications are handled meanwhile, and the thread sleeps whenever nothing is due. Returns at
// once when the application is quitting, so that closing the window never waits on a batch.
void waitMs(int ms);
