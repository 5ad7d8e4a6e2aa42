#pragma once
// The bridges' pause between steps of driving another program's windows:
// the caller's own messages go on being handled meanwhile.

// n + 1 rounds of a 10 ms sleep, each followed by this thread's pending
// messages; nothing for negative n.
void delay(int n);
