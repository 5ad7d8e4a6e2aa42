#pragma once
// The program block of Stavora: start-up in its order, the message loop and
// the end.

class StavoraApplication;

// Runs the program in an application made by the caller; returns the exit code.
int RunStavora(StavoraApplication& app);
