#pragma once

// Lets the program's events run for `ms` milliseconds and returns then: timers, clicks and browser
// notifications are handled meanwhile, and the thread sleeps whenever nothing is due.
void waitMs(int ms);
