// The unattended run ("--selftest"): one step per tick of IDT_SELFTEST,
// then the summary line in the log and the window's close.
#pragma once

struct Program;

// Starts the run from the window's creation: the engine whatever the
// settings say, the monitor silent, and the step timer.
void StartSelfTest(Program *p);
// One tick of IDT_SELFTEST.
void SelfTestTick(Program *p);
